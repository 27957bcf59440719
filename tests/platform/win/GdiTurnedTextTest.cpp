// Turned text: a font's escapement turns TextOut, ExtTextOut and DrawText about their reference point; in
// GM_ADVANCED the orientation turns the characters apart from the baseline; measuring stays upright, as Windows
// answers for a turned font.
#include "GdiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace gditest;

namespace {

HFONT Turned(int escapement, int orientation, int height = -16)
{
    return CreateFont(height, 0, escapement, orientation, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
}

struct Ink {
    std::vector<POINT> points;
};

// Draws text at (x, y) with the font and returns the black pixels.
Ink Draw(MemoryCanvas& canvas, HFONT font, int x, int y, const char* text, int mode = GM_COMPATIBLE)
{
    canvas.Fill(kWhite);
    const HGDIOBJ old = SelectObject(canvas.dc(), font);
    SetGraphicsMode(canvas.dc(), mode);
    SetBkMode(canvas.dc(), TRANSPARENT);
    SetTextColor(canvas.dc(), kBlack);
    TextOut(canvas.dc(), x, y, text, static_cast<int>(std::strlen(text)));
    SelectObject(canvas.dc(), old);
    Ink ink;
    for (int yy = 0; yy < 200; ++yy)
        for (int xx = 0; xx < 200; ++xx)
            if (canvas.At(xx, yy) == kBlack)
                ink.points.push_back({ xx, yy });
    return ink;
}

// Quarter turns move every pixel exactly: (dx, dy) from the reference point goes to (dy, -dx - 1) at 90 degrees.
TEST(GdiTurnedText, QuarterTurnsMoveEveryPixelAboutTheReferencePoint)
{
    MemoryCanvas canvas(200, 200);
    const HFONT upright = Turned(0, 0);
    const Ink base = Draw(canvas, upright, 100, 100, "Turn");
    ASSERT_GT(base.points.size(), 40u);
    struct Case {
        int tenths;
        POINT (*move)(int dx, int dy);
    };
    const Case cases[] = {
        { 900, [](int dx, int dy) { return POINT { dy, -dx - 1 }; } },
        { 1800, [](int dx, int dy) { return POINT { -dx - 1, -dy - 1 }; } },
        { 2700, [](int dx, int dy) { return POINT { -dy - 1, dx }; } },
        { -900, [](int dx, int dy) { return POINT { -dy - 1, dx }; } },
        { 3600, [](int dx, int dy) { return POINT { dx, dy }; } },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.tenths);
        const HFONT font = Turned(k.tenths, k.tenths);
        const Ink turned = Draw(canvas, font, 100, 100, "Turn");
        EXPECT_EQ(turned.points.size(), base.points.size());
        int misplaced = 0;
        for (const POINT& p : base.points) {
            const POINT q = k.move(p.x - 100, p.y - 100);
            misplaced += canvas.At(100 + q.x, 100 + q.y) != kBlack;
        }
        EXPECT_EQ(misplaced, 0);
        DeleteObject(font);
    }
    DeleteObject(upright);
}

TEST(GdiTurnedText, ObliqueTurnsKeepTheInkAndTurnItsExtent)
{
    MemoryCanvas canvas(200, 200);
    const HFONT upright = Turned(0, 0);
    const HFONT oblique = Turned(450, 450);
    const Ink base = Draw(canvas, upright, 40, 150, "Oblique");
    const RECT a = canvas.InkBounds(kWhite);
    const Ink turned = Draw(canvas, oblique, 40, 150, "Oblique");
    const RECT b = canvas.InkBounds(kWhite);
    // Nearest-pixel sampling keeps the amount of ink within a fifth.
    EXPECT_NEAR(static_cast<double>(turned.points.size()), static_cast<double>(base.points.size()),
        base.points.size() / 5.0);
    // A long line at 45 degrees rises as far as it runs.
    const int run = b.right - b.left;
    const int rise = b.bottom - b.top;
    EXPECT_NEAR(run, rise, 6);
    EXPECT_NEAR(run, (a.right - a.left + a.bottom - a.top) / std::sqrt(2.0), 8);
    EXPECT_LT(b.bottom, 150 + 16);
    DeleteObject(upright);
    DeleteObject(oblique);
}

// In GM_COMPATIBLE the escapement turns the characters too and the orientation is ignored; in GM_ADVANCED the
// orientation turns each character on an upright baseline.
TEST(GdiTurnedText, TheGraphicsModeDecidesWhatTheOrientationDoes)
{
    MemoryCanvas canvas(200, 200);
    const HFONT upright = Turned(0, 0);
    const HFONT standing = Turned(0, 900);
    Draw(canvas, upright, 20, 80, "MMMM");
    const RECT a = canvas.InkBounds(kWhite);
    Draw(canvas, standing, 20, 80, "MMMM", GM_COMPATIBLE);
    const RECT compatible = canvas.InkBounds(kWhite);
    EXPECT_TRUE(EqualRect(&a, &compatible));
    Draw(canvas, standing, 20, 80, "MMMM", GM_ADVANCED);
    const RECT b = canvas.InkBounds(kWhite);
    // Four upright-advancing characters, each standing on its side: as wide as before, each taller than wide.
    EXPECT_NEAR(b.right - b.left, a.right - a.left, 14);
    EXPECT_GT(b.bottom - b.top, (a.bottom - a.top) / 2);
    EXPECT_LT(b.bottom, 80 + 1);
    EXPECT_FALSE(EqualRect(&a, &b));

    EXPECT_EQ(SetGraphicsMode(canvas.dc(), 3), 0);
    EXPECT_EQ(SetGraphicsMode(canvas.dc(), GM_ADVANCED), GM_ADVANCED);
    const int saved = SaveDC(canvas.dc());
    SetGraphicsMode(canvas.dc(), GM_COMPATIBLE);
    RestoreDC(canvas.dc(), saved);
    EXPECT_EQ(GetGraphicsMode(canvas.dc()), GM_ADVANCED);
    DeleteObject(upright);
    DeleteObject(standing);
}

// A turned font measures as if upright: extents, metrics and DT_CALCRECT run along its baseline.
TEST(GdiTurnedText, MeasuringStaysUpright)
{
    MemoryCanvas canvas(50, 50);
    const HFONT upright = Turned(0, 0);
    const HFONT turned = Turned(900, 900);
    auto measure = [&](HFONT font, SIZE& extent, TEXTMETRIC& tm, RECT& calc) {
        const HGDIOBJ old = SelectObject(canvas.dc(), font);
        GetTextExtentPoint32(canvas.dc(), "Caption title", 13, &extent);
        GetTextMetrics(canvas.dc(), &tm);
        calc = RECT { 0, 0, 0, 0 };
        DrawText(canvas.dc(), "Caption title", -1, &calc, DT_CALCRECT | DT_SINGLELINE);
        SelectObject(canvas.dc(), old);
    };
    SIZE e1 {}, e2 {};
    TEXTMETRIC t1 {}, t2 {};
    RECT c1 {}, c2 {};
    measure(upright, e1, t1, c1);
    measure(turned, e2, t2, c2);
    EXPECT_GT(e1.cx, e1.cy);
    EXPECT_EQ(e2.cx, e1.cx);
    EXPECT_EQ(e2.cy, e1.cy);
    EXPECT_EQ(t2.tmHeight, t1.tmHeight);
    EXPECT_EQ(t2.tmAscent, t1.tmAscent);
    EXPECT_EQ(t2.tmAveCharWidth, t1.tmAveCharWidth);
    EXPECT_TRUE(EqualRect(&c1, &c2));
    DeleteObject(upright);
    DeleteObject(turned);
}

// DrawText lays a line out upright in its rectangle and turns it about the line's top-left; the ellipsis and the
// clip follow the upright rectangle. A vertical caption passes the length along the text as the rectangle's width.
TEST(GdiTurnedText, DrawTextTurnsEachLineAboutItsTopLeft)
{
    MemoryCanvas canvas(200, 200);
    const HFONT turned = Turned(900, 900);
    const HGDIOBJ old = SelectObject(canvas.dc(), turned);
    SetBkMode(canvas.dc(), TRANSPARENT);
    SetTextColor(canvas.dc(), kBlack);
    SIZE extent {};
    GetTextExtentPoint32(canvas.dc(), "Vertical", 8, &extent);
    RECT r { 20, 0, 180, 170 };
    DrawText(canvas.dc(), "Vertical", -1, &r, DT_SINGLELINE | DT_BOTTOM | DT_END_ELLIPSIS);
    const RECT ink = canvas.InkBounds(kWhite);
    // The cell's top-left is (20, 170 - height): the text rises from there, its cell right of x = 20.
    EXPECT_GE(ink.left, 20);
    EXPECT_LE(ink.right, 20 + extent.cy);
    EXPECT_LE(ink.bottom, 170 - extent.cy + 1);
    EXPECT_NEAR(ink.top, 170 - extent.cy - extent.cx, 3);

    // A rectangle narrower than the text cuts it with "..." along its length.
    canvas.Fill(kWhite);
    RECT narrow { 20, 0, 20 + extent.cx / 2, 170 };
    DrawText(canvas.dc(), "Vertical", -1, &narrow, DT_SINGLELINE | DT_BOTTOM | DT_END_ELLIPSIS | DT_NOCLIP);
    const RECT cut = canvas.InkBounds(kWhite);
    EXPECT_LE(cut.bottom - cut.top, extent.cx / 2 + 1);
    EXPECT_GT(cut.bottom - cut.top, extent.cx / 4);

    // The upright rectangle clips: turned ink outside it is dropped.
    canvas.Fill(kWhite);
    RECT clipped { 20, 150, 200, 170 };
    DrawText(canvas.dc(), "Vertical", -1, &clipped, DT_SINGLELINE | DT_BOTTOM);
    EXPECT_EQ(canvas.Count(kBlack, 0, 0, 200, 150), 0);
    SelectObject(canvas.dc(), old);
    DeleteObject(turned);
}

// Opaque text fills its turned cell; ETO_OPAQUE fills the upright rectangle; TA_UPDATECP moves along the baseline.
TEST(GdiTurnedText, OpaqueCellsAndTheCurrentPositionTurnToo)
{
    MemoryCanvas canvas(200, 200);
    const HFONT turned = Turned(900, 900);
    const HGDIOBJ old = SelectObject(canvas.dc(), turned);
    SIZE extent {};
    GetTextExtentPoint32(canvas.dc(), "Cell", 4, &extent);
    SetBkMode(canvas.dc(), OPAQUE);
    SetBkColor(canvas.dc(), kBlue);
    SetTextColor(canvas.dc(), kBlack);
    TextOut(canvas.dc(), 50, 150, "Cell", 4);
    RECT cell { 200, 200, -1, -1 };
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            if (canvas.At(x, y) == kBlue) {
                cell.left = std::min<LONG>(cell.left, x);
                cell.top = std::min<LONG>(cell.top, y);
                cell.right = std::max<LONG>(cell.right, x + 1);
                cell.bottom = std::max<LONG>(cell.bottom, y + 1);
            }
    const RECT expected { 50, 150 - extent.cx, 50 + extent.cy, 150 };
    EXPECT_TRUE(EqualRect(&cell, &expected));

    SetTextAlign(canvas.dc(), TA_UPDATECP);
    MoveToEx(canvas.dc(), 20, 180, nullptr);
    TextOut(canvas.dc(), 0, 0, "Cell", 4);
    POINT now {};
    GetCurrentPositionEx(canvas.dc(), &now);
    EXPECT_EQ(now.x, 20);
    EXPECT_EQ(now.y, 180 - extent.cx);
    SelectObject(canvas.dc(), old);
    DeleteObject(turned);
}

} // namespace
