#include "grid/GridHeadingPane.h"

#include "grid/GridCellArea.h"
#include "grid/GridHeadingClicks.h"
#include "grid/GridSettings.h"
#include "grid/GridWnd.h"

#include "win/tooltips.h"

BEGIN_MESSAGE_MAP(CGridHeadingPane, CWnd)
    ON_WM_SETCURSOR()
    ON_WM_CREATE()
    ON_NOTIFY_EX(TTN_NEEDTEXTA, 0, &CGridHeadingPane::OnToolTipText)
    ON_MESSAGE(WM_HELPHITTEST, &CGridHeadingPane::OnHelpHitTest)
    ON_MESSAGE(WM_HELP, &CGridHeadingPane::OnHelp)
END_MESSAGE_MAP()

CGridHeadingPane::CGridHeadingPane(int section)
    : m_nSection(section)
    , m_tips(section, [this](POINT point, int* pCol, int* pRow) { return CellAt(point, pCol, pRow); })
{
}

void CGridHeadingPane::FocusCellArea()
{
    if (m_pGrid->GetCellArea()->m_hWnd)
        m_pGrid->GetCellArea()->SetFocus();
}

void CGridHeadingPane::PassClick(UINT message, CPoint point)
{
    int col = -1, row = -1;
    RECT rect = {};
    if (HitTest(point, &col, &row, &rect) == 0)
        PassHeadingClick(*m_pGrid, m_nSection, message, col, row, &rect, point);
}

BOOL CGridHeadingPane::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (!m_pSettings)
        return CWnd::OnSetCursor(pWnd, nHitTest, message);
    const CGridSettings& s = *m_pSettings;
    ::SetCursor(!m_bArmed ? s.m_hArrowCursor : m_bHeightSizing ? s.m_hSizeNSCursor : s.m_hSizeWECursor);
    return TRUE;
}

int CGridHeadingPane::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (m_pSettings && m_pSettings->m_bCellTips)
        EnableToolTips(TRUE);
    return 0;
}

bool CGridHeadingPane::CellAt(POINT point, int* pCol, int* pRow) const
{
    *pCol = *pRow = -1;
    if (!m_pGrid || !m_pSettings || !m_pSettings->m_bInitialised)
        return false;
    RECT rect;
    return const_cast<CGridHeadingPane*>(this)->HitTest(point, pCol, pRow, &rect) == 0;
}

INT_PTR CGridHeadingPane::OnToolHitTest(CPoint point, TOOLINFOA* pTI) const
{
    return m_tips.ToolHitTest(m_hWnd, point, pTI);
}

BOOL CGridHeadingPane::OnToolTipText(UINT, NMHDR* pNMHDR, LRESULT* pResult)
{
    return m_tips.NeedText(m_hWnd, m_pGrid, pNMHDR, pResult);
}

LRESULT CGridHeadingPane::OnHelpHitTest(WPARAM, LPARAM lParam) { return m_tips.HelpHitTest(m_pGrid, lParam); }

LRESULT CGridHeadingPane::OnHelp(WPARAM, LPARAM lParam) { return m_tips.Help(m_hWnd, m_pGrid, lParam); }
