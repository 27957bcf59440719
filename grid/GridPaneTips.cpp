#include "grid/GridPaneTips.h"

#include "grid/GridWnd.h"

#include "afx/WinApp.h"
#include "afx/Wnd.h"
#include "win/tooltips.h"

INT_PTR CGridPaneTips::ToolHitTest(HWND pane, int col, int row, TOOLINFOA* pTI) const
{
    if (col != m_nLastCol || row != m_nLastRow) {
        m_nLastCol = col;
        m_nLastRow = row;
        CWnd::CancelToolTips();
        return -1;
    }
    if (col == -1 && row == -1)
        return -1;
    if (pTI) {
        pTI->uFlags = TTF_IDISHWND | TTF_ALWAYSTIP | TTF_NOTBUTTON;
        pTI->hwnd = pane;
        pTI->uId = reinterpret_cast<UINT_PTR>(pane);
        pTI->lpszText = LPSTR_TEXTCALLBACK;
    }
    return 1;
}

BOOL CGridPaneTips::NeedText(CGridWnd& grid, int section, int col, int row, NMHDR* pNMHDR, bool setDelays)
{
    if (col == -1 && row == -1)
        return FALSE;
    if (grid.OnHint(col, row, section, &m_strText) != 1)
        return FALSE;
    auto* info = reinterpret_cast<NMTTDISPINFOA*>(pNMHDR);
    if (setDelays && pNMHDR->hwndFrom) {
        ::SendMessage(pNMHDR->hwndFrom, TTM_SETMAXTIPWIDTH, 0, 32767);
        ::SendMessage(pNMHDR->hwndFrom, TTM_SETDELAYTIME, TTDT_AUTOPOP, 32767);
        ::SendMessage(pNMHDR->hwndFrom, TTM_SETDELAYTIME, TTDT_INITIAL, 200);
        ::SendMessage(pNMHDR->hwndFrom, TTM_SETDELAYTIME, TTDT_RESHOW, 200);
    }
    // The pane keeps the text: the tip reads it after the handler returns.
    info->lpszText = const_cast<LPSTR>(static_cast<LPCTSTR>(m_strText));
    return TRUE;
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
