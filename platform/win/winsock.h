// Winsock-shaped sockets over the host's sockets. SOCKET values come from the handle table; errors are Winsock's
// numbers, kept in the thread's last error (WSAGetLastError is GetLastError, as on Windows). A successful call
// leaves the last error at 0. Sends never raise SIGPIPE: a send to a closed peer fails with WSAECONNRESET.
#pragma once

#include "win/wintypes.h"

#include <cstdint>
#include <functional>

// The host's C library already names these (u_long as its 64-bit unsigned long); the same types are repeated here.
typedef unsigned char u_char;
typedef unsigned short u_short;
typedef unsigned int u_int;
typedef unsigned long u_long;

#define INVALID_SOCKET (static_cast<SOCKET>(~static_cast<SOCKET>(0)))
#define SOCKET_ERROR (-1)

#define AF_UNSPEC 0
#define AF_UNIX 1
#define AF_INET 2
#define PF_INET AF_INET
#define SOCK_STREAM 1
#define SOCK_DGRAM 2
#define IPPROTO_IP 0
#define IPPROTO_TCP 6
#define IPPROTO_UDP 17

#define INADDR_ANY static_cast<u_long>(0x00000000)
#define INADDR_LOOPBACK 0x7f000001
#define INADDR_BROADCAST static_cast<u_long>(0xffffffff)
#define INADDR_NONE 0xffffffff

#define MSG_OOB 0x1
#define MSG_PEEK 0x2
#define MSG_DONTROUTE 0x4

#define SOL_SOCKET 0xffff
#define SO_DEBUG 0x0001
#define SO_ACCEPTCONN 0x0002
#define SO_REUSEADDR 0x0004
#define SO_KEEPALIVE 0x0008
#define SO_DONTROUTE 0x0010
#define SO_BROADCAST 0x0020
#define SO_LINGER 0x0080
#define SO_OOBINLINE 0x0100
#define SO_SNDBUF 0x1001
#define SO_RCVBUF 0x1002
#define SO_ERROR 0x1007
#define SO_TYPE 0x1008
#define TCP_NODELAY 0x0001

#define SD_RECEIVE 0
#define SD_SEND 1
#define SD_BOTH 2

#define FIONREAD 0x4004667F
#define FIONBIO 0x8004667E

#define SOMAXCONN 0x7fffffff

// WSAAsyncSelect events; the reply's low word is the event, the high word the error.
#define FD_READ 0x01
#define FD_WRITE 0x02
#define FD_OOB 0x04
#define FD_ACCEPT 0x08
#define FD_CONNECT 0x10
#define FD_CLOSE 0x20
#define WSAMAKESELECTREPLY(event, error) \
    (static_cast<LPARAM>(static_cast<DWORD>((event) & 0xffff) | (static_cast<DWORD>(error) << 16)))
#define WSAGETSELECTEVENT(lParam) (static_cast<WORD>(static_cast<DWORD>(lParam) & 0xffff))
#define WSAGETSELECTERROR(lParam) (static_cast<WORD>((static_cast<DWORD>(lParam) >> 16) & 0xffff))

#define WSABASEERR 10000
#define WSAEINTR 10004
#define WSAEBADF 10009
#define WSAEACCES 10013
#define WSAEFAULT 10014
#define WSAEINVAL 10022
#define WSAEMFILE 10024
#define WSAEWOULDBLOCK 10035
#define WSAEINPROGRESS 10036
#define WSAEALREADY 10037
#define WSAENOTSOCK 10038
#define WSAEDESTADDRREQ 10039
#define WSAEMSGSIZE 10040
#define WSAEPROTOTYPE 10041
#define WSAENOPROTOOPT 10042
#define WSAEPROTONOSUPPORT 10043
#define WSAESOCKTNOSUPPORT 10044
#define WSAEOPNOTSUPP 10045
#define WSAEAFNOSUPPORT 10047
#define WSAEADDRINUSE 10048
#define WSAEADDRNOTAVAIL 10049
#define WSAENETDOWN 10050
#define WSAENETUNREACH 10051
#define WSAENETRESET 10052
#define WSAECONNABORTED 10053
#define WSAECONNRESET 10054
#define WSAENOBUFS 10055
#define WSAEISCONN 10056
#define WSAENOTCONN 10057
#define WSAESHUTDOWN 10058
#define WSAETIMEDOUT 10060
#define WSAECONNREFUSED 10061
#define WSAENAMETOOLONG 10063
#define WSAEHOSTUNREACH 10065
#define WSASYSNOTREADY 10091
#define WSAVERNOTSUPPORTED 10092
#define WSANOTINITIALISED 10093
#define WSAHOST_NOT_FOUND 11001

#define MAKEWORD(a, b) (static_cast<WORD>((static_cast<BYTE>(a)) | (static_cast<WORD>(static_cast<BYTE>(b)) << 8)))

struct in_addr {
    union {
        struct {
            u_char s_b1, s_b2, s_b3, s_b4;
        } S_un_b;
        struct {
            u_short s_w1, s_w2;
        } S_un_w;
        ULONG S_addr;
    } S_un;
};
#define s_addr S_un.S_addr
// Same layout as the host's: family, port and address in network order, eight bytes of padding.
struct sockaddr {
    u_short sa_family;
    char sa_data[14];
};
struct sockaddr_in {
    short sin_family;
    u_short sin_port;
    in_addr sin_addr;
    char sin_zero[8];
};
// Unix-domain stream sockets (as Windows 10 offers them): the address is a path, which the layer maps like every
// file name; binding creates the file, which stays until it is deleted (closing the socket does not remove it).
#define UNIX_PATH_MAX 108
typedef u_short ADDRESS_FAMILY;
struct sockaddr_un {
    ADDRESS_FAMILY sun_family;
    char sun_path[UNIX_PATH_MAX];
};
typedef sockaddr_un SOCKADDR_UN;
typedef sockaddr_un* PSOCKADDR_UN;
typedef sockaddr SOCKADDR;
typedef sockaddr* LPSOCKADDR;
typedef sockaddr_in SOCKADDR_IN;

struct linger {
    u_short l_onoff;
    u_short l_linger;
};
// The host's timeval (tv_sec, tv_usec) serves as it is.
struct timeval;

// Winsock's set is a list of socket values, not a bit map; the host's fd_set and its macros are already declared
// by the C library's headers, so the layer's set takes the name through a macro.
#undef FD_SETSIZE
#undef FD_ZERO
#undef FD_SET
#undef FD_CLR
#undef FD_ISSET
#define FD_SETSIZE 64
struct WinsockFdSet {
    u_int fd_count;
    SOCKET fd_array[FD_SETSIZE];
};
#define fd_set WinsockFdSet

struct hostent {
    char* h_name;
    char** h_aliases;
    short h_addrtype;
    short h_length;
    char** h_addr_list;
};
#define h_addr h_addr_list[0]

#define WSADESCRIPTION_LEN 256
#define WSASYS_STATUS_LEN 128
struct WSADATA {
    WORD wVersion;
    WORD wHighVersion;
    unsigned short iMaxSockets;
    unsigned short iMaxUdpDg;
    char* lpVendorInfo;
    char szDescription[WSADESCRIPTION_LEN + 1];
    char szSystemStatus[WSASYS_STATUS_LEN + 1];
};
typedef WSADATA* LPWSADATA;

int WSAStartup(WORD wVersionRequested, LPWSADATA lpWSAData);
int WSACleanup();
int WSAGetLastError();
void WSASetLastError(int iError);

SOCKET socket(int af, int type, int protocol);
int closesocket(SOCKET s);
int bind(SOCKET s, const sockaddr* name, int namelen);
int listen(SOCKET s, int backlog);
SOCKET accept(SOCKET s, sockaddr* addr, int* addrlen);
int connect(SOCKET s, const sockaddr* name, int namelen);
int send(SOCKET s, const char* buf, int len, int flags);
int recv(SOCKET s, char* buf, int len, int flags);
int sendto(SOCKET s, const char* buf, int len, int flags, const sockaddr* to, int tolen);
int recvfrom(SOCKET s, char* buf, int len, int flags, sockaddr* from, int* fromlen);
int shutdown(SOCKET s, int how);
int select(int nfds, fd_set* readfds, fd_set* writefds, fd_set* exceptfds, const timeval* timeout);
int ioctlsocket(SOCKET s, LONG cmd, u_long* argp);
int setsockopt(SOCKET s, int level, int optname, const char* optval, int optlen);
int getsockopt(SOCKET s, int level, int optname, char* optval, int* optlen);
int getsockname(SOCKET s, sockaddr* name, int* namelen);
int getpeername(SOCKET s, sockaddr* name, int* namelen);
u_long inet_addr(const char* cp);
char* inet_ntoa(in_addr in);
u_short htons(u_short hostshort);
u_short ntohs(u_short netshort);
u_long htonl(u_long hostlong);
u_long ntohl(u_long netlong);
int gethostname(char* name, int namelen);
// Local names only: "localhost", this machine's name and dotted addresses; anything else fails (11001).
hostent* gethostbyname(const char* name);
// Posts msg to hWnd with wParam the socket and lParam WSAMAKESELECTREPLY(event, error) for the events in lEvent;
// the socket becomes non-blocking. 0 for lEvent stops the notifications.
int WSAAsyncSelect(SOCKET s, HWND hWnd, UINT wMsg, LONG lEvent);

int __WSAFDIsSet(SOCKET fd, fd_set* set);
namespace win {
void FdSet(SOCKET fd, fd_set* set);
void FdClr(SOCKET fd, fd_set* set);
} // namespace win
#define FD_ZERO(set) ((set)->fd_count = 0)
#define FD_SET(fd, set) win::FdSet((fd), (set))
#define FD_CLR(fd, set) win::FdClr((fd), (set))
#define FD_ISSET(fd, set) __WSAFDIsSet((fd), (set))

namespace win {

// Tests: makes the next WSAStartup calls fail with WSASYSNOTREADY (AfxSocketInit then returns FALSE).
void SetSocketStartupFailureForTesting(bool fail);

// The blocking wait of the framework's sockets, one slice at a time. By default a slice waits up to
// kSocketSliceMs of real time for the descriptor or a message to this thread. A hook (tests) may instead have
// the slice look once, without waiting, and move virtual time by one slice.
constexpr int kSocketSliceMs = 10;
enum class SocketSliceMode { RealWait, VirtualSlice };
struct SocketSliceInfo {
    SOCKET socket;
    ULONGLONG realMsWithoutBytes; // real time this wait has spent without the descriptor becoming ready
    // A stream's bytes so far: handed to send, and taken by recv (peeks not counted).
    ULONGLONG bytesSent;
    ULONGLONG bytesReceived;
};
using SocketSliceHook = std::function<SocketSliceMode(const SocketSliceInfo&)>;
void SetSocketSliceHook(SocketSliceHook hook);

enum class SocketSliceResult { Ready, Elapsed, Invalid };
// Waits one slice for s to become readable (forWrite false) or writable; host events are taken meanwhile and
// messages sent from other threads wake the wait. Invalid when s is not a live socket.
SocketSliceResult WaitSocketSlice(SOCKET s, bool forWrite, ULONGLONG realMsWithoutBytes);

} // namespace win
