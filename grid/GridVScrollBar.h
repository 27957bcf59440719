// CGridVScrollBar: the grid's vertical scroll bar (id 6), kept in step with the current sheet.
#pragma once

#include "grid/GridPane.h"

#include "afx/ScrollBar.h"

class CGridVScrollBar : public CScrollBar, public CGridPaneLink {
};
