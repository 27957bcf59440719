// What the cell area and both heading panes do with a click on a cell: its cell type sees it first, then the grid's
// notification for the pane, told whether the type handled it. In the cell area a click off the cells (-1, -1)
// reaches the grid alone.
#pragma once

#include "win/wintypes.h"

class CGridWnd;

// section: 1 cell area, 2 top heading, 3 side heading. message: WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN,
// WM_RBUTTONUP or WM_LBUTTONDBLCLK. The type's answer: whether it handled the click.
int PassHeadingClick(CGridWnd& grid, int section, UINT message, int col, int row, RECT* pRect, POINT point);
