// CSocket exchanges against the loopback peer, what the blocking wait lets through, and its virtual time.
#include "afx/Socket.h"
#include "support/CallLog.h"
#include "support/Input.h"
#include "support/LoopbackPeer.h"
#include "support/Pump.h"
#include "support/VirtualClock.h"
#include "win/tickclock.h"
#include "win/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using testsupport::CallLog;
using testsupport::LoopbackPeer;

namespace {

const std::string kRequest(20, 'q');
const std::string kReply = std::string(50, 'r');

// A CSocket whose pending-message hook runs the test's step after the base behaviour.
class ProbeSocket : public CSocket {
public:
    std::function<void(ProbeSocket&)> onPending;
    int slices = 0;
    int closes = 0;
    void OnClose(int) override { ++closes; }
    BOOL OnMessagePending() override
    {
        ++slices;
        CSocket::OnMessagePending();
        if (onPending)
            onPending(*this);
        return FALSE;
    }
};

// Arms the exchange's time-out as the program does: cancel once timeoutMs passed on the layer's clock.
void ArmTimeout(ProbeSocket& socket, ULONGLONG timeoutMs)
{
    const ULONGLONG start = GetTickCount64();
    socket.onPending = [start, timeoutMs](ProbeSocket& s) {
        if (GetTickCount64() - start >= timeoutMs)
            s.CancelBlockingCall();
    };
}

class SocketExchangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(AfxSocketInit());
        ASSERT_TRUE(socket.Create());
        ASSERT_TRUE(socket.Connect("127.0.0.1", peer.Port())) << WSAGetLastError();
    }

    // Sends the request and receives once; the received bytes, or "" with the result in n.
    std::string Exchange(int& n, int capacity = 100)
    {
        EXPECT_EQ(socket.Send(kRequest.data(), static_cast<int>(kRequest.size())), int(kRequest.size()));
        std::string buffer(static_cast<size_t>(capacity), '\0');
        n = socket.Receive(buffer.data(), capacity);
        return n > 0 ? buffer.substr(0, static_cast<size_t>(n)) : std::string();
    }

    LoopbackPeer peer;
    ProbeSocket socket;
};

TEST_F(SocketExchangeTest, RepliesWholeSplitClosedAndReset)
{
    int n = 0;
    peer.Script(LoopbackPeer::Reply(kReply));
    EXPECT_EQ(Exchange(n), kReply);
    EXPECT_EQ(WSAGetLastError(), 0);

    // One receive returns what has come: the first part of a split reply.
    peer.Script(LoopbackPeer::Split(kReply, 12));
    EXPECT_EQ(Exchange(n), kReply.substr(0, 12));
    peer.Release();
    std::string rest(100, '\0');
    n = socket.Receive(rest.data(), 100);
    EXPECT_EQ(rest.substr(0, static_cast<size_t>(n > 0 ? n : 0)), kReply.substr(12));

    peer.Script(LoopbackPeer::Close());
    EXPECT_EQ(Exchange(n), "");
    EXPECT_EQ(n, 0);
}

TEST_F(SocketExchangeTest, ResetAndSendToAClosedPeerFailWithoutKillingTheProcess)
{
    int n = 0;
    peer.Script(LoopbackPeer::Reset());
    Exchange(n);
    EXPECT_EQ(n, SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAECONNRESET);

    // The peer is gone: sends fail with a reset or abort instead of raising SIGPIPE.
    int result = 0;
    for (int i = 0; i < 10 && result != SOCKET_ERROR; ++i)
        result = socket.Send(kRequest.data(), static_cast<int>(kRequest.size()));
    EXPECT_EQ(result, SOCKET_ERROR);
    EXPECT_TRUE(WSAGetLastError() == WSAECONNRESET || WSAGetLastError() == WSAECONNABORTED) << WSAGetLastError();
}

TEST_F(SocketExchangeTest, ATimedOutExchangeIsCancelledAndTheNextOneWorks)
{
    peer.Script(LoopbackPeer::Silent());
    ArmTimeout(socket, 5000);
    const ULONGLONG start = GetTickCount64();
    const auto realStart = std::chrono::steady_clock::now();
    int n = 0;
    Exchange(n);
    EXPECT_EQ(n, SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEINTR);
    EXPECT_GE(GetTickCount64() - start, 5000u);
    // The silent peer's time-out ran on virtual time, not on five real seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - realStart, std::chrono::milliseconds(1500));
    EXPECT_FALSE(socket.IsBlocking());

    socket.onPending = nullptr;
    testsupport::SetPeerWithholding(false);
    peer.Script(LoopbackPeer::Reply(kReply));
    const ULONGLONG before = GetTickCount64();
    EXPECT_EQ(Exchange(n), kReply);
    // A prompt reply is read before any virtual time passes.
    EXPECT_EQ(GetTickCount64(), before);
}

// A peer that closes right after its reply: the blocking receive holds the notification, and once the program is
// idle again the close reaches OnClose without any further call on the socket.
TEST_F(SocketExchangeTest, APeerClosingAfterItsReplyIsToldToOnCloseOnceIdle)
{
    peer.Script(LoopbackPeer::CutThenClose(kReply, kReply.size()));
    int n = 0;
    EXPECT_EQ(Exchange(n), kReply);
    EXPECT_EQ(socket.closes, 0);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return socket.closes > 0; }));
    testsupport::Pump();
    EXPECT_EQ(socket.closes, 1);
}

TEST(SocketConnectTest, StartUpFailureMakesAfxSocketInitFalse)
{
    win::SetSocketStartupFailureForTesting(true);
    EXPECT_FALSE(AfxSocketInit());
    win::SetSocketStartupFailureForTesting(false);
    EXPECT_TRUE(AfxSocketInit());
}

TEST(SocketConnectTest, RefusedAtOnceAndCancellable)
{
    ASSERT_TRUE(AfxSocketInit());
    // A port nobody listens on: bound, then released.
    CAsyncSocket probe;
    ASSERT_TRUE(probe.Create(0, SOCK_STREAM, 0, "127.0.0.1"));
    CString address;
    UINT freePort = 0;
    ASSERT_TRUE(probe.GetSockName(address, freePort));
    probe.Close();
    CSocket refused;
    ASSERT_TRUE(refused.Create());
    EXPECT_FALSE(refused.Connect("127.0.0.1", freePort));
    EXPECT_EQ(WSAGetLastError(), WSAECONNREFUSED);

    // A listener whose queue is full leaves a connect hanging; the armed time-out cancels it.
    CAsyncSocket full;
    ASSERT_TRUE(full.Create(0, SOCK_STREAM, 0, "127.0.0.1"));
    ASSERT_TRUE(full.Listen(0));
    UINT fullPort = 0;
    ASSERT_TRUE(full.GetSockName(address, fullPort));
    std::vector<std::unique_ptr<CAsyncSocket>> fillers;
    for (int i = 0; i < 3; ++i) {
        fillers.push_back(std::make_unique<CAsyncSocket>());
        ASSERT_TRUE(fillers.back()->Create(0, SOCK_STREAM, 0));
        DWORD nonBlocking = 1;
        fillers.back()->IOCtl(FIONBIO, &nonBlocking);
        fillers.back()->Connect("127.0.0.1", fullPort);
    }
    ProbeSocket hanging;
    ASSERT_TRUE(hanging.Create());
    testsupport::SetPeerWithholding(true);
    ArmTimeout(hanging, 3000);
    EXPECT_FALSE(hanging.Connect("127.0.0.1", fullPort));
    EXPECT_EQ(WSAGetLastError(), WSAEINTR);
    EXPECT_GT(hanging.slices, 1);
}

// The wait's window: records what reaches it.
LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        CallLog().push_back("paint");
        return 0;
    }
    case WM_TIMER: CallLog().push_back("timer"); return 0;
    case WM_LBUTTONDOWN: CallLog().push_back("click"); return 0;
    case WM_USER + 1: CallLog().push_back("posted"); return 0;
    case WM_USER + 2: CallLog().push_back("sent"); return 42;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

HWND CreateRecordingWindow()
{
    WNDCLASSEX wc {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = "SocketWaitProbe";
    RegisterClassEx(&wc);
    HWND hwnd = CreateWindowEx(0, "SocketWaitProbe", "probe", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200,
                               nullptr, nullptr, nullptr, nullptr);
    testsupport::Pump();
    CallLog().clear();
    return hwnd;
}

TEST_F(SocketExchangeTest, TheWaitPaintsAndHandlesSentMessagesButHoldsTimersInputAndPosts)
{
    const HWND hwnd = CreateRecordingWindow();
    ASSERT_NE(hwnd, nullptr);
    SetTimer(hwnd, 1, 100, nullptr);
    PostMessage(hwnd, WM_USER + 1, 0, 0);
    testsupport::Input::Press(testsupport::Input::At(hwnd, 50, 50));
    InvalidateRect(hwnd, nullptr, TRUE);

    LRESULT sentResult = 0;
    std::thread sender;
    ProbeSocket second;
    ASSERT_TRUE(second.Create());
    int secondResult = 0;
    int secondError = 0;
    bool released = false;
    const ULONGLONG start = GetTickCount64();
    peer.Script(LoopbackPeer::Held(kReply));
    socket.onPending = [&](ProbeSocket&) {
        if (!sender.joinable())
            sender = std::thread([&] { sentResult = SendMessage(hwnd, WM_USER + 2, 0, 0); });
        if (secondResult == 0) {
            char byte;
            secondResult = second.Receive(&byte, 1);
            secondError = WSAGetLastError();
        }
        // Half a second of virtual time lets several timer periods pass before the reply is released.
        const bool sentHandled = std::find(CallLog().begin(), CallLog().end(), "sent") != CallLog().end();
        if (GetTickCount64() - start >= 500 && sentHandled && !released) {
            released = true;
            peer.Release();
        }
    };
    int n = 0;
    EXPECT_EQ(Exchange(n), kReply);
    sender.join();
    EXPECT_EQ(sentResult, 42);
    EXPECT_EQ(secondResult, SOCKET_ERROR);
    EXPECT_EQ(secondError, WSAEINPROGRESS);
    const std::vector<std::string> during = CallLog();
    EXPECT_NE(std::find(during.begin(), during.end(), "paint"), during.end());
    EXPECT_NE(std::find(during.begin(), during.end(), "sent"), during.end());
    for (const char* held : { "timer", "click", "posted" })
        EXPECT_EQ(std::find(during.begin(), during.end(), held), during.end()) << held;

    CallLog().clear();
    testsupport::Pump();
    const std::vector<std::string> after = CallLog();
    EXPECT_EQ(std::count(after.begin(), after.end(), "timer"), 1);
    EXPECT_EQ(std::count(after.begin(), after.end(), "posted"), 1);
    EXPECT_EQ(std::count(after.begin(), after.end(), "click"), 1);
    DestroyWindow(hwnd);
}

} // namespace
