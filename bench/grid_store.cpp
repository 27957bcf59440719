// The grid's memory data source. Filling 64,000 rows of 4 cells in order and reading them back in order, against
// filling a vector of the same cells: the cursor must make each sequential access one step (a store that walked
// from its first row for every access would be thousands of times slower). Sorting 20,000 rows of random text by
// one column, against std::stable_sort of the same key cells with the same comparison through the grid. CI's brief
// run takes a tenth of those rows.
#include "BriefRun.h"
#include "grid/GridCell.h"
#include "grid/GridMemDataSource.h"
#include "win/win32.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Two inputs feed the benchmarks: PrepareCell gives the store and the vector the same cells, and
// SortTexts gives both sorts the same keys, so the figures of a pair can be compared. Container
// construction is timed in the two fill cases, while freeing the container is not. The sort cases
// rebuild their unsorted input in every iteration with the timer paused.
const int kRows = FullOrBrief(64000, 6400);
constexpr int kColumns = 4;
const int kSortRows = FullOrBrief(20000, 2000);

// Both sorts need a host: the store is given one through SetGrid, and the baseline calls
// OnSortEvaluate on one directly. That method is not overridden here, so both use the inherited
// comparison.
class BenchGrid : public CGridDataSourceHost {
public:
    int GetRowCount() const override { return kRows; }
    int GetColumnCount() const override { return kColumns; }
    void ShiftDataSourceColumns(int, int) override { }
};

const std::vector<std::string>& SortTexts()
{
    // Built once, on the first call. Both sort benchmarks call this before their loops, so
    // generating the texts is never timed.
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> v;
        unsigned seed = 4711;
        for (int i = 0; i < kSortRows; ++i) {
            std::string text;
            for (int k = 0; k < 8; ++k) {
                // Unsigned arithmetic wraps modulo 2^32, and the fixed seed yields the same texts
                // in every run.
                seed = seed * 1103515245u + 12345u;
                // The low bits of such a generator repeat with short periods, so the letter comes
                // from the upper half. The first step gives 1749903380, shifted 26701, modulo 26
                // is 25: 'z'.
                text += static_cast<char>('a' + (seed >> 16) % 26);
            }
            v.push_back(text);
        }
        return v;
    }();
    return texts;
}

void PrepareCell(CGridCell& cell, int col, int row)
{
    cell.SetText(col == 0 ? "Parameter name" : "value");
    cell.SetUserValue(row);
}

void Fill(CGridMemDataSource& store)
{
    CGridCell cell;
    for (int row = 0; row < kRows; ++row) {
        for (int col = 0; col < kColumns; ++col) {
            PrepareCell(cell, col, row);
            store.SetCell(col, row, &cell);
        }
    }
}

void BM_GridStoreFillInOrder(benchmark::State& state)
{
    for (auto _ : state) {
        auto store = std::make_unique<CGridMemDataSource>();
        Fill(*store);
        benchmark::DoNotOptimize(store.get());
        // Freeing the store's cells stays out of the measured time.
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GridStoreFillInOrder)->Unit(benchmark::kMillisecond);

void BM_GridStoreReadInOrder(benchmark::State& state)
{
    CGridMemDataSource store;
    Fill(store);
    CGridCell cell;
    for (auto _ : state) {
        // The row numbers of a full run add up to 4 * 2,047,968,000 = 8,191,872,000, too much for
        // 32 bits.
        long long sum = 0;
        for (int row = 0; row < kRows; ++row) {
            for (int col = 0; col < kColumns; ++col) {
                // The cell is reused, so no read starts with the mask left by the one before.
                cell.SetPropertyMask(0);
                store.GetCell(col, row, &cell);
                sum += cell.GetUserValue();
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_GridStoreReadInOrder)->Unit(benchmark::kMillisecond);

void BM_VectorFillCells(benchmark::State& state)
{
    for (auto _ : state) {
        // Held by pointer so that reset() can destroy all 256,000 cells of a full run while the
        // timer is paused.
        auto cells = std::make_unique<std::vector<CGridCell>>(static_cast<size_t>(kRows) * kColumns);
        CGridCell cell;
        size_t at = 0;
        for (int row = 0; row < kRows; ++row) {
            for (int col = 0; col < kColumns; ++col) {
                PrepareCell(cell, col, row);
                (*cells)[at++].AssignFrom(cell);
            }
        }
        benchmark::DoNotOptimize(cells->data());
        state.PauseTiming();
        cells.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_VectorFillCells)->Unit(benchmark::kMillisecond);

void BM_GridStoreSortByColumn(benchmark::State& state)
{
    BenchGrid grid;
    const auto& texts = SortTexts();
    for (auto _ : state) {
        // Sorting reorders the store, so a store kept between iterations would be sorted already
        // from the second one on.
        state.PauseTiming();
        auto store = std::make_unique<CGridMemDataSource>();
        store->SetGrid(&grid);
        CGridCell cell;
        for (int row = 0; row < kSortRows; ++row) {
            cell.SetText(texts[static_cast<size_t>(row)].c_str());
            store->SetCell(0, row, &cell);
            store->SetCell(1, row, &cell);
        }
        state.ResumeTiming();
        store->SortByColumn(0, 0);
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GridStoreSortByColumn)->Unit(benchmark::kMillisecond);

void BM_StableSortKeyCells(benchmark::State& state)
{
    BenchGrid grid;
    const auto& texts = SortTexts();
    // Owns the cells for the whole run; the sort moves only raw pointers to them.
    std::vector<std::unique_ptr<CGridCell>> cells;
    for (const std::string& text : texts) {
        cells.push_back(std::make_unique<CGridCell>());
        cells.back()->SetText(text.c_str());
    }
    CGridDataSourceHost& host = grid;
    for (auto _ : state) {
        state.PauseTiming();
        // Refilled in the original order, since the previous iteration left its pointers sorted.
        std::vector<CGridCell*> keys;
        for (const auto& cell : cells)
            keys.push_back(cell.get());
        state.ResumeTiming();
        std::stable_sort(keys.begin(), keys.end(),
                         [&](CGridCell* a, CGridCell* b) { return host.OnSortEvaluate(a, b, 0) < 0; });
        benchmark::DoNotOptimize(keys.data());
    }
}
BENCHMARK(BM_StableSortKeyCells)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
