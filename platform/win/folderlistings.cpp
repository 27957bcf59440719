// Folder listings for case-insensitive name lookups. A listing maps each upper-cased name to the names on disk that
// share it. While the process can watch the folder for changes (one inotify instance per process, a watch per cached
// folder), the changes are applied to the listing as they happen, so a lookup, found or not, is answered from memory.
// A folder that cannot be watched keeps the older rule: its listing holds while the folder's modification time,
// device and inode are unchanged, and a miss in a listing taken close to a change is checked again.
#include "win/crt.h"
#include "win/fileinternal.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <list>
#include <mutex>
#include <pthread.h>
#include <string>
#include <sys/inotify.h>
#include <sys/statfs.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace win::detail {
namespace {

std::string UpperKey(const std::string& name)
{
    std::string key(name);
    for (char& c : key)
        c = AsciiUpper(c);
    return key;
}

struct Listing {
    uint64_t device = 0;
    uint64_t inode = 0;
    // The watch on the process's instance that keeps this listing current; -1 when the folder is not watched.
    int watch = -1;
    // For an unwatched listing: the folder's modification time when listed, and whether the listing was taken well
    // after it. A listing taken within the file system's timestamp granularity of a change could miss a later change
    // with the same time stamp, so a miss in it is checked again.
    int64_t mtimeNs = 0;
    bool settled = false;
    // Upper-cased name to the names on disk with that key, in byte order (the first wins a lookup).
    std::unordered_map<std::string, std::vector<std::string>> byKey;
    std::list<std::string>::iterator recent;

    void Add(const std::string& name)
    {
        std::vector<std::string>& names = byKey[UpperKey(name)];
        const auto at = std::lower_bound(names.begin(), names.end(), name);
        if (at == names.end() || *at != name)
            names.insert(at, name);
    }
    void Remove(const std::string& name)
    {
        const auto it = byKey.find(UpperKey(name));
        if (it == byKey.end())
            return;
        std::vector<std::string>& names = it->second;
        const auto at = std::lower_bound(names.begin(), names.end(), name);
        if (at != names.end() && *at == name)
            names.erase(at);
        if (names.empty())
            byKey.erase(it);
    }
};

constexpr size_t kMaxCachedFolders = 256;
constexpr int64_t kSettleNs = 50'000'000;
constexpr uint32_t kWatchedEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

struct ListingCache {
    std::mutex mutex;
    std::unordered_map<std::string, Listing> folders;
    std::list<std::string> recency; // most recently used first
    // The process's inotify instance (-1 until first needed, or while none can be had) and the folder each of its
    // watches keeps current. A child of fork inherits the descriptor, and with it the parent's queue of events: the
    // instance belongs to the process that made it, and a child makes its own.
    int instance = -1;
    std::unordered_map<int, std::string> watched;
    bool watching = true;
};
ListingCache& cache()
{
    static ListingCache c;
    return c;
}

int64_t NowNs()
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Forgets a folder's listing, removing its watch. Called with the cache locked.
void Drop(ListingCache& c, std::unordered_map<std::string, Listing>::iterator it, bool removeWatch = true)
{
    if (it->second.watch >= 0) {
        if (removeWatch)
            inotify_rm_watch(c.instance, it->second.watch);
        c.watched.erase(it->second.watch);
    }
    c.recency.erase(it->second.recent);
    c.folders.erase(it);
}

void DropAll(ListingCache& c)
{
    while (!c.folders.empty())
        Drop(c, c.folders.begin());
}

// Set in a child of fork, whose instance is its parent's.
std::atomic<bool> forkedChild { false };

void MarkForkedChild() { forkedChild.store(true, std::memory_order_relaxed); }

// A child of fork leaves the inherited instance and its watches to the parent: it closes its copy of the descriptor
// and forgets the inherited listings without touching their watches.
void LeaveInheritedInstance(ListingCache& c)
{
    if (!forkedChild.load(std::memory_order_relaxed))
        return;
    forkedChild.store(false, std::memory_order_relaxed);
    if (c.instance >= 0)
        close(c.instance);
    c.instance = -1;
    c.watched.clear();
    c.folders.clear();
    c.recency.clear();
}

void Apply(ListingCache& c, const inotify_event& event)
{
    if (event.mask & IN_Q_OVERFLOW) {
        // Changes were lost: no watched listing can be trusted.
        DropAll(c);
        return;
    }
    const auto watch = c.watched.find(event.wd);
    if (watch == c.watched.end())
        return; // a watch already removed
    const auto it = c.folders.find(watch->second);
    if (it == c.folders.end())
        return;
    if (event.mask & IN_IGNORED) {
        Drop(c, it, false);
        return;
    }
    if (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) {
        Drop(c, it);
        return;
    }
    if (event.len == 0)
        return;
    const std::string name = event.name;
    if (event.mask & (IN_CREATE | IN_MOVED_TO))
        it->second.Add(name);
    else if (event.mask & (IN_DELETE | IN_MOVED_FROM))
        it->second.Remove(name);
}

// Applies every change the instance has queued, without waiting for more. Called with the cache locked.
void Drain(ListingCache& c)
{
    if (c.instance < 0 || c.watched.empty())
        return;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t n = read(c.instance, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        // Each event is followed by its name, padded by the kernel so the next event stays aligned and the name is
        // always terminated.
        for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            Apply(c, *event);
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
}

// File systems whose changes by other machines or user-space servers reach no watch here.
bool RemoteFileSystem(int fd)
{
    struct statfs fs {};
    if (fstatfs(fd, &fs) != 0)
        return true;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969UL:     // NFS
    case 0x517BUL:     // SMB
    case 0xFF534D42UL: // CIFS
    case 0xFE534D42UL: // SMB2
    case 0x65735546UL: // FUSE
    case 0x01021997UL: // 9P
    case 0x00C36400UL: // Ceph
    case 0x5346414FUL: // AFS
    case 0x6B414653UL: // kAFS
    case 0x564C5FUL:   // NCP
        return true;
    default:
        return false;
    }
}

// A watch on the folder open as fd (so the watch is on the very folder about to be listed, whatever its path names
// meanwhile); -1 when none can be had.
int WatchFolder(ListingCache& c, int fd)
{
    if (!c.watching || RemoteFileSystem(fd))
        return -1;
    if (c.instance < 0) {
        static std::once_flag forkHandler;
        std::call_once(forkHandler, [] { pthread_atfork(nullptr, nullptr, MarkForkedChild); });
        c.instance = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (c.instance < 0)
            return -1;
    }
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    const int watch = inotify_add_watch(c.instance, self.c_str(), kWatchedEvents);
    // The same folder reached by another path already has this watch: that listing keeps it.
    if (watch < 0 || c.watched.count(watch))
        return -1;
    return watch;
}

// Lists folder into a new cache entry. Called with the cache locked; false when the folder cannot be listed.
bool ReadListing(ListingCache& c, const std::string& folder, Listing& listing)
{
    const int64_t now = NowNs();
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    HostFile stat;
    if (!StatFd(fd, stat)) {
        close(fd);
        return false;
    }
    // The watch comes first, so no change made while listing is missed; one the listing saw already changes nothing
    // when applied again.
    const int watch = WatchFolder(c, fd);
    DIR* dir = fdopendir(fd);
    if (!dir) {
        close(fd);
        if (watch >= 0)
            inotify_rm_watch(c.instance, watch);
        return false;
    }
    listing.device = stat.device;
    listing.inode = stat.inode;
    listing.mtimeNs = stat.mtimeNs;
    listing.settled = now - stat.mtimeNs > kSettleNs;
    listing.watch = watch;
    while (const dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0)
            listing.Add(name);
    }
    closedir(dir);
    return true;
}

bool Answer(const Listing& listing, const std::string& key, std::string& actual)
{
    const auto found = listing.byKey.find(key);
    if (found == listing.byKey.end())
        return false;
    actual = found->second.front();
    return true;
}

} // namespace

bool FindNameInFolder(const std::string& folder, const HostFile& folderStat, const std::string& name,
    std::string& actual)
{
    const std::string key = UpperKey(name);
    ListingCache& c = cache();
    std::lock_guard lock(c.mutex);
    LeaveInheritedInstance(c);
    Drain(c);
    auto it = c.folders.find(folder);
    if (it != c.folders.end()) {
        Listing& listing = it->second;
        const bool same = listing.device == folderStat.device && listing.inode == folderStat.inode;
        if (same && listing.watch >= 0) {
            c.recency.splice(c.recency.begin(), c.recency, listing.recent);
            return Answer(listing, key, actual);
        }
        if (same && listing.mtimeNs == folderStat.mtimeNs) {
            c.recency.splice(c.recency.begin(), c.recency, listing.recent);
            if (Answer(listing, key, actual))
                return true;
            if (listing.settled)
                return false;
        }
        Drop(c, it);
    }
    Listing fresh;
    if (!ReadListing(c, folder, fresh))
        return false;
    if (c.folders.size() >= kMaxCachedFolders)
        Drop(c, c.folders.find(c.recency.back()));
    c.recency.push_front(folder);
    fresh.recent = c.recency.begin();
    if (fresh.watch >= 0)
        c.watched[fresh.watch] = folder;
    it = c.folders.emplace(folder, std::move(fresh)).first;
    return Answer(it->second, key, actual);
}

void SetFolderWatching(bool on)
{
    ListingCache& c = cache();
    std::lock_guard lock(c.mutex);
    LeaveInheritedInstance(c);
    c.watching = on;
    DropAll(c);
}

} // namespace win::detail
