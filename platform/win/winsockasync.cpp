// WSAAsyncSelect's notifications and the blocking wait's slices. Notifications are ordinary posted messages, so a
// flood of datagrams never starves the user interface: an event is posted again only once its re-enabling call
// (recv for FD_READ, a would-block send for FD_WRITE, accept for FD_ACCEPT) has run.
#include "win/winsockinternal.h"

#include "display/Wait.h"
#include "win/errors.h"
#include "win/handles.h"
#include "win/inputinternal.h"
#include "win/tickclock.h"
#include "win/windowcore.h"
#include "win/winsockhost.h"

#include <map>
#include <poll.h>
#include <vector>

namespace win::sock {
namespace {

// Turns descriptor readiness into window messages, and gives blocking waits their short slices.
// WSAAsyncSelect stores the window and events in the socket record; Rewatch then watches the
// descriptor for what WatchEvents allows, and OnReady posts the messages and disarms the posted
// events until ReEnable arms them again. Watches belong to the thread that registered, so a
// re-enabling call on another thread goes through that owner's doorbell. WaitSocketSlice works
// apart from this, with a temporary watch of its own. The mutex here guards the slice hook alone.
std::mutex& HookMutex()
{
    static std::mutex m;
    return m;
}

SocketSliceHook& SliceHook()
{
    static SocketSliceHook hook;
    return hook;
}

// Gives the poll bits for the events that are both registered and armed; 0 means the descriptor
// should not be watched at all.
short WatchEvents(const Socket& sock)
{
    const LONG en = sock.enabled & sock.registered;
    if (sock.hwnd == nullptr || sock.closeNotified)
        return 0;
    if (sock.listening)
        return (en & FD_ACCEPT) ? POLLIN : 0;
    // Watched whatever is armed, because writability marks the end of the attempt and
    // FinishConnect has to run then.
    if (sock.connecting)
        return POLLOUT;
    // An unconnected stream socket polls as hung up and writable: nothing to tell yet.
    if (sock.type == SOCK_STREAM && !sock.connected)
        return 0;
    short events = 0;
    // FD_CLOSE needs POLLIN of its own only without FD_READ. With both registered (0x21), posting
    // FD_READ leaves 0x20 armed and POLLIN off, so unread data does not wake the wait over and
    // over; the next recv arms 0x01 and POLLIN returns.
    if ((en & FD_READ) || ((en & FD_CLOSE) && !(sock.registered & FD_READ)))
        events |= POLLIN;
    if (en & FD_WRITE)
        events |= POLLOUT;
    if (en & FD_OOB)
        events |= POLLPRI;
    return events;
}

void OnReady(const std::weak_ptr<Socket>& weak, SOCKET s, short revents);
void Rewatch(const SocketPtr& sock, SOCKET s);

// A re-enabling call made on another thread than the owner's (a worker's recv, say): the owner thread's waits watch
// the descriptors, so the caller rings the owner's doorbell and the owner rewatches when its wait wakes.
struct Doorbell {
    display::WakeEvent event;
    std::mutex mutex;
    std::vector<std::weak_ptr<Socket>> pending;
};

std::mutex& DoorbellsMutex()
{
    // Allocated once and not freed, so a thread that ends during process exit can still lock it to
    // remove its doorbell.
    static auto* m = new std::mutex;
    return *m;
}

std::map<DWORD, std::shared_ptr<Doorbell>>& Doorbells()
{
    static auto* doorbells = new std::map<DWORD, std::shared_ptr<Doorbell>>;
    return *doorbells;
}

void Answer(Doorbell& bell)
{
    // Cleared before the list is taken: a ring that comes in between signals again and brings
    // another pass. The other order could wipe out the signal of a socket just added.
    bell.event.Clear();
    std::vector<std::weak_ptr<Socket>> pending;
    {
        // The lock covers just the swap, so other threads can ring while the sockets are
        // rewatched.
        std::lock_guard lock(bell.mutex);
        pending.swap(bell.pending);
    }
    for (const auto& weak : pending)
        if (const auto sock = weak.lock(); sock && sock->ownerThread == GetCurrentThreadId())
            Rewatch(sock, sock->self);
}

// The calling (owner) thread's doorbell, watched by its waits from the first WSAAsyncSelect on.
void InstallDoorbell()
{
    struct Holder {
        std::shared_ptr<Doorbell> bell;
        ~Holder()
        {
            if (!bell)
                return;
            // Once the entry is gone, a ring for this thread finds no doorbell and is dropped.
            std::lock_guard lock(DoorbellsMutex());
            Doorbells().erase(GetCurrentThreadId());
        }
    };
    thread_local Holder holder;
    if (holder.bell)
        return;
    holder.bell = std::make_shared<Doorbell>();
    {
        std::lock_guard lock(DoorbellsMutex());
        Doorbells()[GetCurrentThreadId()] = holder.bell;
    }
    Doorbell* bell = holder.bell.get();
    display::WatchDescriptor(bell->event.Fd(), POLLIN, [bell](int, short) { Answer(*bell); });
}

void RingOwner(const SocketPtr& sock)
{
    std::shared_ptr<Doorbell> bell;
    {
        std::lock_guard lock(DoorbellsMutex());
        const auto it = Doorbells().find(sock->ownerThread);
        if (it == Doorbells().end())
            return;
        // The copied reference keeps the doorbell alive for the steps below, even if the owner
        // thread ends after the map's lock is released.
        bell = it->second;
    }
    {
        std::lock_guard lock(bell->mutex);
        bell->pending.push_back(sock);
    }
    bell->event.Signal();
}

// Watches the descriptor for what may be posted now; only the owner thread's waits watch it.
void Rewatch(const SocketPtr& sock, SOCKET s)
{
    if (sock->ownerThread != GetCurrentThreadId()) {
        RingOwner(sock);
        return;
    }
    if (sock->watchId != 0)
        display::UnwatchDescriptor(sock->watchId);
    sock->watchId = 0;
    const short events = WatchEvents(*sock);
    if (events == 0)
        return;
    // A weak reference, so a watch does not hold a closed socket's descriptor open.
    std::weak_ptr<Socket> weak = sock;
    sock->watchId = display::WatchDescriptor(sock->fd, events, [weak, s](int, short revents) {
        OnReady(weak, s, revents);
    });
}

void OnReady(const std::weak_ptr<Socket>& weak, SOCKET s, short revents)
{
    const auto sock = weak.lock();
    if (!sock || !HandleTable::Instance().IsLive(s, HandleKind::Socket))
        return;
    std::vector<LPARAM> replies;
    // Collects a reply if the event is registered and armed, then disarms it, so the same event is
    // not posted again before its re-enabling call.
    auto post = [&](LONG event, int error) {
        if (!(sock->enabled & sock->registered & event))
            return;
        sock->enabled &= ~event;
        replies.push_back(WSAMAKESELECTREPLY(event, error));
    };
    if (sock->listening) {
        if (revents & POLLIN)
            post(FD_ACCEPT, 0);
    } else if (sock->connecting) {
        const int error = FinishConnect(*sock);
        if (error != WSAEWOULDBLOCK) {
            post(FD_CONNECT, error);
            if (error == 0) {
                post(FD_WRITE, 0);
            } else {
                // The error has been read from the host by now, so it is kept for the next send,
                // recv or SO_ERROR query. closeNotified ends the watching of this socket.
                sock->takenError = error;
                sock->closeNotified = true;
            }
        }
    } else {
        if (revents & POLLOUT)
            post(FD_WRITE, 0);
        if (revents & POLLPRI)
            post(FD_OOB, 0);
        if (revents & (POLLIN | POLLERR | POLLHUP)) {
            int err = 0;
            // Peeking leaves the data for recv and tells the cases apart: bytes, or an empty
            // datagram, mean FD_READ; 0 on a stream means the peer has closed; an error other than
            // would-block means the connection failed.
            const int n = host::Peek(sock->fd, err);
            if (n > 0 || (n == 0 && sock->type == SOCK_DGRAM)) {
                post(FD_READ, 0);
            } else if (sock->type == SOCK_STREAM && (n == 0 || err != WSAEWOULDBLOCK)) {
                if (n < 0)
                    sock->takenError = err;
                post(FD_CLOSE, n == 0 ? 0 : err);
                sock->closeNotified = true;
            }
        }
    }
    // Nothing could be told (data waits unread, say): stop watching until a re-enabling call, rather than spin.
    if (replies.empty()) {
        if (sock->watchId != 0)
            display::UnwatchDescriptor(sock->watchId);
        sock->watchId = 0;
    } else {
        // Watches again with the posted events left out, before the messages go to the window.
        Rewatch(sock, s);
    }
    for (const LPARAM reply : replies)
        PostMessage(sock->hwnd, sock->message, static_cast<WPARAM>(s), reply);
}

} // namespace

// Returns 0 when connected, WSAEWOULDBLOCK while the attempt runs, or else its error. The call
// that finds it ended also clears connecting and sets connected, so later calls answer from those
// flags.
int FinishConnect(Socket& sock)
{
    if (!sock.connecting)
        return sock.connected ? 0 : WSAENOTCONN;
    // The 2 asks for writability, as in WaitSocketSlice, and the 0 makes it a look without
    // waiting.
    const int ready = host::Poll(sock.fd, 2, 0);
    if (ready == 0)
        return WSAEWOULDBLOCK;
    const int error = host::PendingError(sock.fd);
    sock.connecting = false;
    sock.connected = error == 0;
    return error;
}

void ReEnable(const SocketPtr& sock, LONG events)
{
    sock->enabled |= events;
    Rewatch(sock, sock->self);
}

void StopNotifications(Socket& sock)
{
    if (sock.watchId != 0 && sock.ownerThread == GetCurrentThreadId())
        display::UnwatchDescriptor(sock.watchId);
    sock.watchId = 0;
    sock.hwnd = nullptr;
    sock.registered = 0;
    sock.enabled = 0;
}

} // namespace win::sock

int WSAAsyncSelect(SOCKET s, HWND hWnd, UINT wMsg, LONG lEvent)
{
    using namespace win::sock;
    if (!Started())
        return Fail(WSANOTINITIALISED);
    const auto sock = Find(s);
    if (!sock)
        return SOCKET_ERROR;
    // A new registration replaces the old one instead of adding to it: asking for FD_READ and then
    // FD_WRITE leaves FD_WRITE alone. It is gone even if a check below fails.
    StopNotifications(*sock);
    if (lEvent == 0)
        return Succeed(0);
    if (!IsWindow(hWnd))
        return Fail(WSAEINVAL);
    int err = 0;
    if (win::host::SetNonBlocking(sock->fd, true, err) < 0)
        return Fail(err);
    sock->nonBlocking = true;
    sock->hwnd = hWnd;
    sock->message = wMsg;
    sock->registered = lEvent;
    sock->enabled = lEvent;
    sock->closeNotified = false;
    // Set before the watch starts, because Rewatch compares it with the current thread to choose
    // between watching and ringing.
    sock->ownerThread = GetCurrentThreadId();
    InstallDoorbell();
    // Passing 0 arms nothing more, as enabled is already set; the call just starts the watch.
    ReEnable(sock, 0);
    return Succeed(0);
}

void win::SetSocketSliceHook(SocketSliceHook hook)
{
    std::lock_guard lock(win::sock::HookMutex());
    win::sock::SliceHook() = std::move(hook);
}

win::SocketSliceResult win::WaitSocketSlice(SOCKET s, bool forWrite, ULONGLONG realMsWithoutBytes)
{
    const auto sock = LookupHandle<sock::Socket>(s, HandleKind::Socket);
    if (!sock)
        return SocketSliceResult::Invalid;
    SocketSliceHook hook;
    {
        std::lock_guard lock(win::sock::HookMutex());
        // The hook is copied under the lock and called outside it, so it may itself call
        // SetSocketSliceHook without a deadlock.
        hook = win::sock::SliceHook();
    }
    const SocketSliceMode mode = hook ? hook(SocketSliceInfo { s, realMsWithoutBytes, sock->bytesSent.load(),
                                                              sock->bytesReceived.load() })
                                      : SocketSliceMode::RealWait;
    const int bits = forWrite ? 2 : 1;
    if (mode == SocketSliceMode::VirtualSlice) {
        // A failed poll counts as ready too, so the caller's next socket call meets the error
        // instead of waiting on.
        if (host::Poll(sock->fd, bits, 0) != 0)
            return SocketSliceResult::Ready;
        AdvanceVirtualClock(kSocketSliceMs);
        return SocketSliceResult::Elapsed;
    }
    FlushDesktop();
    bool ready = false;
    // The callback writes to a local variable, so the watch must be removed before this function
    // returns.
    const int id = display::WatchDescriptor(sock->fd, forWrite ? POLLOUT : POLLIN,
                                            [&ready](int, short) { ready = true; });
    const auto q = CurrentQueue();
    const display::WaitResult result = display::WaitForWork(q->wake, kSocketSliceMs);
    display::UnwatchDescriptor(id);
    if (result.woken)
        q->wake.Clear();
    if (result.host)
        PumpHostEvents();
    return ready ? SocketSliceResult::Ready : SocketSliceResult::Elapsed;
}
