// DrawState's texts (prefix underline, embossed disabled look) and a pattern brush made from a two-colour 8 x 8
// device-independent bitmap, as owner-drawn menus use them.
#include "GdiTestSupport.h"

#include "win/drawstate.h"
#include "win/sysparams.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace gditest;

namespace {

struct Font {
    explicit Font(HDC dc) : dc_(dc)
    {
        LOGFONT lf {};
        lf.lfHeight = -13;
        std::strcpy(lf.lfFaceName, "Tahoma");
        font_ = CreateFontIndirect(&lf);
        old_ = SelectObject(dc, font_);
    }
    ~Font()
    {
        SelectObject(dc_, old_);
        DeleteObject(font_);
    }
    HDC dc_;
    HFONT font_;
    HGDIOBJ old_;
};

bool SameCanvas(const MemoryCanvas& a, const MemoryCanvas& b, int cx, int cy)
{
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x)
            if (a.At(x, y) != b.At(x, y))
                return false;
    return true;
}

TEST(GdiDrawState, TextsDrawAsDrawTextDoesWithOrWithoutThePrefix)
{
    struct Case {
        UINT kind;
        UINT drawTextFormat;
    };
    for (const Case c : { Case { DST_PREFIXTEXT, 0u }, Case { DST_TEXT, static_cast<UINT>(DT_NOPREFIX) } }) {
        MemoryCanvas viaState(80, 24);
        MemoryCanvas viaText(80, 24);
        Font f1(viaState.dc());
        Font f2(viaText.dc());
        SetBkMode(viaState.dc(), TRANSPARENT);
        SetBkMode(viaText.dc(), TRANSPARENT);
        EXPECT_TRUE(DrawState(viaState.dc(), nullptr, nullptr, reinterpret_cast<LPARAM>("&File"), 0, 4, 3, 0, 0,
            c.kind | DSS_NORMAL));
        RECT r { 4, 3, 80, 24 };
        DrawText(viaText.dc(), "&File", -1, &r, DT_LEFT | DT_TOP | DT_SINGLELINE | c.drawTextFormat);
        EXPECT_GT(viaState.Count(kBlack, 0, 0, 80, 24), 0);
        EXPECT_TRUE(SameCanvas(viaState, viaText, 80, 24)) << "kind " << c.kind;
    }
    // The underline of the prefix text adds pixels the plain text has not.
    MemoryCanvas prefix(80, 24);
    MemoryCanvas plain(80, 24);
    Font f1(prefix.dc());
    Font f2(plain.dc());
    DrawState(prefix.dc(), nullptr, nullptr, reinterpret_cast<LPARAM>("&File"), 0, 4, 3, 0, 0, DST_PREFIXTEXT);
    DrawState(plain.dc(), nullptr, nullptr, reinterpret_cast<LPARAM>("File"), 4, 4, 3, 0, 0, DST_TEXT);
    EXPECT_GT(prefix.Count(kBlack, 0, 0, 80, 24), plain.Count(kBlack, 0, 0, 80, 24));
    // A length in wData draws only that many characters.
    MemoryCanvas cut(80, 24);
    Font f3(cut.dc());
    DrawState(cut.dc(), nullptr, nullptr, reinterpret_cast<LPARAM>("FileXYZ"), 4, 4, 3, 0, 0, DST_TEXT);
    EXPECT_TRUE(SameCanvas(cut, plain, 80, 24));
}

TEST(GdiDrawState, DisabledTextIsEmbossedAndTheDcIsLeftAsItWas)
{
    const COLORREF paper = RGB(200, 200, 100); // neither white nor grey, so both embossed colours show
    MemoryCanvas normal(80, 24, paper);
    MemoryCanvas disabled(80, 24, paper);
    Font f1(normal.dc());
    Font f2(disabled.dc());
    SetTextColor(disabled.dc(), RGB(0, 0, 255));
    SetBkColor(disabled.dc(), RGB(0, 255, 0));
    SetBkMode(disabled.dc(), OPAQUE);
    EXPECT_TRUE(DrawState(normal.dc(), nullptr, nullptr, reinterpret_cast<LPARAM>("&Save"), 0, 4, 3, 0, 0,
        DST_PREFIXTEXT));
    EXPECT_TRUE(DrawState(disabled.dc(), nullptr, nullptr, reinterpret_cast<LPARAM>("&Save"), 0, 4, 3, 0, 0,
        DST_PREFIXTEXT | DSS_DISABLED));
    const int ink = normal.Count(kBlack, 0, 0, 80, 24);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    // The shadow copy lies exactly where the normal text does, the highlight copy one pixel down and right peeks
    // out beside it; no text colour, no opaque background.
    EXPECT_EQ(disabled.Count(shadow, 0, 0, 80, 24), ink);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 80; ++x)
            if (normal.At(x, y) == kBlack) {
                ASSERT_EQ(disabled.At(x, y), shadow) << x << "," << y;
            }
    EXPECT_GT(disabled.Count(highlight, 0, 0, 80, 24), 0);
    EXPECT_EQ(disabled.Count(paper, 0, 0, 80, 24) + disabled.Count(shadow, 0, 0, 80, 24)
            + disabled.Count(highlight, 0, 0, 80, 24),
        80 * 24);
    EXPECT_EQ(disabled.Count(RGB(0, 0, 255), 0, 0, 80, 24), 0);
    EXPECT_EQ(disabled.Count(RGB(0, 255, 0), 0, 0, 80, 24), 0);
    EXPECT_EQ(GetTextColor(disabled.dc()), RGB(0, 0, 255));
    EXPECT_EQ(GetBkMode(disabled.dc()), OPAQUE);
    // A missing text draws nothing and fails.
    EXPECT_FALSE(DrawState(disabled.dc(), nullptr, nullptr, 0, 0, 4, 3, 0, 0, DST_TEXT));
}

TEST(GdiDrawState, APatternBrushFromATwoColourDibKeepsItsColourTable)
{
    struct MonoInfo {
        BITMAPINFOHEADER header;
        RGBQUAD colors[2];
    } info {};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = 8;
    info.header.biHeight = 8;
    info.header.biPlanes = 1;
    info.header.biBitCount = 1;
    info.header.biCompression = BI_RGB;
    info.colors[0] = RGBQUAD { 0x30, 0x20, 0x10, 0 }; // blue, green, red: RGB(0x10, 0x20, 0x30)
    info.colors[1] = RGBQUAD { 0xC0, 0xB0, 0xA0, 0 };
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(dib, nullptr);
    ASSERT_NE(bits, nullptr);
    for (int row = 0; row < 8; ++row) // rows of four bytes (DWORD aligned)
        static_cast<BYTE*>(bits)[row * 4] = (row % 2 == 0) ? 0xAA : 0x55;
    HBRUSH brush = CreatePatternBrush(dib);
    ASSERT_NE(brush, nullptr);
    DeleteObject(dib); // the brush keeps its own copy

    MemoryCanvas c(16, 16);
    SetTextColor(c.dc(), RGB(255, 0, 0)); // a monochrome device bitmap would take these; the table wins here
    SetBkColor(c.dc(), RGB(0, 255, 0));
    RECT all { 0, 0, 16, 16 };
    FillRect(c.dc(), &all, brush);
    DeleteObject(brush);
    const COLORREF first = RGB(0x10, 0x20, 0x30);
    const COLORREF second = RGB(0xA0, 0xB0, 0xC0);
    // Bottom-up rows: the first row of bits is y = 7, where the set bit of 0xAA (index 1) falls on x = 0.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(c.At(x, y), (x + y) % 2 == 1 ? second : first) << x << "," << y;
}

} // namespace
