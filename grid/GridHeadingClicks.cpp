#include "grid/GridHeadingClicks.h"

#include "grid/GridCellType.h"
#include "grid/GridWnd.h"

void PassHeadingClick(CGridWnd& grid, int section, UINT message, int col, int row, RECT* pRect, POINT point)
{
    CGridCellType* type = grid.GetCellType(col, row);
    const bool top = section == 2;
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: {
        const int updn = message == WM_LBUTTONDOWN ? 1 : 0;
        const int handled = type->OnLClicked(col, row, updn, pRect, &point);
        if (top)
            grid.OnTH_LClicked(col, row, updn, pRect, &point, handled);
        else
            grid.OnSH_LClicked(col, row, updn, pRect, &point, handled);
        break;
    }
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: {
        const int updn = message == WM_RBUTTONDOWN ? 1 : 0;
        const int handled = type->OnRClicked(col, row, updn, pRect, &point);
        if (top)
            grid.OnTH_RClicked(col, row, updn, pRect, &point, handled);
        else
            grid.OnSH_RClicked(col, row, updn, pRect, &point, handled);
        break;
    }
    case WM_LBUTTONDBLCLK: {
        const int handled = type->OnDClicked(col, row, pRect, &point);
        if (top)
            grid.OnTH_DClicked(col, row, pRect, &point, handled);
        else
            grid.OnSH_DClicked(col, row, pRect, &point, handled);
        break;
    }
    default: break;
    }
}
