// The Winsock calls: socket records in the handle table over host descriptors.
#include "win/winsockinternal.h"

#include "win/errors.h"
#include "win/handles.h"
#include "win/hostfs.h"
#include "win/loopbackguard.h"
#include "win/winsockhost.h"

#include <atomic>
#include <cstdio>
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

namespace win::sock {
namespace {

// Runs the classic Winsock calls on host sockets, with Windows checks, error numbers and return
// values. A socket is a shared Socket record in the handle table: socket and accept create it, and
// later calls look it up, work on its descriptor through win::host and report through Fail,
// Succeed or HostResult. Calls that use up a notification re-arm it, so the asynchronous side can
// post the next one. WSAStartup must succeed first: this counter holds the startups not yet
// matched by WSACleanup, and calls that take a socket fail while it is 0.
std::atomic<int> g_started { 0 };
std::atomic<bool> g_failStartup { false };


} // namespace

SocketPtr Find(SOCKET s)
{
    auto sock = LookupHandle<Socket>(s, HandleKind::Socket);
    if (!sock)
        SetLastError(WSAENOTSOCK);
    return sock;
}

// Returns SOCKET_ERROR so that a check can end in one return statement. Functions that return a
// SOCKET set the error themselves and return INVALID_SOCKET.
int Fail(int wsaError)
{
    SetLastError(static_cast<DWORD>(wsaError));
    return SOCKET_ERROR;
}

int Succeed(int result)
{
    SetLastError(0);
    return result;
}

bool Started() { return g_started.load() > 0; }

} // namespace win::sock

using namespace win::sock;

namespace {

// Startup is tested before the handle, so a call made too early gets WSANOTINITIALISED whatever
// the handle is. The returned reference keeps the record and its descriptor alive until the call
// ends, even if another thread closes the socket meanwhile.
SocketPtr Live(SOCKET s)
{
    if (!Started()) {
        SetLastError(WSANOTINITIALISED);
        return nullptr;
    }
    return Find(s);
}

// A result of 0 or more, such as a byte count, passes through unchanged; err matters only when r
// is negative. Callers run this last, so the last error describes the host call and not a step
// after it.
int HostResult(int r, int err) { return r < 0 ? Fail(err) : Succeed(r); }

// A stream's bytes taken by a read (a peek leaves them where they are).
void CountReceived(Socket& sock, int n, int flags)
{
    // End of stream (0) and failures (negative) add nothing, and datagrams are not counted.
    if (n > 0 && sock.type == SOCK_STREAM && !(flags & MSG_PEEK))
        sock.bytesReceived += static_cast<ULONGLONG>(n);
}

// The path of a local address (up to its first NUL within namelen), mapped to the host; 0 or a Winsock error.
int LocalPath(const sockaddr* name, int namelen, std::string& given, std::string& hostPath)
{
    // The path follows a two-byte family, so this is 2; a namelen of 2 or less carries no path.
    constexpr int kPathAt = static_cast<int>(offsetof(sockaddr_un, sun_path));
    if (name == nullptr || namelen <= kPathAt)
        return WSAEFAULT;
    if (name->sa_family != AF_UNIX)
        return WSAEAFNOSUPPORT;
    const auto* local = reinterpret_cast<const sockaddr_un*>(name);
    // Bounds the scan by both the caller's length and the array: a namelen of 12 allows 10 bytes,
    // and 200 still allows only 108. The path needs no NUL within that range.
    const size_t room = static_cast<size_t>(std::min(namelen - kPathAt, static_cast<int>(UNIX_PATH_MAX)));
    given.assign(local->sun_path, strnlen(local->sun_path, room));
    if (given.empty())
        return WSAEINVAL;
    if (!win::hostfs::ToHostPath(given.c_str(), hostPath))
        return WSAEINVAL;
    // The limit applies to the mapped path, not the one given. The longest accepted is 107 bytes,
    // which leaves one of the 108 for a NUL.
    return hostPath.size() >= UNIX_PATH_MAX ? WSAENAMETOOLONG : 0;
}

// A local socket's name as the caller's sockaddr_un.
int LocalName(const SocketPtr& sock, bool peer, sockaddr* name, int* namelen)
{
    if (name == nullptr || namelen == nullptr || *namelen < static_cast<int>(sizeof(sockaddr_un)))
        return Fail(WSAEFAULT);
    std::string path;
    if (!peer) {
        // The socket's own name comes back as it was spelled in bind, without a host call. The
        // peer's is read from the host and mapped back to a Windows path; if the host has none,
        // the call succeeds with an empty sun_path.
        path = sock->localPath;
    } else {
        int err = 0;
        std::string hostPath;
        if (win::host::LocalName(sock->fd, true, hostPath, err) < 0)
            return Fail(err);
        if (!hostPath.empty())
            path = win::hostfs::ToWindowsPath(hostPath);
    }
    sockaddr_un out {};
    out.sun_family = AF_UNIX;
    // At most 107 bytes go into the zeroed structure, so sun_path ends in a NUL even when the path
    // is cut.
    std::memcpy(out.sun_path, path.data(), std::min(path.size(), sizeof out.sun_path - 1));
    std::memcpy(name, &out, sizeof out);
    *namelen = sizeof out;
    return Succeed(0);
}

void ReEnableIfAsync(const SocketPtr& sock, LONG events)
{
    if (sock->registered != 0)
        ReEnable(sock, events);
}

} // namespace

void win::SetSocketStartupFailureForTesting(bool fail) { g_failStartup = fail; }

// Errors are returned directly and not put in the last error. Only a full success raises the
// count, so a failed startup must not be paired with a WSACleanup.
int WSAStartup(WORD wVersionRequested, LPWSADATA lpWSAData)
{
    if (g_failStartup)
        return WSASYSNOTREADY;
    // The major version is the low byte: 0x0101 asks for 1.1, while 0x0100 has major 0 and is
    // refused.
    if ((wVersionRequested & 0xff) < 1)
        return WSAVERNOTSUPPORTED;
    if (lpWSAData == nullptr)
        return WSAEFAULT;
    win::host::IgnoreBrokenPipe();
    std::memset(lpWSAData, 0, sizeof *lpWSAData);
    // A major of 2 or more is answered with 2.2 (0x0202), so requests for 2.0 and 3.0 both get it;
    // a 1.x request gets its own number back.
    const WORD version = (wVersionRequested & 0xff) >= 2 ? MAKEWORD(2, 2) : wVersionRequested;
    lpWSAData->wVersion = version;
    lpWSAData->wHighVersion = MAKEWORD(2, 2);
    lpWSAData->iMaxSockets = 0;
    lpWSAData->iMaxUdpDg = 0;
    std::snprintf(lpWSAData->szDescription, sizeof lpWSAData->szDescription, "Veltrane sockets");
    std::snprintf(lpWSAData->szSystemStatus, sizeof lpWSAData->szSystemStatus, "Running");
    ++g_started;
    return 0;
}

int WSACleanup()
{
    int current = g_started.load();
    // A failed exchange reloads current, so the loop retries with the fresh count and cannot take
    // it below 0. Afterwards current is the count before this call: 1 marks the last clean-up, 0 a
    // call with no startup to match.
    while (current > 0 && !g_started.compare_exchange_weak(current, current - 1)) { }
    if (current <= 0)
        return Fail(WSANOTINITIALISED);
    // The last clean-up closes what is still open, as closesocket would.
    if (current == 1) {
        for (const uintptr_t s : win::HandleTable::Instance().LiveValues(win::HandleKind::Socket)) {
            const auto sock = std::static_pointer_cast<Socket>(
                win::HandleTable::Instance().Remove(s, win::HandleKind::Socket));
            if (!sock)
                continue;
            StopNotifications(*sock);
            // Remove handed over the table's reference, so a count above 1 means other code, such
            // as a blocked call, still holds the record.
            if (sock.use_count() > 1) {
                int err = 0;
                win::host::Shutdown(sock->fd, SD_BOTH, err);
            }
        }
    }
    return Succeed(0);
}

int WSAGetLastError() { return static_cast<int>(GetLastError()); }
void WSASetLastError(int iError) { SetLastError(static_cast<DWORD>(iError)); }

SOCKET socket(int af, int type, int protocol)
{
    if (!Started()) {
        SetLastError(WSANOTINITIALISED);
        return INVALID_SOCKET;
    }
    if (af != AF_INET && af != AF_UNIX) {
        SetLastError(WSAEAFNOSUPPORT);
        return INVALID_SOCKET;
    }
    // Local sockets are streams only, with no protocol of their own.
    if ((type != SOCK_STREAM && type != SOCK_DGRAM) || (af == AF_UNIX && type != SOCK_STREAM)) {
        SetLastError(WSAESOCKTNOSUPPORT);
        return INVALID_SOCKET;
    }
    // Protocol 0 takes the type's default. Otherwise it must fit the type: 6 with SOCK_STREAM, 17
    // with SOCK_DGRAM. A stream with 17 fails, and so does a local socket with a non-zero
    // protocol.
    if (protocol != 0 && (af == AF_UNIX || protocol != (type == SOCK_STREAM ? IPPROTO_TCP : IPPROTO_UDP))) {
        SetLastError(WSAEPROTONOSUPPORT);
        return INVALID_SOCKET;
    }
    int err = 0;
    const int fd = win::host::Socket(af, type, err);
    if (fd < 0) {
        SetLastError(static_cast<DWORD>(err));
        return INVALID_SOCKET;
    }
    // The record owns the descriptor: the deleter closes it when the last reference goes, be it
    // the table's or a running call's. This also covers the return below when no handle can be
    // issued.
    auto sock = std::shared_ptr<Socket>(new Socket, [](Socket* p) {
        win::host::Close(p->fd);
        delete p;
    });
    sock->fd = fd;
    sock->type = type;
    sock->family = af;
    const SOCKET s = win::IssueHandle<SOCKET>(win::HandleKind::Socket, sock);
    // The table reports failure as 0, but callers of socket test for INVALID_SOCKET, which has all
    // bits set.
    if (s == 0) {
        SetLastError(WSAEMFILE);
        return INVALID_SOCKET;
    }
    sock->self = s;
    SetLastError(0);
    return s;
}

int closesocket(SOCKET s)
{
    if (!Started())
        return Fail(WSANOTINITIALISED);
    auto sock = win::LookupHandle<Socket>(s, win::HandleKind::Socket);
    if (!sock)
        return Fail(WSAENOTSOCK);
    // Clears the registration before the handle goes. A recv that wakes in another thread then
    // finds registered at 0 and re-arms nothing.
    StopNotifications(*sock);
    win::HandleTable::Instance().Remove(s, win::HandleKind::Socket);
    // A call still blocked on the descriptor in another thread holds the record: wake it. Otherwise the descriptor
    // closes with this last reference (and a zero linger still resets the connection).
    if (sock.use_count() > 1) {
        int err = 0;
        win::host::Shutdown(sock->fd, SD_BOTH, err);
    }
    return Succeed(0);
}

int bind(SOCKET s, const sockaddr* name, int namelen)
{
    const auto sock = Live(s);
    if (!sock)
        return SOCKET_ERROR;
    if (sock->family == AF_UNIX) {
        std::string given, hostPath;
        if (const int error = LocalPath(name, namelen, given, hostPath); error != 0)
            return Fail(error);
        // Only a successful bind fills localPath, so a non-empty one means the socket already has
        // its name.
        if (!sock->localPath.empty())
            return Fail(WSAEINVAL);
        win::hostfs::NotifyWrite(hostPath);
        int err = 0;
        if (win::host::BindLocal(sock->fd, hostPath, err) < 0)
            return Fail(err);
        sock->localPath = given;
        return Succeed(0);
    }
    if (name == nullptr || namelen < static_cast<int>(sizeof(sockaddr_in)))
        return Fail(WSAEFAULT);
    if (name->sa_family != AF_INET)
        return Fail(WSAEAFNOSUPPORT);
    int err = 0;
    const int result = win::host::Bind(sock->fd, name, static_cast<int>(sizeof(sockaddr_in)), err);
    return HostResult(result, err);
}

int listen(SOCKET s, int backlog)
{
    const auto sock = Live(s);
    if (!sock)
        return SOCKET_ERROR;
    if (sock->type != SOCK_STREAM)
        return Fail(WSAEOPNOTSUPP);
    int err = 0;
    if (win::host::Listen(sock->fd, backlog < 1 ? 1 : backlog, err) < 0)
        return Fail(err);
    // Must be set before re-enabling: WatchEvents looks for FD_ACCEPT only on a listening socket,
    // and would otherwise see an unconnected stream with nothing to watch.
    sock->listening = true;
    ReEnableIfAsync(sock, FD_ACCEPT);
    return Succeed(0);
}

SOCKET accept(SOCKET s, sockaddr* addr, int* addrlen)
{
    const auto sock = Live(s);
    if (!sock)
        return INVALID_SOCKET;
    if (!sock->listening) {
        SetLastError(WSAEINVAL);
        return INVALID_SOCKET;
    }
    const int addressSize = sock->family == AF_UNIX ? static_cast<int>(sizeof(sockaddr_un))
                                                    : static_cast<int>(sizeof(sockaddr_in));
    // Checked before the host accepts, so a bad address buffer does not cost a waiting connection.
    if (addr != nullptr && (addrlen == nullptr || *addrlen < addressSize)) {
        SetLastError(WSAEFAULT);
        return INVALID_SOCKET;
    }
    int err = 0;
    const int fd = win::host::Accept(sock->fd, addr, addrlen, err);
    // Re-armed whether or not a connection was taken. If three clients wait, an accept leaves two,
    // the descriptor is still readable and FD_ACCEPT is posted again, so a window can accept once
    // per message.
    ReEnableIfAsync(sock, FD_ACCEPT);
    if (fd < 0) {
        SetLastError(static_cast<DWORD>(err));
        return INVALID_SOCKET;
    }
    auto client = std::shared_ptr<Socket>(new Socket, [](Socket* p) {
        win::host::Close(p->fd);
        delete p;
    });
    client->fd = fd;
    client->type = SOCK_STREAM;
    client->family = sock->family;
    // No connect runs on this socket, so the flag is set here; without it WatchEvents would take
    // it for an unconnected stream and watch nothing.
    client->connected = true;
    const SOCKET c = win::IssueHandle<SOCKET>(win::HandleKind::Socket, client);
    if (c == 0) {
        SetLastError(WSAEMFILE);
        return INVALID_SOCKET;
    }
    // Needed before WSAAsyncSelect below, whose watch posts self as the message's socket.
    client->self = c;
    // The accepted socket has the listening socket's notifications (and so is non-blocking with them).
    if (sock->registered != 0)
        WSAAsyncSelect(c, sock->hwnd, sock->message, sock->registered);
    // The accept counts as a success even if WSAAsyncSelect failed for the new socket, so an error
    // it left is cleared.
    SetLastError(0);
    return c;
}

int connect(SOCKET s, const sockaddr* name, int namelen)
{
    const auto sock = Live(s);
    if (!sock)
        return SOCKET_ERROR;
    // A local socket never leaves the machine: the loop-back guard has nothing to check.
    std::string given, hostPath;
    if (sock->family == AF_UNIX) {
        if (const int error = LocalPath(name, namelen, given, hostPath); error != 0)
            return Fail(error);
    } else {
        if (name == nullptr || namelen < static_cast<int>(sizeof(sockaddr_in)))
            return Fail(WSAEFAULT);
        if (!win::LoopbackGuardCheck(name, namelen, "connect"))
            return Fail(WSAENETUNREACH);
    }
    // Settles an earlier non-blocking connect first. Still pending gives WSAEALREADY, completed
    // gives WSAEISCONN below, and a failed one goes on to a new attempt.
    if (sock->connecting && FinishConnect(*sock) == WSAEWOULDBLOCK)
        return Fail(WSAEALREADY);
    if (sock->connected)
        return Fail(WSAEISCONN);
    int err = 0;
    const int connected = sock->family == AF_UNIX
        ? win::host::ConnectLocal(sock->fd, hostPath, err)
        : win::host::Connect(sock->fd, name, static_cast<int>(sizeof(sockaddr_in)), err);
    if (connected < 0) {
        // The attempt goes on in the host while the caller gets SOCKET_ERROR with WSAEWOULDBLOCK.
        // The connecting flag must precede the re-enabling, because it makes WatchEvents wait for
        // writability, the sign that the attempt has ended.
        if (err == WSAEWOULDBLOCK) {
            sock->connecting = true;
            ReEnableIfAsync(sock, FD_CONNECT | FD_WRITE);
        }
        return Fail(err);
    }
    sock->connected = true;
    ReEnableIfAsync(sock, FD_CONNECT | FD_WRITE | FD_READ | FD_CLOSE);
    return Succeed(0);
}

int send(SOCKET s, const char* buf, int len, int flags)
{
    const auto sock = Live(s);
    if (!sock)
        return SOCKET_ERROR;
    if (len < 0 || (buf == nullptr && len > 0))
        return Fail(WSAEFAULT);
    if (sock->connecting)
        FinishConnect(*sock);
    // OnReady stores here an error it has already taken from the host. The exchange hands it to
    // one call and clears it, so the next send goes to the host again.
    if (const int taken = sock->takenError.exchange(0); taken != 0)
        return Fail(taken);
    int err = 0;
    const int n = win::host::Send(sock->fd, buf, len, flags, err);
    // Counts what the host took, not what was asked: if 400 of 1000 bytes are accepted, 400 are
    // added.
    if (n > 0 && sock->type == SOCK_STREAM)
        sock->bytesSent += static_cast<ULONGLONG>(n);
    // FD_WRITE is re-armed only after a would-block. Doing so after a successful send would post
    // another message whenever the socket was still writable.
    if (n < 0 && err == WSAEWOULDBLOCK)
        ReEnableIfAsync(sock, FD_WRITE);
    // No address was passed here, so the host's complaint about a missing destination becomes
    // Winsock's error for an unconnected socket.
    if (n < 0 && err == WSAEDESTADDRREQ)
        err = WSAENOTCONN;
    return HostResult(n, err);
}

int recv(SOCKET s, char* buf, int len, int flags)
{
    const auto sock = Live(s);
    if (!sock)
        return SOCKET_ERROR;
    if (len < 0 || (buf == nullptr && len > 0))
        return Fail(WSAEFAULT);
    if (const int taken = sock->takenError.exchange(0); taken != 0)
        return Fail(taken);
    int err = 0;
    const int n = sock->type == SOCK_DGRAM ? win::host::RecvFrom(sock->fd, buf, len, flags, nullptr, nullptr, err)
                                           : win::host::Recv(sock->fd, buf, len, flags, err);
    CountReceived(*sock, n, flags);
    // Re-armed after a peek or a failure too. If 1000 bytes wait and 400 are read, the other 600
    // keep the descriptor readable and bring another FD_READ, so a window may read once per
    // message.
    ReEnableIfAsync(sock, FD_READ | ((flags & MSG_OOB) ? FD_OOB : 0));
    return HostResult(n, err);
}

int sendto(SOCKET s, const char* buf, int len, int flags, const sockaddr* to, int tolen)
{
    const auto sock = Live(s);
    if (!sock)
        return SOCKET_ERROR;
    if (len < 0 || (buf == nullptr && len > 0))
        return Fail(WSAEFAULT);
    // A stream ignores the address and a missing address means the connected peer, so both become
    // a plain send with its own checks and counting.
    if (to == nullptr || sock->type == SOCK_STREAM)
        return send(s, buf, len, flags);
    if (tolen < static_cast<int>(sizeof(sockaddr_in)))
        return Fail(WSAEFAULT);
    if (!win::LoopbackGuardCheck(to, tolen, "sendto"))
        return Fail(WSAENETUNREACH);
    int err = 0;
    const int n = win::host::SendTo(sock->fd, buf, len, flags, to, static_cast<int>(sizeof(sockaddr_in)), err);
    if (n < 0 && err == WSAEWOULDBLOCK)
        ReEnableIfAsync(sock, FD_WRITE);
    if (n < 0 && err == WSAEACCES)
        err = WSAEACCES; // a broadcast without SO_BROADCAST, as Windows reports it
    return HostResult(n, err);
}

int recvfrom(SOCKET s, char* buf, int len, int flags, sockaddr* from, int* fromlen)
{
    const auto sock = Live(s);
    if (!sock)
        return SOCKET_ERROR;
    if (len < 0 || (buf == nullptr && len > 0))
        return Fail(WSAEFAULT);
    // Checked before the read, so an address buffer that is too small does not cost the caller a
    // datagram.
    if (from != nullptr && (fromlen == nullptr || *fromlen < static_cast<int>(sizeof(sockaddr_in))))
        return Fail(WSAEFAULT);
    int err = 0;
    const int n = win::host::RecvFrom(sock->fd, buf, len, flags, from, fromlen, err);
    CountReceived(*sock, n, flags);
    ReEnableIfAsync(sock, FD_READ);
    return HostResult(n, err);
}

int shutdown(SOCKET s, int how)
{
    const auto sock = Live(s);
    if (!sock)
        return SOCKET_ERROR;
    if (how < SD_RECEIVE || how > SD_BOTH)
        return Fail(WSAEINVAL);
    int err = 0;
    const int result = win::host::Shutdown(sock->fd, how, err);
    return HostResult(result, err);
}

int ioctlsocket(SOCKET s, LONG cmd, u_long* argp)
{
    const auto sock = Live(s);
    if (!sock)
        return SOCKET_ERROR;
    if (argp == nullptr)
        return Fail(WSAEFAULT);
    int err = 0;
    // FIONBIO has its top bit set and can arrive as a negative LONG; comparing both sides as DWORD
    // makes them match.
    if (static_cast<DWORD>(cmd) == static_cast<DWORD>(FIONBIO)) {
        // A socket with notifications stays non-blocking, as Windows insists.
        if (*argp == 0 && sock->registered != 0)
            return Fail(WSAEINVAL);
        if (win::host::SetNonBlocking(sock->fd, *argp != 0, err) < 0)
            return Fail(err);
        sock->nonBlocking = *argp != 0;
        return Succeed(0);
    }
    if (static_cast<DWORD>(cmd) == static_cast<DWORD>(FIONREAD)) {
        const int n = win::host::BytesReadable(sock->fd, err);
        if (n < 0)
            return Fail(err);
        *argp = static_cast<u_long>(n);
        return Succeed(0);
    }
    return Fail(WSAEINVAL);
}

int setsockopt(SOCKET s, int level, int optname, const char* optval, int optlen)
{
    const auto sock = Live(s);
    if (!sock)
        return SOCKET_ERROR;
    // The guard only takes a note here; the option still goes to the host.
    if (level == SOL_SOCKET && optname == SO_BROADCAST && win::LoopbackGuardActive())
        win::LoopbackGuardNote("setsockopt SO_BROADCAST requested");
    int err = 0;
    const int result = win::host::SetOption(sock->fd, level, optname, optval, optlen, err);
    return HostResult(result, err);
}

int getsockopt(SOCKET s, int level, int optname, char* optval, int* optlen)
{
    const auto sock = Live(s);
    if (!sock)
        return SOCKET_ERROR;
    if (sock->connecting && level == SOL_SOCKET && optname == SO_ERROR && optval != nullptr && optlen != nullptr &&
        *optlen >= static_cast<int>(sizeof(int))) {
        // Reading the outcome of a connect consumes it, as the host does.
        const int outcome = FinishConnect(*sock);
        // A connect still under way reads as 0, no error so far, and stays pending for a later
        // query.
        const int value = outcome == WSAEWOULDBLOCK ? 0 : outcome;
        std::memcpy(optval, &value, sizeof value);
        *optlen = sizeof value;
        return Succeed(0);
    }
    if (level == SOL_SOCKET && optname == SO_ERROR && optval != nullptr && optlen != nullptr
        && *optlen >= static_cast<int>(sizeof(int)) && sock->takenError != 0) {
        // An error OnReady took, such as 10054 after a reset, is reported once; the next query
        // goes to the host.
        const int value = sock->takenError.exchange(0);
        std::memcpy(optval, &value, sizeof value);
        *optlen = sizeof value;
        return Succeed(0);
    }
    int err = 0;
    const int result = win::host::GetOption(sock->fd, level, optname, optval, optlen, err);
    return HostResult(result, err);
}

int getsockname(SOCKET s, sockaddr* name, int* namelen)
{
    const auto sock = Live(s);
    if (!sock)
        return SOCKET_ERROR;
    if (sock->family == AF_UNIX)
        return sock->localPath.empty() ? Fail(WSAEINVAL) : LocalName(sock, false, name, namelen);
    int err = 0;
    const int r = win::host::SockName(sock->fd, name, namelen, false, err);
    // An unbound socket has no name on Windows.
    if (r == 0 && reinterpret_cast<const sockaddr_in*>(name)->sin_port == 0 &&
        reinterpret_cast<const sockaddr_in*>(name)->sin_addr.S_un.S_addr == 0)
        return Fail(WSAEINVAL);
    return HostResult(r, err);
}

int getpeername(SOCKET s, sockaddr* name, int* namelen)
{
    const auto sock = Live(s);
    if (!sock)
        return SOCKET_ERROR;
    if (sock->family == AF_UNIX)
        return LocalName(sock, true, name, namelen);
    int err = 0;
    const int result = win::host::SockName(sock->fd, name, namelen, true, err);
    return HostResult(result, err);
}

// A linear search; the second bound keeps it inside the array even if fd_count is above 64.
int __WSAFDIsSet(SOCKET fd, fd_set* set)
{
    if (set == nullptr)
        return 0;
    for (u_int i = 0; i < set->fd_count && i < FD_SETSIZE; ++i)
        if (set->fd_array[i] == fd)
            return 1;
    return 0;
}

// A duplicate or a 65th socket is dropped without a sign, as there is no result to return;
// FD_ISSET tells whether the socket is in the set.
void win::FdSet(SOCKET fd, fd_set* set)
{
    if (set == nullptr || __WSAFDIsSet(fd, set) || set->fd_count >= FD_SETSIZE)
        return;
    set->fd_array[set->fd_count++] = fd;
}

void win::FdClr(SOCKET fd, fd_set* set)
{
    if (set == nullptr)
        return;
    for (u_int i = 0; i < set->fd_count && i < FD_SETSIZE; ++i) {
        if (set->fd_array[i] != fd)
            continue;
        // The last entry fills the gap, so order is not kept: clearing 5 from {5, 9, 12} leaves
        // {12, 9}.
        set->fd_array[i] = set->fd_array[set->fd_count - 1];
        --set->fd_count;
        return;
    }
}
