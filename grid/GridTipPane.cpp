/*
 * Gives a pane its tool tips and context help by passing the window messages on to m_tips, which
 * can find the cell under a point by calling back into CellAt.
 */
#include "grid/GridTipPane.h"

#include "grid/GridSettings.h"

#include "win/tooltips.h"

BEGIN_MESSAGE_MAP(CGridTipPane, CWnd)
    ON_WM_CREATE()
    ON_NOTIFY_EX(TTN_NEEDTEXTA, 0, &CGridTipPane::OnToolTipText)
    ON_MESSAGE(WM_HELPHITTEST, &CGridTipPane::OnHelpHitTest)
    ON_MESSAGE(WM_HELP, &CGridTipPane::OnHelp)
END_MESSAGE_MAP()

CGridTipPane::CGridTipPane(int section)
    : m_tips(section, [this](POINT point, int* pCol, int* pRow) { return CellAt(point, pCol, pRow); })
{
}

int CGridTipPane::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Read once, at creation, so m_pSettings must be linked before the window is created;
    // otherwise tool tips are not switched on here.
    if (m_pSettings && m_pSettings->m_bCellTips)
        EnableToolTips(TRUE);
    return 0;
}

INT_PTR CGridTipPane::OnToolHitTest(CPoint point, TOOLINFOA* pTI) const
{
    return m_tips.ToolHitTest(m_hWnd, point, pTI);
}

BOOL CGridTipPane::OnToolTipText(UINT, NMHDR* pNMHDR, LRESULT* pResult)
{
    return m_tips.NeedText(m_hWnd, m_pGrid, pNMHDR, pResult);
}

LRESULT CGridTipPane::OnHelpHitTest(WPARAM, LPARAM lParam) { return m_tips.HelpHitTest(m_pGrid, lParam); }

LRESULT CGridTipPane::OnHelp(WPARAM, LPARAM lParam) { return m_tips.Help(m_hWnd, m_pGrid, lParam); }
