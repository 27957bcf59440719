// The combo box's geometry: the field, the arrow button, the closed height and where the list and the edit go.
#include "win/syscontrols/comboboximpl.h"

#include "win/sysparams.h"

#include <algorithm>

namespace win::combo {

RECT ClientOf(const Combo& c)
{
    RECT rc {};
    GetClientRect(c.hwnd, &rc);
    return rc;
}

RECT ButtonRect(const Combo& c)
{
    // For a client 120 wide and a scroll bar width of 17, the button spans 101 to 118 and
    // FieldRect ends at 100. CBS_SIMPLE gets a zero-width rectangle, which no click can hit.
    const RECT rc = ClientOf(c);
    if (Simple(c))
        return RECT { rc.right - 2, 2, rc.right - 2, ClosedHeight(c) - 2 };
    const int width = GetSystemMetrics(SM_CXVSCROLL);
    return RECT { std::max(2, static_cast<int>(rc.right) - 2 - width), 2, rc.right - 2, rc.bottom - 2 };
}

RECT FieldRect(const Combo& c)
{
    const RECT rc = ClientOf(c);
    if (Simple(c))
        return RECT { kBorder, kBorder, rc.right - kBorder, ClosedHeight(c) - kBorder };
    return RECT { kBorder, kBorder, ButtonRect(c).left - 1, rc.bottom - kBorder };
}

void PlaceList(const Combo& c)
{
    if (!Simple(c) || !c.list)
        return;
    // The list takes what is left below the field, or no height at all when the window is shorter
    // than that.
    const RECT rc = ClientOf(c);
    const int top = ClosedHeight(c);
    MoveWindow(c.list, 0, top, rc.right, std::max(0, static_cast<int>(rc.bottom) - top), TRUE);
}

void ResizeClosed(const Combo& c)
{
    if (Simple(c)) {
        PlaceList(c);
        return;
    }
    RECT r {};
    GetWindowRect(c.hwnd, &r);
    // The height asked for equals ClosedHeight, so OnPosChanging leaves droppedHeight as it was.
    SetWindowPos(c.hwnd, nullptr, 0, 0, r.right - r.left, ClosedHeight(c), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void PlaceEdit(const Combo& c)
{
    if (!c.edit)
        return;
    const RECT f = FieldRect(c);
    MoveWindow(c.edit, f.left, f.top, f.right - f.left, f.bottom - f.top, TRUE);
}

void OnPosChanging(Combo& c, WINDOWPOS& pos)
{
    // A height set from outside means the dropped height, while the window itself keeps the closed
    // one. With a closed height of 24, a request for 200 stores 200 in droppedHeight and changes
    // cy to 24. Under SWP_NOSIZE cy means nothing, so it is ignored.
    if ((pos.flags & SWP_NOSIZE) || Simple(c))
        return;
    if (pos.cy != ClosedHeight(c)) {
        c.droppedHeight = pos.cy;
        pos.cy = ClosedHeight(c);
    }
}

} // namespace win::combo
