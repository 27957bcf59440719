#include "GridTestSupport.h"

#include "grid/GridCornerButton.h"
#include "grid/GridHScrollBar.h"
#include "grid/GridSideHeading.h"
#include "grid/GridTopHeading.h"
#include "grid/GridVScrollBar.h"

#include "support/PixelGrab.h"
#include "support/Pump.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// A grid that counts its layouts and the view moves it is told of, and can refuse them.
class CountingGrid : public CGridWnd {
public:
    int layouts = 0;
    int canViewMove = 1;
    std::vector<std::string> moves;
    // When set, every layout pass flips the cell area's height between roomy and cramped, as a bar that appears and
    // disappears would.
    bool flicker = false;

    void OnAdjustComponentSizes(RECT*, RECT*, RECT*, RECT*, RECT*, RECT*, RECT*) override
    {
        ++layouts;
        if (flicker)
            GetSettings()->m_nCellAreaHeight = layouts % 2 ? 30 : 500;
    }
    int OnCanViewMove(int oldLeft, int oldTop, int newLeft, int newTop) override
    {
        moves.push_back("can " + std::to_string(oldLeft) + "," + std::to_string(oldTop) + "->"
            + std::to_string(newLeft) + "," + std::to_string(newTop));
        return canViewMove;
    }
    void OnTopRowChange(int oldTop, int newTop) override
    {
        moves.push_back("top " + std::to_string(oldTop) + "->" + std::to_string(newTop));
    }
    void OnLeftColChange(int oldLeft, int newLeft) override
    {
        moves.push_back("left " + std::to_string(oldLeft) + "->" + std::to_string(newLeft));
    }
};

// A 300 x 200 grid as a plain child window (initialised from the start).
struct WindowFixture : ::testing::Test {
    CWnd parent;
    std::unique_ptr<CountingGrid> grid = std::make_unique<CountingGrid>();
    CGridSettings* s = nullptr;
    int v = 0, b = 0;

    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "Parent", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300,
            nullptr, nullptr));
        ASSERT_TRUE(grid->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &parent, 10));
        s = grid->GetSettings();
        v = s->m_nVScrollWidth;
        b = s->m_nHScrollHeight;
        ASSERT_GT(v, 0);
        ASSERT_GT(b, 0);
    }
    void TearDown() override
    {
        grid->DestroyWindow();
        grid.reset();
        parent.DestroyWindow();
    }
    CRect RectOf(CWnd* pane)
    {
        CRect rect;
        pane->GetWindowRect(&rect);
        grid->ScreenToClient(&rect);
        return rect;
    }
    void Shape(int cols, int colWidth, int rows, int tabs)
    {
        grid->SetColumnCount(cols);
        for (int col = 0; col < cols; ++col)
            grid->SetColumnWidth(col, colWidth);
        grid->SetRowCount(rows);
        s->m_nTabWidth = tabs;
    }
};

TEST_F(WindowFixture, PanesFollowWhatOverflows)
{
    // Room for the cells: 260 x 180 (side heading 40, top heading 20).
    const struct {
        const char* name;
        int cols, colWidth, rows, tabs;
        CRect cells, tabStrip, hBar, vBar;
        int relayouts;
    } cases[] = {
        {"everything fits, no tabs", 3, 50, 5, 0, {40, 20, 300, 200}, {0, 200, 0, 200}, {0, 200, 300, 200},
            {300, 0, 300, 200}, 1},
        // The strip takes the whole bottom strip; no horizontal bar.
        {"tabs and fitting columns", 3, 50, 5, 100, {40, 20, 300, 200 - b}, {0, 200 - b, 306, 200},
            {306, 200 - b, 306, 200}, {300, 0, 300, 200 - b}, 1},
        // The tab strip keeps its width left of the horizontal bar.
        {"tabs and wide columns", 4, 80, 5, 100, {40, 20, 300, 200 - b}, {0, 200 - b, 100, 200},
            {100, 200 - b, 300, 200}, {300, 0, 300, 200 - b}, 1},
        {"rows overflow", 3, 50, 20, 0, {40, 20, 300 - v, 200}, {0, 200, 0, 200}, {0, 200, 300 - v, 200},
            {300 - v, 0, 300, 200}, 2},
        // The rows fill the full height exactly; the horizontal bar takes some of it, so the last row can only be
        // reached by scrolling: the largest top row leaves 0 and the grid lays itself out again.
        {"columns overflow, rows fill the height", 4, 80, 9, 0, {40, 20, 300, 200 - b}, {0, 200 - b, 0, 200},
            {0, 200 - b, 300, 200}, {300, 0, 300, 200 - b}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        grid->SetRowCount(0);
        Shape(c.cols, c.colWidth, c.rows, c.tabs);
        grid->LayoutPanes(); // from a fresh largest top row of 0
        grid->layouts = 0;
        s->m_nMaxTopRow = 0;
        s->m_nTopRow = 0;
        grid->LayoutPanes();
        EXPECT_EQ(RectOf(grid->GetCellArea()), c.cells);
        EXPECT_EQ(RectOf(grid->GetSheetTabs()), c.tabStrip);
        EXPECT_EQ(RectOf(grid->GetHScrollBar()), c.hBar);
        EXPECT_EQ(RectOf(grid->GetVScrollBar()), c.vBar);
        EXPECT_EQ(RectOf(grid->GetTopHeading()), CRect(40, 0, c.cells.right, 20));
        EXPECT_EQ(RectOf(grid->GetSideHeading()), CRect(0, 20, 40, c.cells.bottom));
        EXPECT_EQ(RectOf(grid->GetCornerButton()), CRect(0, 0, 40, 20));
        EXPECT_EQ(s->m_nCellAreaWidth, c.cells.Width());
        EXPECT_EQ(s->m_nCellAreaHeight, c.cells.Height());
        EXPECT_EQ(grid->layouts, c.relayouts);
        // The configured sizes survive a layout that hid the bars.
        EXPECT_EQ(s->m_nVScrollWidth, v);
        EXPECT_EQ(s->m_nHScrollHeight, b);
        EXPECT_EQ(s->m_nTabWidth, c.tabs);
    }
}

TEST_F(WindowFixture, ABarThatFlickersBetweenTwoLayoutsEndsAfterOneNestedPass)
{
    Shape(3, 50, 5, 0);
    grid->flicker = true;
    for (int call = 0; call < 3; ++call) {
        grid->layouts = 0;
        grid->LayoutPanes();
        EXPECT_EQ(grid->layouts, 2) << call;
    }
    // A resize lays out the same way.
    grid->layouts = 0;
    grid->MoveWindow(0, 0, 280, 190);
    EXPECT_EQ(grid->layouts, 2);
}

TEST_F(WindowFixture, PaintFillsTheBoxWhereBothBarsMeet)
{
    Shape(6, 80, 30, 0);
    grid->Invalidate();
    testsupport::Pump();
    EXPECT_EQ(testsupport::ClientPixel(grid->m_hWnd, 300 - v / 2, 200 - b / 2), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(RectOf(grid->GetCellArea()), CRect(40, 20, 300 - v, 200 - b));
}

// ---- scrolling, without a window: five rows of 20 show in a 200 x 100 cell area ----

struct ScrollFixture : ::testing::Test {
    CountingGrid grid;
    CGridSettings* s = grid.GetSettings();
    void SetUp() override
    {
        s->m_nCellAreaWidth = 200;
        s->m_nCellAreaHeight = 100;
        s->m_nDefaultColWidth = 50;
        grid.SetColumnCount(10);
        grid.SetRowCount(20);
    }
};

TEST_F(ScrollFixture, StepsPagesAndEnds)
{
    EXPECT_EQ(s->m_nMaxTopRow, 15);
    EXPECT_EQ(s->m_nMaxLeftCol, 6);
    const struct {
        int kind, from, to;
    } rowSteps[] = {
        {0, 0, 0}, {0, 5, 4}, {1, 5, 6}, {2, 10, 5}, {3, 5, 10}, {3, 12, 15}, {4, 9, 0}, {5, 3, 15}, {6, 7, 7},
    };
    for (const auto& step : rowSteps) {
        s->m_nTopRow = s->m_nPrevTopRow = step.from;
        grid.MoveTopRow(step.kind);
        EXPECT_EQ(s->m_nTopRow, step.to) << "kind " << step.kind << " from " << step.from;
    }
    const struct {
        int kind, from, to;
    } colSteps[] = {
        {0, 3, 2}, {0, 0, 0}, {1, 3, 4}, {1, 6, 6}, {2, 6, 1}, {3, 0, 5}, {4, 5, 0}, {5, 0, 6},
    };
    for (const auto& step : colSteps) {
        s->m_nLeftCol = s->m_nPrevLeftCol = step.from;
        grid.MoveLeftCol(step.kind);
        EXPECT_EQ(s->m_nLeftCol, step.to) << "kind " << step.kind << " from " << step.from;
    }

    // Rows of height 0 are stepped over.
    grid.SetRowHeight(4, 0);
    grid.SetRowHeight(3, 0);
    s->m_nTopRow = 5;
    grid.MoveTopRow(0);
    EXPECT_EQ(s->m_nTopRow, 2);
    grid.MoveTopRow(1);
    EXPECT_EQ(s->m_nTopRow, 5);
}

TEST_F(ScrollFixture, TheLastRowStaysAndNothingToScrollAnswersOne)
{
    s->m_nCellAreaHeight = 10; // one row at a time: the last row can be the top row
    grid.SetRowCount(5);
    ASSERT_EQ(s->m_nMaxTopRow, 4);
    EXPECT_EQ(grid.SetTopRow(4), 0);
    grid.moves.clear();
    EXPECT_EQ(grid.MoveTopRow(1), 0);
    EXPECT_EQ(s->m_nTopRow, 4);
    EXPECT_TRUE(grid.moves.empty());

    grid.SetColumnCount(0);
    EXPECT_EQ(grid.MoveLeftCol(1), 1);
    grid.SetRowCount(0);
    EXPECT_EQ(grid.MoveTopRow(4), 1);
}

TEST_F(ScrollFixture, SetTopRowAndLeftColAskClampAndTell)
{
    EXPECT_EQ(grid.SetTopRow(0), 0);
    EXPECT_TRUE(grid.moves.empty());
    grid.canViewMove = 0;
    EXPECT_EQ(grid.SetTopRow(3), 2);
    EXPECT_EQ(s->m_nTopRow, 0);
    grid.canViewMove = 1;
    grid.moves.clear();
    EXPECT_EQ(grid.SetTopRow(99), 0);
    EXPECT_EQ(s->m_nTopRow, 15);
    EXPECT_EQ(grid.SetLeftCol(2), 0);
    EXPECT_EQ(gridtest::Join(grid.moves), "can 0,0->0,15 | top 0->15 | can 0,15->2,15 | left 0->2");
    EXPECT_EQ(s->m_nPrevTopRow, 15);

    // Never among the locked rows.
    grid.SetLockedRowCount(2);
    s->m_nTopRow = 5;
    EXPECT_EQ(grid.SetTopRow(0), 0);
    EXPECT_EQ(s->m_nTopRow, 2);
}

TEST_F(ScrollFixture, ARequestedRowOrColumnScrollsIntoView)
{
    const auto scrollTo = [&](int row) {
        s->m_nRequestedRow = row;
        grid.ScrollRequestedRowIntoView();
        return s->m_nTopRow;
    };
    // Per-row heights: row 9 at the bottom of the five rows that fit.
    EXPECT_EQ(scrollTo(9), 5);
    EXPECT_EQ(scrollTo(7), 5); // already in view
    EXPECT_EQ(scrollTo(2), 2);
    grid.SetRowHeight(9, 60);
    EXPECT_EQ(scrollTo(9), 7);
    // Uniform rows of 25: four fit.
    grid.SetUniformRowHeights(TRUE);
    grid.SetRowHeight(0, 25);
    s->m_nTopRow = 0;
    EXPECT_EQ(scrollTo(9), 6);
    EXPECT_EQ(scrollTo(8), 6);

    const auto scrollToCol = [&](int col) {
        s->m_nRequestedCol = col;
        grid.ScrollRequestedColIntoView();
        return s->m_nLeftCol;
    };
    EXPECT_EQ(scrollToCol(5), 2);
    EXPECT_EQ(scrollToCol(1), 1);
    EXPECT_EQ(scrollToCol(9), 6);
}

} // namespace

namespace {

int TextWidth(LPCTSTR text)
{
    CClientDC dc(nullptr);
    CRect rect(0, 0, 0, 0);
    dc.DrawText(text, -1, &rect, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    return rect.Width();
}

int WidthOf(CGridWnd& grid, int col)
{
    int width = -1;
    grid.GetColumnWidth(col, &width);
    return width;
}

TEST_F(ScrollFixture, BestFitWidthsFromTheCellsText)
{
    EXPECT_EQ(grid.FitColumnWidths(3, 2, 0, 0), 3);
    EXPECT_EQ(grid.FitColumnWidths(-2, 2, 0, 0), 1);
    EXPECT_EQ(grid.FitColumnWidths(0, 10, 0, 0), 2);

    grid.SetCellText(0, 0, "short");
    grid.SetCellText(0, 19, "a much longer text in the last row");
    grid.SetCellText(1, -1, "a long heading over column one");
    grid.SetCellText(1, 0, "x");
    ASSERT_EQ(grid.FitColumnWidths(0, 2, 0, 0), 0);
    EXPECT_EQ(WidthOf(grid, 0), TextWidth("a much longer text in the last row") + 6 + 2); // every row scanned
    EXPECT_EQ(WidthOf(grid, 1), TextWidth("x") + 6 + 2); // headings only with flag 1
    EXPECT_EQ(WidthOf(grid, 2), 6 + 2); // empty cells measure 6
    EXPECT_EQ(grid.FitColumnWidths(0, 1, 1, 1), 0); // one row scanned: the heading row
    EXPECT_EQ(WidthOf(grid, 0), 8);
    EXPECT_EQ(WidthOf(grid, 1), TextWidth("a long heading over column one") + 8);
    EXPECT_EQ(grid.FitColumnWidths(0, 0, 2, 1), 0); // the heading and row 0
    EXPECT_EQ(WidthOf(grid, 0), TextWidth("short") + 8);

    // Nothing to measure: 3 + 2.
    grid.SetRowCount(0);
    EXPECT_EQ(grid.FitColumnWidths(2, 2, 0, 0), 0);
    EXPECT_EQ(WidthOf(grid, 2), 5);
    grid.SetRowCount(20);

    // Wider than the room (300 without a cell area): the room.
    grid.SetCellText(3, 0, "a text far too long for any column of the grid, a text far too long for any column");
    ASSERT_GT(TextWidth(grid.GetCellText(3, 0)), 300);
    grid.FitColumnWidths(3, 3, 0, 0);
    EXPECT_EQ(WidthOf(grid, 3), 300);
}

TEST_F(WindowFixture, ProportionalWidthsFillTheCellArea)
{
    Shape(3, 0, 5, 0);
    grid->SetColumnWidth(0, 10);
    grid->SetColumnWidth(1, 20);
    grid->SetColumnWidth(2, 30);
    s->m_bInitialised = 0;
    ASSERT_EQ(grid->FitColumnsToWidth(0, 2), 0);
    // The cell area is 260 wide; 260 / 60 as a float times each width, truncated; the last takes the remainder.
    EXPECT_EQ(WidthOf(*grid, 0), 43);
    EXPECT_EQ(WidthOf(*grid, 1), 86);
    EXPECT_EQ(WidthOf(*grid, 2), 131);
    EXPECT_EQ(s->m_bInitialised, 0);

    for (int col = 0; col < 3; ++col)
        grid->SetColumnWidth(col, 0);
    ASSERT_EQ(grid->FitColumnsToWidth(0, 2), 0);
    EXPECT_EQ(WidthOf(*grid, 0), 86);
    EXPECT_EQ(WidthOf(*grid, 1), 86);
    EXPECT_EQ(WidthOf(*grid, 2), 88);

    for (const int mark : {0, 1}) {
        s->m_bInitialised = mark;
        for (const auto& range : {std::pair {-1, 2}, {2, 1}, {0, 3}}) {
            EXPECT_EQ(grid->FitColumnsToWidth(range.first, range.second), 1);
            EXPECT_EQ(s->m_bInitialised, mark);
        }
    }
    EXPECT_EQ(WidthOf(*grid, 2), 88);
}

} // namespace
