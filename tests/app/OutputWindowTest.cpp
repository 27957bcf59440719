// The Message Output window: lines appended with their local time, code and text, and a double click that shows
// the selected line in Error Message Information.
#include "StartupFixture.h"

#include "app/ErrorMessageInfoDlg.h"
#include "app/TessarinView.h"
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

CListCtrl& Output() { return Frame()->m_listOutput; }

// The rows' cells, without the selection and focus marks.
std::vector<std::string> Cells()
{
    std::vector<std::string> cells;
    for (const std::string& row : testsupport::ListRows(Output().m_hWnd))
        cells.push_back(row.substr(2));
    return cells;
}

int ImageOf(int item)
{
    LVITEM lvi {};
    lvi.mask = LVIF_IMAGE;
    lvi.iItem = item;
    Output().GetItem(&lvi);
    return lvi.iImage;
}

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
    for (int i = 0; i < page + 3; ++i)
        Frame()->InsertOutputLine(at, i, "more");
    testsupport::Pump();
    EXPECT_EQ(Output().GetTopIndex(), 0);
    EXPECT_EQ(Output().GetItemCount(), page + 6);
    EXPECT_EQ(Cells().back(), "2014/03/03  09:05:07 | " + std::to_string(page + 2) + " | more");
}

} // namespace
