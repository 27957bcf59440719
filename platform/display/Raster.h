// A raster: the pixels of a window's backing store, the desktop, a memory bitmap. Plain data, so every layer can
// hold one; display code wraps it in a host image without copying when it needs the host toolkit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace display {

// Rasters above this many pixels a side are refused by everything that creates one.
constexpr int kMaxRasterSide = 16384;

struct RasterRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
};

RasterRect Intersect(const RasterRect& a, const RasterRect& b);

struct Raster {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels; // 0xAARRGGBB, row-major, width * height

    Raster() = default;
    // A raster of the given size filled with fill; a size that is negative or too large gives an empty raster.
    Raster(int w, int h, uint32_t fill = 0xFF000000u);

    bool IsEmpty() const { return width <= 0 || height <= 0; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    RasterRect Bounds() const { return { 0, 0, width, height }; }
    uint32_t* Row(int y) { return pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width); }
    const uint32_t* Row(int y) const { return pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width); }
    uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x]; }
    uint32_t& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x]; }

    // Resizes to w x h (contents lost, filled with fill); FALSE-like false when the size is refused.
    bool Reset(int w, int h, uint32_t fill = 0xFF000000u);
};

// 0xAARRGGBB from the parts, and back.
constexpr uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return (a << 24) | (r << 16) | (g << 8) | b; }
constexpr uint32_t AlphaOf(uint32_t p) { return p >> 24; }
constexpr uint32_t RedOf(uint32_t p) { return (p >> 16) & 0xFF; }
constexpr uint32_t GreenOf(uint32_t p) { return (p >> 8) & 0xFF; }
constexpr uint32_t BlueOf(uint32_t p) { return p & 0xFF; }

// Fills rect (clipped to the raster) with an opaque colour.
void FillRect(Raster& raster, const RasterRect& rect, uint32_t argb);

// Copies the w x h block at (sx, sy) of src to (dx, dy) of dst, clipped to both rasters. src and dst may be the
// same raster, with overlapping blocks (scrolling).
void CopyRect(Raster& dst, int dx, int dy, const Raster& src, int sx, int sy, int w, int h);

// Like CopyRect, but only the pixels where clip holds are written (clip in dst coordinates).
void CopyRectClipped(Raster& dst, int dx, int dy, const Raster& src, int sx, int sy, int w, int h,
    const RasterRect& clip);

// Draws src over dst at (dx, dy) with src's alpha (source-over), clipped to dst.
void BlendOver(Raster& dst, int dx, int dy, const Raster& src);

} // namespace display
