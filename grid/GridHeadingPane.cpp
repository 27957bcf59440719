#include "grid/GridHeadingPane.h"

#include "grid/GridCellArea.h"
#include "grid/GridHeadingClicks.h"
#include "grid/GridSettings.h"
#include "grid/GridWnd.h"

BEGIN_MESSAGE_MAP(CGridHeadingPane, CGridTipPane)
    ON_WM_MOUSEMOVE()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CGridHeadingPane::CGridHeadingPane(int section)
    : CGridTipPane(section)
    , m_nSection(section)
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

int CGridHeadingPane::Hit(int col, int row, int* pCol, int* pRow, RECT* pRect)
{
    *pCol = col;
    *pRow = row;
    if (pRect)
        GetCellRect(col, row, pRect);
    return 0;
}

void CGridHeadingPane::RepaintNow()
{
    if (m_hWnd) {
        Invalidate(FALSE);
        UpdateWindow();
    }
}

void CGridHeadingPane::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!IsLinked())
        return;
    if (m_bSizing)
        Size(point);
    else if (!(nFlags & MK_LBUTTON))
        Arm(point);
    else
        DragWithButton(point);
}

BOOL CGridHeadingPane::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (!m_pSettings)
        return CWnd::OnSetCursor(pWnd, nHitTest, message);
    ::SetCursor(m_pSettings->SizingCursor(m_bArmed, m_bHeightSizing));
    return TRUE;
}

bool CGridHeadingPane::CellAt(POINT point, int* pCol, int* pRow) const
{
    *pCol = *pRow = -1;
    if (!m_pGrid || !m_pSettings || !m_pSettings->m_bInitialised)
        return false;
    RECT rect;
    return const_cast<CGridHeadingPane*>(this)->HitTest(point, pCol, pRow, &rect) == 0;
}
