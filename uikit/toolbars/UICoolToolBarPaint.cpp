/*
 * Paints the bar's frame, sets aside room in it for an icon and extra margins, and answers the
 * control's notifications. OnNcPaint leaves the look to the current toolbar skin and adds gripper,
 * icon and extras in turn. AddIconAndMargins serves both OnNcCalcSize and CalcInsideRect, so the
 * real client area and the size the layout computes allow for the same icon and margins. m_bCool
 * decides whether the control's default handling or the bar's own frame code does the basic work.
 */
#include "uikit/toolbars/UICoolToolBar.h"
#include "uikit/docking/UISizeDockBar.h"

#include "afx/AfxResources.h"
#include "afx/Dc.h"
#include "afx/DockBar.h"
#include "afx/DockContext.h"
#include "afx/FrameWnd.h"
#include "afx/GdiObject.h"
#include "afx/Menu.h"
#include "afx/WinApp.h"
#include "uikit/skins/NonClientRects.h"
#include "uikit/skins/SkinLookup.h"
#include "uikit/skins/ToolBarSkin.h"
#include "win/input.h"
#include "win/menu.h"
#include "win/resources.h"
#include "win/shlwapi.h"
#include "win/sysparams.h"

#include <algorithm>

// ---- painting and the non-client area ----

void CUICoolToolBar::OnNcPaint()
{
    CWindowDC dc(this);
    auto [window, client] = GetNonClientRects(*this);
    // Must come before any drawing, or the skin's frame would cover the buttons.
    dc.ExcludeClipRect(&client);
    GetToolbarSkin()->DrawNonClientArea(&dc, window, this);
    if (m_bCool)
        Default();
    else if ((GetStyle() & TBSTYLE_FLAT) && (m_dwStyle & CBRS_GRIPPER))
        DrawGripper(&dc, window);
    if (m_hIcon != nullptr)
        DrawIcon(&dc, window);
    // DrawIcon has moved the edge of window past the icon by now, so extras drawn in what is left
    // do not overlap it.
    DrawNonClientExtra(&dc, window);
}

void CUICoolToolBar::DrawGripper(CDC* pDC, const CRect& rect) { GetToolbarSkin()->DrawGripper(pDC, rect, this); }

void CUICoolToolBar::DrawSeparator(CDC* pDC, const RECT& rect) { GetToolbarSkin()->DrawSeparator(pDC, rect, this); }

void CUICoolToolBar::DrawCustomizeFrame(CDC* pDC, const RECT& rect)
{
    GetToolbarSkin()->DrawCustomizeFrame(pDC, rect, this);
}

// Draws the icon at the leading end, records its place in m_rcIcon and cuts the used part off rect
// for the caller. For a docked horizontal bar with rect (0, 0, 200, 26) and a 16-pixel icon, x is
// 10, y is (26 - 16) / 2 = 5, and rect.left becomes 27.
void CUICoolToolBar::DrawIcon(CDC* pDC, RECT& rect)
{
    if (m_hIcon == nullptr)
        return;
    const int cx = ::GetSystemMetrics(SM_CXSMICON), cy = ::GetSystemMetrics(SM_CYSMICON);
    const bool floating = IsFloating() != FALSE;
    int x = 0, y = 0;
    if (m_dwStyle & CBRS_ORIENT_HORZ) {
        if (floating || rect.left != 0) {
            x = rect.left + 3;
            y = 3;
        } else {
            x = rect.left + 10;
            y = (rect.bottom - rect.top - cy) / 2;
        }
    } else {
        x = (rect.right - rect.left - cx) / 2;
        y = (floating || rect.top != 0) ? rect.top + 3 : rect.top + 10;
    }
    m_rcIcon = CRect(x, y, x + cx, y + cy);
    ::DrawIconEx(pDC->GetSafeHdc(), x, y, m_hIcon, cx, cy, 0, nullptr, DI_NORMAL);
    if (m_dwStyle & CBRS_ORIENT_HORZ)
        rect.left = m_rcIcon.right + 1;
    else
        rect.top = m_rcIcon.bottom + 1;
}

// Adds nothing here: the margins stay at the zeros AddIconAndMargins put in.
void CUICoolToolBar::GetExtraMargins(RECT*, DWORD) { }

void CUICoolToolBar::DrawNonClientExtra(CDC*, const RECT&) { }

void CUICoolToolBar::EraseNonClient()
{
    CWindowDC dc(this);
    auto [window, client] = GetNonClientRects(*this);
    if (!m_bCool) {
        DrawBorders(&dc, window);
        if (!(m_dwStyle & CBRS_BORDER_3D))
            window.InflateRect(1, 1);
    }
    dc.IntersectClipRect(&window);
    // With the client area cut out, the erase message below, which is given the window's DC, fills
    // only the frame.
    dc.ExcludeClipRect(&client);
    SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()));
}

void CUICoolToolBar::OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp)
{
    // Holds the proposed window rectangle on entry and must hold the client rectangle on return,
    // whichever value bCalcValidRects has.
    RECT& rc = lpncsp->rgrc[0];
    const bool horz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    if (m_bCool) {
        Default();
        if (GetStyle() & TBSTYLE_FLAT) {
            if (horz) {
                // Both edges move by the same 2 pixels, so the client area shifts without changing
                // size.
                rc.top += 2;
                rc.bottom += 2;
            } else {
                rc.left += 2;
                rc.right += 2;
            }
        }
    } else {
        CMFCToolBar::OnNcCalcSize(bCalcValidRects, lpncsp);
    }
    CRect inside(rc);
    AddIconAndMargins(inside, horz);
    rc = inside;
}

void CUICoolToolBar::CalcInsideRect(CRect& rect, BOOL bHorz) const
{
    CMFCToolBar::CalcInsideRect(rect, bHorz);
    AddIconAndMargins(rect, bHorz);
}

// Takes the icon's size plus 2 pixels off the leading edge, left or top by orientation, then the
// extra margins off all four sides. Changing it alters layout size and client area together.
void CUICoolToolBar::AddIconAndMargins(CRect& rect, BOOL bHorz) const
{
    if (m_hIcon != nullptr) {
        if (bHorz)
            rect.left += ::GetSystemMetrics(SM_CXSMICON) + 2;
        else
            rect.top += ::GetSystemMetrics(SM_CYSMICON) + 2;
    }
    RECT margins {};
    const_cast<CUICoolToolBar*>(this)->GetExtraMargins(&margins, bHorz ? LM_HORZ : 0);
    rect.DeflateRect(&margins);
}

BOOL CUICoolToolBar::OnEraseBkgnd(CDC* pDC)
{
    if (GetToolbarSkin()->IsDefaultBackground() == 1)
        return CMFCToolBar::OnEraseBkgnd(pDC);
    return FALSE; // the Office painters fill the whole client area in their custom draw
}

void CUICoolToolBar::OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult)
{
    GetToolbarSkin()->OnCustomDraw(pNMHDR, pResult, this);
}

BOOL CUICoolToolBar::OnDropDown(NMHDR* pNMHDR, LRESULT*)
{
    // For this notification iItem is the button's command id, not its index.
    m_nDroppedDownCommand = reinterpret_cast<NMTOOLBAR*>(pNMHDR)->iItem;
    return FALSE; // the parent opens the menu
}

BOOL CUICoolToolBar::OnToolBarChange(NMHDR*, LRESULT*)
{
    // The range spans all 16-bit values, so buttons added by the change take on the bar's text
    // type too.
    SetButtonTextType(0, 0xFFFF, m_nTextType);
    return FALSE;
}

BOOL CUICoolToolBar::OnEndDrag(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    return FALSE;
}

// TRUE permits the insertion or deletion being asked about, whichever button it concerns.
void CUICoolToolBar::OnQueryInsertOrDelete(NMHDR*, LRESULT* pResult) { *pResult = TRUE; }
