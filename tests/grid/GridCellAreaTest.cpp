// The cell area and the scroll bars through the running window: painted cells, the wheel, the bars' ranges and
// thumbs and their scroll codes.
#include "GridTestSupport.h"

#include "grid/GridHScrollBar.h"
#include "grid/GridVScrollBar.h"

#include "support/Input.h"
#include "support/PixelGrab.h"
#include "support/Pump.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::ClientPixel;
using testsupport::Input;

// A SCROLLINFO must carry its size and the mask of wanted fields before it is filled; SIF_ALL asks
// for range, page and position together. The struct starts zeroed, so a field the call leaves
// alone reads as 0.
SCROLLINFO InfoOf(CScrollBar& bar)
{
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    bar.GetScrollInfo(&info);
    return info;
}

// Logs each view move as "section:old->new", so one comparison checks the number, order and values
// of the moves. Tests clear the log just before the step they check, so that moves made during
// set-up cannot count.
class MovesGrid : public CGridWnd {
public:
    std::vector<std::string> viewMoves;
    void OnViewMoved(int section, int oldPos, int newPos) override
    {
        viewMoves.push_back(std::to_string(section) + ":" + std::to_string(oldPos) + "->" + std::to_string(newPos));
    }
};

// A grid of 60 x 20 cells in a 400 x 250 child window of an active popup at the desktop's corner.
struct CellAreaFixture : gridtest::GridWindowFixture<MovesGrid> {
    CellAreaFixture() { parentAt = {0, 0}; }
    // Pixels of the cell that are neither its background nor its grid lines: its text.
    int InkOf(int col, int row)
    {
        RECT r = {};
        grid->GetCellRect(col, row, &r);
        const COLORREF back = GetSysColor(COLOR_WINDOW);
        int ink = 0;
        // Both loops stop one pixel short of the far edges because the grid lines run there: a 60
        // x 20 cell at the origin is counted over x 0 to 58 and y 0 to 18. Otherwise an empty cell
        // would count its own lines as ink.
        for (int y = r.top; y < r.bottom - 1; ++y)
            for (int x = r.left; x < r.right - 1; ++x)
                ink += ClientPixel(Area(), x, y) != back;
        return ink;
    }
};

TEST_F(CellAreaFixture, PaintShowsTheTextsAndGridLinesOfTheVisibleCells)
{
    Make(10);
    grid->SetCellText(1, 1, "WWW");
    grid->SetCellText(2, 3, "Motor");
    grid->RefreshAll();
    // Pending paint messages have to be handled before pixels are read, so the pump stands between
    // the refresh and the first check.
    testsupport::Pump();
    EXPECT_GT(InkOf(1, 1), 20);
    EXPECT_GT(InkOf(2, 3), 20);
    EXPECT_EQ(InkOf(0, 2), 0);
    EXPECT_GT(InkOf(grid->GetCurrentCol(), grid->GetCurrentRow()), 20) << "the focus rectangle of the current cell";
    // Grid lines along each cell's right and bottom edges in the sheet's pen colour.
    EXPECT_EQ(ClientPixel(Area(), 59, 5), RGB(220, 220, 220));
    // Cell (0, 0) covers x 0 to 59 and y 0 to 19, so x 59 and y 19 are its line pixels, while (30,
    // 10) lies in its empty middle.
    EXPECT_EQ(ClientPixel(Area(), 5, 19), RGB(220, 220, 220));
    EXPECT_EQ(ClientPixel(Area(), 30, 10), GetSysColor(COLOR_WINDOW));

    // A cell changed and redrawn alone shows its new text.
    grid->SetCellText(3, 5, "New");
    grid->RedrawCell(3, 5);
    EXPECT_GT(InkOf(3, 5), 20);
}

TEST_F(CellAreaFixture, RightOfTheLastColumnAndBelowTheLastRowTheDefaultBackground)
{
    Make(3, 2);
    grid->SetColumnWidth(0, 40);
    grid->RefreshAll();
    testsupport::Pump();
    // Two columns of 40 and 60, three rows of 20: the rest of the area is the window colour, with no grid lines.
    EXPECT_EQ(ClientPixel(Area(), 150, 10), GetSysColor(COLOR_WINDOW));
    // A fourth row would cover y 60 to 79 and have its grid line at y 79, so the window colour
    // here shows that no such row is drawn. The last real lines are at x 99 (40 + 60 - 1) and y 59
    // (3 x 20 - 1).
    EXPECT_EQ(ClientPixel(Area(), 10, 79), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(ClientPixel(Area(), 99, 10), RGB(220, 220, 220));
    EXPECT_EQ(ClientPixel(Area(), 10, 59), RGB(220, 220, 220));
}

TEST_F(CellAreaFixture, TheWheelScrollsThreeRowsAWholeNotch)
{
    Make(100);
    grid->SetTopRow(50);
    // The distance travels as a signed 16-bit value in the high word of wParam, so -120 goes out
    // as 0xFF88. SendMessage returns after the message is handled, so the top row can be read at
    // once.
    const auto wheel = [&](int distance) {
        grid->GetCellArea()->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(distance))),
            0);
        return grid->GetTopRow();
    };
    EXPECT_EQ(wheel(60), 50) << "half a notch is nothing in whole notches";
    // 240 / 120 = 2 notches of three rows each: 50 - 6 = 44. The calls build on each other, so
    // their order matters.
    EXPECT_EQ(wheel(240), 44) << "two notches up";
    EXPECT_EQ(wheel(-120), 47) << "one notch down";
    EXPECT_EQ(s->m_nMoveSource, 4);

    // A user's wheel over the cells.
    Input::Wheel(Input::At(Area(), 50, 50), 1);
    testsupport::Pump();
    // The positive notch scrolls up from the 47 left by the last message: 47 - 3 = 44.
    EXPECT_EQ(grid->GetTopRow(), 44);
}

TEST_F(CellAreaFixture, TheVerticalBarFollowsTheViewAndScalesPastAThousandRows)
{
    Make(100);
    CGridVScrollBar& bar = *grid->GetVScrollBar();
    const SCROLLINFO info = InfoOf(bar);
    const int page = s->m_nCellAreaHeight / 20;
    EXPECT_EQ(info.nMin, 0);
    // A scroll bar's thumb reaches at most nMax - nPage + 1, so the range is page - 1 longer than
    // the highest top row. With that, the thumb's end position is exactly m_nMaxTopRow.
    EXPECT_EQ(info.nMax, s->m_nMaxTopRow + page - 1);
    EXPECT_EQ(static_cast<int>(info.nPage), page);
    grid->viewMoves.clear();
    grid->SetTopRow(30);
    EXPECT_EQ(bar.GetScrollPos(), 30);
    EXPECT_EQ(grid->viewMoves, (std::vector<std::string> {"6:0->30"}));

    // The bar's own codes move the view.
    grid->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), reinterpret_cast<LPARAM>(bar.m_hWnd));
    EXPECT_EQ(grid->GetTopRow(), 31);
    // The thumb's position is in the high word of wParam. With 100 rows a position is a row
    // number, so 10 gives row 10 without scaling.
    grid->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 10), reinterpret_cast<LPARAM>(bar.m_hWnd));
    EXPECT_EQ(grid->GetTopRow(), 10);
    grid->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), reinterpret_cast<LPARAM>(bar.m_hWnd));
    EXPECT_EQ(grid->GetTopRow(), s->m_nMaxTopRow);
    EXPECT_EQ(s->m_nMoveSource, 4);
}

TEST_F(CellAreaFixture, FiveThousandRowsRunTheBarOverAThousandPositions)
{
    Make(5000);
    CGridVScrollBar& bar = *grid->GetVScrollBar();
    const SCROLLINFO info = InfoOf(bar);
    EXPECT_EQ(info.nMin, 0);
    EXPECT_EQ(info.nMax, 1000);
    grid->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 500), reinterpret_cast<LPARAM>(bar.m_hWnd));
    // The expected value repeats the multiplication in this form because the cast truncates: a
    // product just under a whole number would lose a row. The check against half the highest top
    // row therefore allows a difference of 1.
    EXPECT_EQ(grid->GetTopRow(), static_cast<int>(500 * (s->m_nMaxTopRow * 0.001)));
    EXPECT_NEAR(grid->GetTopRow(), s->m_nMaxTopRow / 2, 1);
    // Row and position convert both ways: the row reached from position 500 puts the thumb back at
    // 500.
    EXPECT_EQ(bar.GetScrollPos(), 500);
    // In the thumb-tracking mode the view follows the drag to the row the position stands for.
    grid->SetVScrollMode(1);
    grid->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 100), reinterpret_cast<LPARAM>(bar.m_hWnd));
    EXPECT_EQ(grid->GetTopRow(), static_cast<int>(100 * (s->m_nMaxTopRow * 0.001)));
    EXPECT_EQ(bar.m_nTrackedRow, grid->GetTopRow());
}

TEST_F(CellAreaFixture, ModeTwoKeepsTheThumbInTheMiddle)
{
    Make(100);
    grid->SetVScrollMode(2);
    CGridVScrollBar& bar = *grid->GetVScrollBar();
    // The top row of 40 must not show in the bar: with a range of 0 to 2 the thumb stays at 1,
    // leaving room to drag either way.
    grid->SetTopRow(40);
    const SCROLLINFO info = InfoOf(bar);
    EXPECT_EQ(info.nMin, 0);
    EXPECT_EQ(info.nMax, 2);
    EXPECT_EQ(info.nPos, 1);
}

TEST_F(CellAreaFixture, TheHorizontalRangeByPagesOfTheDefaultWidth)
{
    Make(5, 30);
    CGridHScrollBar& bar = *grid->GetHScrollBar();
    const SCROLLINFO info = InfoOf(bar);
    const int page = s->m_nCellAreaWidth / s->m_nDefaultColWidth;
    EXPECT_EQ(static_cast<int>(info.nPage), page);
    // The same rule as for rows: page - 1 is added so that the thumb's end position is
    // m_nMaxLeftCol.
    EXPECT_EQ(info.nMax, s->m_nMaxLeftCol + page - 1);
    grid->viewMoves.clear();
    grid->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_PAGERIGHT, 0), reinterpret_cast<LPARAM>(bar.m_hWnd));
    EXPECT_GT(grid->GetLeftCol(), 0);
    EXPECT_EQ(bar.GetScrollPos(), grid->GetLeftCol());
    ASSERT_EQ(grid->viewMoves.size(), 1u);
    // Horizontal moves are logged under section 5, vertical ones under 6. The new column is taken
    // from the grid, so the test does not fix how far a page goes.
    EXPECT_EQ(grid->viewMoves[0], "5:0->" + std::to_string(grid->GetLeftCol()));
}

} // namespace

namespace {

TEST_F(CellAreaFixture, ClicksOnTheBarsArrowsScroll)
{
    Make(100);
    CRect bar;
    grid->GetVScrollBar()->GetClientRect(&bar);
    // Three pixels above the bar's lower end is inside its down arrow, so one click moves the view
    // by one line.
    Input::Click(Input::At(grid->GetVScrollBar()->m_hWnd, bar.Width() / 2, bar.bottom - 3));
    testsupport::Pump();
    EXPECT_EQ(grid->GetTopRow(), 1);
}

} // namespace

namespace {

TEST(GridAttachedBars, ClicksOnTheBarOfAnAttachedGridScroll)
{
    gridtest::GridDialog dlg;
    ASSERT_TRUE(dlg.Open());
    dlg.ShowWindow(SW_SHOW);
    CGridWnd& grid = dlg.Grid();
    grid.SetColumnCount(3);
    grid.SetRowCount(60);
    grid.LayoutPanes();
    testsupport::Pump();
    CRect bar;
    grid.GetVScrollBar()->GetClientRect(&bar);
    // The click point below is computed from this rectangle, so the test stops here if the bar was
    // not laid out to a usable height.
    ASSERT_GT(bar.Height(), 20);
    EXPECT_GT(grid.GetSettings()->m_nMaxTopRow, 0);
    grid.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    EXPECT_EQ(grid.GetTopRow(), 1) << "direct";
    // Back to row 0, so that the 1 expected after the click cannot be left over from the direct
    // message.
    EXPECT_EQ(grid.SetTopRow(0), 0);
    Input::Click(Input::At(grid.GetVScrollBar()->m_hWnd, bar.Width() / 2, bar.bottom - 3));
    testsupport::Pump();
    EXPECT_EQ(grid.GetTopRow(), 1);
    Input::Wheel(Input::At(grid.GetCellArea()->m_hWnd, 30, 30), -1);
    testsupport::Pump();
    // One notch down from row 1 adds three rows: 1 + 3 = 4.
    EXPECT_EQ(grid.GetTopRow(), 4);
    dlg.DestroyWindow();
}

} // namespace
