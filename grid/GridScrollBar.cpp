/*
 * Right clicks and help requests go on to the grid together with the bar's section number; without
 * a linked grid nothing is left but the base class's handling.
 */
#include "grid/GridScrollBar.h"

#include "grid/GridPaneTips.h"
#include "grid/GridSettings.h"
#include "grid/GridWnd.h"

BEGIN_MESSAGE_MAP(CGridScrollBar, CScrollBar)
    ON_WM_CREATE()
    ON_WM_RBUTTONDOWN()
    ON_MESSAGE(WM_HELPHITTEST, &CGridScrollBar::OnHelpHitTest)
    ON_MESSAGE(WM_HELP, &CGridScrollBar::OnHelp)
END_MESSAGE_MAP()

int CGridScrollBar::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CScrollBar::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The answer comes from the linked settings, so they must be set before the window is created;
    // a hint option switched on later does not enable tips here.
    if (ShowsThumbHint())
        EnableToolTips(TRUE);
    return 0;
}

void CGridScrollBar::OnRButtonDown(UINT nFlags, CPoint point)
{
    if (m_pGrid)
        m_pGrid->ShowPanePopupMenu(this, 0, 0, point, m_nSection);
    CScrollBar::OnRButtonDown(nFlags, point);
}

LRESULT CGridScrollBar::OnHelpHitTest(WPARAM, LPARAM)
{
    if (!m_pGrid || !m_pSettings)
        return 0;
    return m_pGrid->OnGetContextHelpID(m_pSettings->m_nCurrentCol, m_pSettings->m_nCurrentRow, m_nSection);
}

LRESULT CGridScrollBar::OnHelp(WPARAM, LPARAM lParam)
{
    if (!m_pGrid || !m_pSettings)
        return 0;
    return GridPaneHelp(*m_pGrid, m_nSection, m_pSettings->m_nCurrentCol, m_pSettings->m_nCurrentRow,
        reinterpret_cast<const HELPINFO*>(lParam), true);
}
