// Column widths, row heights and heading sizes of the current sheet.
#include "grid/GridWnd.h"

#include "grid/GridCellType.h"
#include "grid/GridSettings.h"
#include "grid/GridVScrollBar.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// The limit in pixels for heading sizes and the default row height; SetColumnWidth and
// SetRowHeight do not apply it to data columns and rows.
constexpr int kMaxSize = 1024;

// Entries scaled to a new total by their old proportions, halves rounded up. Entries that summed to nothing share
// the total equally, the last taking the remainder.
void Rescale(std::vector<int>& sizes, int total)
{
    if (sizes.empty())
        return;
    const long long sum = std::accumulate(sizes.begin(), sizes.end(), 0LL);
    // Entries that are all zero have no proportions, and the formula below would divide by zero.
    // Three entries and a total of 10 become 3, 3 and 4.
    if (sum == 0) {
        const int each = total / static_cast<int>(sizes.size());
        std::fill(sizes.begin(), sizes.end(), each);
        sizes.back() = total - each * (static_cast<int>(sizes.size()) - 1);
        return;
    }
    // Each entry is rounded on its own: 20 and 30 at a total of 100 become 40 and 60.
    for (int& size : sizes)
        size = static_cast<int>(std::floor(static_cast<long double>(total) / sum * size + 0.5L));
}

// One entry of a heading (entry k has index -(k + 1)): 1 for an index that is no entry, 2 for a size out of range.
// A heading of one entry takes the entry's size as its whole size.
int SetHeadingEntrySize(std::vector<int>& sizes, int count, int& whole, int index, int size)
{
    if (index >= 0 || index < -count)
        return 1;
    if (size < 0 || size > kMaxSize)
        return 2;
    // ~index equals -(index + 1), so -1 is entry 0 and -3 is entry 2.
    int& stored = sizes[~index];
    if (stored == size)
        return 0;
    // With more than one entry the whole size is left alone and only the entry changes.
    if (count == 1)
        whole = size;
    stored = size;
    return 0;
}

} // namespace

// SetColumnWidth and SetRowHeight call the size handlers only when this holds; otherwise they just
// store the value.
bool CGridWnd::SizingNotifies() const
{
    return m_hWnd && IsWindowVisible() && m_pSettings->m_bInitialised;
}

std::vector<int> CGridWnd::VisibleRows() const
{
    const CGridSettings& s = *m_pSettings;
    std::vector<int> rows;
    // A row is taken while any room is left before it, so the last one may be cut off and hidden
    // rows on the way are included: 50 pixels and 20-pixel rows give three rows.
    int room = s.m_nCellAreaHeight;
    for (int row = 0; row < s.m_nLockedRowCount && row < s.m_nRowCount && room > 0; ++row) {
        rows.push_back(row);
        room -= s.RowHeight(row);
    }
    for (int row = std::max(s.m_nTopRow, s.m_nLockedRowCount); row < s.m_nRowCount && room > 0; ++row) {
        rows.push_back(row);
        room -= s.RowHeight(row);
    }
    return rows;
}

std::vector<int> CGridWnd::VisibleCols() const
{
    const CGridSettings& s = *m_pSettings;
    std::vector<int> cols;
    int room = s.m_nCellAreaWidth;
    for (int col = 0; col < s.m_nLockedColCount && col < s.m_nColumnCount && room > 0; ++col) {
        cols.push_back(col);
        room -= s.m_columns[col].width;
    }
    for (int col = std::max(s.m_nLeftCol, s.m_nLockedColCount); col < s.m_nColumnCount && room > 0; ++col) {
        cols.push_back(col);
        room -= s.m_columns[col].width;
    }
    return cols;
}

int CGridWnd::SetColumnWidth(int col, int width)
{
    CGridSettings& s = *m_pSettings;
    // Side columns go to their own setter, which calls no size handlers and refuses a size out of
    // range instead of raising it to 0.
    if (col < 0 && col >= -s.m_nSideColCount)
        return SetSideHeadingColWidth(col, width);
    if (col < 0 || col >= s.m_nColumnCount)
        return 1;
    width = std::max(width, 0); // 0 hides the column; less means nothing
    // The visible cells' types and then the grid can change the width through the pointer, and
    // what they leave is stored. VisibleRows returns its own list, so a handler that changes sizes
    // does not disturb the loop.
    if (SizingNotifies()) {
        for (const int row : VisibleRows())
            GetCellType(col, row)->OnColSized(col, row, &width);
        OnColSized(col, &width);
    }
    s.m_columns[col].width = width;
    // The locked sizes include this column's width and would go stale.
    if (col < s.m_nLockedColCount)
        UpdateLockedSizes();
    return 0;
}

int CGridWnd::GetColumnWidth(int col, int* pWidth) const
{
    const CGridSettings& s = *m_pSettings;
    if (col < 0 && col >= -s.m_nSideColCount) {
        *pWidth = s.m_sideColWidths[~col];
        return 0;
    }
    if (col < 0 || col >= s.m_nColumnCount)
        return 1;
    *pWidth = s.m_columns[col].width;
    return 0;
}

// Answers 0 for an index that is no data column, side columns included, where GetColumnWidth gives
// a side column's width or returns 1.
int CGridWnd::DataColumnWidth(int col) const
{
    const CGridSettings& s = *m_pSettings;
    return col >= 0 && col < s.m_nColumnCount ? s.m_columns[col].width : 0;
}

int CGridWnd::SetRowHeight(int row, int height)
{
    CGridSettings& s = *m_pSettings;
    if (row < 0 && row >= -s.m_nHeadingRowCount)
        return SetTopHeadingRowHeight(row, height);
    if (row < 0 || row >= s.m_nRowCount)
        return 1;
    height = std::max(height, 0);
    if (SizingNotifies()) {
        for (const int col : VisibleCols())
            GetCellType(col, row)->OnRowSized(col, row, &height);
        OnRowSized(row, &height);
    }
    // With uniform rows one height serves all, so sizing any row sizes every row. A height of 0 is
    // accepted here, though SetDefaultRowHeight refuses it.
    if (s.m_bUniformRows)
        s.m_nDefaultRowHeight = height;
    else
        s.m_rowHeights[row] = height;
    // A uniform change resizes the locked rows too, whichever row was named.
    if (s.m_bUniformRows || row < s.m_nLockedRowCount)
        UpdateLockedSizes();
    return 0;
}

int CGridWnd::GetRowHeight(int row) const
{
    const CGridSettings& s = *m_pSettings;
    if (row < 0 || row >= s.m_nRowCount)
        return 0;
    return s.RowHeight(row);
}

int CGridWnd::SetDefaultRowHeight(int height)
{
    if (height < 1 || height > kMaxSize)
        return 1;
    m_pSettings->m_nDefaultRowHeight = height;
    return 0;
}

int CGridWnd::SetUniformRowHeights(BOOL on)
{
    CGridSettings& s = *m_pSettings;
    if (on) {
        s.m_bUniformRows = 1;
        s.ResizeRowHeights(s.m_nRowCount);
        return 0;
    }
    const int wasUniform = s.m_bUniformRows;
    s.m_bUniformRows = 0;
    // Row heights that are still held are kept; only an empty table is filled, because
    // SetRowHeight writes into it by index once rows are not uniform.
    if (wasUniform && s.m_rowHeights.empty())
        s.ResizeRowHeights(s.m_nRowCount);
    return 0;
}

int CGridWnd::SetTopHeadingHeight(int height)
{
    CGridSettings& s = *m_pSettings;
    if (height < 0 || height > kMaxSize)
        return 1;
    s.m_nTopHeadingHeight = height;
    // Proportions come from the current entries, so a height of 0 wipes them out and the next
    // height is shared equally.
    Rescale(s.m_headingRowHeights, height);
    LayoutPanes();
    return 0;
}

int CGridWnd::SetSideHeadingWidth(int width)
{
    CGridSettings& s = *m_pSettings;
    if (width < 0 || width > kMaxSize)
        return 1;
    s.m_nSideHeadingWidth = width;
    Rescale(s.m_sideColWidths, width);
    LayoutPanes();
    return 0;
}

int CGridWnd::SetTopHeadingRowHeight(int row, int height)
{
    CGridSettings& s = *m_pSettings;
    return SetHeadingEntrySize(s.m_headingRowHeights, s.m_nHeadingRowCount, s.m_nTopHeadingHeight, row, height);
}

// Changes one entry without laying out the panes, unlike SetSideHeadingWidth.
int CGridWnd::SetSideHeadingColWidth(int col, int width)
{
    CGridSettings& s = *m_pSettings;
    return SetHeadingEntrySize(s.m_sideColWidths, s.m_nSideColCount, s.m_nSideHeadingWidth, col, width);
}

int CGridWnd::GetVScrollWidth() const
{
    return m_pSettings->m_nVScrollWidth;
}

int CGridWnd::GetHScrollHeight() const
{
    return m_pSettings->m_nHScrollHeight;
}

int CGridWnd::SetVScrollMode(int mode)
{
    m_pSettings->m_nVScrollMode = mode;
    // Called after the mode is stored, so the bar does not update under the old one.
    m_pVScrollBar->Update();
    return 0;
}
