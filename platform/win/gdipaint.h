// Pixel work shared by the drawing calls: raster operations, brush patterns, clipped spans and lines.
#pragma once

#include "win/gdidc.h"

#include <vector>

namespace win::gdi {

// ROP2 (R2_*) of pen and destination.
inline uint32_t ApplyRop2(int mode, uint32_t p, uint32_t d)
{
    uint32_t r = 0;
    switch (mode) {
    case R2_BLACK: r = 0; break;
    case R2_NOTMERGEPEN: r = ~(p | d); break;
    case R2_MASKNOTPEN: r = ~p & d; break;
    case R2_NOTCOPYPEN: r = ~p; break;
    case R2_MASKPENNOT: r = p & ~d; break;
    case R2_NOT: r = ~d; break;
    case R2_XORPEN: r = p ^ d; break;
    case R2_NOTMASKPEN: r = ~(p & d); break;
    case R2_MASKPEN: r = p & d; break;
    case R2_NOTXORPEN: r = ~(p ^ d); break;
    case R2_NOP: r = d; break;
    case R2_MERGENOTPEN: r = ~p | d; break;
    case R2_COPYPEN: r = p; break;
    case R2_MERGEPENNOT: r = p | ~d; break;
    case R2_MERGEPEN: r = p | d; break;
    default: r = ~0u; break; // R2_WHITE
    }
    return r | 0xFF000000u;
}

// A ternary raster operation (the code's middle byte) of pattern, source and destination: bit k of the code is the
// result for pattern bit (k & 4), source bit (k & 2), destination bit (k & 1).
inline uint32_t ApplyRop3(uint8_t code, uint32_t p, uint32_t s, uint32_t d)
{
    switch (code) {
    case 0x00: return 0xFF000000u;
    case 0xFF: return 0xFFFFFFFFu;
    case 0xCC: return s | 0xFF000000u;
    case 0xF0: return p | 0xFF000000u;
    case 0xAA: return d | 0xFF000000u;
    case 0x55: return ~d | 0xFF000000u;
    case 0x33: return ~s | 0xFF000000u;
    case 0x88: return (s & d) | 0xFF000000u;
    case 0xEE: return (s | d) | 0xFF000000u;
    case 0x66: return (s ^ d) | 0xFF000000u;
    case 0x5A: return (p ^ d) | 0xFF000000u;
    default: break;
    }
    uint32_t r = 0;
    for (int k = 0; k < 8; ++k) {
        if (!(code & (1 << k)))
            continue;
        r |= ((k & 4) ? p : ~p) & ((k & 2) ? s : ~s) & ((k & 1) ? d : ~d);
    }
    return r | 0xFF000000u;
}
inline uint8_t Rop3Code(DWORD rop) { return static_cast<uint8_t>((rop >> 16) & 0xFF); }
inline bool RopUsesSource(uint8_t code) { return ((code >> 2) & 0x33) != (code & 0x33); }
inline bool RopUsesPattern(uint8_t code) { return ((code >> 4) & 0x0F) != (code & 0x0F); }

// A brush as it paints on one canvas: a colour or a pattern anchored at the brush origin.
class PatternSource {
public:
    PatternSource() = default;
    PatternSource(Canvas& canvas, const Brush* brush);
    // A plain colour (already a raster pixel).
    static PatternSource Solid(uint32_t pixel);

    bool IsNull() const { return null_; }
    bool IsSolid() const { return solid_; }
    uint32_t color() const { return color_; }
    // The pattern's pixel at raster (x, y); false where a transparent hatch leaves the pixel alone.
    bool At(int x, int y, uint32_t& out) const;

private:
    bool null_ = false;
    bool solid_ = true;
    uint32_t color_ = 0xFF000000u;
    display::Raster pattern_;
    std::vector<uint8_t> draw_; // hatch in TRANSPARENT mode: 1 where the hatch lies
    int orgX_ = 0;
    int orgY_ = 0;
};

// Where spans and pixels go: one canvas, its clip, an operation.
class SpanPainter {
public:
    enum class Mode { Rop2, Rop3Pattern, Copy };
    SpanPainter(Canvas& canvas, const PatternSource& source, int rop2);
    // Pattern-only ternary operation (PatBlt).
    SpanPainter(Canvas& canvas, const PatternSource& source, uint8_t rop3);

    // Pixels x0 <= x < x1 of row y, raster coordinates, clipped.
    void Span(int y, int x0, int x1);
    // A rectangle of raster coordinates, clipped before anything loops.
    void Rect(int left, int top, int right, int bottom);
    void Pixel(int x, int y) { Span(y, x, x + 1); }
    // The bounds of the clip: nothing outside needs computing.
    const display::RasterRect& bounds() const { return bounds_; }

private:
    void Apply(uint32_t* row, int y, int x0, int x1);

    Canvas& canvas_;
    const PatternSource& source_;
    Mode mode_;
    int rop2_ = R2_COPYPEN;
    uint8_t rop3_ = 0xF0;
    display::RasterRect bounds_ {};
};

// Collects spans per row (merging overlaps) so a shape touches each pixel once, then paints them.
class SpanSet {
public:
    explicit SpanSet(const display::RasterRect& bounds);
    void Add(int y, double x0, double x1); // pixels with x0 <= x + 0 < x1 after rounding rules
    void AddPixels(int y, int x0, int x1); // pixels x0 <= x < x1
    void Paint(SpanPainter& painter);
    bool Empty() const;
    // Drops every pixel (x, y) for which keep(x, y) is false.
    template <class Keep>
    void KeepPixels(Keep keep)
    {
        for (size_t i = 0; i < rows_.size(); ++i) {
            const int y = bounds_.top + static_cast<int>(i);
            std::vector<std::pair<int, int>> kept;
            for (const auto& [x0, x1] : rows_[i]) {
                int run = -1;
                for (int x = x0; x <= x1; ++x) {
                    const bool k = x < x1 && keep(x, y);
                    if (k && run < 0)
                        run = x;
                    if (!k && run >= 0) {
                        kept.emplace_back(run, x);
                        run = -1;
                    }
                }
            }
            rows_[i] = std::move(kept);
        }
    }
    const display::RasterRect& bounds() const { return bounds_; }

private:
    display::RasterRect bounds_;
    std::vector<std::vector<std::pair<int, int>>> rows_;
};

// The brush of a FillRect-style call: a handle, or a system colour index plus one.
std::shared_ptr<Brush> ResolveBrush(HBRUSH brush);

// Cosmetic lines: (x0,y0) to (x1,y1) in raster coordinates, the end point excluded, clipped to painter's bounds
// before any loop. style is the pen's PS_* kind; styleOffset carries the dash phase across segments.
void PlotLine(SpanPainter& pen, SpanPainter* gaps, int x0, int y0, int x1, int y1, int style, int& styleOffset);

// A wide line with round ends and joins: adds the capsule around the segment to spans.
void AddCapsule(SpanSet& spans, double x0, double y0, double x1, double y1, double radius);

} // namespace win::gdi
