// Shared inside the file functions of the layer: host file facts in Windows' terms, the paths of the drives, and
// the table of files this process holds open (share modes and byte-range locks).
#pragma once

#include "win/hostfs.h"
#include "win/wintypes.h"

#include <cerrno>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace win::detail {

// One stat of a host file, following links unless asked not to.
struct HostFile {
    uint32_t mode = 0;
    uint64_t size = 0;
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t links = 0;
    int64_t atimeNs = 0;
    int64_t mtimeNs = 0;
    int64_t btimeNs = 0; // creation time where the file system keeps it, else the modification time
    bool IsDirectory() const;
    bool IsRegular() const;
    bool IsReadOnly() const; // no write permission for the owner: Windows' read-only attribute
    bool IsUnreadable() const;
};
// FALSE with errno set when the path cannot be stat'ed.
bool StatHost(const std::string& hostPath, HostFile& file, bool followLinks = true);
bool StatFd(int fd, HostFile& file);
bool StatAt(int dirFd, const char* name, HostFile& file);

// Windows' attributes of a regular file or folder; name gives the hidden attribute ("." names).
DWORD AttributesOf(const HostFile& file, const std::string& name);
std::string BaseName(const std::string& hostPath);
std::string ParentOf(const std::string& hostPath);

// Fills what WIN32_FILE_ATTRIBUTE_DATA and BY_HANDLE_FILE_INFORMATION share: attributes, times and size (0 for a
// folder).
template <class Record>
void FillFileFacts(Record& record, const HostFile& file, const std::string& name)
{
    record.dwFileAttributes = AttributesOf(file, name);
    record.ftCreationTime = hostfs::UnixNsToFileTime(file.btimeNs);
    record.ftLastAccessTime = hostfs::UnixNsToFileTime(file.atimeNs);
    record.ftLastWriteTime = hostfs::UnixNsToFileTime(file.mtimeNs);
    const uint64_t size = file.IsDirectory() ? 0 : file.size;
    record.nFileSizeHigh = DWORD(size >> 32);
    record.nFileSizeLow = DWORD(size & 0xFFFFFFFFu);
}

// A host call's result (0 or -1 with errno) as Windows reports it: FALSE with the last error set from errno.
inline BOOL HostResult(int result)
{
    if (result == 0)
        return TRUE;
    hostfs::SetLastErrorFromErrno(errno);
    return FALSE;
}

// C:, the user's folder ($VELTRANE_HOME/drive_c when that is set, created when first used).
std::string DriveCHostRoot();
// Drive roots have no "." and ".." entries in listings.
bool IsDriveRoot(const std::string& hostPath);

// As hostfs::ToHostPath, but the last component keeps the case given even when another case of it exists (renaming
// a file to another case of its own name).
BOOL ToHostPathKeepLast(const char* path, std::string& hostPath);

// As hostfs::ToHostPath; when the look-up itself saw the file (it exists as given and is no link), seen is set and
// file holds what StatHost would give, so the caller need not stat it again.
BOOL ToHostPathSeen(const char* path, std::string& hostPath, HostFile& file, bool& seen);

// Opens an existing regular, readable file for reading by a program path taken as given, without resolving case:
// the descriptor (non-blocking, close-on-exec), with hostPath and file (its stat) set. -1 for anything else, the
// last error then unspecified: the caller takes the full look-up, which reports it.
int OpenAsGiven(const char* path, std::string& hostPath, HostFile& file);

// Reads the whole of an open regular file whose stat is file, and closes it. FALSE (last error set) when a read
// fails or the file is over the most the layer reads whole.
BOOL ReadWholeAndClose(int fd, const HostFile& file, std::string& bytes);

// The name on disk of name in folder (folderStat being what StatHost gives for folder), looked up case-insensitively:
// the first in byte order when several differ only by case. False when the folder holds no such name or cannot be
// listed. Answered from a cached listing the process keeps current by watching the folder; a folder that cannot be
// watched is listed again whenever its modification time has changed.
bool FindNameInFolder(const std::string& folder, const HostFile& folderStat, const std::string& name,
    std::string& actual);
// Whether cached listings are kept current by watching their folders (the default). Off, every folder is treated as
// one that cannot be watched; either way the cached listings are dropped.
void SetFolderWatching(bool on);

// If hostPath is a link to an existing file, that file's path: replacing a file through a link replaces its target.
std::string FollowLink(const std::string& hostPath);

// Writes a new file beside target through fill (given the temporary file's descriptor), gives it mode (without
// one, the permissions of a new file), then renames it over target, so no reader ever sees a half-written file.
// FALSE with the last error set when any step fails; the target is then unchanged.
// With Durability::Synced the data reaches the disk before the rename: a crash then leaves the old content or the
// new, never an empty file in place of content that existed. Durability::Unsynced is for a file that did not exist
// before (a copy to a new name): a crash can at worst leave that new file incomplete, and no older content is lost.
enum class Durability { Synced, Unsynced };
BOOL ReplaceFileContent(const std::string& target, std::optional<uint32_t> mode,
    const std::function<bool(int fd)>& fill, Durability durability = Durability::Synced);
// How many data syncs ReplaceFileContent has made in this process (for tests of the rule above).
uint64_t DataSyncCount();

// Access bits of the open-file table. kDelete stands for deleting or renaming the file.
constexpr DWORD kAccessRead = 1;
constexpr DWORD kAccessWrite = 2;
constexpr DWORD kAccessDelete = 4;
constexpr DWORD kShareAll = 7; // FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE

// Registers an open of the file (device, inode); 0 when it conflicts with the share modes of the process's other
// opens of that file (ERROR_SHARING_VIOLATION).
uint64_t RegisterOpen(uint64_t device, uint64_t inode, DWORD access, DWORD share);
void UnregisterOpen(uint64_t device, uint64_t inode, uint64_t openId);
// Whether an operation with access (sharing share) is allowed by every open of the file.
bool OpenAllows(uint64_t device, uint64_t inode, DWORD access, DWORD share);
// Byte-range locks among this process's opens; a range locked by one open is refused to the others.
bool AddLock(uint64_t device, uint64_t inode, uint64_t openId, uint64_t offset, uint64_t length);
bool RemoveLock(uint64_t device, uint64_t inode, uint64_t openId, uint64_t offset, uint64_t length);
bool RangeLockedByOther(uint64_t device, uint64_t inode, uint64_t openId, uint64_t offset, uint64_t length);
// Whether any open of the process holds a byte-range lock: while none does, a transfer need not know its position
// to be checked against them.
bool AnyRangeLocks();

} // namespace win::detail
