/*
 * Turns a point in a pane into a cell and asks the grid for that cell's tip text or help id. A tip
 * takes two calls: ToolHitTest offers the pane as a tool, and NeedText later finds the cell afresh
 * from the cursor. The two share no cell, only the finder. Help requests end in GridPaneHelp,
 * which passes the id to the application.
 */
#include "grid/GridPaneTips.h"

#include "grid/GridSettings.h"
#include "grid/GridWnd.h"

#include "afx/WinApp.h"
#include "afx/Wnd.h"
#include "win/tooltips.h"

namespace {
constexpr int kCellAreaSection = 1;
}

INT_PTR CGridPaneTips::ToolHitTest(HWND pane, POINT point, TOOLINFOA* pTI) const
{
    int col = -1, row = -1;
    m_find(point, &col, &row);
    // Being off the cells counts as a place too, so leaving the cells also cancels a showing tip,
    // and coming back needs two hits again.
    if (col != m_nLastCol || row != m_nLastRow) {
        m_nLastCol = col;
        m_nLastRow = row;
        CWnd::CancelToolTips();
        return -1;
    }
    if (col == -1 && row == -1)
        return -1;
    return GridPaneTool(pane, pTI);
}

INT_PTR GridPaneTool(HWND pane, TOOLINFOA* pTI)
{
    if (pTI) {
        // With TTF_IDISHWND the id is the window itself, so no rectangle is needed. The id is the
        // same for every cell, which is why ToolHitTest has to answer -1 in between for a new cell
        // to get its own tip.
        pTI->uFlags = TTF_IDISHWND | TTF_ALWAYSTIP | TTF_NOTBUTTON;
        pTI->hwnd = pane;
        pTI->uId = reinterpret_cast<UINT_PTR>(pane);
        pTI->lpszText = LPSTR_TEXTCALLBACK;
    }
    return 1;
}

BOOL CGridPaneTips::NeedText(HWND pane, CGridWnd* pGrid, NMHDR* pNMHDR, LRESULT* pResult)
{
    POINT cursor;
    ::GetCursorPos(&cursor);
    ::ScreenToClient(pane, &cursor);
    int col = -1, row = -1;
    if (!pGrid || !m_find(cursor, &col, &row))
        return FALSE;
    if (pGrid->OnHint(col, row, m_nSection, &m_strText) != 1)
        return FALSE;
    if (m_nSection == kCellAreaSection && pNMHDR->hwndFrom) {
        ::SendMessage(pNMHDR->hwndFrom, TTM_SETMAXTIPWIDTH, 0, 32767);
        ::SendMessage(pNMHDR->hwndFrom, TTM_SETDELAYTIME, TTDT_AUTOPOP, 32767);
        ::SendMessage(pNMHDR->hwndFrom, TTM_SETDELAYTIME, TTDT_INITIAL, 200);
        ::SendMessage(pNMHDR->hwndFrom, TTM_SETDELAYTIME, TTDT_RESHOW, 200);
    }
    // The pane keeps the text: the tip reads it after the handler returns.
    reinterpret_cast<NMTTDISPINFOA*>(pNMHDR)->lpszText = const_cast<LPSTR>(static_cast<LPCTSTR>(m_strText));
    *pResult = 0;
    return TRUE;
}

LRESULT CGridPaneTips::HelpHitTest(CGridWnd* pGrid, LPARAM lParam) const
{
    if (!pGrid)
        return 0;
    int col = -1, row = -1;
    // The finder's result is not tested: off the cells the grid is asked for the id of (-1, -1).
    m_find(POINT {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, &col, &row);
    return pGrid->OnGetContextHelpID(col, row, m_nSection);
}

LRESULT CGridPaneTips::Help(HWND pane, CGridWnd* pGrid, LPARAM lParam) const
{
    const auto* info = reinterpret_cast<const HELPINFO*>(lParam);
    if (!pGrid || !info || info->iContextType != HELPINFO_WINDOW)
        return 0;
    int col = -1, row = -1;
    const CGridSettings* s = pGrid->GetSettings();
    // F1 still down in the cell area: help was asked from the keyboard, for the cell being worked on.
    if (m_nSection == kCellAreaSection && s && ::GetKeyState(VK_F1) < 0) {
        col = s->m_nCurrentCol;
        row = s->m_nCurrentRow;
    } else {
        // Help requests carry screen coordinates, unlike the hit test above; the copy is needed
        // because the request is const.
        POINT point = info->MousePos;
        ::ScreenToClient(pane, &point);
        m_find(point, &col, &row);
    }
    return GridPaneHelp(*pGrid, m_nSection, col, row, info, m_nSection != kCellAreaSection);
}

LRESULT GridPaneHelp(CGridWnd& grid, int section, int col, int row, const HELPINFO* pInfo, bool evenZero)
{
    if (!pInfo || pInfo->iContextType != HELPINFO_WINDOW)
        return 0;
    const int id = grid.OnGetContextHelpID(col, row, section);
    if (id == 0 && !evenZero)
        return 0;
    if (CWinApp* app = AfxGetApp())
        app->WinHelp(static_cast<DWORD_PTR>(id), HELP_CONTEXT);
    return 1;
}
