// The grid laid out right to left: its panes mirrored, the first column at the right edge of the cell area with
// its text readable, the vertical bar on the left, clicks finding the cells they are on, and the picture the same as
// before once switched back.
#include "GridTestSupport.h"

#include "grid/GridCornerButton.h"
#include "grid/GridHScrollBar.h"
#include "grid/GridSideHeading.h"
#include "grid/GridTopHeading.h"
#include "grid/GridVScrollBar.h"

#include "support/Input.h"
#include "support/PixelGrab.h"
#include "support/Pump.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::GrabDesktop;
using testsupport::GrabWindow;
using testsupport::SamePixels;

class TextGrid : public CGridWnd {
public:
    void OnGetCell(int col, int row, CGridCell* pCell) override
    {
        if (row < 0 || col < 0)
            return;
        pCell->SetText(("R" + std::to_string(row) + "C" + std::to_string(col)).c_str());
    }
};

RECT OnScreen(HWND hwnd, RECT client)
{
    MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
    return client;
}

RECT WindowRect(CWnd* wnd)
{
    RECT r {};
    ::GetWindowRect(wnd->m_hWnd, &r);
    return r;
}

// The text's pixels inside a cell shown at screenRect: the part that is not background, cropped to its bounds.
display::Raster Ink(RECT screenRect)
{
    InflateRect(&screenRect, -2, -2);
    const display::Raster cell = GrabDesktop(&screenRect);
    const COLORREF back = testsupport::PixelOf(cell, 0, 0);
    int left = cell.width, top = cell.height, right = -1, bottom = -1;
    for (int y = 0; y < cell.height; ++y)
        for (int x = 0; x < cell.width; ++x)
            if (testsupport::PixelOf(cell, x, y) != back) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < left)
        return {};
    display::Raster ink(right - left + 1, bottom - top + 1);
    display::CopyRect(ink, 0, 0, cell, left, top, ink.width, ink.height);
    return ink;
}

struct RightToLeftFixture : gridtest::GridWindowFixture<TextGrid> {
    void SetUp() override
    {
        parentAt = {0, 0};
        focusCells = false;
        Make(200, 20);
        // The side column fills the side heading, so every pixel of the grid is some pane's to paint.
        grid->SetSideHeadingColWidth(-1, 40);
        grid->LayoutPanes();
        testsupport::Pump();
    }
    // What the panes show.
    std::vector<display::Raster> Panes()
    {
        std::vector<display::Raster> out;
        for (CWnd* pane : std::initializer_list<CWnd*> {grid->GetCellArea(), grid->GetTopHeading(),
                 grid->GetSideHeading(), grid->GetCornerButton(), grid->GetVScrollBar(), grid->GetHScrollBar()})
            out.push_back(GrabWindow(pane->m_hWnd));
        return out;
    }
    RECT CellOnScreen(int col, int row)
    {
        RECT cell {};
        grid->GetCellRect(col, row, &cell);
        return OnScreen(grid->GetCellArea()->m_hWnd, cell);
    }
};

TEST_F(RightToLeftFixture, TheFirstColumnIsDrawnAtTheRightEdgeReadableWithTheBarOnTheLeft)
{
    const std::vector<display::Raster> before = Panes();
    const display::Raster text = Ink(CellOnScreen(0, 2));
    ASSERT_GT(text.width, 0);

    EXPECT_EQ(grid->SetRightToLeftLayout(TRUE), 0);
    testsupport::Pump();
    const RECT area = WindowRect(grid->GetCellArea());
    const RECT bar = WindowRect(grid->GetVScrollBar());
    const RECT gridRect = WindowRect(grid.get());
    EXPECT_EQ(bar.left, gridRect.left) << "the vertical bar is on the left";
    EXPECT_LE(bar.right, area.left);
    const RECT first = CellOnScreen(0, 2);
    EXPECT_EQ(first.right, area.right) << "column 0 ends at the cell area's right edge";
    EXPECT_EQ(CellOnScreen(1, 2).right, first.left) << "column 1 to its left";
    std::string difference;
    EXPECT_TRUE(SamePixels(Ink(first), text, &difference)) << "the text reads the same way: " << difference;

    // Back to left to right: the same picture as before.
    EXPECT_EQ(grid->SetRightToLeftLayout(FALSE), 0);
    testsupport::Pump();
    const std::vector<display::Raster> after = Panes();
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_TRUE(SamePixels(after[i], before[i], &difference)) << "pane " << i << ": " << difference;
}

TEST_F(RightToLeftFixture, AClickAtTheRightEdgeMakesTheFirstColumnCurrent)
{
    grid->SetRightToLeftLayout(TRUE);
    testsupport::Pump();
    const RECT area = WindowRect(grid->GetCellArea());
    const RECT row3 = CellOnScreen(0, 3);
    testsupport::Input::Click(POINT { area.right - 3, (row3.top + row3.bottom) / 2 });
    testsupport::Pump();
    EXPECT_EQ(grid->GetCurrentCol(), 0);
    EXPECT_EQ(grid->GetCurrentRow(), 3);
    // One column further left on the screen is column 1.
    testsupport::Input::Click(POINT { row3.left - 3, (row3.top + row3.bottom) / 2 });
    testsupport::Pump();
    EXPECT_EQ(grid->GetCurrentCol(), 1);
}

} // namespace
