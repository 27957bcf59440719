// What the profile and registry caches know about the file their parsed form came from. A file is trusted
// unchanged while its size, modification time and inode stay the same, except while its time stamp is too recent:
// a rewrite within the file system's time-stamp granularity can keep all three, so such a file is reread and
// compared until its time stamp has aged.
#pragma once

#include "win/hostfs.h"

#include <cstdint>
#include <string>

namespace win::detail {

class FileSnapshot {
public:
    // Brings the snapshot up to date with the file at hostPath. Returns true when the content differs from the one
    // seen last (always on the first call), so the caller parses bytes() again. A missing, unreadable or
    // non-regular file has no bytes; one larger than maxSize has none either and is marked tooLarge().
    bool Refresh(const std::string& hostPath, uint64_t maxSize);

    // Forgets what was seen, so the next Refresh rereads.
    void Invalidate() { valid_ = false; }

    // Records bytes the caller has just written to hostPath, under a lock that every other writer takes too.
    void Adopt(const std::string& hostPath, std::string bytes);

    const std::string& bytes() const { return bytes_; }
    bool exists() const { return exists_; }
    bool tooLarge() const { return tooLarge_; }
    int64_t modificationTimeNs() const { return stat_.mtimeNs; }

    // How long after its modification a time stamp is not trusted (coarse and 2-second file-system clocks).
    static constexpr int64_t kRacyWindowNs = 3'000'000'000;

private:
    bool SameIdentity(const hostfs::HostStat& st) const;
    bool Racy() const { return readTimeNs_ - stat_.mtimeNs < kRacyWindowNs; }

    bool valid_ = false;
    bool exists_ = false;
    bool tooLarge_ = false;
    hostfs::HostStat stat_;
    int64_t readTimeNs_ = 0;
    std::string bytes_;
};

int64_t WallClockNs();

} // namespace win::detail
