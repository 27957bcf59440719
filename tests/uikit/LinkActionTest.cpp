// A link's action: the failure texts after a beep, and a notification to "every window" reaching this process's own.
#include "afx/Static.h"
#include "support/ChildProcess.h"
#include "support/MessageBoxScript.h"
#include "support/Pump.h"
#include "support/xproc/PeerMessages.h"
#include "uikit/skinnedcontrols/UIStaticHyperLink.h"
#include "win/input.h"
#include "win/resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using testsupport::MessageBoxScript;
using testsupport::Pump;

namespace {

constexpr UINT kNotify = WM_APP + 41;
// Filled by Recorder for all recording windows together. It outlives a single test, so a test
// clears it before it starts counting.
std::vector<std::pair<HWND, LPARAM>> g_received;
std::vector<std::pair<UINT, LPARAM>> g_fromPeer;

// Logs notifications and the peer's replies in separate lists. The 1 returned for kNotify tells a
// sender that the message was handled. Other messages get the default result, which the failure
// test uses as a refusal.
LRESULT CALLBACK Recorder(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kNotify) {
        g_received.emplace_back(hWnd, lParam);
        return 1;
    }
    if (message == xproc::kAnswer || message == xproc::kEchoed) {
        g_fromPeer.emplace_back(message, lParam);
        return 0;
    }
    return ::DefWindowProc(hWnd, message, wParam, lParam);
}

// Makes a hidden top-level window, the kind a broadcast reaches. From the second call on
// RegisterClass fails because the class exists, which does no harm: the window is created from the
// class already registered.
HWND RecordingWindow(const char* title)
{
    WNDCLASS wc {};
    wc.lpfnWndProc = Recorder;
    wc.hInstance = ::GetModuleHandle(nullptr);
    wc.lpszClassName = "LinkActionRecorder";
    ::RegisterClass(&wc);
    return ::CreateWindowEx(0, "LinkActionRecorder", title, WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr,
        wc.hInstance, nullptr);
}

// Each case fails for a different reason: an unknown action, a file that doesn't exist, and a
// window that doesn't accept the notification.
TEST(LinkAction, FailuresAreReportedAfterABeepWithTheirTexts)
{
    struct Case {
        int action;
        const char* target;
        const char* text;
    };
    const HWND refusing = RecordingWindow("refusing"); // answers 0 to any other message
    for (const Case c : { Case { 9, "x", "Failed to execute unknown action!" },
             Case { CLinkAction::actionOpen, "/nonexistent/veltrane-link-target.txt", "The specified file was not found." },
             Case { CLinkAction::actionNotify, "", "User defined action failed!" } }) {
        SCOPED_TRACE(c.text);
        // Throws away earlier beeps, so that front() below belongs to this case.
        win::TakeMessageBeeps();
        CLinkAction action;
        // WM_APP + 42 is not kNotify, so Recorder passes it to DefWindowProc. That returns 0, and
        // the notify action counts as failed.
        action.Set(c.action, c.target, "", "", SW_SHOWNORMAL, WM_APP + 42, refusing);
        // Must come before Perform, which doesn't return until the message box has been answered.
        MessageBoxScript::ExpectText(c.text);
        EXPECT_FALSE(action.Perform(TRUE));
        EXPECT_EQ(MessageBoxScript::PendingCount(), 0u);
        const std::vector<UINT> beeps = win::TakeMessageBeeps(); // ours, then the stop box's own sound
        ASSERT_FALSE(beeps.empty());
        EXPECT_EQ(beeps.front(), 0u);
        ASSERT_FALSE(MessageBoxScript::Shown().empty());
        EXPECT_EQ(MessageBoxScript::Shown().back().type & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP));
    }
    ::DestroyWindow(refusing);
    // Without a matching text the answer is the general one, as for code 4 with the open action.
    EXPECT_EQ(CLinkAction::ErrorText(4, CLinkAction::actionOpen), "Unknown error!");
    EXPECT_EQ(CLinkAction::ErrorText(-3, CLinkAction::actionMail), "E-mail action failed!");

    // Without reporting, or without an error, nothing shows.
    CLinkAction quiet;
    quiet.Set(9, "", "", "", SW_SHOWNORMAL, 0, nullptr);
    EXPECT_FALSE(quiet.Perform(FALSE));
    // The error is stored even when it isn't reported, and an unknown action gives -2.
    EXPECT_EQ(quiet.m_nLastError, -2);
    // -1 stands for no error, so ReportError has nothing to show.
    quiet.m_nLastError = -1;
    quiet.ReportError();
    EXPECT_TRUE(win::TakeMessageBeeps().empty());
}

// Sends to the broadcast handle and checks that both windows of this process got the message.
TEST(LinkAction, ANotificationToEveryWindowReachesThisProcesssTopLevelWindows)
{
    g_received.clear();
    const HWND first = RecordingWindow("first");
    const HWND second = RecordingWindow("second");
    CLinkAction action;
    action.Set(CLinkAction::actionNotify, "", "", "", SW_SHOWNORMAL, kNotify,
        reinterpret_cast<HWND>(static_cast<UINT_PTR>(0xFFFF)));
    EXPECT_TRUE(action.Perform(TRUE));
    Pump();
    std::vector<HWND> reached;
    for (const auto& [hWnd, lParam] : g_received) {
        // The notification carries the address of the action, which tells a receiver which link
        // was used.
        EXPECT_EQ(lParam, reinterpret_cast<LPARAM>(&action));
        reached.push_back(hWnd);
    }
    // Searched for one by one, so neither the order of delivery nor further entries matter.
    EXPECT_NE(std::find(reached.begin(), reached.end(), first), reached.end());
    EXPECT_NE(std::find(reached.begin(), reached.end(), second), reached.end());
    ::DestroyWindow(first);
    ::DestroyWindow(second);
}

// A broadcast must stay in this process. Since waiting can't prove that nothing arrives, a marker
// is sent after it and the peer's replies are compared.
TEST(LinkAction, ANotificationToEveryWindowStaysOutOfOtherProcesses)
{
    testsupport::ChildProcess peer;
    ASSERT_TRUE(peer.Start(testsupport::XprocPeerPath(), {}, { "VELTRANE_DISPLAY=none" }));
    const std::string line = peer.ReadLine();
    ASSERT_EQ(line.rfind("ready ", 0), 0u) << line;
    // The peer's first line is "ready " and its window handle in hexadecimal. The prefix has six
    // characters, so "ready 1a2b" gives 0x1a2b.
    const HWND kelvor = reinterpret_cast<HWND>(static_cast<uintptr_t>(std::stoul(line.substr(6), nullptr, 16)));
    g_fromPeer.clear();
    const HWND greeter = RecordingWindow("greeter");
    // Tells the peer which window to reply to. Waiting for the answer makes sure that the way back
    // works before the broadcast is tested, and leaves one entry in g_fromPeer.
    ASSERT_TRUE(::PostMessage(kelvor, xproc::kGreet, reinterpret_cast<WPARAM>(greeter), 0));
    ASSERT_TRUE(testsupport::PumpUntil([] { return !g_fromPeer.empty(); }));

    // The peer echoes kEcho back; a broadcast would reach it before the marker posted after it.
    CLinkAction action;
    action.Set(CLinkAction::actionNotify, "", "", "", SW_SHOWNORMAL, xproc::kEcho,
        reinterpret_cast<HWND>(static_cast<UINT_PTR>(0xFFFF)));
    EXPECT_TRUE(action.Perform(TRUE));
    // Posted straight to the peer, so this one must come back.
    ASSERT_TRUE(::PostMessage(kelvor, xproc::kEcho, 0, 0x5EED));
    ASSERT_TRUE(testsupport::PumpUntil([] { return g_fromPeer.size() >= 2; }));
    Pump();
    // One entry is the greeting's answer and the other the marker's echo. A broadcast that got out
    // would add a third, and its echo would come before the marker's.
    ASSERT_EQ(g_fromPeer.size(), 2u);
    EXPECT_EQ(g_fromPeer[1], std::make_pair(xproc::kEchoed, static_cast<LPARAM>(0x5EED)));
    ::PostMessage(kelvor, xproc::kQuit, 0, 0);
    ::DestroyWindow(greeter);
}

} // namespace
