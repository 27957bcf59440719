// Image lists: adding from strips, masks and icons, counts and bad indexes, drawing styles against exact pixels,
// and the drag image, which shows over the desktop and leaves every window's pixels as they were.
#include "GdiTestSupport.h"
#include "WindowTestSupport.h"

#include "support/PixelGrab.h"
#include "support/Pump.h"
#include "win/imagelist.h"
#include "win/win32.h"

#include <gtest/gtest.h>

#include <functional>

using gditest::MemoryCanvas;

namespace {

// Checks image lists by exact pixels: small bitmaps are painted from a colour function, put into
// lists, and read back after drawing, copying, conversion to icons and dragging. HalfRed supplies
// the usual image, with blue hidden under the masked half so that a mask error shows up as blue.
// Canvases start green, which makes untouched and transparent pixels recognisable. The drag test
// reads the desktop and the window's own pixels separately, since the drag image may appear only
// in the first.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Paints through a temporary memory DC and selects the old bitmap back before deleting it, so the
// result is free to be selected elsewhere. With 1 bit the colours passed must be black or white.
// The caller deletes the bitmap.
HBITMAP MakeBitmap(int w, int h, int bits, const std::function<COLORREF(int, int)>& colour)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(w, h, 1, static_cast<UINT>(bits), nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            SetPixel(dc, x, y, colour(x, y));
    SelectObject(dc, old);
    DeleteDC(dc);
    return bitmap;
}

// A 4 x 4 image: the left half red, the right half transparent by the mask.
struct HalfRed {
    HBITMAP image = MakeBitmap(4, 4, 32, [](int x, int) { return x < 2 ? kRed : kBlue; });
    // White mask pixels are the transparent ones, black the opaque ones.
    HBITMAP mask = MakeBitmap(4, 4, 1, [](int x, int) { return x < 2 ? kBlack : kWhite; });
    ~HalfRed()
    {
        DeleteObject(image);
        DeleteObject(mask);
    }
};

// CreateIconIndirect copies both bitmaps, so parts may delete its own on return. The caller
// destroys the icon.
HICON HalfRedIcon()
{
    HalfRed parts;
    ICONINFO info { TRUE, 0, 0, parts.mask, parts.image };
    return CreateIconIndirect(&info);
}

TEST(ImageListTest, CountsIndexesAndRemoval)
{
    HIMAGELIST list = ImageList_Create(4, 4, ILC_COLOR32 | ILC_MASK, 2, 2);
    ASSERT_NE(list, nullptr);
    // The strip is 12 wide and the list's images are 4, so it splits into 12 / 4 = 3 images; Add
    // returns the index of the first.
    HBITMAP strip = MakeBitmap(12, 4, 32, [](int, int) { return kGreen; });
    EXPECT_EQ(ImageList_Add(list, strip, nullptr), 0); // three images from one strip
    EXPECT_EQ(ImageList_GetImageCount(list), 3);

    // A failed icon adds nothing, so later images keep their expected indexes.
    EXPECT_EQ(ImageList_AddIcon(list, nullptr), -1);
    // A non-null value that belongs to no icon must be refused just like null.
    EXPECT_EQ(ImageList_AddIcon(list, reinterpret_cast<HICON>(static_cast<intptr_t>(0x7777770))), -1);
    EXPECT_EQ(ImageList_GetImageCount(list), 3);
    HICON icon = HalfRedIcon();
    EXPECT_EQ(ImageList_AddIcon(list, icon), 3);
    // Replacing at an existing index overwrites in place and returns that index; the count stays
    // at four, so 9 is out of range.
    EXPECT_EQ(ImageList_ReplaceIcon(list, 0, icon), 0);
    EXPECT_EQ(ImageList_ReplaceIcon(list, 9, icon), -1);

    IMAGEINFO info {};
    EXPECT_TRUE(ImageList_GetImageInfo(list, 3, &info));
    EXPECT_EQ(info.rcImage.right - info.rcImage.left, 4);
    EXPECT_NE(info.hbmImage, nullptr);
    // Valid indexes are now 0 to 3, so 4 is the first one past the end.
    for (int bad : { 4, 14, -1, -100 })
        EXPECT_FALSE(ImageList_GetImageInfo(list, bad, &info)) << bad;
    EXPECT_FALSE(ImageList_GetImageInfo(list, 0, nullptr));

    int cx = 0, cy = 0;
    EXPECT_TRUE(ImageList_GetIconSize(list, &cx, &cy));
    EXPECT_EQ(cx, 4);
    EXPECT_EQ(cy, 4);

    EXPECT_FALSE(ImageList_Remove(list, 4));
    EXPECT_TRUE(ImageList_Remove(list, 1));
    EXPECT_EQ(ImageList_GetImageCount(list), 3);
    EXPECT_TRUE(ImageList_Remove(list, -1)); // -1 empties the list
    EXPECT_EQ(ImageList_GetImageCount(list), 0);

    EXPECT_TRUE(ImageList_SetImageCount(list, 5));
    EXPECT_EQ(ImageList_GetImageCount(list), 5);
    EXPECT_FALSE(ImageList_SetImageCount(list, 0xFFFFFFF0u)); // refused, not allocated
    EXPECT_EQ(ImageList_GetImageCount(list), 5);

    EXPECT_TRUE(ImageList_Destroy(list));
    // The handle of a destroyed list must be refused, not followed: a second destroy fails, the
    // count reads 0 and adding gives -1.
    EXPECT_FALSE(ImageList_Destroy(list));
    EXPECT_EQ(ImageList_GetImageCount(list), 0);
    EXPECT_EQ(ImageList_Add(list, strip, nullptr), -1);
    EXPECT_EQ(ImageList_Create(0, 16, ILC_COLOR32, 1, 1), nullptr);
    EXPECT_EQ(ImageList_Create(16, 1 << 20, ILC_COLOR32, 1, 1), nullptr);
    DestroyIcon(icon);
    DeleteObject(strip);
}

TEST(ImageListTest, DrawStylesGiveExactPixels)
{
    // The highlight colour is RGB(10, 36, 106); selection blends half of it over opaque pixels, focus a quarter.
    struct Case {
        const char* name;
        UINT style;
        COLORREF bk;
        // Read at canvas (2, 2), the image's top-left pixel. Blends round to nearest: selected red
        // is (255 + 10) / 2 = 132.5, so 133; focus red is 255 * 3/4 + 10 / 4 = 193.75, so 194.
        COLORREF opaque;
        // Read at canvas (5, 5), the image's pixel (3, 3), which lies in the masked half.
        COLORREF transparent;
    } const cases[] = {
        { "normal, no background", ILD_NORMAL, CLR_NONE, kRed, kGreen },
        { "normal, blue background", ILD_NORMAL, kBlue, kRed, kBlue },
        { "transparent ignores the background", ILD_TRANSPARENT, kBlue, kRed, kGreen },
        { "selected", ILD_SELECTED | ILD_TRANSPARENT, CLR_NONE, RGB(133, 18, 53), kGreen },
        { "focus", ILD_FOCUS | ILD_TRANSPARENT, CLR_NONE, RGB(194, 9, 27), kGreen },
        { "mask", ILD_MASK, CLR_NONE, kBlack, kWhite },
    };
    HalfRed parts;
    HIMAGELIST list = ImageList_Create(4, 4, ILC_COLOR24 | ILC_MASK, 1, 1);
    ASSERT_EQ(ImageList_Add(list, parts.image, parts.mask), 0);
    for (const Case& c : cases) {
        MemoryCanvas canvas(8, 8, kGreen);
        ImageList_SetBkColor(list, c.bk);
        EXPECT_TRUE(ImageList_Draw(list, 0, canvas.dc(), 2, 2, c.style)) << c.name;
        EXPECT_EQ(canvas.At(2, 2), c.opaque) << c.name;
        EXPECT_EQ(canvas.At(5, 5), c.transparent) << c.name;
        EXPECT_EQ(canvas.At(1, 1), kGreen) << c.name; // nothing outside the image
        // Drawn at (2, 2), the 4 x 4 image covers 2 to 5 in both directions, so column 6 is the
        // first one past it.
        EXPECT_EQ(canvas.At(6, 2), kGreen) << c.name;
    }
    MemoryCanvas canvas(8, 8, kGreen);
    // The list holds one image, so 1 and -1 are both out of range; all 8 * 8 = 64 pixels must stay
    // green.
    EXPECT_FALSE(ImageList_Draw(list, 1, canvas.dc(), 0, 0, ILD_NORMAL));
    EXPECT_FALSE(ImageList_Draw(list, -1, canvas.dc(), 0, 0, ILD_NORMAL));
    EXPECT_EQ(canvas.Count(kGreen), 64);
    // DrawEx with a part of the image only.
    ImageList_SetBkColor(list, CLR_NONE);
    // Only a 1 x 1 part is drawn. Pixel (1, 0) is red in the full image, so its staying green
    // proves the limit.
    EXPECT_TRUE(ImageList_DrawEx(list, 0, canvas.dc(), 0, 0, 1, 1, CLR_NONE, CLR_NONE, ILD_NORMAL));
    EXPECT_EQ(canvas.At(0, 0), kRed);
    EXPECT_EQ(canvas.At(1, 0), kGreen);
    ImageList_Destroy(list);
}

TEST(ImageListTest, MaskedColourIconsAndCopies)
{
    HBITMAP strip = MakeBitmap(4, 4, 32, [](int x, int) { return x < 2 ? kRed : RGB(255, 0, 255); });
    HIMAGELIST list = ImageList_Create(4, 4, ILC_COLOR8 | ILC_MASK, 1, 1);
    // No mask is given: pixels of the named colour become the transparent ones, here the right
    // half.
    ASSERT_EQ(ImageList_AddMasked(list, strip, RGB(255, 0, 255)), 0);
    HIMAGELIST copy = ImageList_Duplicate(list);
    ASSERT_NE(copy, nullptr);
    // Emptying the original first shows that the duplicate holds images of its own.
    EXPECT_TRUE(ImageList_Remove(list, -1));
    EXPECT_EQ(ImageList_GetImageCount(copy), 1);

    HICON icon = ImageList_GetIcon(copy, 0, ILD_NORMAL);
    ASSERT_NE(icon, nullptr);
    MemoryCanvas canvas(4, 4, kGreen);
    EXPECT_TRUE(DrawIconEx(canvas.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(canvas.At(0, 0), kRed);
    EXPECT_EQ(canvas.At(3, 3), kGreen);
    EXPECT_EQ(ImageList_GetIcon(copy, 1, ILD_NORMAL), nullptr);
    DestroyIcon(icon);
    ImageList_Destroy(copy);
    ImageList_Destroy(list);
    DeleteObject(strip);
}

TEST(ImageListTest, DragImageLeavesWindowPixelsAlone)
{
    // The popup has no border, so window position (x, y) is desktop position (x + 100, y + 100).
    const HWND top = wintest::Make("top", WS_POPUP | WS_VISIBLE, 100, 100, 200, 150);
    testsupport::Pump();
    const RECT screen { 100, 100, 300, 250 };
    // Taken before the drag starts; the last comparison needs it to prove that nothing was left
    // behind.
    const display::Raster before = testsupport::GrabDesktop(&screen);
    HDC windowDc = GetDC(top);
    const COLORREF windowPixel = GetPixel(windowDc, 50, 50);

    HalfRed parts;
    HIMAGELIST list = ImageList_Create(4, 4, ILC_COLOR32 | ILC_MASK, 1, 1);
    ASSERT_EQ(ImageList_Add(list, parts.image, parts.mask), 0);
    EXPECT_FALSE(ImageList_DragEnter(top, 0, 0)); // no drag begun
    ASSERT_TRUE(ImageList_BeginDrag(list, 0, 1, 1));
    ImageList_Destroy(list); // the drag keeps its own copy
    EXPECT_TRUE(ImageList_DragEnter(top, 20, 20));
    EXPECT_TRUE(ImageList_DragMove(51, 51)); // hot spot (1, 1): the image's corner at (50, 50) of the window
    EXPECT_EQ(testsupport::DesktopPixel(POINT { 150, 150 }), kRed);
    // Desktop 153 is image column 3, in the masked half.
    EXPECT_EQ(testsupport::DesktopPixel(POINT { 153, 150 }), windowPixel); // masked part shows the window
    EXPECT_EQ(GetPixel(windowDc, 50, 50), windowPixel);                     // the window itself is untouched
    POINT at {}, hotspot {};
    EXPECT_NE(ImageList_GetDragImage(&at, &hotspot), nullptr);
    EXPECT_EQ(at.x, 51);
    EXPECT_EQ(hotspot.x, 1);

    // The window repaints under the image: the image stays over it.
    InvalidateRect(top, nullptr, TRUE);
    testsupport::Pump();
    EXPECT_EQ(testsupport::DesktopPixel(POINT { 150, 150 }), kRed);

    // Hiding and showing do not end the drag: the window's pixel appears while hidden, and the
    // drag can still be left normally.
    EXPECT_TRUE(ImageList_DragShowNolock(FALSE));
    EXPECT_EQ(testsupport::DesktopPixel(POINT { 150, 150 }), windowPixel);
    EXPECT_TRUE(ImageList_DragShowNolock(TRUE));
    EXPECT_TRUE(ImageList_DragLeave(top));
    // The drag must be over before the desktop is grabbed again; afterwards there is no drag image
    // and moves fail.
    ImageList_EndDrag();
    std::string difference;
    EXPECT_TRUE(testsupport::SamePixels(before, testsupport::GrabDesktop(&screen), &difference)) << difference;
    EXPECT_EQ(ImageList_GetDragImage(nullptr, nullptr), nullptr);
    EXPECT_FALSE(ImageList_DragMove(1, 1));
    ReleaseDC(top, windowDc);
    DestroyWindow(top);
}

} // namespace
