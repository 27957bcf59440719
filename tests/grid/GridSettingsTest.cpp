/*
 * Checks the grid's state objects mostly without a window: the defaults of new settings, the
 * selection's blocks, the pointer list and the redraw region. The selection tests drive the
 * CGridSelection owned by a RecordingGrid's settings and read the effects in three places: the
 * selection's own answers, the calls the grid recorded, and the cells marked in its redraw region.
 * Both records pile up, so a test clears them just before the step it wants to observe. The
 * selection's actions and enumerations answer 0 for success, while queries such as IsCellSelected
 * answer 1 for yes.
 */
#include "GridTestSupport.h"

#include "grid/GridCellArea.h"
#include "grid/GridMemDataSource.h"
#include "grid/GridPtrList.h"
#include "grid/GridRedrawRegion.h"
#include "grid/GridSelection.h"


namespace {

using gridtest::Join;
using gridtest::RecordingGrid;

TEST(GridSettingsTest, DefaultsOfANewSheet)
{
    CGridSettings s;
    // Each row carries a name for the failure message, and the loop uses EXPECT, so one wrong
    // default does not hide the others. The scroll bar sizes are compared with the system's
    // metrics because they differ between machines.
    const struct {
        const char* name;
        int value;
        int expected;
    } fields[] = {
        {"column count", s.m_nColumnCount, 0},
        {"current column", s.m_nCurrentCol, -1},
        {"previous current column", s.m_nPrevCurrentCol, -1},
        {"default column width", s.m_nDefaultColWidth, 75},
        {"requested column", s.m_nRequestedCol, -1},
        {"current row", s.m_nCurrentRow, -1},
        {"requested row", s.m_nRequestedRow, -1},
        {"default row height", s.m_nDefaultRowHeight, 20},
        {"uniform rows", s.m_bUniformRows, 0},
        {"heading rows", s.m_nHeadingRowCount, 1},
        {"heading row height", s.m_headingRowHeights.at(0), 20},
        {"side columns", s.m_nSideColCount, 1},
        {"side column width", s.m_sideColWidths.at(0), 25},
        {"top heading height", s.m_nTopHeadingHeight, 20},
        {"side heading width", s.m_nSideHeadingWidth, 40},
        {"vertical bar width", s.m_nVScrollWidth, GetSystemMetrics(SM_CXVSCROLL)},
        {"horizontal bar height", s.m_nHScrollHeight, GetSystemMetrics(SM_CYHSCROLL)},
        {"tab strip", s.m_nTabWidth, 0},
        {"current-cell mode", s.m_nCurrentCellMode, 1},
        {"3-D depth", s.m_n3DDepth, 1},
        {"initialised", s.m_bInitialised, 0},
        {"sizing mode", s.m_nSizingMode, 1},
        {"double-click fit", s.m_bDoubleClickFit, 1},
        {"joined cells", s.m_bJoinedCells, 1},
        {"column moving", s.m_bColumnMoving, 0},
        {"text spill", s.m_bTextSpill, 1},
        {"grid lines", s.m_bGridLines, 1},
        {"drag-scroll at the last", s.m_bDragScrollAtLast, 1},
        {"drag step delay", s.m_nDragStepDelay, 200},
        {"text margin", s.m_nTextMargin, 4},
        {"row-mode focus width", s.m_nRowModeFocusWidth, 1},
        {"selection enabled", s.m_bSelectionEnabled, 0},
    };
    for (const auto& f : fields)
        EXPECT_EQ(f.value, f.expected) << f.name;

    const CGridCell& heading = s.m_headingDefaultCell;
    EXPECT_EQ(heading.GetBackColor(), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(heading.GetBorder(), 0x2000);
    EXPECT_EQ(heading.GetAlignment(), 0x24);
    EXPECT_EQ(heading.GetHeadingStyle(), 128);
    LOGPEN pen = {};
    ASSERT_TRUE(s.m_gridLinePen.GetLogPen(&pen));
    EXPECT_EQ(pen.lopnStyle, UINT(PS_SOLID));
    EXPECT_EQ(pen.lopnWidth.x, 1);
    EXPECT_EQ(pen.lopnColor, RGB(220, 220, 220));
    ASSERT_NE(s.m_pDefaultDataSource, nullptr);
    // The data source in use starts out as a plain pointer to the default one, which the settings
    // hold through m_pDefaultDataSource.
    EXPECT_EQ(s.m_pDataSource, s.m_pDefaultDataSource.get());
    ASSERT_NE(s.m_pSelection, nullptr);
    EXPECT_EQ(s.m_pSelection->GetBlockCount(), 0);
}

// A grid whose cell area exists as an object, so the selection's repaints can be read from its region.
struct SelectionFixture : ::testing::Test {
    RecordingGrid grid;
    CGridSelection* sel = nullptr;
    CGridRedrawRegion* region = nullptr;

    void SetUp() override
    {
        grid.SetColumnCount(10);
        grid.SetRowCount(10);
        sel = grid.GetSettings()->m_pSelection.get();
        region = grid.GetCellRedrawRegion();
        // Setting the column and row counts may already have been recorded, so the log starts
        // empty for the test.
        grid.calls.clear();
    }
    std::string Bounds()
    {
        int l, t, r, b;
        // A nonzero answer means there are no bounds and the four values must not be read.
        // Otherwise the text is left,top-right,bottom, with both ends included.
        if (sel->GetBounds(&l, &t, &r, &b))
            return "none";
        return std::to_string(l) + "," + std::to_string(t) + "-" + std::to_string(r) + "," + std::to_string(b);
    }
};

TEST_F(SelectionFixture, ShiftWithoutABlockSelectsNothingCtrlAddsAndAPlainSelectReplaces)
{
    // Shift extends an existing block, and there is none yet: the call fails, no block is made and
    // no anchor is set.
    EXPECT_EQ(sel->Select(2, 2, GSF_SHIFT), 1);
    EXPECT_EQ(sel->GetBlockCount(), 0);
    EXPECT_EQ(sel->IsCellSelected(2, 2), 0);
    int col = 0, row = 0;
    EXPECT_EQ(sel->GetAnchor(&col, &row), 1);

    EXPECT_EQ(sel->Select(1, 1, 0), 0);
    EXPECT_EQ(sel->Select(3, 4, GSF_SHIFT), 0);
    EXPECT_EQ(Bounds(), "1,1-3,4");
    EXPECT_EQ(sel->Select(6, 6, GSF_CONTROL | GSF_SHIFT), 0); // Ctrl wins
    EXPECT_EQ(sel->GetBlockCount(), 2);
    EXPECT_EQ(sel->IsCellSelected(2, 3), 1);
    EXPECT_EQ(sel->IsCellSelected(6, 6), 1);
    EXPECT_EQ(sel->IsCellSelected(5, 5), 0);
    EXPECT_EQ(sel->GetAnchor(&col, &row), 0);
    EXPECT_EQ(col, 6);
    EXPECT_EQ(row, 6);
    // Three entries for four Select calls: the failed Shift one notified nobody. The last number
    // of each entry agrees with the block count after that call: 1, 1, then 2.
    EXPECT_EQ(Join(grid.calls), "OnSelectionChanged 1 1 1 1 1 | OnSelectionChanged 3 1 1 4 1 | OnSelectionChanged 6 6 6 6 2");

    // Emptied here so that the marks found below come from the replacing Select alone.
    region->Clear();
    EXPECT_EQ(sel->Select(0, 0, 0), 0);
    EXPECT_EQ(sel->GetBlockCount(), 1);
    EXPECT_EQ(sel->IsCellSelected(2, 3), 0);
    EXPECT_TRUE(region->ContainsInRect(6, 6)); // the old selection is repainted
    EXPECT_TRUE(region->ContainsInRect(1, 4));

    // Drags and keyboard moves to the position Select recorded change nothing.
    grid.calls.clear();
    EXPECT_EQ(sel->DragTo(0, 0), 0);
    EXPECT_EQ(sel->MouseSelect(0, 0), 0);
    EXPECT_TRUE(grid.calls.empty());
    // The block grows from the anchor 0,0 that the plain Select left.
    EXPECT_EQ(sel->DragTo(2, 1), 0);
    EXPECT_EQ(Bounds(), "0,0-2,1");
}

TEST_F(SelectionFixture, ExtendingRepaintsOnlyTheStripsThatChanged)
{
    sel->Select(2, 2, 0);
    sel->ExtendBlock(4, 4);
    region->Clear();
    sel->ExtendBlock(4, 6); // the end row moves from 4 to 6
    int l, t, r, b;
    ASSERT_TRUE(region->GetBounds(&l, &t, &r, &b));
    // The strip runs from the old end row to the new one, both included, across columns 2 to 4.
    // Rows 2 and 3 look the same as before and stay unmarked.
    EXPECT_EQ(std::to_string(l) + "," + std::to_string(t) + "-" + std::to_string(r) + "," + std::to_string(b),
        "2,4-4,6");
    EXPECT_EQ(region->GetRectCount(), 1);
    region->Clear();
    sel->ExtendBlock(1, 6); // the end column moves from 4 to 1
    ASSERT_TRUE(region->GetBounds(&l, &t, &r, &b));
    // The block now covers columns 1 to 2, as its anchor column is 2. Columns 3 and 4 lose their
    // selection and column 1 gains it, so the strip spans 1 to 4 over all the block's rows.
    EXPECT_EQ(std::to_string(l) + "," + std::to_string(t) + "-" + std::to_string(r) + "," + std::to_string(b),
        "1,2-4,6");
}

TEST_F(SelectionFixture, WhichOfOverlappingBlocksDecides)
{
    for (const int mode : {0, int(GSM_FIRSTDECIDES)}) {
        sel->SetMode(mode);
        // A plain Select drops the blocks of the previous round, so both modes start from a single
        // block.
        sel->Select(1, 1, 0);
        sel->ExtendBlock(5, 5);
        sel->Select(3, 3, GSF_CONTROL);
        EXPECT_EQ(sel->ToggleCell(3, 3), 0); // the later one-cell block is switched off
        int index = -1;
        // Cell 3,3 lies in block 0, which selects it, and in block 1, which was switched off. In
        // mode 0 the later block decides and index 1 comes back; with GSM_FIRSTDECIDES it is block
        // 0.
        EXPECT_EQ(sel->IsCellSelected(3, 3, &index), mode ? 1 : 0) << mode;
        EXPECT_EQ(index, mode ? 0 : 1) << mode;
        EXPECT_EQ(sel->IsCellSelected(4, 4), 1);
        // Row 3 is touched by both blocks, so its answer follows the mode as the cell's does.
        // Column 2 is touched by the first block alone.
        EXPECT_EQ(sel->IsRowSelected(3), mode ? 1 : 0);
        EXPECT_EQ(sel->IsColumnSelected(2), 1);
    }
    // Toggling a cell that no one-cell block holds starts a block that deselects it.
    sel->SetMode(0);
    sel->Select(1, 1, 0);
    sel->ExtendBlock(2, 2);
    sel->ToggleCell(2, 2);
    EXPECT_EQ(sel->IsCellSelected(2, 2), 0);
    // The second toggle finds the one-cell block made by the first and flips it back on, which is
    // why the count stays at two.
    sel->ToggleCell(2, 2);
    EXPECT_EQ(sel->IsCellSelected(2, 2), 1);
    EXPECT_EQ(sel->GetBlockCount(), 2);
}

TEST_F(SelectionFixture, WholeRowsAndTheEnumerations)
{
    // Without blocks the enumeration answers the current cell.
    grid.GetSettings()->m_nCurrentCol = 3;
    grid.GetSettings()->m_nCurrentRow = 4;
    // Values no cell can have, so the checks below show that the call wrote both.
    int col = -9, row = -9;
    EXPECT_EQ(sel->FirstSelectedCell(&col, &row), 0);
    EXPECT_EQ(col, 3);
    EXPECT_EQ(row, 4);
    EXPECT_EQ(sel->NextSelectedCell(&col, &row), 1);

    sel->Select(1, 1, 0);
    sel->ExtendBlock(2, 2);
    std::string cells;
    for (int r = sel->FirstSelectedCell(&col, &row); r == 0; r = sel->NextSelectedCell(&col, &row))
        cells += std::to_string(col) + "," + std::to_string(row) + " ";
    // The cells come row by row, left to right within each row.
    EXPECT_EQ(cells, "1,1 2,1 1,2 2,2 ");

    sel->SetMode(GSM_WHOLEROWS);
    sel->Select(7, 2, 0);
    int l, t, r, b;
    ASSERT_EQ(sel->GetCurrentBlock(&l, &t, &r, &b), 0);
    // In whole-row mode the column given to Select does not matter: the block runs from 0 to 10,
    // the column count set in SetUp.
    EXPECT_EQ(l, 0);
    EXPECT_EQ(r, 10);
    sel->ExtendBlock(3, 3);
    EXPECT_EQ(sel->IsCellSelected(9, 3), 1);
    EXPECT_EQ(sel->IsColumnSelected(7), 1); // column 1 stands for them all
    cells.clear();
    for (int n = sel->FirstSelectedCell(&col, &row); n == 0; n = sel->NextSelectedCell(&col, &row))
        cells += std::to_string(col) + "," + std::to_string(row) + " ";
    EXPECT_EQ(cells, "0,2 0,3 "); // one cell per selected row

    sel->Select(5, 5, GSF_CONTROL);
    std::string blocks;
    for (int n = sel->FirstBlock(&l, &t, &r, &b); n == 0; n = sel->NextBlock(&l, &t, &r, &b))
        blocks += std::to_string(t) + "-" + std::to_string(b) + " ";
    // A Ctrl select adds a block in this mode too, and the blocks are listed in the order they
    // were made.
    EXPECT_EQ(blocks, "2-3 5-5 ");
}

// The key state the grid's keyboard moves read, as the thread's messages left it.
void Hold(int vk, bool down)
{
    BYTE keys[256] = {};
    // The whole table is read first so that writing it back changes only the one key. The high
    // bit, 0x80, marks a key as down.
    GetKeyboardState(keys);
    keys[vk] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

TEST_F(SelectionFixture, KeyboardMovesFollowShiftAndCtrl)
{
    sel->Select(1, 1, 0);
    Hold(VK_SHIFT, true);
    sel->MouseSelect(3, 3);
    // The key state outlives the call, so each key is released before the next step; a Shift left
    // down would affect the Ctrl case.
    Hold(VK_SHIFT, false);
    EXPECT_EQ(Bounds(), "1,1-3,3");
    Hold(VK_CONTROL, true);
    sel->MouseSelect(6, 6);
    Hold(VK_CONTROL, false);
    EXPECT_EQ(sel->GetBlockCount(), 2);
    sel->MouseSelect(8, 8);
    EXPECT_EQ(sel->GetBlockCount(), 1);
    EXPECT_EQ(Bounds(), "8,8-8,8");
    // A right click on a selected cell keeps the selection.
    EXPECT_EQ(sel->SelectUnlessSelected(8, 8), 1);
    EXPECT_EQ(sel->SelectUnlessSelected(2, 2), 0);
    EXPECT_EQ(Bounds(), "2,2-2,2");
}

TEST(GridPtrListTest, GrowsByTenAndNeverFreesItsItems)
{
    CGridPtrList list;
    // The items live on the stack, so a list that tried to free them would fail here.
    int items[11] = {};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(list.Add(&items[i], i), i);
    EXPECT_EQ(list.GetCapacity(), 10);
    EXPECT_EQ(list.Add(&items[10], 10), 10);
    EXPECT_EQ(list.GetCapacity(), 20);
    EXPECT_EQ(list.GetCount(), 11);
    EXPECT_EQ(list.GetItem(10), &items[10]);
    EXPECT_EQ(list.GetValue(10), 10);
    EXPECT_EQ(list.SetValue(10, 5), 0);
    EXPECT_EQ(list.GetValue(10), 5);
    // The answers tell two failures apart: 15 is past the count of 11 but within the capacity of
    // 20, giving 2, while 20 and -1 lie outside the capacity and give 1.
    EXPECT_EQ(list.SetValue(15, 1), 2); // a free entry
    EXPECT_EQ(list.SetValue(20, 1), 1);
    EXPECT_EQ(list.SetValue(-1, 1), 1);
    EXPECT_EQ(list.GetItem(15), nullptr);
    EXPECT_EQ(list.GetValue(-3), 0);
    list.RemoveAll();
    EXPECT_EQ(list.GetCount(), 0);
    // RemoveAll gives up the capacity as well, and the next Add starts again at index 0.
    EXPECT_EQ(list.GetCapacity(), 0);
    EXPECT_EQ(list.Add(&items[0]), 0);
}

TEST(GridRedrawRegionTest, BoundsAreInclusive)
{
    CGridRedrawRegion region;
    EXPECT_FALSE(region.ContainsInRect(0, 0));
    region.AddRect(2, 3, 4, 5);
    const struct {
        int col, row;
        BOOL in;
    } cases[] = {{4, 5, TRUE}, {2, 3, TRUE}, {5, 5, FALSE}, {4, 6, FALSE}, {1, 3, FALSE}};
    for (const auto& c : cases)
        EXPECT_EQ(region.ContainsInRect(c.col, c.row), c.in) << c.col << "," << c.row;

    // Two blocks: the box between them is not painted.
    region.AddCellRect(8, 8);
    EXPECT_FALSE(region.ContainsInRect(6, 6));
    EXPECT_TRUE(region.ContainsInRect(8, 8));
    // Extending widens the first block.
    region.ExtendRect(5, 5, 6, 6);
    // Cell 5,4 is in neither 2,3-4,5 nor 5,5-6,6, but it is in their common box 2,3-6,6, so the
    // first block was widened and no third one added.
    EXPECT_TRUE(region.ContainsInRect(5, 4));
    EXPECT_EQ(region.GetRectCount(), 2);

    region.AddCell(1, 1);
    EXPECT_TRUE(region.ContainsCell(1, 1));
    // Single cells are kept apart from the rectangles: AddCell is seen by ContainsCell but not by
    // ContainsInRect. Clear empties both.
    EXPECT_FALSE(region.ContainsInRect(1, 1));
    region.Clear();
    EXPECT_FALSE(region.ContainsCell(1, 1));
    EXPECT_FALSE(region.ContainsInRect(4, 5));
    // With no block left to widen, ExtendRect adds the rectangle as a new one.
    region.ExtendRect(1, 1, 1, 1);
    EXPECT_TRUE(region.ContainsInRect(1, 1));
}

} // namespace
