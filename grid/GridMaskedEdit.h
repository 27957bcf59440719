// CGridMaskedEdit: the in-cell editor that takes only what fits a cell's edit mask (id 124).
#pragma once

#include "grid/GridEdit.h"

class CGridMaskedEdit : public CGridEdit {
};
