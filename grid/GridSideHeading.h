// CGridSideHeading: the row headings left of the cells (id 3).
#pragma once

#include "grid/GridPane.h"
#include "grid/GridRedrawRegion.h"

#include "afx/Wnd.h"

class CGridSideHeading : public CWnd, public CGridPaneLink {
public:
    // The heading cells the next drawing pass paints.
    CGridRedrawRegion m_redrawRegion;
};
