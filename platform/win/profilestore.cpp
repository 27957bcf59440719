#include "win/profilestore.h"

#include "win/errors.h"
#include "win/hostfs.h"
#include "win/profile.h"
#include "win/profilesnapshot.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace win::detail {
namespace {

struct CacheEntry {
    FileSnapshot snapshot;
    std::shared_ptr<const IniDocument> doc;
};

struct ProfileCache {
    std::mutex mutex;
    std::unordered_map<std::string, CacheEntry> entries;
    std::unordered_map<std::string, std::string> resolved; // name as given (and the home) -> host path
    std::atomic<bool> enabled { true };
};

ProfileCache& cache()
{
    static ProfileCache c;
    return c;
}

// A program reads a handful of ini files; a runaway caller must not grow the cache without end.
constexpr size_t kMaxCachedFiles = 64;

LoadedProfile Parse(FileSnapshot& snapshot, std::shared_ptr<const IniDocument>& doc, const std::string& hostPath)
{
    if (snapshot.Refresh(hostPath, kMaxProfileSize) || !doc)
        doc = IniDocument::Parse(snapshot.bytes());
    return LoadedProfile { doc, snapshot.exists(), snapshot.tooLarge() };
}

// The name a profile call's file name stands for, appended to out: a name without a folder lives in C:\Windows.
void AppendProfileName(const char* fileName, std::string& out, bool* inWindowsFolder = nullptr)
{
    const char* given = fileName ? fileName : "win.ini";
    const bool bare = std::strpbrk(given, "\\/:") == nullptr;
    if (bare)
        out += "C:\\Windows\\";
    out += given;
    if (inWindowsFolder)
        *inWindowsFolder = bare;
}

std::string ProfileName(const char* fileName, bool* inWindowsFolder)
{
    std::string name;
    AppendProfileName(fileName, name, inWindowsFolder);
    return name;
}

std::vector<std::string_view> Components(std::string_view path, std::string_view separators)
{
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        const size_t sep = path.find_first_of(separators);
        if (sep != 0)
            parts.push_back(path.substr(0, sep));
        if (sep == std::string_view::npos)
            break;
        path.remove_prefix(sep + 1);
    }
    return parts;
}

// A mapping can be remembered when it does not depend on the current folder and no component needed its case
// resolved: then it stays right for as long as the file exists.
bool Rememberable(std::string_view name, std::string_view host)
{
    const bool drive = name.size() >= 3 && name[1] == ':' && (name[2] == '\\' || name[2] == '/');
    if (!drive && (name.empty() || name[0] != '/'))
        return false;
    const std::vector<std::string_view> given = Components(name.substr(drive ? 3 : 0), "\\/");
    const std::vector<std::string_view> mapped = Components(host, "/");
    if (given.size() > mapped.size())
        return false;
    for (size_t i = 0; i < given.size(); ++i) {
        if (given[i] == "." || given[i] == "..")
            return false;
        if (given[i] != mapped[mapped.size() - given.size() + i])
            return false;
    }
    return true;
}

LoadedProfile LoadLocked(ProfileCache& c, const std::string& hostPath)
{
    if (c.entries.size() >= kMaxCachedFiles && !c.entries.count(hostPath))
        c.entries.clear();
    CacheEntry& entry = c.entries[hostPath];
    return Parse(entry.snapshot, entry.doc, hostPath);
}

LoadedProfile Unreadable() { return LoadedProfile { IniDocument::Parse(""), false, false }; }

} // namespace

bool ResolveProfilePath(const char* fileName, std::string& hostPath, bool* inWindowsFolder)
{
    return hostfs::ToHostPath(ProfileName(fileName, inWindowsFolder).c_str(), hostPath);
}

LoadedProfile LoadProfile(const std::string& hostPath)
{
    ProfileCache& c = cache();
    if (!c.enabled.load(std::memory_order_relaxed)) {
        FileSnapshot snapshot;
        std::shared_ptr<const IniDocument> doc;
        return Parse(snapshot, doc, hostPath);
    }
    std::lock_guard lock(c.mutex);
    return LoadLocked(c, hostPath);
}

LoadedProfile LoadProfileNamed(const char* fileName)
{
    ProfileCache& c = cache();
    std::string hostPath;
    if (!c.enabled.load(std::memory_order_relaxed)) {
        const std::string name = ProfileName(fileName, nullptr);
        return hostfs::ToHostPath(name.c_str(), hostPath) ? LoadProfile(hostPath) : Unreadable();
    }

    // The memo's key is the name as ProfileName spells it and the home folder, built in the thread's own buffer:
    // a remembered file is found without making a string.
    thread_local std::string memoKey;
    memoKey.clear();
    AppendProfileName(fileName, memoKey);
    const size_t nameLength = memoKey.size();
    memoKey += '\n';
    if (const char* home = std::getenv("VELTRANE_HOME"))
        memoKey += home;
    std::lock_guard lock(c.mutex);
    if (const auto it = c.resolved.find(memoKey); it != c.resolved.end()) {
        LoadedProfile loaded = LoadLocked(c, it->second);
        if (loaded.exists)
            return loaded;
        c.resolved.erase(it); // gone: another spelling may exist now
    }
    const std::string name = memoKey.substr(0, nameLength);
    if (!hostfs::ToHostPath(name.c_str(), hostPath))
        return Unreadable();
    LoadedProfile loaded = LoadLocked(c, hostPath);
    if (loaded.exists && Rememberable(name, hostPath)) {
        if (c.resolved.size() >= kMaxCachedFiles)
            c.resolved.clear();
        c.resolved.emplace(memoKey, hostPath);
    }
    return loaded;
}

void ForgetProfile(const std::string& hostPath)
{
    ProfileCache& c = cache();
    std::lock_guard lock(c.mutex);
    c.entries.erase(hostPath);
}

std::mutex& ProfileWriteMutex()
{
    static std::mutex m;
    return m;
}

} // namespace win::detail

namespace win {

void SetProfileCacheEnabledForTesting(bool enabled)
{
    detail::ProfileCache& c = detail::cache();
    c.enabled.store(enabled);
    std::lock_guard lock(c.mutex);
    c.entries.clear();
    c.resolved.clear();
}

} // namespace win
