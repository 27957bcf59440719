// The tab control's geometry and caption fitting as pure functions, and the font its captions need.
#include "appcontrols/CoolTabCtrl.h"
#include "tests/appcontrols/RectPrinting.h"
#include "display/Text.h"
#include "win/gdi.h"
#include "win/image.h"
#include "win/window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Input and expected output of one ComputeLayout call: page is the frame, pages the area inside it
// where the pages go, and tabs one rectangle for each width, with inclusive right edges.
struct LayoutCase {
    const char* name;
    int style;
    int border;
    std::vector<int> widths;
    CRect page;
    CRect pages;
    std::vector<CRect> tabs;
};

TEST(CoolTabLayout, GeometryByStyle)
{
    const CRect client(0, 0, 200, 150);
    // The tab strip takes 23 pixels and the frame keeps 2 pixels from the other sides: 150 - 23 =
    // 127 with tabs at the bottom.
    const CRect bottomPage(2, 2, 198, 127);
    const CRect topPage(2, 23, 198, 148);
    const std::vector<CRect> bottomTabs = { CRect(6, 127, 99, 149), CRect(100, 127, 193, 149) };
    // Equal tabs ignore their natural widths: at the bottom 188 pixels give 94 each, at the top
    // 192 give 96 each. Natural widths 40 and 50 give 6 to 45 and 46 to 95. The border style
    // changes just the pages rectangle.
    const LayoutCase cases[] = {
        { "bottom, equal", 2 | 4, 1, { 10, 300 }, bottomPage, CRect(4, 4, 196, 125), bottomTabs },
        { "top and bottom: bottom wins", 1 | 2 | 4, 1, { 10, 300 }, bottomPage, CRect(4, 4, 196, 125), bottomTabs },
        { "top, equal", 1 | 4, 1, { 10, 300 }, topPage, CRect(4, 25, 196, 146),
            { CRect(2, 0, 97, 23), CRect(98, 0, 193, 23) } },
        { "bottom, natural widths that fit", 2, 1, { 40, 50 }, bottomPage, CRect(4, 4, 196, 125),
            { CRect(6, 127, 45, 149), CRect(46, 127, 95, 149) } },
        { "no tab bits: pages fill the client", 4, 1, { 40, 50 }, client, CRect(2, 2, 198, 148),
            { CRect(0, 0, 0, 0), CRect(0, 0, 0, 0) } },
        { "border style 2 insets by 3", 2 | 4, 2, { 1, 1 }, bottomPage, CRect(5, 5, 195, 124), bottomTabs },
        { "no border insets by 1", 2 | 4, 0, { 1, 1 }, bottomPage, CRect(3, 3, 197, 126), bottomTabs },
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CoolTabLayout layout = CCoolTabCtrl::ComputeLayout(client, c.style, c.border, c.widths);
        EXPECT_EQ(layout.page, c.page);
        EXPECT_EQ(layout.pages, c.pages);
        // Must stop the test on a mismatch, since the loop below indexes both lists with one
        // count.
        ASSERT_EQ(layout.tabs.size(), c.tabs.size());
        for (size_t i = 0; i < c.tabs.size(); ++i)
            EXPECT_EQ(layout.tabs[i], c.tabs[i]) << "tab " << i;
    }
}

TEST(CoolTabLayout, OverflowShrinksWideTabsToFillTheStripExactly)
{
    const CRect client(0, 0, 100, 80); // strip 88 wide
    struct Case {
        std::vector<int> natural;
    };
    // Each row is wider than 88 in total, by a single pixel in the case of 89. In 1, 1, 1, 500 the
    // narrow tabs take at most 3, so the last one has to get at least 85.
    const Case cases[] = { { { 60, 60, 60, 60 } }, { { 10, 200, 30, 90 } }, { { 1, 1, 1, 500 } }, { { 89 } },
        { { 23, 23, 23, 23, 23 } } };
    for (const Case& c : cases) {
        const CoolTabLayout layout = CCoolTabCtrl::ComputeLayout(client, 2, 1, c.natural);
        int x = 6;
        for (size_t i = 0; i < c.natural.size(); ++i) {
            const CRect& tab = layout.tabs[i];
            EXPECT_EQ(tab.left, x) << "tab " << i;
            // The right edge is inclusive, hence the + 1, and the next tab starts one pixel after
            // it.
            const int width = tab.right - tab.left + 1;
            EXPECT_LE(width, c.natural[i]) << "tab " << i;
            x += width;
        }
        EXPECT_EQ(x, 6 + 88); // the row ends exactly at the strip's right edge
    }
    // Narrow tabs keep their natural width; the left-over goes to the shrunk ones from the left.
    const CoolTabLayout layout = CCoolTabCtrl::ComputeLayout(client, 2, 1, { 10, 200, 30, 90 });
    // The tab of 10 stays, which leaves 88 - 10 = 78 for three tabs, 26 each. The one of 30 is
    // above that share and so shrinks too.
    const int expected[] = { 10, 26, 26, 26 };
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(layout.tabs[i].Width() + 1, expected[i]) << "tab " << i;
}

TEST(CoolTabLayout, DegenerateSizesLayOutWithoutNegativeWidths)
{
    // The strip is 12 pixels narrower than the client, so these widths would give -12, -7 and 0
    // without a lower limit.
    for (const CRect& client : { CRect(0, 0, 0, 0), CRect(0, 0, 5, 5), CRect(0, 0, 12, 30) }) {
        for (int style : { 1, 2, 1 | 4, 2 | 4 }) {
            const CoolTabLayout layout = CCoolTabCtrl::ComputeLayout(client, style, 1, { 0, 40, 1000 });
            // With inclusive edges an empty tab has its right edge one less than its left, which
            // counts as width 0.
            for (const CRect& tab : layout.tabs)
                EXPECT_GE(tab.right - tab.left + 1, 0);
        }
    }
}

TEST(CoolTabLayout, CutCharactersNeverSplitsAMultiByteCharacter)
{
    struct Case {
        const char* text;
        int n;
        const char* expected;
    };
    // A Chinese character here takes three bytes in UTF-8, so cutting 2 from the mixed text
    // removes four bytes and leaves the a. Cutting more characters than there are gives an empty
    // string.
    const Case cases[] = {
        { "Project", 2, "Proje" },
        { "项目设备", 2, "项目" },
        { "a项b", 1, "a项" },
        { "a项b", 2, "a" },
        { "项", 2, "" },
        { "X", 2, "" },
        { "", 2, "" },
        { "ab", 0, "ab" },
    };
    for (const Case& c : cases)
        EXPECT_STREQ(CCoolTabCtrl::CutCharacters(c.text, c.n), c.expected) << c.text << " less " << c.n;
}

// A memory DC with the control's font selected.
class FontCanvas {
public:
    FontCanvas()
    {
        // The negative height asks for a character height of 12 pixels, without the internal
        // leading a positive value would include.
        m_font.CreateFont(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_STROKE_PRECIS,
            CLIP_STROKE_PRECIS, DRAFT_QUALITY, VARIABLE_PITCH, "宋体");
        m_dc.CreateCompatibleDC(nullptr);
        m_old = m_dc.SelectObject(&m_font);
    }
    // The old font goes back before the members are destroyed, so m_font is no longer selected
    // when it is deleted.
    ~FontCanvas() { m_dc.SelectObject(m_old); }
    CDC* dc() { return &m_dc; }
    // The length passed is in bytes, not characters; a Chinese caption counts three for each
    // character.
    int Extent(const char* text) { return m_dc.GetTextExtent(text, static_cast<int>(strlen(text))).cx; }

private:
    CFont m_font;
    CDC m_dc;
    CFont* m_old = nullptr;
};

// Checks the byte pattern, which is what a cut inside a character would break.
bool IsValidUtf8(const std::string& s)
{
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The lead byte tells the length: 0xE9 shifted right by 4 is 14, so three bytes. A
        // continuation byte in this place gives 0 and fails.
        const size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        // The second test catches a last character whose remaining bytes were cut off, before they
        // are read.
        if (n == 0 || i + n > s.size())
            return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        i += n;
    }
    return true;
}

TEST(CoolTabLayout, CaptionFitting)
{
    FontCanvas canvas;
    const char* const longCaption = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"; // 30 characters
    struct Case {
        const char* name;
        const char* caption;
        int width;
        const char* expected;
        bool clipped;
    };
    // Widths are measured with the same canvas, so the cases hold whatever font is really
    // selected. Two characters go at a time until the text fits, then two more for the dots:
    // Project, Proje, Pro... The long caption stops after ten cuts with 10 characters and ends
    // with 8.
    const Case cases[] = {
        { "fits", "Project", canvas.Extent("Project"), "Project", false },
        { "one cut, then two more and dots", "Project", canvas.Extent("Proje"), "Pro...", false },
        { "ten cuts and still too wide: clipped", longCaption, 1, "ABCDEFGH...", true },
        { "CJK cut on characters", "项目设备项目", canvas.Extent("项目设"), "...", false },
        { "CJK cut once", "项目设备项目", canvas.Extent("项目设备"), "项目...", false },
        { "one character", "X", 1, "...", true },
        { "negative width", "Device", -5, "...", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CoolTabCaptionFit fit = CCoolTabCtrl::FitCaption(canvas.dc(), c.caption, c.width);
        EXPECT_STREQ(fit.text, c.expected);
        EXPECT_EQ(fit.clipped, c.clipped);
        EXPECT_TRUE(IsValidUtf8(fit.text.GetString()));
    }
}

TEST(CoolTabLayout, NaturalWidthIsExtentPlusNinePlusEighteenWithAnIcon)
{
    FontCanvas canvas;
    for (const char* caption : { "Project", "Device", "项目", "設備", "" }) {
        CCoolTabItem item;
        item.m_strCaption = caption;
        EXPECT_EQ(item.GetTabWidth(canvas.dc()), canvas.Extent(caption) + 9) << caption;
        // A system icon loaded with a null instance is shared, so it is not destroyed. Setting it
        // on the same item leaves 18 more pixels as the icon's whole share: 9 + 18 = 27.
        item.m_hIcon = ::LoadIcon(nullptr, IDI_APPLICATION);
        ASSERT_NE(item.m_hIcon, nullptr);
        EXPECT_EQ(item.GetTabWidth(canvas.dc()), canvas.Extent(caption) + 27) << caption;
    }
}

TEST(CoolTabLayout, ChineseCaptionsHaveRealGlyphs)
{
    EXPECT_TRUE(display::FaceCoversText("宋体", "项目设备項目設備"));
    // One character without a glyph is enough to make the whole text count as not covered.
    EXPECT_FALSE(display::FaceCoversText("宋体", "项\U0010FFFD")); // a character no installed font has
    // The control font measures CJK captions with real advances, not zero-width or box glyphs.
    FontCanvas canvas;
    EXPECT_GT(canvas.Extent("项目"), canvas.Extent("i"));
}

} // namespace
