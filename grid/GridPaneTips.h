// What the cell area and both headings share for tool tips and context help: a tip shows only once the mouse was
// seen twice over the same cell, its text comes from the grid's OnHint, and help ids from OnGetContextHelpID, each
// asked with the pane's section.
#pragma once

#include "afx/String.h"
#include "win/win32.h"

#include <functional>

class CGridWnd;
struct NMHDR;
struct TOOLINFOA;

class CGridPaneTips {
public:
    // The cell under a client point of the pane; false (and -1, -1) off the cells.
    using CellFinder = std::function<bool(POINT point, int* pCol, int* pRow)>;
    CGridPaneTips(int section, CellFinder find) : m_nSection(section), m_find(std::move(find)) { }

    // The framework's tool hit test: a new cell is only remembered (and a showing tip cancelled), answering -1;
    // the same cell again fills pTI (the pane as the tool, its text asked back) and answers 1.
    INT_PTR ToolHitTest(HWND pane, POINT point, TOOLINFOA* pTI) const;
    // TTN_NEEDTEXTA: OnHint for the cell under the cursor answering 1 gives the tip its text. The cell area's tip
    // is long-lived: widest text, 32767 ms shown, 200 ms to appear.
    BOOL NeedText(HWND pane, CGridWnd* pGrid, NMHDR* pNMHDR, LRESULT* pResult);
    // WM_HELPHITTEST: the help id of the cell at lParam's client point.
    LRESULT HelpHitTest(CGridWnd* pGrid, LPARAM lParam) const;
    // WM_HELP, window requests only: the cell under the help point (in the cell area with F1 still down, the
    // current cell); its id goes to the application's help. The cell area answers 0 for a zero id.
    LRESULT Help(HWND pane, CGridWnd* pGrid, LPARAM lParam) const;

private:
    int m_nSection;
    CellFinder m_find;
    mutable int m_nLastCol = -1;
    mutable int m_nLastRow = -1;
    CString m_strText;
};

// The whole pane as one tool whose text is asked back (TTN_NEEDTEXTA); 1.
INT_PTR GridPaneTool(HWND pane, TOOLINFOA* pTI);

// WM_HELP for the cell (col, row): a window request's id goes to the application's help with HELP_CONTEXT; 1 when
// it did, 0 otherwise (another kind of request, or a zero id unless evenZero).
LRESULT GridPaneHelp(CGridWnd& grid, int section, int col, int row, const HELPINFO* pInfo, bool evenZero = false);
