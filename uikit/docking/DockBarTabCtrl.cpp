/*
 * Lets several resizable bars share one place in a dock bar and shows one of them at a time. The
 * tab items are the record of the stack: each item's lParam holds its bar, and GetBarAt and
 * FindTab read that link in both directions. Since SetCurSel sends no TCN_SELCHANGE, code that
 * changes the selection and wants the bar shown calls ShowSelectedBar itself, while a user's click
 * gets there through OnChildNotify. m_pDockBar has to be set before tabs are inserted or removed.
 */
#include "afx/afx.h"

#include "uikit/docking/DockBarTabCtrl.h"

#include "afx/FrameWnd.h"
#include "uikit/docking/UISizeControlBar.h"
#include "uikit/docking/UISizeDockBar.h"
#include "win/input.h"
#include "win/tabctrl.h"

#include <algorithm>
#include <cstdlib>

IMPLEMENT_DYNAMIC(CDockBarTabCtrl, CUISkinnedTabCtrl)

namespace {

void ShowBar(CUISizeDockBar* dock, CControlBar* bar, BOOL show)
{
    if (CFrameWnd* frame = dock->GetDockingFrame())
        frame->ShowControlBar(bar, show, TRUE);
}

void Relayout(CUISizeDockBar* dock)
{
    dock->RepositionTabStrip();
    if (CFrameWnd* frame = dock->GetDockingFrame())
        frame->DelayRecalcLayout();
}

} // namespace

CControlBar* CDockBarTabCtrl::GetBarAt(int nIndex) const
{
    TCITEM item {};
    item.mask = TCIF_PARAM;
    if (m_hWnd == nullptr || !GetItem(nIndex, &item))
        return nullptr;
    return reinterpret_cast<CControlBar*>(item.lParam);
}

int CDockBarTabCtrl::FindTab(CControlBar* pBar) const
{
    if (m_hWnd == nullptr || pBar == nullptr)
        return -1;
    for (int i = 0; i < GetItemCount(); ++i)
        if (GetBarAt(i) == pBar)
            return i;
    return -1;
}

void CDockBarTabCtrl::InsertTab(CControlBar* pBar, int nIndex, BOOL bActivate)
{
    if (m_hWnd == nullptr || m_pDockBar == nullptr || m_pDockBar->CountOtherSizeBars(pBar) == 0)
        return;
    // The index is clamped to the present tabs: with two tabs, 9 becomes 2 and appends, while -1
    // becomes 0.
    const auto add = [this](CControlBar* bar, int at) {
        CString text;
        bar->GetWindowText(text);
        return static_cast<int>(InsertItem(TCIF_TEXT | TCIF_PARAM, std::clamp(at, 0, GetItemCount()), text, 0,
            reinterpret_cast<LPARAM>(bar)));
    };
    // Bars that were docked here without a tab are caught up first. Each goes in at 0, so several
    // of them end up in the reverse of their array order.
    for (INT_PTR i = 0; i < m_pDockBar->m_arrBars.GetSize(); ++i) {
        auto* other = dynamic_cast<CUISizeControlBar*>(CUISizeDockBar::GetLiveBar(i, m_pDockBar->m_arrBars));
        if (other != nullptr && other != pBar && FindTab(other) < 0)
            add(other, 0);
    }
    SetCurSel(add(pBar, nIndex));
    Relayout(m_pDockBar);
    if (bActivate) {
        ShowSelectedBar();
        return;
    }
    const int selected = GetCurSel();
    for (int i = 0; i < GetItemCount(); ++i)
        if (i != selected)
            ShowBar(m_pDockBar, GetBarAt(i), FALSE);
}

CUISizeControlBar* CDockBarTabCtrl::ShowSelectedBar()
{
    if (m_hWnd == nullptr || m_pDockBar == nullptr)
        return nullptr;
    const int selected = GetCurSel();
    CControlBar* shown = selected >= 0 ? GetBarAt(selected) : nullptr;
    for (int i = 0; i < GetItemCount(); ++i)
        if (CControlBar* bar = GetBarAt(i); bar != nullptr && bar != shown)
            ShowBar(m_pDockBar, bar, FALSE);
    auto* sizeBar = dynamic_cast<CUISizeControlBar*>(shown);
    if (shown != nullptr)
        ShowBar(m_pDockBar, shown, TRUE);
    if (sizeBar != nullptr) {
        // In a horizontal dock bar the bar takes over the width of the one shown before it,
        // provided that one still has a tab, so switching tabs keeps the width.
        if (m_pDockBar->IsHorzDock()) {
            if (auto* last = dynamic_cast<CUISizeControlBar*>(m_pLastShown); last != nullptr && last != sizeBar
                && FindTab(last) >= 0)
                sizeBar->m_szHorz.cx = last->m_szHorz.cx;
            m_pLastShown = sizeBar;
        } else {
            // In a vertical dock bar the size comes from the client area less the strip. With 200
            // by 400, left alignment and a tab height of 24, the bar gets 197 by 381 (400 - 24 +
            // 5).
            CRect client;
            m_pDockBar->GetClientRect(&client);
            int width = client.Width();
            if (m_pDockBar->m_dwStyle & CBRS_ALIGN_LEFT)
                width -= 3;
            else
                width -= 4;
            const int height = client.Height() - m_pDockBar->GetTabHeight();
            sizeBar->m_szVert = CSize(std::max(width, 0), std::max(height, 0) + 5);
        }
    }
    return sizeBar;
}

void CDockBarTabCtrl::RemoveTab(CControlBar* pBar)
{
    if (m_hWnd == nullptr || m_pDockBar == nullptr)
        return;
    // A stack of two becomes no stack: the other bar's tab goes too and it shows.
    if (m_pDockBar->CountOtherSizeBars(pBar) == 1)
        if (CUISizeControlBar* other = m_pDockBar->FindOtherSizeBar(pBar)) {
            const int tab = FindTab(other);
            if (tab >= 0)
                DeleteItem(tab);
            ShowBar(m_pDockBar, other, TRUE);
        }
    // Looked up only now, because deleting the other tab may have shifted the indices.
    const int tab = FindTab(pBar);
    if (tab >= 0)
        DeleteItem(tab);
    if (GetItemCount() > 1) {
        // The left neighbour takes over: removing tab 2 selects 1, removing tab 0 selects the new
        // 0. A bar that had no tab gives -1 and also ends at 0.
        SetCurSel(std::max(tab - 1, 0));
        ShowSelectedBar();
    } else if (GetItemCount() == 1) {
        // One tab left without a second resizable bar: the strip goes.
        ShowBar(m_pDockBar, GetBarAt(0), TRUE);
        DeleteItem(0);
    }
    Relayout(m_pDockBar);
}

int CDockBarTabCtrl::HitTestTab(int x, int y, CControlBar*) const
{
    if (m_hWnd == nullptr || m_pDockBar == nullptr || m_pDockBar->m_hWnd == nullptr)
        return -1;
    CRect dock;
    m_pDockBar->GetWindowRect(&dock);
    const CPoint point(x, y);
    // The point is in screen coordinates. With the dock bar's bottom at 600, y = 552 still counts
    // and 551 does not.
    if (!dock.PtInRect(point) || y < dock.bottom - 48)
        return -1;
    TCHITTESTINFO info {};
    info.pt = point;
    ScreenToClient(&info.pt);
    const int tab = HitTest(&info);
    return tab >= 0 ? tab : 0;
}

void CDockBarTabCtrl::MoveTab(int nTo, int nFrom, CPoint point)
{
    if (m_hWnd == nullptr || nTo == nFrom || nFrom < 0 || nFrom >= GetItemCount() || nTo < 0 || nTo >= GetItemCount())
        return;
    CRect target;
    GetItemRect(nTo, &target);
    ClientToScreen(&target);
    // For a target from 100 to 160 a move to the right needs x above 130 and a move to the left x
    // below 130. Without this, tabs of unequal width could swap back and forth under the pointer.
    const int middle = target.left + target.Width() / 2;
    if ((nTo > nFrom && point.x <= middle) || (nTo < nFrom && point.x >= middle))
        return;
    char text[257] = {};
    TCITEM item {};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = text;
    item.cchTextMax = 256;
    if (!GetItem(nFrom, &item))
        return;
    // Deleting first makes nTo the final index in both directions: moving 0 to 2 in A B C leaves B
    // C, and inserting at 2 gives B C A.
    DeleteItem(nFrom);
    InsertItem(TCIF_TEXT | TCIF_PARAM, nTo, text, 0, item.lParam);
    SetCurSel(nTo);
}

BOOL CDockBarTabCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == TCN_SELCHANGE) {
        ShowSelectedBar();
        if (pResult != nullptr)
            *pResult = 0;
        return TRUE;
    }
    return CUISkinnedTabCtrl::OnChildNotify(message, wParam, lParam, pResult);
}

LRESULT CDockBarTabCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    switch (message) {
    case WM_CREATE: {
        const LRESULT result = CUISkinnedTabCtrl::WindowProc(message, wParam, lParam);
        if (result == -1)
            return result;
        // The size is in tenths of a point, so 80 means 8 points. WM_SETFONT does not copy the
        // font, so m_font has to live as long as the control uses it.
        m_font.CreatePointFont(80, "MS Sans Serif");
        SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.GetSafeHandle()), FALSE);
        SetPadding(CSize(12, 4));
        return result;
    }
    case WM_LBUTTONDOWN:
        m_ptPress = point;
        break;
    case WM_MOUSEMOVE: {
        // Up to 3 pixels on either axis still count as a click: after a press at (50, 10), (53,
        // 13) starts nothing and (54, 10) starts the drag.
        if (!(wParam & MK_LBUTTON) || (std::abs(point.x - m_ptPress.x) <= 3 && std::abs(point.y - m_ptPress.y) <= 3))
            break;
        TCHITTESTINFO info {};
        info.pt = point;
        const int tab = HitTest(&info);
        auto* bar = dynamic_cast<CUISizeControlBar*>(tab >= 0 ? GetBarAt(tab) : nullptr);
        if (bar == nullptr)
            break;
        // The tab's bar takes over as if its caption had been dragged.
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
        // CSizeDockContext::Track gives up when another window holds the capture, so the strip has
        // to let go before this point.
        bar->SetDragOffset(0, 0);
        bar->BeginCaptionDrag();
        return 0;
    }
    default:
        break;
    }
    return CUISkinnedTabCtrl::WindowProc(message, wParam, lParam);
}
