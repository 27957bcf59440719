// List boxes as a dialog meets them: the notifications that mouse, keys and messages cause (and those they must
// not), heights, sorted insertion, finding, item data, the bar of a list filled out of sight, and how selection
// and focus show.
#include "ListControlsTestSupport.h"

#include "support/PixelGrab.h"
#include "support/VirtualClock.h"

#include <gtest/gtest.h>

using namespace listcontrols;
using testsupport::VirtualClock;

namespace {

// Drives list boxes, and in places combo boxes, through messages and simulated mouse and key
// input, then checks what the parent logged, what the control answers and which colours reach the
// screen. The usual path is to create a child, fill it, act on it, call Pump so that queued
// messages are handled, and then compare the names from Take and the control's own state. Order
// matters inside a test: a step often starts from the selection, items or focus that the one
// before it left.
TEST_F(ListControlsTest, ListBoxNotifiesUserChangesOnly)
{
    HWND lb = Child("ListBox", LBS_NOTIFY | WS_VSCROLL | WS_BORDER, 10, 10, 150, 120);
    Add(lb, LB_ADDSTRING, { "one", "two", "three", "four" });
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), LB_ERR);

    // One step of the run: a label for failure messages, the action, the names it must log joined
    // by spaces, and the selection afterwards. An empty string means that nothing may be logged.
    struct Case {
        const char* what;
        std::function<void()> act;
        const char* notifications;
        int cursel;
    };
    // The steps share one list, so the selection goes 1, 2, 2, 3, 3, 0, 1, 3, then none.
    // LBN_SETFOCUS comes with the first click alone, as the list keeps the focus from then on.
    const std::vector<Case> cases = {
        { "LB_SETCURSEL", [&] { SendMessage(lb, LB_SETCURSEL, 1, 0); }, "", 1 },
        { "click item 2", [&] { Input::Click(ItemPoint(lb, 2)); }, "LBN_SETFOCUS LBN_SELCHANGE", 2 },
        { "click the selected item later",
          [&] {
              // Moves the clock on so that this click and the one before it on the same item do
              // not pair up as a double click.
              VirtualClock::Advance(1000);
              Input::Click(ItemPoint(lb, 2));
          },
          "", 2 },
        { "Down", [] { Input::Key(VK_DOWN); }, "LBN_SELCHANGE", 3 },
        { "Down at the end", [] { Input::Key(VK_DOWN); }, "", 3 },
        { "Home", [] { Input::Key(VK_HOME); }, "LBN_SELCHANGE", 0 },
        { "typed letter", [] { Input::Text("t"); }, "LBN_SELCHANGE", 1 },
        { "double click", [&] { Input::DoubleClick(ItemPoint(lb, 3)); }, "LBN_SELCHANGE LBN_DBLCLK", 3 },
        { "LB_SETCURSEL -1", [&] { SendMessage(lb, LB_SETCURSEL, static_cast<WPARAM>(-1), 0); }, "", LB_ERR },
    };
    for (const Case& c : cases) {
        CallLog().clear();
        c.act();
        Pump();
        EXPECT_EQ(Take(), c.notifications) << c.what;
        EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), c.cursel) << c.what;
    }
    SetFocus(parent);
    Pump();
    EXPECT_EQ(Take(), "LBN_KILLFOCUS");
}

TEST_F(ListControlsTest, ListBoxWithoutNotifyStillReportsFocus)
{
    // Style 0 leaves out LBS_NOTIFY: the click still selects item 1, but no LBN_SELCHANGE tells
    // the parent.
    HWND lb = Child("ListBox", 0, 10, 10, 150, 120);
    Add(lb, LB_ADDSTRING, { "a", "b" });
    Input::Click(ItemPoint(lb, 1));
    Pump();
    EXPECT_EQ(Take(), "LBN_SETFOCUS");
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 1);
}

TEST_F(ListControlsTest, ExtendedSelectionByShiftAndCtrlClicks)
{
    HWND lb = Child("ListBox", LBS_NOTIFY | LBS_EXTENDEDSEL, 10, 10, 150, 150);
    Add(lb, LB_ADDSTRING, { "a", "b", "c", "d", "e" });
    Input::Click(ItemPoint(lb, 1));
    Input::KeyDown(VK_SHIFT);
    Input::Click(ItemPoint(lb, 3));
    Input::KeyUp(VK_SHIFT);
    Pump();
    int sel[8] = {};
    ASSERT_EQ(SendMessage(lb, LB_GETSELCOUNT, 0, 0), 3);
    SendMessage(lb, LB_GETSELITEMS, 8, reinterpret_cast<LPARAM>(sel));
    EXPECT_EQ((std::vector<int>(sel, sel + 3)), (std::vector<int> { 1, 2, 3 }));
    Input::KeyDown(VK_CONTROL);
    // Ctrl toggles one item and leaves the others: 1, 2, 3 becomes 1 and 3, so the count drops to
    // 2.
    Input::Click(ItemPoint(lb, 2));
    Input::KeyUp(VK_CONTROL);
    Pump();
    EXPECT_EQ(SendMessage(lb, LB_GETSEL, 2, 0), 0);
    EXPECT_EQ(SendMessage(lb, LB_GETSELCOUNT, 0, 0), 2);
    EXPECT_EQ(Take(), "LBN_SETFOCUS LBN_SELCHANGE LBN_SELCHANGE LBN_SELCHANGE");
    // Single-selection messages do not apply to a multiple-selection list, and the reverse.
    EXPECT_EQ(SendMessage(lb, LB_SETCURSEL, 1, 0), LB_ERR);
    HWND single = Child("ListBox", 0, 200, 10, 100, 100, 11);
    EXPECT_EQ(SendMessage(single, LB_SETSEL, TRUE, 0), LB_ERR);
    EXPECT_EQ(SendMessage(single, LB_GETSELCOUNT, 0, 0), LB_ERR);
}

TEST_F(ListControlsTest, SortedInsertionFindingAndItemData)
{
    for (const char* cls : { "ListBox", "ComboBox" }) {
        const bool isList = std::string(cls) == "ListBox";
        HWND h = Child(cls, isList ? LBS_SORT : (CBS_DROPDOWNLIST | CBS_SORT), 10, 10, 150, 120);
        const UINT add = isList ? LB_ADDSTRING : CB_ADDSTRING;
        const UINT insert = isList ? LB_INSERTSTRING : CB_INSERTSTRING;
        const UINT findExact = isList ? LB_FINDSTRINGEXACT : CB_FINDSTRINGEXACT;
        const UINT find = isList ? LB_FINDSTRING : CB_FINDSTRING;
        const UINT setData = isList ? LB_SETITEMDATA : CB_SETITEMDATA;
        const UINT getData = isList ? LB_GETITEMDATA : CB_GETITEMDATA;
        const UINT getText = isList ? LB_GETTEXT : CB_GETLBTEXT;
        const UINT getLen = isList ? LB_GETTEXTLEN : CB_GETLBTEXTLEN;
        const UINT count = isList ? LB_GETCOUNT : CB_GETCOUNT;

        struct Insert {
            const char* text;
            LRESULT index;
        };
        // Sorting ignores case and puts an equal text after the one already there: with Apple,
        // apple pie, banana, pear and Zebra in place, BANANA lands at 3, just behind banana.
        for (const Insert& i : std::initializer_list<Insert> { { "pear", 0 }, { "Apple", 0 }, { "banana", 1 },
                                                               { "apple pie", 1 }, { "Zebra", 4 }, { "BANANA", 3 } })
            EXPECT_EQ(SendMessage(h, add, 0, reinterpret_cast<LPARAM>(i.text)), i.index) << cls << " " << i.text;
        EXPECT_EQ(Items(h, getText, getLen, count), "Apple,apple pie,banana,BANANA,pear,Zebra") << cls;
        // Inserting at an index does not sort.
        EXPECT_EQ(SendMessage(h, insert, 0, reinterpret_cast<LPARAM>("zz")), 0) << cls;
        // Index -1 appends: with zz in front there are seven items, so aa gets index 7. Index 99
        // is past the end and is refused.
        EXPECT_EQ(SendMessage(h, insert, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("aa")), 7) << cls;
        EXPECT_EQ(SendMessage(h, insert, 99, reinterpret_cast<LPARAM>("x")), -1) << cls;

        struct Find {
            UINT msg;
            int start;
            const char* text;
            LRESULT index;
        };
        // The items are now zz, Apple, apple pie, banana, BANANA, pear, Zebra, aa at 0 to 7; the
        // expected indices below refer to this order.
        for (const Find& f : std::initializer_list<Find> {
                 { findExact, -1, "APPLE", 1 },     // case ignored, whole text
                 { findExact, -1, "appl", -1 },
                 { find, -1, "APP", 1 },            // prefix
                 { find, 1, "app", 2 },             // after start
                 { find, 2, "app", 1 },             // wraps
                 { findExact, 99, "pear", 5 },      // a start past the end searches all
                 { find, -1, "kiwi", -1 } })
            EXPECT_EQ(SendMessage(h, f.msg, static_cast<WPARAM>(f.start), reinterpret_cast<LPARAM>(f.text)), f.index)
                << cls << " " << f.text << " from " << f.start;

        EXPECT_NE(SendMessage(h, setData, 2, 0xBEEF), -1) << cls;
        EXPECT_EQ(SendMessage(h, getData, 2, 0), 0xBEEF) << cls;
        EXPECT_EQ(SendMessage(h, getData, 0, 0), 0) << cls;
        // Absurd indices give the error result and change nothing.
        for (WPARAM bad : { static_cast<WPARAM>(-2), static_cast<WPARAM>(8), static_cast<WPARAM>(0x7FFFFFFF) }) {
            EXPECT_EQ(SendMessage(h, getData, bad, 0), -1) << cls;
            EXPECT_EQ(SendMessage(h, setData, bad, 1), -1) << cls;
            EXPECT_EQ(SendMessage(h, getLen, bad, 0), -1) << cls;
            char buf[8] = "keep";
            EXPECT_EQ(SendMessage(h, getText, bad, reinterpret_cast<LPARAM>(buf)), -1) << cls;
            EXPECT_STREQ(buf, "keep");
            EXPECT_EQ(SendMessage(h, isList ? LB_DELETESTRING : CB_DELETESTRING, bad, 0), -1) << cls;
        }
        // The result is the number of items left. Seven of eight also shows that the refused
        // deletions above removed nothing.
        EXPECT_EQ(SendMessage(h, isList ? LB_DELETESTRING : CB_DELETESTRING, 0, 0), 7) << cls;
        EXPECT_EQ(SendMessage(h, add, 0, 0), -1) << cls << " null text";
        DestroyWindow(h);
    }
}

TEST_F(ListControlsTest, ListBoxHeightsHoldWholeItems)
{
    HWND lb = Child("ListBox", 0, 10, 10, 150, 100);
    const int item = static_cast<int>(SendMessage(lb, LB_GETITEMHEIGHT, 0, 0));
    ASSERT_GT(item, 0);
    RECT rc {};
    GetClientRect(lb, &rc);
    // By default the box is fitted to whole rows, so it may end up lower than the 100 asked for.
    // The second box, with LBS_NOINTEGRALHEIGHT, keeps exactly 100.
    EXPECT_EQ(rc.bottom % item, 0);
    EXPECT_LE(rc.bottom, 100);
    HWND free = Child("ListBox", LBS_NOINTEGRALHEIGHT, 200, 10, 150, 100, 11);
    GetClientRect(free, &rc);
    EXPECT_EQ(rc.bottom, 100);
    EXPECT_EQ(SendMessage(lb, LB_SETITEMHEIGHT, 0, MAKELPARAM(20, 0)), LB_OKAY);
    EXPECT_EQ(SendMessage(lb, LB_GETITEMHEIGHT, 0, 0), 20);
    EXPECT_EQ(SendMessage(lb, LB_SETITEMHEIGHT, 0, MAKELPARAM(0, 0)), LB_ERR);
    EXPECT_EQ(SendMessage(lb, LB_SETITEMHEIGHT, 0, MAKELPARAM(300, 0)), LB_ERR);
    // The top index keeps a full last page.
    for (int i = 0; i < 20; ++i)
        SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("row"));
    // Read again because rows of 20 can change the fitted height. If it is 100, five rows show,
    // and a request for top index 19 ends at 15, where rows 15 to 19 fill the box.
    GetClientRect(lb, &rc);
    const int visible = rc.bottom / 20;
    EXPECT_EQ(SendMessage(lb, LB_SETTOPINDEX, 19, 0), LB_OKAY);
    EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), 20 - visible);
    EXPECT_EQ(SendMessage(lb, LB_SETTOPINDEX, 20, 0), LB_ERR);
}

// A list filled while hidden (as a dialog fills it in WM_INITDIALOG) or with redrawing off shows its bar once it is
// shown or redrawn: the bar's arrows are on screen, and the range covers the items.
TEST_F(ListControlsTest, AListFilledOutOfSightShowsItsBar)
{
    for (const bool hidden : { true, false }) {
        SCOPED_TRACE(hidden ? "filled hidden" : "filled with redrawing off");
        // Created by hand so that WS_VISIBLE can be left out for the hidden round.
        HWND lb = CreateWindowEx(0, "ListBox", "", WS_CHILD | WS_VSCROLL | WS_BORDER | LBS_NOINTEGRALHEIGHT
                | (hidden ? 0 : WS_VISIBLE), 10, 10, 150, 100, parent, nullptr, nullptr, nullptr);
        ASSERT_NE(lb, nullptr);
        Pump();
        if (!hidden)
            SendMessage(lb, WM_SETREDRAW, FALSE, 0);
        for (int i = 0; i < 30; ++i)
            SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("file.tzd"));
        if (hidden) {
            ShowWindow(lb, SW_SHOW);
        } else {
            // WS_VSCROLL was given at creation, yet the bit must read as clear, because it follows
            // whether the bar is showing.
            EXPECT_FALSE(GetWindowLong(lb, GWL_STYLE) & WS_VSCROLL) << "no bar work while redrawing is off";
            SendMessage(lb, WM_SETREDRAW, TRUE, 0);
        }
        Pump();
        EXPECT_TRUE(GetWindowLong(lb, GWL_STYLE) & WS_VSCROLL);
        SCROLLINFO si { sizeof si, SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0 };
        ASSERT_TRUE(GetScrollInfo(lb, SB_VERT, &si));
        EXPECT_EQ(si.nMax, 29);
        RECT window {};
        GetWindowRect(lb, &window);
        const int arrow = GetSystemMetrics(SM_CXVSCROLL);
        // Inside the one-pixel border the bottom button starts at right - 1 - arrow and bottom - 1
        // - arrow. Three pixels further in lies plain button face, clear of the edge and the
        // glyph. The point is read from the desktop, so a bar that exists but was not painted
        // fails.
        const POINT downArrow { window.right - 1 - arrow + 3, window.bottom - 1 - arrow + 3 };
        EXPECT_EQ(testsupport::DesktopPixel(downArrow), GetSysColor(COLOR_BTNFACE)) << "the down arrow shows";
        DestroyWindow(lb);
    }
}

TEST_F(ListControlsTest, SelectionAndFocusShowOnScreen)
{
    HWND lb = Child("ListBox", 0, 10, 10, 150, 100);
    HWND combo = Child("ComboBox", CBS_DROPDOWNLIST, 200, 10, 150, 100, 11);
    Add(lb, LB_ADDSTRING, { "one", "two" });
    Add(combo, CB_ADDSTRING, { "one", "two" });
    SendMessage(lb, LB_SETCURSEL, 1, 0);
    SendMessage(combo, CB_SETCURSEL, 0, 0);
    Pump();
    RECT item {};
    SendMessage(lb, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    // Three pixels from the right end of the row is beyond the short text, so the pixel is
    // background. Three pixels above item 1 is item 0, which must keep the window colour.
    EXPECT_EQ(testsupport::ClientPixel(lb, item.right - 3, (item.top + item.bottom) / 2), highlight);
    EXPECT_EQ(testsupport::ClientPixel(lb, item.right - 3, item.top - 3), window);
    RECT client {};
    GetClientRect(combo, &client);
    // A point in the closed field left of the drop button and right of the text. It is read twice,
    // as the selection is highlighted there once the combo box has the focus and not before.
    const int fieldX = client.right - GetSystemMetrics(SM_CXVSCROLL) - 8;
    EXPECT_EQ(testsupport::ClientPixel(combo, fieldX, client.bottom / 2), window);
    SetFocus(combo);
    Pump();
    EXPECT_EQ(testsupport::ClientPixel(combo, fieldX, client.bottom / 2), highlight);
    // The dropped list shows below the combo box, its selection highlighted.
    SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
    Pump();
    HWND list = DropList(combo);
    ASSERT_NE(list, nullptr);
    SendMessage(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(testsupport::ClientPixel(list, item.right - 3, (item.top + item.bottom) / 2), highlight);
    SendMessage(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(testsupport::ClientPixel(list, item.right - 3, (item.top + item.bottom) / 2), window);
}

} // namespace
