// CGridTopHeading: the column headings above the cells (id 2).
#pragma once

#include "grid/GridPane.h"
#include "grid/GridRedrawRegion.h"

#include "afx/Wnd.h"

class CGridTopHeading : public CWnd, public CGridPaneLink {
public:
    // The heading cells the next drawing pass paints.
    CGridRedrawRegion m_redrawRegion;
};
