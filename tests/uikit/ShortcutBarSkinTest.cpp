// The shortcut-bar painters with lists standing alone: default group colours, item frames tinted from a list's
// background, background fills, and the bar's painter lookup.
#include "afx/Dc.h"
#include "afx/FrameWnd.h"
#include "afx/GdiObject.h"
#include "afx/WinApp.h"
#include "support/Pump.h"
#include "uikit/shortcutbar/UISHBListCtrl.h"
#include "uikit/shortcutbar/UIShortcutBar.h"
#include "uikit/skins/ShortcutBarSkin.h"
#include "uikit/skins/Skins.h"
#include "uikit/skins/UISkinnedApp.h"
#include "win/sysparams.h"

#include <gtest/gtest.h>

#include <string>

using testsupport::Pump;

namespace {

COLORREF Sys(int index) { return ::GetSysColor(index); }

// A frame holding a list and a bar side by side, so the list is outside the bar, plus a 100 by 100
// bitmap to paint into and read back. The app is the first member: it is built before the windows
// and destroyed after them.
struct Host {
    CUISkinnedApp app;
    CFrameWnd* frame = nullptr;
    CUISHBListCtrl list;
    CUIShortcutBar bar;
    CDC mem;
    CBitmap bitmap;
    // The bitmap the memory DC came with; it has to go back before the test's bitmap is deleted.
    CBitmap* pOld = nullptr;
    Host()
    {
        ::InitCommonControls();
        // MFC frame windows delete themselves once their window is destroyed, which is why the
        // destructor calls DestroyWindow and not delete.
        frame = new CFrameWnd;
        EXPECT_TRUE(frame->Create(nullptr, "Shortcut", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CRect(0, 0, 400, 300)));
        app.m_pMainWnd = frame;
        EXPECT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_ICON, CRect(10, 10, 110, 110), frame, 1));
        EXPECT_TRUE(bar.Create(nullptr, "bar", WS_CHILD | WS_VISIBLE, CRect(120, 10, 220, 110), frame, 2));
        CClientDC screen(frame);
        EXPECT_TRUE(mem.CreateCompatibleDC(&screen));
        // Made from the window's DC, not from mem: a new memory DC holds a monochrome bitmap, and
        // one compatible with it could not keep the colours the tests read.
        EXPECT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 100, 100));
        pOld = mem.SelectObject(&bitmap);
    }
    ~Host()
    {
        // A bitmap cannot be deleted while it is selected into a DC, and the bitmap member is
        // destroyed before mem, so it is taken out here.
        mem.SelectObject(pOld);
        app.m_pMainWnd->DestroyWindow();
        Pump();
    }
    // Switches the skin of the whole application, then asks the bar for its painter. The tests
    // call it again after each switch instead of keeping an earlier pointer.
    CShortcutBarSkin* Painter(const char* skin)
    {
        EXPECT_TRUE(app.SetCurrentSkin(skin));
        return bar.GetShortcutBarSkin();
    }
    COLORREF At(int x, int y) { return ::GetPixel(mem.m_hDC, x, y); }
};

TEST(ShortcutBarSkin, DefaultGroupColoursPerSkin)
{
    Host h;
    CShortcutBarSkin* pClassic = h.Painter("Classic");
    EXPECT_EQ(pClassic->GetGroupBackgroundColor(&h.bar), Sys(COLOR_BTNSHADOW));
    EXPECT_EQ(pClassic->GetGroupTextColor(&h.bar), Sys(COLOR_CAPTIONTEXT));
    CShortcutBarSkin* pXP = h.Painter("Office XP");
    EXPECT_EQ(pXP->GetGroupBackgroundColor(&h.bar), RGB(218, 215, 208));
    EXPECT_EQ(pXP->GetGroupTextColor(&h.bar), Sys(COLOR_WINDOWTEXT));
    CShortcutBarSkin* p2003 = h.Painter("Office 2003");
    EXPECT_EQ(p2003->GetGroupBackgroundColor(&h.bar),
        dynamic_cast<CSkinColorScheme*>(h.app.GetCurrentSkin())->GetToolbarBackgroundColor());
    EXPECT_EQ(p2003->GetGroupTextColor(&h.bar), Sys(COLOR_WINDOWTEXT));
    // The text colour equals that of "Office XP", so the class is checked as well, to tell the two
    // painters apart.
    EXPECT_NE(dynamic_cast<CShortcutBarSkin2003*>(p2003), nullptr);
}

TEST(ShortcutBarSkin, ItemFramesClassicTintedFromTheListAndOfficeFilled)
{
    Host h;
    h.list.SetBkColor(RGB(100, 150, 200));
    EXPECT_EQ(h.list.GetBkColor(), RGB(100, 150, 200)) << "a list outside a bar has the native colour";
    // The right and bottom of a CRect are exclusive, so the frame's last column and row are at 59,
    // which the checks below read.
    const CRect item(10, 10, 60, 60);
    struct Case {
        const char* skin;
        BOOL hot;
        BOOL pressed;
        COLORREF topLeft;
        COLORREF bottomRight;
        COLORREF inside;
    };
    // Painted over the bitmap beforehand; where it is still found, the painter drew nothing.
    constexpr COLORREF kMark = RGB(1, 2, 3);
    // Each channel of the list's background plus 64, limited to 255: 100, 150, 200 gives 164, 214,
    // 255.
    const COLORREF light = RGB(164, 214, 255);
    // The same channels less 128, limited to 0: 100 becomes 0, 150 becomes 22 and 200 becomes 72.
    const COLORREF dark = RGB(0, 22, 72);
    h.Painter("Office XP");
    const COLORREF hotBorder = dynamic_cast<CSkinColorScheme*>(h.app.GetCurrentSkin())->GetHotItemBorderColor();
    for (const Case& c : {
             // In "Classic" a hot item looks raised, with light at the top left, and a pressed one
             // sunken; pressed wins when both are set. The inside is left alone there, while
             // "Office XP" fills it.
             Case { "Classic", TRUE, FALSE, light, dark, kMark },
             Case { "Classic", FALSE, TRUE, dark, light, kMark },
             Case { "Classic", TRUE, TRUE, dark, light, kMark },
             Case { "Office XP", TRUE, FALSE, hotBorder, hotBorder, RGB(181, 189, 210) },
             Case { "Office XP", TRUE, TRUE, hotBorder, hotBorder, RGB(132, 145, 180) },
         }) {
        SCOPED_TRACE(std::string(c.skin) + (c.hot ? " hot" : "") + (c.pressed ? " pressed" : ""));
        CShortcutBarSkin* pPainter = h.Painter(c.skin);
        h.mem.FillSolidRect(0, 0, 100, 100, kMark);
        pPainter->DrawItemFrame(&h.mem, item, c.hot, c.pressed, &h.list);
        EXPECT_EQ(h.At(10, 30), c.topLeft);
        EXPECT_EQ(h.At(30, 10), c.topLeft);
        EXPECT_EQ(h.At(59, 30), c.bottomRight);
        EXPECT_EQ(h.At(30, 59), c.bottomRight);
        EXPECT_EQ(h.At(30, 30), c.inside);
    }
    // Only pressed, in an Office skin: the checked colour.
    CShortcutBarSkin* pXP = h.Painter("Office XP");
    // The bitmap still holds the last case's pixels, so the fill must come from this call.
    pXP->DrawItemFrame(&h.mem, item, FALSE, TRUE, &h.list);
    EXPECT_EQ(h.At(30, 30), dynamic_cast<CSkinColorScheme*>(h.app.GetCurrentSkin())->GetCheckedItemColor());
}

TEST(ShortcutBarSkin, BackgroundsCustomColourListAtTheOriginAndTheGradient)
{
    Host h;
    constexpr COLORREF kMark = RGB(1, 2, 3);
    for (const char* skin : { "Classic", "Office XP", "Office 2003" }) {
        SCOPED_TRACE(skin);
        CShortcutBarSkin* pPainter = h.Painter(skin);
        // A list's item rectangle moves to the origin of the item's bitmap.
        h.mem.FillSolidRect(0, 0, 100, 100, kMark);
        // The rectangle is 30 wide and 20 high. Moved to the origin it covers 0 to 29 across and 0
        // to 19 down, so the pixel at (30, 20) keeps the mark.
        pPainter->FillBackground(&h.mem, CRect(40, 50, 70, 70), &h.list, TRUE, RGB(9, 99, 199));
        EXPECT_EQ(h.At(0, 0), RGB(9, 99, 199));
        EXPECT_EQ(h.At(29, 19), RGB(9, 99, 199));
        EXPECT_EQ(h.At(30, 20), kMark);
        // The bar's rectangle stays where it is; without a custom colour, the group colour (Classic and XP).
        h.mem.FillSolidRect(0, 0, 100, 100, kMark);
        pPainter->FillBackground(&h.mem, CRect(40, 50, 70, 70), &h.bar, FALSE, 0);
        EXPECT_EQ(h.At(39, 55), kMark);
        // "Office 2003" paints a gradient here, so there is no single colour to compare with.
        if (std::string(skin) != "Office 2003") {
            EXPECT_EQ(h.At(45, 55), pPainter->GetGroupBackgroundColor(&h.bar));
        }
    }
    // "Office 2003": a four-corner gradient, lightest at the top left.
    auto* p2003 = dynamic_cast<CSkin2003*>(h.app.GetCurrentSkin());
    ASSERT_NE(p2003, nullptr);
    h.mem.FillSolidRect(0, 0, 100, 100, kMark);
    h.bar.GetShortcutBarSkin()->FillBackground(&h.mem, CRect(0, 0, 100, 100), &h.bar, FALSE, 0);
    // The sum of the three channels stands for brightness; the corners may differ from the
    // gradient's end colours by 6 in that sum.
    auto sum = [](COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c); };
    EXPECT_NEAR(sum(h.At(0, 0)), sum(p2003->GetMenuGradientLightColor()), 6);
    EXPECT_NEAR(sum(h.At(99, 99)), sum(p2003->GetShortcutBarGradientColor()), 6);
    EXPECT_GT(sum(h.At(0, 0)), sum(h.At(50, 50)));
    EXPECT_GE(sum(h.At(50, 50)), sum(h.At(99, 99)));
}

TEST(ShortcutBarSkin, ABarWithoutASkinnedApplicationKeepsOnePrivateClassicPainter)
{
    // A plain CWinApp has no skins to offer, so the bar must supply a painter itself, even before
    // it has a window.
    CWinApp app("Plain");
    CUIShortcutBar bar;
    CShortcutBarSkin* pPainter = bar.GetShortcutBarSkin();
    EXPECT_NE(dynamic_cast<CShortcutBarSkinClassic*>(pPainter), nullptr);
    EXPECT_EQ(bar.GetShortcutBarSkin(), pPainter);
}

} // namespace
