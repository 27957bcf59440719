// Socket notifications re-enabled from another thread, the last WSACleanup closing what is open, and an endless
// MsgWaitForMultipleObjects under virtual time.
#include "WindowTestSupport.h"

#include "support/Sockets.h"
#include "win/synch.h"
#include "win/tickclock.h"
#include "win/windowimpl.h"
#include "win/winsock.h"

#include <gtest/gtest.h>

#include <thread>

using namespace wintest;
using testsupport::BoundDatagramSocket;
using testsupport::InetAddress;
using testsupport::PumpUntil;

namespace {

// Checks socket and timer behaviour that depends on the message queue or on the start-up count.
// The socket window gets its notifications as kSocketMessage, and its handler counts the FD_READ
// ones while the test pumps. The fixture already holds one start-up, which the clean-up test
// counts on; the timer test needs no sockets and runs without it.
constexpr UINT kSocketMessage = WM_USER + 50;

class SocketFollowUp : public testsupport::WinsockTest { };

TEST_F(SocketFollowUp, ReceiveOnAnotherThreadReEnablesReadNotifications)
{
    const HWND w = Make("w", WS_POPUP, 0, 0, 10, 10);
    int reads = 0;
    Rec().handlers["w"] = [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT*) {
        if (msg == kSocketMessage && WSAGETSELECTEVENT(lParam) == FD_READ)
            ++reads;
        // True claims the message as handled; others go on to the default handling.
        return msg == kSocketMessage;
    };
    u_short port = 0;
    const SOCKET receiver = BoundDatagramSocket("127.0.0.1", port);
    const SOCKET sender = socket(AF_INET, SOCK_DGRAM, 0);
    const sockaddr_in to = InetAddress("127.0.0.1", port);
    auto send = [&] { sendto(sender, "x", 1, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to); };
    auto receiveElsewhere = [&] {
        // The thread is joined at once, so the receive is complete before the test pumps again and
        // the two threads never use the socket together.
        std::thread([&] {
            char byte = 0;
            EXPECT_EQ(recv(receiver, &byte, 1, 0), 1);
        }).join();
    };
    ASSERT_EQ(WSAAsyncSelect(receiver, w, kSocketMessage, FD_READ), 0);
    send();
    send();
    // Two datagrams are queued but one notification is awaited: FD_READ is not posted again until
    // a receive call re-enables it.
    ASSERT_TRUE(PumpUntil([&] { return reads == 1; }));
    receiveElsewhere(); // a datagram is left: FD_READ again
    ASSERT_TRUE(PumpUntil([&] { return reads == 2; }));
    receiveElsewhere(); // nothing left: the next datagram tells
    send();
    ASSERT_TRUE(PumpUntil([&] { return reads == 3; }));
    closesocket(sender);
    closesocket(receiver);
}

TEST_F(SocketFollowUp, LastCleanupClosesTheSocketsStillOpen)
{
    WSADATA data;
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0); // a second start-up
    u_short port = 0;
    const SOCKET s = BoundDatagramSocket("127.0.0.1", port);
    sockaddr_in a {};
    int length = sizeof a;
    EXPECT_EQ(WSACleanup(), 0);
    EXPECT_EQ(getsockname(s, reinterpret_cast<sockaddr*>(&a), &length), 0) << "one start-up is still in force";
    EXPECT_EQ(WSACleanup(), 0);
    // Winsock must be started again, or the next call would fail with WSANOTINITIALISED and say
    // nothing about the socket.
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
    EXPECT_EQ(getsockname(s, reinterpret_cast<sockaddr*>(&a), &length), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
    u_short same = port;
    const SOCKET again = BoundDatagramSocket("127.0.0.1", same); // the port was given back
    EXPECT_EQ(same, port);
    closesocket(again);
}

TEST(WaitFollowUp, EndlessMessageWaitMovesVirtualTimeToTheNextTimer)
{
    const HWND w = Make("w", WS_POPUP, 0, 0, 10, 10);
    // Never signalled, so the endless wait can end only through a message.
    const HANDLE never = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(SetTimer(w, 1, 500, nullptr), 0u);
    const ULONGLONG before = win::TickNow();
    // One handle is passed, so WAIT_OBJECT_0 + 1 means that input arrived; WAIT_OBJECT_0 alone
    // would mean the event. The timer is the only source of that input.
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &never, FALSE, INFINITE, QS_ALLINPUT), DWORD(WAIT_OBJECT_0 + 1));
    EXPECT_EQ(win::TickNow() - before, 500u);
    KillTimer(w, 1);
    CloseHandle(never);
}

} // namespace
