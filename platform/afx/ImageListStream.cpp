// Image lists written to and read from an archive: a small header followed by the colour and (for masked lists)
// the mask bitmap as BMP file images, the images laid out four to a row as GetImageInfo reports them.
#include "afx/ImageList.h"

#include "afx/Archive.h"

#include <cstring>
#include <vector>

namespace {

constexpr WORD kMagic = 0x4C49; // "IL"
constexpr WORD kVersion = 0x0101;
constexpr int kColumns = 4;
constexpr int kMaxSide = 2048;
// 16,777,216 pixels, enough for four images of the largest side, 2048 by 2048.
constexpr long long kMaxPixels = 1LL << 24;
// 14 + 40 = 54 bytes, which is also where the pixels start in each bitmap.
constexpr DWORD kBmpHeaderBytes = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);

// The fields are streamed one by one in this order, 18 bytes in all. The structure itself is
// padded to 20, so it must not be written as a block.
struct StreamHeader {
    WORD magic;
    WORD version;
    WORD count;
    WORD grow;
    WORD cx;
    WORD cy;
    DWORD bk;
    WORD flags;
};

BITMAPINFO InfoOf(int width, int height)
{
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height makes row 0 the top row, the order in which the images are laid out and
    // cut apart again.
    info.bmiHeader.biHeight = -height; // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biSizeImage = static_cast<DWORD>(width) * static_cast<DWORD>(height) * 4;
    return info;
}

bool WriteBitmap(CArchive& ar, HBITMAP hBitmap, int width, int height)
{
    std::vector<DWORD> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    BITMAPINFO info = InfoOf(width, height);
    HDC hdc = ::CreateCompatibleDC(nullptr);
    const int lines = ::GetDIBits(hdc, hBitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
    ::DeleteDC(hdc);
    // Checked before anything is written, so a failed fetch adds no partial bitmap to the archive.
    if (lines != height)
        return false;
    BITMAPFILEHEADER file {};
    file.bfType = 0x4D42; // "BM"
    file.bfOffBits = kBmpHeaderBytes;
    file.bfSize = kBmpHeaderBytes + info.bmiHeader.biSizeImage;
    ar.Write(&file, sizeof file);
    ar.Write(&info.bmiHeader, sizeof info.bmiHeader);
    ar.Write(pixels.data(), info.bmiHeader.biSizeImage);
    return true;
}

// Exactly the BMP WriteBitmap writes, of the expected size; top-down pixels.
bool ReadBitmap(CArchive& ar, int width, int height, std::vector<DWORD>& pixels)
{
    BITMAPFILEHEADER file {};
    BITMAPINFOHEADER header {};
    if (ar.Read(&file, sizeof file) != sizeof file || ar.Read(&header, sizeof header) != sizeof header)
        return false;
    // ImageList_Read has bounded width times height before calling, so the product fits in 32
    // bits.
    const DWORD bytes = static_cast<DWORD>(width) * static_cast<DWORD>(height) * 4;
    // Sizes must match those worked out from the stream header, so the pixel buffer is never sized
    // from the bitmap's own fields. Either sign of the height is accepted.
    if (file.bfType != 0x4D42 || file.bfOffBits != kBmpHeaderBytes || file.bfSize != kBmpHeaderBytes + bytes
        || header.biSize != sizeof header || header.biWidth != width
        || (header.biHeight != height && header.biHeight != -height) || header.biPlanes != 1
        || header.biBitCount != 32 || header.biCompression != BI_RGB)
        return false;
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    if (ar.Read(pixels.data(), bytes) != bytes)
        return false;
    // A positive height means the rows are stored bottom-up. They are swapped in pairs, row 0 with
    // the last and so on inwards; the middle row of an odd height stays where it is.
    if (header.biHeight > 0)
        for (int y = 0; y < height / 2; ++y)
            std::swap_ranges(pixels.begin() + static_cast<long>(y) * width,
                pixels.begin() + static_cast<long>(y + 1) * width,
                pixels.begin() + static_cast<long>(height - 1 - y) * width);
    return true;
}

// A 32-bit bitmap of the part of a strip of pixels.
HBITMAP MakeBitmap(const std::vector<DWORD>& pixels, int stride, int x0, int y0, int width, int height)
{
    std::vector<DWORD> part(static_cast<size_t>(width) * static_cast<size_t>(height));
    // stride is the width of the whole sheet in pixels, so each row of the part is found at (y0 +
    // y) * stride + x0 and copied on its own.
    for (int y = 0; y < height; ++y)
        std::memcpy(&part[static_cast<size_t>(y) * width], &pixels[static_cast<size_t>(y0 + y) * stride + x0],
            static_cast<size_t>(width) * 4);
    HBITMAP hBitmap = ::CreateBitmap(width, height, 1, 32, nullptr);
    if (hBitmap == nullptr)
        return nullptr;
    const BITMAPINFO info = InfoOf(width, height);
    HDC hdc = ::CreateCompatibleDC(nullptr);
    const int lines = ::SetDIBits(hdc, hBitmap, 0, static_cast<UINT>(height), part.data(), &info, DIB_RGB_COLORS);
    ::DeleteDC(hdc);
    // A bitmap only partly filled is deleted here, so the caller receives a complete one or null.
    if (lines != height) {
        ::DeleteObject(hBitmap);
        return nullptr;
    }
    return hBitmap;
}

} // namespace

BOOL ImageList_Write(HIMAGELIST himl, CArchive& ar)
{
    int cx = 0;
    int cy = 0;
    if (!ar.IsStoring() || !ImageList_GetIconSize(himl, &cx, &cy))
        return FALSE;
    const int count = ImageList_GetImageCount(himl);
    IMAGEINFO info {};
    // The first image is enough to ask about, since all images of a list share the same colour and
    // mask bitmaps.
    if (count > 0 && !ImageList_GetImageInfo(himl, 0, &info))
        return FALSE;
    const bool masked = count > 0 ? info.hbmMask != nullptr : false;
    StreamHeader header { kMagic, kVersion, static_cast<WORD>(count), 1, static_cast<WORD>(cx),
        static_cast<WORD>(cy), ImageList_GetBkColor(himl), static_cast<WORD>((masked ? ILC_MASK : 0) | ILC_COLOR32) };
    // From here on a failure leaves the header in the archive; returning FALSE does not take back
    // what was written.
    ar << header.magic << header.version << header.count << header.grow << header.cx << header.cy << header.bk
       << header.flags;
    if (count == 0)
        return TRUE;
    const int width = kColumns * cx;
    // Rounds up to whole rows: five images of 16 by 16 give a sheet 64 wide and (5 + 3) / 4 * 16 =
    // 32 high.
    const int height = ((count + kColumns - 1) / kColumns) * cy;
    if (!WriteBitmap(ar, info.hbmImage, width, height))
        return FALSE;
    return !masked || WriteBitmap(ar, info.hbmMask, width, height);
}

HIMAGELIST ImageList_Read(CArchive& ar)
{
    if (!ar.IsLoading())
        return nullptr;
    StreamHeader header {};
    // A short read counts as a failure, and the chain below stops at the first field that is
    // incomplete.
    const auto read = [&ar](auto& value) { return ar.Read(&value, sizeof value) == sizeof value; };
    if (!read(header.magic) || !read(header.version) || !read(header.count) || !read(header.grow)
        || !read(header.cx) || !read(header.cy) || !read(header.bk) || !read(header.flags))
        return nullptr;
    const int count = header.count;
    const int cx = header.cx;
    const int cy = header.cy;
    // The product is taken in 64 bits because 65535 images of 2048 by 2048 would overflow an int.
    // A count of 0 is valid and yields an empty list.
    if (header.magic != kMagic || header.version != kVersion || cx <= 0 || cy <= 0 || cx > kMaxSide
        || cy > kMaxSide || static_cast<long long>(count) * cx * cy > kMaxPixels)
        return nullptr;
    const bool masked = (header.flags & ILC_MASK) != 0;
    const int width = kColumns * cx;
    const int height = ((count + kColumns - 1) / kColumns) * cy;
    std::vector<DWORD> color;
    std::vector<DWORD> mask;
    // The sheet is limited separately because it includes the unused cells of the last row: a
    // single image still takes up four columns. This must precede ReadBitmap, which allocates for
    // the full sheet.
    if (count > 0 && (static_cast<long long>(width) * height > 4 * kMaxPixels || !ReadBitmap(ar, width, height, color)
            || (masked && !ReadBitmap(ar, width, height, mask))))
        return nullptr;
    HIMAGELIST himl = ImageList_Create(cx, cy, header.flags, count, header.grow);
    if (himl == nullptr)
        return nullptr;
    ImageList_SetBkColor(himl, header.bk);
    // Adds one row of the sheet at a time. With five images the first pass adds four from y0 = 0,
    // the second adds one from y0 = cy, and its strip is only one image wide so that no empty
    // cells are added.
    for (int first = 0; first < count; first += kColumns) {
        const int inRow = count - first < kColumns ? count - first : kColumns;
        const int y0 = (first / kColumns) * cy;
        HBITMAP hColor = MakeBitmap(color, width, 0, y0, inRow * cx, cy);
        HBITMAP hMask = masked ? MakeBitmap(mask, width, 0, y0, inRow * cx, cy) : nullptr;
        // Add returns the index of the first new image; anything other than first means the images
        // would not have their original numbers.
        const bool added = hColor != nullptr && (!masked || hMask != nullptr)
            && ImageList_Add(himl, hColor, hMask) == first;
        // The list keeps its own copy of the pixels, so both bitmaps are released on success and
        // failure alike.
        if (hColor != nullptr)
            ::DeleteObject(hColor);
        if (hMask != nullptr)
            ::DeleteObject(hMask);
        if (!added) {
            // A list filled only in part is never returned.
            ImageList_Destroy(himl);
            return nullptr;
        }
    }
    return himl;
}

BOOL CImageList::Write(CArchive* pArchive)
{
    return pArchive != nullptr && m_hImageList != nullptr && ImageList_Write(m_hImageList, *pArchive);
}

BOOL CImageList::Read(CArchive* pArchive)
{
    if (pArchive == nullptr)
        return FALSE;
    // The old list goes before reading starts, so a failed read leaves the object empty instead of
    // with its former images.
    DeleteImageList();
    HIMAGELIST himl = ImageList_Read(*pArchive);
    return himl != nullptr && Attach(himl);
}
