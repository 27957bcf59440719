// CGridCellArea: the pane of the data cells (id 1); it paints them and turns input on them into the grid's moves.
#pragma once

#include "grid/GridPane.h"
#include "grid/GridRedrawRegion.h"

#include "afx/Wnd.h"

class CGridCellArea : public CWnd, public CGridPaneLink {
public:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    // The cells the next drawing pass paints.
    CGridRedrawRegion m_redrawRegion;

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
};
