/*
 * Brackets each test with WSAStartup and WSACleanup and makes the sockets used in between. Both
 * pair builders bind a listener to port 0, read back the port the system chose and connect to it,
 * so tests need no fixed port. Raw sockets handed out here are the caller's to close.
 */
#include "support/Sockets.h"

#include "support/Pump.h"

namespace testsupport {

void WinsockTest::SetUp()
{
    WSADATA data;
    ASSERT_EQ(WSAStartup(version_, &data), 0);
}

void WinsockTest::TearDown() { WSACleanup(); }

sockaddr_in InetAddress(const char* ip, u_short port)
{
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = static_cast<ULONG>(inet_addr(ip));
    return a;
}

SOCKET BoundDatagramSocket(const char* ip, u_short& port, bool reuse)
{
    const SOCKET s = socket(AF_INET, SOCK_DGRAM, 0);
    EXPECT_NE(s, INVALID_SOCKET);
    if (reuse) {
        const BOOL on = TRUE;
        // The option has to be set before bind, which is where the address conflict is decided.
        setsockopt(s, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on), sizeof on);
    }
    sockaddr_in a = InetAddress(ip, port);
    EXPECT_EQ(bind(s, Raw(a), sizeof a), 0) << WSAGetLastError();
    int length = sizeof a;
    // With port 0 the number is chosen at bind, so only getsockname can tell it.
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &length);
    port = ntohs(a.sin_port);
    return s;
}

void ConnectedPair(SOCKET& client, SOCKET& server)
{
    const SOCKET listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = InetAddress("127.0.0.1", 0);
    ASSERT_EQ(bind(listener, Raw(a), sizeof a), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    int length = sizeof a;
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&a), &length), 0);
    client = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    // The listen backlog completes this blocking connect, so one thread can connect first and
    // accept afterwards.
    ASSERT_EQ(connect(client, Raw(a), sizeof a), 0);
    server = accept(listener, nullptr, nullptr);
    ASSERT_NE(server, INVALID_SOCKET);
    closesocket(listener);
}

void ConnectedPair(CAsyncSocket& client, CAsyncSocket& server, const std::function<bool()>& connected)
{
    CAsyncSocket listener;
    ASSERT_TRUE(listener.Create(0, SOCK_STREAM, 0, "127.0.0.1"));
    ASSERT_TRUE(listener.Listen());
    CString address;
    UINT port = 0;
    ASSERT_TRUE(listener.GetSockName(address, port));
    client.Connect("127.0.0.1", port);
    // Connect may return before the connection stands, so its result is not tested; connected()
    // decides when to accept.
    ASSERT_TRUE(PumpUntil(connected));
    ASSERT_TRUE(listener.Accept(server));
}

} // namespace testsupport
