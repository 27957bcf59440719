// The marks of the drop-list and arrow types on paper: filled triangles from polygon regions.
#include "GridTestSupport.h"

#include "grid/DropListCellType.h"
#include "grid/GridCellType.h"
#include "grid/GridPrintLayout.h"

#include "support/Harness.h"
#include "support/PrintCapture.h"

#include "afx/Dc.h"
#include "win/printer.h"

#include <string>
#include <vector>

namespace {

constexpr int kDropList = 1;
constexpr int kArrows = 3;

// Three cells of 60 x 20 on the screen printed at twice that size, one page: a drop list and two arrow cells.
struct PrintedMarksFixture : ::testing::Test {
    CGridWnd grid;
    std::vector<int> blackPerColumn;

    void SetUp() override
    {
        grid.SetColumnCount(3);
        grid.SetRowCount(1);
        for (int col = 0; col < 3; ++col)
            grid.SetColumnWidth(col, 60);
        grid.GetPrintLayout()->m_fPrintScale = 2.0f;
    }
    void Type(int col, int index, int style, bool readOnly = false)
    {
        CGridCell cell;
        grid.GetCell(col, 0, &cell);
        cell.SetCellTypeIndex(index);
        cell.SetCellTypeStyle(style);
        cell.SetReadOnly(readOnly ? 1 : 0);
        grid.SetCell(col, 0, &cell);
    }
    // Prints the row's cells at 120 x 40 each; the page as captured.
    const testsupport::CapturedPage& Print()
    {
        const HDC printer = CreateDC(win::printer::kDriverName, win::printer::kDeviceName, nullptr, nullptr);
        EXPECT_NE(printer, nullptr);
        const std::string pdf = testsupport::Folders().home + "/marks.pdf";
        DOCINFO doc = {sizeof(DOCINFO), "Marks", pdf.c_str(), nullptr, 0};
        EXPECT_GT(StartDoc(printer, &doc), 0);
        StartPage(printer);
        CDC dc;
        dc.Attach(printer);
        for (int col = 0; col < 3; ++col) {
            CGridCell cell;
            grid.GetCellWithDefaults(col, 0, &cell);
            RECT rect = {col * 120, 0, col * 120 + 120, 40};
            grid.GetCellType(col, 0)->OnDraw(&dc, &rect, col, 0, &cell, 0, 0);
        }
        dc.Detach();
        EndPage(printer);
        EndDoc(printer);
        DeleteDC(printer);
        return testsupport::PrintCapture::Pages().back();
    }
    static bool Black(COLORREF c) { return c == RGB(0, 0, 0); }
    // Black pixels of each column of [left, right) over rows [top, bottom), grid lines left out.
    std::vector<int> Columns(const testsupport::CapturedPage& page, int left, int right, int top, int bottom)
    {
        const int off = (250 * testsupport::kTestDpi + 500) / 1000;
        std::vector<int> heights;
        for (int x = left; x < right; ++x) {
            int n = 0;
            for (int y = top; y < bottom; ++y)
                n += Black(page.At(x, y, off, off));
            heights.push_back(n);
        }
        return heights;
    }
    // The inked columns' heights, in order, empty columns at both ends dropped.
    static std::vector<std::vector<int>> Runs(const std::vector<int>& heights)
    {
        std::vector<std::vector<int>> runs;
        bool open = false;
        for (const int h : heights) {
            if (h == 0) {
                open = false;
                continue;
            }
            if (!open)
                runs.emplace_back();
            open = true;
            runs.back().push_back(h);
        }
        return runs;
    }
};

TEST_F(PrintedMarksFixture, ArrowsGoToPaperAsTrianglesPointingTheirWay)
{
    Type(0, kArrows, 0x20);
    Type(1, kArrows, 0);
    Type(2, kArrows, 0x80);
    const testsupport::CapturedPage& page = Print();
    struct Case {
        int col;
        size_t arrows;
        bool right;
    };
    for (const Case c : {Case {0, 1, false}, Case {1, 1, true}, Case {2, 2, false}}) {
        SCOPED_TRACE(c.col);
        const auto runs = Runs(Columns(page, c.col * 120 + 2, c.col * 120 + 117, 2, 37));
        ASSERT_EQ(runs.size(), c.arrows);
        for (const auto& run : runs) {
            // At twice the size: a base of about 16 pixels narrowing to the tip over about 8 columns.
            EXPECT_GE(run.size(), 6u);
            const int base = c.right ? run.front() : run.back();
            const int tip = c.right ? run.back() : run.front();
            EXPECT_GE(base, 14);
            EXPECT_LE(tip, 4);
            for (size_t i = 1; i < run.size(); ++i) {
                if (c.right)
                    EXPECT_LE(run[i], run[i - 1]);
                else
                    EXPECT_GE(run[i], run[i - 1]);
            }
        }
    }
}

TEST_F(PrintedMarksFixture, ADropListPrintsItsButtonWithADownwardTriangle)
{
    Type(0, kDropList, 0);
    Type(1, kDropList, 0, true);
    Type(2, kDropList, 0x200);
    const int button = 2 * static_cast<CDropListCellType*>(grid.GetCellTypeObject(kDropList))->GetButtonWidth();
    ASSERT_GT(button, 10);
    const testsupport::CapturedPage& page = Print();
    const int off = (250 * testsupport::kTestDpi + 500) / 1000;
    // The triangle lies between 3/10 and 7/10 of the button and 5/12 and 7/12 of the row: rows shorten downwards.
    const int left = 118 - button;
    std::vector<int> rows;
    for (int y = 12; y < 28; ++y) {
        int n = 0;
        for (int x = left + button / 5; x < left + button * 4 / 5; ++x)
            n += Black(page.At(x, y, off, off));
        rows.push_back(n);
    }
    const auto bands = Runs(rows);
    ASSERT_EQ(bands.size(), 1u) << "one triangle";
    EXPECT_GE(bands[0].front(), button / 3);
    EXPECT_LE(bands[0].back(), 3);
    for (size_t i = 1; i < bands[0].size(); ++i)
        EXPECT_LE(bands[0][i], bands[0][i - 1]);
    // A read-only cell's triangle is grey; a cell with its button only when current prints none.
    int grey = 0;
    for (int y = 12; y < 28; ++y)
        for (int x = 120 + left; x < 120 + left + button; ++x)
            grey += page.At(x, y, off, off) == RGB(128, 128, 128);
    EXPECT_GT(grey, button / 2);
    const auto third = Columns(page, 240 + left + button / 5, 240 + left + button * 4 / 5, 12, 28);
    EXPECT_TRUE(Runs(third).empty());
}

} // namespace
