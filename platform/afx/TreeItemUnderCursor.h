// The tree item under the mouse cursor, for the click notifications, which carry no point.
#pragma once

#include "afx/TreeCtrl.h"
#include "win/input.h"

// nullptr off the items (on the indent, the button row's empty part or below the last item).
inline HTREEITEM TreeItemUnderCursor(const CTreeCtrl& tree)
{
    CPoint point;
    ::GetCursorPos(&point);
    tree.ScreenToClient(&point);
    UINT flags = 0;
    const HTREEITEM hItem = tree.HitTest(point, &flags);
    return (flags & TVHT_ONITEM) != 0 ? hItem : nullptr;
}
