// CGridTextEdit: the grid's default in-cell editor (id 123).
#pragma once

#include "grid/GridEdit.h"

class CGridTextEdit : public CGridEdit {
};
