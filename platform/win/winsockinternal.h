// The records behind SOCKET values and the host calls they use. The host calls live in a file of their own
// (winsockhost.cpp) because the host's socket headers declare the same names as the layer's.
#pragma once

#include "win/winsock.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

namespace win::sock {

struct Socket {
    int fd = -1;
    SOCKET self = 0; // its value in the handle table
    int type = SOCK_STREAM;
    int family = AF_INET;
    std::string localPath; // AF_UNIX: the path as bound, in the caller's form
    std::mutex mutex;
    bool nonBlocking = false;
    bool listening = false;
    bool connecting = false; // a non-blocking connect is under way
    bool connected = false;  // a stream socket with a peer (connected or accepted)
    // WSAAsyncSelect: registered events, those that may be posted now, and the watch on the owner thread.
    HWND hwnd = nullptr;
    UINT message = 0;
    LONG registered = 0;
    LONG enabled = 0;
    bool closeNotified = false;
    // An error the notifications' watch took from the host (a reset seen by its peek, a failed connect): the host
    // reports such an error once, so it is kept for the next recv, send or SO_ERROR query to report.
    std::atomic<int> takenError { 0 };
    int watchId = 0;
    DWORD ownerThread = 0;
    // A stream's bytes so far, sent and received (see SocketSliceInfo).
    std::atomic<ULONGLONG> bytesSent { 0 };
    std::atomic<ULONGLONG> bytesReceived { 0 };
};
using SocketPtr = std::shared_ptr<Socket>;

// The live socket behind s, or null with WSAENOTSOCK set.
SocketPtr Find(SOCKET s);
int Fail(int wsaError);
int Succeed(int result);
bool Started();

// WSAAsyncSelect's re-enabling: events becomes postable again and the watch follows.
void ReEnable(const SocketPtr& sock, LONG events);
// Stops notifications (closesocket, WSAAsyncSelect with no events).
void StopNotifications(Socket& sock);
// A connect under way that has finished: connecting ends, connected follows its outcome; the outcome's error.
int FinishConnect(Socket& sock);

} // namespace win::sock
