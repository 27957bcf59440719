// The library's tooltip window: where a tip goes on the monitor, its short and extended texts, how long it stays
// and what it takes from an owner's answer.
#include "UikitFrame.h"

#include "afx/Dc.h"
#include "support/Input.h"
#include "support/Pump.h"
#include "support/VirtualClock.h"
#include "uikit/menus/MenuToolTipWnd.h"
#include "win/monitor.h"
#include "win/tooltips.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace uikittest;
using testsupport::Input;
using testsupport::Pump;
using testsupport::VirtualClock;

namespace {

// The fixture registers two tools on the frame: the first brings its own text, the second has a
// null text that the tip must ask for. A test calls MoveTo to put the mouse over a tool and then
// advances the virtual clock, so delays pass without real waiting. The member order matters: the
// application and its frame exist before the tip is created on them, and the tip is destroyed
// before they are.
struct TipFixture {
    UikitApp a;
    CMenuToolTipWnd tip;
    CRect first { 100, 150, 300, 200 };  // tools in the frame's client area, clear of its bars
    CRect second { 100, 250, 300, 300 };

    TipFixture()
    {
        EXPECT_TRUE(tip.Create(a.frame));
        // The carriage return divides the string: what stands before it is the short text, what
        // follows is the extended one.
        tip.AddTool(a.frame->m_hWnd, 1, first, "Short part\rThe extended part");
        tip.AddTool(a.frame->m_hWnd, 2, second, nullptr); // asks the frame
    }
    // Moves the mouse to a client point of the frame, relaying the move as the owner would.
    void MoveTo(CPoint client)
    {
        const POINT screen = Input::At(a.frame->m_hWnd, client.x, client.y);
        Input::Move(screen);
        Pump();
        // Only the window, the message and the screen point are filled in. The client position
        // that a real WM_MOUSEMOVE carries in lParam stays zero, so the tip cannot take the
        // position from there.
        MSG msg {};
        msg.hwnd = a.frame->m_hWnd;
        msg.message = WM_MOUSEMOVE;
        msg.pt = screen;
        tip.RelayEvent(&msg);
    }
};

TEST(MenuToolTip, ATipStaysInsideTheMonitorOrGoesAboveItsTool)
{
    // The monitor list outlives the test body, so a destructor puts it back on every way out.
    // Declared before the frame and the tip, it runs after both are gone.
    struct MonitorReset {
        ~MonitorReset() { win::SetMonitorsForTesting({}); }
    } reset;
    UikitApp a;
    CMenuToolTipWnd tip;
    win::SetMonitorsForTesting({ RECT { 0, 0, 1000, 700 }, RECT { 1000, 0, 2000, 700 } });
    MenuToolTipTool tool;
    tool.hWnd = a.frame->m_hWnd;
    CRect window;
    a.frame->GetWindowRect(&window);
    const CRect size(0, 0, 120, 30);
    struct Case {
        const char* name;
        CPoint at;
        CRect expected;
    };
    // The tip is 120 x 30. At x = 1950 it would end at 2070, past the second monitor's 2000, so it
    // is pushed back to 1880. At y = 690 it would end at 720, past 700; here it is not pushed up
    // to the edge but placed with its bottom on the tool window's top, which keeps it off the
    // tool.
    const Case cases[] = {
        { "inside", CPoint(100, 100), CRect(100, 100, 220, 130) },
        { "past the right edge of the second monitor", CPoint(1950, 100), CRect(1880, 100, 2000, 130) },
        { "past the left edge", CPoint(-40, 100), CRect(0, 100, 120, 130) },
        { "past the bottom: above the tool window", CPoint(100, 690),
            CRect(100, window.top - 30, 220, window.top) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tip.AdjustTipPosition(c.at, &tool, size), c.expected);
    }
}

TEST(MenuToolTip, AClickSwitchesBetweenTheShortAndTheExtendedText)
{
    TipFixture f;
    f.MoveTo(f.first.CenterPoint());
    EXPECT_FALSE(f.tip.IsWindowVisible()); // not before the delay
    VirtualClock::Advance(500);
    ASSERT_TRUE(f.tip.IsWindowVisible());
    // The short text gets two blanks at its end and the extended one two at its start; the
    // marker's direction changes with them, 1 and then -1.
    EXPECT_EQ(std::string(f.tip.GetShownText()), "Short part  ");
    EXPECT_EQ(f.tip.GetMarkerDirection(), 1);
    CRect shown;
    f.tip.GetWindowRect(&shown);
    const POINT cursor = Input::At(f.a.frame->m_hWnd, f.first.CenterPoint().x, f.first.CenterPoint().y);
    EXPECT_EQ(shown.TopLeft(), CPoint(cursor.x, cursor.y + 20));
    {
        // As wide as its line with two more blanks, and the 2 + 3 pixels of margin.
        CClientDC dc(&f.tip);
        // A fresh client DC does not have the tip's font selected, so the text must be measured
        // with the font the tip reports.
        CFont* pOld = dc.SelectObject(CFont::FromHandle(reinterpret_cast<HFONT>(f.tip.SendMessage(WM_GETFONT))));
        EXPECT_EQ(shown.Width(), dc.GetTextExtent("Short part    ").cx + 5);
        dc.SelectObject(pOld);
    }

    const std::string texts[] = { "  The extended part", "Short part  " };
    const int markers[] = { -1, 1 };
    // Two clicks make a full round, to the extended text and back. The rectangle is read again
    // before each click because the tip's width follows its text.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        CRect tipRect;
        f.tip.GetWindowRect(&tipRect);
        Input::Click(tipRect.CenterPoint());
        Pump();
        EXPECT_TRUE(f.tip.IsWindowVisible());
        EXPECT_EQ(std::string(f.tip.GetShownText()), texts[i]);
        EXPECT_EQ(f.tip.GetMarkerDirection(), markers[i]);
    }
}

TEST(MenuToolTip, ATipHidesAfterItsTimeOrOnTheNextTickOverAnotherTool)
{
    TipFixture f;
    f.a.frame->m_onNotify = [](NMHDR* pHdr, LRESULT*) {
        if (pHdr->code != TTN_NEEDTEXTA)
            return false;
        std::strcpy(reinterpret_cast<NMTTDISPINFOA*>(pHdr)->szText, "Asked");
        return true;
    };
    f.MoveTo(f.first.CenterPoint());
    VirtualClock::Advance(500);
    ASSERT_TRUE(f.tip.IsWindowVisible());
    // Shown at 500, the tip is still up 4500 later and gone at 5000, which brackets its display
    // time between the two checks.
    VirtualClock::Advance(4500);
    EXPECT_TRUE(f.tip.IsWindowVisible());
    VirtualClock::Advance(500);
    EXPECT_FALSE(f.tip.IsWindowVisible());
    EXPECT_TRUE(f.tip.IsHidden());

    f.MoveTo(f.second.CenterPoint() + CPoint(1, 0));
    VirtualClock::Advance(500);
    ASSERT_TRUE(f.tip.IsWindowVisible());
    EXPECT_EQ(std::string(f.tip.GetShownText()), "Asked");
    // Unlike MoveTo, nothing is relayed here. The tip stays up until the clock moves on and its
    // own tick finds the mouse off the tool.
    Input::Move(Input::At(f.a.frame->m_hWnd, f.first.CenterPoint().x, f.first.CenterPoint().y));
    Pump();
    EXPECT_TRUE(f.tip.IsWindowVisible());
    VirtualClock::Advance(500);
    EXPECT_FALSE(f.tip.IsWindowVisible());
}

TEST(MenuToolTip, AnOwnersAnswerIsReadOnlyAsFarAsItsBuffers)
{
    TipFixture f;
    MenuToolTipTool* pTool = nullptr;
    f.MoveTo(f.second.CenterPoint());
    VirtualClock::Advance(1); // the tool becomes current before the delay ends
    pTool = f.tip.ToolFromPoint(f.second.CenterPoint());
    ASSERT_NE(pTool, nullptr);
    // Being static, the string can be used in the lambda without a capture, and its buffer
    // outlives each answer that points into it.
    static std::string longText(700, 'y');
    struct Case {
        const char* name;
        bool fillBuffer; // the 80-character buffer filled without a terminator, else a pointer to a long text
        size_t expected;
    };
    // The full 80-character buffer yields 79 characters, one place being kept for the terminator;
    // the 700-character text is cut to 511.
    const Case cases[] = { { "a full reply buffer", true, 79 }, { "a long text", false, 511 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.a.frame->m_onNotify = [&c](NMHDR* pHdr, LRESULT*) {
            auto* pInfo = reinterpret_cast<NMTTDISPINFOA*>(pHdr);
            if (c.fillBuffer)
                std::memset(pInfo->szText, 'x', sizeof pInfo->szText);
            else
                pInfo->lpszText = longText.data();
            return true;
        };
        EXPECT_EQ(static_cast<size_t>(f.tip.GetToolText(pTool).GetLength()), c.expected);
    }
}

} // namespace
