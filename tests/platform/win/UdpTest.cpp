// Datagram sockets and the loopback guard.
#include "support/Sockets.h"
#include "win/errors.h"
#include "win/loopbackguard.h"
#include "win/winsock.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testsupport::BoundDatagramSocket;
using testsupport::InetAddress;
using testsupport::Raw;

class UdpTest : public testsupport::WinsockTest { };

// The port starts at 0 and is used again for the second bind, so this relies on the helper writing
// back the number the first socket got. With 0 still in it, the second bind would simply pick a
// free port and no conflict would show.
TEST_F(UdpTest, BindConflictUnlessReused)
{
    u_short port = 0;
    const SOCKET first = BoundDatagramSocket("127.0.0.1", port);
    const SOCKET second = socket(AF_INET, SOCK_DGRAM, 0);
    const sockaddr_in a = InetAddress("127.0.0.1", port);
    EXPECT_EQ(bind(second, Raw(a), sizeof a), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEADDRINUSE);
    closesocket(first);
    closesocket(second);

    // The first call turns shared from 0 into a real port and the second call then asks for that
    // same port. The last argument is what lets both sockets hold it, where the plain pair above
    // ends in WSAEADDRINUSE.
    u_short shared = 0;
    const SOCKET a1 = BoundDatagramSocket("127.0.0.1", shared, true);
    const SOCKET a2 = BoundDatagramSocket("127.0.0.1", shared, true);
    EXPECT_EQ(WSAGetLastError(), 0);
    closesocket(a1);
    closesocket(a2);
}

TEST_F(UdpTest, EmptyReceiveWouldBlockAndAnOversizeDatagramFillsTheBuffer)
{
    u_short port = 0;
    const SOCKET s = BoundDatagramSocket("127.0.0.1", port);
    // Nobody has sent anything yet, so a blocking socket would hang in the first recvfrom. FIONBIO
    // has to come before it.
    u_long on = 1;
    ASSERT_EQ(ioctlsocket(s, FIONBIO, &on), 0);
    char buffer[16] {};
    sockaddr_in from {};
    int fromLength = sizeof from;
    EXPECT_EQ(recvfrom(s, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromLength), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);

    const std::string big(100, 'x');
    // The socket sends to its own port, so it is both sender and receiver, and the sender's port
    // checked below must be its own.
    const sockaddr_in to = InetAddress("127.0.0.1", port);
    ASSERT_EQ(sendto(s, big.data(), static_cast<int>(big.size()), 0, Raw(to), sizeof to), 100);
    u_long waiting = 0;
    ASSERT_EQ(ioctlsocket(s, FIONREAD, &waiting), 0);
    EXPECT_EQ(waiting, 100u);
    // The length passed is 10, not the buffer's 16, against a datagram of 100 bytes. The call
    // reports SOCKET_ERROR rather than 10, yet the first 10 bytes and the sender's address must
    // still have been written.
    EXPECT_EQ(recvfrom(s, buffer, 10, 0, reinterpret_cast<sockaddr*>(&from), &fromLength), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEMSGSIZE);
    EXPECT_EQ(std::string(buffer, 10), big.substr(0, 10));
    EXPECT_EQ(from.sin_port, htons(port));
    closesocket(s);
}

TEST_F(UdpTest, RepliesFromSeveralLoopbackAddressesTellTheirSender)
{
    u_short asker = 0;
    const SOCKET s = BoundDatagramSocket("127.0.0.1", asker);
    const BOOL on = TRUE;
    EXPECT_EQ(setsockopt(s, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&on), sizeof on), 0);
    // Linux answers on the whole 127.x.x.x range without setup, so two responders can have
    // different addresses on one machine.
    for (const char* ip : { "127.0.0.2", "127.0.0.3" }) {
        u_short port = 0;
        const SOCKET responder = BoundDatagramSocket(ip, port);
        const sockaddr_in to = InetAddress(ip, port);
        ASSERT_EQ(sendto(s, "who", 3, 0, Raw(to), sizeof to), 3);
        char buffer[16];
        sockaddr_in from {};
        int length = sizeof from;
        ASSERT_EQ(recvfrom(responder, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length), 3);
        // The reply goes to the address recvfrom has just stored, so the responder needs no other
        // knowledge of the asker.
        ASSERT_EQ(sendto(responder, "me", 2, 0, reinterpret_cast<sockaddr*>(&from), length), 2);
        // The length is both input and output: it gives the room in the address buffer and comes
        // back as the size used, so it is set again before the next receive.
        length = sizeof from;
        ASSERT_EQ(recvfrom(s, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length), 2);
        EXPECT_STREQ(inet_ntoa(from.sin_addr), ip);
        EXPECT_EQ(ntohs(from.sin_port), port);
        closesocket(responder);
    }
    // The broadcast option is recorded, never refused: the guard stops the traffic instead.
    const auto record = win::LoopbackGuardRecord();
    EXPECT_NE(std::find(record.begin(), record.end(), "setsockopt SO_BROADCAST requested"), record.end());
    closesocket(s);
}

TEST(LoopbackGuardTest, DecidesByTheFirstOctet)
{
    const struct {
        const char* ip;
        bool allowed;
    } cases[] = {
        { "127.0.0.1", true },         { "127.0.0.2", true },    { "127.255.255.254", true },
        { "126.255.255.255", false },  { "128.0.0.1", false },   { "0.0.0.0", false },
        { "255.255.255.255", false },  { "192.0.2.1", false },   { "10.0.0.1", false },
        { "192.168.1.255", false },
    };
    for (const auto& c : cases) {
        sockaddr_in a {};
        a.sin_addr.s_addr = static_cast<ULONG>(inet_addr(c.ip));
        EXPECT_EQ(win::LoopbackGuardAllows(a.sin_addr.s_addr), c.allowed) << c.ip;
    }
    // Fails closed: an unreadable or foreign destination is refused.
    ASSERT_TRUE(win::LoopbackGuardActive());
    const sockaddr_in loop = InetAddress("127.0.0.1", 9);
    EXPECT_TRUE(win::LoopbackGuardCheck(&loop, sizeof loop, "connect"));
    // The same good address is refused once its stated length, 8, is less than the 16 bytes of a
    // sockaddr_in. The null pointer comes with a plausible length of 16, so the pointer alone must
    // cause that refusal.
    EXPECT_FALSE(win::LoopbackGuardCheck(&loop, 8, "connect"));
    EXPECT_FALSE(win::LoopbackGuardCheck(nullptr, 16, "connect"));
    sockaddr_in other = loop;
    other.sin_family = 23;
    EXPECT_FALSE(win::LoopbackGuardCheck(&other, sizeof other, "sendto"));
}

// Inside a private network namespace (so a broken guard still sends nothing off the machine): connect and sendto
// towards outside addresses, the broadcast address included, fail with WSAENETUNREACH and are recorded.
TEST(LoopbackGuardTest, RefusesOutsideAddressesEndToEnd)
{
    // The test runs in two roles. Without the variable it starts its own binary again in a new
    // namespace, limited to this test, and returns. The child finds the variable set and goes on
    // to the real checks; without that mark it would start further children.
    if (std::getenv("VELTRANE_GUARD_NETNS") == nullptr) {
        if (std::system("unshare -rn true >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "this machine refuses a private network namespace (unshare -rn)";
        char self[4096] {};
        // readlink adds no terminator. The zeroed buffer and the one byte held back keep the path
        // a valid string, even at the full 4095 characters.
        const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        ASSERT_GT(n, 0);
        const std::string command = std::string("unshare -rn env VELTRANE_GUARD_NETNS=1 '") + self +
                                    "' --gtest_filter=LoopbackGuardTest.RefusesOutsideAddressesEndToEnd";
        // system returns a wait status, not an exit code, so a child killed by a signal must be
        // told apart from one that exited with 0.
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child run failed";
        return;
    }
    WSADATA data;
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
    const SOCKET udp = socket(AF_INET, SOCK_DGRAM, 0);
    const BOOL on = TRUE;
    setsockopt(udp, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&on), sizeof on);
    for (const char* ip : { "255.255.255.255", "192.0.2.1" }) {
        const sockaddr_in to = InetAddress(ip, 2222);
        // Clearing the error keeps the WSAENETUNREACH of the previous address from satisfying the
        // check for this one.
        SetLastError(0);
        EXPECT_EQ(sendto(udp, "x", 1, 0, Raw(to), sizeof to), SOCKET_ERROR) << ip;
        EXPECT_EQ(WSAGetLastError(), WSAENETUNREACH) << ip;
    }
    const SOCKET tcp = socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in far = InetAddress("192.0.2.1", 80);
    EXPECT_EQ(connect(tcp, Raw(far), sizeof far), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENETUNREACH);
    // A new namespace has no route to the outside and could give WSAENETUNREACH by itself. The
    // recorded lines are what show that the guard made the refusal.
    const auto record = win::LoopbackGuardRecord();
    for (const char* line : { "sendto 255.255.255.255:2222 refused", "sendto 192.0.2.1:2222 refused",
                              "connect 192.0.2.1:80 refused" })
        EXPECT_NE(std::find(record.begin(), record.end(), line), record.end()) << line;
    closesocket(udp);
    closesocket(tcp);
    WSACleanup();
}

} // namespace
