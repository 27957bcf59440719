// Combo boxes as a dialog meets them: heights, the list's scroll bar, picking by mouse and keys, editing, the field's
// text and absurd arguments, and a parent that destroys a list, combo or scroll bar inside a notification.
#include "ListControlsTestSupport.h"

#include "support/PixelGrab.h"
#include "support/VirtualClock.h"

#include <gtest/gtest.h>

using namespace listcontrols;
using testsupport::VirtualClock;

namespace {

// Index -1 addresses the closed field and index 0 the list's items. The window is as tall as the
// field plus 6, so the 200 given at creation shows up only in the dropped rectangle.
TEST_F(ListControlsTest, ComboHeightsFollowTheFontNotTheCreationHeight)
{
    HWND combo = Child("ComboBox", CBS_DROPDOWNLIST, 10, 10, 150, 200);
    RECT r {};
    GetWindowRect(combo, &r);
    const int field = static_cast<int>(SendMessage(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
    const int item = static_cast<int>(SendMessage(combo, CB_GETITEMHEIGHT, 0, 0));
    EXPECT_GT(field, item);
    EXPECT_EQ(r.bottom - r.top, field + 6);
    RECT dropped {};
    SendMessage(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    EXPECT_EQ(dropped.bottom - dropped.top, 200);
    // A hidden combo still reports the closed height; resizing sets the dropped height.
    ShowWindow(combo, SW_HIDE);
    // The closed window must ignore the 300 and keep the field's height; only the dropped
    // rectangle takes it, even while the combo is hidden.
    MoveWindow(combo, 10, 10, 150, 300, TRUE);
    GetWindowRect(combo, &r);
    EXPECT_EQ(r.bottom - r.top, field + 6);
    SendMessage(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    EXPECT_EQ(dropped.bottom - dropped.top, 300);
    // Setting the field's height resizes the closed window at once: 20 plus the same 6 gives 26.
    EXPECT_EQ(SendMessage(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), 20), CB_OKAY);
    GetWindowRect(combo, &r);
    EXPECT_EQ(r.bottom - r.top, 26);
    EXPECT_EQ(SendMessage(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), 20);
    // Of the negative indexes tried, -1 names the field and -2 is refused. A height of zero is
    // refused too, even for a valid index.
    EXPECT_EQ(SendMessage(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-2), 20), CB_ERR);
    EXPECT_EQ(SendMessage(combo, CB_SETITEMHEIGHT, 0, 0), CB_ERR);
    EXPECT_EQ(SendMessage(combo, CB_SETITEMHEIGHT, 0, 18), CB_OKAY);
    EXPECT_EQ(SendMessage(combo, CB_GETITEMHEIGHT, 0, 0), 18);
    EXPECT_EQ(SendMessage(combo, CB_SETDROPPEDWIDTH, 250, 0), 250);
    EXPECT_EQ(SendMessage(combo, CB_GETDROPPEDWIDTH, 0, 0), 250);
    // The message returns the resulting width on success, so a negative width has to come back as
    // CB_ERR.
    EXPECT_EQ(SendMessage(combo, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(-5), 0), CB_ERR);
}

// WS_VSCROLL on a combo box is its list's: the closed field looks the same with it or without it, and the list
// shows the bar only when it has more items than fit (always, greyed, with CBS_DISABLENOSCROLL).
TEST_F(ListControlsTest, ComboScrollBarBelongsToTheList)
{
    const int vw = GetSystemMetrics(SM_CXVSCROLL);
    for (DWORD type : { static_cast<DWORD>(CBS_DROPDOWN), static_cast<DWORD>(CBS_DROPDOWNLIST) }) {
        HWND plain = Child("ComboBox", type, 10, 10, 150, 120, 11);
        HWND scrolled = Child("ComboBox", type | WS_VSCROLL | CBS_DISABLENOSCROLL, 10, 60, 150, 120, 12);
        RECT pr {};
        RECT sr {};
        GetClientRect(plain, &pr);
        GetClientRect(scrolled, &sr);
        // A bar on the combo itself would take its width out of the client area, so equal right
        // edges show that the field gave up nothing.
        EXPECT_EQ(sr.right, pr.right) << type;
        std::string difference;
        // The client size alone would miss a bar drawn over the field, so the windows are also
        // compared pixel by pixel. Both have the same size and no items, and differ only in the
        // scroll styles, position and id.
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
    // Looks only at the square of side vw in the top right corner, inside a one-pixel border,
    // where the bar's upper arrow button would be. With a list 150 wide and vw 16, that is x 133
    // to 148 and y 1 to 16.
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
                // One pixel in the button text colour is enough to count as enabled. This works
                // because the item texts are short and end well before the corner; a long item
                // could put dark pixels there without any bar.
                bar.enabled = bar.enabled || c == GetSysColor(COLOR_BTNTEXT);
                face += c == GetSysColor(COLOR_BTNFACE) ? 1 : 0;
            }
        // The glyph and the button's edges use other colours, so a third of the square is enough:
        // with vw 16, more than 85 of 256 pixels. Without a bar the corner shows the window colour
        // instead.
        bar.shown = face > vw * vw / 3;
        return bar;
    };
    struct Case {
        DWORD style;
        int items;
        bool shown;
        bool enabled;
    };
    // In a 120-pixel combo, 3 items fit and 30 overflow. Without WS_VSCROLL even 30 items bring no
    // bar; with CBS_DISABLENOSCROLL the bar is there for 3 items too, but greyed.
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
        // The type is a number in the low two bits, not a set of flags: CBS_SIMPLE is 1,
        // CBS_DROPDOWN 2 and CBS_DROPDOWNLIST 3. Testing bit 1 alone would take a drop-down list
        // for a simple combo.
        const bool simple = (k.style & 0x3) == CBS_SIMPLE;
        HWND list = nullptr;
        if (simple) {
            // A simple combo's list is a child beside its edit, so the children are searched by
            // class; the loop ends with null if there is none, which the assertion below catches.
            list = GetWindow(combo, GW_CHILD);
            while (list && ClassOf(list) != "ListBox")
                list = GetWindow(list, GW_HWNDNEXT);
        } else {
            SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
            list = DropList(combo);
        }
        // Pending messages, paints among them, are handled before the list's pixels are read.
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
            // Unlike the drop-down types, a simple combo keeps its creation height as the window's
            // height, because the list is part of it.
            EXPECT_EQ(cr.bottom - cr.top, 120);
            EXPECT_EQ(lr.bottom, cr.bottom);
            EXPECT_GT(lr.top, cr.top + 10);
        } else {
            SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0);
        }
        DestroyWindow(combo);
        Pump();
    }
}

// CBS_SIMPLE has no drop: picking in its list is the field's at once.
TEST_F(ListControlsTest, SimpleComboPicksFromItsList)
{
    HWND combo = Child("ComboBox", CBS_SIMPLE | WS_VSCROLL, 10, 10, 150, 120);
    Add(combo, CB_ADDSTRING, { "red", "green", "blue" });
    // The list is reached by child id 1000; the edit beside it has 1001, used below for the focus
    // check.
    HWND list = GetDlgItem(combo, 1000);
    ASSERT_NE(list, nullptr);
    // Empties the notification log, so that the next Take reports the click alone.
    Take();
    Input::Click(ItemPoint(list, 1));
    Pump();
    EXPECT_EQ(Take(), "CBN_SETFOCUS CBN_SELCHANGE");
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
    char text[16] = {};
    GetWindowText(combo, text, sizeof text);
    EXPECT_STREQ(text, "green");
    // The click lands in the list, yet the focus must end up in the edit; the combo reports this
    // as its own CBN_SETFOCUS.
    EXPECT_EQ(GetFocus(), GetDlgItem(combo, 1001));
    EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    // F4 opens a drop-down combo but must do nothing here. The next Take would also show any
    // notification it caused.
    Input::Key(VK_F4);
    Pump();
    EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    Input::Key(VK_DOWN);
    Pump();
    EXPECT_EQ(Take(), "CBN_SELCHANGE");
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
}

// Follows the two ways a dropped list ends: a click on an item selects it, and a click outside
// leaves the selection alone. The order of the notifications is part of what is checked.
TEST_F(ListControlsTest, DropDownListByMouse)
{
    HWND combo = Child("ComboBox", CBS_DROPDOWNLIST, 10, 10, 150, 120);
    Add(combo, CB_ADDSTRING, { "red", "green", "blue" });
    SendMessage(combo, CB_SETCURSEL, 0, 0);
    // Selecting by message is silent; CBN_SELCHANGE is for the user's choices only.
    EXPECT_EQ(Take(), "");

    Input::Click(Input::At(combo, 20, 8));
    Pump();
    EXPECT_EQ(Take(), "CBN_SETFOCUS CBN_DROPDOWN");
    EXPECT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    HWND list = DropList(combo);
    ASSERT_NE(list, nullptr);
    // The open list holds the mouse capture, which is how it hears of a click outside its own
    // window and can close.
    EXPECT_EQ(GetCapture(), list);
    RECT cr {};
    RECT lr {};
    GetWindowRect(combo, &cr);
    GetWindowRect(list, &lr);
    EXPECT_EQ(lr.top, cr.bottom);
    EXPECT_EQ(lr.left, cr.left);

    Input::Click(ItemPoint(list, 2));
    Pump();
    // The list is closed before the change is reported, so a parent handling CBN_SELCHANGE already
    // finds the combo closed.
    EXPECT_EQ(Take(), "CBN_SELENDOK CBN_CLOSEUP CBN_SELCHANGE");
    EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    // The list is hidden and not destroyed: the same handle is used again for the second drop
    // below.
    EXPECT_FALSE(IsWindowVisible(list));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
    char text[16] = {};
    GetWindowText(combo, text, sizeof text);
    EXPECT_STREQ(text, "blue");

    // Dropped again, hovering another item and then clicking outside changes nothing.
    Input::Click(Input::At(combo, 20, 8));
    Pump();
    // Hovering moves only the list's highlight; the combo's selection stays at 2 until an item is
    // clicked.
    Input::Move(ItemPoint(list, 0));
    Pump();
    Input::Click(Input::At(parent, 400, 300));
    Pump();
    // There is no CBN_SETFOCUS this time, since the combo has kept the focus from the first click.
    EXPECT_EQ(Take(), "CBN_DROPDOWN CBN_SELENDCANCEL CBN_CLOSEUP");
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(GetCapture(), nullptr);
}

// The cases form one sequence on a single combo, each starting from the state the previous one
// left, so they cannot be reordered or dropped singly. The selection runs from none to 0, 1, 0, 0,
// then 2 by letter and 3 by message.
TEST_F(ListControlsTest, DropDownListByKeys)
{
    HWND combo = Child("ComboBox", CBS_DROPDOWNLIST, 10, 10, 150, 120);
    Add(combo, CB_ADDSTRING, { "alpha", "beta", "gamma", "delta" });
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    SetFocus(combo);
    Pump();
    // Discards the CBN_SETFOCUS from taking the focus, which would otherwise be counted to the
    // first case.
    Take();
    struct Case {
        const char* what;
        std::function<void()> act;
        const char* notifications;
        int cursel;
        bool dropped;
    };
    // With the list open, an arrow key changes the selection and reports it at once, so Enter
    // afterwards only closes and sends no second CBN_SELCHANGE. When the focus leaves an open
    // combo, the list is cancelled and closed before CBN_KILLFOCUS.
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
    // The field of a CBS_DROPDOWN combo is a child of the Edit class, so without that class there
    // is nothing to test and the case is skipped, not failed.
    if (!GetClassInfo(nullptr, "Edit", &wc))
        GTEST_SKIP() << "no Edit class yet";
    HWND combo = Child("ComboBox", CBS_DROPDOWN | CBS_AUTOHSCROLL, 10, 10, 150, 120);
    Add(combo, CB_ADDSTRING, { "one", "two" });
    HWND edit = GetDlgItem(combo, 1001);
    ASSERT_NE(edit, nullptr);
    SendMessage(combo, CB_SETCURSEL, 1, 0);
    // Selecting by message fills the edit with "two", but that must not surface as CBN_EDITCHANGE.
    EXPECT_EQ(Take(), "");
    char text[16] = {};
    GetWindowText(combo, text, sizeof text);
    EXPECT_STREQ(text, "two");

    SetFocus(combo);
    Pump();
    // The combo passes the focus on to its edit, and the parent sees one CBN_SETFOCUS for the
    // whole move.
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(Take(), "CBN_SETFOCUS");
    // Start 0 and end -1 select the whole text, so the typed "x" replaces "two" instead of being
    // inserted into it.
    SendMessage(combo, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
    Input::Text("x");
    Pump();
    EXPECT_EQ(Take(), "CBN_EDITUPDATE CBN_EDITCHANGE");
    GetWindowText(combo, text, sizeof text);
    EXPECT_STREQ(text, "x");
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR); // typed text selects nothing
    // Typing cleared the selection, so Down starts from none and lands on item 0, not on the
    // neighbour of the earlier item 1. The text written by the combo itself causes no edit
    // notifications.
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
    // A drop-down list has no free text: setting it picks the item with that text, compared
    // without case, so "TWO" selects item 1. A text that matches no item is refused.
    EXPECT_EQ(SendMessage(combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("TWO")), TRUE);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(SendMessage(combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("three")), CB_ERR);
    EXPECT_EQ(SendMessage(combo, CB_GETEDITSEL, 0, 0), CB_ERR);
    // An index past the end fails and also clears the selection, which is why the field is empty
    // afterwards.
    EXPECT_EQ(SendMessage(combo, CB_SETCURSEL, 5, 0), CB_ERR);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(GetWindowTextLength(combo), 0);
    const std::string huge(100000, 'w');
    // Adding returns the new item's index, 2 after "one" and "two", and the text must be kept in
    // full, whatever its length.
    EXPECT_EQ(SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(huge.c_str())), 2);
    EXPECT_EQ(SendMessage(combo, CB_GETLBTEXTLEN, 2, 0), 100000);
    // The search starts at the top for -1 and matches by prefix: "one" does not begin with "t",
    // "two" does, so the result is 1.
    EXPECT_EQ(SendMessage(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("t")), 1);
    EXPECT_EQ(Take(), "");
    // Deleting items before the selection keeps it on the same item; deleting the selection clears it.
    SendMessage(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("zero"));
    // The selection follows its item: "two" moves from 1 to 2 when "zero" is put in front of it.
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
    // Deleting returns the number of items left, here 3 of 4, and "two" moves back to index 1.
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

// Each case arms DestroyOn with one notification, so the control's window disappears while its own
// code is still on the stack. After sending, a control must not go on as if its window still
// existed.
TEST_F(ListControlsTest, AParentMayDestroyTheControlInsideAnyNotification)
{
    struct Case {
        const char* cls;
        DWORD style;
        const char* code;
        std::function<void(HWND)> act;
    };
    const auto clickCombo = [](HWND h) { Input::Click(Input::At(h, 20, 8)); };
    // The list is looked up only after the first click has been handled, since that click opens
    // it; if the combo did not open, the second click is left out.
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
    // The CBN cases take successive stops in the same gestures, so destruction is tried at each
    // step of opening, choosing and cancelling. In the scroll bars, x 145 of 150 hits the right
    // arrow, which gives SB_LINEDOWN and then SB_ENDSCROLL.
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
        // Armed only after the control is filled and the messages are handled, so that the action
        // alone can trigger the destruction.
        DestroyOn() = c.code;
        c.act(h);
        Pump();
        DestroyOn().clear();
        // This also proves that the notification was sent at all: if it never came, the control
        // would still exist.
        EXPECT_FALSE(IsWindow(h)) << c.cls << " " << c.code;
        EXPECT_EQ(GetCapture(), nullptr) << c.cls << " " << c.code;
        EXPECT_EQ(DropList(h), nullptr) << c.cls << " " << c.code;
        // Reached only when the check above has failed; the leftover control must not lie in the
        // way of the next case's clicks.
        if (IsWindow(h))
            DestroyWindow(h);
        // The next control must start without the focus, or its SETFOCUS notification would not
        // come.
        SetFocus(parent);
        VirtualClock::Advance(1000); // no double click across cases
    }
}

// The open list must go with its combo and release the mouse; a capture left behind would keep
// later clicks from the rest of the dialog.
TEST_F(ListControlsTest, DestroyingADroppedComboLeavesNoCaptureOrPopup)
{
    HWND combo = Child("ComboBox", CBS_DROPDOWNLIST, 10, 10, 150, 120);
    Add(combo, CB_ADDSTRING, { "a", "b" });
    SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
    Pump();
    HWND list = DropList(combo);
    ASSERT_NE(list, nullptr);
    DestroyWindow(combo);
    Pump();
    EXPECT_FALSE(IsWindow(list));
    EXPECT_EQ(GetCapture(), nullptr);
    Input::Click(Input::At(parent, 50, 50)); // input still reaches the dialog
    Pump();
}

} // namespace
