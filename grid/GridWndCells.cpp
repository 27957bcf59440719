// Cell access of the grid: reading and writing through the column's data source, the layers of the effective cell.
#include "grid/GridWnd.h"

#include "grid/GridSettings.h"

#include <algorithm>

// Reads and writes grid cells through a data source chosen per column, translating grid columns to
// source columns on the way. Plain GetCell returns what the source holds, while
// GetCellWithDefaults builds the effective cell from defaults, source, hook, provider and style
// cell, in that order. Writes go through SetCell, which works on a copy; the single-property
// setters read the raw cell, change it and write it back, all through one shared scratch cell.
CGridDataSource* CGridWnd::ColumnDataSource(int col) const
{
    const CGridSettings& s = *m_pSettings;
    if (col >= 0 && col < s.m_nColumnCount && s.m_columns[col].pDataSource)
        return s.m_columns[col].pDataSource;
    return s.m_pDataSource;
}

// Outside the column range the number passes through unchanged, so heading columns keep their
// negative numbers. If grid column 1 is bound to source column 3, 1 gives 3 and -1 gives -1.
int CGridWnd::MapColumn(int col) const
{
    const CGridSettings& s = *m_pSettings;
    return col >= 0 && col < s.m_nColumnCount ? s.m_columns[col].dataSourceCol : col;
}

int CGridWnd::GetDataSourceColumn(int col) const
{
    return MapColumn(col);
}

int CGridWnd::GetCell(int col, int row, CGridCell* pCell)
{
    pCell->SetPropertyMask(0);
    if (col >= m_pSettings->m_nColumnCount)
        return 1;
    return ColumnDataSource(col)->GetCell(MapColumn(col), row, pCell);
}

int CGridWnd::GetCellWithDefaults(int col, int row, CGridCell* pCell)
{
    const CGridSettings& s = *m_pSettings;
    pCell->SetPropertyMask(0);
    if (col < 0 || row < 0 || col >= s.m_nColumnCount) {
        s.m_headingDefaultCell.MergeInto(*pCell);
        // With two heading rows, row -2 gets style 32 and row -1 does not. Where the outermost
        // heading row and side column meet, the row wins.
        if (row == -s.m_nHeadingRowCount)
            pCell->SetHeadingStyle(32);
        else if (col == -s.m_nSideColCount)
            pCell->SetHeadingStyle(64);
    } else if (const CGridCell* columnDefault = s.m_columns[col].pDefaultCell.get()) {
        columnDefault->MergeInto(*pCell);
    }
    // Negative rows pass, so heading content comes from the source too; rows past the end keep
    // just their defaults.
    if (row < s.m_nRowCount) {
        const int sourceCol = MapColumn(col);
        ColumnDataSource(col)->GetCell(sourceCol, row, pCell);
        OnGetCell(sourceCol, row, pCell);
    }
    // Provider and style cell are looked up after the source and hook have run, since either of
    // those may have attached them.
    if (pCell->IsPropertySet(GCP_PROVIDER) && pCell->GetPropertyProvider())
        pCell->GetPropertyProvider()->CompleteCell(pCell);
    if (pCell->IsPropertySet(GCP_STYLECELL) && pCell->GetStyleCell())
        pCell->GetStyleCell()->MergeInto(*pCell);
    return 0;
}

int CGridWnd::SetCell(int col, int row, const CGridCell* pCell)
{
    const CGridSettings& s = *m_pSettings;
    if (pCell == nullptr || col < -s.m_nSideColCount || col >= s.m_nColumnCount || row < -s.m_nHeadingRowCount
        || row > s.m_nRowCount)
        return 1;
    // The hook may change the cell; the caller's stays as it was.
    CGridCell cell;
    cell.AssignFrom(*pCell);
    OnSetCell(col, row, &cell);
    ColumnDataSource(col)->SetCell(MapColumn(col), row, &cell);
    return 0;
}

LPCTSTR CGridWnd::GetCellText(int col, int row)
{
    // Each call refills m_textCell, so a caller that needs two texts at once should copy the
    // first.
    GetCellWithDefaults(col, row, &m_textCell);
    return m_textCell.GetText();
}

namespace {

// Reads with GetCell, not GetCellWithDefaults, so that merged defaults are not stored as the
// cell's own properties.
template <class Set>
int SetOneProperty(CGridWnd& grid, CGridCell& scratch, int col, int row, Set set)
{
    grid.GetCell(col, row, &scratch);
    set(scratch);
    grid.SetCell(col, row, &scratch);
    return 0;
}

} // namespace

int CGridWnd::SetCellText(int col, int row, LPCTSTR pszText)
{
    return SetOneProperty(*this, m_scratchCell, col, row, [&](CGridCell& c) { c.SetText(pszText); });
}

int CGridWnd::SetCellNumber(int col, int row, double number)
{
    return SetOneProperty(*this, m_scratchCell, col, row, [&](CGridCell& c) { c.SetNumber(number); });
}

int CGridWnd::SetCellTextColor(int col, int row, COLORREF color)
{
    return SetOneProperty(*this, m_scratchCell, col, row, [&](CGridCell& c) { c.SetTextColor(color); });
}

int CGridWnd::SetCellBackColor(int col, int row, COLORREF color)
{
    return SetOneProperty(*this, m_scratchCell, col, row, [&](CGridCell& c) { c.SetBackColor(color); });
}

int CGridWnd::SetCellHighlightBackColor(int col, int row, COLORREF color)
{
    return SetOneProperty(*this, m_scratchCell, col, row, [&](CGridCell& c) { c.SetHighlightBackColor(color); });
}

int CGridWnd::SetCellBitmap(int col, int row, CBitmap* pBitmap)
{
    return SetOneProperty(*this, m_scratchCell, col, row, [&](CGridCell& c) { c.SetBitmap(pBitmap); });
}

int CGridWnd::SetCellAlignment(int col, int row, WORD alignment)
{
    return SetOneProperty(*this, m_scratchCell, col, row, [&](CGridCell& c) { c.SetAlignment(alignment); });
}

int CGridWnd::SetCellTypeIndex(int col, int row, int index)
{
    return SetOneProperty(*this, m_scratchCell, col, row, [&](CGridCell& c) { c.SetCellTypeIndex(index); });
}

int CGridWnd::SetCellTypeStyle(int col, int row, int style)
{
    return SetOneProperty(*this, m_scratchCell, col, row, [&](CGridCell& c) { c.SetCellTypeStyle(style); });
}

// Both ends are inclusive and a refused cell does not stop the loop. In a four-column grid,
// columns 2 to 5 of one valid row give 2, as columns 4 and 5 are refused; a reversed range gives
// 0.
int CGridWnd::SetCellRange(int startCol, int startRow, int endCol, int endRow, const CGridCell* pCell)
{
    int refused = 0;
    for (int row = startRow; row <= endRow; ++row)
        for (int col = startCol; col <= endCol; ++col)
            if (SetCell(col, row, pCell) != 0)
                ++refused;
    return refused;
}

int CGridWnd::GetHeadingDefaultCell(CGridCell* pCell)
{
    if (pCell == nullptr)
        return 1;
    m_pSettings->m_headingDefaultCell.CopyTo(*pCell);
    return 0;
}

int CGridWnd::SetHeadingDefaultCell(const CGridCell* pCell)
{
    if (pCell == nullptr)
        return 1;
    m_pSettings->m_headingDefaultCell.AssignFrom(*pCell);
    return 0;
}

// The column owns the returned cell, so edits through the pointer change the default itself. It
// dangles once SetColumnCount drops the column.
CGridCell* CGridWnd::GetColumnDefaultCell(int col)
{
    if (col < 0 || col >= m_pSettings->m_nColumnCount)
        return nullptr;
    return m_pSettings->m_columns[col].pDefaultCell.get();
}

CGridCellType* CGridWnd::GetCellType(int col, int row)
{
    CGridCell cell;
    if (GetCellWithDefaults(col, row, &cell) != 0)
        return &m_normalType;
    return CellTypeOf(cell);
}

// Searches effective text, so text from a column default counts as well. With *pCol 12 in a
// five-column grid the search starts at column 4; when nothing is found *pCol is left alone.
int CGridWnd::FindTextLeft(int* pCol, int row)
{
    CGridCell cell;
    for (int col = std::min(*pCol, m_pSettings->m_nColumnCount) - 1; col >= 0; --col) {
        cell.Clear();
        if (GetCellWithDefaults(col, row, &cell) == 0 && cell.GetTextLength() > 0) {
            *pCol = col;
            return 0;
        }
    }
    return 1;
}
