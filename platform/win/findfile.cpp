// Folder listings: FindFirstFile, FindNextFile and FindClose. A search takes a snapshot of the matching entries,
// sorted case-insensitively, so the order never depends on the host's directory order.
#include "win/crt.h"
#include "win/errors.h"
#include "win/fileapi.h"
#include "win/fileinternal.h"
#include "win/handles.h"
#include "win/hostfs.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>
#include <vector>

using namespace win;
using namespace win::detail;

namespace {

// '*' matches any run of characters, '?' exactly one; letters match in either case.
bool MatchWildcards(std::string_view pattern, std::string_view name)
{
    // One pass with a single point of return: after a mismatch only the latest '*' is widened.
    // "*ab" against "aab" matches 'a', fails on 'b' against the second 'a', then goes back with
    // starN = 1 and matches "ab".
    size_t p = 0, n = 0;
    size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            // The star is first taken as an empty run; starP and starN remember where to resume if
            // that proves too short.
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || AsciiUpper(pattern[p]) == AsciiUpper(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            // Give the latest star one more character and try the rest of the pattern again from
            // there.
            p = starP + 1;
            n = ++starN;
        } else
            return false;
    }
    // Stars left over at the end match an empty run, so "abc*" matches "abc".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

// As Windows lists them, "name.*" (and so "*.*") also matches a name without an extension.
bool MatchPattern(std::string_view pattern, std::string_view name)
{
    if (MatchWildcards(pattern, name))
        return true;
    // The ".*" is cut off and the rest matched on its own: "read*.*" fails against "README" at
    // first, then "read*" matches. A name with a dot has had its full chance above.
    return pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*"
        && name.find('.') == std::string_view::npos && MatchWildcards(pattern.substr(0, pattern.size() - 2), name);
}

bool HasWildcard(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

struct Entry {
    std::string name;
    std::string key; // upper-cased, for the order
    DWORD attributes = 0;
    uint64_t size = 0;
    int64_t btimeNs = 0;
    int64_t atimeNs = 0;
    int64_t mtimeNs = 0;
};

struct Search {
    std::vector<Entry> entries;
    // Index of the entry FindNextFile hands out next; equal to entries.size() once the listing is
    // used up.
    size_t next = 0;
};

int Rank(const std::string& name) { return name == "." ? 0 : name == ".." ? 1 : 2; }

bool ListOrder(const Entry& a, const Entry& b)
{
    if (Rank(a.name) != Rank(b.name))
        return Rank(a.name) < Rank(b.name);
    // Names that differ only in case share a key, so the exact bytes below decide between them.
    // Without that, their order would depend on the order readdir gave them.
    if (a.key != b.key)
        return a.key < b.key;
    return a.name < b.name;
}

void Fill(const Entry& entry, WIN32_FIND_DATA& data)
{
    // Clearing first also supplies the terminator of cFileName, since at most MAX_PATH - 1
    // characters are copied below. Longer names are cut.
    std::memset(&data, 0, sizeof data);
    data.dwFileAttributes = entry.attributes;
    data.ftCreationTime = hostfs::UnixNsToFileTime(entry.btimeNs);
    data.ftLastAccessTime = hostfs::UnixNsToFileTime(entry.atimeNs);
    data.ftLastWriteTime = hostfs::UnixNsToFileTime(entry.mtimeNs);
    // The size is split into two halves: 5 GiB is 0x140000000, which gives 1 here and 0x40000000
    // in the low half.
    data.nFileSizeHigh = DWORD(entry.size >> 32);
    data.nFileSizeLow = DWORD(entry.size & 0xFFFFFFFFu);
    const size_t length = std::min(entry.name.size(), size_t(MAX_PATH - 1));
    std::memcpy(data.cFileName, entry.name.data(), length);
}

// Splits "folder\pattern"; the folder is "" for a bare pattern (the current folder).
void SplitPattern(std::string_view path, std::string& folder, std::string& pattern)
{
    const size_t separator = path.find_last_of("\\/");
    if (separator != std::string_view::npos) {
        // The separator stays with the folder, so "\*.txt" names the root "\" and not the empty
        // string, which would mean the current folder.
        folder = std::string(path.substr(0, separator + 1));
        pattern = std::string(path.substr(separator + 1));
        return;
    }
    // "C:*.txt" has no separator but still names a drive: the folder becomes "C:" and the pattern
    // "*.txt".
    const bool drive = path.size() >= 2 && path[1] == ':';
    folder = drive ? std::string(path.substr(0, 2)) : "";
    pattern = std::string(drive ? path.substr(2) : path);
}

// Reads the matching regular files and folders of a folder; FIFOs, sockets, devices and dangling links are left
// out, since none of them can be opened as a file.
bool ReadEntries(const std::string& folder, const std::string& pattern, std::vector<Entry>& entries)
{
    const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return false;
    // On success the stream owns folderFd, and closedir closes it. Only the failure path may close
    // the descriptor directly.
    DIR* dir = fdopendir(folderFd);
    if (!dir) {
        close(folderFd);
        return false;
    }
    const bool root = IsDriveRoot(folder);
    while (const dirent* item = readdir(dir)) {
        const std::string name = item->d_name;
        const bool dots = name == "." || name == "..";
        // A drive root lists no "." or "..", though the host folder behind it has both.
        if ((dots && root) || !MatchPattern(pattern, name))
            continue;
        HostFile stat;
        // Looked up relative to the open folder, so the path is not resolved again for each entry.
        // An entry that can't be examined, such as one deleted since readdir, is skipped without
        // failing the listing.
        if (!StatAt(folderFd, name.c_str(), stat) || !(stat.IsRegular() || stat.IsDirectory()))
            continue;
        Entry entry;
        entry.name = name;
        for (const char c : name)
            entry.key += AsciiUpper(c);
        entry.attributes = AttributesOf(stat, name);
        entry.size = stat.IsDirectory() ? 0 : stat.size;
        entry.btimeNs = stat.btimeNs;
        entry.atimeNs = stat.atimeNs;
        entry.mtimeNs = stat.mtimeNs;
        entries.push_back(std::move(entry));
    }
    closedir(dir);
    std::sort(entries.begin(), entries.end(), ListOrder);
    return true;
}

} // namespace

HANDLE FindFirstFile(LPCTSTR lpFileName, LPWIN32_FIND_DATA lpFindFileData)
{
    if (!lpFileName || !lpFindFileData) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string folderName, pattern;
    SplitPattern(lpFileName, folderName, pattern);
    // Wildcards are accepted in the last component only; "a*\b.txt" is refused.
    if (HasWildcard(folderName)) {
        SetLastError(ERROR_INVALID_NAME);
        return INVALID_HANDLE_VALUE;
    }
    std::string folder;
    if (!hostfs::ToHostPath(folderName.empty() ? "." : folderName.c_str(), folder))
        return INVALID_HANDLE_VALUE;
    HostFile folderStat;
    if (!StatHost(folder, folderStat) || !folderStat.IsDirectory()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    auto search = std::make_shared<Search>();
    if (!ReadEntries(folder, pattern, search->entries)) {
        hostfs::SetLastErrorFromErrno(errno);
        return INVALID_HANDLE_VALUE;
    }
    // An empty result never becomes a handle, so entries[0] below exists.
    if (search->entries.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    const HANDLE handle = IssueHandle<HANDLE>(HandleKind::FindSearch, search);
    if (!handle) {
        SetLastError(ERROR_TOO_MANY_OPEN_FILES);
        return INVALID_HANDLE_VALUE;
    }
    Fill(search->entries[0], *lpFindFileData);
    // Entry 0 has gone out with the handle itself, so FindNextFile continues at 1.
    search->next = 1;
    return handle;
}

BOOL FindNextFile(HANDLE hFindFile, LPWIN32_FIND_DATA lpFindFileData)
{
    const std::shared_ptr<Search> search = LookupHandle<Search>(hFindFile, HandleKind::FindSearch);
    if (!search) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!lpFindFileData) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The position doesn't move here, so further calls at the end give the same error.
    if (search->next >= search->entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    Fill(search->entries[search->next++], *lpFindFileData);
    return TRUE;
}

BOOL FindClose(HANDLE hFindFile)
{
    // The entries live on while a FindNextFile call still holds its shared_ptr to them.
    if (!HandleTable::Instance().Remove(reinterpret_cast<uintptr_t>(hFindFile), HandleKind::FindSearch)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
