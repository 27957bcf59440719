// The point form of a list's or tree's HitTest, over the control's own hit-test record (LVHITTESTINFO or
// TVHITTESTINFO): the item there, and the flags the control reports when the caller asks for them.
#pragma once

#include "afx/Geometry.h"

template <class Info, class Ctrl>
auto AfxHitTestPoint(const Ctrl& ctrl, CPoint pt, UINT* pFlags)
{
    Info info {};
    info.pt = pt;
    const auto item = ctrl.HitTest(&info);
    if (pFlags)
        *pFlags = info.flags;
    return item;
}
