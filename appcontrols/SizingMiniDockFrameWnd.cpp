// The floating side of a sizing bar: its drag context and the mini frame that hosts it.
#include "appcontrols/SizingControlBar.h"

#include "afx/DockBar.h"
#include "afx/FrameWnd.h"
#include "win/window.h"

void CSizingBarDockContext::StartDrag(CPoint pt)
{
    if (!BeginDragAt(pt))
        return;
    CRect rect;
    m_pBar->GetWindowRect(&rect);
    m_rectDragHorz = CRect(rect.TopLeft(), m_pBar->CalcDynamicLayout(0, LM_HORZ | LM_HORZDOCK));
    m_rectDragVert = CRect(rect.TopLeft(), m_pBar->CalcDynamicLayout(0, LM_VERTDOCK));
    // The floating frame has a sizing border and no caption of its own.
    CRect floating(rect.TopLeft(), m_pBar->CalcDynamicLayout(0, LM_HORZ | LM_MRUWIDTH));
    CMiniFrameWnd::CalcBorders(&floating, WS_THICKFRAME);
    floating.DeflateRect(2, 2);
    m_rectFrameDragHorz = m_rectFrameDragVert = floating;
    TrackFrom(pt);
}

// ---- CSizingMiniDockFrameWnd ----

IMPLEMENT_DYNCREATE(CSizingMiniDockFrameWnd, CMiniDockFrameWnd)

BEGIN_MESSAGE_MAP(CSizingMiniDockFrameWnd, CMiniDockFrameWnd)
    ON_WM_NCLBUTTONDOWN()
    ON_WM_GETMINMAXINFO()
    ON_WM_WINDOWPOSCHANGING()
    ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL CSizingMiniDockFrameWnd::Create(CWnd* pParent, DWORD dwBarStyle)
{
    // The framework's floating frame is what a sizing bar starts in; it changes at its first position change.
    return CMiniDockFrameWnd::Create(pParent, dwBarStyle);
}

CSizingControlBar* CSizingMiniDockFrameWnd::FindSizingBar() const
{
    if (m_hWnd == nullptr)
        return nullptr;
    const HWND dock = ::GetWindow(m_hWnd, GW_CHILD);
    const HWND bar = dock != nullptr ? ::GetWindow(dock, GW_CHILD) : nullptr;
    return bar != nullptr ? DYNAMIC_DOWNCAST(CSizingControlBar, CWnd::FromHandlePermanent(bar)) : nullptr;
}

void CSizingMiniDockFrameWnd::OnNcLButtonDown(UINT nHitTest, CPoint point)
{
    if (nHitTest == HTCAPTION || nHitTest == HTCLOSE || FindSizingBar() == nullptr) {
        CMiniDockFrameWnd::OnNcLButtonDown(nHitTest, point);
        return;
    }
    // The border sizes the frame itself; the bar follows through WM_SIZE.
    CMiniFrameWnd::OnNcLButtonDown(nHitTest, point);
}

void CSizingMiniDockFrameWnd::OnGetMinMaxInfo(MINMAXINFO* lpMMI)
{
    CMiniDockFrameWnd::OnGetMinMaxInfo(lpMMI);
    CSizingControlBar* bar = FindSizingBar();
    if (bar == nullptr)
        return;
    CRect rc(CPoint(0, 0), bar->m_szMinFloat + CSize(4, 4));
    CMiniFrameWnd::CalcBorders(&rc, WS_THICKFRAME);
    lpMMI->ptMinTrackSize.x = rc.Width();
    lpMMI->ptMinTrackSize.y = rc.Height();
}

void CSizingMiniDockFrameWnd::OnWindowPosChanging(WINDOWPOS* lpwndpos)
{
    if ((GetStyle() & MFS_4THICKFRAME) != 0) {
        if (CSizingControlBar* bar = FindSizingBar()) {
            // From now on the bar's gripper moves the frame and any part of its border sizes it.
            lpwndpos->flags |= SWP_NOSIZE | SWP_FRAMECHANGED;
            m_wndDockBar.ModifyStyle(0, WS_CLIPCHILDREN);
            ModifyStyle(MFS_4THICKFRAME | WS_CAPTION | WS_SYSMENU, 0);
            DelayRecalcLayout();
            bar->SetWindowPos(nullptr, 0, 0, 0, 0,
                SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        }
    }
    CMiniDockFrameWnd::OnWindowPosChanging(lpwndpos);
}

void CSizingMiniDockFrameWnd::OnSize(UINT nType, int cx, int cy)
{
    if (!(GetStyle() & MFS_4THICKFRAME)) {
        CSizingControlBar* bar = FindSizingBar();
        if (bar != nullptr && bar->IsWindowVisible())
            bar->m_szFloat = CSize(cx + 4, cy + 4);
    }
    CMiniDockFrameWnd::OnSize(nType, cx, cy);
}
