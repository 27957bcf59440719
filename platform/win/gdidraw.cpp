// Lines and shapes with Windows' pixel rules: a line leaves its end point; Rectangle, Ellipse and RoundRect stay
// one pixel short of right and bottom; pens wider than one pixel are centred on the path with round ends.
#include "win/gdipaint.h"

#include "win/errors.h"
#include "win/gdirecord.h"

#include <algorithm>
#include <cmath>

using namespace win::gdi;

namespace {

// Draws lines, polygons, boxes, ellipses and arcs by turning logical points into raster pixels and
// painting spans of them. The entry points pass on to Lines, ArcShape or InRasterBox, where a Draw
// opens the canvas and ResolvePen puts the selected pen into device terms. Curved shapes become
// rows of pixel ranges, computed near the clip, then split into interior and outline sets;
// interiors are painted before outlines. While the DC is recording a page, the shape is also
// stored as geometry. The Draw's canvas finishes the job when it is destroyed at the end of the
// call.
constexpr double kPi = 3.14159265358979323846;

struct PenInfo {
    // The defaults stand for no pen; ResolvePen returns them untouched for a missing or PS_NULL
    // pen. The width of 1 then matters: it leaves Outline::Finish with nothing to paint.
    bool null = true;
    uint32_t color = 0;
    int style = PS_SOLID;
    int width = 1; // device pixels
    bool insideFrame = false;
};

PenInfo ResolvePen(Canvas& canvas)
{
    PenInfo info;
    const DcState& s = canvas.dc().state;
    const Pen* pen = s.pen.as<Pen>();
    if (!pen || pen->Kind() == PS_NULL)
        return info;
    info.null = false;
    info.color = canvas.Pixel(pen->dcPen ? s.dcPenColor : pen->color);
    info.style = pen->Kind();
    info.insideFrame = pen->Kind() == PS_INSIDEFRAME;
    if (info.insideFrame)
        info.style = PS_SOLID;
    const double scaled = std::fabs(pen->width * canvas.dc().ScaleX());
    // A pen of width 0 or 1 stays one pixel at whatever scale. Otherwise width 3 at scale 2 gives
    // 6, and width 2 at scale 0.1 rounds to 0 and is raised to 1; the upper bound is 65536.
    info.width = pen->width <= 1 ? 1 : std::clamp(static_cast<int>(std::lround(scaled)), 1, 1 << 16);
    // Wide pens are always solid.
    if (info.width > 1)
        info.style = PS_SOLID;
    return info;
}

// Ties a canvas to the coordinate mapping for one drawing call. Canvas keeps a reference to the
// DeviceContext, so the shared_ptr that owns it must be declared before the Draw and outlive it:
// the canvas still uses the DC in its destructor.
struct Draw {
    explicit Draw(DeviceContext& dc)
        : canvas(dc)
    {
    }
    Canvas canvas;

    POINT Raster(LONG x, LONG y)
    {
        const POINT d = canvas.dc().ToDevice(x, y);
        return POINT { canvas.X(d.x), canvas.Y(d.y) };
    }
    // A bounding rectangle's corner (edges lie between pixels, which matters in a mirrored DC).
    POINT RasterEdge(LONG x, LONG y)
    {
        const POINT d = canvas.dc().ToDeviceEdge(x, y);
        return POINT { canvas.X(d.x), canvas.Y(d.y) };
    }
};

// Raster points as a figure through their pixels' centres.
std::vector<display::PagePoint> Centres(const std::vector<POINT>& points)
{
    std::vector<display::PagePoint> out;
    out.reserve(points.size());
    for (const POINT& p : points)
        out.push_back({ p.x + 0.5, p.y + 0.5 });
    return out;
}

void RecordOutline(Canvas& canvas, const display::PageShape& shape, const PenInfo& pen)
{
    RecordStroke(canvas, shape, pen.null, pen.color, pen.width, pen.style);
}

// A box shape (ellipse, rounded box) between raster edges.
display::PageShape Bounded(display::PageShape::Kind kind, double l, double t, double r, double b, double rx = 0,
    double ry = 0)
{
    display::PageShape shape;
    shape.kind = kind;
    shape.left = l;
    shape.top = t;
    shape.right = r;
    shape.bottom = b;
    shape.radiusX = rx;
    shape.radiusY = ry;
    return shape;
}

// Outlines: 1-pixel lines through PlotLine (dashes, gaps painted in the background colour when OPAQUE), wide ones
// as one set of capsules so each pixel is touched once.
class Outline {
public:
    // Members are built in declaration order, and that order matters: painter_ takes source_,
    // gapPainter_ takes gapSource_, and wide_ takes its bounds from painter_. The canvas must
    // outlive the object, since canvas_ is a reference.
    Outline(Canvas& canvas, const PenInfo& pen)
        : canvas_(canvas)
        , pen_(pen)
        , source_(PatternSource::Solid(pen.color))
        , gapSource_(PatternSource::Solid(canvas.Pixel(canvas.dc().state.bkColor)))
        , painter_(canvas, source_, canvas.dc().state.rop2)
        , gapPainter_(canvas, gapSource_, canvas.dc().state.rop2)
        , wide_(painter_.bounds())
    {
    }

    void Segment(POINT a, POINT b)
    {
        if (pen_.null)
            return;
        if (pen_.width > 1) {
            // Collected instead of painted: where two capsules overlap at a joint, an XOR rop2
            // applied twice would restore the old pixels. Nothing shows until Finish.
            AddCapsule(wide_, a.x, a.y, b.x, b.y, pen_.width / 2.0);
            return;
        }
        const bool gaps = pen_.style != PS_SOLID && canvas_.dc().state.bkMode == OPAQUE;
        // A thin line leaves its last pixel to the next segment, so a joint in a chain is not
        // painted twice. styleOffset_ belongs to the outline, not to the single segment.
        PlotLine(painter_, gaps ? &gapPainter_ : nullptr, a.x, a.y, b.x, b.y, pen_.style, styleOffset_);
    }
    SpanSet& wide() { return wide_; }
    SpanPainter& painter() { return painter_; }
    void Finish()
    {
        // Required after the last Segment for a wide pen; thin lines are already on the raster.
        if (pen_.width > 1)
            wide_.Paint(painter_);
    }

private:
    Canvas& canvas_;
    PenInfo pen_;
    PatternSource source_;
    PatternSource gapSource_;
    SpanPainter painter_;
    SpanPainter gapPainter_;
    SpanSet wide_;
    int styleOffset_ = 0;
};

// Shared path of the line and polygon calls: maps the vertices, optionally fills, then strokes the
// segments. FALSE means a bad handle, null points or fewer than two of them; a DC without a raster
// returns TRUE, as there is nothing to draw on.
BOOL Lines(HDC dc, const POINT* points, size_t count, bool closed, bool fill)
{
    std::shared_ptr<DeviceContext> found = FindDCOrFail(dc);
    if (!found || !points || count < 2)
        return FALSE;
    Draw draw(*found);
    if (!draw.canvas.Ok())
        return TRUE;
    std::vector<POINT> raster(count);
    for (size_t i = 0; i < count; ++i)
        raster[i] = draw.Raster(points[i].x, points[i].y);
    const PenInfo pen = ResolvePen(draw.canvas);
    display::PageShape shape;
    if (Recording(draw.canvas)) {
        shape.figures.push_back(Centres(raster));
        shape.closed = closed;
        shape.winding = found->state.polyFillMode == WINDING;
    }
    if (fill) {
        PatternSource brush(draw.canvas, found->state.brush.as<Brush>());
        RecordFill(draw.canvas, shape, brush, found->state.rop2 == R2_COPYPEN);
        SpanPainter painter(draw.canvas, brush, found->state.rop2);
        const auto& b = painter.bounds();
        LONG top = raster[0].y, bottom = raster[0].y;
        for (const POINT& p : raster) {
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
        const bool winding = found->state.polyFillMode == WINDING;
        const int n = static_cast<int>(count);
        // Limits the scan to rows that both the polygon and the painter's bounds contain, so a
        // polygon reaching far outside the clip costs no extra rows.
        win::ForPolygonSpans(raster.data(), &n, 1, winding, std::max<LONG>(top, b.top), std::min<LONG>(bottom, b.bottom),
            [&](LONG y, LONG left, LONG right) { painter.Span(y, left, right); });
    }
    RecordOutline(draw.canvas, shape, pen);
    Outline outline(draw.canvas, pen);
    for (size_t i = 0; i + 1 < count; ++i)
        outline.Segment(raster[i], raster[i + 1]);
    if (closed)
        outline.Segment(raster[count - 1], raster[0]);
    outline.Finish();
    return TRUE;
}

// Rows of a convex shape: inclusive [left, right] per row from top, in raster coordinates.
struct Rows {
    int top = 0;
    std::vector<std::pair<int, int>> spans; // left > right: empty row
    bool startsAtTop = true;     // spans.front() is the shape's first row
    bool endsAtBottom = true;    // spans.back() is its last
};

// Only rows near the clip are computed: a huge shape costs no more than the DC it is drawn on.
struct RowWindow {
    int lo;
    int hi; // exclusive
};

Rows EllipseRows(double left, double top, double right, double bottom, RowWindow window)
{
    // Pixel centres of the box's first and last columns and rows.
    Rows rows;
    const int shapeTop = static_cast<int>(std::ceil(top)), shapeBottom = static_cast<int>(std::floor(bottom));
    // One extra row is kept beyond each side of the window (hi is exclusive, so hi itself is the
    // row below), because OutlineAndInterior shapes a row from its neighbours. If no row remains,
    // spans stays empty.
    const int t = std::max(shapeTop, window.lo - 1), b = std::min(shapeBottom, window.hi);
    rows.top = t;
    rows.startsAtTop = t == shapeTop;
    rows.endsAtBottom = b == shapeBottom;
    const double cx = (left + right) / 2, cy = (top + bottom) / 2;
    // Radii half a pixel past the outermost pixel centres: the curve then meets the box with a flat run, as
    // Windows draws ellipses, instead of a one-pixel tip.
    const double a = (right - left) / 2 + 0.5, bb = (bottom - top) / 2 + 0.5;
    for (int y = t; y <= b; ++y) {
        // For a box of pixels 0..9 both ways the centre is 4.5 and the radius 5. Row 0 gives ty =
        // -0.9 and half = 2.18, so the pixels run from ceil(2.32) = 3 to floor(6.68) = 6.
        const double ty = (y - cy) / bb;
        const double half = a * std::sqrt(std::max(0.0, 1 - ty * ty));
        int xl = static_cast<int>(std::ceil(cx - half - 1e-9));
        int xr = static_cast<int>(std::floor(cx + half + 1e-9));
        // The curve can pass between two pixel centres; the row then gets the one pixel nearest
        // the middle, so it is not left empty.
        if (xl > xr)
            xl = xr = static_cast<int>(std::lround(cx));
        rows.spans.emplace_back(xl, xr);
    }
    return rows;
}

Rows RoundRectRows(int left, int top, int right, int bottom, int ew, int eh, RowWindow window)
{
    Rows rows;
    const int first = std::max(top, window.lo - 1), last = std::min(bottom, window.hi);
    rows.top = first;
    rows.startsAtTop = first == top;
    rows.endsAtBottom = last == bottom;
    // The corner ellipse is capped at the box's size, and the radius runs between pixel centres,
    // hence the minus 1. A corner size of 0 or 1 gives radius 0, thus square corners.
    const double rx = std::max(0, std::min(ew, right - left + 1) - 1) / 2.0;
    const double ry = std::max(0, std::min(eh, bottom - top + 1) - 1) / 2.0;
    for (int y = first; y <= last; ++y) {
        // Distance into the corner zone, 0 for rows between the corners. With both radii 2.5 the
        // first three rows have dy 2.5, 1.5 and 0.5, which makes the insets 2.5, 0.5 and 0.05 and
        // moves the ends in by 3, 1 and 0 pixels.
        double dy = 0;
        if (y < top + ry)
            dy = top + ry - y;
        else if (y > bottom - ry)
            dy = y - (bottom - ry);
        const double t = ry > 0 ? dy / ry : 0;
        const double inset = rx - rx * std::sqrt(std::max(0.0, 1 - t * t));
        const int in = static_cast<int>(std::lround(inset));
        rows.spans.emplace_back(left + in, right - in);
    }
    return rows;
}

// The one-pixel outline of a convex shape and its interior, as Windows draws ellipses: each row's outline runs
// from the row's end to where the neighbouring rows begin, so the curve has no gaps.
void OutlineAndInterior(const Rows& rows, SpanSet* outline, SpanSet* interior)
{
    const size_t n = rows.spans.size();
    for (size_t i = 0; i < n; ++i) {
        const int y = rows.top + static_cast<int>(i);
        const auto [xl, xr] = rows.spans[i];
        if ((i == 0 && rows.startsAtTop) || (i + 1 == n && rows.endsAtBottom)) {
            if (outline)
                outline->AddPixels(y, xl, xr + 1);
            continue;
        }
        if (i == 0 || i + 1 == n)
            continue; // a neighbour outside the window: only there to shape the rows inside it
        // Reach over to where the narrower neighbour begins, so the curve has no gaps.
        const int le = std::max(xl, std::max(rows.spans[i - 1].first, rows.spans[i + 1].first) - 1);
        // In a circle 10 pixels across, row 1 is 1..8 between rows 3..6 and 1..8: le = 2 and rs =
        // 7, so 1..2 and 7..8 are outline and 3..6 interior.
        const int rs = std::min(xr, std::min(rows.spans[i - 1].second, rows.spans[i + 1].second) + 1);
        if (outline) {
            outline->AddPixels(y, xl, le + 1);
            outline->AddPixels(y, rs, xr + 1);
        }
        if (interior && rs - le > 1)
            interior->AddPixels(y, le + 1, rs);
    }
}

void RowsToSet(const Rows& rows, SpanSet& set)
{
    for (size_t i = 0; i < rows.spans.size(); ++i)
        set.AddPixels(rows.top + static_cast<int>(i), rows.spans[i].first, rows.spans[i].second + 1);
}

// A ring between outer and inner rows (wide pens).
void Ring(const Rows& outer, const Rows& inner, SpanSet& ring)
{
    for (size_t i = 0; i < outer.spans.size(); ++i) {
        const int y = outer.top + static_cast<int>(i);
        const auto [ol, orr] = outer.spans[i];
        // The two row lists may begin at different heights, so they are matched by y. Where the
        // hole has no row, above and below it or when the pen fills the whole shape, the full
        // outer row belongs to the ring.
        const long k = static_cast<long>(y) - inner.top;
        if (k < 0 || k >= static_cast<long>(inner.spans.size()) || inner.spans[k].first > inner.spans[k].second) {
            ring.AddPixels(y, ol, orr + 1);
            continue;
        }
        ring.AddPixels(y, ol, inner.spans[k].first);
        ring.AddPixels(y, inner.spans[k].second + 1, orr + 1);
    }
}

RECT Normalised(int left, int top, int right, int bottom)
{
    return RECT { std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom) };
}

// What every bounded shape does first: a DC that exists (else FALSE) with a canvas to draw on (else nothing to
// draw), then `paint` with the box in raster pixels.
template <typename Paint>
BOOL InRasterBox(HDC dc, int left, int top, int right, int bottom, Paint paint)
{
    std::shared_ptr<DeviceContext> found = FindDCOrFail(dc);
    if (!found)
        return FALSE;
    Draw draw(*found);
    if (!draw.canvas.Ok())
        return TRUE;
    // Edges, not pixels: in a mirrored DC of width 100 a box 10..30 becomes 70..90, where the
    // pixel mapping would give 69..89. Right and bottom remain exclusive in the box handed on.
    const POINT a = draw.RasterEdge(left, top), b = draw.RasterEdge(right, bottom);
    return paint(*found, draw, Normalised(a.x, a.y, b.x, b.y));
}

// The outer and inner edges of the ring a wide pen draws along an ellipse, centred on its one-pixel curve.
std::pair<Rows, Rows> EllipseRing(const RECT& box, int penWidth, RowWindow window)
{
    // When the pen is wider than the box, the inner top passes the inner bottom and EllipseRows
    // returns no rows: a box from 0 to 4 with a pen of 10 has them at 4.5 and -1.5. Ring then
    // fills the outer shape solid.
    const double h = penWidth / 2.0;
    return { EllipseRows(box.left - h + 0.5, box.top - h + 0.5, box.right - 1 + h - 0.5, box.bottom - 1 + h - 0.5, window),
        EllipseRows(box.left + h - 0.5, box.top + h - 0.5, box.right - 1 - h + 0.5, box.bottom - 1 - h + 0.5, window) };
}

// A closed curved shape in a page recording: the fill between the raster edges, the outline through the
// edge pixels' centres.
void RecordBoundedShape(Canvas& canvas, display::PageShape::Kind kind, const RECT& r, double rx, double ry,
    const PatternSource& brush, const PenInfo& pen)
{
    RecordFill(canvas, Bounded(kind, r.left, r.top, r.right, r.bottom, rx, ry), brush,
        canvas.dc().state.rop2 == R2_COPYPEN);
    RecordOutline(canvas, Bounded(kind, r.left + 0.5, r.top + 0.5, r.right - 0.5, r.bottom - 0.5, rx, ry), pen);
}

// Paints a closed convex shape given as rows: the interior with the brush, the outline with the pen. `rowsOf`
// gives the shape's rows, `ringOf` the outer and inner rows of a wide pen's ring.
template <typename RowsOf, typename RingOf>
void FillAndOutline(Canvas& canvas, PatternSource& brush, const PenInfo& pen, RowsOf rowsOf, RingOf ringOf)
{
    const int rop2 = canvas.dc().state.rop2;
    SpanPainter painter(canvas, brush, rop2);
    PatternSource penSource = PatternSource::Solid(pen.color);
    SpanPainter penPainter(canvas, penSource, rop2);
    const RowWindow window { painter.bounds().top, painter.bounds().bottom };
    SpanSet interior(painter.bounds());
    SpanSet outline(painter.bounds());
    if (pen.null) {
        RowsToSet(rowsOf(window), interior);
    } else if (pen.width > 1) {
        const auto [outer, inner] = ringOf(window);
        Ring(outer, inner, outline);
        // The brush fills just the hole of the ring. Interior and outline share no pixel, so a
        // rop2 that reads the target is not applied twice to one.
        RowsToSet(inner, interior);
    } else {
        OutlineAndInterior(rowsOf(window), &outline, &interior);
    }
    interior.Paint(painter);
    if (!pen.null)
        outline.Paint(penPainter);
}

enum class ArcKind { Arc, Pie, Chord };

RowWindow PainterRows(Canvas& canvas)
{
    const auto& clip = canvas.clip();
    if (clip.empty())
        return { 0, 0 };
    int lo = clip.front().top, hi = clip.front().bottom;
    for (const auto& c : clip) {
        lo = std::min(lo, c.top);
        hi = std::max(hi, c.bottom);
    }
    return { lo, hi };
}

// The start and end points need not lie on the ellipse: they give directions from its centre. The
// method turns them into an angular sweep, takes the full ellipse's rows and keeps the pixels
// whose direction falls inside that sweep.
BOOL ArcShape(HDC dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye, ArcKind kind)
{
    return InRasterBox(dc, l, t, r, b, [&](DeviceContext& found, Draw& draw, const RECT& box) -> BOOL {
        if (box.right - box.left < 2 || box.bottom - box.top < 2)
            return TRUE;
        const POINT s = draw.Raster(xs, ys), e = draw.Raster(xe, ye);
        const double cx = (box.left + box.right - 1) / 2.0, cy = (box.top + box.bottom - 1) / 2.0;
        const double a = (box.right - box.left - 1) / 2.0, bb = (box.bottom - box.top - 1) / 2.0;
        auto angle = [&](double x, double y) {
            // y grows downwards, so it is subtracted from cy to make angles run counterclockwise;
            // negative results are shifted by a full turn.
            double v = std::atan2(cy - y, x - cx);
            return v < 0 ? v + 2 * kPi : v;
        };
        double start = angle(s.x, s.y), end = angle(e.x, e.y);
        // A clockwise arc from start to end covers the same pixels as a counterclockwise one from
        // end to start, so the rest handles one direction.
        if (found.state.arcDirection == AD_CLOCKWISE)
            std::swap(start, end);
        // Adding two full turns keeps the dividend positive: from 350 to 10 degrees is 10 - 350 +
        // 720 = 380, leaving 20. Equal directions leave 0 and mean the whole ellipse.
        double sweep = std::fmod(end - start + 4 * kPi, 2 * kPi);
        if (sweep < 1e-9)
            sweep = 2 * kPi;
        auto inSweep = [&](double x, double y) { return std::fmod(angle(x, y) - start + 4 * kPi, 2 * kPi) <= sweep + 1e-9; };
        auto onEllipse = [&](double theta) {
            // The direction theta is not the ellipse's own parameter. With radii 20 and 10 and
            // theta 45 degrees, phi is atan2(20, 10) = 63.4 degrees, and the point, 8.94 right of
            // and 8.94 above the centre, lies on the 45 degree ray.
            const double phi = std::atan2(a * std::sin(theta), bb * std::cos(theta));
            return POINT { static_cast<LONG>(std::lround(cx + a * std::cos(phi))), static_cast<LONG>(std::lround(cy - bb * std::sin(phi))) };
        };
        const POINT arcStart = onEllipse(start), arcEnd = onEllipse(start + sweep);
        const PenInfo pen = ResolvePen(draw.canvas);
        if (Recording(draw.canvas)) {
            // The radial angles of the end points as the ellipse's own (parametric) angles.
            const auto parametric = [&](double theta) {
                return std::atan2(a * std::sin(theta), bb * std::cos(theta)) * 180 / kPi;
            };
            const double from = parametric(start);
            double over = parametric(start + sweep) - from;
            // atan2 yields -180 to 180, so the difference can come out negative: from 170 to -170
            // is -340, and one turn more makes 20.
            while (over <= 1e-9)
                over += 360;
            if (sweep >= 2 * kPi - 1e-9)
                over = 360;
            const auto part = [&](double inset) {
                using Kind = display::PageShape::Kind;
                const Kind shape = kind == ArcKind::Arc ? Kind::Arc : (kind == ArcKind::Pie ? Kind::Pie : Kind::Chord);
                display::PageShape out = Bounded(shape, box.left + inset, box.top + inset, box.right - inset,
                    box.bottom - inset);
                out.start = from;
                out.sweep = over;
                return out;
            };
            if (kind != ArcKind::Arc)
                RecordFill(draw.canvas, part(0), PatternSource(draw.canvas, found.state.brush.as<Brush>()),
                    found.state.rop2 == R2_COPYPEN);
            RecordOutline(draw.canvas, part(0.5), pen);
        }
        const RowWindow window = PainterRows(draw.canvas);
        const Rows rows = EllipseRows(box.left, box.top, box.right - 1, box.bottom - 1, window);

        if (kind != ArcKind::Arc) {
            PatternSource brush(draw.canvas, found.state.brush.as<Brush>());
            SpanPainter painter(draw.canvas, brush, found.state.rop2);
            SpanSet interior(painter.bounds());
            OutlineAndInterior(rows, nullptr, &interior);
            // The sector (pie), or the segment on the arc's side of the chord.
            const double chx = arcEnd.x - arcStart.x, chy = arcEnd.y - arcStart.y;
            // arcSide is the sign of a cross product with the chord. Up to half a turn, the
            // segment is the part of the sector beyond the chord, so both tests must hold. Above
            // that it also takes in the triangle between the centre and the chord, which lies
            // outside the sweep but on the arc's side, so either test is enough.
            interior.KeepPixels([&](int x, int y) {
                if (kind == ArcKind::Pie)
                    return inSweep(x, y);
                const bool arcSide = (chx * (y - arcStart.y) - chy * (x - arcStart.x)) >= 0;
                return sweep > kPi ? (arcSide || inSweep(x, y)) : (arcSide && inSweep(x, y));
            });
            interior.Paint(painter);
        }
        if (pen.null)
            return TRUE;
        Outline outline(draw.canvas, pen);
        SpanSet curve(outline.painter().bounds());
        if (pen.width > 1) {
            const auto [outer, inner] = EllipseRing(box, pen.width, window);
            Ring(outer, inner, curve);
        } else {
            OutlineAndInterior(rows, &curve, nullptr);
        }
        curve.KeepPixels([&](int x, int y) { return inSweep(x, y); });
        curve.Paint(outline.painter());
        if (kind != ArcKind::Arc) {
            const POINT centre { static_cast<LONG>(std::lround(cx)), static_cast<LONG>(std::lround(cy)) };
            if (kind == ArcKind::Pie) {
                outline.Segment(arcEnd, centre);
                outline.Segment(centre, arcStart);
            } else {
                outline.Segment(arcEnd, arcStart);
            }
            outline.Finish();
        }
        return TRUE;
    });
}

} // namespace

BOOL LineTo(HDC dc, int x, int y)
{
    std::shared_ptr<DeviceContext> found = FindDCOrFail(dc);
    if (!found)
        return FALSE;
    const POINT points[2] = { found->state.position, POINT { x, y } };
    // The result is not looked at: the position moves even when there is no raster to draw on.
    Lines(dc, points, 2, false, false);
    found->state.position = POINT { x, y };
    return TRUE;
}

BOOL Polyline(HDC dc, const POINT* points, int count)
{
    // Tested while count is still signed; a negative value cast to size_t would pass as a huge
    // one.
    if (count < 2 || !points)
        return FALSE;
    return Lines(dc, points, static_cast<size_t>(count), false, false);
}

BOOL PolylineTo(HDC dc, const POINT* points, DWORD count)
{
    std::shared_ptr<DeviceContext> found = FindDCOrFail(dc);
    // One point is enough here because the current position is put in front of it; the upper limit
    // keeps the copy bounded.
    if (!found || !points || count == 0 || count > (1u << 24))
        return FALSE;
    std::vector<POINT> all;
    all.reserve(count + 1);
    all.push_back(found->state.position);
    all.insert(all.end(), points, points + count);
    Lines(dc, all.data(), all.size(), false, false);
    found->state.position = points[count - 1];
    return TRUE;
}

BOOL PolyPolyline(HDC dc, const POINT* points, const DWORD* counts, DWORD polylines)
{
    if (!points || !counts)
        return FALSE;
    size_t at = 0;
    for (DWORD i = 0; i < polylines; ++i) {
        // Checked as it goes, so polylines ahead of a bad count are already drawn when FALSE is
        // returned.
        if (counts[i] < 2)
            return FALSE;
        if (!Lines(dc, points + at, counts[i], false, false))
            return FALSE;
        at += counts[i];
    }
    return TRUE;
}

BOOL Polygon(HDC dc, const POINT* points, int count)
{
    if (count < 2 || !points)
        return FALSE;
    return Lines(dc, points, static_cast<size_t>(count), true, true);
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom)
{
    return InRasterBox(dc, left, top, right, bottom, [&](DeviceContext& found, Draw& draw, RECT r) -> BOOL {
        const PenInfo pen = ResolvePen(draw.canvas);
        if (pen.insideFrame && pen.width > 1) {
            // Pulls the outline in so that it stays within the box. With width 5 the sides move by
            // 2: the left line is centred on left + 2 and covers left to left + 4, the right one
            // on right - 3 and covers right - 5 to right - 1.
            const int in = pen.width / 2;
            r = RECT { r.left + in, r.top + in, r.right - (pen.width - 1 - in), r.bottom - (pen.width - 1 - in) };
        }
        if (r.right - r.left < 1 || r.bottom - r.top < 1)
            return TRUE;
        PatternSource brush(draw.canvas, found.state.brush.as<Brush>());
        if (Recording(draw.canvas)) {
            // A thin pen takes the outermost pixels itself, so the recorded fill starts one pixel
            // in, matching the painted interior.
            const int in = pen.null || pen.width > 1 ? 0 : 1;
            const bool copy = found.state.rop2 == R2_COPYPEN;
            if (r.right - r.left > 2 * in && r.bottom - r.top > 2 * in)
                RecordFill(draw.canvas, display::PageShape::Box(r.left + in, r.top + in, r.right - 1, r.bottom - 1), brush,
                    copy);
            // A box one pixel thick would have a stroke path of zero width or height, so under a
            // thin pen it is recorded as a filled box in the pen's colour.
            if (!pen.null && (r.right - r.left == 1 || r.bottom - r.top == 1) && pen.width <= 1)
                RecordFill(draw.canvas, display::PageShape::Box(r.left, r.top, r.right, r.bottom),
                    PatternSource::Solid(pen.color), copy);
            else
                RecordOutline(draw.canvas,
                    display::PageShape::Box(r.left + 0.5, r.top + 0.5, r.right - 0.5, r.bottom - 0.5), pen);
        }
        SpanPainter painter(draw.canvas, brush, found.state.rop2);
        if (pen.null || pen.width > 1) {
            // The interior is one pixel smaller than the rectangle: right and bottom are left out.
            painter.Rect(r.left, r.top, r.right - 1, r.bottom - 1);
        } else {
            painter.Rect(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
        }
        if (pen.null)
            return TRUE;
        Outline outline(draw.canvas, pen);
        const POINT corners[4] = { { r.left, r.top }, { r.right - 1, r.top }, { r.right - 1, r.bottom - 1 }, { r.left, r.bottom - 1 } };
        if (pen.width > 1) {
            for (int i = 0; i < 4; ++i)
                outline.Segment(corners[i], corners[(i + 1) % 4]);
            outline.Finish();
            return TRUE;
        }
        // Going round such a box would run over the same pixels there and back, cancelling out
        // under an XOR rop2, so they are painted once as a set.
        if (r.right - r.left == 1 || r.bottom - r.top == 1) {
            SpanSet set(outline.painter().bounds());
            for (int y = r.top; y < r.bottom; ++y)
                set.AddPixels(y, r.left, r.right);
            set.Paint(outline.painter());
            return TRUE;
        }
        for (int i = 0; i < 4; ++i)
            outline.Segment(corners[i], corners[(i + 1) % 4]);
        return TRUE;
    });
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom)
{
    return InRasterBox(dc, left, top, right, bottom, [&](DeviceContext& found, Draw& draw, const RECT& r) -> BOOL {
        if (r.right - r.left < 1 || r.bottom - r.top < 1)
            return TRUE;
        const PenInfo pen = ResolvePen(draw.canvas);
        PatternSource brush(draw.canvas, found.state.brush.as<Brush>());
        if (Recording(draw.canvas))
            RecordBoundedShape(draw.canvas, display::PageShape::Kind::Ellipse, r, 0, 0, brush, pen);
        FillAndOutline(
            draw.canvas, brush, pen,
            [&](RowWindow window) { return EllipseRows(r.left, r.top, r.right - 1, r.bottom - 1, window); },
            [&](RowWindow window) { return EllipseRing(r, pen.width, window); });
        return TRUE;
    });
}

BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height)
{
    return InRasterBox(dc, left, top, right, bottom, [&](DeviceContext& found, Draw& draw, const RECT& r) -> BOOL {
        if (r.right - r.left < 1 || r.bottom - r.top < 1)
            return TRUE;
        const int ew = static_cast<int>(std::lround(std::fabs(width * found.ScaleX())));
        const int eh = static_cast<int>(std::lround(std::fabs(height * found.ScaleY())));
        const PenInfo pen = ResolvePen(draw.canvas);
        PatternSource brush(draw.canvas, found.state.brush.as<Brush>());
        if (Recording(draw.canvas)) {
            const double rx = std::min(ew, r.right - r.left) / 2.0, ry = std::min(eh, r.bottom - r.top) / 2.0;
            RecordBoundedShape(draw.canvas, display::PageShape::Kind::RoundBox, r, rx, ry, brush, pen);
        }
        FillAndOutline(
            draw.canvas, brush, pen,
            [&](RowWindow window) {
                return RoundRectRows(r.left, r.top, r.right - 1, r.bottom - 1, ew, eh, window);
            },
            [&](RowWindow window) {
                // Splits the pen across the edge pixel: width 3 gives h = 1, so on the left the
                // outer shape starts at left - 1 and the hole at left + 2, three pixels later. The
                // corner ellipse grows and shrinks by w, so the ring's curves follow its straight
                // sides.
                const int w = pen.width, h = w / 2;
                return std::pair<Rows, Rows> {
                    RoundRectRows(r.left - h, r.top - h, r.right - 1 + (w - 1 - h), r.bottom - 1 + (w - 1 - h), ew + w,
                        eh + w, window),
                    RoundRectRows(r.left + (w - h), r.top + (w - h), r.right - 1 - h - 1, r.bottom - 1 - h - 1,
                        std::max(0, ew - w), std::max(0, eh - w), window)
                };
            });
        return TRUE;
    });
}

BOOL Arc(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    return ArcShape(dc, left, top, right, bottom, xStart, yStart, xEnd, yEnd, ArcKind::Arc);
}

BOOL Pie(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    return ArcShape(dc, left, top, right, bottom, xStart, yStart, xEnd, yEnd, ArcKind::Pie);
}

BOOL Chord(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    return ArcShape(dc, left, top, right, bottom, xStart, yStart, xEnd, yEnd, ArcKind::Chord);
}
