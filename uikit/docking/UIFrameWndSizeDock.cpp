/*
 * Gives a frame sizing dock bars and ties the life of the registered bars to it. The work sits in
 * two free functions, so that other frame classes can share it.
 */
#include "uikit/docking/UIFrameWndSizeDock.h"

#include "uikit/docking/UISizableMiniDockFrameWnd.h"
#include "uikit/docking/UISizeControlBar.h"
#include "uikit/docking/UISizeDockBar.h"
#include "uikit/toolbars/UICoolToolBar.h"

IMPLEMENT_DYNCREATE(CUIFrameWndSizeDock, CFrameWnd)

namespace sizedock {

void EnableFrame(CFrameWnd* pFrame, DWORD dwDockStyle)
{
    CUISizeDockBar::EnableFrameDocking(pFrame, dwDockStyle);
    // Set last, so that it replaces a default class that enabling docking may have stored.
    pFrame->m_pFloatingFrameClass = RUNTIME_CLASS(CUISizableMiniDockFrameWnd);
}

void DestroyFrameBars(CFrameWnd* pFrame)
{
    CFrameWnd* pTop = pFrame->GetTopLevelFrame();
    if (pTop == nullptr || pTop == pFrame)
        CUISizeControlBar::DestroyBarsOfFrame(pFrame);
}

} // namespace sizedock

void CUIFrameWndSizeDock::EnableSizeDocking(DWORD dwDockStyle)
{
    sizedock::EnableFrame(this, dwDockStyle);
    m_bSizeDocking = TRUE;
}

LRESULT CUIFrameWndSizeDock::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_QUERYSIZEDOCKING)
        return m_bSizeDocking;
    // This runs before the base class, while the frame's child windows still exist.
    if (message == WM_DESTROY)
        sizedock::DestroyFrameBars(this);
    return CFrameWnd::WindowProc(message, wParam, lParam);
}
