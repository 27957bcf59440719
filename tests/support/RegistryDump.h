// A registry key tree as text, for assertions: one line per key (its path below the root, starting with subKey),
// then its values indented, sorted case-insensitively by name, with type and data:
//
//   Software\Acme
//     Count = REG_DWORD 0x0000002a
//     Name = REG_SZ "Tool"
//   Software\Acme\Recent
//
// A key that does not exist dumps as an empty string.
#pragma once

#include "win/registry.h"

#include <string>

namespace testsupport {

std::string DumpRegistry(HKEY root, const char* subKey);

} // namespace testsupport
