// CGridCornerButton: the button where the two headings meet (id 4).
#pragma once

#include "grid/GridPane.h"

#include "afx/Wnd.h"

class CGridCornerButton : public CWnd, public CGridPaneLink {
};
