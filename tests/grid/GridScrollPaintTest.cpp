// Scrolling by moving pixels: the cell area and the side heading move what they already show with ScrollDC and
// draw only what that uncovers, and the result is the same picture a full repaint gives.
#include "GridTestSupport.h"

#include "grid/GridSideHeading.h"

#include "support/PixelGrab.h"
#include "support/Pump.h"

#include <memory>
#include <string>

namespace {

using testsupport::GrabWindow;
using testsupport::SamePixels;

// Every cell shows its coordinates; the cells asked for while drawing are counted.
class TextGrid : public CGridWnd {
public:
    int dataCells = 0;
    int sideCells = 0;
    void OnGetCell(int col, int row, CGridCell* pCell) override
    {
        if (row < 0)
            return;
        if (col < 0) {
            ++sideCells;
            pCell->SetText(std::to_string(row).c_str());
            return;
        }
        ++dataCells;
        pCell->SetText(("R" + std::to_string(row) + "C" + std::to_string(col) + suffix).c_str());
    }
    void ResetCounts() { dataCells = sideCells = 0; }
    std::string suffix; // changes what every cell shows
};

struct ScrollPaintFixture : gridtest::GridWindowFixture<TextGrid> {
    void SetUp() override
    {
        parentAt = {0, 0};
        // Without text spilling into neighbours only the cells drawn are asked for.
        grid->GetSettings()->m_bTextSpill = 0;
        Make(200, 20);
    }
    // The picture the grid shows now, and the one it shows after everything in it is painted afresh.
    void ExpectSameAsFullRepaint(const std::string& what)
    {
        const display::Raster moved = GrabWindow(grid->m_hWnd);
        grid->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        testsupport::Pump();
        const display::Raster full = GrabWindow(grid->m_hWnd);
        std::string difference;
        EXPECT_TRUE(SamePixels(moved, full, &difference)) << what << ": " << difference;
    }
};

TEST_F(ScrollPaintFixture, SmallMovesDrawOnlyTheUncoveredCellsAndLookLikeAFullRepaint)
{
    const struct {
        const char* what;
        int top;
        int left;
    } moves[] = {
        {"one row down", 1, 0},
        {"three rows down", 4, 0},
        {"two rows up", 2, 0},
        {"two columns right", 2, 2},
        {"one column left", 2, 1},
    };
    for (const auto& move : moves) {
        grid->ResetCounts();
        if (move.top != grid->GetTopRow())
            grid->SetTopRow(move.top);
        if (move.left != grid->GetLeftCol())
            grid->SetLeftCol(move.left);
        testsupport::Pump();
        EXPECT_EQ(grid->GetTopRow(), move.top) << move.what;
        // About eleven rows of six columns are in view: a full repaint asks for every one of them.
        EXPECT_LT(grid->dataCells, 40) << move.what;
        EXPECT_LT(grid->sideCells, 8) << move.what;
        ExpectSameAsFullRepaint(move.what);
    }
}

TEST_F(ScrollPaintFixture, MovesPastTheViewAndBesideLockedPartsLookLikeAFullRepaint)
{
    grid->ResetCounts();
    grid->SetTopRow(100);
    testsupport::Pump();
    EXPECT_GE(grid->dataCells, 60) << "nothing painted stays in view: every cell is drawn";
    EXPECT_GE(grid->sideCells, 10);
    ExpectSameAsFullRepaint("a hundred rows down");

    // Locked rows and columns stay where they are while the rest moves under them.
    grid->SetLockedRowCount(1);
    grid->SetLockedColCount(1);
    grid->RefreshAll();
    testsupport::Pump();
    grid->SetTopRow(103);
    testsupport::Pump();
    ExpectSameAsFullRepaint("three rows down under a locked row");
    grid->SetLeftCol(3);
    testsupport::Pump();
    ExpectSameAsFullRepaint("two columns right beside a locked column");
}

TEST_F(ScrollPaintFixture, APartWaitingForPaintWhenTheViewMovesLeavesNoOldRowsShowing)
{
    const RECT corner = {0, 0, 10, 10};
    ::InvalidateRect(grid->GetCellArea()->m_hWnd, &corner, FALSE);
    ::InvalidateRect(grid->GetSideHeading()->m_hWnd, &corner, FALSE);
    grid->SetTopRow(5);
    testsupport::Pump();
    ExpectSameAsFullRepaint("a corner was waiting for its paint");
}

TEST_F(ScrollPaintFixture, AWindowOverTheGridForcesTheFullRepaint)
{
    CWnd cover;
    ASSERT_TRUE(cover.CreateEx(WS_EX_TOPMOST, AfxRegisterWndClass(0), "Cover", WS_POPUP | WS_VISIBLE | WS_BORDER, 150,
        100, 100, 60, nullptr, nullptr));
    testsupport::Pump();
    grid->ResetCounts();
    grid->SetTopRow(1);
    testsupport::Pump();
    EXPECT_GE(grid->dataCells, 60) << "pixels under another window cannot be moved";
    cover.DestroyWindow();
    testsupport::Pump();
    ExpectSameAsFullRepaint("after the cover went");
}

TEST_F(ScrollPaintFixture, AnInvalidatedCellWaitsForThePaintAndOneInViewIsAllItMarks)
{
    testsupport::Pump();
    const struct {
        const char* what;
        int col;
        int row;
        bool inView;
    } cases[] = {
        {"a cell in view", 2, 3, true},
        {"a cell far below the view", 2, 150, false},
        {"a cell right of the view", 19, 3, false},
    };
    for (const auto& c : cases) {
        const display::Raster before = GrabWindow(grid->m_hWnd);
        grid->suffix = c.what; // the cell's new look, which only a paint shows
        grid->InvalidateCell(c.col, c.row);
        std::string difference;
        EXPECT_TRUE(SamePixels(before, GrabWindow(grid->m_hWnd), &difference)) << c.what << ": drawn at once";
        CRect waiting;
        const BOOL any = ::GetUpdateRect(grid->GetCellArea()->m_hWnd, &waiting, FALSE);
        CRect cell;
        grid->GetCellRect(c.col, c.row, &cell);
        EXPECT_EQ(any != FALSE, c.inView) << c.what;
        if (c.inView) {
            EXPECT_EQ(waiting, cell) << c.what;
        }
        grid->ResetCounts();
        testsupport::Pump();
        EXPECT_EQ(grid->dataCells > 0, c.inView) << c.what;
        EXPECT_LT(grid->dataCells, 12) << c.what << ": the cell (and the current one), not the 66 in view";
        EXPECT_EQ(SamePixels(before, GrabWindow(grid->m_hWnd), &difference), !c.inView) << c.what;
        grid->suffix.clear();
        grid->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        testsupport::Pump();
    }
    // Every cell marked one after another: none is drawn until the paint, which draws those in view once each and
    // shows what a full repaint shows.
    const display::Raster before = GrabWindow(grid->m_hWnd);
    grid->suffix = "x";
    for (int row = 0; row < 200; ++row)
        for (int col = 0; col < 20; ++col)
            grid->InvalidateCell(col, row);
    std::string difference;
    EXPECT_TRUE(SamePixels(before, GrabWindow(grid->m_hWnd), &difference)) << difference;
    grid->ResetCounts();
    testsupport::Pump();
    EXPECT_GT(grid->dataCells, 0);
    EXPECT_LT(grid->dataCells, 100) << "about eleven rows of six columns are in view";
    ExpectSameAsFullRepaint("every cell marked one by one");
}

} // namespace
