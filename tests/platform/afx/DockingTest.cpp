// Docking: the main window's set of bars (two tool bars at the top in order, a bar on the left, one at the bottom,
// the status bar) laid out around the view; showing and hiding bars at once and at idle time; a tool bar dragged off
// to float in a mini frame and back, double clicks, Esc and Ctrl during the drag; the dock bars' rows after each step.
#include "FrameFixture.h"

#include "afx/DockBar.h"
#include "afx/DockContext.h"
#include "afx/MiniDockFrameWnd.h"
#include "afx/AfxResources.h"
#include "afx/StatusBar.h"
#include "afx/ToolBar.h"
#include "support/DockDump.h"
#include "support/Harness.h"
#include "support/Input.h"
#include "support/PixelGrab.h"
#include "support/Pump.h"
#include "support/VirtualClock.h"
#include "win/commctrl.h"
#include "win/resources.h"
#include "win/menu.h"
#include "win/sysparams.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace framefixture;
using testsupport::Input;
using testsupport::Pump;

namespace {

// A bar of a fixed size: 200 x 80 lying along a side, 120 x 200 standing.
class CPaneBar : public CControlBar {
public:
    BOOL Create(CWnd* pParent, UINT nID, LPCTSTR title)
    {
        SetBarStyle(CBRS_ALIGN_TOP);
        const LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), ::GetSysColorBrush(COLOR_BTNFACE));
        return CWnd::Create(cls, title, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), pParent, nID);
    }
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override
    {
        return bHorz ? CSize(bStretch ? 32767 : 200, 80) : CSize(120, bStretch ? 32767 : 200);
    }
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override { }
};

const UINT kIndicators[] = { ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL };

// The main window's set: standard and network tool bars (both AFX_IDW_TOOLBAR), status bar, device bar on the
// left, output bar at the bottom.
struct DockedFrame {
    CTestApp app;
    CToolBar standard;
    CToolBar network;
    CStatusBar status;
    CPaneBar device;
    CPaneBar output;

    DockedFrame()
    {
        AfxSetResourceHandle(::LoadLibrary("barstest.dll"));
        ::InitCommonControls();
        EXPECT_TRUE(app.Start());
        Frame()->SetWindowPos(nullptr, 0, 0, 640, 480, SWP_NOMOVE | SWP_NOZORDER);
        const DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC;
        EXPECT_TRUE(standard.CreateEx(Frame(), TBSTYLE_FLAT, style, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR));
        EXPECT_TRUE(standard.LoadToolBar(9200));
        EXPECT_TRUE(network.CreateEx(Frame(), TBSTYLE_FLAT, style, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR));
        EXPECT_TRUE(network.LoadToolBar(9200));
        EXPECT_TRUE(status.Create(Frame()));
        EXPECT_TRUE(status.SetIndicators(kIndicators, 4));
        EXPECT_TRUE(device.Create(Frame(), 123, "Device"));
        EXPECT_TRUE(output.Create(Frame(), 124, "Output"));
        standard.EnableDocking(CBRS_ALIGN_ANY);
        network.EnableDocking(CBRS_ALIGN_ANY);
        device.EnableDocking(CBRS_ALIGN_ANY);
        output.EnableDocking(CBRS_ALIGN_ANY);
        Frame()->EnableDocking(CBRS_ALIGN_ANY);
        Frame()->DockControlBar(&standard);
        Frame()->DockControlBar(&network);
        Frame()->DockControlBar(&device, AFX_IDW_DOCKBAR_LEFT);
        Frame()->DockControlBar(&output, AFX_IDW_DOCKBAR_BOTTOM);
        Frame()->RecalcLayout();
        Frame()->ShowWindow(SW_SHOW);
        Pump();
    }
    ~DockedFrame() { AfxSetResourceHandle(nullptr); }

    static CDockBar* Dock(UINT id) { return DYNAMIC_DOWNCAST(CDockBar, Frame()->GetControlBar(id)); }
    static CRect InFrame(const CWnd* wnd)
    {
        CRect rect;
        wnd->GetWindowRect(&rect);
        Frame()->ScreenToClient(&rect);
        return rect;
    }
    // A dock bar's rows as names: "| std | net |" ("|" a row break, "#59392" a placeholder).
    std::string Rows(UINT id) const
    {
        const std::map<const void*, std::string> names { { &standard, "std" }, { &network, "net" },
            { &device, "device" }, { &output, "output" } };
        return testsupport::DockRows(Dock(id), [&names](const CControlBar* bar) {
            return names.count(bar) ? names.at(bar) : std::string("?");
        });
    }
    // The screen point of the standard bar's gripper.
    POINT Gripper() const
    {
        CRect rect;
        standard.GetWindowRect(&rect);
        return POINT { rect.left + 4, rect.top + rect.Height() / 2 };
    }
    POINT ViewMiddle() const
    {
        CRect rect;
        View()->GetWindowRect(&rect);
        return rect.CenterPoint();
    }
    CMiniDockFrameWnd* FloatingFrame(const CControlBar& bar) const
    {
        CWnd* dock = bar.GetParent();
        return dock != nullptr ? DYNAMIC_DOWNCAST(CMiniDockFrameWnd, dock->GetParent()) : nullptr;
    }
    static POINT Caption(const CWnd* frame)
    {
        CRect rect;
        frame->GetWindowRect(&rect);
        return POINT { rect.left + 20, rect.top + ::GetSystemMetrics(SM_CYFRAME) + ::GetSystemMetrics(SM_CYSMCAPTION) / 2 };
    }
    void Layout()
    {
        Frame()->RecalcLayout();
        Pump();
    }
};

TEST(Docking, TheMainWindowsBarsSurroundTheViewExactly)
{
    DockedFrame f;
    EXPECT_EQ(f.Rows(AFX_IDW_DOCKBAR_TOP), "| std | net |");
    EXPECT_EQ(f.Rows(AFX_IDW_DOCKBAR_LEFT), "| device |");
    EXPECT_EQ(f.Rows(AFX_IDW_DOCKBAR_BOTTOM), "| output |");
    EXPECT_EQ(f.Rows(AFX_IDW_DOCKBAR_RIGHT), "|");

    CRect client;
    Frame()->GetClientRect(&client);
    // Docked tool bars: 22-pixel buttons in 2-pixel borders, overlapping the dock bar's edges and each other by 2.
    const CRect top = DockedFrame::InFrame(DockedFrame::Dock(AFX_IDW_DOCKBAR_TOP));
    EXPECT_EQ(top, CRect(0, 0, client.right, 22 + 24));
    EXPECT_EQ(DockedFrame::InFrame(&f.standard).TopLeft(), CPoint(-2, -2));
    EXPECT_EQ(DockedFrame::InFrame(&f.network).TopLeft(), CPoint(-2, 22));
    const CRect statusRect = DockedFrame::InFrame(&f.status);
    EXPECT_EQ(statusRect.bottom, client.bottom);
    const CRect bottom = DockedFrame::InFrame(DockedFrame::Dock(AFX_IDW_DOCKBAR_BOTTOM));
    EXPECT_EQ(bottom, CRect(0, statusRect.top - 76, client.right, statusRect.top));
    const CRect left = DockedFrame::InFrame(DockedFrame::Dock(AFX_IDW_DOCKBAR_LEFT));
    EXPECT_EQ(left, CRect(0, top.bottom, 116, bottom.top));
    EXPECT_EQ(DockedFrame::InFrame(View()), CRect(left.right, top.bottom, client.right, bottom.top));

    // The frame grows: the view takes the difference.
    Frame()->SetWindowPos(nullptr, 0, 0, 700, 520, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    CRect grown;
    Frame()->GetClientRect(&grown);
    EXPECT_EQ(DockedFrame::InFrame(View()), CRect(116, 46, grown.right, grown.bottom - statusRect.Height() - 76));
}

TEST(Docking, BarsShowAndHideAtOnceOrAtTheIdleLayout)
{
    DockedFrame f;
    Frame()->ShowControlBar(&f.network, FALSE, FALSE);
    EXPECT_FALSE(f.network.IsWindowVisible());
    EXPECT_EQ(DockedFrame::InFrame(View()).top, 22);
    Frame()->ShowControlBar(&f.network, TRUE, FALSE);
    EXPECT_EQ(DockedFrame::InFrame(View()).top, 46);
    EXPECT_EQ(f.Rows(AFX_IDW_DOCKBAR_TOP), "| std | net |");

    // With delay nothing changes until the idle pass lays the frame out.
    Frame()->ShowControlBar(&f.device, FALSE, TRUE);
    EXPECT_TRUE(f.device.IsWindowVisible());
    EXPECT_FALSE(f.device.IsVisible());
    EXPECT_EQ(DockedFrame::InFrame(View()).left, 116);
    f.app.OnIdle(0);
    Pump();
    EXPECT_FALSE(f.device.IsWindowVisible());
    EXPECT_EQ(DockedFrame::InFrame(View()).left, 0);

    // View > Toolbar toggles the first bar with the tool-bar id: the standard one.
    Frame()->SendMessage(WM_COMMAND, ID_VIEW_TOOLBAR);
    Pump();
    EXPECT_FALSE(f.standard.IsWindowVisible());
    EXPECT_TRUE(f.network.IsWindowVisible());
    EXPECT_EQ(DockedFrame::InFrame(View()).top, 22);
}

TEST(Docking, AToolBarDraggedOffFloatsAndComesBack)
{
    DockedFrame f;
    Input::Drag({ f.Gripper(), POINT { f.Gripper().x + 100, f.Gripper().y + 100 }, f.ViewMiddle() });
    Pump();
    ASSERT_TRUE(f.standard.IsFloating());
    CMiniDockFrameWnd* mini = f.FloatingFrame(f.standard);
    ASSERT_NE(mini, nullptr);
    EXPECT_TRUE(mini->IsWindowVisible());
    // Pop-up, caption, system menu, edge-sizing thick frame, synchronised activation, no system menu on a press,
    // snapping to its bar; no whole-frame moving for a bar of dynamic size.
    EXPECT_EQ(mini->GetStyle() & ~static_cast<DWORD>(WS_VISIBLE | WS_THICKFRAME | WS_CLIPSIBLINGS), 0x80C83300u);
    EXPECT_EQ(mini->m_wndDockBar.GetDlgCtrlID(), AFX_IDW_DOCKBAR_FLOAT);
    char close[32] = {};
    ::GetMenuString(::GetSystemMenu(mini->m_hWnd, FALSE), SC_CLOSE, close, sizeof close, MF_BYCOMMAND);
    EXPECT_STREQ(close, "&Hide");
    // Its place in the top row is kept for it; the network bar moves up.
    EXPECT_EQ(f.Rows(AFX_IDW_DOCKBAR_TOP), "| #59392 | net |");
    f.Layout();
    EXPECT_EQ(DockedFrame::InFrame(View()).top, 22);

    // Dragged by its caption onto the top edge it docks again, beside the network bar.
    testsupport::VirtualClock::Advance(1000);
    CRect top;
    DockedFrame::Dock(AFX_IDW_DOCKBAR_TOP)->GetWindowRect(&top);
    Input::Drag({ DockedFrame::Caption(mini), POINT { top.left + 300, top.top + 2 } });
    Pump();
    EXPECT_FALSE(f.standard.IsFloating());
    EXPECT_EQ(f.Rows(AFX_IDW_DOCKBAR_TOP), "| net std |");
    f.Layout();
    EXPECT_GT(DockedFrame::InFrame(&f.standard).left, DockedFrame::InFrame(&f.network).right - 3);
}

TEST(Docking, DoubleClicksSwapBetweenTheRememberedPlaces)
{
    DockedFrame f;
    testsupport::VirtualClock::Advance(1000);
    Input::DoubleClick(f.Gripper());
    Pump();
    ASSERT_TRUE(f.standard.IsFloating());
    EXPECT_EQ(f.Rows(AFX_IDW_DOCKBAR_TOP), "| #59392 | net |");
    CMiniDockFrameWnd* mini = f.FloatingFrame(f.standard);
    ASSERT_NE(mini, nullptr);
    testsupport::VirtualClock::Advance(1000);
    Input::DoubleClick(DockedFrame::Caption(mini));
    Pump();
    EXPECT_FALSE(f.standard.IsFloating());
    EXPECT_EQ(f.Rows(AFX_IDW_DOCKBAR_TOP), "| std | net |"); // back in its own row
    f.Layout();
    EXPECT_EQ(DockedFrame::InFrame(View()).top, 46);
}

TEST(Docking, EscCancelsTheDragAndCtrlKeepsTheBarFloating)
{
    DockedFrame f;
    const POINT grip = f.Gripper();
    // Over its own dock bar the drag shows a thin inverted frame; Esc takes it away and leaves the bar as it was.
    Input::Press(grip);
    Input::Move(POINT { grip.x + 40, grip.y });
    COLORREF during = 0;
    POINT corner {};
    testsupport::ScriptModalStep("dockdrag", [&](win::ModalLoop&) {
        const CRect& shown = f.standard.m_pDockContext->m_rectLast;
        corner = shown.TopLeft();
        during = testsupport::DesktopPixel(corner);
        Input::Key(VK_ESCAPE);
        Input::Release(POINT { grip.x + 40, grip.y });
    });
    Pump();
    EXPECT_EQ(testsupport::PendingModalSteps(), 0u);
    EXPECT_EQ(during, testsupport::DesktopPixel(corner) ^ 0xFFFFFFu);
    EXPECT_FALSE(f.standard.IsFloating());
    EXPECT_EQ(f.Rows(AFX_IDW_DOCKBAR_TOP), "| std | net |");

    // The same small move with Ctrl held floats the bar.
    testsupport::VirtualClock::Advance(1000);
    Input::KeyDown(VK_CONTROL);
    Input::Drag({ grip, POINT { grip.x + 40, grip.y + 4 } });
    Input::KeyUp(VK_CONTROL);
    Pump();
    EXPECT_TRUE(f.standard.IsFloating());
    EXPECT_EQ(f.Rows(AFX_IDW_DOCKBAR_TOP), "| #59392 | net |");
}

TEST(Docking, FloatingBarsFollowTheCommandRouteAtIdleTime)
{
    DockedFrame f;
    Frame()->FloatControlBar(&f.standard, CPoint(200, 200));
    ASSERT_TRUE(f.standard.IsFloating());
    const int nobody = f.standard.CommandToIndex(ID_TEST_NOBODY);
    f.standard.SetButtonStyle(nobody, TBBS_BUTTON); // enabled again, as if the route had changed
    f.app.OnIdle(0);
    EXPECT_TRUE(f.standard.GetButtonStyle(f.standard.CommandToIndex(ID_TEST_NOBODY)) & TBBS_DISABLED);
    EXPECT_TRUE(f.standard.GetButtonStyle(f.standard.CommandToIndex(ID_TEST_CHECKED)) & TBBS_CHECKED);
    EXPECT_FALSE(f.network.GetButtonStyle(f.network.CommandToIndex(ID_TEST_VIEW)) & TBBS_DISABLED);
}

TEST(Docking, ClosingTheFloatingFrameHidesTheBar)
{
    DockedFrame f;
    Frame()->FloatControlBar(&f.output, CPoint(300, 300));
    ASSERT_TRUE(f.output.IsFloating());
    EXPECT_EQ(f.Rows(AFX_IDW_DOCKBAR_BOTTOM), "| #124 |");
    CMiniDockFrameWnd* mini = f.FloatingFrame(f.output);
    ASSERT_NE(mini, nullptr);
    char title[32] = {};
    mini->GetWindowText(title, sizeof title);
    EXPECT_STREQ(title, "Output");
    mini->SendMessage(WM_SYSCOMMAND, SC_CLOSE);
    Pump();
    EXPECT_FALSE(f.output.IsWindowVisible());
    EXPECT_FALSE(mini->IsWindowVisible());
    Frame()->ShowControlBar(&f.output, TRUE, FALSE);
    EXPECT_TRUE(mini->IsWindowVisible());
    // Docked again by the program, it returns to its place at the bottom.
    Frame()->ReDockControlBar(&f.output, nullptr);
    f.Layout();
    EXPECT_EQ(f.Rows(AFX_IDW_DOCKBAR_BOTTOM), "| output |");
    EXPECT_FALSE(f.output.IsFloating());
}

} // namespace

namespace {

TEST(Docking, AFrameGoesWithItsBarsDockedOrFloating)
{
    DockedFrame f;
    auto* extra = new CToolBar; // deletes itself with its window
    extra->m_bAutoDelete = TRUE;
    ASSERT_TRUE(extra->CreateEx(Frame(), TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_SIZE_DYNAMIC));
    ASSERT_TRUE(extra->LoadToolBar(9200));
    extra->EnableDocking(CBRS_ALIGN_ANY);
    Frame()->DockControlBar(extra, AFX_IDW_DOCKBAR_RIGHT);
    Frame()->FloatControlBar(&f.network, CPoint(250, 250));
    Frame()->RecalcLayout();
    Pump();
    const HWND mini = f.network.GetParent()->GetParent()->m_hWnd;
    Frame()->DestroyWindow();
    Pump();
    EXPECT_FALSE(::IsWindow(mini));
    EXPECT_EQ(f.network.m_hWnd, nullptr);
    EXPECT_EQ(f.standard.m_pDockBar, nullptr);
}

} // namespace

namespace {

TEST(Docking, AToolBarDockedAtTheSideStandsInAColumn)
{
    DockedFrame f;
    Frame()->DockControlBar(&f.standard, AFX_IDW_DOCKBAR_LEFT);
    f.Layout();
    EXPECT_EQ(f.Rows(AFX_IDW_DOCKBAR_LEFT), "| device | std |");
    EXPECT_EQ(f.Rows(AFX_IDW_DOCKBAR_TOP), "| net |");
    // One button a row; the separator of this flat bar is a gap as high as it is wide.
    struct Case {
        int index;
        CRect rect;
    };
    for (const Case& c : { Case { 0, CRect(0, 0, 23, 22) }, Case { 2, CRect(0, 28, 23, 50) }, Case { 3, CRect(0, 50, 23, 72) } }) {
        SCOPED_TRACE(c.index);
        CRect r;
        f.standard.GetItemRect(c.index, &r);
        EXPECT_EQ(r, c.rect);
    }
    // Borders on every side and the gripper above: 23 + 4 wide.
    EXPECT_EQ(DockedFrame::InFrame(&f.standard).Width(), 27);
    EXPECT_EQ(DockedFrame::InFrame(View()).left, 116 + 27 - 2);
    // Back at the top it is one row again.
    Frame()->DockControlBar(&f.standard, AFX_IDW_DOCKBAR_TOP);
    f.Layout();
    CRect r;
    f.standard.GetItemRect(3, &r);
    EXPECT_EQ(r.top, 0);
}

} // namespace
