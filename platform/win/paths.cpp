// Windows paths over the host's file system: drives Z: (the host root) and C: (the user's folder), the current
// directory, and names looked up case-insensitively (through the cached folder listings of folderlistings.cpp).
#include "win/crt.h"
#include "win/errors.h"
#include "win/fileapi.h"
#include "win/fileinternal.h"
#include "win/hostfs.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <pwd.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace win::detail {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool HasDrive(std::string_view s) { return s.size() >= 2 && IsLetter(s[0]) && s[1] == ':'; }

// Calls fn with each component of rest, empty ones and "." left out.
template <class Fn>
void ForEachComponent(std::string_view rest, Fn&& fn)
{
    size_t i = 0;
    while (i <= rest.size()) {
        size_t j = i;
        while (j < rest.size() && !IsSeparator(rest[j]))
            ++j;
        const std::string_view component = rest.substr(i, j - i);
        if (!component.empty() && component != ".")
            fn(component);
        i = j + 1;
    }
}

// Adds the components of rest to parts, applying "." and ".." (never above the root).
void AppendComponents(std::string_view rest, std::vector<std::string>& parts)
{
    ForEachComponent(rest, [&parts](std::string_view component) {
        if (component != "..")
            parts.emplace_back(component);
        else if (!parts.empty())
            parts.pop_back();
    });
}

// As AppendComponents, onto a host path held as one string ("" for the root); ".." never takes away the first floor
// bytes of path (a drive's root).
void AppendHostComponents(std::string_view rest, std::string& path, size_t floor)
{
    ForEachComponent(rest, [&path, floor](std::string_view component) {
        if (component != "..") {
            path += '/';
            path += component;
        } else if (path.size() > floor) {
            path.resize(path.rfind('/'));
        }
    });
}

std::string JoinHost(const std::vector<std::string>& parts)
{
    if (parts.empty())
        return "/";
    std::string path;
    for (const std::string& part : parts)
        path += "/" + part;
    return path;
}

std::string JoinChild(const std::string& folder, const std::string& name)
{
    return folder == "/" ? "/" + name : folder + "/" + name;
}

std::string NormaliseHost(std::string_view absolute)
{
    std::string path;
    AppendHostComponents(absolute, path, 0);
    return path.empty() ? "/" : path;
}

std::string HostWorkingDirectory()
{
    std::vector<char> buffer(4096);
    if (!getcwd(buffer.data(), buffer.size()))
        return "/";
    return NormaliseHost(buffer.data());
}

// A host path as given in the environment, made absolute against the host's working directory.
std::string AbsoluteHost(const std::string& path)
{
    if (!path.empty() && path[0] == '/')
        return NormaliseHost(path);
    return NormaliseHost(HostWorkingDirectory() + "/" + path);
}

// The layer's current directory: its Windows form as set, and the host folder it names.
struct CurrentDirectory {
    std::mutex mutex;
    bool initialised = false;
    std::string windowsPath;
    std::string hostPath;
};
CurrentDirectory& current()
{
    static CurrentDirectory c;
    return c;
}

void CurrentDirectoryPaths(std::string& windowsPath, std::string& hostPath)
{
    CurrentDirectory& c = current();
    std::lock_guard lock(c.mutex);
    if (!c.initialised) {
        c.hostPath = HostWorkingDirectory();
        c.windowsPath = hostfs::ToWindowsPath(c.hostPath);
        c.initialised = true;
    }
    windowsPath = c.windowsPath;
    hostPath = c.hostPath;
}

std::vector<std::string> Components(std::string_view path)
{
    std::vector<std::string> parts;
    AppendComponents(path, parts);
    return parts;
}

// The longest path Windows accepts (in its "\\?\" form).
constexpr size_t kMaxPathInput = 32767;

// Characters Windows refuses in names.
bool HasInvalidCharacter(std::string_view s, bool windowsForm)
{
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == '<' || c == '>' || c == '|' || c == '"' || c == '*' || c == '?')
            return true;
        if (c == ':' && windowsForm && i != 1)
            return true;
    }
    return false;
}

// The absolute host path a program path names, before any case is resolved.
bool MapPath(const char* path, std::string& absolute)
{
    if (!path || !*path) {
        SetLastError(ERROR_INVALID_NAME);
        return false;
    }
    std::string_view s = path;
    if (s.size() > kMaxPathInput) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    // "\\?\C:\..." is the long form of a drive path; every other "\\" name is a network or device name.
    if (s.size() >= 4 && IsSeparator(s[0]) && IsSeparator(s[1]) && s[2] == '?' && IsSeparator(s[3])) {
        s.remove_prefix(4);
        if (!HasDrive(s)) {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return false;
        }
    }
    if (s.size() >= 2 && IsSeparator(s[0]) && IsSeparator(s[1])) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    const bool drive = HasDrive(s);
    if (HasInvalidCharacter(s, drive)) {
        SetLastError(ERROR_INVALID_NAME);
        return false;
    }
    // "X:name" is relative to the current folder when that is on drive X, as Windows keeps one per drive.
    const bool driveRelative = drive && (s.size() == 2 || !IsSeparator(s[2]));
    // A path from a drive's root or the host root needs no current folder: most paths a program gives.
    std::string windowsPath, hostPath;
    if (driveRelative || (!drive && !IsSeparator(s[0])))
        CurrentDirectoryPaths(windowsPath, hostPath);
    std::string mapped; // "" for the root
    if (driveRelative && AsciiUpper(s[0]) == AsciiUpper(windowsPath[0])) {
        AppendHostComponents(hostPath, mapped, 0);
        AppendHostComponents(s.substr(2), mapped, 0);
    } else if (drive) {
        const char letter = AsciiUpper(s[0]);
        if (letter == 'C')
            AppendHostComponents(DriveCHostRoot(), mapped, 0);
        else if (letter != 'Z') {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return false;
        }
        // ".." stops at the drive's root.
        AppendHostComponents(s.substr(2), mapped, mapped.size());
    } else if (IsSeparator(s[0]))
        AppendHostComponents(s, mapped, 0);
    else {
        AppendHostComponents(hostPath, mapped, 0);
        AppendHostComponents(s, mapped, 0);
    }
    absolute = mapped.empty() ? "/" : std::move(mapped);
    // The host could not open it anyway; refusing it here also bounds the work of resolving its case.
    if (absolute.size() >= PATH_MAX) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    return true;
}

int64_t NowNs()
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Whether a host path is absolute and in the form JoinHost gives: no empty, "." or ".." component, no separator at
// its end.
bool IsNormalHostPath(std::string_view path)
{
    if (path.size() < 2 || path[0] != '/' || path.back() == '/')
        return false;
    for (size_t i = 0; i < path.size();) {
        size_t j = path.find('/', i + 1);
        if (j == std::string_view::npos)
            j = path.size();
        const std::string_view component = path.substr(i + 1, j - i - 1);
        if (component.empty() || component == "." || component == "..")
            return false;
        i = j;
    }
    return true;
}

// Resolves the case of every component of an absolute, normalised host path that does not exist as given. Where the
// path exists as given and is no link, its facts are those a stat that follows links would give: *seen gets them.
std::string ResolveCase(const std::string& absolute, HostFile* seen = nullptr)
{
    HostFile file;
    if (absolute == "/")
        return absolute;
    if (StatHost(absolute, file, false)) {
        if (seen && !S_ISLNK(file.mode))
            *seen = file;
        return absolute;
    }
    // Most often only the last name differs in case, in a folder that exists as given: one look in its listing.
    const size_t slash = absolute.rfind('/');
    const std::string parent = slash == 0 ? "/" : absolute.substr(0, slash);
    HostFile folderStat;
    if (IsNormalHostPath(absolute) && StatHost(parent, folderStat)) {
        std::string actual;
        if (folderStat.IsDirectory() && FindNameInFolder(parent, folderStat, absolute.substr(slash + 1), actual))
            return JoinChild(parent, actual);
        return absolute;
    }
    const std::vector<std::string> parts = Components(absolute);
    // The deepest folder that exists as given.
    size_t known = parts.size() - 1;
    std::string folder;
    for (;;) {
        folder = JoinHost(std::vector<std::string>(parts.begin(), parts.begin() + long(known)));
        if (StatHost(folder, folderStat))
            break;
        if (known == 0)
            return absolute;
        --known;
    }
    std::string result = folder;
    bool resolving = folderStat.IsDirectory();
    for (size_t i = known; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        if (!resolving) {
            result = JoinChild(result, parts[i]);
            continue;
        }
        std::string next = JoinChild(result, parts[i]);
        HostFile exact;
        if (i == known || !StatHost(next, exact, false)) {
            std::string actual;
            if (FindNameInFolder(result, folderStat, parts[i], actual))
                next = JoinChild(result, actual);
            else
                resolving = false;
        }
        result = std::move(next);
        if (resolving && !last)
            resolving = StatHost(result, folderStat) && folderStat.IsDirectory();
    }
    return result;
}

DWORD CopyOut(const std::string& text, DWORD size, LPTSTR buffer)
{
    const DWORD length = DWORD(text.size());
    if (!buffer || size <= length)
        return length + 1;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return length;
}

// GetFullPathName's string work: the full Windows form of a path, without touching the file system.
bool FullWindowsPath(std::string_view s, std::string& full)
{
    std::string root;
    std::vector<std::string> parts;
    if (s.size() >= 2 && IsSeparator(s[0]) && IsSeparator(s[1])) {
        size_t i = 2;
        std::string names[2];
        for (std::string& name : names) {
            while (i < s.size() && !IsSeparator(s[i]))
                name += s[i++];
            if (i < s.size())
                ++i;
        }
        root = "\\\\" + names[0] + (names[1].empty() ? "" : "\\" + names[1]);
        AppendComponents(s.substr(std::min(i, s.size())), parts);
    } else {
        std::string windowsPath, hostPath;
        CurrentDirectoryPaths(windowsPath, hostPath);
        const char currentDrive = AsciiUpper(windowsPath[0]);
        if (HasDrive(s) && (s.size() > 2 && IsSeparator(s[2]))) {
            root = std::string(s.substr(0, 2));
            AppendComponents(s.substr(2), parts);
        } else if (HasDrive(s) && AsciiUpper(s[0]) != currentDrive) {
            root = std::string(s.substr(0, 2));
            AppendComponents(s.substr(2), parts);
        } else if (IsSeparator(s[0])) {
            // A root-relative path names the host root (plain host paths are written so).
            root = "Z:";
            AppendComponents(s, parts);
        } else {
            root = windowsPath.substr(0, 2);
            parts = Components(std::string_view(windowsPath).substr(2));
            AppendComponents(HasDrive(s) ? s.substr(2) : s, parts);
        }
    }
    full = root + "\\";
    for (size_t i = 0; i < parts.size(); ++i)
        full += (i ? "\\" : "") + parts[i];
    if (!parts.empty() && IsSeparator(s.back()))
        full += "\\";
    return true;
}

} // namespace

std::string DriveCHostRoot()
{
    const char* home = std::getenv("VELTRANE_HOME");
    if (home && *home) {
        const std::string root = AbsoluteHost(home) + "/drive_c";
        static std::mutex mutex;
        static std::string ensured;
        std::lock_guard lock(mutex);
        if (root != ensured) {
            if (mkdir(root.c_str(), 0777) == 0)
                hostfs::NotifyWrite(root);
            ensured = root;
        }
        return root;
    }
    const char* user = std::getenv("HOME");
    if (user && *user)
        return AbsoluteHost(user);
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        return AbsoluteHost(entry->pw_dir);
    return "/";
}

bool IsDriveRoot(const std::string& hostPath) { return hostPath == "/" || hostPath == DriveCHostRoot(); }

BOOL ToHostPathKeepLast(const char* path, std::string& hostPath)
{
    std::string absolute;
    if (!MapPath(path, absolute))
        return FALSE;
    if (absolute == "/") {
        hostPath = absolute;
        return TRUE;
    }
    hostPath = JoinChild(ResolveCase(ParentOf(absolute)), BaseName(absolute));
    return TRUE;
}

int OpenAsGiven(const char* path, std::string& hostPath, HostFile& file)
{
    std::string absolute;
    if (!MapPath(path, absolute) || absolute == "/")
        return -1;
    // A file that opens by the name as given is the one ResolveCase would find, so no look comes first.
    const int fd = open(absolute.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (!StatFd(fd, file) || !file.IsRegular() || file.IsUnreadable()) {
        close(fd);
        return -1;
    }
    hostPath = std::move(absolute);
    return fd;
}

BOOL ToHostPathSeen(const char* path, std::string& hostPath, HostFile& file, bool& seen)
{
    std::string absolute;
    if (!MapPath(path, absolute))
        return FALSE;
    file = HostFile(); // mode 0 unless the look-up saw the file: a real file always has its type bits
    hostPath = ResolveCase(absolute, &file);
    seen = file.mode != 0;
    return TRUE;
}

} // namespace win::detail

namespace win::hostfs {

BOOL ToHostPath(const char* path, std::string& hostPath)
{
    std::string absolute;
    if (!detail::MapPath(path, absolute))
        return FALSE;
    hostPath = detail::ResolveCase(absolute);
    return TRUE;
}

std::string ToWindowsPath(const std::string& hostPath)
{
    std::string path = hostPath;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    if (!hostPath.empty() && hostPath[0] == '/')
        return "Z:" + path;
    return path;
}

} // namespace win::hostfs

using namespace win::detail;

DWORD GetFullPathName(LPCTSTR lpFileName, DWORD nBufferLength, LPTSTR lpBuffer, LPTSTR* lpFilePart)
{
    if (!lpFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (!*lpFileName) {
        SetLastError(ERROR_INVALID_NAME);
        return 0;
    }
    if (std::strlen(lpFileName) > kMaxPathInput) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return 0;
    }
    std::string full;
    FullWindowsPath(lpFileName, full);
    const DWORD result = CopyOut(full, nBufferLength, lpBuffer);
    if (lpFilePart && result < nBufferLength) {
        const size_t slash = full.find_last_of('\\');
        *lpFilePart = (slash + 1 < full.size()) ? lpBuffer + slash + 1 : nullptr;
    }
    return result;
}

DWORD GetCurrentDirectory(DWORD nBufferLength, LPTSTR lpBuffer)
{
    std::string windowsPath, hostPath;
    CurrentDirectoryPaths(windowsPath, hostPath);
    return CopyOut(windowsPath, nBufferLength, lpBuffer);
}

BOOL SetCurrentDirectory(LPCTSTR lpPathName)
{
    std::string hostPath;
    if (!lpPathName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!win::hostfs::ToHostPath(lpPathName, hostPath))
        return FALSE;
    HostFile folder;
    if (!StatHost(hostPath, folder)) {
        win::hostfs::SetLastErrorForMissing(hostPath);
        return FALSE;
    }
    if (!folder.IsDirectory()) {
        SetLastError(ERROR_DIRECTORY);
        return FALSE;
    }
    std::string full;
    FullWindowsPath(lpPathName, full);
    if (full.size() > 3 && full.back() == '\\')
        full.pop_back();
    CurrentDirectory& c = current();
    std::lock_guard lock(c.mutex);
    c.windowsPath = full;
    c.hostPath = hostPath;
    c.initialised = true;
    return TRUE;
}

DWORD GetTempPath(DWORD nBufferLength, LPTSTR lpBuffer)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string path = win::hostfs::ToWindowsPath(AbsoluteHost(tmp && *tmp ? tmp : "/tmp"));
    if (path.back() != '\\')
        path += '\\';
    return CopyOut(path, nBufferLength, lpBuffer);
}

UINT GetTempFileName(LPCTSTR lpPathName, LPCTSTR lpPrefixString, UINT uUnique, LPTSTR lpTempFileName)
{
    if (!lpPathName || !lpTempFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string folder;
    if (!win::hostfs::ToHostPath(lpPathName, folder))
        return 0;
    HostFile stat;
    if (!StatHost(folder, stat) || !stat.IsDirectory()) {
        SetLastError(ERROR_DIRECTORY);
        return 0;
    }
    std::string base = lpPathName;
    if (!base.empty() && !IsSeparator(base.back()))
        base += '\\';
    const std::string prefix = std::string(lpPrefixString ? lpPrefixString : "").substr(0, 3);
    const auto name = [&](UINT unique) {
        char digits[8];
        std::snprintf(digits, sizeof digits, "%04X", unique & 0xFFFFu);
        return prefix + digits + ".TMP";
    };
    const auto copy = [&](const std::string& fileName) {
        const std::string full = base + fileName;
        if (full.size() >= MAX_PATH) {
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
            return false;
        }
        std::memcpy(lpTempFileName, full.c_str(), full.size() + 1);
        return true;
    };
    if (uUnique != 0)
        return copy(name(uUnique)) ? uUnique : 0;
    static std::mutex mutex;
    static UINT next = 0;
    std::lock_guard lock(mutex);
    if (next == 0)
        next = UINT(NowNs() / 1000000 ^ UINT(getpid())) & 0xFFFFu;
    for (UINT attempt = 0; attempt < 0x10000; ++attempt) {
        next = (next + 1) & 0xFFFFu;
        if (next == 0)
            continue;
        const std::string fileName = name(next);
        const std::string host = JoinChild(folder, fileName);
        const int fd = open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0) {
            win::hostfs::SetLastErrorFromErrno(errno);
            return 0;
        }
        close(fd);
        win::hostfs::NotifyWrite(host);
        if (!copy(fileName)) {
            unlink(host.c_str());
            return 0;
        }
        return next;
    }
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
}
