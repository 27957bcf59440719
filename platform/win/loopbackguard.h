// The loopback guard: with VELTRANE_LOOPBACK_ONLY set (every test process), a connect or sendto towards an address
// outside 127.0.0.0/8 fails with WSAENETUNREACH and is recorded, and SO_BROADCAST requests are recorded. It fails
// closed: an address it cannot read is refused, and any value of the variable but "" and "0" turns it on.
#pragma once

#include "win/wintypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace win {

// The decision alone: is the IPv4 address (network byte order) inside 127.0.0.0/8?
bool LoopbackGuardAllows(uint32_t addressNetworkOrder);
bool LoopbackGuardActive();
// Checks a destination of length len (a sockaddr_in); false when the guard refuses it, which it records.
bool LoopbackGuardCheck(const void* address, int len, const char* call);
void LoopbackGuardNote(const std::string& line);
// What the guard refused or noted in this process, one line each ("connect 192.0.2.1:80 refused").
std::vector<std::string> LoopbackGuardRecord();
void ClearLoopbackGuardRecord();

} // namespace win
