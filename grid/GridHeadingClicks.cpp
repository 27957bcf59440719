/*
 * Translates a mouse message into the matching pair of handlers, one on the cell type and one on
 * the grid, where the section picks the grid's handler. The type's answer is passed on to the grid
 * and is also the return value.
 */
#include "grid/GridHeadingClicks.h"

#include "grid/GridCellType.h"
#include "grid/GridWnd.h"

int PassHeadingClick(CGridWnd& grid, int section, UINT message, int col, int row, RECT* pRect, POINT point)
{
    // In the heading sections negative indexes name real cells, so a cell type is looked up
    // whatever the position is.
    const bool onCell = section != 1 || col >= 0 || row >= 0;
    CGridCellType* type = onCell ? grid.GetCellType(col, row) : nullptr;
    int handled = 0;
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: {
        const int updn = message == WM_LBUTTONDOWN ? 1 : 0;
        // Without a type handled stays 0, and the grid is notified all the same.
        if (type)
            handled = type->OnLClicked(col, row, updn, pRect, &point);
        if (section == 1)
            grid.OnLClicked(col, row, updn, pRect, &point, handled);
        else if (section == 2)
            grid.OnTH_LClicked(col, row, updn, pRect, &point, handled);
        else
            grid.OnSH_LClicked(col, row, updn, pRect, &point, handled);
        break;
    }
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: {
        const int updn = message == WM_RBUTTONDOWN ? 1 : 0;
        if (type)
            handled = type->OnRClicked(col, row, updn, pRect, &point);
        if (section == 1)
            grid.OnRClicked(col, row, updn, pRect, &point, handled);
        else if (section == 2)
            grid.OnTH_RClicked(col, row, updn, pRect, &point, handled);
        else
            grid.OnSH_RClicked(col, row, updn, pRect, &point, handled);
        break;
    }
    case WM_LBUTTONDBLCLK: {
        if (type)
            handled = type->OnDClicked(col, row, pRect, &point);
        if (section == 1)
            grid.OnDClicked(col, row, pRect, &point, handled);
        else if (section == 2)
            grid.OnTH_DClicked(col, row, pRect, &point, handled);
        else
            grid.OnSH_DClicked(col, row, pRect, &point, handled);
        break;
    }
    // Other messages call no handler and return 0.
    default: break;
    }
    return handled;
}
