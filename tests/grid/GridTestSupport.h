// What the grid tests share: the grid as a data source sees it, and a switch of the layer's user locale.
#pragma once

#include "grid/GridCell.h"
#include "grid/GridDataSource.h"
#include "win/win32.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gridtest {

// Settable counts, the default comparison (counted), and column records that hold only their data-source column.
class StubGrid : public CGridDataSourceHost {
public:
    int rows = 0;
    int cols = 0;
    int comparisons = 0;
    std::vector<int> records;

    int GetRowCount() const override { return rows; }
    int GetColumnCount() const override { return cols; }
    int OnSortEvaluate(CGridCell* a, CGridCell* b, int flags) override
    {
        ++comparisons;
        return DefaultSortEvaluate(a, b, flags);
    }
    void ShiftDataSourceColumns(int from, int delta) override
    {
        for (int& column : records)
            if (column >= from)
                column += delta;
    }
};

struct UserLocale {
    explicit UserLocale(LCID id)
    {
        win::NumberLocale locale;
        EXPECT_TRUE(win::KnownNumberLocale(id, &locale));
        win::SetUserNumberLocale(locale);
    }
    explicit UserLocale(const win::NumberLocale& locale) { win::SetUserNumberLocale(locale); }
    ~UserLocale() { win::SetUserNumberLocale(saved); }
    win::NumberLocale saved = win::UserNumberLocale();
};

constexpr LCID kCommaLocale = 0x0407;

} // namespace gridtest
