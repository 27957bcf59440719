// A resource library as a file: the bundle tools/rcgen.py writes (--bundle) from a resource script, holding the same
// tables it compiles into the program. LoadLibrary of such a file puts its tables into the module table.
//
// Layout, little-endian: "VLTRES\r\n", WORD format (1), WORD language, DWORD string count, DWORD item count; each
// string a WORD id, a WORD byte count and that many UTF-8 bytes and a NUL, in rising id order; each item a WORD type
// number, a WORD name number, a WORD length of the type name and of the name (0 for a number), the names' bytes each
// with a NUL, a DWORD size and the data. Nothing follows the last item.
#pragma once

#include "win/resourcedata.h"

#include <memory>
#include <string>
#include <vector>

namespace win {

inline constexpr char kBundleMagic[] = "VLTRES\r\n";
inline constexpr size_t kMaxBundleBytes = 16u << 20;

struct ResourceBundle {
    std::string bytes; // the file; the tables point into it
    std::string name;  // the module's name: the file name without its extension
    std::vector<ResourceString> strings;
    std::vector<ResourceItem> items;
    ResourceModuleData data;
};

// The tables of a bundle file; null with the last error set: ERROR_BAD_EXE_FORMAT for a file that is not a valid
// bundle (truncated, oversized, out of order, bytes left over), the file functions' errors for one that cannot be read.
std::unique_ptr<ResourceBundle> ReadResourceBundle(const std::string& hostPath);

} // namespace win
