// A memory DC with a 32-bit bitmap to draw on and read back, for the GDI tests.
#pragma once

#include "win/gdi.h"

#include <algorithm>
#include <string>

namespace gditest {

// Gives a test its own memory DC with a 32-bit bitmap selected and filled with one colour. Tests
// draw through dc(); At reads single pixels back with GetPixel, and Count and InkBounds scan the
// bitmap through At. Reading therefore obeys the DC's current mapping mode and clipping region, as
// does Fill. The canvas owns both handles, so it cannot be copied.
class MemoryCanvas {
public:
    MemoryCanvas(int width, int height, COLORREF fill = RGB(255, 255, 255))
        : width_(width)
        , height_(height)
    {
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateBitmap(width, height, 1, 32, nullptr);
        old_ = SelectObject(dc_, bitmap_);
        Fill(fill);
    }
    ~MemoryCanvas()
    {
        // A bitmap must leave its DC before it is deleted.
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    MemoryCanvas(const MemoryCanvas&) = delete;
    MemoryCanvas& operator=(const MemoryCanvas&) = delete;

    HDC dc() const { return dc_; }
    HBITMAP bitmap() const { return bitmap_; }
    COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }
    void Fill(COLORREF color)
    {
        // The brush is passed to FillRect and not selected, so the DC's current brush is
        // unchanged.
        HBRUSH brush = CreateSolidBrush(color);
        RECT all { 0, 0, width_, height_ };
        FillRect(dc_, &all, brush);
        DeleteObject(brush);
    }
    // Pixels of one colour inside [left, right) x [top, bottom).
    int Count(COLORREF color, int left, int top, int right, int bottom) const
    {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                n += At(x, y) == color;
        return n;
    }
    int Count(COLORREF color) const { return Count(color, 0, 0, width_, height_); }
    // The bounding box of pixels differing from background.
    RECT InkBounds(COLORREF background) const
    {
        // Starts inverted, so the first differing pixel sets all four sides: (3, 4) alone gives {
        // 3, 4, 4, 5 }. A canvas without ink returns { width_, height_, -1, -1 }.
        RECT r { width_, height_, -1, -1 };
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                if (At(x, y) != background) {
                    r.left = std::min<LONG>(r.left, x);
                    r.top = std::min<LONG>(r.top, y);
                    r.right = std::max<LONG>(r.right, x + 1);
                    r.bottom = std::max<LONG>(r.bottom, y + 1);
                }
        return r;
    }

private:
    int width_;
    int height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

} // namespace gditest
