// Popups dropped from tool-bar buttons: their size, their place against the button inside the nearest monitor, and
// the window over the button that joins it to the popup.
#include "UikitFrame.h"

#include "afx/Menu.h"
#include "support/Input.h"
#include "support/MenuScript.h"
#include "support/PixelGrab.h"
#include "support/VirtualClock.h"
#include "support/Pump.h"
#include "uikit/menus/BitmapMenu.h"
#include "uikit/menus/MenuPopupWnd.h"
#include "uikit/skins/Skins.h"
#include "win/monitor.h"
#include "win/sysparams.h"

#include <gtest/gtest.h>

#include <vector>

using namespace uikittest;

namespace {

// A menu whose items measure as the test says.
class CSizedMenu : public CMenu {
public:
    // Indexed by command id less one: the item with id 1 takes sizes[0], id 2 takes sizes[1]. The
    // tests therefore number their items from 1.
    std::vector<SIZE> sizes;
    void MeasureItem(LPMEASUREITEMSTRUCT mis) override
    {
        const UINT index = mis->itemID - 1;
        // The index is unsigned, so id 0 wraps to a huge value and fails this check along with ids
        // past the end; such an item keeps the measurements the caller put in the structure.
        if (index < sizes.size()) {
            mis->itemWidth = static_cast<UINT>(sizes[index].cx);
            mis->itemHeight = static_cast<UINT>(sizes[index].cy);
        }
    }
};

// Puts the real desktop's monitors back from its destructor, so a test that leaves early through a
// failed ASSERT doesn't hand its made-up monitors to the next one.
struct MonitorReset {
    ~MonitorReset() { win::SetMonitorsForTesting({}); }
};

// Pins the arithmetic of CalcPopupSize: the width is the widest measured item plus 18, the height
// is the sum of the item heights plus 6. An empty menu is left with just those margins, 18 x 6.
TEST(MenuPopup, SizeCountsMeasuredItemsAndDefaultsForOtherMenus)
{
    CMenu empty;
    ASSERT_TRUE(empty.CreatePopupMenu());
    EXPECT_EQ(CUIBitmapMenu::CalcPopupSize(&empty), CSize(18, 6));

    CMenu plain; // a menu of the system: 17 per item, 8 per separator
    ASSERT_TRUE(plain.CreatePopupMenu());
    plain.AppendMenu(MF_STRING, 1, "One");
    plain.AppendMenu(MF_SEPARATOR);
    plain.AppendMenu(MF_STRING, 2, "Two");
    // The items of a plain menu add height but no width, so the width stays at the bare 18 while
    // the height comes to 48.
    EXPECT_EQ(CUIBitmapMenu::CalcPopupSize(&plain), CSize(18, 17 + 8 + 17 + 6));

    CSizedMenu sized;
    sized.sizes = { { 120, 20 }, { 300, 10 } };
    ASSERT_TRUE(sized.CreatePopupMenu());
    // The cast picks the AppendMenu overload that takes a string; a bare nullptr would fit the
    // bitmap overload equally well and not compile.
    sized.AppendMenu(MF_OWNERDRAW, 1, static_cast<LPCTSTR>(nullptr));
    sized.AppendMenu(MF_OWNERDRAW, 2, static_cast<LPCTSTR>(nullptr));
    // 300 is the wider of the two items, so 300 + 18 = 318; the heights add up to 20 + 10 + 6 =
    // 36.
    EXPECT_EQ(CUIBitmapMenu::CalcPopupSize(&sized), CSize(318, 36));
}

// Runs CalcPopupPosition over a table of bars, buttons and monitors. The popup overlaps the
// button's edge by one pixel below or above it, and starts one pixel under the button's top when
// it opens to the side; it is then moved to stay within the monitor nearest the button.
TEST(MenuPopup, PlacementKeepsThePopupOnTheNearestMonitor)
{
    MonitorReset reset;
    CSizedMenu menu; // 218 x 106 as a popup
    menu.sizes = { { 200, 100 } };
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_OWNERDRAW, 1, static_cast<LPCTSTR>(nullptr));
    const RECT one { 0, 0, 1280, 800 };
    const RECT two { 1280, 0, 2560, 800 };

    struct Case {
        const char* name;
        std::vector<RECT> monitors;
        CRect button;
        DWORD barStyle;
        UINT flags;
        int side;
        // The anchor point, to be read together with flags: with TPM_BOTTOMALIGN its y is the
        // popup's bottom edge, and with TPM_RIGHTALIGN its x is the popup's right edge.
        CPoint at;
    };
    const DWORD top = CBRS_ALIGN_TOP, bottom = CBRS_ALIGN_BOTTOM, right = CBRS_ALIGN_RIGHT, left = CBRS_ALIGN_LEFT;
    // With a 218 x 106 popup, a button at x 1200 would carry it to 1418, past 1280, so it moves
    // back to 1062. Beside a left bar, a button at y 750 gives a top of 751 and a bottom of 857,
    // past 800, so the top becomes 693, one pixel clear of the edge. A button at x 3000 lies on
    // neither monitor; the second is nearer, and its right edge of 2560 gives 2342.
    const Case cases[] = {
        { "below a top bar", { one }, CRect(100, 40, 140, 62), top, 0, kPopupBelow, CPoint(100, 61) },
        { "above a bar at the bottom", { one }, CRect(100, 770, 140, 792), bottom, TPM_BOTTOMALIGN, kPopupAbove,
            CPoint(100, 771) },
        { "shifted in from the right edge", { one }, CRect(1200, 40, 1240, 62), top, 0, kPopupBelow,
            CPoint(1280 - 218, 61) },
        { "raised to the left edge", { one }, CRect(-10, 40, 30, 62), top, 0, kPopupBelow, CPoint(0, 61) },
        { "right of a left bar", { one }, CRect(0, 200, 24, 222), left, 0, kPopupRight, CPoint(24, 201) },
        { "left of a bar at the right edge", { one }, CRect(1256, 200, 1280, 222), right, TPM_RIGHTALIGN,
            kPopupLeft, CPoint(1256, 201) },
        { "lifted off the bottom edge", { one }, CRect(0, 750, 24, 772), left, 0, kPopupRight,
            CPoint(24, 800 - 106 - 1) },
        { "the second monitor bounds it", { one, two }, CRect(2500, 40, 2540, 62), top, 0, kPopupBelow,
            CPoint(2560 - 218, 61) },
        { "the nearer monitor of none", { one, two }, CRect(3000, 40, 3040, 62), top, 0, kPopupBelow,
            CPoint(2560 - 218, 61) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        win::SetMonitorsForTesting(c.monitors);
        CPoint at;
        // Filled with a value no case expects, so the cases that want 0 also prove that the
        // function writes the flags.
        UINT flags = 0xFFFF;
        EXPECT_EQ(CUIBitmapMenu::CalcPopupPosition(&menu, c.button, c.barStyle, &at, &flags), c.side);
        EXPECT_EQ(flags, c.flags);
        EXPECT_EQ(at, c.at);
    }
}

// Checks the monitor calls that popup placement depends on, first against a made-up layout and
// then against the desktop itself, including the answers for null arguments and a wrong structure
// size.
TEST(MenuPopup, MonitorsAnswerForRectanglesPointsAndBadBlocks)
{
    MonitorReset reset;
    // The first rectangle acts as the primary monitor. The third has no area, and the lookups
    // below must go on answering from the other two.
    win::SetMonitorsForTesting({ RECT { 0, 0, 1000, 700 }, RECT { 1000, 0, 1800, 600 }, RECT { 5, 5, 5, 5 } });
    // Spans x 900 to 1200: 100 pixels on the first monitor and 200 on the second, so the larger
    // overlap picks the second although the left edge lies on the first.
    const RECT mostlySecond { 900, 10, 1200, 20 };
    const HMONITOR second = ::MonitorFromRect(&mostlySecond, MONITOR_DEFAULTTONULL);
    MONITORINFO info {};
    info.cbSize = sizeof info;
    ASSERT_TRUE(::GetMonitorInfo(second, &info));
    EXPECT_EQ(CRect(info.rcMonitor), CRect(1000, 0, 1800, 600));
    EXPECT_EQ(info.dwFlags, 0u);
    const RECT nowhere { 5000, 5000, 5010, 5010 };
    EXPECT_EQ(::MonitorFromRect(&nowhere, MONITOR_DEFAULTTONULL), nullptr);
    EXPECT_EQ(::MonitorFromRect(&nowhere, MONITOR_DEFAULTTONEAREST), second);
    // The point is off both monitors, so the fallback applies; the monitor under (10, 10) is the
    // first one, which identifies the primary without comparing rectangles.
    EXPECT_EQ(::MonitorFromPoint(CPoint(5000, 5000), MONITOR_DEFAULTTOPRIMARY),
        ::MonitorFromPoint(CPoint(10, 10), MONITOR_DEFAULTTONULL));
    EXPECT_FALSE(::GetMonitorInfo(nullptr, &info));
    // GetMonitorInfo goes by cbSize to tell which structure it was given, and 8 matches neither
    // MONITORINFO nor MONITORINFOEX.
    info.cbSize = 8;
    EXPECT_FALSE(::GetMonitorInfo(second, &info));
    EXPECT_EQ(::MonitorFromRect(nullptr, MONITOR_DEFAULTTONEAREST), nullptr);

    win::SetMonitorsForTesting({}); // back to the desktop
    // Restores the size spoiled above; without this the next call would fail for the wrong reason.
    info.cbSize = sizeof info;
    ASSERT_TRUE(::GetMonitorInfo(::MonitorFromPoint(CPoint(0, 0), MONITOR_DEFAULTTONEAREST), &info));
    EXPECT_EQ(CRect(info.rcMonitor), CRect(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)));
    EXPECT_EQ(info.dwFlags, static_cast<DWORD>(MONITORINFOF_PRIMARY));
}

// The Office XP hook window over a button: an outline open toward the popup and the button's shadow.
TEST(MenuPopup, HookWindowLeavesOpenTheSideTowardThePopup)
{
    SkinnedUikitApp a;
    const COLORREF line = ::GetSysColor(COLOR_BTNSHADOW);
    struct Case {
        // The popup's side as seen from the button. The outline is left undrawn on that same side,
        // so that the two windows read as one shape.
        int side;
        bool top, bottom, left, right; // the outline's sides drawn
        bool rightShadow, bottomShadow;
    };
    const Case cases[] = {
        { kPopupBelow, true, false, true, true, true, false },
        { kPopupRight, true, true, true, false, false, true },
        { kPopupAbove, false, true, true, true, true, true },
        { kPopupLeft, true, true, false, true, true, true },
    };
    // 44 x 26 in all: the body takes columns 0 to 39 and rows 0 to 21, and the shadow the 4
    // columns and rows beyond.
    CRect screen(300, 300, 344, 326); // a 40 x 22 button and its 4-pixel shadow
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        CMenuPopupHookWnd hook(&a.frame->m_wndToolBar, 0, c.side);
        // The desktop is the parent, so the child's rectangle is in screen coordinates.
        ASSERT_TRUE(hook.CreateEx(WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT, AfxRegisterWndClass(0), nullptr,
            WS_CHILD | WS_VISIBLE, screen, CWnd::FromHandle(::GetDesktopWindow()), 0));
        // The window has to be painted before its pixels are grabbed further down.
        hook.UpdateWindow();
        testsupport::Pump();
        const display::Raster pixels = testsupport::GrabWindow(hook.m_hWnd);
        const int r = 40, b = 22; // the body's right and bottom
        EXPECT_EQ(testsupport::PixelOf(pixels, 20, 0) == line, c.top);
        EXPECT_EQ(testsupport::PixelOf(pixels, 20, b - 1) == line, c.bottom);
        EXPECT_EQ(testsupport::PixelOf(pixels, 0, 11) == line, c.left);
        // For a popup on the left the right-hand line is drawn one column further out, at x 40
        // instead of 39, so the sample moves with it.
        EXPECT_EQ(testsupport::PixelOf(pixels, c.side == kPopupLeft ? r : r - 1, 2) == line, c.right);
        // A reference taken 20 pixels to the right of the window, where neither body nor shadow
        // reaches. It serves for the bottom shadow too, which relies on the desktop having one
        // colour around the window.
        const COLORREF desktopRight = testsupport::DesktopPixel(CPoint(screen.right + 20, screen.top + 15));
        // Column 43 and row 25 are the window's outermost ones, so these two samples show whether
        // the shadow reaches its full 4 pixels.
        EXPECT_EQ(testsupport::PixelOf(pixels, r + 3, 15) != desktopRight, c.rightShadow);
        EXPECT_EQ(testsupport::PixelOf(pixels, 20, b + 3) != desktopRight, c.bottomShadow);
        // The next case puts its window on the same rectangle, so this one is removed and the
        // messages are run first.
        hook.DestroyWindow();
        testsupport::Pump();
    }
}

} // namespace

namespace {

// The library's own popup window over a customisable menu of the test frame's manager.
TEST(MenuPopup, ThePopupWindowSelectsDragsAndRunsTheContextMenuOfItsItems)
{
    UikitApp a;
    HMENU menu = ::CreatePopupMenu();
    ::AppendMenu(menu, MF_STRING, ID_FILE_NEW, "&New");
    ::AppendMenu(menu, MF_STRING, ID_FILE_OPEN, "&Open");
    ::AppendMenu(menu, MF_STRING, ID_FILE_SAVE, "&Save");
    a.frame->m_menuManager.SetCustomizeMode(TRUE);
    // This call is what puts a CUIBitmapMenu behind the raw handle; the permanent-map lookup after
    // it finds that object.
    a.frame->m_menuManager.OnInitMenuPopup(CMenu::FromHandle(menu), 0, FALSE);
    auto* pMenu = dynamic_cast<CUIBitmapMenu*>(CMenu::FromHandlePermanent(menu));
    ASSERT_NE(pMenu, nullptr);
    {
        CUIBitmapMenuPopupWnd wnd;
        ASSERT_TRUE(wnd.Create(pMenu, CPoint(300, 200), a.frame));
        testsupport::Pump();
        EXPECT_EQ(pMenu->GetPopupWnd(), &wnd);
        ASSERT_EQ(wnd.GetItemCount(), 3);
        EXPECT_EQ(wnd.GetItemRect(1).top, wnd.GetItemRect(0).bottom);
        // Reads the item's rectangle afresh on each call, so the point stays right after the
        // window has been laid out again.
        auto itemPoint = [&](int i) {
            const CPoint c = wnd.GetItemRect(i).CenterPoint();
            return testsupport::Input::At(wnd.m_hWnd, c.x, c.y);
        };

        // A press and release within 200 ms selects without a drag.
        int drags = 0;
        // Answers the next modal loop whose kind begins with "drag" by pressing Esc. It is armed
        // once for both presses: the short one must leave it unused, and the long one uses it,
        // taking drags from 0 to 1.
        testsupport::ScriptModalStep(
            [](const win::ModalLoop& loop) { return std::string(loop.kind).rfind("drag", 0) == 0; },
            [&](win::ModalLoop&) {
                ++drags;
                testsupport::Input::Key(VK_ESCAPE);
            });
        testsupport::Input::Press(itemPoint(1));
        testsupport::Pump();
        EXPECT_TRUE(wnd.IsDragTimerRunning());
        EXPECT_EQ(pMenu->GetCustomizeItem(), 1);
        testsupport::VirtualClock::Advance(100);
        testsupport::Input::Release(itemPoint(1));
        // Brings the time since the press to 300 ms, past the 200 ms limit, so a timer the release
        // had failed to stop would have fired by now.
        testsupport::VirtualClock::Advance(200);
        EXPECT_EQ(drags, 0);
        EXPECT_FALSE(wnd.IsDragTimerRunning());

        // Held for 200 ms it starts a drag (cancelled with Esc: the item stays).
        testsupport::Input::Press(itemPoint(2));
        testsupport::VirtualClock::Advance(200);
        testsupport::Input::Release(itemPoint(2));
        testsupport::Pump();
        EXPECT_EQ(drags, 1);
        EXPECT_EQ(::GetMenuItemCount(menu), 3);

        // A right click opens the item's context menu; its Delete comes back to the window and runs on the menu.
        testsupport::MenuScript::ChooseId(kMenuCustomizeDelete);
        testsupport::Input::Click(itemPoint(0), testsupport::MouseButton::Right);
        testsupport::Pump();
        EXPECT_EQ(::GetMenuItemCount(menu), 2);
        // Open has moved up to position 0, which shows that the clicked item, New, was the one
        // deleted.
        EXPECT_EQ(::GetMenuItemID(menu, 0), static_cast<UINT>(ID_FILE_OPEN));
        EXPECT_EQ(wnd.GetItemCount(), 2); // laid out again
        EXPECT_EQ(wnd.GetItemRect(0).top, 0);
        wnd.DestroyWindow();
        // Destroying the window clears the menu's link to it, while the menu object lives on for
        // the second window below.
        EXPECT_EQ(pMenu->GetPopupWnd(), nullptr);
    }
    {
        // A window still showing the menu when the manager gives the menu back goes with the menu's object.
        CUIBitmapMenuPopupWnd wnd;
        ASSERT_TRUE(wnd.Create(pMenu, CPoint(300, 200), a.frame));
        // Kept aside because the wrapper's own m_hWnd no longer holds the handle once the window
        // is destroyed.
        const HWND hWnd = wnd.m_hWnd;
        // The menu object goes here, so pMenu isn't used past this call; the checks go through the
        // menu handle, which the test still owns and destroys.
        a.frame->m_menuManager.Reset(TRUE);
        EXPECT_EQ(CMenu::FromHandlePermanent(menu), nullptr);
        EXPECT_FALSE(::IsWindow(hWnd));
        EXPECT_EQ(wnd.GetBitmapMenu(), nullptr);
    }
    ::DestroyMenu(menu);
}

// Switching recently-used menus redraws the popup windows on screen: a rarely used item's gutter is darker only
// while they are on. The window's frame is the painter's: a shadow-coloured line round the gutter's colour.
TEST(MenuPopup, ThePopupWindowFollowsRecentlyUsedAndTakesTheSkinsFrame)
{
    SkinnedUikitApp a;
    auto* pSkin = dynamic_cast<CSkinXP*>(a.app.GetCurrentSkin());
    ASSERT_NE(pSkin, nullptr);
    CFrameMenuManager& manager = a.frame->m_menuManager;
    HMENU menu = ::CreatePopupMenu();
    ::AppendMenu(menu, MF_STRING, ID_FILE_NEW, "&New");
    ::AppendMenu(menu, MF_STRING, ID_FILE_OPEN, "&Open");
    // Makes Open the rarely used item. It is item 1 in the window, so its gutter is the one that
    // changes colour below.
    manager.HideCommand(ID_FILE_OPEN);
    manager.SetCustomizeMode(TRUE); // every item stays in the menu
    manager.OnInitMenuPopup(CMenu::FromHandle(menu), 0, FALSE);
    auto* pMenu = dynamic_cast<CUIBitmapMenu*>(CMenu::FromHandlePermanent(menu));
    ASSERT_NE(pMenu, nullptr);
    {
        CUIBitmapMenuPopupWnd wnd;
        ASSERT_TRUE(wnd.Create(pMenu, CPoint(300, 200), a.frame));
        testsupport::Pump();
        // Samples 3 pixels in from the client area's left edge, level with the middle of the item.
        auto gutter = [&](int item) {
            return testsupport::ClientPixel(wnd.m_hWnd, 3, wnd.GetItemRect(item).CenterPoint().y);
        };
        const COLORREF plain = pSkin->GetToolbarBackgroundColor();
        const COLORREF rare = pSkin->GetDarkFaceColor();
        // With equal colours the gutter checks below could not tell the two states apart.
        ASSERT_NE(plain, rare);
        EXPECT_EQ(gutter(0), plain);
        EXPECT_EQ(gutter(1), rare);
        // The test doesn't invalidate the window itself; the colour change after the pump shows
        // that the manager reached the open popup.
        manager.EnableRecentlyUsed(FALSE);
        testsupport::Pump();
        EXPECT_EQ(gutter(1), plain);
        manager.EnableRecentlyUsed(TRUE);
        testsupport::Pump();
        EXPECT_EQ(gutter(1), rare);

        CRect window;
        wnd.GetWindowRect(&window);
        // The window rectangle includes the frame: its corner pixel belongs to the line, and one
        // pixel in from the left the gutter's colour begins.
        EXPECT_EQ(testsupport::DesktopPixel(window.TopLeft()), ::GetSysColor(COLOR_BTNSHADOW));
        EXPECT_EQ(testsupport::DesktopPixel(CPoint(window.left + 1, window.CenterPoint().y)), plain);
    }
    // Releases the menu object before its handle is destroyed, then undoes the HideCommand above.
    manager.Reset(TRUE);
    manager.ShowCommand(ID_FILE_OPEN);
    ::DestroyMenu(menu);
}

// A submenu item dragged out of its menu's window closes the submenu's own window first, whether the drag ends
// with the item deleted (released over nothing) or kept (Esc).
TEST(MenuPopup, DraggingASubmenuItemClosesTheSubmenusWindowFirst)
{
    UikitApp a;
    CFrameMenuManager& manager = a.frame->m_menuManager;
    manager.SetCustomizeMode(TRUE);
    for (const bool release : { true, false }) {
        SCOPED_TRACE(release ? "released over nothing" : "Esc");
        HMENU sub = ::CreatePopupMenu();
        ::AppendMenu(sub, MF_STRING, ID_FILE_OPEN, "&Open");
        HMENU menu = ::CreatePopupMenu();
        ::AppendMenu(menu, MF_STRING, ID_FILE_NEW, "&New");
        ::AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "&More");
        manager.OnInitMenuPopup(CMenu::FromHandle(menu), 0, FALSE);
        // The 1 is the submenu's position in its parent, after New.
        manager.OnInitMenuPopup(CMenu::FromHandle(sub), 1, FALSE);
        auto* pMenu = dynamic_cast<CUIBitmapMenu*>(CMenu::FromHandlePermanent(menu));
        auto* pSub = dynamic_cast<CUIBitmapMenu*>(CMenu::FromHandlePermanent(sub));
        ASSERT_NE(pMenu, nullptr);
        ASSERT_NE(pSub, nullptr);
        {
            CUIBitmapMenuPopupWnd wnd;
            CUIBitmapMenuPopupWnd subWnd;
            ASSERT_TRUE(wnd.Create(pMenu, CPoint(300, 200), a.frame));
            ASSERT_TRUE(subWnd.Create(pSub, CPoint(500, 200), a.frame));
            testsupport::Pump();
            const CPoint c = wnd.GetItemRect(1).CenterPoint();
            const POINT from = testsupport::Input::At(wnd.m_hWnd, c.x, c.y);
            const POINT away { 100, 450 };
            // Starts as false, so the check after the drag also fails if the drag never began.
            bool subWindowGone = false;
            testsupport::ScriptModalStep(
                [](const win::ModalLoop& loop) { return std::string(loop.kind).rfind("drag", 0) == 0; },
                [&](win::ModalLoop&) {
                    // Sampled as the drag loop starts, before any move or key, which is what
                    // proves the order: the submenu's window is gone first and the drag follows.
                    subWindowGone = !::IsWindow(subWnd.m_hWnd);
                    if (release) {
                        testsupport::Input::Move(POINT { from.x + 5, from.y });
                        // The point (100, 450) lies to the left of both popups, which were opened
                        // at x 300 and x 500, so the release lands on no menu.
                        testsupport::Input::Move(away);
                        testsupport::Input::Release(away);
                    } else {
                        testsupport::Input::Key(VK_ESCAPE);
                    }
                });
            testsupport::Input::Press(from);
            testsupport::VirtualClock::Advance(200);
            // Esc ends the drag with the button still down, so it is let go here; in the other
            // round the script has already released it.
            if (!release)
                testsupport::Input::Release(from);
            testsupport::Pump();
            EXPECT_TRUE(subWindowGone);
            EXPECT_EQ(pSub->GetPopupWnd(), nullptr);
            // The release removes More and leaves New alone in the menu; Esc keeps both. The
            // window's own count has to agree with the menu's.
            EXPECT_EQ(::GetMenuItemCount(menu), release ? 1 : 2);
            EXPECT_EQ(wnd.GetItemCount(), release ? 1 : 2);
            // An unused step would otherwise stay armed and answer the drag of the next round.
            EXPECT_EQ(testsupport::PendingModalSteps(), 0u);
        }
        manager.Reset(TRUE);
        ::DestroyMenu(menu);
    }
    manager.SetCustomizeMode(FALSE);
}

} // namespace
