// Messages between the processes of a group: datagrams on local sockets. Each thread that sends keeps one socket
// connected to each process it talks to, so its messages to a window arrive in the order it sent them and the
// answers to its sends come back to it alone; each process receives on its group socket.
#include "win/crossprocessinternal.h"

#include "win/errors.h"
#include "win/windowcore.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace win {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSliceMs = 50;             // how often a waiting sender looks whether its target still lives
constexpr int kFullQueueWaitMs = 5000;   // a receiver that reads nothing for this long fails a post
constexpr int kDrainBatch = 64;          // datagrams handled per wake, so a flood cannot hold the thread
constexpr size_t kMaxKeptAnswers = 64;

std::atomic<uint64_t> g_nextSerial { 1 };

struct ThreadSockets {
    std::string folder;
    std::map<unsigned, int> bySlot;
    std::map<uint64_t, CrossProcessDatagram> answers; // arrived while an inner send waited
    ~ThreadSockets() { CloseAll(); }
    void CloseAll()
    {
        for (const auto& [slot, fd] : bySlot)
            close(fd);
        bySlot.clear();
        answers.clear();
    }
};

ThreadSockets& Sockets()
{
    thread_local ThreadSockets sockets;
    return sockets;
}

uint64_t CachedToken(const std::string& folder)
{
    thread_local std::string known;
    thread_local uint64_t token = 0;
    if (token == 0 || known != folder) {
        known = folder;
        token = GroupToken(folder);
    }
    return token;
}

int ConnectSocket(const std::string& path)
{
    sockaddr_un addr {};
    const int fd = NewDatagramSocket(path, addr);
    if (fd < 0)
        return -1;
    // An address of its own (the kernel picks an abstract one), so the receiver can answer.
    sockaddr_un any {};
    any.sun_family = AF_UNIX;
    if (bind(fd, reinterpret_cast<const sockaddr*>(&any), sizeof(sa_family_t)) != 0
        || connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// The calling thread's socket towards slot's process; fresh replaces one whose peer went away.
int ConnectionTo(const std::string& folder, unsigned slot, bool fresh)
{
    ThreadSockets& s = Sockets();
    if (s.folder != folder) {
        s.CloseAll();
        s.folder = folder;
    }
    const auto it = s.bySlot.find(slot);
    if (it != s.bySlot.end()) {
        if (!fresh)
            return it->second;
        close(it->second);
        s.bySlot.erase(it);
    }
    const int fd = ConnectSocket(SlotPath(folder, slot, ".sock"));
    if (fd >= 0)
        s.bySlot[slot] = fd;
    return fd;
}

int ExistingConnection(unsigned slot)
{
    const ThreadSockets& s = Sockets();
    const auto it = s.bySlot.find(slot);
    return it == s.bySlot.end() ? -1 : it->second;
}

// Waits up to ms for fd to become ready for events; meanwhile answers this thread's cross-thread sends and, on the
// group thread, what arrives on the group socket (two processes sending to each other never deadlock). The ready
// events of fd.
short ServiceWait(int fd, short events, int ms)
{
    const auto q = CurrentQueue();
    const int group = IsGroupThread() ? GroupSocket() : -1;
    pollfd fds[3] = { { fd, events, 0 }, { q->wake.Fd(), POLLIN, 0 }, { group, POLLIN, 0 } };
    const nfds_t count = group >= 0 ? 3 : 2;
    int n;
    do
        n = poll(fds, count, ms);
    while (n < 0 && errno == EINTR);
    if (n <= 0)
        return 0;
    if (fds[1].revents) {
        q->wake.Clear();
        ProcessSentMessages(*q);
    }
    if (count == 3 && fds[2].revents)
        DrainGroupSocket();
    return fds[0].revents;
}

enum class Transmit { Sent, Dead, Full };

Transmit TransmitTo(const std::string& folder, unsigned slot, const CrossProcessDatagram& d)
{
    const Clock::time_point giveUp = Clock::now() + std::chrono::milliseconds(kFullQueueWaitMs);
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd = ConnectionTo(folder, slot, attempt > 0);
        if (fd < 0)
            return Transmit::Dead;
        for (;;) {
            const ssize_t n = send(fd, &d, sizeof d, MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n == static_cast<ssize_t>(sizeof d))
                return Transmit::Sent;
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                // The receiver's queue is full: wait for room, still answering what comes to us.
                if (Clock::now() >= giveUp)
                    return Transmit::Full;
                ServiceWait(fd, POLLOUT, kSliceMs);
                if (ExistingConnection(slot) != fd)
                    break; // an inner call replaced the connection
                continue;
            }
            break; // refused or reset: the holder went away (or was replaced); connect afresh once
        }
    }
    return Transmit::Dead;
}

// Takes the answers waiting on a connection; anything that is not an answer of this group is dropped.
void DrainAnswers(int fd, uint64_t token)
{
    ThreadSockets& s = Sockets();
    for (int i = 0; i < kDrainBatch; ++i) {
        CrossProcessDatagram d;
        const ssize_t n = recv(fd, &d, sizeof d, MSG_DONTWAIT | MSG_TRUNC);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return;
        if (n != static_cast<ssize_t>(sizeof d) || d.magic != kDatagramMagic || d.version != kDatagramVersion
            || d.token != token || d.kind != static_cast<uint16_t>(DatagramKind::Answer))
            continue;
        if (s.answers.size() >= kMaxKeptAnswers)
            s.answers.erase(s.answers.begin()); // the oldest belongs to a send that gave up long ago
        s.answers[d.serial] = d;
    }
}

bool TakeAnswer(uint64_t serial, CrossProcessDatagram& out)
{
    ThreadSockets& s = Sockets();
    const auto it = s.answers.find(serial);
    if (it == s.answers.end())
        return false;
    out = it->second;
    s.answers.erase(it);
    return true;
}

// The target as its process registered it; the handle's slot names the process.
bool RegisteredTarget(HWND hwnd, std::string& folder, unsigned& slot)
{
    if (!IsForeignWindowHandle(hwnd))
        return false;
    folder = GroupFolder();
    slot = SlotOfHandle(hwnd);
    return !folder.empty() && CachedToken(folder) != 0 && SlotListsWindow(folder, slot, hwnd, nullptr, true);
}

CrossProcessDatagram MakeDatagram(DatagramKind kind, uint64_t token, unsigned slot, HWND hwnd, UINT msg,
                                  WPARAM wParam, LPARAM lParam)
{
    CrossProcessDatagram d;
    d.magic = kDatagramMagic;
    d.version = kDatagramVersion;
    d.kind = static_cast<uint16_t>(kind);
    d.token = token;
    static const uint32_t pid = static_cast<uint32_t>(getpid());
    d.senderPid = pid;
    d.targetSlot = slot;
    d.hwnd = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(hwnd));
    d.message = msg;
    d.wParam = static_cast<uint64_t>(wParam);
    d.lParam = static_cast<int64_t>(lParam);
    return d;
}

// A window of this process that other processes may reach: a live top-level window of the program's own classes
// or a dialog (the layer's other top-level windows, tool tips and menus, take pointers in their own messages).
bool Reachable(HWND hwnd)
{
    const WindowPtr w = FindWindowRecord(hwnd);
    if (!w || !w->created || w->destroying || w->destroyed || !IsTopLevel(*w) || !w->cls)
        return false;
    return !w->cls->layerClass || w->cls->name == "#32770";
}

DatagramStatus Deliver(const CrossProcessDatagram& d, LRESULT& result)
{
    const HWND hwnd = reinterpret_cast<HWND>(static_cast<uintptr_t>(d.hwnd));
    if (!MayCrossProcesses(d.message))
        return DatagramStatus::Refused;
    if (SlotOfHandle(hwnd) != OwnSlot() || !Reachable(hwnd))
        return DatagramStatus::NoWindow;
    const WPARAM wParam = static_cast<WPARAM>(d.wParam);
    const LPARAM lParam = static_cast<LPARAM>(d.lParam);
    if (d.kind == static_cast<uint16_t>(DatagramKind::Post)) {
        PostMessage(hwnd, d.message, wParam, lParam);
        return DatagramStatus::Done;
    }
    result = SendMessage(hwnd, d.message, wParam, lParam);
    return DatagramStatus::Done;
}

// A datagram taken from the group socket, with its sender's address (for the answer to a send).
struct Incoming {
    CrossProcessDatagram datagram;
    size_t size = 0; // 0 when it was longer than a datagram of ours
    sockaddr_un from {};
    socklen_t fromLength = 0;
};

std::deque<Incoming>& Pending()
{
    thread_local std::deque<Incoming> pending;
    return pending;
}

// Reads what waits (one call for up to a batch); false when nothing did, or less than a full batch came.
bool ReadBatch(int fd, std::deque<Incoming>& out)
{
    constexpr unsigned kBatch = 16;
    Incoming in[kBatch];
    iovec iov[kBatch];
    mmsghdr msgs[kBatch] {};
    for (unsigned i = 0; i < kBatch; ++i) {
        iov[i] = iovec { &in[i].datagram, sizeof in[i].datagram };
        msgs[i].msg_hdr.msg_iov = &iov[i];
        msgs[i].msg_hdr.msg_iovlen = 1;
        msgs[i].msg_hdr.msg_name = &in[i].from;
        msgs[i].msg_hdr.msg_namelen = sizeof in[i].from;
    }
    int n;
    do
        n = recvmmsg(fd, msgs, kBatch, MSG_DONTWAIT, nullptr);
    while (n < 0 && errno == EINTR);
    if (n <= 0)
        return false;
    for (int i = 0; i < n; ++i) {
        in[i].size = (msgs[i].msg_hdr.msg_flags & MSG_TRUNC) ? 0 : msgs[i].msg_len;
        in[i].fromLength = msgs[i].msg_hdr.msg_namelen;
        out.push_back(in[i]);
    }
    return n == static_cast<int>(kBatch);
}

// The group folder and slot that a message for hwnd goes to, or false with the reason as the last error.
bool ForeignTarget(HWND hwnd, UINT msg, std::string& folder, unsigned& slot)
{
    if (!MayCrossProcesses(msg)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    if (!RegisteredTarget(hwnd, folder, slot)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    return true;
}

} // namespace

bool MayCrossProcesses(UINT msg)
{
    if (msg >= WM_USER)
        return msg <= 0xFFFF; // private and registered messages: the receiver knows what its integers mean
    // System messages whose parameters are numbers, flags or window handles only.
    switch (msg) {
    case WM_NULL:
    case WM_MOVE:
    case WM_SIZE:
    case WM_ACTIVATE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
    case WM_SETREDRAW:
    case WM_PAINT:
    case WM_CLOSE:
    case WM_QUERYENDSESSION:
    case WM_QUIT:
    case WM_ENDSESSION:
    case WM_SHOWWINDOW:
    case WM_ACTIVATEAPP:
    case WM_CANCELMODE:
    case WM_CONTEXTMENU:
    case WM_COMMAND:
    case WM_SYSCOMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
        return true;
    default:
        return (msg >= WM_KEYFIRST && msg <= WM_KEYLAST) || (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST);
    }
}

BOOL PostToForeignWindow(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    std::string folder;
    unsigned slot = 0;
    if (!ForeignTarget(hwnd, msg, folder, slot))
        return FALSE;
    const CrossProcessDatagram d = MakeDatagram(DatagramKind::Post, CachedToken(folder), slot, hwnd, msg, wParam,
                                                lParam);
    switch (TransmitTo(folder, slot, d)) {
    case Transmit::Sent:
        return TRUE;
    case Transmit::Full:
        SetLastError(ERROR_NOT_ENOUGH_QUOTA);
        return FALSE;
    case Transmit::Dead:
        break;
    }
    SlotAlive(folder, slot); // cleans what the dead holder left
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
}

BOOL SendToForeignWindow(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, DWORD timeoutMs, LRESULT& result,
                         bool* timedOut)
{
    result = 0;
    if (timedOut)
        *timedOut = false;
    std::string folder;
    unsigned slot = 0;
    if (!ForeignTarget(hwnd, msg, folder, slot))
        return FALSE;
    const uint64_t token = CachedToken(folder);
    CrossProcessDatagram d = MakeDatagram(DatagramKind::Send, token, slot, hwnd, msg, wParam, lParam);
    d.serial = g_nextSerial.fetch_add(1);
    const Transmit sent = TransmitTo(folder, slot, d);
    if (sent != Transmit::Sent) {
        if (sent == Transmit::Dead)
            SlotAlive(folder, slot);
        SetLastError(sent == Transmit::Full ? ERROR_NOT_ENOUGH_QUOTA : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    const Clock::time_point start = Clock::now();
    for (;;) {
        CrossProcessDatagram answer;
        if (TakeAnswer(d.serial, answer)) {
            if (answer.status == static_cast<uint32_t>(DatagramStatus::Done)) {
                result = static_cast<LRESULT>(answer.result);
                return TRUE;
            }
            SetLastError(answer.status == static_cast<uint32_t>(DatagramStatus::Refused)
                             ? ERROR_ACCESS_DENIED
                             : ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        int wait = kSliceMs;
        if (timeoutMs != INFINITE) {
            const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
            if (spent >= static_cast<long long>(timeoutMs)) {
                if (timedOut)
                    *timedOut = true;
                SetLastError(ERROR_TIMEOUT);
                return FALSE;
            }
            wait = static_cast<int>(std::min<long long>(kSliceMs, timeoutMs - spent));
        }
        const int fd = ExistingConnection(slot);
        if (fd < 0 || !SlotAlive(folder, slot)) {
            // The process ended while we waited: as a window destroyed during a send, the call gives 0.
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        if (ServiceWait(fd, POLLIN, wait) & POLLIN)
            DrainAnswers(fd, token);
    }
}

void DrainGroupSocket()
{
    const int fd = GroupSocket();
    const std::string& folder = GroupFolder();
    if (fd < 0 || folder.empty())
        return;
    const uint64_t token = CachedToken(folder);
    const unsigned own = OwnSlot();
    // Read in batches; what a batch brought is handled in order, also by a nested call (a send's handler that
    // waits for its own send), so posts keep their order.
    std::deque<Incoming>& pending = Pending();
    bool drained = false;
    for (int handled = 0; !pending.empty() || (!drained && handled < kDrainBatch);) {
        if (pending.empty()) {
            drained = !ReadBatch(fd, pending);
            continue;
        }
        const Incoming in = pending.front();
        pending.pop_front();
        ++handled;
        const CrossProcessDatagram& d = in.datagram;
        const bool wellFormed = in.size == sizeof d && d.magic == kDatagramMagic && d.version == kDatagramVersion
            && d.token == token && d.targetSlot == own
            && (d.kind == static_cast<uint16_t>(DatagramKind::Post) || d.kind == static_cast<uint16_t>(DatagramKind::Send));
        if (!wellFormed)
            continue;
        LRESULT result = 0;
        const DatagramStatus status = Deliver(d, result);
        if (d.kind != static_cast<uint16_t>(DatagramKind::Send) || in.fromLength <= sizeof(sa_family_t))
            continue;
        CrossProcessDatagram answer = MakeDatagram(DatagramKind::Answer, token, 0, nullptr, d.message, 0, 0);
        answer.serial = d.serial;
        answer.hwnd = d.hwnd;
        answer.result = static_cast<int64_t>(result);
        answer.status = static_cast<uint32_t>(status);
        // The sender waits on its own socket; if that socket is gone or full, the sender has given up.
        (void)!sendto(fd, &answer, sizeof answer, MSG_DONTWAIT | MSG_NOSIGNAL,
                      reinterpret_cast<const sockaddr*>(&in.from), in.fromLength);
    }
}

} // namespace win
