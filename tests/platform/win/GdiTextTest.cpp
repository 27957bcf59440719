// Text: fonts from files, metrics, the height convention, DrawText's formats, byte decoding.
#include "GdiTestSupport.h"

#include "display/Text.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace gditest;

namespace {

// Checks how text is measured, laid out and drawn: the font files chosen for face names, the sign
// of the height, byte decoding, DrawText formats and alignment. TextCanvas is a MemoryCanvas with
// a font from Font selected and transparent text. Its Metrics and Width supply the numbers for
// many expectations, which then don't depend on the pixel sizes of one font. Drawn text is checked
// by counting black pixels or by comparing InkBounds on a white canvas with those measures.
HFONT Font(int height, const char* face = "MS Sans Serif", int weight = FW_NORMAL)
{
    return CreateFont(height, 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face);
}

struct TextCanvas : MemoryCanvas {
    TextCanvas(int w, int h, int height = -11, const char* face = "MS Sans Serif")
        : MemoryCanvas(w, h)
        , font(Font(height, face))
    {
        old = SelectObject(dc(), font);
        SetBkMode(dc(), TRANSPARENT);
    }
    ~TextCanvas()
    {
        // This runs before the base destructor, so the DC still exists, and the font leaves it
        // before being deleted.
        SelectObject(dc(), old);
        DeleteObject(font);
    }
    TEXTMETRIC Metrics() const
    {
        TEXTMETRIC tm {};
        GetTextMetrics(dc(), &tm);
        return tm;
    }
    int Width(const char* text) const
    {
        SIZE s {};
        GetTextExtentPoint32(dc(), text, static_cast<int>(std::strlen(text)), &s);
        return s.cx;
    }
    HFONT font;
    HGDIOBJ old;
};

TEST(GdiText, FacesMapToInstalledFiles)
{
    struct Case {
        const char* face;
        const char* file;
    };
    const Case cases[] = {
        { "Times New Roman", "LiberationSerif-Regular.ttf" },
        { "Arial", "LiberationSans-Regular.ttf" },
        { "MS Sans Serif", "LiberationSans-Regular.ttf" },
        { "MS Shell Dlg", "LiberationSans-Regular.ttf" },
        { "Tahoma", "LiberationSans-Regular.ttf" },
        { "Courier New", "LiberationMono-Regular.ttf" },
        { "宋体", "LiberationSans-Regular.ttf" },
        { "SimSun", "LiberationSans-Regular.ttf" },
        { "No Such Face", "LiberationSans-Regular.ttf" },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.face);
        const std::string path = display::FontFileForFace(k.face, FW_NORMAL, false, 0);
        ASSERT_FALSE(path.empty());
        // Only the name after the last slash is compared, so the font directory may differ between
        // machines. Without a slash, npos + 1 is 0 and the whole string is used.
        EXPECT_EQ(path.substr(path.rfind('/') + 1), k.file);
    }
    EXPECT_NE(display::FontFileForFace("Arial", FW_BOLD, false, 0).find("Bold"), std::string::npos);
}

TEST(GdiText, NegativeHeightIsTheCharacterHeightPositiveTheCell)
{
    TextCanvas negative(10, 10, -20);
    TextCanvas positive(10, 10, 20);
    const TEXTMETRIC n = negative.Metrics(), p = positive.Metrics();
    // A height of -20 asks for 20 units without the internal leading, so the whole cell comes out
    // taller; 20 asks for a cell of 20 with the leading included.
    EXPECT_EQ(n.tmHeight - n.tmInternalLeading, 20);
    EXPECT_EQ(p.tmHeight, 20);
    EXPECT_GT(n.tmHeight, p.tmHeight);
    EXPECT_EQ(n.tmAscent + n.tmDescent, n.tmHeight);
    // Absurd heights are clamped, never a failure or a huge allocation.
    for (int h : { 1000000000, -1000000000, 0 }) {
        SCOPED_TRACE(h);
        TextCanvas absurd(20, 20, h);
        EXPECT_GT(absurd.Metrics().tmHeight, 0);
        EXPECT_TRUE(TextOut(absurd.dc(), 0, 0, "W", 1));
    }
}

TEST(GdiText, Windows1252BytesAreDrawnAndMeasured)
{
    TextCanvas c(100, 30);
    // "\xE9" is not UTF-8 on its own: it is 'é' of Windows-1252, as "\xC3\xA9" is in UTF-8.
    EXPECT_EQ(c.Width("caf\xE9"), c.Width("caf\xC3\xA9"));
    EXPECT_GT(c.Width("caf\xE9"), c.Width("caf"));
    std::vector<display::TextChar> chars;
    // Five bytes give four characters: a, the lone 0x80 read as Windows-1252, the pair 0xC3 0xA9
    // read as UTF-8 with length 2, and the lone 0xFF.
    display::DecodeText("a\x80\xC3\xA9\xFF", 5, chars);
    ASSERT_EQ(chars.size(), 4u);
    EXPECT_EQ(chars[1].code, U'\u20AC');
    EXPECT_EQ(chars[2].code, U'\u00E9');
    EXPECT_EQ(chars[2].length, 2);
    EXPECT_EQ(chars[3].code, U'\u00FF');
    // CJK characters come from the fallback font and have ink.
    TextOut(c.dc(), 2, 2, "\xE4\xB8\xAD", 3);
    EXPECT_GT(c.Count(kBlack), 10);
}

TEST(GdiText, MarlettSymbolsAreSquaresDrawnByTheLayer)
{
    TextCanvas c(40, 40, -13, "Marlett");
    EXPECT_EQ(c.Width("r"), c.Metrics().tmHeight);
    EXPECT_EQ(c.Width("68"), 2 * c.Metrics().tmHeight);
    TextOut(c.dc(), 5, 5, "r", 1);
    const RECT ink = c.InkBounds(kWhite);
    EXPECT_GE(ink.left, 5);
    EXPECT_LE(ink.right, 5 + 13);
    EXPECT_GT(c.Count(kBlack), 8);
}

TEST(GdiText, DrawTextFormats)
{
    TextCanvas c(300, 200);
    const TEXTMETRIC tm = c.Metrics();
    const int line = tm.tmHeight;

    // DT_CALCRECT: one line keeps its width; word breaking keeps the rectangle's width and grows its height.
    RECT calc { 10, 10, 10, 10 };
    EXPECT_EQ(DrawText(c.dc(), "Node name", -1, &calc, DT_CALCRECT | DT_SINGLELINE), line);
    EXPECT_EQ(calc.right - calc.left, c.Width("Node name"));
    EXPECT_EQ(calc.bottom - calc.top, line);
    const int wordWidth = c.Width("alpha beta");
    // Two pixels more than "alpha beta" hold two words but not a third, so the four words break
    // into two lines.
    RECT wrap { 0, 0, wordWidth + 2, 0 };
    const int height = DrawText(c.dc(), "alpha beta alpha beta", -1, &wrap, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_EQ(height, 2 * line);
    EXPECT_EQ(wrap.bottom, 2 * line);
    EXPECT_LE(wrap.right, wordWidth + 2);
    RECT lines { 0, 0, 200, 0 };
    // A carriage return with its line feed is one break, so the text has three lines, not four.
    EXPECT_EQ(DrawText(c.dc(), "one\r\ntwo\nthree", -1, &lines, DT_CALCRECT), 3 * line);
    // A word wider than the rectangle widens it rather than being cut.
    RECT narrow { 0, 0, 5, 0 };
    DrawText(c.dc(), "Wide", -1, &narrow, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_EQ(narrow.right, c.Width("Wide"));

    // DT_END_ELLIPSIS: the text is cut and ends in "...", inside the rectangle.
    RECT cell { 10, 40, 10 + c.Width("Photoelectric"), 40 + line };
    DrawText(c.dc(), "Photoelectric Sensor Node", -1, &cell, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    const RECT ink = c.InkBounds(kWhite);
    EXPECT_GE(ink.left, cell.left);
    EXPECT_LE(ink.right, cell.right);
    // InkBounds scans the whole canvas, so earlier ink has to go before the next check.
    c.Fill(kWhite);

    // DT_SINGLELINE | DT_VCENTER | DT_CENTER centres the cell in the rectangle.
    RECT box { 0, 100, 300, 200 };
    // With vertical centring the result is the distance from the rectangle's top to the text's
    // bottom. For a line of 14 that is (100 - 14) / 2 + 14 = 57.
    const int offset = DrawText(c.dc(), "Mid", -1, &box, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    const int top = 100 + (100 - line) / 2;
    EXPECT_EQ(offset, top - 100 + line);
    const RECT mid = c.InkBounds(kWhite);
    EXPECT_GE(mid.top, top);
    EXPECT_LE(mid.bottom, top + line);
    EXPECT_NEAR((mid.left + mid.right) / 2, 150, 3);
    c.Fill(kWhite);

    // DT_RIGHT puts the text's end at the right edge.
    RECT right { 0, 0, 200, 50 };
    DrawText(c.dc(), "End", -1, &right, DT_SINGLELINE | DT_RIGHT);
    EXPECT_LE(c.InkBounds(kWhite).right, 200);
    EXPECT_GT(c.InkBounds(kWhite).left, 200 - c.Width("End") - 2);
    c.Fill(kWhite);

    // '&' underlines the next character unless DT_NOPREFIX; "&&" is one '&'.
    RECT open { 0, 0, 0, 0 };
    DrawText(c.dc(), "&Open", -1, &open, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(open.right, c.Width("Open"));
    RECT amp { 0, 0, 0, 0 };
    DrawText(c.dc(), "A&&B", -1, &amp, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(amp.right, c.Width("A&B"));
    RECT literal { 0, 0, 0, 0 };
    DrawText(c.dc(), "A&&B", -1, &literal, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(literal.right, c.Width("A&&B"));
    // The same word goes into two separate bands, so the extra black in the lower one is the
    // underline.
    RECT plain { 0, 0, 100, 40 }, prefixed { 0, 50, 100, 90 };
    DrawText(c.dc(), "Open", -1, &plain, DT_SINGLELINE);
    DrawText(c.dc(), "&Open", -1, &prefixed, DT_SINGLELINE);
    EXPECT_GT(c.Count(kBlack, 0, 50, 100, 90), c.Count(kBlack, 0, 0, 100, 40));
    c.Fill(kWhite);

    // Clipped to the rectangle unless DT_NOCLIP.
    RECT clipped { 0, 0, 5, 40 };
    DrawText(c.dc(), "Clipped text", -1, &clipped, DT_SINGLELINE);
    EXPECT_LE(c.InkBounds(kWhite).right, 5);
    RECT unclipped { 0, 50, 5, 90 };
    // No wipe is needed before this call: the earlier ink ends by column 5, so anything past
    // column 20 is new.
    DrawText(c.dc(), "Clipped text", -1, &unclipped, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_GT(c.InkBounds(kWhite).right, 20);

    // Tabs expand to eight average character widths.
    RECT tabs { 0, 0, 0, 0 };
    // The tab moves from the end of "a" to the first stop, so the width of "a" does not add to the
    // total.
    DrawText(c.dc(), "a\tb", -1, &tabs, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
    EXPECT_EQ(tabs.right, 8 * tm.tmAveCharWidth + c.Width("b"));
}

TEST(GdiText, MeasuresAndTextOutAgree)
{
    TextCanvas c(200, 40);
    int fit = 0;
    int dx[5] = {};
    SIZE size {};
    // The limit is exactly the width of "Nod", so 3 characters fit. The dx entries are running
    // totals from the start of the string, so the last one equals the full width.
    ASSERT_TRUE(GetTextExtentExPoint(c.dc(), "Nodes", 5, c.Width("Nod"), &fit, dx, &size));
    EXPECT_EQ(fit, 3);
    EXPECT_EQ(dx[4], size.cx);
    EXPECT_EQ(size.cx, c.Width("Nodes"));
    // The point (150, 30) is now the lower right corner of the cell, so the ink lies to the left
    // of it and above.
    SetTextAlign(c.dc(), TA_RIGHT | TA_BOTTOM);
    TextOut(c.dc(), 150, 30, "Nodes", 5);
    const RECT ink = c.InkBounds(kWhite);
    EXPECT_LE(ink.right, 150);
    EXPECT_GE(ink.left, 150 - size.cx);
    EXPECT_LE(ink.bottom, 30);
    // With TA_UPDATECP the coordinates passed to TextOut are ignored: drawing starts at the
    // current position, x = 10, and moves it on by the text's width.
    SetTextAlign(c.dc(), TA_LEFT | TA_TOP | TA_UPDATECP);
    MoveToEx(c.dc(), 10, 0, nullptr);
    TextOut(c.dc(), 0, 0, "Nodes", 5);
    POINT p {};
    GetCurrentPositionEx(c.dc(), &p);
    EXPECT_EQ(p.x, 10 + size.cx);
    char face[LF_FACESIZE] = {};
    EXPECT_GT(GetTextFace(c.dc(), LF_FACESIZE, face), 0);
    // The requested name is reported, although this face is drawn from a Liberation Sans file.
    EXPECT_STREQ(face, "MS Sans Serif");
}

} // namespace
