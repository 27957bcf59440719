/*
 * Paints the non-client area of small floating frames in two ways: one painter leaves it to the
 * window's default procedure, the other draws border, caption and close button itself.
 * OnFrameMessage is the entry point that turns window messages into painter calls. In the drawing
 * painter the calls form a chain, border, then caption, then button, because each step paints over
 * part of the one before. Border, caption and button rectangles are in window coordinates. No
 * hover state is kept: cursor and mouse button are read again at each button repaint.
 */
#include "afx/afx.h"

#include "uikit/skins/MiniFrameSkin.h"

#include "afx/Dc.h"
#include "afx/MiniFrameWnd.h"
#include "uikit/docking/UIMDIChildWndSizeDock.h"
#include "uikit/docking/UISizableMiniDockFrameWnd.h"
#include "uikit/docking/UISizeViewBar.h"
#include "uikit/skins/BitmapDC.h"
#include "uikit/skins/SkinColorScheme.h"
#include "uikit/skins/NonClientRects.h"
#include "uikit/skins/Skins.h"
#include "win/input.h"
#include "win/menu.h"

namespace {

bool Usable(CMiniFrameWnd* pFrame) { return pFrame != nullptr && ::IsWindow(pFrame->m_hWnd); }

// The client rectangle in window coordinates.
CRect ClientInWindow(CMiniFrameWnd* pFrame) { return GetNonClientRects(*pFrame).client; }

} // namespace

// A wParam of 1 stands for the whole frame, so everything is repainted whatever update region the
// message carried.
void CMiniFrameSkinClassic::OnNcPaint(CMiniFrameWnd* pFrame)
{
    if (Usable(pFrame))
        pFrame->DefWindowProc(WM_NCPAINT, 1, 0);
}

BOOL CMiniFrameSkinClassic::OnNcActivate(BOOL bActive, CMiniFrameWnd* pFrame)
{
    if (!Usable(pFrame))
        return TRUE;
    // A floating view bar's frame shows active only while its child is the active one.
    auto* pFloating = dynamic_cast<CUISizableMiniDockFrameWnd*>(pFrame);
    auto* pViewBar = pFloating != nullptr ? dynamic_cast<CUISizeViewBar*>(pFloating->GetHeldBar()) : nullptr;
    if (pViewBar != nullptr && pViewBar->HasLiveChild()) {
        CUIMDIChildWndSizeDock* pChild = pViewBar->GetMDIChild();
        // Without the DefWindowProc call the frame is not redrawn as active. Deactivation is
        // passed on in either case.
        if (bActive && pChild->GetDockedWindow() != pChild)
            return FALSE;
        return static_cast<BOOL>(pFrame->DefWindowProc(WM_NCACTIVATE, bActive, 0));
    }
    // The qualified name calls the base class handler directly, bypassing a derived frame's
    // override.
    return pFrame->CMiniFrameWnd::OnNcActivate(bActive);
}

CMiniFrameSkinXP::CMiniFrameSkinXP(CSkinColorScheme* pScheme)
    : m_pScheme(pScheme)
{
    // The size is in tenths of a point: 85 is 8.5 points.
    m_fontCaption.CreatePointFont(85, "Tahoma BOLD");
}

CRect CMiniFrameSkinXP::CaptionRect(CMiniFrameWnd* pFrame)
{
    CRect window;
    pFrame->GetWindowRect(&window);
    const int top = ClientInWindow(pFrame).top;
    // A window 200 wide whose client area starts at y = 22 gives (3, 3, 197, 20), a caption 17
    // high. With a client top of 5 or less the height is zero or negative, which
    // DrawCaptionButtons checks for.
    return CRect(3, 3, window.Width() - 3, top - 2);
}

void CMiniFrameSkinXP::OnNcPaint(CMiniFrameWnd* pFrame)
{
    if (!Usable(pFrame))
        return;
    {
        CWindowDC dc(pFrame);
        // Keeps the two full-window fills below off the client area.
        dc.ExcludeClipRect(ClientInWindow(pFrame));
        CRect window;
        pFrame->GetWindowRect(&window);
        const int w = window.Width();
        const int h = window.Height();
        const COLORREF border = m_pScheme->GetMiniFrameBorderColor();
        dc.FillSolidRect(CRect(0, 0, w, h), border);
        dc.FillSolidRect(CRect(2, 2, w - 2, h - 2), m_pScheme->GetMiniFrameInnerBorderColor());
        // The inner fill's corner pixels go back to the border colour, which rounds it by a pixel.
        // Its right and bottom edges are exclusive, so the last column is w - 3.
        dc.SetPixel(2, 2, border);
        dc.SetPixel(w - 3, 2, border);
        dc.SetPixel(w - 3, h - 3, border);
        dc.SetPixel(2, h - 3, border);
    }
    DrawCaption(pFrame);
}

void CMiniFrameSkinXP::DrawCaption(CMiniFrameWnd* pFrame)
{
    if (!Usable(pFrame))
        return;
    {
        CWindowDC dc(pFrame);
        const CRect caption = CaptionRect(pFrame);
        const COLORREF fill = m_pScheme->GetMiniFrameCaptionColor();
        dc.FillSolidRect(caption, fill);
        CFont* pOldFont = dc.SelectObject(&m_fontCaption);
        const COLORREF oldText = dc.SetTextColor(m_pScheme->GetMiniFrameCaptionTextColor());
        const COLORREF oldBk = dc.SetBkColor(fill);
        CString title;
        pFrame->GetWindowText(title);
        CRect text(caption);
        text.DeflateRect(3, 0);
        dc.DrawText(title, &text, DT_SINGLELINE | DT_VCENTER);
        dc.SetBkColor(oldBk);
        dc.SetTextColor(oldText);
        dc.SelectObject(pOldFont);
    }
    // Has to follow the fill above, which also covered the button's square at the right end.
    DrawCaptionButtons(pFrame);
}

BOOL CMiniFrameSkinXP::DrawCaptionButtons(CMiniFrameWnd* pFrame)
{
    if (!Usable(pFrame))
        return TRUE;
    const HMENU sysMenu = ::GetSystemMenu(pFrame->m_hWnd, FALSE);
    if (sysMenu == nullptr || ::GetMenuItemCount(sysMenu) <= 0)
        return TRUE;
    const CRect caption = CaptionRect(pFrame);
    const int side = caption.Height();
    if (side <= 0)
        return TRUE;
    // A square as wide as the caption is high, flush with its right end.
    const CRect button(caption.right - side, caption.top, caption.right, caption.bottom);

    CPoint cursor;
    ::GetCursorPos(&cursor);
    pFrame->ScreenToClient(&cursor);
    // Client to window coordinates by a fixed offset. CaptionRect makes side the client top minus
    // 5, so side + 4 is one less than the client top; with the bottom trimmed below, the sensitive
    // rows run from the button's second to its last.
    cursor.Offset(4, side + 4);
    CRect sensitive(button);
    sensitive.right -= 1;
    sensitive.bottom -= 1;
    const bool hot = sensitive.PtInRect(cursor) != FALSE;
    const bool pressed = hot && (::GetKeyState(VK_LBUTTON) & 0x8000) != 0;
    const COLORREF captionColour = m_pScheme->GetMiniFrameCaptionColor();
    COLORREF glyph = m_pScheme->GetMiniFrameCaptionTextColor();
    COLORREF fill = captionColour;
    if (pressed) {
        glyph = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
        fill = m_pScheme->GetPressedItemColor();
    } else if (hot) {
        glyph = ::GetSysColor(COLOR_BTNTEXT);
        fill = m_pScheme->GetHotItemColor();
    }

    CWindowDC dc(pFrame);
    // Composed in memory and copied in one step, since this runs at each non-client mouse move and
    // would otherwise flicker.
    CBitmapDC memory(&dc, side, side);
    const CRect local(0, 0, side, side);
    if (hot)
        CSkinXP::FillFramed(&memory, local, fill, m_pScheme->GetHotItemBorderColor());
    else
        memory.FillSolidRect(&local, fill);
    CPen pen(PS_SOLID, 1, glyph);
    CPen* pOldPen = memory.SelectObject(&pen);
    // For a side of 17 this is (4, 4, 12, 12). LineTo leaves out its end point, hence the extra
    // pixel in the end coordinates below: the first stroke's last pixel is (12, 12).
    const CRect cross(4, 4, side - 5, side - 5);
    // Twice, the second one pixel to the right: a bold cross.
    for (int dx = 0; dx < 2; ++dx) {
        memory.MoveTo(cross.left + dx, cross.top);
        memory.LineTo(cross.right + 1 + dx, cross.bottom + 1);
        memory.MoveTo(cross.right + dx, cross.top);
        memory.LineTo(cross.left - 1 + dx, cross.bottom + 1);
    }
    // The pen must be out of the DC before its destructor deletes it.
    memory.SelectObject(pOldPen);
    dc.BitBlt(button.left, button.top, side, side, &memory, 0, 0, SRCCOPY);
    return TRUE;
}

BOOL CMiniFrameSkin::OnFrameMessage(CMiniFrameWnd* pFrame, UINT message, WPARAM wParam, LRESULT* pResult)
{
    switch (message) {
    case WM_NCPAINT:
        OnNcPaint(pFrame);
        *pResult = 0;
        return TRUE;
    case WM_NCACTIVATE:
        *pResult = OnNcActivate(static_cast<BOOL>(wParam), pFrame);
        return TRUE;
    case WM_NCMOUSEMOVE:
        // *pResult is left alone here, as the frame's own processing supplies the result.
        DrawCaptionButtons(pFrame);
        return FALSE;
    case WM_SYSCOMMAND:
        DrawCaption(pFrame);
        return FALSE;
    default:
        return FALSE;
    }
}
