// ScrollDC: a DC's pixels moved in place, the part left uncovered reported for repainting.
#include "win/gdi.h"
#include "win/gdidc.h"
#include "win/region.h"

#include <algorithm>

using namespace win::gdi;

namespace {

constexpr LONG kWhole = 1 << 27;

void CopyRegionTo(HRGN target, const win::Region& region)
{
    HRGN result = CreateRectRgn(0, 0, 0, 0);
    for (const RECT& r : region.Rects()) {
        HRGN part = CreateRectRgnIndirect(&r);
        CombineRgn(result, result, part, RGN_OR);
        DeleteObject(part);
    }
    CombineRgn(target, result, nullptr, RGN_COPY);
    DeleteObject(result);
}

} // namespace

BOOL ScrollDC(HDC dc, int dx, int dy, const RECT* prcScroll, const RECT* prcClip, HRGN hrgnUpdate, LPRECT prcUpdate)
{
    const std::shared_ptr<DeviceContext> found = FindDCOrFail(dc);
    if (!found)
        return FALSE;
    DeviceContext& ctx = *found;
    // A mirrored DC moves its pixels the other way on the device; what is left over is reported reflected back.
    if (ctx.Mirrored())
        dx = -dx;
    const RECT whole { -kWhole, -kWhole, kWhole, kWhole };
    // In device coordinates: the pixels that may move, where drawing may go, where they land, and what is left.
    win::Region scrolled(prcScroll ? ctx.ToDeviceRect(*prcScroll) : whole);
    if (prcClip)
        scrolled.Intersect(ctx.ToDeviceRect(*prcClip));
    win::Region visible;
    Canvas canvas(ctx);
    if (canvas.Ok()) {
        for (const display::RasterRect& r : canvas.clip())
            visible.Union(RECT { r.left - ctx.origin.x, r.top - ctx.origin.y, r.right - ctx.origin.x,
                r.bottom - ctx.origin.y });
    }
    if (!prcScroll && !prcClip)
        scrolled = visible;
    const win::Region source = win::Region(scrolled).Intersect(visible);
    const win::Region landed = win::Region(source).Offset(dx, dy).Intersect(scrolled).Intersect(visible);
    const win::Region uncovered = win::Region(scrolled).Intersect(visible).Subtract(landed);

    if (canvas.Ok() && !landed.IsEmpty() && (dx != 0 || dy != 0)) {
        display::Raster& raster = canvas.raster();
        // Pieces' sources may overlap other pieces' destinations: copy them aside first.
        const RECT from = win::Region(landed).Offset(-dx, -dy).Bounds();
        const int ox = canvas.X(from.left);
        const int oy = canvas.Y(from.top);
        display::Raster saved(from.right - from.left, from.bottom - from.top);
        display::CopyRect(saved, 0, 0, raster, ox, oy, saved.width, saved.height);
        for (const RECT& r : landed.Rects()) {
            const display::RasterRect at { canvas.X(r.left), canvas.Y(r.top), canvas.X(r.right), canvas.Y(r.bottom) };
            display::CopyRect(raster, at.left, at.top, saved, at.left - dx - ox, at.top - dy - oy, at.Width(),
                at.Height());
            canvas.Touch(at);
        }
    }
    const win::Region reported = ctx.MirrorRegion(uncovered);
    if (hrgnUpdate)
        CopyRegionTo(hrgnUpdate, reported);
    if (prcUpdate)
        *prcUpdate = reported.Bounds();
    return TRUE;
}
