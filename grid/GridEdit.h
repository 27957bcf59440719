// CGridEdit: the base of the grid's in-cell editors.
#pragma once

#include "grid/GridPane.h"

#include "afx/Edit.h"

class CGridEdit : public CEdit, public CGridPaneLink {
};
