// The host side of the layer's sockets: POSIX calls with their errors mapped to Winsock's numbers.
#include "win/winsockhost.h"

#include <cerrno>
#include <cstddef>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace win::host {

namespace {

// Winsock's numbers; the layer's header cannot be included beside the host's.
constexpr int kSolSocket = 0xffff;
constexpr int kIpprotoTcp = 6;
// Grouped in rising order of number. MapErrno returns these, and SetOption, GetOption, RecvFrom
// and the local-socket calls also store some of them in err directly, where no errno exists to
// map.
constexpr int kEINTR = 10004, kEACCES = 10013, kEFAULT = 10014, kEINVAL = 10022, kEMFILE = 10024,
              kEWOULDBLOCK = 10035, kEALREADY = 10037, kENOTSOCK = 10038, kEDESTADDRREQ = 10039, kEMSGSIZE = 10040,
              kENOPROTOOPT = 10042, kEPROTONOSUPPORT = 10043, kEOPNOTSUPP = 10045, kEAFNOSUPPORT = 10047,
              kEADDRINUSE = 10048, kEADDRNOTAVAIL = 10049, kENETDOWN = 10050, kENETUNREACH = 10051,
              kECONNABORTED = 10053, kECONNRESET = 10054, kENOBUFS = 10055, kEISCONN = 10056, kENOTCONN = 10057,
              kESHUTDOWN = 10058, kETIMEDOUT = 10060, kECONNREFUSED = 10061, kENAMETOOLONG = 10063, kEHOSTUNREACH = 10065;
// kTcpNoDelay is matched with level kIpprotoTcp, the rest with kSolSocket; the same number under
// the other level would mean another option, so HostOption tests level and name together.
constexpr int kOptReuseAddr = 0x0004, kOptKeepAlive = 0x0008, kOptBroadcast = 0x0020, kOptLinger = 0x0080,
              kOptOobInline = 0x0100, kOptSndBuf = 0x1001, kOptRcvBuf = 0x1002, kOptError = 0x1007,
              kOptType = 0x1008, kOptAcceptConn = 0x0002, kTcpNoDelay = 0x0001;
// The caller's socket types. Socket turns them into the host's SOCK_ constants and GetOption turns
// SO_TYPE back, so neither side relies on the numbers being equal.
constexpr int kLayerDgram = 2, kLayerStream = 1;

// Must run straight after the failing call, before anything else can overwrite errno. It returns
// -1 so that callers can use it as the failure arm of a conditional expression.
int Failed(int& err)
{
    err = MapErrno(errno);
    return -1;
}

// Builds the host's flags bit by bit because the two sides number them differently: 0x3 becomes
// MSG_NOSIGNAL | MSG_OOB | MSG_PEEK. Bits not tested here are dropped. MSG_NOSIGNAL is in the
// result so that sending to a closed peer fails with EPIPE instead of raising SIGPIPE; the
// receiving calls mask it off again.
int HostFlags(int flags)
{
    // MSG_DONTROUTE is accepted and has nothing to do on a loopback link.
    int host = MSG_NOSIGNAL;
    if (flags & 0x1)
        host |= MSG_OOB;
    if (flags & 0x2)
        host |= MSG_PEEK;
    return host;
}

// Translates a Winsock level and name into the host's pair. The outputs are meaningful only when
// it returns true, since hostLevel may already be set when the name turns out to be unknown.
// SetOption and GetOption report false as kENOPROTOOPT.
bool HostOption(int level, int name, int& hostLevel, int& hostName)
{
    if (level == kSolSocket) {
        hostLevel = SOL_SOCKET;
        switch (name) {
        case kOptReuseAddr: hostName = SO_REUSEADDR; return true;
        case kOptBroadcast: hostName = SO_BROADCAST; return true;
        case kOptRcvBuf: hostName = SO_RCVBUF; return true;
        case kOptSndBuf: hostName = SO_SNDBUF; return true;
        case kOptLinger: hostName = SO_LINGER; return true;
        case kOptError: hostName = SO_ERROR; return true;
        case kOptKeepAlive: hostName = SO_KEEPALIVE; return true;
        case kOptType: hostName = SO_TYPE; return true;
        case kOptAcceptConn: hostName = SO_ACCEPTCONN; return true;
        case kOptOobInline: hostName = SO_OOBINLINE; return true;
        default: return false;
        }
    }
    if (level == kIpprotoTcp && name == kTcpNoDelay) {
        hostLevel = IPPROTO_TCP;
        hostName = TCP_NODELAY;
        return true;
    }
    return false;
}

} // namespace

// Several host errors share one Winsock number, so the mapping cannot be reversed. Zero stays
// zero, which lets PendingError and GetOption pass an SO_ERROR value straight through when no
// error is pending.
int MapErrno(int e)
{
    switch (e) {
    case 0: return 0;
    case EINTR: return kEINTR;
    case EACCES:
    case EPERM: return kEACCES;
    case EFAULT: return kEFAULT;
    case EINVAL: return kEINVAL;
    case EMFILE:
    case ENFILE: return kEMFILE;
    case EAGAIN:
    // Winsock reports a non-blocking connect that has begun as "would block", so EINPROGRESS joins
    // EAGAIN here and not EALREADY.
    case EINPROGRESS: return kEWOULDBLOCK;
    case EALREADY: return kEALREADY;
    case EBADF:
    case ENOTSOCK: return kENOTSOCK;
    case EDESTADDRREQ: return kEDESTADDRREQ;
    case EMSGSIZE: return kEMSGSIZE;
    case ENOPROTOOPT: return kENOPROTOOPT;
    case EPROTONOSUPPORT: return kEPROTONOSUPPORT;
    case EOPNOTSUPP: return kEOPNOTSUPP;
    case EAFNOSUPPORT: return kEAFNOSUPPORT;
    case EADDRINUSE: return kEADDRINUSE;
    case EADDRNOTAVAIL: return kEADDRNOTAVAIL;
    case ENETDOWN: return kENETDOWN;
    case ENETUNREACH: return kENETUNREACH;
    case ECONNABORTED: return kECONNABORTED;
    case ECONNRESET:
    // A send on a broken connection gives EPIPE on the host; callers see it as a reset, 10054.
    case EPIPE: return kECONNRESET;
    case ENOBUFS:
    case ENOMEM: return kENOBUFS;
    case EISCONN: return kEISCONN;
    case ENOTCONN: return kENOTCONN;
    case ESHUTDOWN: return kESHUTDOWN;
    case ETIMEDOUT: return kETIMEDOUT;
    case ECONNREFUSED: return kECONNREFUSED;
    case EHOSTUNREACH: return kEHOSTUNREACH;
    case ENAMETOOLONG: return kENAMETOOLONG;
    // An errno without a case becomes 10022. A call for which such an errno has a more exact
    // meaning must test it before mapping, as ConnectLocal does with ENOENT.
    default: return kEINVAL;
    }
}

// Family 1 gives a Unix-domain socket and any other value an Internet one; likewise any type but
// kLayerDgram gives a stream. Protocol 0 lets the host choose the one that fits the type.
int Socket(int family, int type, int& err)
{
    const int hostType = type == kLayerDgram ? SOCK_DGRAM : SOCK_STREAM;
    // SOCK_CLOEXEC closes the descriptor on exec, so a program started by this process does not
    // inherit it and hold the connection open. Accept asks for the same.
    const int fd = ::socket(family == 1 ? AF_UNIX : AF_INET, hostType | SOCK_CLOEXEC, 0);
    return fd < 0 ? Failed(err) : fd;
}

// Hands back the host's plain result; with no err parameter, a failure leaves its reason in errno.
int Close(int fd) { return ::close(fd); }

int Bind(int fd, const void* addr, int len, int& err)
{
    return ::bind(fd, static_cast<const ::sockaddr*>(addr), static_cast<socklen_t>(len)) < 0 ? Failed(err) : 0;
}

int Listen(int fd, int backlog, int& err)
{
    // Caps the queue length: a request for 0x7fffffff becomes 4096, while smaller values pass
    // unchanged.
    return ::listen(fd, backlog > 4096 ? 4096 : backlog) < 0 ? Failed(err) : 0;
}

// Returns the new descriptor, which the caller must close. The peer is received into a
// sockaddr_storage, which has room for either family, and is then cut to what the caller's buffer
// holds.
int Accept(int fd, void* addr, int* len, int& err)
{
    ::sockaddr_storage peer {};
    socklen_t peerLen = sizeof peer;
    const int client = ::accept4(fd, reinterpret_cast<::sockaddr*>(&peer), &peerLen, SOCK_CLOEXEC);
    if (client < 0)
        return Failed(err);
    // The address is optional; the connection has been accepted by now and is returned without it.
    if (addr == nullptr || len == nullptr)
        return client;
    if (peer.ss_family == AF_UNIX) {
        // Clients of a local socket are unnamed: the family alone.
        unsigned char local[kLocalAddressLength] {};
        // The family is a 16-bit field stored low byte first, so setting byte 0 to 1 gives family
        // 1; the zeroes after it form the empty path.
        local[0] = 1;
        // Copies no more than the caller has room for, and nothing for a negative length. *len
        // then receives the full length, so with 16 bytes of room 16 are copied and 110 is
        // reported.
        const int n = *len < kLocalAddressLength ? *len : kLocalAddressLength;
        std::memcpy(addr, local, static_cast<size_t>(n > 0 ? n : 0));
        *len = kLocalAddressLength;
        return client;
    }
    const int n = *len < static_cast<int>(sizeof(::sockaddr_in)) ? *len : static_cast<int>(sizeof(::sockaddr_in));
    std::memcpy(addr, &peer, static_cast<size_t>(n > 0 ? n : 0));
    *len = static_cast<int>(sizeof(::sockaddr_in));
    return client;
}

namespace {

// Fills in a for BindLocal and ConnectLocal, which pass it zeroed. On false it has set err itself,
// with a Winsock number rather than an errno, so the callers return -1 without going through
// Failed.
bool LocalAddress(const std::string& hostPath, ::sockaddr_un& a, int& err)
{
    // The test is >= because the terminating zero must fit too: with a 108-byte sun_path the
    // longest path accepted is 107 bytes.
    if (hostPath.empty() || hostPath.size() >= sizeof a.sun_path) {
        err = hostPath.empty() ? kEINVAL : kENAMETOOLONG;
        return false;
    }
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path, hostPath.c_str(), hostPath.size() + 1);
    return true;
}

} // namespace

int BindLocal(int fd, const std::string& hostPath, int& err)
{
    ::sockaddr_un a {};
    if (!LocalAddress(hostPath, a, err))
        return -1;
    return ::bind(fd, reinterpret_cast<const ::sockaddr*>(&a), sizeof a) < 0 ? Failed(err) : 0;
}

int ConnectLocal(int fd, const std::string& hostPath, int& err)
{
    ::sockaddr_un a {};
    if (!LocalAddress(hostPath, a, err))
        return -1;
    int r;
    // A signal can interrupt the call before it has an outcome; EINTR is retried here rather than
    // shown to the caller.
    do
        r = ::connect(fd, reinterpret_cast<const ::sockaddr*>(&a), sizeof a);
    while (r < 0 && errno == EINTR);
    // A path with no listener behind it is refused, as Windows reports it.
    if (r < 0 && (errno == ENOENT || errno == ECONNREFUSED)) {
        // Set by hand because MapErrno has no case for ENOENT and would turn a missing socket file
        // into 10022.
        err = kECONNREFUSED;
        return -1;
    }
    return r < 0 ? Failed(err) : 0;
}

// Asks the host for either end's address and derives the path from the length it returns in n,
// since an unnamed socket has no path bytes at all.
int LocalName(int fd, bool peer, std::string& hostPath, int& err)
{
    ::sockaddr_un a {};
    socklen_t n = sizeof a;
    const int r = peer ? ::getpeername(fd, reinterpret_cast<::sockaddr*>(&a), &n)
                       : ::getsockname(fd, reinterpret_cast<::sockaddr*>(&a), &n);
    if (r < 0)
        return Failed(err);
    // For an unnamed socket n covers just the family, so pathBytes is 0 and hostPath becomes "".
    // The comparison also keeps the unsigned subtraction from wrapping round.
    const size_t pathBytes = n > offsetof(::sockaddr_un, sun_path) ? n - offsetof(::sockaddr_un, sun_path) : 0;
    // strnlen stops at the first zero, because the returned length may count the terminator or
    // padding after the path.
    hostPath.assign(a.sun_path, strnlen(a.sun_path, pathBytes));
    return 0;
}

// On a non-blocking socket the usual first answer is -1 with 10035, from EINPROGRESS: the attempt
// goes on, and its outcome is read later through Poll and PendingError.
int Connect(int fd, const void* addr, int len, int& err)
{
    int r;
    do
        r = ::connect(fd, static_cast<const ::sockaddr*>(addr), static_cast<socklen_t>(len));
    while (r < 0 && errno == EINTR);
    return r < 0 ? Failed(err) : 0;
}

// May send less than len, above all on a non-blocking socket; the result is the number of bytes
// the host took, and the caller must send the rest.
int Send(int fd, const char* buf, int len, int flags, int& err)
{
    const ssize_t n = ::send(fd, buf, static_cast<size_t>(len), HostFlags(flags));
    return n < 0 ? Failed(err) : static_cast<int>(n);
}

// Returns 0 when a stream's peer has finished sending, so 0 is not an error. An interrupted wait
// is resumed.
int Recv(int fd, char* buf, int len, int flags, int& err)
{
    ssize_t n;
    do
        n = ::recv(fd, buf, static_cast<size_t>(len), HostFlags(flags) & ~MSG_NOSIGNAL);
    while (n < 0 && errno == EINTR);
    return n < 0 ? Failed(err) : static_cast<int>(n);
}

int SendTo(int fd, const char* buf, int len, int flags, const void* addr, int addrLen, int& err)
{
    const ssize_t n = ::sendto(fd, buf, static_cast<size_t>(len), HostFlags(flags),
                               static_cast<const ::sockaddr*>(addr), static_cast<socklen_t>(addrLen));
    return n < 0 ? Failed(err) : static_cast<int>(n);
}

// Uses recvmsg instead of recvfrom because msg_flags then tells whether the datagram was cut
// short, which the byte count alone cannot show.
int RecvFrom(int fd, char* buf, int len, int flags, void* addr, int* addrLen, int& err)
{
    ::sockaddr_in from {};
    iovec iov { buf, static_cast<size_t>(len) };
    msghdr msg {};
    msg.msg_name = &from;
    msg.msg_namelen = sizeof from;
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    ssize_t n;
    do
        n = ::recvmsg(fd, &msg, HostFlags(flags) & ~MSG_NOSIGNAL);
    while (n < 0 && errno == EINTR);
    if (n < 0)
        return Failed(err);
    // Done before the truncation test, so the caller learns the sender even when the call goes on
    // to fail with 10040.
    if (addr != nullptr && addrLen != nullptr) {
        const int copy = *addrLen < static_cast<int>(sizeof from) ? *addrLen : static_cast<int>(sizeof from);
        std::memcpy(addr, &from, static_cast<size_t>(copy > 0 ? copy : 0));
        *addrLen = static_cast<int>(sizeof from);
    }
    // A 1500-byte datagram read into 512 bytes leaves its first 512 in buf and sets MSG_TRUNC; the
    // result is -1 although data was delivered, and the rest of the datagram is gone.
    if (msg.msg_flags & MSG_TRUNC) {
        err = kEMSGSIZE;
        return -1;
    }
    return static_cast<int>(n);
}

int Shutdown(int fd, int how, int& err)
{
    // 0 and 1 close the receiving or the sending half; any other value closes both.
    const int hostHow = how == 0 ? SHUT_RD : how == 1 ? SHUT_WR : SHUT_RDWR;
    return ::shutdown(fd, hostHow) < 0 ? Failed(err) : 0;
}

int SetNonBlocking(int fd, bool on, int& err)
{
    // Reads the current flags first so that only O_NONBLOCK changes; F_SETFL replaces the whole
    // set of status flags.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0)
        return Failed(err);
    return ::fcntl(fd, F_SETFL, on ? flags | O_NONBLOCK : flags & ~O_NONBLOCK) < 0 ? Failed(err) : 0;
}

int BytesReadable(int fd, int& err)
{
    int n = 0;
    return ::ioctl(fd, FIONREAD, &n) < 0 ? Failed(err) : n;
}

// Checks the option before the value, so an unknown option gives kENOPROTOOPT even when value is
// null. Options other than SO_LINGER reach the host as an int.
int SetOption(int fd, int level, int name, const char* value, int len, int& err)
{
    int hostLevel = 0;
    int hostName = 0;
    if (!HostOption(level, name, hostLevel, hostName)) {
        err = kENOPROTOOPT;
        return -1;
    }
    if (value == nullptr) {
        err = kEFAULT;
        return -1;
    }
    // Winsock's linger record is two 16-bit fields and the host's is two ints, so it cannot be
    // passed through. On and 5 seconds arrive as the shorts 1 and 5 and leave as the ints 1 and 5;
    // any non-zero switch becomes 1.
    if (hostLevel == SOL_SOCKET && hostName == SO_LINGER) {
        if (len < 4) {
            err = kEFAULT;
            return -1;
        }
        unsigned short parts[2];
        std::memcpy(parts, value, sizeof parts);
        const ::linger l { parts[0] != 0 ? 1 : 0, parts[1] };
        return ::setsockopt(fd, hostLevel, hostName, &l, sizeof l) < 0 ? Failed(err) : 0;
    }
    if (len < 1) {
        err = kEFAULT;
        return -1;
    }
    // Windows reads BOOL options from a single byte as well as from an int.
    int v = 0;
    // With four bytes or more the first four are read as an int; with fewer, the first byte alone.
    // The unsigned cast makes a byte of 0xff 255 rather than -1.
    if (len >= static_cast<int>(sizeof v))
        std::memcpy(&v, value, sizeof v);
    else
        v = static_cast<unsigned char>(value[0]);
    return ::setsockopt(fd, hostLevel, hostName, &v, sizeof v) < 0 ? Failed(err) : 0;
}

// The reverse of SetOption. *len must hold the buffer's size on entry and receives the number of
// bytes written: four, for the linger pair as for an int.
int GetOption(int fd, int level, int name, char* value, int* len, int& err)
{
    int hostLevel = 0;
    int hostName = 0;
    if (!HostOption(level, name, hostLevel, hostName)) {
        err = kENOPROTOOPT;
        return -1;
    }
    if (value == nullptr || len == nullptr) {
        err = kEFAULT;
        return -1;
    }
    if (hostLevel == SOL_SOCKET && hostName == SO_LINGER) {
        ::linger l {};
        socklen_t n = sizeof l;
        if (*len < 4) {
            err = kEFAULT;
            return -1;
        }
        if (::getsockopt(fd, hostLevel, hostName, &l, &n) < 0)
            return Failed(err);
        // Narrows the host's two ints to the pair of 16-bit fields the caller's record has.
        const unsigned short parts[2] { static_cast<unsigned short>(l.l_onoff),
                                        static_cast<unsigned short>(l.l_linger) };
        std::memcpy(value, parts, sizeof parts);
        *len = sizeof parts;
        return 0;
    }
    if (*len < static_cast<int>(sizeof(int))) {
        err = kEFAULT;
        return -1;
    }
    int v = 0;
    socklen_t n = sizeof v;
    if (::getsockopt(fd, hostLevel, hostName, &v, &n) < 0)
        return Failed(err);
    // The value itself is a host errno here and needs mapping like a failed call's; a pending
    // ECONNREFUSED is handed over as 10061. Reading SO_ERROR also clears it on the host, so a
    // second query gives 0.
    if (hostLevel == SOL_SOCKET && hostName == SO_ERROR)
        v = MapErrno(v);
    if (hostLevel == SOL_SOCKET && hostName == SO_TYPE)
        v = v == SOCK_DGRAM ? kLayerDgram : kLayerStream;
    std::memcpy(value, &v, sizeof v);
    *len = sizeof v;
    return 0;
}

// Unlike Accept, this refuses a buffer shorter than a whole sockaddr_in instead of filling part of
// it.
int SockName(int fd, void* addr, int* len, bool peer, int& err)
{
    if (addr == nullptr || len == nullptr || *len < static_cast<int>(sizeof(::sockaddr_in))) {
        err = kEFAULT;
        return -1;
    }
    ::sockaddr_in a {};
    socklen_t n = sizeof a;
    const int r = peer ? ::getpeername(fd, reinterpret_cast<::sockaddr*>(&a), &n)
                       : ::getsockname(fd, reinterpret_cast<::sockaddr*>(&a), &n);
    if (r < 0)
        return Failed(err);
    std::memcpy(addr, &a, sizeof a);
    *len = sizeof a;
    return 0;
}

// Waits on one socket. Asking for 3 waits for both directions; if the peer hangs up with data
// still unread, POLLIN and POLLHUP together come back as 5. Bit 4 can appear without being asked
// for, because poll reports errors and hang-ups regardless of the events requested.
int Poll(int fd, int events, int timeoutMs)
{
    pollfd p { fd, static_cast<short>(((events & 1) ? POLLIN : 0) | ((events & 2) ? POLLOUT : 0)), 0 };
    int n;
    do
        n = ::poll(&p, 1, timeoutMs);
    while (n < 0 && errno == EINTR);
    // There is no err parameter, so a time-out and a failed poll both read as "nothing ready".
    if (n <= 0)
        return 0;
    return ((p.revents & POLLIN) ? 1 : 0) | ((p.revents & POLLOUT) ? 2 : 0) |
           ((p.revents & (POLLERR | POLLHUP | POLLNVAL)) ? 4 : 0);
}

// fds, events and ready must each have count elements. The same descriptor may appear more than
// once, as it does when select is given it in several sets; each entry gets its own answer.
int PollMany(const int* fds, const int* events, int* ready, int count, int timeoutMs, int& err)
{
    std::vector<pollfd> p(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        p[static_cast<size_t>(i)] = pollfd { fds[i],
            static_cast<short>(((events[i] & 1) ? POLLIN : 0) | ((events[i] & 2) ? POLLOUT : 0)), 0 };
    const int n = ::poll(p.data(), p.size(), timeoutMs);
    if (n < 0)
        return Failed(err);
    // Runs after a time-out as well, so ready is filled with zeroes then. On failure it is left
    // untouched.
    for (int i = 0; i < count; ++i) {
        const short r = p[static_cast<size_t>(i)].revents;
        ready[i] = ((r & POLLIN) ? 1 : 0) | ((r & POLLOUT) ? 2 : 0) | ((r & (POLLERR | POLLHUP)) ? 4 : 0);
    }
    return n;
}

// Reading takes the error away from the host, so a caller that needs it again must keep it. If the
// query itself fails, that failure's number is returned instead.
int PendingError(int fd)
{
    int v = 0;
    socklen_t n = sizeof v;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &v, &n) < 0)
        return MapErrno(errno);
    return MapErrno(v);
}

int Peek(int fd, int& err)
{
    char c;
    // MSG_PEEK leaves the byte for the next Recv, and MSG_DONTWAIT keeps the call from blocking
    // even on a blocking socket.
    const ssize_t n = ::recv(fd, &c, 1, MSG_PEEK | MSG_DONTWAIT);
    return n < 0 ? Failed(err) : static_cast<int>(n);
}

// Success is 0. POSIX does not promise a terminating zero for a name that was cut, so the caller
// has to provide one.
int HostName(char* name, int len) { return ::gethostname(name, static_cast<size_t>(len)); }

// Applies to the whole process: writing to a closed pipe or socket then fails with EPIPE instead
// of ending the program, including writes that do not carry MSG_NOSIGNAL.
void IgnoreBrokenPipe() { ::signal(SIGPIPE, SIG_IGN); }

} // namespace win::host
