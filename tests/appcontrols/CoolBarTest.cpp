// The cool bar: its client area and close button on every side, the close button's looks and its click, and the
// bar floating in its sizing mini frame and docking again.
#include "tests/appcontrols/BarFrame.h"
#include "tests/appcontrols/RectPrinting.h"

#include "afx/DockBar.h"
#include "support/Input.h"
#include "support/PixelGrab.h"
#include "support/Pump.h"
#include "win/input.h"
#include "win/menu.h"
#include "win/sysparams.h"
#include "win/window.h"

#include <gtest/gtest.h>

namespace bartest {

// Records the style the floating frame is created with.
class CRecordingMiniFrame : public CSizingMiniDockFrameWnd {
    DECLARE_DYNCREATE(CRecordingMiniFrame)
public:
    static DWORD s_createStyle;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override
    {
        s_createStyle = cs.style;
        return CSizingMiniDockFrameWnd::PreCreateWindow(cs);
    }
};
DWORD CRecordingMiniFrame::s_createStyle = 0;
IMPLEMENT_DYNCREATE(CRecordingMiniFrame, CSizingMiniDockFrameWnd)

namespace {

using testsupport::Input;
using testsupport::Pump;

class CoolBar : public BarFrameTest {
protected:
    // The client rectangle of a bar in its window's coordinates.
    static CRect ClientInWindow(const CWnd* bar)
    {
        CRect window;
        bar->GetWindowRect(&window);
        CRect client;
        bar->GetClientRect(&client);
        bar->ClientToScreen(&client);
        client.OffsetRect(-window.left, -window.top);
        return client;
    }
    static CSizingMiniDockFrameWnd* MiniFrameOf(const CControlBar* bar)
    {
        CWnd* dock = bar->GetParent();
        return dock != nullptr ? DYNAMIC_DOWNCAST(CSizingMiniDockFrameWnd, dock->GetParent()) : nullptr;
    }
    static COLORREF WindowPixel(const CWnd* bar, CPoint inWindow)
    {
        CRect window;
        bar->GetWindowRect(&window);
        return testsupport::DesktopPixel(POINT { window.left + inWindow.x, window.top + inWindow.y });
    }
};

TEST_F(CoolBar, TheGripperBandAndTheCloseButtonFollowTheSide)
{
    CTestCoolBar* right = AddBar(130, "Right", AFX_IDW_DOCKBAR_RIGHT);
    CTestCoolBar* top = AddBar(131, "Top", AFX_IDW_DOCKBAR_TOP);
    CTestCoolBar* floating = AddBar(132, "Floating", AFX_IDW_DOCKBAR_LEFT);
    Frame()->FloatControlBar(floating, CPoint(300, 200));
    Layout();
    ASSERT_TRUE(floating->IsFloating());
    struct Case {
        CTestCoolBar* bar;
        CRect insets;  // client edges from the window's: left, top, right, bottom
        bool bandLeft; // the gripper band at the left (else at the top)
    };
    // Docked bars: 3 (5 at the top) + 2; the edge toward the view is a 5-pixel band inside those; 11 for the band.
    const Case cases[] = {
        { Device(), CRect(5, 5 + 11, 5, 5), false },
        { right, CRect(5, 5 + 11, 5, 5), false },
        { top, CRect(5 + 11, 5, 5, 5), true },
        { Output(), CRect(5 + 11, 5, 5, 5), true },
        { floating, CRect(3, 5 + 11, 3, 3), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "bar " << c.bar->GetDlgCtrlID());
        CRect window;
        c.bar->GetWindowRect(&window);
        const CRect client = ClientInWindow(c.bar);
        EXPECT_EQ(client, CRect(c.insets.left, c.insets.top, window.Width() - c.insets.right,
                              window.Height() - c.insets.bottom));
        const CRect button = c.bar->m_biHide.GetButtonRect();
        EXPECT_EQ(button.Size(), CSize(13, 13));
        if (c.bandLeft)
            EXPECT_EQ(button.TopLeft(), CPoint(client.left - 14, client.top));
        else
            EXPECT_EQ(button.TopLeft(), CPoint(client.right - 12, client.top - 14));
        // The child fills the client area.
        CRect child;
        c.bar->m_child.GetWindowRect(&child);
        c.bar->ScreenToClient(&child);
        CRect own;
        c.bar->GetClientRect(&own);
        EXPECT_EQ(child, own);
    }

    // After any size change too.
    ResizeFrame(700, 520);
    const CRect dragFrom = Device()->GetEdgeRect(HTRIGHT);
    Input::Drag({ dragFrom.CenterPoint(), CPoint(dragFrom.CenterPoint().x + 25, dragFrom.CenterPoint().y) });
    Pump();
    for (CTestCoolBar* bar : { Device(), Output(), right, top }) {
        CRect child;
        bar->m_child.GetWindowRect(&child);
        bar->ScreenToClient(&child);
        CRect own;
        bar->GetClientRect(&own);
        EXPECT_EQ(child, own) << bar->GetDlgCtrlID();
    }
}

TEST_F(CoolBar, TheGripperLinesAreRaised)
{
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    // Left bar: horizontal lines under the top edge, 3 pixels apart; the first one's top is light, its bottom dark.
    const CRect client = ClientInWindow(Device());
    const int y = client.top + 1 - 11;
    EXPECT_EQ(WindowPixel(Device(), CPoint(client.left + 10, y)), light);
    EXPECT_EQ(WindowPixel(Device(), CPoint(client.left + 10, y + 2)), shadow);
    EXPECT_EQ(WindowPixel(Device(), CPoint(client.left + 10, y + 3)), light);
    EXPECT_EQ(WindowPixel(Device(), CPoint(client.left + 10, y + 5)), shadow);
    // Bottom bar: vertical lines, starting 3 below the close button.
    const CRect bottomClient = ClientInWindow(Output());
    const int x = bottomClient.left + 1 - 11;
    const int below = Output()->m_biHide.GetButtonRect().bottom + 5;
    EXPECT_EQ(WindowPixel(Output(), CPoint(x, below)), light);
    EXPECT_EQ(WindowPixel(Output(), CPoint(x + 2, below)), shadow);
    EXPECT_EQ(WindowPixel(Output(), CPoint(x + 3, below)), light);
}

TEST_F(CoolBar, TheCloseButtonRisesUnderThePointerSinksWhenPressedAndHidesTheBar)
{
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    const CPoint corner = Device()->m_biHide.GetButtonRect().TopLeft();
    const CPoint far = Device()->m_biHide.GetButtonRect().BottomRight() - CSize(1, 1);
    EXPECT_EQ(WindowPixel(Device(), corner), face);

    Input::Move(CloseButtonPoint(Device()));
    Pump();
    EXPECT_TRUE(Device()->m_biHide.m_bRaised);
    EXPECT_EQ(WindowPixel(Device(), corner), light);
    EXPECT_EQ(WindowPixel(Device(), far), shadow);

    Input::Press(CloseButtonPoint(Device()));
    Pump();
    EXPECT_TRUE(Device()->m_biHide.m_bPushed);
    EXPECT_EQ(WindowPixel(Device(), corner), shadow);
    EXPECT_EQ(WindowPixel(Device(), far), light);
    // The cross is in the button-text colour.
    const CRect glyph(corner + CSize(3, 3), CSize(8, 8));
    int inked = 0;
    for (int y = glyph.top; y < glyph.bottom; ++y)
        for (int x = glyph.left; x < glyph.right; ++x)
            inked += WindowPixel(Device(), CPoint(x, y)) == ::GetSysColor(COLOR_BTNTEXT);
    EXPECT_GT(inked, 6);

    // Released elsewhere: the bar stays, the button goes flat.
    Input::Move(GripperPoint(Device()));
    Input::Release(GripperPoint(Device()));
    Pump();
    EXPECT_TRUE(Device()->IsWindowVisible());
    EXPECT_FALSE(Device()->m_biHide.m_bPushed);
    EXPECT_FALSE(Device()->m_biHide.m_bRaised);
    EXPECT_EQ(WindowPixel(Device(), corner), face);

    // Released on it: the frame hides the bar at once and the view takes its place.
    Input::Click(CloseButtonPoint(Device()));
    Pump();
    EXPECT_FALSE(Device()->IsWindowVisible());
    EXPECT_EQ(ViewRect().left, 0);
    // A close request to the bar itself changes nothing.
    Output()->SendMessage(WM_CLOSE);
    Pump();
    EXPECT_TRUE(Output()->IsWindowVisible());
}

TEST_F(CoolBar, ADoubleClickOnTheGripperFloatsTheBarAndAnotherDocksItBack)
{
    Frame()->m_pFloatingFrameClass = RUNTIME_CLASS(CRecordingMiniFrame);
    const CRect docked = InFrame(Device());
    Input::DoubleClick(GripperPoint(Device()));
    Pump();
    ASSERT_TRUE(Device()->IsFloating());
    CSizingMiniDockFrameWnd* mini = MiniFrameOf(Device());
    ASSERT_NE(mini, nullptr);
    EXPECT_EQ(mini->FindSizingBar(), Device());
    EXPECT_EQ(Rows(AFX_IDW_DOCKBAR_LEFT), "| #123 |");
    EXPECT_TRUE(mini->IsWindowVisible());
    // Created as a captioned pop-up for a dynamic bar; the caption, system menu and four-way frame are gone after
    // its first position change, the sizing frame stays.
    EXPECT_EQ(CRecordingMiniFrame::s_createStyle & ~static_cast<DWORD>(WS_THICKFRAME), 0x80C83300u);
    const DWORD style = mini->GetStyle();
    EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU | MFS_4THICKFRAME), 0u);
    EXPECT_NE(style & WS_THICKFRAME, 0u);
    EXPECT_NE(mini->m_wndDockBar.GetStyle() & WS_CLIPCHILDREN, 0u);
    char text[32] = "";
    ::GetMenuString(::GetSystemMenu(mini->m_hWnd, FALSE), SC_CLOSE, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "&Hide");

    // The frame fits the bar's floating size: its client is 4 smaller.
    CRect client;
    mini->GetClientRect(&client);
    EXPECT_EQ(client.Size(), Device()->m_szFloat - CSize(4, 4));

    // The frame's border sizes it, and the floating size follows.
    CRect frame;
    mini->GetWindowRect(&frame);
    const POINT border { frame.right - 1, frame.CenterPoint().y };
    ASSERT_EQ(mini->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(border.x, border.y)), HTRIGHT);
    Input::Drag({ border, POINT { border.x + 40, border.y } });
    Pump();
    mini->GetClientRect(&client);
    EXPECT_EQ(Device()->m_szFloat, client.Size() + CSize(4, 4));
    mini->GetWindowRect(&frame);
    EXPECT_EQ(frame.Width(), client.Width() + 2 * ::GetSystemMetrics(SM_CXFRAME));

    // Its smallest tracking size is the bar's smallest floating size, + 4, with the borders.
    MINMAXINFO mmi {};
    mini->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    EXPECT_EQ(mmi.ptMinTrackSize.x, 37 + 4 + 2 * ::GetSystemMetrics(SM_CXFRAME));
    EXPECT_EQ(mmi.ptMinTrackSize.y, 32 + 4 + 2 * ::GetSystemMetrics(SM_CYFRAME));
    Device()->m_szMinFloat = CSize(100, 80);
    mini->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    EXPECT_EQ(mmi.ptMinTrackSize.x, 104 + 2 * ::GetSystemMetrics(SM_CXFRAME));

    // The title follows the bar's.
    Device()->SetWindowText("Device");
    Pump();
    CString title;
    mini->m_wndDockBar.GetWindowText(title);
    EXPECT_EQ(title, "Device");

    // Floating, the close button still hides it (with its frame).
    Input::DoubleClick(GripperPoint(Device()));
    Pump();
    EXPECT_FALSE(Device()->IsFloating());
    EXPECT_EQ(Rows(AFX_IDW_DOCKBAR_LEFT), "| 123 |");
    EXPECT_EQ(InFrame(Device()), docked);
}

TEST_F(CoolBar, AFloatingBarsCloseButtonHidesItsFrame)
{
    Input::DoubleClick(GripperPoint(Device()));
    Pump();
    CSizingMiniDockFrameWnd* mini = MiniFrameOf(Device());
    ASSERT_NE(mini, nullptr);
    EXPECT_EQ(Device()->SendMessage(WM_NCHITTEST, 0,
                  MAKELPARAM(CloseButtonPoint(Device()).x, CloseButtonPoint(Device()).y)),
        HTCLOSE);
    Input::Click(CloseButtonPoint(Device()));
    Pump();
    EXPECT_FALSE(Device()->IsWindowVisible());
    EXPECT_FALSE(mini->IsWindowVisible());
    // Shown again through the frame, as the View menu does.
    Frame()->ShowControlBar(Device(), TRUE, FALSE);
    Pump();
    EXPECT_TRUE(mini->IsWindowVisible());
}

TEST_F(CoolBar, AFloatingBarIsDraggedBackIntoADockBar)
{
    Input::DoubleClick(GripperPoint(Device()));
    Pump();
    ASSERT_TRUE(Device()->IsFloating());
    // By the gripper to just below the frame's menu-less top edge: it docks at the top, lying along it.
    CRect client;
    Frame()->GetClientRect(&client);
    Frame()->ClientToScreen(&client);
    const POINT to { client.CenterPoint().x, client.top + 3 };
    Input::Drag({ GripperPoint(Device()), POINT { to.x, to.y + 50 }, to });
    Pump();
    EXPECT_FALSE(Device()->IsFloating());
    EXPECT_TRUE(Device()->IsHorzDocked());
    EXPECT_EQ(Rows(AFX_IDW_DOCKBAR_TOP), "| 123 |");
    EXPECT_EQ(ViewRect().top, InFrame(DockBarOf(Device())).bottom);
    // Lying along the top, it takes the row's whole width.
    EXPECT_EQ(InParent(Device()).Width(), InFrame(DockBarOf(Device())).Width() + 4);
}

} // namespace
} // namespace bartest
