#include "afx/Dc.h"
#include "afx/GdiObject.h"
#include "afx/HandleMap.h"
#include "afx/WinApp.h"
#include "afx/Wnd.h"
#include "support/Harness.h"
#include "support/PixelGrab.h"
#include "support/Pump.h"

#include <gtest/gtest.h>

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGrey = RGB(212, 208, 200);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Made by global initialisers, before main and before anything of the display exists.
const CPen g_widePen(PS_SOLID, 3, kRed);
CFont& GlobalFont()
{
    static CFont font;
    return font;
}
const bool g_fontMade = GlobalFont().CreatePointFont(90, "Tahoma");

// A 32-bit memory DC of the given size, white.
class MemoryDC {
public:
    MemoryDC(int width, int height)
    {
        EXPECT_TRUE(dc.CreateCompatibleDC(nullptr));
        EXPECT_TRUE(bitmap.CreateBitmap(width, height, 1, 32, nullptr));
        // The handle, not the wrapper: a temporary wrapper does not outlive the next idle pass.
        old = static_cast<HBITMAP>(dc.SelectObject(&bitmap)->m_hObject);
        dc.FillSolidRect(0, 0, width, height, kWhite);
    }
    ~MemoryDC() { ::SelectObject(dc.m_hDC, old); }

    CDC dc;
    CBitmap bitmap;
    HBITMAP old = nullptr;
};

TEST(Dc, SelectObjectReturnsTheReplacedObjectOfItsOwnKind)
{
    MemoryDC mem(8, 8);
    CPen pen(PS_SOLID, 1, kRed);
    CBrush brush(kBlue);
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(100, "Arial"));

    // The DC's first objects are the stock ones, wrapped in temporaries of the right class.
    CPen* oldPen = mem.dc.SelectObject(&pen);
    ASSERT_NE(oldPen, nullptr);
    EXPECT_TRUE(oldPen->IsKindOf(RUNTIME_CLASS(CPen)));
    EXPECT_EQ(oldPen->m_hObject, ::GetStockObject(BLACK_PEN));
    CBrush* oldBrush = mem.dc.SelectObject(&brush);
    ASSERT_NE(oldBrush, nullptr);
    EXPECT_EQ(oldBrush->m_hObject, ::GetStockObject(WHITE_BRUSH));
    CFont* oldFont = mem.dc.SelectObject(&font);
    ASSERT_NE(oldFont, nullptr);
    EXPECT_TRUE(oldFont->IsKindOf(RUNTIME_CLASS(CFont)));
    EXPECT_EQ(mem.dc.GetCurrentPen(), &pen); // a permanent object comes back as itself

    // Putting the old ones back returns ours.
    EXPECT_EQ(mem.dc.SelectObject(oldPen), &pen);
    EXPECT_EQ(mem.dc.SelectObject(oldBrush), &brush);
    EXPECT_EQ(mem.dc.SelectObject(oldFont), &font);
    CGdiObject* previous = mem.dc.SelectStockObject(NULL_BRUSH);
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(previous->m_hObject, ::GetStockObject(WHITE_BRUSH));
    EXPECT_GT(AfxTemporaryWrapperCount(), 0u);

    // The idle pass frees the wrappers, never the stock objects behind them.
    CWinApp app("DcTest");
    ::PostThreadMessage(::GetCurrentThreadId(), WM_NULL, 0, 0);
    testsupport::Pump();
    EXPECT_EQ(AfxTemporaryWrapperCount(), 0u);
    LOGPEN logPen {};
    EXPECT_EQ(::GetObject(::GetStockObject(BLACK_PEN), sizeof logPen, &logPen), static_cast<int>(sizeof logPen));
}

TEST(Dc, ObjectsMadeBeforeMainDraw)
{
    ASSERT_NE(g_widePen.m_hObject, nullptr);
    ASSERT_TRUE(g_fontMade);
    MemoryDC mem(20, 20);
    CPen* old = mem.dc.SelectObject(const_cast<CPen*>(&g_widePen));
    mem.dc.MoveTo(2, 10);
    mem.dc.LineTo(18, 10);
    mem.dc.SelectObject(old);
    EXPECT_EQ(mem.dc.GetPixel(10, 9), kRed); // three pixels wide, centred on the line
    EXPECT_EQ(mem.dc.GetPixel(10, 11), kRed);
    EXPECT_EQ(mem.dc.GetPixel(10, 13), kWhite);
    CFont* oldFont = mem.dc.SelectObject(&GlobalFont());
    TEXTMETRIC tm {};
    ASSERT_TRUE(mem.dc.GetTextMetrics(&tm));
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 12); // 9 points at 96 dots an inch
    mem.dc.SelectObject(oldFont);
}

TEST(Dc, FillSolidRectLeavesItsColourAsTheBackground)
{
    MemoryDC mem(20, 20);
    mem.dc.SetBkColor(kBlue);
    mem.dc.FillSolidRect(CRect(2, 2, 10, 10), kGrey);
    EXPECT_EQ(mem.dc.GetBkColor(), kGrey);
    EXPECT_EQ(mem.dc.GetPixel(2, 2), kGrey);
    EXPECT_EQ(mem.dc.GetPixel(9, 9), kGrey);
    EXPECT_EQ(mem.dc.GetPixel(10, 10), kWhite); // right and bottom edges are outside

    // Draw3dRect: top and left in one colour, right and bottom in the other, each a pixel wide.
    mem.dc.FillSolidRect(0, 0, 20, 20, kWhite);
    mem.dc.Draw3dRect(CRect(0, 0, 10, 8), kRed, kGreen);
    EXPECT_EQ(mem.dc.GetPixel(0, 0), kRed);
    EXPECT_EQ(mem.dc.GetPixel(8, 0), kRed);
    EXPECT_EQ(mem.dc.GetPixel(0, 6), kRed);
    EXPECT_EQ(mem.dc.GetPixel(9, 0), kGreen);
    EXPECT_EQ(mem.dc.GetPixel(9, 7), kGreen);
    EXPECT_EQ(mem.dc.GetPixel(0, 7), kGreen);
    EXPECT_EQ(mem.dc.GetPixel(5, 4), kWhite);
    EXPECT_EQ(mem.dc.GetPixel(10, 4), kWhite);
    EXPECT_EQ(mem.dc.GetBkColor(), kGreen);
}

TEST(Dc, FontsInPointsUseTheScreensNinetySixDots)
{
    struct Case {
        int tenths;
        LONG height;
    };
    for (const Case c : { Case { 80, -11 }, Case { 90, -12 }, Case { 100, -13 }, Case { 120, -16 } }) {
        CFont font;
        ASSERT_TRUE(font.CreatePointFont(c.tenths, "MS Sans Serif"));
        LOGFONT lf {};
        ASSERT_EQ(font.GetLogFont(&lf), static_cast<int>(sizeof lf));
        EXPECT_EQ(lf.lfHeight, c.height) << c.tenths;
        EXPECT_STREQ(lf.lfFaceName, "MS Sans Serif");
    }
    // Through a DC in MM_ANISOTROPIC, the height is in the DC's logical units.
    MemoryDC mem(4, 4);
    mem.dc.SetMapMode(MM_ANISOTROPIC);
    mem.dc.SetWindowExt(800, 560);
    mem.dc.SetViewportExt(1600, 1120);
    CFont scaled;
    ASSERT_TRUE(scaled.CreatePointFont(120, "Arial", &mem.dc));
    LOGFONT lf {};
    scaled.GetLogFont(&lf);
    EXPECT_EQ(lf.lfHeight, -8);
    // A name too long for LOGFONT is cut, not overrun.
    CFont longName;
    EXPECT_TRUE(longName.CreatePointFont(100, "A face name far longer than thirty-one characters"));
    longName.GetLogFont(&lf);
    EXPECT_EQ(std::string(lf.lfFaceName).size(), static_cast<size_t>(LF_FACESIZE - 1));
}

TEST(Dc, MappingOfPointsRectanglesAndSizes)
{
    MemoryDC mem(4, 4);
    mem.dc.SetMapMode(MM_ANISOTROPIC);
    EXPECT_EQ(mem.dc.SetWindowExt(800, 560), CSize(1, 1));
    mem.dc.SetViewportExt(1600, 1120);
    mem.dc.SetViewportOrg(10, 20);
    EXPECT_EQ(mem.dc.GetViewportOrg(), CPoint(10, 20));
    CPoint p(100, 50);
    mem.dc.LPtoDP(&p);
    EXPECT_EQ(p, CPoint(210, 120));
    CRect r(0, 0, 10, 10);
    mem.dc.LPtoDP(&r);
    EXPECT_EQ(r, CRect(10, 20, 30, 40));
    CSize s(10, -5);
    mem.dc.LPtoDP(&s);
    EXPECT_EQ(s, CSize(20, -10)); // sizes scale without the origin
    mem.dc.DPtoLP(&s);
    EXPECT_EQ(s, CSize(10, -5));
}

TEST(Dc, MemoryDcBitBltAndOwnership)
{
    MemoryDC source(10, 10);
    source.dc.FillSolidRect(0, 0, 5, 5, kRed);
    MemoryDC target(10, 10);
    EXPECT_TRUE(target.dc.BitBlt(2, 2, 5, 5, &source.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(target.dc.GetPixel(2, 2), kRed);
    EXPECT_EQ(target.dc.GetPixel(6, 6), kRed);
    EXPECT_EQ(target.dc.GetPixel(7, 7), kWhite);

    BITMAP bm {};
    ASSERT_EQ(source.bitmap.GetBitmap(&bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 10);
    EXPECT_EQ(bm.bmBitsPixel, 32);

    // A DC the object made is deleted with it; one it was only given stays.
    HDC made = nullptr;
    {
        CDC dc;
        ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
        made = dc.m_hDC;
        EXPECT_EQ(CDC::FromHandle(made), &dc);
        const int saved = dc.SaveDC();
        EXPECT_NE(saved, 0);
        dc.SetTextColor(kRed);
        EXPECT_TRUE(dc.RestoreDC(saved));
        EXPECT_NE(dc.GetTextColor(), kRed);
    }
    EXPECT_EQ(::GetDeviceCaps(made, BITSPIXEL), 0); // gone
    HDC kept = ::CreateCompatibleDC(nullptr);
    {
        CDC dc;
        dc.Attach(kept);
        EXPECT_EQ(dc.Detach(), kept);
    }
    EXPECT_NE(::GetDeviceCaps(kept, BITSPIXEL), 0);
    ::DeleteDC(kept);

    // A region wrapper.
    CRgn a, b, both;
    ASSERT_TRUE(a.CreateRectRgn(0, 0, 10, 10));
    ASSERT_TRUE(b.CreateRectRgn(5, 0, 15, 10));
    ASSERT_TRUE(both.CreateRectRgn(0, 0, 0, 0));
    EXPECT_EQ(both.CombineRgn(&a, &b, RGN_OR), SIMPLEREGION);
    CRect box;
    EXPECT_EQ(both.GetRgnBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, CRect(0, 0, 15, 10));
    both.OffsetRgn(CPoint(1, 1));
    EXPECT_TRUE(both.PtInRegion(15, 10));
    EXPECT_FALSE(both.PtInRegion(0, 0));
    EXPECT_FALSE(a.CreateRectRgn(1, 1, 2, 2)); // already holds one: refused, the new one not leaked
}

class CPaintedWnd : public CWnd {
public:
    afx_msg void OnPaint()
    {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, kBlue);
        m_paintRect = dc.m_ps.rcPaint;
    }
    CRect m_paintRect;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPaintedWnd, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

TEST(Dc, WindowDCsPaintTheWindow)
{
    CPaintedWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "painted", WS_POPUP | WS_VISIBLE, 50, 50, 40, 30, nullptr, nullptr));
    wnd.UpdateWindow();
    EXPECT_EQ(wnd.m_paintRect, CRect(0, 0, 40, 30));
    EXPECT_EQ(testsupport::ClientPixel(wnd.m_hWnd, 0, 0), kBlue);
    EXPECT_EQ(testsupport::ClientPixel(wnd.m_hWnd, 39, 29), kBlue);
    wnd.ValidateRect(nullptr);

    {
        CClientDC dc(&wnd);
        ASSERT_NE(dc.m_hDC, nullptr);
        EXPECT_EQ(dc.GetWindow(), &wnd);
        dc.FillSolidRect(0, 0, 10, 10, kRed);
    }
    EXPECT_EQ(testsupport::ClientPixel(wnd.m_hWnd, 5, 5), kRed);
    EXPECT_EQ(testsupport::ClientPixel(wnd.m_hWnd, 15, 15), kBlue);

    // A window that is gone gives no DC, and drawing on none fails quietly.
    HWND gone = wnd.m_hWnd;
    wnd.DestroyWindow();
    CWnd* stale = CWnd::FromHandle(gone);
    CPaintDC paint(stale);
    EXPECT_EQ(paint.m_hDC, nullptr);
    paint.FillSolidRect(0, 0, 5, 5, kRed);
    EXPECT_FALSE(paint.TextOut(0, 0, CString("x")));
}

} // namespace
