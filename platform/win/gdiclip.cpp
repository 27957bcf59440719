// Regions (HRGN) and the clipping region of a DC.
#include "win/errors.h"
#include "win/gdidc.h"

#include <algorithm>

using namespace win::gdi;

namespace {

// The returned shared_ptr keeps the region alive for the length of a call. It may be null, and
// each caller then gives its own failure value: FALSE, ERROR, or -1 in GetClipRgn.
std::shared_ptr<RegionObject> Rgn(HRGN region) { return FindObjectOrFail<RegionObject>(region, ObjectType::Region); }

// Accepts corners in either order: (10, 20, 5, 2) becomes left 5, top 2, right 10, bottom 20.
RECT Normalised(int left, int top, int right, int bottom)
{
    return RECT { std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom) };
}

// What a DC may draw on, in device coordinates: the surface's clip, or the bitmap, with the DC's own region.
win::Region VisibleDevice(DeviceContext& dc)
{
    win::Region area;
    const display::Raster* raster = dc.Target();
    if (raster) {
        // Starts in raster coordinates, the ones surfaceClip is applied in. A memory DC is bounded
        // by its bitmap alone.
        area = win::Region(RECT { 0, 0, raster->width, raster->height });
        if (!dc.memory)
            area.Intersect(dc.surfaceClip);
        // From raster to device coordinates: a raster of 100 x 50 with its origin at (10, 5)
        // becomes -10, -5, 90, 45.
        area.Offset(-dc.origin.x, -dc.origin.y);
    }
    // The DC's own region is kept in device coordinates, so it can be applied only after the shift
    // above.
    if (dc.state.hasClip)
        area.Intersect(dc.state.clip);
    return area;
}

} // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    auto region = std::make_shared<RegionObject>();
    region->region = win::Region(Normalised(left, top, right, bottom));
    return static_cast<HRGN>(IssueObject(region));
}

HRGN CreateRectRgnIndirect(const RECT* rect)
{
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

HRGN CreatePolyPolygonRgn(const POINT* points, const INT* counts, int polygons, int fillMode)
{
    if (!points || !counts || polygons <= 0 || (fillMode != ALTERNATE && fillMode != WINDING)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // All counts are checked before anything is built, so a bad one late in the list leaves no
    // region behind. A count of 0 is let through here.
    for (int i = 0; i < polygons; ++i)
        if (counts[i] < 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
    auto region = std::make_shared<RegionObject>();
    region->region = win::Region::FromPolygons(points, counts, static_cast<size_t>(polygons), fillMode == WINDING);
    return static_cast<HRGN>(IssueObject(region));
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode)
{
    // A lone polygon must have points, so 0 is refused here although it may occur within a list of
    // polygons.
    if (count <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreatePolyPolygonRgn(points, &count, 1, fillMode);
}

BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom)
{
    auto r = Rgn(region);
    if (!r)
        return FALSE;
    // Replaces the contents in place, so the handle stays the same.
    r->region = win::Region(Normalised(left, top, right, bottom));
    return TRUE;
}

int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode)
{
    auto d = Rgn(dest);
    auto a = Rgn(src1);
    if (!d || !a)
        return ERROR;
    // Handled before src2 is looked up, as a copy does not use it and the program may pass null.
    if (mode == RGN_COPY) {
        d->region = a->region;
        return d->region.Kind();
    }
    auto b = Rgn(src2);
    if (!b)
        return ERROR;
    // Works on a copy, so dest may be the same region as src1 or src2, and an unknown mode leaves
    // dest unchanged.
    win::Region result = a->region;
    switch (mode) {
    case RGN_AND: result.Intersect(b->region); break;
    case RGN_OR: result.Union(b->region); break;
    case RGN_XOR: result.Xor(b->region); break;
    case RGN_DIFF: result.Subtract(b->region); break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return ERROR;
    }
    d->region = std::move(result);
    return d->region.Kind();
}

int OffsetRgn(HRGN region, int dx, int dy)
{
    auto r = Rgn(region);
    if (!r)
        return ERROR;
    r->region.Offset(dx, dy);
    return r->region.Kind();
}

BOOL PtInRegion(HRGN region, int x, int y)
{
    auto r = Rgn(region);
    // A bad handle gives the same answer as a point outside the region.
    return r && r->region.Contains(x, y) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN region, const RECT* rect)
{
    auto r = Rgn(region);
    if (!r || !rect)
        return FALSE;
    // The corners are put in order first, so a rectangle given backwards is tested like any other.
    return r->region.Intersects(Normalised(rect->left, rect->top, rect->right, rect->bottom)) ? TRUE : FALSE;
}

int GetRgnBox(HRGN region, LPRECT rect)
{
    auto r = Rgn(region);
    if (!r || !rect)
        return ERROR;
    *rect = r->region.Bounds();
    return r->region.Kind();
}

BOOL EqualRgn(HRGN a, HRGN b)
{
    auto ra = Rgn(a);
    auto rb = Rgn(b);
    if (!ra || !rb)
        return FALSE;
    // Compares the areas, not the handles: two separate regions of the same shape are equal.
    return ra->region == rb->region ? TRUE : FALSE;
}

int ExtSelectClipRgn(HDC dc, HRGN region, int mode)
{
    std::shared_ptr<DeviceContext> found = FindDCOrFail(dc);
    if (!found)
        return ERROR;
    DcState& s = found->state;
    if (!region) {
        // Without a region only RGN_COPY makes sense, and it takes the clipping away. The other
        // modes would have nothing to combine with.
        if (mode != RGN_COPY) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return ERROR;
        }
        s.hasClip = false;
        s.clip.Clear();
        found->InvalidateClip();
        return VisibleDevice(*found).Kind();
    }
    auto r = Rgn(region);
    if (!r)
        return ERROR;
    // The DC keeps its own copy: the program may change or delete the region afterwards. A mirrored DC reflects it
    // as it reflects everything drawn.
    win::Region current = s.hasClip ? s.clip : VisibleDevice(*found);
    const win::Region given = found->MirrorRegion(r->region);
    switch (mode) {
    case RGN_COPY: current = given; break;
    case RGN_AND: current.Intersect(given); break;
    case RGN_OR: current.Union(given); break;
    case RGN_XOR: current.Xor(given); break;
    case RGN_DIFF: current.Subtract(given); break;
    // Leaves before the DC is touched: up to here only the local copy has changed.
    default: SetLastError(ERROR_INVALID_PARAMETER); return ERROR;
    }
    s.clip = std::move(current);
    s.hasClip = true;
    // Needed after every change to clip or hasClip, as in the other calls here that change them.
    found->InvalidateClip();
    // The answer describes what can really be drawn on, not the region just selected. A region
    // wholly outside the bitmap is kept, yet the answer is NULLREGION.
    return VisibleDevice(*found).Kind();
}

int SelectClipRgn(HDC dc, HRGN region) { return ExtSelectClipRgn(dc, region, RGN_COPY); }

namespace {

// Narrows the clipping by a logical rectangle: change(clip, device rectangle). Without a clipping region yet, the
// visible area is the one narrowed.
template <class Change>
int ChangeClipByRect(HDC dc, const RECT& logical, Change change)
{
    std::shared_ptr<DeviceContext> found = FindDCOrFail(dc);
    if (!found)
        return ERROR;
    DcState& s = found->state;
    // The rectangle is logical but the clip is kept in device coordinates, so it is converted
    // once, before change is called.
    const RECT device = found->ToDeviceRect(logical);
    if (!s.hasClip) {
        // Has to run while hasClip is still false, or VisibleDevice would cut the area by the old
        // contents of clip.
        s.clip = VisibleDevice(*found);
        s.hasClip = true;
    }
    change(s.clip, device);
    found->InvalidateClip();
    return VisibleDevice(*found).Kind();
}

} // namespace

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom)
{
    return ChangeClipByRect(dc, RECT { left, top, right, bottom }, [](win::Region& clip, const RECT& r) {
        clip.Intersect(r);
    });
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom)
{
    // Starting from the visible area is what makes this work without a clipping region: there must
    // be something to take the rectangle from.
    return ChangeClipByRect(dc, RECT { left, top, right, bottom }, [](win::Region& clip, const RECT& r) {
        clip.Subtract(r);
    });
}

int OffsetClipRgn(HDC dc, int dx, int dy)
{
    std::shared_ptr<DeviceContext> found = FindDCOrFail(dc);
    if (!found)
        return ERROR;
    DcState& s = found->state;
    if (s.hasClip) {
        // Mapping both the origin and the offset and taking the difference cancels the
        // translation, so the clip moves by the scaled distance alone. Without a clipping region
        // nothing moves.
        const POINT a = found->ToDevice(0, 0), b = found->ToDevice(dx, dy);
        s.clip.Offset(b.x - a.x, b.y - a.y);
        found->InvalidateClip();
    }
    return VisibleDevice(*found).Kind();
}

int GetClipBox(HDC dc, LPRECT rect)
{
    std::shared_ptr<DeviceContext> found = FindDCOrFail(dc);
    if (!found || !rect)
        return ERROR;
    // The box is that of the visible area in logical coordinates. For an empty area it is set to
    // zeros directly, as mapping an empty rectangle could move it away from 0.
    const win::Region visible = VisibleDevice(*found);
    *rect = visible.IsEmpty() ? RECT { 0, 0, 0, 0 } : found->ToLogicalRect(visible.Bounds());
    return visible.Kind();
}

int GetClipRgn(HDC dc, HRGN region)
{
    std::shared_ptr<DeviceContext> found = FindDCOrFail(dc);
    auto r = Rgn(region);
    if (!found || !r)
        return -1;
    // Tells "no clipping region" (0) from failure (-1), and leaves the program's region as it was.
    if (!found->state.hasClip)
        return 0;
    // Goes through MirrorRegion just as ExtSelectClipRgn does, so the program gets the region in
    // the orientation in which it hands regions over. It is a copy: changing it later does not
    // affect the DC.
    r->region = found->MirrorRegion(found->state.clip);
    return 1;
}

BOOL RectVisible(HDC dc, const RECT* rect)
{
    std::shared_ptr<DeviceContext> found = FindDCOrFail(dc);
    if (!found || !rect)
        return FALSE;
    // True as soon as some part of the rectangle can be drawn on; it need not be visible as a
    // whole.
    return VisibleDevice(*found).Intersects(found->ToDeviceRect(*rect)) ? TRUE : FALSE;
}

BOOL PtVisible(HDC dc, int x, int y)
{
    std::shared_ptr<DeviceContext> found = FindDCOrFail(dc);
    if (!found)
        return FALSE;
    // The visible area is in device coordinates, so the logical point is mapped before the test.
    const POINT d = found->ToDevice(x, y);
    return VisibleDevice(*found).Contains(d.x, d.y) ? TRUE : FALSE;
}
