// The drawing share of a grid's paint: every visible cell of a grid shaped as the parameter grid is drawn through
// its cell type onto a memory DC, at the top and deep in the sheet, in a 4,096-row sheet against a 100-row one.
// The rectangles come from the grid, which sums row positions from the top row: a page deep in a long sheet must
// cost what a page of a short one costs.
#include "grid/GridCell.h"
#include "grid/GridCellType.h"
#include "grid/GridSettings.h"
#include "grid/GridWnd.h"

#include "afx/Dc.h"
#include "afx/GdiObject.h"
#include "afx/Wnd.h"
#include "win/win32.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kAreaWidth = 500;
constexpr int kAreaHeight = 380;
constexpr int kWidths[] = {30, 40, 155, 220};
constexpr const char* kTexts[][4] = {
    {"12", "R/W", "Output Frequency", "50.0 Hz"},
    {"13", "R", "Motor Current", "2.4 A"},
    {"14", "R/W", "Acceleration Time", "10.0 s"},
};

struct DrawnGrid {
    CWnd parent;
    std::unique_ptr<CGridWnd> grid = std::make_unique<CGridWnd>();
    CClientDC screen {nullptr};
    CDC dc;
    CBitmap canvas;
    CBitmap* oldCanvas = nullptr;
    CGridCell cell;

    explicit DrawnGrid(int rows)
    {
        parent.CreateEx(0, AfxRegisterWndClass(0), "Bench", WS_POPUP | WS_VISIBLE, 0, 0, 700, 500, nullptr, nullptr);
        // The cell area 500 x 380: beside the vertical bar, below the one heading row.
        grid->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, kAreaWidth + GetSystemMetrics(SM_CXVSCROLL), kAreaHeight + 20),
            &parent, 10);
        grid->SetColumnCount(4);
        grid->SetDefaultRowHeight(18);
        grid->SetRowCount(rows);
        grid->SetSideHeadingWidth(0);
        grid->SetDefaultFont(grid->AddFont("Times New Roman", 15, FW_NORMAL));
        for (int col = 0; col < 4; ++col) {
            grid->SetColumnWidth(col, kWidths[col]);
            grid->SetCellText(col, -1, "Heading");
        }
        for (int row = 0; row < rows; ++row)
            for (int col = 0; col < 4; ++col)
                grid->SetCellText(col, row, kTexts[row % 3][col]);
        // Only the drawing onto the memory DC is measured: the window itself does not repaint on a move.
        grid->SetRedraw(FALSE);
        dc.CreateCompatibleDC(&screen);
        canvas.CreateCompatibleBitmap(&screen, kAreaWidth, kAreaHeight);
        oldCanvas = dc.SelectObject(&canvas);
    }
    ~DrawnGrid()
    {
        dc.SelectObject(oldCanvas);
        grid->DestroyWindow();
        grid.reset();
        parent.DestroyWindow();
    }

    // The visible cells of the view whose top row is topRow, in a 500 x 380 cell area.
    int DrawView(int topRow)
    {
        grid->SetTopRow(topRow);
        int drawn = 0;
        for (int row = grid->GetTopRow(); row < grid->GetRowCount(); ++row) {
            RECT rect = {};
            for (int col = 0; col < 4; ++col) {
                if (grid->GetCellRect(col, row, &rect) != 0 || rect.left >= kAreaWidth)
                    continue;
                cell.Clear();
                grid->GetCellWithDefaults(col, row, &cell);
                grid->GetCellType(col, row)->OnDraw(&dc, &rect, col, row, &cell, 0, 0);
                ++drawn;
            }
            if (rect.bottom >= kAreaHeight)
                break;
        }
        return drawn;
    }
};

void DrawTopAndDeep(benchmark::State& state, int rows, int deepRow)
{
    DrawnGrid drawn(rows);
    bool deep = false;
    int cells = 0;
    for (auto _ : state) {
        deep = !deep;
        cells = drawn.DrawView(deep ? deepRow : 0);
        benchmark::DoNotOptimize(cells);
    }
    state.counters["cells"] = cells;
}

void BM_GridDraw4096Rows(benchmark::State& state)
{
    DrawTopAndDeep(state, 4096, 2000);
}
BENCHMARK(BM_GridDraw4096Rows);

void BM_GridDraw100Rows(benchmark::State& state)
{
    DrawTopAndDeep(state, 100, 50);
}
BENCHMARK(BM_GridDraw100Rows);

} // namespace

BENCHMARK_MAIN();
