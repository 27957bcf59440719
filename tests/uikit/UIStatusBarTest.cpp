// The colour status bar: per-pane colours after SetIndicators, a pane in a colour of its own is owner-drawn and
// its text shows in that colour, the button-text colour makes it plain again.
#include "UikitFrame.h"

#include "support/PixelGrab.h"
#include "support/Pump.h"
#include "win/sysparams.h"

#include <gtest/gtest.h>

using namespace uikittest;
using testsupport::Pump;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);

// How many pixels of pane nPane show exactly this colour.
int PanePixels(CUIStatusBar& bar, int nPane, COLORREF colour)
{
    bar.Invalidate();
    bar.UpdateWindow();
    Pump();
    CRect pane;
    bar.GetItemRect(nPane, &pane);
    const display::Raster shown = testsupport::GrabWindow(bar.m_hWnd);
    int count = 0;
    for (int y = pane.top; y < pane.bottom; ++y)
        for (int x = pane.left; x < pane.right; ++x)
            count += testsupport::PixelOf(shown, x, y) == colour;
    return count;
}

TEST(UIStatusBar, SevenPanesStartInTheButtonTextColour)
{
    UikitApp a;
    CUIStatusBar& bar = a.frame->m_wndStatusBar;
    EXPECT_EQ(bar.GetCount(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(bar.GetPaneTextColor(i), ::GetSysColor(COLOR_BTNTEXT)) << i;
    EXPECT_EQ(bar.GetPaneTextColor(7), CLR_INVALID);
    EXPECT_EQ(bar.GetPaneText(3), CString(" Offline "));
}

TEST(UIStatusBar, AColouredPaneIsOwnerDrawnInItsColourAndButtonTextMakesItPlainAgain)
{
    UikitApp a;
    CUIStatusBar& bar = a.frame->m_wndStatusBar;
    const COLORREF btnText = ::GetSysColor(COLOR_BTNTEXT);
    ASSERT_TRUE(bar.SetPaneText(1, "System Channel", btnText, TRUE));
    EXPECT_EQ(bar.GetPaneStyle(1) & SBPS_OWNERDRAW, 0u);
    EXPECT_EQ(PanePixels(bar, 1, kRed), 0);

    ASSERT_TRUE(bar.SetPaneText(1, "System Channel", kRed, TRUE));
    EXPECT_EQ(bar.GetPaneStyle(1) & SBPS_OWNERDRAW, static_cast<UINT>(SBPS_OWNERDRAW));
    EXPECT_EQ(bar.GetPaneTextColor(1), kRed);
    EXPECT_EQ(bar.GetPaneText(1), CString("System Channel"));
    EXPECT_GT(PanePixels(bar, 1, kRed), 10);
    EXPECT_EQ(PanePixels(bar, 1, btnText), 0);
    EXPECT_EQ(PanePixels(bar, 2, kRed), 0);

    // A new text in the same colour keeps the pane as it is and shows the text.
    ASSERT_TRUE(bar.SetPaneText(1, "Ethernet Channel", kRed, TRUE));
    EXPECT_EQ(bar.GetPaneText(1), CString("Ethernet Channel"));
    EXPECT_GT(PanePixels(bar, 1, kRed), 10);

    ASSERT_TRUE(bar.SetPaneText(1, "Ethernet Channel", btnText, TRUE));
    EXPECT_EQ(bar.GetPaneStyle(1) & SBPS_OWNERDRAW, 0u);
    EXPECT_EQ(PanePixels(bar, 1, kRed), 0);
    EXPECT_GT(PanePixels(bar, 1, btnText), 10);
}

TEST(UIStatusBar, AnIndexTheBarDoesNotHaveChangesNothing)
{
    UikitApp a;
    CUIStatusBar& bar = a.frame->m_wndStatusBar;
    EXPECT_FALSE(bar.SetPaneText(7, "x", kRed, TRUE));
    EXPECT_FALSE(bar.SetPaneText(-1, "x", kRed, TRUE));
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(bar.GetPaneStyle(i) & SBPS_OWNERDRAW, 0u) << i;

    // A colour that is not plain RGB changes neither the text nor the colour.
    for (const COLORREF absurd : { CLR_INVALID, COLORREF(0xFF000000), COLORREF(0x01000005) }) {
        EXPECT_FALSE(bar.SetPaneText(1, "absurd", absurd, TRUE)) << absurd;
        EXPECT_EQ(bar.GetPaneTextColor(1), ::GetSysColor(COLOR_BTNTEXT));
        EXPECT_NE(bar.GetPaneText(1), CString("absurd"));
        EXPECT_EQ(bar.GetPaneStyle(1) & SBPS_OWNERDRAW, 0u);
    }

    // A bar whose indicators are set again starts over in the button-text colour.
    ASSERT_TRUE(bar.SetPaneText(2, "x", kRed, TRUE));
    ASSERT_TRUE(bar.SetIndicators(kIndicators, 4));
    EXPECT_EQ(bar.GetPaneTextColor(2), ::GetSysColor(COLOR_BTNTEXT));
    EXPECT_EQ(bar.GetPaneTextColor(4), CLR_INVALID);
}

} // namespace
