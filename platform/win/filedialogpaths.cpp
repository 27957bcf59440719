/*
 * Turns filter strings into pattern lists, takes paths apart and joins them, lists folders, and
 * keeps the folder a file dialog should start in. Filters parsed from the caller's string supply
 * the patterns that decide which files a listing shows, and the first of them can also name the
 * kind of file. That kind selects the registry key under the current user where the folder is
 * written and later read back. No state is held in memory between calls, so a remembered folder
 * lasts exactly as long as its registry value.
 */
#include "win/filedialogpaths.h"

#include "win/crt.h"
#include "win/fileapi.h"
#include "win/printer.h"
#include "win/process.h"
#include "win/registry.h"

#include <cctype>
#include <cstring>

namespace win::filedialog {

namespace {

using win::AsciiLower;

bool Match(const char* name, const char* pattern)
{
    // Iterative * matching with one backtrack point: linear enough for file names, no recursion depth.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern == '?' || (*pattern && AsciiLower(*pattern) == AsciiLower(*name))) {
            ++pattern;
            ++name;
        } else if (star) {
            // Let the last star swallow one more character and retry the rest of the pattern from
            // there. With "*.gz" against "a.tar.gz", the first dot matches but 't' fails against
            // 'g', so the star grows until it covers "a.tar". Earlier stars need no retry, because
            // a later star can absorb whatever they would have.
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    // The name is used up, so what remains of the pattern must match nothing: "abc*" accepts
    // "abc", while "abc?" does not.
    while (*pattern == '*')
        ++pattern;
    return *pattern == '\0';
}

std::vector<std::string> SplitPatterns(const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    // The last piece sets start to size + 1, which ends the loop; an empty text gives one empty
    // piece, which is dropped.
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        std::string piece = text.substr(start, end - start);
        while (!piece.empty() && piece.front() == ' ')
            piece.erase(piece.begin());
        while (!piece.empty() && piece.back() == ' ')
            piece.pop_back();
        if (!piece.empty())
            out.push_back(piece);
        start = end + 1;
    }
    return out;
}

} // namespace

// Walks a block of zero-terminated strings that must end with an extra zero. The result is never
// empty and each entry has at least one pattern, so callers may take the front of either.
std::vector<Filter> ParseFilters(LPCSTR filter)
{
    std::vector<Filter> out;
    // The list ends at an empty string; a description without its pattern is dropped.
    for (const char* p = filter; p && *p;) {
        Filter f;
        f.description = p;
        p += f.description.size() + 1;
        if (!*p)
            break;
        f.patterns = SplitPatterns(p);
        p += std::strlen(p) + 1;
        // A pattern string of only blanks and semicolons splits into nothing, and its description
        // goes with it.
        if (!f.patterns.empty())
            out.push_back(f);
    }
    if (out.empty())
        out.push_back({ "All Files (*.*)", { "*.*" } });
    return out;
}

bool MatchesPattern(const std::string& name, const std::string& pattern)
{
    // Match would demand a real dot for "*.*" and so refuse "README".
    if (pattern == "*.*" || pattern == "*")
        return true;
    return Match(name.c_str(), pattern.c_str());
}

bool MatchesAny(const std::string& name, const std::vector<std::string>& patterns)
{
    for (const std::string& pattern : patterns)
        if (MatchesPattern(name, pattern))
            return true;
    return false;
}

bool IsAbsolute(const std::string& path)
{
    // A drive needs its separator: "C:" and "C:name" are not absolute. The cast keeps negative
    // char values away from isalpha, where they are undefined behaviour.
    return (path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':'
               && (path[2] == '\\' || path[2] == '/'))
        || (!path.empty() && path[0] == '/');
}

std::string JoinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    if (folder.back() == '\\' || folder.back() == '/')
        return folder + name;
    return folder + "\\" + name;
}

std::string ParentFolder(const std::string& folder)
{
    std::string f = folder;
    // Drop trailing separators first, or "C:\a\b\" would give "C:\a\b" instead of "C:\a". Stopping
    // at three characters keeps the root "C:\" whole.
    while (f.size() > 3 && (f.back() == '\\' || f.back() == '/'))
        f.pop_back();
    const size_t cut = f.find_last_of("\\/");
    if (cut == std::string::npos)
        return f;
    if (cut <= 2)
        return f.substr(0, 3); // "C:\"
    return f.substr(0, cut);
}

std::string FolderOf(const std::string& path)
{
    const size_t cut = path.find_last_of("\\/");
    if (cut == std::string::npos)
        return "";
    // A separator within the first three characters belongs to the root and is kept: "C:\a.txt"
    // gives "C:\", while "C:\d\a.txt" gives "C:\d".
    return cut <= 2 ? path.substr(0, cut + 1) : path.substr(0, cut);
}

std::string NameOf(const std::string& path)
{
    const size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

bool IsFolder(const std::string& path)
{
    const DWORD attributes = ::GetFileAttributes(path.c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit included, so without the first
    // test a missing path would pass as a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFile(const std::string& path)
{
    const DWORD attributes = ::GetFileAttributes(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool HasExtension(const std::string& name)
{
    // Expects a bare name, since a dot in a folder part would count too. "name." has no extension,
    // but ".profile" has one.
    const size_t dot = name.find_last_of('.');
    return dot != std::string::npos && dot + 1 < name.size();
}

// Searches with "*" and filters here, because subfolders must show whatever the patterns are and
// several patterns can apply at once. A folder that cannot be searched gives the same empty
// listing as an empty one.
Listing ListFolder(const std::string& folder, const std::vector<std::string>& patterns)
{
    Listing listing;
    WIN32_FIND_DATA data {};
    const HANDLE find = ::FindFirstFile(JoinPath(folder, "*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return listing;
    do {
        const std::string name = data.cFileName;
        // Hidden entries (a leading dot on the host) stay out of sight, as Windows' default view keeps them.
        if (name == "." || name == ".." || (data.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN))
            continue;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            listing.folders.push_back(name);
        else if (MatchesAny(name, patterns))
            listing.files.push_back(name);
    } while (::FindNextFile(find, &data));
    ::FindClose(find);
    return listing;
}

namespace {

constexpr const char* kVisitedKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\ComDlg32\\LastVisitedMRU";
// One key per kind of file below it, each program's folder a value named by the program.
constexpr const char* kKindKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\ComDlg32\\OpenSaveMRU";

// The program's file name: each program remembers its own folder.
std::string ProgramName()
{
    // Only the file name is kept, so programs of the same name in different folders share their
    // remembered folders.
    char path[MAX_PATH] {};
    GetModuleFileName(nullptr, path, sizeof path);
    return NameOf(path);
}

} // namespace

namespace {

// The key that holds the program's folder for a kind of file ("" any kind).
std::string KindKey(const std::string& kind) { return kind.empty() ? kVisitedKey : std::string(kKindKey) + "\\" + kind; }

// The folder remembered under the key, when it still exists; "" otherwise.
std::string RememberedFolder(const std::string& keyName)
{
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, keyName.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return "";
    char folder[MAX_PATH * 2] {};
    // One byte less than the zeroed buffer, so the text stays terminated even if the stored value
    // lacks its zero. A longer value makes the query fail and counts as nothing remembered.
    DWORD size = sizeof folder - 1;
    DWORD type = 0;
    const LONG rc = RegQueryValueEx(key, ProgramName().c_str(), nullptr, &type, reinterpret_cast<BYTE*>(folder), &size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS && type == REG_SZ && IsFolder(folder) ? folder : "";
}

void WriteRememberedFolder(const std::string& keyName, const std::string& folder)
{
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, keyName.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
            &key, nullptr) != ERROR_SUCCESS)
        return;
    // The size of a REG_SZ value includes the terminating zero, hence the + 1. A failed write is
    // ignored: the dialog merely starts elsewhere next time.
    RegSetValueEx(key, ProgramName().c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
        static_cast<DWORD>(folder.size() + 1));
    RegCloseKey(key);
}

} // namespace

// A default extension wins even when it is then rejected below; the pattern is not tried after it.
// "*.tar.gz" gives "gz", and "*.*" leaves "*", which becomes "". Rejecting backslashes also
// matters because the kind is appended to a registry path, where one would start a deeper key.
std::string KindOfFiles(LPCSTR defExt, const Filter& startingType)
{
    std::string kind;
    if (defExt && *defExt) {
        kind = defExt;
    } else if (!startingType.patterns.empty()) {
        const std::string& pattern = startingType.patterns.front();
        const size_t dot = pattern.find_last_of('.');
        if (dot != std::string::npos)
            kind = pattern.substr(dot + 1);
    }
    // Only a plain extension names a kind: "*" and wildcards stand for any file.
    if (kind.empty() || kind.find_first_of("*?\\/") != std::string::npos)
        return "";
    for (char& c : kind)
        c = AsciiLower(c);
    return kind;
}

std::string StartingFolder(const std::string& kind)
{
    if (!kind.empty()) {
        const std::string folder = RememberedFolder(KindKey(kind));
        if (!folder.empty())
            return folder;
    }
    // Also reached when the kind's own folder has since been deleted, as RememberedFolder then
    // answers "".
    const std::string folder = RememberedFolder(kVisitedKey);
    return folder.empty() ? win::printer::DocumentsFolder() : folder;
}

void RememberFolder(const std::string& folder, const std::string& kind)
{
    if (folder.empty())
        return;
    // The general key is written for every kind, so a kind with no folder of its own yet starts
    // where the program last took any file.
    WriteRememberedFolder(kVisitedKey, folder);
    if (!kind.empty())
        WriteRememberedFolder(KindKey(kind), folder);
}

} // namespace win::filedialog
