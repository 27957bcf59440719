// The manager's TCP listener on loop-back and its connections. Requests are framed from their content (the protocol
// has no length prefix), answered one reply per request, in order, each reply written with one send. Socket events
// reach the window thread through WSAAsyncSelect, so the simulation stays on one thread.
#pragma once

#include "manager/FrameCodec.h"
#include "win/win32.h"
#include "win/winsock.h"

#include <deque>
#include <map>
#include <memory>
#include <string>

namespace kelvor {

class Kelvor;
class Simulation;

class TcpService {
public:
    TcpService(Kelvor& owner, Simulation& simulation);
    ~TcpService();
    TcpService(const TcpService&) = delete;
    TcpService& operator=(const TcpService&) = delete;

    bool Open(std::string& error); // the service window and the first listener
    bool OpenListener(std::string& error);
    void CloseListener();
    void CloseConnections();
    int Port() const { return port_; }
    int ConnectionCount() const { return static_cast<int>(connections_.size()); }
    // Sends the replies held by a fault rule; how many.
    int Release();
    long long Requests() const { return requests_; }
    long long Replies() const { return replies_; }

    static LRESULT CALLBACK ServiceWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

private:
    // A piece of output: sent once its delay ran and it is no longer held; the connection may close after it.
    struct Delivery {
        Bytes bytes;
        int delayMs = 0;
        bool held = false;
        bool timerArmed = false;
        bool closeAfter = false;
        bool endsReply = false;
        bool endsCut = false;   // the reply ends cut with these bytes: the rest never comes
        long long logged = 0;   // the log number of the request answered
    };
    struct Connection {
        int id = 0;
        SOCKET socket = INVALID_SOCKET;
        Bytes input;
        DWORD partialSince = 0;        // tick of the oldest byte of an incomplete request
        std::deque<Delivery> output;   // later requests wait until it is empty
        int peerPort = 0;              // the client's port
        long long bytesRead = 0;       // every byte read from the client so far
        long long bytesSent = 0;       // every byte sent to it so far
    };

    void OnListenerEvent();
    void OnConnectionEvent(SOCKET s, WORD event);
    void Process(Connection& c);
    // Answers one request: the fault rules, the simulation, then the reply's pieces onto the output.
    void Answer(Connection& c, const Bytes& raw);
    // Sends what is due; false when the connection went meanwhile.
    bool Flush(SOCKET s);
    void Drop(SOCKET s, const std::string& why);
    // Tells that the reply to the request logged as n will not come whole (a withheld or a cut reply, or one held
    // ahead of requests read since), with what a client needs to know it holds everything that will come: the
    // connection's port and byte counts, and whether the connection is quiet from the output's delivery skip on
    // (held there, or nothing left to send and no request left to answer).
    void EventWithheld(const Connection& c, long long n, const char* action, size_t skip);
    void OnTimer(UINT_PTR id);
    void CheckStale();

    Kelvor& owner_;
    Simulation& simulation_;
    HWND window_ = nullptr;
    SOCKET listener_ = INVALID_SOCKET;
    int port_ = 0;
    std::map<SOCKET, std::unique_ptr<Connection>> connections_;
    std::map<UINT_PTR, SOCKET> delays_; // timer id -> connection whose next piece waits for it
    UINT_PTR nextTimer_ = 100;
    int nextConnection_ = 1;
    long long requests_ = 0;
    long long replies_ = 0;
};

} // namespace kelvor
