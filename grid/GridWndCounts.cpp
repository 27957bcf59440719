// Counts and sheets of the grid.
#include "grid/GridWnd.h"

#include "grid/GridCellArea.h"
#include "grid/GridMemDataSource.h"
#include "grid/GridSelection.h"
#include "grid/GridSettings.h"

namespace {
constexpr int kMaxColumns = 32000;
constexpr int kMaxPerRowHeights = 64000; // beyond it a sheet keeps one height for all rows
constexpr int kMaxSheets = 1024;
} // namespace

int CGridWnd::GetRowCount() const
{
    return m_pSettings->m_nRowCount;
}

int CGridWnd::GetColumnCount() const
{
    return m_pSettings->m_nColumnCount;
}

// Reads column widths, row heights and the uniform flag, so callers bring those up to date first.
// With uniform rows, 2 locked rows of height 20 give 40 without a loop.
void CGridWnd::UpdateLockedSizes()
{
    CGridSettings& s = *m_pSettings;
    s.m_nLockedColWidth = 0;
    // SetColumnCount(0) leaves the locked count standing, so the second test keeps the loop off an
    // empty m_columns.
    for (int col = 0; col < s.m_nLockedColCount && col < s.m_nColumnCount; ++col)
        s.m_nLockedColWidth += s.m_columns[col].width;
    s.m_nLockedRowHeight = 0;
    if (s.m_bUniformRows) {
        s.m_nLockedRowHeight = s.m_nLockedRowCount * s.m_nDefaultRowHeight;
        return;
    }
    for (int row = 0; row < s.m_nLockedRowCount; ++row)
        s.m_nLockedRowHeight += s.RowHeight(row);
}

int CGridWnd::SetRowCount(int rows, BOOL redraw)
{
    if (rows < 0)
        return 1;
    CGridSettings& s = *m_pSettings;
    const int wasRedraw = m_bRedraw;
    // At least one row stays unlocked to scroll: with 5 locked rows, a new count of 3 leaves 2
    // locked.
    if (s.m_nLockedRowCount >= rows && rows > 0)
        s.m_nLockedRowCount = rows - 1;
    // Switching to uniform rows is one-way here: a later smaller count does not bring single
    // heights back.
    if (rows > kMaxPerRowHeights && !s.m_bUniformRows)
        s.m_bUniformRows = 1;
    s.m_nRowCount = rows;
    s.ResizeRowHeights(rows);
    UpdateMaxTopRow();
    // A current row past the end moves to the last one, say from 9 to 3 when 4 rows remain. With
    // no rows all three become -1, meaning no current row.
    if (s.m_nCurrentRow >= rows) {
        s.m_nCurrentRow = rows - 1;
        s.m_nPrevCurrentRow = rows - 1;
        s.m_nRequestedRow = rows - 1;
    }
    if (s.m_nRequestedRow >= rows)
        s.m_nRequestedRow = rows - 1;
    UpdateLockedSizes();
    if (s.m_nCurrentRow == -1 && rows > 0) {
        s.m_nCurrentRow = 0;
        s.m_nRequestedRow = 0;
    }
    if (wasRedraw && redraw)
        RefreshAll();
    return 0;
}

int CGridWnd::SetColumnCount(int cols, BOOL redraw)
{
    if (cols < 0 || cols > kMaxColumns)
        return 1;
    CGridSettings& s = *m_pSettings;
    const int wasRedraw = m_bRedraw;
    if (s.m_nLockedColCount >= cols && cols > 0)
        s.m_nLockedColCount = cols - 1;
    const int old = s.m_nColumnCount;
    // Shrinking destroys the dropped columns with their default cells, so pointers from
    // GetColumnDefaultCell to them die here. Growing from 3 to 5 sets up columns 3 and 4 alone,
    // each with its own copy of the spare cell and mapped to the source column of the same number.
    s.m_columns.resize(static_cast<size_t>(cols));
    for (int col = old; col < cols; ++col) {
        CGridColumn& column = s.m_columns[col];
        column.width = s.m_nDefaultColWidth;
        column.pDataSource = s.m_pDataSource;
        column.pDefaultCell = std::make_unique<CGridCell>();
        column.pDefaultCell->AssignFrom(s.m_spareCell);
        column.dataSourceCol = col;
    }
    s.m_nColumnCount = cols;
    UpdateMaxLeftCol();
    if (s.m_nCurrentCol >= cols) {
        s.m_nCurrentCol = cols - 1;
        s.m_nRequestedCol = cols - 1;
    }
    UpdateLockedSizes();
    if (s.m_nCurrentCol == -1 && cols > 0) {
        s.m_nCurrentCol = 0;
        s.m_nRequestedCol = 0;
    }
    if (wasRedraw && redraw)
        RefreshAll();
    return 0;
}

int CGridWnd::AppendRow()
{
    // The sheet's data source goes first and the grid follows on 0; another result is passed back
    // with the row count untouched.
    const int result = m_pSettings->m_pDataSource->AppendRow();
    if (result == 0)
        SetRowCount(m_pSettings->m_nRowCount + 1, TRUE);
    return result;
}

int CGridWnd::DeleteRow(int row)
{
    if (row < 0 || row >= m_pSettings->m_nRowCount)
        return 1;
    const int result = m_pSettings->m_pDataSource->DeleteRow(row);
    if (result == 0)
        SetRowCount(m_pSettings->m_nRowCount - 1, TRUE);
    return result;
}

// Compares source columns, not grid positions, so reordered columns are handled too. From 2 with
// delta 1, source columns 1, 2, 3 become 1, 3, 4.
void CGridWnd::ShiftDataSourceColumns(int from, int delta)
{
    for (CGridColumn& column : m_pSettings->m_columns)
        if (column.dataSourceCol >= from)
            column.dataSourceCol += delta;
}

int CGridWnd::SetLockedColCount(int count)
{
    CGridSettings& s = *m_pSettings;
    if (count < 0 || count > s.m_nColumnCount)
        return 1;
    if (count == s.m_nLockedColCount)
        return 0;
    s.m_nLockedColCount = count;
    UpdateLockedSizes();
    // Scrolling restarts right behind the locked columns: with 2 locked, column 2 comes first. An
    // unchanged count has returned above and keeps the scroll position.
    s.m_nLeftCol = count;
    s.m_nPrevLeftCol = count;
    UpdateMaxLeftCol();
    return 0;
}

int CGridWnd::SetLockedRowCount(int count)
{
    CGridSettings& s = *m_pSettings;
    if (count < 0 || count > s.m_nRowCount)
        return 1;
    if (count == s.m_nLockedRowCount)
        return 0;
    s.m_nLockedRowCount = count;
    UpdateLockedSizes();
    s.m_nTopRow = count;
    s.m_nPrevTopRow = count;
    UpdateMaxTopRow();
    return 0;
}

int CGridWnd::SetSheetCount(int count)
{
    if (count < 1 || count > kMaxSheets)
        return 1;
    const int old = GetSheetCount();
    // A removed current sheet hands over to the last kept one first (with the tab strip's width).
    if (old > 0 && m_nCurrentSheet >= count)
        SetCurrentSheet(count - 1, TRUE);
    // The current sheet is among the kept ones by now, so m_pSettings does not point into a sheet
    // destroyed here.
    if (count <= old) {
        m_sheets.resize(static_cast<size_t>(count));
        return 0;
    }
    const bool constructing = old == 0;
    const int current = m_nCurrentSheet;
    for (int sheet = old; sheet < count; ++sheet) {
        auto settings = std::make_unique<CGridSettings>();
        settings->m_pSelection->SetGrid(this);
        settings->m_pDefaultDataSource->SetGrid(this);
        settings->m_pTextEditor = &m_textEdit;
        settings->m_pMaskedEditor = &m_maskedEdit;
        if (m_pSettings)
            settings->m_nTabWidth = m_pSettings->m_nTabWidth;
        // The new sheet is in force while OnSheetSetup runs, so grid calls made in the hook act on
        // it. The pointer survives the move and growth of the vector, as the settings sit on the
        // heap.
        m_pSettings = settings.get();
        m_sheets.push_back(std::move(settings));
        ShareSettings();
        OnSheetSetup(sheet);
        // The first sheet is made with the object; it is ready once the grid has been set up on its window.
        if (!constructing)
            m_pSettings->m_bInitialised = 1;
    }
    m_pSettings = m_sheets[current].get();
    ShareSettings();
    return 0;
}

int CGridWnd::SetCurrentSheet(int sheet, BOOL redraw)
{
    if (sheet < 0 || sheet >= GetSheetCount())
        return 1;
    const int wasRedraw = m_bRedraw;
    if (!redraw)
        m_bRedraw = 0;
    // Focus moves before the switch, so a window that loses it reacts while the old sheet's
    // settings are still in place.
    if (m_pCellArea->m_hWnd)
        m_pCellArea->SetFocus();
    CGridSettings* next = m_sheets[sheet].get();
    next->m_nTabWidth = m_pSettings->m_nTabWidth; // one strip serves every sheet
    m_pSettings = next;
    ShareSettings();
    m_nCurrentSheet = sheet;
    next->m_nPrevTopRow = -1;
    next->m_nPrevLeftCol = -1;
    LayoutPanes();
    m_bRedraw = wasRedraw;
    return 0;
}
