// The tab control in a plain test window: activation, the page slide, notifications, painting and destruction.
#include "appcontrols/CoolTabCtrl.h"
#include "tests/appcontrols/RectPrinting.h"
#include "support/Harness.h"
#include "support/Input.h"
#include "support/PixelGrab.h"
#include "support/Pump.h"
#include "support/VirtualClock.h"
#include "win/gdi.h"
#include "win/image.h"
#include "win/sysparams.h"
#include "win/window.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using testsupport::Input;
using testsupport::Pump;
using testsupport::VirtualClock;

constexpr UINT kTabsId = 61644;

// The host records the notifications that reach it and answers them with 7, which the control must not pass back.
class CHostWnd : public CWnd {
public:
    // lParam is kept as a bare number for comparing addresses. The header it points to belongs to
    // the sender, so code is copied while the message is still being handled.
    struct Seen {
        WPARAM wParam;
        LPARAM lParam;
        UINT code;
    };
    std::vector<Seen> m_notifications;

    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        m_notifications.push_back({ wParam, lParam, reinterpret_cast<NMHDR*>(lParam)->code });
        *pResult = 7;
        return TRUE;
    }
};

// Counts destructor runs in a static, so the count can still be read after a page is gone. A test
// that uses it resets it to 0 first.
class CCountedPage : public CWnd {
public:
    static int s_deleted;
    ~CCountedPage() override { ++s_deleted; }
};
int CCountedPage::s_deleted = 0;

// A host window 240 x 200 with a tab control of client 200 x 150 at its origin.
class TabFixture : public ::testing::Test {
protected:
    // The host is created visible because IsWindowVisible is false for a child whose parent is
    // hidden. Without that flag every visibility check on a page would fail.
    void SetUp() override
    {
        ASSERT_TRUE(m_host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 240, 200, nullptr, nullptr));
    }

    // The tab style travels in the low bits of the window style, as Create expects. The rectangle
    // is left, top, right, bottom, so x moves the control and its width stays 200.
    bool MakeTabs(CCoolTabCtrl& tabs, DWORD tabStyle, int x = 0)
    {
        return tabs.Create(WS_CHILD | WS_VISIBLE | tabStyle, CRect(x, 0, x + 200, 150), &m_host, kTabsId);
    }

    // The fixture owns the page and the caller gets a plain pointer, which stays valid when the
    // vector grows because only the unique_ptr moves. If the window can't be created the result is
    // null, which AddTab refuses, so the caller's ASSERT reports it.
    CWnd* MakePage(CCoolTabCtrl& tabs, int id)
    {
        auto page = std::make_unique<CWnd>();
        // The 10 x 10 starting size matches no expected rectangle, so a page found at the right
        // place was put there by the control.
        if (!page->CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &tabs, id))
            return nullptr;
        m_pages.push_back(std::move(page));
        return m_pages.back().get();
    }

    // Two pages added, equal widths, refreshed: what the main frame does.
    void Fill(CCoolTabCtrl& tabs, const char* first = "Project", const char* second = "Device")
    {
        // A failing ASSERT here leaves Fill but not the calling test, which then runs on with
        // fewer tabs.
        ASSERT_NE(tabs.AddTab(MakePage(tabs, 1), first, 0), nullptr);
        ASSERT_NE(tabs.AddTab(MakePage(tabs, 2), second, 0), nullptr);
        tabs.SetEqualTabWidths(TRUE);
        Pump();
    }

    // Turns the page's screen rectangle into the parent's client coordinates, so the results don't
    // depend on where the host stands on the screen.
    static CRect RectIn(CWnd* page, CWnd& parent)
    {
        CRect r;
        page->GetWindowRect(r);
        parent.ScreenToClient(r);
        return r;
    }

    static bool Visible(const CCoolTabCtrl& tabs, int index)
    {
        // The index must name an existing tab, since the item is used unchecked. Host and control
        // are both visible, so the answer depends on the page's own state.
        return ::IsWindowVisible(tabs.GetTab(index)->m_pWnd->m_hWnd) != FALSE;
    }

    // Where a page of width w (pages rectangle R) sits after slide tick k (1 .. 11).
    static CRect SlideRect(const CRect& R, int k)
    {
        const int w = R.Width();
        // Integer division: for the pages rectangle of width 192 the step is 19.
        const int step = w / 10;
        // The first tick leaves just a strip at the left showing: for width 192 the page runs from
        // -181 to 10.
        if (k == 1)
            return CRect(11 - w, R.top, 10, R.bottom);
        if (k <= 10) {
            // The right edge advances one step a tick. With width 192, tick 2 gives 192 - 9 * 19 =
            // 21 and tick 10 gives 192 - 19 = 173.
            const int right = w - (11 - k) * step;
            // The sliding page is one pixel narrower than the pages rectangle, 191 for 192. The
            // last tick puts it at R itself and so restores the full width.
            return CRect(right - w + 1, R.top, right, R.bottom);
        }
        return R;
    }

    // Members are destroyed in reverse order, so the page objects go before the host. A control
    // that is a local of the test body is gone before either.
    CHostWnd m_host;
    std::vector<std::unique_ptr<CWnd>> m_pages;
};

// The page frame is (2, 2, 198, 127) in this layout, and the pages lie 2 pixels inside it on each
// side.
const CRect kPages(4, 4, 196, 125); // client 200 x 150, bottom style, border style 1

TEST_F(TabFixture, CreateKeepsTheLowBitsAsTabStyleAndTheRestAsWindowStyle)
{
    struct Case {
        DWORD style;
        int tabStyle;
    };
    // A style without low bits comes back as 1. In 0x13 the 0x10 lies outside the low four bits,
    // so the tab style is 3.
    for (const Case c : { Case { 0, 1 }, Case { 2, 2 }, Case { 2 | 8, 10 }, Case { 0x13, 3 } }) {
        CCoolTabCtrl tabs;
        ASSERT_TRUE(MakeTabs(tabs, c.style));
        EXPECT_EQ(tabs.GetTabStyle(), c.tabStyle);
        const DWORD style = tabs.GetStyle();
        // The tab bits must be taken out before the window is created, or the window would carry
        // them as ordinary style bits.
        EXPECT_EQ(style & 0xF, 0u);
        // MakeTabs passes neither clipping flag, so the control has to add both by itself.
        EXPECT_TRUE(style & WS_CLIPCHILDREN);
        EXPECT_TRUE(style & WS_CLIPSIBLINGS);
        EXPECT_EQ(tabs.GetDlgCtrlID(), static_cast<int>(kTabsId));
    }
}

TEST_F(TabFixture, AddTabRefusesWhatIsNotAWindow)
{
    CCoolTabCtrl tabs;
    ASSERT_TRUE(MakeTabs(tabs, 2));
    // A valid object without a window handle: the pointer passes a null check, so the handle has
    // to be tested as well.
    CWnd never;
    EXPECT_EQ(tabs.AddTab(nullptr, "none", 0), nullptr);
    EXPECT_EQ(tabs.AddTab(&never, "never created", 0), nullptr);
    EXPECT_EQ(tabs.GetTabCount(), 0);
    tabs.RefreshTabs();
    Pump();
    EXPECT_EQ(tabs.GetActiveTab(), -1);

    // A control whose window was never created still takes pages, without touching a window of its own.
    CCoolTabCtrl uncreated;
    // The page needs a real parent window, so it is a child of tabs although it is added to the
    // other control.
    EXPECT_NE(uncreated.AddTab(MakePage(tabs, 9), "page", 0), nullptr);
    uncreated.RefreshTabs();
    EXPECT_EQ(uncreated.GetActiveTab(), 0);
}

TEST_F(TabFixture, ActivationShowsOnePageAtATime)
{
    CCoolTabCtrl tabs;
    ASSERT_TRUE(MakeTabs(tabs, 2));
    tabs.RefreshTabs(); // no tabs: nothing becomes active
    EXPECT_EQ(tabs.GetActiveTab(), -1);

    Fill(tabs);
    EXPECT_EQ(tabs.GetActiveTab(), 0);
    EXPECT_TRUE(Visible(tabs, 0));
    EXPECT_FALSE(Visible(tabs, 1));
    EXPECT_EQ(RectIn(tabs.GetTab(0)->m_pWnd, tabs), kPages);
    // The strip runs from 6 to 193, which is 188 pixels or 94 for each tab. Right edges are
    // inclusive: the first tab covers 6 to 99 and the second 100 to 193.
    EXPECT_EQ(tabs.GetTab(1)->m_rect, CRect(100, 127, 193, 149));

    // The point lies inside the second tab, which covers 100 to 193 across and 127 to 149 down.
    Input::Click(Input::At(tabs.m_hWnd, 150, 140));
    Pump();
    EXPECT_EQ(tabs.GetActiveTab(), 1);
    EXPECT_FALSE(Visible(tabs, 0));
    EXPECT_TRUE(Visible(tabs, 1));

    // The active index again, and indexes that name no tab, change nothing.
    for (int index : { 1, 2, -1, 1000 }) {
        tabs.SetActiveTab(index);
        EXPECT_EQ(tabs.GetActiveTab(), 1);
        EXPECT_TRUE(Visible(tabs, 1));
    }
    // A click beside the tabs changes nothing either.
    Input::Click(Input::At(tabs.m_hWnd, 197, 140));
    // The second tab ends at 193, so x = 197 is past the row while still inside the client area.
    Pump();
    EXPECT_EQ(tabs.GetActiveTab(), 1);
}

TEST_F(TabFixture, ResizingRelaysTabsAndPages)
{
    CCoolTabCtrl tabs;
    ASSERT_TRUE(MakeTabs(tabs, 2));
    Fill(tabs);
    tabs.MoveWindow(0, 0, 120, 90);
    Pump();
    // The strip is now 120 - 12 = 108 wide, 54 for each tab, and starts at 90 - 23 = 67. The page
    // area ends 2 pixels above that, at 65.
    EXPECT_EQ(tabs.GetTab(0)->m_rect, CRect(6, 67, 59, 89));
    EXPECT_EQ(tabs.GetTab(1)->m_rect, CRect(60, 67, 113, 89));
    EXPECT_EQ(RectIn(tabs.GetTab(0)->m_pWnd, tabs), CRect(4, 4, 116, 65));
    // Zero size lays out and paints.
    tabs.MoveWindow(0, 0, 0, 0);
    Pump();
    // Growing back must give the first layout again, which shows that the zero size left nothing
    // behind in the tabs.
    tabs.MoveWindow(0, 0, 200, 150);
    Pump();
    EXPECT_EQ(tabs.GetTab(1)->m_rect, CRect(100, 127, 193, 149));
}

TEST_F(TabFixture, SlideMovesThePageInOverElevenTicks)
{
    CCoolTabCtrl tabs;
    ASSERT_TRUE(MakeTabs(tabs, 2 | 8));
    Fill(tabs);
    CWnd* page = tabs.GetTab(0)->m_pWnd;
    EXPECT_FALSE(page->IsWindowVisible()); // shown by the first tick
    for (int k = 1; k <= 11; ++k) {
        // One slide tick takes 15 ms, so each pass of the loop fires the timer once and k is the
        // tick just handled.
        VirtualClock::Advance(15);
        SCOPED_TRACE(k);
        EXPECT_TRUE(page->IsWindowVisible());
        EXPECT_EQ(RectIn(page, tabs), SlideRect(kPages, k));
        // Background erasing stays off while the page moves and comes back with the last tick.
        EXPECT_EQ(tabs.GetEraseFlag(), k == 11 ? 1 : 0);
    }
    EXPECT_FALSE(VirtualClock::AdvanceToNextTimer()); // timer 100 was killed on the eleventh tick
    EXPECT_EQ(RectIn(page, tabs), kPages);
}

TEST_F(TabFixture, TwoControlsSlideIndependently)
{
    CCoolTabCtrl left, right;
    ASSERT_TRUE(MakeTabs(left, 2 | 8, 0));
    // Both controls share parent, place and control id. A window's timer is identified by window
    // and timer id together, so the two slides must not mix, and the tick count has to be kept per
    // control.
    ASSERT_TRUE(MakeTabs(right, 2 | 8, 0));
    Fill(left);
    VirtualClock::Advance(45); // left is three ticks ahead
    Fill(right);
    CWnd* leftPage = left.GetTab(0)->m_pWnd;
    CWnd* rightPage = right.GetTab(0)->m_pWnd;
    // At k = 8 the left control handles its eleventh tick and is done, while the right one still
    // needs ticks 9 to 11. The 45 ms after the loop supply those three.
    for (int k = 1; k <= 8; ++k) {
        VirtualClock::Advance(15);
        SCOPED_TRACE(k);
        EXPECT_EQ(RectIn(rightPage, right), SlideRect(kPages, k));
        EXPECT_EQ(RectIn(leftPage, left), SlideRect(kPages, k + 3));
    }
    VirtualClock::Advance(45);
    EXPECT_EQ(RectIn(leftPage, left), kPages);
    EXPECT_EQ(RectIn(rightPage, right), kPages);
    EXPECT_FALSE(VirtualClock::AdvanceToNextTimer());
}

TEST_F(TabFixture, ActivationMidSlideRestartsForTheNewPage)
{
    CCoolTabCtrl tabs;
    ASSERT_TRUE(MakeTabs(tabs, 2 | 8));
    Fill(tabs);
    // Four ticks: the first page is now partly in, with its right edge at 192 - 7 * 19 = 59.
    VirtualClock::Advance(60);
    tabs.SetActiveTab(1);
    CWnd* first = tabs.GetTab(0)->m_pWnd;
    CWnd* second = tabs.GetTab(1)->m_pWnd;
    // There is no Pump in between, so SetActiveTab must hide the old page before it returns.
    EXPECT_FALSE(first->IsWindowVisible());
    // The interrupted page is also put at its full rectangle. Otherwise it would stay at its
    // half-way place under the new one.
    EXPECT_EQ(RectIn(first, tabs), kPages);
    for (int k = 1; k <= 11; ++k) {
        // Counting starts again at tick 1 for the second page; the four ticks already spent on the
        // first are not carried over.
        VirtualClock::Advance(15);
        SCOPED_TRACE(k);
        EXPECT_EQ(RectIn(second, tabs), SlideRect(kPages, k));
    }
    EXPECT_FALSE(first->IsWindowVisible());
    EXPECT_TRUE(second->IsWindowVisible());
    EXPECT_FALSE(VirtualClock::AdvanceToNextTimer());
}

TEST_F(TabFixture, PageNotificationsReachTheParentUnchanged)
{
    CCoolTabCtrl tabs;
    ASSERT_TRUE(MakeTabs(tabs, 2));
    Fill(tabs);
    CWnd* page = tabs.GetTab(1)->m_pWnd;
    // The fields are sender window, sender id and code. Id 2 is the one Fill gave the second page,
    // and the same value goes into wParam.
    NMHDR header { page->m_hWnd, 2, static_cast<UINT>(-402) };
    // SendMessage returns after the message is handled, so a header on the stack lives long
    // enough.
    const LRESULT result = ::SendMessage(tabs.m_hWnd, WM_NOTIFY, 2, reinterpret_cast<LPARAM>(&header));
    EXPECT_EQ(result, 0);
    // The host has recorded everything since it was created, so a count of one also shows that
    // adding and activating the tabs sent it nothing.
    ASSERT_EQ(m_host.m_notifications.size(), 1u);
    EXPECT_EQ(m_host.m_notifications[0].wParam, 2u);
    EXPECT_EQ(m_host.m_notifications[0].lParam, reinterpret_cast<LPARAM>(&header));
    EXPECT_EQ(m_host.m_notifications[0].code, static_cast<UINT>(-402));
}

TEST_F(TabFixture, PaintsFrameAndActiveBottomTab)
{
    CCoolTabCtrl tabs;
    ASSERT_TRUE(MakeTabs(tabs, 2));
    Fill(tabs);
    const HWND h = tabs.m_hWnd;
    const COLORREF white = RGB(255, 255, 255), black = RGB(0, 0, 0), face = GetSysColor(COLOR_BTNFACE);
    // The frame (2, 2, 198, 127) excludes its right and bottom edges, so its pixels run from 2 to
    // 197 across and from 2 to 126 down. The point (1, 1) lies just outside.
    EXPECT_EQ(testsupport::ClientPixel(h, 1, 1), face);
    EXPECT_EQ(testsupport::ClientPixel(h, 2, 2), white);       // page frame, top-left
    EXPECT_EQ(testsupport::ClientPixel(h, 197, 126), black);   // page frame, bottom-right
    EXPECT_EQ(testsupport::ClientPixel(h, 6, 130), white);     // active tab's left edge
    EXPECT_EQ(testsupport::ClientPixel(h, 50, 149), black);    // active tab's bottom line
    // Row 126 is the frame's bottom line. It is black beside the active tab and has the face
    // colour over it, which joins tab and page.
    EXPECT_EQ(testsupport::ClientPixel(h, 50, 126), face);     // the active tab opens into the page
    EXPECT_EQ(testsupport::ClientPixel(h, 150, 126), black);   // the inactive one does not
}

TEST_F(TabFixture, BackgroundIsErasedOnlyWhileNotSizing)
{
    CCoolTabCtrl tabs;
    ASSERT_TRUE(MakeTabs(tabs, 2));
    Fill(tabs);
    const HDC screen = ::GetDC(nullptr);
    const HDC mem = ::CreateCompatibleDC(screen);
    // The bitmap is made from the screen DC because a new memory DC holds a monochrome bitmap, and
    // one compatible with that would have no colours.
    const HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 20, 20);
    const HGDIOBJ oldBitmap = ::SelectObject(mem, bitmap);
    const HBRUSH red = ::CreateSolidBrush(RGB(255, 0, 0));
    const RECT all { 0, 0, 20, 20 };

    RECT sizing { 0, 0, 200, 150 };
    // WM_SIZING switches erasing off and the WM_SIZE further down switches it on again, so the
    // order of the two messages matters.
    tabs.SendMessage(WM_SIZING, 2 /* right edge */, reinterpret_cast<LPARAM>(&sizing));
    EXPECT_EQ(tabs.GetEraseFlag(), 0);
    ::FillRect(mem, &all, red);
    // The answer is 1 in both states, which tells the system that the background is dealt with
    // even when nothing was drawn. The red pixel shows the difference.
    EXPECT_EQ(tabs.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(mem)), 1);
    EXPECT_EQ(::GetPixel(mem, 5, 5), RGB(255, 0, 0));

    tabs.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(200, 150));
    EXPECT_EQ(tabs.GetEraseFlag(), 1);
    EXPECT_EQ(tabs.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(mem)), 1);
    EXPECT_EQ(::GetPixel(mem, 5, 5), GetSysColor(COLOR_BTNFACE));

    ::DeleteObject(red);
    ::SelectObject(mem, oldBitmap);
    ::DeleteObject(bitmap);
    ::DeleteDC(mem);
    ::ReleaseDC(nullptr, screen);
}

TEST_F(TabFixture, BadCaptionsAndSizesPaint)
{
    CCoolTabCtrl tabs;
    ASSERT_TRUE(MakeTabs(tabs, 2));
    ASSERT_NE(tabs.AddTab(MakePage(tabs, 1), "", 0), nullptr);
    ASSERT_NE(tabs.AddTab(MakePage(tabs, 2), nullptr, 0), nullptr);
    // The temporary string is gone after this statement and painting comes later, so the item
    // needs its own copy of the caption.
    ASSERT_NE(tabs.AddTab(MakePage(tabs, 3), std::string(5000, 'W').c_str(), 0), nullptr);
    ASSERT_NE(tabs.AddTab(MakePage(tabs, 4), "项目设备項目設備项目设备", 0), nullptr);
    tabs.RefreshTabs();
    EXPECT_TRUE(Pump());
    // Three pixels are less than the frame and page insets together, so the layout has no room for
    // a page or a tab.
    tabs.MoveWindow(0, 0, 3, 3);
    tabs.Invalidate();
    EXPECT_TRUE(Pump());
    // Bit 1 puts the tabs at the top, 2 at the bottom, 4 makes them equally wide and 8 slides. The
    // 4 alone has no tab side, so the tabs get empty rectangles.
    for (int style : { 1, 4, 1 | 4, 2 | 8 }) {
        tabs.SetTabStyle(style);
        tabs.MoveWindow(0, 0, 90, 60);
        tabs.RefreshTabs();
        EXPECT_TRUE(Pump());
    }
}

TEST_F(TabFixture, IconDrawnOnlyWhenTheContentIsWiderThanSixteen)
{
    // A solid red icon.
    const HDC screen = ::GetDC(nullptr);
    const HBITMAP color = ::CreateCompatibleBitmap(screen, 16, 16);
    // A monochrome row of 16 pixels takes 2 bytes. Zero bits in the mask make the icon opaque, so
    // all of its pixels show the red.
    const std::vector<BYTE> zeros(16 * 2, 0);
    const HBITMAP mask = ::CreateBitmap(16, 16, 1, 1, zeros.data());
    {
        const HDC dc = ::CreateCompatibleDC(screen);
        const HGDIOBJ old = ::SelectObject(dc, color);
        const HBRUSH red = ::CreateSolidBrush(RGB(255, 0, 0));
        const RECT all { 0, 0, 16, 16 };
        ::FillRect(dc, &all, red);
        ::DeleteObject(red);
        ::SelectObject(dc, old);
        ::DeleteDC(dc);
    }
    // CreateIconIndirect copies both bitmaps, so mask and color still belong to the test and are
    // deleted at the end.
    ICONINFO info { TRUE, 0, 0, mask, color };
    const HICON icon = ::CreateIconIndirect(&info);
    ASSERT_NE(icon, nullptr);

    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    CDC screenDC;
    screenDC.Attach(screen);
    bitmap.CreateCompatibleBitmap(&screenDC, 80, 40);
    // The CDC just borrows the screen handle. Detaching keeps its destructor from deleting a DC
    // that ReleaseDC has to give back.
    screenDC.Detach();
    CBitmap* oldBitmap = dc.SelectObject(&bitmap);
    struct Case {
        int width;
        bool icon;
    };
    // Widths 23 and 24 stand on either side of the limit: one more pixel of tab and the icon
    // appears.
    for (const Case c : { Case { 23, false }, Case { 24, true }, Case { 10, false } }) {
        dc.FillSolidRect(0, 0, 80, 40, RGB(0, 0, 255));
        CCoolTabItem item;
        item.m_hIcon = icon;
        item.m_rect = CRect(10, 5, 10 + c.width, 30);
        item.Draw(&dc, 0, FALSE);
        // The icon's corner is 5 right of and 3 below the tab's corner at (10, 5). The two blue
        // neighbours to the left and above prove that it starts exactly there.
        EXPECT_EQ(dc.GetPixel(15, 8), c.icon ? RGB(255, 0, 0) : RGB(0, 0, 255)) << c.width;
        EXPECT_EQ(dc.GetPixel(14, 8), RGB(0, 0, 255)) << c.width;
        EXPECT_EQ(dc.GetPixel(15, 7), RGB(0, 0, 255)) << c.width;
    }
    // The bitmap is declared after dc and so destroyed first. It has to be out of the DC by then,
    // since a selected bitmap can't be deleted.
    dc.SelectObject(oldBitmap);
    ::DestroyIcon(icon);
    ::DeleteObject(mask);
    ::DeleteObject(color);
    ::ReleaseDC(nullptr, screen);
}

TEST_F(TabFixture, OwnedPagesAreDestroyedWithTheControlOthersSurvive)
{
    CCountedPage::s_deleted = 0;
    auto tabs = std::make_unique<CCoolTabCtrl>();
    ASSERT_TRUE(MakeTabs(*tabs, 2));
    // Allocated with new because the control deletes it once m_bOwnsPage is set. A page on the
    // stack must never get that flag.
    auto* owned = new CCountedPage;
    ASSERT_TRUE(owned->CreateEx(0, nullptr, "", WS_CHILD, CRect(0, 0, 5, 5), tabs.get(), 1));
    // The handle is saved now because the page object no longer exists when it is checked.
    const HWND ownedWnd = owned->m_hWnd;
    CCountedPage kept;
    // A child of the host, not of the control: destroying a window destroys its children, which
    // would take this window along whatever the flag says.
    ASSERT_TRUE(kept.CreateEx(0, nullptr, "", WS_CHILD, CRect(0, 0, 5, 5), &m_host, 2));
    CCoolTabItem* item = tabs->AddTab(owned, "owned", 0);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->m_bOwnsPage, 0);
    item->m_bOwnsPage = 1;
    ASSERT_NE(tabs->AddTab(&kept, "kept", 0), nullptr);
    tabs->RefreshTabs();
    Pump();

    tabs.reset();
    EXPECT_FALSE(::IsWindow(ownedWnd));
    // The owned window would vanish with its parent anyway. The count is what proves that the
    // object was deleted too, and that kept was not.
    EXPECT_EQ(CCountedPage::s_deleted, 1);
    EXPECT_TRUE(::IsWindow(kept.m_hWnd));
    kept.DestroyWindow();
}

} // namespace
