/*
 * Checks how the grid validates, stores and derives row heights, column widths and heading sizes.
 * The setters answer 0 for a size they take and a non-zero code for one they refuse. Most tests
 * use a CGridWnd without a window, since the sizes live in its settings; the last one also opens a
 * dialog, because the sizing hooks run for a visible grid. There the hook gets the requested size
 * by pointer and may replace it before it is stored.
 */
#include "GridTestSupport.h"

namespace {

using gridtest::GridDialog;
using gridtest::RecordingGrid;

TEST(GridSizesTest, RowHeightsDefaultAndUniform)
{
    CGridWnd grid;
    grid.SetColumnCount(3);
    grid.SetRowCount(5);
    // Both ends of the range 1 to 1024 are tried from inside and outside; 18 comes last because
    // the checks after the loop rely on it as the default.
    const struct {
        int height, result;
    } defaults[] = {{0, 1}, {1025, 1}, {1024, 0}, {1, 0}, {18, 0}};
    for (const auto& d : defaults)
        EXPECT_EQ(grid.SetDefaultRowHeight(d.height), d.result) << d.height;
    EXPECT_EQ(grid.GetSettings()->m_nDefaultRowHeight, 18);

    EXPECT_EQ(grid.SetRowHeight(2, 30), 0);
    EXPECT_EQ(grid.GetRowHeight(2), 30);
    EXPECT_EQ(grid.GetRowHeight(1), 20); // rows made before the default changed keep theirs
    EXPECT_EQ(grid.SetRowHeight(3, -7), 0);
    EXPECT_EQ(grid.GetRowHeight(3), 0); // a negative height is no height
    EXPECT_EQ(grid.SetRowHeight(5, 30), 1);
    EXPECT_EQ(grid.GetRowHeight(-1), 0);
    EXPECT_EQ(grid.GetRowHeight(5), 0);

    // Uniform: one height for all; switching back gives every row the default.
    EXPECT_EQ(grid.SetUniformRowHeights(TRUE), 0);
    // Row 2 had a height of 30 of its own; in uniform mode the shared default of 18 applies
    // instead.
    EXPECT_EQ(grid.GetRowHeight(2), 18);
    // Setting one row while uniform sets the shared height, and row 1 still has that 25 after the
    // switch back below.
    EXPECT_EQ(grid.SetRowHeight(4, 25), 0);
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(grid.GetRowHeight(row), 25) << row;
    EXPECT_EQ(grid.SetUniformRowHeights(FALSE), 0);
    EXPECT_EQ(grid.SetRowHeight(0, 40), 0);
    EXPECT_EQ(grid.GetRowHeight(0), 40);
    EXPECT_EQ(grid.GetRowHeight(1), 25);
}

TEST(GridSizesTest, ColumnWidthsAndSideColumns)
{
    CGridWnd grid;
    grid.SetColumnCount(3);
    int width = 0;
    EXPECT_EQ(grid.SetColumnWidth(1, 120), 0);
    EXPECT_EQ(grid.GetColumnWidth(1, &width), 0);
    EXPECT_EQ(width, 120);
    EXPECT_EQ(grid.DataColumnWidth(1), 120);
    EXPECT_EQ(grid.SetColumnWidth(2, -5), 0);
    EXPECT_EQ(grid.DataColumnWidth(2), 0);
    EXPECT_EQ(grid.SetColumnWidth(3, 10), 1);
    EXPECT_EQ(grid.SetColumnWidth(-2, 10), 1);
    // -1 is the side column and not a data column, so its data width is 0.
    EXPECT_EQ(grid.DataColumnWidth(-1), 0);
    EXPECT_EQ(grid.GetColumnWidth(3, &width), 1);

    // The side column: with one of them the side heading follows it.
    EXPECT_EQ(grid.SetColumnWidth(-1, 60), 0);
    EXPECT_EQ(grid.GetColumnWidth(-1, &width), 0);
    EXPECT_EQ(width, 60);
    EXPECT_EQ(grid.GetSettings()->m_nSideHeadingWidth, 60);
    // The codes tell the causes apart: 2 for a width above the limit, 1 for a column outside the
    // side heading.
    EXPECT_EQ(grid.SetSideHeadingColWidth(-1, 1025), 2);
    EXPECT_EQ(grid.SetSideHeadingColWidth(0, 10), 1);

    grid.SetLockedColCount(2);
    // Resizing a locked column updates the total of the locked widths: 50 + 120 = 170.
    grid.SetColumnWidth(0, 50);
    EXPECT_EQ(grid.GetSettings()->m_nLockedColWidth, 170);
}

TEST(GridSizesTest, HeadingSizesRescaleTheirRowsHalvesUp)
{
    CGridWnd grid;
    CGridSettings& s = *grid.GetSettings();
    s.m_nHeadingRowCount = 2;
    s.m_headingRowHeights = {10, 30};
    EXPECT_EQ(grid.SetTopHeadingHeight(60), 0);
    // Each height is scaled by the new total over the old sum: 10 * 60 / 40 = 15 and 30 * 60 / 40
    // = 45.
    EXPECT_EQ(s.m_headingRowHeights, (std::vector<int> {15, 45}));
    EXPECT_EQ(s.m_nTopHeadingHeight, 60);
    s.m_headingRowHeights = {1, 2};
    EXPECT_EQ(grid.SetTopHeadingHeight(5), 0); // 1.67 -> 2, 3.33 -> 3
    EXPECT_EQ(s.m_headingRowHeights, (std::vector<int> {2, 3}));
    s.m_headingRowHeights = {1, 1};
    EXPECT_EQ(grid.SetTopHeadingHeight(3), 0); // 1.5 -> 2 both
    // Rows are rounded one by one, so their sum, here 4, can exceed the 3 asked for.
    EXPECT_EQ(s.m_headingRowHeights, (std::vector<int> {2, 2}));
    EXPECT_EQ(grid.SetTopHeadingHeight(1025), 1);
    EXPECT_EQ(grid.SetTopHeadingHeight(-1), 1);

    // Rows that summed to nothing share the height; the last takes the remainder.
    s.m_headingRowHeights = {0, 0};
    EXPECT_EQ(grid.SetTopHeadingHeight(41), 0);
    EXPECT_EQ(s.m_headingRowHeights, (std::vector<int> {20, 21}));
    s.m_sideColWidths = {0};
    EXPECT_EQ(grid.SetSideHeadingWidth(33), 0);
    EXPECT_EQ(s.m_sideColWidths, (std::vector<int> {33}));

    // A heading row: 1 outside the heading, 2 for a bad height; with two rows the pane keeps its height.
    EXPECT_EQ(grid.SetTopHeadingRowHeight(-3, 10), 1);
    EXPECT_EQ(grid.SetTopHeadingRowHeight(0, 10), 1);
    EXPECT_EQ(grid.SetTopHeadingRowHeight(-1, 2000), 2);
    EXPECT_EQ(grid.SetRowHeight(-2, 12), 0);
    // Heading row -1 is index 0 and row -2 is index 1. The rows now sum to 20 + 12 = 32 while the
    // pane stays at 41.
    EXPECT_EQ(s.m_headingRowHeights[1], 12);
    EXPECT_EQ(s.m_nTopHeadingHeight, 41);
    EXPECT_EQ(grid.GetVScrollWidth(), GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(grid.GetHScrollHeight(), GetSystemMetrics(SM_CYHSCROLL));
}

// Sizing notifications go to the visible grid only, and may change the size stored.
class SizingGrid : public RecordingGrid {
public:
    // A fixed 77, whatever was asked for, shows that the stored width is the one the hook left
    // behind.
    void OnColSized(int col, int* pWidth) override
    {
        Record("OnColSized " + std::to_string(col) + " " + std::to_string(*pWidth));
        *pWidth = 77;
    }
    void OnRowSized(int row, int* pHeight) override
    {
        Record("OnRowSized " + std::to_string(row) + " " + std::to_string(*pHeight));
        *pHeight += 1;
    }
};

TEST(GridSizesTest, TheVisibleGridAsksItsHooksBeforeStoringASize)
{
    SizingGrid hidden;
    hidden.SetColumnCount(2);
    hidden.SetRowCount(2);
    hidden.SetColumnWidth(0, 40);
    EXPECT_EQ(hidden.DataColumnWidth(0), 40);
    EXPECT_TRUE(hidden.calls.empty());

    GridDialog dlg;
    // The grid is swapped before Open, because OnInitDialog attaches whichever grid m_pGrid holds
    // at that time.
    dlg.m_pGrid = std::make_unique<SizingGrid>();
    ASSERT_TRUE(dlg.Open());
    dlg.ShowWindow(SW_SHOW);
    RecordingGrid& grid = dlg.Grid();
    grid.SetColumnCount(2);
    grid.SetRowCount(3);
    grid.LayoutPanes();
    grid.calls.clear();
    EXPECT_EQ(grid.SetColumnWidth(1, 40), 0);
    EXPECT_EQ(grid.DataColumnWidth(1), 77);
    EXPECT_EQ(grid.SetRowHeight(2, 30), 0);
    EXPECT_EQ(grid.GetRowHeight(2), 31);
    EXPECT_EQ(gridtest::Join(grid.calls), "OnColSized 1 40 | OnRowSized 2 30");
    dlg.DestroyWindow();
}

} // namespace
