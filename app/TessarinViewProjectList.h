// The Project List's side of the view (TessarinViewProjectList.cpp): the in-place edit of the selected network's
// scanner name, shown over the canvas's grey band, and the item selected last.
#pragma once

#include "afx/Edit.h"

struct ViewTreeEditState {
    CEdit editName; // child IDC_NAME_EDIT of the view, made at the first initial update
    // Item data of the Project List item selected last: rack in bits 8 to 15, slot in bits 0 to 7; 0xFFFF for the
    // root or none.
    int nProjectItemData = 0xFFFF;
};
