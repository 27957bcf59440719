// GradientFill: shaded rectangles and triangles, drawn with the layer's own fills so every DC kind takes them.
#include "win/gdi.h"

#include <algorithm>
#include <cmath>

namespace {

// The 8-bit colour of a point a fraction i/n of the way between two vertices (16-bit channels, high byte kept).
COLORREF Between(const TRIVERTEX& a, const TRIVERTEX& b, long long i, long long n)
{
    // The 64-bit product cannot overflow: a 16-bit difference times a 32-bit i needs at most 48
    // bits. From 0 to 0xFF00 with i = 1 and n = 4, v is 16320 (0x3FC0), which gives 0x3F. n must
    // not be zero; the loop in FillRectGradient calls this only when n is above zero.
    auto channel = [&](COLOR16 from, COLOR16 to) {
        const long long v = from + (static_cast<long long>(to) - from) * i / n;
        return static_cast<BYTE>(std::clamp<long long>(v, 0, 0xFFFF) >> 8);
    };
    return RGB(channel(a.Red, b.Red), channel(a.Green, b.Green), channel(a.Blue, b.Blue));
}

// The brush lives for one band only. FillRect takes it as an argument and does not select it into
// the DC, so DeleteObject can free it straight away.
void Band(HDC dc, const RECT& band, COLORREF colour)
{
    const HBRUSH brush = ::CreateSolidBrush(colour);
    ::FillRect(dc, &band, brush);
    ::DeleteObject(brush);
}

void FillRectGradient(HDC dc, const TRIVERTEX& ul, const TRIVERTEX& lr, bool vertical)
{
    const RECT r { std::min(ul.x, lr.x), std::min(ul.y, lr.y), std::max(ul.x, lr.x), std::max(ul.y, lr.y) };
    const LONG n = vertical ? r.bottom - r.top : r.right - r.left;
    // i stops at n - 1, so the last band falls one step short of lr's colour. A rectangle with no
    // extent along the gradient draws nothing and never reaches the division in Between.
    for (LONG i = 0; i < n; ++i) {
        const RECT band = vertical ? RECT { r.left, r.top + i, r.right, r.top + i + 1 }
                                   : RECT { r.left + i, r.top, r.left + i + 1, r.bottom };
        Band(dc, band, Between(ul, lr, i, n));
    }
}

void FillTriangle(HDC dc, const TRIVERTEX& a, const TRIVERTEX& b, const TRIVERTEX& c)
{
    // Twice the signed area, the divisor of the weights below. Its sign follows the winding and
    // cancels in the division, so vertices may come in either order; zero means they lie on one
    // line. For a(0,0), b(4,0), c(0,4) it is 16.
    const double den = static_cast<double>(b.y - c.y) * (a.x - c.x) + static_cast<double>(c.x - b.x) * (a.y - c.y);
    if (den == 0)
        return;
    const LONG left = std::min({ a.x, b.x, c.x });
    const LONG right = std::max({ a.x, b.x, c.x });
    const LONG top = std::min({ a.y, b.y, c.y });
    const LONG bottom = std::max({ a.y, b.y, c.y });
    for (LONG y = top; y < bottom; ++y)
        for (LONG x = left; x < right; ++x) {
            // Pixel centres inside the triangle (edges shared by two triangles go to one of them only).
            const double px = x + 0.5;
            const double py = y + 0.5;
            // wa, wb and wc say how much each vertex counts at this pixel, and they add up to 1.
            // In the triangle above, the centre (0.5, 0.5) gets 0.75, 0.125 and 0.125. A negative
            // weight means the centre lies beyond the side opposite that vertex.
            const double wa = ((b.y - c.y) * (px - c.x) + (c.x - b.x) * (py - c.y)) / den;
            const double wb = ((c.y - a.y) * (px - c.x) + (a.x - c.x) * (py - c.y)) / den;
            const double wc = 1.0 - wa - wb;
            if (wa < 0 || wb < 0 || wc < 0)
                continue;
            auto channel = [&](COLOR16 ca, COLOR16 cb, COLOR16 cc) {
                const double v = wa * ca + wb * cb + wc * cc;
                return static_cast<BYTE>(std::clamp(static_cast<long>(v), 0L, 0xFFFFL) >> 8);
            };
            ::SetPixel(dc, x, y,
                RGB(channel(a.Red, b.Red, c.Red), channel(a.Green, b.Green, c.Green), channel(a.Blue, b.Blue, c.Blue)));
        }
}

} // namespace

BOOL GradientFill(HDC dc, PTRIVERTEX vertices, ULONG vertexCount, void* mesh, ULONG meshCount, ULONG mode)
{
    if (dc == nullptr || vertices == nullptr || vertexCount == 0 || (mesh == nullptr && meshCount != 0))
        return FALSE;
    switch (mode) {
    case GRADIENT_FILL_RECT_H:
    case GRADIENT_FILL_RECT_V: {
        const auto* rects = static_cast<const GRADIENT_RECT*>(mesh);
        // Every index is checked before the first rectangle is drawn, so a bad mesh fails without
        // leaving half a picture. With a meshCount of 0, mesh may be null: neither loop touches
        // it.
        for (ULONG i = 0; i < meshCount; ++i)
            if (rects[i].UpperLeft >= vertexCount || rects[i].LowerRight >= vertexCount)
                return FALSE;
        for (ULONG i = 0; i < meshCount; ++i)
            FillRectGradient(dc, vertices[rects[i].UpperLeft], vertices[rects[i].LowerRight],
                mode == GRADIENT_FILL_RECT_V);
        return TRUE;
    }
    case GRADIENT_FILL_TRIANGLE: {
        const auto* triangles = static_cast<const GRADIENT_TRIANGLE*>(mesh);
        for (ULONG i = 0; i < meshCount; ++i)
            if (triangles[i].Vertex1 >= vertexCount || triangles[i].Vertex2 >= vertexCount
                || triangles[i].Vertex3 >= vertexCount)
                return FALSE;
        for (ULONG i = 0; i < meshCount; ++i)
            FillTriangle(dc, vertices[triangles[i].Vertex1], vertices[triangles[i].Vertex2],
                vertices[triangles[i].Vertex3]);
        return TRUE;
    }
    default: return FALSE;
    }
}
