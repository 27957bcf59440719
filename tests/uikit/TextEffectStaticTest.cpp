// The text-effect static as the wizard's headlines use it: setters that refuse what is out of range and change
// nothing, face names up to the description's 31 bytes, the font description's round trip, the window text shown
// when no text was set, and the render message registered before main.
#include "uikit/skinnedcontrols/TextEffectStatic.h"

#include "support/Harness.h"
#include "support/PixelGrab.h"
#include "support/Pump.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

struct Host {
    CWnd parent;
    CTextEffectStatic control { 0, 1, 1, 4 };
    explicit Host(const char* windowText = "")
    {
        parent.CreateEx(0, "Static", "host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(40, 40, 440, 140), nullptr, 0);
        control.Create(windowText, WS_CHILD | WS_VISIBLE, CRect(10, 10, 390, 40), &parent, 1160);
    }
    ~Host() { parent.DestroyWindow(); }
};

TEST(TextEffectStatic, RegisteredBeforeMainOnceForAll)
{
    EXPECT_GE(g_uiPrepareBitmapMessage, 0xC000u);
    EXPECT_EQ(g_uiPrepareBitmapMessage, ::RegisterWindowMessage("_UIPREPARE_BITMAP_"));
}

TEST(TextEffectStatic, SettersRefuseWhatIsOutOfRange)
{
    Host h;
    CTextEffectStatic& c = h.control;
    ASSERT_TRUE(c.SetText("Headline", TRUE));
    const CSize before = c.GetImageSize();
    struct Case {
        const char* what;
        BOOL (CTextEffectStatic::*set)(int, BOOL);
        int value;
        BOOL expected;
    };
    const Case cases[] = {
        { "horizontal 3", &CTextEffectStatic::SetHorzAlignment, 3, FALSE },
        { "horizontal -1", &CTextEffectStatic::SetHorzAlignment, -1, FALSE },
        { "vertical 2", &CTextEffectStatic::SetVertAlignment, 2, FALSE },
        { "vertical 6", &CTextEffectStatic::SetVertAlignment, 6, FALSE },
        { "horizontal 2", &CTextEffectStatic::SetHorzAlignment, 2, TRUE },
        { "vertical 5", &CTextEffectStatic::SetVertAlignment, 5, TRUE },
    };
    for (const Case& k : cases)
        EXPECT_EQ((c.*k.set)(k.value, FALSE), k.expected) << k.what;
    EXPECT_EQ(c.GetImageSize(), before);

    // A face name fits the description with its terminating zero or is refused whole.
    const std::string name31(31, 'A');
    const std::string name32(32, 'B');
    EXPECT_TRUE(c.SetFaceName(name31.c_str(), FALSE));
    EXPECT_FALSE(c.SetFaceName(name32.c_str(), FALSE));
    LOGFONT lf {};
    ASSERT_TRUE(c.GetLogFont(&lf));
    EXPECT_EQ(std::string(lf.lfFaceName), name31);

    // The description comes back as it was set.
    lf.lfHeight = 15;
    lf.lfWidth = 0;
    lf.lfWeight = 700;
    lf.lfItalic = FALSE;
    std::strcpy(lf.lfFaceName, "Times New Roman");
    EXPECT_TRUE(c.SetLogFont(lf, FALSE));
    LOGFONT back {};
    ASSERT_TRUE(c.GetLogFont(&back));
    EXPECT_EQ(back.lfHeight, 15);
    EXPECT_EQ(back.lfWeight, 700);
    EXPECT_STREQ(back.lfFaceName, "Times New Roman");
}

// Without a text of its own the control shows its window text; setters with redraw FALSE draw nothing.
TEST(TextEffectStatic, AnEmptyTextShowsTheWindowText)
{
    Host h("From the template");
    CTextEffectStatic& c = h.control;
    const CSize shown = c.GetImageSize(); // rendered when the control got its size
    EXPECT_TRUE(c.SetText("", FALSE));
    EXPECT_TRUE(c.SetFaceName("Times New Roman", FALSE));
    EXPECT_EQ(c.GetImageSize(), shown);
    EXPECT_TRUE(c.SetBkColor(RGB(255, 255, 255), TRUE));
    EXPECT_EQ(std::string(c.GetDisplayedText()), "From the template");
    EXPECT_GT(c.GetImageSize().cx, 20);
    testsupport::Pump();
    int black = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 380; ++x)
            black += testsupport::ClientPixel(c.m_hWnd, x, y) == RGB(0, 0, 0);
    EXPECT_GT(black, 10);
}

} // namespace
