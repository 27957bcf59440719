// The comment editor of the station editor's lists: a plain edit whose owner handles its changes.
#pragma once

#include "afx/Edit.h"

class CInPlaceEdit : public CEdit {
public:
    CInPlaceEdit() = default;
};
