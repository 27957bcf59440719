// The header control: divider drags with their notifications and widths (live and on release), item clicks, hit
// tests, order, and children a program creates inside a subclassed header.
#include "NotifyParent.h"

#include "support/CallLog.h"
#include "support/Input.h"

#include <algorithm>

using testsupport::CallLog;
using testsupport::Input;
using testsupport::Pump;

namespace {

// Drives a header control with real mouse input and messages, then compares the notifications it
// sends its parent, its widths and its item positions with exact expectations. MakeHeader builds
// the usual two-item control and ends by taking the recorded notifications, so a later Take
// returns what the test's own actions caused. A test can set answer to choose the parent's reply,
// and clears it before the locals it refers to go away. The last test uses a list view's own
// header instead.
class HeaderTest : public wintest::NotifyParentTest {
protected:
    // Leaves item 0 over x 0 to 100 and item 1 over 100 to 180, so the dividers the tests aim at
    // are at 100 and 180 in client coordinates.
    HWND MakeHeader(DWORD style)
    {
        header = Child(WC_HEADER, style, 10, 10, 400, 24, 31);
        Add(0, "First", 100);
        Add(1, "Second", 80);
        // Drops what creation and insertion recorded; the tests compare whole lists and would
        // otherwise see extra entries.
        Take();
        return header;
    }

    void Add(int index, const char* title, int width)
    {
        HDITEM item {};
        item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
        item.pszText = const_cast<char*>(title);
        item.cxy = width;
        item.fmt = HDF_STRING | HDF_LEFT;
        Header_InsertItem(header, index, &item);
    }

    // Asks the control itself, so the result is the width in force after a drag; a failed query
    // gives 0 from the cleared item.
    int Width(int index) const
    {
        HDITEM item {};
        item.mask = HDI_WIDTH;
        Header_GetItem(header, index, &item);
        return item.cxy;
    }

    HWND header = nullptr;
};

// Each drag goes from 100 over 115 to 130. With HDS_FULLDRAG each move changes the item; without
// it moves only send HDN_TRACK and the width changes once, after HDN_ENDTRACK. A TRUE reply to
// HDN_BEGINTRACK stops the drag, so the width stays 100.
TEST_F(HeaderTest, DividerDragsNotifyAndResize)
{
    struct Case {
        DWORD style;
        bool refuseBegin;
        int width;
        std::vector<std::string> notes;
    } const cases[] = {
        { HDS_FULLDRAG, false, 130,
          { "HDN_BEGINTRACK 0 w=100", "HDN_ITEMCHANGING 0 w=115", "HDN_ITEMCHANGED 0 w=115", "HDN_ITEMCHANGING 0 w=130",
            "HDN_ITEMCHANGED 0 w=130", "HDN_ENDTRACK 0 w=130" } },
        { 0, false, 130,
          { "HDN_BEGINTRACK 0 w=100", "HDN_TRACK 0 w=115", "HDN_TRACK 0 w=130", "HDN_ENDTRACK 0 w=130",
            "HDN_ITEMCHANGING 0 w=130", "HDN_ITEMCHANGED 0 w=130" } },
        { HDS_FULLDRAG, true, 100, { "HDN_BEGINTRACK 0 w=100" } },
    };
    for (const Case& c : cases) {
        MakeHeader(c.style | HDS_BUTTONS);
        answer = [&c](NMHDR* h) -> LRESULT { return h->code == HDN_BEGINTRACK && c.refuseBegin ? TRUE : 0; };
        const POINT divider = Input::At(header, 100, 10);
        Input::Drag({ divider, POINT { divider.x + 15, divider.y }, POINT { divider.x + 30, divider.y } });
        Pump();
        EXPECT_EQ(Take(), c.notes) << c.style << " " << c.refuseBegin;
        EXPECT_EQ(Width(0), c.width);
        // The second item must start where the first now ends, which shows that the layout
        // followed the width.
        RECT second {};
        Header_GetItemRect(header, 1, &second);
        EXPECT_EQ(second.left, c.width);
        answer = nullptr;
        DestroyWindow(header);
    }
}

TEST_F(HeaderTest, ClicksHitTestsAndOrder)
{
    MakeHeader(HDS_BUTTONS);
    Input::Move(Input::At(header, 101, 10)); // over a divider: the size cursor
    Pump();
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_SIZEWE));
    Input::Move(Input::At(header, 40, 10));
    Pump();
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
    Input::Click(Input::At(header, 40, 10));
    Pump();
    EXPECT_EQ(Take(), (std::vector<std::string> { "HDN_ITEMCLICK 0" }));
    // x 180 is the right edge of item 1. Only the last entry is compared, so what the first press
    // records does not matter.
    Input::DoubleClick(Input::At(header, 180, 10));
    Pump();
    auto notes = Take();
    EXPECT_EQ(notes.back(), "HDN_DIVIDERDBLCLICK 1");

    // A divider belongs to the item on its left: 101 lies past the boundary at 100 and still gives
    // item 0. 300 is beyond the last item's end at 180.
    struct Case {
        POINT pt;
        int item;
        UINT flags;
    } const cases[] = {
        { { 40, 5 }, 0, HHT_ONHEADER }, { { 101, 5 }, 0, HHT_ONDIVIDER }, { { 150, 5 }, 1, HHT_ONHEADER },
        { { 300, 5 }, -1, HHT_NOWHERE }, { { -3, 5 }, -1, HHT_TOLEFT }, { { 40, 90 }, -1, HHT_BELOW },
    };
    for (const Case& c : cases) {
        HDHITTESTINFO info {};
        info.pt = c.pt;
        EXPECT_EQ(SendMessage(header, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)), c.item) << c.pt.x;
        EXPECT_EQ(info.flags, c.flags) << c.pt.x;
    }

    // Order and index are separate: item 1 moves to the front but keeps its index, so order 0 maps
    // to index 1.
    HDITEM moved {};
    moved.mask = HDI_ORDER;
    moved.iOrder = 0;
    EXPECT_TRUE(Header_SetItem(header, 1, &moved));
    EXPECT_EQ(SendMessage(header, HDM_ORDERTOINDEX, 0, 0), 1);
    RECT first {};
    Header_GetItemRect(header, 0, &first);
    EXPECT_EQ(first.left, 80); // drawn after the item now in front

    // Four bytes hold three characters and the terminator, so "Second" is cut to "Sec" and the
    // call still succeeds.
    char small[4] = {};
    HDITEM text {};
    text.mask = HDI_TEXT;
    text.pszText = small;
    text.cchTextMax = sizeof small;
    EXPECT_TRUE(Header_GetItem(header, 1, &text));
    EXPECT_STREQ(small, "Sec");
    EXPECT_FALSE(Header_GetItem(header, 2, &text));
    EXPECT_FALSE(SendMessage(header, HDM_DELETEITEM, 5, 0));
    EXPECT_FALSE(SendMessage(header, HDM_GETITEMRECT, 0, 0));
    EXPECT_EQ(SendMessage(header, HDM_INSERTITEM, 0, 0), -1);
    EXPECT_FALSE(SendMessage(header, HDM_LAYOUT, 0, 0));
}

TEST_F(HeaderTest, LayoutPlacesTheHeaderAtTheTopOfTheRectangle)
{
    MakeHeader(0);
    // The header takes a strip at the top, 305 - 5 = 300 wide, and the layout moves area.top down
    // by its height, leaving the rest for content.
    RECT area { 5, 7, 305, 207 };
    WINDOWPOS pos {};
    HDLAYOUT layout { &area, &pos };
    ASSERT_TRUE(Header_Layout(header, &layout));
    EXPECT_EQ(pos.x, 5);
    EXPECT_EQ(pos.y, 7);
    EXPECT_EQ(pos.cx, 300);
    EXPECT_GT(pos.cy, 10);
    EXPECT_EQ(area.top, 7 + pos.cy);
}

TEST_F(HeaderTest, CallbackTitlesAreAskedOfTheParentWhenPainted)
{
    MakeHeader(0);
    HDITEM item {};
    item.mask = HDI_TEXT;
    item.pszText = LPSTR_TEXTCALLBACK;
    ASSERT_TRUE(Header_SetItem(header, 1, &item));
    std::vector<int> asked;
    answer = [&asked](NMHDR* h) -> LRESULT {
        if (h->code == HDN_GETDISPINFO)
            asked.push_back(reinterpret_cast<NMHDDISPINFO*>(h)->iItem);
        return 0;
    };
    // The title is asked for while painting, so the header must be invalidated and the queue
    // pumped before anything is recorded.
    InvalidateRect(header, nullptr, TRUE);
    Pump();
    EXPECT_FALSE(asked.empty());
    EXPECT_EQ(std::count(asked.begin(), asked.end(), 0), 0); // item 0 has its own title
    answer = nullptr;
}

// The list's header can be subclassed and hold the program's own controls, whose notifications reach it.
WNDPROC& HeaderBaseProc()
{
    // Kept in a static because a window procedure is a plain function and has no object to hold
    // the previous procedure.
    static WNDPROC proc = nullptr;
    return proc;
}

// Logs the control id and notification code of each command, then passes every message on so the
// header keeps its normal behaviour.
LRESULT CALLBACK SubclassedHeader(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_COMMAND)
        CallLog().push_back(std::to_string(LOWORD(wParam)) + " " + std::to_string(HIWORD(wParam)));
    return CallWindowProc(HeaderBaseProc(), hwnd, msg, wParam, lParam);
}

TEST_F(HeaderTest, ACheckBoxInsideTheListHeaderReachesTheHeader)
{
    const HWND list = Child(WC_LISTVIEW, LVS_REPORT, 10, 10, 300, 150, 21);
    LVCOLUMN c {};
    c.mask = LVCF_TEXT | LVCF_WIDTH;
    c.pszText = const_cast<char*>("   Enabled");
    c.cx = 120;
    ListView_InsertColumn(list, 0, &c);
    const HWND header = ListView_GetHeader(list);
    HeaderBaseProc() = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(header, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassedHeader)));
    CallLog().clear();
    // The header is the parent, so the button's WM_COMMAND goes there; for a child window the menu
    // argument is the control id, here 77.
    const HWND box = CreateWindowEx(0, "Button", "", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 3, 3, 13, 13, header,
                                    reinterpret_cast<HMENU>(77), nullptr, nullptr);
    ASSERT_NE(box, nullptr);
    Pump();
    Input::Click(Input::At(box, 6, 6));
    Pump();
    EXPECT_EQ(CallLog(), (std::vector<std::string> { "77 0" })); // BN_CLICKED
    EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), BST_CHECKED);
    // Puts the original procedure back so that window teardown no longer runs through the logging
    // one.
    SetWindowLongPtr(header, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(HeaderBaseProc()));
}

} // namespace
