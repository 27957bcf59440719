// The one block-transfer routine behind BitBlt, StretchBlt, the DIB calls and icon drawing.
#pragma once

#include "display/ImageCodec.h"
#include "win/gdipaint.h"
#include "win/gdirecord.h"

namespace win::gdi {

struct BlitSource {
    const display::Raster* raster = nullptr; // null for pattern-only operations
    RECT rect { 0, 0, 0, 0 };                // in the raster; a negative extent mirrors
    bool mono = false;                       // monochrome source: white takes the destination's background colour
    COLORREF bkColor = 0;                    // colour source onto a monochrome destination: this colour turns white
};

// Draws source onto the logical rectangle of dest with a ternary raster operation, stretching with nearest pixels.
BOOL BlitRaster(DeviceContext& dest, const RECT& destLogical, const BlitSource& source, DWORD rop);

// Gives each pixel of `want` inside the clip the value `pixel(x, y, current, out)` puts in out (a false return leaves
// the pixel), made monochrome on a monochrome canvas, and marks what it covered as painted.
template <typename Pixel>
void PaintClipped(Canvas& canvas, const display::RasterRect& want, Pixel pixel)
{
    display::Raster& raster = canvas.raster();
    for (const display::RasterRect& c : canvas.clip()) {
        const display::RasterRect r = display::Intersect(want, c);
        if (r.IsEmpty())
            continue;
        for (int y = r.top; y < r.bottom; ++y) {
            uint32_t* row = raster.Row(y);
            for (int x = r.left; x < r.right; ++x) {
                uint32_t p = 0;
                if (pixel(x, y, row[x], p))
                    row[x] = canvas.mono() ? ToMonoPixel(p) : p;
            }
        }
        canvas.Touch(r);
    }
}

// Draws image over the logical rectangle of dc, stretched with nearest pixels: every destination pixel inside the
// clip under an image pixel with some coverage becomes blend(destination, image pixel) (opaque; made monochrome on a
// monochrome bitmap). False when dc cannot be drawn on or the image cannot be stretched.
template <typename Blend>
bool DrawOver(DeviceContext& dc, const RECT& logical, const display::Raster& image, Blend blend)
{
    Canvas canvas(dc);
    if (!canvas.Ok())
        return false;
    const RECT d = dc.ToDeviceRect(logical);
    const int w = d.right - d.left, h = d.bottom - d.top;
    if (w <= 0 || h <= 0)
        return true;
    const display::Raster scaled = (w == image.width && h == image.height) ? image : display::ScaleNearest(image, w, h);
    if (scaled.IsEmpty())
        return false;
    const display::RasterRect want { canvas.X(d.left), canvas.Y(d.top), canvas.X(d.right), canvas.Y(d.bottom) };
    RecordImage(canvas, image, image.Bounds(), want, false); // at its own resolution
    PaintClipped(canvas, want, [&](int x, int y, uint32_t current, uint32_t& out) {
        const uint32_t s = scaled.Row(y - want.top)[x - want.left];
        if (display::AlphaOf(s) == 0)
            return false;
        out = blend(current, s);
        return true;
    });
    return true;
}

} // namespace win::gdi
