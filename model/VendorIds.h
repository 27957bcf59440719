// Vendor identifiers of the maker. Every default, placement, removal and sample uses these names, never a literal.
#pragma once

// The maker's own devices: new nodes carry this identity until a real device is placed.
constexpr int kHomeVendorId = 3855; // 0x0F0F

// The second identifier under which the maker's adapters also report themselves.
constexpr int kAlternateVendorId = 3856; // 0x0F10

// The partner label under which the maker's scanner modules are also sold.
constexpr int kPartnerVendorId = 68;
