// Scroll bar controls as a dialog meets them: the notifications of presses, keys, held buttons and thumb drags,
// and the messages' clamping.
#include "ListControlsTestSupport.h"

#include "support/VirtualClock.h"

#include <gtest/gtest.h>

using namespace listcontrols;
using testsupport::VirtualClock;

namespace {

TEST_F(ListControlsTest, ScrollBarReportsEveryPressAndKey)
{
    HWND bar = Child("ScrollBar", SBS_VERT, 10, 10, 17, 200);
    // Range 0 to 100 with a page of 10 puts the highest position at 100 - 10 + 1 = 91; the thumb
    // at 20 leaves track on both sides to click.
    SCROLLINFO si { sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 10, 20, 0 };
    EXPECT_EQ(SetScrollInfo(bar, SB_CTL, &si, TRUE), 20);
    const int arrow = GetSystemMetrics(SM_CYVSCROLL);

    struct Case {
        const char* what;
        std::function<void()> act;
        const char* reports;
    };
    // With arrows of 17 pixels, say, the track runs from 17 to 183 and the thumb covers roughly 50
    // to 66, so the clicks at 178 and 19 fall below and above it.
    const std::vector<Case> cases = {
        { "up arrow", [&] { Input::Click(Input::At(bar, 8, arrow / 2)); }, "SB_LINEUP SB_ENDSCROLL" },
        { "down arrow", [&] { Input::Click(Input::At(bar, 8, 200 - arrow / 2)); }, "SB_LINEDOWN SB_ENDSCROLL" },
        { "track below the thumb", [&] { Input::Click(Input::At(bar, 8, 200 - arrow - 5)); },
          "SB_PAGEDOWN SB_ENDSCROLL" },
        { "track above the thumb", [&] { Input::Click(Input::At(bar, 8, arrow + 2)); }, "SB_PAGEUP SB_ENDSCROLL" },
        { "keys", [] { Input::Key(VK_DOWN); Input::Key(VK_PRIOR); Input::Key(VK_HOME); Input::Key(VK_END); },
          "SB_LINEDOWN SB_ENDSCROLL SB_PAGEUP SB_ENDSCROLL SB_TOP SB_ENDSCROLL SB_BOTTOM SB_ENDSCROLL" },
    };
    // The cases do not depend on their order: the position stays at 20, so the thumb is in the
    // same place for each click.
    for (const Case& c : cases) {
        CallLog().clear();
        c.act();
        Pump();
        EXPECT_EQ(Take(), c.reports) << c.what;
    }
    // The bar never moves itself: the parent does.
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 20);
}

TEST_F(ListControlsTest, ScrollBarRepeatsWhileHeldOnTheClock)
{
    HWND bar = Child("ScrollBar", SBS_HORZ, 10, 10, 200, 17);
    SetScrollRange(bar, SB_CTL, 0, 50, TRUE);
    const int arrow = GetSystemMetrics(SM_CXHSCROLL);
    // The button stays down, so no SB_ENDSCROLL follows yet. The right arrow reports SB_LINEDOWN
    // because SB_LINERIGHT has the same value.
    Input::Press(Input::At(bar, 200 - arrow / 2, 8));
    Pump();
    EXPECT_EQ(Take(), "SB_LINEDOWN");
    VirtualClock::Advance(399);
    EXPECT_EQ(Take(), "");
    VirtualClock::Advance(1); // the first repeat, then every 50 ms
    EXPECT_EQ(Take(), "SB_LINEDOWN");
    VirtualClock::Advance(150);
    EXPECT_EQ(Take(), "SB_LINEDOWN SB_LINEDOWN SB_LINEDOWN");
    // Off the arrow the repeats pause; back on it they go on.
    Input::Move(Input::At(bar, 100, 40));
    Pump();
    // Time enough for two repeats, had the pointer stayed on the arrow.
    VirtualClock::Advance(100);
    EXPECT_EQ(Take(), "");
    Input::Release(Input::At(bar, 100, 40));
    Pump();
    EXPECT_EQ(Take(), "SB_ENDSCROLL");
    VirtualClock::Advance(500);
    EXPECT_EQ(Take(), "");
}

TEST_F(ListControlsTest, ScrollBarThumbDragTracksThenPositions)
{
    HWND bar = Child("ScrollBar", SBS_VERT, 10, 10, 17, 217);
    // The highest position is 99 - 10 + 1 = 90, the number a drag past the end has to report.
    SCROLLINFO si { sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 0, 0 };
    SetScrollInfo(bar, SB_CTL, &si, TRUE);
    const int arrow = GetSystemMetrics(SM_CYVSCROLL);
    const POINT start = Input::At(bar, 8, arrow + 5);
    const POINT end = Input::At(bar, 8, 217 - arrow - 1000);
    Input::Press(start);
    Input::Move(Input::At(bar, 8, arrow + 55));
    Pump();
    SCROLLINFO track { sizeof track, SIF_TRACKPOS | SIF_POS, 0, 0, 0, 0, 0 };
    // During the drag only the track position moves. How far 50 pixels go depends on the arrow
    // size, so the report is compared with nTrackPos and not with a fixed number.
    GetScrollInfo(bar, SB_CTL, &track);
    EXPECT_EQ(track.nPos, 0);
    EXPECT_GT(track.nTrackPos, 0);
    const std::string moved = Take();
    EXPECT_EQ(moved, "SB_THUMBTRACK " + std::to_string(track.nTrackPos));
    // y = 400 lies beyond the bar's 217 pixels, so the tracked position stops at the highest one.
    Input::Move(Input::At(bar, 8, 400));
    Input::Release(Input::At(bar, 8, 400));
    Pump();
    EXPECT_EQ(Take(), "SB_THUMBTRACK 90 SB_THUMBPOSITION 90 SB_ENDSCROLL");
    (void)end;
}

TEST_F(ListControlsTest, ScrollBarMessagesClampAndReport)
{
    HWND bar = Child("ScrollBar", SBS_HORZ, 10, 10, 200, 17);
    struct Case {
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT result;
        int pos;
    };
    // The rows run in order on one bar, each starting from the position the row before left.
    // SBM_SETPOS returns the previous position; SBM_SETRANGE does so only when the new range
    // forces a move: a maximum of 5 turns 9 into 5 and answers 9, but widening to 8 leaves 5 alone
    // and answers 0.
    const std::vector<Case> cases = {
        { SBM_SETRANGE, 0, 10, 0, 0 },
        { SBM_SETPOS, 7, TRUE, 0, 7 },
        { SBM_SETPOS, 50, TRUE, 7, 10 },                       // clamped to max
        { SBM_SETPOS, static_cast<WPARAM>(-3), TRUE, 10, 0 },  // clamped to min
        { SBM_SETPOS, 9, FALSE, 0, 9 },
        { SBM_SETRANGE, 0, 5, 9, 5 },                          // the range moved the position: the old one
        { SBM_SETRANGE, 0, 8, 0, 5 },
        { SBM_GETPOS, 0, 0, 5, 5 },
        { SBM_SETRANGEREDRAW, static_cast<WPARAM>(INT_MIN), INT_MAX, 0, 5 }, // too wide: refused
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SendMessage(bar, c.msg, c.wParam, c.lParam), c.result) << std::hex << c.msg << " " << c.wParam;
        EXPECT_EQ(SendMessage(bar, SBM_GETPOS, 0, 0), c.pos) << std::hex << c.msg << " " << c.wParam;
    }
    // The range is still 0 to 8, so a page of 500 is cut to 8 - 0 + 1 = 9. That leaves 8 - 9 + 1 =
    // 0 as the highest position, and the 5 from above drops to 0.
    SCROLLINFO si { sizeof si, SIF_PAGE, 0, 0, 500, 0, 0 };
    SendMessage(bar, SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&si));
    SCROLLINFO out { sizeof out, SIF_ALL, 0, 0, 0, 0, 0 };
    EXPECT_TRUE(GetScrollInfo(bar, SB_CTL, &out));
    EXPECT_EQ(out.nPage, 9u); // no more than the range
    EXPECT_EQ(out.nPos, 0);
    int min = -1;
    int max = -1;
    EXPECT_TRUE(GetScrollRange(bar, SB_CTL, &min, &max));
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 8);
    out.fMask = 0;
    EXPECT_FALSE(GetScrollInfo(bar, SB_CTL, &out));
    EXPECT_EQ(SendMessage(bar, SBM_SETSCROLLINFO, TRUE, 0), 0);
    // The answer tells whether the arrows changed: the second, identical request finds the left
    // arrow already disabled.
    EXPECT_TRUE(SendMessage(bar, SBM_ENABLE_ARROWS, ESB_DISABLE_LEFT, 0));
    EXPECT_FALSE(SendMessage(bar, SBM_ENABLE_ARROWS, ESB_DISABLE_LEFT, 0));
}

} // namespace
