// ScrollWindowEx: moves the visible pixels of a window's client area in its top-level raster and reports (or
// invalidates) what the move left uncovered, or could not bring along because it was hidden.
#include "win/scrollbar.h"

#include "win/caret.h"
#include "win/gdi.h"
#include "win/gdiinternal.h"
#include "win/rect.h"
#include "win/windowimpl.h"

namespace {

HRGN ToHrgn(const win::Region& region)
{
    HRGN result = CreateRectRgn(0, 0, 0, 0);
    if (!result)
        return nullptr;
    for (const RECT& r : region.Rects()) {
        HRGN part = CreateRectRgnIndirect(&r);
        CombineRgn(result, result, part, RGN_OR);
        DeleteObject(part);
    }
    return result;
}

void MoveChildren(HWND hwnd, int dx, int dy, const RECT* scroll)
{
    for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT r {};
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&r), 2);
        RECT both {};
        if (scroll && !IntersectRect(&both, &r, scroll))
            continue;
        SetWindowPos(child, nullptr, r.left + dx, r.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

} // namespace

int ScrollWindowEx(HWND hWnd, int dx, int dy, const RECT* prcScroll, const RECT* prcClip, HRGN hrgnUpdate,
    LPRECT prcUpdate, UINT flags)
{
    const win::WindowPtr w = win::WindowOrFail(hWnd);
    if (!w)
        return ERROR;
    RECT client {};
    GetClientRect(hWnd, &client);
    RECT area = prcScroll ? *prcScroll : client;
    IntersectRect(&area, &area, &client);
    RECT clip = prcClip ? *prcClip : client;
    IntersectRect(&clip, &clip, &client);

    // In client coordinates: the pixels that may move, where they land, and what is left to repaint.
    const win::Region scrolled = win::Region(area).Intersect(clip);
    const RECT clientInRaster = win::ClientRectInRaster(*w);
    const win::Region visible = win::RasterRegionToClient(*w, win::VisibleRegion(*w, true, false));
    win::Region source = win::Region(scrolled).Intersect(visible);
    win::Region landed = win::Region(source).Offset(dx, dy).Intersect(scrolled).Intersect(visible);
    win::Region uncovered = win::Region(scrolled).Subtract(landed);

    const bool caretHidden = HideCaret(hWnd) != FALSE;
    const win::WindowPtr top = win::TopLevelOf(*w);
    if (top && top->raster && !landed.IsEmpty() && (dx != 0 || dy != 0)) {
        display::Raster& raster = *top->raster;
        // On the raster a mirrored window's pixels move the other way.
        const int rx = win::IsMirrored(*w) ? -dx : dx;
        const win::Region moved = win::IsMirrored(*w) ? win::Region(landed).MirrorX(win::ClientWidth(*w)) : landed;
        // The sources of several pieces may overlap other pieces' destinations: copy them aside first.
        const RECT from = win::Region(moved).Offset(-rx, -dy).Bounds();
        const LONG ox = from.left + clientInRaster.left;
        const LONG oy = from.top + clientInRaster.top;
        display::Raster saved(from.right - from.left, from.bottom - from.top);
        display::CopyRect(saved, 0, 0, raster, ox, oy, saved.width, saved.height);
        for (const RECT& r : moved.Rects()) {
            const RECT at { r.left + clientInRaster.left, r.top + clientInRaster.top, r.right + clientInRaster.left,
                r.bottom + clientInRaster.top };
            display::CopyRect(raster, at.left, at.top, saved, at.left - rx - ox, at.top - dy - oy,
                at.right - at.left, at.bottom - at.top);
            win::NoteRasterChanged(&raster, at);
        }
    }

    // Invalid parts inside the scrolled area move with the pixels.
    HRGN pending = CreateRectRgn(0, 0, 0, 0);
    if (pending && GetUpdateRgn(hWnd, pending, FALSE) > NULLREGION) {
        HRGN inside = CreateRectRgnIndirect(&area);
        CombineRgn(inside, inside, pending, RGN_AND);
        ValidateRgn(hWnd, inside);
        OffsetRgn(inside, dx, dy);
        HRGN limit = CreateRectRgnIndirect(&clip);
        CombineRgn(inside, inside, limit, RGN_AND);
        InvalidateRgn(hWnd, inside, FALSE);
        DeleteObject(limit);
        DeleteObject(inside);
    }
    if (pending)
        DeleteObject(pending);

    if (flags & SW_SCROLLCHILDREN)
        MoveChildren(hWnd, dx, dy, prcScroll);
    if (flags & SW_INVALIDATE) {
        HRGN rgn = ToHrgn(uncovered);
        InvalidateRgn(hWnd, rgn, (flags & SW_ERASE) ? TRUE : FALSE);
        DeleteObject(rgn);
    }
    if (hrgnUpdate) {
        HRGN rgn = ToHrgn(uncovered);
        CombineRgn(hrgnUpdate, rgn, nullptr, RGN_COPY);
        DeleteObject(rgn);
    }
    if (prcUpdate)
        *prcUpdate = uncovered.Bounds();
    if (caretHidden)
        ShowCaret(hWnd);
    return uncovered.Kind();
}

BOOL ScrollWindow(HWND hWnd, int XAmount, int YAmount, const RECT* lpRect, const RECT* lpClipRect)
{
    // ScrollWindow moves the children when it scrolls the whole client area.
    const UINT flags = SW_INVALIDATE | SW_ERASE | (lpRect ? 0 : SW_SCROLLCHILDREN);
    return ScrollWindowEx(hWnd, XAmount, YAmount, lpRect, lpClipRect, nullptr, nullptr, flags) != ERROR;
}
