// Icons, cursors and bitmaps from files and as objects; damaged and oversized images refused.
#include "GdiTestSupport.h"

#include "display/ImageCodec.h"
#include "support/Harness.h"
#include "support/SourcePaths.h"
#include "win/errors.h"
#include "win/image.h"
#include "win/imageinternal.h"
#include "win/resources.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <tuple>
#include <unistd.h>

using namespace gditest;

namespace {

// Tests image loading mostly by building files byte by byte, writing them out and loading them
// through LoadImage, then reading back sizes and pixels. Put16 and Put32 append the numbers;
// InfoHeader, BmpFile and TinyIcon build headers and whole files from them, and ImageModule lays
// out the same kinds of data as resources. SourceData reads a real icon from the data folder and
// gives an empty string if the file cannot be opened, so a test should check the size first. The
// bitmaps GetIconInfo hands out belong to the caller, so the tests delete them separately from the
// icon.
std::string SourceData(const std::string& relative)
{
    // The source tree's data folder, not __FILE__: a compiler cache may make that path relative.
    std::ifstream in(testsupport::DataDir() + "/" + relative, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Appends the low byte first, as these formats store numbers: 0x1234 becomes 34 12. Higher bits
// are dropped.
void Put16(std::string& s, int v)
{
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
// Four bytes, lowest first: 40 becomes 28 00 00 00 in hexadecimal.
void Put32(std::string& s, uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        s += static_cast<char>((v >> (8 * k)) & 0xFF);
}

// Builds the 40-byte BITMAPINFOHEADER. A negative height keeps its bit pattern through the cast,
// so -2 is stored as FE FF FF FF and means rows from the top down. A colors value of 0 means the
// full palette for the depth.
std::string InfoHeader(int w, int h, int bits, uint32_t compression = 0, uint32_t colors = 0)
{
    std::string s;
    Put32(s, 40);
    Put32(s, static_cast<uint32_t>(w));
    Put32(s, static_cast<uint32_t>(h));
    Put16(s, 1);
    Put16(s, bits);
    Put32(s, compression);
    Put32(s, 0);
    Put32(s, 0);
    Put32(s, 0);
    Put32(s, colors);
    Put32(s, 0);
    return s;
}

// Puts the 14-byte file header in front. headerBytes is everything in dib before the pixels: 40
// without a palette, 48 with two entries of four bytes, which puts the pixels at 14 + 48 = 62.
std::string BmpFile(const std::string& dib, size_t headerBytes)
{
    std::string s = "BM";
    Put32(s, static_cast<uint32_t>(14 + dib.size()));
    Put32(s, 0);
    Put32(s, static_cast<uint32_t>(14 + headerBytes));
    return s + dib;
}

// A 2 x 2 icon, 24 bits: (0,0) transparent by its AND mask (and black in the image, as icons store it), the
// rest blue.
std::string TinyIcon()
{
    // An icon's header gives twice the height, 2 + 2 = 4, because the AND mask follows the colour
    // rows.
    std::string image = InfoHeader(2, 4, 24);
    // Pixels are stored blue, green, red, and rows are padded to four bytes: 2 * 3 = 6 becomes 8.
    // The explicit length keeps the zero bytes, at which a plain literal would end.
    image += std::string("\xFF\x00\x00\xFF\x00\x00\x00\x00", 8); // bottom row: blue, blue
    image += std::string("\x00\x00\x00\xFF\x00\x00\x00\x00", 8); // top row: black, blue
    // AND rows, bottom-up, 4 bytes each: the top row's first pixel is transparent.
    image += std::string("\x00\x00\x00\x00", 4);
    // Mask bits run from the highest down, so 0x80 marks the leftmost pixel.
    image += std::string("\x80\x00\x00\x00", 4);
    std::string s;
    Put16(s, 0);
    Put16(s, 1);
    Put16(s, 1);
    s += std::string("\x02\x02\x00\x00", 4);
    Put16(s, 1);
    Put16(s, 24);
    Put32(s, static_cast<uint32_t>(image.size()));
    // The image follows the 6-byte directory header and one 16-byte entry: 6 + 16 = 22.
    Put32(s, 22);
    return s + image;
}

// Writes the bytes to a program file and loads it by path. Zero sizes without LR_DEFAULTSIZE keep
// the image's own size. The caller destroys the handle with the function for its type.
HANDLE LoadFile(const std::string& name, const std::string& bytes, UINT type, int cx = 0, int cy = 0, UINT flags = 0)
{
    const std::string path = testsupport::WriteProgramFile(name, bytes);
    return LoadImage(nullptr, path.c_str(), type, cx, cy, LR_LOADFROMFILE | flags);
}

TEST(Image, IconFilesGiveTheNearestFrameScaled)
{
    const std::string ico = SourceData("ICON/00000.ICO");
    ASSERT_GT(ico.size(), 100u);
    // The file has frames of 16 and 48, so 32 and 20 also exercise scaling.
    for (int size : { 16, 32, 48, 20 }) {
        SCOPED_TRACE(size);
        HICON icon = static_cast<HICON>(LoadFile("ICON/a.ico", ico, IMAGE_ICON, size, size));
        ASSERT_NE(icon, nullptr);
        ICONINFO info {};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP bm {};
        GetObject(info.hbmColor, sizeof bm, &bm);
        EXPECT_EQ(bm.bmWidth, size);
        EXPECT_EQ(bm.bmHeight, size);
        GetObject(info.hbmMask, sizeof bm, &bm);
        EXPECT_EQ(bm.bmBitsPixel, 1);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        MemoryCanvas c(64, 64, kRed);
        EXPECT_TRUE(DrawIconEx(c.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
        // Fewer red pixels than the square holds means that the icon drew something.
        EXPECT_LT(c.Count(kRed, 0, 0, size, size), size * size);
        // The strip right of the icon must be untouched: for size 16 that is 4096 - 1024 = 3072
        // red pixels.
        EXPECT_EQ(c.Count(kRed, size, 0, 64, 64), 64 * 64 - 64 * size);
        EXPECT_TRUE(DestroyIcon(icon));
        // The first call ended the handle, so the second must fail.
        EXPECT_FALSE(DestroyIcon(icon));
    }
    // The frame picked for 32 is the 48 one scaled down, not the 16 one scaled up.
    std::vector<display::IconFrame> frames;
    ASSERT_TRUE(display::ParseIconDirectory(reinterpret_cast<const uint8_t*>(ico.data()), ico.size(), frames));
    EXPECT_EQ(frames[static_cast<size_t>(display::NearestIconFrame(frames, 32, 32))].width, 48);
    EXPECT_EQ(frames[static_cast<size_t>(display::NearestIconFrame(frames, 16, 16))].width, 16);
    // LR_DEFAULTSIZE takes the system icon size.
    HICON icon = static_cast<HICON>(LoadFile("ICON/a.ico", ico, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
    ICONINFO info {};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP bm {};
    GetObject(info.hbmColor, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 32);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
}

TEST(Image, AndMaskIsTransparency)
{
    HICON icon = static_cast<HICON>(LoadFile("tiny.ico", TinyIcon(), IMAGE_ICON));
    ASSERT_NE(icon, nullptr);
    struct Case {
        UINT flags;
        // Pixel (0, 0), whose mask bit is set. The mask leaves the red canvas there; DI_IMAGE
        // ignores the mask and shows the black stored underneath.
        COLORREF topLeft;
        // Pixel (1, 1), opaque blue; DI_MASK alone turns it black because its mask bit is clear.
        COLORREF other;
    };
    for (const Case k : { Case { DI_NORMAL, kRed, kBlue }, Case { DI_MASK, kRed, kBlack }, Case { DI_IMAGE, kBlack, kBlue } }) {
        SCOPED_TRACE(k.flags);
        MemoryCanvas c(4, 4, kRed);
        DrawIconEx(c.dc(), 0, 0, icon, 2, 2, 0, nullptr, k.flags);
        EXPECT_EQ(c.At(0, 0), k.topLeft);
        EXPECT_EQ(c.At(1, 1), k.other);
        EXPECT_EQ(c.At(2, 2), kRed);
    }
    // CreateIconIndirect rebuilds the same icon from GetIconInfo's bitmaps.
    ICONINFO info {};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    HICON copy = CreateIconIndirect(&info);
    // The icon has its own copies by now, so deleting these before drawing also checks that it
    // does not depend on them.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    MemoryCanvas c(4, 4, kRed);
    DrawIconEx(c.dc(), 0, 0, copy, 0, 0, 0, nullptr, DI_NORMAL);
    EXPECT_EQ(c.At(0, 0), kRed);
    EXPECT_EQ(c.At(1, 0), kBlue);
    DestroyIcon(copy);
    DestroyIcon(icon);
}

TEST(Image, PngFramesAndPngEncoding)
{
    // Pixels are 0xAARRGGBB, so this fills with opaque green; the next line gives one pixel an
    // alpha of 0.
    display::Raster r(3, 2, 0xFF00FF00u);
    r.At(0, 0) = 0x00000000u; // transparent
    std::vector<unsigned char> png;
    ASSERT_TRUE(display::EncodePng(r, png));
    display::Raster back;
    ASSERT_TRUE(display::DecodePng(png.data(), png.size(), back));
    // PNG is lossless, so the round trip must return identical pixels, alpha included.
    EXPECT_EQ(back.pixels, r.pixels);
    std::string ico;
    Put16(ico, 0);
    Put16(ico, 1);
    Put16(ico, 1);
    // Width 3 and height 2, matching the raster; the frame data that follows is a whole PNG file
    // instead of a header with rows and a mask.
    ico += std::string("\x03\x02\x00\x00", 4);
    Put16(ico, 1);
    Put16(ico, 32);
    Put32(ico, static_cast<uint32_t>(png.size()));
    Put32(ico, 22);
    ico.append(reinterpret_cast<const char*>(png.data()), png.size());
    HICON icon = static_cast<HICON>(LoadFile("png.ico", ico, IMAGE_ICON));
    ASSERT_NE(icon, nullptr);
    MemoryCanvas c(4, 4, kRed);
    DrawIconEx(c.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
    EXPECT_EQ(c.At(0, 0), kRed);
    EXPECT_EQ(c.At(1, 0), RGB(0, 255, 0));
    DestroyIcon(icon);
    // The same PNG bytes without an icon directory must also load as a bitmap.
    HBITMAP bitmap = static_cast<HBITMAP>(LoadFile("p.png", std::string(png.begin(), png.end()), IMAGE_BITMAP));
    ASSERT_NE(bitmap, nullptr);
    DeleteObject(bitmap);
}

TEST(Image, BitmapsOfEveryDepth)
{
    struct Case {
        const char* name;
        std::string dib;
        // Bytes before the pixels, header plus palette, as BmpFile needs them for the pixel
        // offset.
        size_t header;
    };
    // 2 x 2 images whose top-left pixel is red and the rest white.
    std::string one = InfoHeader(2, 2, 1);
    one += std::string("\x00\x00\xFF\x00\xFF\xFF\xFF\x00", 8); // red, white
    one += std::string("\x40\x00\x00\x00", 4);                 // bottom row: white white
    one += std::string("\x40\x00\x00\x00", 4);                 // top row: red white
    // Bits 11 select entry 1, white, twice. The replaced bytes start after the 40-byte header and
    // the 8-byte palette; the top row keeps 0x40, bits 01, which is red then white.
    one.replace(40 + 8 + 0, 4, std::string("\xC0\x00\x00\x00", 4)); // bottom row: both white
    std::string eight = InfoHeader(2, 2, 8, 0, 2);
    eight += std::string("\x00\x00\xFF\x00\xFF\xFF\xFF\x00", 8);
    // One index per pixel, padded to four bytes, bottom row first: 1 1 is white white, then 0 1 is
    // red white.
    eight += std::string("\x01\x01\x00\x00", 4);
    eight += std::string("\x00\x01\x00\x00", 4);
    std::string rle = InfoHeader(2, 2, 8, BI_RLE8, 2);
    rle += std::string("\x00\x00\xFF\x00\xFF\xFF\xFF\x00", 8);
    // Read in pairs: 02 01 is two pixels of index 1, 00 00 ends the row, 01 00 and 01 01 are one
    // pixel each of 0 and 1, and 00 01 ends the bitmap.
    rle += std::string("\x02\x01\x00\x00\x01\x00\x01\x01\x00\x01", 10);
    std::string rgb24 = InfoHeader(2, 2, 24);
    rgb24 += std::string("\xFF\xFF\xFF\xFF\xFF\xFF\x00\x00", 8);
    rgb24 += std::string("\x00\x00\xFF\xFF\xFF\xFF\x00\x00", 8);
    // The negative height puts the top row first. With five bits per colour, 0x7C00 is red and
    // 0x7FFF is white; two pixels fill four bytes, so no padding is needed.
    std::string rgb16 = InfoHeader(2, -2, 16);
    rgb16 += std::string("\x00\x7C\xFF\x7F", 4);
    rgb16 += std::string("\xFF\x7F\xFF\x7F", 4);
    std::string rgb32 = InfoHeader(2, 2, 32);
    rgb32 += std::string("\xFF\xFF\xFF\x00\xFF\xFF\xFF\x00", 8);
    rgb32 += std::string("\x00\x00\xFF\x00\xFF\xFF\xFF\x00", 8);
    const Case cases[] = {
        { "1 bit", one, 48 },
        { "8 bits", eight, 48 },
        { "RLE8", rle, 48 },
        { "24 bits", rgb24, 40 },
        { "16 bits, top-down", rgb16, 40 },
        { "32 bits", rgb32, 40 },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        HBITMAP bitmap = static_cast<HBITMAP>(LoadFile("b.bmp", BmpFile(k.dib, k.header), IMAGE_BITMAP));
        ASSERT_NE(bitmap, nullptr);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bitmap);
        // The single red corner shows up a wrong order of rows or columns: a flipped image would
        // have its red elsewhere.
        EXPECT_EQ(GetPixel(dc, 0, 0), kRed);
        EXPECT_EQ(GetPixel(dc, 1, 0), kWhite);
        EXPECT_EQ(GetPixel(dc, 0, 1), kWhite);
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    // LR_CREATEDIBSECTION gives a DIB section.
    HBITMAP dib = static_cast<HBITMAP>(LoadFile("b.bmp", BmpFile(rgb24, 40), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    DIBSECTION ds {};
    // GetObject fills a whole DIBSECTION only for a DIB section; for other bitmaps it returns the
    // smaller BITMAP size.
    EXPECT_EQ(GetObject(dib, sizeof ds, &ds), static_cast<int>(sizeof ds));
    DeleteObject(dib);
}

TEST(Image, DamagedAndEnormousImagesAreRefused)
{
    const std::string ico = SourceData("ICON/00000.ICO");
    std::string badOffset = ico;
    // Byte 15 of the first directory entry is the highest byte of its offset, so the frame seems
    // to start at 0x7F000000 or later.
    badOffset[6 + 15] = '\x7F'; // frame offset far beyond the file
    std::string hugeFrame = TinyIcon();
    // Overwrites width and height in the header after the 22 directory bytes. The stored height is
    // 0x20000 = 131072, twice 65536, since it counts the mask as well.
    hugeFrame.replace(22 + 4, 8, std::string("\x00\x00\x01\x00\x00\x00\x02\x00", 8)); // 65536 x 65536
    std::string wideBmp = BmpFile(InfoHeader(5000, 1, 24), 40);
    std::string shortBmp = BmpFile(InfoHeader(100, 100, 24), 40); // no pixel data at all
    // 00 02 is a move that needs two more bytes, one across and one down, but only one follows.
    std::string badRle = BmpFile(InfoHeader(2, 2, 8, BI_RLE8, 2) + std::string(8, '\0') + std::string("\x00\x02\xFF", 3), 48);
    struct Case {
        const char* name;
        std::string bytes;
        UINT type;
    };
    // The directory of the real icon takes 6 + 2 * 16 = 38 bytes, so cutting it to 30 ends inside
    // the second entry.
    const Case cases[] = {
        { "empty", "", IMAGE_ICON },
        { "truncated icon", ico.substr(0, 30), IMAGE_ICON },
        { "frame outside the file", badOffset, IMAGE_ICON },
        { "enormous frame", hugeFrame, IMAGE_ICON },
        { "garbage", std::string(200, '\x5A'), IMAGE_BITMAP },
        { "too wide", wideBmp, IMAGE_BITMAP },
        { "pixels missing", shortBmp, IMAGE_BITMAP },
        { "RLE running out", badRle, IMAGE_BITMAP },
        { "icon as a bitmap header", ico, IMAGE_CURSOR },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        HANDLE h = LoadFile("bad.img", k.bytes, k.type, 32, 32);
        if (std::string(k.name) == "icon as a bitmap header") {
            // An icon file loads as a cursor too; what matters is that nothing breaks.
            if (h)
                DestroyCursor(static_cast<HCURSOR>(h));
            continue;
        }
        EXPECT_EQ(h, nullptr);
    }
    // A file over 16 MB is refused before it is read.
    const std::string path = testsupport::WriteProgramFile("big.ico", ico);
    // Growing the file leaves the valid icon at its start, so only the size can be the reason for
    // refusal.
    ASSERT_EQ(truncate(path.c_str(), 17 * 1024 * 1024), 0);
    EXPECT_EQ(LoadImage(nullptr, path.c_str(), IMAGE_ICON, 32, 32, LR_LOADFROMFILE), nullptr);
    EXPECT_EQ(LoadImage(nullptr, "Z:\\no\\such\\file.ico", IMAGE_ICON, 32, 32, LR_LOADFROMFILE), nullptr);
    EXPECT_NE(GetLastError(), 0u);
}

// A resource library laid out as the resource generator writes ICON, CURSOR and BITMAP statements.
struct ImageModule {
    std::string ico = SourceData("ICON/00000.ICO");
    // These strings own the bytes that items points into, so they must stay unchanged and in place
    // once the constructor has filled the table.
    std::string frame16, frame48, group, cursorFrame, cursorGroup, bitmap;
    std::vector<win::ResourceItem> items;
    win::ResourceModuleData data {};

    ImageModule()
    {
        // The frames follow the 38-byte directory back to back: 38 + 1128 = 1166 is where the 48
        // frame begins.
        frame16 = ico.substr(38, 1128);
        frame48 = ico.substr(1166, 9640);
        Put16(group, 0);
        Put16(group, 1);
        Put16(group, 2);
        // A resource group entry ends in a 16-bit resource id where a file entry has a 32-bit
        // offset. The ids must match those of the two frame items below.
        for (const auto& [size, bytes, id] : { std::tuple { 16, &frame16, 1 }, std::tuple { 48, &frame48, 2 } }) {
            group += static_cast<char>(size);
            group += static_cast<char>(size);
            group += std::string(2, '\0');
            Put16(group, 1);
            Put16(group, 32);
            Put32(group, static_cast<uint32_t>(bytes->size()));
            Put16(group, id);
        }
        // Drops the file directory and keeps the header, rows and mask.
        const std::string tiny = TinyIcon().substr(22);
        // A cursor resource begins with its hot spot, ahead of the image.
        Put16(cursorFrame, 1); // hot spot (1, 0)
        Put16(cursorFrame, 0);
        cursorFrame += tiny;
        Put16(cursorGroup, 0);
        Put16(cursorGroup, 2);
        Put16(cursorGroup, 1);
        // Cursor groups store width and height as 16-bit values, and the height is doubled as in
        // the image header: 2 * 2 = 4.
        Put16(cursorGroup, 2);
        Put16(cursorGroup, 4);
        Put16(cursorGroup, 1);
        Put16(cursorGroup, 24);
        Put32(cursorGroup, static_cast<uint32_t>(cursorFrame.size()));
        Put16(cursorGroup, 1);
        bitmap = InfoHeader(1, 1, 24) + std::string("\x00\x00\xFF\x00", 4);
        // Groups find their images by id: icon group 128 names frames 1 and 2, and the cursor
        // group HAND names cursor 1.
        items = {
            { 3, nullptr, 1, nullptr, frame16.data(), frame16.size() },
            { 3, nullptr, 2, nullptr, frame48.data(), frame48.size() },
            { 14, nullptr, 128, nullptr, group.data(), group.size() },
            { 1, nullptr, 1, nullptr, cursorFrame.data(), cursorFrame.size() },
            { 12, nullptr, 0, "HAND", cursorGroup.data(), cursorGroup.size() },
            { 2, nullptr, 300, nullptr, bitmap.data(), bitmap.size() },
        };
        data.name = "gdiimages";
        // Taken after items is complete, since adding to the vector could move its storage.
        data.items = items.data();
        data.itemCount = items.size();
    }
};

TEST(Image, IconsCursorsAndBitmapsFromResources)
{
    static ImageModule module; // registered tables must live for the run
    win::RegisterResourceModule(module.data);
    HMODULE library = LoadLibrary("gdiimages");
    ASSERT_NE(library, nullptr);
    HICON icon = LoadIcon(library, MAKEINTRESOURCE(128));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadIcon(library, MAKEINTRESOURCE(128)), icon); // shared
    ICONINFO info {};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP bm {};
    GetObject(info.hbmColor, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 32); // the 48 frame scaled to the system size
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    // Loaded without LR_SHARED, so this icon is the test's own to destroy, unlike the shared one
    // from LoadIcon.
    HICON small = static_cast<HICON>(LoadImage(library, MAKEINTRESOURCE(128), IMAGE_ICON, 16, 16, 0));
    ASSERT_NE(small, nullptr);
    DestroyIcon(small);
    // The table spells the name HAND; look-up by name ignores case.
    HCURSOR hand = LoadCursor(library, "hand");
    ASSERT_NE(hand, nullptr);
    ASSERT_TRUE(GetIconInfo(hand, &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 16u); // (1, 0) of a 2 x 2 cursor, scaled to 32 x 32
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    HBITMAP bitmap = LoadBitmap(library, MAKEINTRESOURCE(300));
    ASSERT_NE(bitmap, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    EXPECT_EQ(GetPixel(dc, 0, 0), kRed);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
    // Ids that are not in the module give null for either kind.
    EXPECT_EQ(LoadIcon(library, MAKEINTRESOURCE(999)), nullptr);
    EXPECT_EQ(LoadBitmap(library, MAKEINTRESOURCE(999)), nullptr);
}

TEST(Image, StandardIconsAndCursors)
{
    HICON error = LoadIcon(nullptr, IDI_ERROR);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(LoadIcon(nullptr, IDI_HAND), error);
    // Destroying a shared icon reports success but must leave it usable, which the drawing below
    // confirms.
    EXPECT_TRUE(DestroyIcon(error)); // shared: still alive
    MemoryCanvas c(32, 32);
    EXPECT_TRUE(DrawIcon(c.dc(), 0, 0, error));
    EXPECT_GT(c.Count(kRed), 100);
    HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    EXPECT_EQ(win::StandardCursorId(arrow), 32512);
    EXPECT_EQ(win::StandardCursorId(LoadCursor(nullptr, IDC_SIZEWE)), 32644);
    // A handle that is not a standard cursor, here an icon, gives 0.
    EXPECT_EQ(win::StandardCursorId(error), 0);
    EXPECT_EQ(LoadCursor(nullptr, MAKEINTRESOURCE(1)), nullptr);
    EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(77)), nullptr);
    EXPECT_FALSE(DeleteObject(error)); // an icon is not a GDI object
}

} // namespace
