// The layer's own access to the host file system, shared by the file, profile and registry functions. Nothing
// above the platform uses it: the program sees only Windows paths and the Win32-shaped functions.
#pragma once

#include "win/wintypes.h"

#include <cstdint>
#include <functional>
#include <string>

namespace win::hostfs {

// Maps a path as the program gives it ("Z:\opt\x", "C:\Users", "EDS\a.eds" relative to the current folder, a plain
// host path, mixed separators, "." and "..") to a host path. A component missing with its exact case is resolved
// case-insensitively (the first in byte order wins when several differ only by case); components that do not exist
// keep the case given. Returns FALSE and sets the last error (ERROR_PATH_NOT_FOUND for another drive or a UNC name,
// ERROR_INVALID_NAME for an empty path or one holding wildcards or other characters Windows refuses,
// ERROR_FILENAME_EXCED_RANGE for one too long for the host) when the path cannot be mapped. A leading separator
// names the host root; "X:name" is relative to the current folder when that is on drive X.
BOOL ToHostPath(const char* path, std::string& hostPath);

// The program's form of a host path: "/opt/x" is "Z:\opt\x".
std::string ToWindowsPath(const std::string& hostPath);

struct HostStat {
    bool exists = false;
    bool isDirectory = false;
    bool isRegular = false;
    uint64_t size = 0;
    int64_t mtimeNs = 0; // modification time, nanoseconds since 1970
    uint64_t inode = 0;
    uint64_t device = 0;
    uint32_t mode = 0;    // host permission and type bits
    int64_t atimeNs = 0;  // last access, nanoseconds since 1970
};
HostStat Stat(const std::string& hostPath);

// Reads a whole regular file; FALSE (last error set) when it cannot be read.
BOOL ReadWholeFile(const std::string& hostPath, std::string& bytes);

// Replaces a file's content as one step: the bytes go to a temporary file in the same folder, with a name unique to
// the process, which is then renamed over the target, so a crash never leaves a truncated file and two processes
// never clobber each other's temporaries. FALSE (last error set) when it fails; the target is then unchanged.
BOOL WriteWholeFile(const std::string& hostPath, const void* data, size_t size);

// Every host path the layer creates, writes, renames or deletes is reported to the observer, if one is set (the
// test harness checks that nothing is written outside a test's folder).
void NotifyWrite(const std::string& hostPath);
void SetWriteObserver(std::function<void(const std::string& hostPath)> observer);

// Sets the last error from a host errno value.
void SetLastErrorFromErrno(int error);

// Sets the last error for a path that does not exist: ERROR_FILE_NOT_FOUND when its folder exists,
// ERROR_PATH_NOT_FOUND when the folder is missing too.
void SetLastErrorForMissing(const std::string& hostPath);

// A path beside target for a temporary file, unique to this process and call (process id and a counter).
std::string TempSiblingPath(const std::string& target);

// FILETIME (100 ns since 1601, UTC) to and from nanoseconds since 1970.
FILETIME UnixNsToFileTime(int64_t ns);
int64_t FileTimeToUnixNs(const FILETIME& time);

} // namespace win::hostfs
