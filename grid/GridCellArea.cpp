#include "grid/GridCellArea.h"

#include "grid/GridSettings.h"
#include "grid/GridWnd.h"

#include "afx/Dc.h"

BEGIN_MESSAGE_MAP(CGridCellArea, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

BOOL CGridCellArea::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    return CWnd::PreCreateWindow(cs);
}

void CGridCellArea::OnPaint()
{
    CPaintDC dc(this);
    // What was to be repainted has been; a sheet not yet set up shows nothing.
    m_redrawRegion.Clear();
    if (m_pGrid == nullptr || m_pSettings == nullptr || !m_pSettings->m_bInitialised)
        return;
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, m_pGrid->OnGetDefBackColor(1));
}
