// CGridSheetTabs: the strip of sheet tabs (id 5).
#pragma once

#include "grid/GridPane.h"

#include "afx/Wnd.h"

class CGridSheetTabs : public CWnd, public CGridPaneLink {
};
