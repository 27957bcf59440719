// The cache of parsed ini files shared by the profile reads and writes, and the edits a write makes.
#pragma once

#include "win/profiledocument.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace win::detail {

// Files above this size read as empty and are not written: the parse must stay bounded.
constexpr uint64_t kMaxProfileSize = 64ull << 20;

// Maps the file name of a profile call to a host path; a name without a folder lives in C:\Windows.
bool ResolveProfilePath(const char* fileName, std::string& hostPath, bool* inWindowsFolder = nullptr);

struct LoadedProfile {
    std::shared_ptr<const IniDocument> doc; // never null: a missing file is an empty document
    bool exists = false;
    bool tooLarge = false;
};
// The file's current parse, revalidated against the disk on every call.
LoadedProfile LoadProfile(const std::string& hostPath);
// The same for a file name as a profile call gives it. A name that mapped to its host path without any case
// resolution is remembered, so a cached read costs one stat of the file.
LoadedProfile LoadProfileNamed(const char* fileName);
// Drops what the cache knows about a file (after writing it).
void ForgetProfile(const std::string& hostPath);

// Writes serialise on this, so a read-modify-write of one thread never loses another's.
std::mutex& ProfileWriteMutex();

// Edits of a parsed file: the whole new text, or nothing when the file stays as it is.
std::optional<std::string> EditSetKey(const IniDocument& doc, std::string_view section, std::string_view key,
    std::string_view value);
std::optional<std::string> EditDeleteKey(const IniDocument& doc, std::string_view section, std::string_view key);
std::optional<std::string> EditDeleteSection(const IniDocument& doc, std::string_view section);
std::optional<std::string> EditReplaceSection(const IniDocument& doc, std::string_view section,
    const std::vector<std::string_view>& lines);

} // namespace win::detail
