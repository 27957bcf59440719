// Files and folders by name: create, remove, delete, copy, move, attributes.
#include "win/errors.h"
#include "win/fileapi.h"
#include "win/fileinternal.h"
#include "win/hostfs.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace win;
using namespace win::detail;

namespace {

bool MapName(LPCTSTR name, std::string& host)
{
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return hostfs::ToHostPath(name, host);
}

// Stats a path that must exist; sets Windows' missing-file or missing-folder error otherwise.
bool StatExisting(const std::string& host, HostFile& stat, bool followLinks = true)
{
    if (StatHost(host, stat, followLinks))
        return true;
    if (errno == ENOENT)
        hostfs::SetLastErrorForMissing(host);
    else
        hostfs::SetLastErrorFromErrno(errno);
    return false;
}

// Stats a path that must be a regular file or a folder, as the attribute calls require.
bool StatFileOrFolder(LPCTSTR name, std::string& host, HostFile& stat)
{
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    bool seen = false;
    if (!ToHostPathSeen(name, host, stat, seen) || (!seen && !StatExisting(host, stat)))
        return false;
    if (stat.IsRegular() || stat.IsDirectory())
        return true;
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
}

// A host call that changed the file system at host: reported to the write observer when it succeeded.
BOOL Changed(int result, const std::string& host)
{
    if (!HostResult(result))
        return FALSE;
    hostfs::NotifyWrite(host);
    return TRUE;
}

// Windows' error for a name that could not be made (a folder, a rename's target).
void SetLastErrorForNewName(int error)
{
    if (error == EEXIST)
        SetLastError(ERROR_ALREADY_EXISTS);
    else if (error == ENOENT || error == ENOTDIR)
        SetLastError(ERROR_PATH_NOT_FOUND);
    else
        hostfs::SetLastErrorFromErrno(error);
}

// Refuses an operation with access when an open of the file in this process does not share it.
bool OpensAllow(const HostFile& file, DWORD access)
{
    if (OpenAllows(file.device, file.inode, access, kShareAll))
        return true;
    SetLastError(ERROR_SHARING_VIOLATION);
    return false;
}

bool CopyBytes(int from, int to)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(from, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = write(to, buffer + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                if (w == 0)
                    errno = ENOSPC;
                return false;
            }
            done += w;
        }
    }
}

// Copies a regular file's bytes, permissions and times over target through a temporary file and a rename, so that
// a failure (or a copy onto itself) never leaves target truncated.
BOOL CopyThroughTemp(const std::string& source, const HostFile& sourceStat, const std::string& target,
    Durability durability)
{
    const int from = open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (from < 0) {
        hostfs::SetLastErrorFromErrno(errno);
        return FALSE;
    }
    const BOOL ok = ReplaceFileContent(target, sourceStat.mode, [&](int to) {
        if (!CopyBytes(from, to))
            return false;
        const timespec times[2] = {
            { time_t(sourceStat.atimeNs / 1000000000), long(sourceStat.atimeNs % 1000000000) },
            { time_t(sourceStat.mtimeNs / 1000000000), long(sourceStat.mtimeNs % 1000000000) },
        };
        return futimens(to, times) == 0;
    }, durability);
    close(from);
    return ok;
}

// Checks that target may be replaced by a copy or a move: not a folder, not read-only, not held open without
// sharing.
bool MayReplace(const HostFile& target, DWORD access)
{
    if (!target.IsRegular() || target.IsReadOnly()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    return OpensAllow(target, access);
}

bool SameFile(const HostFile& a, const HostFile& b) { return a.device == b.device && a.inode == b.inode; }

BOOL Rename(const std::string& from, const std::string& to, bool replace)
{
    const int result = replace ? rename(from.c_str(), to.c_str())
                               : renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    if (result == 0)
        return TRUE;
    if (!replace && (errno == EINVAL || errno == ENOSYS)) {
        // The file system cannot refuse an existing target itself: check, then rename.
        HostFile existing;
        if (StatHost(to, existing, false)) {
            SetLastError(ERROR_ALREADY_EXISTS);
            return FALSE;
        }
        if (rename(from.c_str(), to.c_str()) == 0)
            return TRUE;
    }
    SetLastErrorForNewName(errno);
    return FALSE;
}

} // namespace

BOOL CreateDirectory(LPCTSTR lpPathName, LPSECURITY_ATTRIBUTES)
{
    std::string host;
    if (!MapName(lpPathName, host))
        return FALSE;
    if (mkdir(host.c_str(), 0777) != 0) {
        SetLastErrorForNewName(errno);
        return FALSE;
    }
    hostfs::NotifyWrite(host);
    return TRUE;
}

BOOL RemoveDirectory(LPCTSTR lpPathName)
{
    std::string host;
    HostFile stat;
    if (!MapName(lpPathName, host) || !StatExisting(host, stat, false))
        return FALSE;
    if (!stat.IsDirectory()) {
        SetLastError(ERROR_DIRECTORY);
        return FALSE;
    }
    return Changed(rmdir(host.c_str()), host);
}

BOOL DeleteFile(LPCTSTR lpFileName)
{
    std::string host;
    HostFile stat;
    if (!MapName(lpFileName, host) || !StatExisting(host, stat, false))
        return FALSE;
    if (stat.IsDirectory() || (stat.IsRegular() && stat.IsReadOnly())) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (stat.IsRegular() && !OpensAllow(stat, kAccessDelete))
        return FALSE;
    return Changed(unlink(host.c_str()), host);
}

BOOL CopyFile(LPCTSTR lpExistingFileName, LPCTSTR lpNewFileName, BOOL bFailIfExists)
{
    std::string source, target;
    HostFile sourceStat;
    if (!MapName(lpExistingFileName, source) || !MapName(lpNewFileName, target) || !StatExisting(source, sourceStat))
        return FALSE;
    if (!sourceStat.IsRegular()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (!OpensAllow(sourceStat, kAccessRead))
        return FALSE;
    target = FollowLink(target);
    HostFile targetStat;
    // A copy to a new name is not forced to disk (nor is the platform's own copy); one that replaces a file is, so
    // that the old content is never lost to a crash.
    Durability durability = Durability::Unsynced;
    if (StatHost(target, targetStat)) {
        if (bFailIfExists) {
            SetLastError(ERROR_FILE_EXISTS);
            return FALSE;
        }
        if (!MayReplace(targetStat, kAccessWrite))
            return FALSE;
        durability = Durability::Synced;
    }
    return CopyThroughTemp(source, sourceStat, target, durability);
}

BOOL MoveFileEx(LPCTSTR lpExistingFileName, LPCTSTR lpNewFileName, DWORD dwFlags)
{
    std::string source, target;
    HostFile sourceStat;
    if (!MapName(lpExistingFileName, source) || !StatExisting(source, sourceStat, false))
        return FALSE;
    if (!lpNewFileName) {
        // Deleting at the next restart has no meaning here.
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!sourceStat.IsRegular() && !sourceStat.IsDirectory() && !S_ISLNK(sourceStat.mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (sourceStat.IsRegular() && !OpensAllow(sourceStat, kAccessDelete))
        return FALSE;
    if (!MapName(lpNewFileName, target))
        return FALSE;
    bool replace = false;
    HostFile targetStat;
    if (StatHost(target, targetStat, false)) {
        if (SameFile(sourceStat, targetStat)) {
            // The same file under another case of its name: rename it to the case given.
            if (!ToHostPathKeepLast(lpNewFileName, target))
                return FALSE;
            if (target == source)
                return TRUE;
            replace = true;
        } else if (!(dwFlags & MOVEFILE_REPLACE_EXISTING)) {
            SetLastError(ERROR_ALREADY_EXISTS);
            return FALSE;
        } else if (sourceStat.IsDirectory() || !MayReplace(targetStat, kAccessDelete))
            return FALSE;
        else
            replace = true;
    }
    if (Rename(source, target, replace)) {
        hostfs::NotifyWrite(source);
        hostfs::NotifyWrite(target);
        return TRUE;
    }
    if (GetLastError() != ERROR_NOT_SAME_DEVICE)
        return FALSE;
    // Across file systems a file is copied, then deleted; a folder is not moved.
    if (!(dwFlags & MOVEFILE_COPY_ALLOWED) || !sourceStat.IsRegular())
        return FALSE;
    // The source is deleted next: the copy must be on disk first.
    if (!CopyThroughTemp(source, sourceStat, target, Durability::Synced))
        return FALSE;
    return Changed(unlink(source.c_str()), source);
}

BOOL MoveFile(LPCTSTR lpExistingFileName, LPCTSTR lpNewFileName)
{
    return MoveFileEx(lpExistingFileName, lpNewFileName, MOVEFILE_COPY_ALLOWED);
}

DWORD GetFileAttributes(LPCTSTR lpFileName)
{
    std::string host;
    HostFile stat;
    if (!StatFileOrFolder(lpFileName, host, stat))
        return INVALID_FILE_ATTRIBUTES;
    return AttributesOf(stat, BaseName(host));
}

BOOL GetFileAttributesEx(LPCTSTR lpFileName, GET_FILEEX_INFO_LEVELS fInfoLevelId, LPVOID lpFileInformation)
{
    if (fInfoLevelId != GetFileExInfoStandard || !lpFileInformation) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string host;
    HostFile stat;
    if (!StatFileOrFolder(lpFileName, host, stat))
        return FALSE;
    FillFileFacts(*static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(lpFileInformation), stat, BaseName(host));
    return TRUE;
}

BOOL SetFileAttributes(LPCTSTR lpFileName, DWORD dwFileAttributes)
{
    std::string host;
    HostFile stat;
    if (!StatFileOrFolder(lpFileName, host, stat))
        return FALSE;
    // Only the read-only attribute has a host meaning (the write permissions); folders keep theirs.
    if (stat.IsDirectory())
        return TRUE;
    const mode_t permissions = stat.mode & 07777;
    const mode_t wanted = (dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? (permissions & ~mode_t(0222))
                                                                       : (permissions | S_IWUSR);
    if (wanted == permissions)
        return TRUE;
    return Changed(chmod(host.c_str(), wanted), host);
}
