/*
 * Paints tab controls, their scroll arrows and their borders. The Classic painter hands the work
 * to the platform, while the XP painter composes the control off screen: background, page frame
 * and tab strip go into one bitmap, each tab is drawn in a second one and copied over, and the
 * result goes to the window in one step. The 2003 painter keeps that flow and replaces the fill
 * and separator steps with its own, falling back to the XP fills when the scheme is not a
 * CSkin2003. Pens, brush and font are made once in the XP constructor and shared by the later
 * paints.
 */
#include "afx/afx.h"

#include "uikit/skins/TabSkin.h"

#include "afx/Dc.h"
#include "afx/ImageList.h"
#include "afx/SpinButtonCtrl.h"
#include "afx/TabCtrl.h"
#include "uikit/skinnedcontrols/UISkinnedTabCtrl.h"
#include "uikit/skins/BitmapDC.h"
#include "uikit/skins/NonClientRects.h"
#include "uikit/skins/Skins.h"
#include "win/input.h"
#include "win/sysparams.h"
#include "win/sysparamsinfo.h"

#include <cstddef>
#include <cstring>

namespace {

COLORREF Sys(int index) { return ::GetSysColor(index); }

// Both casts give null for a scheme of another kind, and callers then use plain colours. A
// CSkin2003 also passes as a CSkinXP.
CSkinXP* AsXP(CSkinColorScheme* pScheme) { return dynamic_cast<CSkinXP*>(pScheme); }
CSkin2003* As2003(CSkinColorScheme* pScheme) { return dynamic_cast<CSkin2003*>(pScheme); }

// The light face colour of an XP scheme; another scheme gives the button face.
COLORREF LightFace(CSkinColorScheme* pScheme)
{
    CSkinXP* pXP = AsXP(pScheme);
    return pXP != nullptr ? pXP->GetLightFaceColor() : Sys(COLOR_BTNFACE);
}

CRect PageRect(CTabCtrl* pTabCtrl, const CRect& client)
{
    // With FALSE the control turns its client rectangle into the display area left over by the
    // tabs. Strip, frame and tab edges are all measured from this page rectangle.
    CRect page = client;
    pTabCtrl->AdjustRect(FALSE, &page);
    return page;
}

// Accepts null, because the arrows' painter passes whatever GetParent returns.
BOOL IsBottom(CWnd* pWnd) { return pWnd != nullptr && (pWnd->GetStyle() & TCS_BOTTOM) != 0; }

// The tab control's own scroll arrows, the platform's "msctls_updown32" child.
HWND FindArrows(CWnd* pTabCtrl)
{
    // Looks at direct children only. Null is a normal result: the control has no arrows while its
    // tabs fit.
    for (HWND child = ::GetWindow(pTabCtrl->m_hWnd, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        char name[32] = {};
        if (::GetClassName(child, name, sizeof name) > 0 && std::strcmp(name, "msctls_updown32") == 0)
            return child;
    }
    return nullptr;
}

void Line(CDC* pDC, int x1, int y1, int x2, int y2)
{
    // LineTo leaves out the end pixel and moves the current position there; DrawItemBorder relies
    // on this to continue a line from where the last one stopped.
    pDC->MoveTo(x1, y1);
    pDC->LineTo(x2, y2);
}

} // namespace

// ---- Classic: the platform draws ------------------------------------------------------------------------------------

void CTabSkinClassic::DrawTabCtrl(CTabCtrl* pTabCtrl)
{
    // Default passes on the message now being handled, so this must be called from within that
    // message's handler. A tab control of another class is left alone here.
    if (pTabCtrl->IsKindOf(RUNTIME_CLASS(CUISkinnedTabCtrl)))
        pTabCtrl->Default();
}

void CTabSkinClassic::DrawSpinCtrl(CSpinButtonCtrl* pSpinCtrl) { pSpinCtrl->Default(); }

void CTabSkinClassic::DrawBorder(CDC* pDC, const CRect& rect, CWnd*)
{
    // Shadow on the top and left and highlight on the bottom and right make the area look sunken.
    pDC->Draw3dRect(rect, Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNHIGHLIGHT));
}

void CTabSkinClassic::OnNcPaint(CWnd* pWnd) { pWnd->Default(); }

// ---- Office XP -------------------------------------------------------------------------------------------------------

CTabSkinXP::CTabSkinXP(CSkinColorScheme* pScheme)
    : m_pScheme(pScheme)
{
    m_borderPen.CreatePen(PS_SOLID, 1, Sys(COLOR_BTNSHADOW));
    NONCLIENTMETRICS metrics {};
    // The size without iPaddedBorderWidth is the older form of the structure, which systems from
    // before that field accept as well. If the call fails, m_font stays without a handle and
    // DrawItem keeps the DC's font.
    metrics.cbSize = offsetof(NONCLIENTMETRICS, iPaddedBorderWidth);
    if (::SystemParametersInfo(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0))
        m_font.CreateFontIndirect(&metrics.lfMenuFont);
    // The scheme is asked for a colour during construction, so it must already be able to answer
    // when the painter is made.
    m_arrowBrush.CreateSolidBrush(m_pScheme->GetInactiveTabTextColor());
    m_arrowPen.CreatePen(PS_SOLID, 1, m_pScheme->GetInactiveTabTextColor());
}

CTabSkinXP::~CTabSkinXP()
{
    m_arrowPen.DeleteObject();
    m_arrowBrush.DeleteObject();
    m_font.DeleteObject();
    m_borderPen.DeleteObject();
}

void CTabSkinXP::DrawTabCtrl(CTabCtrl* pTabCtrl)
{
    // Made before the early return below, so that the update region is validated even when the
    // bitmaps are not ready; otherwise WM_PAINT would keep coming back.
    CPaintDC paintDC(pTabCtrl);
    CRect client;
    pTabCtrl->GetClientRect(&client);

    CBitmapDC frameDC(&paintDC, client.Width(), client.Height());
    // Tabs are drawn here at their real coordinates and at full width, and cut only when copied to
    // the frame bitmap, so a tab half under the arrows needs no special drawing.
    CBitmapDC itemDC(&paintDC, client.Width(), client.Height());
    if (!frameDC.IsReady() || !itemDC.IsReady())
        return;

    // From now on the platform's arrows are painted by this painter.
    const HWND arrows = FindArrows(pTabCtrl);
    auto* pSkinned = DYNAMIC_DOWNCAST(CUISkinnedTabCtrl, pTabCtrl);
    // The arrows may appear long after the control does, so each paint looks for them. The m_hWnd
    // test keeps them from being subclassed twice.
    if (pSkinned != nullptr && pSkinned->GetSpinCtrl().m_hWnd == nullptr && arrows != nullptr)
        pSkinned->GetSpinCtrl().SubclassWindow(arrows);

    FillBackground(&frameDC, client, pTabCtrl);

    const BOOL bBottom = IsBottom(pTabCtrl);
    const CRect page = PageRect(pTabCtrl, client);
    CRect frame(page.left, page.top, page.right, page.bottom - 1);
    // This container knows the rectangle of its view, so the frame is put one pixel around that
    // instead of around the page.
    if (auto* pContainer = DYNAMIC_DOWNCAST(CUI3DTabViewContainer, pTabCtrl)) {
        frame = pContainer->GetViewRect();
        frame.InflateRect(1, 1);
    }
    frameDC.Draw3dRect(frame, Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNSHADOW));

    // With page.top at 24 the strip fills the rows above 21 and the white line takes row 21. With
    // tabs at the bottom and page.bottom at 100, the black line takes row 102 and the strip starts
    // at 103. Several rows of tabs get neither.
    if (pTabCtrl->GetRowCount() <= 1) {
        CPen* pOldPen = nullptr;
        if (!bBottom) {
            FillTabStrip(&frameDC, CRect(client.left, client.top, client.right, page.top - 3), FALSE);
            pOldPen = static_cast<CPen*>(frameDC.SelectStockObject(WHITE_PEN));
            Line(&frameDC, client.left, page.top - 3, client.right, page.top - 3);
        } else {
            FillTabStrip(&frameDC, CRect(client.left, page.bottom + 3, client.right, client.bottom), TRUE);
            pOldPen = static_cast<CPen*>(frameDC.SelectStockObject(BLACK_PEN));
            Line(&frameDC, client.left, page.bottom + 2, client.right, page.bottom + 2);
        }
        frameDC.SelectObject(pOldPen);
    }

    const int nCount = pTabCtrl->GetItemCount();
    if (nCount > 0) {
        const bool bArrows = arrows != nullptr && ::IsWindowVisible(arrows);
        int nArrowLeft = client.right;
        if (bArrows) {
            CRect arrowRect;
            ::GetWindowRect(arrows, &arrowRect);
            // Takes the arrows to sit at the right end. With client.right 300 and arrows 36 wide
            // the limit is 264: a tab from 250 to 310 is cut at 264, and one starting at 270 is
            // not copied.
            nArrowLeft = client.right - arrowRect.Width();
        }
        const int nSelected = pTabCtrl->GetCurSel();
        auto drawTab = [&](int nIndex) {
            DRAWITEMSTRUCT dis {};
            dis.CtlType = ODT_TAB;
            dis.CtlID = static_cast<UINT>(pTabCtrl->GetDlgCtrlID());
            dis.itemID = static_cast<UINT>(nIndex);
            dis.itemAction = ODA_DRAWENTIRE;
            // DrawItem and DrawItemBorder compare itemState with exactly 1, so adding another
            // state bit here would make the selected tab look unselected.
            dis.itemState = nIndex == nSelected ? 1 : 0;
            dis.hwndItem = pTabCtrl->m_hWnd;
            dis.hDC = itemDC.m_hDC;
            pTabCtrl->GetItemRect(nIndex, &dis.rcItem);
            DrawItem(&dis, pTabCtrl);
            DrawItemBorder(&dis, pTabCtrl);
            CRect shown(dis.rcItem);
            if (bArrows) {
                if (shown.left >= nArrowLeft || shown.right <= client.left + 3)
                    return;
                shown.right = std::min<int>(shown.right, nArrowLeft);
            }
            frameDC.BitBlt(shown.left, shown.top, shown.Width(), shown.Height(), &itemDC, shown.left, shown.top,
                SRCCOPY);
        };
        // The selected tab comes last so that it lies over its neighbours where their rectangles
        // overlap. GetCurSel gives -1 when nothing is selected, and then no tab is drawn in that
        // state.
        for (int i = 0; i < nCount; ++i)
            if (i != nSelected)
                drawTab(i);
        if (nSelected >= 0 && nSelected < nCount)
            drawTab(nSelected);

        paintDC.BitBlt(client.left, client.top, client.Width(), client.Height(), &frameDC, client.left, client.top,
            SRCCOPY);
        // The copy can paint over the arrows, so they are asked to draw themselves again.
        if (bArrows)
            ::InvalidateRect(arrows, nullptr, TRUE);
    }
}

void CTabSkinXP::FillTabStrip(CDC* pDC, const CRect& strip, BOOL)
{
    if (!strip.IsRectEmpty())
        pDC->FillSolidRect(strip, LightFace(m_pScheme));
}

void CTabSkinXP::FillItem(CDC* pDC, const CRect& rect, BOOL bSelected, BOOL)
{
    // Besides filling, this sets the text colour that DrawItem uses for the caption; an override
    // has to do the same.
    if (bSelected) {
        pDC->FillSolidRect(rect, Sys(COLOR_BTNFACE));
        pDC->SetTextColor(Sys(COLOR_BTNTEXT));
    } else {
        pDC->FillSolidRect(rect, LightFace(m_pScheme));
        pDC->SetTextColor(m_pScheme->GetInactiveTabTextColor());
    }
}

void CTabSkinXP::DrawItem(DRAWITEMSTRUCT* pDIS, CTabCtrl* pTabCtrl)
{
    CDC* pDC = CDC::FromHandle(pDIS->hDC);
    const BOOL bSelected = pDIS->itemState == 1;
    CRect rect(pDIS->rcItem);
    FillItem(pDC, rect, bSelected, IsBottom(pTabCtrl));

    char text[256] = {};
    TCITEM item {};
    item.mask = TCIF_TEXT | TCIF_IMAGE;
    item.pszText = text;
    item.cchTextMax = 255;
    // Stays at -1 when GetItem fails or the tab has no image, and the image step is then skipped.
    item.iImage = -1;
    if (!pTabCtrl->GetItem(static_cast<int>(pDIS->itemID), &item))
        text[0] = '\0';
    // Ends the text inside the buffer in any case, since strlen below depends on it.
    text[255] = '\0';

    rect.top += 3;
    CImageList* pImages = pTabCtrl->GetImageList();
    if (item.iImage >= 0 && pImages != nullptr) {
        int cx = 0;
        int cy = 0;
        pImages->GetIconSize(&cx, &cy);
        // For a tab with left 10 and a 16-pixel image, the image covers 13 to 29 and the caption
        // is centred in what remains from 29 on.
        pImages->Draw(pDC, item.iImage, CPoint(rect.left + 3, rect.top - 1), ILD_TRANSPARENT);
        rect.left += cx + 3;
    }

    CFont* pOldFont = m_font.m_hObject != nullptr ? pDC->SelectObject(&m_font) : nullptr;
    pDC->DrawText(text, static_cast<int>(std::strlen(text)), &rect, DT_CENTER);
    if (pOldFont != nullptr)
        pDC->SelectObject(pOldFont);

    // Selection and style alone decide this; the keyboard focus is not asked. DrawFocusRect
    // inverts pixels, so it needs the tab freshly filled, as FillItem has just done.
    if (bSelected && (pTabCtrl->GetStyle() & TCS_FOCUSNEVER) == 0) {
        CRect focus = rect;
        focus.DeflateRect(2, 2);
        pDC->DrawFocusRect(&focus);
    }
}

void CTabSkinXP::DrawSeparator(CDC* pDC, const CRect& rect)
{
    CPen* pOldPen = pDC->SelectObject(&m_borderPen);
    // Ends three pixels short at the top and bottom: a tab from row 2 to 22 gets its line on rows
    // 5 to 18 of its last column.
    Line(pDC, rect.right - 1, rect.top + 3, rect.right - 1, rect.bottom - 3);
    pDC->SelectObject(pOldPen);
}

void CTabSkinXP::DrawItemBorder(DRAWITEMSTRUCT* pDIS, CTabCtrl* pTabCtrl)
{
    CDC* pDC = CDC::FromHandle(pDIS->hDC);
    const CRect rect(pDIS->rcItem);
    const int L = rect.left;
    const int T = rect.top;
    const int R = rect.right;
    const int B = rect.bottom;
    CRect client;
    pTabCtrl->GetClientRect(&client);
    const CRect page = PageRect(pTabCtrl, client);
    const BOOL bSelected = pDIS->itemState == 1;
    // This first selection returns the DC's own pen, which is put back at the end. The branches
    // below can then switch pens freely without saving each one.
    CPen* pOldPen = static_cast<CPen*>(pDC->SelectStockObject(WHITE_PEN));

    // True when the tab to the right is pressed; the separator before it is then left out. The
    // last tab has no successor and so keeps its separator.
    auto nextPressed = [&] {
        const int nNext = static_cast<int>(pDIS->itemID) + 1;
        if (nNext >= pTabCtrl->GetItemCount())
            return false;
        TCITEM item {};
        item.mask = TCIF_STATE;
        item.dwStateMask = TCIS_BUTTONPRESSED;
        return pTabCtrl->GetItem(nNext, &item) && (item.dwState & TCIS_BUTTONPRESSED) != 0;
    };

    if (!IsBottom(pTabCtrl)) {
        if (bSelected) {
            // White on the left and top, black on the right, and nothing at the bottom, so the
            // selected tab runs into its page.
            pDC->SelectStockObject(WHITE_PEN);
            pDC->MoveTo(L, B - 1);
            pDC->LineTo(L, T);
            pDC->LineTo(R, T);
            pDC->SelectStockObject(BLACK_PEN);
            Line(pDC, R - 1, T + 1, R - 1, B - 1);
        } else {
            if (!nextPressed())
                DrawSeparator(pDC, rect);
            // The distance from the tab's top to the page tells which row it is in. For a tab 20
            // high, a distance above 23 means another row lies between and gives a shadow line at
            // the bottom; 1 to 23 gives the white line next to the page; 0 or less puts the shadow
            // line at the top.
            const int d = page.top - T;
            if (B - T + 3 < d) {
                pDC->SelectObject(&m_borderPen);
                Line(pDC, L, B - 1, R, B - 1);
            } else if (d > 0) {
                pDC->SelectStockObject(WHITE_PEN);
                Line(pDC, L, B - 1, R, B - 1);
            } else {
                pDC->SelectObject(&m_borderPen);
                Line(pDC, L, T, R, T);
            }
        }
    } else {
        if (bSelected) {
            pDC->SelectStockObject(WHITE_PEN);
            Line(pDC, L, T, L, B - 1);
            pDC->SelectStockObject(BLACK_PEN);
            // Goes on from the lower end of the white line just drawn, so the two must stay in
            // this order.
            pDC->LineTo(R, B - 1);
            Line(pDC, R - 1, T, R - 1, B - 1);
        } else {
            if (!nextPressed())
                DrawSeparator(pDC, rect);
            // The mirrored case. With page.bottom at 100, a tab starting at 104 or lower down gets
            // a shadow line on its top edge, one at 100 to 103 the black line next to the page,
            // and one starting above 100 a shadow line on its bottom edge.
            const int d = T - page.bottom;
            if (d >= 4) {
                pDC->SelectObject(&m_borderPen);
                Line(pDC, L, T, R, T);
            } else if (d >= 0) {
                pDC->SelectStockObject(BLACK_PEN);
                Line(pDC, L, T, R, T);
            } else {
                pDC->SelectObject(&m_borderPen);
                Line(pDC, L, B - 1, R, B - 1);
            }
        }
    }
    pDC->SelectObject(pOldPen);
}

void CTabSkinXP::FillSpinBackground(CDC* pDC, CSpinButtonCtrl*, const CRect& client)
{
    pDC->FillSolidRect(client, LightFace(m_pScheme));
}

void CTabSkinXP::DrawSpinCtrl(CSpinButtonCtrl* pSpinCtrl)
{
    CPaintDC paintDC(pSpinCtrl);
    CRect client;
    pSpinCtrl->GetClientRect(&client);
    CBitmapDC dc(&paintDC, client.Width(), client.Height());
    if (!dc.IsReady())
        return;
    FillSpinBackground(&dc, pSpinCtrl, client);

    CRect area = client;
    // Keeps the buttons two pixels away from the outer edge of the strip: the bottom when the tabs
    // are below the page, otherwise the top.
    if (IsBottom(pSpinCtrl->GetParent()))
        area.bottom -= 2;
    else
        area.top += 2;
    area.DeflateRect(2, 0);
    // A width of 36 gives h = 16, so the left button spans 2 to 17 and the right one 16 to 31. The
    // hit test below asks the right button first, so the column they share counts as right.
    const int h = (client.Width() - 4) / 2;
    const CRect leftButton(client.left + 2, area.top, client.left + 2 + h - 1, area.bottom);
    const CRect rightButton(h, area.top, 2 * h - 1, area.bottom);

    const int nPos = LOWORD(pSpinCtrl->SendMessage(UDM_GETPOS));
    int nLower = 0;
    int nUpper = 0;
    pSpinCtrl->SendMessage(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&nLower), reinterpret_cast<LPARAM>(&nUpper));
    // Position 0 is the start and the upper limit is the end. With an upper limit of 4 and the
    // position at 4, the left arrow is filled and the right one is white.
    const bool bAtStart = nPos == 0;
    const bool bAtEnd = nPos == nUpper;

    CPen* pOldPen = dc.SelectObject(&m_arrowPen);
    CBrush* pOldBrush = static_cast<CBrush*>(dc.SelectStockObject(WHITE_BRUSH));
    auto arrow = [&](const CRect& button, bool bLeft, bool bFilled) {
        // Centres a triangle 4 wide and 8 high. A left button from 2 to 17 and from row 2 to 22
        // gives x0 = 7 and y0 = 8: the tip is at (7, 11) and the base runs from (11, 7) to (11,
        // 15).
        const int x0 = button.left + (button.Width() - 4) / 2;
        const int y0 = button.top + (button.Height() - 8) / 2;
        POINT points[3];
        if (bLeft) {
            points[0] = { x0, y0 + 3 };
            points[1] = { x0 + 4, y0 - 1 };
            points[2] = { x0 + 4, y0 + 7 };
        } else {
            points[0] = { x0 + 4, y0 + 3 };
            points[1] = { x0, y0 - 1 };
            points[2] = { x0, y0 + 7 };
        }
        if (bFilled)
            dc.SelectObject(&m_arrowBrush);
        else
            dc.SelectStockObject(WHITE_BRUSH);
        dc.Polygon(points, 3);
    };
    arrow(leftButton, true, !bAtStart);
    arrow(rightButton, false, !bAtEnd);
    // The pen and brush are members that outlive this bitmap DC, so they must not stay selected in
    // it.
    dc.SelectObject(pOldBrush);
    dc.SelectObject(pOldPen);

    CPoint cursor;
    ::GetCursorPos(&cursor);
    pSpinCtrl->ScreenToClient(&cursor);
    const CRect* pHot = nullptr;
    // The cursor is read at paint time, so the hover edge changes only when the arrows are painted
    // again. An arrow that cannot scroll any further gets no edge.
    if (rightButton.PtInRect(cursor) && !bAtEnd)
        pHot = &rightButton;
    else if (leftButton.PtInRect(cursor) && !bAtStart)
        pHot = &leftButton;
    if (pHot != nullptr) {
        CRect edge = *pHot;
        edge.DeflateRect(1, 1);
        const COLORREF white = RGB(255, 255, 255);
        const COLORREF black = RGB(0, 0, 0);
        // A negative result means the button is down; swapping the two colours turns the raised
        // edge into a sunken one.
        if (::GetKeyState(VK_LBUTTON) < 0)
            dc.Draw3dRect(edge, black, white);
        else
            dc.Draw3dRect(edge, white, black);
    }

    paintDC.BitBlt(client.left, client.top, client.Width(), client.Height(), &dc, client.left, client.top, SRCCOPY);
}

void CTabSkinXP::DrawBorder(CDC* pDC, const CRect& rect, CWnd*)
{
    const COLORREF border = m_pScheme->GetBorderColor();
    pDC->Draw3dRect(rect, border, border);
}

void CTabSkinXP::OnNcPaint(CWnd* pWnd)
{
    // The platform paints first because the two frames go over its border. The client area is then
    // clipped out so that neither frame can touch it.
    pWnd->Default();
    CWindowDC dc(pWnd);
    auto [window, client] = GetNonClientRects(*pWnd);
    dc.ExcludeClipRect(&client);
    dc.Draw3dRect(window, Sys(COLOR_BTNFACE), Sys(COLOR_BTNFACE));
    window.DeflateRect(1, 1);
    dc.Draw3dRect(window, Sys(COLOR_3DDKSHADOW), Sys(COLOR_3DDKSHADOW));
}

void CTabSkinXP::AdjustItemRect(LPRECT lpRect, int nAmount, CTabCtrl* pTabCtrl)
{
    CRect client;
    pTabCtrl->GetClientRect(&client);
    if (client.IsRectEmpty())
        return;
    const CRect page = PageRect(pTabCtrl, client);
    // A side with less than 8 pixels between page and client edge has no tabs, and the rectangle
    // grows there. For a client of 200 by 150 and a page of (4, 24, 196, 146), the left, right and
    // bottom sides move out by nAmount and the top stays.
    if (page.left - client.left < 8)
        lpRect->left -= nAmount;
    if (page.top - client.top < 8)
        lpRect->top -= nAmount;
    if (client.right - page.right < 8)
        lpRect->right += nAmount;
    if (client.bottom - page.bottom < 8)
        lpRect->bottom += nAmount;
}

void CTabSkinXP::FillBackground(CDC* pDC, const CRect& rect, CWnd*) { pDC->FillSolidRect(rect, Sys(COLOR_BTNFACE)); }

// ---- Office 2003: gradients where XP fills --------------------------------------------------------------------------

void CTabSkin2003::FillBackground(CDC* pDC, const CRect& rect, CWnd*)
{
    pDC->FillSolidRect(rect, m_pScheme->GetFaceColor());
}

void CTabSkin2003::FillTabStrip(CDC* pDC, const CRect& strip, BOOL bBottom)
{
    CSkin2003* p2003 = As2003(m_pScheme);
    if (p2003 == nullptr || strip.IsRectEmpty()) {
        CTabSkinXP::FillTabStrip(pDC, strip, bBottom);
        return;
    }
    const COLORREF dark = p2003->GetBarGradientDarkColor();
    const COLORREF light = p2003->GetBarGradientLightColor();
    // The light end always faces the page: at the bottom of a strip above it, at the top of a
    // strip below it.
    p2003->GradientFill(pDC, strip, bBottom ? light : dark, bBottom ? dark : light, TRUE);
}

void CTabSkin2003::FillItem(CDC* pDC, const CRect& rect, BOOL bSelected, BOOL bBottom)
{
    CSkin2003* p2003 = As2003(m_pScheme);
    if (p2003 == nullptr) {
        CTabSkinXP::FillItem(pDC, rect, bSelected, bBottom);
        return;
    }
    COLORREF top;
    COLORREF bottom;
    if (bSelected) {
        top = p2003->GetLightAccentColor();
        bottom = m_pScheme->GetFaceColor();
        pDC->SetTextColor(Sys(COLOR_BTNTEXT));
    } else {
        top = p2003->GetBarGradientDarkColor();
        bottom = p2003->GetBarGradientLightColor();
        pDC->SetTextColor(m_pScheme->GetInactiveTabTextColor());
    }
    // The colours were chosen for tabs above the page, with bottom as the end next to it; tabs
    // below the page need them the other way round.
    if (bBottom)
        std::swap(top, bottom);
    p2003->GradientFill(pDC, rect, top, bottom, TRUE);
    // Without this the caption would be drawn on a solid box over the gradient. The mode is left
    // set for DrawItem, which draws the text next.
    pDC->SetBkMode(TRANSPARENT);
}

void CTabSkin2003::DrawSeparator(CDC* pDC, const CRect& rect)
{
    // Covers the same pixels as the pen line of the XP painter, with no pen to select and put
    // back.
    pDC->FillSolidRect(CRect(rect.right - 1, rect.top + 3, rect.right, rect.bottom - 3), m_pScheme->GetBorderColor());
}

// The gradient of the strip the arrows sit in, taken from the parent tab control so that it runs on under them.
void CTabSkin2003::FillSpinBackground(CDC* pDC, CSpinButtonCtrl* pSpinCtrl, const CRect& client)
{
    CSkin2003* p2003 = As2003(m_pScheme);
    CWnd* pParent = pSpinCtrl->GetParent();
    if (p2003 == nullptr || pParent == nullptr) {
        CTabSkinXP::FillSpinBackground(pDC, pSpinCtrl, client);
        return;
    }
    CRect parentClient;
    pParent->GetClientRect(&parentClient);
    CRect page = parentClient;
    // The same question PageRect asks, sent as a message because the parent is known only as a
    // CWnd.
    pParent->SendMessage(TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&page));
    const COLORREF dark = p2003->GetBarGradientDarkColor();
    const COLORREF light = p2003->GetBarGradientLightColor();
    CRect band;
    BOOL bBottom = IsBottom(pParent);
    if (!bBottom)
        band.SetRect(parentClient.left, parentClient.top, parentClient.right, page.top);
    else
        band.SetRect(parentClient.left, page.bottom + 3, parentClient.right, parentClient.bottom);
    // Moves the band into the arrows' coordinates. For arrows at (264, 2) a band of (0, 0, 300,
    // 24) becomes (-264, -2, 36, 22), so they show just their own slice of the parent's gradient.
    pParent->MapWindowPoints(pSpinCtrl, &band);
    // Gives a plain colour to the rows that the band does not reach.
    pDC->FillSolidRect(client, LightFace(m_pScheme));
    if (!band.IsRectEmpty())
        p2003->GradientFill(pDC, band, bBottom ? light : dark, bBottom ? dark : light, TRUE);
}
