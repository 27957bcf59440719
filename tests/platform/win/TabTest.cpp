// The tab control as a dialog meets it: which changes notify (user changes only, TCN_SELCHANGING may refuse), the
// item calls with bad indexes and short buffers, hit tests, the display rectangle and wrapped rows.
#include "ControlTestSupport.h"
#include "support/PixelGrab.h"
#include "support/TabDump.h"
#include "win/tabctrl.h"
#include "win/updown.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testsupport::Input;
using testsupport::Pump;
using wintest::Rec;

namespace {

// Drives a tab control with real mouse and key input as well as with messages, and compares the
// notifications its parent receives. The fixture's hook turns each WM_NOTIFY into a line of text,
// using CodeName for the code, and adds it to the shared record; Rec().Take() hands over the lines
// and empties the record, so each check sees what came since the last one. MakeTabs has to run
// before the other helpers, as they send to the control it stores in tab.
std::string CodeName(UINT code)
{
    switch (code) {
    case TCN_SELCHANGING: return "TCN_SELCHANGING";
    case TCN_SELCHANGE: return "TCN_SELCHANGE";
    case TCN_KEYDOWN: return "TCN_KEYDOWN";
    case NM_CLICK: return "NM_CLICK";
    case NM_RCLICK: return "NM_RCLICK";
    default: return std::to_string(static_cast<int>(code));
    }
}

class TabTest : public wintest::ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        // Runs for messages that reach the parent. It claims a notification only to refuse a
        // change; returning false leaves the others with their default result, which lets a change
        // go ahead.
        onMessage = [this](UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
            if (msg != WM_NOTIFY)
                return false;
            const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
            std::string line = CodeName(hdr->code) + " id=" + std::to_string(hdr->idFrom);
            // Only the control under test should notify here; a line from another window, such as
            // the scroll arrows, is marked and so fails the comparison.
            if (hdr->hwndFrom != tab)
                line += " (wrong sender)";
            // Asked during the notification itself, so TCN_SELCHANGING shows the old tab and
            // TCN_SELCHANGE the new one.
            if (hdr->code == TCN_SELCHANGING || hdr->code == TCN_SELCHANGE)
                line += " cur=" + std::to_string(SendMessage(tab, TCM_GETCURSEL, 0, 0));
            if (hdr->code == TCN_KEYDOWN)
                line += " vk=" + std::to_string(reinterpret_cast<const NMTCKEYDOWN*>(lParam)->wVKey);
            Rec().Add(line);
            if (hdr->code == TCN_SELCHANGING && refuse) {
                *result = TRUE;
                return true;
            }
            return false;
        };
    }

    // Stores the control in tab before inserting, because Insert sends to it. Whatever creation
    // and insertion recorded is then pumped out and dropped, so a test starts with an empty
    // record.
    HWND MakeTabs(DWORD style, int width, const std::vector<std::string>& names)
    {
        tab = Control(WC_TABCONTROL, "", style, 10, 10, width, 150, 77);
        for (size_t i = 0; i < names.size(); ++i)
            Insert(static_cast<int>(i), names[i]);
        Pump();
        Rec().Take();
        return tab;
    }

    // Returns the index the tab really got, or -1 when refused. The item's value is 1000 plus the
    // index asked for, so a test can tell which tab it reads back.
    LRESULT Insert(int index, const std::string& text)
    {
        TCITEM item {};
        item.mask = TCIF_TEXT | TCIF_PARAM;
        item.pszText = const_cast<char*>(text.c_str());
        item.lParam = 1000 + index;
        return SendMessage(tab, TCM_INSERTITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    }

    // The rectangle is in the control's client coordinates; on failure the expectation is recorded
    // and an empty rectangle returned.
    RECT ItemRect(int i)
    {
        RECT r {};
        EXPECT_TRUE(SendMessage(tab, TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r)));
        return r;
    }

    // Clicks the middle of the tab through simulated input, so the control treats it as a user's
    // change and notifies. The tab must be in view for the click to land on it.
    void ClickItem(int i)
    {
        const RECT r = ItemRect(i);
        Input::Click(Input::At(tab, (r.left + r.right) / 2, (r.top + r.bottom) / 2));
        Pump();
    }

    int CurSel() { return static_cast<int>(SendMessage(tab, TCM_GETCURSEL, 0, 0)); }

    HWND tab = nullptr;
    // While true, the hook answers TCN_SELCHANGING with TRUE and the selection stays where it is.
    bool refuse = false;
};

TEST_F(TabTest, UserChangesNotifyAndTheParentMayRefuseThem)
{
    MakeTabs(0, 300, {"General", "Network", "Advanced"});
    EXPECT_EQ(CurSel(), 0) << "the first tab inserted is chosen without notice";

    ClickItem(1);
    // The selection changes before the click is reported, so NM_CLICK comes last.
    EXPECT_EQ(Rec().Take(), (std::vector<std::string> {"TCN_SELCHANGING id=77 cur=0", "TCN_SELCHANGE id=77 cur=1",
                                                      "NM_CLICK id=77"}));
    EXPECT_EQ(GetFocus(), tab);
    EXPECT_EQ(testsupport::TabItems(tab), (std::vector<std::string> {"  General", "*>Network", "  Advanced"}));

    refuse = true;
    ClickItem(2);
    // After a refusal there is no TCN_SELCHANGE and tab 1 stays current, but the click itself is
    // still reported.
    EXPECT_EQ(Rec().Take(), (std::vector<std::string> {"TCN_SELCHANGING id=77 cur=1", "NM_CLICK id=77"}));
    EXPECT_EQ(CurSel(), 1);

    refuse = false;
    // The key goes to the focus window, which is the tab control since the first click.
    Input::Key(VK_RIGHT);
    Pump();
    EXPECT_EQ(Rec().Take(), (std::vector<std::string> {"TCN_KEYDOWN id=77 vk=" + std::to_string(VK_RIGHT),
                                                      "TCN_SELCHANGING id=77 cur=1", "TCN_SELCHANGE id=77 cur=2"}));

    // A program's change is silent, and returns the previous tab.
    EXPECT_EQ(SendMessage(tab, TCM_SETCURSEL, 0, 0), 2);
    // Index 9 does not exist: the result is -1 and tab 0, chosen just before, stays current.
    EXPECT_EQ(SendMessage(tab, TCM_SETCURSEL, 9, 0), -1);
    Pump();
    EXPECT_TRUE(Rec().Take().empty());
    EXPECT_EQ(CurSel(), 0);

    // Clicking the current tab changes nothing.
    ClickItem(0);
    EXPECT_EQ(Rec().Take(), (std::vector<std::string> {"NM_CLICK id=77"}));
}

TEST_F(TabTest, FocusNeverKeepsTheFocusWhereItWas)
{
    const HWND edit = Control("Edit", "", WS_BORDER, 10, 200, 100, 20, 5);
    // The edit must have the focus before the click; the tabs' default style would take it away,
    // as the test above shows.
    SetFocus(edit);
    MakeTabs(TCS_FOCUSNEVER, 300, {"A", "B"});
    ClickItem(1);
    EXPECT_EQ(CurSel(), 1);
    EXPECT_EQ(GetFocus(), edit);
}

TEST_F(TabTest, ItemCallsCheckIndexesAndTruncateTexts)
{
    MakeTabs(0, 300, {"First", "Second"});
    // With two tabs present, the new one goes to index 2 whatever larger index was asked for.
    EXPECT_EQ(Insert(99, "Last"), 2) << "an index past the end appends";
    EXPECT_EQ(Insert(-1, "Bad"), -1);
    EXPECT_EQ(SendMessage(tab, TCM_GETITEMCOUNT, 0, 0), 3);

    // Filled with a letter, so the terminator found afterwards must have been written by the
    // control. Four bytes hold "Sec" and that terminator.
    char buf[4] = {'x', 'x', 'x', 'x'};
    TCITEM item {};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = buf;
    item.cchTextMax = sizeof buf;
    ASSERT_TRUE(SendMessage(tab, TCM_GETITEM, 1, reinterpret_cast<LPARAM>(&item)));
    EXPECT_STREQ(buf, "Sec");
    // Insert gave the tab at index 1 the value 1000 + 1.
    EXPECT_EQ(item.lParam, 1001);

    // There are three tabs, so 3 is the first index past the end; -1 becomes a very large WPARAM
    // and must be refused too.
    for (const int bad : {-1, 3, 1000}) {
        EXPECT_FALSE(SendMessage(tab, TCM_GETITEM, static_cast<WPARAM>(bad), reinterpret_cast<LPARAM>(&item))) << bad;
        EXPECT_FALSE(SendMessage(tab, TCM_SETITEM, static_cast<WPARAM>(bad), reinterpret_cast<LPARAM>(&item))) << bad;
        EXPECT_FALSE(SendMessage(tab, TCM_DELETEITEM, static_cast<WPARAM>(bad), 0)) << bad;
        RECT r;
        EXPECT_FALSE(SendMessage(tab, TCM_GETITEMRECT, static_cast<WPARAM>(bad), reinterpret_cast<LPARAM>(&r))) << bad;
    }
    EXPECT_FALSE(SendMessage(tab, TCM_GETITEM, 0, 0)) << "no item structure";

    // Deleting before the current tab keeps it; deleting the current one leaves none.
    SendMessage(tab, TCM_SETCURSEL, 2, 0);
    // Tab 2 is current; removing tab 0 moves it down to index 1, so the same tab stays chosen
    // under a new number.
    EXPECT_TRUE(SendMessage(tab, TCM_DELETEITEM, 0, 0));
    EXPECT_EQ(CurSel(), 1);
    EXPECT_TRUE(SendMessage(tab, TCM_DELETEITEM, 1, 0));
    EXPECT_EQ(CurSel(), -1);
    EXPECT_TRUE(SendMessage(tab, TCM_DELETEALLITEMS, 0, 0));
    EXPECT_EQ(SendMessage(tab, TCM_GETITEMCOUNT, 0, 0), 0);
    Pump();
    EXPECT_TRUE(Rec().Take().empty()) << "no notification for any of it";
}

TEST_F(TabTest, HitTestAndDisplayAreaAgreeWithTheTabs)
{
    MakeTabs(0, 300, {"One", "Two"});
    const RECT r1 = ItemRect(1);
    TCHITTESTINFO hit {};
    hit.pt = {(r1.left + r1.right) / 2, (r1.top + r1.bottom) / 2};
    EXPECT_EQ(SendMessage(tab, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 1);
    EXPECT_EQ(hit.flags, TCHT_ONITEMLABEL);
    // A point inside the 300 by 150 control but well below its single row of tabs.
    hit.pt = {150, 120};
    EXPECT_EQ(SendMessage(tab, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), -1);
    EXPECT_EQ(hit.flags, TCHT_NOWHERE);

    RECT display;
    GetClientRect(tab, &display);
    const RECT window = display;
    SendMessage(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
    EXPECT_GE(display.top, r1.bottom) << "pages go below the tabs";
    EXPECT_GT(display.left, window.left);
    EXPECT_LT(display.right, window.right);
    // TRUE reverses the calculation: from the display area back to the window rectangle. The two
    // directions must agree exactly on all four edges, since a dialog may size itself by either.
    SendMessage(tab, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&display));
    EXPECT_EQ(display.left, window.left);
    EXPECT_EQ(display.top, window.top);
    EXPECT_EQ(display.right, window.right);
    EXPECT_EQ(display.bottom, window.bottom);
}

TEST_F(TabTest, MultilineWrapsAndKeepsTheCurrentRowNextToThePage)
{
    MakeTabs(TCS_MULTILINE, 160, {"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot"});
    const int rows = static_cast<int>(SendMessage(tab, TCM_GETROWCOUNT, 0, 0));
    ASSERT_GT(rows, 1);
    // The row next to the page is the one whose bottom edge is lowest, that is, has the largest
    // value over the six tabs.
    const auto lowestBottom = [&] {
        int bottom = 0;
        for (int i = 0; i < 6; ++i)
            bottom = std::max(bottom, static_cast<int>(ItemRect(i).bottom));
        return bottom;
    };
    // Tab 0 is current from the start, so its row is the one beside the page.
    EXPECT_EQ(ItemRect(0).bottom, lowestBottom());
    // Tab 5 lies in another row, so choosing it has to rearrange the rows and not just the
    // selection.
    ClickItem(5);
    EXPECT_EQ(CurSel(), 5);
    EXPECT_EQ(ItemRect(5).bottom, lowestBottom())
        << "the chosen row moves next to the display area\n" << ::testing::PrintToString(testsupport::TabItems(tab));
    EXPECT_NE(ItemRect(0).bottom, ItemRect(5).bottom);

    // A single-line control keeps one row however narrow.
    const HWND single = Control(WC_TABCONTROL, "", 0, 10, 200, 60, 60, 78);
    // Insert sends to the control in tab, so this second control is filled directly.
    for (int i = 0; i < 4; ++i) {
        TCITEM item {};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char*>("Wide label");
        SendMessage(single, TCM_INSERTITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    }
    EXPECT_EQ(SendMessage(single, TCM_GETROWCOUNT, 0, 0), 1);
}

TEST_F(TabTest, ARowTooNarrowScrollsWithArrows)
{
    MakeTabs(0, 180, {"General", "Network", "Advanced", "Options", "Diagnostics"});
    // The arrows are an up-down control that the tab control makes as its own child.
    const HWND arrows = FindWindowEx(tab, nullptr, UPDOWN_CLASS, nullptr);
    ASSERT_NE(arrows, nullptr);
    EXPECT_TRUE(IsWindowVisible(arrows));
    RECT a;
    GetWindowRect(arrows, &a);
    // Brought into the tab control's coordinates, so the arrows can be compared with the item
    // rectangles.
    MapWindowPoints(nullptr, tab, reinterpret_cast<POINT*>(&a), 2);
    // The first tab's place before any scrolling, used below as the mark for the front of the row.
    const int left0 = ItemRect(0).left;

    // The right arrow brings the next tab to the front.
    Input::Click(Input::At(tab, a.right - 3, (a.top + a.bottom) / 2));
    Pump();
    // Tab 1 now stands where tab 0 stood, and tab 0 ends at or before that point, out of view.
    EXPECT_EQ(ItemRect(1).left, left0);
    EXPECT_LT(ItemRect(0).right, left0 + 1);
    EXPECT_EQ(CurSel(), 0) << "scrolling chooses nothing";

    // Choosing a tab out of sight scrolls it into view.
    SendMessage(tab, TCM_SETCURSEL, 4, 0);
    // The usable part of the row ends where the arrows begin, so a tab under them would not count
    // as visible.
    EXPECT_LE(ItemRect(4).right, a.left);
    EXPECT_GE(ItemRect(4).left, 0);
    SetFocus(tab);
    // Home chooses the first tab, and the row must scroll back with it.
    Input::Key(VK_HOME);
    Pump();
    EXPECT_EQ(CurSel(), 0);
    EXPECT_EQ(ItemRect(0).left, left0);

    // Wide enough again: no arrows.
    MoveWindow(tab, 10, 10, 600, 150, TRUE);
    Pump();
    // The arrows are hidden, not destroyed, so the handle found earlier still serves.
    EXPECT_FALSE(IsWindowVisible(arrows));
    EXPECT_EQ(ItemRect(0).left, left0);
}

TEST_F(TabTest, FixedWidthAndPaddingShapeTheTabs)
{
    MakeTabs(TCS_FIXEDWIDTH, 300, {"A", "Much longer label"});
    // The width is in the low word and the height in the high word; with TCS_FIXEDWIDTH the
    // label's length no longer matters.
    SendMessage(tab, TCM_SETITEMSIZE, 0, MAKELPARAM(70, 24));
    EXPECT_EQ(ItemRect(0).right - ItemRect(0).left, 70);
    EXPECT_EQ(ItemRect(1).right - ItemRect(1).left, 70);
    EXPECT_EQ(ItemRect(1).bottom - ItemRect(1).top, 24);
}

TEST_F(TabTest, TheCurrentTabJoinsTheFrame)
{
    MakeTabs(0, 300, {"One", "Two"});
    Pump();
    const RECT r0 = ItemRect(0);
    const RECT r1 = ItemRect(1);
    // Below the chosen tab the frame's two-pixel top edge is open; below another tab it is drawn.
    const auto edgeDrawn = [&](const RECT& r) {
        // Samples the middle of the tab, away from its side borders. A rectangle's bottom is
        // exclusive, so r.bottom is already the first pixel row below the tab, and the next one
        // completes the two-pixel edge.
        const int x = (r.left + r.right) / 2;
        return testsupport::ClientPixel(tab, x, r.bottom) != GetSysColor(COLOR_BTNFACE)
            || testsupport::ClientPixel(tab, x, r.bottom + 1) != GetSysColor(COLOR_BTNFACE);
    };
    // Tab 0 is the chosen one, being the first inserted.
    EXPECT_FALSE(edgeDrawn(r0));
    EXPECT_TRUE(edgeDrawn(r1));
}

} // namespace
