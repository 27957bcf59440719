// The text-effect static's scroll thread on virtual time: steps per interval, the wrap that brings the text back,
// the wrap distances per direction, the restart on resize, and the stop when the control goes (a WM_QUIT pumped
// meanwhile is posted again; no thread is left behind).
#include "uikit/skinnedcontrols/TextEffectStatic.h"

#include "support/Harness.h"
#include "support/Pump.h"
#include "win/tickclock.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Long enough that a worker's wait never ends on the real clock during a test: only virtual time moves it.
constexpr DWORD kInterval = 600000;

struct Host {
    CWnd parent;
    CTextEffectStatic control { 0, GM_COMPATIBLE, 0, 4 };
    Host(int width, int height, const char* text)
    {
        parent.CreateEx(0, "Static", "host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(20, 20, 520, 220), nullptr, 0);
        control.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 10 + width, 10 + height), &parent, 1160);
        control.SetText(text, TRUE);
    }
    ~Host()
    {
        if (parent.m_hWnd)
            parent.DestroyWindow();
    }
    double X() const
    {
        double x = 0, y = 0;
        control.GetTextCentre(x, y);
        return x;
    }
    // One interval of virtual time once the worker waits for its next step (a wait counts from its own start, so a
    // move made while the worker is between reading the clock and waiting would carry its step an interval late),
    // then the step's redraw answered.
    bool Step(double expectedX)
    {
        if (!testsupport::PumpUntil([] { return win::TimedWaits() > 0; }))
            return false;
        win::AdvanceVirtualClock(kInterval);
        return testsupport::PumpUntil([&] { return X() == expectedX; });
    }
};

TEST(TextEffectScroll, TheTextMovesOneStepPerIntervalAndReentersAfterTheWrap)
{
    Host h(40, 30, "ab");
    const int image = h.control.GetImageSize().cx;
    ASSERT_LT(image, 40);
    const double start = image / 2; // left-aligned
    ASSERT_EQ(h.X(), start);
    h.control.SetScroll(2, 0, kInterval);
    h.control.RestartScrollThread(TRUE);
    ASSERT_TRUE(testsupport::PumpUntil([] { return CTextEffectStatic::RunningScrollThreads() == 1; }));
    EXPECT_EQ(h.X(), start); // nothing moves before the first interval has passed

    // Two pixels per interval while the image's left edge stays inside the client area ...
    double x = start;
    while (x + 2 - image / 2 < 40) {
        x += 2;
        ASSERT_TRUE(h.Step(x)) << "at " << x;
    }
    // ... and the step that takes it out jumps back by the wrap: W = the client width, wider than the image.
    const double wrapped = x + 2 - 40;
    double wrapX = 0, wrapY = 0;
    h.control.GetWrapDistance(wrapX, wrapY);
    EXPECT_EQ(wrapX, -40);
    EXPECT_EQ(wrapY, 0);
    ASSERT_TRUE(h.Step(wrapped));
    testsupport::Pump();
    EXPECT_EQ(h.X(), wrapped); // one step per interval, none more

    h.parent.DestroyWindow();
    EXPECT_EQ(CTextEffectStatic::RunningScrollThreads(), 0);
}

TEST(TextEffectScroll, WrapDistancesSendTheTextBackAgainstItsDirection)
{
    Host h(200, 50, "x");
    struct Case {
        int direction;
        double x;
        double y;
    };
    // W = 200 and H = 50 (the client area, larger than the image); the diagonal leaves through the top.
    const Case cases[] = {
        { 0, -200, 0 }, { 45, -50, 50 }, { 90, 0, 50 }, { 180, 200, 0 }, { 270, 0, -50 }, { 360 + 45, -50, 50 },
        { -90, 0, -50 },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.direction);
        h.control.SetScroll(1, k.direction, kInterval);
        double x = 0, y = 0;
        h.control.GetWrapDistance(x, y);
        EXPECT_NEAR(x, k.x, 1e-6);
        EXPECT_NEAR(y, k.y, 1e-6);
    }
}

TEST(TextEffectScroll, ResizingRestartsARunningThread)
{
    Host h(100, 30, "size");
    h.control.SetScroll(3, 90, kInterval);
    h.control.RestartScrollThread(TRUE);
    ASSERT_TRUE(testsupport::PumpUntil([] { return CTextEffectStatic::RunningScrollThreads() == 1; }));
    const DWORD first = h.control.GetScrollThreadId();
    h.control.MoveWindow(10, 10, 150, 40);
    EXPECT_TRUE(h.control.IsScrolling());
    EXPECT_NE(h.control.GetScrollThreadId(), first);
    ASSERT_TRUE(testsupport::PumpUntil([] { return CTextEffectStatic::RunningScrollThreads() == 1; }));

    // A control that does not scroll stays without thread when resized.
    h.control.RestartScrollThread(FALSE);
    EXPECT_FALSE(h.control.IsScrolling());
    h.control.MoveWindow(10, 10, 120, 40);
    EXPECT_FALSE(h.control.IsScrolling());
    EXPECT_EQ(CTextEffectStatic::RunningScrollThreads(), 0);
}

// The control goes while its thread waits to redraw it: the thread is stopped and joined before the window is
// gone, and the WM_QUIT that arrived meanwhile is still there for the application's loop.
TEST(TextEffectScroll, DestroyingTheControlStopsTheThreadAndKeepsAQuit)
{
    {
        Host h(100, 30, "quit");
        h.control.SetScroll(5, 0, kInterval);
        h.control.RestartScrollThread(TRUE);
        ASSERT_TRUE(testsupport::PumpUntil([] { return win::TimedWaits() > 0; }));
        win::AdvanceVirtualClock(kInterval); // a step falls due; its redraw waits for this thread
        PostQuitMessage(0);
        h.parent.DestroyWindow();
        EXPECT_EQ(CTextEffectStatic::RunningScrollThreads(), 0);
        EXPECT_FALSE(h.control.IsScrolling());
        MSG msg {};
        EXPECT_TRUE(PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
        EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    }
    // Bad input: absurd speeds and directions scroll within bounds; an interval of 0 is held at the minimum.
    {
        Host h(100, 30, "fast");
        h.control.SetScroll(1 << 30, -123456, 0);
        h.control.RestartScrollThread(TRUE);
        ASSERT_TRUE(testsupport::PumpUntil([] { return CTextEffectStatic::RunningScrollThreads() == 1; }));
        for (int i = 0; i < 3; ++i) {
            win::AdvanceVirtualClock(CTextEffectStatic::kMinScrollInterval);
            testsupport::Pump();
        }
        double x = 0, y = 0;
        h.control.GetTextCentre(x, y);
        EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));
    }
    EXPECT_EQ(CTextEffectStatic::RunningScrollThreads(), 0);
}

} // namespace
