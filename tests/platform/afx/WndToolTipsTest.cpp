// The framework's tool tips as a user meets them: after EnableToolTips a window's children get tips by hovering,
// the texts come from TTN_NEEDTEXT to the window, moving to another child brings its tip, keys and presses cancel,
// an overridden OnToolHitTest decides the tools, and windows without tips are left alone.
#include "afx/Button.h"
#include "afx/Edit.h"
#include "afx/ToolTipCtrl.h"
#include "afx/Wnd.h"
#include "support/Harness.h"
#include "support/Input.h"
#include "support/Pump.h"
#include "support/VirtualClock.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using testsupport::Input;
using testsupport::Pump;
using testsupport::VirtualClock;

namespace {

// Control ids given to the two children; they come back in the tip texts, so the button's tip
// reads "Tip for 101".
constexpr UINT kOkId = 101;
constexpr UINT kEditId = 102;

// A window whose tools come either from its children or from two fixed areas, depending on
// ownTools. Child tools get their text through OnNeedText, which logs each request; the areas
// carry their text in the hit result, so asked stays empty for them.
class CTipWnd : public CWnd {
public:
    std::vector<std::string> asked;
    bool ownTools = false; // OnToolHitTest answers rectangles of its own instead of the children

    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override
    {
        if (!ownTools)
            return CWnd::OnToolHitTest(point, pTI);
        // The -1 means no tool, and pTI is left untouched. The last hover of the overriding test,
        // at y = 100, takes this path and expects the tip to go.
        if (point.y < 200)
            return -1;
        // The split at x = 150 agrees with the rectangles below: (50, 220) gives tool 1 and (200,
        // 220) gives tool 2.
        const INT_PTR hit = point.x < 150 ? 1 : 2;
        pTI->hwnd = m_hWnd;
        pTI->uId = static_cast<UINT_PTR>(hit);
        pTI->rect = hit == 1 ? RECT {0, 200, 150, 260} : RECT {150, 200, 300, 260};
        char text[32];
        std::snprintf(text, sizeof text, "Area %d", static_cast<int>(hit));
        // The local buffer ends with this call, so the tool needs a heap copy.
        pTI->lpszText = strdup(text); // the framework frees it
        return hit;
    }

protected:
    BOOL OnNeedText(UINT, NMHDR* pNMHDR, LRESULT* pResult)
    {
        auto* ttt = reinterpret_cast<TOOLTIPTEXT*>(pNMHDR);
        // With TTF_IDISHWND set, idFrom carries the child's window handle rather than a number, so
        // the control id has to be read from that window.
        const UINT id = (ttt->uFlags & TTF_IDISHWND) ? static_cast<UINT>(::GetDlgCtrlID(reinterpret_cast<HWND>(pNMHDR->idFrom)))
                                                     : static_cast<UINT>(pNMHDR->idFrom);
        asked.push_back(std::to_string(id));
        std::snprintf(ttt->szText, sizeof ttt->szText, "Tip for %u", id);
        *pResult = 0;
        // TRUE marks the notification as handled; FALSE would let an ON_NOTIFY_EX message travel
        // on to further handlers.
        return TRUE;
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTipWnd, CWnd)
    ON_NOTIFY_EX(TTN_NEEDTEXT, 0, &CTipWnd::OnNeedText)
END_MESSAGE_MAP()

class WndToolTipsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), "tips", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 400, 320,
                                 nullptr, nullptr));
        ASSERT_TRUE(ok.Create("OK", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 110, 40), &wnd, kOkId));
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 60, 210, 84), &wnd, kEditId));
        wnd.SetActiveWindow();
        Pump();
    }

    // Destroying the parent also destroys both children's windows while their C++ objects still
    // exist.
    void TearDown() override { wnd.DestroyWindow(); }

    // The position is relative to target, so the same numbers mean different places for ok and for
    // wnd.
    void Hover(CWnd& target, int x, int y)
    {
        Input::Move(Input::At(target.m_hWnd, x, y));
        Pump();
    }

    // Looked up afresh on each call, since the control may not exist yet; Shown therefore tests
    // for null first.
    static HWND Tip() { return FindWindow(TOOLTIPS_CLASS, nullptr); }
    static bool Shown() { return Tip() != nullptr && IsWindowVisible(Tip()); }
    static std::string TipText()
    {
        char text[128] = {};
        GetWindowText(Tip(), text, sizeof text);
        return text;
    }

    CTipWnd wnd;
    CButton ok;
    CEdit edit;
};

TEST_F(WndToolTipsTest, ChildrenGetTipsOnceEnabled)
{
    Hover(ok, 50, 15);
    VirtualClock::Advance(1000);
    EXPECT_FALSE(Shown()) << "no tips before EnableToolTips";

    wnd.EnableToolTips(TRUE);
    Hover(ok, 50, 16);
    // Stopping at 499 ms and then adding one pins the first delay to exactly 500 ms.
    VirtualClock::Advance(499);
    EXPECT_FALSE(Shown());
    VirtualClock::Advance(1);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(TipText(), "Tip for 101");
    // A single entry shows that the text was requested once for this tip.
    EXPECT_EQ(wnd.asked, (std::vector<std::string> {"101"}));
    EXPECT_EQ(::GetWindow(Tip(), GW_OWNER), wnd.m_hWnd) << "the thread's control belongs to the top-level window";

    // On to another child: its tip follows after the short reshow delay, centred below a non-button.
    Hover(edit, 100, 12);
    VirtualClock::Advance(100);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(TipText(), "Tip for 102");
    RECT tipRect;
    RECT editRect;
    ::GetWindowRect(Tip(), &tipRect);
    ::GetWindowRect(edit.m_hWnd, &editRect);
    EXPECT_GE(tipRect.top, editRect.bottom);
    // Halving integer sums can shift a centre by a pixel, hence the tolerance of 1.
    EXPECT_NEAR((tipRect.left + tipRect.right) / 2, (editRect.left + editRect.right) / 2, 1);

    // A key cancels it.
    Input::Key('A');
    Pump();
    EXPECT_FALSE(Shown());
}

TEST_F(WndToolTipsTest, APressCancelsAndLeavingClears)
{
    wnd.EnableToolTips(TRUE);
    Hover(ok, 50, 15);
    VirtualClock::Advance(500);
    ASSERT_TRUE(Shown());
    Input::Press(Input::At(ok.m_hWnd, 50, 15));
    Pump();
    EXPECT_FALSE(Shown());
    Input::Release(Input::At(ok.m_hWnd, 50, 15));
    Pump();

    // Over the window's empty client area there is no tool.
    Hover(wnd, 300, 150);
    // Twice the first delay, so a missing tip cannot be put down to too short a wait.
    VirtualClock::Advance(1000);
    EXPECT_FALSE(Shown());

    wnd.EnableToolTips(FALSE);
    Hover(ok, 50, 15);
    VirtualClock::Advance(1000);
    EXPECT_FALSE(Shown()) << "disabled again";
}

TEST_F(WndToolTipsTest, AnOverriddenHitTestDecidesTheTools)
{
    wnd.ownTools = true;
    wnd.EnableToolTips(TRUE);
    Hover(wnd, 50, 220);
    VirtualClock::Advance(500);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(TipText(), "Area 1");
    Hover(wnd, 200, 220);
    VirtualClock::Advance(100);
    EXPECT_EQ(TipText(), "Area 2");
    EXPECT_TRUE(wnd.asked.empty()) << "texts given by the hit test are not asked for";
    Hover(wnd, 200, 100);
    VirtualClock::Advance(100);
    EXPECT_FALSE(Shown());
}

TEST(WndToolTipsDefault, OnToolHitTestFindsVisibleChildren)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "p", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr));
    CButton button;
    ASSERT_TRUE(button.Create("B", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 60, 30), &parent, 7));
    CButton hidden;
    ASSERT_TRUE(hidden.Create("H", WS_CHILD | BS_PUSHBUTTON, CRect(10, 50, 60, 70), &parent, 8));
    TOOLINFO ti {};
    ti.cbSize = sizeof ti;
    EXPECT_EQ(parent.OnToolHitTest(CPoint(20, 20), &ti), 7);
    EXPECT_EQ(ti.hwnd, parent.m_hWnd);
    // The tool is identified by the child's window handle, while the return value is its control
    // id, 7.
    EXPECT_EQ(ti.uId, reinterpret_cast<UINT_PTR>(button.m_hWnd));
    EXPECT_EQ(ti.uFlags, TTF_IDISHWND) << "a button's tip is not centred";
    EXPECT_EQ(ti.lpszText, LPSTR_TEXTCALLBACK);
    // The point lies inside the second button's rectangle, so only the missing WS_VISIBLE keeps it
    // from being a hit.
    EXPECT_EQ(parent.OnToolHitTest(CPoint(20, 60), &ti), -1) << "hidden children are no tools";
    EXPECT_EQ(parent.OnToolHitTest(CPoint(150, 150), nullptr), -1);
    parent.DestroyWindow();
}

} // namespace
