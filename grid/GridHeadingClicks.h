// What both heading panes do with a click on a heading cell: its cell type sees it first, then the grid's
// notification for the pane, told whether the type handled it.
#pragma once

#include "win/wintypes.h"

class CGridWnd;

// section: 2 top heading, 3 side heading. message: WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP or
// WM_LBUTTONDBLCLK.
void PassHeadingClick(CGridWnd& grid, int section, UINT message, int col, int row, RECT* pRect, POINT point);
