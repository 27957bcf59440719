/*
 * Drives the grid's sheet tab strip with simulated mouse input and scroll messages, then checks
 * the strip's getters, the pixels it painted and the hook calls recorded in grid->calls. MakeTabs
 * has to run first in a test: it creates the grid window, gives the strip its width, adds the tabs
 * and empties the call list. Expected positions are computed from GetTabLeft and
 * GetScrollButtonWidth rather than from a fixed button width. In the tabs it adds, tab i stands
 * for sheet 10 + i, which keeps an index and a sheet number from being confused.
 */
#include "GridNavTestSupport.h"

#include "grid/GridSheetTabs.h"

#include "support/MenuScript.h"
#include "support/PixelGrab.h"

#include <string>

using testsupport::ClientPixel;
using testsupport::Input;
using testsupport::Pump;

namespace {

constexpr COLORREF kBack[] = {RGB(255, 0, 0), RGB(0, 160, 0), RGB(0, 0, 255)};
constexpr COLORREF kSelectedBack = RGB(255, 255, 0);
constexpr int kTabWidth = 50;
constexpr int kStrip = 260;

// The grid with a 260-pixel tab strip holding tabs of 50 pixels for sheets 10, 11, 12 ...
struct TabsFixture : gridtest::NavFixture {
    CGridSheetTabs* Tabs() { return grid->GetSheetTabs(); }
    HWND Strip() { return Tabs()->m_hWnd; }
    // Make runs first because the settings and the strip window are used right after it. An ASSERT
    // here returns from MakeTabs only; the calling test would still go on.
    void MakeTabs(int count)
    {
        Make();
        s->m_nTabWidth = kStrip;
        grid->LayoutPanes();
        for (int i = 0; i < count; ++i) {
            const std::string label(1, static_cast<char>('A' + i));
            ASSERT_EQ(Tabs()->AddTab(label.c_str(), kTabWidth, 10 + i, RGB(0, 0, 0), kBack[i % 3], RGB(0, 0, 0),
                          kSelectedBack),
                0);
        }
        Tabs()->Redraw();
        Pump();
        grid->calls.clear();
    }
    int Height()
    {
        CRect client;
        Tabs()->GetClientRect(&client);
        return client.Height();
    }
    // A point inside a tab's body, clear of its label and of the next tab's slanted edge.
    POINT InTab(int tab) { return {Tabs()->GetTabLeft(tab) + 35, Height() / 2}; }
    COLORREF TabColor(int tab)
    {
        const POINT p = InTab(tab);
        return ClientPixel(Strip(), p.x, p.y);
    }
    void ClickAt(POINT p, testsupport::MouseButton button = testsupport::MouseButton::Left)
    {
        // Apart enough that no click turns into a double click.
        win::AdvanceVirtualClock(::GetDoubleClickTime() + 1);
        Input::Move(Input::At(Strip(), p.x, p.y));
        Input::Click(Input::At(Strip(), p.x, p.y), button);
        Pump();
    }
};

TEST_F(TabsFixture, TabsAreDrawnInTheirColoursTheSelectedOneJoinedToTheGrid)
{
    MakeTabs(3);
    EXPECT_EQ(Tabs()->GetSelectedTab(), 0);
    EXPECT_EQ(TabColor(0), kSelectedBack);
    EXPECT_EQ(TabColor(1), kBack[1]);
    EXPECT_EQ(TabColor(2), kBack[2]);
    // The selected tab has no edge at its top; the others are outlined there.
    EXPECT_EQ(ClientPixel(Strip(), Tabs()->GetTabLeft(0) + 20, 0), kSelectedBack);
    EXPECT_EQ(ClientPixel(Strip(), Tabs()->GetTabLeft(1) + 20, 0), RGB(0, 0, 0));
    // Beyond the last tab the strip shows the face colour; the grip closes it at the right.
    CRect client;
    Tabs()->GetClientRect(&client);
    EXPECT_EQ(ClientPixel(Strip(), Tabs()->GetTabLeft(2) + kTabWidth + 12, Height() / 2), ::GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(ClientPixel(Strip(), client.right - 1, Height() / 2), RGB(0, 0, 0));
    EXPECT_EQ(ClientPixel(Strip(), client.right - 5, Height() / 2), RGB(255, 255, 255));
}

TEST_F(TabsFixture, AClickSelectsATabAndTellsTheGridItsSheet)
{
    MakeTabs(3);
    ClickAt(InTab(2));
    EXPECT_EQ(Tabs()->GetSelectedTab(), 2);
    EXPECT_EQ(grid->calls, (std::vector<std::string> {"OnTabSelected 12"}));
    EXPECT_EQ(TabColor(2), kSelectedBack);
    EXPECT_EQ(TabColor(0), kBack[0]);

    // A click left of the tabs, on the strip's empty part, selects nothing.
    grid->calls.clear();
    // Tab 2 ends 50 pixels after its left edge, so this point lies 20 pixels to the right of the
    // last tab.
    ClickAt({Tabs()->GetTabLeft(2) + kTabWidth + 20, Height() / 2});
    EXPECT_EQ(Tabs()->GetSelectedTab(), 2);
    EXPECT_TRUE(grid->calls.empty());
}

TEST_F(TabsFixture, ATabPastTheRightEdgeIsScrolledIntoViewWhenPicked)
{
    MakeTabs(6);
    const int buttons = Tabs()->GetScrollButtonWidth();
    // Six tabs of 50 pixels do not fit the strip: the range is their sum and 20.
    EXPECT_EQ(Tabs()->GetScrollRange(), 6 * kTabWidth + 20);
    const int left = Tabs()->GetTabLeft(4);
    ASSERT_EQ(left, buttons + 4 * kTabWidth);
    // Tab 4 must cross the strip's right edge, or the click would have nothing to scroll into
    // view.
    ASSERT_GT(left + kTabWidth, kStrip);
    ClickAt({left + 10, Height() / 2});
    EXPECT_EQ(Tabs()->GetSelectedTab(), 4);
    // The tab comes to rest with its right end 19 pixels inside the strip, at 241. With left =
    // buttons + 200 the offset is buttons + 200 + 50 + 19 - 260 = buttons + 9.
    EXPECT_EQ(Tabs()->GetScrollOffset(), left + kTabWidth + 19 - kStrip);
    EXPECT_EQ(grid->calls, (std::vector<std::string> {"OnTabSelected 14"}));

    // From an offset that is no multiple of 5 the left button stops at the first tab, not past it.
    const int picked = Tabs()->GetScrollOffset();
    ASSERT_NE(picked % 5, 0);
    // Twenty steps of 5 pixels are 100, more than the current offset, so the last ones have to be
    // stopped at 0.
    for (int i = 0; i < 20; ++i)
        Tabs()->SendMessage(WM_HSCROLL, SB_LINELEFT, reinterpret_cast<LPARAM>(Tabs()->GetScrollButtons()->m_hWnd));
    EXPECT_EQ(Tabs()->GetScrollOffset(), 0);
    EXPECT_EQ(Tabs()->GetTabLeft(0), buttons);
    ClickAt({left + 10, Height() / 2});
    EXPECT_EQ(Tabs()->GetScrollOffset(), picked);

    // A tab whose left edge is close to the scroll buttons is moved clear of them by 5 pixels.
    grid->calls.clear();
    Tabs()->SendMessage(WM_HSCROLL, SB_LINERIGHT, reinterpret_cast<LPARAM>(Tabs()->GetScrollButtons()->m_hWnd));
    const int offset = Tabs()->GetScrollOffset();
    const int left1 = Tabs()->GetTabLeft(1);
    // After one step right the offset is buttons + 14, which puts tab 1 at buttons + 50 - (buttons
    // + 14) = 36. The two checks make sure that it starts too close to the buttons while the click
    // point at 46 is still on the tab.
    ASSERT_LT(left1 - 5, buttons);
    ASSERT_GE(left1 + 10, buttons);
    grid->calls.clear();
    ClickAt({left1 + 10, Height() / 2});
    // The offset shrinks by what the tab lacks, buttons - (36 - 5). That leaves 45 and puts the
    // tab at buttons + 50 - 45 = buttons + 5.
    EXPECT_EQ(Tabs()->GetScrollOffset(), offset - (buttons - (left1 - 5)));
    EXPECT_EQ(Tabs()->GetTabLeft(1), buttons + 5);
    EXPECT_EQ(grid->calls, (std::vector<std::string> {"OnTabSelected 11"}));

}

TEST_F(TabsFixture, TheScrollButtonsMoveTheTabsByFiveWithinTheRange)
{
    MakeTabs(6);
    const int buttons = Tabs()->GetScrollButtonWidth();
    const int range = Tabs()->GetScrollRange();
    ClickAt({buttons - 4, Height() / 2});
    EXPECT_EQ(Tabs()->GetScrollOffset(), 5);
    EXPECT_EQ(Tabs()->GetTabLeft(0), buttons - 5);
    ClickAt({3, Height() / 2});
    EXPECT_EQ(Tabs()->GetScrollOffset(), 0);
    ClickAt({3, Height() / 2});
    EXPECT_EQ(Tabs()->GetScrollOffset(), 0) << "not before the first tab";
    // The range is 320 pixels, which 64 steps of 5 would cover; 320 steps show that scrolling
    // stops at the end.
    for (int i = 0; i < range; ++i)
        Tabs()->SendMessage(WM_HSCROLL, SB_LINERIGHT, reinterpret_cast<LPARAM>(Tabs()->GetScrollButtons()->m_hWnd));
    EXPECT_LE(Tabs()->GetScrollOffset(), range);
    EXPECT_GT(Tabs()->GetScrollOffset(), range - 10);
    EXPECT_TRUE(grid->calls.empty()) << gridtest::Join(grid->calls);
}

TEST_F(TabsFixture, TheGripSizesTheStripNeverBelowForty)
{
    MakeTabs(3);
    CRect client;
    Tabs()->GetClientRect(&client);
    const POINT grip = {client.right - 3, Height() / 2};
    Input::Move(Input::At(Strip(), grip.x, grip.y));
    Pump();
    EXPECT_EQ(::GetCursor(), s->m_hSizeWECursor);
    // The new width is the x where the mouse is let go: a grab at 257 dropped at 150 gives 150,
    // not 260 - 107 = 153.
    Input::Drag({Input::At(Strip(), grip.x, grip.y), Input::At(Strip(), 150, grip.y)});
    Pump();
    EXPECT_EQ(s->m_nTabWidth, 150);
    Tabs()->GetClientRect(&client);
    EXPECT_EQ(client.Width(), 150);
    // The grip moves with the strip's right edge, so its position is taken again before the second
    // drag.
    const POINT again = {client.right - 3, Height() / 2};
    Input::Move(Input::At(Strip(), again.x, again.y));
    Pump();
    Input::Drag({Input::At(Strip(), again.x, again.y), Input::At(Strip(), 10, again.y)});
    Pump();
    EXPECT_EQ(s->m_nTabWidth, 40);
    EXPECT_EQ(Tabs()->GetSelectedTab(), 0) << "sizing selects no tab";
    EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(TabsFixture, ARightClickOpensThePopupMenuForTheTabUnderTheMouse)
{
    MakeTabs(3);
    ClickAt(InTab(1), testsupport::MouseButton::Right);
    EXPECT_FALSE(grid->Called("OnMenuStart")) << "the option is off by default";
    s->m_bPopupMenu = 1;
    grid->fillMenu = [](CMenu* menu) {
        while (menu->GetMenuItemCount() > 0)
            menu->DeleteMenu(0, MF_BYPOSITION);
        menu->AppendMenu(MF_STRING, 1001, "Copy");
    };
    struct Case {
        POINT at;
        int tab;
    };
    // The second point, x = 230, is on the strip but past the third tab, and -1 stands for no tab.
    for (const Case& c : {Case {InTab(1), 1}, Case {{kStrip - 30, Height() / 2}, -1}}) {
        grid->calls.clear();
        testsupport::MenuScript::ChooseId(1001);
        ClickAt(c.at, testsupport::MouseButton::Right);
        const std::string calls = gridtest::Join(grid->calls);
        // The tab index travels in the column argument, with row -1 and section 7; the command
        // call adds the id of the chosen item.
        EXPECT_TRUE(grid->Called("OnMenuStart" + gridtest::NavGrid::Args({c.tab, -1, 7}))) << calls;
        EXPECT_TRUE(grid->Called("OnMenuCommand" + gridtest::NavGrid::Args({c.tab, -1, 7, 1001}))) << calls;
    }
}

TEST_F(TabsFixture, TheSixtyFifthTabIsRefused)
{
    MakeTabs(0);
    // Here the sheet number equals the tab index, so picking tab 1 later reports sheet 1. AddTab
    // answers 0 for a tab it takes and 1 once the strip is full.
    for (int i = 0; i < CGridSheetTabs::kMaxTabs; ++i)
        ASSERT_EQ(Tabs()->AddTab("S", 30, i), 0);
    EXPECT_EQ(Tabs()->AddTab("Too many", 30, 64), 1);
    EXPECT_EQ(Tabs()->GetTabCount(), CGridSheetTabs::kMaxTabs);
    // The strip still paints and picks its tabs.
    Tabs()->Redraw();
    // These tabs are 30 pixels wide, so InTab's 35 would reach into the next one; 15 is the
    // middle.
    ClickAt({Tabs()->GetTabLeft(1) + 15, Height() / 2});
    EXPECT_EQ(grid->calls, (std::vector<std::string> {"OnTabSelected 1"}));
}

} // namespace
