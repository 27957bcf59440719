// Exchanges of 20-byte requests and 50-byte replies over 127.0.0.1: through CSocket and its pumping wait, and over
// plain blocking sockets. The pumping wait may cost at most 1.5 times the plain exchange.
//
// Where the difference goes (strace and perf of 10,000 exchanges): a plain exchange is one send and one blocking
// recv. CSocket's is the send, a recv that would block, the wait's poll (the socket, the thread's wake event and the
// notification watches together), then the recv of the reply; and, because CSocket asks for every notification, the
// arrival of the reply is also told as FD_READ: a peek at the socket (data, or the peer's close?) and a posted
// message, whose wake-up of the thread's own queue is an eventfd write and a read. Those are work the program needs
// (the wait keeps the window painted; the program's sockets handle the notifications they get). The same exchange
// with the notifications turned off is measured beside them, to show how the difference divides.
// The paint the wait lets through once looked at every posted message at each wait, and the notifications of a run
// of exchanges pile up there until the loop dispatches them: 8.5% of the run went into that scan alone, growing
// with the run.
#include "afx/Socket.h"
#include "win/winsock.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

namespace {

constexpr int kRequest = 20;
constexpr int kReply = 50;

// Answers each 20-byte request with 50 bytes until the connection closes.
class ReplyServer {
public:
    ReplyServer()
    {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(listener_, 4);
        int length = sizeof a;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &length);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~ReplyServer()
    {
        thread_.join();
        closesocket(listener_);
    }
    u_short Port() const { return port_; }

private:
    void Serve()
    {
        const SOCKET client = accept(listener_, nullptr, nullptr);
        const BOOL on = TRUE;
        setsockopt(client, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
        char request[kRequest];
        const char reply[kReply] {};
        for (;;) {
            int got = 0;
            while (got < kRequest) {
                const int n = recv(client, request + got, kRequest - got, 0);
                if (n <= 0) {
                    closesocket(client);
                    return;
                }
                got += n;
            }
            send(client, reply, kReply, 0);
        }
    }

    SOCKET listener_ = INVALID_SOCKET;
    u_short port_ = 0;
    std::thread thread_;
};

bool Start()
{
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

void CSocketExchanges(benchmark::State& state, bool notifications)
{
    if (!Start())
        state.SkipWithError("no sockets");
    ReplyServer server;
    {
        CSocket socket;
        socket.Create();
        if (!notifications)
            socket.AsyncSelect(0);
        socket.Connect("127.0.0.1", server.Port());
        const BOOL on = TRUE;
        socket.SetSockOpt(TCP_NODELAY, &on, sizeof on, IPPROTO_TCP);
        const char request[kRequest] {};
        char reply[kReply];
        for (auto _ : state) {
            socket.Send(request, kRequest);
            int got = 0;
            while (got < kReply) {
                const int n = socket.Receive(reply + got, kReply - got);
                if (n <= 0)
                    break;
                got += n;
            }
            benchmark::DoNotOptimize(got);
        }
        socket.Close();
    }
    WSACleanup();
}
void BM_CSocketExchanges(benchmark::State& state) { CSocketExchanges(state, true); }
BENCHMARK(BM_CSocketExchanges)->Iterations(10000)->UseRealTime();

// Not judged: the pumping wait alone, with none of the socket's notifications.
void BM_CSocketExchangesNoNotifications(benchmark::State& state) { CSocketExchanges(state, false); }
BENCHMARK(BM_CSocketExchangesNoNotifications)->Iterations(10000)->UseRealTime();

void BM_PlainSocketExchanges(benchmark::State& state)
{
    if (!Start())
        state.SkipWithError("no sockets");
    ReplyServer server;
    {
        const SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(server.Port());
        connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
        const BOOL on = TRUE;
        setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
        const char request[kRequest] {};
        char reply[kReply];
        for (auto _ : state) {
            send(s, request, kRequest, 0);
            int got = 0;
            while (got < kReply) {
                const int n = recv(s, reply + got, kReply - got, 0);
                if (n <= 0)
                    break;
                got += n;
            }
            benchmark::DoNotOptimize(got);
        }
        closesocket(s);
    }
    WSACleanup();
}
BENCHMARK(BM_PlainSocketExchanges)->Iterations(10000)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
