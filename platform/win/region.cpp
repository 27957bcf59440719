/*
 * Turns polygons and rectangles into sets of pixels and combines such sets by sweeping from top to
 * bottom. ForPolygonSpans delivers polygon rows as runs, and FromPolygons stacks equal
 * neighbouring rows into bands. Combine cuts two regions into horizontal strips, finds the spans
 * of each with BandSpans and CombineSpans, and joins equal strips again. The early exits in the
 * searches, Bounds and the equality test rely on the banded, sorted order of rects_, so code that
 * writes rects_ has to keep it.
 */
#include "win/region.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace win {
namespace {

struct Span {
    LONG left;
    LONG right;
    bool operator==(const Span&) const = default;
};

// The spans of the band of rects (banded, sorted) that covers row y; index walks forward as y grows.
void BandSpans(const std::vector<RECT>& rects, size_t& index, LONG y, std::vector<Span>& out)
{
    out.clear();
    // Rectangles ending at or above y are passed for good, because index belongs to the caller and
    // never moves back. Calls for one region must therefore never lower y.
    while (index < rects.size() && rects[index].bottom <= y)
        ++index;
    for (size_t i = index; i < rects.size() && rects[i].top <= y; ++i) {
        if (rects[i].bottom > y)
            out.push_back({ rects[i].left, rects[i].right });
    }
}

// Sweeps the edges of both lists from left to right, tracking whether the position is inside a and
// inside b, and asks keep after each step. Both lists must be sorted and free of overlaps, and
// keep(false, false) must be false, or a run open after the last edge would be lost. Intersecting
// [0,6) with [4,9) opens at 4 and closes at 6.
template <class Keep>
void CombineSpans(const std::vector<Span>& a, const std::vector<Span>& b, Keep keep, std::vector<Span>& out)
{
    out.clear();
    size_t ia = 0, ib = 0;
    bool inA = false, inB = false;
    bool open = false;
    LONG start = 0;
    while (ia < a.size() * 2 || ib < b.size() * 2) {
        // Next edge of a: even index is a left edge, odd a right edge.
        const LONG xa = ia < a.size() * 2 ? (ia % 2 ? a[ia / 2].right : a[ia / 2].left) : 0;
        const LONG xb = ib < b.size() * 2 ? (ib % 2 ? b[ib / 2].right : b[ib / 2].left) : 0;
        // An exhausted list offers 0 as a placeholder edge, so the index tests must guard the
        // comparison. Equal edges are taken in one step: the union of [0,5) and [5,9) never closes
        // at 5 and stays one run.
        const bool takeA = ia < a.size() * 2 && (ib >= b.size() * 2 || xa <= xb);
        const bool takeB = ib < b.size() * 2 && (ia >= a.size() * 2 || xb <= xa);
        const LONG x = takeA ? xa : xb;
        if (takeA) {
            inA = !(ia % 2);
            ++ia;
        }
        if (takeB) {
            inB = !(ib % 2);
            ++ib;
        }
        const bool now = keep(inA, inB);
        if (now && !open) {
            open = true;
            start = x;
        } else if (!now && open) {
            open = false;
            // Touching spans within one list reach the same x in two steps, which can open and
            // close a run of no width; it is dropped here.
            if (x > start) {
                if (!out.empty() && out.back().right == start)
                    out.back().right = x;
                else
                    out.push_back({ start, x });
            }
        }
    }
}

} // namespace

void ForPolygonSpans(const POINT* points, const int* counts, size_t polygons, bool winding, LONG top, LONG bottom,
    const std::function<void(LONG y, LONG left, LONG right)>& span)
{
    struct Edge {
        POINT upper;
        POINT lower;
        int direction; // 1 drawn downwards, -1 upwards
    };
    std::vector<Edge> edges;
    size_t at = 0;
    for (size_t k = 0; k < polygons; ++k) {
        const int count = counts[k];
        for (int i = 0; i < count; ++i) {
            const POINT& p = points[at + i];
            const POINT& q = points[at + (i + 1) % count];
            if (p.y == q.y)
                continue;
            const bool down = q.y > p.y;
            edges.push_back({down ? p : q, down ? q : p, down ? 1 : -1});
        }
        at += static_cast<size_t>(std::max(count, 0));
    }
    std::vector<std::pair<double, int>> crossings;
    for (LONG y = top; y < bottom; ++y) {
        crossings.clear();
        for (const Edge& e : edges) {
            // Leaving out the lower end makes a corner count once where the outline passes through
            // it, which keeps the crossings in pairs.
            if (y < e.upper.y || y >= e.lower.y)
                continue;
            const double x = e.upper.x + double(y - e.upper.y) * (e.lower.x - e.upper.x) / double(e.lower.y - e.upper.y);
            crossings.emplace_back(x, e.direction);
        }
        if (crossings.size() < 2)
            continue;
        std::sort(crossings.begin(), crossings.end());
        int wind = 0;
        bool open = false;
        LONG runLeft = 0, runRight = 0;
        // Each step judges the gap between crossing k and the next. With crossings at 0, 2, 6, 8
        // and directions 1, 1, -1, -1, winding counts 1, 2, 1 and fills [0,8) as one run;
        // alternate filling counts 1, 2, 3 and leaves out [2,6).
        for (size_t k = 0; k + 1 < crossings.size(); ++k) {
            wind += winding ? crossings[k].second : 1;
            const bool inside = winding ? wind != 0 : (wind % 2) == 1;
            if (!inside)
                continue;
            const LONG x0 = static_cast<LONG>(std::ceil(crossings[k].first));
            const LONG x1 = static_cast<LONG>(std::ceil(crossings[k + 1].first));
            // Crossings at 2.2 and 2.8 both round up to 3, so no pixel lies between them.
            if (x1 <= x0)
                continue;
            if (open && x0 <= runRight) {
                runRight = std::max(runRight, x1);
                continue;
            }
            if (open)
                span(y, runLeft, runRight);
            open = true;
            runLeft = x0;
            runRight = x1;
        }
        if (open)
            span(y, runLeft, runRight);
    }
}

Region Region::FromPolygons(const POINT* points, const int* counts, size_t polygons, bool winding)
{
    Region result;
    size_t total = 0;
    for (size_t k = 0; k < polygons; ++k)
        total += static_cast<size_t>(std::max(counts[k], 0));
    if (total == 0)
        return result;
    // bottom is the largest y itself, not one more, because no edge covers the row of its lower
    // end: corners at y 0 and 3 fill rows 0, 1 and 2.
    LONG top = std::numeric_limits<LONG>::max(), bottom = std::numeric_limits<LONG>::min();
    for (size_t i = 0; i < total; ++i) {
        top = std::min(top, points[i].y);
        bottom = std::max(bottom, points[i].y);
    }
    // Rows come in order; a row whose runs repeat the band above it lengthens that band.
    std::vector<Span> row, previous;
    size_t bandStart = 0;
    LONG rowY = 0, previousBottom = 0;
    // Merging needs the band above to end exactly at this row, so equal runs on either side of a
    // gap stay separate bands.
    const auto flush = [&] {
        if (row.empty())
            return;
        if (!previous.empty() && previousBottom == rowY && row == previous) {
            for (size_t k = bandStart; k < result.rects_.size(); ++k)
                result.rects_[k].bottom = rowY + 1;
        } else {
            bandStart = result.rects_.size();
            for (const Span& s : row)
                result.rects_.push_back(RECT { s.left, rowY, s.right, rowY + 1 });
            previous = row;
        }
        previousBottom = rowY + 1;
        row.clear();
    };
    ForPolygonSpans(points, counts, polygons, winding, top, bottom, [&](LONG y, LONG left, LONG right) {
        // flush places the collected row at rowY, so it must run before rowY moves on.
        if (y != rowY)
            flush();
        rowY = y;
        row.push_back({ left, right });
    });
    flush();
    return result;
}

Region::Region(const RECT& rect)
{
    if (rect.right > rect.left && rect.bottom > rect.top)
        rects_.push_back(rect);
}

Region Region::FromRect(LONG left, LONG top, LONG right, LONG bottom) { return Region(RECT { left, top, right, bottom }); }

RECT Region::Bounds() const
{
    if (rects_.empty())
        return RECT { 0, 0, 0, 0 };
    // Bands are sorted by top, so the first rectangle gives the top and the last the bottom; left
    // and right can be extreme in any band and need the scan.
    RECT r = rects_.front();
    for (const RECT& x : rects_) {
        r.left = std::min(r.left, x.left);
        r.right = std::max(r.right, x.right);
    }
    r.bottom = rects_.back().bottom;
    return r;
}

bool Region::Contains(LONG x, LONG y) const
{
    for (const RECT& r : rects_) {
        if (r.top > y)
            break;
        if (y < r.bottom && x >= r.left && x < r.right)
            return true;
    }
    return false;
}

bool Region::Intersects(const RECT& rect) const
{
    if (rect.right <= rect.left || rect.bottom <= rect.top)
        return false;
    for (const RECT& r : rects_) {
        if (r.top >= rect.bottom)
            break;
        if (r.bottom > rect.top && r.right > rect.left && r.left < rect.right)
            return true;
    }
    return false;
}

Region Region::Combine(const Region& a, const Region& b, Op op)
{
    // Neither region changes between neighbouring values of ys, so sampling each strip at its top
    // row is enough.
    std::vector<LONG> ys;
    ys.reserve((a.rects_.size() + b.rects_.size()) * 2);
    for (const Region* r : { &a, &b })
        for (const RECT& x : r->rects_) {
            ys.push_back(x.top);
            ys.push_back(x.bottom);
        }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

    auto keep = [op](bool inA, bool inB) {
        switch (op) {
        case Op::Union: return inA || inB;
        case Op::Intersect: return inA && inB;
        case Op::Subtract: return inA && !inB;
        case Op::Xor: return inA != inB;
        }
        return false;
    };

    Region result;
    std::vector<Span> sa, sb, spans, previous;
    size_t ia = 0, ib = 0;
    size_t previousStart = 0;
    LONG previousBottom = 0;
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        const LONG top = ys[i], bottom = ys[i + 1];
        BandSpans(a.rects_, ia, top, sa);
        BandSpans(b.rects_, ib, top, sb);
        CombineSpans(sa, sb, keep, spans);
        if (spans.empty())
            continue;
        // Strips are often cut finer than the result needs: [0,4) over rows 0-2 and again over 2-5
        // becomes one rectangle. A skipped empty strip leaves previousBottom behind, which stops a
        // merge across the gap.
        if (!previous.empty() && previousBottom == top && spans == previous) {
            for (size_t k = previousStart; k < result.rects_.size(); ++k)
                result.rects_[k].bottom = bottom;
        } else {
            previousStart = result.rects_.size();
            for (const Span& s : spans)
                result.rects_.push_back(RECT { s.left, top, s.right, bottom });
            previous = spans;
        }
        previousBottom = bottom;
    }
    return result;
}

// Combine builds a separate result before the assignment, so a region can be combined with itself.
Region& Region::Union(const Region& other) { return *this = Combine(*this, other, Op::Union); }
Region& Region::Union(const RECT& rect) { return Union(Region(rect)); }
Region& Region::Intersect(const Region& other) { return *this = Combine(*this, other, Op::Intersect); }
Region& Region::Intersect(const RECT& rect)
{
    // A single rectangle is clipped in place without a sweep. An empty overlap must be removed,
    // because IsEmpty looks only at the number of rectangles.
    if (rects_.size() == 1) {
        RECT& r = rects_.front();
        r = RECT { std::max(r.left, rect.left), std::max(r.top, rect.top), std::min(r.right, rect.right),
            std::min(r.bottom, rect.bottom) };
        if (r.right <= r.left || r.bottom <= r.top)
            rects_.clear();
        return *this;
    }
    return Intersect(Region(rect));
}
Region& Region::Subtract(const Region& other) { return *this = Combine(*this, other, Op::Subtract); }
Region& Region::Subtract(const RECT& rect) { return Subtract(Region(rect)); }
Region& Region::Xor(const Region& other) { return *this = Combine(*this, other, Op::Xor); }

Region& Region::Offset(LONG dx, LONG dy)
{
    for (RECT& r : rects_) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
    }
    return *this;
}

Region& Region::MirrorX(LONG width)
{
    // Mirroring reverses the order within a band, so the result is rebuilt through Union. With
    // width 10, [1,3) and [6,9) become [7,9) and [1,4).
    Region out;
    for (const RECT& r : rects_)
        out.Union(RECT { width - r.right, r.top, width - r.left, r.bottom });
    *this = std::move(out);
    return *this;
}

bool Region::operator==(const Region& other) const
{
    // Sorted, fully merged bands give one list for each set of pixels, so comparing the lists is
    // enough.
    if (rects_.size() != other.rects_.size())
        return false;
    for (size_t i = 0; i < rects_.size(); ++i) {
        const RECT& a = rects_[i];
        const RECT& b = other.rects_[i];
        if (a.left != b.left || a.top != b.top || a.right != b.right || a.bottom != b.bottom)
            return false;
    }
    return true;
}

int Region::Kind() const
{
    if (rects_.empty())
        return 1;
    return rects_.size() == 1 ? 2 : 3;
}

} // namespace win
