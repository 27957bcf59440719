// The text-effect static's rendering: ellipsis modes over characters, extrusion, turned fonts and the graphics
// mode, the 3-D outline and the dotted border, read back from the painted control.
#include "uikit/skinnedcontrols/TextEffectStatic.h"

#include "support/Harness.h"
#include "support/PixelGrab.h"
#include "support/Pump.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

struct Host {
    CWnd parent;
    CTextEffectStatic control;
    Host(int width, int height, int depth = 0, int mode = GM_COMPATIBLE, DWORD style = 0)
        : control(depth, mode, 0, 3)
    {
        parent.CreateEx(0, "Static", "host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(20, 20, 620, 420), nullptr, 0);
        control.Create("", WS_CHILD | WS_VISIBLE | style, CRect(10, 10, 10 + width, 10 + height), &parent, 1160);
        control.SetBkColor(kWhite, FALSE);
        control.SetTextColor(kBlack, FALSE);
    }
    ~Host() { parent.DestroyWindow(); }

    // The font of the wizard's headlines with another face, height and angle (redraw FALSE).
    void Font(const char* face, int height, int escapement = 0, int orientation = 0)
    {
        LOGFONT lf {};
        control.GetLogFont(&lf);
        lf.lfHeight = height;
        lf.lfWidth = 0;
        lf.lfWeight = FW_BOLD;
        lf.lfEscapement = escapement;
        lf.lfOrientation = orientation;
        std::strcpy(lf.lfFaceName, face);
        control.SetLogFont(lf, FALSE);
    }
    // The bounding box of the client pixels of one colour.
    CRect Box(COLORREF colour) const
    {
        CRect client;
        control.GetClientRect(&client);
        CRect box(client.right, client.bottom, -1, -1);
        for (int y = 0; y < client.bottom; ++y)
            for (int x = 0; x < client.right; ++x)
                if (testsupport::ClientPixel(control.m_hWnd, x, y) == colour) {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
        return box;
    }
    COLORREF At(int x, int y) const { return testsupport::ClientPixel(control.m_hWnd, x, y); }
};

// The width of one character of the fixed-width face, from an unshortened rendering: image = text + 1 + margins.
int CharWidth()
{
    Host h(500, 30);
    h.Font("Courier New", -12);
    h.control.SetText("ABCDEFGHIJ", TRUE);
    return (h.control.GetImageSize().cx - 5) / 10;
}

TEST(TextEffectRender, EllipsisModesCutCharactersUntilTheTextFits)
{
    const int c = CharWidth();
    ASSERT_GT(c, 3);
    struct Case {
        int mode;
        int width;
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        { 7, 6 * c + 1, "ABCDEFGHIJ", "ABCDEFGHIJ" }, // no ellipsis: shown whole, whatever the width
        { 4, 20 * c, "ABCDEFGHIJ", "ABCDEFGHIJ" },    // wide enough: nothing cut
        { 5, 20 * c, "ABCDEFGHIJ", "ABCDEFGHIJ" },
        { 6, 20 * c, "ABCDEFGHIJ", "ABCDEFGHIJ" },
        { 4, 6 * c + 1, "ABCDEFGHIJ", "...HIJ" },
        { 5, 6 * c + 1, "ABCDEFGHIJ", "A...IJ" },
        { 6, 6 * c + 1, "ABCDEFGHIJ", "ABC..." },
        { 4, 2 * c, "ABCDEFGHIJ", "..." }, // down to the dots alone
        { 5, 2 * c, "ABCDEFGHIJ", "..." },
        { 6, 2 * c, "ABCDEFGHIJ", "..." },
        // Two-byte characters are counted and cut whole.
        { 6, 6 * c + 1, "\xC3\x84\xC3\x96\xC3\x9C\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F\xC3\xA9\xC3\xA8\xC3\xAA",
            "\xC3\x84\xC3\x96\xC3\x9C..." },
        { 4, 6 * c + 1, "\xC3\x84\xC3\x96\xC3\x9C\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F\xC3\xA9\xC3\xA8\xC3\xAA",
            "...\xC3\xA9\xC3\xA8\xC3\xAA" },
        { 5, 6 * c + 1, "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC",
            "\xE2\x82\xAC...\xE2\x82\xAC\xE2\x82\xAC" },
        { 6, 0, "", "" }, // nothing to shorten
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.shown) + " mode " + std::to_string(k.mode));
        Host h(k.width, 30);
        h.Font("Courier New", -12);
        h.control.SetText(k.text, FALSE);
        EXPECT_TRUE(h.control.SetEllipsisMode(k.mode, TRUE));
        EXPECT_EQ(std::string(h.control.GetDisplayedText()), k.shown);
    }
    Host h(100, 30);
    EXPECT_FALSE(h.control.SetEllipsisMode(3, TRUE));
    EXPECT_FALSE(h.control.SetEllipsisMode(8, TRUE));
}

TEST(TextEffectRender, ExtrusionDrawsHalfToneCopiesUpLeftAndTheTextLast)
{
    Host flat(300, 60, 0);
    Host deep(300, 60, 3);
    for (Host* h : { &flat, &deep }) {
        h->Font("Arial", -24);
        h->control.SetTextColor(RGB(200, 0, 0), FALSE);
        h->control.SetText("Depth", TRUE);
    }
    testsupport::Pump();
    EXPECT_EQ(deep.control.GetImageSize().cx, flat.control.GetImageSize().cx + 3);
    EXPECT_EQ(deep.control.GetImageSize().cy, flat.control.GetImageSize().cy + 3);
    const CRect text = deep.Box(RGB(200, 0, 0));
    const CRect shadow = deep.Box(RGB(100, 0, 0));
    ASSERT_FALSE(text.IsRectEmpty());
    ASSERT_FALSE(shadow.IsRectEmpty());
    // The copies reach 3 pixels up and left of the text, which covers them where they overlap.
    EXPECT_EQ(text.left - shadow.left, 3);
    EXPECT_EQ(text.top - shadow.top, 3);
    EXPECT_EQ(text.Width(), flat.Box(RGB(200, 0, 0)).Width());
}

// A quarter turn exchanges the image's sides; in GM_ADVANCED the orientation decides the angle, in GM_COMPATIBLE
// the escapement. The turned text is drawn turned.
TEST(TextEffectRender, TurnedFontsTurnTheImage)
{
    Host upright(300, 300);
    upright.Font("Arial", -20);
    upright.control.SetText("Turned", TRUE);
    const CSize u = upright.control.GetImageSize();
    struct Case {
        const char* what;
        int mode;
        int escapement;
        int orientation;
        bool turned;
    };
    const Case cases[] = {
        { "compatible, escapement 900", GM_COMPATIBLE, 900, 900, true },
        { "compatible, orientation only", GM_COMPATIBLE, 0, 900, false },
        { "advanced, orientation 900", GM_ADVANCED, 0, 900, true },
        { "advanced, escapement only", GM_ADVANCED, 900, 0, false },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Host h(300, 300, 0, k.mode);
        h.Font("Arial", -20, k.escapement, k.orientation);
        h.control.SetText("Turned", TRUE);
        const CSize s = h.control.GetImageSize();
        if (k.turned) {
            // Width: the text's height + 1 + the side margins; height: its width + 1.
            EXPECT_EQ(s.cx, u.cy + 4);
            EXPECT_EQ(s.cy, u.cx - 4);
        } else {
            EXPECT_EQ(s, u);
        }
    }
    Host turned(300, 300);
    turned.Font("Arial", -20, 900, 900);
    turned.control.SetText("Turned", TRUE);
    testsupport::Pump();
    const CRect ink = turned.Box(kBlack);
    EXPECT_GT(ink.Height(), 2 * ink.Width());
}

// One stroke, raised: the highlight above and left of it, the shadow below and right; engraved: the other way round.
TEST(TextEffectRender, TheOutlineEdgesStrokesInItsTwoColours)
{
    constexpr COLORREF kLight = RGB(0, 200, 0);
    constexpr COLORREF kDark = RGB(0, 0, 200);
    for (const BOOL raised : { TRUE, FALSE }) {
        SCOPED_TRACE(raised ? "raised" : "engraved");
        Host h(200, 80);
        h.Font("Arial", -40);
        h.control.SetText("l", FALSE);
        h.control.Set3dOutline(TRUE, raised, kLight, kDark, TRUE);
        testsupport::Pump();
        const CRect stroke = h.Box(kBlack);
        ASSERT_GT(stroke.Height(), 20);
        const int row = stroke.CenterPoint().y;
        const int column = stroke.CenterPoint().x;
        int left = stroke.left;
        while (h.At(left, row) != kBlack)
            ++left;
        int right = stroke.right - 1;
        while (h.At(right, row) != kBlack)
            --right;
        const COLORREF above = raised ? kLight : kDark;
        const COLORREF below = raised ? kDark : kLight;
        EXPECT_EQ(h.At(left - 1, row), above);
        EXPECT_EQ(h.At(right + 1, row), below);
        EXPECT_EQ(h.At(column, stroke.top - 1), above);
        EXPECT_EQ(h.At(column, stroke.bottom), below);
    }
}

TEST(TextEffectRender, TheDottedBorderIsARingOfBlackDots)
{
    Host h(120, 40, 0, GM_COMPATIBLE, WS_BORDER);
    h.control.SetText("Border", TRUE);
    h.control.SetDottedBorder(TRUE);
    testsupport::Pump();
    const display::Raster window = testsupport::GrabWindow(h.control.m_hWnd, false);
    int black = 0;
    int changes = 0;
    for (int x = 0; x + 1 < window.width; ++x) {
        const bool a = testsupport::PixelOf(window, x, 0) == kBlack;
        const bool b = testsupport::PixelOf(window, x + 1, 0) == kBlack;
        black += a;
        changes += a != b;
    }
    EXPECT_GT(black, window.width / 4);
    EXPECT_LT(black, window.width * 3 / 4);
    EXPECT_GT(changes, window.width / 4);
    // The left edge is dotted too, and the client area keeps its text.
    int leftBlack = 0;
    for (int y = 0; y < window.height; ++y)
        leftBlack += testsupport::PixelOf(window, 0, y) == kBlack;
    EXPECT_GT(leftBlack, 0);
    EXPECT_LT(leftBlack, window.height);
}

// Bad input: absurd angles, depths and empty or huge texts render or fail cleanly.
TEST(TextEffectRender, AbsurdSettingsRenderOrFailCleanly)
{
    Host h(100, 30, 1 << 20);
    h.control.SetText("Deep", FALSE);
    EXPECT_FALSE(h.control.SetBkColor(kWhite, TRUE)); // the image would be too large: no image, no crash
    Host turned(100, 30);
    turned.Font("Arial", -12, 123456, -98765);
    turned.control.SetText(std::string(20000, 'x').c_str(), TRUE);
    Host empty(0, 0);
    EXPECT_TRUE(empty.control.SetText("", TRUE));
    testsupport::Pump();
}

} // namespace
