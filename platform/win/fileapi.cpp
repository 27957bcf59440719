// Opened files: CreateFile and the calls on its handles, CloseHandle and DuplicateHandle.
#include "win/fileapi.h"

#include "win/errors.h"
#include "win/fileinternal.h"
#include "win/handles.h"
#include "win/hostfs.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace win;
using namespace win::detail;

constexpr DWORD kDeleteRight = 0x00010000u; // DELETE
constexpr DWORD kMaxHostRead = 0x7FFFF000u;   // the most one read() of the host moves

// One open of a file, shared by its handle, the handle's duplicates and the calls now using it.
// The descriptor closes when the last of them lets go, so closing a handle during a read on
// another thread does not pull the descriptor away from that read.
struct FileObject {
    int fd = -1;
    bool canRead = false;
    bool canWrite = false;
    bool deleteOnClose = false;
    uint64_t device = 0;
    uint64_t inode = 0;
    // Zero means that the open is not in the table of open files, and the destructor then has
    // nothing to take out.
    uint64_t openId = 0;
    std::string hostPath;

    ~FileObject()
    {
        // The entry goes before the descriptor closes. While the descriptor is open the host
        // cannot give the inode to another file, so the entry can never stand for the wrong one.
        if (openId)
            UnregisterOpen(device, inode, openId);
        if (fd >= 0)
            close(fd);
        // Watchers are told only when the name was really removed.
        if (deleteOnClose && unlink(hostPath.c_str()) == 0)
            hostfs::NotifyWrite(hostPath);
    }
};

// Any is for calls that need only a valid handle, such as those asking for size, times or
// position.
enum class Access { Any, Read, Write };

// The open file behind a handle; ERROR_ACCESS_DENIED when it was not opened for the access the call needs.
std::shared_ptr<FileObject> FileFromHandle(HANDLE handle, Access need = Access::Any)
{
    std::shared_ptr<FileObject> file = LookupHandle<FileObject>(handle, HandleKind::File);
    if (!file) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if ((need == Access::Read && !file->canRead) || (need == Access::Write && !file->canWrite)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    return file;
}

// Stats the open file itself, whatever its name now names; the last error from errno when that fails.
bool StatOpen(const FileObject& file, HostFile& stat)
{
    if (StatFd(file.fd, stat))
        return true;
    hostfs::SetLastErrorFromErrno(errno);
    return false;
}

// What CreateFile was asked for, decoded once. read and write choose the host's open mode, while
// tableAccess and share are what other opens of the same file are checked against.
struct OpenRequest {
    bool read = false;
    bool write = false;
    DWORD tableAccess = 0;
    DWORD share = 0;
    DWORD disposition = 0;
    DWORD flags = 0;
};

// The host's open mode for the access a Windows open asks.
int HostAccess(bool read, bool write) { return read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY; }

// Enters the opened file in the table of open files; ERROR_SHARING_VIOLATION when another open's sharing refuses it.
bool RegisterFile(FileObject& file, const HostFile& opened, const OpenRequest& request)
{
    // The identity comes from the opened descriptor, not from the path, so the entry names the
    // file really held. It is kept in the object because the destructor needs it to take the entry
    // out.
    file.device = opened.device;
    file.inode = opened.inode;
    file.openId = RegisterOpen(opened.device, opened.inode, request.tableAccess, request.share);
    if (file.openId)
        return true;
    SetLastError(ERROR_SHARING_VIOLATION);
    return false;
}

// Opens an existing regular file for the request. FALSE (last error set) when refused; retry is set when the file
// vanished between the stat and the open.
bool OpenExisting(const std::string& host, const HostFile& stat, const OpenRequest& request, FileObject& file,
    bool& retry)
{
    retry = false;
    // Folders, FIFOs and devices are never opened: a FIFO would block.
    if (!stat.IsRegular()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    if (request.disposition == CREATE_NEW) {
        SetLastError(ERROR_FILE_EXISTS);
        return false;
    }
    // Both dispositions empty an existing file, so they need a writable descriptor even when the
    // caller asked only to read. Writing through the handle stays refused then, since canWrite
    // follows the request.
    const bool truncate = request.disposition == CREATE_ALWAYS || request.disposition == TRUNCATE_EXISTING;
    if (((request.write || truncate) && stat.IsReadOnly()) || (request.read && stat.IsUnreadable())) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    // The path may have become a FIFO since the stat; O_NONBLOCK keeps the open from waiting on
    // one. O_CLOEXEC keeps the descriptor out of programs this process starts.
    const int fd = open(host.c_str(), HostAccess(request.read, request.write || truncate) | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Only a vanished file is worth another attempt; other errors are final.
        retry = errno == ENOENT;
        hostfs::SetLastErrorFromErrno(errno);
        return false;
    }
    // Stored at once, so that the object's destructor closes the descriptor on each refusal below.
    file.fd = fd;
    HostFile opened;
    // The descriptor is examined again because the name may have been given to something else
    // between the stat and the open.
    if (!StatFd(fd, opened) || !opened.IsRegular()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    // O_NONBLOCK stays: the host ignores it for a regular file, and clearing it would cost a call on every open.
    if (!RegisterFile(file, opened, request))
        return false;
    // The file is emptied last, after the sharing check. Opening with O_TRUNC would destroy the
    // contents even for an open that is then refused.
    return !truncate || HostResult(ftruncate(fd, 0));
}

// Creates the file, which did not exist. retry is set when it appeared meanwhile.
bool CreateNew(const std::string& host, const OpenRequest& request, FileObject& file, bool& retry)
{
    retry = false;
    // The mode governs later opens, not this one, so a file created read-only can still be filled
    // through this handle. The process's umask takes further bits away.
    const mode_t mode = (request.flags & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    // With O_EXCL the host tests and creates in one step, so a file that another program has just
    // made is never taken for a new one.
    const int fd = open(host.c_str(), HostAccess(request.read, request.write) | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
        // The stat calls below may overwrite errno.
        const int error = errno;
        // A dangling link stands where the file would be: refused rather than retried.
        HostFile link;
        // A dangling link is one that can be examined itself while its target cannot. Any other
        // EEXIST means that a file appeared, and the caller tries again with it as an existing
        // one.
        retry = error == EEXIST && !(StatHost(host, link, false) && !StatHost(host, link));
        // While creating, a missing name can only be a folder on the way, hence the path error
        // rather than the file error.
        if (error == ENOENT || error == ENOTDIR)
            SetLastError(ERROR_PATH_NOT_FOUND);
        else
            hostfs::SetLastErrorFromErrno(error == EEXIST ? EACCES : error);
        return false;
    }
    file.fd = fd;
    hostfs::NotifyWrite(host);
    HostFile opened;
    // The stat supplies the device and inode under which the new file is registered.
    return StatOpen(file, opened) && RegisterFile(file, opened, request);
}

// Counts the kinds by the value of Other, so a kind added behind it in the enumeration would fall
// outside the array.
constexpr size_t kKindCount = size_t(HandleKind::Other) + 1;

// Kinds besides files that CloseHandle and DuplicateHandle accept.
std::array<std::atomic<bool>, kKindCount>& closable()
{
    // A local static is set up at its first use, so other files may register a kind during their
    // own static initialisation. The flags are atomic because closing and registering may happen
    // on different threads.
    static std::array<std::atomic<bool>, kKindCount> kinds {};
    return kinds;
}

// Files need no registration; other kinds are refused until RegisterCloseHandleKind has been
// called for them.
bool IsClosable(size_t kind) { return HandleKind(kind) == HandleKind::File || closable()[kind].load(); }

bool CurrentPosition(const FileObject& file, int64_t& position)
{
    // Moving by zero asks for the position without changing it. The host keeps it with the
    // descriptor, so duplicated handles share one position.
    const off_t at = lseek(file.fd, 0, SEEK_CUR);
    if (at < 0) {
        hostfs::SetLastErrorFromErrno(errno);
        return false;
    }
    position = at;
    return true;
}

// Works out where a move would lead without moving, so callers can still refuse the result. A
// position beyond the end of the file is allowed.
bool MovePointer(const FileObject& file, int64_t distance, DWORD method, int64_t& position)
{
    int64_t base = 0;
    if (method == FILE_CURRENT) {
        if (!CurrentPosition(file, base))
            return false;
    } else if (method == FILE_END) {
        HostFile stat;
        if (!StatOpen(file, stat))
            return false;
        base = int64_t(stat.size);
    } else if (method != FILE_BEGIN) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    int64_t target = 0;
    // Covers both an overflow of the sum and a target before the start: from the end of a 100-byte
    // file, a distance of -101 gives -1 and is refused.
    if (__builtin_add_overflow(base, distance, &target) || target < 0) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return false;
    }
    position = target;
    return true;
}

bool Seek(const FileObject& file, int64_t position)
{
    if (lseek(file.fd, position, SEEK_SET) < 0) {
        hostfs::SetLastErrorFromErrno(errno);
        return false;
    }
    return true;
}

// The checks a read and a write share: the handle and its access, the buffer, and the other opens' locks on the
// count bytes at the current position. Null (last error set) when the transfer may not start.
std::shared_ptr<FileObject> StartTransfer(HANDLE handle, Access need, const void* buffer, DWORD count)
{
    std::shared_ptr<FileObject> file = FileFromHandle(handle, need);
    if (!file)
        return nullptr;
    // A null buffer is accepted for a transfer of zero bytes.
    if (!buffer && count) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Without locks anywhere the position does not matter, which spares each ordinary transfer a
    // host call.
    if (!AnyRangeLocks())
        return file;
    int64_t position = 0;
    if (!CurrentPosition(*file, position))
        return nullptr;
    // The open's own id is passed so that its own locks do not stop it. Duplicated handles share
    // that id and so pass each other's locks.
    if (RangeLockedByOther(file->device, file->inode, file->openId, uint64_t(position), count)) {
        SetLastError(ERROR_LOCK_VIOLATION);
        return nullptr;
    }
    return file;
}

// The high half is widened before the shift; shifting a 32-bit value by 32 is undefined. High 1
// and low 0 give 4294967296.
uint64_t Combine(DWORD low, DWORD high) { return (uint64_t(high) << 32) | low; }

// Null, all zeros and all ones each mean that the time is to stay as it is.
bool IgnoredTime(const FILETIME* time)
{
    return !time || (time->dwLowDateTime == 0 && time->dwHighDateTime == 0)
        || (time->dwLowDateTime == 0xFFFFFFFFu && time->dwHighDateTime == 0xFFFFFFFFu);
}

timespec ToTimespec(const FILETIME* time)
{
    // UTIME_OMIT tells the host to leave this one time alone.
    if (IgnoredTime(time))
        return timespec { 0, UTIME_OMIT };
    const int64_t ns = hostfs::FileTimeToUnixNs(*time);
    int64_t seconds = ns / 1000000000;
    int64_t rest = ns % 1000000000;
    // Division rounds toward zero, but a timespec needs nanoseconds from 0 to 999999999. One
    // nanosecond before 1970 gives seconds 0 and rest -1, corrected to seconds -1 and rest
    // 999999999.
    if (rest < 0) {
        rest += 1000000000;
        --seconds;
    }
    return timespec { time_t(seconds), long(rest) };
}

} // namespace

void win::RegisterCloseHandleKind(HandleKind kind) { closable()[size_t(kind)] = true; }

// A fixed pseudo handle with no entry in the handle table; DuplicateHandle compares its process
// arguments with it.
HANDLE GetCurrentProcess() { return INVALID_HANDLE_VALUE; }

// A handle does not tell its kind, so the closable kinds are tried in turn until one gives it up.
// Only the table's reference goes; the object lives on while a duplicate or a running call holds
// it.
BOOL CloseHandle(HANDLE hObject)
{
    const uintptr_t value = reinterpret_cast<uintptr_t>(hObject);
    for (size_t kind = 0; kind < kKindCount; ++kind)
        if (IsClosable(kind) && HandleTable::Instance().Remove(value, HandleKind(kind)))
            return TRUE;
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

BOOL DuplicateHandle(HANDLE hSourceProcessHandle, HANDLE hSourceHandle, HANDLE hTargetProcessHandle,
    LPHANDLE lpTargetHandle, DWORD, BOOL, DWORD dwOptions)
{
    // Handles can be copied only within this process.
    if (hSourceProcessHandle != GetCurrentProcess() || hTargetProcessHandle != GetCurrentProcess()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const uintptr_t value = reinterpret_cast<uintptr_t>(hSourceHandle);
    for (size_t index = 0; index < kKindCount; ++index) {
        const HandleKind kind = HandleKind(index);
        std::shared_ptr<void> object = IsClosable(index) ? HandleTable::Instance().Find(value, kind) : nullptr;
        if (!object)
            continue;
        // Without a target no copy is made; together with DUPLICATE_CLOSE_SOURCE the call then
        // just closes the source.
        if (lpTargetHandle) {
            // The new handle refers to the same object, so file position, access and locks are
            // shared with the source. The access and inheritance arguments are not used.
            const uintptr_t copy = HandleTable::Instance().Add(kind, object);
            if (!copy) {
                SetLastError(ERROR_TOO_MANY_OPEN_FILES);
                return FALSE;
            }
            *lpTargetHandle = reinterpret_cast<HANDLE>(copy);
        }
        // The source goes only after the copy exists, so the object keeps an owner throughout, and
        // a failed copy leaves the source open.
        if (dwOptions & DUPLICATE_CLOSE_SOURCE)
            HandleTable::Instance().Remove(value, kind);
        return TRUE;
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

// Decodes the request, finds the host path, then opens or creates the file and issues a handle.
// The security attributes and the template handle are ignored. Failure gives INVALID_HANDLE_VALUE,
// not null.
HANDLE CreateFile(LPCTSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode, LPSECURITY_ATTRIBUTES,
    DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes, HANDLE)
{
    OpenRequest request;
    request.read = dwDesiredAccess & (GENERIC_READ | GENERIC_ALL | FILE_READ_DATA);
    request.write = dwDesiredAccess & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA);
    // Delete access is kept only for the sharing table; the host's open mode has no counterpart
    // for it.
    request.tableAccess = (request.read ? kAccessRead : 0) | (request.write ? kAccessWrite : 0)
        | ((dwDesiredAccess & kDeleteRight) ? kAccessDelete : 0);
    request.share = dwShareMode & kShareAll;
    request.disposition = dwCreationDisposition;
    request.flags = dwFlagsAndAttributes;
    // The dispositions are consecutive numbers from CREATE_NEW to TRUNCATE_EXISTING, so two
    // comparisons cover the range. Truncating demands write access from the caller.
    if (!lpFileName || dwCreationDisposition < CREATE_NEW || dwCreationDisposition > TRUNCATE_EXISTING
        || (dwCreationDisposition == TRUNCATE_EXISTING && !request.write)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::shared_ptr<FileObject> file;
    bool existed = false;
    bool opened = false;
    // A caller that names the file in its own case (a name a folder listing gave) says so with
    // FILE_FLAG_POSIX_SEMANTICS: a plain open for reading then costs its open and one stat, since a file that opens
    // by the name as given is the one the case-blind look-up would find. Any other outcome takes that look-up, which
    // still finds a name in another case, as on a volume that ignores case.
    if ((dwFlagsAndAttributes & FILE_FLAG_POSIX_SEMANTICS) && dwCreationDisposition == OPEN_EXISTING && request.read
        && !request.write && request.tableAccess == kAccessRead && !(dwFlagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE)) {
        file = std::make_shared<FileObject>();
        HostFile stat;
        file->fd = OpenAsGiven(lpFileName, file->hostPath, stat);
        if (file->fd >= 0) {
            // The file was found, so a sharing refusal is final and the look-up by name is not
            // tried.
            if (!RegisterFile(*file, stat, request))
                return INVALID_HANDLE_VALUE;
            existed = opened = true;
        }
    }
    std::string host;
    HostFile seenStat;
    bool seen = false;
    if (!opened && !ToHostPathSeen(lpFileName, host, seenStat, seen))
        return INVALID_HANDLE_VALUE;
    // Between the stat and the open another program may remove or create the file, so the choice
    // between opening and creating is made anew, at most four times. Each round starts with a
    // fresh object, which drops whatever the last one had opened.
    for (int attempt = 0; attempt < 4 && !opened; ++attempt) {
        file = std::make_shared<FileObject>();
        file->hostPath = host;
        bool retry = false;
        // The look-up's own stat serves the first attempt; a retry (the file changed under us) stats again.
        HostFile stat = seenStat;
        if ((attempt == 0 && seen) || StatHost(host, stat)) {
            existed = true;
            // errno still belongs to StatHost: this branch is reached only when that call ran and
            // failed.
            opened = OpenExisting(host, stat, request, *file, retry);
        } else if (errno != ENOENT) {
            hostfs::SetLastErrorFromErrno(errno);
            return INVALID_HANDLE_VALUE;
        } else if (dwCreationDisposition == OPEN_EXISTING || dwCreationDisposition == TRUNCATE_EXISTING) {
            hostfs::SetLastErrorForMissing(host);
            return INVALID_HANDLE_VALUE;
        } else {
            existed = false;
            opened = CreateNew(host, request, *file, retry);
        }
        if (!opened && !retry)
            return INVALID_HANDLE_VALUE;
    }
    // After the fourth lost race the last error from that attempt stands.
    if (!opened)
        return INVALID_HANDLE_VALUE;
    const bool created = !existed;
    // A new file was already reported by CreateNew. CREATE_ALWAYS counts as a change even without
    // write access, because it has emptied the file.
    if (existed && (request.write || dwCreationDisposition == CREATE_ALWAYS))
        hostfs::NotifyWrite(file->hostPath);
    file->canRead = request.read;
    file->canWrite = request.write;
    // Set only once the open has succeeded; set earlier, a refused open would delete an existing
    // file when its object is destroyed.
    file->deleteOnClose = dwFlagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE;
    const HANDLE handle = IssueHandle<HANDLE>(HandleKind::File, file);
    if (!handle) {
        // An open that fails leaves no new file behind.
        file->deleteOnClose = created;
        SetLastError(ERROR_TOO_MANY_OPEN_FILES);
        return INVALID_HANDLE_VALUE;
    }
    const bool reportExisting = dwCreationDisposition == OPEN_ALWAYS || dwCreationDisposition == CREATE_ALWAYS;
    // The last error is set on success too: a caller of OPEN_ALWAYS or CREATE_ALWAYS learns from
    // it whether the file was there before.
    SetLastError(existed && reportExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

// Reads until the count is met or the file ends. Reaching the end is a success with a smaller
// count, so a read at the end returns TRUE with 0 bytes.
BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead, LPOVERLAPPED)
{
    if (lpNumberOfBytesRead)
        *lpNumberOfBytesRead = 0;
    const std::shared_ptr<FileObject> file = StartTransfer(hFile, Access::Read, lpBuffer, nNumberOfBytesToRead);
    if (!file)
        return FALSE;
    char* out = static_cast<char*>(lpBuffer);
    DWORD total = 0;
    while (total < nNumberOfBytesToRead) {
        const ssize_t n = read(file->fd, out + total, nNumberOfBytesToRead - total);
        // A signal interrupted the call before anything was moved; the same read is made again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            hostfs::SetLastErrorFromErrno(errno);
            // Bytes read before the error are in the buffer and the position has moved past them,
            // so their count is reported with the failure.
            if (lpNumberOfBytesRead)
                *lpNumberOfBytesRead = total;
            return FALSE;
        }
        if (n == 0)
            break;
        const DWORD asked = nNumberOfBytesToRead - total;
        total += DWORD(n);
        // A regular file (the only kind opened here) gives less than asked only at its end, unless the ask was
        // over what one host read moves: no further read is needed to find the end.
        if (DWORD(n) < asked && asked < kMaxHostRead)
            break;
    }
    if (lpNumberOfBytesRead)
        *lpNumberOfBytesRead = total;
    return TRUE;
}

BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
    LPOVERLAPPED)
{
    if (lpNumberOfBytesWritten)
        *lpNumberOfBytesWritten = 0;
    const std::shared_ptr<FileObject> file = StartTransfer(hFile, Access::Write, lpBuffer, nNumberOfBytesToWrite);
    if (!file)
        return FALSE;
    const char* in = static_cast<const char*>(lpBuffer);
    DWORD total = 0;
    // The host may take fewer bytes than offered, so the rest is offered again until all are
    // written or an error comes.
    while (total < nNumberOfBytesToWrite) {
        const ssize_t n = write(file->fd, in + total, nNumberOfBytesToWrite - total);
        if (n < 0 && errno == EINTR)
            continue;
        // A write that takes nothing is treated as a full disk; going on would loop without end.
        if (n <= 0) {
            hostfs::SetLastErrorFromErrno(n < 0 ? errno : ENOSPC);
            if (lpNumberOfBytesWritten)
                *lpNumberOfBytesWritten = total;
            return FALSE;
        }
        total += DWORD(n);
    }
    if (lpNumberOfBytesWritten)
        *lpNumberOfBytesWritten = total;
    return TRUE;
}

DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh, DWORD dwMoveMethod)
{
    const std::shared_ptr<FileObject> file = FileFromHandle(hFile);
    if (!file)
        return INVALID_SET_FILE_POINTER;
    // Without a high part the low one is a signed distance, so -1 means one byte back. With a high
    // part it is the unsigned lower half: low 0xFFFFFFFF with high 0 is 4294967295 forward, and
    // with high -1 it is one byte back.
    const int64_t distance = lpDistanceToMoveHigh
        ? int64_t(Combine(DWORD(lDistanceToMove), DWORD(*lpDistanceToMoveHigh)))
        : int64_t(lDistanceToMove);
    int64_t position = 0;
    if (!MovePointer(*file, distance, dwMoveMethod, position))
        return INVALID_SET_FILE_POINTER;
    // A position above 32 bits cannot be returned without a high part. The test precedes Seek, so
    // the refused call leaves the pointer where it was.
    if (!lpDistanceToMoveHigh && position > int64_t(0xFFFFFFFFu)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    if (!Seek(*file, position))
        return INVALID_SET_FILE_POINTER;
    if (lpDistanceToMoveHigh)
        *lpDistanceToMoveHigh = LONG(uint64_t(position) >> 32);
    // A low part equal to INVALID_SET_FILE_POINTER is told from a failure by the last error.
    SetLastError(NO_ERROR);
    return DWORD(uint64_t(position) & 0xFFFFFFFFu);
}

BOOL SetFilePointerEx(HANDLE hFile, LARGE_INTEGER liDistanceToMove, PLARGE_INTEGER lpNewFilePointer,
    DWORD dwMoveMethod)
{
    const std::shared_ptr<FileObject> file = FileFromHandle(hFile);
    if (!file)
        return FALSE;
    int64_t position = 0;
    // Seek runs only when the target was worked out, so a refused move leaves the pointer
    // unchanged.
    if (!MovePointer(*file, liDistanceToMove.QuadPart, dwMoveMethod, position) || !Seek(*file, position))
        return FALSE;
    if (lpNewFilePointer)
        lpNewFilePointer->QuadPart = position;
    return TRUE;
}

DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh)
{
    const std::shared_ptr<FileObject> file = FileFromHandle(hFile);
    HostFile stat;
    if (!file || !StatOpen(*file, stat))
        return INVALID_FILE_SIZE;
    if (lpFileSizeHigh)
        *lpFileSizeHigh = DWORD(stat.size >> 32);
    // A size whose low half is 0xFFFFFFFF looks like INVALID_FILE_SIZE; the cleared last error
    // tells the two apart.
    SetLastError(NO_ERROR);
    return DWORD(stat.size & 0xFFFFFFFFu);
}

BOOL GetFileSizeEx(HANDLE hFile, PLARGE_INTEGER lpFileSize)
{
    const std::shared_ptr<FileObject> file = FileFromHandle(hFile);
    HostFile stat;
    if (!file)
        return FALSE;
    if (!lpFileSize) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!StatOpen(*file, stat))
        return FALSE;
    lpFileSize->QuadPart = LONGLONG(stat.size);
    return TRUE;
}

// Cuts or extends the file to the current position, which itself does not move. Bytes added by
// extending read as zeros.
BOOL SetEndOfFile(HANDLE hFile)
{
    const std::shared_ptr<FileObject> file = FileFromHandle(hFile, Access::Write);
    int64_t position = 0;
    if (!file || !CurrentPosition(*file, position))
        return FALSE;
    return HostResult(ftruncate(file->fd, position));
}

BOOL FlushFileBuffers(HANDLE hFile)
{
    const std::shared_ptr<FileObject> file = FileFromHandle(hFile, Access::Write);
    if (!file)
        return FALSE;
    // fdatasync writes the data and what is needed to read it back, such as the size, but need not
    // write the times.
    return HostResult(fdatasync(file->fd));
}

DWORD GetFileType(HANDLE hFile)
{
    // Only regular files are opened here, so a valid handle is a disk file; for any other handle
    // the last error is already set.
    return FileFromHandle(hFile) ? FILE_TYPE_DISK : FILE_TYPE_UNKNOWN;
}

BOOL GetFileTime(HANDLE hFile, LPFILETIME lpCreationTime, LPFILETIME lpLastAccessTime, LPFILETIME lpLastWriteTime)
{
    const std::shared_ptr<FileObject> file = FileFromHandle(hFile);
    HostFile stat;
    if (!file || !StatOpen(*file, stat))
        return FALSE;
    if (lpCreationTime)
        *lpCreationTime = hostfs::UnixNsToFileTime(stat.btimeNs);
    if (lpLastAccessTime)
        *lpLastAccessTime = hostfs::UnixNsToFileTime(stat.atimeNs);
    if (lpLastWriteTime)
        *lpLastWriteTime = hostfs::UnixNsToFileTime(stat.mtimeNs);
    return TRUE;
}

BOOL SetFileTime(HANDLE hFile, const FILETIME*, const FILETIME* lpLastAccessTime, const FILETIME* lpLastWriteTime)
{
    const std::shared_ptr<FileObject> file = FileFromHandle(hFile, Access::Write);
    if (!file)
        return FALSE;
    // The host keeps no settable creation time; that one is ignored.
    const timespec times[2] = { ToTimespec(lpLastAccessTime), ToTimespec(lpLastWriteTime) };
    // futimens expects the access time first and the write time second.
    return HostResult(futimens(file->fd, times));
}

BOOL GetFileInformationByHandle(HANDLE hFile, LPBY_HANDLE_FILE_INFORMATION lpFileInformation)
{
    const std::shared_ptr<FileObject> file = FileFromHandle(hFile);
    HostFile stat;
    if (!file)
        return FALSE;
    if (!lpFileInformation) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!StatOpen(*file, stat))
        return FALSE;
    BY_HANDLE_FILE_INFORMATION& info = *lpFileInformation;
    FillFileFacts(info, stat, BaseName(file->hostPath));
    // The 64-bit device number is folded into 32 bits by XOR of its halves: 0x0000000100000005
    // gives 4. Different devices may therefore share a serial number.
    info.dwVolumeSerialNumber = DWORD(stat.device ^ (stat.device >> 32));
    info.nNumberOfLinks = DWORD(stat.links);
    // The inode is split in two halves; together with the volume number they let a caller see
    // whether two handles refer to one file.
    info.nFileIndexHigh = DWORD(stat.inode >> 32);
    info.nFileIndexLow = DWORD(stat.inode & 0xFFFFFFFFu);
    return TRUE;
}

BOOL LockFile(HANDLE hFile, DWORD dwFileOffsetLow, DWORD dwFileOffsetHigh, DWORD nNumberOfBytesToLockLow,
    DWORD nNumberOfBytesToLockHigh)
{
    const std::shared_ptr<FileObject> file = FileFromHandle(hFile);
    if (!file)
        return FALSE;
    // The lock belongs to the open, not to the handle value, so duplicates share it. No particular
    // access is asked of the handle.
    if (!AddLock(file->device, file->inode, file->openId, Combine(dwFileOffsetLow, dwFileOffsetHigh),
            Combine(nNumberOfBytesToLockLow, nNumberOfBytesToLockHigh))) {
        SetLastError(ERROR_LOCK_VIOLATION);
        return FALSE;
    }
    return TRUE;
}

BOOL UnlockFile(HANDLE hFile, DWORD dwFileOffsetLow, DWORD dwFileOffsetHigh, DWORD nNumberOfBytesToUnlockLow,
    DWORD nNumberOfBytesToUnlockHigh)
{
    const std::shared_ptr<FileObject> file = FileFromHandle(hFile);
    if (!file)
        return FALSE;
    // The open's id goes along, so the range is released only as a lock of this open; the failure
    // is reported as ERROR_NOT_LOCKED.
    if (!RemoveLock(file->device, file->inode, file->openId, Combine(dwFileOffsetLow, dwFileOffsetHigh),
            Combine(nNumberOfBytesToUnlockLow, nNumberOfBytesToUnlockHigh))) {
        SetLastError(ERROR_NOT_LOCKED);
        return FALSE;
    }
    return TRUE;
}
