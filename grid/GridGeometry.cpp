// Where the cells of the current sheet lie in the cell area, and which cell lies under a point.
#include "grid/GridWnd.h"

#include "grid/GridSettings.h"

// Answers 1 while the sheet has no joined cells and 2 when the cell's GetJoin fails; in both cases
// the position stays as it was. For a cell that is not the start of its join, columns and rows are
// offsets to the start: with -1 and -2, cell (4, 6) becomes (3, 4).
int CGridWnd::GetJoinStartCell(int* pCol, int* pRow)
{
    if (!m_pSettings->m_bJoinedCells)
        return 1;
    CGridCell cell;
    GetCellWithDefaults(*pCol, *pRow, &cell);
    int origin = 0, columns = 0, rows = 0;
    if (cell.GetJoin(&origin, &columns, &rows) != 0)
        return 2;
    if (!origin) {
        *pCol += columns;
        *pRow += rows;
    }
    return 0;
}

// The end is set to the cell itself before the lookup, so a caller that ignores a nonzero result
// still holds a valid one-cell range. After a successful lookup the start cell is read again,
// because its columns and rows count the cells beyond it: start (3, 4) with 2 and 1 ends at (5,
// 5).
int CGridWnd::GetJoinRange(int* pCol, int* pRow, int* pEndCol, int* pEndRow)
{
    *pEndCol = *pCol;
    *pEndRow = *pRow;
    const int result = GetJoinStartCell(pCol, pRow);
    if (result != 0)
        return result;
    CGridCell cell;
    GetCellWithDefaults(*pCol, *pRow, &cell);
    int origin = 0, columns = 0, rows = 0;
    cell.GetJoin(&origin, &columns, &rows);
    *pEndCol = *pCol + (origin ? columns : 0);
    *pEndRow = *pRow + (origin ? rows : 0);
    return 0;
}

int CGridWnd::CellFromPoint(int x, int y, int* pCol, int* pRow, RECT* pRect)
{
    const CGridSettings& s = *m_pSettings;
    if (x < 0 || x > s.m_nCellAreaWidth || y < 0 || y > s.m_nCellAreaHeight)
        return 1;
    int col = -1, left = 0, right = 0;
    // The first column whose right edge passes x is taken, so a column of width 0 cannot be hit.
    // With widths 50, 0 and 80, x = 50 falls in the third, whose left is 50.
    for (const int c : VisibleCols()) {
        left = right;
        right += s.m_columns[c].width;
        if (right > x) {
            col = c;
            break;
        }
    }
    int row = -1, top = 0, bottom = 0;
    for (const int r : VisibleRows()) {
        top = bottom;
        bottom += s.RowHeight(r);
        if (bottom > y) {
            row = r;
            break;
        }
    }
    // A point past the last column or row ends here, with the output parameters untouched.
    if (col < 0 || row < 0)
        return 1;
    RECT rect = {left, top, right, bottom};
    int endCol = col, endRow = row;
    if (s.m_bJoinedCells && GetJoinRange(&col, &row, &endCol, &endRow) == 0)
        GetCellRect(col, row, &rect); // the joined range as one cell
    *pCol = col;
    *pRow = row;
    if (pRect)
        *pRect = rect;
    return 0;
}

int CGridWnd::GetCellRect(int col, int row, RECT* pRect)
{
    return GetCellRect(&col, &row, pRect);
}

// Moves the caller's column and row to the start of the join; the overload taking values works on
// copies and drops that change.
int CGridWnd::GetCellRect(int* pCol, int* pRow, RECT* pRect)
{
    const CGridSettings& s = *m_pSettings;
    *pRect = RECT {};
    if (*pCol < 0 || *pRow < 0)
        return 1; // heading cells belong to their heading panes
    int endCol = *pCol, endRow = *pRow;
    if (s.m_bJoinedCells)
        GetJoinRange(pCol, pRow, &endCol, &endRow);
    const int col = *pCol, row = *pRow;

    // A start scrolled out of view leaves the edge where the scrolled part begins.
    if (col >= s.m_nLockedColCount)
        pRect->left = pRect->right = s.m_nLockedColWidth;
    // With 40 pixels locked and a join over columns 3 to 6, scrolled so that column 5 follows the
    // locked ones at 30 pixels each, left stays 40 and right becomes 100.
    int sum = 0;
    for (const int c : VisibleCols()) {
        if (c == col)
            pRect->left = sum;
        sum += s.m_columns[c].width;
        if (c == endCol) {
            pRect->right = sum;
            break;
        }
    }
    if (row >= s.m_nLockedRowCount)
        pRect->top = pRect->bottom = s.m_nLockedRowHeight;
    sum = 0;
    for (const int r : VisibleRows()) {
        if (r == row)
            pRect->top = sum;
        sum += s.RowHeight(r);
        if (r == endRow) {
            pRect->bottom = sum;
            break;
        }
    }
    return 0;
}

// Edges not met in the walk stay 10 pixels outside the cell area, or at the locked part for a
// start scrolled away. Joins are not resolved here; the caller passes the final range.
int CGridWnd::GetRangeRect(int startCol, int startRow, int endCol, int endRow, RECT* pRect)
{
    const CGridSettings& s = *m_pSettings;
    *pRect = {-10, -10, s.m_nCellAreaWidth + 10, s.m_nCellAreaHeight + 10};
    if (startCol >= s.m_nLockedColCount && s.m_nLockedColCount > 0)
        pRect->left = s.m_nLockedColWidth;
    int sum = 0;
    for (const int c : VisibleCols()) {
        if (sum > s.m_nCellAreaWidth)
            break;
        if (c == startCol)
            pRect->left = sum;
        sum += s.m_columns[c].width;
        if (c == endCol)
            pRect->right = sum;
    }
    if (startRow >= s.m_nLockedRowCount && s.m_nLockedRowCount > 0)
        pRect->top = s.m_nLockedRowHeight;
    sum = 0;
    for (const int r : VisibleRows()) {
        if (sum > s.m_nCellAreaHeight)
            break;
        if (r == startRow)
            pRect->top = sum;
        sum += s.RowHeight(r);
        if (r == endRow)
            pRect->bottom = sum;
    }
    return 0;
}
