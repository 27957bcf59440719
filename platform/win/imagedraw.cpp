// Icons as objects: drawing (AND mask, then XOR image; per-pixel alpha where the image has it), copying,
// GetIconInfo, CreateIconIndirect, DestroyIcon.
#include "display/ImageCodec.h"
#include "win/classicpainter.h"
#include "win/drawstate.h"
#include "win/errors.h"
#include "win/gdiblt.h"
#include "win/handles.h"
#include "win/image.h"
#include "win/sysparams.h"

#include <algorithm>
#include <cstring>

using namespace win::gdi;

namespace {

// Creates, copies, draws and destroys icons and cursors, which are Icon objects found by handle.
// An icon holds a mask and a colour raster; CreateIconIndirect makes both the same size, and
// CopyImage scales them together, because other code walks the two by one pixel index. Drawing
// ends in one of two ways. Blend mixes an image by its alpha, and serves icons with partial alpha
// and the one-colour shapes of DrawState. Other icons go through two raster operations, first the
// mask with AND and then the image with XOR, an order that must be kept.
std::shared_ptr<Icon> FindIcon(HICON icon) { return FindObjectOrFail<Icon>(icon, ObjectType::Icon); }

// Looks for an alpha strictly between 0 and 255. An image holding just 0 and 255 gives false,
// since a one-bit mask can say the same; CreateIconIndirect then rebuilds its alpha from the mask,
// and DrawIconEx takes the mask and XOR path.
bool HasPartialAlpha(const display::Raster& r)
{
    for (uint32_t p : r.pixels) {
        const uint32_t a = display::AlphaOf(p);
        if (a != 0 && a != 255)
            return true;
    }
    return false;
}

// Blends image over the logical rectangle of dc, stretched with nearest pixels.
void Blend(DeviceContext& dc, const RECT& logical, const display::Raster& image)
{
    DrawOver(dc, logical, image, [](uint32_t dpx, uint32_t s) {
        // Adding 127 before dividing by 255 rounds to the nearest value. Source 200 at alpha 100
        // over 50 gives 20000 + 7750 = 27750, and 27877 / 255 is 109, where plain division would
        // cut 108.8 down to 108.
        const uint32_t a = display::AlphaOf(s), na = 255 - a;
        const uint32_t red = (display::RedOf(s) * a + display::RedOf(dpx) * na + 127) / 255;
        const uint32_t green = (display::GreenOf(s) * a + display::GreenOf(dpx) * na + 127) / 255;
        const uint32_t blue = (display::BlueOf(s) * a + display::BlueOf(dpx) * na + 127) / 255;
        return display::Argb(255, red, green, blue);
    });
}

// The icon as an image whose alpha is its mask's coverage; false when a transparent pixel of the mask has a colour
// (the icon inverts the screen there, which an image cannot do).
bool CoveredImage(const Icon& icon, display::Raster& out)
{
    // The loop uses one index for both rasters, so differing sizes are refused before any pixel is
    // read.
    if (icon.mask.width != icon.color.width || icon.mask.height != icon.color.height)
        return false;
    out = icon.color;
    for (size_t k = 0; k < out.pixels.size(); ++k) {
        // A black mask pixel is covered and a non-black one transparent; the alpha byte is left
        // out of the test. On a false return out may be partly converted, so callers must not use
        // it.
        const bool covered = (icon.mask.pixels[k] & 0xFFFFFF) == 0;
        if (!covered && (out.pixels[k] & 0xFFFFFF) != 0)
            return false;
        out.pixels[k] = covered ? (out.pixels[k] | 0xFF000000u) : 0u;
    }
    return true;
}

// Makes a bitmap through the public call, then overwrites its raster, so the caller owns the
// returned handle. Each pixel is stored with alpha 255, and a mono bitmap's pixels also pass
// through ToMonoPixel after the raster is copied in.
HBITMAP NewBitmapFrom(const display::Raster& raster, bool mono)
{
    HBITMAP bitmap = CreateBitmap(raster.width, raster.height, 1, mono ? 1 : 32, nullptr);
    auto record = FindObjectOf<Bitmap>(bitmap, ObjectType::Bitmap);
    if (!record)
        return nullptr;
    *record->raster = raster;
    for (uint32_t& p : record->raster->pixels)
        p = mono ? ToMonoPixel(p | 0xFF000000u) : (p | 0xFF000000u);
    return bitmap;
}

} // namespace

BOOL DestroyIcon(HICON icon)
{
    auto found = FindIcon(icon);
    if (!found)
        return FALSE;
    // Shared icons (standard ones, LoadIcon's) stay for the run.
    if (found->shared || found->stock)
        return TRUE;
    // Removal ends the handle, while found keeps the object itself alive until this function
    // returns.
    win::HandleTable::Instance().Remove(reinterpret_cast<uintptr_t>(icon), win::HandleKind::GdiObject);
    return TRUE;
}

BOOL DestroyCursor(HCURSOR cursor) { return DestroyIcon(cursor); }

// The copy gets rasters and a handle of its own. The shared and stock marks are not carried over
// from the source.
HICON CopyIcon(HICON icon)
{
    auto found = FindIcon(icon);
    if (!found)
        return nullptr;
    auto copy = std::make_shared<Icon>();
    copy->isIcon = found->isIcon;
    copy->hotspot = found->hotspot;
    copy->color = found->color;
    copy->mask = found->mask;
    copy->monochrome = found->monochrome;
    copy->standardId = found->standardId;
    return static_cast<HICON>(IssueObject(copy));
}

BOOL GetIconInfo(HICON icon, PICONINFO info)
{
    auto found = FindIcon(icon);
    if (!found || !info)
        return FALSE;
    info->fIcon = found->isIcon ? TRUE : FALSE;
    // A cursor reports its stored hot spot, an icon its centre: a 32 by 32 icon gives (16, 16),
    // whatever was passed when it was created.
    info->xHotspot = found->isIcon ? static_cast<DWORD>(found->color.width / 2) : static_cast<DWORD>(found->hotspot.x);
    info->yHotspot = found->isIcon ? static_cast<DWORD>(found->color.height / 2) : static_cast<DWORD>(found->hotspot.y);
    // Both bitmaps are new on each call and belong to the caller, who has to delete them. A
    // monochrome icon returns a null hbmColor, so callers must test it before use.
    info->hbmMask = NewBitmapFrom(found->mask, true);
    info->hbmColor = found->monochrome ? nullptr : NewBitmapFrom(found->color, false);
    return info->hbmMask ? TRUE : FALSE;
}

HICON CreateIconIndirect(PICONINFO info)
{
    if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto mask = FindObjectOf<Bitmap>(info->hbmMask, ObjectType::Bitmap);
    auto color = info->hbmColor ? FindObjectOf<Bitmap>(info->hbmColor, ObjectType::Bitmap) : nullptr;
    // The mask is required. The colour bitmap may be null, which selects the monochrome layout
    // below, but a non-null handle that cannot be found is an error.
    if (!mask || !mask->raster || (info->hbmColor && !color)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    PullDibBits(*mask);
    auto icon = std::make_shared<Icon>();
    icon->isIcon = info->fIcon != FALSE;
    icon->hotspot = POINT { static_cast<LONG>(info->xHotspot), static_cast<LONG>(info->yHotspot) };
    const display::Raster& m = *mask->raster;
    if (color && color->raster) {
        PullDibBits(*color);
        icon->color = *color->raster;
        // The mask is fitted to the colour image, whose size becomes the icon's. This gives the
        // equal pixel counts that the alpha loop below and Silhouette depend on.
        icon->mask = display::ScaleNearest(m, icon->color.width, icon->color.height);
    } else {
        // A monochrome icon: the mask bitmap holds the AND mask above the XOR image.
        if (m.height < 2) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        // A mask bitmap 32 wide and 64 high gives a 32 by 32 icon: rows 0 to 31 become the mask
        // and rows 32 to 63 the XOR image. With an odd height the last row is left out.
        const int h = m.height / 2;
        icon->monochrome = true;
        icon->mask.Reset(m.width, h);
        icon->color.Reset(m.width, h);
        display::CopyRect(icon->mask, 0, 0, m, 0, 0, m.width, h);
        display::CopyRect(icon->color, 0, 0, m, 0, h, m.width, h);
    }
    if (icon->color.IsEmpty() || icon->mask.IsEmpty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Without an alpha channel of its own, the mask decides what shows.
    if (!HasPartialAlpha(icon->color)) {
        for (size_t k = 0; k < icon->color.pixels.size(); ++k) {
            const bool transparent = (icon->mask.pixels[k] & 0xFFFFFF) != 0;
            // Transparent pixels get alpha 0 but keep their colour, because the XOR step in
            // DrawIconEx still needs it: white there inverts the screen.
            icon->color.pixels[k] = (icon->color.pixels[k] & 0xFFFFFF) | (transparent ? 0u : 0xFF000000u);
        }
    }
    return static_cast<HICON>(IssueObject(icon));
}

BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT step, HBRUSH flickerFree, UINT flags)
{
    auto found = FindIcon(icon);
    std::shared_ptr<DeviceContext> d = FindDC(dc);
    if (!found || !d) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // A zero size means the system's icon or cursor size with DI_DEFAULTSIZE, and otherwise the
    // image's own size. Width and height are settled separately, so a caller may fix one and leave
    // the other 0.
    if (cx == 0)
        cx = (flags & DI_DEFAULTSIZE) ? GetSystemMetrics(found->isIcon ? SM_CXICON : SM_CXCURSOR) : found->color.width;
    if (cy == 0)
        cy = (flags & DI_DEFAULTSIZE) ? GetSystemMetrics(found->isIcon ? SM_CYICON : SM_CYCURSOR) : found->color.height;
    if (cx < 0 || cy < 0)
        return FALSE;
    const RECT target { x, y, x + cx, y + cy };
    if (flickerFree) {
        // The background the icon is drawn on (Windows composes both offscreen; the result is the same).
        RECT r = target;
        FillRect(dc, &r, flickerFree);
    }
    // DI_NORMAL is DI_MASK and DI_IMAGE together, so this keeps the two drawing bits and drops
    // others such as DI_DEFAULTSIZE.
    const UINT what = flags & DI_NORMAL;
    if (what == 0)
        return FALSE;
    const display::Raster& color = found->color;
    const display::Raster& mask = found->mask;
    // Partial alpha cannot be expressed by AND and XOR, so the image is blended and the mask is
    // not consulted. A request for just the mask or just the image skips this branch.
    if (what == DI_NORMAL && HasPartialAlpha(color)) {
        Blend(*d, target, color);
        return TRUE;
    }
    BlitSource maskSource { &mask, RECT { 0, 0, mask.width, mask.height }, false, 0 };
    BlitSource colorSource { &color, RECT { 0, 0, color.width, color.height }, false, 0 };
    if (what == DI_MASK)
        return BlitRaster(*d, target, maskSource, SRCAND);
    if (what == DI_IMAGE)
        return BlitRaster(*d, target, colorSource, SRCCOPY);
    display::Raster covered;
    // An icon that inverts the screen makes CoveredImage return false and is drawn by the two
    // plain raster operations at the end.
    if (d->record && CoveredImage(*found, covered)) {
        // On a printer page the icon is one image with its mask as coverage, not two raster operations.
        {
            // The canvas has its own block so that it is destroyed before the pause and the two
            // blits begin.
            Canvas canvas(*d);
            const RECT r = d->ToDeviceRect(target);
            RecordImage(canvas, covered, covered.Bounds(),
                { canvas.X(r.left), canvas.Y(r.top), canvas.X(r.right), canvas.Y(r.bottom) }, false);
        }
        RecordPause pause(*d);
        BlitRaster(*d, target, maskSource, SRCAND);
        return BlitRaster(*d, target, colorSource, SRCINVERT);
    }
    // AND must come first: it turns covered pixels black and leaves the others alone. XOR then
    // puts the image into the black: 0x123456 & 0 is 0, and 0 ^ 0xFF0000 is 0xFF0000. In the
    // reverse order the AND would wipe the image out.
    BlitRaster(*d, target, maskSource, SRCAND);
    // The image's transparent pixels keep their colour for the XOR (black leaves the screen as it is).
    return BlitRaster(*d, target, colorSource, SRCINVERT);
}

namespace {

// The icon's shape in one colour: its covered pixels in colour, the rest fully transparent.
display::Raster Silhouette(const Icon& icon, COLORREF colour)
{
    display::Raster out = icon.color;
    const uint32_t solid = display::Argb(255, GetRValue(colour), GetGValue(colour), GetBValue(colour));
    for (size_t k = 0; k < out.pixels.size(); ++k) {
        const bool covered = (icon.mask.pixels[k] & 0xFFFFFF) == 0;
        out.pixels[k] = covered ? solid : 0u;
    }
    return out;
}

// A brush with a sysColor of 0 or more is looked up when called, so it follows the current system
// colours. A null or unknown brush gives black.
COLORREF BrushColour(HBRUSH brush)
{
    auto record = brush ? FindObjectOf<Brush>(brush, ObjectType::Brush) : nullptr;
    if (!record)
        return RGB(0, 0, 0);
    return record->sysColor >= 0 ? GetSysColor(record->sysColor) : record->color;
}

} // namespace

// DST_TEXT / DST_PREFIXTEXT: one line at (x, y) in the DC's font. Normal: the DC's text colour and background mode;
// DSS_MONO: the brush's colour; DSS_DISABLED: embossed, a highlight copy one pixel down and right under the shadow.
BOOL DrawStateText(HDC dc, HBRUSH brush, LPCSTR text, int length, int x, int y, int cx, int cy, UINT flags)
{
    if (text == nullptr)
        return FALSE;
    // A length of zero or less means the text is null-terminated and gets measured here.
    if (length <= 0)
        length = static_cast<int>(std::strlen(text));
    // For DST_TEXT an ampersand is drawn as it stands; DST_PREFIXTEXT leaves prefix handling on.
    const UINT format = DT_LEFT | DT_TOP | DT_SINGLELINE | ((flags & 0x000F) == DST_TEXT ? DT_NOPREFIX : 0);
    // DT_CALCRECT measures without drawing. Just the dimension given as 0 is replaced, so a
    // caller's fixed width survives a measured height.
    if (cx == 0 || cy == 0) {
        RECT measured {};
        DrawText(dc, text, length, &measured, format | DT_CALCRECT);
        if (cx == 0)
            cx = measured.right - measured.left;
        if (cy == 0)
            cy = measured.bottom - measured.top;
    }
    RECT r { x, y, x + cx, y + cy };
    if (!(flags & (DSS_MONO | DSS_DISABLED))) {
        DrawText(dc, text, length, &r, format);
        return TRUE;
    }
    // Colour and background mode belong to the caller's DC, so both are saved here and put back
    // after drawing.
    const COLORREF oldText = GetTextColor(dc);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    // DSS_MONO wins when both styles are set. Without a brush the text keeps the DC's colour,
    // unlike an icon, which BrushColour turns black.
    if (flags & DSS_MONO) {
        SetTextColor(dc, brush ? BrushColour(brush) : oldText);
        DrawText(dc, text, length, &r, format);
    } else {
        win::classic::DrawDisabledText(dc, text, length, r, format);
    }
    SetTextColor(dc, oldText);
    SetBkMode(dc, oldMode);
    return TRUE;
}

// The low four bits of flags choose the kind of content. The callback parameter is unnamed and not
// called: kinds other than text and icon return FALSE.
BOOL DrawState(HDC dc, HBRUSH brush, DRAWSTATEPROC, LPARAM lData, WPARAM wData, int x, int y, int cx, int cy, UINT flags)
{
    const UINT kind = flags & 0x000F;
    if (kind == DST_TEXT || kind == DST_PREFIXTEXT)
        return DrawStateText(dc, brush, reinterpret_cast<LPCSTR>(lData), static_cast<int>(wData), x, y, cx, cy, flags);
    if (kind != DST_ICON)
        return FALSE;
    auto found = FindIcon(reinterpret_cast<HICON>(lData));
    std::shared_ptr<DeviceContext> d = FindDC(dc);
    if (!found || !d)
        return FALSE;
    if (cx == 0)
        cx = found->color.width;
    if (cy == 0)
        cy = found->color.height;
    const RECT target { x, y, x + cx, y + cy };
    if (flags & DSS_MONO) {
        Blend(*d, target, Silhouette(*found, BrushColour(brush)));
        return TRUE;
    }
    if (flags & DSS_DISABLED) {
        // The highlight goes first so that the shadow covers it. For a 32 by 32 icon at (10, 10)
        // the highlight spans 11 to 43 and the shadow 10 to 42, which leaves a light rim at the
        // lower right edges.
        const RECT below { x + 1, y + 1, x + 1 + cx, y + 1 + cy };
        Blend(*d, below, Silhouette(*found, GetSysColor(COLOR_BTNHIGHLIGHT)));
        Blend(*d, target, Silhouette(*found, GetSysColor(COLOR_BTNSHADOW)));
        return TRUE;
    }
    return DrawIconEx(dc, x, y, reinterpret_cast<HICON>(lData), cx, cy, 0, nullptr, DI_NORMAL);
}

// The zero sizes together with DI_DEFAULTSIZE make DrawIconEx use the system size, not the icon's
// own.
BOOL DrawIcon(HDC dc, int x, int y, HICON icon)
{
    return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
}

HANDLE CopyImage(HANDLE image, UINT type, int cx, int cy, UINT flags)
{
    if (type == IMAGE_ICON || type == IMAGE_CURSOR) {
        auto found = FindIcon(static_cast<HICON>(image));
        if (!found)
            return nullptr;
        HICON copy = CopyIcon(static_cast<HICON>(image));
        auto record = FindObjectOf<Icon>(copy, ObjectType::Icon);
        // An icon is resized when both sizes are positive and differ from the present ones. Colour
        // and mask are scaled together to stay equally large, and the original is untouched
        // because the record belongs to the copy.
        if (record && cx > 0 && cy > 0 && (cx != record->color.width || cy != record->color.height)) {
            record->color = display::ScaleNearest(record->color, cx, cy);
            record->mask = display::ScaleNearest(record->mask, cx, cy);
        }
        if (flags & LR_COPYDELETEORG)
            DestroyIcon(static_cast<HICON>(image));
        return copy;
    }
    if (type != IMAGE_BITMAP) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto bitmap = FindObjectOf<Bitmap>(image, ObjectType::Bitmap);
    if (!bitmap || !bitmap->raster) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    PullDibBits(*bitmap);
    display::Raster raster = *bitmap->raster;
    // Unlike icons, a bitmap may be given one size; the other then keeps its present value. A 40
    // by 20 bitmap with cx 80 and cy 0 becomes 80 by 20.
    if (cx > 0 || cy > 0)
        raster = display::ScaleNearest(raster, cx > 0 ? cx : raster.width, cy > 0 ? cy : raster.height);
    HBITMAP copy = NewBitmapFrom(raster, bitmap->IsMono() || (flags & LR_MONOCHROME));
    // The original is deleted just when the copy succeeded, so a failure leaves the caller's
    // bitmap in place.
    if (copy && (flags & LR_COPYDELETEORG))
        DeleteObject(image);
    return copy;
}
