// ScrollDC on a window's DC and on a memory DC: the pixels of the scroll rectangle move within the clip, and what
// the move leaves uncovered comes back as the update region and its bounds.
#include "WindowTestSupport.h"

#include "support/PixelGrab.h"

#include <gtest/gtest.h>

#include <string>

using namespace wintest;

namespace {

std::string Str(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + ","
        + std::to_string(r.bottom);
}

// Rows of ten pixels, each its own colour.
COLORREF Band(int row) { return RGB(20 * row, 255 - 20 * row, 100); }

void PaintBands(HDC dc, int width)
{
    for (int row = 0; row < 10; ++row) {
        const RECT band = {0, row * 10, width, row * 10 + 10};
        HBRUSH brush = CreateSolidBrush(Band(row));
        FillRect(dc, &band, brush);
        DeleteObject(brush);
    }
}

TEST(ScrollDC, MovesTheWindowsPixelsAndReportsTheUncoveredStrip)
{
    const HWND w = Make("scroll", WS_POPUP | WS_VISIBLE, 10, 10, 60, 100);
    testsupport::Pump();
    HDC dc = GetDC(w);
    PaintBands(dc, 60);
    // Up by 20 pixels inside rows 1..8 only; the clip keeps row 1 as it is.
    const RECT scroll = {0, 10, 60, 90};
    const RECT clip = {0, 20, 60, 90};
    HRGN update = CreateRectRgn(0, 0, 0, 0);
    RECT bounds = {};
    ASSERT_TRUE(ScrollDC(dc, 0, -20, &scroll, &clip, update, &bounds));
    ReleaseDC(w, dc);

    EXPECT_EQ(testsupport::ClientPixel(w, 5, 15), Band(1)) << "outside the clip nothing lands";
    EXPECT_EQ(testsupport::ClientPixel(w, 5, 25), Band(4)) << "row 4 moved two rows up";
    EXPECT_EQ(testsupport::ClientPixel(w, 5, 65), Band(8));
    EXPECT_EQ(testsupport::ClientPixel(w, 5, 75), Band(7)) << "uncovered: left as it was";
    EXPECT_EQ(testsupport::ClientPixel(w, 5, 95), Band(9)) << "outside the scroll rectangle";
    EXPECT_EQ(Str(bounds), "0,70,60,90");
    RECT box = {};
    EXPECT_EQ(GetRgnBox(update, &box), SIMPLEREGION);
    EXPECT_EQ(Str(box), Str(bounds));
    DeleteObject(update);
}

TEST(ScrollDC, AMemoryDCScrollsItsBitmapSideways)
{
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 40, 10);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(mem, bitmap);
    for (int x = 0; x < 40; ++x)
        SetPixel(mem, x, 5, RGB(x, 0, 0));
    RECT bounds = {};
    ASSERT_TRUE(ScrollDC(mem, 7, 0, nullptr, nullptr, nullptr, &bounds));
    EXPECT_EQ(GetPixel(mem, 7, 5), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(mem, 39, 5), RGB(32, 0, 0));
    EXPECT_EQ(Str(bounds), "0,0,7,10");
    SelectObject(mem, old);
    DeleteObject(bitmap);
    DeleteDC(mem);
}

TEST(ScrollDC, AStaleDCFails)
{
    HDC mem = CreateCompatibleDC(nullptr);
    DeleteDC(mem);
    EXPECT_FALSE(ScrollDC(mem, 1, 1, nullptr, nullptr, nullptr, nullptr));
}

} // namespace
