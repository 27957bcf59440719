// The report list view as a program and a user meet it: columns, rows, hit tests and rectangles, selection and
// check boxes by mouse and keys, custom-draw colours in pixels, deletion notifications, image-list ownership and
// absurd arguments.
#include "NotifyParent.h"

#include "support/Input.h"
#include "support/ListDump.h"
#include "support/PixelGrab.h"

#include <algorithm>

using testsupport::Input;
using testsupport::ListColumns;
using testsupport::ListRows;
using testsupport::Pump;

namespace {

// The helpers all work on the list in the member of that name, which MakeList or the test itself
// sets. A test that makes several lists destroys each before the next, since they take the same
// place on the parent.
class ListViewTest : public wintest::NotifyParentTest {
protected:
    // A report list with columns Name (100), Value (80, right) and Note (60, centred) and rows "Row n".
    HWND MakeList(DWORD style = 0, DWORD exStyle = 0, int rows = 3)
    {
        // The owner-draw test relies on this id: it expects 21 as the wParam of WM_MEASUREITEM.
        list = Child(WC_LISTVIEW, LVS_REPORT | style, 10, 10, 320, 200, 21);
        // The LVS_EX_ styles are set by message after creation; they are not window styles that
        // CreateWindowEx accepts.
        if (exStyle)
            ListView_SetExtendedListViewStyle(list, exStyle);
        AddColumn(0, "Name", LVCFMT_LEFT, 100);
        AddColumn(1, "Value", LVCFMT_RIGHT, 80);
        AddColumn(2, "Note", LVCFMT_CENTER, 60);
        for (int i = 0; i < rows; ++i)
            AddRow(i);
        Pump();
        // Drops the notifications from creating and filling the list, so a test's first Take holds
        // only what the test itself caused.
        Take();
        return list;
    }

    // The mask says which fields of the structure count. The title is only read on insertion,
    // which is why its const can be cast away.
    void AddColumn(int index, const char* title, int fmt, int width)
    {
        LVCOLUMN c {};
        c.mask = LVCF_TEXT | LVCF_FMT | LVCF_WIDTH;
        c.pszText = const_cast<char*>(title);
        c.fmt = fmt;
        c.cx = width;
        ListView_InsertColumn(list, index, &c);
    }

    // Row 2 gets the texts "Row 2", "20" and "even" and the lParam 102. The lParam stays with the
    // row when it moves, so the sorting test can order by it.
    void AddRow(int i)
    {
        const std::string name = "Row " + std::to_string(i);
        LVITEM item {};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = i;
        item.pszText = const_cast<char*>(name.c_str());
        item.lParam = 100 + i;
        // The row has to exist before the texts of its other columns can be set.
        ListView_InsertItem(list, &item);
        ListView_SetItemText(list, i, 1, std::to_string(i * 10).c_str());
        ListView_SetItemText(list, i, 2, i % 2 ? "odd" : "even");
    }

    // The macro sends the column and the code inside the rectangle's own fields, and the answer
    // then overwrites them.
    RECT SubRect(int item, int sub, int code = LVIR_BOUNDS) const
    {
        RECT rc {};
        EXPECT_TRUE(ListView_GetSubItemRect(list, item, sub, code, &rc));
        return rc;
    }

    // A client point inside a cell (column 0: its label), a few pixels from its left edge.
    POINT CellPoint(int item, int sub) const
    {
        // The bounds of column 0 cover the whole row, so its label rectangle is taken instead to
        // stay inside the first cell.
        const RECT rc = sub == 0 ? SubRect(item, 0, LVIR_LABEL) : SubRect(item, sub);
        return POINT { rc.left + 30, (rc.top + rc.bottom) / 2 };
    }

    // The helpers above give client coordinates of the list, while the simulated mouse input takes
    // screen points.
    POINT Screen(POINT client) const { return Input::At(list, client.x, client.y); }

    // Used where other notifications may surround the expected one; tests that care about order
    // and completeness compare the whole log instead.
    bool Logged(const std::vector<std::string>& lines, const std::string& line) const
    {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    HWND list = nullptr;
};

// Goes through a column's life in order: insert, read, change format and width, fit to the text,
// delete. Later expectations build on the earlier steps.
TEST_F(ListViewTest, ColumnsKeepFormatsWidthsAndTitles)
{
    list = Child(WC_LISTVIEW, LVS_REPORT, 10, 10, 320, 200, 21);
    AddColumn(0, "Name", LVCFMT_RIGHT, 100); // the first column is always left-aligned
    AddColumn(1, "Value", LVCFMT_RIGHT, 80);
    AddColumn(7, "Note", LVCFMT_CENTER, 60); // past the end: appended
    EXPECT_EQ(ListColumns(list), (std::vector<std::string> { "Name:100:left", "Value:80:right", "Note:60:center" }));

    // The size counts the terminator, so 3 characters leave room for two letters of "Value".
    char small[3] = {};
    LVCOLUMN c {};
    c.mask = LVCF_TEXT;
    c.pszText = small;
    c.cchTextMax = sizeof small;
    EXPECT_TRUE(SendMessage(list, LVM_GETCOLUMN, 1, reinterpret_cast<LPARAM>(&c)));
    EXPECT_STREQ(small, "Va");

    // With only LVCF_FMT in the mask, the title must survive the change; the comparison at the end
    // still finds "Value".
    c.mask = LVCF_FMT;
    c.fmt = LVCFMT_CENTER;
    EXPECT_TRUE(SendMessage(list, LVM_SETCOLUMN, 1, reinterpret_cast<LPARAM>(&c)));
    EXPECT_TRUE(SendMessage(list, LVM_SETCOLUMNWIDTH, 0, 120));
    EXPECT_EQ(SendMessage(list, LVM_GETCOLUMNWIDTH, 0, 0), 120);
    RECT headerItem {};
    // Column 1 starts where column 0 ends, so widening column 0 from 100 to 120 must move the
    // header item's left edge to 120.
    Header_GetItemRect(ListView_GetHeader(list), 1, &headerItem);
    EXPECT_EQ(headerItem.left, 120);
    AddRow(0);
    ListView_SetItemText(list, 0, 1, "a much longer value than the title");
    // LVSCW_AUTOSIZE is negative and travels in the low word alone, as 0xFFFF, so the list has to
    // read that word as signed.
    EXPECT_TRUE(SendMessage(list, LVM_SETCOLUMNWIDTH, 1, MAKELPARAM(static_cast<WORD>(LVSCW_AUTOSIZE), 0)));
    const int textWidth = static_cast<int>(
        SendMessage(list, LVM_GETSTRINGWIDTH, 0, reinterpret_cast<LPARAM>("a much longer value than the title")));
    // Strictly greater, because the fitted column needs some margin around the text as well.
    EXPECT_GT(SendMessage(list, LVM_GETCOLUMNWIDTH, 1, 0), textWidth);

    // Deleting column 0 moves the others down by one. "Value" is now the first column yet keeps
    // its centred format, although a column inserted as the first is made left-aligned.
    EXPECT_TRUE(SendMessage(list, LVM_DELETECOLUMN, 0, 0));
    const int valueWidth = static_cast<int>(SendMessage(list, LVM_GETCOLUMNWIDTH, 0, 0));
    EXPECT_EQ(ListColumns(list),
              (std::vector<std::string> { "Value:" + std::to_string(valueWidth) + ":center", "Note:60:center" }));
}

// The cases run in order on one list, each starting from the scroll position the last one left.
// With a page of 10 rows, showing row 49 puts row 40 at the top; the refused indexes 50 and -1
// must leave it there.
TEST_F(ListViewTest, EnsureVisibleScrollsToExistingRowsOnly)
{
    MakeList(0, 0, 50);
    const int page = static_cast<int>(SendMessage(list, LVM_GETCOUNTPERPAGE, 0, 0));
    // Without more rows than fit on a page there would be nothing to scroll, and the expected
    // positions would mean nothing.
    ASSERT_GT(page, 2);
    ASSERT_LT(page, 50);
    struct Case {
        int item;
        BOOL result;
        int top;
    } const cases[] = {
        { 0, TRUE, 0 }, { 49, TRUE, 50 - page }, { 50, FALSE, 50 - page }, { -1, FALSE, 50 - page }, { 0, TRUE, 0 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ListView_EnsureVisible(list, c.item, FALSE), c.result) << c.item;
        EXPECT_EQ(SendMessage(list, LVM_GETTOPINDEX, 0, 0), c.top) << c.item;
    }
}

// Each code acts on the top row left by the one before. With a page of 10 the last top row is 40,
// and the sequence runs 1, 2, 1, 11, 1, 0, 40, 40, 40, 0, 0, 7, 9, with stops at both ends.
TEST_F(ListViewTest, ScrollCodesMoveTheTopRowWithinTheRows)
{
    MakeList(0, 0, 50);
    const int page = static_cast<int>(SendMessage(list, LVM_GETCOUNTPERPAGE, 0, 0));
    ASSERT_GT(page, 2);
    const int last = 50 - page;
    struct Case {
        WPARAM code;
        int track; // the bar's position (the thumb's when no drag is on), for the thumb codes
        int top;
    } const cases[] = {
        { SB_LINEDOWN, 0, 1 },     { SB_LINEDOWN, 0, 2 }, { SB_LINEUP, 0, 1 },    { SB_PAGEDOWN, 0, 1 + page },
        { SB_PAGEUP, 0, 1 },       { SB_PAGEUP, 0, 0 },   { SB_BOTTOM, 0, last }, { SB_LINEDOWN, 0, last },
        { SB_ENDSCROLL, 0, last }, { SB_TOP, 0, 0 },      { SB_LINEUP, 0, 0 },    { SB_THUMBTRACK, 7, 7 },
        { SB_THUMBPOSITION, 9, 9 },
    };
    for (const Case& c : cases) {
        // The message below carries no position in its high word, so the list has to take it from
        // the scroll bar. SIF_POS alone leaves the bar's range and page as they are.
        if (c.track != 0) {
            SCROLLINFO si { sizeof si, SIF_POS, 0, 0, 0, c.track, 0 };
            SetScrollInfo(list, SB_VERT, &si, FALSE);
        }
        SendMessage(list, WM_VSCROLL, c.code, 0);
        EXPECT_EQ(SendMessage(list, LVM_GETTOPINDEX, 0, 0), c.top) << c.code;
    }
}

// Runs the same points without and with full-row selection. A point in column 1 hits row 1 only in
// the second pass; a point on the label of column 0 hits it in both.
TEST_F(ListViewTest, HitTestsWithAndWithoutFullRowSelect)
{
    for (const bool fullRow : { false, true }) {
        MakeList(0, fullRow ? LVS_EX_FULLROWSELECT : 0, 3);
        const RECT last = SubRect(2, 0);
        // The point 5 pixels under the last row is still inside the list and gives LVHT_NOWHERE,
        // while y = 400 lies outside a list 200 pixels high and gives LVHT_BELOW.
        struct Case {
            POINT pt;
            int item;
            UINT flags;
        } const cases[] = {
            { CellPoint(1, 0), 1, LVHT_ONITEMLABEL },
            { CellPoint(1, 1), fullRow ? 1 : -1, static_cast<UINT>(fullRow ? LVHT_ONITEMLABEL : LVHT_NOWHERE) },
            { POINT { 20, last.bottom + 5 }, -1, LVHT_NOWHERE }, // below the last row
            { POINT { 20, 400 }, -1, LVHT_BELOW },
        };
        for (const Case& c : cases) {
            LVHITTESTINFO info {};
            info.pt = c.pt;
            EXPECT_EQ(SendMessage(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)), c.item)
                << fullRow << " at " << c.pt.x << "," << c.pt.y;
            EXPECT_EQ(info.flags, c.flags) << fullRow << " at " << c.pt.x << "," << c.pt.y;
        }
        // The sub-item hit test goes by cell, so it finds row 0 and column 2 in both passes, even
        // where the plain hit test finds no item outside the first column.
        LVHITTESTINFO sub {};
        sub.pt = CellPoint(0, 2);
        EXPECT_EQ(SendMessage(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&sub)), 0);
        EXPECT_EQ(sub.iSubItem, 2);

        // A click below the last row reports no item and clears the selection.
        ListView_SetItemState(list, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        // Removes the notifications of the selection just made, leaving only those of the click.
        Take();
        Input::Click(Screen(POINT { 20, last.bottom + 5 }));
        Pump();
        const auto notes = Take();
        EXPECT_TRUE(Logged(notes, "NM_CLICK -1,0")) << ::testing::PrintToString(notes);
        EXPECT_EQ(ListView_GetNextItem(list, -1, LVNI_SELECTED), -1);
        // The next pass puts its list in the same place, where this one would otherwise still be
        // and could take the clicks.
        DestroyWindow(list);
    }
}

// The rows are as high as a line of the list's font: each font it is given is measured, one deleted under it
// measures as the device context's own font would (as a handle that never named a font does), and the default
// font comes back with none.
TEST_F(ListViewTest, RowsFollowEveryFontTheListIsGivenAndADeletedOneMeasuresAsNone)
{
    MakeList();
    // Row height is read from the outside, as the height of row 0, so it shows whatever the list
    // last laid out.
    const auto rowHeight = [this] {
        RECT rc {};
        ListView_GetItemRect(list, 0, &rc, LVIR_BOUNDS);
        return rc.bottom - rc.top;
    };
    const auto setFont = [this](HFONT font) { SendMessage(list, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE); };
    const int normal = rowHeight();
    // A negative height asks for a character height without internal leading, so -40 is sure to be
    // the larger of the two fonts.
    const HFONT big = CreateFont(-30, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    const HFONT bigger = CreateFont(-40, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    // A number that names no font gives the reference height for the deleted font further down.
    setFont(reinterpret_cast<HFONT>(static_cast<uintptr_t>(0x7FFFFFF0)));
    const int noFont = rowHeight();

    setFont(big);
    const int bigHeight = rowHeight();
    EXPECT_GT(bigHeight, normal);
    EXPECT_GT(bigHeight, noFont);
    setFont(bigger);
    EXPECT_GT(rowHeight(), bigHeight);
    // Going back to a font used before must bring its own height back, not keep that of the font
    // in between.
    setFont(big);
    EXPECT_EQ(rowHeight(), bigHeight);

    // Deleting a font sends the list no message, so the height can only change at the next layout,
    // which the style change brings about.
    DeleteObject(big);
    ListView_SetExtendedListViewStyle(list, LVS_EX_GRIDLINES); // lays the rows out again
    EXPECT_EQ(rowHeight(), noFont);
    // A null font means the default one, so the height from the start of the test must return.
    setFont(nullptr);
    EXPECT_EQ(rowHeight(), normal);
    DeleteObject(bigger);
}

// The column widths 100, 80 and 60 put the cell edges at 0, 100, 180 and 240, and each expected
// left and right comes from these sums.
TEST_F(ListViewTest, SubItemRectangles)
{
    MakeList();
    const RECT row = SubRect(1, 0, LVIR_BOUNDS);
    EXPECT_EQ(row.left, 0);
    EXPECT_EQ(row.right, 240); // every column: column 0 gives the whole row
    RECT item {};
    ASSERT_TRUE(ListView_GetItemRect(list, 1, &item, LVIR_BOUNDS));
    EXPECT_EQ(item.left, row.left);
    EXPECT_EQ(item.right, row.right);
    EXPECT_EQ(item.top, row.top);
    // Only column 0 tells bounds and label apart here: its bounds are the whole row, its label
    // ends at 100. For column 1 both codes give 100 to 180.
    struct Case {
        int sub;
        int code;
        LONG left;
        LONG right;
    } const cases[] = {
        { 0, LVIR_LABEL, 0, 100 }, { 1, LVIR_BOUNDS, 100, 180 }, { 1, LVIR_LABEL, 100, 180 }, { 2, LVIR_BOUNDS, 180, 240 },
    };
    for (const Case& c : cases) {
        const RECT rc = SubRect(1, c.sub, c.code);
        EXPECT_EQ(rc.left, c.left) << c.sub << "/" << c.code;
        EXPECT_EQ(rc.right, c.right) << c.sub << "/" << c.code;
        EXPECT_EQ(rc.top, row.top);
        EXPECT_EQ(rc.bottom, row.bottom);
    }
    RECT rc {};
    // With three rows and three columns, index 3 is the first one out of range in either
    // direction; 9 is not one of the rectangle codes.
    EXPECT_FALSE(ListView_GetSubItemRect(list, 1, 3, LVIR_BOUNDS, &rc));
    EXPECT_FALSE(ListView_GetSubItemRect(list, 3, 0, LVIR_BOUNDS, &rc));
    EXPECT_FALSE(ListView_GetSubItemRect(list, 1, 1, 9, &rc));
    // Sent directly because the macro writes its arguments into the rectangle, which it could not
    // do with a null pointer.
    EXPECT_FALSE(SendMessage(list, LVM_GETSUBITEMRECT, 1, 0));
}

// Covers three ways to a check box: the mouse, a change the parent refuses, and the space bar on
// the focused row.
TEST_F(ListViewTest, CheckBoxesToggleByClickOnTheBoxAndBySpace)
{
    MakeList(0, LVS_EX_CHECKBOXES, 3);
    // In these dumps the first two characters show the row's state, "*>" when it is selected and
    // focused and blanks when neither, followed by its check box and its texts.
    EXPECT_EQ(ListRows(list), (std::vector<std::string> { "  [ ] Row 0 | 0 | even", "  [ ] Row 1 | 10 | odd",
                                                          "  [ ] Row 2 | 20 | even" }));
    // Eight pixels into the label rectangle of the first column falls on the box itself, which
    // toggles the check without selecting the row.
    const RECT cell = SubRect(1, 0, LVIR_LABEL);
    Input::Click(Screen(POINT { cell.left + 8, (cell.top + cell.bottom) / 2 }));
    Pump();
    auto notes = Take();
    // The check is kept as a state image number in bits 12 to 15: 1 for unchecked gives 0x1000 and
    // 2 for checked gives 0x2000.
    EXPECT_TRUE(Logged(notes, "LVN_ITEMCHANGING 1 new=0x2000 old=0x1000")) << ::testing::PrintToString(notes);
    EXPECT_TRUE(Logged(notes, "LVN_ITEMCHANGED 1 new=0x2000 old=0x1000"));
    EXPECT_TRUE(Logged(notes, "NM_CLICK 1,0"));
    EXPECT_EQ(ListRows(list)[1], "  [x] Row 1 | 10 | odd"); // checked, not selected
    EXPECT_TRUE(ListView_GetCheckState(list, 1));

    // The parent may refuse the change.
    answer = [](NMHDR* h) -> LRESULT { return h->code == LVN_ITEMCHANGING ? TRUE : 0; };
    // This click would clear the check; answering TRUE to LVN_ITEMCHANGING stops it, so the row
    // stays checked.
    Input::Click(Screen(POINT { cell.left + 8, (cell.top + cell.bottom) / 2 }));
    Pump();
    EXPECT_TRUE(ListView_GetCheckState(list, 1));
    // Left in place, the refusal would also block the selection and the toggles that follow.
    answer = nullptr;

    // Space acts on the focused row, so row 2 needs the focus before the key is sent. The two
    // presses check it and clear it again, with selection and focus unchanged.
    ListView_SetItemState(list, 2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    Input::Key(VK_SPACE);
    Pump();
    EXPECT_EQ(ListRows(list)[2], "*>[x] Row 2 | 20 | even");
    Input::Key(VK_SPACE);
    Pump();
    EXPECT_EQ(ListRows(list)[2], "*>[ ] Row 2 | 20 | even");
}

// Each step compares the whole log, so an extra notification or a different order fails the test.
TEST_F(ListViewTest, ProgramStateChangesNotifyAndCanBeRefused)
{
    MakeList(LVS_SINGLESEL);
    EXPECT_TRUE(ListView_SetItemState(list, 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED));
    // LVIS_FOCUSED is 1 and LVIS_SELECTED is 2, so setting both is a single change from 0x0 to
    // 0x3, with one pair of notifications.
    EXPECT_EQ(Take(), (std::vector<std::string> { "LVN_ITEMCHANGING 1 new=0x3 old=0x0", "LVN_ITEMCHANGED 1 new=0x3 old=0x0" }));

    // Single selection: selecting another row lets go of the first before the new one is reported.
    EXPECT_TRUE(ListView_SetItemState(list, 2, LVIS_SELECTED, LVIS_SELECTED));
    // Row 1 goes from 0x3 to 0x1: it loses the selection but keeps the focus, because the call
    // named only LVIS_SELECTED. Its pair lies nested between the two notifications of row 2.
    EXPECT_EQ(Take(), (std::vector<std::string> { "LVN_ITEMCHANGING 2 new=0x2 old=0x0", "LVN_ITEMCHANGING 1 new=0x1 old=0x3",
                                                  "LVN_ITEMCHANGED 1 new=0x1 old=0x3", "LVN_ITEMCHANGED 2 new=0x2 old=0x0" }));

    // -1: every row; only the rows that change are reported.
    EXPECT_TRUE(ListView_SetItemState(list, -1, 0, LVIS_SELECTED));
    // Only row 2 was selected, so it alone is reported. Row 1 still has the focus, which the mask
    // leaves out.
    EXPECT_EQ(Take(), (std::vector<std::string> { "LVN_ITEMCHANGING 2 new=0x0 old=0x2", "LVN_ITEMCHANGED 2 new=0x0 old=0x2" }));

    // A refusal ends the change after the first notification: no LVN_ITEMCHANGED follows, the call
    // returns FALSE and the state stays 0.
    answer = [](NMHDR* h) -> LRESULT { return h->code == LVN_ITEMCHANGING ? TRUE : 0; };
    EXPECT_FALSE(ListView_SetItemState(list, 0, LVIS_SELECTED, LVIS_SELECTED));
    EXPECT_EQ(Take(), (std::vector<std::string> { "LVN_ITEMCHANGING 0 new=0x2 old=0x0" }));
    EXPECT_EQ(ListView_GetItemState(list, 0, LVIS_SELECTED), 0u);
}

// Custom draw goes down one level at a time, and the parent must ask for each: the control's
// prepaint asks for items, the item's prepaint for sub-items. Only row 1 asks for the second step,
// so row 0 keeps the default colours.
TEST_F(ListViewTest, CustomDrawColoursEachSubItem)
{
    MakeList(0, 0, 2);
    int prepaints = 0;
    answer = [&](NMHDR* h) -> LRESULT {
        if (h->code != NM_CUSTOMDRAW)
            return 0;
        auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(h);
        switch (cd->nmcd.dwDrawStage) {
        case CDDS_PREPAINT: ++prepaints; return CDRF_NOTIFYITEMDRAW;
        case CDDS_ITEMPREPAINT: return cd->nmcd.dwItemSpec == 1 ? CDRF_NOTIFYSUBITEMDRAW : CDRF_DODEFAULT;
        case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
            // The background set here holds for the cell about to be drawn: green for column 0,
            // red for column 1, blue for column 2.
            cd->clrTextBk = cd->iSubItem == 1 ? RGB(255, 0, 0) : cd->iSubItem == 2 ? RGB(0, 0, 255) : RGB(0, 255, 0);
            return CDRF_DODEFAULT;
        default: return CDRF_DODEFAULT;
        }
    };
    // The list was already painted by MakeList, before the answer was in place, so it has to be
    // painted again.
    InvalidateRect(list, nullptr, TRUE);
    Pump();
    EXPECT_GE(prepaints, 1);
    // Samples near the cell's upper right corner, 3 pixels in and 2 down, to read the background
    // rather than the text.
    const auto pixel = [&](int item, int sub) {
        const RECT rc = SubRect(item, sub, LVIR_LABEL);
        return testsupport::ClientPixel(list, rc.right - 3, rc.top + 2);
    };
    EXPECT_EQ(pixel(1, 0), RGB(0, 255, 0));
    EXPECT_EQ(pixel(1, 1), RGB(255, 0, 0));
    EXPECT_EQ(pixel(1, 2), RGB(0, 0, 255));
    EXPECT_EQ(pixel(0, 1), GetSysColor(COLOR_WINDOW)); // row 0 did not ask for sub-items
}

// A parent that answers TRUE to LVN_DELETEALLITEMS gets no LVN_DELETEITEM for the single rows;
// otherwise one follows per row in ascending order. The list ends up empty either way.
TEST_F(ListViewTest, DeleteAllItemsWithAndWithoutSuppression)
{
    for (const bool suppress : { false, true }) {
        MakeList(0, 0, 3);
        answer = [suppress](NMHDR* h) -> LRESULT { return h->code == LVN_DELETEALLITEMS && suppress ? TRUE : 0; };
        EXPECT_TRUE(SendMessage(list, LVM_DELETEALLITEMS, 0, 0));
        const std::vector<std::string> expected = suppress
            ? std::vector<std::string> { "LVN_DELETEALLITEMS -1" }
            : std::vector<std::string> { "LVN_DELETEALLITEMS -1", "LVN_DELETEITEM 0", "LVN_DELETEITEM 1",
                                         "LVN_DELETEITEM 2" };
        EXPECT_EQ(Take(), expected) << suppress;
        EXPECT_EQ(ListView_GetItemCount(list), 0);
        // The answer is taken back before the list goes, and whatever its destruction reports is
        // dropped, so the next pass starts with an empty log.
        answer = nullptr;
        DestroyWindow(list);
        Take();
    }
}

TEST_F(ListViewTest, ImageListsAreDestroyedWithTheListUnlessShared)
{
    for (const bool shared : { false, true }) {
        // Each pass needs its own image list, because the first one is gone together with its list
        // view.
        HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32, 1, 1);
        if (!images)
            GTEST_SKIP() << "image lists are not built yet";
        MakeList(shared ? LVS_SHAREIMAGELISTS : 0);
        // The message returns the image list set before, and a new list has none.
        EXPECT_EQ(SendMessage(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images)), 0);
        EXPECT_EQ(SendMessage(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0), reinterpret_cast<LRESULT>(images));
        DestroyWindow(list);
        // Destroying the handle tells who owned it: this succeeds only if the list view left the
        // image list alone. In the shared pass it also frees it.
        EXPECT_EQ(ImageList_Destroy(images) != FALSE, shared) << shared;
    }
}

// Checks the header as a window of its own first, then what the list makes of a click on it, and
// last a list without column titles.
TEST_F(ListViewTest, TheHeaderIsARealChildOfTheList)
{
    MakeList();
    const HWND header = ListView_GetHeader(list);
    ASSERT_NE(header, nullptr);
    char cls[32] = {};
    GetClassName(header, cls, sizeof cls);
    EXPECT_STREQ(cls, "SysHeader32");
    EXPECT_EQ(GetParent(header), list);
    EXPECT_EQ(GetDlgCtrlID(header), 0);
    EXPECT_TRUE(IsWindowVisible(header));
    // One header item for each of the three columns that MakeList adds.
    EXPECT_EQ(Header_GetItemCount(header), 3);
    RECT headerRect {};
    GetClientRect(header, &headerRect);
    EXPECT_EQ(SubRect(0, 0).top, headerRect.bottom); // the rows start below it

    // A click on a column title is a column click.
    RECT title {};
    Header_GetItemRect(header, 1, &title);
    // The title's top is 0 in header coordinates, so half its bottom is the vertical middle.
    Input::Click(Input::At(header, (title.left + title.right) / 2, title.bottom / 2));
    Pump();
    const auto notes = Take();
    // The header's parent is the list, not the test's window, so this shows that the list passes
    // the header's notification on as well as sending its own LVN_COLUMNCLICK.
    EXPECT_TRUE(Logged(notes, "HDN_ITEMCLICK 1")) << ::testing::PrintToString(notes);
    EXPECT_TRUE(Logged(notes, "LVN_COLUMNCLICK 1"));
    DestroyWindow(list);

    MakeList(LVS_NOCOLUMNHEADER);
    // The header window is still asked for with this style, but it must not show, and the rows
    // then begin at the top edge.
    EXPECT_FALSE(IsWindowVisible(ListView_GetHeader(list)));
    EXPECT_EQ(SubRect(0, 0).top, 0);
}

// One list goes through the click, the keys, the double click, both right clicks and the drag, so
// each part starts from the selection and focus the last one left.
TEST_F(ListViewTest, MouseAndKeyboardSelectionAndActivation)
{
    MakeList(0, 0, 5);
    Input::Click(Screen(CellPoint(1, 0)));
    Pump();
    auto notes = Take();
    EXPECT_TRUE(Logged(notes, "NM_SETFOCUS")) << ::testing::PrintToString(notes);
    EXPECT_TRUE(Logged(notes, "LVN_ITEMCHANGED 1 new=0x3 old=0x0"));
    // The click is reported last, after the focus and the selection it caused, so a parent
    // handling NM_CLICK already sees the new selection.
    EXPECT_EQ(notes.back(), "NM_CLICK 1,0");

    // The click gave the list the keyboard focus, so the key reaches it: selection and focus move
    // together from row 1 to row 2. VK_DOWN is the 0x28 in the log.
    Input::Key(VK_DOWN);
    Pump();
    EXPECT_EQ(ListRows(list)[1].substr(0, 2), "  ");
    EXPECT_EQ(ListRows(list)[2].substr(0, 2), "*>");
    notes = Take();
    EXPECT_EQ(notes.front(), "LVN_KEYDOWN 0x28");
    Input::Key(VK_RETURN);
    Pump();
    // Enter is reported twice, first as a plain key and then as NM_RETURN, and changes no state.
    EXPECT_EQ(Take(), (std::vector<std::string> { "LVN_KEYDOWN 0xD", "NM_RETURN" }));

    // This point is in column 1 of a list without full-row selection, where LVM_HITTEST finds no
    // item. The notification still names the cell, row 3 and column 1.
    Input::DoubleClick(Screen(CellPoint(3, 1)));
    Pump();
    notes = Take();
    EXPECT_TRUE(Logged(notes, "NM_DBLCLK 3,1")) << ::testing::PrintToString(notes);

    // A right click selects the row, reports it, and unanswered becomes a context menu request.
    others.clear();
    Input::Click(Screen(CellPoint(4, 0)), testsupport::MouseButton::Right);
    Pump();
    notes = Take();
    EXPECT_TRUE(Logged(notes, "NM_RCLICK 4,0")) << ::testing::PrintToString(notes);
    EXPECT_EQ(std::count(others.begin(), others.end(), static_cast<UINT>(WM_CONTEXTMENU)), 1);
    EXPECT_EQ(ListRows(list)[4].substr(0, 2), "*>");
    // A nonzero answer to NM_RCLICK says that the parent dealt with the click, so no
    // WM_CONTEXTMENU may follow.
    answer = [](NMHDR* h) -> LRESULT { return h->code == NM_RCLICK ? 1 : 0; };
    others.clear();
    Input::Click(Screen(CellPoint(4, 0)), testsupport::MouseButton::Right);
    Pump();
    EXPECT_EQ(std::count(others.begin(), others.end(), static_cast<UINT>(WM_CONTEXTMENU)), 0);
    answer = nullptr;

    // Moving past the drag rectangle with the button down starts a drag instead of a click.
    const POINT from = Screen(CellPoint(0, 0));
    // Twenty pixels each way is well beyond the usual drag threshold of a few pixels.
    Input::Drag({ from, POINT { from.x + 20, from.y + 20 } });
    Pump();
    notes = Take();
    EXPECT_TRUE(Logged(notes, "LVN_BEGINDRAG 0")) << ::testing::PrintToString(notes);
    EXPECT_FALSE(Logged(notes, "NM_CLICK 0,0"));
}

// The list has rows 0 and 1 and columns 0 to 2. Every bad call must answer with its message's own
// failure value, which is FALSE for some, -1 or 0 for others.
TEST_F(ListViewTest, BadArgumentsFailWithoutHarm)
{
    MakeList(0, 0, 2);
    char buffer[16] = {};
    LVITEM item {};
    item.mask = LVIF_TEXT;
    item.pszText = buffer;
    item.cchTextMax = sizeof buffer;
    // Sends the messages directly, because several macros fill in or read their structures and
    // could not pass a null pointer or a mismatched index.
    const auto send = [&](UINT msg, WPARAM w, LPARAM l) { return SendMessage(list, msg, w, l); };
    const LPARAM itemArg = reinterpret_cast<LPARAM>(&item);
    item.iItem = 5;
    EXPECT_FALSE(send(LVM_GETITEM, 0, itemArg));
    EXPECT_FALSE(send(LVM_SETITEM, 0, itemArg));
    item.iItem = -1;
    EXPECT_FALSE(send(LVM_GETITEM, 0, itemArg));
    item.iItem = 0;
    item.iSubItem = 9;
    EXPECT_FALSE(send(LVM_GETITEM, 0, itemArg));
    EXPECT_EQ(send(LVM_INSERTITEM, 0, itemArg), -1); // sub-items cannot be inserted
    // The column is made valid again, so that the next two calls can only fail because of row 7.
    item.iSubItem = 0;
    EXPECT_EQ(send(LVM_GETITEMTEXT, 7, itemArg), 0);
    EXPECT_FALSE(send(LVM_SETITEMTEXT, 7, itemArg));
    EXPECT_FALSE(send(LVM_DELETEITEM, 2, 0));
    // Deletion does not take -1 for every row, unlike setting a state.
    EXPECT_FALSE(send(LVM_DELETEITEM, static_cast<WPARAM>(-1), 0));
    EXPECT_EQ(send(LVM_GETITEMSTATE, 9, LVIS_SELECTED), 0);
    EXPECT_FALSE(send(LVM_SETITEMSTATE, 9, itemArg));
    // The 16 bytes of the buffer are as many as a RECT has, so only the row index is wrong here;
    // the next call has a good index and a null rectangle.
    EXPECT_FALSE(send(LVM_GETITEMRECT, 9, reinterpret_cast<LPARAM>(buffer)));
    EXPECT_FALSE(send(LVM_GETITEMRECT, 0, 0));
    EXPECT_EQ(send(LVM_HITTEST, 0, 0), -1);
    EXPECT_EQ(send(LVM_INSERTITEM, 0, 0), -1);
    EXPECT_EQ(send(LVM_INSERTCOLUMN, 0, 0), -1);
    EXPECT_FALSE(send(LVM_GETCOLUMN, 9, 0));
    EXPECT_FALSE(send(LVM_SETCOLUMNWIDTH, 9, 50));
    EXPECT_FALSE(send(LVM_ENSUREVISIBLE, 99, FALSE));
    EXPECT_EQ(send(LVM_GETNEXTITEM, static_cast<WPARAM>(-7), LVNI_ALL), -1);
    // The count is a hint for reserving memory and adds no rows: the insertion at the end of the
    // test still gets index 2.
    EXPECT_TRUE(send(LVM_SETITEMCOUNT, 0x7FFFFFFF, 0)); // reserves within reason
    EXPECT_FALSE(send(LVM_SORTITEMS, 0, 0));

    // Texts longer than the caller's buffer are cut to it, terminated.
    const std::string longText(300, 'x');
    EXPECT_TRUE(ListView_SetItemText(list, 0, 1, longText.c_str()));
    item.iSubItem = 1;
    // The buffer holds 16 characters with the terminator, so 15 of the 300 arrive, and 15 is also
    // the length returned.
    EXPECT_EQ(send(LVM_GETITEMTEXT, 0, itemArg), 15);
    EXPECT_EQ(std::string(buffer), std::string(15, 'x'));

    // An index past the end appends.
    item.mask = LVIF_TEXT;
    // Index 1000 in a list of two rows becomes 2, the next free place, and the return value tells
    // the caller so.
    item.iItem = 1000;
    item.iSubItem = 0;
    item.pszText = const_cast<char*>("last");
    EXPECT_EQ(send(LVM_INSERTITEM, 0, itemArg), 2);
    EXPECT_EQ(ListView_GetItemCount(list), 3);
}

} // namespace

namespace {

// The list passes the lParams of two rows and the value given with LVM_SORTITEMS, here 1. For 100
// and 102 the result is 1 * (102 - 100) = 2, which is positive, so 102 comes first.
int CALLBACK ByParamDescending(LPARAM a, LPARAM b, LPARAM sign)
{
    return static_cast<int>(sign * (b - a));
}

TEST_F(ListViewTest, CallbackTextsAskTheParentAndSortingKeepsStates)
{
    MakeList(0, 0, 3);
    LVITEM item {};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = 3;
    // No text is stored for this row; the list asks the parent with LVN_GETDISPINFO when it needs
    // one.
    item.pszText = LPSTR_TEXTCALLBACK;
    item.lParam = 103;
    ASSERT_EQ(ListView_InsertItem(list, &item), 3);
    answer = [](NMHDR* h) -> LRESULT {
        if (h->code != LVN_GETDISPINFO)
            return 0;
        auto* info = reinterpret_cast<NMLVDISPINFO*>(h);
        // The text goes into the buffer the list supplies, and snprintf keeps within its size and
        // terminates it.
        if (info->item.mask & LVIF_TEXT)
            std::snprintf(info->item.pszText, static_cast<size_t>(info->item.cchTextMax), "asked %d/%d",
                          info->item.iItem, info->item.iSubItem);
        return 0;
    };
    // Only the first column was inserted as a callback; the other two were never set and stay
    // empty.
    EXPECT_EQ(ListRows(list)[3], "  asked 3/0 |  | ");

    ListView_SetItemState(list, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // Sorting by lParam downwards gives 103, 102, 101, 100. The callback row is now asked for as
    // item 0, its new index, and Row 0 takes its selection and focus along to index 3.
    EXPECT_TRUE(SendMessage(list, LVM_SORTITEMS, 1, reinterpret_cast<LPARAM>(&ByParamDescending)));
    EXPECT_EQ(ListRows(list), (std::vector<std::string> { "  asked 0/0 |  | ", "  Row 2 | 20 | even", "  Row 1 | 10 | odd",
                                                          "*>Row 0 | 0 | even" }));
    EXPECT_EQ(ListView_GetNextItem(list, -1, LVNI_FOCUSED), 3);
}

} // namespace

namespace {

// Paint, click and key are tried in turn until the chosen notification arrives and the parent
// destroys the list in the middle of it. The list's code must then not touch its own data after
// the notification returns.
TEST_F(ListViewTest, AParentDestroyingTheListInsideANotificationIsSafe)
{
    for (const UINT code : { LVN_ITEMCHANGING, LVN_ITEMCHANGED, NM_CLICK, NM_CUSTOMDRAW, LVN_KEYDOWN }) {
        MakeList(0, LVS_EX_CHECKBOXES, 3);
        // The handler captures the handle by value, so it goes on naming this pass's list.
        const HWND target = list;
        answer = [code, target](NMHDR* h) -> LRESULT {
            // The same code may arrive again while the list is going away, so the window is tested
            // before it is destroyed.
            if (h->code == code && IsWindow(target))
                DestroyWindow(target);
            return 0;
        };
        // MakeList painted the list before the handler was set; a new paint is needed to bring
        // NM_CUSTOMDRAW.
        InvalidateRect(list, nullptr, TRUE);
        Pump();
        // Asked again before each step, since the click point is worked out from the list's
        // rectangles and needs a living window.
        if (IsWindow(list)) {
            Input::Click(Screen(CellPoint(1, 0)));
            Pump();
        }
        if (IsWindow(list)) {
            Input::Key(VK_DOWN);
            Pump();
        }
        // Also fails if none of the three steps produced the notification, so a code that is never
        // sent does not pass unnoticed.
        EXPECT_FALSE(IsWindow(list)) << wintest::NotifyCodeName(code);
        answer = nullptr;
        Take();
    }
}

} // namespace

namespace {

// The search leaves out the start row, so -1 begins at row 0 and a search from the last row finds
// nothing. Combined states must all hold: from row 0, selected and focused skips row 1, which is
// only selected, and gives 3.
TEST_F(ListViewTest, NextItemFollowsStatesAndDirections)
{
    MakeList(0, 0, 5);
    ListView_SetItemState(list, 1, LVIS_SELECTED, LVIS_SELECTED);
    ListView_SetItemState(list, 3, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    struct Case {
        int start;
        UINT flags;
        int next;
    } const cases[] = {
        { -1, LVNI_ALL, 0 },          { 4, LVNI_ALL, -1 },
        { -1, LVNI_SELECTED, 1 },     { 1, LVNI_SELECTED, 3 },          { 3, LVNI_SELECTED, -1 },
        { -1, LVNI_FOCUSED, 3 },      { 2, LVNI_ABOVE, 1 },             { 2, LVNI_BELOW, 3 },
        { 3, LVNI_ABOVE | LVNI_SELECTED, 1 }, { 0, LVNI_SELECTED | LVNI_FOCUSED, 3 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ListView_GetNextItem(list, c.start, c.flags), c.next) << c.start << " 0x" << std::hex << c.flags;
    // Both rows stay selected, because this list was made without LVS_SINGLESEL.
    EXPECT_EQ(SendMessage(list, LVM_GETSELECTEDCOUNT, 0, 0), 2);
}

// Starts with an empty list, so every row is added while redrawing is off and the layout has to
// catch up in one go.
TEST_F(ListViewTest, RowsAddedWithRedrawOffShowOnceItIsBackOn)
{
    MakeList(0, 0, 0);
    SendMessage(list, WM_SETREDRAW, FALSE, 0);
    for (int i = 0; i < 40; ++i)
        AddRow(i);
    SCROLLINFO si { sizeof si, SIF_RANGE, 0, 0, 0, 0, 0 };
    GetScrollInfo(list, SB_VERT, &si);
    EXPECT_EQ(si.nMax, 0); // nothing laid out while the redraw is off
    // Nor is anything marked for repainting: a visible row changed, its text set.
    Pump();
    ListView_SetItemText(list, 0, 0, const_cast<char*>("changed"));
    // With a null rectangle the call only tells whether any part of the window is waiting to be
    // painted.
    EXPECT_FALSE(GetUpdateRect(list, nullptr, FALSE));
    SendMessage(list, WM_SETREDRAW, TRUE, 0);
    // Turning redraw on must itself mark the list for painting; the test makes no call of its own
    // to invalidate it.
    EXPECT_TRUE(GetUpdateRect(list, nullptr, FALSE));
    Pump();
    GetScrollInfo(list, SB_VERT, &si);
    // The range counts rows from 0, so 40 rows end at 39.
    EXPECT_EQ(si.nMax, 39);
    EXPECT_EQ(ListRows(list).size(), 40u);
}

} // namespace

namespace {

// In a single-selection list, row 0 starts out selected and focused and must lose both to the new
// row, although no state was set on row 0 itself.
TEST_F(ListViewTest, ARowInsertedFocusedTakesTheFocusFromTheOthers)
{
    MakeList(LVS_SINGLESEL, 0, 2);
    ListView_SetItemState(list, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    LVITEM item {};
    item.mask = LVIF_TEXT | LVIF_STATE;
    item.iItem = 2;
    item.pszText = const_cast<char*>("new");
    // Only the bits named in stateMask count, so the mask has to repeat those of the state.
    item.state = item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    ASSERT_EQ(ListView_InsertItem(list, &item), 2);
    EXPECT_EQ(ListRows(list), (std::vector<std::string> { "  Row 0 | 0 | even", "  Row 1 | 10 | odd", "*>new |  | " }));
}

} // namespace

TEST_F(ListViewTest, OwnerDrawnRowsAreMeasuredAndDrawnByTheParent)
{
    // The handler reads the height by reference, so changing the variable later changes the next
    // answer to WM_MEASUREITEM.
    UINT height = 25;
    std::vector<std::string> drawn;
    // Must be set before MakeList, because the list asks for the row height while it is being
    // created. Returning true marks the message as handled and hands back the result; false leaves
    // other messages alone.
    handle = [&](UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
        if (msg == WM_MEASUREITEM) {
            auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            EXPECT_EQ(mis->CtlType, static_cast<UINT>(ODT_LISTVIEW));
            EXPECT_EQ(wParam, 21u);
            mis->itemHeight = height;
            result = TRUE;
            return true;
        }
        if (msg != WM_DRAWITEM)
            return false;
        const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // Each drawn row becomes one line, such as "1 focus top=48 h=31" for a focused row 1 under
        // a header 17 pixels high.
        char line[96];
        std::snprintf(line, sizeof line, "%u %s top=%d h=%d", dis->itemID,
                      (dis->itemState & ODS_FOCUS) ? "focus" : "-", static_cast<int>(dis->rcItem.top),
                      static_cast<int>(dis->rcItem.bottom - dis->rcItem.top));
        drawn.push_back(line);
        HBRUSH brush = CreateSolidBrush(dis->itemID % 2 ? RGB(0, 0, 255) : RGB(255, 0, 0));
        FillRect(dis->hDC, &dis->rcItem, brush);
        DeleteObject(brush);
        result = TRUE;
        return true;
    };
    MakeList(LVS_OWNERDRAWFIXED, 0, 3);
    // The rows begin below the header, so every later position is given relative to this one.
    const int top = SubRect(0, 0).top;
    EXPECT_EQ(SubRect(1, 0).top - top, 25); // measured when created

    // Asked again on every reported place, even an unchanged one (flags 0x216).
    height = 31;
    RECT rc {};
    GetWindowRect(list, &rc);
    WINDOWPOS pos { list, nullptr, 0, 0, rc.right - rc.left, rc.bottom - rc.top, 0x216 };
    // The message is sent directly with the size the list already has, so nothing moves and yet
    // the height must go from 25 to 31.
    SendMessage(list, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    EXPECT_EQ(SubRect(1, 0).top - top, 31);

    // The row's focus flag is expected in the drawing only while the list itself has the keyboard
    // focus.
    SetFocus(list);
    ListView_SetItemState(list, 1, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
    // Drops the drawings from earlier paints, which could contain the old height.
    drawn.clear();
    InvalidateRect(list, nullptr, TRUE);
    Pump();
    // At 31 pixels a row, the tops lie at 0, 31 and 62 below the header.
    EXPECT_TRUE(Logged(drawn, "0 - top=" + std::to_string(top) + " h=31"));
    EXPECT_TRUE(Logged(drawn, "1 focus top=" + std::to_string(top + 31) + " h=31"));
    EXPECT_TRUE(Logged(drawn, "2 - top=" + std::to_string(top + 62) + " h=31"));
    // Whatever the parent drew is what shows; nothing is painted over it.
    EXPECT_EQ(testsupport::ClientPixel(list, 150, top + 10), RGB(255, 0, 0));
    // Ten pixels into row 1: 31 + 10 = 41, and odd rows are filled with blue.
    EXPECT_EQ(testsupport::ClientPixel(list, 150, top + 41), RGB(0, 0, 255));
}

// The icon view: 32 x 32 icons at a spacing of 45 x 45, four to a line (with or without the scroll bar), two lines
// in view.
class ListViewIconTest : public ListViewTest {
protected:
    // One plain colour fills the whole picture, so a single pixel is enough to recognise an icon.
    static constexpr COLORREF kIconColour = RGB(0, 160, 0);

    HWND MakeIconList(int items)
    {
        list = Child(WC_LISTVIEW, LVS_ICON | LVS_SINGLESEL, 10, 10, 196, 100, 22);
        HIMAGELIST images = ImageList_Create(32, 32, ILC_COLOR32, 1, 1);
        HDC screen = GetDC(nullptr);
        HDC memory = CreateCompatibleDC(screen);
        HBITMAP picture = CreateCompatibleBitmap(screen, 32, 32);
        HGDIOBJ old = SelectObject(memory, picture);
        HBRUSH brush = CreateSolidBrush(kIconColour);
        RECT all { 0, 0, 32, 32 };
        FillRect(memory, &all, brush);
        // The bitmap has to be out of the device context before it is added to the image list, and
        // the brush and the context go once the drawing is done.
        SelectObject(memory, old);
        DeleteObject(brush);
        DeleteDC(memory);
        ReleaseDC(nullptr, screen);
        // The image list takes a copy of the picture, so the bitmap can be deleted right after.
        ImageList_Add(images, picture, nullptr);
        DeleteObject(picture);
        // The list is made without LVS_SHAREIMAGELISTS and so owns the image list from here on; it
        // is not destroyed by the test.
        ListView_SetImageList(list, images, LVSIL_NORMAL);
        SendMessage(list, LVM_SETICONSPACING, 0, MAKELPARAM(45, 45));
        for (int i = 0; i < items; ++i) {
            // The zeroed structure leaves the image index at 0, so every item shows the one
            // picture in the image list.
            LVITEM item {};
            item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
            item.iItem = i;
            item.pszText = const_cast<char*>("");
            item.lParam = i;
            ListView_InsertItem(list, &item);
        }
        Pump();
        Take();
        return list;
    }

    // The rectangle of the 32 x 32 picture alone, in client coordinates, so it moves as the view
    // scrolls.
    RECT ItemIcon(int item) const
    {
        RECT rc {};
        EXPECT_TRUE(ListView_GetItemRect(list, item, &rc, LVIR_ICON)) << item;
        return rc;
    }

    POINT Centre(const RECT& rc) const { return POINT { (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2 }; }

    int Origin() const
    {
        POINT origin {};
        EXPECT_TRUE(SendMessage(list, LVM_GETORIGIN, 0, reinterpret_cast<LPARAM>(&origin)));
        return origin.y;
    }
};

TEST_F(ListViewIconTest, IconsLieInLinesAtTheSpacingAndAreHitThere)
{
    MakeIconList(10);
    struct Case {
        int item;
        int left;
        int top;
    } const cases[] = { { 0, 0, 0 }, { 1, 45, 0 }, { 3, 135, 0 }, { 4, 0, 45 }, { 6, 90, 45 } };
    for (const Case& c : cases) {
        POINT at {};
        EXPECT_TRUE(ListView_GetItemPosition(list, c.item, &at)) << c.item;
        EXPECT_EQ(at.x, c.left) << c.item;
        EXPECT_EQ(at.y, c.top) << c.item;
        const RECT icon = ItemIcon(c.item);
        EXPECT_EQ(icon.right - icon.left, 32) << c.item;
        // The picture is centred across its 45-pixel cell, leaving (45 - 32) / 2 = 6 pixels on the
        // left; item 1 starts at 45 + 6 = 51.
        EXPECT_EQ(icon.left, c.left + (45 - 32) / 2) << c.item;
        LVHITTESTINFO hit {};
        hit.pt = Centre(icon);
        EXPECT_EQ(ListView_HitTest(list, &hit), c.item);
        EXPECT_EQ(hit.flags, static_cast<UINT>(LVHT_ONITEMICON)) << c.item;
    }
    // The column past the last full one, the gap beside an icon and the place of a missing item hit nothing.
    for (const POINT p : { POINT { 181, 10 }, POINT { 2, 20 }, POINT { 130, 95 } }) {
        LVHITTESTINFO hit {};
        hit.pt = p;
        EXPECT_EQ(ListView_HitTest(list, &hit), -1) << p.x << "," << p.y;
    }
    EXPECT_FALSE(SendMessage(list, LVM_GETSUBITEMRECT, 0, 0));
    // In the icon view this message gives the number of all items, not how many fit in the window.
    EXPECT_EQ(SendMessage(list, LVM_GETCOUNTPERPAGE, 0, 0), 10);
}

// Follows selection and scroll position together, first for the mouse and the keys and then for
// changes made by the program.
TEST_F(ListViewIconTest, ClicksAndArrowsSelectWithNotificationsAndScrollTheIconIntoView)
{
    MakeIconList(20); // five lines, two in view
    Input::Click(Screen(Centre(ItemIcon(1))));
    Pump();
    auto notes = Take();
    EXPECT_TRUE(Logged(notes, "LVN_ITEMCHANGED 1 new=0x3 old=0x0")) << ::testing::PrintToString(notes);
    EXPECT_EQ(ListView_GetNextItem(list, -1, LVNI_SELECTED), 1);

    struct Case {
        int vk;
        int selected;
        int origin; // the view's top in pixels
    } const cases[] = {
        { VK_RIGHT, 2, 0 }, { VK_DOWN, 6, 0 }, { VK_DOWN, 10, 45 }, { VK_LEFT, 9, 45 }, { VK_DOWN, 13, 90 },
        { VK_DOWN, 17, 135 }, { VK_DOWN, 17, 135 }, { VK_END, 19, 135 }, { VK_RIGHT, 19, 135 }, { VK_HOME, 0, 0 },
        { VK_UP, 0, 0 }, { VK_LEFT, 0, 0 },
    };
    for (const Case& c : cases) {
        Input::Key(c.vk);
        Pump();
        EXPECT_EQ(ListView_GetNextItem(list, -1, LVNI_SELECTED), c.selected) << c.vk;
        EXPECT_EQ(Origin(), c.origin) << c.vk;
    }

    // A program's selection is notified too, and LVM_ENSUREVISIBLE scrolls an item below the view into it.
    Take();
    ListView_SetItemState(list, 18, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_TRUE(Logged(Take(), "LVN_ITEMCHANGED 18 new=0x3 old=0x0"));
    EXPECT_TRUE(ListView_EnsureVisible(list, 18, FALSE));
    EXPECT_EQ(Origin(), 135);
    const RECT icon = ItemIcon(18);
    // The icon sits 2 pixels below the top of its line, and the second line in view begins at 45.
    EXPECT_EQ(icon.top, 2 + 45); // its line is the second in view
    SCROLLINFO si { sizeof si, SIF_ALL, 0, 0, 0, 0, 0 };
    ASSERT_TRUE(GetScrollInfo(list, SB_VERT, &si));
    // The scroll bar counts lines, not pixels: five lines give the range 0 to 4, and the origin of
    // 135 is position 3.
    EXPECT_EQ(si.nMax, 4);
    EXPECT_EQ(si.nPos, 3);
    SendMessage(list, WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(Origin(), 0);
}

// Compares the same pixel in the middle of the icon before and after selecting it, with checks
// that the space beside it and the next icon stay as they were.
TEST_F(ListViewIconTest, ASelectedIconIsDrawnBlendedWithTheSelectionWhileFocused)
{
    MakeIconList(3);
    // The list needs the keyboard focus first, since the blend is expected of a selection in a
    // focused list.
    SetFocus(list);
    Pump();
    const RECT plain = ItemIcon(0);
    EXPECT_EQ(testsupport::ClientPixel(list, plain.left + 16, plain.top + 16), kIconColour);
    ListView_SetItemState(list, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    Pump();
    const COLORREF selected = testsupport::ClientPixel(list, plain.left + 16, plain.top + 16);
    EXPECT_NE(selected, kIconColour);
    // The highlight is read from the system because users can change it. The icon's blue is 0, so
    // a highlight with blue 200 would give 100; the tolerance of 2 allows for rounding in the
    // blend.
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    // Half way between the icon and the selection colour.
    EXPECT_NEAR(GetBValue(selected), (GetBValue(kIconColour) + GetBValue(highlight)) / 2, 2);
    // Three pixels to the left of the picture the window colour must remain, so the selection
    // colours the icon only and not its whole cell.
    EXPECT_EQ(testsupport::ClientPixel(list, plain.left - 3, plain.top + 16), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(testsupport::ClientPixel(list, ItemIcon(1).left + 16, ItemIcon(1).top + 16), kIconColour);
}
