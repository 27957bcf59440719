// GDI objects and DCs as handles: plain records until used, globals made before main, stale handles refused,
// selected objects kept, bad sizes failing cleanly.
#include "GdiTestSupport.h"

#include "display/QtRuntime.h"
#include "win/errors.h"
#include "win/gdiinternal.h"
#include "win/sysparams.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace gditest;

namespace {

// Made while static objects are constructed, before main and before any toolkit exists.
struct GlobalGdi {
    HFONT font = CreateFont(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    HPEN pen = CreatePen(PS_DASH, 1, RGB(1, 2, 3));
    HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
    // Declared last on purpose: members are initialised in order, so this tells whether making the
    // font, pen or brush above already brought up the toolkit.
    bool toolkitBefore = display::QtApplicationExists();
};
GlobalGdi g_gdi;

TEST(GdiObjects, GlobalsMadeBeforeMainWork)
{
    EXPECT_FALSE(g_gdi.toolkitBefore);
    LOGFONT lf {};
    // GetObject returns the number of bytes it filled in, so comparing with the structure's size
    // also proves that the handle is of the expected kind.
    ASSERT_EQ(GetObject(g_gdi.font, sizeof lf, &lf), static_cast<int>(sizeof lf));
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_STREQ(lf.lfFaceName, "Arial");
    LOGPEN lp {};
    ASSERT_EQ(GetObject(g_gdi.pen, sizeof lp, &lp), static_cast<int>(sizeof lp));
    EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_DASH));
    EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
    MemoryCanvas c(60, 20);
    SelectObject(c.dc(), g_gdi.font);
    SelectObject(c.dc(), g_gdi.brush);
    EXPECT_TRUE(TextOut(c.dc(), 0, 0, "Node", 4));
    EXPECT_GT(c.Count(kBlack), 5);
    // The fill comes after the text check because it covers the whole canvas, text included; any
    // pixel then shows the brush colour.
    PatBlt(c.dc(), 0, 0, 60, 20, PATCOPY);
    EXPECT_EQ(c.At(5, 5), RGB(4, 5, 6));
    // Puts stock objects back so that the canvas does not end with the global font and brush still
    // selected.
    SelectObject(c.dc(), GetStockObject(SYSTEM_FONT));
    SelectObject(c.dc(), GetStockObject(WHITE_BRUSH));
}

TEST(GdiObjects, StaleHandlesFail)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    HBITMAP bitmap = CreateBitmap(4, 4, 1, 32, nullptr);
    HRGN region = CreateRectRgn(0, 0, 4, 4);
    ASSERT_TRUE(DeleteDC(dc));
    ASSERT_TRUE(DeleteObject(pen));
    ASSERT_TRUE(DeleteObject(bitmap));
    ASSERT_TRUE(DeleteObject(region));
    // Created after the deletions on purpose: if a freed handle value were handed out again at
    // once, the stale dc could name this DC and the calls below would succeed.
    HDC live = CreateCompatibleDC(nullptr);
    RECT r { 0, 0, 4, 4 };
    // Clears the last error so that the code read after DeleteDC can only come from that call.
    SetLastError(0);
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(DeleteObject(pen));
    // From here on each call has to report failure in its own way: null for a handle, FALSE or 0
    // for most drawing, CLR_INVALID for colours and ERROR for regions. Some calls pair a stale
    // object with the live DC, others a valid object with the stale DC.
    EXPECT_EQ(SelectObject(live, pen), nullptr);
    EXPECT_EQ(SelectObject(live, bitmap), nullptr);
    EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), nullptr);
    EXPECT_FALSE(LineTo(dc, 1, 1));
    EXPECT_FALSE(Rectangle(dc, 0, 0, 2, 2));
    EXPECT_EQ(FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 0);
    EXPECT_FALSE(TextOut(dc, 0, 0, "x", 1));
    EXPECT_EQ(DrawText(dc, "x", 1, &r, 0), 0);
    // The destination is live here; the stale source alone must make the copy fail.
    EXPECT_FALSE(BitBlt(live, 0, 0, 1, 1, dc, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
    // CLR_INVALID rather than 0, because 0 is a valid colour, black.
    EXPECT_EQ(SetTextColor(dc, 0), CLR_INVALID);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 0);
    EXPECT_EQ(GetObject(bitmap, 0, nullptr), 0);
    EXPECT_EQ(GetObjectType(pen), 0u);
    EXPECT_EQ(CombineRgn(region, region, region, RGN_OR), ERROR);
    EXPECT_EQ(SelectClipRgn(live, region), ERROR);
    EXPECT_EQ(GetRgnBox(region, &r), ERROR);
    EXPECT_FALSE(PtInRegion(region, 1, 1));
    EXPECT_EQ(CreatePatternBrush(bitmap), nullptr);
    EXPECT_EQ(SaveDC(dc), 0);
    EXPECT_FALSE(RestoreDC(dc, -1));
    // A handle of another kind is as foreign as a stale one.
    EXPECT_FALSE(DeleteDC(reinterpret_cast<HDC>(GetStockObject(BLACK_PEN))));
    EXPECT_FALSE(win::gdi::IsLiveDC(dc));
    win::gdi::ReleaseSurfaceDC(dc); // ignored
    DeleteDC(live);
}

TEST(GdiObjects, SelectedObjectsAreNotDeleted)
{
    MemoryCanvas c(10, 10);
    HPEN pen = CreatePen(PS_SOLID, 1, kRed);
    HGDIOBJ old = SelectObject(c.dc(), pen);
    // A new memory DC starts with the stock black pen, so that is what the first selection
    // returns.
    EXPECT_EQ(old, GetStockObject(BLACK_PEN));
    EXPECT_FALSE(DeleteObject(pen));
    MoveToEx(c.dc(), 0, 0, nullptr);
    // LineTo leaves out its end point and paints x = 0 to 4, so pixel 2 proves that the refused
    // deletion left the pen usable.
    LineTo(c.dc(), 5, 0);
    EXPECT_EQ(c.At(2, 0), kRed);
    EXPECT_EQ(GetCurrentObject(c.dc(), OBJ_PEN), pen);
    // A saved state holds it too.
    const int saved = SaveDC(c.dc());
    // The pen is no longer current, but the state saved above would bring it back, so deletion
    // must still be refused.
    SelectObject(c.dc(), old);
    EXPECT_FALSE(DeleteObject(pen));
    RestoreDC(c.dc(), saved);
    EXPECT_EQ(GetCurrentObject(c.dc(), OBJ_PEN), pen);
    // RestoreDC used up the saved state and made the pen current again. After this selection
    // nothing holds it, and only then does DeleteObject succeed.
    SelectObject(c.dc(), old);
    EXPECT_TRUE(DeleteObject(pen));
    // Stock objects survive DeleteObject.
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));
    // The deletion above reports success without doing anything, so the handle must still describe
    // a brush.
    EXPECT_EQ(GetObjectType(GetStockObject(BLACK_BRUSH)), static_cast<DWORD>(OBJ_BRUSH));
    // A bitmap lives in one DC at a time.
    HDC other = CreateCompatibleDC(nullptr);
    // The bitmap is still selected into the canvas's own DC, which is why a second DC is refused.
    EXPECT_EQ(SelectObject(other, c.bitmap()), nullptr);
    DeleteDC(other);
}

TEST(GdiObjects, GetObjectDescribesEachKind)
{
    MemoryCanvas c(10, 10);
    HBITMAP compatible = CreateCompatibleBitmap(c.dc(), 33, 7);
    BITMAP bm {};
    ASSERT_EQ(GetObject(compatible, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 33);
    EXPECT_EQ(bm.bmHeight, 7);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    DeleteObject(compatible);
    // A fresh memory DC holds a monochrome bitmap, so its compatible bitmaps are monochrome, as on Windows.
    HDC fresh = CreateCompatibleDC(nullptr);
    HBITMAP mono = CreateCompatibleBitmap(fresh, 8, 8);
    GetObject(mono, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    DeleteObject(mono);
    DeleteDC(fresh);

    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    // A positive height makes the bitmap bottom-up: the first row in memory is the lowest one on
    // screen.
    info.bmiHeader.biWidth = 5;
    info.bmiHeader.biHeight = 3;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(c.dc(), &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(dib, nullptr);
    ASSERT_NE(bits, nullptr);
    DIBSECTION ds {};
    ASSERT_EQ(GetObject(dib, sizeof ds, &ds), static_cast<int>(sizeof ds));
    // Five pixels of 3 bytes make 15, and rows are padded to a multiple of four bytes, giving 16.
    EXPECT_EQ(ds.dsBm.bmWidthBytes, 16);
    EXPECT_EQ(ds.dsBmih.biBitCount, 24);
    // Bits written by the program show in the GDI, and GDI drawing shows in the bits (bottom-up rows).
    auto* bytes = static_cast<uint8_t*>(bits);
    // With three bottom-up rows, y = 0 is stored as row 2, at byte 32. Pixels are stored as blue,
    // green, red, so red is byte 2 of the pixel.
    bytes[2 * 16 + 2] = 0xFF; // top row, first pixel: red
    HDC dibDc = CreateCompatibleDC(c.dc());
    HGDIOBJ old = SelectObject(dibDc, dib);
    EXPECT_EQ(GetPixel(dibDc, 0, 0), kRed);
    SetPixel(dibDc, 4, 2, kBlue); // bottom row, last pixel
    // y = 2 is stored as row 0, and pixel 4 starts at byte 4 * 3 = 12 with its blue byte.
    EXPECT_EQ(bytes[4 * 3], 0xFF);
    // The bitmap has to be out of the DC before it can be deleted.
    SelectObject(dibDc, old);
    DeleteDC(dibDc);
    DeleteObject(dib);

    LOGBRUSH lb {};
    HBRUSH hatch = CreateHatchBrush(HS_CROSS, kBlue);
    ASSERT_EQ(GetObject(hatch, sizeof lb, &lb), static_cast<int>(sizeof lb));
    EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_HATCHED));
    EXPECT_EQ(lb.lbHatch, static_cast<ULONG_PTR>(HS_CROSS));
    DeleteObject(hatch);
    // Without a buffer GetObject returns the size it would need; the same query on a stale handle
    // gives 0.
    EXPECT_EQ(GetObject(GetStockObject(BLACK_PEN), 0, nullptr), static_cast<int>(sizeof(LOGPEN)));
}

TEST(GdiObjects, BadSizesFailCleanly)
{
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(CreateBitmap(-1, 5, 1, 32, nullptr), nullptr);
    // Each side fits an int, but the image would take 100000 * 100000 * 4 bytes, 40 billion, far
    // beyond 32 bits.
    EXPECT_EQ(CreateBitmap(100000, 100000, 1, 32, nullptr), nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(dc, 1 << 20, 1 << 20), nullptr);
    // Zero sizes give the 1 x 1 monochrome bitmap, as on Windows.
    HBITMAP empty = CreateCompatibleBitmap(dc, 0, 0);
    BITMAP bm {};
    ASSERT_NE(empty, nullptr);
    GetObject(empty, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 1);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 70000;
    info.bmiHeader.biHeight = 70000;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    // Starts as a non-null value so that the check below proves the failing call itself resets the
    // pointer.
    void* bits = reinterpret_cast<void*>(1);
    EXPECT_EQ(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
    // The size is made small and valid again, so that 7 bits per pixel is the only reason left to
    // fail.
    info.bmiHeader.biBitCount = 7;
    info.bmiHeader.biWidth = 4;
    info.bmiHeader.biHeight = 4;
    EXPECT_EQ(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(CreatePen(99, 1, 0), nullptr);
    EXPECT_EQ(CreateHatchBrush(42, 0), nullptr);
    EXPECT_FALSE(SetMapMode(dc, 99));
    // The mode is set first because window extents only take effect in the scalable mapping modes.
    // There the extent is a divisor, so a zero width must be refused.
    SetMapMode(dc, MM_ANISOTROPIC);
    EXPECT_FALSE(SetWindowExtEx(dc, 0, 10, nullptr));
    // Left and top lie beyond right and bottom; such a rectangle is accepted, not treated as an
    // error.
    RECT inverted { 10, 10, 0, 0 };
    EXPECT_NE(FillRect(dc, &inverted, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 0);
    DeleteDC(dc);
}

TEST(GdiObjects, DeviceCapsAndSystemValues)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(4, 4, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASDISPLAY);
    // One screen size feeds both the device caps and the system metrics. It is state shared by the
    // whole process, so the later call with 1280 x 800 also decides what following code sees.
    win::gdi::SetScreenSize(1024, 768);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 1024);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
    win::gdi::SetScreenSize(1280, 800);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 1280);
    SelectObject(dc, old);
    // Possible only now that the earlier bitmap is back in the DC.
    DeleteObject(bitmap);
    DeleteDC(dc);

    struct Colour {
        int index;
        COLORREF value;
    };
    for (const Colour k : { Colour { COLOR_BTNFACE, RGB(212, 208, 200) }, Colour { COLOR_HIGHLIGHT, RGB(10, 36, 106) },
             Colour { COLOR_BTNSHADOW, RGB(128, 128, 128) }, Colour { COLOR_3DDKSHADOW, RGB(64, 64, 64) },
             Colour { COLOR_WINDOW, RGB(255, 255, 255) }, Colour { COLOR_INFOBK, RGB(255, 255, 225) },
             Colour { COLOR_ACTIVECAPTION, RGB(10, 36, 106) }, Colour { COLOR_GRADIENTACTIVECAPTION, RGB(166, 202, 240) },
             Colour { COLOR_DESKTOP, RGB(58, 110, 165) } }) {
        SCOPED_TRACE(k.index);
        EXPECT_EQ(GetSysColor(k.index), k.value);
        LOGBRUSH lb {};
        // The brush for a system colour must carry the same value that GetSysColor reports.
        GetObject(GetSysColorBrush(k.index), sizeof lb, &lb);
        EXPECT_EQ(lb.lbColor, k.value);
    }
    // System colour brushes behave like stock objects: deleting one reports success, yet the brush
    // stays usable.
    EXPECT_TRUE(DeleteObject(GetSysColorBrush(COLOR_BTNFACE)));
    EXPECT_NE(GetObjectType(GetSysColorBrush(COLOR_BTNFACE)), 0u);
    struct Metric {
        int index;
        int value;
    };
    for (const Metric k : { Metric { SM_CXVSCROLL, 16 }, Metric { SM_CXEDGE, 2 }, Metric { SM_CXFRAME, 4 },
             Metric { SM_CXDLGFRAME, 3 }, Metric { SM_CYCAPTION, 19 }, Metric { SM_CYMENU, 19 },
             Metric { SM_CXSMICON, 16 }, Metric { SM_CXICON, 32 }, Metric { SM_CXDOUBLECLK, 4 },
             Metric { SM_CXDRAG, 4 } }) {
        SCOPED_TRACE(k.index);
        EXPECT_EQ(GetSystemMetrics(k.index), k.value);
    }
}

} // namespace
