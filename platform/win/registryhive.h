// One hive of the registry in memory, and its text form on disk:
//
//   veltrane-hive 1
//   ; HKEY_CURRENT_USER
//   [Software\Acme\Tool]
//   "Name"=sz:"Line \"one\""
//   @=sz:"the unnamed value"
//   "Count"=dword:0x0000002a
//   "Blob"=binary:0102ff
//
// Every key has its header line (so empty keys persist), subkeys follow their parent in enumeration order, values
// keep the order they were created in. Strings are quoted with \\ \" \0 \n \r \t \xHH escapes; in key paths the
// bytes % [ ] and control characters are written %HH. Types without a form of their own are written hex(N):...
#pragma once

#include "win/wintypes.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace win::detail {

// Windows' limits; the depth limit also bounds every recursion over a tree read from a file.
constexpr size_t kMaxKeyDepth = 512;
constexpr size_t kMaxKeyNameLength = 255;
constexpr size_t kMaxValueNameLength = 16383;

struct RegValue {
    std::string name;
    DWORD type = 0;
    std::string data;
};

struct RegKey {
    std::string name; // as first created
    std::vector<RegValue> values;
    std::map<std::string, std::unique_ptr<RegKey>> subkeys; // by upper-cased name, the enumeration order

    RegKey* FindSubkey(std::string_view subName) const;
    // Finds or creates; the new key keeps the case given.
    RegKey* AddSubkey(std::string_view subName);
    bool RemoveSubkey(std::string_view subName);
    const RegValue* FindValue(std::string_view valueName) const;
    RegValue* FindValue(std::string_view valueName);
};

std::string UpperAscii(std::string_view s);

// Parses a hive file. Anything it cannot read makes the whole hive damaged: it then reads as empty.
struct ParsedHive {
    std::unique_ptr<RegKey> root;
    bool damaged = false;
};
ParsedHive ParseHive(std::string_view bytes);

std::string SerializeHive(const RegKey& root, std::string_view hiveName);

} // namespace win::detail
