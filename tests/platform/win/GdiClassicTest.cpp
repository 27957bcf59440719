// The classic look's painter: edges in the system colours, frame-control glyphs, the focus rectangle.
#include "GdiTestSupport.h"

#include "win/classicpainter.h"
#include "win/sysparams.h"

#include <gtest/gtest.h>

using namespace gditest;

namespace {

TEST(GdiClassic, EdgesUseTheSystemColours)
{
    const COLORREF face = GetSysColor(COLOR_BTNFACE), light = GetSysColor(COLOR_3DLIGHT),
                   highlight = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW),
                   dark = GetSysColor(COLOR_3DDKSHADOW);
    // The colours are listed in the order a horizontal line through the rectangle meets them, from
    // the outer left to the outer right.
    struct Case {
        UINT edge;
        COLORREF outerTopLeft, innerTopLeft, innerBottomRight, outerBottomRight;
    };
    const Case cases[] = {
        { EDGE_RAISED, light, highlight, shadow, dark },
        { EDGE_SUNKEN, shadow, dark, light, highlight },
        { EDGE_ETCHED, shadow, highlight, shadow, highlight },
        { EDGE_BUMP, light, dark, light, dark },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.edge);
        MemoryCanvas c(20, 20, kRed);
        // Right and bottom are exclusive, so the outer ring lies at 2 and 17 and the inner one at
        // 3 and 16. BF_ADJUST then shrinks r by both rings: left 2 + 2 = 4, bottom 18 - 2 = 16.
        RECT r { 2, 2, 18, 18 };
        ASSERT_TRUE(DrawEdge(c.dc(), &r, k.edge, BF_RECT | BF_MIDDLE | BF_ADJUST));
        EXPECT_EQ(c.At(2, 2), k.outerTopLeft);
        // Row 5 is clear of the corners, where the horizontal and vertical edges meet.
        EXPECT_EQ(c.At(3, 5), k.innerTopLeft);
        EXPECT_EQ(c.At(16, 5), k.innerBottomRight);
        EXPECT_EQ(c.At(17, 5), k.outerBottomRight);
        EXPECT_EQ(c.At(17, 2), k.outerBottomRight); // bottom and right own the far corners
        EXPECT_EQ(c.At(10, 10), face);
        // One pixel outside the rectangle, the canvas must keep its own colour.
        EXPECT_EQ(c.At(1, 1), kRed);
        EXPECT_EQ(r.left, 4);
        EXPECT_EQ(r.bottom, 16);
    }
}

TEST(GdiClassic, FrameControlsDrawTheirGlyphs)
{
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    for (UINT part : { DFCS_CAPTIONCLOSE, DFCS_CAPTIONMIN, DFCS_CAPTIONMAX, DFCS_CAPTIONRESTORE }) {
        SCOPED_TRACE(part);
        MemoryCanvas c(16, 14);
        RECT r { 0, 0, 16, 14 };
        ASSERT_TRUE(DrawFrameControl(c.dc(), &r, DFC_CAPTION, part));
        // The counted area leaves out a two-pixel margin on each side, so the button's edges do
        // not add to the glyph. It is still wide enough to hold the glyph when the pushed state
        // shifts it.
        const int glyph = c.Count(kBlack, 2, 2, 14, 12);
        EXPECT_GT(glyph, 5);
        EXPECT_GT(c.Count(face), 60);
        MemoryCanvas pushed(16, 14);
        DrawFrameControl(pushed.dc(), &r, DFC_CAPTION, part | DFCS_PUSHED);
        EXPECT_EQ(pushed.Count(kBlack, 2, 2, 14, 12), glyph); // the same glyph, moved by a pixel
        MemoryCanvas disabled(16, 14);
        DrawFrameControl(disabled.dc(), &r, DFC_CAPTION, part | DFCS_INACTIVE);
        // An inactive glyph changes colour: no black may remain inside, and the shadow colour
        // takes its place.
        EXPECT_EQ(disabled.Count(kBlack, 2, 2, 14, 12), 0);
        EXPECT_GT(disabled.Count(GetSysColor(COLOR_BTNSHADOW), 2, 2, 14, 12), 0);
    }
    for (UINT part : { DFCS_SCROLLUP, DFCS_SCROLLDOWN, DFCS_SCROLLLEFT, DFCS_SCROLLRIGHT }) {
        SCOPED_TRACE(part);
        MemoryCanvas c(16, 16);
        RECT r { 0, 0, 16, 16 };
        DrawFrameControl(c.dc(), &r, DFC_SCROLL, part);
        EXPECT_GE(c.Count(kBlack, 3, 3, 13, 13), 10); // a filled triangle
    }
    MemoryCanvas grip(16, 16);
    RECT r { 0, 0, 16, 16 };
    DrawFrameControl(grip.dc(), &r, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
    EXPECT_GT(grip.Count(GetSysColor(COLOR_BTNSHADOW)), 10);
    // The grip belongs to the lower right corner, so the upper left must stay free of it.
    EXPECT_EQ(grip.Count(GetSysColor(COLOR_BTNSHADOW), 0, 0, 4, 4), 0);
    MemoryCanvas check(13, 13);
    RECT box { 0, 0, 13, 13 };
    DrawFrameControl(check.dc(), &box, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
    EXPECT_GT(check.Count(kBlack, 2, 2, 11, 11), 5);
}

TEST(GdiClassic, ScrollTrackIsAHalftone)
{
    MemoryCanvas c(8, 8, kRed);
    RECT r { 0, 0, 8, 8 };
    win::classic::DrawScrollTrack(c.dc(), r, false);
    // The 8 x 8 track has 64 pixels; 32 of each colour leaves none of the red background. Side
    // neighbours differing and diagonal ones matching make it a checkerboard.
    EXPECT_EQ(c.Count(GetSysColor(COLOR_BTNFACE)), 32);
    EXPECT_EQ(c.Count(GetSysColor(COLOR_BTNHIGHLIGHT)), 32);
    EXPECT_NE(c.At(0, 0), c.At(1, 0));
    EXPECT_EQ(c.At(0, 0), c.At(1, 1));
}

TEST(GdiClassic, ClippedExtTextOut)
{
    MemoryCanvas c(100, 30);
    HFONT font = CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    HGDIOBJ old = SelectObject(c.dc(), font);
    SetBkColor(c.dc(), kBlue);
    // The text starts at y = 0, above the clip, and four wide letters at this size run past its
    // right edge, so clipping is tested on more than one side.
    RECT clip { 10, 5, 30, 15 };
    ExtTextOut(c.dc(), 10, 0, ETO_CLIPPED | ETO_OPAQUE, &clip, "WWWW", 4, nullptr);
    // ETO_OPAQUE paints the whole clip rectangle blue, so everything that is not white should span
    // exactly that rectangle. A glyph pixel outside it would widen the bounds.
    const RECT ink = c.InkBounds(kWhite);
    EXPECT_EQ(ink.left, 10);
    EXPECT_EQ(ink.top, 5);
    EXPECT_EQ(ink.right, 30);
    EXPECT_EQ(ink.bottom, 15);
    // The font has to leave the DC first, since a selected object is not deleted.
    SelectObject(c.dc(), old);
    DeleteObject(font);
}

} // namespace
