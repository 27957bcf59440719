/*
 * Gives a view a flat frame: AdjustClientRect leaves a one-pixel ring around the client area, and
 * DrawBorder paints it.
 */
#include "afx/afx.h"

#include "uikit/skins/ViewSkin.h"

#include "afx/Dc.h"
#include "afx/GdiObject.h"
#include "afx/Wnd.h"
#include "uikit/skins/SkinColorScheme.h"

void CViewSkinXP::DrawBorder(CWnd* pWnd)
{
    if (pWnd == nullptr || !::IsWindow(pWnd->m_hWnd))
        return;
    CWindowDC dc(pWnd);
    CRect window;
    pWnd->GetWindowRect(&window);
    // A window DC has its origin at the window's corner, so the screen rectangle is moved to 0,0.
    window.OffsetRect(-window.left, -window.top);
    CBrush brush(m_pScheme->GetBorderColor());
    dc.FrameRect(&window, &brush);
}

void CViewSkinXP::AdjustClientRect(LPRECT lpRect, CWnd*)
{
    if (lpRect != nullptr)
        ::InflateRect(lpRect, 1, 1);
}

COLORREF CViewSkin2003::GetBackgroundColor() { return m_pScheme->GetFaceColor(); }

COLORREF CViewSkin2003::GetBorderColor() { return m_pScheme->GetBorderColor(); }
