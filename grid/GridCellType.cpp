/*
 * Hands a cell type's notices to its grid, answering 1 without one.
 */
#include "grid/GridCellType.h"

#include "grid/GridWnd.h"

int CGridCellType::NotifyGrid(int typeIndex, int col, int row, int message, LPARAM param)
{
    return m_pGrid ? m_pGrid->OnCellTypeNotify(typeIndex, col, row, message, param) : 1;
}
