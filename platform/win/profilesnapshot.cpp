#include "win/profilesnapshot.h"

#include <chrono>

namespace win::detail {

int64_t WallClockNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::system_clock::now().time_since_epoch()).count();
}

bool FileSnapshot::SameIdentity(const hostfs::HostStat& st) const
{
    return st.exists == stat_.exists && st.isRegular == stat_.isRegular && st.size == stat_.size
        && st.mtimeNs == stat_.mtimeNs && st.inode == stat_.inode && st.device == stat_.device;
}

bool FileSnapshot::Refresh(const std::string& hostPath, uint64_t maxSize)
{
    // A file seen before and unchanged since costs one status and no clock.
    if (valid_) {
        const hostfs::HostStat seen = hostfs::Stat(hostPath);
        if (SameIdentity(seen) && (!exists_ || tooLarge_ || !Racy()))
            return false;
    }
    // The clock is read before the file is looked at (again) and read, so a write that lands after the read is
    // judged against an earlier time.
    const int64_t now = WallClockNs();
    const hostfs::HostStat st = hostfs::Stat(hostPath);
    const bool firstLook = !valid_;

    const bool hadBytes = exists_;
    valid_ = true;
    stat_ = st;
    readTimeNs_ = now;
    tooLarge_ = st.exists && st.isRegular && st.size > maxSize;
    std::string fresh;
    exists_ = st.exists && st.isRegular && !tooLarge_ && hostfs::ReadWholeFile(hostPath, fresh);
    if (!exists_)
        fresh.clear();
    // The file may have grown between the stat and the read; what was read is what counts.
    if (exists_ && fresh.size() > maxSize) {
        tooLarge_ = true;
        exists_ = false;
        fresh.clear();
    }
    if (!firstLook && hadBytes == exists_ && fresh == bytes_)
        return false;
    bytes_ = std::move(fresh);
    return true;
}

void FileSnapshot::Adopt(const std::string& hostPath, std::string bytes)
{
    readTimeNs_ = WallClockNs();
    stat_ = hostfs::Stat(hostPath);
    valid_ = true;
    exists_ = stat_.exists && stat_.isRegular;
    tooLarge_ = false;
    bytes_ = exists_ ? std::move(bytes) : std::string();
}

} // namespace win::detail
