// The size-docking frame and the resizable floating frame: the size-docking answer, the frame's registered bars,
// the floating frame's modes, system menu, resizing, caption press and close.
#include "afx/FrameWnd.h"
#include "afx/WinApp.h"
#include "resources/resource.h"
#include "support/Input.h"
#include "support/PixelGrab.h"
#include "support/Pump.h"
#include "support/VirtualClock.h"
#include "uikit/docking/UIFrameWndSizeDock.h"
#include "uikit/docking/UISizableMiniDockFrameWnd.h"
#include "uikit/docking/UISizeControlBar.h"
#include "uikit/docking/UISizeDockBar.h"
#include "uikit/skins/UISkinnedApp.h"
#include "uikit/toolbars/UICoolToolBar.h"
#include "win/menu.h"
#include "win/sysparams.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testsupport::Input;
using testsupport::Pump;

namespace {

// Holds one application and one main frame for a test. The frame is made with new and not deleted
// here: teardown goes through DestroyWindow, so a test may destroy the frame itself, provided it
// leaves the pointer alone afterwards.
struct FrameFixture {
    CWinApp app { "Size Dock Frame Test" };
    CUIFrameWndSizeDock* frame = nullptr;
    int bars = 0;

    explicit FrameFixture(bool sizeDocking = true)
    {
        frame = new CUIFrameWndSizeDock;
        EXPECT_TRUE(frame->Create(nullptr, "Sizing", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600)));
        app.m_pMainWnd = frame;
        // Passing false skips this step, so that a test can look at the frame before size docking
        // is enabled and then enable it with sides of its own.
        if (sizeDocking)
            frame->EnableSizeDocking(CBRS_ALIGN_ANY);
        frame->ShowWindow(SW_SHOW);
        frame->UpdateWindow();
        Pump();
    }
    // Works through app.m_pMainWnd instead of frame, because a test may already have destroyed the
    // frame. The null check comes first since the handle is read through that pointer. The last
    // Pump runs while app still exists, as members are destroyed after the destructor body.
    ~FrameFixture()
    {
        if (app.m_pMainWnd != nullptr && ::IsWindow(app.m_pMainWnd->m_hWnd))
            app.m_pMainWnd->DestroyWindow();
        Pump();
    }
    // m_bAutoDelete makes the bar delete itself with its window, so callers must neither delete
    // the returned pointer nor use it once the bar is gone. EnableDocking has to come before
    // DockControlBar, which expects a bar that is already set up for docking.
    CUISizeControlBar* Add(DWORD sizeBarStyle, UINT side = AFX_IDW_DOCKBAR_LEFT)
    {
        auto* bar = new CUISizeControlBar(sizeBarStyle);
        bar->m_bAutoDelete = TRUE;
        // Raising the counter before its use gives the first bar id 0xE901 and the second 0xE902.
        // Separate ids matter because a frame looks up its control bars by id.
        EXPECT_TRUE(bar->Create(frame, "Bar", 0xE900 + static_cast<UINT>(++bars), WS_CHILD | WS_VISIBLE | CBRS_TOP,
            CRect(0, 0, 200, 160)));
        bar->EnableDocking(CBRS_ALIGN_ANY);
        frame->DockControlBar(bar, side);
        frame->RecalcLayout();
        Pump();
        return bar;
    }
    // Floats the bar at a screen point and returns its floating frame.
    CUISizableMiniDockFrameWnd* Float(CControlBar* bar, CPoint at = CPoint(300, 200))
    {
        frame->FloatControlBar(bar, at);
        Pump();
        // A floating bar sits in a dock bar, and that dock bar sits in the floating frame, hence
        // two parents up. The cast gives nullptr when the frame is of another class, so callers
        // check the result before using it.
        return dynamic_cast<CUISizableMiniDockFrameWnd*>(bar->GetParent()->GetParent());
    }
};

std::vector<std::pair<UINT, std::string>> MenuItems(HMENU menu)
{
    std::vector<std::pair<UINT, std::string>> items;
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        // Zeroed for each item, so an item without text, such as a separator, yields an empty
        // string and not the text of the item before it.
        char text[64] = {};
        ::GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        items.emplace_back(::GetMenuItemID(menu, i), text);
    }
    return items;
}

// A window that notes whether a skin change made it recompute its frame.
template <class Base>
class NotingNcCalc : public Base {
public:
    // Once set it stays set until a test clears it, so clear it just before the step to be
    // observed.
    bool m_bRecomputed = false;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        m_bRecomputed |= message == WM_NCCALCSIZE;
        return Base::WindowProc(message, wParam, lParam);
    }
};

// The frame creates its floating frames from a runtime class, so this class needs the DYNCREATE
// pair to be usable as m_pFloatingFrameClass.
class CNotingMiniFrame : public NotingNcCalc<CUISizableMiniDockFrameWnd> {
    DECLARE_DYNCREATE(CNotingMiniFrame)
};
// Names CUISizableMiniDockFrameWnd as the base although NotingNcCalc lies between them: the
// template declares no runtime class of its own.
IMPLEMENT_DYNCREATE(CNotingMiniFrame, CUISizableMiniDockFrameWnd)

using CNotingPopup = NotingNcCalc<CWnd>;

} // namespace

TEST(SizeDockFrame, AnswersTheSizeDockingQueryOnlyOnceEnabled)
{
    FrameFixture f(false);
    EXPECT_EQ(f.frame->SendMessage(WM_QUERYSIZEDOCKING), 0);
    EXPECT_EQ(f.frame->m_pFloatingFrameClass, nullptr);
    // Left and bottom are the sides asked for, so the later lookups must find sizing dock bars
    // there and nothing at the top.
    f.frame->EnableSizeDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_BOTTOM);
    EXPECT_EQ(f.frame->SendMessage(WM_QUERYSIZEDOCKING), 1);
    EXPECT_EQ(f.frame->m_pFloatingFrameClass, RUNTIME_CLASS(CUISizableMiniDockFrameWnd));
    EXPECT_NE(dynamic_cast<CUISizeDockBar*>(f.frame->GetControlBar(AFX_IDW_DOCKBAR_LEFT)), nullptr);
    EXPECT_NE(dynamic_cast<CUISizeDockBar*>(f.frame->GetControlBar(AFX_IDW_DOCKBAR_BOTTOM)), nullptr);
    EXPECT_EQ(f.frame->GetControlBar(AFX_IDW_DOCKBAR_TOP), nullptr);
}

TEST(SizeDockFrame, DestroyingTheFrameDeletesItsRegisteredBars)
{
    FrameFixture f;
    f.Add(SBS_REGISTERED, AFX_IDW_DOCKBAR_LEFT);
    // One bar stays docked and the other floats, so the frame has to reach bars in its own dock
    // bars as well as in a separate floating window.
    f.Float(f.Add(SBS_REGISTERED, AFX_IDW_DOCKBAR_TOP));
    // Proves that the bars were registered; otherwise the null list at the end would also be seen
    // if registration had done nothing.
    ASSERT_NE(CUISizeControlBar::GetBarList(), nullptr);
    f.frame->DestroyWindow();
    Pump();
    EXPECT_EQ(CUISizeControlBar::GetBarList(), nullptr);
}

TEST(SizableMiniFrame, ResizableBarGetsAThickFrameAndAReducedSystemMenu)
{
    struct Case {
        DWORD sizeBarStyle;
        const char* closeText;
    };
    for (const Case& c : { Case { 0, "&Hide" }, Case { SBS_DELETEONCLOSE, "&Close\tAlt+F4" } }) {
        FrameFixture f;
        CUISizableMiniDockFrameWnd* mini = f.Float(f.Add(c.sizeBarStyle));
        ASSERT_NE(mini, nullptr);
        EXPECT_EQ(mini->InitFrameMode(), CUISizableMiniDockFrameWnd::modeResizable);
        EXPECT_TRUE(mini->GetStyle() & WS_THICKFRAME);
        const std::vector<std::pair<UINT, std::string>> expected {
            { SC_MOVE, "&Move" }, { SC_SIZE, "&Size" }, { SC_CLOSE, c.closeText }
        };
        // Compares ids, texts and order at once, so a leftover system item fails the test too.
        // FALSE asks for the window's current menu; TRUE would reset it to the default one.
        EXPECT_EQ(MenuItems(::GetSystemMenu(mini->m_hWnd, FALSE)), expected) << c.sizeBarStyle;
    }
}

TEST(SizableMiniFrame, ToolBarFrameIsFixedSizeUnlessTheBarSizesItself)
{
    struct Case {
        DWORD barStyle;
        bool thick;
    };
    // Both cases report modeFixed, so the difference lies in the window style alone: a bar with
    // CBRS_SIZE_DYNAMIC gets WS_THICKFRAME and MFS_4THICKFRAME, while one without it gets
    // MFS_MOVEFRAME instead.
    for (const Case& c : { Case { 0, false }, Case { CBRS_SIZE_DYNAMIC, true } }) {
        FrameFixture f;
        auto* cool = new CUICoolToolBar;
        cool->m_bAutoDelete = TRUE;
        ASSERT_TRUE(cool->CreateEx(f.frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | c.barStyle));
        ASSERT_TRUE(cool->LoadToolBar(IDR_MAINFRAME));
        cool->EnableDocking(CBRS_ALIGN_ANY, TRUE);
        f.frame->DockControlBar(cool, AFX_IDW_DOCKBAR_TOP);
        CUISizableMiniDockFrameWnd* mini = f.Float(cool);
        ASSERT_NE(mini, nullptr);
        EXPECT_EQ(mini->InitFrameMode(), CUISizableMiniDockFrameWnd::modeFixed);
        EXPECT_EQ((mini->GetStyle() & WS_THICKFRAME) != 0, c.thick) << c.barStyle;
        EXPECT_EQ((mini->GetStyle() & MFS_MOVEFRAME) == 0, c.thick) << c.barStyle;
        EXPECT_EQ((mini->GetStyle() & MFS_4THICKFRAME) != 0, c.thick) << c.barStyle;
    }
}

TEST(SizableMiniFrame, ResizingTheFrameSetsTheBarsFloatingSize)
{
    FrameFixture f;
    CUISizeControlBar* bar = f.Add(0);
    CUISizableMiniDockFrameWnd* mini = f.Float(bar);
    ASSERT_NE(mini, nullptr);
    mini->SetWindowPos(nullptr, 0, 0, 340, 260, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Pump();
    CRect client;
    mini->GetClientRect(&client);
    const DWORD style = bar->m_dwStyle;
    // The floating size is the client size plus this amount for each border style the bar has.
    // With a border metric of 1, b2 is 2, and a bar with all four borders measures 4 more than the
    // client in both directions.
    const int b2 = 2 * ::GetSystemMetrics(SM_CXBORDER);
    const CSize expected(client.Width() + ((style & CBRS_BORDER_LEFT) ? b2 : 0) + ((style & CBRS_BORDER_RIGHT) ? b2 : 0),
        client.Height() + ((style & CBRS_BORDER_TOP) ? b2 : 0) + ((style & CBRS_BORDER_BOTTOM) ? b2 : 0));
    EXPECT_EQ(bar->GetFloatSize(), expected);
    CRect barRect;
    bar->GetWindowRect(&barRect);
    EXPECT_EQ(barRect.Width(), expected.cx);
}

TEST(SizableMiniFrame, CloseHidesTheBarOrDeletesOneThatAsksForIt)
{
    {
        FrameFixture f;
        CUISizeControlBar* bar = f.Add(0);
        CUISizableMiniDockFrameWnd* mini = f.Float(bar);
        ASSERT_NE(mini, nullptr);
        mini->SendMessage(WM_CLOSE);
        Pump();
        EXPECT_TRUE(::IsWindow(bar->m_hWnd));
        EXPECT_FALSE(bar->IsVisible());
        // A second close after the first finished still works.
        f.frame->ShowControlBar(bar, TRUE, FALSE);
        Pump();
        ASSERT_TRUE(bar->IsVisible());
        // Uses the same mini pointer again: hiding the bar must leave its floating frame alive,
        // ready to be shown and closed once more.
        mini->SendMessage(WM_CLOSE);
        Pump();
        EXPECT_FALSE(bar->IsVisible());
    }
    {
        FrameFixture f;
        // SBS_REGISTERED puts the bar in the shared list, which lets the test see the deletion
        // without touching the deleted object.
        CUISizeControlBar* bar = f.Add(SBS_DELETEONCLOSE | SBS_REGISTERED);
        CUISizableMiniDockFrameWnd* mini = f.Float(bar);
        ASSERT_NE(mini, nullptr);
        // Kept apart because the frame object may not be read after the close, while a plain
        // handle can still be passed to IsWindow.
        const HWND miniWnd = mini->m_hWnd;
        mini->SendMessage(WM_CLOSE);
        Pump();
        EXPECT_EQ(CUISizeControlBar::GetBarList(), nullptr); // the bar is deleted
        EXPECT_FALSE(::IsWindow(miniWnd));
    }
}

TEST(SizableMiniFrame, CaptionPressStartsTheBarsOwnDragInASizeDockingFrame)
{
    FrameFixture f;
    CUISizeControlBar* bar = f.Add(0);
    CUISizableMiniDockFrameWnd* mini = f.Float(bar);
    ASSERT_NE(mini, nullptr);
    CRect window;
    mini->GetWindowRect(&window);
    // Lies 20 pixels in from the left and 3 below the sizing border. With a border metric of 4 and
    // a window top of 200, y is 207. The hit test that follows confirms that the point is on the
    // caption.
    const POINT caption { window.left + 20, window.top + ::GetSystemMetrics(SM_CYFRAME) + 3 };
    ASSERT_EQ(mini->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(caption.x, caption.y)), HTCAPTION);
    // Moves the clock on so that this press cannot pair with an earlier one into a double click.
    testsupport::VirtualClock::Advance(1000);
    Input::Press(caption);
    Pump();
    EXPECT_TRUE(bar->IsDragging());
    // Capture held by the bar and not by the floating frame shows that the bar's own drag is
    // running.
    EXPECT_EQ(::GetCapture(), bar->m_hWnd);
    Input::Release(caption);
    Pump();
    EXPECT_FALSE(bar->IsDragging());
    EXPECT_EQ(::GetCapture(), nullptr);
}

TEST(SizableMiniFrame, FloatFrameChangedMessageMakesTheFrameDecideAgain)
{
    FrameFixture f;
    CUISizeControlBar* bar = f.Add(0);
    CUISizableMiniDockFrameWnd* mini = f.Float(bar);
    ASSERT_NE(mini, nullptr);
    ASSERT_EQ(mini->InitFrameMode(), CUISizableMiniDockFrameWnd::modeResizable);
    EXPECT_EQ(bar->SendMessage(WM_SIZEBAR_FLOATFRAMECHANGED), 1);
    // Reads the mode through GetFrameMode, because InitFrameMode returns a decided mode, as the
    // check before the message shows, and would hide the reset.
    EXPECT_EQ(mini->GetFrameMode(), CUISizableMiniDockFrameWnd::modeUndecided);
}

TEST(SizableMiniFrame, SkinChangeRecomputesTheFloatingFramesAndNoOtherTopLevelWindow)
{
    CUISkinnedApp app;
    auto* frame = new CUIFrameWndSizeDock;
    ASSERT_TRUE(frame->Create(nullptr, "Skinned", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600)));
    app.m_pMainWnd = frame;
    frame->EnableSizeDocking(CBRS_ALIGN_ANY);
    // Has to follow EnableSizeDocking, which sets this member itself, and to precede
    // FloatControlBar, which creates the floating frame from it.
    frame->m_pFloatingFrameClass = RUNTIME_CLASS(CNotingMiniFrame);
    frame->ShowWindow(SW_SHOW);
    auto* bar = new CUISizeControlBar(0);
    bar->m_bAutoDelete = TRUE;
    ASSERT_TRUE(bar->Create(frame, "Bar", 0xE901, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(0, 0, 200, 160)));
    bar->EnableDocking(CBRS_ALIGN_ANY);
    frame->FloatControlBar(bar, CPoint(300, 200));
    CNotingPopup popup;
    ASSERT_TRUE(popup.CreateEx(0, AfxRegisterWndClass(0), "Owned", WS_POPUP | WS_CAPTION | WS_VISIBLE,
        CRect(50, 50, 200, 150), frame, 0));
    Pump();
    auto* mini = dynamic_cast<CNotingMiniFrame*>(bar->GetParent()->GetParent());
    ASSERT_NE(mini, nullptr);
    // Both flags are cleared here because creating and showing the windows sends WM_NCCALCSIZE as
    // well; what they hold later comes from the skin change.
    mini->m_bRecomputed = false;
    popup.m_bRecomputed = false;
    ASSERT_TRUE(app.SetCurrentSkin("Office 2003"));
    EXPECT_TRUE(mini->m_bRecomputed);
    EXPECT_FALSE(popup.m_bRecomputed);
    // The popup is a stack object owned by the frame's window, so its window is ended first,
    // before the frame would take it down as its owner.
    popup.DestroyWindow();
    frame->DestroyWindow();
    Pump();
}

namespace {

TEST(SizableMiniFrame, LeavingAFloatingFrameRepaintsItsCloseButtonPlainAlsoAfterAnotherFrameWent)
{
    CUISkinnedApp app;
    ASSERT_TRUE(app.SetCurrentSkin("Office XP"));
    auto* frame = new CUIFrameWndSizeDock;
    ASSERT_TRUE(frame->Create(nullptr, "Skinned", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600)));
    app.m_pMainWnd = frame;
    frame->EnableSizeDocking(CBRS_ALIGN_ANY);
    frame->ShowWindow(SW_SHOW);
    std::vector<CUISizableMiniDockFrameWnd*> minis;
    for (int i = 0; i < 2; ++i) {
        // SBS_DELETEONCLOSE makes closing the first frame really destroy it and not just hide its
        // bar, which is what the shared hook must survive.
        auto* bar = new CUISizeControlBar(SBS_DELETEONCLOSE);
        bar->m_bAutoDelete = TRUE;
        ASSERT_TRUE(bar->Create(frame, "Bar", 0xE901 + i, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(0, 0, 200, 160)));
        bar->EnableDocking(CBRS_ALIGN_ANY);
        frame->FloatControlBar(bar, CPoint(300 + 250 * i, 200));
        Pump();
        minis.push_back(dynamic_cast<CUISizableMiniDockFrameWnd*>(bar->GetParent()->GetParent()));
        ASSERT_NE(minis.back(), nullptr);
    }
    // The first frame goes: the hook the frames share stays for the other.
    minis[0]->SendMessage(WM_CLOSE);
    Pump();
    CUISizableMiniDockFrameWnd* mini = minis[1];
    ASSERT_TRUE(::IsWindow(mini->m_hWnd));

    CRect window;
    mini->GetWindowRect(&window);
    CPoint close(-1, -1);
    // Scans columns from the right edge inwards, each 30 pixels deep, until the first HTCLOSE.
    // That is the button's upper right corner, so 3 pixels left and 3 down is a point inside it: a
    // hit at (700, 205) gives (697, 208). A negative close.x means nothing found yet, and setting
    // it ends both loops.
    for (int x = window.right - 1; x > window.left && close.x < 0; --x)
        for (int y = window.top; y < window.top + 30 && close.x < 0; ++y)
            if (mini->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE)
                close = CPoint(x - 3, y + 3);
    ASSERT_GE(close.x, 0);
    // Taken before the mouse reaches the button, since both later grabs are compared with this
    // picture.
    const display::Raster plain = testsupport::GrabWindow(mini->m_hWnd, false);
    Input::Move(close);
    Pump();
    EXPECT_FALSE(testsupport::SamePixels(plain, testsupport::GrabWindow(mini->m_hWnd, false))); // hot
    CRect main;
    frame->GetClientRect(&main);
    frame->ClientToScreen(&main);
    // Goes to the lower left of the main frame's client area, away from the floating frame, so the
    // button must drop its hot look by noticing that the mouse left.
    Input::Move(CPoint(main.left + 20, main.bottom - 20));
    Pump();
    std::string difference;
    EXPECT_TRUE(testsupport::SamePixels(plain, testsupport::GrabWindow(mini->m_hWnd, false), &difference))
        << difference;
    frame->DestroyWindow();
    Pump();
}

} // namespace
