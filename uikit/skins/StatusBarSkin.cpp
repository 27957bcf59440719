/*
 * Paints a status bar in one of three looks: the platform's picture plus bitmaps, flat colours, or
 * gradients. The two Office painters lay background with texts, pane borders, size grip and
 * bitmaps over one another in that order, within one paint DC. The gradient painter keeps this
 * sequence and replaces background, borders and grip through virtual calls. PaneRect and
 * GripSquare give both the same geometry.
 */
#include "afx/afx.h"

#include "uikit/skins/StatusBarSkin.h"

#include "afx/Dc.h"
#include "afx/GdiObject.h"
#include "uikit/skins/Skins.h"
#include "uikit/skins/UIStatusBar.h"
#include "win/input.h"

void CStatusBarSkinClassic::DrawStatusBar(CUIStatusBar* pBar)
{
    pBar->PaintDefault();
    CClientDC dc(pBar);
    pBar->UpdateAllPanes(FALSE, TRUE);
    DrawPanes(&dc, pBar);
    DrawPaneBorders(&dc, pBar);
    pBar->DrawBitmapPanes(&dc);
}

void CStatusBarSkinXP::DrawStatusBar(CUIStatusBar* pBar)
{
    CPaintDC dc(pBar);
    pBar->UpdateAllPanes(FALSE, TRUE);
    // DrawPanes fills the whole client area, so it has to run before the borders, grip and bitmaps
    // or it would wipe them out. The grip follows the borders because its square can cover part of
    // one.
    DrawPanes(&dc, pBar);
    DrawPaneBorders(&dc, pBar);
    DrawGripper(&dc, pBar);
    pBar->DrawBitmapPanes(&dc);
}

CRect CStatusBarSkinXP::PaneRect(CUIStatusBar* pBar, int nIndex)
{
    CRect rect;
    pBar->GetItemRect(nIndex, &rect);
    // A last pane with left 200 and cxText 60 ends at 260 plus CX_PANE_BORDER, however wide the
    // bar is.
    if (nIndex == pBar->GetCount() - 1)
        rect.right = rect.left + pBar->m_panes[static_cast<size_t>(nIndex)].cxText + CX_PANE_BORDER;
    return rect;
}

void CStatusBarSkinXP::DrawBackground(CDC* pDC, const CRect& rect)
{
    pDC->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
}

void CStatusBarSkinXP::DrawPanes(CDC* pDC, CUIStatusBar* pBar)
{
    CRect client;
    pBar->GetClientRect(&client);
    DrawBackground(pDC, client);
    // Zeroed first, so a failed GetKeyboardState shows all three indicators as off. The low bit of
    // a key's byte is its toggle state; the high bit only says that the key is held down.
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    for (int i = 0; i < pBar->GetCount(); ++i) {
        const CRect rect = PaneRect(pBar, i);
        switch (pBar->GetItemID(i)) {
        case ID_INDICATOR_CAPS: DrawIndicator(pDC, pBar, i, rect, keys[VK_CAPITAL] & 1); break;
        case ID_INDICATOR_NUM: DrawIndicator(pDC, pBar, i, rect, keys[VK_NUMLOCK] & 1); break;
        case ID_INDICATOR_SCRL: DrawIndicator(pDC, pBar, i, rect, keys[VK_SCROLL] & 1); break;
        default: {
            DRAWITEMSTRUCT item {};
            item.CtlType = ODT_STATIC;
            item.itemID = static_cast<UINT>(i);
            item.hwndItem = pBar->m_hWnd;
            item.hDC = pDC->m_hDC;
            item.rcItem = rect;
            pBar->DrawItem(&item);
        }
        }
    }
}

void CStatusBarSkinXP::DrawIndicator(CDC* pDC, CUIStatusBar* pBar, int nIndex, const CRect& rect, BOOL bOn)
{
    const HGDIOBJ oldFont = ::SelectObject(pDC->m_hDC, pBar->GetBarFont());
    const COLORREF oldColor = pDC->SetTextColor(bOn ? ::GetSysColor(COLOR_BTNTEXT) : m_pScheme->GetDisabledTextColor());
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    CRect text(rect);
    pDC->DrawText(pBar->GetPaneText(nIndex), &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    pDC->SetBkMode(oldMode);
    pDC->SetTextColor(oldColor);
    ::SelectObject(pDC->m_hDC, oldFont);
}

void CStatusBarSkinXP::DrawPaneBorders(CDC* pDC, CUIStatusBar* pBar)
{
    // Under a scheme that is not a CSkinXP the cast gives null and the scheme's general border
    // colour is used.
    auto* pXP = dynamic_cast<CSkinXP*>(m_pScheme);
    CBrush brush(pXP != nullptr ? pXP->GetStatusPaneBorderColor() : m_pScheme->GetBorderColor());
    for (int i = 0; i < pBar->GetCount(); ++i) {
        const CRect rect = PaneRect(pBar, i);
        pDC->FrameRect(&rect, &brush);
    }
}

bool CStatusBarSkinXP::GripSquare(CWnd* pBar, CRect& square)
{
    const HWND hFrame = ::GetParent(pBar->m_hWnd);
    if (hFrame != nullptr) {
        const LONG_PTR style = ::GetWindowLongPtr(hFrame, GWL_STYLE);
        // On this path square is not written, so callers must go by the return value. A bar
        // without a parent skips the test and can get a grip.
        if ((style & WS_THICKFRAME) == 0 || ::IsZoomed(hFrame))
            return false;
    }
    CRect client;
    pBar->GetClientRect(&client);
    int side = client.Height();
    // The side is made even: a client height of 23 gives a square of 22 that starts one row below
    // the top.
    if (side % 2 != 0)
        --side;
    square.SetRect(client.right - side, client.bottom - side, client.right, client.bottom);
    return side > 0;
}

void CStatusBarSkinXP::DrawGripper(CDC* pDC, CWnd* pBar)
{
    CRect square;
    if (!GripSquare(pBar, square))
        return;
    pDC->FillSolidRect(&square, ::GetSysColor(COLOR_BTNFACE));
    const int side = square.Height();
    CPen shadow(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    CPen* pOld = pDC->SelectObject(&shadow);
    // Each round draws a shadow diagonal across the bottom right corner and a white one a pixel
    // further in. The white pen replaces the shadow pen, which is why that is selected anew each
    // time.
    for (int k = 0; k < side; k += 4) {
        pDC->SelectObject(&shadow);
        pDC->MoveTo(square.right - k, square.bottom);
        pDC->LineTo(square.right, square.bottom - k);
        pDC->SelectStockObject(WHITE_PEN);
        pDC->MoveTo(square.right - k - 1, square.bottom);
        pDC->LineTo(square.right, square.bottom - k - 1);
    }
    pDC->SelectObject(pOld);
}

void CStatusBarSkin2003::DrawBackground(CDC* pDC, const CRect& rect)
{
    auto* p2003 = dynamic_cast<CSkin2003*>(m_pScheme);
    if (p2003 == nullptr) {
        CStatusBarSkinXP::DrawBackground(pDC, rect);
        return;
    }
    const COLORREF middle = p2003->GetStatusBarMiddleColor();
    CRect top(rect.left, rect.top, rect.right, std::min(rect.top + 3, rect.bottom));
    // The bands never overlap: at height 22 they take rows 0-3, 3-17 and 17-22; at height 6 the
    // bottom band is cut to 3-6 and the middle one is empty.
    CRect bottom(rect.left, std::max(rect.bottom - 5, top.bottom), rect.right, rect.bottom);
    CRect between(rect.left, top.bottom, rect.right, bottom.top);
    p2003->GradientFill(pDC, top, p2003->GetStatusBarTopColor(), middle, TRUE);
    if (!between.IsRectEmpty())
        pDC->FillSolidRect(&between, middle);
    p2003->GradientFill(pDC, bottom, middle, p2003->GetStatusBarBottomColor(), TRUE);
}

void CStatusBarSkin2003::DrawPanes(CDC* pDC, CUIStatusBar* pBar) { CStatusBarSkinXP::DrawPanes(pDC, pBar); }

void CStatusBarSkin2003::DrawPaneBorders(CDC* pDC, CUIStatusBar* pBar)
{
    const COLORREF separator = m_pScheme->GetSeparatorColor();
    const COLORREF white = RGB(255, 255, 255);
    for (int i = 0; i < pBar->GetCount(); ++i) {
        const CRect pane = PaneRect(pBar, i);
        // The line stands just past the pane, two pixels short at both ends; panes of four rows or
        // fewer get none.
        const CRect line(pane.right, pane.top + 2, pane.right + 1, pane.bottom - 2);
        if (line.IsRectEmpty())
            continue;
        pDC->FillSolidRect(&line, separator);
        CRect light(line);
        light.OffsetRect(1, 1);
        pDC->FillSolidRect(&light, white);
    }
}

void CStatusBarSkin2003::DrawGripper(CDC* pDC, CWnd* pBar)
{
    CRect square;
    if (!GripSquare(pBar, square))
        return;
    CRect back(square);
    back.left += 3;
    DrawBackground(pDC, back);
    auto* p2003 = dynamic_cast<CSkin2003*>(m_pScheme);
    const COLORREF light = p2003 != nullptr ? p2003->GetWindowColor() : ::GetSysColor(COLOR_WINDOW);
    const COLORREF dark = m_pScheme->GetGripperColor();
    for (int i = 0; i <= 2; ++i)
        for (int d = 0; d <= 2; ++d) {
            // Leaves six of nine dots, a triangle in the bottom right: one in the first row, two
            // in the second, three in the third.
            if (d + i < 2)
                continue;
            CRect dot(square.left + 7 + 4 * d, square.top + 7 + 4 * i, square.left + 9 + 4 * d, square.top + 9 + 4 * i);
            pDC->FillSolidRect(&dot, light);
            // The dark dot covers all but the right and bottom edge of the light one, which stays
            // visible as a highlight.
            dot.OffsetRect(-1, -1);
            pDC->FillSolidRect(&dot, dark);
        }
}
