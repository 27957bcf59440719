/*
 * Fills, copies and blends blocks of 32-bit pixels. The drawing functions first cut their
 * rectangles to the rasters, so callers may pass coordinates that reach outside. FillRect does
 * this with Intersect; CopyRect and BlendOver use ClipBlock, which moves source and destination
 * together so that pixels stay paired. CopyRectClipped narrows the target to a clip and leaves the
 * rest to CopyRect.
 */
#include "display/Raster.h"

#include <algorithm>
#include <cstring>

namespace display {

RasterRect Intersect(const RasterRect& a, const RasterRect& b)
{
    RasterRect r { std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
        std::min(a.bottom, b.bottom) };
    // Rectangles that don't meet would give swapped edges; callers get a plain empty one instead.
    if (r.IsEmpty())
        return {};
    return r;
}

Raster::Raster(int w, int h, uint32_t fill) { Reset(w, h, fill); }

bool Raster::Reset(int w, int h, uint32_t fill)
{
    if (w <= 0 || h <= 0 || w > kMaxRasterSide || h > kMaxRasterSide) {
        width = height = 0;
        pixels.clear();
        // A zero side is a valid empty raster, while a negative or oversized one fails unless the
        // other side is zero. The old pixels are gone either way.
        return w == 0 || h == 0;
    }
    width = w;
    height = h;
    pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill);
    return true;
}

void FillRect(Raster& raster, const RasterRect& rect, uint32_t argb)
{
    const RasterRect r = Intersect(rect, raster.Bounds());
    if (r.IsEmpty())
        return;
    // The first row pixel by pixel, the others copied from it.
    std::fill(raster.Row(r.top) + r.left, raster.Row(r.top) + r.right, argb);
    const std::size_t bytes = static_cast<std::size_t>(r.Width()) * sizeof(uint32_t);
    for (int y = r.top + 1; y < r.bottom; ++y)
        std::memcpy(raster.Row(y) + r.left, raster.Row(r.top) + r.left, bytes);
}

namespace {

// Clips a w x h block copy against both rasters; false when nothing remains.
bool ClipBlock(const Raster& dst, int& dx, int& dy, const Raster& src, int& sx, int& sy, int& w, int& h)
{
    // With sx = -3, dx = 10 and w = 8, the three missing columns are skipped: sx = 0, dx = 13, w =
    // 5. The steps for dx and dy do the same the other way round.
    if (sx < 0) { dx -= sx; w += sx; sx = 0; }
    if (sy < 0) { dy -= sy; h += sy; sy = 0; }
    if (dx < 0) { sx -= dx; w += dx; dx = 0; }
    if (dy < 0) { sy -= dy; h += dy; dy = 0; }
    w = std::min({ w, src.width - sx, dst.width - dx });
    h = std::min({ h, src.height - sy, dst.height - dy });
    return w > 0 && h > 0;
}

} // namespace

void CopyRect(Raster& dst, int dx, int dy, const Raster& src, int sx, int sy, int w, int h)
{
    if (!ClipBlock(dst, dx, dy, src, sx, sy, w, h))
        return;
    const std::size_t bytes = static_cast<std::size_t>(w) * sizeof(uint32_t);
    // Within one raster rows overlap only on the same row; elsewhere a row's copy is a plain memcpy, far cheaper
    // than memmove in instrumented builds.
    if (&dst == &src && dy == sy) {
        for (int y = 0; y < h; ++y)
            std::memmove(dst.Row(dy + y) + dx, src.Row(sy + y) + sx, bytes);
        return;
    }
    if (&dst == &src && dy > sy) {
        // Moving down within one raster must start at the bottom: for rows 0 to 2 going to 1 to 3,
        // row 2 is read before row 1 overwrites it.
        for (int y = h - 1; y >= 0; --y)
            std::memcpy(dst.Row(dy + y) + dx, src.Row(sy + y) + sx, bytes);
        return;
    }
    for (int y = 0; y < h; ++y)
        std::memcpy(dst.Row(dy + y) + dx, src.Row(sy + y) + sx, bytes);
}

void CopyRectClipped(Raster& dst, int dx, int dy, const Raster& src, int sx, int sy, int w, int h,
    const RasterRect& clip)
{
    const RasterRect target = Intersect({ dx, dy, dx + w, dy + h }, clip);
    if (target.IsEmpty())
        return;
    // The source start moves by as much as the clip cut off: dx = 5 with a clip from 8 adds 3 to
    // sx.
    CopyRect(dst, target.left, target.top, src, sx + (target.left - dx), sy + (target.top - dy), target.Width(),
        target.Height());
}

void BlendOver(Raster& dst, int dx, int dy, const Raster& src)
{
    int sx = 0, sy = 0, w = src.width, h = src.height;
    if (!ClipBlock(dst, dx, dy, src, sx, sy, w, h))
        return;
    for (int y = 0; y < h; ++y) {
        const uint32_t* s = src.Row(sy + y) + sx;
        uint32_t* d = dst.Row(dy + y) + dx;
        for (int x = 0; x < w; ++x) {
            const uint32_t a = AlphaOf(s[x]);
            if (a == 255) {
                d[x] = s[x];
            } else if (a != 0) {
                const uint32_t na = 255 - a;
                // Colours are not premultiplied; 127 rounds to nearest. White at alpha 128 over
                // black gives (255 * 128 + 127) / 255 = 128.
                const uint32_t r = (RedOf(s[x]) * a + RedOf(d[x]) * na + 127) / 255;
                const uint32_t g = (GreenOf(s[x]) * a + GreenOf(d[x]) * na + 127) / 255;
                const uint32_t b = (BlueOf(s[x]) * a + BlueOf(d[x]) * na + 127) / 255;
                // An opaque destination stays opaque: at a = 128 this is 128 + 127 = 255.
                const uint32_t da = a + (AlphaOf(d[x]) * na + 127) / 255;
                d[x] = Argb(da, r, g, b);
            }
        }
    }
}

} // namespace display
