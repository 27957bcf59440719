// Mirrored layout (WS_EX_LAYOUTRTL, SetLayout): a mirrored window's client x runs from its right edge. Its DCs draw
// there (text readable, bitmaps reflected unless their orientation is preserved), its children are placed from
// there, and the coordinates of the mouse, of the mapping calls and of the paint, clip and scroll regions agree.
#include "WindowTestSupport.h"

#include "support/Input.h"
#include "support/PixelGrab.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace wintest;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);

std::string Str(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + ","
        + std::to_string(r.bottom);
}

// A borderless popup whose client area is 100 x 40 (mirrored when rtl).
HWND Popup(const char* name, bool rtl, int x = 20)
{
    const HWND w = Make(name, WS_POPUP | WS_VISIBLE, x, 20, 100, 40, nullptr, 0, rtl ? WS_EX_LAYOUTRTL : 0);
    testsupport::Pump();
    return w;
}

// The columns (from the left on the screen) of row y showing colour, as "first-last".
std::string Columns(HWND hwnd, int y, COLORREF colour)
{
    const display::Raster grab = testsupport::GrabWindow(hwnd);
    int first = -1, last = -1;
    for (int x = 0; x < grab.width; ++x) {
        if (testsupport::PixelOf(grab, x, y) != colour)
            continue;
        if (first < 0)
            first = x;
        last = x;
    }
    return std::to_string(first) + "-" + std::to_string(last);
}

void Fill(HDC dc, const RECT& r, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

TEST(MirroredLayout, AMirroredWindowsDCDrawsFromTheRightEdge)
{
    struct Case {
        bool rtl;
        const char* red; // columns on the screen
    } const cases[] = { { false, "0-9" }, { true, "90-99" } };
    for (const Case& c : cases) {
        const HWND w = Popup(c.rtl ? "rtl" : "ltr", c.rtl);
        HDC dc = GetDC(w);
        EXPECT_EQ(GetLayout(dc), c.rtl ? LAYOUT_RTL : LAYOUT_LTR);
        Fill(dc, RECT { 0, 0, 10, 40 }, kRed);
        // A one-pixel line and a pixel land on the mirror images of their columns too.
        HPEN pen = CreatePen(PS_SOLID, 1, kBlue);
        HGDIOBJ old = SelectObject(dc, pen);
        MoveToEx(dc, 20, 5, nullptr);
        LineTo(dc, 30, 5);
        SelectObject(dc, old);
        DeleteObject(pen);
        SetPixel(dc, 40, 8, kBlue);
        EXPECT_EQ(GetPixel(dc, 40, 8), kBlue);
        ReleaseDC(w, dc);
        EXPECT_EQ(Columns(w, 20, kRed), c.red) << c.rtl;
        EXPECT_EQ(Columns(w, 5, kBlue), c.rtl ? "70-79" : "20-29") << c.rtl;
        EXPECT_EQ(Columns(w, 8, kBlue), c.rtl ? "59-59" : "40-40") << c.rtl;
        // Client coordinates are mirrored the same way, so a client pixel reads back what was drawn there.
        EXPECT_EQ(testsupport::ClientPixel(w, 3, 20), kRed);
        EXPECT_EQ(testsupport::ClientPixel(w, 40, 8), kBlue);
        DestroyWindow(w);
    }
}

TEST(MirroredLayout, TextIsDrawnReadableAtTheMirroredPlace)
{
    // The same text in a plain and in a mirrored window: the mirrored one shows it at the reflected place, with its
    // glyphs the same way round.
    display::Raster glyphs[2];
    int left[2] = {};
    SIZE extent {};
    for (int i = 0; i < 2; ++i) {
        const HWND w = Popup(i ? "rtl" : "ltr", i == 1);
        HDC dc = GetDC(w);
        Fill(dc, RECT { 0, 0, 100, 40 }, kWhite);
        SetBkMode(dc, TRANSPARENT);
        RECT box { 4, 4, 96, 36 };
        DrawText(dc, "Fq7", -1, &box, DT_LEFT | DT_TOP | DT_SINGLELINE);
        GetTextExtentPoint32(dc, "Fq7", 3, &extent);
        ReleaseDC(w, dc);
        const display::Raster grab = testsupport::GrabWindow(w);
        int l = grab.width, r = -1;
        for (int y = 0; y < grab.height; ++y)
            for (int x = 0; x < grab.width; ++x)
                if (testsupport::PixelOf(grab, x, y) != kWhite) {
                    l = std::min(l, x);
                    r = std::max(r, x);
                }
        ASSERT_GE(r, l);
        left[i] = l;
        glyphs[i] = display::Raster(r - l + 1, grab.height);
        display::CopyRect(glyphs[i], 0, 0, grab, l, 0, r - l + 1, grab.height);
        DestroyWindow(w);
    }
    // DT_LEFT text starts 4 pixels from the left edge, mirrored it ends 4 pixels from the right one.
    EXPECT_EQ(left[1], left[0] - 4 + (96 - extent.cx));
    std::string difference;
    EXPECT_TRUE(testsupport::SamePixels(glyphs[0], glyphs[1], &difference)) << difference;
}

TEST(MirroredLayout, BitmapsAreReflectedUnlessTheirOrientationIsPreserved)
{
    // A bitmap red on its left half, blue on its right, blitted to the window's logical columns 0..19.
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 20, 10);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(mem, bitmap);
    Fill(mem, RECT { 0, 0, 10, 10 }, kRed);
    Fill(mem, RECT { 10, 0, 20, 10 }, kBlue);
    struct Case {
        bool rtl;
        DWORD layout; // set on the window's DC
        DWORD rop;
        const char* red;
        const char* blue;
    } const cases[] = {
        { false, LAYOUT_LTR, SRCCOPY, "0-9", "10-19" },
        { true, LAYOUT_RTL, SRCCOPY, "90-99", "80-89" },
        { true, LAYOUT_RTL | LAYOUT_BITMAPORIENTATIONPRESERVED, SRCCOPY, "80-89", "90-99" },
        { true, LAYOUT_RTL, SRCCOPY | NOMIRRORBITMAP, "80-89", "90-99" },
    };
    for (const Case& c : cases) {
        const HWND w = Popup("blit", c.rtl);
        HDC dc = GetDC(w);
        SetLayout(dc, c.layout);
        BitBlt(dc, 0, 0, 20, 10, mem, 0, 0, c.rop);
        ReleaseDC(w, dc);
        EXPECT_EQ(Columns(w, 5, kRed), c.red) << c.layout << " " << c.rop;
        EXPECT_EQ(Columns(w, 5, kBlue), c.blue) << c.layout << " " << c.rop;
        DestroyWindow(w);
    }
    SelectObject(mem, old);
    DeleteObject(bitmap);
    DeleteDC(mem);
}

TEST(MirroredLayout, ABackBufferCompatibleWithAMirroredDCShowsWhatDirectDrawingShows)
{
    auto draw = [](HDC dc) {
        Fill(dc, RECT { 0, 0, 100, 40 }, kWhite);
        Fill(dc, RECT { 5, 5, 25, 15 }, kRed);
        SetBkMode(dc, TRANSPARENT);
        TextOut(dc, 30, 10, "Ab", 2);
    };
    const HWND direct = Popup("direct", true);
    HDC dc = GetDC(direct);
    draw(dc);
    ReleaseDC(direct, dc);

    const HWND buffered = Popup("buffered", true, 200);
    dc = GetDC(buffered);
    HDC mem = CreateCompatibleDC(dc);
    EXPECT_EQ(GetLayout(mem), LAYOUT_RTL);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 100, 40);
    HGDIOBJ old = SelectObject(mem, bitmap);
    draw(mem);
    BitBlt(dc, 0, 0, 100, 40, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteObject(bitmap);
    DeleteDC(mem);
    ReleaseDC(buffered, dc);

    std::string difference;
    EXPECT_TRUE(testsupport::SamePixels(testsupport::GrabWindow(direct), testsupport::GrabWindow(buffered), &difference))
        << difference;
    EXPECT_EQ(Columns(buffered, 10, kRed), "75-94");
}

TEST(MirroredLayout, ChildrenOfAMirroredParentArePlacedFromItsRightEdge)
{
    for (const bool rtl : { false, true }) {
        const HWND parent = Make("parent", WS_POPUP | WS_VISIBLE, 100, 50, 200, 100, nullptr, 0,
                                 rtl ? WS_EX_LAYOUTRTL : 0);
        const HWND child = Make("child", WS_CHILD | WS_VISIBLE, 10, 5, 30, 20, parent, 7);
        testsupport::Pump();
        RECT r {};
        GetWindowRect(child, &r);
        EXPECT_EQ(Str(r), rtl ? "260,55,290,75" : "110,55,140,75");
        // Back in the parent's client coordinates, as a rectangle: where it was placed.
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
        EXPECT_EQ(Str(r), "10,5,40,25") << rtl;
        EXPECT_EQ(ChildWindowFromPoint(parent, POINT { 15, 10 }), child) << rtl;
        // The child's client area seen from the parent: the same rectangle.
        RECT client {};
        GetClientRect(child, &client);
        MapWindowPoints(child, parent, reinterpret_cast<POINT*>(&client), 2);
        EXPECT_EQ(Str(client), "10,5,40,25") << rtl;
        DestroyWindow(parent);
    }
}

TEST(MirroredLayout, ClientPointsMapFromTheRightEdge)
{
    const HWND parent = Make("parent", WS_POPUP | WS_VISIBLE, 100, 50, 200, 100, nullptr, 0, WS_EX_LAYOUTRTL);
    const HWND child = Make("child", WS_CHILD | WS_VISIBLE, 10, 5, 30, 20, parent, 7); // not mirrored itself
    testsupport::Pump();
    struct Case {
        HWND from;
        HWND to;
        POINT in;
        POINT out;
    } const cases[] = {
        { parent, nullptr, { 0, 0 }, { 299, 50 } },
        { parent, nullptr, { 199, 99 }, { 100, 149 } },
        { nullptr, parent, { 299, 50 }, { 0, 0 } },
        { child, nullptr, { 0, 0 }, { 260, 55 } },
        { child, parent, { 0, 0 }, { 39, 5 } },
        { child, parent, { 29, 19 }, { 10, 24 } },
        { parent, child, { 10, 5 }, { 29, 0 } },
    };
    for (const Case& c : cases) {
        POINT p = c.in;
        MapWindowPoints(c.from, c.to, &p, 1);
        EXPECT_EQ(p.x, c.out.x) << c.in.x << "," << c.in.y;
        EXPECT_EQ(p.y, c.out.y) << c.in.x << "," << c.in.y;
        if (c.to == nullptr) {
            POINT q = c.in;
            ClientToScreen(c.from, &q);
            EXPECT_EQ(q.x, c.out.x);
            ScreenToClient(c.from, &q);
            EXPECT_EQ(q.x, c.in.x) << "round trip";
        }
    }
    DestroyWindow(parent);
}

TEST(MirroredLayout, MouseMessagesCarryMirroredClientCoordinates)
{
    const HWND w = Popup("mouse", true);
    POINT got { -1, -1 };
    Rec().handlers["mouse"] = [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT*) {
        if (msg == WM_LBUTTONDOWN)
            got = POINT { static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam)) };
        return false;
    };
    RECT r {};
    GetWindowRect(w, &r);
    struct Case {
        int screenX; // from the window's left edge
        int clientX;
    } const cases[] = { { 99, 0 }, { 0, 99 }, { 70, 29 } };
    for (const Case& c : cases) {
        testsupport::Input::Click(POINT { r.left + c.screenX, r.top + 7 });
        testsupport::Pump();
        EXPECT_EQ(got.x, c.clientX) << c.screenX;
        EXPECT_EQ(got.y, 7);
    }
    Rec().handlers.erase("mouse");
    DestroyWindow(w);
}

TEST(MirroredLayout, UpdateAndClipRegionsAreInMirroredClientCoordinates)
{
    const HWND w = Popup("paint", true);
    Rec().handlers["paint"] = [](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT* result) {
        if (msg != WM_PAINT)
            return false;
        PAINTSTRUCT ps {};
        HDC dc = BeginPaint(hwnd, &ps);
        EXPECT_EQ(Str(ps.rcPaint), "0,0,10,40");
        Fill(dc, RECT { 0, 0, 100, 40 }, kRed); // the update region lets only its own part through
        EndPaint(hwnd, &ps);
        *result = 0;
        return true;
    };
    RECT part { 0, 0, 10, 40 };
    InvalidateRect(w, &part, FALSE);
    UpdateWindow(w);
    EXPECT_EQ(Columns(w, 20, kRed), "90-99");
    Rec().handlers.erase("paint");

    // A clip region given to a mirrored DC is mirrored with it, and read back as given.
    struct Case {
        bool region;
        const char* blue;
    } const cases[] = { { true, "70-79" }, { false, "70-79" } };
    for (const Case& c : cases) {
        HDC dc = GetDC(w);
        Fill(dc, RECT { 0, 0, 100, 40 }, kWhite);
        if (c.region) {
            HRGN rgn = CreateRectRgn(20, 0, 30, 40);
            SelectClipRgn(dc, rgn);
            HRGN back = CreateRectRgn(0, 0, 0, 0);
            EXPECT_EQ(GetClipRgn(dc, back), 1);
            RECT box {};
            GetRgnBox(back, &box);
            EXPECT_EQ(Str(box), "20,0,30,40");
            DeleteObject(back);
            DeleteObject(rgn);
        } else {
            IntersectClipRect(dc, 20, 0, 30, 40);
        }
        RECT box {};
        GetClipBox(dc, &box);
        EXPECT_EQ(Str(box), "20,0,30,40") << c.region;
        Fill(dc, RECT { 0, 0, 100, 40 }, kBlue);
        ReleaseDC(w, dc);
        EXPECT_EQ(Columns(w, 20, kBlue), c.blue) << c.region;
    }
    DestroyWindow(w);
}

TEST(MirroredLayout, AnInvalidatedParentAreaReachesAPlainChildReflected)
{
    const HWND parent = Make("parent", WS_POPUP | WS_VISIBLE, 100, 50, 200, 100, nullptr, 0, WS_EX_LAYOUTRTL);
    const HWND child = Make("child", WS_CHILD | WS_VISIBLE, 10, 5, 30, 20, parent, 7);
    testsupport::Pump();
    // The parent's logical columns 10..19 are the child's rightmost ten on the screen, its own columns 20..29.
    RECT part { 0, 0, 20, 100 };
    RedrawWindow(parent, &part, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    RECT update {};
    EXPECT_TRUE(GetUpdateRect(child, &update, FALSE));
    EXPECT_EQ(Str(update), "20,0,30,20");
    DestroyWindow(parent);
}

// Columns 0..99 each in their own colour, drawn through a DC at logical x.
COLORREF Stripe(int x) { return RGB(2 * x, 255 - 2 * x, 60); }

void PaintStripes(HDC dc)
{
    for (int x = 0; x < 100; ++x)
        Fill(dc, RECT { x, 0, x + 1, 40 }, Stripe(x));
}

TEST(MirroredLayout, ScrollingMovesAMirroredWindowsPixelsInItsOwnCoordinates)
{
    // Scrolled 10 to the right in logical terms, by ScrollDC and by ScrollWindowEx: logical column x shows what
    // x - 10 showed, and the uncovered part is logical columns 0..9.
    for (const bool byWindow : { false, true }) {
        const HWND w = Popup("scroll", true);
        HDC dc = GetDC(w);
        PaintStripes(dc);
        RECT uncovered {};
        if (byWindow) {
            ReleaseDC(w, dc);
            ValidateRect(w, nullptr);
            ScrollWindowEx(w, 10, 0, nullptr, nullptr, nullptr, &uncovered, SW_INVALIDATE);
            RECT update {};
            GetUpdateRect(w, &update, FALSE);
            EXPECT_EQ(Str(update), "0,0,10,40");
        } else {
            ScrollDC(dc, 10, 0, nullptr, nullptr, nullptr, &uncovered);
            ReleaseDC(w, dc);
        }
        EXPECT_EQ(Str(uncovered), "0,0,10,40") << byWindow;
        for (const int x : { 10, 35, 99 })
            EXPECT_EQ(testsupport::ClientPixel(w, x, 20), Stripe(x - 10)) << byWindow << " " << x;
        DestroyWindow(w);
    }
}

TEST(MirroredLayout, SwitchingTheStyleOnALiveWindowRelaysItOut)
{
    const HWND parent = Make("parent", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 100, 50, 200, 100);
    Make("child", WS_CHILD | WS_VISIBLE, 10, 5, 30, 20, parent, 7);
    Rec().handlers["child"] = [](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT* result) {
        if (msg != WM_PAINT)
            return false;
        PAINTSTRUCT ps {};
        HDC dc = BeginPaint(hwnd, &ps);
        Fill(dc, RECT { 0, 0, 30, 20 }, kBlue);
        EndPaint(hwnd, &ps);
        *result = 0;
        return true;
    };
    testsupport::Pump();
    EXPECT_EQ(Columns(parent, 10, kBlue), "10-39");
    SetWindowLong(parent, GWL_EXSTYLE, GetWindowLong(parent, GWL_EXSTYLE) | WS_EX_LAYOUTRTL);
    testsupport::Pump();
    EXPECT_EQ(Columns(parent, 10, kBlue), "160-189") << "the child moved to the right and the old place is repainted";
    SetWindowLong(parent, GWL_EXSTYLE, GetWindowLong(parent, GWL_EXSTYLE) & ~WS_EX_LAYOUTRTL);
    testsupport::Pump();
    EXPECT_EQ(Columns(parent, 10, kBlue), "10-39");
    Rec().handlers.erase("child");
    DestroyWindow(parent);
}

} // namespace
