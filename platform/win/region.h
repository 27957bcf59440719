// A region: a set of pixels kept as non-overlapping rectangles in y-x bands (each band a run of rectangles with
// the same top and bottom, sorted by left; bands sorted by top; touching bands with equal spans merged). The
// layer's invalid regions, visible regions and clipping regions are all of this kind; HRGN wraps one.
#pragma once

#include "win/wintypes.h"

#include <functional>
#include <vector>

namespace win {

// The rows top <= y < bottom of one or more closed polygons, taken together, as the GDI fills them. An edge covers
// the rows from its upper end up to, not including, its lower one; where a row crosses the edges at x0 < x1 < ...,
// the pixels from ceil(x0) up to, not including, ceil(x1) are inside when the crossings so far are odd (alternate
// filling) or, winding, when the directions of the edges crossed do not cancel. span(y, left, right) is called for
// every run of inside pixels, left to right, touching runs merged. counts[i] points make polygon i.
void ForPolygonSpans(const POINT* points, const int* counts, size_t polygons, bool winding, LONG top, LONG bottom,
    const std::function<void(LONG y, LONG left, LONG right)>& span);

class Region {
public:
    Region() = default;
    // An empty rectangle gives an empty region.
    explicit Region(const RECT& rect);
    static Region FromRect(LONG left, LONG top, LONG right, LONG bottom);
    // The pixels polygons fill (ForPolygonSpans): a rectangle's corners give the rectangle's region.
    static Region FromPolygons(const POINT* points, const int* counts, size_t polygons, bool winding);

    bool IsEmpty() const { return rects_.empty(); }
    // The smallest rectangle holding the region; all zero when empty.
    RECT Bounds() const;
    const std::vector<RECT>& Rects() const { return rects_; }
    bool Contains(LONG x, LONG y) const;
    bool Contains(const POINT& p) const { return Contains(p.x, p.y); }
    // TRUE when any pixel of rect lies in the region.
    bool Intersects(const RECT& rect) const;
    bool IsRectangle() const { return rects_.size() == 1; }

    Region& Union(const Region& other);
    Region& Union(const RECT& rect);
    Region& Intersect(const Region& other);
    Region& Intersect(const RECT& rect);
    Region& Subtract(const Region& other);
    Region& Subtract(const RECT& rect);
    Region& Xor(const Region& other);
    Region& Offset(LONG dx, LONG dy);
    // Reflected left to right within [0, width): a rectangle [l, r) becomes [width - r, width - l).
    Region& MirrorX(LONG width);
    void Clear() { rects_.clear(); }

    bool operator==(const Region& other) const;
    bool operator!=(const Region& other) const { return !(*this == other); }

    // NULLREGION (1), SIMPLEREGION (2) or COMPLEXREGION (3), as GDI reports a region's kind.
    int Kind() const;

private:
    enum class Op { Union, Intersect, Subtract, Xor };
    static Region Combine(const Region& a, const Region& b, Op op);

    std::vector<RECT> rects_;
};

} // namespace win
