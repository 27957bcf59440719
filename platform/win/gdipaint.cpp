/*
 * Turns brushes, lines and wide strokes into clipped pixel writes on a canvas's raster. A
 * PatternSource fixes a brush's colours for one canvas, and a SpanPainter combines them with the
 * raster under a raster operation, rectangle by rectangle of the clip, reporting what it changed
 * through Touch. PlotLine sends cosmetic lines straight to a painter, while AddCapsule collects
 * wide segments in a SpanSet whose Paint merges overlaps first. A painter keeps references to its
 * canvas and source, so both must outlive it, and it takes its bounds once, so a changed clip
 * needs a new painter.
 */
#include "win/gdipaint.h"

#include "win/sysparams.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace win::gdi {
namespace {

// 8 x 8 hatch patterns: 1 where the hatch line lies.
bool HatchBit(int hatch, int x, int y)
{
    // Rows count downwards, so x == y falls from top left to bottom right and x + y == 7 rises.
    switch (hatch) {
    case HS_HORIZONTAL: return y == 7;
    case HS_VERTICAL: return x == 7;
    case HS_FDIAGONAL: return x == y;
    case HS_BDIAGONAL: return x + y == 7;
    case HS_CROSS: return x == 7 || y == 7;
    case HS_DIAGCROSS: return x == y || x + y == 7;
    default: return false;
    }
}

// Remainder in 0..m-1 for negative v too, where % would keep the sign: Mod(-3, 8) is 5. m must be
// positive.
int Mod(int v, int m)
{
    const int r = v % m;
    return r < 0 ? r + m : r;
}

} // namespace

PatternSource::PatternSource(Canvas& canvas, const Brush* brush)
{
    // The DC's colours and origin are read here only; changing them later does not affect this
    // source. The origin goes through the canvas mapping because At is asked in raster
    // coordinates.
    const DcState& s = canvas.dc().state;
    orgX_ = canvas.X(s.brushOrg.x);
    orgY_ = canvas.Y(s.brushOrg.y);
    if (!brush || brush->style == BS_NULL) {
        null_ = true;
        return;
    }
    if (brush->style == BS_SOLID) {
        color_ = canvas.Pixel(brush->dcBrush ? s.dcBrushColor : brush->color);
        return;
    }
    solid_ = false;
    if (brush->style == BS_HATCHED) {
        pattern_.Reset(8, 8);
        const uint32_t ink = canvas.Pixel(brush->color);
        const uint32_t paper = canvas.Pixel(s.bkColor);
        const bool opaque = s.bkMode == OPAQUE;
        // In OPAQUE mode draw_ stays empty, which At reads as "every pixel is painted", gaps in
        // paper colour included.
        if (!opaque)
            draw_.assign(64, 0);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const bool bit = HatchBit(brush->hatch, x, y);
                pattern_.At(x, y) = bit ? ink : paper;
                if (!opaque)
                    draw_[static_cast<size_t>(y * 8 + x)] = bit;
            }
        return;
    }
    // solid_ is already false here and pattern_ has no size, so callers must test IsNull before
    // At, which would otherwise divide by zero.
    if (!brush->pattern || brush->pattern->IsEmpty()) {
        null_ = true;
        return;
    }
    // A copy, since the recolouring below is for this canvas alone and the brush's shared raster
    // has to stay as it is.
    pattern_ = *brush->pattern;
    if (brush->monoPattern) {
        // Monochrome patterns take the DC's colours: 0 bits the text colour, 1 bits the background colour.
        const uint32_t zero = canvas.Pixel(s.textColor);
        const uint32_t one = canvas.Pixel(s.bkColor);
        // The alpha byte is masked off, so opaque black, 0xFF000000, still counts as a 0 bit.
        for (uint32_t& p : pattern_.pixels)
            p = (p & 0xFFFFFF) ? one : zero;
    } else if (canvas.mono()) {
        // Done up front because SpanPainter::Apply does not reduce pixels to black and white in
        // Copy mode.
        for (uint32_t& p : pattern_.pixels)
            p = ToMonoPixel(p);
    }
}

PatternSource PatternSource::Solid(uint32_t pixel)
{
    // The pixel is used as given, with no conversion for a monochrome canvas.
    PatternSource source;
    source.color_ = pixel;
    return source;
}

bool PatternSource::At(int x, int y, uint32_t& out) const
{
    if (solid_) {
        out = color_;
        return true;
    }
    // With the origin at 10 and a width of 8, x = 7 gives Mod(-3, 8) = 5, so the tiling continues
    // unbroken to the left of and above the origin.
    const int px = Mod(x - orgX_, pattern_.width);
    const int py = Mod(y - orgY_, pattern_.height);
    if (!draw_.empty() && !draw_[static_cast<size_t>(py * pattern_.width + px)])
        return false;
    out = pattern_.At(px, py);
    return true;
}

namespace {

// The smallest rectangle around the whole clip. It may cover gaps between clip rectangles, so it
// serves to reject work early, not to decide that a pixel may be painted.
display::RasterRect ClipBounds(Canvas& canvas)
{
    const auto& clip = canvas.clip();
    if (clip.empty())
        return {};
    display::RasterRect b = clip.front();
    for (const auto& r : clip) {
        b.left = std::min(b.left, r.left);
        b.top = std::min(b.top, r.top);
        b.right = std::max(b.right, r.right);
        b.bottom = std::max(b.bottom, r.bottom);
    }
    return b;
}

} // namespace

// The type of the last argument picks the operation: an int is a ROP2 mode, a uint8_t a ternary
// code. A plain literal such as 0xF0 is an int and would land here, so ternary codes need the
// exact type.
SpanPainter::SpanPainter(Canvas& canvas, const PatternSource& source, int rop2)
    : canvas_(canvas)
    , source_(source)
    , mode_(rop2 == R2_COPYPEN ? Mode::Copy : Mode::Rop2)
    , rop2_(rop2)
{
    bounds_ = canvas.Ok() ? ClipBounds(canvas) : display::RasterRect {};
}

// Code 0xF0 yields the pattern unchanged, so it can take the quicker Copy path.
SpanPainter::SpanPainter(Canvas& canvas, const PatternSource& source, uint8_t rop3)
    : canvas_(canvas)
    , source_(source)
    , mode_(rop3 == 0xF0 ? Mode::Copy : Mode::Rop3Pattern)
    , rop3_(rop3)
{
    bounds_ = canvas.Ok() ? ClipBounds(canvas) : display::RasterRect {};
}

// Expects x0 and x1 already clipped to the row; nothing is checked here.
void SpanPainter::Apply(uint32_t* row, int y, int x0, int x1)
{
    const bool solid = source_.IsSolid();
    const uint32_t color = source_.color();
    if (mode_ == Mode::Copy && solid) {
        std::fill(row + x0, row + x1, color);
        return;
    }
    for (int x = x0; x < x1; ++x) {
        uint32_t p = color;
        if (!solid && !source_.At(x, y, p))
            continue;
        switch (mode_) {
        case Mode::Copy: row[x] = p; break;
        case Mode::Rop2: row[x] = ApplyRop2(rop2_, p, row[x]); break;
        case Mode::Rop3Pattern: row[x] = ApplyRop3(rop3_, p, 0, row[x]); break;
        }
    }
    // ROP results are reduced to black or white again so that a monochrome raster holds nothing
    // else.
    if (canvas_.mono() && mode_ != Mode::Copy)
        for (int x = x0; x < x1; ++x)
            row[x] = ToMonoPixel(row[x]);
}

void SpanPainter::Span(int y, int x0, int x1)
{
    if (source_.IsNull() || y < bounds_.top || y >= bounds_.bottom || x1 <= bounds_.left || x0 >= bounds_.right)
        return;
    display::Raster& raster = canvas_.raster();
    // Each clip rectangle gets its own pass, so the rectangles must not overlap: an operation such
    // as R2_XORPEN would be applied twice where they did.
    for (const display::RasterRect& c : canvas_.clip()) {
        if (y < c.top || y >= c.bottom)
            continue;
        const int a = std::max(x0, c.left), b = std::min(x1, c.right);
        if (a >= b)
            continue;
        Apply(raster.Row(y), y, a, b);
        canvas_.Touch({ a, y, b, y + 1 });
    }
}

void SpanPainter::Rect(int left, int top, int right, int bottom)
{
    if (source_.IsNull())
        return;
    const display::RasterRect want { left, top, right, bottom };
    display::Raster& raster = canvas_.raster();
    for (const display::RasterRect& c : canvas_.clip()) {
        const display::RasterRect r = display::Intersect(want, c);
        if (r.IsEmpty())
            continue;
        if (mode_ == Mode::Copy && source_.IsSolid()) {
            // A solid copy is the raster's own fill: the first row stored, the others copied from it, so a vertical
            // line or a box's edge is a store a row, not a painting call a pixel, and a large area is a block copy.
            display::FillRect(raster, r, source_.color());
        } else {
            for (int y = r.top; y < r.bottom; ++y)
                Apply(raster.Row(y), y, r.left, r.right);
        }
        canvas_.Touch(r);
    }
}

SpanSet::SpanSet(const display::RasterRect& bounds)
    : bounds_(bounds)
{
}

void SpanSet::Add(int y, double x0, double x1)
{
    // Written as a negation so that NaN ends are rejected along with empty spans.
    if (!(x1 > x0))
        return;
    // Clamping before the casts keeps far-off coordinates within int range. The spare pixel on
    // each side leaves the exact clipping to AddPixels.
    const double lo = std::max(x0, double(bounds_.left) - 1.0);
    const double hi = std::min(x1, double(bounds_.right) + 1.0);
    if (!(hi > lo))
        return;
    // 2.3 to 5.7 becomes pixels 3, 4 and 5. A span holding no whole number, such as 2.3 to 2.7,
    // becomes 3 to 3, which AddPixels drops.
    AddPixels(y, static_cast<int>(std::ceil(lo)), static_cast<int>(std::floor(hi)) + 1);
}

void SpanSet::AddPixels(int y, int x0, int x1)
{
    if (y < bounds_.top || y >= bounds_.bottom)
        return;
    x0 = std::max(x0, bounds_.left);
    x1 = std::min(x1, bounds_.right);
    if (x0 >= x1)
        return;
    if (rows_.empty())
        rows_.resize(static_cast<size_t>(bounds_.Height())); // made on first use: most outlines never need it
    rows_[static_cast<size_t>(y - bounds_.top)].emplace_back(x0, x1);
}

bool SpanSet::Empty() const
{
    for (const auto& row : rows_)
        if (!row.empty())
            return false;
    return true;
}

// Merging matters for operations that read the destination: a pixel painted twice with XOR would
// return to its old value. Sorting by start lets one pass do it, and touching spans join too: 2-5,
// 4-8 and 8-9 go out as the single span 2-9.
void SpanSet::Paint(SpanPainter& painter)
{
    for (size_t i = 0; i < rows_.size(); ++i) {
        auto& row = rows_[i];
        if (row.empty())
            continue;
        std::sort(row.begin(), row.end());
        int start = row.front().first, end = row.front().second;
        const int y = bounds_.top + static_cast<int>(i);
        for (size_t k = 1; k < row.size(); ++k) {
            if (row[k].first <= end) {
                end = std::max(end, row[k].second);
                continue;
            }
            painter.Span(y, start, end);
            start = row[k].first;
            end = row[k].second;
        }
        painter.Span(y, start, end);
    }
}

std::shared_ptr<Brush> ResolveBrush(HBRUSH brush)
{
    // A value of 6 means system colour index 5. Zero is not an index and goes to the ordinary
    // handle lookup.
    const uintptr_t value = reinterpret_cast<uintptr_t>(brush);
    // FillRect and class backgrounds take a system colour index plus one in place of a brush.
    if (value > 0 && value <= 31)
        return FindObjectOf<Brush>(GetSysColorBrush(static_cast<int>(value - 1)), ObjectType::Brush);
    return FindObjectOf<Brush>(brush, ObjectType::Brush);
}

namespace {

// Dash patterns of cosmetic pens: lengths of alternating on and off runs.
const std::vector<int>& DashPattern(int style)
{
    // Each non-empty list has an even count and starts with an on run, so wrapping round goes from
    // off to on. Styles without a case below get the empty list, which draws as solid.
    static const std::vector<int> solid;
    static const std::vector<int> dash { 18, 6 };
    static const std::vector<int> dot { 3, 3 };
    static const std::vector<int> dashDot { 9, 6, 3, 6 };
    static const std::vector<int> dashDotDot { 9, 3, 3, 3, 3, 3 };
    static const std::vector<int> alternate { 1, 1 };
    switch (style) {
    case PS_DASH: return dash;
    case PS_DOT: return dot;
    case PS_DASHDOT: return dashDot;
    case PS_DASHDOTDOT: return dashDotDot;
    case PS_ALTERNATE: return alternate;
    default: return solid;
    }
}

bool DashOn(const std::vector<int>& pattern, int position)
{
    if (pattern.empty())
        return true;
    int total = 0;
    for (int v : pattern)
        total += v;
    // For PS_DASH the total is 24: position 20 passes the 18 on pixels, leaving 2, which lies in
    // the off run of 6.
    int p = Mod(position, total);
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (p < pattern[i])
            return i % 2 == 0;
        p -= pattern[i];
    }
    return true;
}

} // namespace

void PlotLine(SpanPainter& pen, SpanPainter* gaps, int x0, int y0, int x1, int y1, int style, int& styleOffset)
{
    // 64 bits, as the difference of two int coordinates may not fit in an int.
    const long long dx = static_cast<long long>(x1) - x0, dy = static_cast<long long>(y1) - y0;
    // Steps 0 to n - 1 are drawn, which leaves out the end point. A zero-length line draws nothing
    // and keeps the dash phase.
    const long long n = std::max(std::llabs(dx), std::llabs(dy));
    if (n == 0)
        return;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const long long major0 = xMajor ? x0 : y0, minor0 = xMajor ? y0 : x0;
    const long long majorStep = (xMajor ? dx : dy) > 0 ? 1 : -1;
    const long long dMinor = xMajor ? dy : dx;
    const long long minorStep = dMinor >= 0 ? 1 : -1;
    // minorAt rounds to the nearest pixel, with exact halves staying on the start's side: from
    // (0,0) to (4,2), steps 0 to 3 give y = 0, 0, 1, 1.
    const long long aMinor = std::llabs(dMinor);
    // The minor coordinate at step i, rounded as a midpoint line is.
    auto minorAt = [&](long long i) { return minor0 + minorStep * ((2 * i * aMinor + n - 1) / (2 * n)); };
    const display::RasterRect& b = pen.bounds();
    // The phase advances by the full length even when nothing is visible, or the dashes of later
    // segments would shift with the clip.
    if (b.IsEmpty()) {
        styleOffset += static_cast<int>(n);
        return;
    }
    // The bounds exclude their right and bottom edges; the limits here are inclusive, hence the -
    // 1.
    const long long majorLo = xMajor ? b.left : b.top, majorHi = (xMajor ? b.right : b.bottom) - 1;
    const long long minorLo = xMajor ? b.top : b.left, minorHi = (xMajor ? b.bottom : b.right) - 1;
    // Steps whose major coordinate lies inside the bounds.
    long long first = 0, last = n - 1;
    if (majorStep > 0) {
        first = std::max(first, majorLo - major0);
        last = std::min(last, majorHi - major0);
    } else {
        // Running backwards, the major coordinate is major0 - i, so the upper bound limits the
        // first step and the lower bound the last.
        first = std::max(first, major0 - majorHi);
        last = std::min(last, major0 - majorLo);
    }
    // Then those whose minor coordinate does too: it is monotonic in the step, so search for the ends.
    auto inside = [&](long long i) { const long long m = minorAt(i); return m >= minorLo && m <= minorHi; };
    auto before = [&](long long i) { const long long m = minorAt(i); return minorStep > 0 ? m < minorLo : m > minorHi; };
    if (first <= last && !inside(first)) {
        // Finds the first step no longer before the band. hi starts one past last, so a line that
        // stops short of the band ends with first > last and draws nothing.
        long long lo = first, hi = last + 1;
        while (lo < hi) {
            const long long mid = lo + (hi - lo) / 2;
            if (before(mid))
                lo = mid + 1;
            else
                hi = mid;
        }
        first = lo;
    }
    if (first <= last && !inside(last)) {
        long long lo = first, hi = last;
        while (lo < hi) {
            // Rounded up so that lo = mid always makes progress. If no step is inside, the range
            // shrinks to first alone, and Span clips that pixel.
            const long long mid = hi - (hi - lo) / 2;
            if (inside(mid))
                lo = mid;
            else
                hi = mid - 1;
        }
        last = lo;
    }
    const std::vector<int>& pattern = DashPattern(style);
    if (pattern.empty() && first <= last) {
        // Solid: runs of pixels sharing the minor coordinate go out as one span (or one rectangle for a
        // horizontal or vertical line).
        if (aMinor == 0) {
            const long long a = major0 + majorStep * first, z = major0 + majorStep * last;
            const int lo = static_cast<int>(std::min(a, z)), hi = static_cast<int>(std::max(a, z)) + 1;
            const int m = static_cast<int>(minor0);
            if (xMajor)
                pen.Rect(lo, m, hi, m + 1);
            else
                pen.Rect(m, lo, m + 1, hi);
            styleOffset += static_cast<int>(n);
            return;
        }
        long long runStart = first;
        long long runMinor = minorAt(first);
        // Runs one step past last, where the made-up minor value differs from runMinor and flushes
        // the final run. Lines that are mainly vertical skip the continue and go out pixel by
        // pixel.
        for (long long i = first + 1; i <= last + 1; ++i) {
            const long long m = i <= last ? minorAt(i) : runMinor + 1;
            if (i <= last && m == runMinor && xMajor)
                continue;
            const long long a = major0 + majorStep * runStart, z = major0 + majorStep * (i - 1);
            if (xMajor)
                pen.Span(static_cast<int>(runMinor), static_cast<int>(std::min(a, z)), static_cast<int>(std::max(a, z)) + 1);
            else
                pen.Pixel(static_cast<int>(runMinor), static_cast<int>(a));
            runStart = i;
            runMinor = m;
        }
        styleOffset += static_cast<int>(n);
        return;
    }
    // A solid line clipped away entirely also comes here: the loop does nothing and only the phase
    // moves.
    for (long long i = first; i <= last && first <= last; ++i) {
        const long long major = major0 + majorStep * i, minor = minorAt(i);
        const int x = static_cast<int>(xMajor ? major : minor), y = static_cast<int>(xMajor ? minor : major);
        // i counts from the line's real start, not from the clipped one, so the dashes stay put
        // whatever the clip.
        if (DashOn(pattern, styleOffset + static_cast<int>(i)))
            pen.Pixel(x, y);
        else if (gaps)
            gaps->Pixel(x, y);
    }
    styleOffset += static_cast<int>(n);
}

namespace {

struct Interval {
    // Infinite ends the wrong way round make a new interval empty, so that Disk and Linear can
    // return one untouched for "no pixels".
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    bool Empty() const { return !(hi >= lo); }
    // Also fills any gap between the two intervals. That suits a capsule, which is convex and so
    // has one run per row.
    void Join(const Interval& o)
    {
        if (o.Empty())
            return;
        lo = std::min(lo, o.lo);
        hi = std::max(hi, o.hi);
    }
};

// {X : lo <= c * X + d <= hi}
Interval Linear(double c, double d, double lo, double hi)
{
    Interval r;
    // With c near zero the condition does not depend on X: it holds for the whole row or for none
    // of it, and dividing would blow up.
    if (std::fabs(c) < 1e-12) {
        if (d >= lo && d <= hi) {
            r.lo = -1e18;
            r.hi = 1e18;
        }
        return r;
    }
    const double a = (lo - d) / c, b = (hi - d) / c;
    // A negative c reverses the ends: -2 * X between 0 and 4 gives X from -2 to 0.
    r.lo = std::min(a, b);
    r.hi = std::max(a, b);
    return r;
}

Interval Disk(double cx, double cy, double r, double y)
{
    Interval i;
    const double dy = y - cy;
    // Leaves before the square root could turn negative. With r = 5 and dy = 3, h is 4, so the
    // chord runs from cx - 4 to cx + 4.
    if (std::fabs(dy) > r)
        return i;
    const double h = std::sqrt(r * r - dy * dy);
    i.lo = cx - h;
    i.hi = cx + h;
    return i;
}

} // namespace

void AddCapsule(SpanSet& spans, double x0, double y0, double x1, double y1, double radius)
{
    // Pixels are sampled at their centres, offset by half a pixel for even widths so the band is w rows, not w + 1.
    const double width = radius * 2;
    // For width 2 centred on y = 10, sampling at y + 0.5 hits rows 9 and 10; without the shift
    // rows 9, 10 and 11 would all qualify.
    const double s = std::fmod(std::lround(width), 2) == 0 ? 0.5 : 0.0;
    const display::RasterRect& b = spans.bounds();
    // A row to spare on each side is harmless, as rows that miss the shape come out empty below.
    // Limiting to the bounds keeps a huge shape from looping over invisible rows.
    const int top = std::max(b.top, static_cast<int>(std::floor(std::min(y0, y1) - radius - 1)));
    const int bottom = std::min(b.bottom, static_cast<int>(std::ceil(std::max(y0, y1) + radius + 1)));
    const double len = std::hypot(x1 - x0, y1 - y0);
    // A zero-length segment has no direction; the fallback avoids dividing by zero, and the disk
    // alone draws it as a dot.
    const double ux = len > 0 ? (x1 - x0) / len : 1, uy = len > 0 ? (y1 - y0) / len : 0;
    for (int y = top; y < bottom; ++y) {
        const double Y = y + s;
        Interval row = Disk(x0, y0, radius, Y);
        row.Join(Disk(x1, y1, radius, Y));
        if (len > 0) {
            // Along the segment: 0 <= u.(p - p0) <= len; across it: |n.(p - p0)| <= radius, n = (-uy, ux).
            Interval along = Linear(ux, uy * (Y - y0) - ux * x0, 0, len);
            Interval across = Linear(-uy, ux * (Y - y0) + uy * x0, -radius, radius);
            // The intersection of both conditions is the row's part of the band's rectangle. Where
            // they do not meet it is empty, and Join ignores it.
            Interval both { std::max(along.lo, across.lo), std::min(along.hi, across.hi) };
            row.Join(both);
        }
        if (row.Empty())
            continue;
        // The tolerance keeps pixels lying exactly on the edge despite rounding errors. Width 3 at
        // x = 10 spans 8.5 to 11.5 on its middle row, giving pixels 9 to 11.
        const int first = static_cast<int>(std::ceil(row.lo - s - 1e-9));
        const int last = static_cast<int>(std::floor(row.hi - s + 1e-9));
        spans.AddPixels(y, first, last + 1);
    }
}

} // namespace win::gdi
