// Help > About: the dialog, its version text and its link.
#include "StartupFixture.h"

#include "app/AboutDlg.h"
#include "resources/resource.h"
#include "support/DialogScript.h"
#include "support/PixelGrab.h"
#include "support/Pump.h"
#include "support/ShellRecorder.h"

namespace {

using namespace apptest;
using testsupport::DialogScript;

// How many pixels of the control show the colour.
int PixelsOf(HWND hwnd, COLORREF colour)
{
    // Only exact colour matches count, so blended edge pixels are left out.
    const display::Raster raster = testsupport::GrabWindow(hwnd);
    int count = 0;
    CRect client;
    ::GetClientRect(hwnd, &client);
    for (int y = 0; y < client.Height(); ++y)
        for (int x = 0; x < client.Width(); ++x)
            count += testsupport::PixelOf(raster, x, y) == colour;
    return count;
}

// A COLORREF holds blue in its high byte and red in its low one, so this is pure blue.
constexpr COLORREF kBlue = 0x00FF0000;
constexpr COLORREF kPurple = 0x00800080;

// Both steps are scripted before the command is sent, because SendMessage does not return until
// the modal dialog closes. The first step clicks the link, the second looks at the result in the
// same dialog and closes it.
TEST_F(StartupTest, AboutShowsTheVersionAndItsLinkOpensTheAddress)
{
    ASSERT_TRUE(StartProgram({ "/Embedding" })); // no splash to take the first click
    testsupport::Pump();
    int bluePixels = 0;
    DialogScript::Expect("About Veltrane", [&](DialogScript& dialog) {
        EXPECT_EQ(dialog.Text(IDC_VERSION), VELTRANE_VERSION_TEXT);
        EXPECT_EQ(dialog.Text(IDC_WEB_LINK), CAboutDlg::kWebAddress);
        const HWND link = dialog.Item(IDC_WEB_LINK);
        // Kept outside the lambda so that the second step can compare: the visited link must show
        // as many purple pixels as it had blue ones.
        bluePixels = PixelsOf(link, kBlue);
        EXPECT_GT(bluePixels, 10);
        EXPECT_EQ(PixelsOf(link, kPurple), 0);
        // The control fits its underlined text, so only the text is clickable: its lowest blue row is the line
        // under the whole text.
        CRect rect;
        ::GetClientRect(link, &rect);
        EXPECT_LT(rect.Width(), 200);
        const display::Raster raster = testsupport::GrabWindow(link);
        // Overwritten by each row that has blue in it, so the lowest such row remains.
        int underline = 0;
        for (int y = 0; y < rect.Height(); ++y) {
            int blue = 0;
            for (int x = 0; x < rect.Width(); ++x)
                blue += testsupport::PixelOf(raster, x, y) == kBlue;
            if (blue > 0)
                underline = blue;
        }
        // Allows a tenth of the width as margin: a control 120 pixels wide needs at least 108 blue
        // pixels in that row.
        EXPECT_GE(underline, rect.Width() * 9 / 10);
        dialog.Click(IDC_WEB_LINK);
    });
    DialogScript::Expect("About Veltrane", [&](DialogScript& dialog) {
        const auto calls = testsupport::ShellRecorder::Calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].verb, "Open");
        EXPECT_EQ(calls[0].file, CAboutDlg::kWebAddress);
        EXPECT_EQ(calls[0].show, SW_SHOWNORMAL);
        const HWND link = dialog.Item(IDC_WEB_LINK);
        EXPECT_EQ(PixelsOf(link, kBlue), 0);
        EXPECT_EQ(PixelsOf(link, kPurple), bluePixels);
        dialog.Ok();
    });
    Frame()->SendMessage(WM_COMMAND, ID_APP_ABOUT);
    // A step that did not run would leave its expectations unchecked; this makes it a failure.
    EXPECT_EQ(testsupport::PendingModalSteps(), 0u);
}

TEST_F(StartupTest, TheLinkShowsTheHandCursor)
{
    ASSERT_TRUE(StartProgram({ "/Embedding" }));
    // LoadCursor returns the existing handle for a cursor already loaded, so the handle can be
    // compared with GetCursor below.
    const HCURSOR hand = ::LoadCursor(AfxGetInstanceHandle(), MAKEINTRESOURCE(IDC_LINK_CURSOR));
    ASSERT_NE(hand, nullptr);
    ICONINFO info {};
    ASSERT_TRUE(::GetIconInfo(hand, &info));
    EXPECT_EQ(info.xHotspot, 5u);
    EXPECT_EQ(info.yHotspot, 0u);
    DialogScript::Expect("About Veltrane", [&](DialogScript& dialog) {
        // The message is sent directly, as if the mouse moved over the link's client area, so the
        // test does not depend on the real pointer position.
        const HWND link = dialog.Item(IDC_WEB_LINK);
        ::SendMessage(link, WM_SETCURSOR, reinterpret_cast<WPARAM>(link), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        EXPECT_EQ(::GetCursor(), hand);
        dialog.Ok();
    });
    Frame()->SendMessage(WM_COMMAND, ID_APP_ABOUT);
}

} // namespace
