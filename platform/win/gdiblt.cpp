// Block transfers: BitBlt, StretchBlt and the DIB calls that draw (SetDIBitsToDevice, StretchDIBits), with the
// ternary raster operations and the monochrome/colour conversions of Windows.
#include "win/gdiblt.h"

#include "display/ImageCodec.h"
#include "win/errors.h"

#include <algorithm>
#include <cstdlib>

using namespace win::gdi;

namespace win::gdi {

// Maps the corners to the canvas, works out mirroring from the signs of the extents, then takes
// one of two ways: a row copy for a plain unscaled SRCCOPY, or a raster operation for each pixel
// through PaintClipped. An unusable canvas or an empty rectangle counts as success.
BOOL BlitRaster(DeviceContext& dest, const RECT& destLogical, const BlitSource& source, DWORD rop)
{
    const uint8_t code = Rop3Code(rop);
    Canvas canvas(dest);
    if (!canvas.Ok())
        return TRUE;
    // Destination corners in raster coordinates; a negative extent mirrors. A mirrored DC reflects the image too,
    // unless it preserves bitmaps' orientation (or the operation asks for no mirroring).
    POINT a = dest.ToDeviceEdge(destLogical.left, destLogical.top);
    // The two corners are mapped one by one and not as a normalised rectangle, so that the sign of
    // each extent survives and can tell about mirroring.
    POINT b = dest.ToDeviceEdge(destLogical.right, destLogical.bottom);
    // On a mirrored DC a positive width arrives with its left corner to the right of the other.
    // Swapping the two makes dw positive again, so the image lands in the same place but is not
    // reflected.
    if (dest.Mirrored() && ((dest.layout & LAYOUT_BITMAPORIENTATIONPRESERVED) || (rop & NOMIRRORBITMAP)))
        std::swap(a.x, b.x);
    const long dw = static_cast<long>(b.x) - a.x, dh = static_cast<long>(b.y) - a.y;
    const long sw = static_cast<long>(source.rect.right) - source.rect.left;
    const long sh = static_cast<long>(source.rect.bottom) - source.rect.top;
    // Also guards the divisions by adw and adh in sourcePixel. The source extent matters only if
    // there is a source.
    if (dw == 0 || dh == 0 || (source.raster && (sw == 0 || sh == 0)))
        return TRUE;
    const int x0 = canvas.X(std::min(a.x, b.x)), x1 = canvas.X(std::max(a.x, b.x));
    const int y0 = canvas.Y(std::min(a.y, b.y)), y1 = canvas.Y(std::max(a.y, b.y));
    // Only differing signs mirror: with both extents negative the two reflections cancel out.
    const bool flipX = (dw < 0) != (sw < 0);
    const bool flipY = (dh < 0) != (sh < 0);
    const long adw = std::labs(dw), adh = std::labs(dh), asw = std::labs(sw), ash = std::labs(sh);
    const int srcLeft = std::min(source.rect.left, source.rect.right);
    const int srcTop = std::min(source.rect.top, source.rect.bottom);

    // An operation without a pattern gets solid black as a placeholder, which is never sampled.
    PatternSource pattern = RopUsesPattern(code) ? PatternSource(canvas, dest.state.brush.as<Brush>())
                                                 : PatternSource::Solid(0xFF000000u);
    // A null brush has no pixels to give, so such an operation runs with black for its pattern.
    if (RopUsesPattern(code) && pattern.IsNull())
        pattern = PatternSource::Solid(0xFF000000u);
    const uint32_t destText = canvas.Pixel(dest.state.textColor);
    const uint32_t destBack = canvas.Pixel(dest.state.bkColor);
    // This one is compared with pixels of the source, so it is not converted through the
    // destination canvas as the two colours above are.
    const uint32_t srcBack = ToPixel(source.bkColor);
    display::Raster& raster = canvas.raster();
    const display::RasterRect want { x0, y0, x1, y1 };
    // Recording comes before the drawing, and the pixels are still drawn below in either case.
    if (Recording(canvas)) {
        // A colour copy keeps the source block at its own resolution; fills of black, white or the brush are
        // shapes. Everything else reaches the page as an image of what it touched.
        const display::PageShape box = display::PageShape::Box(x0, y0, x1, y1);
        // Code 0xCC is SRCCOPY. Mirrored copies and those with a monochrome side are left out,
        // because their pixels are changed on the way and the source block alone would not show
        // the result.
        if (code == 0xCC && source.raster && !source.mono && !canvas.mono() && !flipX && !flipY)
            RecordImage(canvas, *source.raster, { srcLeft, srcTop, srcLeft + static_cast<int>(asw),
                srcTop + static_cast<int>(ash) }, want, true);
        else if (code == 0x00 || code == 0xFF)
            RecordFillColor(canvas, box, code ? 0xFFFFFFFFu : 0xFF000000u);
        else if (code == 0xF0)
            RecordFill(canvas, box, pattern);
        else
            canvas.NeedsImage();
    }

    // The source pixel for a destination pixel, converted to the destination's kind; false outside the source.
    auto sourcePixel = [&](int x, int y, uint32_t& out) {
        // Offsets are counted from the top left of the destination; for a mirrored axis they are
        // counted from the far end instead.
        long ox = x - x0, oy = y - y0;
        if (flipX)
            ox = adw - 1 - ox;
        if (flipY)
            oy = adh - 1 - oy;
        // Integer division picks the nearest pixel at or before the exact place. Two source pixels
        // stretched over four give 0, 0, 1, 1, and 1, 1, 0, 0 when mirrored.
        const long sx = srcLeft + ox * asw / adw, sy = srcTop + oy * ash / adh;
        // A destination pixel whose source lies outside the raster is left as it is, not filled.
        if (sx < 0 || sy < 0 || sx >= source.raster->width || sy >= source.raster->height)
            return false;
        uint32_t p = source.raster->At(static_cast<int>(sx), static_cast<int>(sy));
        // Monochrome to colour turns white into the destination's background colour and black into
        // its text colour. The other way round, only pixels of the source's background colour
        // become white.
        if (source.mono && !canvas.mono())
            p = (p & 0xFFFFFF) ? destBack : destText;
        else if (!source.mono && canvas.mono())
            p = ((p & 0xFFFFFF) == (srcBack & 0xFFFFFF)) ? 0xFFFFFFFFu : 0xFF000000u;
        out = p | 0xFF000000u;
        return true;
    };

    // A plain copy at the same size: whole rows at a time.
    if (code == 0xCC && source.raster && !flipX && !flipY && adw == asw && adh == ash && source.mono == canvas.mono()) {
        // Source and canvas are of the same kind here, so pixels need no conversion and can be
        // copied as they are.
        for (const display::RasterRect& c : canvas.clip()) {
            const display::RasterRect r = display::Intersect(want, c);
            if (r.IsEmpty())
                continue;
            // The clipped destination is moved into source coordinates and cut to the raster
            // there, as the source rectangle may reach beyond its edges.
            const display::RasterRect from = display::Intersect(
                { srcLeft + (r.left - x0), srcTop + (r.top - y0), srcLeft + (r.right - x0), srcTop + (r.bottom - y0) },
                source.raster->Bounds());
            if (from.IsEmpty())
                continue;
            // Moves the cut block back. With srcLeft -5 and x0 10, the source starts at 0 after
            // the cut, so dx = 10 + 5 = 15 and the first five columns stay untouched.
            const int dx = x0 + (from.left - srcLeft), dy = y0 + (from.top - srcTop);
            display::CopyRect(raster, dx, dy, *source.raster, from.left, from.top, from.Width(), from.Height());
            canvas.Touch({ dx, dy, dx + from.Width(), dy + from.Height() });
        }
        return TRUE;
    }

    // Handles stretching, mirroring, colour conversion and every operation but the plain copy.
    // current is the pixel already there, which the operation may combine with source and pattern.
    PaintClipped(canvas, want, [&](int x, int y, uint32_t current, uint32_t& out) {
        uint32_t s = 0;
        // Without a source s stays 0; with one, a pixel outside it is skipped altogether.
        if (source.raster && !sourcePixel(x, y, s))
            return false;
        uint32_t p = 0xFF000000u;
        if (RopUsesPattern(code) && !pattern.At(x, y, p))
            return false;
        out = ApplyRop3(code, p, s, current);
        return true;
    });
    return TRUE;
}

} // namespace win::gdi

namespace {

// The source DC's pixels for a blit. Same-raster blits copy the source block first, so overlaps come out right.
struct DcSource {
    BlitSource blit;
    // blit.raster may point at this member, so a DcSource must stay where it is once PrepareSource
    // has filled it.
    display::Raster copy;
};

bool PrepareSource(DeviceContext& src, DeviceContext& dest, int x, int y, int w, int h, DcSource& out)
{
    display::Raster* raster = src.Target();
    if (!raster)
        return false;
    // The program may have written straight to a DIB section's bits, so the raster is brought up
    // to date before it is read.
    if (Bitmap* bitmap = src.SelectedBitmap())
        PullDibBits(*bitmap);
    POINT a = src.ToDeviceEdge(x, y);
    POINT b = src.ToDeviceEdge(x + w, y + h);
    // The counterpart of the swap in BlitRaster, for a source DC that keeps the orientation of
    // bitmaps.
    if (src.Mirrored() && (src.layout & LAYOUT_BITMAPORIENTATIONPRESERVED))
        std::swap(a.x, b.x);
    // Adding the origin turns device coordinates into raster coordinates. The rectangle is not
    // normalised, as BlitRaster reads mirroring from its signs.
    RECT rect { a.x + src.origin.x, a.y + src.origin.y, b.x + src.origin.x, b.y + src.origin.y };
    out.blit.mono = src.IsMono();
    out.blit.bkColor = src.state.bkColor;
    // Compares rasters and not DCs, since two different DCs may draw on the same one.
    if (raster == dest.Target()) {
        // Only the block itself is needed: copy it so the blit reads the pixels as they were.
        const RECT n { std::min(rect.left, rect.right), std::min(rect.top, rect.bottom), std::max(rect.left, rect.right),
            std::max(rect.top, rect.bottom) };
        const display::RasterRect clipped = display::Intersect({ n.left, n.top, n.right, n.bottom }, raster->Bounds());
        // The copy has the size of the whole raster though only the block is filled, so rect holds
        // for it without any shift.
        out.copy.Reset(raster->width, raster->height);
        if (!clipped.IsEmpty())
            display::CopyRect(out.copy, clipped.left, clipped.top, *raster, clipped.left, clipped.top, clipped.Width(),
                clipped.Height());
        out.blit.raster = &out.copy;
    } else {
        out.blit.raster = raster;
    }
    out.blit.rect = rect;
    return true;
}

BOOL Blit(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int srcWidth, int srcHeight, DWORD rop)
{
    std::shared_ptr<DeviceContext> d = FindDC(dest);
    if (!d) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const uint8_t code = Rop3Code(rop);
    // Operations that need no source go to PatBlt before src is looked at, so src may be null for
    // them.
    if (!RopUsesSource(code))
        return PatBlt(dest, x, y, width, height, rop);
    // Both shared_ptrs are held to the end of the blit, so neither DC can go away while it is
    // being used.
    std::shared_ptr<DeviceContext> s = FindDC(src);
    if (!s) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    DcSource source;
    if (!PrepareSource(*s, *d, xSrc, ySrc, srcWidth, srcHeight, source))
        return FALSE;
    return BlitRaster(*d, RECT { x, y, x + width, y + height }, source.blit, rop);
}

} // namespace

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop)
{
    // The same logical extent serves both sides, but each DC maps it by itself, so differing
    // mappings still stretch the image.
    return Blit(dest, x, y, width, height, src, xSrc, ySrc, width, height, rop);
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int srcWidth, int srcHeight,
    DWORD rop)
{
    return Blit(dest, x, y, width, height, src, xSrc, ySrc, srcWidth, srcHeight, rop);
}

namespace {

// A DIB given by pointers. The bits hold lines scan lines from startScan (all of them when lines is 0); they are
// placed where they belong in an image of the DIB's full height.
bool DecodeGivenDib(const void* bits, const BITMAPINFO* info, UINT startScan, UINT lines, display::Raster& out,
    display::DibFormat& format)
{
    // biSize is checked first, as the room for the parser is computed from it.
    if (!bits || !info || info->bmiHeader.biSize < 12 || info->bmiHeader.biSize > 4096)
        return false;
    const size_t headerRoom = info->bmiHeader.biSize + 12 + 256 * 4;
    if (!display::ParseDibHeader(reinterpret_cast<const uint8_t*>(info), headerRoom, format, display::kMaxRasterSide))
        return false;
    if (static_cast<long long>(format.width) * format.height > (1ll << 25))
        return false;
    // Compressed data is decoded as a whole: startScan and lines do not apply, and biSizeImage
    // tells how many bytes there are.
    if (format.compression == BI_RLE8 || format.compression == BI_RLE4)
        return display::DecodeDibPixels(format, static_cast<const uint8_t*>(bits), info->bmiHeader.biSizeImage, out);
    const UINT total = static_cast<UINT>(format.height);
    if (lines == 0) {
        startScan = 0;
        lines = total;
    }
    // Keeps the subtraction of unsigned numbers below from wrapping round.
    if (startScan >= total)
        return false;
    display::DibFormat part = format;
    part.height = static_cast<int>(std::min(lines, total - startScan));
    display::Raster rows;
    if (!display::DecodeDibPixels(part, static_cast<const uint8_t*>(bits), part.ImageBytes(), rows))
        return false;
    if (!out.Reset(format.width, format.height))
        return false;
    // For a bottom-up DIB of height 10 with startScan 0 and 4 lines, top = 10 - 0 - 4 = 6: the
    // first lines in memory are the lowest of the image.
    const int top = format.topDown ? static_cast<int>(startScan) : format.height - static_cast<int>(startScan) - part.height;
    display::CopyRect(out, 0, top, rows, 0, 0, rows.width, rows.height);
    return true;
}

} // namespace

int SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc, UINT startScan,
    UINT lines, const void* bits, const BITMAPINFO* info, UINT usage)
{
    std::shared_ptr<DeviceContext> d = FindDC(dc);
    display::Raster image;
    display::DibFormat format;
    // The limit of 65536 on each side is tested while the values are unsigned, so the casts to int
    // below cannot turn them negative.
    if (!d || width > (1u << 16) || height > (1u << 16) || !DecodeGivenDib(bits, info, startScan, lines, image, format))
        return 0;
    // ySrc counts from the bottom of a bottom-up DIB.
    const int top = format.topDown ? ySrc : format.height - ySrc - static_cast<int>(height);
    // In a bottom-up DIB of height 100, ySrc 10 and height 20 give top = 100 - 10 - 20 = 70, so
    // rows 70 to 89 are drawn. The source counts as colour even for a one-bit DIB, because
    // decoding has already applied its table.
    BlitSource source { &image, RECT { xSrc, top, xSrc + static_cast<int>(width), top + static_cast<int>(height) }, false, 0 };
    BlitRaster(*d, RECT { xDest, yDest, xDest + static_cast<int>(width), yDest + static_cast<int>(height) }, source, SRCCOPY);
    (void)usage;
    return static_cast<int>(lines ? lines : static_cast<UINT>(format.height));
}

int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
    int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop)
{
    std::shared_ptr<DeviceContext> d = FindDC(dc);
    display::Raster image;
    display::DibFormat format;
    // Zero lines stands for the whole DIB here.
    if (!d || !DecodeGivenDib(bits, info, 0, 0, image, format))
        return 0;
    // The source height may be negative. The rectangle then runs upwards from top, and BlitRaster
    // mirrors the image unless the destination height is negative too.
    const int top = format.topDown ? ySrc : format.height - ySrc - srcHeight;
    BlitSource source { &image, RECT { xSrc, top, xSrc + srcWidth, top + srcHeight }, false, 0 };
    BlitRaster(*d, RECT { xDest, yDest, xDest + destWidth, yDest + destHeight }, source, rop);
    (void)usage;
    return format.height;
}
