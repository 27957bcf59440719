// CGridHScrollBar: the grid's horizontal scroll bar (id 7), kept in step with the current sheet.
#pragma once

#include "grid/GridPane.h"

#include "afx/ScrollBar.h"

class CGridHScrollBar : public CScrollBar, public CGridPaneLink {
};
