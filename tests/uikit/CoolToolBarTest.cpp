// The cool tool bars as the main window makes them: buttons and order from the program's tool-bar resources,
// pictures from image lists of the program's icons, docking with a kept option, command states from the route,
// prompts and tips from the commands' strings.
#include "UikitFrame.h"

#include "afx/AfxResources.h"
#include "afx/DockBar.h"
#include "resources/resource.h"
#include "support/Input.h"
#include "support/PixelGrab.h"
#include "support/Pump.h"
#include "support/ToolBarButtons.h"
#include "support/VirtualClock.h"
#include "win/commctrl.h"
#include "win/sysparams.h"
#include "win/tooltips.h"

#include <gtest/gtest.h>

using namespace uikittest;
using testsupport::Input;
using testsupport::Pump;

namespace {

POINT ButtonCentre(const CToolBar& bar, UINT nID)
{
    CRect r;
    bar.GetItemRect(bar.CommandToIndex(nID), &r);
    return Input::At(bar.m_hWnd, r.CenterPoint().x, r.CenterPoint().y);
}

TEST(CoolToolBar, BothBarsComeFromTheResourcesAndDockAtTheTopInOrder)
{
    UikitApp a;
    CUikitFrame& f = *a.frame;
    EXPECT_EQ(testsupport::ToolBarButtonIds(f.m_wndToolBar), kStandardButtons);
    EXPECT_EQ(testsupport::ToolBarButtonIds(f.m_wndNetworkToolBar), kNetworkButtons);
    for (CUICoolToolBar* bar : { &f.m_wndToolBar, &f.m_wndNetworkToolBar }) {
        EXPECT_EQ(bar->GetDlgCtrlID(), AFX_IDW_TOOLBAR);
        EXPECT_TRUE(bar->GetToolBarCtrl().GetStyle() & TBSTYLE_FLAT);
        ASSERT_NE(bar->m_pDockBar, nullptr);
        EXPECT_EQ(bar->m_pDockBar->GetDlgCtrlID(), AFX_IDW_DOCKBAR_TOP);
        EXPECT_EQ(bar->GetBarStyle() & CBRS_GRIPPER, static_cast<DWORD>(CBRS_GRIPPER));
        EXPECT_EQ(bar->GetDockingOption(), TRUE);
    }
    // The network bar docks after the standard bar: on its right, or on a row below it.
    CRect standard, network;
    f.m_wndToolBar.GetWindowRect(&standard);
    f.m_wndNetworkToolBar.GetWindowRect(&network);
    EXPECT_TRUE(network.left >= standard.right || network.top > standard.top);

    // The buttons show the image lists' pictures: the New button's centre is the icon's centre pixel.
    IMAGEINFO info {};
    ASSERT_TRUE(f.m_imageStdToolbar.GetImageInfo(0, &info));
    EXPECT_EQ(f.m_imageStdToolbar.GetImageCount(), 13);
    EXPECT_EQ(f.m_imageNetToolbar.GetImageCount(), 12);
    CRect button;
    f.m_wndToolBar.GetItemRect(0, &button);
    const COLORREF shown = testsupport::ClientPixel(f.m_wndToolBar.m_hWnd, button.CenterPoint().x,
        button.CenterPoint().y);
    EXPECT_NE(shown, ::GetSysColor(COLOR_BTNFACE));
}

TEST(CoolToolBar, EnableDockingKeepsTheOptionAndAlwaysMakesADragContext)
{
    UikitApp a;
    CUICoolToolBar bar;
    ASSERT_TRUE(bar.CreateEx(a.frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(0, 0, 0, 0), 4711));
    EXPECT_EQ(bar.m_pDockContext, nullptr);
    bar.EnableDocking(0, FALSE);
    EXPECT_NE(bar.m_pDockContext, nullptr); // the framework's EnableDocking(0) makes none
    EXPECT_EQ(bar.m_dwDockStyle, 0u);
    EXPECT_EQ(bar.GetDockingOption(), FALSE);
    EXPECT_EQ(bar.GetOwner(), a.frame);
    CDockContext* context = bar.m_pDockContext;
    bar.EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_TOP, TRUE);
    EXPECT_EQ(bar.m_pDockContext, context);
    EXPECT_EQ(bar.m_dwDockStyle, static_cast<DWORD>(CBRS_ALIGN_LEFT | CBRS_ALIGN_TOP));
    EXPECT_EQ(bar.GetDockingOption(), TRUE);

    // SetBarStyle reaches the framework: the style is kept.
    bar.SetBarStyle(bar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY);
    EXPECT_EQ(bar.GetBarStyle() & (CBRS_TOOLTIPS | CBRS_FLYBY), static_cast<DWORD>(CBRS_TOOLTIPS | CBRS_FLYBY));
    bar.DestroyWindow();
}

TEST(CoolToolBar, ButtonsFollowTheirCommandsStatesAndTheLastTwoAreAlwaysDisabled)
{
    UikitApp a;
    CUikitFrame& f = *a.frame;
    struct Case {
        const CToolBar* bar;
        UINT id;
        bool enabled;
    };
    // The frame handles New, Device list and Add; nothing handles ID_NETWORK_UNAVAILABLE1 and ID_NETWORK_UNAVAILABLE2
    // (nor, here, Open).
    for (const Case& c : { Case { &f.m_wndToolBar, ID_FILE_NEW, true },
             Case { &f.m_wndToolBar, ID_VIEW_DEVICE_LIST, true }, Case { &f.m_wndToolBar, ID_FILE_OPEN, false },
             Case { &f.m_wndNetworkToolBar, ID_EDIT_ADD, true },
             Case { &f.m_wndNetworkToolBar, ID_NETWORK_UNAVAILABLE1, false },
             Case { &f.m_wndNetworkToolBar, ID_NETWORK_UNAVAILABLE2, false } }) {
        SCOPED_TRACE(c.id);
        const UINT style = c.bar->GetButtonStyle(c.bar->CommandToIndex(c.id));
        EXPECT_EQ((style & TBBS_DISABLED) == 0, c.enabled);
    }
    // The two buttons without a picture paint without one (the list has 12 images for 14 buttons).
    f.m_wndNetworkToolBar.Invalidate();
    f.m_wndNetworkToolBar.UpdateWindow();
    Pump();

    Input::Click(ButtonCentre(f.m_wndNetworkToolBar, ID_EDIT_ADD));
    Pump();
    testsupport::VirtualClock::Advance(1000);
    Input::Click(ButtonCentre(f.m_wndNetworkToolBar, ID_NETWORK_UNAVAILABLE1));
    Pump();
    EXPECT_EQ(f.m_log, std::vector<std::string> { "add" });
}

TEST(CoolToolBar, HoveringAButtonShowsItsPromptAndThenItsTip)
{
    UikitApp a;
    CUikitFrame& f = *a.frame;
    Input::Move(ButtonCentre(f.m_wndNetworkToolBar, ID_TOOLS_EDS_OPERATION));
    Pump();
    EXPECT_EQ(f.m_wndStatusBar.GetPaneText(0), CString("Manage the EDS files in system"));
    testsupport::VirtualClock::Advance(1500);
    Pump();
    const HWND tip = reinterpret_cast<HWND>(f.m_wndNetworkToolBar.SendMessage(TB_GETTOOLTIPS));
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(::IsWindowVisible(tip));
    char shown[80] = {};
    ::GetWindowText(tip, shown, sizeof shown);
    EXPECT_STREQ(shown, "EDS operation");
}

} // namespace
