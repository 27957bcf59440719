// What the cell area and both headings share for tool tips and context help: a tip shows only once the mouse was
// seen twice over the same cell, its text comes from the grid's OnHint, and help ids from OnGetContextHelpID.
#pragma once

#include "afx/String.h"
#include "win/win32.h"

class CGridWnd;
class CWnd;
struct NMHDR;
struct TOOLINFOA;

class CGridPaneTips {
public:
    // The framework's tool hit test for the cell (col, row) under the mouse (-1, -1: none): a new cell is only
    // remembered (and a showing tip cancelled), answering -1; the same cell again fills pTI and answers 1.
    INT_PTR ToolHitTest(HWND pane, int col, int row, TOOLINFOA* pTI) const;
    // TTN_NEEDTEXTA for the cell under the cursor: OnHint(col, row, section) answering 1 gives the tip its text.
    // setDelays: the cell area's long-lived tip (widest text, 32767 ms shown, 200 ms to appear).
    BOOL NeedText(CGridWnd& grid, int section, int col, int row, NMHDR* pNMHDR, bool setDelays);

private:
    mutable int m_nLastCol = -1;
    mutable int m_nLastRow = -1;
    CString m_strText;
};

// WM_HELP of a pane for the cell (col, row): a window request's help id goes to the application's help with
// HELP_CONTEXT; 1 when it did, 0 otherwise (another kind of request, or a zero id unless evenZero).
LRESULT GridPaneHelp(CGridWnd& grid, int section, int col, int row, const HELPINFO* pInfo, bool evenZero = false);
