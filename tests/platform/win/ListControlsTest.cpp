// List boxes, combo boxes and scroll bar controls as a dialog meets them: the notifications that mouse, keys and
// messages cause (and those they must not), heights, sorted insertion, finding, item data, absurd arguments.
#include "support/CallLog.h"
#include "support/Input.h"
#include "support/PixelGrab.h"
#include "support/Pump.h"
#include "support/VirtualClock.h"
#include "win/controls.h"
#include "win/win32.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testsupport::Input;
using testsupport::Pump;
using testsupport::VirtualClock;

namespace {

using testsupport::CallLog;

// A notification that makes the parent destroy the control that sent it ("" for none).
std::string& DestroyOn()
{
    // Handed out by reference, so a test assigns the name it waits for and ParentProc compares its
    // log lines with it. The string outlives a test, which is why SetUp clears it.
    static std::string code;
    return code;
}

std::string ClassOf(HWND hwnd)
{
    char name[32] = {};
    GetClassName(hwnd, name, sizeof name);
    return name;
}

// Turns a notification code into its constant's name. The class is needed because the two controls
// number their codes differently: 4 is LBN_SETFOCUS from a list box but CBN_KILLFOCUS from a combo
// box. A code outside the table becomes class and number, such as "ListBox 9", so that it shows up
// in the log.
std::string CodeName(const std::string& cls, WORD code)
{
    // Indexed by the code itself, so the order must follow the numeric values, and the bounds 5
    // and 10 below must follow the table lengths.
    static const char* const lbn[] = { "?", "LBN_SELCHANGE", "LBN_DBLCLK", "LBN_SELCANCEL", "LBN_SETFOCUS",
                                       "LBN_KILLFOCUS" };
    static const char* const cbn[] = { "?", "CBN_SELCHANGE", "CBN_DBLCLK", "CBN_SETFOCUS", "CBN_KILLFOCUS",
                                       "CBN_EDITCHANGE", "CBN_EDITUPDATE", "CBN_DROPDOWN", "CBN_CLOSEUP",
                                       "CBN_SELENDOK", "CBN_SELENDCANCEL" };
    if (cls == "ListBox" && code <= 5)
        return lbn[code];
    if (cls == "ComboBox" && code <= 10)
        return cbn[code];
    return cls + " " + std::to_string(code);
}

// Looks the scroll code up by position, as CodeName does. Horizontal bars use the same numbers, so
// a click on a right arrow is logged as SB_LINEDOWN.
std::string ScrollName(WORD code)
{
    static const char* const names[] = { "SB_LINEUP", "SB_LINEDOWN", "SB_PAGEUP", "SB_PAGEDOWN",
                                         "SB_THUMBPOSITION", "SB_THUMBTRACK", "SB_TOP", "SB_BOTTOM",
                                         "SB_ENDSCROLL" };
    return code <= 8 ? names[code] : std::to_string(code);
}

// The dialog-like parent: records its controls' notifications ("LBN_SELCHANGE", "SB_THUMBTRACK 40" ...).
LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // A non-zero lParam is the handle of the control that sent the notification; a menu or
    // accelerator command has none and goes to DefWindowProc.
    if (msg == WM_COMMAND && lParam) {
        const std::string cls = ClassOf(reinterpret_cast<HWND>(lParam));
        if (cls == "ListBox" || cls == "ComboBox")
            CallLog().push_back(CodeName(cls, HIWORD(wParam)));
        // The control is destroyed while it is still inside the call that sent the notification,
        // so it finds its window gone when this returns. An empty DestroyOn matches no name from
        // CodeName, which never returns an empty string.
        if (!CallLog().empty() && CallLog().back() == DestroyOn())
            DestroyWindow(reinterpret_cast<HWND>(lParam));
        return 0;
    }
    if (msg == WM_HSCROLL || msg == WM_VSCROLL) {
        const WORD code = LOWORD(wParam);
        std::string line = ScrollName(code);
        // These two codes carry a position in the high word, so it becomes part of the line.
        // DestroyOn would have to include it to match.
        if (code == SB_THUMBTRACK || code == SB_THUMBPOSITION)
            line += " " + std::to_string(HIWORD(wParam));
        CallLog().push_back(line);
        if (line == DestroyOn())
            DestroyWindow(reinterpret_cast<HWND>(lParam));
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Returns the names logged since the last Take, joined by spaces, and empties the log. Several
// tests rely on that and never clear it themselves.
std::string Take() { return testsupport::TakeCallLog(); }

// Gives each test a visible parent that logs notifications, and helpers to create, fill and read
// controls. Add, Text and Items take message numbers as arguments, so they serve list boxes and
// combo boxes alike.
class ListControlsTest : public ::testing::Test {
protected:
    // The log and DestroyOn are cleared before the parent is created, so that nothing left from an
    // earlier test acts on the new windows. The log is cleared again at the end, so a test starts
    // with an empty one.
    void SetUp() override
    {
        win::EnsureStandardControls();
        WNDCLASS wc {};
        wc.lpfnWndProc = ParentProc;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = "ListTestParent";
        RegisterClass(&wc);
        CallLog().clear();
        DestroyOn().clear();
        parent = CreateWindowEx(0, "ListTestParent", "parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 500, 400,
                                nullptr, nullptr, nullptr, nullptr);
        Pump();
        // With the focus on the parent, the first click or SetFocus on a control is a real focus
        // change and yields its notification.
        SetFocus(parent);
        Pump();
        CallLog().clear();
    }

    // Creates a visible child and pumps so that its first messages are handled before the test
    // goes on. For a child window the menu argument carries the control id; tests with two
    // controls at once pass 11 or 12 to keep the ids distinct. A failed creation is recorded but
    // does not end the test.
    HWND Child(const char* cls, DWORD style, int x, int y, int cx, int cy, int id = 10)
    {
        HWND h = CreateWindowEx(0, cls, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, x, y, cx, cy, parent,
                                reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
        EXPECT_NE(h, nullptr) << cls;
        Pump();
        return h;
    }

    static void Add(HWND h, UINT msg, std::initializer_list<const char*> items)
    {
        for (const char* s : items)
            SendMessage(h, msg, 0, reinterpret_cast<LPARAM>(s));
    }

    // Asks for the length first, then reads into a buffer one byte longer for the terminator,
    // which resize cuts off again: "Apple" gives 5, a buffer of 6 and a string of 5. A negative
    // length means a bad index and yields an error marker.
    static std::string Text(HWND h, UINT getText, UINT getLen, int index)
    {
        const LRESULT n = SendMessage(h, getLen, static_cast<WPARAM>(index), 0);
        if (n < 0)
            return "<err>";
        std::string s(static_cast<size_t>(n) + 1, '\0');
        SendMessage(h, getText, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(s.data()));
        s.resize(static_cast<size_t>(n));
        return s;
    }

    static std::string Items(HWND h, UINT getText, UINT getLen, UINT getCount)
    {
        std::string out;
        const int n = static_cast<int>(SendMessage(h, getCount, 0, 0));
        for (int i = 0; i < n; ++i)
            out += (i ? "," : "") + Text(h, getText, getLen, i);
        return out;
    }

    // The screen point at the middle of a list box item.
    static POINT ItemPoint(HWND list, int index)
    {
        // The rectangle is in the list's client coordinates, and Input::At turns its middle into a
        // screen point. The item has to be in view, or a click there would miss the list.
        RECT r {};
        SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
        return Input::At(list, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }

    // The dropped list is a top-level popup rather than a child, so the thread's windows are
    // searched for a visible one of class ComboLBox; null means that none is dropped. The combo
    // argument plays no part in the search, so a test may have one list dropped at a time, and a
    // handle that is already destroyed can be passed.
    static HWND DropList(HWND combo)
    {
        HWND found = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), [](HWND h, LPARAM p) {
            if (ClassOf(h) == "ComboLBox" && IsWindowVisible(h)) {
                *reinterpret_cast<HWND*>(p) = h;
                return FALSE;
            }
            return TRUE;
        }, reinterpret_cast<LPARAM>(&found));
        (void)combo;
        return found;
    }

    HWND parent = nullptr;
};

// ---------------------------------------------------------------------------------------------------------------
// List box.

TEST_F(ListControlsTest, ListBoxNotifiesUserChangesOnly)
{
    HWND lb = Child("ListBox", LBS_NOTIFY | WS_VSCROLL | WS_BORDER, 10, 10, 150, 120);
    Add(lb, LB_ADDSTRING, { "one", "two", "three", "four" });
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), LB_ERR);

    struct Case {
        const char* what;
        std::function<void()> act;
        const char* notifications;
        int cursel;
    };
    // Each step begins where the last one stopped. Messages from the program change the selection
    // silently, while user input sends LBN_SELCHANGE when the selection really moves: Down on item
    // 3, the last, logs nothing. The typed t goes from "one" to "two", and the double click
    // reports the change before LBN_DBLCLK.
    const std::vector<Case> cases = {
        { "LB_SETCURSEL", [&] { SendMessage(lb, LB_SETCURSEL, 1, 0); }, "", 1 },
        { "click item 2", [&] { Input::Click(ItemPoint(lb, 2)); }, "LBN_SETFOCUS LBN_SELCHANGE", 2 },
        { "click the selected item later",
          [&] {
              // A second of virtual time separates this click from the previous one on the same
              // spot, or they would count as a double click.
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
    // The list has held the focus since the first click, so losing it is the one event left to
    // log.
    SetFocus(parent);
    Pump();
    EXPECT_EQ(Take(), "LBN_KILLFOCUS");
}

// LBS_NOTIFY governs the selection notifications, not the focus ones: the click selects item 1 and
// logs LBN_SETFOCUS alone.
TEST_F(ListControlsTest, ListBoxWithoutNotifyStillReportsFocus)
{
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
    // This plain click selects item 1 and makes it the anchor, from which the shifted click
    // extends the selection to item 3.
    Input::Click(ItemPoint(lb, 1));
    Input::KeyDown(VK_SHIFT);
    Input::Click(ItemPoint(lb, 3));
    Input::KeyUp(VK_SHIFT);
    Pump();
    int sel[8] = {};
    // Fatal on a mismatch, because the next check relies on three entries of sel having been
    // filled.
    ASSERT_EQ(SendMessage(lb, LB_GETSELCOUNT, 0, 0), 3);
    SendMessage(lb, LB_GETSELITEMS, 8, reinterpret_cast<LPARAM>(sel));
    EXPECT_EQ((std::vector<int>(sel, sel + 3)), (std::vector<int> { 1, 2, 3 }));
    Input::KeyDown(VK_CONTROL);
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

// Runs the same checks on both classes, which offer the same operations under different message
// numbers. LB_ERR and CB_ERR are both -1, so the expected results can be shared.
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
        // Each index is the place of the new text in the list as it stands then: pear at 0, Apple
        // before it at 0, banana between them at 1, apple pie after Apple at 1, Zebra last at 4.
        // BANANA equals banana when case is ignored and goes behind it, at 3.
        for (const Insert& i : std::initializer_list<Insert> { { "pear", 0 }, { "Apple", 0 }, { "banana", 1 },
                                                               { "apple pie", 1 }, { "Zebra", 4 }, { "BANANA", 3 } })
            EXPECT_EQ(SendMessage(h, add, 0, reinterpret_cast<LPARAM>(i.text)), i.index) << cls << " " << i.text;
        EXPECT_EQ(Items(h, getText, getLen, count), "Apple,apple pie,banana,BANANA,pear,Zebra") << cls;
        // Inserting at an index does not sort.
        EXPECT_EQ(SendMessage(h, insert, 0, reinterpret_cast<LPARAM>("zz")), 0) << cls;
        EXPECT_EQ(SendMessage(h, insert, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("aa")), 7) << cls;
        EXPECT_EQ(SendMessage(h, insert, 99, reinterpret_cast<LPARAM>("x")), -1) << cls;

        struct Find {
            UINT msg;
            int start;
            const char* text;
            LRESULT index;
        };
        // The items are now zz, Apple, apple pie, banana, BANANA, pear, Zebra, aa. The item at the
        // start index is looked at last, so "app" from 2 comes round to Apple at 1 before it would
        // reach itself.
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
            // 8 is the item count, one past the last index. -2 and 0x7FFFFFFF check that a huge
            // unsigned value is not mistaken for a usable index.
            EXPECT_EQ(SendMessage(h, getData, bad, 0), -1) << cls;
            EXPECT_EQ(SendMessage(h, setData, bad, 1), -1) << cls;
            EXPECT_EQ(SendMessage(h, getLen, bad, 0), -1) << cls;
            char buf[8] = "keep";
            EXPECT_EQ(SendMessage(h, getText, bad, reinterpret_cast<LPARAM>(buf)), -1) << cls;
            EXPECT_STREQ(buf, "keep");
            EXPECT_EQ(SendMessage(h, isList ? LB_DELETESTRING : CB_DELETESTRING, bad, 0), -1) << cls;
        }
        // Deleting answers with the number of items left: 7 of 8, so the failed deletions above
        // took nothing.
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
    // The list has no border, so its client height is the 100 asked for, cut down to a multiple of
    // the row height: rows of 16 would give 96.
    EXPECT_EQ(rc.bottom % item, 0);
    EXPECT_LE(rc.bottom, 100);
    HWND free = Child("ListBox", LBS_NOINTEGRALHEIGHT, 200, 10, 150, 100, 11);
    GetClientRect(free, &rc);
    EXPECT_EQ(rc.bottom, 100);
    EXPECT_EQ(SendMessage(lb, LB_SETITEMHEIGHT, 0, MAKELPARAM(20, 0)), LB_OKAY);
    EXPECT_EQ(SendMessage(lb, LB_GETITEMHEIGHT, 0, 0), 20);
    // After these two refusals the row height must still be 20, as the count of visible rows below
    // divides by it.
    EXPECT_EQ(SendMessage(lb, LB_SETITEMHEIGHT, 0, MAKELPARAM(0, 0)), LB_ERR);
    EXPECT_EQ(SendMessage(lb, LB_SETITEMHEIGHT, 0, MAKELPARAM(300, 0)), LB_ERR);
    // The top index keeps a full last page.
    for (int i = 0; i < 20; ++i)
        SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("row"));
    GetClientRect(lb, &rc);
    // With a client height of 80 this is 4, so asking for top index 19 stops at 16 and rows 16 to
    // 19 fill the box. The call succeeds although it is limited, because 19 is a real item; 20 is
    // not, and fails.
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
        // Child cannot be used here, as it adds WS_VISIBLE to whatever it creates.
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
            // The style bit tells whether the bar is showing, not whether one was asked for. It
            // has to be read before redrawing is turned on again, since that brings the bar.
            EXPECT_FALSE(GetWindowLong(lb, GWL_STYLE) & WS_VSCROLL) << "no bar work while redrawing is off";
            SendMessage(lb, WM_SETREDRAW, TRUE, 0);
        }
        Pump();
        EXPECT_TRUE(GetWindowLong(lb, GWL_STYLE) & WS_VSCROLL);
        SCROLLINFO si { sizeof si, SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0 };
        ASSERT_TRUE(GetScrollInfo(lb, SB_VERT, &si));
        // The range runs over item indices, so 30 items end at 29.
        EXPECT_EQ(si.nMax, 29);
        RECT window {};
        GetWindowRect(lb, &window);
        const int arrow = GetSystemMetrics(SM_CXVSCROLL);
        // right - 1 is the edge inside the border, and the button is arrow pixels wide, so with a
        // 16-pixel button and a window ending at 300, x is 286. That point is plain face, and
        // DesktopPixel reads it from the screen, so an unpainted bar fails.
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
    EXPECT_EQ(testsupport::ClientPixel(lb, item.right - 3, (item.top + item.bottom) / 2), highlight);
    EXPECT_EQ(testsupport::ClientPixel(lb, item.right - 3, item.top - 3), window);
    RECT client {};
    GetClientRect(combo, &client);
    // A spot between the text and the drop button, which is as wide as a scroll bar. The selected
    // item shows there in the window colour while the combo box lacks the focus, and in the
    // highlight colour once it has it.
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

// ---------------------------------------------------------------------------------------------------------------
// Combo box.

TEST_F(ListControlsTest, ComboHeightsFollowTheFontNotTheCreationHeight)
{
    // The 200 given here becomes the height with the list dropped. The closed window is the field
    // height plus 6.
    HWND combo = Child("ComboBox", CBS_DROPDOWNLIST, 10, 10, 150, 200);
    RECT r {};
    GetWindowRect(combo, &r);
    // Index -1 asks for the height of the field, index 0 for that of the list's rows, which has an
    // answer even while the list is empty.
    const int field = static_cast<int>(SendMessage(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
    const int item = static_cast<int>(SendMessage(combo, CB_GETITEMHEIGHT, 0, 0));
    EXPECT_GT(field, item);
    EXPECT_EQ(r.bottom - r.top, field + 6);
    RECT dropped {};
    SendMessage(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    EXPECT_EQ(dropped.bottom - dropped.top, 200);
    // A hidden combo still reports the closed height; resizing sets the dropped height.
    ShowWindow(combo, SW_HIDE);
    MoveWindow(combo, 10, 10, 150, 300, TRUE);
    GetWindowRect(combo, &r);
    EXPECT_EQ(r.bottom - r.top, field + 6);
    SendMessage(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    EXPECT_EQ(dropped.bottom - dropped.top, 300);
    // A new field height resizes the closed window at once: 20 + 6 = 26.
    EXPECT_EQ(SendMessage(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), 20), CB_OKAY);
    GetWindowRect(combo, &r);
    EXPECT_EQ(r.bottom - r.top, 26);
    EXPECT_EQ(SendMessage(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), 20);
    EXPECT_EQ(SendMessage(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-2), 20), CB_ERR);
    EXPECT_EQ(SendMessage(combo, CB_SETITEMHEIGHT, 0, 0), CB_ERR);
    EXPECT_EQ(SendMessage(combo, CB_SETITEMHEIGHT, 0, 18), CB_OKAY);
    EXPECT_EQ(SendMessage(combo, CB_GETITEMHEIGHT, 0, 0), 18);
    EXPECT_EQ(SendMessage(combo, CB_SETDROPPEDWIDTH, 250, 0), 250);
    EXPECT_EQ(SendMessage(combo, CB_GETDROPPEDWIDTH, 0, 0), 250);
    EXPECT_EQ(SendMessage(combo, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(-5), 0), CB_ERR);
}

// WS_VSCROLL on a combo box is its list's: the closed field looks the same with it or without it, and the list
// shows the bar only when it has more items than fit (always, greyed, with CBS_DISABLENOSCROLL).
TEST_F(ListControlsTest, ComboScrollBarBelongsToTheList)
{
    const int vw = GetSystemMetrics(SM_CXVSCROLL);
    for (DWORD type : { static_cast<DWORD>(CBS_DROPDOWN), static_cast<DWORD>(CBS_DROPDOWNLIST) }) {
        // Neither list is dropped here. The two boxes differ in the scroll bar styles alone and
        // stand 50 pixels apart, so that neither covers the other when their pixels are compared.
        HWND plain = Child("ComboBox", type, 10, 10, 150, 120, 11);
        HWND scrolled = Child("ComboBox", type | WS_VSCROLL | CBS_DISABLENOSCROLL, 10, 60, 150, 120, 12);
        RECT pr {};
        RECT sr {};
        GetClientRect(plain, &pr);
        GetClientRect(scrolled, &sr);
        EXPECT_EQ(sr.right, pr.right) << type;
        std::string difference;
        EXPECT_TRUE(testsupport::SamePixels(testsupport::GrabWindow(plain, false),
                                            testsupport::GrabWindow(scrolled, false), &difference))
            << type << ": " << difference;
        DestroyWindow(plain);
        DestroyWindow(scrolled);
    }

    // The list's bar: present, and its arrows enabled (black glyph) or greyed.
    struct Bar {
        bool shown = false;
        bool enabled = false;
    };
    // Judges the bar from painted pixels, in the square at the top right where the up arrow would
    // be. Button text colour there means an enabled glyph; button face over more than a third of
    // the square means that the button is there at all. With vw at 16 that takes 86 of 256 pixels,
    // which keeps a few stray ones from counting.
    auto barOf = [vw](HWND list) {
        const display::Raster r = testsupport::GrabWindow(list, false);
        RECT wr {};
        GetWindowRect(list, &wr);
        const int right = wr.right - wr.left - 1; // inside the border
        Bar bar;
        int face = 0; // the arrow button's face, where items would show the window colour
        for (int y = 1; y < 1 + vw; ++y)
            for (int x = right - vw; x < right; ++x) {
                const COLORREF c = testsupport::PixelOf(r, x, y);
                bar.enabled = bar.enabled || c == GetSysColor(COLOR_BTNTEXT);
                face += c == GetSysColor(COLOR_BTNFACE) ? 1 : 0;
            }
        bar.shown = face > vw * vw / 3;
        return bar;
    };
    struct Case {
        DWORD style;
        int items;
        bool shown;
        bool enabled;
    };
    // A bar needs WS_VSCROLL and more items than fit: 30 items without the style show none.
    // CBS_DISABLENOSCROLL keeps the bar for 3 items too, but greyed. Dropped and simple lists
    // follow the same rule.
    const Case cases[] = {
        { CBS_DROPDOWNLIST, 3, false, false },
        { CBS_DROPDOWNLIST, 30, false, false },
        { CBS_DROPDOWNLIST | WS_VSCROLL, 3, false, false },
        { CBS_DROPDOWNLIST | WS_VSCROLL, 30, true, true },
        { CBS_DROPDOWN | WS_VSCROLL, 30, true, true },
        { CBS_DROPDOWNLIST | WS_VSCROLL | CBS_DISABLENOSCROLL, 3, true, false },
        { CBS_DROPDOWNLIST | WS_VSCROLL | CBS_DISABLENOSCROLL, 30, true, true },
        { CBS_SIMPLE, 30, false, false },
        { CBS_SIMPLE | WS_VSCROLL, 3, false, false },
        { CBS_SIMPLE | WS_VSCROLL, 30, true, true },
        { CBS_SIMPLE | WS_VSCROLL | CBS_DISABLENOSCROLL, 3, true, false },
    };
    for (const Case& k : cases) {
        HWND combo = Child("ComboBox", k.style, 10, 10, 150, 120);
        // Items added one at a time: the bar comes when the list overflows, not only at creation.
        for (int i = 0; i < k.items; ++i)
            SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(("item " + std::to_string(i)).c_str()));
        // The type is a number in the low two bits, 1 for simple, 2 for drop-down and 3 for
        // drop-down list. Testing the CBS_SIMPLE bit alone would match CBS_DROPDOWNLIST as well,
        // as 3 contains it.
        const bool simple = (k.style & 0x3) == CBS_SIMPLE;
        HWND list = nullptr;
        if (simple) {
            // The list of a simple combo box is a child window of class ListBox, not a popup, so
            // the children are walked until it turns up.
            list = GetWindow(combo, GW_CHILD);
            while (list && ClassOf(list) != "ListBox")
                list = GetWindow(list, GW_HWNDNEXT);
        } else {
            SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
            list = DropList(combo);
        }
        Pump();
        ASSERT_NE(list, nullptr) << k.style;
        EXPECT_TRUE(IsWindowVisible(list)) << k.style;
        const Bar bar = barOf(list);
        EXPECT_EQ(bar.shown, k.shown) << std::hex << k.style << std::dec << " items " << k.items;
        EXPECT_EQ(bar.enabled, k.enabled) << std::hex << k.style << std::dec << " items " << k.items;
        if (simple) { // the list sits below the field and takes the rest of the height
            RECT cr {};
            RECT lr {};
            GetWindowRect(combo, &cr);
            GetWindowRect(list, &lr);
            EXPECT_EQ(cr.bottom - cr.top, 120);
            EXPECT_EQ(lr.bottom, cr.bottom);
            EXPECT_GT(lr.top, cr.top + 10);
        } else {
            SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0);
        }
        // The box must be gone before the next round, since DropList takes whichever dropped list
        // it finds.
        DestroyWindow(combo);
        Pump();
    }
}

// CBS_SIMPLE has no drop: picking in its list is the field's at once.
TEST_F(ListControlsTest, SimpleComboPicksFromItsList)
{
    HWND combo = Child("ComboBox", CBS_SIMPLE | WS_VSCROLL, 10, 10, 150, 120);
    Add(combo, CB_ADDSTRING, { "red", "green", "blue" });
    // Inside a combo box the list has the id 1000 and the edit 1001.
    HWND list = GetDlgItem(combo, 1000);
    ASSERT_NE(list, nullptr);
    Take();
    Input::Click(ItemPoint(list, 1));
    Pump();
    // There is no open list to accept or close, so CBN_SELENDOK and CBN_CLOSEUP do not appear.
    EXPECT_EQ(Take(), "CBN_SETFOCUS CBN_SELCHANGE");
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
    char text[16] = {};
    GetWindowText(combo, text, sizeof text);
    EXPECT_STREQ(text, "green");
    EXPECT_EQ(GetFocus(), GetDlgItem(combo, 1001));
    EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    // F4 must do nothing here. The log is not taken until after Down, so the single CBN_SELCHANGE
    // there also shows that F4 logged nothing.
    Input::Key(VK_F4);
    Pump();
    EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    Input::Key(VK_DOWN);
    Pump();
    EXPECT_EQ(Take(), "CBN_SELCHANGE");
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
}

TEST_F(ListControlsTest, DropDownListByMouse)
{
    HWND combo = Child("ComboBox", CBS_DROPDOWNLIST, 10, 10, 150, 120);
    Add(combo, CB_ADDSTRING, { "red", "green", "blue" });
    SendMessage(combo, CB_SETCURSEL, 0, 0);
    EXPECT_EQ(Take(), "");

    Input::Click(Input::At(combo, 20, 8));
    Pump();
    EXPECT_EQ(Take(), "CBN_SETFOCUS CBN_DROPDOWN");
    EXPECT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    HWND list = DropList(combo);
    ASSERT_NE(list, nullptr);
    // The dropped list holds the mouse capture, which is how a click outside it can close it at
    // the end of this test.
    EXPECT_EQ(GetCapture(), list);
    RECT cr {};
    RECT lr {};
    GetWindowRect(combo, &cr);
    GetWindowRect(list, &lr);
    EXPECT_EQ(lr.top, cr.bottom);
    EXPECT_EQ(lr.left, cr.left);

    // A pick reports acceptance, then the closing, then the change, so CBN_CLOSEUP has already
    // gone out when CBN_SELCHANGE arrives.
    Input::Click(ItemPoint(list, 2));
    Pump();
    EXPECT_EQ(Take(), "CBN_SELENDOK CBN_CLOSEUP CBN_SELCHANGE");
    EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_FALSE(IsWindowVisible(list));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
    char text[16] = {};
    GetWindowText(combo, text, sizeof text);
    EXPECT_STREQ(text, "blue");

    // Dropped again, hovering another item and then clicking outside changes nothing.
    Input::Click(Input::At(combo, 20, 8));
    Pump();
    // The pointer passes over item 0 without a click, so the cancelled drop must leave the
    // selection at 2. The point (400, 300) in the parent is clear of both the combo box and its
    // list.
    Input::Move(ItemPoint(list, 0));
    Pump();
    Input::Click(Input::At(parent, 400, 300));
    Pump();
    EXPECT_EQ(Take(), "CBN_DROPDOWN CBN_SELENDCANCEL CBN_CLOSEUP");
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ListControlsTest, DropDownListByKeys)
{
    HWND combo = Child("ComboBox", CBS_DROPDOWNLIST, 10, 10, 150, 120);
    Add(combo, CB_ADDSTRING, { "alpha", "beta", "gamma", "delta" });
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    SetFocus(combo);
    Pump();
    // Drops the CBN_SETFOCUS that the line above caused, so that the first step sees its own
    // notifications alone.
    Take();
    struct Case {
        const char* what;
        std::function<void()> act;
        const char* notifications;
        int cursel;
        bool dropped;
    };
    // One continuous session, each step starting from the last. With nothing selected, Down goes
    // to item 0. An arrow key moves the selection and notifies at once even while the list is
    // dropped, so Enter adds just CBN_SELENDOK and CBN_CLOSEUP. Esc and a lost focus send
    // CBN_SELENDCANCEL instead, and the list closes before CBN_KILLFOCUS is sent.
    const std::vector<Case> cases = {
        { "Down closed", [] { Input::Key(VK_DOWN); }, "CBN_SELCHANGE", 0, false },
        { "Down again", [] { Input::Key(VK_DOWN); }, "CBN_SELCHANGE", 1, false },
        { "Up", [] { Input::Key(VK_UP); }, "CBN_SELCHANGE", 0, false },
        { "Up at the top", [] { Input::Key(VK_UP); }, "", 0, false },
        { "letter", [] { Input::Text("g"); }, "CBN_SELCHANGE", 2, false },
        { "CB_SETCURSEL", [&] { SendMessage(combo, CB_SETCURSEL, 3, 0); }, "", 3, false },
        { "F4 drops", [] { Input::Key(VK_F4); }, "CBN_DROPDOWN", 3, true },
        { "Up dropped", [] { Input::Key(VK_UP); }, "CBN_SELCHANGE", 2, true },
        { "Enter", [] { Input::Key(VK_RETURN); }, "CBN_SELENDOK CBN_CLOSEUP", 2, false },
        { "Alt+Down drops", [] { Input::Chord("Alt+Down"); }, "CBN_DROPDOWN", 2, true },
        { "Esc", [] { Input::Key(VK_ESCAPE); }, "CBN_SELENDCANCEL CBN_CLOSEUP", 2, false },
        { "CB_SHOWDROPDOWN", [&] { SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0); }, "CBN_DROPDOWN", 2, true },
        { "focus elsewhere", [&] { SetFocus(parent); }, "CBN_SELENDCANCEL CBN_CLOSEUP CBN_KILLFOCUS", 2, false },
        { "CB_SETCURSEL -1", [&] { SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0); }, "", -1, false },
    };
    for (const Case& c : cases) {
        c.act();
        Pump();
        EXPECT_EQ(Take(), c.notifications) << c.what;
        EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), c.cursel) << c.what;
        EXPECT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0) != 0, c.dropped) << c.what;
    }
}

TEST_F(ListControlsTest, DropDownComboEditsThroughItsEdit)
{
    WNDCLASS wc {};
    if (!GetClassInfo(nullptr, "Edit", &wc))
        GTEST_SKIP() << "no Edit class yet";
    HWND combo = Child("ComboBox", CBS_DROPDOWN | CBS_AUTOHSCROLL, 10, 10, 150, 120);
    Add(combo, CB_ADDSTRING, { "one", "two" });
    HWND edit = GetDlgItem(combo, 1001);
    ASSERT_NE(edit, nullptr);
    // Selecting by message also puts the item's text into the edit, without CBN_EDITCHANGE.
    SendMessage(combo, CB_SETCURSEL, 1, 0);
    EXPECT_EQ(Take(), "");
    char text[16] = {};
    GetWindowText(combo, text, sizeof text);
    EXPECT_STREQ(text, "two");

    SetFocus(combo);
    Pump();
    // The combo box hands the focus on to its edit, and the parent hears of one focus change, not
    // two.
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(Take(), "CBN_SETFOCUS");
    // Start 0 and end -1 select the whole text, so the typed x replaces "two" instead of adding to
    // it.
    SendMessage(combo, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
    Input::Text("x");
    Pump();
    EXPECT_EQ(Take(), "CBN_EDITUPDATE CBN_EDITCHANGE");
    GetWindowText(combo, text, sizeof text);
    EXPECT_STREQ(text, "x");
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR); // typed text selects nothing
    // From no selection Down goes to item 0, whose text replaces the x; CBN_SELCHANGE comes
    // without the edit notifications.
    Input::Key(VK_DOWN);
    Pump();
    EXPECT_EQ(Take(), "CBN_SELCHANGE");
    GetWindowText(combo, text, sizeof text);
    EXPECT_STREQ(text, "one");
    SetFocus(parent);
    Pump();
    EXPECT_EQ(Take(), "CBN_KILLFOCUS");
}

TEST_F(ListControlsTest, DropListFieldTextAndBadArguments)
{
    HWND combo = Child("ComboBox", CBS_DROPDOWNLIST, 10, 10, 150, 120);
    Add(combo, CB_ADDSTRING, { "one", "two" });
    // This type has no edit, so setting its text means picking the item with that text, case
    // ignored: "TWO" selects item 1. A text that no item has is an error, and so is asking for an
    // edit selection.
    EXPECT_EQ(SendMessage(combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("TWO")), TRUE);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(SendMessage(combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("three")), CB_ERR);
    EXPECT_EQ(SendMessage(combo, CB_GETEDITSEL, 0, 0), CB_ERR);
    // An index past the end fails and also clears the selection, so the field is left without
    // text.
    EXPECT_EQ(SendMessage(combo, CB_SETCURSEL, 5, 0), CB_ERR);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(GetWindowTextLength(combo), 0);
    // The text must be kept at its full length, with no fixed buffer cutting it short.
    const std::string huge(100000, 'w');
    EXPECT_EQ(SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(huge.c_str())), 2);
    EXPECT_EQ(SendMessage(combo, CB_GETLBTEXTLEN, 2, 0), 100000);
    EXPECT_EQ(SendMessage(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("t")), 1);
    EXPECT_EQ(Take(), "");
    // Deleting items before the selection keeps it on the same item; deleting the selection clears it.
    SendMessage(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("zero"));
    // "zero" in front pushes the selected "two" from 1 to 2, and deleting it brings "two" back to
    // 1. CB_DELETESTRING answers with the items left, 3 of 4.
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(SendMessage(combo, CB_DELETESTRING, 0, 0), 3);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
    char text[8] = {};
    GetWindowText(combo, text, sizeof text);
    EXPECT_STREQ(text, "two");
    EXPECT_EQ(SendMessage(combo, CB_DELETESTRING, 1, 0), 2);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(GetWindowTextLength(combo), 0);
    EXPECT_EQ(SendMessage(combo, CB_RESETCONTENT, 0, 0), CB_OKAY);
    EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR);
}

// Has ParentProc destroy the control while it is sending the notification named in the table, then
// checks that the window, the capture and the popup are gone. A control that went on using its
// window after the notification would be caught here.
TEST_F(ListControlsTest, AParentMayDestroyTheControlInsideAnyNotification)
{
    struct Case {
        const char* cls;
        DWORD style;
        const char* code;
        std::function<void(HWND)> act;
    };
    const auto clickCombo = [](HWND h) { Input::Click(Input::At(h, 20, 8)); };
    // Drops the list, then picks item 1. One pick sends CBN_SELENDOK, CBN_CLOSEUP and
    // CBN_SELCHANGE, so the table uses it three times to break off at each stage.
    const auto pickSecond = [](HWND h) {
        Input::Click(Input::At(h, 20, 8));
        Pump();
        if (HWND list = DropList(h))
            Input::Click(ItemPoint(list, 1));
    };
    const auto clickOutside = [this](HWND h) {
        Input::Click(Input::At(h, 20, 8));
        Pump();
        Input::Click(Input::At(parent, 400, 300));
    };
    const std::vector<Case> cases = {
        { "ListBox", LBS_NOTIFY, "LBN_SETFOCUS", [](HWND h) { Input::Click(ItemPoint(h, 1)); } },
        { "ListBox", LBS_NOTIFY, "LBN_SELCHANGE", [](HWND h) { Input::Click(ItemPoint(h, 1)); } },
        { "ListBox", LBS_NOTIFY, "LBN_DBLCLK", [](HWND h) { Input::DoubleClick(ItemPoint(h, 1)); } },
        { "ComboBox", CBS_DROPDOWNLIST, "CBN_SETFOCUS", clickCombo },
        { "ComboBox", CBS_DROPDOWNLIST, "CBN_DROPDOWN", clickCombo },
        { "ComboBox", CBS_DROPDOWNLIST, "CBN_SELENDOK", pickSecond },
        { "ComboBox", CBS_DROPDOWNLIST, "CBN_CLOSEUP", pickSecond },
        { "ComboBox", CBS_DROPDOWNLIST, "CBN_SELCHANGE", pickSecond },
        { "ComboBox", CBS_DROPDOWNLIST, "CBN_SELENDCANCEL", clickOutside },
        { "ComboBox", CBS_DROPDOWN, "CBN_SELCHANGE", [](HWND h) { SetFocus(h); Input::Key(VK_DOWN); } },
        { "ComboBox", CBS_DROPDOWN, "CBN_EDITCHANGE", [](HWND h) { SetFocus(h); Input::Text("q"); } },
        { "ComboBox", CBS_DROPDOWNLIST, "CBN_KILLFOCUS", [this](HWND h) { SetFocus(h); Pump(); SetFocus(parent); } },
        { "ScrollBar", SBS_HORZ, "SB_LINEDOWN", [](HWND h) { Input::Click(Input::At(h, 145, 8)); } },
        { "ScrollBar", SBS_HORZ, "SB_ENDSCROLL", [](HWND h) { Input::Click(Input::At(h, 145, 8)); } },
    };
    for (const Case& c : cases) {
        HWND h = Child(c.cls, c.style, 10, 10, 150, 100);
        if (std::string(c.cls) != "ScrollBar")
            Add(h, std::string(c.cls) == "ListBox" ? LB_ADDSTRING : CB_ADDSTRING, { "one", "two", "three" });
        Pump();
        CallLog().clear();
        // Set after the control is created and filled, so that nothing but the action can trigger
        // the destruction.
        DestroyOn() = c.code;
        c.act(h);
        Pump();
        // Cleared before the clean-up below, whose focus change could otherwise match the same
        // code.
        DestroyOn().clear();
        EXPECT_FALSE(IsWindow(h)) << c.cls << " " << c.code;
        EXPECT_EQ(GetCapture(), nullptr) << c.cls << " " << c.code;
        EXPECT_EQ(DropList(h), nullptr) << c.cls << " " << c.code;
        // Reached when the notification did not come; the control must not stay in the place of
        // the next one.
        if (IsWindow(h))
            DestroyWindow(h);
        SetFocus(parent);
        VirtualClock::Advance(1000); // no double click across cases
    }
}

TEST_F(ListControlsTest, DestroyingADroppedComboLeavesNoCaptureOrPopup)
{
    HWND combo = Child("ComboBox", CBS_DROPDOWNLIST, 10, 10, 150, 120);
    Add(combo, CB_ADDSTRING, { "a", "b" });
    SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
    Pump();
    // The handle is fetched before the destruction so that the check can ask about that very
    // window. DropList alone would not tell a hidden list from a destroyed one.
    HWND list = DropList(combo);
    ASSERT_NE(list, nullptr);
    DestroyWindow(combo);
    Pump();
    EXPECT_FALSE(IsWindow(list));
    EXPECT_EQ(GetCapture(), nullptr);
    Input::Click(Input::At(parent, 50, 50)); // input still reaches the dialog
    Pump();
}

// ---------------------------------------------------------------------------------------------------------------
// Scroll bar control.

TEST_F(ListControlsTest, ScrollBarReportsEveryPressAndKey)
{
    HWND bar = Child("ScrollBar", SBS_VERT, 10, 10, 17, 200);
    // Maximum 100 and page 10 let the position run to 100 - 10 + 1 = 91. At 20 the thumb is clear
    // of both arrows, so there is track to click on either side of it.
    SCROLLINFO si { sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 10, 20, 0 };
    EXPECT_EQ(SetScrollInfo(bar, SB_CTL, &si, TRUE), 20);
    const int arrow = GetSystemMetrics(SM_CYVSCROLL);

    struct Case {
        const char* what;
        std::function<void()> act;
        const char* reports;
    };
    // With 16-pixel arrows the clicks are at y = 8, 192, 179 and 18. Each press and each key
    // reports its action followed by SB_ENDSCROLL, so four keys give eight reports. The keys come
    // last because the bar needs the focus, which it gets from the clicks.
    const std::vector<Case> cases = {
        { "up arrow", [&] { Input::Click(Input::At(bar, 8, arrow / 2)); }, "SB_LINEUP SB_ENDSCROLL" },
        { "down arrow", [&] { Input::Click(Input::At(bar, 8, 200 - arrow / 2)); }, "SB_LINEDOWN SB_ENDSCROLL" },
        { "track below the thumb", [&] { Input::Click(Input::At(bar, 8, 200 - arrow - 5)); },
          "SB_PAGEDOWN SB_ENDSCROLL" },
        { "track above the thumb", [&] { Input::Click(Input::At(bar, 8, arrow + 2)); }, "SB_PAGEUP SB_ENDSCROLL" },
        { "keys", [] { Input::Key(VK_DOWN); Input::Key(VK_PRIOR); Input::Key(VK_HOME); Input::Key(VK_END); },
          "SB_LINEDOWN SB_ENDSCROLL SB_PAGEUP SB_ENDSCROLL SB_TOP SB_ENDSCROLL SB_BOTTOM SB_ENDSCROLL" },
    };
    for (const Case& c : cases) {
        CallLog().clear();
        c.act();
        Pump();
        EXPECT_EQ(Take(), c.reports) << c.what;
    }
    // The bar never moves itself: the parent does.
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 20);
}

TEST_F(ListControlsTest, ScrollBarRepeatsWhileHeldOnTheClock)
{
    HWND bar = Child("ScrollBar", SBS_HORZ, 10, 10, 200, 17);
    SetScrollRange(bar, SB_CTL, 0, 50, TRUE);
    const int arrow = GetSystemMetrics(SM_CXHSCROLL);
    Input::Press(Input::At(bar, 200 - arrow / 2, 8));
    Pump();
    EXPECT_EQ(Take(), "SB_LINEDOWN");
    // The virtual clock lets the delay be checked to the millisecond: silent at 399, one report at
    // 400, then three for the next 150. Advance runs the timers itself, so no Pump is needed
    // before Take.
    VirtualClock::Advance(399);
    EXPECT_EQ(Take(), "");
    VirtualClock::Advance(1); // the first repeat, then every 50 ms
    EXPECT_EQ(Take(), "SB_LINEDOWN");
    VirtualClock::Advance(150);
    EXPECT_EQ(Take(), "SB_LINEDOWN SB_LINEDOWN SB_LINEDOWN");
    // Off the arrow the repeats pause; back on it they go on.
    Input::Move(Input::At(bar, 100, 40));
    Pump();
    // Long enough for two repeats if the pointer were still on the arrow; y = 40 is below the
    // 17-pixel bar.
    VirtualClock::Advance(100);
    EXPECT_EQ(Take(), "");
    Input::Release(Input::At(bar, 100, 40));
    Pump();
    EXPECT_EQ(Take(), "SB_ENDSCROLL");
    // The release must have ended the repeating, and half a second would show a timer that was
    // left running.
    VirtualClock::Advance(500);
    EXPECT_EQ(Take(), "");
}

TEST_F(ListControlsTest, ScrollBarThumbDragTracksThenPositions)
{
    HWND bar = Child("ScrollBar", SBS_VERT, 10, 10, 17, 217);
    // The highest position is 99 - 10 + 1 = 90, which is where the drag past the end must stop.
    SCROLLINFO si { sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 0, 0 };
    SetScrollInfo(bar, SB_CTL, &si, TRUE);
    const int arrow = GetSystemMetrics(SM_CYVSCROLL);
    // At position 0 the thumb begins right below the up arrow, so five pixels further down is
    // inside it.
    const POINT start = Input::At(bar, 8, arrow + 5);
    const POINT end = Input::At(bar, 8, 217 - arrow - 1000);
    Input::Press(start);
    Input::Move(Input::At(bar, 8, arrow + 55));
    Pump();
    // During the drag nTrackPos holds the live value while nPos stays 0, as moving the bar is left
    // to the parent. The press logs nothing, so the move accounts for the single report.
    SCROLLINFO track { sizeof track, SIF_TRACKPOS | SIF_POS, 0, 0, 0, 0, 0 };
    GetScrollInfo(bar, SB_CTL, &track);
    EXPECT_EQ(track.nPos, 0);
    EXPECT_GT(track.nTrackPos, 0);
    const std::string moved = Take();
    EXPECT_EQ(moved, "SB_THUMBTRACK " + std::to_string(track.nTrackPos));
    // y = 400 is far below the 217-pixel bar, so the value is held at 90. The release at the same
    // point adds no second SB_THUMBTRACK before SB_THUMBPOSITION.
    Input::Move(Input::At(bar, 8, 400));
    Input::Release(Input::At(bar, 8, 400));
    Pump();
    EXPECT_EQ(Take(), "SB_THUMBTRACK 90 SB_THUMBPOSITION 90 SB_ENDSCROLL");
    (void)end;
}

TEST_F(ListControlsTest, ScrollBarMessagesClampAndReport)
{
    HWND bar = Child("ScrollBar", SBS_HORZ, 10, 10, 200, 17);
    struct Case {
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT result;
        int pos;
    };
    // The rows build on each other. SBM_SETPOS returns the position before it, so 7, 10, 0 and 9
    // are reached with results 0, 7, 10 and 0. Narrowing the range to 5 forces 9 down to 5 and
    // returns 9; widening it to 8 moves nothing and returns 0.
    const std::vector<Case> cases = {
        { SBM_SETRANGE, 0, 10, 0, 0 },
        { SBM_SETPOS, 7, TRUE, 0, 7 },
        { SBM_SETPOS, 50, TRUE, 7, 10 },                       // clamped to max
        { SBM_SETPOS, static_cast<WPARAM>(-3), TRUE, 10, 0 },  // clamped to min
        { SBM_SETPOS, 9, FALSE, 0, 9 },
        { SBM_SETRANGE, 0, 5, 9, 5 },                          // the range moved the position: the old one
        { SBM_SETRANGE, 0, 8, 0, 5 },
        { SBM_GETPOS, 0, 0, 5, 5 },
        { SBM_SETRANGEREDRAW, static_cast<WPARAM>(INT_MIN), INT_MAX, 0, 5 }, // too wide: refused
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SendMessage(bar, c.msg, c.wParam, c.lParam), c.result) << std::hex << c.msg << " " << c.wParam;
        EXPECT_EQ(SendMessage(bar, SBM_GETPOS, 0, 0), c.pos) << std::hex << c.msg << " " << c.wParam;
    }
    // Sets the page alone, to far more than the range holds. It is cut to 8 - 0 + 1 = 9, which
    // leaves 0 as the one possible position, so the position drops from 5 to 0.
    SCROLLINFO si { sizeof si, SIF_PAGE, 0, 0, 500, 0, 0 };
    SendMessage(bar, SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&si));
    SCROLLINFO out { sizeof out, SIF_ALL, 0, 0, 0, 0, 0 };
    EXPECT_TRUE(GetScrollInfo(bar, SB_CTL, &out));
    EXPECT_EQ(out.nPage, 9u); // no more than the range
    EXPECT_EQ(out.nPos, 0);
    // Starting from -1 proves that the 0 was written. The maximum of 8 also shows that the refused
    // range above left the old one in place.
    int min = -1;
    int max = -1;
    EXPECT_TRUE(GetScrollRange(bar, SB_CTL, &min, &max));
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 8);
    // A mask that asks for nothing makes the call fail, and a null SCROLLINFO pointer gives 0.
    out.fMask = 0;
    EXPECT_FALSE(GetScrollInfo(bar, SB_CTL, &out));
    EXPECT_EQ(SendMessage(bar, SBM_SETSCROLLINFO, TRUE, 0), 0);
    // The result says whether the arrows changed state: the first call disables the left one, the
    // second finds it disabled already.
    EXPECT_TRUE(SendMessage(bar, SBM_ENABLE_ARROWS, ESB_DISABLE_LEFT, 0));
    EXPECT_FALSE(SendMessage(bar, SBM_ENABLE_ARROWS, ESB_DISABLE_LEFT, 0));
}

} // namespace
