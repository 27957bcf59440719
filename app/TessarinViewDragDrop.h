// The view's Device List drag (TessarinViewDragDrop.cpp): what is dragged and where the mouse was last.
#pragma once

#include "afx/Geometry.h"
#include "win/treeview.h"

class CImageList;

struct ViewDragState {
    HTREEITEM hItem = nullptr;    // the Device List item whose drag began
    CImageList* pImage = nullptr; // the item's drag image, owned by the view while a drag lasts
    BOOL bDragging = FALSE;
    CPoint ptLast; // the last mouse position over the view, dragging or not
};
