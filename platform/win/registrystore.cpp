/*
 * Caches a parsed tree per hive file and runs the caller's callback on it. Read and Write take the
 * same mutex, find the cached hive by its path and refresh it from disk before the callback runs.
 * Write also holds a file lock from before that refresh until the new text is on disk: the mutex
 * orders threads, the file lock orders processes. The mutex is held during the callback and is not
 * recursive, so a callback must not call the store again.
 */
#include "win/registrystore.h"

#include "win/hostfs.h"
#include "win/profilesnapshot.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace win::detail {
namespace {

struct Hive {
    FileSnapshot snapshot;
    std::unique_ptr<RegKey> root;
    bool damaged = false;
};

std::string HivePath(const std::string& folder, HiveId hive) { return folder + "/" + HiveName(hive) + ".hive"; }

void Refresh(Hive& hive, const std::string& path)
{
    // The cached tree is kept only if the snapshot reports no change and a tree exists; Write
    // resets root to force a new parse.
    if (!hive.snapshot.Refresh(path, kMaxHiveSize) && hive.root)
        return;
    if (hive.snapshot.tooLarge()) {
        hive.root = std::make_unique<RegKey>();
        // Marked damaged so that a later Write moves the oversized file aside before writing its
        // own.
        hive.damaged = true;
        return;
    }
    ParsedHive parsed = ParseHive(hive.snapshot.bytes());
    hive.root = std::move(parsed.root);
    hive.damaged = parsed.damaged;
}

// An exclusive lock on the hive's lock file, held for one read-modify-write; the kernel drops it if we die.
class HiveLock {
public:
    explicit HiveLock(const std::string& path)
    {
        // The lock has a file of its own because MoveAside can rename the hive, and a lock would
        // follow the renamed file. O_CLOEXEC keeps a program started by exec from inheriting the
        // descriptor and holding the lock on.
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ < 0)
            return;
        hostfs::NotifyWrite(path);
        int rc;
        // A signal can interrupt the wait, which then starts again; any other error leaves locked_
        // false.
        while ((rc = ::flock(fd_, LOCK_EX)) != 0 && errno == EINTR) {
        }
        locked_ = rc == 0;
    }
    // Closing releases the lock. The file stays, since deleting it could leave two processes
    // locking different files under one name.
    ~HiveLock()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    HiveLock(const HiveLock&) = delete;
    HiveLock& operator=(const HiveLock&) = delete;
    bool locked() const { return locked_; }

private:
    int fd_ = -1;
    bool locked_ = false;
};

bool EnsureFolder(const std::string& folder)
{
    if (hostfs::Stat(folder).isDirectory)
        return true;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    hostfs::NotifyWrite(folder);
    // Checks the outcome, not ec, so a folder that another process created meanwhile counts as
    // success.
    return hostfs::Stat(folder).isDirectory;
}

void MoveAside(const std::string& path)
{
    const std::string bad = path + ".bad";
    if (std::rename(path.c_str(), bad.c_str()) != 0)
        return;
    hostfs::NotifyWrite(path);
    hostfs::NotifyWrite(bad);
    std::fprintf(stderr, "veltrane: registry hive %s was damaged; moved aside to %s, starting empty\n", path.c_str(),
        bad.c_str());
}

} // namespace

struct RegistryStore::Impl {
    std::mutex mutex;
    std::map<std::string, Hive> hives; // by file path: tests and tools may change the home
};

RegistryStore& RegistryStore::Instance()
{
    static RegistryStore store;
    return store;
}

RegistryStore::Impl& RegistryStore::impl()
{
    static Impl state;
    return state;
}

std::string RegistryFolder()
{
    // A variable that is set but empty counts as unset. Without HOME the path starts at the
    // current directory.
    if (const char* home = std::getenv("VELTRANE_HOME"); home && *home)
        return std::string(home) + "/registry";
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        return std::string(config) + "/veltrane/registry";
    const char* user = std::getenv("HOME");
    return std::string(user && *user ? user : ".") + "/.config/veltrane/registry";
}

const char* HiveName(HiveId hive)
{
    switch (hive) {
    case HiveId::LocalMachine: return "HKEY_LOCAL_MACHINE";
    case HiveId::CurrentUser: return "HKEY_CURRENT_USER";
    case HiveId::Users: return "HKEY_USERS";
    }
    return "HKEY_UNKNOWN";
}

LONG RegistryStore::Read(HiveId id, const std::function<LONG(const RegKey& root, int64_t hiveTimeNs)>& read)
{
    Impl& s = impl();
    std::lock_guard guard(s.mutex);
    const std::string path = HivePath(RegistryFolder(), id);
    Hive& hive = s.hives[path];
    Refresh(hive, path);
    return read(*hive.root, hive.snapshot.modificationTimeNs());
}

LONG RegistryStore::Write(HiveId id, const std::function<LONG(RegKey& root, bool& changed)>& change)
{
    Impl& s = impl();
    std::lock_guard guard(s.mutex);
    const std::string folder = RegistryFolder();
    if (!EnsureFolder(folder))
        return ERROR_ACCESS_DENIED;
    // Must be taken before Refresh, or another process could write between our reading and our
    // writing and lose its change.
    const HiveLock lock(folder + "/" + HiveName(id) + ".lock");
    if (!lock.locked())
        return ERROR_ACCESS_DENIED;

    const std::string path = HivePath(folder, id);
    Hive& hive = s.hives[path];
    Refresh(hive, path);
    bool changed = false;
    const LONG rc = change(*hive.root, changed);
    // Forgets a tree that no longer matches the file; the next call parses the file again.
    const auto drop = [&] {
        hive.snapshot.Invalidate();
        hive.root.reset();
    };
    if (rc != ERROR_SUCCESS || !changed) {
        // A failed callback may have left the tree half changed. It must set changed whenever it
        // touched the tree, or the edit stays in the cache without reaching the disk.
        if (changed)
            drop();
        return rc;
    }
    std::string text = SerializeHive(*hive.root, HiveName(id));
    if (text.size() > kMaxHiveSize) {
        drop();
        return ERROR_NO_SYSTEM_RESOURCES;
    }
    // Waits until there is new text to write, so reads and failed changes leave a damaged file in
    // place.
    if (hive.damaged && hostfs::Stat(path).exists)
        MoveAside(path);
    if (!hostfs::WriteWholeFile(path, text.data(), text.size())) {
        drop();
        return ERROR_CANTWRITE;
    }
    hive.damaged = false;
    // Moves text away, so it has to come after the write.
    hive.snapshot.Adopt(path, std::move(text));
    return ERROR_SUCCESS;
}

void RegistryStore::Forget()
{
    Impl& s = impl();
    std::lock_guard guard(s.mutex);
    s.hives.clear();
}

} // namespace win::detail
