#include "grid/GridCellArea.h"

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
    // What was to be repainted has been.
    m_redrawRegion.Clear();
}
