// The Office skins' colour rules, colour arithmetic, gradients and frame buttons, under the classic palette.
#include "afx/afx.h"

#include "afx/Dc.h"
#include "afx/GdiObject.h"
#include "afx/Wnd.h"
#include "uikit/skins/Skins.h"
#include "win/input.h"
#include "win/resources.h"
#include "win/sysparams.h"
#include "win/uxtheme.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// A memory DC over a white bitmap of the given size, for pixel checks.
struct Canvas {
    CDC dc;
    CBitmap bitmap;
    CBitmap* old = nullptr;
    Canvas(int cx, int cy, COLORREF fill = RGB(255, 255, 255))
    {
        CClientDC screen(nullptr);
        dc.CreateCompatibleDC(&screen);
        bitmap.CreateCompatibleBitmap(&screen, cx, cy);
        old = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, cx, cy, fill);
    }
    ~Canvas() { dc.SelectObject(old); }
    COLORREF At(int x, int y) { return dc.GetPixel(x, y); }
};

// Sets one system colour for the life of the object.
struct SysColour {
    int index;
    COLORREF old;
    SysColour(int i, COLORREF c)
        : index(i)
        , old(::GetSysColor(i))
    {
        ::SetSysColors(1, &index, &c);
    }
    ~SysColour() { ::SetSysColors(1, &index, &old); }
};

// The stand-in theme for the life of the object.
struct Theme {
    explicit Theme(COLORREF highlight, COLORREF caption) { win::SetFakeTheme(true, { highlight, caption }); }
    ~Theme() { win::SetFakeTheme(false); }
};

TEST(SkinXP, ColourTableUnderTheClassicPalette)
{
    CSkinXP skin;
    CSkinColorScheme& s = skin;
    EXPECT_EQ(s.GetHotItemColor(), RGB(181, 189, 210));
    EXPECT_EQ(s.GetPressedItemColor(), RGB(132, 145, 180));
    EXPECT_EQ(s.GetMenuBackgroundColor(), RGB(248, 248, 247));
    EXPECT_EQ(s.GetToolbarBackgroundColor(), RGB(218, 215, 208));
    EXPECT_EQ(s.GetSeparatorColor(), RGB(166, 166, 166));
    EXPECT_EQ(s.GetGripperColor(), RGB(160, 160, 160));
    EXPECT_EQ(s.GetMiniFrameBorderColor(), RGB(119, 119, 119));
    EXPECT_EQ(s.GetMiniFrameInnerBorderColor(), s.GetToolbarBackgroundColor());
    EXPECT_EQ(s.GetMenuDisabledTextColor(), s.GetSeparatorColor());
    EXPECT_EQ(s.GetBorderColor(), RGB(128, 128, 128));
    EXPECT_EQ(s.GetDisabledTextColor(), ::GetSysColor(COLOR_GRAYTEXT));
    EXPECT_EQ(skin.GetStatusPaneBorderColor(), RGB(229, 220, 216));
    EXPECT_EQ(skin.GetDarkFaceColor(), RGB(204, 200, 192));
    EXPECT_EQ(skin.GetLightFaceColor(), RGB(254, 249, 240));

    // Nothing is cached: the next query answers the new system colour.
    const SysColour highlight(COLOR_HIGHLIGHT, RGB(0, 0, 255));
    EXPECT_EQ(s.GetHotItemColor(), RGB(178, 178, 255));
    EXPECT_EQ(s.GetHotItemBorderColor(), RGB(0, 0, 255));
}

TEST(SkinXP, ColourArithmeticClampsAndTruncates)
{
    EXPECT_EQ(CSkinXP::ShiftColor(RGB(5, 5, 5), -9, -9, -9), RGB(0, 0, 0));
    EXPECT_EQ(CSkinXP::ShiftColor(RGB(250, 250, 250), 38, 38, 38), RGB(255, 255, 255));
    EXPECT_EQ(CSkinXP::ShiftColor(RGB(10, 20, 30), 1, -2, 3), RGB(11, 18, 33));
    EXPECT_EQ(CSkinXP::ScaleColor(RGB(250, 100, 0), 1.2f, 1.2f, 1.2f), RGB(255, 120, 0));
    EXPECT_EQ(CSkinXP::ScaleColor(RGB(200, 200, 200), 0.5f, 0.25f, 1.0f), RGB(100, 50, 200));
    EXPECT_EQ(CSkinXP::BlendColors(RGB(200, 100, 50), RGB(255, 255, 255), 0, 1.0f, 0.0f, 0.0f), RGB(200, 100, 50));
    EXPECT_EQ(CSkinXP::BlendColors(RGB(200, 200, 200), RGB(200, 200, 200), 0, 1.0f, 1.0f, 0.0f), RGB(255, 255, 255));
    EXPECT_EQ(CSkinXP::BlendColors(RGB(200, 100, 50), 0, 0, 0.5f, 0.5f, 0.0f), RGB(100, 50, 25));
    EXPECT_EQ(CSkinXP::InvertColor(RGB(0, 128, 255)), RGB(255, 127, 0));
    EXPECT_EQ(CSkinXP::ShiftColor(0xFF00FF00, 0, 0, 0) >> 24, 0u); // the high byte never survives
}

TEST(Skin2003, WithoutAThemeTheColoursAreTheXpOnes)
{
    CSkin2003 skin;
    CSkinXP xp;
    CSkinColorScheme& s = skin;
    CSkinColorScheme& x = xp;
    EXPECT_EQ(s.GetHotItemColor(), x.GetHotItemColor());
    EXPECT_EQ(s.GetCheckedItemColor(), x.GetCheckedItemColor());
    EXPECT_EQ(s.GetPressedItemColor(), x.GetPressedItemColor());
    EXPECT_EQ(s.GetBorderColor(), RGB(166, 166, 166));
    EXPECT_EQ(s.GetFaceColor(), ::GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(s.GetMiniFrameInnerBorderColor(), s.GetFaceColor());
    EXPECT_EQ(skin.GetStatusBarTopColor(), ::GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(skin.GetStatusBarMiddleColor(), RGB(233, 231, 227));
    const COLORREF all[] = { s.GetHotItemColor(), s.GetCheckedItemColor(), s.GetPressedItemColor(),
        s.GetHotItemBorderColor(), s.GetMenuBackgroundColor(), s.GetMenuBorderColor(), s.GetToolbarBackgroundColor(),
        s.GetFaceColor(), s.GetInactiveTabTextColor(), s.GetSeparatorColor(), s.GetBorderColor(), s.GetGripperColor(),
        s.GetMiniFrameCaptionColor(), s.GetMiniFrameCaptionTextColor(), s.GetMiniFrameBorderColor(),
        s.GetMiniFrameInnerBorderColor(), s.GetDisabledTextColor(), s.GetMenuDisabledTextColor() };
    for (const COLORREF c : all)
        EXPECT_NE(c, RGB(141, 141, 141));
}

TEST(Skin2003, UnderAThemeFixedValuesAndThemeRulesAndEveryHandleClosed)
{
    const Theme theme(RGB(49, 106, 197), RGB(0, 84, 227));
    CSkin2003 skin; // finds the theme library now there
    CSkinColorScheme& s = skin;
    EXPECT_EQ(s.GetHotItemColor(), RGB(255, 238, 194));
    EXPECT_EQ(s.GetCheckedItemColor(), RGB(255, 192, 111));
    EXPECT_EQ(s.GetPressedItemColor(), RGB(254, 128, 62));
    EXPECT_EQ(s.GetMenuBackgroundColor(), RGB(246, 246, 246));
    EXPECT_EQ(s.GetDisabledTextColor(), RGB(141, 141, 141));
    EXPECT_EQ(s.GetMiniFrameCaptionColor(), RGB(49, 106, 197));                   // TH
    EXPECT_EQ(s.GetHotItemBorderColor(), RGB(0, 0, 128));                        // TC shifted (0, -84, -99)
    EXPECT_EQ(s.GetBorderColor(), RGB(24, 53, 98));                              // 0.5 TH
    EXPECT_EQ(skin.GetStatusBarMiddleColor(), RGB(172, 195, 231));               // 0.6 WINDOW + 0.4 TH
    EXPECT_EQ(s.GetInactiveTabTextColor(), ::GetSysColor(COLOR_BTNTEXT));

    const int before = win::OpenThemeHandleCount();
    for (int i = 0; i < 1000; ++i)
        s.GetFaceColor();
    EXPECT_EQ(win::OpenThemeHandleCount(), before);
    EXPECT_EQ(win::OpenThemeHandleCount(), 0);

    // Visual styles turned off: the very next query answers the plain colour.
    win::SetFakeTheme(false);
    EXPECT_EQ(s.GetHotItemColor(), RGB(181, 189, 210));
}

TEST(Skin2003, GradientBands)
{
    win::HidePseudoProc("msimg32.dll", "GradientFill", true);
    CSkin2003 bands;
    win::HidePseudoProc("msimg32.dll", "GradientFill", false);
    CSkin2003 system;
    ASSERT_FALSE(bands.HasGradientFill());
    ASSERT_TRUE(system.HasGradientFill());

    Canvas c(40, 20);
    const COLORREF from = RGB(0, 100, 200);
    const COLORREF to = RGB(200, 0, 100);
    EXPECT_TRUE(bands.GradientFillBands(&c.dc, CRect(0, 0, 10, 1), from, to, TRUE));
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(c.At(x, 0), from);
    EXPECT_EQ(c.At(0, 1), RGB(255, 255, 255));
    EXPECT_TRUE(bands.GradientFillBands(&c.dc, CRect(20, 0, 20, 10), from, to, FALSE)); // width 0
    EXPECT_EQ(c.At(20, 0), RGB(255, 255, 255));
    // Line i = from + (to - from) * i / n, truncated toward zero.
    bands.GradientFillBands(&c.dc, CRect(0, 5, 3, 8), RGB(0, 90, 60), RGB(30, 0, 90), TRUE);
    EXPECT_EQ(c.At(1, 5), RGB(0, 90, 60));
    EXPECT_EQ(c.At(1, 6), RGB(10, 60, 70));
    EXPECT_EQ(c.At(1, 7), RGB(20, 30, 80));
    bands.GradientFillBands(&c.dc, CRect(10, 10, 14, 12), RGB(0, 0, 0), RGB(255, 255, 255), FALSE);
    EXPECT_EQ(c.At(11, 11), RGB(63, 63, 63));
    EXPECT_EQ(c.At(13, 10), RGB(191, 191, 191));

    // The system gradient and the bands both carry the end colours on the end lines.
    for (CSkin2003* skin : { &bands, &system }) {
        Canvas g(16, 16);
        skin->GradientFill(&g.dc, CRect(0, 0, 16, 16), RGB(0, 0, 0), RGB(240, 240, 240), TRUE);
        EXPECT_EQ(g.At(5, 0), RGB(0, 0, 0));
        EXPECT_NEAR(GetRValue(g.At(5, 15)), 225, 1); // the last of 16 lines: 15/16 of the way
        EXPECT_LT(GetRValue(g.At(5, 4)), GetRValue(g.At(5, 10)));
    }

    // Four corners without the export: bands by shape.
    Canvas tall(4, 10);
    bands.GradientFill4(&tall.dc, CRect(0, 0, 4, 10), RGB(0, 0, 0), RGB(200, 200, 200), RGB(100, 0, 0), 0);
    EXPECT_EQ(tall.At(0, 9), RGB(0, 0, 0)); // narrower than high: left to right, top-left to top-right
    EXPECT_EQ(tall.At(2, 0), RGB(100, 100, 100));
    Canvas wide(10, 4);
    bands.GradientFill4(&wide.dc, CRect(0, 0, 10, 4), RGB(0, 0, 0), RGB(200, 200, 200), RGB(100, 0, 0), 0);
    EXPECT_EQ(wide.At(9, 0), RGB(0, 0, 0)); // otherwise top to bottom, top-left to bottom-left
    EXPECT_EQ(wide.At(0, 2), RGB(50, 0, 0));
    Canvas four(10, 10);
    EXPECT_TRUE(system.GradientFill4(&four.dc, CRect(0, 0, 10, 10), RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 255, 0),
        RGB(0, 0, 255)));
    EXPECT_NE(four.At(5, 5), RGB(255, 255, 255));
}

TEST(Skin2003, GripDotsPattern)
{
    CSkin2003 skin;
    Canvas c(12, 12, RGB(0, 0, 0));
    skin.DrawGripDots(&c.dc, CRect(0, 0, 8, 8), TRUE);
    const COLORREF dark = static_cast<CSkinColorScheme&>(skin).GetGripperColor();
    const COLORREF light = ::GetSysColor(COLOR_WINDOW);
    for (int y : { 0, 4, 8 }) {
        EXPECT_EQ(c.At(3, y), dark) << y;
        EXPECT_EQ(c.At(3, y + 1), dark) << y;
        EXPECT_EQ(c.At(3, y + 2), light) << y;
        EXPECT_EQ(c.At(3, y + 3), RGB(0, 0, 0)) << y;
    }
    EXPECT_EQ(c.At(8, 0), RGB(0, 0, 0)); // lines end before their end point
}

TEST(SkinXP, MaskedGlyphLeavesTheTransparentColourAlone)
{
    Canvas glyph(4, 4, RGB(255, 0, 255));
    glyph.dc.FillSolidRect(1, 1, 2, 2, RGB(10, 20, 30));
    glyph.dc.SelectObject(glyph.old);
    glyph.old = glyph.dc.SelectObject(&glyph.bitmap);
    Canvas target(6, 6, RGB(0, 200, 0));
    glyph.dc.SelectObject(glyph.old);
    CSkinXP::DrawMaskedGlyph(&glyph.bitmap, &target.dc, 1, 1, 4, 4, RGB(255, 0, 255));
    glyph.old = glyph.dc.SelectObject(&glyph.bitmap);
    EXPECT_EQ(target.At(1, 1), RGB(0, 200, 0));
    EXPECT_EQ(target.At(2, 2), RGB(10, 20, 30));
    EXPECT_EQ(target.At(3, 3), RGB(10, 20, 30));
    EXPECT_EQ(target.At(4, 4), RGB(0, 200, 0));
    EXPECT_EQ(target.At(0, 0), RGB(0, 200, 0));
}

// What a drawn frame button shows: its corner, a point of its fill inside the frame, and how many pixels of the
// button are in each colour.
struct Button {
    COLORREF corner;
    COLORREF fill;
    std::map<COLORREF, int> counts;
};

TEST(SkinXP, FrameButtonFillsAndGlyphsByCursorCaptureAndTint)
{
    CSkinXP skin;
    CSkinColorScheme& s = skin;
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, "Static", "", WS_POPUP | WS_VISIBLE, 100, 100, 120, 60, nullptr, 0));
    const CRect button(10, 10, 30, 28); // window coordinates of wnd
    const COLORREF back = RGB(0, 128, 0);
    const POINT inside { 100 + 20, 100 + 19 };
    const POINT outside { 100 + 80, 100 + 40 };
    auto draw = [&](POINT cursor, bool capture, BOOL tinted, BOOL second) {
        ::SetCursorPos(cursor.x, cursor.y);
        if (capture)
            wnd.SetCapture();
        Canvas c(40, 40, RGB(255, 0, 255));
        s.DrawFrameButton(&c.dc, button, DFCS_CAPTIONCLOSE, tinted, second, back, &wnd);
        if (capture)
            ::ReleaseCapture();
        Button b { c.At(button.left, button.top), c.At(button.left + 1, button.top + 1), {} };
        for (int y = button.top; y < button.bottom; ++y)
            for (int x = button.left; x < button.right; ++x)
                ++b.counts[c.At(x, y)];
        EXPECT_EQ(c.At(button.left - 1, button.top), RGB(255, 0, 255)) << "nothing outside the button";
        return b;
    };
    const COLORREF black = RGB(0, 0, 0);
    const COLORREF white = RGB(255, 255, 255);

    // Cursor outside: the plain background and a black glyph; with the second flag the glyph is inverted.
    Button plain = draw(outside, false, FALSE, FALSE);
    EXPECT_EQ(plain.corner, back);
    EXPECT_GT(plain.counts[black], 0);
    EXPECT_EQ(plain.counts[white], 0);
    Button second = draw(outside, false, FALSE, TRUE);
    EXPECT_EQ(second.corner, back);
    EXPECT_EQ(second.counts[white], plain.counts[black]);
    EXPECT_EQ(second.counts[black], 0);

    // Cursor inside: the hot fill framed in the hot border colour; captured, the pressed fill and an inverted glyph.
    Button hot = draw(inside, false, FALSE, FALSE);
    EXPECT_EQ(hot.corner, s.GetHotItemBorderColor());
    EXPECT_EQ(hot.fill, RGB(181, 189, 210));
    EXPECT_EQ(hot.counts[black], plain.counts[black]);
    Button pressed = draw(inside, true, FALSE, FALSE);
    EXPECT_EQ(pressed.corner, RGB(10, 36, 106));
    EXPECT_EQ(pressed.fill, RGB(132, 145, 180));
    EXPECT_EQ(pressed.counts[white], plain.counts[black]);
    EXPECT_EQ(pressed.counts[black], 0);

    // Tinted: the background stays, even under the cursor, and the glyph takes the background shifted down by 96,
    // or up by 64 with the second flag (which then no longer inverts).
    Button dark = draw(inside, false, TRUE, FALSE);
    EXPECT_EQ(dark.corner, back);
    EXPECT_EQ(dark.counts[RGB(0, 32, 0)], plain.counts[black]);
    Button light = draw(outside, false, TRUE, TRUE);
    EXPECT_EQ(light.corner, back);
    EXPECT_EQ(light.counts[RGB(64, 192, 64)], plain.counts[black]);
    EXPECT_EQ(light.counts[white], 0);
    wnd.DestroyWindow();
}

} // namespace
