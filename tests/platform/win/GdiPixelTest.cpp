// Pixel rules of the GDI on memory DCs: line ends, rectangle bounds, wide pens, text cells, mapping modes,
// block transfers, XOR drawing.
#include "GdiTestSupport.h"

#include "win/sysparams.h"

#include <gtest/gtest.h>

using namespace gditest;

namespace {

// Draws lines, shapes, text and block transfers on in-memory bitmaps and compares single pixels,
// colour counts and ink bounds with exact GDI rules. A test builds a MemoryCanvas, draws through
// its DC and reads back through the same DC, so a mapping mode or clipping region set for drawing
// also applies to reading. Selected holds a GDI object in a DC for one scope, then puts the former
// object back before deleting its own, because a selected object must not be deleted. Declare it
// after its canvas, so that it is destroyed while the DC still exists.
struct Selected {
    Selected(HDC dc, HGDIOBJ object) : dc_(dc), object_(object), old_(SelectObject(dc, object)) {}
    ~Selected()
    {
        SelectObject(dc_, old_);
        DeleteObject(object_);
    }
    HDC dc_;
    HGDIOBJ object_;
    HGDIOBJ old_;
};

TEST(GdiPixels, LineLeavesItsEndPoint)
{
    MemoryCanvas c(40, 40);
    MoveToEx(c.dc(), 10, 10, nullptr);
    LineTo(c.dc(), 20, 10);
    EXPECT_EQ(c.At(10, 10), kBlack);
    EXPECT_EQ(c.At(19, 10), kBlack);
    EXPECT_EQ(c.At(20, 10), kWhite);
    EXPECT_EQ(c.Count(kBlack), 10);
    LineTo(c.dc(), 20, 20); // continues from the end point, which it now paints
    EXPECT_EQ(c.At(20, 10), kBlack);
    EXPECT_EQ(c.At(20, 19), kBlack);
    EXPECT_EQ(c.At(20, 20), kWhite);
    POINT p {};
    GetCurrentPositionEx(c.dc(), &p);
    EXPECT_EQ(p.x, 20);
    EXPECT_EQ(p.y, 20);

    MemoryCanvas d(40, 40);
    MoveToEx(d.dc(), 30, 30, nullptr);
    LineTo(d.dc(), 5, 5); // diagonal, drawn backwards
    EXPECT_EQ(d.At(30, 30), kBlack);
    EXPECT_EQ(d.At(6, 6), kBlack);
    EXPECT_EQ(d.At(5, 5), kWhite);
    // The line runs from 30 down to 6 on both axes, and 30 - 6 + 1 = 25.
    EXPECT_EQ(d.Count(kBlack), 25);
}

TEST(GdiPixels, RectangleAndFillRectStopShortOfRightAndBottom)
{
    MemoryCanvas c(40, 40);
    {
        Selected brush(c.dc(), CreateSolidBrush(kRed));
        Rectangle(c.dc(), 10, 10, 20, 15);
    }
    EXPECT_EQ(c.At(10, 10), kBlack);
    EXPECT_EQ(c.At(19, 14), kBlack);
    EXPECT_EQ(c.At(19, 10), kBlack);
    EXPECT_EQ(c.At(10, 14), kBlack);
    EXPECT_EQ(c.At(20, 12), kWhite);
    EXPECT_EQ(c.At(15, 15), kWhite);
    EXPECT_EQ(c.At(15, 12), kRed);
    EXPECT_EQ(c.InkBounds(kWhite).right, 20);
    EXPECT_EQ(c.InkBounds(kWhite).bottom, 15);

    // Without a pen the filled area is one pixel smaller.
    MemoryCanvas n(40, 40);
    // Stock objects are not the caller's to delete, so this pen is selected directly; Selected
    // would pass it to DeleteObject.
    SelectObject(n.dc(), GetStockObject(NULL_PEN));
    {
        Selected brush(n.dc(), CreateSolidBrush(kRed));
        Rectangle(n.dc(), 10, 10, 20, 15);
    }
    EXPECT_EQ(n.InkBounds(kWhite).left, 10);
    EXPECT_EQ(n.InkBounds(kWhite).right, 19);
    EXPECT_EQ(n.InkBounds(kWhite).bottom, 14);

    MemoryCanvas f(40, 40);
    HBRUSH red = CreateSolidBrush(kRed);
    RECT r { 10, 10, 20, 15 };
    FillRect(f.dc(), &r, red);
    DeleteObject(red);
    EXPECT_EQ(f.Count(kRed), 50);
    EXPECT_EQ(f.At(19, 14), kRed);
    EXPECT_EQ(f.At(20, 14), kWhite);
    EXPECT_EQ(f.At(19, 15), kWhite);
    // A system colour index plus one stands for a brush.
    RECT face { 0, 0, 2, 2 };
    // The added one keeps colour index 0 distinct from a null handle. No brush is created here, so
    // none is deleted.
    FillRect(f.dc(), &face, reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_BTNFACE + 1)));
    EXPECT_EQ(f.At(0, 0), RGB(212, 208, 200));
}

TEST(GdiPixels, WidePensAreCentredWithRoundEnds)
{
    struct Case {
        int width;
        int firstRow;
        int lastRow;
    };
    // The first row is 20 - width / 2 in integer division, and the last is that plus width - 1.
    // Width 4 gives rows 18 to 21, so an even pen has its extra row above the line.
    for (const Case k : { Case { 5, 18, 22 }, Case { 4, 18, 21 }, Case { 3, 19, 21 }, Case { 2, 19, 20 } }) {
        SCOPED_TRACE(k.width);
        MemoryCanvas c(80, 40);
        Selected pen(c.dc(), CreatePen(PS_SOLID, k.width, kBlack));
        MoveToEx(c.dc(), 20, 20, nullptr);
        LineTo(c.dc(), 60, 20);
        EXPECT_EQ(c.At(40, k.firstRow), kBlack);
        EXPECT_EQ(c.At(40, k.lastRow), kBlack);
        EXPECT_EQ(c.At(40, k.firstRow - 1), kWhite);
        EXPECT_EQ(c.At(40, k.lastRow + 1), kWhite);
        // Centre pixels of both ends are covered by the round caps.
        EXPECT_EQ(c.At(20, 20), kBlack);
        EXPECT_EQ(c.At(60, 20), kBlack);
    }
    MemoryCanvas c(80, 40);
    Selected pen(c.dc(), CreatePen(PS_SOLID, 9, kBlack));
    MoveToEx(c.dc(), 20, 20, nullptr);
    LineTo(c.dc(), 60, 20);
    EXPECT_EQ(c.At(16, 20), kBlack); // the cap reaches 4 pixels past the end
    EXPECT_EQ(c.At(15, 20), kWhite);
    EXPECT_EQ(c.At(16, 16), kWhite); // and is round, not square
    EXPECT_EQ(c.At(64, 20), kBlack);
}

TEST(GdiPixels, OpaqueTextFillsTheCellWithTheBackgroundColour)
{
    MemoryCanvas c(120, 40);
    Selected font(c.dc(), CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial"));
    SIZE size {};
    ASSERT_TRUE(GetTextExtentPoint32(c.dc(), "Wg", 2, &size));
    TEXTMETRIC tm {};
    ASSERT_TRUE(GetTextMetrics(c.dc(), &tm));
    EXPECT_EQ(size.cy, tm.tmHeight);
    SetBkColor(c.dc(), kBlue);
    SetBkMode(c.dc(), OPAQUE);
    TextOut(c.dc(), 10, 5, "Wg", 2);
    // The blue cell differs from white and so counts as ink, which makes these bounds the text
    // cell rather than the glyphs: (10, 5) plus the measured size.
    const RECT ink = c.InkBounds(kWhite);
    EXPECT_EQ(ink.left, 10);
    EXPECT_EQ(ink.top, 5);
    EXPECT_EQ(ink.right, 10 + size.cx);
    EXPECT_EQ(ink.bottom, 5 + size.cy);
    EXPECT_EQ(c.At(10, 5), kBlue);
    EXPECT_GT(c.Count(kBlack), 10);

    MemoryCanvas t(120, 40);
    Selected font2(t.dc(), CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial"));
    SetBkColor(t.dc(), kBlue);
    SetBkMode(t.dc(), TRANSPARENT);
    TextOut(t.dc(), 10, 5, "Wg", 2);
    EXPECT_EQ(t.Count(kBlue), 0);
    // Text is drawn without antialiasing: only the text colour and the background.
    EXPECT_EQ(t.Count(kBlack) + t.Count(kWhite), 120 * 40);
}

TEST(GdiPixels, FillSolidRectLeavesItsColourForTheTextCell)
{
    // CDC::FillSolidRect: SetBkColor, then ExtTextOut with ETO_OPAQUE and no text.
    MemoryCanvas c(120, 40);
    const COLORREF grey = RGB(192, 192, 192);
    SetBkColor(c.dc(), grey);
    RECT area { 0, 0, 120, 40 };
    ExtTextOut(c.dc(), 0, 0, ETO_OPAQUE, &area, nullptr, 0, nullptr);
    EXPECT_EQ(c.Count(grey), 120 * 40);
    Selected font(c.dc(), CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "MS Sans Serif"));
    TextOut(c.dc(), 5, 5, "Scanner", 7);
    // A new DC draws text in opaque mode, so the cell is filled with the current background
    // colour. If the fill had not left grey there, the default white would show up here.
    EXPECT_EQ(c.Count(kWhite), 0);
    EXPECT_GT(c.Count(kBlack), 10);
}

TEST(GdiPixels, AnisotropicMappingScales800x560Onto1600x1120)
{
    MemoryCanvas c(1600, 1120);
    // The mode comes first, because the extents are ignored while a fixed mode such as MM_TEXT is
    // active.
    SetMapMode(c.dc(), MM_ANISOTROPIC);
    SetWindowExtEx(c.dc(), 800, 560, nullptr);
    SetViewportExtEx(c.dc(), 1600, 1120, nullptr);
    POINT corner { 800, 560 };
    LPtoDP(c.dc(), &corner, 1);
    EXPECT_EQ(corner.x, 1600);
    EXPECT_EQ(corner.y, 1120);
    // Odd pixels fall between logical units: 401 / 2 = 200.5 and 301 / 2 = 150.5, and the expected
    // 201 and 151 round the half up.
    POINT back { 401, 301 };
    DPtoLP(c.dc(), &back, 1);
    EXPECT_EQ(back.x, 201);
    EXPECT_EQ(back.y, 151);

    HBRUSH red = CreateSolidBrush(kRed);
    RECT r { 100, 100, 200, 150 };
    FillRect(c.dc(), &r, red);
    DeleteObject(red);
    // GetPixel takes logical coordinates too, so without this switch the checks below would read
    // at doubled positions.
    SetMapMode(c.dc(), MM_TEXT);
    EXPECT_EQ(c.At(200, 200), kRed);
    EXPECT_EQ(c.At(399, 299), kRed);
    EXPECT_EQ(c.At(400, 299), kWhite);
    EXPECT_EQ(c.At(399, 300), kWhite);
    EXPECT_EQ(c.Count(kRed, 190, 190, 410, 310), 200 * 100);

    // Lines stay one pixel wide; text grows with the scale.
    SetMapMode(c.dc(), MM_ANISOTROPIC);
    SetWindowExtEx(c.dc(), 800, 560, nullptr);
    SetViewportExtEx(c.dc(), 1600, 1120, nullptr);
    MoveToEx(c.dc(), 10, 400, nullptr);
    LineTo(c.dc(), 110, 400);
    Selected font(c.dc(), CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial"));
    SetBkMode(c.dc(), TRANSPARENT);
    TextOut(c.dc(), 300, 300, "Node", 4);
    SIZE logical {};
    GetTextExtentPoint32(c.dc(), "Node", 4, &logical);
    SetMapMode(c.dc(), MM_TEXT);
    SIZE plain {};
    GetTextExtentPoint32(c.dc(), "Node", 4, &plain);
    EXPECT_NEAR(logical.cy, plain.cy, 1); // measured in logical units, so about the same
    // The line goes from pixel 20 to 220 in row 800, which is 200 pixels if it is one row thick.
    // Ten rows are counted, so a pen scaled to two rows would give 400.
    EXPECT_EQ(c.Count(kBlack, 0, 795, 400, 805), 200);
    // In pixels the text is twice as tall as the 11-pixel font: ink reaches below row 600 + 16.
    EXPECT_GT(c.Count(kBlack, 600, 616, 600 + 2 * logical.cx + 4, 600 + 2 * logical.cy + 2), 5);
    EXPECT_EQ(c.Count(kBlack, 600 + 2 * logical.cx + 4, 590, 1600, 700), 0);
}

TEST(GdiPixels, MemoryDCAndBitBlt)
{
    MemoryCanvas src(20, 20, kRed);
    MemoryCanvas dst(60, 60);
    ASSERT_TRUE(BitBlt(dst.dc(), 30, 30, 10, 10, src.dc(), 5, 5, SRCCOPY));
    EXPECT_EQ(dst.Count(kRed), 100);
    EXPECT_EQ(dst.At(30, 30), kRed);
    EXPECT_EQ(dst.At(39, 39), kRed);
    EXPECT_EQ(dst.At(40, 39), kWhite);

    struct Case {
        DWORD rop;
        COLORREF expected; // source 0x00FF00FF-ish, destination as below
    };
    const COLORREF s = RGB(0xF0, 0x0F, 0xAA), d = RGB(0xCC, 0x33, 0x0F), pattern = RGB(0x12, 0x34, 0x56);
    // A COLORREF holds one byte per channel, so bitwise operators on whole values match the raster
    // operations: in red, 0xF0 & 0xCC gives 0xC0. A complement also sets the unused top byte,
    // hence the mask.
    const Case cases[] = {
        { SRCCOPY, s },
        { SRCAND, s & d },
        { SRCPAINT, s | d },
        { SRCINVERT, s ^ d },
        { NOTSRCCOPY, ~s & 0xFFFFFF },
        { DSTINVERT, ~d & 0xFFFFFF },
        { PATCOPY, pattern },
        { PATINVERT, pattern ^ d },
        { BLACKNESS, 0 },
        { WHITENESS, 0xFFFFFF },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.rop);
        MemoryCanvas from(4, 4, s);
        MemoryCanvas to(4, 4, d);
        Selected brush(to.dc(), CreateSolidBrush(pattern));
        BitBlt(to.dc(), 0, 0, 4, 4, from.dc(), 0, 0, k.rop);
        EXPECT_EQ(to.At(2, 2), k.expected);
    }

    // A monochrome source takes the destination's text colour for 0 and background colour for 1.
    HDC mono = CreateCompatibleDC(nullptr);
    // In memory 0x0080 is the bytes 0x80, 0x00, and the top bit of the first byte is the leftmost
    // pixel. So (0, 0) is 1 and (1, 0) is 0.
    const WORD bits[2] = { 0x0080, 0x0000 }; // rows are WORDs, first byte first: pixel (0,0) white
    HBITMAP monoBitmap = CreateBitmap(2, 2, 1, 1, bits);
    HGDIOBJ old = SelectObject(mono, monoBitmap);
    MemoryCanvas colour(2, 2);
    SetTextColor(colour.dc(), kBlue);
    SetBkColor(colour.dc(), kRed);
    BitBlt(colour.dc(), 0, 0, 2, 2, mono, 0, 0, SRCCOPY);
    EXPECT_EQ(colour.At(0, 0), kRed);
    EXPECT_EQ(colour.At(1, 0), kBlue);
    SelectObject(mono, old);
    DeleteObject(monoBitmap);
    DeleteDC(mono);

    // StretchBlt doubles pixels.
    MemoryCanvas small(2, 1);
    SetPixel(small.dc(), 0, 0, kRed);
    MemoryCanvas big(4, 2);
    StretchBlt(big.dc(), 0, 0, 4, 2, small.dc(), 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(big.At(1, 1), kRed);
    EXPECT_EQ(big.At(2, 0), kWhite);
}

TEST(GdiPixels, XorDrawingTwiceRestores)
{
    MemoryCanvas c(60, 60);
    HBRUSH red = CreateSolidBrush(kRed);
    RECT half { 0, 0, 30, 60 };
    FillRect(c.dc(), &half, red);
    DeleteObject(red);
    const int redBefore = c.Count(kRed);
    RECT focus { 5, 5, 50, 40 };
    DrawFocusRect(c.dc(), &focus);
    EXPECT_LT(c.Count(kRed), redBefore);
    DrawFocusRect(c.dc(), &focus);
    EXPECT_EQ(c.Count(kRed), redBefore);
    EXPECT_EQ(c.Count(kWhite), 60 * 60 - redBefore);

    // The halftone pattern brush of drag rectangles, with PATINVERT.
    const WORD halftone[8] = { 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA };
    HBITMAP pattern = CreateBitmap(8, 8, 1, 1, halftone);
    HBRUSH brush = CreatePatternBrush(pattern);
    DeleteObject(pattern); // the brush keeps its own copy
    HGDIOBJ old = SelectObject(c.dc(), brush);
    PatBlt(c.dc(), 10, 10, 40, 40, PATINVERT);
    // The monochrome brush takes the text colour, black, for 0 and the background colour, white,
    // for 1. XOR with black changes nothing and with white inverts. The counted region has 20 x 40
    // = 800 pixels, so 400 stay white.
    EXPECT_EQ(c.Count(kWhite, 30, 10, 50, 50), 400); // half of the white area inverted to black
    PatBlt(c.dc(), 10, 10, 40, 40, PATINVERT);
    SelectObject(c.dc(), old);
    DeleteObject(brush);
    EXPECT_EQ(c.Count(kRed), redBefore);

    SetROP2(c.dc(), R2_XORPEN);
    HPEN pen = CreatePen(PS_SOLID, 3, kBlue);
    old = SelectObject(c.dc(), pen);
    // The second pass repeats the same calls, so even a pixel hit by both segments where they meet
    // is flipped an even number of times in total.
    for (int k = 0; k < 2; ++k) {
        MoveToEx(c.dc(), 2, 2, nullptr);
        LineTo(c.dc(), 55, 40);
        LineTo(c.dc(), 5, 55);
    }
    SelectObject(c.dc(), old);
    DeleteObject(pen);
    EXPECT_EQ(c.Count(kRed), redBefore);
    RECT all { 0, 0, 60, 60 };
    InvertRect(c.dc(), &all);
    InvertRect(c.dc(), &all);
    EXPECT_EQ(c.Count(kRed), redBefore);
}

TEST(GdiPixels, Rop2ModesFollowTheirTruthTables)
{
    // Across the 24 bits all four pairings of pen bit and destination bit occur, so no two of the
    // sixteen modes give the same colour.
    const uint32_t p = 0x00F0CC, d = 0x0FAA33;
    // Ordered by mode number, which starts at 1. R2_XORPEN is 7 and reads entry 6, p ^ d =
    // 0x0F5AFF; R2_COPYPEN is 13 and reads entry 12, p.
    const uint32_t expected[16] = { 0, ~(p | d), ~p & d, ~p, p & ~d, ~d, p ^ d, ~(p & d), p & d, ~(p ^ d), d, ~p | d, p,
        p | ~d, p | d, 0xFFFFFF };
    for (int mode = R2_BLACK; mode <= R2_WHITE; ++mode) {
        SCOPED_TRACE(mode);
        MemoryCanvas c(4, 4, d);
        HPEN pen = CreatePen(PS_SOLID, 1, p);
        HGDIOBJ old = SelectObject(c.dc(), pen);
        SetROP2(c.dc(), mode);
        MoveToEx(c.dc(), 1, 1, nullptr);
        LineTo(c.dc(), 3, 1);
        SelectObject(c.dc(), old);
        DeleteObject(pen);
        EXPECT_EQ(c.At(1, 1), expected[mode - 1] & 0xFFFFFF);
        EXPECT_EQ(c.At(3, 1), d); // the end point is left alone
    }
}

TEST(GdiPixels, ClippingLimitsDrawing)
{
    MemoryCanvas c(50, 50);
    IntersectClipRect(c.dc(), 10, 10, 40, 40);
    // Leaves a 30 x 30 square with a 10 x 10 hole, so a fill reaches 900 - 100 = 800 pixels.
    ExcludeClipRect(c.dc(), 20, 20, 30, 30);
    HBRUSH red = CreateSolidBrush(kRed);
    // The width is 4000000000, more than a 32-bit signed integer holds, so right - left cannot be
    // computed in that type.
    RECT huge { -2000000000, -2000000000, 2000000000, 2000000000 };
    FillRect(c.dc(), &huge, red);
    // Pixels outside the region read as CLR_INVALID, which equals no colour, so the count covers
    // just the region.
    EXPECT_EQ(c.Count(kRed), 30 * 30 - 100);
    EXPECT_EQ(c.At(25, 25), CLR_INVALID); // outside the clipping region
    RECT box {};
    EXPECT_EQ(GetClipBox(c.dc(), &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.bottom, 40);
    // The first lies wholly in the hole. The second shares just the pixel (10, 10) with the
    // region.
    RECT inside { 21, 21, 29, 29 }, edge { 0, 0, 11, 11 };
    EXPECT_FALSE(RectVisible(c.dc(), &inside));
    EXPECT_TRUE(RectVisible(c.dc(), &edge));
    // A huge line and ellipse are clipped before anything loops.
    MoveToEx(c.dc(), -2000000000, 15, nullptr);
    LineTo(c.dc(), 2000000000, 15);
    // Row 15 lies above the hole, so the clip leaves columns 10 to 39, which is 30 pixels.
    EXPECT_EQ(c.Count(kBlack, 0, 15, 50, 16), 30);
    Ellipse(c.dc(), -100000000, -100000000, 100000000, 100000000);
    // A null region removes the clip, so the hole can be read again; it is white because the red
    // fill never reached it.
    SelectClipRgn(c.dc(), nullptr);
    EXPECT_EQ(c.At(25, 25), kWhite);
    EXPECT_EQ(GetClipBox(c.dc(), &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 50);

    // The clipping region and the text colour are both part of the saved state, so one RestoreDC
    // undoes the two changes below.
    const int saved = SaveDC(c.dc());
    IntersectClipRect(c.dc(), 0, 0, 5, 5);
    SetTextColor(c.dc(), kBlue);
    RestoreDC(c.dc(), saved);
    EXPECT_EQ(GetTextColor(c.dc()), kBlack);
    EXPECT_EQ(GetClipBox(c.dc(), &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 50);
    DeleteObject(red);
}

TEST(GdiPixels, ShapesStayInsideTheirBounds)
{
    MemoryCanvas c(100, 100);
    HBRUSH red = CreateSolidBrush(kRed);
    HGDIOBJ old = SelectObject(c.dc(), red);
    Ellipse(c.dc(), 10, 10, 50, 30);
    EXPECT_EQ(c.InkBounds(kWhite).left, 10);
    EXPECT_EQ(c.InkBounds(kWhite).right, 50);
    EXPECT_EQ(c.InkBounds(kWhite).top, 10);
    EXPECT_EQ(c.InkBounds(kWhite).bottom, 30);
    EXPECT_EQ(c.At(30, 20), kRed);
    EXPECT_EQ(c.At(10, 10), kWhite);
    // Fill brings its own brush, so the red one stays selected for the next shape. Without the
    // wipe InkBounds would still include the ellipse.
    c.Fill(kWhite);
    RoundRect(c.dc(), 10, 10, 60, 40, 10, 10);
    EXPECT_EQ(c.InkBounds(kWhite).right, 60);
    EXPECT_EQ(c.At(10, 10), kWhite);
    EXPECT_EQ(c.At(10, 25), kBlack);
    EXPECT_EQ(c.At(35, 25), kRed);
    c.Fill(kWhite);
    // The long side follows x + y = 60. The point (15, 15) sums to 30 and is inside; (45, 45) sums
    // to 90 and is outside.
    const POINT triangle[3] = { { 10, 10 }, { 50, 10 }, { 10, 50 } };
    Polygon(c.dc(), triangle, 3);
    EXPECT_EQ(c.At(15, 15), kRed);
    EXPECT_EQ(c.At(45, 45), kWhite);
    c.Fill(kWhite);
    // The last two points give radii from the centre (50, 50), and the sweep is counter-clockwise,
    // from the right (90, 50) to the top (50, 10).
    Pie(c.dc(), 10, 10, 90, 90, 90, 50, 50, 10); // the upper right quarter
    EXPECT_EQ(c.At(70, 30), kRed);
    EXPECT_EQ(c.At(30, 70), kWhite);
    c.Fill(kWhite);
    Arc(c.dc(), 10, 10, 90, 90, 90, 50, 50, 10);
    EXPECT_GE(c.Count(kBlack, 50, 0, 100, 50), 35); // a quarter of the 160-pixel circle
    // The opposite quarter must stay empty; a sweep in the other direction would draw through it.
    EXPECT_EQ(c.Count(kBlack, 0, 50, 100, 100), 0);
    SelectObject(c.dc(), old);
    DeleteObject(red);
}

} // namespace
