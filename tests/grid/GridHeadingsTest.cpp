// The heading panes through the running window: heading cells painted, columns and rows sized by dragging their
// edges, a hidden column pulled open, the double-click fit and the sizing answers.
#include "GridTestSupport.h"

#include "grid/GridSideHeading.h"
#include "grid/GridTopHeading.h"

#include "support/Input.h"
#include "support/PixelGrab.h"
#include "support/Pump.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::ClientPixel;
using testsupport::Input;

class HeadingGrid : public CGridWnd {
public:
    std::vector<std::string> calls;
    int topSizingAnswer = 1;
    int OnTopHdgSizing(int* pHeight) override
    {
        calls.push_back("OnTopHdgSizing " + std::to_string(*pHeight));
        return topSizingAnswer;
    }
    int OnSideHdgSizing(int* pWidth) override
    {
        calls.push_back("OnSideHdgSizing " + std::to_string(*pWidth));
        return 0;
    }
    void OnColSized(int col, int* pWidth) override
    {
        calls.push_back("OnColSized " + std::to_string(col) + " " + std::to_string(*pWidth));
    }
    void OnTH_LClicked(int col, int row, int updn, RECT*, POINT*, int processed) override
    {
        calls.push_back("OnTH_LClicked " + std::to_string(col) + " " + std::to_string(row) + " "
            + std::to_string(updn) + " " + std::to_string(processed));
    }
    void OnSH_DClicked(int col, int row, RECT*, POINT*, int processed) override
    {
        calls.push_back("OnSH_DClicked " + std::to_string(col) + " " + std::to_string(row));
    }
    int FitColumnWidths(int firstCol, int lastCol, int rowsToScan, int flags) override
    {
        calls.push_back("Fit " + std::to_string(firstCol) + " " + std::to_string(lastCol) + " "
            + std::to_string(rowsToScan) + " " + std::to_string(flags));
        return CGridWnd::FitColumnWidths(firstCol, lastCol, rowsToScan, flags);
    }
};

// Five columns of 60, twenty rows of 20, one heading row of 20 and one side column of 40.
struct HeadingFixture : ::testing::Test {
    CWnd parent;
    std::unique_ptr<HeadingGrid> grid = std::make_unique<HeadingGrid>();
    CGridSettings* s = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "Parent", WS_POPUP | WS_VISIBLE, 0, 0, 420, 300,
            nullptr, nullptr));
        ASSERT_TRUE(grid->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 280), &parent, 10));
        s = grid->GetSettings();
        grid->SetColumnCount(5);
        grid->SetRowCount(20);
        for (int col = 0; col < 5; ++col)
            grid->SetColumnWidth(col, 60);
        grid->LayoutPanes();
        parent.SetActiveWindow();
        testsupport::Pump();
        grid->calls.clear();
    }
    void TearDown() override
    {
        grid->DestroyWindow();
        grid.reset();
        parent.DestroyWindow();
    }
    HWND Top() const { return grid->GetTopHeading()->m_hWnd; }
    HWND Side() const { return grid->GetSideHeading()->m_hWnd; }
    // Rest on a point (arming its edge), then drag from it to another.
    void DragFrom(HWND pane, POINT from, POINT to)
    {
        Input::Move(Input::At(pane, from.x, from.y));
        testsupport::Pump();
        Input::Drag({Input::At(pane, from.x, from.y), Input::At(pane, to.x, to.y)});
        testsupport::Pump();
    }
    int Width(int col)
    {
        int width = 0;
        grid->GetColumnWidth(col, &width);
        return width;
    }
    int Ink(HWND pane, const RECT& r, COLORREF back)
    {
        int ink = 0;
        for (int y = r.top + 2; y < r.bottom - 2; ++y)
            for (int x = r.left + 2; x < r.right - 2; ++x)
                ink += ClientPixel(pane, x, y) != back;
        return ink;
    }
};

TEST_F(HeadingFixture, HeadingCellsArePaintedThroughTheirTypes)
{
    grid->SetCellText(1, -1, "Name");
    grid->SetCellText(-1, 2, "R3");
    grid->RefreshAll();
    testsupport::Pump();
    RECT named = {}, empty = {}, side = {};
    ASSERT_EQ(grid->GetTopHeading()->GetCellRect(1, -1, &named), 0);
    ASSERT_EQ(grid->GetTopHeading()->GetCellRect(3, -1, &empty), 0);
    EXPECT_EQ(named.left, 60);
    EXPECT_EQ(named.right, 120);
    CGridCell cell;
    grid->GetCellWithDefaults(3, -1, &cell);
    const COLORREF back = cell.GetBackColor();
    EXPECT_EQ(Ink(Top(), empty, back), 0);
    EXPECT_GT(Ink(Top(), named, back), 15);
    ASSERT_EQ(grid->GetSideHeading()->GetCellRect(-1, 2, &side), 0);
    EXPECT_EQ(side.top, 40);
    grid->GetCellWithDefaults(-1, 2, &cell);
    EXPECT_GT(Ink(Side(), side, cell.GetBackColor()), 10);
}

TEST_F(HeadingFixture, ClicksOnHeadingCellsReachTheGrid)
{
    Input::Click(Input::At(Top(), 90, 10));
    Input::DoubleClick(Input::At(Side(), 20, 50));
    testsupport::Pump();
    EXPECT_EQ(grid->calls, (std::vector<std::string> {"OnTH_LClicked 1 -1 1 0", "OnTH_LClicked 1 -1 0 0",
                               "OnSH_DClicked -1 2"}));
}

TEST_F(HeadingFixture, AColumnEdgeDraggedSizesTheColumn)
{
    DragFrom(Top(), {119, 10}, {149, 10});
    EXPECT_EQ(Width(1), 90);
    EXPECT_EQ(Width(0), 60);
    // Each stored width is offered to OnColSized, the last one at the release.
    ASSERT_FALSE(grid->calls.empty());
    EXPECT_EQ(grid->calls.back(), "OnColSized 1 90");

    // A hidden column right of the edge is the one pulled open.
    grid->SetColumnWidth(3, 0);
    grid->calls.clear();
    const int edge = 60 + 90 + 60; // the right edge of column 2
    DragFrom(Top(), {edge, 10}, {edge + 25, 10});
    EXPECT_EQ(Width(2), 60);
    EXPECT_EQ(Width(3), 25);
}

TEST_F(HeadingFixture, SizingModeZeroNeverArms)
{
    s->m_nSizingMode = 0;
    DragFrom(Top(), {119, 10}, {149, 10});
    EXPECT_EQ(Width(1), 60);
    // The press and the release are clicks on the heading cells under them, nothing more.
    EXPECT_EQ(grid->calls, (std::vector<std::string> {"OnTH_LClicked 1 -1 1 0", "OnTH_LClicked 2 -1 0 0"}));
}

TEST_F(HeadingFixture, DoubleClickOnAnEdgeFitsFromTwentyRowsAndTheHeadings)
{
    grid->SetCellText(1, 5, "A much longer text than sixty pixels");
    Input::Move(Input::At(Top(), 119, 10));
    testsupport::Pump();
    Input::DoubleClick(Input::At(Top(), 119, 10));
    testsupport::Pump();
    EXPECT_EQ(std::count(grid->calls.begin(), grid->calls.end(), "Fit 1 1 20 1"), 1);
    EXPECT_GT(Width(1), 100);
}

TEST_F(HeadingFixture, TheHeadingRowSizingAnswers)
{
    // Refused: the row entry has taken the new height, the pane keeps its own.
    grid->topSizingAnswer = 0;
    DragFrom(Top(), {30, 19}, {30, 29});
    EXPECT_EQ(s->m_headingRowHeights[0], 30);
    EXPECT_EQ(s->m_nTopHeadingHeight, 20);
    EXPECT_EQ(grid->calls.front(), "OnTopHdgSizing 30");

    // The side heading follows the drag whatever its hook answers.
    const int entry = s->m_sideColWidths[0];
    DragFrom(Side(), {39, 100}, {59, 100});
    EXPECT_EQ(s->m_nSideHeadingWidth, 60);
    EXPECT_EQ(s->m_sideColWidths[0], entry + 20);
}

TEST_F(HeadingFixture, UniformRowsTakeTheirShareOfThePointer)
{
    grid->SetUniformRowHeights(TRUE);
    grid->SetDefaultRowHeight(20);
    // The bottom edge of row 3: four rows above the pointer; dragged to y = 100 every row becomes 25.
    DragFrom(Side(), {20, 80}, {20, 100});
    EXPECT_EQ(grid->GetRowHeight(0), 25);
    EXPECT_EQ(grid->GetRowHeight(7), 25);
}

} // namespace
