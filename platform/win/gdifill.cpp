// Rectangle fills and pattern operations: FillRect, FrameRect, InvertRect, DrawFocusRect, PatBlt, region painting,
// SetPixel and GetPixel. Rectangles are clipped before any loop runs, so a huge one costs no more than the DC.
#include "win/gdipaint.h"

#include "win/errors.h"
#include "win/gdirecord.h"

#include <algorithm>

using namespace win::gdi;

namespace {

// A logical rectangle in raster coordinates, normalised.
RECT RasterRect(Canvas& canvas, const RECT& logical)
{
    const RECT d = canvas.dc().ToDeviceRect(logical);
    return RECT { canvas.X(d.left), canvas.Y(d.top), canvas.X(d.right), canvas.Y(d.bottom) };
}

// What a rectangle operation does first: a DC that exists and a rectangle (else FALSE), a canvas to draw on (else
// nothing to draw), then `paint` with the rectangle in raster pixels.
template <typename Paint>
BOOL OnRasterRect(HDC dc, const RECT* rect, Paint paint)
{
    std::shared_ptr<DeviceContext> found = FindDCOrFail(dc);
    if (!found || !rect)
        return FALSE;
    Canvas canvas(*found);
    if (!canvas.Ok())
        return TRUE;
    return paint(canvas, RasterRect(canvas, *rect));
}

// Fills the logical rectangles with the brush (black where none), each recorded as a fill of its own, on one canvas.
BOOL FillEachWith(HDC dc, const RECT* rects, size_t count, const Brush* brush, uint8_t rop3)
{
    return OnRasterRect(dc, rects, [&](Canvas& canvas, const RECT& first) {
        PatternSource source = brush ? PatternSource(canvas, brush) : PatternSource::Solid(0xFF000000u);
        SpanPainter painter(canvas, source, rop3);
        for (size_t i = 0; i < count; ++i) {
            const RECT r = i == 0 ? first : RasterRect(canvas, rects[i]);
            if (r.right > r.left && r.bottom > r.top)
                RecordFill(canvas, display::PageShape::Box(r.left, r.top, r.right, r.bottom), source, rop3 == 0xF0);
            painter.Rect(r.left, r.top, r.right, r.bottom);
        }
        return TRUE;
    });
}

BOOL FillWith(HDC dc, const RECT* rect, const Brush* brush, uint8_t rop3)
{
    return FillEachWith(dc, rect, 1, brush, rop3);
}

} // namespace

int FillRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    std::shared_ptr<Brush> b = ResolveBrush(brush);
    if (!b) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // A rectangle given upside down fills nothing, as on Windows.
    if (rect && (rect->right <= rect->left || rect->bottom <= rect->top))
        return FindDC(dc) ? 1 : 0;
    return FillWith(dc, rect, b.get(), 0xF0);
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    std::shared_ptr<Brush> b = ResolveBrush(brush);
    if (!b || !rect || !FindDC(dc)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (rect->right <= rect->left || rect->bottom <= rect->top)
        return 1;
    const RECT& r = *rect;
    const RECT all[4] = { { r.left, r.top, r.right, r.top + 1 }, { r.left, r.bottom - 1, r.right, r.bottom },
        { r.left, r.top + 1, r.left + 1, r.bottom - 1 }, { r.right - 1, r.top + 1, r.right, r.bottom - 1 } };
    // The sides that have an inside, filled on one canvas: a frame is drawn often (every node box of a view).
    RECT sides[4];
    size_t count = 0;
    for (const RECT& side : all)
        if (side.right > side.left && side.bottom > side.top)
            sides[count++] = side;
    if (count > 0)
        FillEachWith(dc, sides, count, b.get(), 0xF0);
    return 1;
}

BOOL InvertRect(HDC dc, const RECT* rect)
{
    if (rect && (rect->right <= rect->left || rect->bottom <= rect->top))
        return FindDC(dc) ? TRUE : FALSE;
    return FillWith(dc, rect, nullptr, 0x55) && rect ? TRUE : FALSE;
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop)
{
    std::shared_ptr<DeviceContext> found = FindDCOrFail(dc);
    if (!found)
        return FALSE;
    const uint8_t code = Rop3Code(rop);
    if (RopUsesSource(code)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Negative sizes extend left and up from the point, as Windows allows.
    const RECT logical { std::min(x, x + width), std::min(y, y + height), std::max(x, x + width), std::max(y, y + height) };
    Canvas canvas(*found);
    if (!canvas.Ok())
        return TRUE;
    const RECT r = RasterRect(canvas, logical);
    const Brush* brush = found->state.brush.as<Brush>();
    PatternSource source(canvas, RopUsesPattern(code) ? brush : nullptr);
    if (!RopUsesPattern(code))
        source = PatternSource::Solid(0xFF000000u);
    if (source.IsNull())
        return TRUE;
    if (r.right > r.left && r.bottom > r.top) {
        const display::PageShape box = display::PageShape::Box(r.left, r.top, r.right, r.bottom);
        if (code == 0x00 || code == 0xFF)
            RecordFillColor(canvas, box, code ? 0xFFFFFFFFu : 0xFF000000u); // BLACKNESS, WHITENESS
        else
            RecordFill(canvas, box, source, code == 0xF0);
    }
    SpanPainter painter(canvas, source, code);
    painter.Rect(r.left, r.top, r.right, r.bottom);
    return TRUE;
}

BOOL DrawFocusRect(HDC dc, const RECT* rect)
{
    return OnRasterRect(dc, rect, [](Canvas& canvas, const RECT& r) -> BOOL {
        if (r.right <= r.left || r.bottom <= r.top)
            return TRUE;
        // Every other pixel of the border, inverted: drawn twice it leaves the pixels as they were.
        PatternSource white = PatternSource::Solid(0xFFFFFFFFu);
        SpanPainter painter(canvas, white, R2_XORPEN);
        SpanSet dots(painter.bounds());
        auto dot = [&](int x, int y) {
            if (((x - canvas.X(0)) + (y - canvas.Y(0))) % 2 == 0)
                dots.AddPixels(y, x, x + 1);
        };
        const auto& b = painter.bounds();
        for (int x = std::max<int>(r.left, b.left); x < std::min<int>(r.right, b.right); ++x) {
            dot(x, r.top);
            if (r.bottom - 1 != r.top)
                dot(x, r.bottom - 1);
        }
        for (int y = std::max<int>(r.top + 1, b.top); y < std::min<int>(r.bottom - 1, b.bottom); ++y) {
            dot(r.left, y);
            if (r.right - 1 != r.left)
                dot(r.right - 1, y);
        }
        dots.Paint(painter);
        return TRUE;
    });
}

BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush)
{
    auto rgn = FindObjectOf<RegionObject>(region, ObjectType::Region);
    std::shared_ptr<Brush> b = ResolveBrush(brush);
    if (!rgn || !b || !FindDC(dc)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    for (const RECT& r : rgn->region.Rects())
        FillWith(dc, &r, b.get(), 0xF0);
    return TRUE;
}

BOOL PaintRgn(HDC dc, HRGN region)
{
    std::shared_ptr<DeviceContext> found = FindDCOrFail(dc);
    auto rgn = FindObjectOf<RegionObject>(region, ObjectType::Region);
    if (!found || !rgn)
        return FALSE;
    const Brush* brush = found->state.brush.as<Brush>();
    for (const RECT& r : rgn->region.Rects())
        FillWith(dc, &r, brush, 0xF0);
    return TRUE;
}

BOOL InvertRgn(HDC dc, HRGN region)
{
    auto rgn = FindObjectOf<RegionObject>(region, ObjectType::Region);
    if (!rgn || !FindDC(dc))
        return FALSE;
    for (const RECT& r : rgn->region.Rects())
        FillWith(dc, &r, nullptr, 0x55);
    return TRUE;
}

BOOL FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height)
{
    auto rgn = FindObjectOf<RegionObject>(region, ObjectType::Region);
    std::shared_ptr<Brush> b = ResolveBrush(brush);
    if (!rgn || !b || !FindDC(dc) || width <= 0 || height <= 0)
        return FALSE;
    // The frame is the region less the region shrunk by the frame's width and height.
    win::Region inner = rgn->region;
    win::Region shifted = rgn->region;
    for (int dx : { -width, width }) {
        shifted = rgn->region;
        shifted.Offset(dx, 0);
        inner.Intersect(shifted);
    }
    for (int dy : { -height, height }) {
        shifted = rgn->region;
        shifted.Offset(0, dy);
        inner.Intersect(shifted);
    }
    win::Region frame = rgn->region;
    frame.Subtract(inner);
    for (const RECT& r : frame.Rects())
        FillWith(dc, &r, b.get(), 0xF0);
    return TRUE;
}

namespace {

// Calls use(canvas, raster x, raster y) for the pixel at logical (x, y) when it lies inside the DC's clipping;
// CLR_INVALID otherwise.
template <class Use>
COLORREF AtClippedPixel(HDC dc, int x, int y, Use use)
{
    std::shared_ptr<DeviceContext> found = FindDCOrFail(dc);
    if (!found)
        return CLR_INVALID;
    Canvas canvas(*found);
    if (!canvas.Ok())
        return CLR_INVALID;
    const POINT d = found->ToDevice(x, y);
    const int rx = canvas.X(d.x), ry = canvas.Y(d.y);
    bool inside = false;
    for (const auto& c : canvas.clip())
        inside |= rx >= c.left && rx < c.right && ry >= c.top && ry < c.bottom;
    if (!inside)
        return CLR_INVALID;
    return use(canvas, rx, ry);
}

} // namespace

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color)
{
    return AtClippedPixel(dc, x, y, [color](Canvas& canvas, int rx, int ry) {
        PatternSource source = PatternSource::Solid(canvas.Pixel(color));
        SpanPainter painter(canvas, source, R2_COPYPEN);
        const auto& b = painter.bounds();
        if (rx < b.left || rx >= b.right || ry < b.top || ry >= b.bottom)
            return CLR_INVALID;
        painter.Pixel(rx, ry);
        return ToColorRef(canvas.raster().At(rx, ry));
    });
}

BOOL SetPixelV(HDC dc, int x, int y, COLORREF color) { return SetPixel(dc, x, y, color) != CLR_INVALID ? TRUE : FALSE; }

COLORREF GetPixel(HDC dc, int x, int y)
{
    return AtClippedPixel(
        dc, x, y, [](Canvas& canvas, int rx, int ry) { return ToColorRef(canvas.raster().At(rx, ry)); });
}
