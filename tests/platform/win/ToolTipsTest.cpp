// Tool tips as a user meets them: a tip appears over a tool only after the initial delay on the clock, shows the
// given or asked-for text in the info colours without taking activation, and goes on leaving, on a press and after
// the automatic pop; tools watched through a subclass or through relayed messages; tools of inactive windows.
#include "ControlTestSupport.h"
#include "support/PixelGrab.h"
#include "support/VirtualClock.h"
#include "win/tooltips.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using testsupport::Input;
using testsupport::Pump;
using testsupport::VirtualClock;
using wintest::Rec;

namespace {

// Drives a tool-tip control through the mouse on a virtual clock and checks what it shows and
// which notifications reach the parent window. Each test calls MakeTip first, because the tool
// adders and Shown all work on the window kept in tip. A window tool is then driven by MoveTo
// alone, while rectangle tools need Relay. The parent's handler logs the control's notifications
// in Rec, and reading that log with Take empties it, so every check covers only what happened
// since the last one.
class ToolTipsTest : public wintest::ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        onMessage = [this](UINT msg, WPARAM, LPARAM lParam, LRESULT*) {
            if (msg != WM_NOTIFY)
                return false;
            auto* hdr = reinterpret_cast<NMHDR*>(lParam);
            // Until MakeTip has stored the handle, tip is null and matches no sender, so
            // notifications sent during creation are left out of the log.
            if (hdr->hwndFrom != tip)
                return false;
            // The window tool's id is its handle, which differs from run to run. Logging it as -1
            // keeps the expected strings fixed, while a rectangle tool with id 7 is logged as "
            // id=7".
            const std::string id = " id=" + std::to_string(hdr->idFrom == reinterpret_cast<UINT_PTR>(tool) ? -1 : static_cast<int>(hdr->idFrom));
            switch (hdr->code) {
            case TTN_SHOW: Rec().Add("TTN_SHOW" + id); break;
            case TTN_POP: Rec().Add("TTN_POP" + id); break;
            case TTN_GETDISPINFO: {
                auto* di = reinterpret_cast<NMTTDISPINFO*>(lParam);
                // Logging lParam shows that the value given when the tool was added comes back
                // with the question for its text.
                Rec().Add("TTN_GETDISPINFO" + id + " lParam=" + std::to_string(di->lParam));
                std::strcpy(di->szText, answer.c_str());
                break;
            }
            default: break;
            }
            return true;
        };
        tool = wintest::Make("tool", WS_CHILD | WS_VISIBLE, 20, 20, 100, 40, top, 9);
        Pump();
        // Making the windows may leave records behind. Dropping them lets a test compare the whole
        // log with exactly what it caused.
        Rec().Take();
    }

    void MakeTip(DWORD style)
    {
        // The style varies because TTS_ALWAYSTIP decides whether tools of an inactive window get
        // tips.
        tip = CreateWindowEx(0, TOOLTIPS_CLASS, nullptr, style, 0, 0, 0, 0, top, nullptr, nullptr, nullptr);
        // A failed ASSERT leaves only MakeTip, not the test that called it.
        ASSERT_NE(tip, nullptr);
    }

    // The tool is the child window itself, watched through a subclass.
    BOOL AddWindowTool(LPSTR text, UINT extraFlags = 0)
    {
        TOOLINFO ti {};
        ti.cbSize = sizeof ti;
        // TTF_IDISHWND makes uId a window handle instead of a number, and TTF_SUBCLASS lets the
        // control see the tool's mouse messages by itself, so tests with this tool never call
        // Relay.
        ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS | extraFlags;
        ti.hwnd = top;
        ti.uId = reinterpret_cast<UINT_PTR>(tool);
        ti.lpszText = text;
        ti.lParam = 77;
        return static_cast<BOOL>(SendMessage(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti)));
    }

    BOOL AddRectTool(UINT_PTR id, RECT rect, const char* text)
    {
        // No flags are set, so uId is a plain number, rect is in client coordinates of top, and
        // the control learns of the mouse only through Relay.
        TOOLINFO ti {};
        ti.cbSize = sizeof ti;
        ti.hwnd = top;
        ti.uId = id;
        ti.rect = rect;
        ti.lpszText = const_cast<char*>(text);
        return static_cast<BOOL>(SendMessage(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti)));
    }

    void MoveTo(HWND hwnd, int x, int y)
    {
        Input::Move(Input::At(hwnd, x, y));
        Pump();
    }

    // Off the tool for a while: the control notices the mouse gone within its poll even without a relayed move.
    void MoveAway()
    {
        // The tool covers 20 to 120 across and 20 to 60 down in top, so (300, 200) is well outside
        // it.
        MoveTo(top, 300, 200);
        VirtualClock::Advance(100);
    }

    void Relay(UINT message, int x, int y)
    {
        // The message goes to the tip alone and does not move the real cursor. The point is given
        // twice, in client coordinates in lParam and in screen coordinates in pt, and the two must
        // agree.
        MSG m {};
        m.hwnd = top;
        m.message = message;
        m.lParam = MAKELPARAM(x, y);
        m.pt = Input::At(top, x, y);
        SendMessage(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
        Pump();
    }

    bool Shown() { return IsWindowVisible(tip) != FALSE; }
    std::string TipText() { return Text(tip); }

    HWND tool = nullptr;
    HWND tip = nullptr;
    // The handler reads this at each question, so a test can change the answer between two hovers.
    std::string answer = "asked";
};

TEST_F(ToolTipsTest, ATipShowsAfterTheInitialDelayAndGoesOnLeaving)
{
    MakeTip(TTS_ALWAYSTIP);
    ASSERT_TRUE(AddWindowTool(const_cast<char*>("Hello")));
    const HWND active = GetActiveWindow();

    MoveTo(tool, 50, 20);
    // Together the two steps make exactly 500 ms, which pins the delay to the millisecond: no tip
    // at 499, a tip at 500.
    VirtualClock::Advance(499);
    EXPECT_FALSE(Shown());
    VirtualClock::Advance(1);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(TipText(), "Hello");
    EXPECT_EQ(Rec().Take(), (std::vector<std::string> {"TTN_SHOW id=-1"}));
    EXPECT_EQ(GetActiveWindow(), active) << "the tip never takes activation";
    EXPECT_TRUE(GetWindowLongPtr(tip, GWL_EXSTYLE) & WS_EX_TOPMOST);

    // Below the cursor, in the info colours.
    Pump();
    RECT r;
    GetWindowRect(tip, &r);
    const POINT cursor = Input::At(tool, 50, 20);
    EXPECT_GT(r.top, cursor.y);
    EXPECT_EQ(testsupport::ClientPixel(tip, 2, 2), GetSysColor(COLOR_INFOBK));

    // Moving within the tool keeps it; leaving the tool takes it away.
    MoveTo(tool, 60, 25);
    VirtualClock::Advance(100);
    EXPECT_TRUE(Shown());
    MoveTo(top, 300, 200);
    VirtualClock::Advance(100);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Rec().Take(), (std::vector<std::string> {"TTN_POP id=-1"}));
}

TEST_F(ToolTipsTest, TheAutomaticPopEndsTheTipUntilTheMouseComesBack)
{
    MakeTip(TTS_ALWAYSTIP);
    // The text is left as it is throughout, so only the clock and the mouse decide what is shown.
    AddWindowTool(const_cast<char*>("Hello"));
    MoveTo(tool, 50, 20);
    VirtualClock::Advance(500);
    ASSERT_TRUE(Shown());
    // The automatic pop comes 5000 ms after the tip appeared: still there at 4999, gone one later.
    VirtualClock::Advance(4999);
    EXPECT_TRUE(Shown());
    VirtualClock::Advance(1);
    EXPECT_FALSE(Shown());
    MoveTo(tool, 55, 22);
    // Four times the initial delay, so a tip restarted by the small move would have appeared by
    // now.
    VirtualClock::Advance(2000);
    EXPECT_FALSE(Shown()) << "no new tip while the mouse stays on the tool";

    MoveAway();
    MoveTo(tool, 50, 20);
    VirtualClock::Advance(500);
    EXPECT_TRUE(Shown());
}

TEST_F(ToolTipsTest, ACallbackToolAsksItsWindowEachTime)
{
    MakeTip(TTS_ALWAYSTIP);
    AddWindowTool(LPSTR_TEXTCALLBACK);
    MoveTo(tool, 50, 20);
    VirtualClock::Advance(500);
    // The order matters: the text is asked for before the tip shows, since the answer decides
    // whether there is anything to show.
    EXPECT_EQ(Rec().Take(), (std::vector<std::string> {"TTN_GETDISPINFO id=-1 lParam=77", "TTN_SHOW id=-1"}));
    EXPECT_EQ(TipText(), "asked");

    answer = "";
    MoveAway();
    MoveTo(tool, 50, 20);
    VirtualClock::Advance(500);
    EXPECT_FALSE(Shown()) << "an empty answer shows nothing";

    answer = "again";
    char buf[16] = {};
    // The tool is found again by hwnd and uId. Its text is still a callback, so TTM_GETTEXT has to
    // ask the parent and returns the answer of this moment.
    TOOLINFO ti {};
    ti.cbSize = sizeof ti;
    ti.hwnd = top;
    ti.uId = reinterpret_cast<UINT_PTR>(tool);
    ti.lpszText = buf;
    SendMessage(tip, TTM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(&ti));
    EXPECT_STREQ(buf, "again");
}

TEST_F(ToolTipsTest, RelayedMessagesDriveRectangleTools)
{
    MakeTip(TTS_ALWAYSTIP);
    // The two rectangles share the edge at x = 250. A right edge is exclusive, so 249 belongs to
    // tool 7 and 250 to tool 8.
    AddRectTool(7, RECT {150, 100, 250, 140}, "Rect tool");
    AddRectTool(8, RECT {250, 100, 350, 140}, "Next tool");
    Input::Move(Input::At(top, 160, 110)); // where the cursor really is, for the check on leaving
    Relay(WM_MOUSEMOVE, 160, 110);
    VirtualClock::Advance(500);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(TipText(), "Rect tool");

    Relay(WM_LBUTTONDOWN, 160, 110);
    EXPECT_FALSE(Shown()) << "a press takes the tip away";
    Relay(WM_MOUSEMOVE, 165, 110);
    VirtualClock::Advance(1000);
    EXPECT_FALSE(Shown()) << "and it stays away while the mouse is on the tool";

    // Moving on to a neighbour while a tip shows brings its tip after the short reshow delay.
    Relay(WM_MOUSEMOVE, 40, 200);
    Relay(WM_MOUSEMOVE, 160, 110);
    VirtualClock::Advance(500);
    ASSERT_TRUE(Shown());
    Input::Move(Input::At(top, 260, 110));
    Relay(WM_MOUSEMOVE, 260, 110);
    EXPECT_FALSE(Shown());
    // 100 ms is the default reshow delay, a fifth of the initial delay. A full wait would still
    // show nothing here.
    VirtualClock::Advance(100);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(TipText(), "Next tool");

    TTHITTESTINFO hit {};
    hit.hwnd = top;
    // The point is in client coordinates of hwnd and falls in tool 7 although tool 8 has its tip
    // up, so the answer depends on the point and not on the mouse.
    hit.pt = {200, 120};
    hit.ti.cbSize = sizeof hit.ti;
    EXPECT_TRUE(SendMessage(tip, TTM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    EXPECT_EQ(hit.ti.uId, 7u);
    hit.pt = {10, 10};
    EXPECT_FALSE(SendMessage(tip, TTM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
}

TEST_F(ToolTipsTest, InactiveWindowsGetTipsOnlyWhenAlwaysAsked)
{
    const HWND other = wintest::Make("other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 500, 400, 200, 150);
    SetActiveWindow(other);
    Pump();
    ASSERT_NE(GetActiveWindow(), top);

    MakeTip(0);
    AddWindowTool(const_cast<char*>("Hello"));
    MoveTo(tool, 50, 20);
    VirtualClock::Advance(1000);
    EXPECT_FALSE(Shown());

    // The old control goes first: MakeTip overwrites tip, and the old one still watches the same
    // tool window.
    DestroyWindow(tip);
    MakeTip(0);
    AddWindowTool(const_cast<char*>("Hello"), TTF_ALWAYSTIP);
    // The mouse has rested on the tool since the first half, so it must leave to make a new entry
    // for the new control.
    MoveAway();
    MoveTo(tool, 50, 20);
    VirtualClock::Advance(500);
    EXPECT_TRUE(Shown());
}

TEST_F(ToolTipsTest, DelaysAndActivation)
{
    MakeTip(TTS_ALWAYSTIP);
    EXPECT_EQ(SendMessage(tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 500);
    EXPECT_EQ(SendMessage(tip, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0), 5000);
    EXPECT_EQ(SendMessage(tip, TTM_GETDELAYTIME, TTDT_RESHOW, 0), 100);
    // One value sets all three delays: 200 initial, ten times that (2000) for the automatic pop
    // and a fifth (40) for the reshow.
    SendMessage(tip, TTM_SETDELAYTIME, TTDT_AUTOMATIC, 200);
    EXPECT_EQ(SendMessage(tip, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0), 2000);
    EXPECT_EQ(SendMessage(tip, TTM_GETDELAYTIME, TTDT_RESHOW, 0), 40);
    // Only the automatic pop returns to its default. The initial delay stays at 200, which the
    // last hover of this test relies on.
    SendMessage(tip, TTM_SETDELAYTIME, TTDT_AUTOPOP, static_cast<LPARAM>(-1));
    EXPECT_EQ(SendMessage(tip, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0), 5000) << "-1 restores the default";

    AddWindowTool(const_cast<char*>("Hello"));
    SendMessage(tip, TTM_ACTIVATE, FALSE, 0);
    MoveTo(tool, 50, 20);
    VirtualClock::Advance(1000);
    EXPECT_FALSE(Shown()) << "an inactive control shows nothing";
    SendMessage(tip, TTM_ACTIVATE, TRUE, 0);
    MoveAway();
    MoveTo(tool, 50, 20);
    VirtualClock::Advance(200);
    EXPECT_TRUE(Shown());
    SendMessage(tip, TTM_POP, 0, 0);
    EXPECT_FALSE(Shown());
}

TEST_F(ToolTipsTest, BadArgumentsFailCleanly)
{
    MakeTip(TTS_ALWAYSTIP);
    TOOLINFO ti {};
    EXPECT_FALSE(SendMessage(tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti))) << "cbSize 0";
    EXPECT_FALSE(SendMessage(tip, TTM_ADDTOOL, 0, 0));
    ti.cbSize = sizeof ti;
    ti.hwnd = top;
    ti.uId = 99;
    EXPECT_FALSE(SendMessage(tip, TTM_GETTOOLINFO, 0, reinterpret_cast<LPARAM>(&ti))) << "no such tool";
    // Messages without a checked result are here to show that the control returns from them at
    // all.
    SendMessage(tip, TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&ti));
    SendMessage(tip, TTM_UPDATETIPTEXT, 0, 0);
    EXPECT_FALSE(SendMessage(tip, TTM_HITTEST, 0, 0));
    EXPECT_FALSE(SendMessage(tip, TTM_ENUMTOOLS, 5, reinterpret_cast<LPARAM>(&ti)));
    SendMessage(tip, TTM_RELAYEVENT, 0, 0);

    const std::string longText(300, 'x');
    AddRectTool(3, RECT {0, 0, 10, 10}, longText.c_str());
    // Exactly one tool also proves that the two refused additions above left nothing behind.
    EXPECT_EQ(SendMessage(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
    char small[5] = {};
    ti.uId = 3;
    ti.lpszText = small;
    // wParam counts the terminator, so five bytes hold four letters of the 300 and the closing
    // null.
    SendMessage(tip, TTM_GETTEXT, sizeof small, reinterpret_cast<LPARAM>(&ti));
    EXPECT_STREQ(small, "xxxx");

    // Deleting the subclassed tool's window first leaves the control sound.
    AddWindowTool(const_cast<char*>("Hello"));
    DestroyWindow(tool);
    // This point lies where the destroyed tool used to be, so the mouse is now over top itself.
    MoveTo(top, 50, 30);
    VirtualClock::Advance(1000);
    EXPECT_FALSE(Shown());
}

} // namespace
