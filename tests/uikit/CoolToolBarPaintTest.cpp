// The cool tool bars under the three skins: the common-controls version and the arrow width, the "Office XP" look of
// the running frame's network bar, the Classic painter's colour table, the "Office 2003" gradients, the painters'
// custom-draw protocol and the GDI balance of repainting.
#include "UikitFrame.h"

#include "afx/ComboBox.h"
#include "afx/Dc.h"
#include "afx/Edit.h"
#include "afx/GdiObject.h"
#include "support/Input.h"
#include "support/PixelGrab.h"
#include "support/Pump.h"
#include "uikit/skins/Skins.h"
#include "uikit/skins/ToolBarSkin.h"
#include "win/handles.h"
#include "win/shlwapi.h"
#include "win/sysparams.h"
#include "win/resources.h"
#include "win/uxtheme.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace uikittest;
using testsupport::Input;
using testsupport::Pump;

namespace {

constexpr COLORREF kXpBackground = RGB(218, 215, 208);

CRect Item(CToolBar& bar, UINT nID)
{
    CRect r;
    bar.GetToolBarCtrl().GetItemRect(bar.CommandToIndex(nID), &r);
    return r;
}

void Repaint(CWnd& wnd)
{
    wnd.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
    Pump();
}

COLORREF At(CWnd& wnd, int x, int y) { return testsupport::ClientPixel(wnd.m_hWnd, x, y); }

// A window pixel (non-client coordinates, window origin).
COLORREF WindowAt(CWnd& wnd, int x, int y)
{
    CRect w;
    wnd.GetWindowRect(&w);
    return testsupport::DesktopPixel(POINT { w.left + x, w.top + y });
}

// The covered pixels of an image: true where the image's mask is black.
std::vector<std::vector<bool>> Coverage(CImageList& list, int nImage)
{
    CClientDC screen(nullptr);
    CDC mem;
    mem.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, 16, 16);
    CBitmap* pOld = mem.SelectObject(&bitmap);
    mem.FillSolidRect(0, 0, 16, 16, RGB(255, 255, 255));
    ::ImageList_Draw(list.m_hImageList, nImage, mem.GetSafeHdc(), 0, 0, ILD_MASK);
    std::vector<std::vector<bool>> covered(16, std::vector<bool>(16, false));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            covered[y][x] = mem.GetPixel(x, y) == RGB(0, 0, 0);
    mem.SelectObject(pOld);
    return covered;
}

// The covered pixel furthest down and right: the image at (x - 1, y - 1) never covers its shadow at (x + 1, y + 1).
CPoint LastCovered(const std::vector<std::vector<bool>>& covered)
{
    CPoint best(-1, -1);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (covered[y][x] && x + y >= best.x + best.y)
                best = CPoint(x, y);
    return best;
}

// Where the 16 x 16 image of a button without text sits.
CPoint ImageOrigin(const CRect& item) { return CPoint(item.left + (item.Width() - 16) / 2, item.top + (item.Height() - 16) / 2); }

TEST(CoolToolBarPaint, TheVersionIsReadOnceAndTheArrowIsTheMarlettSix)
{
    CUICoolToolBar::ResetComCtlVersionForTest();
    const int before = win::ComCtlVersionCalls();
    {
        CUICoolToolBar first;
        CUICoolToolBar second;
        EXPECT_EQ(win::ComCtlVersionCalls(), before + 1);
        EXPECT_EQ(CUICoolToolBar::GetComCtlVersionValue(), 0x50052u); // 5.82
        EXPECT_TRUE(CUICoolToolBar::IsNewComCtl());

        CFont marlett;
        ASSERT_TRUE(marlett.CreateFont(::GetSystemMetrics(SM_CYMENUCHECK), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
            SYMBOL_CHARSET, 0, 0, 0, 0, "Marlett"));
        CClientDC screen(nullptr);
        CFont* pOld = screen.SelectObject(&marlett);
        const int six = screen.GetTextExtent("6", 1).cx;
        screen.SelectObject(pOld);
        EXPECT_GT(six, 0);
        EXPECT_EQ(first.GetDropDownArrowWidth(), six);
        EXPECT_EQ(second.GetDropDownArrowWidth(), six);
    }
    DWORD major = 0, minor = 0;
    EXPECT_EQ(GetComCtlVersion(nullptr, &minor), E_INVALIDARG);
    EXPECT_EQ(GetComCtlVersion(&major, nullptr), E_INVALIDARG);
    ASSERT_EQ(GetComCtlVersion(&major, &minor), S_OK);
    EXPECT_EQ(major, 5u);
    EXPECT_EQ(minor, 82u);
    // A library without the version call is 4.0.
    win::HidePseudoProc("comctl32.dll", "DllGetVersion", true);
    EXPECT_EQ(GetComCtlVersion(&major, &minor), S_OK);
    EXPECT_EQ(major, 4u);
    EXPECT_EQ(minor, 0u);
    win::HidePseudoProc("comctl32.dll", "DllGetVersion", false);
}

// The old-controls paths: drop-down arrows kept by the bar alone, separators of flat bars drawn by the painter.
class SeparatorCountingBar : public CUICoolToolBar {
public:
    int m_nSeparators = 0;
    void DrawSeparator(CDC* pDC, const RECT& rect) override
    {
        ++m_nSeparators;
        CUICoolToolBar::DrawSeparator(pDC, rect);
    }
};

TEST(CoolToolBarPaint, OldCommonControlsKeepArrowsInTheBarAndDrawSeparatorsThemselves)
{
    for (const bool old : { true, false }) {
        SCOPED_TRACE(old ? "4.70" : "5.82");
        win::SetComCtlVersion(old ? 4 : 5, old ? 70 : 82);
        CUICoolToolBar::ResetComCtlVersionForTest();
        UikitApp a; // no skinned application: the bar's own Classic painter
        SeparatorCountingBar bar;
        ASSERT_TRUE(bar.CreateEx(a.frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(0, 0, 0, 0), 4711));
        ASSERT_TRUE(bar.LoadToolBar(kNetworkBar));
        a.frame->RecalcLayout();
        EXPECT_EQ(CUICoolToolBar::IsNewComCtl(), !old);
        bar.SetDropDownArrow(TRUE);
        EXPECT_TRUE(bar.IsDropDownArrow());
        EXPECT_EQ((bar.GetToolBarCtrl().GetExtendedStyle() & TBSTYLE_EX_DRAWDDARROWS) != 0, !old);
        bar.m_nSeparators = 0;
        Repaint(bar);
        EXPECT_EQ(bar.m_nSeparators, old ? 4 : 0);
        bar.DestroyWindow();
    }
    win::SetComCtlVersion(5, 82);
    CUICoolToolBar::ResetComCtlVersionForTest();
}

TEST(CoolToolBarPaint, TheNetworkBarOfTheRunningFrameIsInTheOfficeXpLook)
{
    SkinnedUikitApp a;
    CUICoolToolBar& bar = a.frame->m_wndNetworkToolBar;
    ASSERT_NE(dynamic_cast<CToolBarSkinXP*>(bar.GetToolbarSkin()), nullptr);
    Repaint(bar);

    // Client background and the non-client frame with its rounded corners.
    const CRect add = Item(bar, ID_EDIT_ADD);
    EXPECT_EQ(At(bar, add.left + 1, add.top + 1), kXpBackground);
    CRect window;
    bar.GetWindowRect(&window);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(WindowAt(bar, 0, 0), face);
    EXPECT_EQ(WindowAt(bar, 1, window.Height() / 2), face);
    EXPECT_EQ(WindowAt(bar, window.Width() - 2, 1), face);
    EXPECT_EQ(WindowAt(bar, 2, 2), face);
    EXPECT_EQ(WindowAt(bar, 2, window.Height() - 3), face);
    EXPECT_EQ(WindowAt(bar, 3, 2), kXpBackground);

    // The gripper: lines on every second row from y = 6.
    EXPECT_EQ(WindowAt(bar, 4, 6), RGB(160, 160, 160));
    EXPECT_EQ(WindowAt(bar, 6, 8), RGB(160, 160, 160));
    EXPECT_EQ(WindowAt(bar, 4, 7), kXpBackground);
    EXPECT_EQ(WindowAt(bar, 7, 6), kXpBackground);

    // A separator is a one-pixel line.
    CRect separator;
    bar.GetToolBarCtrl().GetItemRect(2, &separator);
    const int lineX = (separator.left + separator.right) / 2 - 1;
    EXPECT_EQ(At(bar, lineX, separator.CenterPoint().y), RGB(166, 166, 166));
    EXPECT_EQ(At(bar, lineX + 1, separator.CenterPoint().y), kXpBackground);

    // A hot button: filled, framed, its image lifted over a shadow.
    Input::Move(Input::At(bar.m_hWnd, add.CenterPoint().x, add.CenterPoint().y));
    Pump();
    Repaint(bar);
    EXPECT_EQ(bar.GetToolBarCtrl().GetHotItem(), 0);
    EXPECT_EQ(At(bar, add.left, add.CenterPoint().y), RGB(10, 36, 106));
    EXPECT_EQ(At(bar, add.left + 1, add.top + 1), RGB(181, 189, 210));
    const auto covered = Coverage(a.frame->m_imageNetToolbar, 0);
    const CPoint last = LastCovered(covered);
    ASSERT_GE(last.x, 0);
    const CPoint origin = ImageOrigin(add);
    EXPECT_EQ(At(bar, origin.x + 1 + last.x, origin.y + 1 + last.y), ::GetSysColor(COLOR_BTNSHADOW));
    EXPECT_NE(At(bar, origin.x - 1 + last.x, origin.y - 1 + last.y), RGB(181, 189, 210));

    // Checked and hot: the pressed fill and the highlight text colour.
    bar.SetButtonText(0, "Add");
    bar.SendMessage(TB_SETSTATE, ID_EDIT_ADD, MAKELONG(TBSTATE_ENABLED | TBSTATE_CHECKED, 0));
    a.frame->RecalcLayout();
    Repaint(bar);
    const CRect addWithText = Item(bar, ID_EDIT_ADD);
    EXPECT_EQ(At(bar, addWithText.left + 1, addWithText.top + 1), RGB(132, 145, 180));
    bool white = false;
    for (int y = addWithText.top + 19; y < addWithText.bottom - 1; ++y)
        for (int x = addWithText.left + 2; x < addWithText.right - 2; ++x)
            white = white || At(bar, x, y) == ::GetSysColor(COLOR_HIGHLIGHTTEXT);
    EXPECT_TRUE(white);

    // Disabled without a disabled list: the image's shape in GRAYTEXT, where it is drawn (no lift).
    Input::Move(Input::At(a.frame->m_hWnd, 400, 300));
    Pump();
    const UINT nScan = ID_NETWORK_SCAN; // nobody handles it: disabled
    ASSERT_FALSE(bar.SendMessage(TB_GETSTATE, nScan) & TBSTATE_ENABLED);
    Repaint(bar);
    const CRect scan = Item(bar, nScan);
    TBBUTTON b {};
    bar.GetToolBarCtrl().GetButton(bar.CommandToIndex(nScan), &b);
    const auto scanCovered = Coverage(a.frame->m_imageNetToolbar, b.iBitmap);
    const CPoint scanOrigin = ImageOrigin(scan);
    int grey = 0, other = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const COLORREF c = At(bar, scanOrigin.x + x, scanOrigin.y + y);
            if (scanCovered[y][x])
                (c == ::GetSysColor(COLOR_GRAYTEXT) ? grey : other)++;
            else
                (c == kXpBackground ? grey : other)++;
        }
    EXPECT_EQ(other, 0);
    EXPECT_EQ(grey, 256);
}

TEST(CoolToolBarPaint, ClassicPainterAddsOnlyTheColoursSet)
{
    SkinnedUikitApp a;
    ASSERT_TRUE(a.app.SetCurrentSkin("Classic"));
    CUICoolToolBar& bar = a.frame->m_wndNetworkToolBar;
    ASSERT_NE(dynamic_cast<CToolBarSkinClassic*>(bar.GetToolbarSkin()), nullptr);
    const CRect add = Item(bar, ID_EDIT_ADD);
    Input::Move(Input::At(bar.m_hWnd, add.CenterPoint().x, add.CenterPoint().y));
    Pump();

    // All colours CLR_DEFAULT: the item stage asks for no flag, and the bar shows what the plain control draws.
    std::vector<LRESULT> itemResults;
    bool plain = false;
    a.frame->m_onNotify = [&](NMHDR* pNMHDR, LRESULT* pResult) {
        if (pNMHDR->code == CTBN_CUSTOMDRAW && plain) {
            auto* block = reinterpret_cast<NMCTBCUSTOMDRAW*>(pNMHDR);
            block->bContinue = FALSE;
            block->lResult = block->pCustomDraw->nmcd.dwDrawStage == CDDS_PREPAINT ? CDRF_DODEFAULT : 0;
            return true;
        }
        (void)pResult;
        return false;
    };
    Repaint(bar);
    const display::Raster classic = testsupport::GrabWindow(bar.m_hWnd);
    plain = true;
    Repaint(bar);
    const display::Raster platform = testsupport::GrabWindow(bar.m_hWnd);
    std::string difference;
    EXPECT_TRUE(testsupport::SamePixels(classic, platform, &difference)) << difference;
    plain = false;

    NMTBCUSTOMDRAW cd {};
    cd.nmcd.hdr.hwndFrom = bar.m_hWnd;
    cd.nmcd.hdr.code = NM_CUSTOMDRAW;
    CClientDC dc(&bar);
    cd.nmcd.hdc = dc.GetSafeHdc();
    cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
    cd.nmcd.dwItemSpec = ID_EDIT_ADD;
    cd.nmcd.uItemState = CDIS_HOT;
    cd.nmcd.rc = add;
    LRESULT result = -1;
    bar.GetToolbarSkin()->OnCustomDraw(&cd.nmcd.hdr, &result, &bar);
    EXPECT_EQ(result, CDRF_NOTIFYPOSTPAINT);

    // Only the hot border colour: a one-pixel frame instead of the platform's edges.
    bar.SetStateColour(CUICoolToolBar::clrHotBorder, RGB(255, 0, 0));
    bar.GetToolbarSkin()->OnCustomDraw(&cd.nmcd.hdr, &result, &bar);
    EXPECT_EQ(result, CDRF_NOTIFYPOSTPAINT | TBCDRF_NOEDGES);
    Repaint(bar);
    EXPECT_EQ(At(bar, add.left, add.CenterPoint().y), RGB(255, 0, 0));
    EXPECT_EQ(At(bar, add.right - 1, add.top + 3), RGB(255, 0, 0));
    EXPECT_EQ(At(bar, add.left + 1, add.top + 1), ::GetSysColor(COLOR_BTNFACE)); // no raised edge

    // A separator wider than 8 pixels draws nothing.
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, 20, 20);
    CBitmap* pOld = mem.SelectObject(&bitmap);
    mem.FillSolidRect(0, 0, 20, 20, RGB(1, 2, 3));
    bar.GetToolbarSkin()->DrawSeparator(&mem, CRect(0, 0, 9, 20), &bar);
    for (int x = 0; x < 20; ++x)
        EXPECT_EQ(mem.GetPixel(x, 10), RGB(1, 2, 3));
    bar.GetToolbarSkin()->DrawSeparator(&mem, CRect(0, 0, 8, 20), &bar);
    EXPECT_EQ(mem.GetPixel(3, 10), ::GetSysColor(COLOR_BTNSHADOW));
    mem.SelectObject(pOld);
}

// Gradients are rounded per device: a channel may differ by one or two.
bool Near(COLORREF a, COLORREF b)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= 2 && std::abs(GetGValue(a) - GetGValue(b)) <= 2
        && std::abs(GetBValue(a) - GetBValue(b)) <= 2;
}

// The gradient direction inside a button: the sum of the channels at the top and at the bottom of its frame.
int Brightness(COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c); }

// Controls hosted in a bar: the combo box and the edit frame over the bar's background, flat until the cursor or
// the focus makes them hot; "Office 2003" continues the bar's gradient behind them and fills the combo's button with
// its gradients.
TEST(CoolToolBarPaint, HostedComboAndEditSitFlatOnTheBarsBackground)
{
    for (const bool office2003 : { false, true }) {
        SCOPED_TRACE(office2003 ? "Office 2003" : "Office XP");
        win::SetFakeTheme(office2003, win::FakeTheme { RGB(49, 106, 197), RGB(0, 84, 227) });
        SkinnedUikitApp a;
        ASSERT_TRUE(a.app.SetCurrentSkin(office2003 ? "Office 2003" : "Office XP"));
        CUICoolToolBar& bar = a.frame->m_wndNetworkToolBar;
        auto* pScheme = dynamic_cast<CSkinColorScheme*>(a.app.GetCurrentSkin());
        ASSERT_NE(pScheme, nullptr);
        CToolBarSkin* pPainter = bar.GetToolbarSkin();
        CRect client;
        bar.GetClientRect(&client);
        CComboBox combo;
        ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(client.right - 230, 1,
            client.right - 130, 120), &bar, 4712));
        CEdit edit;
        ASSERT_TRUE(edit.CreateEx(WS_EX_CLIENTEDGE, "Edit", "", WS_CHILD | WS_VISIBLE,
            CRect(client.right - 120, 1, client.right - 20, client.Height() - 1), &bar, 4713));
        Pump();
        CRect box;
        combo.GetClientRect(&box);
        const int button = ::GetSystemMetrics(SM_CXVSCROLL);
        const CPoint arrow = CRect(box.right - button, box.top + 1, box.right - 1, box.bottom - 1).CenterPoint();
        const CPoint inButton(box.right - button + 1, box.top + 2);
        const CPoint inButtonLow(box.right - button + 1, box.bottom - 3);
        // Where the bar itself shows its background, just left of the combo box, at the combo's first and last row.
        CRect placed;
        combo.GetWindowRect(&placed);
        bar.ScreenToClient(&placed);
        const COLORREF barTop = At(bar, placed.left - 2, placed.top + box.top);
        const COLORREF barBottom = At(bar, placed.left - 2, placed.top + box.bottom - 1);
        if (office2003) {
            EXPECT_NE(barTop, barBottom) << "the bar's gradient shows";
        } else {
            EXPECT_EQ(barTop, kXpBackground);
        }

        a.frame->SetFocus();
        Input::Move(Input::At(bar.m_hWnd, 2, 2));
        pPainter->DrawComboBox(&combo);
        EXPECT_TRUE(Near(At(combo, 0, box.top), barTop));
        EXPECT_TRUE(Near(At(combo, 0, box.bottom - 1), barBottom));
        EXPECT_EQ(At(combo, 3, box.Height() / 2), ::GetSysColor(COLOR_WINDOW));
        EXPECT_EQ(At(combo, inButton.x, inButton.y), ::GetSysColor(COLOR_WINDOW));
        EXPECT_EQ(At(combo, arrow.x, arrow.y), ::GetSysColor(COLOR_BTNTEXT));
        EXPECT_EQ(At(combo, arrow.x, arrow.y + 1), ::GetSysColor(COLOR_BTNTEXT));

        // Hot under the cursor, and with the focus: the button part filled, both parts outlined.
        for (const bool byFocus : { false, true }) {
            SCOPED_TRACE(byFocus ? "focus" : "cursor");
            if (byFocus) {
                combo.SetFocus();
                Input::Move(Input::At(bar.m_hWnd, 2, 2));
            } else {
                Input::Move(Input::At(combo.m_hWnd, 5, 3));
            }
            pPainter->DrawComboBox(&combo);
            EXPECT_EQ(At(combo, 1, box.Height() / 2), pScheme->GetHotItemBorderColor());
            EXPECT_EQ(At(combo, box.right - 2, box.Height() / 2), pScheme->GetHotItemBorderColor());
            if (office2003)
                EXPECT_GT(Brightness(At(combo, inButton.x, inButton.y)), Brightness(At(combo, inButtonLow.x, inButtonLow.y)));
            else
                EXPECT_EQ(At(combo, inButton.x, inButton.y), pScheme->GetHotItemColor());
            EXPECT_EQ(At(combo, arrow.x, arrow.y), ::GetSysColor(COLOR_BTNTEXT));
        }
        a.frame->SetFocus();
        Input::Move(Input::At(bar.m_hWnd, 2, 2));

        // Dropped: the pressed fill and a highlight-text arrow.
        combo.SendMessage(CB_SHOWDROPDOWN, TRUE);
        ASSERT_TRUE(combo.SendMessage(CB_GETDROPPEDSTATE));
        pPainter->DrawComboBox(&combo);
        if (office2003)
            EXPECT_LT(Brightness(At(combo, inButton.x, inButton.y)), Brightness(At(combo, inButtonLow.x, inButtonLow.y)));
        else
            EXPECT_EQ(At(combo, inButton.x, inButton.y), pScheme->GetPressedItemColor());
        EXPECT_EQ(At(combo, arrow.x, arrow.y), ::GetSysColor(COLOR_HIGHLIGHTTEXT));
        combo.SendMessage(CB_SHOWDROPDOWN, FALSE);
        a.frame->SetFocus();

        // The edit frame: the bar's background outside, the window colour inside, a hot border with the focus.
        CRect editWindow;
        edit.GetWindowRect(&editWindow);
        bar.ScreenToClient(&editWindow);
        const COLORREF editTop = At(bar, editWindow.left - 2, editWindow.top);
        const COLORREF editBottom = At(bar, editWindow.left - 2, editWindow.bottom - 1);
        pPainter->DrawEditFrame(&edit);
        EXPECT_TRUE(Near(WindowAt(edit, 0, 0), editTop));
        EXPECT_TRUE(Near(WindowAt(edit, 0, editWindow.Height() - 1), editBottom));
        EXPECT_EQ(WindowAt(edit, 1, editWindow.Height() / 2), ::GetSysColor(COLOR_WINDOW));
        edit.SetFocus();
        pPainter->DrawEditFrame(&edit);
        EXPECT_EQ(WindowAt(edit, 0, editWindow.Height() / 2), pScheme->GetHotItemBorderColor());
        a.frame->SetFocus();
        Input::Move(Input::At(edit.m_hWnd, 3, 3));
        pPainter->DrawEditFrame(&edit);
        EXPECT_EQ(WindowAt(edit, 0, editWindow.Height() / 2), pScheme->GetHotItemBorderColor());
        Input::Move(Input::At(bar.m_hWnd, 2, 2));
        combo.DestroyWindow();
        edit.DestroyWindow();
    }
    win::SetFakeTheme(false, {});
}

TEST(CoolToolBarPaint, Office2003ButtonsAreGradientsAndTheBandRunsAcrossTheFrame)
{
    for (const bool themed : { false, true }) {
        SCOPED_TRACE(themed ? "theme" : "no theme");
        win::SetFakeTheme(themed, win::FakeTheme { RGB(49, 106, 197), RGB(0, 84, 227) });
        SkinnedUikitApp a;
        ASSERT_TRUE(a.app.SetCurrentSkin("Office 2003"));
        CUICoolToolBar& bar = a.frame->m_wndNetworkToolBar;
        const CRect add = Item(bar, ID_EDIT_ADD);
        Input::Move(Input::At(bar.m_hWnd, add.CenterPoint().x, add.CenterPoint().y));
        Pump();
        auto topAndBottom = [&] {
            Repaint(bar);
            return std::make_pair(Brightness(At(bar, add.left + 1, add.top + 1)),
                Brightness(At(bar, add.left + 1, add.bottom - 2)));
        };
        // Without a theme each pair is one colour: the fill is flat.
        const auto hot = topAndBottom();
        EXPECT_EQ(hot.first > hot.second, themed);
        bar.SendMessage(TB_SETSTATE, ID_EDIT_ADD, MAKELONG(TBSTATE_ENABLED | TBSTATE_PRESSED, 0));
        bar.SendMessage(TB_SETHOTITEM, 0);
        ASSERT_EQ(bar.GetToolBarCtrl().GetHotItem(), 0);
        const auto pressed = topAndBottom();
        EXPECT_EQ(pressed.first < pressed.second, themed);
        bar.SendMessage(TB_SETSTATE, ID_EDIT_ADD, MAKELONG(TBSTATE_ENABLED | TBSTATE_CHECKED, 0));
        bar.SendMessage(TB_SETHOTITEM, static_cast<WPARAM>(-1));
        const auto checked = topAndBottom();
        EXPECT_EQ(checked.first > checked.second, themed);

        // The band: the same left-to-right run over the frame on the top row of both bars.
        auto* pSkin = dynamic_cast<CSkin2003*>(a.app.GetCurrentSkin());
        ASSERT_NE(pSkin, nullptr);
        CRect frame;
        a.frame->GetWindowRect(&frame);
        const int width = std::max(::GetSystemMetrics(SM_CXSCREEN), frame.Width());
        CClientDC screen(nullptr);
        CDC mem;
        mem.CreateCompatibleDC(&screen);
        CRect barWindow;
        bar.GetWindowRect(&barWindow);
        const int height = barWindow.Height();
        CBitmap band;
        band.CreateCompatibleBitmap(&screen, width, height);
        CBitmap* pOld = mem.SelectObject(&band);
        pSkin->GradientFill(&mem, CRect(0, 0, width / 2, height), pSkin->GetCaptionGradientDarkColor(),
            pSkin->GetCaptionGradientLightColor(), FALSE);
        mem.FillSolidRect(width / 2, 0, width - width / 2, height, pSkin->GetCaptionGradientLightColor());
        for (CUICoolToolBar* pBar : { &a.frame->m_wndToolBar, &a.frame->m_wndNetworkToolBar }) {
            Repaint(*pBar);
            CRect w;
            pBar->GetWindowRect(&w);
            // The columns right of the bar's own gradient, half-way down (the dock bar's border hides the left ones).
            for (const int x : { w.Width() - 2, w.Width() - 1 })
                EXPECT_TRUE(Near(WindowAt(*pBar, x, w.Height() / 2), mem.GetPixel(w.left + x - frame.left, 0))) << x;
        }
        mem.SelectObject(pOld);
    }
    win::SetFakeTheme(false, {});
}

TEST(CoolToolBarPaint, PaintersKeepTheCustomDrawProtocol)
{
    SkinnedUikitApp a;
    CUICoolToolBar& bar = a.frame->m_wndNetworkToolBar;
    Repaint(bar);

    // The dropped-down button is drawn open once (image over its shadow though the mouse is elsewhere).
    NMTOOLBAR drop {};
    drop.hdr.hwndFrom = bar.m_hWnd;
    drop.hdr.idFrom = static_cast<UINT_PTR>(bar.GetDlgCtrlID());
    drop.hdr.code = TBN_DROPDOWN;
    drop.iItem = ID_EDIT_ADD;
    bar.GetParent()->SendMessage(WM_NOTIFY, drop.hdr.idFrom, reinterpret_cast<LPARAM>(&drop));
    EXPECT_EQ(bar.GetDroppedDownCommand(), static_cast<int>(ID_EDIT_ADD));
    const CRect add = Item(bar, ID_EDIT_ADD);
    const CPoint last = LastCovered(Coverage(a.frame->m_imageNetToolbar, 0));
    const CPoint origin = ImageOrigin(add);
    Repaint(bar);
    EXPECT_EQ(bar.GetDroppedDownCommand(), -1);
    EXPECT_EQ(At(bar, origin.x + 1 + last.x, origin.y + 1 + last.y), ::GetSysColor(COLOR_BTNSHADOW));
    Repaint(bar);
    EXPECT_EQ(At(bar, origin.x + 1 + last.x, origin.y + 1 + last.y), kXpBackground);

    // A receiver that clears the continue flag takes over: its result comes back and nothing is drawn.
    CClientDC dc(&bar);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    CRect client;
    bar.GetClientRect(&client);
    bitmap.CreateCompatibleBitmap(&dc, client.Width(), client.Height());
    CBitmap* pOld = mem.SelectObject(&bitmap);
    mem.FillSolidRect(&client, RGB(1, 2, 3));
    NMTBCUSTOMDRAW cd {};
    cd.nmcd.hdr.hwndFrom = bar.m_hWnd;
    cd.nmcd.hdr.idFrom = static_cast<UINT_PTR>(bar.GetDlgCtrlID());
    cd.nmcd.hdr.code = NM_CUSTOMDRAW;
    cd.nmcd.hdc = mem.GetSafeHdc();
    cd.nmcd.dwDrawStage = CDDS_PREPAINT;
    cd.nmcd.rc = client;
    int seen = 0;
    a.frame->m_onNotify = [&](NMHDR* pNMHDR, LRESULT*) {
        if (pNMHDR->code != CTBN_CUSTOMDRAW)
            return false;
        ++seen;
        auto* block = reinterpret_cast<NMCTBCUSTOMDRAW*>(pNMHDR);
        EXPECT_EQ(block->hdr.hwndFrom, bar.m_hWnd);
        EXPECT_EQ(block->pCustomDraw, &cd);
        EXPECT_EQ(block->lResult, 0);
        block->bContinue = FALSE;
        block->lResult = 0x1234;
        return true;
    };
    LRESULT result = 0;
    bar.GetToolbarSkin()->OnCustomDraw(&cd.nmcd.hdr, &result, &bar);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(result, 0x1234);
    EXPECT_EQ(mem.GetPixel(5, 5), RGB(1, 2, 3));

    // Unanswered, the Office painter draws everything and tells the platform to draw nothing; nothing is erased.
    a.frame->m_onNotify = nullptr;
    bar.GetToolbarSkin()->OnCustomDraw(&cd.nmcd.hdr, &result, &bar);
    EXPECT_EQ(result, CDRF_SKIPDEFAULT);
    EXPECT_EQ(mem.GetPixel(add.left + 1, add.top + 1), kXpBackground);
    mem.FillSolidRect(&client, RGB(1, 2, 3));
    EXPECT_EQ(bar.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(mem.GetSafeHdc())), 0);
    EXPECT_EQ(mem.GetPixel(add.left + 1, add.top + 1), RGB(1, 2, 3));
    mem.SelectObject(pOld);

    // Floating, the notification goes to the bar's own top-level window, not the main frame.
    seen = 0;
    a.frame->m_onNotify = [&](NMHDR* pNMHDR, LRESULT*) {
        seen += pNMHDR->code == CTBN_CUSTOMDRAW;
        return false;
    };
    Repaint(bar);
    EXPECT_GT(seen, 0);
    a.frame->FloatControlBar(&bar, CPoint(300, 300));
    Pump();
    ASSERT_TRUE(bar.IsFloating());
    seen = 0;
    Repaint(bar);
    EXPECT_EQ(seen, 0);
}

TEST(CoolToolBarPaint, RepaintingBothBarsAThousandTimesKeepsTheGdiObjectCount)
{
    SkinnedUikitApp a;
    for (const char* skin : { "Office XP", "Office 2003", "Classic" }) {
        SCOPED_TRACE(skin);
        ASSERT_TRUE(a.app.SetCurrentSkin(skin));
        Repaint(a.frame->m_wndToolBar);
        Repaint(a.frame->m_wndNetworkToolBar);
        const size_t before = win::HandleTable::Instance().LiveCount(win::HandleKind::GdiObject);
        for (int i = 0; i < (std::string(skin) == "Office XP" ? 1000 : 100); ++i) {
            a.frame->m_wndToolBar.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
            a.frame->m_wndNetworkToolBar.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
        }
        EXPECT_EQ(win::HandleTable::Instance().LiveCount(win::HandleKind::GdiObject), before);
    }
}

} // namespace
