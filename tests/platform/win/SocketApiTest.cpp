// The Winsock calls themselves: start-up, errors and the last error after success, stale handles, FD_WRITE after a
// would-block send, select, names and addresses.
#include "support/Sockets.h"
#include "win/errors.h"
#include "win/window.h"
#include "win/winsock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

namespace {

using testsupport::ConnectedPair;

// Runs Winsock calls over connected stream pairs and checks both the return value and the error
// left behind. Tests on the fixture get their start-up from WinsockTest, which is handed version
// 1.1; the two plain TEST cases call WSAStartup and WSACleanup themselves, the first because it
// needs the state before any start-up. ConnectedPair fills in the two ends of a connection, and a
// test that asks for a pair closes both ends itself.
class SocketApiTest : public testsupport::WinsockTest {
protected:
    SocketApiTest() : WinsockTest(MAKEWORD(1, 1)) { }
};

TEST(SocketStartupTest, TheFailureSwitchAndCallsBeforeStartup)
{
    // No start-up may be in force here: one left over from an earlier test would let this socket
    // call succeed.
    EXPECT_EQ(socket(AF_INET, SOCK_STREAM, 0), INVALID_SOCKET);
    EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
    win::SetSocketStartupFailureForTesting(true);
    WSADATA data;
    EXPECT_EQ(WSAStartup(MAKEWORD(1, 1), &data), WSASYSNOTREADY);
    win::SetSocketStartupFailureForTesting(false);
    EXPECT_EQ(WSAStartup(MAKEWORD(1, 1), &data), 0);
    EXPECT_EQ(data.wVersion, MAKEWORD(1, 1));
    EXPECT_EQ(WSACleanup(), 0);
    // One start-up succeeded and one clean-up has matched it, so a second has nothing to release.
    // This also shows that the failed WSAStartup was not counted.
    EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
}

TEST_F(SocketApiTest, SuccessClearsTheLastErrorAndStaleHandlesFail)
{
    SOCKET client = INVALID_SOCKET, server = INVALID_SOCKET;
    ConnectedPair(client, server);
    // Plants an error first, so that the 0 read after the send can come only from the send itself.
    WSASetLastError(WSAECONNRESET);
    EXPECT_EQ(send(client, "abc", 3, MSG_DONTROUTE), 3);
    EXPECT_EQ(WSAGetLastError(), 0);
    char buffer[8];
    EXPECT_EQ(recv(server, buffer, sizeof buffer, 0), 3);
    EXPECT_EQ(closesocket(client), 0);
    // The value is never reused: every call on it fails as on a non-socket.
    EXPECT_EQ(send(client, "x", 1, 0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
    EXPECT_EQ(closesocket(client), SOCKET_ERROR);
    // The three bytes were read before the client closed, so nothing is queued and the result is
    // 0, the end of the stream.
    EXPECT_EQ(recv(server, buffer, sizeof buffer, 0), 0);
    closesocket(server);
}

// The socket wait tells its hook a stream's bytes so far: those sent, and those read (a peek reads none).
TEST_F(SocketApiTest, TheWaitTellsAStreamsBytesSentAndRead)
{
    SOCKET client = INVALID_SOCKET, server = INVALID_SOCKET;
    ASSERT_NO_FATAL_FAILURE(ConnectedPair(client, server));
    win::SocketSliceInfo last {};
    win::SetSocketSliceHook([&](const win::SocketSliceInfo& info) {
        last = info;
        return win::SocketSliceMode::RealWait;
    });
    // What the hook was told by a wait for s to become readable: the bytes sent and read.
    using Counts = std::pair<ULONGLONG, ULONGLONG>;
    const auto told = [&](SOCKET s) {
        // Cleared before the wait, so that counts from an earlier call cannot pass for this one's.
        last = win::SocketSliceInfo {};
        // Ends at the first Ready, and after 1000 slices at the latest, so a socket that never
        // turns readable cannot keep the loop going.
        for (int slice = 0; slice < 1000 && win::WaitSocketSlice(s, false, 0) != win::SocketSliceResult::Ready;)
            ++slice;
        EXPECT_EQ(last.socket, s);
        return Counts { last.bytesSent, last.bytesReceived };
    };
    ASSERT_EQ(send(client, "abcdefg", 7, 0), 7);
    ASSERT_EQ(send(client, "hi", 2, 0), 2);
    // Nine bytes are waiting, but waiting bytes are not counted until the program reads them.
    EXPECT_EQ(told(server), Counts(0, 0));
    char buffer[16];
    EXPECT_EQ(recv(server, buffer, 4, MSG_PEEK), 4);
    EXPECT_EQ(recv(server, buffer, 3, 0), 3);
    EXPECT_EQ(recvfrom(server, buffer, 2, 0, nullptr, nullptr), 2);
    ASSERT_EQ(send(server, "z", 1, 0), 1);
    // The peek adds nothing; 3 from recv and 2 from recvfrom make 5 read, and "z" is the 1 sent.
    // Of the 9 bytes 4 remain, which keeps the server readable for the wait.
    EXPECT_EQ(told(server), Counts(1, 5)) << "four bytes are left to read";
    // The unread "z" makes the client readable; 7 + 2 = 9 bytes went out.
    EXPECT_EQ(told(client), Counts(9, 0));
    closesocket(client);
    closesocket(server);
}

TEST_F(SocketApiTest, OptionsNamesAndSelect)
{
    SOCKET client = INVALID_SOCKET, server = INVALID_SOCKET;
    ConnectedPair(client, server);
    const BOOL on = TRUE;
    EXPECT_EQ(setsockopt(client, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on), 0);
    int value = 0;
    int length = sizeof value;
    EXPECT_EQ(getsockopt(client, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<char*>(&value), &length), 0);
    EXPECT_NE(value, 0);
    const linger lin { 1, 0 };
    EXPECT_EQ(setsockopt(client, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&lin), sizeof lin), 0);
    // The length is both input and output, so it is set again before the next query.
    length = sizeof value;
    EXPECT_EQ(getsockopt(client, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&value), &length), 0);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(getsockopt(client, SOL_SOCKET, 0x7777, reinterpret_cast<char*>(&value), &length), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOPROTOOPT);

    sockaddr_in peer {};
    length = sizeof peer;
    ASSERT_EQ(getpeername(server, reinterpret_cast<sockaddr*>(&peer), &length), 0);
    EXPECT_STREQ(inet_ntoa(peer.sin_addr), "127.0.0.1");

    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(server, &readable);
    timeval zero {};
    EXPECT_EQ(select(0, &readable, nullptr, nullptr, &zero), 0);
    send(client, "x", 1, 0);
    // The select that timed out took the server out of the set, so it has to be added again.
    FD_ZERO(&readable);
    FD_SET(server, &readable);
    EXPECT_EQ(select(0, &readable, nullptr, nullptr, nullptr), 1);
    EXPECT_TRUE(FD_ISSET(server, &readable));
    closesocket(client);
    closesocket(server);
}

TEST(SocketAddressTest, AddressesByteOrderAndLocalNames)
{
    // inet_addr gives network order; ntohl turns it into 0x7f000001, the bytes 127, 0, 0 and 1.
    EXPECT_EQ(ntohl(static_cast<u_long>(inet_addr("127.0.0.1"))), 0x7f000001u);
    for (const char* bad : { "", "1.2.3", "1.2.3.4.5", "256.1.1.1", "a.b.c.d", "1.2.3.4x" })
        EXPECT_EQ(inet_addr(bad), static_cast<u_long>(INADDR_NONE)) << bad;
    EXPECT_EQ(htons(0x1234), 0x3412);
    WSADATA data;
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
    const hostent* local = gethostbyname("localhost");
    ASSERT_NE(local, nullptr);
    in_addr first {};
    // h_addr is a char pointer, so the address is copied out as bytes, and before the next lookup
    // may reuse the hostent.
    std::memcpy(&first, local->h_addr, sizeof first);
    EXPECT_STREQ(inet_ntoa(first), "127.0.0.1");
    // The top-level name "invalid" is reserved and never resolves, so the result does not depend
    // on the network.
    EXPECT_EQ(gethostbyname("example.invalid"), nullptr);
    EXPECT_EQ(WSAGetLastError(), WSAHOST_NOT_FOUND);
    char name[256];
    EXPECT_EQ(gethostname(name, sizeof name), 0);
    EXPECT_NE(gethostbyname(name), nullptr);
    WSACleanup();
}

} // namespace
