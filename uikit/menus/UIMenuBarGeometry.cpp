/*
 * Lays out and measures the menu bar, and runs the icon and three caption buttons it shows while
 * an MDI child is maximised. Each idle pass goes through UpdateMdiIcon, which looks for a
 * maximised child and stores its icon as the bar icon. A non-null bar icon is then the switch that
 * the margins, the drawing and the hit test all check. DrawNonClientExtra computes the button
 * rectangles and HitTest reads them later, so the buttons can be hit only after the non-client
 * area has been drawn.
 */
#include "uikit/menus/UIMenuBar.h"

#include "afx/Archive.h"
#include "afx/ArchiveException.h"
#include "afx/Dc.h"
#include "afx/DocTemplate.h"
#include "afx/Document.h"
#include "afx/FrameWnd.h"
#include "afx/MDIFrameWnd.h"
#include "afx/MemFile.h"
#include "afx/WinApp.h"
#include "uikit/menus/BitmapMenu.h"
#include "uikit/menus/FrameMenuManager.h"
#include "uikit/skins/ToolBarSkin.h"
#include "win/globalmem.h"
#include "win/hooks.h"
#include "win/image.h"
#include "win/sysparams.h"
#include "win/sysparamsinfo.h"
#include "win/toolbar.h"

#include <algorithm>
#include <set>
#include <vector>

namespace {

constexpr int kCaptionButtonWidth = 16;
constexpr int kCaptionButtonHeight = 14;

} // namespace

// ---- geometry ----

BOOL CUIMenuBar::GetPositionRect(int nPos, CRect* pRect)
{
    if (pRect == nullptr)
        return FALSE;
    // The position one past the last title stands for the child's icon: with five titles, position
    // 5.
    if (nPos == ItemCount() && GetBarIcon() != nullptr) {
        CRect window, client;
        GetWindowRect(&window);
        GetClientRect(&client);
        ClientToScreen(&client);
        *pRect = GetIconRect();
        // The icon rectangle is relative to the window's corner, while callers get client
        // coordinates. With the window at x = 100 and its client area at 103, it moves by -3.
        pRect->OffsetRect(window.left - client.left, window.top - client.top);
        return TRUE;
    }
    // A title's button carries its menu position plus one as its command, so position 0 is looked
    // up as command 1.
    const int index = CommandToIndex(static_cast<UINT>(nPos + 1));
    if (index < 0)
        return FALSE;
    GetItemRect(index, pRect);
    return TRUE;
}

// Returns a button index or one of the hit codes. Every kind of point is first brought to
// window-relative coordinates: client points go through screen coordinates, and hitWindow points
// are already in them.
int CUIMenuBar::HitTest(CPoint point, HitKind kind)
{
    CRect window;
    GetWindowRect(&window);
    CPoint pt = point;
    if (kind == hitClient)
        ClientToScreen(&pt);
    if (kind != hitWindow)
        pt.Offset(-window.left, -window.top);
    if (GetBarIcon() != nullptr) {
        if (GetIconRect().PtInRect(pt))
            return hitIcon;
        if (m_rcClose.PtInRect(pt))
            return hitClose;
        if (m_rcRestore.PtInRect(pt))
            return hitRestore;
        if (m_rcMinimize.PtInRect(pt))
            return hitMinimize;
    }
    CRect client;
    GetClientRect(&client);
    ClientToScreen(&client);
    client.OffsetRect(-window.left, -window.top);
    if (!client.PtInRect(pt))
        return hitNone;
    // Item rectangles are in client coordinates, so the point is moved once more before the
    // buttons are searched.
    pt.Offset(-client.left, -client.top);
    CToolBarCtrl& ctrl = GetToolBarCtrl();
    const int count = ctrl.GetButtonCount();
    for (int i = 0; i < count; ++i) {
        CRect item;
        if (ctrl.GetItemRect(i, &item) && item.PtInRect(pt))
            return i;
    }
    return hitNone;
}

void CUIMenuBar::GetExtraMargins(RECT* pMargins, DWORD dwMode)
{
    // Room for the maximised child's three caption buttons at the bar's far end.
    if (GetBarIcon() != nullptr && (dwMode & LM_HORZ))
        pMargins->right += 3 * kCaptionButtonWidth + 6;
}

void CUIMenuBar::DrawNonClientExtra(CDC* pDC, const RECT& rect)
{
    // Emptied before the early return, so that a bar without an icon, or one that is not
    // horizontal, has no buttons left to hit.
    m_rcClose.SetRectEmpty();
    m_rcRestore.SetRectEmpty();
    m_rcMinimize.SetRectEmpty();
    if (GetBarIcon() == nullptr || !(GetBarStyle() & CBRS_ORIENT_HORZ))
        return;
    const CRect r(rect);
    // At most 14 high with 2 free above and below, and never under 1: a height of 22 gives 14, 12
    // gives 8 and 3 gives 1.
    const int cy = std::min(kCaptionButtonHeight, std::max(r.Height() - 4, 1));
    const int top = r.top + (r.Height() - cy) / 2;
    const int right = r.right - 4;
    // Placed from right to left. With r.right = 200, close spans 180 to 196, restore 162 to 178
    // and minimise 146 to 162.
    m_rcClose = CRect(right - kCaptionButtonWidth, top, right, top + cy);
    m_rcRestore = CRect(m_rcClose.left - 2 - kCaptionButtonWidth, top, m_rcClose.left - 2, top + cy);
    m_rcMinimize = CRect(m_rcRestore.left - kCaptionButtonWidth, top, m_rcRestore.left, top + cy);
    GetToolbarSkin()->DrawMenuBarButtons(pDC, this);
}

void CUIMenuBar::DrawCaptionButtons()
{
    CWindowDC dc(this);
    GetToolbarSkin()->DrawMenuBarButtons(&dc, this);
}

void CUIMenuBar::SetCaptionDown(int hit)
{
    // m_nCaptionDown remembers where the press began; m_nPressedCaption is what shows pressed and
    // changes as the mouse moves off and back. hitNone ends both.
    m_nCaptionDown = m_nPressedCaption = hit;
    RecalcLayout(TRUE, TRUE);
    DrawCaptionButtons();
}

CWnd* CUIMenuBar::GetMaximizedChild() const
{
    auto* pMDIFrame = dynamic_cast<CMDIFrameWnd*>(m_pFrame);
    if (pMDIFrame == nullptr || pMDIFrame->m_hWnd == nullptr || pMDIFrame->m_hWndMDIClient == nullptr)
        return nullptr;
    BOOL bMaximized = FALSE;
    CMDIChildWnd* pChild = pMDIFrame->MDIGetActive(&bMaximized);
    return pChild != nullptr && bMaximized ? pChild : nullptr;
}

void CUIMenuBar::UpdateMdiIcon()
{
    HICON hIcon = nullptr;
    if (CWnd* pChild = GetMaximizedChild()) {
        const HWND hChild = pChild->m_hWnd;
        hIcon = reinterpret_cast<HICON>(::GetClassLongPtr(hChild, GCLP_HICONSM));
        if (hIcon == nullptr)
            hIcon = reinterpret_cast<HICON>(::GetClassLongPtr(hChild, GCLP_HICON));
        // The child is asked only when its class has no icon. The timeout limits the wait for a
        // child whose thread does not answer.
        DWORD_PTR result = 0;
        if (hIcon == nullptr
            && ::SendMessageTimeout(hChild, WM_GETICON, ICON_SMALL, 0, SMTO_ABORTIFHUNG, 1000, &result))
            hIcon = reinterpret_cast<HICON>(result);
        if (hIcon == nullptr && ::SendMessageTimeout(hChild, WM_GETICON, ICON_BIG, 0, SMTO_ABORTIFHUNG, 1000, &result))
            hIcon = reinterpret_cast<HICON>(result);
        // A stock icon stands in, because a null bar icon would mean that no child is maximised.
        if (hIcon == nullptr)
            hIcon = ::LoadIcon(nullptr, IDI_WINLOGO);
    }
    // This runs at every idle update, so an unchanged icon must return before the costly layout
    // and redraw.
    if (hIcon == GetBarIcon())
        return;
    SetBarIcon(hIcon);
    if (hIcon == nullptr) {
        m_rcClose.SetRectEmpty();
        m_rcRestore.SetRectEmpty();
        m_rcMinimize.SetRectEmpty();
    }
    RecalcLayout(TRUE, TRUE);
    // Size and position stay the same; SWP_FRAMECHANGED makes Windows work out the non-client area
    // again for the new margins.
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
}

LRESULT CUIMenuBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam)
{
    UpdateMdiIcon();
    return CUICoolToolBar::OnIdleUpdateCmdUI(wParam, lParam);
}

void CUIMenuBar::UpdateFont()
{
    NONCLIENTMETRICS metrics {};
    metrics.cbSize = sizeof metrics;
    if (::SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        m_font.DeleteObject();
        if (m_font.CreateFontIndirect(&metrics.lfMenuFont))
            SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.GetSafeHandle()), TRUE);
    }
    CToolBarCtrl& ctrl = GetToolBarCtrl();
    // The bar's height follows its first button, so an empty bar keeps the height it has.
    if (ctrl.GetButtonCount() > 0) {
        ctrl.AutoSize();
        CRect first;
        ctrl.GetItemRect(0, &first);
        SetHeight(first.Height() + 3);
        ctrl.SetButtonSize(CSize(first.Width(), first.Height()));
    }
    SetStateColour(clrDefaultText, ::GetSysColor(COLOR_MENUTEXT));
}

void CUIMenuBar::OnSettingChange(UINT uFlags, LPCTSTR lpszSection)
{
    // The font comes first, since the layout depends on the height it sets.
    UpdateFont();
    RecalcLayout(TRUE, TRUE);
    CUICoolToolBar::OnSettingChange(uFlags, lpszSection);
}

void CUIMenuBar::OnSize(UINT nType, int cx, int cy)
{
    Default();
    if (!IsFloating() && (GetStyle() & WS_VISIBLE)) {
        m_bDelayedButtonLayout = TRUE;
        Layout();
    }
    (void)nType;
    (void)cx;
    (void)cy;
}
