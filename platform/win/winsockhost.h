// Host calls of the layer's sockets, kept apart from win/winsock.h because the host's socket headers declare the
// same names. Each returns its result, or -1 with the Winsock error number in err.
#pragma once

#include <string>
#include <vector>

// Addresses are the 16 bytes of a sockaddr_in, whose layout the host shares.
namespace win::host {

// family: 2 for the Internet, 1 for a local (Unix-domain) stream socket.
int Socket(int family, int type, int& err);
int Close(int fd);
int Bind(int fd, const void* addr, int len, int& err);
int Listen(int fd, int backlog, int& err);
// The peer's address goes into addr: a sockaddr_in, or for a local socket the family 1 and an empty path
// (kLocalAddressLength bytes).
int Accept(int fd, void* addr, int* len, int& err);
constexpr int kLocalAddressLength = 110;
constexpr int kLocalPathLength = 108;
int BindLocal(int fd, const std::string& hostPath, int& err);
int ConnectLocal(int fd, const std::string& hostPath, int& err);
// The host path of a local socket's own name or its peer's ("" when unnamed).
int LocalName(int fd, bool peer, std::string& hostPath, int& err);
int Connect(int fd, const void* addr, int len, int& err);
int Send(int fd, const char* buf, int len, int flags, int& err);
int Recv(int fd, char* buf, int len, int flags, int& err);
int SendTo(int fd, const char* buf, int len, int flags, const void* addr, int addrLen, int& err);
// A datagram longer than len fills buf and fails with WSAEMSGSIZE.
int RecvFrom(int fd, char* buf, int len, int flags, void* addr, int* addrLen, int& err);
int Shutdown(int fd, int how, int& err);
int SetNonBlocking(int fd, bool on, int& err);
int BytesReadable(int fd, int& err);
int SetOption(int fd, int level, int name, const char* value, int len, int& err);
int GetOption(int fd, int level, int name, char* value, int* len, int& err);
int SockName(int fd, void* addr, int* len, bool peer, int& err);
// poll: events are 1 (readable), 2 (writable); returns ready bits, 4 for hang-up or error; timeoutMs < 0 waits.
int Poll(int fd, int events, int timeoutMs);
// Poll over several descriptors: events and ready as for Poll; returns how many are ready, -1 with err.
int PollMany(const int* fds, const int* events, int* ready, int count, int timeoutMs, int& err);
// The pending error of a socket (SO_ERROR) as a Winsock number, 0 when none.
int PendingError(int fd);
// > 0 when data is waiting, 0 at end of stream, -1 with err when the connection failed (or nothing waits: 10035).
int Peek(int fd, int& err);
int HostName(char* name, int len);
void IgnoreBrokenPipe();
int MapErrno(int e);

} // namespace win::host
