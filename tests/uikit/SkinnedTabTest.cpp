// Skinned tab controls and their arrows under the three skins: the Office painters' look, the item borders, the
// scroll arrows and their hot tracking, "Classic" left to the platform, and the 3-D tab view container.
#include "afx/Dc.h"
#include "afx/FrameWnd.h"
#include "afx/GdiObject.h"
#include "support/Input.h"
#include "support/PixelGrab.h"
#include "support/Pump.h"
#include "uikit/skinnedcontrols/UISkinnedTabCtrl.h"
#include "uikit/skins/Skins.h"
#include "uikit/skins/TabSkin.h"
#include "uikit/skins/UISkinnedApp.h"
#include "win/handles.h"
#include "win/input.h"
#include "win/sysparams.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using testsupport::Input;
using testsupport::PixelOf;
using testsupport::Pump;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kLightFace = RGB(254, 249, 240); // the XP light face under the standard colours
constexpr COLORREF kInactiveText = RGB(120, 116, 106);
constexpr UINT kTabId = 100;

COLORREF Sys(int index) { return ::GetSysColor(index); }

// Gradients may round their end rows by one step.
bool Near(COLORREF a, COLORREF b, int steps = 2)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= steps && std::abs(GetGValue(a) - GetGValue(b)) <= steps
        && std::abs(GetBValue(a) - GetBValue(b)) <= steps;
}

// A skinned application ("Office XP" current) with a shown frame to hold the controls.
struct Host {
    CUISkinnedApp app;
    CFrameWnd* frame = nullptr;
    Host()
    {
        ::InitCommonControls();
        frame = new CFrameWnd;
        EXPECT_TRUE(frame->Create(nullptr, "Tabs", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CRect(0, 0, 640, 420)));
        app.m_pMainWnd = frame;
        frame->ShowWindow(SW_SHOW);
        frame->UpdateWindow();
        Pump();
    }
    ~Host()
    {
        if (app.m_pMainWnd != nullptr)
            app.m_pMainWnd->DestroyWindow();
        Pump();
    }
    void Skin(const char* name)
    {
        EXPECT_TRUE(app.SetCurrentSkin(name));
        frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Pump();
    }
};

void AddTabs(CTabCtrl& tab, int count, const char* stem = "Tab")
{
    for (int i = 0; i < count; ++i)
        tab.InsertItem(i, (std::string(stem) + " " + std::to_string(i + 1)).c_str());
}

display::Raster Shown(CWnd& wnd)
{
    wnd.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump();
    return testsupport::GrabWindow(wnd.m_hWnd);
}

CRect ItemRect(CTabCtrl& tab, int i)
{
    CRect r;
    tab.GetItemRect(i, &r);
    return r;
}

CRect PageOf(CTabCtrl& tab)
{
    CRect r;
    tab.GetClientRect(&r);
    tab.AdjustRect(FALSE, &r);
    return r;
}

int Count(const display::Raster& shown, const CRect& area, COLORREF colour)
{
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            n += PixelOf(shown, x, y) == colour;
    return n;
}

TEST(SkinnedTab, OfficeXpDrawsFlatTabsPageFrameAndStrip)
{
    Host h;
    CUISkinnedTabCtrl tab;
    ASSERT_TRUE(tab.Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, CRect(10, 10, 510, 210), h.frame, kTabId));
    AddTabs(tab, 5);
    tab.SetCurSel(2);
    const display::Raster shown = Shown(tab);
    const CRect page = PageOf(tab);

    const CRect selected = ItemRect(tab, 2);
    const CRect other = ItemRect(tab, 0);
    EXPECT_EQ(PixelOf(shown, selected.left + 2, selected.top + 2), Sys(COLOR_BTNFACE));
    EXPECT_EQ(PixelOf(shown, other.left + 2, other.top + 3), kLightFace);
    EXPECT_GT(Count(shown, selected, Sys(COLOR_BTNTEXT)), 5) << "the selected tab's text";
    EXPECT_GT(Count(shown, other, kInactiveText), 5) << "the other tabs' text";
    EXPECT_EQ(Count(shown, other, Sys(COLOR_BTNTEXT)), 0);
    // The selected tab: white left and top, black right; the others a separator at their right.
    EXPECT_EQ(PixelOf(shown, selected.left, selected.top + 5), kWhite);
    EXPECT_EQ(PixelOf(shown, selected.left + 5, selected.top), kWhite);
    EXPECT_EQ(PixelOf(shown, selected.right - 1, selected.top + 5), kBlack);
    EXPECT_EQ(PixelOf(shown, other.right - 1, other.top + 5), Sys(COLOR_BTNSHADOW));

    // The page frame, and the strip above the page with its white line at page top - 3.
    EXPECT_EQ(PixelOf(shown, page.left, page.top + 20), Sys(COLOR_BTNSHADOW));
    EXPECT_EQ(PixelOf(shown, page.left + 20, page.bottom - 2), Sys(COLOR_BTNSHADOW));
    EXPECT_EQ(PixelOf(shown, page.left + 20, page.top + 20), Sys(COLOR_BTNFACE));
    CRect client;
    tab.GetClientRect(&client);
    EXPECT_EQ(PixelOf(shown, client.right - 2, page.top - 3), kWhite);
    EXPECT_EQ(PixelOf(shown, client.right - 2, page.top - 4), kLightFace);
    EXPECT_EQ(PixelOf(shown, client.right - 2, 0), kLightFace);

    // A focus rectangle in the selected tab, unless the control never takes the focus.
    const CRect ring(selected.left + 2, selected.top + 5, selected.right - 2, selected.bottom - 2);
    auto focusDots = [&](const display::Raster& r) {
        int n = 0;
        for (int x = ring.left; x < ring.right; ++x) {
            const COLORREF c = PixelOf(r, x, ring.top);
            n += c != Sys(COLOR_BTNFACE) && c != Sys(COLOR_BTNTEXT);
        }
        return n;
    };
    EXPECT_GT(focusDots(shown), 5);
    tab.ModifyStyle(0, TCS_FOCUSNEVER);
    EXPECT_EQ(focusDots(Shown(tab)), 0);
}

TEST(SkinnedTab, TabsBelowMirrorTheStripAndSeveralRowsLeaveItAlone)
{
    Host h;
    CUISkinnedTabCtrl bottom;
    ASSERT_TRUE(bottom.Create(WS_CHILD | WS_VISIBLE | TCS_BOTTOM, CRect(10, 10, 510, 210), h.frame, kTabId));
    AddTabs(bottom, 3);
    bottom.SetCurSel(0);
    display::Raster shown = Shown(bottom);
    CRect page = PageOf(bottom);
    CRect client;
    bottom.GetClientRect(&client);
    EXPECT_EQ(PixelOf(shown, client.right - 2, page.bottom + 2), kBlack);
    EXPECT_EQ(PixelOf(shown, client.right - 2, page.bottom + 3), kLightFace);
    EXPECT_EQ(PixelOf(shown, client.right - 2, client.bottom - 1), kLightFace);
    const CRect selected = ItemRect(bottom, 0);
    EXPECT_EQ(PixelOf(shown, selected.left, selected.top + 5), kWhite);
    EXPECT_EQ(PixelOf(shown, selected.left + 5, selected.bottom - 1), kBlack);

    CUISkinnedTabCtrl rows;
    ASSERT_TRUE(rows.Create(WS_CHILD | WS_VISIBLE | TCS_MULTILINE | TCS_RAGGEDRIGHT, CRect(10, 220, 250, 400), h.frame,
        kTabId + 1));
    AddTabs(rows, 9, "Long tab");
    ASSERT_GT(rows.GetRowCount(), 1);
    shown = Shown(rows);
    page = PageOf(rows);
    rows.GetClientRect(&client);
    EXPECT_EQ(PixelOf(shown, client.right - 2, page.top - 3), Sys(COLOR_BTNFACE)) << "no strip with several rows";
}

// Every tab but the selected one in index order, then the selected one, so that it lies over its neighbours.
TEST(SkinnedTab, SelectedTabIsDrawnLast)
{
    struct Recording : CTabSkinXP {
        using CTabSkinXP::CTabSkinXP;
        std::vector<std::pair<UINT, UINT>> order;
        void DrawItem(DRAWITEMSTRUCT* pDIS, CTabCtrl* pTabCtrl) override
        {
            order.emplace_back(pDIS->itemID, pDIS->itemState);
            EXPECT_EQ(pDIS->CtlType, static_cast<UINT>(ODT_TAB));
            EXPECT_EQ(pDIS->CtlID, kTabId);
            CTabSkinXP::DrawItem(pDIS, pTabCtrl);
        }
    };
    Host h;
    auto* pXP = dynamic_cast<CSkinXP*>(h.app.GetCurrentSkin());
    ASSERT_NE(pXP, nullptr);
    Recording painter(pXP);
    CUISkinnedTabCtrl tab;
    ASSERT_TRUE(tab.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 510, 210), h.frame, kTabId));
    AddTabs(tab, 5);
    tab.SetCurSel(1);
    // Paint once through the recording painter, as the control's own WM_PAINT would.
    painter.DrawTabCtrl(&tab);
    const std::vector<std::pair<UINT, UINT>> expected { { 0, 0 }, { 2, 0 }, { 3, 0 }, { 4, 0 }, { 1, 1 } };
    EXPECT_EQ(painter.order, expected);
}

// The lines of one tab's border, drawn into a bitmap: tabs on top or below, selected or not, the next tab pressed or
// not, and the tab's distance from the page.
TEST(SkinnedTab, ItemBordersFollowSideSelectionNeighbourAndRow)
{
    Host h;
    struct Case {
        const char* name;
        bool bottom;
        bool selected;
        bool nextPressed;
        int rowOffset; // added to the tab's top and bottom: moves it away from (or into) the page
        std::vector<std::tuple<int, int, COLORREF>> probes; // relative to the tab's rectangle: x from L, y from T
    };
    const COLORREF shadow = Sys(COLOR_BTNSHADOW);
    CUISkinnedTabCtrl top;
    ASSERT_TRUE(top.Create(WS_CHILD | WS_VISIBLE | TCS_BUTTONS, CRect(0, 0, 400, 200), h.frame, kTabId));
    CUISkinnedTabCtrl below;
    ASSERT_TRUE(below.Create(WS_CHILD | WS_VISIBLE | TCS_BUTTONS | TCS_BOTTOM, CRect(0, 210, 400, 410), h.frame,
        kTabId + 1));
    AddTabs(top, 2);
    AddTabs(below, 2);
    CDC mem;
    CBitmap bitmap;
    CClientDC screen(h.frame);
    ASSERT_TRUE(mem.CreateCompatibleDC(&screen));
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 400, 400));
    CBitmap* pOld = mem.SelectObject(&bitmap);
    mem.SetViewportOrg(0, 100); // room for tabs a row above the page
    auto* pPainter = dynamic_cast<CTabSkinXP*>(top.GetTabSkin());
    ASSERT_NE(pPainter, nullptr);

    constexpr COLORREF kMark = RGB(1, 2, 3);
    const CRect topPage = PageOf(top);
    const CRect belowPage = PageOf(below);
    // A tab 60 wide and 20 high, its far edge 'gap' from the page (0 touches it).
    for (const Case& c : std::vector<Case> {
             { "top selected", false, true, false, 0,
                 { { 0, 5, kWhite }, { 5, 0, kWhite }, { 59, 5, kBlack }, { 5, 19, kMark } } },
             { "top separator, next to the page", false, false, false, 0,
                 { { 59, 3, shadow }, { 59, 16, shadow }, { 59, 17, kMark }, { 5, 19, kWhite }, { 5, 0, kMark } } },
             { "top, next pressed: no separator", false, false, true, 0, { { 59, 5, kMark }, { 5, 19, kWhite } } },
             { "top, a row away from the page", false, false, false, -30, { { 5, 19, shadow }, { 5, 0, kMark } } },
             { "top, in the page", false, false, false, +30, { { 5, 0, shadow }, { 5, 19, kMark } } },
             { "below selected", true, true, false, 0,
                 { { 0, 5, kWhite }, { 5, 19, kBlack }, { 59, 5, kBlack }, { 5, 0, kMark } } },
             { "below, next to the page", true, false, false, 0, { { 5, 0, kBlack }, { 59, 5, shadow } } },
             { "below, a row away", true, false, false, 10, { { 5, 0, shadow }, { 5, 19, kMark } } },
             { "below, in the page", true, false, false, -30, { { 5, 19, shadow }, { 5, 0, kMark } } },
         }) {
        SCOPED_TRACE(c.name);
        CUISkinnedTabCtrl& tab = c.bottom ? below : top;
        TCITEM state {};
        state.mask = TCIF_STATE;
        state.dwStateMask = TCIS_BUTTONPRESSED;
        state.dwState = c.nextPressed ? TCIS_BUTTONPRESSED : 0;
        tab.SetItem(1, &state);
        mem.FillSolidRect(0, -100, 400, 400, kMark);
        CRect rect;
        if (!c.bottom)
            rect.SetRect(100, topPage.top - 20 + c.rowOffset, 160, topPage.top + c.rowOffset);
        else
            rect.SetRect(100, belowPage.bottom + c.rowOffset, 160, belowPage.bottom + 20 + c.rowOffset);
        DRAWITEMSTRUCT dis {};
        dis.CtlType = ODT_TAB;
        dis.itemID = 0;
        dis.itemState = c.selected ? 1 : 0;
        dis.hwndItem = tab.m_hWnd;
        dis.hDC = mem.m_hDC;
        dis.rcItem = rect;
        pPainter->DrawItemBorder(&dis, &tab);
        for (const auto& [dx, dy, colour] : c.probes)
            EXPECT_EQ(::GetPixel(mem.m_hDC, rect.left + dx, rect.top + dy), colour) << dx << "," << dy;
    }

    // "Office 2003": the separator is a filled column in the border colour.
    h.Skin("Office 2003");
    auto* p2003 = dynamic_cast<CTabSkin2003*>(top.GetTabSkin());
    ASSERT_NE(p2003, nullptr);
    TCITEM state {};
    state.mask = TCIF_STATE;
    state.dwStateMask = TCIS_BUTTONPRESSED;
    top.SetItem(1, &state);
    mem.FillSolidRect(0, -100, 400, 400, kMark);
    DRAWITEMSTRUCT dis {};
    dis.CtlType = ODT_TAB;
    dis.hwndItem = top.m_hWnd;
    dis.hDC = mem.m_hDC;
    dis.rcItem = CRect(100, topPage.top - 20, 160, topPage.top);
    p2003->DrawItemBorder(&dis, &top);
    const COLORREF border = dynamic_cast<CSkinColorScheme*>(h.app.GetCurrentSkin())->GetBorderColor();
    EXPECT_EQ(::GetPixel(mem.m_hDC, 159, topPage.top - 17), border);
    EXPECT_EQ(::GetPixel(mem.m_hDC, 159, topPage.top - 4), border);
    EXPECT_EQ(::GetPixel(mem.m_hDC, 159, topPage.top - 3), kMark);
    mem.SelectObject(pOld);
}

TEST(SkinnedTab, ScrollArrowsAreTakenOverCutTabsAndTrackTheMouse)
{
    Host h;
    CUISkinnedTabCtrl tab;
    ASSERT_TRUE(tab.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 250, 150), h.frame, kTabId));
    AddTabs(tab, 12, "Wide tab");
    tab.SetCurSel(0);
    display::Raster shown = Shown(tab);
    CUISkinnedSpinCtrl& spin = tab.GetSpinCtrl();
    ASSERT_NE(spin.m_hWnd, nullptr) << "the painter took over the control's arrows";
    ASSERT_TRUE(spin.IsWindowVisible());
    CRect arrows;
    spin.GetWindowRect(&arrows);
    tab.ScreenToClient(&arrows);
    CRect client;
    tab.GetClientRect(&client);
    ASSERT_EQ(arrows.right, client.right);

    // The tab under the arrows' left edge is cut there: nothing of it right of the edge (the arrows show their own
    // light face there), and no tab wholly under them is shown.
    int crossing = -1;
    for (int i = 0; i < tab.GetItemCount(); ++i) {
        const CRect r = ItemRect(tab, i);
        if (r.left < arrows.left && r.right > arrows.left)
            crossing = i;
    }
    ASSERT_GE(crossing, 0);
    const CRect cut = ItemRect(tab, crossing);
    EXPECT_EQ(PixelOf(shown, arrows.left - 2, cut.top + 3), kLightFace);

    // The arrows: at position 0 the left one is white, the right one filled.
    display::Raster spinShown = testsupport::GrabWindow(spin.m_hWnd);
    CRect spinClient;
    spin.GetClientRect(&spinClient);
    // The painter's buttons: (2, 2, h + 1, H) and (h, 2, 2h - 1, H) with h = (W - 4) / 2; a point inside each
    // triangle.
    const int half = (spinClient.Width() - 4) / 2;
    const int y0 = 2 + (spinClient.Height() - 2 - 8) / 2;
    auto arrowFill = [&](const display::Raster& r, bool left) {
        const int x0 = (left ? 2 : half) + (half - 1 - 4) / 2;
        return PixelOf(r, left ? x0 + 3 : x0 + 1, y0 + 3);
    };
    const COLORREF arrowColour = dynamic_cast<CSkinColorScheme*>(h.app.GetCurrentSkin())->GetInactiveTabTextColor();
    EXPECT_EQ(arrowFill(spinShown, true), kWhite);
    EXPECT_EQ(arrowFill(spinShown, false), arrowColour);

    // Scrolled to the far end: the right arrow white.
    int lower = 0;
    int upper = 0;
    spin.SendMessage(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
    ASSERT_GT(upper, 0);
    for (int i = 0; i < upper; ++i)
        Input::Click(Input::At(spin.m_hWnd, spinClient.right - 4, spinClient.Height() / 2));
    Pump();
    ASSERT_EQ(LOWORD(spin.SendMessage(UDM_GETPOS)), upper);
    Input::Move(Input::At(h.frame->m_hWnd, 300, 300));
    Pump();
    spinShown = testsupport::GrabWindow(spin.m_hWnd);
    EXPECT_EQ(arrowFill(spinShown, true), arrowColour);
    EXPECT_EQ(arrowFill(spinShown, false), kWhite);
    // A tab scrolled out to the left is not drawn: the row's first pixels are the strip.
    shown = Shown(tab);
    EXPECT_LT(ItemRect(tab, 0).right, 3);
    EXPECT_EQ(PixelOf(shown, 0, ItemRect(tab, 0).top + 3), kLightFace);

    // The hot left button raised, pressed sunken.
    const POINT over = Input::At(spin.m_hWnd, 4, spinClient.Height() / 2);
    Input::Move(over);
    Pump();
    spinShown = testsupport::GrabWindow(spin.m_hWnd);
    EXPECT_EQ(PixelOf(spinShown, 3, 5), kWhite);
    Input::Press(over);
    Pump();
    spin.Invalidate();
    spin.UpdateWindow();
    spinShown = testsupport::GrabWindow(spin.m_hWnd);
    EXPECT_EQ(PixelOf(spinShown, 3, 5), kBlack);
    Input::Release(over);
    Pump();
}

TEST(SkinnedTab, ClassicLeavesTheControlToThePlatform)
{
    Host h;
    h.Skin("Classic");
    for (const DWORD style : { DWORD { TCS_BOTTOM }, DWORD { 0 } }) {
        SCOPED_TRACE(style);
        CTabCtrl plain;
        CUISkinnedTabCtrl skinned;
        ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE | style, CRect(10, 10, 250, 150), h.frame, kTabId));
        ASSERT_TRUE(skinned.Create(WS_CHILD | WS_VISIBLE | style, CRect(260, 10, 500, 150), h.frame, kTabId + 1));
        for (CTabCtrl* pTab : { &plain, static_cast<CTabCtrl*>(&skinned) }) {
            AddTabs(*pTab, 12, "Wide tab");
            pTab->SetCurSel(1);
        }
        std::string difference;
        const display::Raster a = Shown(plain);
        const display::Raster b = Shown(skinned);
        EXPECT_TRUE(testsupport::SamePixels(a, b, &difference)) << difference;
        EXPECT_EQ(skinned.GetSpinCtrl().m_hWnd, nullptr) << "Classic leaves the arrows to the platform";
        plain.DestroyWindow();
        skinned.DestroyWindow();
    }
}

TEST(SkinnedTab, OfficeTwoThousandThreeFillsTabsAndArrowsWithGradients)
{
    Host h;
    h.Skin("Office 2003");
    auto* p2003 = dynamic_cast<CSkin2003*>(h.app.GetCurrentSkin());
    ASSERT_NE(p2003, nullptr);
    CUISkinnedTabCtrl tab;
    ASSERT_TRUE(tab.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 250, 150), h.frame, kTabId));
    AddTabs(tab, 12, "Wide tab");
    tab.SetCurSel(0);
    const display::Raster shown = Shown(tab);
    EXPECT_TRUE(Near(PixelOf(shown, 5, 0), p2003->GetBarGradientDarkColor())) << "the strip starts dark";
    const CRect selected = ItemRect(tab, 0);
    // Below the white top line, the selected tab's gradient starts at the light accent colour.
    EXPECT_TRUE(Near(PixelOf(shown, selected.left + 2, selected.top + 1), p2003->GetLightAccentColor(), 4));
    const CRect page = PageOf(tab);
    EXPECT_EQ(PixelOf(shown, page.left + 20, page.top + 20), p2003->GetFaceColor());
    ASSERT_NE(tab.GetSpinCtrl().m_hWnd, nullptr);
    const display::Raster arrows = testsupport::GrabWindow(tab.GetSpinCtrl().m_hWnd);
    EXPECT_NE(PixelOf(arrows, 1, 1), p2003->GetLightFaceColor()) << "the spin carries the strip's gradient";
}

TEST(SkinnedTab, BorderNonClientFramesAndItemRectAdjustment)
{
    Host h;
    CUISkinnedTabCtrl tab;
    ASSERT_TRUE(tab.CreateEx(WS_EX_CLIENTEDGE, WS_CHILD | WS_VISIBLE, CRect(10, 10, 250, 150), h.frame, kTabId));
    AddTabs(tab, 2);
    CClientDC screen(h.frame);
    CDC mem;
    CBitmap bitmap;
    ASSERT_TRUE(mem.CreateCompatibleDC(&screen));
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 40, 40));
    CBitmap* pOld = mem.SelectObject(&bitmap);
    for (const char* skin : { "Classic", "Office XP", "Office 2003" }) {
        SCOPED_TRACE(skin);
        h.Skin(skin);
        mem.FillSolidRect(0, 0, 40, 40, kWhite);
        tab.GetTabSkin()->DrawBorder(&mem, CRect(5, 5, 25, 25), &tab);
        const bool classic = std::string(skin) == "Classic";
        const COLORREF topLeft = classic ? Sys(COLOR_BTNSHADOW)
                                         : dynamic_cast<CSkinColorScheme*>(h.app.GetCurrentSkin())->GetBorderColor();
        const COLORREF bottomRight = classic ? Sys(COLOR_BTNHIGHLIGHT) : topLeft;
        EXPECT_EQ(::GetPixel(mem.m_hDC, 5, 10), topLeft);
        EXPECT_EQ(::GetPixel(mem.m_hDC, 24, 10), bottomRight);
        EXPECT_EQ(::GetPixel(mem.m_hDC, 10, 10), kWhite);
    }
    mem.SelectObject(pOld);

    // OnNcPaint of an Office painter: BTNFACE round the window, 3DDKSHADOW inside it.
    h.Skin("Office XP");
    tab.GetTabSkin()->OnNcPaint(&tab);
    const display::Raster whole = testsupport::GrabWindow(tab.m_hWnd, false);
    EXPECT_EQ(PixelOf(whole, 0, 20), Sys(COLOR_BTNFACE));
    EXPECT_EQ(PixelOf(whole, 1, 20), Sys(COLOR_3DDKSHADOW));

    // AdjustItemRect moves only the sides whose page edge lies within 8 pixels of the client edge (the tabs' side is
    // farther away).
    CRect item(50, 50, 80, 70);
    tab.GetTabSkin()->AdjustItemRect(&item, 2, &tab);
    EXPECT_EQ(item, CRect(48, 50, 82, 72));
    h.Skin("Classic");
    item.SetRect(50, 50, 80, 70);
    tab.GetTabSkin()->AdjustItemRect(&item, 2, &tab);
    EXPECT_EQ(item, CRect(50, 50, 80, 70));
}

// Bad input: no tabs, texts too long, no image list: drawn without a fault.
TEST(SkinnedTab, NoTabsKeepTheEraseAndLongTextsAreCut)
{
    Host h;
    CUISkinnedTabCtrl tab;
    ASSERT_TRUE(tab.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 250, 150), h.frame, kTabId));
    display::Raster shown = Shown(tab);
    const CRect page = PageOf(tab);
    EXPECT_NE(PixelOf(shown, page.left, page.top + 20), Sys(COLOR_BTNSHADOW)) << "no frame drawn without tabs";

    const std::string longText(600, 'W');
    tab.InsertItem(0, longText.c_str());
    tab.InsertItem(1, "");
    tab.InsertItem(2, "Image", 3); // no image list
    shown = Shown(tab);
    EXPECT_EQ(PixelOf(shown, page.left, page.top + 20), Sys(COLOR_BTNSHADOW));
}

// ---- the 3-D tab view container -------------------------------------------------------------------------------------

struct LoggedPage : CWnd {
    std::vector<std::string>* log = nullptr;
    std::string name;
    afx_msg void OnDestroy()
    {
        if (log != nullptr)
            log->push_back(name);
        CWnd::OnDestroy();
    }
    void PostNcDestroy() override { delete this; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(LoggedPage, CWnd)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

LoggedPage* NewPage(CWnd* parent, std::vector<std::string>& log, const std::string& name)
{
    auto* page = new LoggedPage;
    page->log = &log;
    page->name = name;
    page->Create(nullptr, name.c_str(), WS_CHILD | WS_TABSTOP, CRect(0, 0, 10, 10), parent, 0);
    return page;
}

struct NotifyLog : CFrameWnd {
    int selChanges = 0;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        if (reinterpret_cast<NMHDR*>(lParam)->code == TCN_SELCHANGE)
            ++selChanges;
        return CFrameWnd::OnNotify(wParam, lParam, pResult);
    }
};

TEST(TabViewContainer, MarginsPagesClicksFocusAndDestruction)
{
    CUISkinnedApp app;
    ::InitCommonControls();
    auto* frame = new NotifyLog;
    ASSERT_TRUE(frame->Create(nullptr, "Container", WS_OVERLAPPEDWINDOW, CRect(0, 0, 640, 420)));
    app.m_pMainWnd = frame;
    frame->ShowWindow(SW_SHOW);
    Pump();

    std::vector<std::string> destroyed;
    auto* container = new CUI3DTabViewContainer;
    ASSERT_TRUE(container->CreateEx(WS_EX_CLIENTEDGE, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
        CRect(10, 10, 410, 310), frame, kTabId));
    EXPECT_TRUE(container->GetExStyle() & WS_EX_CONTROLPARENT);
    CRect before;
    container->GetClientRect(&before);
    container->SetMargin(5);
    CRect after;
    container->GetClientRect(&after);
    EXPECT_EQ(after.Width(), before.Width() - 10);
    EXPECT_EQ(after.Height(), before.Height() - 10);

    LoggedPage* pages[3];
    for (int i = 0; i < 3; ++i) {
        pages[i] = NewPage(container, destroyed, "page " + std::to_string(i + 1));
        EXPECT_EQ(container->AddPage(pages[i], ("Page " + std::to_string(i + 1)).c_str()), i);
    }
    EXPECT_EQ(container->GetActivePageIndex(), 0);
    EXPECT_TRUE(pages[0]->IsWindowVisible());
    EXPECT_FALSE(pages[1]->IsWindowVisible());
    CRect pageRect;
    pages[0]->GetWindowRect(&pageRect);
    container->ScreenToClient(&pageRect);
    EXPECT_EQ(pageRect, container->GetViewRect());

    // The non-client area: BTNFACE margin inside the 3-D frame of the client edge.
    const display::Raster whole = Shown(*container);
    (void)whole;
    const display::Raster frameShown = testsupport::GrabWindow(container->m_hWnd, false);
    EXPECT_EQ(PixelOf(frameShown, 0, 50), Sys(COLOR_BTNSHADOW));
    EXPECT_EQ(PixelOf(frameShown, 3, 50), Sys(COLOR_BTNFACE));

    // A click on the third tab shows its page, and the parent hears of it too.
    const CRect third = ItemRect(*container, 2);
    Input::Click(Input::At(container->m_hWnd, third.CenterPoint().x, third.CenterPoint().y));
    Pump();
    EXPECT_EQ(container->GetActivePageIndex(), 2);
    EXPECT_TRUE(pages[2]->IsWindowVisible());
    EXPECT_FALSE(pages[0]->IsWindowVisible());
    EXPECT_EQ(frame->selChanges, 1);
    EXPECT_EQ(::GetFocus(), pages[2]->m_hWnd) << "the focus does not stay in the hidden page";

    // The focus goes on to the active page.
    container->SetFocus();
    Pump();
    EXPECT_EQ(::GetFocus(), pages[2]->m_hWnd);

    // Ctrl+Tab from inside the page: the next page (round to the first), with Shift back again.
    Input::Chord("Ctrl+Tab");
    Pump();
    EXPECT_EQ(container->GetActivePageIndex(), 0);
    EXPECT_EQ(::GetFocus(), pages[0]->m_hWnd);
    EXPECT_EQ(frame->selChanges, 2);
    Input::Chord("Ctrl+Shift+Tab");
    Pump();
    EXPECT_EQ(container->GetActivePageIndex(), 2);
    EXPECT_TRUE(pages[2]->IsWindowVisible());

    // A page destroyed behind the container's back is skipped, not touched.
    pages[1]->DestroyWindow();
    destroyed.clear();
    EXPECT_EQ(container->GetPage(1), nullptr);
    container->SetActivePageIndex(1);
    container->RecalcLayout();
    Pump();

    // Destroying the container makes no page active and deletes the pages last to first.
    container->DestroyWindow();
    delete container;
    EXPECT_EQ(destroyed, (std::vector<std::string> { "page 3", "page 1" }));
    app.m_pMainWnd->DestroyWindow();
    Pump();
}

TEST(TabViewContainer, AMarginAboveHalfTheSizeLeavesNoClientArea)
{
    Host h;
    CUI3DTabViewContainer container;
    ASSERT_TRUE(container.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 70), h.frame, kTabId));
    container.SetMargin(31); // 62 of 60 high, 62 of 100 wide
    CRect client;
    container.GetClientRect(&client);
    EXPECT_EQ(client.Height(), 0);
    EXPECT_EQ(client.Width(), 38);
    container.SetMargin(51);
    container.GetClientRect(&client);
    EXPECT_TRUE(client.IsRectEmpty());
    container.RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    Pump();
    CWnd windowless;
    EXPECT_EQ(container.AddPage(&windowless, "no window"), -1) << "a page needs a window";
    EXPECT_EQ(container.GetPageCount(), 0);
    const display::Raster shown = testsupport::GrabWindow(container.m_hWnd, false);
    EXPECT_EQ(PixelOf(shown, 50, 30), Sys(COLOR_BTNFACE));
}

// ---- skinned spin controls ------------------------------------------------------------------------------------------

struct SpinProbe : CUISkinnedSpinCtrl {
    int leaves = 0; // WM_MOUSEMOVE at (0, 0) with no keys: the hook's "the mouse has gone"
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_MOUSEMOVE && wParam == 0 && lParam == 0)
            ++leaves;
        return CUISkinnedSpinCtrl::WindowProc(message, wParam, lParam);
    }
};

size_t LiveHooks() { return win::HandleTable::Instance().LiveCount(win::HandleKind::Hook); }

TEST(SkinnedSpin, LeavingRepaintsOnceAndTheHookStaysWhileOneControlLives)
{
    Host h;
    const size_t hooksBefore = LiveHooks();
    SpinProbe first;
    auto* second = new SpinProbe;
    ASSERT_TRUE(first.Create(WS_CHILD | WS_VISIBLE | UDS_HORZ, CRect(10, 10, 50, 30), h.frame, 1));
    ASSERT_TRUE(second->Create(WS_CHILD | WS_VISIBLE | UDS_HORZ, CRect(10, 50, 50, 70), h.frame, 2));
    EXPECT_EQ(LiveHooks(), hooksBefore + 1) << "one hook for both";
    EXPECT_EQ(CUISkinnedSpinCtrl::HookUsers(), 2);

    Input::Move(Input::At(first.m_hWnd, 5, 5));
    Pump();
    Input::Move(Input::At(h.frame->m_hWnd, 300, 300));
    Pump();
    EXPECT_EQ(first.leaves, 1);
    Input::Move(Input::At(h.frame->m_hWnd, 310, 300));
    Pump();
    EXPECT_EQ(first.leaves, 1) << "once";

    second->DestroyWindow();
    delete second;
    EXPECT_EQ(LiveHooks(), hooksBefore + 1) << "the other control still tracks";
    Input::Move(Input::At(first.m_hWnd, 5, 5));
    Pump();
    Input::Move(Input::At(h.frame->m_hWnd, 300, 300));
    Pump();
    EXPECT_EQ(first.leaves, 2);
    first.DestroyWindow();
    EXPECT_EQ(LiveHooks(), hooksBefore);
    EXPECT_EQ(CUISkinnedSpinCtrl::HookUsers(), 0);
}

// Reversed and empty ranges: the arrows are drawn without a fault.
TEST(SkinnedSpin, OddRangesDrawWithoutAFault)
{
    Host h;
    CUISkinnedSpinCtrl spin;
    ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE | UDS_HORZ, CRect(10, 10, 50, 30), h.frame, 1));
    for (const auto& [low, high] : { std::pair { 10, 0 }, std::pair { 0, 0 }, std::pair { -5, -5 } }) {
        spin.SendMessage(UDM_SETRANGE32, static_cast<WPARAM>(low), static_cast<LPARAM>(high));
        spin.Invalidate();
        spin.UpdateWindow();
    }
    const display::Raster shown = testsupport::GrabWindow(spin.m_hWnd);
    EXPECT_EQ(PixelOf(shown, 0, 0), kLightFace);
}

} // namespace
