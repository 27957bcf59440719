// Drawing image lists: the ILD_* styles (mask, background colour, 25 % and 50 % blends with the highlight colour,
// overlays) applied to a copy of the image, then that copy blended onto the device context through its clip.
#include "display/ImageCodec.h"
#include "win/errors.h"
#include "win/gdiblt.h"
#include "win/gdidc.h"
#include "win/gdiobjects.h"
#include "win/imagelistimpl.h"
#include "win/sysparams.h"

#include <algorithm>

using namespace win::gdi;
using namespace win::imagelist;

namespace {

uint32_t Mix(uint32_t image, uint32_t over, uint32_t weight) // weight of over, in 1/256
{
    const uint32_t keep = 256 - weight;
    const uint32_t r = (display::RedOf(image) * keep + display::RedOf(over) * weight + 128) >> 8;
    const uint32_t g = (display::GreenOf(image) * keep + display::GreenOf(over) * weight + 128) >> 8;
    const uint32_t b = (display::BlueOf(image) * keep + display::BlueOf(over) * weight + 128) >> 8;
    return display::Argb(display::AlphaOf(image), r, g, b);
}

// Source-over of s onto an opaque or transparent pixel d, keeping the larger coverage.
uint32_t Over(uint32_t d, uint32_t s)
{
    const uint32_t a = display::AlphaOf(s);
    if (a == 0)
        return d;
    if (a == 255 || display::AlphaOf(d) == 0)
        return s;
    const uint32_t mixed = Mix(d, s, a + (a >> 7));
    return (mixed & 0xFFFFFFu) | (std::max(a, display::AlphaOf(d)) << 24);
}

void ApplyOverlay(const ImageList& list, UINT style, display::Raster& out)
{
    const size_t n = (style & ILD_OVERLAYMASK) >> 8;
    if (n == 0 || n > 15 || !list.Valid(list.overlays[n]))
        return;
    const display::Raster& overlay = list.images[static_cast<size_t>(list.overlays[n])];
    for (size_t k = 0; k < out.pixels.size() && k < overlay.pixels.size(); ++k)
        out.pixels[k] = Over(out.pixels[k], overlay.pixels[k]);
}

// Where blend.bmp draws the selection: weight 128 for ILD_BLEND50, 64 for ILD_BLEND25, 0 for none.
uint32_t BlendWeight(UINT style, COLORREF fg)
{
    if (fg == CLR_NONE)
        return 0;
    if (style & ILD_BLEND50)
        return 128;
    if (style & ILD_BLEND25)
        return 64;
    return 0;
}

// Draws image (with coverage in alpha) at the logical rectangle of dc, stretched to its device size.
BOOL Paint(DeviceContext& dc, const RECT& logical, const display::Raster& image)
{
    const auto over = [](uint32_t d, uint32_t s) { return Over(d | 0xFF000000u, s) | 0xFF000000u; };
    return DrawOver(dc, logical, image, over) ? TRUE : FALSE;
}

// ILD_ROP: the rendered image goes through a memory bitmap so that BitBlt applies the raster operation (with the
// destination's selected brush as the pattern).
BOOL RopBlit(HDC target, const RECT& r, const display::Raster& image, DWORD rop)
{
    const int w = r.right - r.left, h = r.bottom - r.top;
    const HDC mem = CreateCompatibleDC(target);
    const HBITMAP bitmap = CreateCompatibleBitmap(target, w, h);
    const HGDIOBJ old = SelectObject(mem, bitmap);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t p = image.pixels[static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)];
            SetPixelV(mem, x, y, RGB(display::RedOf(p), display::GreenOf(p), display::BlueOf(p)));
        }
    const BOOL ok = BitBlt(target, r.left, r.top, w, h, mem, 0, 0, rop);
    SelectObject(mem, old);
    DeleteObject(bitmap);
    DeleteDC(mem);
    return ok;
}

} // namespace

namespace win::imagelist {

display::Raster Render(const ImageList& list, int i, UINT style, COLORREF rgbBk, COLORREF rgbFg)
{
    display::Raster out = list.images[static_cast<size_t>(i)];
    if (style & ILD_MASK) {
        // The mask itself: black where the image covers, white where it is transparent.
        for (uint32_t& p : out.pixels)
            p = (list.Masked() && display::AlphaOf(p) == 0) ? 0xFFFFFFFFu : 0xFF000000u;
        return out;
    }
    const bool masked = list.Masked() && !(style & ILD_IMAGE);
    COLORREF bk = rgbBk == CLR_DEFAULT ? list.bk : rgbBk;
    if (style & ILD_TRANSPARENT)
        bk = masked ? CLR_NONE : bk;
    if (!masked && bk == CLR_NONE)
        bk = RGB(0, 0, 0); // an unmasked list covers its whole rectangle
    const COLORREF fg = rgbFg == CLR_DEFAULT ? GetSysColor(COLOR_HIGHLIGHT) : rgbFg;
    const uint32_t weight = BlendWeight(style, fg);
    const uint32_t fgPixel = ToPixel(fg);
    for (uint32_t& p : out.pixels) {
        if (!masked && display::AlphaOf(p) == 0)
            p |= 0xFF000000u;
        if (weight != 0 && display::AlphaOf(p) != 0)
            p = Mix(p, fgPixel, weight);
    }
    ApplyOverlay(list, style, out);
    if (bk != CLR_NONE) {
        const uint32_t under = ToPixel(bk);
        for (uint32_t& p : out.pixels)
            p = Over(under, p) | 0xFF000000u;
    }
    return out;
}

} // namespace win::imagelist

BOOL ImageList_DrawIndirect(IMAGELISTDRAWPARAMS* params)
{
    if (!params) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto list = Find(params->himl);
    const auto dc = list ? FindDC(params->hdcDst) : nullptr;
    if (!list || !dc || !list->Valid(params->i))
        return FALSE;
    const int cx = params->cx > 0 ? params->cx : list->cx;
    const int cy = params->cy > 0 ? params->cy : list->cy;
    const display::Raster full = Render(*list, params->i, params->fStyle, params->rgbBk, params->rgbFg);
    // A part of the image (offset xBitmap, yBitmap; at most cx x cy), clipped to the image.
    const int x0 = std::clamp(params->xBitmap, 0, list->cx), y0 = std::clamp(params->yBitmap, 0, list->cy);
    const int w = std::min(cx, list->cx - x0), h = std::min(cy, list->cy - y0);
    if (w <= 0 || h <= 0)
        return TRUE;
    display::Raster part(w, h, 0u);
    display::CopyRect(part, 0, 0, full, x0, y0, w, h);
    const RECT target { params->x, params->y, params->x + w, params->y + h };
    if (params->fStyle & ILD_ROP)
        return RopBlit(params->hdcDst, target, part, params->dwRop);
    return Paint(*dc, target, part);
}

BOOL ImageList_DrawEx(HIMAGELIST himl, int i, HDC dc, int x, int y, int dx, int dy, COLORREF rgbBk, COLORREF rgbFg,
                      UINT style)
{
    IMAGELISTDRAWPARAMS p { sizeof(IMAGELISTDRAWPARAMS), himl, i, dc, x, y, dx, dy, 0, 0, rgbBk, rgbFg, style,
        0, 0, 0, 0 };
    return ImageList_DrawIndirect(&p);
}

BOOL ImageList_Draw(HIMAGELIST himl, int i, HDC dc, int x, int y, UINT style)
{
    return ImageList_DrawEx(himl, i, dc, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style);
}

HICON ImageList_GetIcon(HIMAGELIST himl, int i, UINT flags)
{
    const auto list = Find(himl);
    if (!list || !list->Valid(i))
        return nullptr;
    auto icon = std::make_shared<Icon>();
    icon->color = Render(*list, i, flags | ILD_TRANSPARENT, CLR_NONE, CLR_DEFAULT);
    icon->mask = icon->color;
    for (uint32_t& p : icon->mask.pixels)
        p = display::AlphaOf(p) == 0 ? 0xFFFFFFFFu : 0xFF000000u;
    // Icons keep black under their transparent pixels, so the XOR of a plain draw leaves the screen alone.
    for (uint32_t& p : icon->color.pixels)
        if (display::AlphaOf(p) == 0)
            p = 0;
    return static_cast<HICON>(IssueObject(icon));
}
