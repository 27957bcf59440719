// Dropping a bitmap menu down from a tool-bar button: the popup's size and place against the button within the
// monitor, and the hook window over the button while the popup is open.
#include "uikit/menus/BitmapMenu.h"
#include "uikit/menus/MenuPopupWnd.h"
#include "uikit/menus/UIMenuBar.h"
#include "uikit/skins/MenuSkin.h"

#include "afx/ControlBar.h"
#include "afx/ToolBar.h"
#include "win/monitor.h"
#include "win/sysparams.h"

#include <algorithm>

// Plays the part of the system's WM_MEASUREITEM for one position, so the size is known before a
// popup exists. pMenu must not be null.
CSize CUIBitmapMenu::MeasurePosition(CMenu* pMenu, int nPos)
{
    MENUITEMINFO info {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_DATA | MIIM_ID;
    pMenu->GetMenuItemInfo(static_cast<UINT>(nPos), &info, TRUE);
    MEASUREITEMSTRUCT mis {};
    mis.CtlType = ODT_MENU;
    mis.itemID = info.wID;
    mis.itemData = info.dwItemData;
    pMenu->MeasureItem(&mis);
    int height = static_cast<int>(mis.itemHeight);
    // A menu of another class may leave the height at 0. It then counts as 8 for id 0, as a
    // separator has, and 17 for other items.
    if (dynamic_cast<CUIBitmapMenu*>(pMenu) == nullptr && height == 0)
        height = info.wID == 0 ? 8 : 17;
    return CSize(static_cast<int>(mis.itemWidth), height);
}

// Adds a fixed 18 by 6 to the widest item and the sum of the heights: items of 100 by 20 and 80 by
// 20 give 118 by 46. Without a menu the fixed part alone is returned.
CSize CUIBitmapMenu::CalcPopupSize(CMenu* pMenu)
{
    CSize size(18, 6);
    if (pMenu == nullptr || pMenu->m_hMenu == nullptr)
        return size;
    const int count = static_cast<int>(pMenu->GetMenuItemCount());
    int widest = 0;
    for (int i = 0; i < count; ++i) {
        const CSize item = MeasurePosition(pMenu, i);
        widest = std::max<int>(widest, item.cx);
        size.cy += item.cy;
    }
    size.cx += widest;
    return size;
}

// Returns the side of the button on which the popup opens; the point and the TPM_ flags go out
// through pointers that may be null.
int CUIBitmapMenu::CalcPopupPosition(CMenu* pMenu, const CRect& rcButton, DWORD dwBarStyle, CPoint* pPoint,
    UINT* pFlags)
{
    // The primary screen stands in if the monitor nearest the button cannot be queried.
    CRect monitor(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    MONITORINFO info {};
    info.cbSize = sizeof info;
    if (::GetMonitorInfo(::MonitorFromRect(&rcButton, MONITOR_DEFAULTTONEAREST), &info))
        monitor = info.rcMonitor;
    const CSize size = CalcPopupSize(pMenu);
    UINT flags = 0;
    int side = 0;
    CPoint pt;
    if (dwBarStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) {
        pt.x = std::max<int>(rcButton.left, monitor.left);
        if (pt.x + size.cx > monitor.right)
            pt.x = monitor.right - size.cx;
        // On a horizontal bar the popup opens below unless it would cross the monitor's bottom.
        // With a button from 700 to 722, a height of 400 and a bottom of 1080, 1122 is too far, so
        // it opens upwards from 701; otherwise it would start at 721, overlapping the button by
        // one pixel.
        if (rcButton.bottom + size.cy > monitor.bottom) {
            flags |= TPM_BOTTOMALIGN;
            side = kPopupAbove;
            pt.y = rcButton.top + 1;
        } else {
            side = kPopupBelow;
            pt.y = rcButton.bottom - 1;
        }
    } else {
        // On a vertical bar the popup goes to the right, or to the left with its right edge on the
        // button when there is no room.
        if (rcButton.right + size.cx > monitor.right) {
            flags = TPM_RIGHTALIGN;
            side = kPopupLeft;
            pt.x = rcButton.left;
        } else {
            side = kPopupRight;
            pt.x = rcButton.right;
        }
        pt.y = std::max<int>(rcButton.top + 1, monitor.top);
        // Moved up rather than flipped: from 801 with a height of 300 and a bottom of 1080, it
        // starts at 779.
        if (pt.y + size.cy > monitor.bottom)
            pt.y = monitor.bottom - size.cy - 1;
    }
    if (pPoint != nullptr)
        *pPoint = pt;
    if (pFlags != nullptr)
        *pFlags = flags;
    return side;
}

BOOL CUIBitmapMenu::TrackPopupMenuFromButton(CToolBar* pBar, CWnd* pOwner, LPCRECT lpExclude)
{
    if (pBar == nullptr || pBar->m_hWnd == nullptr)
        return FALSE;
    CToolBarCtrl& ctrl = pBar->GetToolBarCtrl();
    // The first pressed button is taken; failing that, the command a CUICoolToolBar reports as
    // dropped down. On a menu bar, -1 stands for the window icon.
    int index = -1;
    const int count = ctrl.GetButtonCount();
    for (int i = 0; i < count; ++i) {
        TBBUTTON button {};
        ctrl.GetButton(i, &button);
        if (ctrl.IsButtonPressed(button.idCommand)) {
            index = i;
            break;
        }
    }
    auto* pCoolBar = dynamic_cast<CUICoolToolBar*>(pBar);
    if (index < 0 && pCoolBar != nullptr)
        index = ctrl.CommandToIndex(static_cast<UINT>(pCoolBar->GetDroppedDownCommand()));
    CRect rect;
    auto* pMenuBar = dynamic_cast<CUIMenuBar*>(pBar);
    if (pMenuBar != nullptr && index == -1) {
        // The window icon of a maximised child: window coordinates to client ones.
        rect = pMenuBar->GetIconRect();
        CRect window, client;
        pBar->GetWindowRect(&window);
        pBar->GetClientRect(&client);
        pBar->ClientToScreen(&client);
        // The offset is minus the border: with the window at 100 and its client area at 102, an
        // icon at 5 moves to 3, which ClientToScreen below turns into 105.
        rect.OffsetRect(window.left - client.left, window.top - client.top);
        rect.InflateRect(3, 3);
    } else {
        pBar->GetItemRect(index, &rect);
    }
    pBar->ClientToScreen(&rect);
    CPoint pt;
    UINT flags = 0;
    const int side = CalcPopupPosition(this, rect, pBar->GetBarStyle(), &pt, &flags);

    // What is queued (a repaint of the pressed button, a close request) is seen before the menu loop starts. A close
    // request may take the bar, or the frame with its menu manager and this wrapper, with it: only handles are
    // trusted afterwards.
    const HWND hBar = pBar->m_hWnd;
    const HMENU hMenu = m_hMenu;
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // PeekMessage has removed the quit message, so it is posted again for the outer loops to
        // see.
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
    // A live handle is not enough, because it could have been reused: it must also still belong to
    // the same object. Here the this pointer is compared, not followed.
    if (!::IsWindow(hBar) || CWnd::FromHandlePermanent(hBar) != pBar || !::IsMenu(hMenu)
        || CMenu::FromHandlePermanent(hMenu) != this)
        return FALSE; // the bar or the menu went away with what was queued

    CRect button;
    if (pMenuBar != nullptr && index == -1)
        button = rect;
    else {
        pBar->GetItemRect(index, &button);
        button.DeflateRect(0, 1);
        pBar->ClientToScreen(&button);
    }
    // Holds the button in screen coordinates while the popup is tracked, and is emptied
    // afterwards.
    m_rcButton = button;
    CRect hookRect = button;
    hookRect.right += 4;
    hookRect.bottom += 4;
    auto* pHook = new CMenuPopupHookWnd(pBar, index, side);
    // A child of the desktop rather than of the bar, so the four extra pixels to the right and
    // below are not clipped by the bar.
    pHook->CreateEx(WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT, AfxRegisterWndClass(0), nullptr, WS_CHILD | WS_VISIBLE,
        hookRect, CWnd::FromHandle(::GetDesktopWindow()), 0);
    // Returns when the popup has closed, so the hook window lives exactly as long as the popup.
    const BOOL result = TrackPopupMenu(flags, pt.x, pt.y, pOwner, lpExclude);
    if (pHook->m_hWnd != nullptr)
        pHook->DestroyWindow();
    delete pHook;
    m_rcButton.SetRectEmpty();
    return result;
}

BEGIN_MESSAGE_MAP(CMenuPopupHookWnd, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

void CMenuPopupHookWnd::OnPaint() { CUIBitmapMenu::GetMenuSkin()->OnHookWndPaint(this); }
