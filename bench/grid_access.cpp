// The cell-access share of a grid's paint: every visible cell is read with its defaults and asked whether it is
// selected. A grid shaped as the parameter grid (4 columns, one heading row, a column default cell, a current cell,
// no selection block) reads its visible page of 22 rows alternately deep in a 4,096-row sheet and at its top,
// against the same reads in a 100-row sheet: the page must cost about the same wherever it lies.
#include "grid/GridCell.h"
#include "grid/GridSelection.h"
#include "grid/GridSettings.h"
#include "grid/GridWnd.h"
#include "win/win32.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int kColumns = 4;
constexpr int kPageRows = 22;

std::unique_ptr<CGridWnd> ParameterShapedGrid(int rows)
{
    auto grid = std::make_unique<CGridWnd>();
    grid->SetColumnCount(kColumns);
    grid->SetRowCount(rows);
    grid->GetColumnDefaultCell(1)->SetBackColor(RGB(255, 255, 224));
    for (int row = 0; row < rows; ++row) {
        const std::string name = "Parameter " + std::to_string(row + 1);
        grid->SetCellText(0, row, name.c_str());
        grid->SetCellText(1, row, "1200");
        grid->SetCellText(2, row, "0..65535");
        grid->SetCellText(3, row, "ms");
    }
    for (int col = 0; col < kColumns; ++col)
        grid->SetCellText(col, -1, "Heading");
    return grid;
}

// One page as the paint reads it: the heading row, then the visible rows.
long long ReadPage(CGridWnd& grid, CGridCell& cell, int topRow)
{
    CGridSelection& selection = *grid.GetSettings()->m_pSelection;
    long long sum = 0;
    for (int col = 0; col < kColumns; ++col) {
        grid.GetCellWithDefaults(col, -1, &cell);
        sum += cell.GetTextLength();
    }
    for (int row = topRow; row < topRow + kPageRows; ++row) {
        for (int col = 0; col < kColumns; ++col) {
            grid.GetCellWithDefaults(col, row, &cell);
            sum += cell.GetTextLength() + selection.IsCellSelected(col, row);
        }
    }
    return sum;
}

void ReadPagesAlternately(benchmark::State& state, int rows, int deepRow)
{
    const auto grid = ParameterShapedGrid(rows);
    CGridCell cell;
    bool deep = false;
    for (auto _ : state) {
        deep = !deep;
        benchmark::DoNotOptimize(ReadPage(*grid, cell, deep ? deepRow : 0));
    }
}

void BM_GridAccessPage4096Rows(benchmark::State& state)
{
    ReadPagesAlternately(state, 4096, 2000);
}
BENCHMARK(BM_GridAccessPage4096Rows);

void BM_GridAccessPage100Rows(benchmark::State& state)
{
    ReadPagesAlternately(state, 100, 50);
}
BENCHMARK(BM_GridAccessPage100Rows);

} // namespace

BENCHMARK_MAIN();
