// The Message Output window: lines appended with their local time, code and text, and a double click that shows
// the selected line in Error Message Information.
#include "StartupFixture.h"

#include "app/ErrorMessageInfoDlg.h"
#include "app/TessarinView.h"
#include "resources/resource.h"
#include "support/DialogScript.h"
#include "support/FixedClock.h"
#include "support/Input.h"
#include "support/ListDump.h"
#include "support/Pump.h"

#include <string>
#include <vector>

namespace {

using namespace apptest;
using testsupport::DialogScript;
using testsupport::Input;

// DYNAMIC_DOWNCAST yields null when the active view is of another class, and the tests dereference
// the result unchecked, so StartProgram must have succeeded before either helper is used.
CTessarinView* View() { return DYNAMIC_DOWNCAST(CTessarinView, Frame()->GetActiveView()); }
CListCtrl& Output() { return Frame()->m_listOutput; }

// The rows' cells, without the selection and focus marks.
std::vector<std::string> Cells()
{
    std::vector<std::string> cells;
    // Each row starts with two mark characters; substr(2) drops them and would throw
    // std::out_of_range on a shorter row.
    for (const std::string& row : testsupport::ListRows(Output().m_hWnd))
        cells.push_back(row.substr(2));
    return cells;
}

int ImageOf(int item)
{
    LVITEM lvi {};
    // GetItem fills in just the fields named by the mask; iSubItem stays 0 from the initialiser,
    // so the image is that of the first column.
    lvi.mask = LVIF_IMAGE;
    lvi.iItem = item;
    Output().GetItem(&lvi);
    return lvi.iImage;
}

// A screen point inside a cell of a line.
POINT CellPoint(int item, int column)
{
    CRect cell;
    // The rectangle is in the list's client coordinates, which Input::At turns into a screen
    // point; 4 pixels in from the left edge keeps the point inside the cell, halfway down the row.
    Output().GetSubItemRect(item, column, LVIR_LABEL, cell);
    return Input::At(Output().m_hWnd, cell.left + 4, cell.CenterPoint().y);
}

// Calls the frame directly with a ready-made time, so the clock and the view's AddOutputMessage
// play no part here.
TEST_F(StartupTest, OutputLinesShowTimeCodeAndTextInOrderWithoutScrolling)
{
    ASSERT_TRUE(StartProgram({ "/Embedding" }));
    testsupport::Pump();
    const CTime at(2014, 3, 3, 9, 5, 7); // local time
    struct Line {
        int code;
        const char* text;
        const char* cells;
    };
    // Trailing spaces must survive, a negative code keeps its sign, and the percent signs must
    // come out literally, which fails if the text is ever used as a format string.
    const Line lines[] = {
        { 0, "Cannot get response from network. ", "2014/03/03  09:05:07 | 0 | Cannot get response from network. " },
        { 101, "Cannot add new device to network because the network is full.",
            "2014/03/03  09:05:07 | 101 | Cannot add new device to network because the network is full." },
        { -5, "100% sure: %s %d %n", "2014/03/03  09:05:07 | -5 | 100% sure: %s %d %n" },
    };
    for (const Line& line : lines)
        Frame()->InsertOutputLine(at, line.code, line.text);
    testsupport::Pump();
    std::vector<std::string> expected;
    for (const Line& line : lines)
        expected.push_back(line.cells);
    EXPECT_EQ(Cells(), expected);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ImageOf(i), 0) << i;

    // Lines beyond the visible ones go below them; the list stays where it is.
    const int page = Output().GetCountPerPage();
    ASSERT_GT(page, 0);
    // Three rows exist already, so this overfills the page by six: with a page of 10 it adds codes
    // 0 to 12, giving 16 rows, the last with code 12.
    for (int i = 0; i < page + 3; ++i)
        Frame()->InsertOutputLine(at, i, "more");
    testsupport::Pump();
    EXPECT_EQ(Output().GetTopIndex(), 0);
    EXPECT_EQ(Output().GetItemCount(), page + 6);
    EXPECT_EQ(Cells().back(), "2014/03/03  09:05:07 | " + std::to_string(page + 2) + " | more");
}

TEST_F(StartupTest, AddOutputMessageStampsTheLineWithTheLocalTime)
{
    ASSERT_TRUE(StartProgram({ "/Embedding" }));
    testsupport::Pump();
    struct Case {
        WORD utc[6]; // year, month, day, hour, minute, second
        // Added to UTC to get local time: 00:10 with -300 is 19:10 of the day before.
        int offsetMinutes;
        const char* time;
    };
    const Case cases[] = {
        { { 2014, 3, 3, 8, 5, 7 }, 60, "2014/03/03  09:05:07" },
        { { 2014, 3, 2, 23, 30, 0 }, 60, "2014/03/03  00:30:00" }, // a day later than UTC
        { { 2014, 3, 3, 0, 10, 0 }, -300, "2014/03/02  19:10:00" }, // a day earlier than UTC
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        testsupport::SetFixedClock(c.utc[0], c.utc[1], c.utc[2], c.utc[3], c.utc[4], c.utc[5], c.offsetMinutes);
        View()->AddOutputMessage(104, "Cannot get response from MPU. ");
        expected.push_back(std::string(c.time) + " | 104 | Cannot get response from MPU. ");
    }
    // The rows pile up over the cases and are compared together, so moving the clock must not
    // alter the times of earlier rows.
    EXPECT_EQ(Cells(), expected);
}

TEST_F(StartupTest, DoubleClickingALineShowsItInErrorMessageInformation)
{
    ASSERT_TRUE(StartProgram({ "/Embedding" }));
    testsupport::SetFixedClock(2014, 3, 3, 8, 5, 7);
    std::string longText = "first line\r\nsecond line\r\n";
    // Starting from 25 characters, 832 appends of 12 give 10009; the resize then cuts the text to
    // exactly 10000. The dialog has to show all of it, line breaks included.
    while (longText.size() < 10000)
        longText += "no response ";
    longText.resize(10000);
    View()->AddOutputMessage(103, "Cannot get response from network. ");
    View()->AddOutputMessage(-5, longText.c_str());
    View()->AddOutputMessage(108, "Cannot change the work mode to Online.");
    testsupport::Pump();

    // Queued before the double click because the dialog is modal: the script has to be waiting
    // when it opens.
    DialogScript::Expect("Error Message Information", [&](DialogScript& dialog) {
        EXPECT_EQ(dialog.Text(IDC_TIME), "2014/03/03  09:05:07");
        EXPECT_EQ(dialog.Text(IDC_CODE), "-5");
        EXPECT_EQ(dialog.Text(IDC_DESCRIPTION), longText);
        EXPECT_EQ(dialog.Text(IDC_ACTION), "");
        dialog.Click(IDOK);
    });
    // The middle line is clicked, so picking the first or last one by mistake would show code 103
    // or 108 instead of -5.
    Input::DoubleClick(CellPoint(1, 2));
    testsupport::Pump();
    // Zero means the scripted dialog really appeared; without this check, a double click that
    // opened nothing would go unnoticed.
    EXPECT_EQ(testsupport::PendingModalSteps(), 0u);
    EXPECT_TRUE(::IsWindowEnabled(Frame()->m_hWnd)); // Close gave the main window back

    // Below the lines nothing is selected any more, and nothing opens.
    CRect last;
    // Item 2 is the last line, so 4 pixels under its bottom edge is empty list area.
    Output().GetItemRect(2, last, LVIR_BOUNDS);
    Input::DoubleClick(Input::At(Output().m_hWnd, 40, last.bottom + 4));
    testsupport::Pump();
    EXPECT_EQ(Output().GetSelectedCount(), 0u);
}

TEST_F(StartupTest, ADoubleClickShowsTheFirstSelectedLineWhateverHasTheFocus)
{
    ASSERT_TRUE(StartProgram({ "/Embedding" }));
    for (const int code : { 1, 2, 3 })
        View()->AddOutputMessage(code, "line");
    testsupport::Pump();
    Output().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    // Rows 1 and 2 are now both selected and row 2 has the focus. Row 1 carries code 2, so the
    // expected "2" tells the first selected row from the focused one, which would give "3".
    Output().SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    DialogScript::Expect("Error Message Information", [&](DialogScript& dialog) {
        EXPECT_EQ(dialog.Text(IDC_CODE), "2");
        dialog.Ok();
    });
    // The list's own notification, through the bar and the frame to the view.
    NMITEMACTIVATE nm {};
    nm.hdr.hwndFrom = Output().m_hWnd;
    nm.hdr.idFrom = IDC_LIST_OUTPUT;
    nm.hdr.code = NM_DBLCLK;
    // With no row named in the notification, the line shown has to come from the list's selection.
    nm.iItem = -1;
    ::SendMessage(::GetParent(Output().m_hWnd), WM_NOTIFY, IDC_LIST_OUTPUT, reinterpret_cast<LPARAM>(&nm));
    // SendMessage returns only once the notification has been handled, so no pump is needed before
    // this check.
    EXPECT_EQ(testsupport::PendingModalSteps(), 0u);
}

TEST_F(StartupTest, TheOutputListScrollsWithTheWheelAndItsColumnsResizeByTheirDividers)
{
    ASSERT_TRUE(StartProgram({ "/Embedding" }));
    for (int i = 0; i < 40; ++i)
        View()->AddOutputMessage(i, "line");
    testsupport::Pump();
    CListCtrl& list = Output();
    CRect client;
    list.GetClientRect(&client);
    const POINT inside = Input::At(list.m_hWnd, client.CenterPoint().x, client.bottom - 4);
    Input::Click(inside); // the wheel turns the list with the focus
    testsupport::Pump();
    // A negative turn moves towards later rows, hence a top index above 0.
    Input::Wheel(inside, -1);
    testsupport::Pump();
    EXPECT_GT(list.GetTopIndex(), 0);

    // The divider between Time and Message Code, dragged 30 pixels to the right.
    const HWND header = list.GetHeaderCtrl()->m_hWnd;
    CRect headerRect;
    ::GetClientRect(header, &headerRect);
    // The first column starts at the header's left edge, so its width is also the x position of
    // its right-hand divider.
    const int divider = list.GetColumnWidth(0);
    const POINT from = Input::At(header, divider - 1, headerRect.CenterPoint().y);
    // The width changes by the distance from the press point to the release point, so grabbing one
    // pixel left of the divider does not affect the 30 pixels gained.
    Input::Drag({ from, POINT { from.x + 10, from.y }, POINT { from.x + 30, from.y } });
    testsupport::Pump();
    // The literal 140 also pins the starting width of the Time column; changing that default means
    // changing this sum, now 170.
    EXPECT_EQ(list.GetColumnWidth(0), 140 + 30);
}

} // namespace
