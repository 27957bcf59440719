/*
 * Reserves a band beside a control bar's client area, paints two raised lines and a close button
 * in it, and hides the bar when the mouse is released on that button. AdjustClientRect stores the
 * button's position in window coordinates; painting and hit testing both read it, so it must run
 * first. Hit testing reports the button as HTCLOSE, the code that the mouse-up handler and the
 * hover and press tracking both depend on.
 */
#include "appcontrols/CoolBar.h"

#include "afx/Dc.h"
#include "afx/FrameWnd.h"
#include "afx/GdiObject.h"
#include "win/crt.h"
#include "win/gdi.h"
#include "win/input.h"
#include "win/sysparams.h"
#include "win/window.h"

BEGIN_MESSAGE_MAP(CCoolBar, CSizingControlBar)
    ON_WM_NCLBUTTONUP()
    ON_WM_NCHITTEST()
    ON_MESSAGE(WM_SETTEXT, &CCoolBar::OnSetText)
END_MESSAGE_MAP()

IMPLEMENT_DYNAMIC(CCoolBar, CSizingControlBar)

void CBarCloseButton::Draw(CDC* pDC) const
{
    CRect rc = GetButtonRect();
    if (m_bPushed)
        pDC->DrawEdge(&rc, BDR_SUNKENOUTER, BF_RECT);
    else if (m_bRaised)
        pDC->DrawEdge(&rc, BDR_RAISEDINNER, BF_RECT);

    // The cross is the "Marlett" symbol font's "r", at 6 points on a 96-dpi screen.
    CFont font;
    // CreatePointFont scales by the dpi, so the size is scaled the other way: 60 tenths of a point
    // at 96 dpi and 30 at 192 both give 8 pixels, which suits the fixed 13-pixel button.
    font.CreatePointFont(::MulDiv(60, 96, pDC->GetDeviceCaps(LOGPIXELSY)), "Marlett");
    CFont* oldFont = pDC->SelectObject(&font);
    const COLORREF oldColor = pDC->SetTextColor(::GetSysColor(COLOR_BTNTEXT));
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    pDC->TextOut(m_ptOrg.x + 3, m_ptOrg.y + 3, "r", 1);
    pDC->SetBkMode(oldMode);
    pDC->SetTextColor(oldColor);
    // The local font is deleted on return, so it has to leave the DC first.
    pDC->SelectObject(oldFont);
}

CCoolBar::CCoolBar()
{
    m_dwSCBStyle = (m_dwSCBStyle & ~SCBS_EDGEALL) | SCBS_SIZECHILD;
}

CCoolBar::~CCoolBar() = default;

void CCoolBar::AdjustClientRect(CRect& rc, UINT nDockBarID)
{
    const CPoint origin = rc.TopLeft();
    CSizingControlBar::AdjustClientRect(rc, nDockBarID);
    if (!ShowsGripper())
        return;
    const bool horz = nDockBarID == AFX_IDW_DOCKBAR_TOP || nDockBarID == AFX_IDW_DOCKBAR_BOTTOM;
    CPoint button;
    if (horz) {
        rc.left += m_cyGripper;
        button = CPoint(rc.left - 14, rc.top);
    } else {
        rc.top += m_cyGripper;
        // The 13-pixel button starts 14 above the client area and so ends one pixel short of it.
        button = CPoint(rc.right - 12, rc.top - 14);
    }
    // Subtracting the incoming corner makes the position relative to the window, whatever
    // coordinates rc came in.
    m_biHide.SetPosition(button - origin);
}

void CCoolBar::PaintGripper(CDC* pDC, const CRect& rcClient)
{
    if (!ShowsGripper())
        return;
    CRect c = rcClient;
    c.DeflateRect(1, 1);
    const CRect button = m_biHide.GetButtonRect();
    CRect line;
    CSize step;
    if (IsHorzDocked()) {
        line = CRect(c.left - m_cyGripper, button.bottom + 3, c.left - m_cyGripper + 3, c.bottom);
        step = CSize(3, 0);
    } else {
        line = CRect(c.left, c.top - m_cyGripper, button.left - 3, c.top - m_cyGripper + 3);
        step = CSize(0, 3);
    }
    // Two raised bars side by side.
    for (int bar = 0; bar < 2; ++bar) {
        pDC->DrawEdge(&line, BDR_RAISEDINNER, BF_RECT);
        line.OffsetRect(step);
    }
    m_biHide.Draw(pDC);
}

LRESULT CCoolBar::OnNcHitTest(CPoint point)
{
    const LRESULT hit = CSizingControlBar::OnNcHitTest(point);
    if (hit != HTCLIENT || !ShowsGripper())
        return hit;
    CRect window;
    GetWindowRect(&window);
    CRect button = m_biHide.GetButtonRect();
    // The button is kept in window coordinates, but the hit-test point is in screen coordinates.
    button.OffsetRect(window.TopLeft());
    return button.PtInRect(point) ? HTCLOSE : HTCLIENT;
}

void CCoolBar::OnNcLButtonUp(UINT nHitTest, CPoint point)
{
    if (nHitTest == HTCLOSE && m_pDockSite != nullptr)
        m_pDockSite->ShowControlBar(this, FALSE, FALSE);
    CSizingControlBar::OnNcLButtonUp(nHitTest, point);
}

void CCoolBar::OnUpdateCmdUI(CFrameWnd*, BOOL)
{
    if (!ShowsGripper())
        return;
    POINT pt {};
    ::GetCursorPos(&pt);
    const bool onButton = OnNcHitTest(CPoint(pt)) == HTCLOSE;
    const bool down = (::GetKeyState(VK_LBUTTON) & 0x8000) != 0;
    const BOOL pushed = onButton && down;
    const BOOL raised = onButton && !down;
    // This handler polls the mouse, so it repaints only when the button's look changes; otherwise
    // each call would redraw the non-client area.
    if (pushed == m_biHide.m_bPushed && raised == m_biHide.m_bRaised)
        return;
    m_biHide.m_bPushed = pushed;
    m_biHide.m_bRaised = raised;
    SendMessage(WM_NCPAINT);
}

LRESULT CCoolBar::OnSetText(WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = CSizingControlBar::OnSetText(wParam, lParam);
    SendMessage(WM_NCPAINT);
    return result;
}
