// The group folder: slots held by live processes (a lock on the slot's file, released by the kernel when the
// process ends), each slot's list of top-level windows, and the handle values that carry the slot.
#include "win/crossprocessinternal.h"

#include "display/Wait.h"
#include "win/handles.h"
#include "win/windowimpl.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <poll.h>
#include <random>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace win {
namespace {

constexpr uint32_t kSerialBlock = 256;       // serials reserved in the slot's file at a time
constexpr size_t kMaxListBytes = 1 << 20;    // a window list larger than this is damaged
constexpr size_t kMaxListEntries = 4096;
constexpr auto kListFreshness = std::chrono::milliseconds(50);

struct Entry {
    HWND hwnd;
    DWORD threadId;
    std::string className;
    std::string title;
};

struct Group {
    std::mutex mutex;
    bool joined = false;    // joined (or decided on no group) for folder
    std::string folder;     // "" when in no group
    unsigned slot = 0;
    int lockFd = -1;
    int socketFd = -1;      // keeps its number across a change of group (dup2), so its watch stays valid
    uint32_t nextSerial = 1;
    uint32_t reservedUpTo = 0;
    std::vector<Entry> windows;
    DWORD groupThread = 0;
};

Group& State()
{
    static Group* const group = new Group; // outlives every window destroyed at exit
    return *group;
}

bool MakeFolders(const std::string& path)
{
    for (size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos != path.size() && path[pos] != '/')
            continue;
        const std::string part = path.substr(0, pos);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool WriteAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Replaces a file whole, so a reader sees the old or the new list, never half of one.
bool ReplaceFile(const std::string& path, const std::string& bytes)
{
    const std::string temp = path + ".tmp";
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool ok = WriteAll(fd, bytes);
    close(fd);
    if (!ok || rename(temp.c_str(), path.c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    return true;
}

std::string ReadSmallFile(const std::string& path, size_t limit, bool& tooLarge)
{
    tooLarge = false;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    std::string out;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        out.append(buffer, static_cast<size_t>(n));
        if (out.size() > limit) {
            tooLarge = true;
            out.clear();
            break;
        }
    }
    close(fd);
    return out;
}

std::string Escape(const std::string& s)
{
    std::string out;
    for (char c : s) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

bool Unescape(const std::string& s, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            out += s[i];
            continue;
        }
        if (++i == s.size())
            return false;
        switch (s[i]) {
        case '\\': out += '\\'; break;
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        default: return false;
        }
    }
    return true;
}

std::vector<std::string> Split(const std::string& line, char sep)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = line.find(sep, start);
        parts.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

bool ParseNumber(const std::string& s, int base, unsigned long long limit, unsigned long long& out)
{
    if (s.empty() || s.size() > 20)
        return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtoull(s.c_str(), &end, base);
    return errno == 0 && end == s.c_str() + s.size() && out <= limit && s[0] != '-' && s[0] != '+';
}

// "veltrane-windows 1", the holder's process id, then one window a line: handle, thread, class, title.
std::string FormatList(const std::vector<Entry>& windows)
{
    std::string out = "veltrane-windows 1\n" + std::to_string(getpid()) + "\n";
    for (const Entry& e : windows) {
        char head[40];
        std::snprintf(head, sizeof head, "%lx\t%u\t", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(e.hwnd)),
                      static_cast<unsigned>(e.threadId));
        out += head + Escape(e.className) + "\t" + Escape(e.title) + "\n";
    }
    return out;
}

// A damaged list reads as empty: its windows cannot be reached, nothing else suffers.
std::vector<ForeignWindow> ParseList(const std::string& text, unsigned slot)
{
    std::vector<ForeignWindow> out;
    const std::vector<std::string> lines = Split(text, '\n');
    unsigned long long pid = 0;
    if (lines.size() < 2 || lines[0] != "veltrane-windows 1" || !ParseNumber(lines[1], 10, 0x7FFFFFFF, pid))
        return {};
    for (size_t i = 2; i < lines.size(); ++i) {
        if (lines[i].empty())
            continue;
        const std::vector<std::string> f = Split(lines[i], '\t');
        unsigned long long hwnd = 0, tid = 0;
        ForeignWindow w;
        if (f.size() != 4 || !ParseNumber(f[0], 16, 0x7FFFFFFF, hwnd) || !ParseNumber(f[1], 10, 0xFFFFFFFF, tid)
            || !Unescape(f[2], w.className) || !Unescape(f[3], w.title) || out.size() >= kMaxListEntries)
            return {};
        w.hwnd = reinterpret_cast<HWND>(static_cast<uintptr_t>(hwnd));
        if (SlotOfHandle(w.hwnd) != slot)
            return {};
        w.threadId = static_cast<DWORD>(tid);
        w.processId = static_cast<DWORD>(pid);
        out.push_back(std::move(w));
    }
    return out;
}

void WriteOwnList(Group& g)
{
    if (g.folder.empty() || g.slot == 0)
        return;
    ReplaceFile(SlotPath(g.folder, g.slot, ".windows"), FormatList(g.windows));
}

// The serials of a slot go on across its holders: its file keeps the first one not yet handed out.
void ReserveSerials(Group& g)
{
    g.reservedUpTo = g.nextSerial + kSerialBlock;
    if (g.reservedUpTo >= kSerialLimit)
        g.reservedUpTo = kSerialLimit;
    const std::string text = std::to_string(g.reservedUpTo) + "\n";
    if (g.lockFd >= 0 && ftruncate(g.lockFd, 0) == 0)
        (void)!pwrite(g.lockFd, text.data(), text.size(), 0);
}

int NewGroupSocket(const std::string& path)
{
    sockaddr_un addr {};
    const int fd = NewDatagramSocket(path, addr);
    if (fd < 0)
        return -1;
    unlink(path.c_str()); // a dead holder's
    if (bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Puts the new socket behind the old descriptor number (or takes it as is the first time).
void InstallSocket(Group& g, int fd)
{
    if (fd < 0) {
        // Out of the group: an unbound socket keeps the number (and the watch) harmlessly quiet.
        fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0)
            return;
    }
    if (g.socketFd < 0) {
        g.socketFd = fd;
        return;
    }
    dup3(fd, g.socketFd, O_CLOEXEC);
    close(fd);
}

void Leave(Group& g)
{
    if (!g.folder.empty() && g.slot != 0) {
        unlink(SlotPath(g.folder, g.slot, ".windows").c_str());
        unlink(SlotPath(g.folder, g.slot, ".sock").c_str());
    }
    if (g.lockFd >= 0)
        close(g.lockFd);
    g.lockFd = -1;
    g.slot = 0;
    g.windows.clear();
}

bool ClaimSlot(Group& g, unsigned slot)
{
    const int fd = open(SlotPath(g.folder, slot, ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    char text[24] = {};
    const ssize_t n = pread(fd, text, sizeof text - 1, 0);
    unsigned long long serial = 1;
    std::string value(text, n > 0 ? static_cast<size_t>(n) : 0);
    if (!value.empty() && value.back() == '\n')
        value.pop_back();
    if (!ParseNumber(value, 10, kSerialLimit, serial) || serial == 0 || serial >= kSerialLimit)
        serial = 1; // never written, damaged, or run out: start over (live values are skipped when issued)
    // A process that changes groups (tests do, case by case) goes on from its own serials as well: within one run
    // no window value comes back, so what is kept by window handle never meets a later window under an old one.
    if (g.nextSerial > serial && g.nextSerial < kSerialLimit)
        serial = g.nextSerial;
    const int sock = NewGroupSocket(SlotPath(g.folder, slot, ".sock"));
    if (sock < 0) {
        close(fd);
        return false;
    }
    g.slot = slot;
    g.lockFd = fd;
    g.nextSerial = static_cast<uint32_t>(serial);
    ReserveSerials(g);
    InstallSocket(g, sock);
    g.windows.clear();
    WriteOwnList(g);
    return true;
}

// Joins the group of the current folder, leaving the previous one (tests change folders between cases). The slot
// held before is tried first: windows kept from the previous group carry it, and stay this process's own when the
// new group has it free.
void JoinLocked(Group& g)
{
    const std::string folder = GroupFolder();
    if (g.joined && folder == g.folder)
        return;
    const unsigned previous = g.slot;
    Leave(g);
    g.joined = true;
    g.folder = folder;
    bool joined = false;
    if (!folder.empty() && MakeFolders(folder) && GroupToken(folder) != 0) {
        joined = previous != 0 && ClaimSlot(g, previous);
        for (unsigned slot = 1; !joined && slot <= kMaxSlot; ++slot)
            joined = ClaimSlot(g, slot);
    }
    if (!joined) { // no folder, or every slot taken: this process works alone
        g.folder.clear();
        InstallSocket(g, -1);
    }
    detail::heldSlot.store(g.slot, std::memory_order_relaxed);
}

// A value of slot (0: none) from the process's serials; past the limit they wrap, and a value still live is skipped.
HWND IssueLocked(Group& g, unsigned slot, const std::shared_ptr<Window>& record)
{
    for (uint32_t attempts = 0; attempts < 1024; ++attempts) {
        if (g.nextSerial >= kSerialLimit)
            g.nextSerial = 1;
        const uint32_t serial = g.nextSerial++;
        if (g.nextSerial >= g.reservedUpTo)
            ReserveSerials(g);
        const uintptr_t value = kWindowValueBase | (uintptr_t(slot) << kSlotShift) | (uintptr_t(serial) << 2);
        if (HandleTable::Instance().AddAt(value, HandleKind::Window, record, record->threadId))
            return reinterpret_cast<HWND>(value);
    }
    return nullptr;
}

struct CachedList {
    std::string folder;
    std::chrono::steady_clock::time_point checked;
    ino_t inode = 0;
    timespec modified {};
    off_t size = -1;
    std::vector<ForeignWindow> windows;
};

std::mutex& CacheMutex()
{
    static auto* m = new std::mutex;
    return *m;
}

CachedList& Cached(unsigned slot)
{
    static auto* cache = new CachedList[kMaxSlot + 1];
    return cache[slot];
}

// The slot's list as its file holds it now, read again only when the file changed. With recent, a list looked at
// within the last moment is taken as it is (messages in a row to one window skip the look at the file; the receiver
// checks its windows anyway). Called with CacheMutex held.
const std::vector<ForeignWindow>& CurrentList(const std::string& folder, unsigned slot, bool recent)
{
    static const std::vector<ForeignWindow> none;
    if (slot == 0 || slot > kMaxSlot)
        return none;
    CachedList& cached = Cached(slot);
    const auto now = std::chrono::steady_clock::now();
    if (recent && cached.folder == folder && now - cached.checked < kListFreshness)
        return cached.windows;
    char path[4096];
    std::snprintf(path, sizeof path, "%s/slot-%02u.windows", folder.c_str(), slot);
    struct stat st {};
    if (stat(path, &st) != 0) {
        cached = CachedList {};
        return none;
    }
    cached.checked = now;
    if (cached.folder == folder && cached.inode == st.st_ino && cached.size == st.st_size
        && cached.modified.tv_sec == st.st_mtim.tv_sec && cached.modified.tv_nsec == st.st_mtim.tv_nsec)
        return cached.windows;
    bool tooLarge = false;
    const std::string text = ReadSmallFile(path, kMaxListBytes, tooLarge);
    cached.folder = folder;
    cached.inode = st.st_ino;
    cached.size = st.st_size;
    cached.modified = st.st_mtim;
    cached.windows = tooLarge ? std::vector<ForeignWindow>() : ParseList(text, slot);
    return cached.windows;
}

// Gives the group thread's role up when that thread ends, so the next thread with a top-level window takes it.
struct GroupThreadEnd {
    bool active = false;
    ~GroupThreadEnd()
    {
        if (!active)
            return;
        Group& g = State();
        std::lock_guard lock(g.mutex);
        if (g.groupThread == GetCurrentThreadId())
            g.groupThread = 0;
    }
};

void WatchOnThisThread(Group& g)
{
    thread_local GroupThreadEnd end;
    if (g.groupThread != 0 || g.socketFd < 0)
        return;
    g.groupThread = GetCurrentThreadId();
    end.active = true;
    display::WatchDescriptor(g.socketFd, POLLIN, [](int, short) { DrainGroupSocket(); });
}

} // namespace

int NewDatagramSocket(const std::string& path, sockaddr_un& addr)
{
    addr = {};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path)
        return -1;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
}

const std::string& GroupFolder()
{
    // Asked on every cross-process call: rebuilt only when the environment changed (tests change it per case).
    thread_local std::string home, runtime, folder;
    const char* h = std::getenv("VELTRANE_HOME");
    const char* r = std::getenv("XDG_RUNTIME_DIR");
    h = h ? h : "";
    r = r ? r : "";
    if (home == h && runtime == r)
        return folder;
    home = h;
    runtime = r;
    folder = *h ? home + "/run" : *r ? runtime + "/veltrane" : std::string();
    return folder;
}

std::string SlotPath(const std::string& folder, unsigned slot, const char* suffix)
{
    char name[32];
    std::snprintf(name, sizeof name, "/slot-%02u%s", slot, suffix);
    return folder + name;
}

uint64_t GroupToken(const std::string& folder)
{
    const std::string path = folder + "/group.token";
    for (int attempt = 0; attempt < 3; ++attempt) {
        bool tooLarge = false;
        const std::string text = ReadSmallFile(path, 64, tooLarge);
        unsigned long long token = 0;
        if (!text.empty() && ParseNumber(text.substr(0, text.find('\n')), 16, ~0ull, token) && token != 0)
            return token;
        if (!text.empty() || tooLarge)
            return 0; // damaged: nobody can talk in this folder until it is cleared
        // First member: write the token aside, then link it into place, so no reader sees half of it.
        std::random_device random;
        const uint64_t fresh = (static_cast<uint64_t>(random()) << 32 | random()) | 1;
        char line[24];
        std::snprintf(line, sizeof line, "%llx\n", static_cast<unsigned long long>(fresh));
        const std::string temp = path + "." + std::to_string(getpid());
        const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return 0;
        const bool written = WriteAll(fd, line);
        close(fd);
        const bool linked = written && link(temp.c_str(), path.c_str()) == 0;
        unlink(temp.c_str());
        if (linked)
            return fresh;
    }
    return 0;
}

HWND IssueWindowHandle(std::shared_ptr<Window> record)
{
    Group& g = State();
    std::lock_guard lock(g.mutex);
    JoinLocked(g);
    return IssueLocked(g, g.slot, record);
}

HWND IssueProcessWindowHandle(std::shared_ptr<Window> record)
{
    Group& g = State();
    std::lock_guard lock(g.mutex);
    return IssueLocked(g, 0, record);
}

unsigned OwnSlot()
{
    Group& g = State();
    std::lock_guard lock(g.mutex);
    return g.folder == GroupFolder() ? g.slot : 0;
}

bool IsForeignWindowHandle(HWND hwnd)
{
    const unsigned slot = SlotOfHandle(hwnd);
    return slot != 0 && slot != OwnSlot();
}

void RegisterTopLevelWindow(const Window& w)
{
    Group& g = State();
    std::lock_guard lock(g.mutex);
    if (g.slot == 0 || SlotOfHandle(w.handle) != g.slot)
        return;
    const std::string cls = w.cls ? w.cls->name : std::string();
    for (Entry& e : g.windows) {
        if (e.hwnd != w.handle)
            continue;
        if (e.title == w.text && e.className == cls)
            return;
        e.title = w.text;
        e.className = cls;
        WriteOwnList(g);
        return;
    }
    g.windows.push_back(Entry { w.handle, w.threadId, cls, w.text });
    WriteOwnList(g);
    WatchOnThisThread(g);
}

void UnregisterTopLevelWindow(HWND hwnd)
{
    Group& g = State();
    std::lock_guard lock(g.mutex);
    for (auto it = g.windows.begin(); it != g.windows.end(); ++it) {
        if (it->hwnd == hwnd) {
            g.windows.erase(it);
            WriteOwnList(g);
            return;
        }
    }
}

bool SlotAlive(const std::string& folder, unsigned slot)
{
    const std::string lockPath = SlotPath(folder, slot, ".lock");
    const int fd = open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    if (flock(fd, LOCK_SH | LOCK_NB) != 0) {
        close(fd);
        return errno == EWOULDBLOCK; // held: its process lives
    }
    // Nobody holds it: clean what the dead holder left, unless a new holder is claiming the slot right now.
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        unlink(SlotPath(folder, slot, ".windows").c_str());
        unlink(SlotPath(folder, slot, ".sock").c_str());
    }
    close(fd);
    return false;
}

std::vector<ForeignWindow> SlotWindows(const std::string& folder, unsigned slot)
{
    std::lock_guard lock(CacheMutex());
    return CurrentList(folder, slot, false);
}

bool SlotListsWindow(const std::string& folder, unsigned slot, HWND hwnd, ForeignWindow* out, bool recent)
{
    std::lock_guard lock(CacheMutex());
    for (const ForeignWindow& w : CurrentList(folder, slot, recent)) {
        if (w.hwnd != hwnd)
            continue;
        if (out)
            *out = w;
        return true;
    }
    return false;
}

std::vector<ForeignWindow> ForeignTopLevelWindows()
{
    const std::string folder = GroupFolder();
    if (folder.empty())
        return {};
    const unsigned own = OwnSlot();
    std::vector<unsigned> slots;
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* e = readdir(dir)) {
            unsigned slot = 0;
            char tail[8] = {};
            if (std::sscanf(e->d_name, "slot-%2u%7s", &slot, tail) == 2 && std::strcmp(tail, ".lock") == 0
                && slot >= 1 && slot <= kMaxSlot && slot != own)
                slots.push_back(slot);
        }
        closedir(dir);
    }
    std::sort(slots.begin(), slots.end());
    std::vector<ForeignWindow> out;
    for (unsigned slot : slots) {
        if (!SlotAlive(folder, slot))
            continue;
        for (ForeignWindow& w : SlotWindows(folder, slot))
            out.push_back(std::move(w));
    }
    return out;
}

bool LookUpForeignWindow(HWND hwnd, ForeignWindow& out)
{
    if (!IsForeignWindowHandle(hwnd))
        return false;
    const std::string& folder = GroupFolder();
    const unsigned slot = SlotOfHandle(hwnd);
    return !folder.empty() && SlotAlive(folder, slot) && SlotListsWindow(folder, slot, hwnd, &out, false);
}

int GroupSocket()
{
    Group& g = State();
    std::lock_guard lock(g.mutex);
    return g.slot != 0 ? g.socketFd : -1;
}

bool IsGroupThread()
{
    Group& g = State();
    std::lock_guard lock(g.mutex);
    return g.slot != 0 && g.groupThread == GetCurrentThreadId();
}

} // namespace win
