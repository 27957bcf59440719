#include "win/hostfs.h"

#include "win/errors.h"
#include "win/fileapi.h"
#include "win/fileinternal.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace win::detail {
namespace {

int64_t ToNs(const struct statx_timestamp& t) { return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; }

void FromStatx(const struct statx& sx, HostFile& file)
{
    file.mode = sx.stx_mode;
    file.size = sx.stx_size;
    file.device = (uint64_t(sx.stx_dev_major) << 32) | sx.stx_dev_minor;
    file.inode = sx.stx_ino;
    file.links = sx.stx_nlink;
    file.atimeNs = ToNs(sx.stx_atime);
    file.mtimeNs = ToNs(sx.stx_mtime);
    file.btimeNs = (sx.stx_mask & STATX_BTIME) ? ToNs(sx.stx_btime) : file.mtimeNs;
}

constexpr unsigned kStatxMask = STATX_BASIC_STATS | STATX_BTIME;

} // namespace

bool HostFile::IsDirectory() const { return S_ISDIR(mode); }
bool HostFile::IsRegular() const { return S_ISREG(mode); }
bool HostFile::IsReadOnly() const { return (mode & S_IWUSR) == 0; }
// Checked by mode bits rather than by the kernel, so a file without read bits is refused even to root.
bool HostFile::IsUnreadable() const { return (mode & (S_IRUSR | S_IRGRP | S_IROTH)) == 0; }

bool StatAt(int dirFd, const char* name, HostFile& file)
{
    struct statx sx {};
    if (statx(dirFd, name, AT_STATX_SYNC_AS_STAT, kStatxMask, &sx) != 0)
        return false;
    FromStatx(sx, file);
    return true;
}

bool StatHost(const std::string& hostPath, HostFile& file, bool followLinks)
{
    struct statx sx {};
    const int flags = AT_STATX_SYNC_AS_STAT | (followLinks ? 0 : AT_SYMLINK_NOFOLLOW);
    if (statx(AT_FDCWD, hostPath.c_str(), flags, kStatxMask, &sx) != 0)
        return false;
    FromStatx(sx, file);
    return true;
}

bool StatFd(int fd, HostFile& file)
{
    struct statx sx {};
    if (statx(fd, "", AT_EMPTY_PATH | AT_STATX_SYNC_AS_STAT, kStatxMask, &sx) != 0)
        return false;
    FromStatx(sx, file);
    return true;
}

DWORD AttributesOf(const HostFile& file, const std::string& name)
{
    DWORD attributes = 0;
    if (file.IsDirectory())
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    else {
        // Windows sets the archive bit on every file written.
        attributes |= FILE_ATTRIBUTE_ARCHIVE;
        if (file.IsReadOnly())
            attributes |= FILE_ATTRIBUTE_READONLY;
    }
    if (!name.empty() && name[0] == '.' && name != "." && name != "..")
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    return attributes;
}

std::string BaseName(const std::string& hostPath)
{
    const size_t slash = hostPath.find_last_of('/');
    return slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
}

std::string ParentOf(const std::string& hostPath)
{
    const size_t slash = hostPath.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return hostPath.substr(0, slash);
}

std::string FollowLink(const std::string& hostPath)
{
    HostFile link;
    if (!StatHost(hostPath, link, false) || !S_ISLNK(link.mode))
        return hostPath;
    char* resolved = realpath(hostPath.c_str(), nullptr);
    if (!resolved)
        return hostPath;
    std::string result = resolved;
    free(resolved);
    return result;
}

namespace {

bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

} // namespace

namespace {
std::atomic<uint64_t> dataSyncs { 0 };

bool SyncData(int fd)
{
    dataSyncs.fetch_add(1, std::memory_order_relaxed);
    return fdatasync(fd) == 0;
}
} // namespace

uint64_t DataSyncCount() { return dataSyncs.load(std::memory_order_relaxed); }

BOOL ReplaceFileContent(const std::string& target, std::optional<uint32_t> mode,
    const std::function<bool(int fd)>& fill, Durability durability)
{
    const std::string temp = hostfs::TempSiblingPath(target);
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode ? 0600 : 0666);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            SetLastError(ERROR_PATH_NOT_FOUND);
        else
            hostfs::SetLastErrorFromErrno(errno);
        return FALSE;
    }
    hostfs::NotifyWrite(temp);
    errno = 0;
    bool ok = fill(fd) && (!mode || fchmod(fd, *mode & 07777) == 0) 
        && (durability == Durability::Unsynced || SyncData(fd));
    const int fillError = errno;
    ok = (close(fd) == 0) && ok;
    if (ok && rename(temp.c_str(), target.c_str()) == 0) {
        hostfs::NotifyWrite(target);
        return TRUE;
    }
    const int error = ok ? errno : (fillError ? fillError : EIO);
    unlink(temp.c_str());
    hostfs::SetLastErrorFromErrno(error);
    return FALSE;
}

} // namespace win::detail

namespace win::hostfs {
namespace {

struct Observer {
    std::mutex mutex;
    std::function<void(const std::string&)> function;
};
Observer& observer()
{
    static Observer o;
    return o;
}

// Whole-file reads are for profiles, hives and the like; anything larger is refused rather than allocated.
constexpr uint64_t kMaxWholeFile = uint64_t(INT_MAX);

} // namespace

HostStat Stat(const std::string& hostPath)
{
    HostStat result;
    detail::HostFile file;
    if (!detail::StatHost(hostPath, file))
        return result;
    result.exists = true;
    result.isDirectory = file.IsDirectory();
    result.isRegular = file.IsRegular();
    result.size = file.size;
    result.mtimeNs = file.mtimeNs;
    result.inode = file.inode;
    result.device = file.device;
    result.mode = file.mode;
    result.atimeNs = file.atimeNs;
    return result;
}

BOOL ReadWholeFile(const std::string& hostPath, std::string& bytes)
{
    bytes.clear();
    // O_NONBLOCK: opening a FIFO must not hang; it is refused below like any other non-file.
    const int fd = open(hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            SetLastErrorForMissing(hostPath);
        else
            SetLastErrorFromErrno(errno == EISDIR ? EACCES : errno);
        return FALSE;
    }
    detail::HostFile file;
    if (!detail::StatFd(fd, file) || !file.IsRegular() || file.IsUnreadable()) {
        close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return detail::ReadWholeAndClose(fd, file, bytes);
}

BOOL WriteWholeFile(const std::string& hostPath, const void* data, size_t size)
{
    const std::string target = detail::FollowLink(hostPath);
    detail::HostFile existing;
    // A new file gets the permissions the process's umask gives; a replaced one keeps its own.
    std::optional<uint32_t> mode;
    if (detail::StatHost(target, existing)) {
        if (!existing.IsRegular() || existing.IsReadOnly()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        if (!detail::OpenAllows(existing.device, existing.inode, detail::kAccessWrite, detail::kShareAll)) {
            SetLastError(ERROR_SHARING_VIOLATION);
            return FALSE;
        }
        mode = existing.mode;
    }
    // The sync keeps a crash from leaving an empty file where content was: an empty file has none to lose (a table
    // emptied at the start of the action that rewrites it).
    const auto durability
        = mode && existing.size == 0 ? detail::Durability::Unsynced : detail::Durability::Synced;
    const char* bytes = static_cast<const char*>(data);
    return detail::ReplaceFileContent(
        target, mode, [&](int fd) { return detail::WriteAll(fd, bytes, size); }, durability);
}

void NotifyWrite(const std::string& hostPath)
{
    std::function<void(const std::string&)> function;
    {
        std::lock_guard lock(observer().mutex);
        function = observer().function;
    }
    if (function)
        function(hostPath);
}

void SetWriteObserver(std::function<void(const std::string& hostPath)> function)
{
    std::lock_guard lock(observer().mutex);
    observer().function = std::move(function);
}

void SetLastErrorFromErrno(int error)
{
    DWORD code = ERROR_GEN_FAILURE;
    switch (error) {
    case 0: code = ERROR_SUCCESS; break;
    case ENOENT: code = ERROR_FILE_NOT_FOUND; break;
    case ENOTDIR:
    case ELOOP: code = ERROR_PATH_NOT_FOUND; break;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ENXIO:
    case ENODEV: code = ERROR_ACCESS_DENIED; break;
    case EEXIST: code = ERROR_FILE_EXISTS; break;
    case ENOTEMPTY: code = ERROR_DIR_NOT_EMPTY; break;
    case EXDEV: code = ERROR_NOT_SAME_DEVICE; break;
    case EBADF: code = ERROR_INVALID_HANDLE; break;
    case EMFILE:
    case ENFILE: code = ERROR_TOO_MANY_OPEN_FILES; break;
    case ENOSPC:
    case EDQUOT: code = ERROR_DISK_FULL; break;
    case ENOMEM: code = ERROR_NOT_ENOUGH_MEMORY; break;
    case EINVAL: code = ERROR_INVALID_PARAMETER; break;
    case ENAMETOOLONG: code = ERROR_FILENAME_EXCED_RANGE; break;
    case EBUSY:
    case ETXTBSY: code = ERROR_SHARING_VIOLATION; break;
    case EFBIG: code = ERROR_DISK_FULL; break;
    default: break;
    }
    SetLastError(code);
}

void SetLastErrorForMissing(const std::string& hostPath)
{
    detail::HostFile parent;
    const bool folderExists = detail::StatHost(detail::ParentOf(hostPath), parent) && parent.IsDirectory();
    SetLastError(folderExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
}

std::string TempSiblingPath(const std::string& target)
{
    static std::atomic<uint64_t> counter { 0 };
    const uint64_t n = counter.fetch_add(1) + 1;
    // The name is shortened so that a long target name still leaves room for the suffix.
    return detail::ParentOf(target) + "/." + detail::BaseName(target).substr(0, 200) + ".tmp-" + std::to_string(getpid()) + "-"
        + std::to_string(n);
}

namespace {
// 100 ns intervals between 1601-01-01 and 1970-01-01.
constexpr int64_t kEpochDifference = 116444736000000000LL;
}

FILETIME UnixNsToFileTime(int64_t ns)
{
    // Floor division keeps times before 1970 consistent.
    int64_t ticks = ns / 100;
    if (ns % 100 < 0)
        --ticks;
    const uint64_t value = uint64_t(ticks + kEpochDifference);
    return FILETIME { DWORD(value & 0xFFFFFFFFu), DWORD(value >> 32) };
}

int64_t FileTimeToUnixNs(const FILETIME& time)
{
    const uint64_t value = (uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    const int64_t ticks = int64_t(value & 0x7FFFFFFFFFFFFFFFull) - kEpochDifference;
    // Clamp instead of overflowing for dates far outside what a host clock can express.
    constexpr int64_t kMaxTicks = INT64_MAX / 100;
    if (ticks > kMaxTicks)
        return kMaxTicks * 100;
    if (ticks < -kMaxTicks)
        return -kMaxTicks * 100;
    return ticks * 100;
}

} // namespace win::hostfs

namespace win::detail {

BOOL ReadWholeAndClose(int fd, const HostFile& file, std::string& bytes)
{
    // What bytes held is overwritten, not cleared first: a buffer kept between reads of files of one size is then
    // not filled with zeros before each read.
    const auto fail = [&](DWORD error) {
        close(fd);
        bytes.clear();
        SetLastError(error);
        return FALSE;
    };
    if (file.size > hostfs::kMaxWholeFile)
        return fail(ERROR_NOT_ENOUGH_MEMORY);
    // Room for the size the stat gave and a byte more: a read that gives less than asked has met the end of a
    // regular file, so an unchanged file takes one read. One that grew meanwhile is read on to its end.
    uint64_t capacity = file.size + 1;
    size_t size = 0;
    for (;;) {
        bytes.resize(size_t(capacity));
        const ssize_t n = read(fd, bytes.data() + size, size_t(capacity) - size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            close(fd);
            bytes.clear();
            hostfs::SetLastErrorFromErrno(error);
            return FALSE;
        }
        size += size_t(n);
        if (size > hostfs::kMaxWholeFile)
            return fail(ERROR_NOT_ENOUGH_MEMORY);
        if (size < capacity)
            break;
        capacity = std::min(capacity * 2, hostfs::kMaxWholeFile + 1);
    }
    bytes.resize(size);
    close(fd);
    return TRUE;
}

} // namespace win::detail
