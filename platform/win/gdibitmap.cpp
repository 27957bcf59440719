// Bitmaps: device-dependent (monochrome or 32-bit colour) and DIB sections, and the calls that move their bits.
#include "display/ImageCodec.h"
#include "win/errors.h"
#include "win/gdidc.h"

#include <algorithm>
#include <cstring>
#include <optional>

using namespace win::gdi;

namespace {

// Bitmaps above this many pixels are refused: a hostile size must not become a huge allocation.
constexpr long long kMaxBitmapPixels = 1ll << 25;

// Takes 64-bit sides so that the product cannot overflow whatever 32-bit sizes come in. The area
// limit is 1 << 25 = 33554432 pixels and is inclusive: as far as area goes, 8192 x 4096 just
// passes and 8192 x 4097 does not.
bool SizeAllowed(long long width, long long height)
{
    return width > 0 && height > 0 && width <= display::kMaxRasterSide && height <= display::kMaxRasterSide
        && width * height <= kMaxBitmapPixels;
}

// What Windows answers for a bitmap size it makes nothing for: null for a negative or too large size (with the
// error set), the stock one-pixel bitmap for an empty one. Nothing when a bitmap of that size can be made.
std::optional<HBITMAP> SizeRefused(int width, int height)
{
    // Negative sides are tested before empty ones, so -1 x 0 is an error and does not yield the
    // stock bitmap.
    if (width < 0 || height < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // An empty size counts as success: the stock handle goes back and no error is set.
    if (width == 0 || height == 0)
        return static_cast<HBITMAP>(StockBitmapHandle());
    if (!SizeAllowed(width, height)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // An empty optional means "go on and create". It differs from an optional that holds a null
    // handle, which means "refused, return null", so callers must test the optional itself and not
    // the handle in it.
    return std::nullopt;
}

// Each creator calls this last, once the bitmap is complete. A failure before that just drops the
// shared_ptr, and no handle to a half-made bitmap ever exists.
HBITMAP Issue(std::shared_ptr<Bitmap> bitmap) { return static_cast<HBITMAP>(IssueObject(std::move(bitmap))); }

// The caller must have checked the size. Both kinds get a raster of 32-bit pixels that starts
// opaque black; bitsPixel sets how wide the rows are that DdbStride, ReadDdb and WriteDdb work
// with.
std::shared_ptr<Bitmap> NewBitmap(int width, int height, bool mono)
{
    auto bitmap = std::make_shared<Bitmap>();
    bitmap->raster = std::make_shared<display::Raster>(width, height, mono ? 0xFF000000u : 0xFF000000u);
    bitmap->bitsPixel = mono ? 1 : 32;
    return bitmap;
}

// Device-dependent rows: monochrome bits (1 is white) or 32-bit BGRA, each row padded to a WORD.
size_t DdbStride(const Bitmap& b) { return ((static_cast<size_t>(b.raster->width) * b.bitsPixel + 15) / 16) * 2; }

// Fills the raster from the top row down. Rows that do not fit completely in size are not read and
// keep their pixels, so a short buffer is never overrun.
void ReadDdb(Bitmap& b, const uint8_t* bits, size_t size)
{
    // The stride rounds up to whole 16-bit words: 17 monochrome pixels give (17 + 15) / 16 = 2
    // words, so 4 bytes; 3 colour pixels give (96 + 15) / 16 = 6 words, so 12 bytes.
    const size_t stride = DdbStride(b);
    display::Raster& r = *b.raster;
    // With a stride of 2 and a size of 5, rows 0 and 1 are read (2 and 4 bytes needed) and row 2
    // is not, as it would need 6.
    for (int y = 0; y < r.height && (static_cast<size_t>(y) + 1) * stride <= size; ++y) {
        const uint8_t* row = bits + stride * static_cast<size_t>(y);
        for (int x = 0; x < r.width; ++x) {
            // The leftmost pixel is the highest bit of its byte. Pixel 10 is in byte 10 >> 3 = 1,
            // shifted down by 7 - 2 = 5.
            if (b.IsMono())
                r.At(x, y) = (row[x >> 3] >> (7 - (x & 7)) & 1) ? 0xFFFFFFFFu : 0xFF000000u;
            else
                r.At(x, y) = 0xFF000000u | (row[4 * x + 2] << 16) | (row[4 * x + 1] << 8) | row[4 * x];
        }
    }
}

// The reverse of ReadDdb, with the same stride and the same rule that only whole rows are written.
void WriteDdb(const Bitmap& b, uint8_t* bits, size_t size)
{
    const size_t stride = DdbStride(b);
    const display::Raster& r = *b.raster;
    for (int y = 0; y < r.height && (static_cast<size_t>(y) + 1) * stride <= size; ++y) {
        uint8_t* row = bits + stride * static_cast<size_t>(y);
        // The row must be cleared first: monochrome pixels are only ORed in, and the padding at
        // the end of a row is not written by the loop.
        std::memset(row, 0, stride);
        for (int x = 0; x < r.width; ++x) {
            const uint32_t p = r.At(x, y);
            if (b.IsMono()) {
                // Alpha is masked off, since black pixels are stored as 0xFF000000 and would
                // otherwise count as white.
                if (p & 0xFFFFFF)
                    row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
            } else {
                row[4 * x] = static_cast<uint8_t>(p);
                row[4 * x + 1] = static_cast<uint8_t>(p >> 8);
                row[4 * x + 2] = static_cast<uint8_t>(p >> 16);
                row[4 * x + 3] = 0;
            }
        }
    }
}

bool ReadInfo(const BITMAPINFO* info, display::DibFormat& format)
{
    // biSize is checked before anything else is read, because it decides how the rest of the
    // header is laid out and goes into the room computed below.
    if (!info || info->bmiHeader.biSize < 12 || info->bmiHeader.biSize > 4096)
        return false;
    // For a 40-byte BITMAPINFOHEADER this comes to 40 + 12 + 1024 = 1076 bytes, the limit handed
    // to the parser.
    const size_t room = info->bmiHeader.biSize + 12 + 256 * 4;
    return display::ParseDibHeader(reinterpret_cast<const uint8_t*>(info), room, format, display::kMaxRasterSide)
        && SizeAllowed(format.width, format.height);
}

} // namespace

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    // Depths 0 and 1 make a monochrome bitmap, and 2 to 32 make a 32-bit one.
    if (planes != 1 || bitsPerPixel > 32) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (const std::optional<HBITMAP> refused = SizeRefused(width, height))
        return *refused;
    auto bitmap = NewBitmap(width, height, bitsPerPixel <= 1);
    // Bits are read just at the two depths whose row layout is that of the bitmap made. The
    // caller's buffer must hold height rows of DdbStride bytes, as no size comes with the pointer.
    if (bits && (bitsPerPixel == 1 || bitsPerPixel == 32))
        ReadDdb(*bitmap, static_cast<const uint8_t*>(bits), DdbStride(*bitmap) * static_cast<size_t>(height));
    return Issue(bitmap);
}

HBITMAP CreateBitmapIndirect(const BITMAP* bm)
{
    if (!bm) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // bmWidthBytes is not consulted: the rows at bmBits are taken to have the WORD-padded stride
    // that follows from the width.
    return CreateBitmap(bm->bmWidth, bm->bmHeight, bm->bmPlanes, bm->bmBitsPixel, bm->bmBits);
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height)
{
    std::shared_ptr<DeviceContext> found = FindDC(dc);
    if (!found) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // The DC is looked up first, so a bad handle is reported even when the size would be refused
    // as well.
    if (const std::optional<HBITMAP> refused = SizeRefused(width, height))
        return *refused;
    // Compatible with what the DC holds: a fresh memory DC holds a monochrome bitmap, as on Windows.
    if (!found->IsMono()) {
        // Only colour bitmaps can take a raster from the pool. When there is none to take, control
        // falls through to a newly made one.
        if (std::shared_ptr<display::Raster> pooled = TakePooledRaster(width, height)) {
            auto bitmap = std::make_shared<Bitmap>();
            bitmap->raster = std::move(pooled);
            return Issue(bitmap);
        }
    }
    return Issue(NewBitmap(width, height, found->IsMono()));
}

HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset)
{
    // Cleared before any check, so that every failure below leaves the caller with a null pointer.
    if (bits)
        *bits = nullptr;
    display::DibFormat format;
    // Run-length data has no fixed place for a pixel, so it cannot back bits that a program writes
    // to directly. Bits inside a file mapping (section) are refused too.
    if (!ReadInfo(info, format) || format.compression == BI_RLE8 || format.compression == BI_RLE4 || section) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto bitmap = std::make_shared<Bitmap>();
    bitmap->dibSection = true;
    bitmap->bitsPixel = format.bitCount;
    bitmap->dibHeader.assign(reinterpret_cast<const uint8_t*>(info), reinterpret_cast<const uint8_t*>(info) + format.headerBytes);
    bitmap->dibBitsSize = format.ImageBytes();
    // The trailing parentheses zero the bits. The nothrow form turns a failed allocation into a
    // null pointer, which becomes an error code below instead of an exception.
    bitmap->dibBits.reset(new (std::nothrow) uint8_t[bitmap->dibBitsSize]());
    if (!bitmap->dibBits) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    bitmap->raster = std::make_shared<display::Raster>();
    // Decoding the zeroed bits fills the raster from the start with what those bits mean in this
    // format; with a palette that is entry 0, which need not be black.
    display::DecodeDibPixels(format, bitmap->dibBits.get(), bitmap->dibBitsSize, *bitmap->raster, true);
    // A one-bit DIB draws as a monochrome bitmap when its table is black and white.
    if (format.bitCount == 1 && format.palette.size() == 2 && (format.palette[0] & 0xFFFFFF) == 0
        && (format.palette[1] & 0xFFFFFF) == 0xFFFFFF)
        bitmap->bitsPixel = 1;
    else
        bitmap->bitsPixel = 32;
    (void)dc;
    (void)usage;
    (void)offset;
    // The bitmap keeps ownership of these bits, so the pointer is good only as long as the bitmap
    // lives. The program writes here while drawing works on the raster, which is why the calls
    // below use PullDibBits before reading the raster and PushDibBits after changing it.
    if (bits)
        *bits = bitmap->dibBits.get();
    return Issue(bitmap);
}

HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info, UINT usage)
{
    if (!header) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The height is widened before it is negated, since -2147483648 has no positive counterpart in
    // 32 bits.
    const long long width = header->biWidth, height = header->biHeight < 0 ? -static_cast<long long>(header->biHeight) : header->biHeight;
    // Unlike in CreateBitmap, an empty size is an error here and does not give the stock bitmap.
    if (!SizeAllowed(width, height)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Without a DC, or with one that is not found, the bitmap is a colour one.
    std::shared_ptr<DeviceContext> found = dc ? FindDC(dc) : nullptr;
    auto bitmap = NewBitmap(static_cast<int>(width), static_cast<int>(height), found ? found->IsMono() : false);
    // header gives the size of the bitmap and info describes the bits; the two may differ. If the
    // bits cannot be decoded, the bitmap is still returned, all black.
    if ((init & CBM_INIT) && bits && info) {
        display::DibFormat format;
        display::Raster image;
        if (ReadInfo(info, format)
            && display::DecodeDibPixels(format, static_cast<const uint8_t*>(bits), format.ImageBytes(), image)) {
            display::CopyRect(*bitmap->raster, 0, 0, image, 0, 0, image.width, image.height);
            // The decoded image may hold any colour, but a monochrome raster must hold only black
            // and white.
            if (bitmap->IsMono())
                for (uint32_t& p : bitmap->raster->pixels)
                    p = ToMonoPixel(p);
        }
    }
    (void)usage;
    return Issue(bitmap);
}

LONG GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits)
{
    auto b = FindObjectOf<Bitmap>(bitmap, ObjectType::Bitmap);
    if (!b || !b->raster || size < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    PullDibBits(*b);
    const size_t total = DdbStride(*b) * static_cast<size_t>(b->raster->height);
    // A null buffer asks how many bytes are needed; size plays no part then.
    if (!bits)
        return static_cast<LONG>(total);
    // WriteDdb writes whole rows only, so the full image is built here and then cut. With a total
    // of 12 and a size of 5, the caller gets exactly 5 bytes, ending within a row if need be.
    std::vector<uint8_t> all(total);
    WriteDdb(*b, all.data(), total);
    const size_t n = std::min(total, static_cast<size_t>(size));
    std::memcpy(bits, all.data(), n);
    return static_cast<LONG>(n);
}

LONG SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits)
{
    auto b = FindObjectOf<Bitmap>(bitmap, ObjectType::Bitmap);
    // Stock bitmaps are handed out for every empty size, so they must not be changed through one
    // of their users.
    if (!b || !b->raster || !bits || b->stock) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    const size_t total = DdbStride(*b) * static_cast<size_t>(b->raster->height);
    const size_t n = std::min<size_t>(total, size);
    ReadDdb(*b, static_cast<const uint8_t*>(bits), n);
    // Brings the new pixels to a DIB section's own bits, where the program would look for them.
    PushDibBits(*b, b->raster->Bounds());
    return static_cast<LONG>(n);
}

BOOL GetBitmapDimensionEx(HBITMAP bitmap, LPSIZE size)
{
    auto b = FindObjectOf<Bitmap>(bitmap, ObjectType::Bitmap);
    if (!b || !size)
        return FALSE;
    *size = b->dimension;
    return TRUE;
}

int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, BITMAPINFO* info, UINT usage)
{
    auto b = FindObjectOf<Bitmap>(bitmap, ObjectType::Bitmap);
    // The DC must exist, though nothing is taken from it.
    if (!b || !b->raster || !info || !FindDC(dc)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    PullDibBits(*b);
    const display::Raster& r = *b->raster;
    BITMAPINFOHEADER& h = info->bmiHeader;
    if (!bits) {
        // Fill in the header: the bitmap's size and the format GetDIBits would give.
        if (h.biSize < sizeof(BITMAPINFOHEADER))
            return 0;
        const int bitCount = b->IsMono() ? 1 : 32;
        // A bit count of 0 asks for the bitmap's own format. Otherwise the caller's size and depth
        // stand, and just the image size is worked out for them.
        if (h.biBitCount == 0) {
            h.biWidth = r.width;
            h.biHeight = r.height;
            h.biPlanes = 1;
            h.biBitCount = static_cast<WORD>(bitCount);
            h.biCompression = BI_RGB;
        }
        display::DibFormat f;
        f.width = h.biWidth;
        f.height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
        f.bitCount = h.biBitCount;
        h.biSizeImage = static_cast<DWORD>(f.ImageBytes());
        if (h.biBitCount == 1) {
            info->bmiColors[0] = RGBQUAD { 0, 0, 0, 0 };
            (&info->bmiColors[0])[1] = RGBQUAD { 255, 255, 255, 0 };
        }
        return static_cast<int>(r.height);
    }
    // Nothing is scaled here: the width and height must be the bitmap's own. A negative height is
    // accepted and asks for the rows from the top down.
    if (h.biWidth != r.width || (h.biHeight != r.height && h.biHeight != -r.height)
        || (h.biBitCount != 1 && h.biBitCount != 16 && h.biBitCount != 24 && h.biBitCount != 32)
        || (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The table has to be written before ReadInfo, which parses it from this same structure into
    // the format that the encoder is given.
    if (h.biBitCount == 1) {
        info->bmiColors[0] = RGBQUAD { 0, 0, 0, 0 };
        (&info->bmiColors[0])[1] = RGBQUAD { 255, 255, 255, 0 };
    }
    display::DibFormat f;
    if (!ReadInfo(info, f))
        return 0;
    // The whole image is encoded even for a few lines, and the wanted rows are then cut out by
    // their stride.
    std::vector<uint8_t> all(f.ImageBytes());
    display::EncodeDibPixels(r, f, all.data());
    // Scan lines count from the bottom of a bottom-up DIB, as they lie in memory.
    const UINT height = static_cast<UINT>(f.height);
    if (start >= height)
        return 0;
    // The test above keeps height - start from wrapping round. With a height of 10, start 8 and 5
    // lines asked for, 2 are copied.
    const UINT count = std::min(lines, height - start);
    std::memcpy(bits, all.data() + f.Stride() * start, f.Stride() * count);
    (void)usage;
    return static_cast<int>(count);
}

int SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage)
{
    auto b = FindObjectOf<Bitmap>(bitmap, ObjectType::Bitmap);
    display::DibFormat f;
    if (!b || !b->raster || b->stock || !bits || !ReadInfo(info, f)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The bits hold lines scan lines from start (counted from the bottom of a bottom-up DIB).
    const UINT total = static_cast<UINT>(f.height);
    // Run-length data cannot be entered at a given line, so it is decoded as a whole and start and
    // lines are disregarded.
    const bool rle = f.compression == BI_RLE8 || f.compression == BI_RLE4;
    if (!rle && (start >= total || lines == 0))
        return 0;
    const UINT count = rle ? total : std::min(lines, total - start);
    display::DibFormat part = f;
    // The smaller height makes the decoder read just the rows the caller has supplied.
    part.height = static_cast<int>(count);
    const size_t size = rle ? info->bmiHeader.biSizeImage : part.ImageBytes();
    display::Raster image;
    if (!display::DecodeDibPixels(part, static_cast<const uint8_t*>(bits), size, image))
        return 0;
    // In a bottom-up DIB of 10 rows, start 2 with 3 lines covers the rows 2 to 4 from the bottom,
    // so top = 10 - 2 - 3 = 5 and raster rows 5 to 7 change.
    const int top = rle || f.topDown ? static_cast<int>(rle ? 0 : start) : static_cast<int>(total - start - count);
    // Must come before the copy: only some rows are replaced, and the others have to hold what the
    // program last wrote to the section before everything is pushed back.
    PullDibBits(*b);
    display::CopyRect(*b->raster, 0, top, image, 0, 0, image.width, image.height);
    if (b->IsMono())
        for (uint32_t& p : b->raster->pixels)
            p = ToMonoPixel(p);
    PushDibBits(*b, b->raster->Bounds());
    (void)dc;
    (void)start;
    (void)usage;
    return static_cast<int>(count);
}
