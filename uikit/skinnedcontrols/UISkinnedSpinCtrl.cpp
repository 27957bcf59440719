/*
 * Paints a spin control through the current skin and keeps its hot button in step with the mouse.
 * Each control joins a shared, counted mouse hook when it is subclassed and leaves it when its
 * window or object goes. The hook procedure remembers the last window under the mouse and sends it
 * a move message once another is reached, which makes it invalidate itself.
 */
#include "afx/afx.h"

#include "uikit/skinnedcontrols/UISkinnedSpinCtrl.h"

#include "afx/WinApp.h"
#include "uikit/skins/SkinLookup.h"
#include "uikit/skins/TabSkin.h"

IMPLEMENT_DYNCREATE(CUISkinnedSpinCtrl, CSpinButtonCtrl)

BEGIN_MESSAGE_MAP(CUISkinnedSpinCtrl, CSpinButtonCtrl)
    ON_WM_PAINT()
    ON_WM_MOUSEMOVE()
    ON_WM_ERASEBKGND()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

HHOOK CUISkinnedSpinCtrl::s_hHook = nullptr;
int CUISkinnedSpinCtrl::s_nHookUsers = 0;
HWND CUISkinnedSpinCtrl::s_hWndLast = nullptr;

CUISkinnedSpinCtrl::~CUISkinnedSpinCtrl()
{
    // Does nothing when OnDestroy already released the hook, since m_bHookUser lets each control
    // count once.
    ReleaseHookUser();
    delete m_pClassicSkin;
}

CTabSkin* CUISkinnedSpinCtrl::GetTabSkin() { return LookupSkinPainter(&CSkin::GetTabSkin, m_pClassicSkin); }

void CUISkinnedSpinCtrl::PreSubclassWindow()
{
    AddHookUser();
    CSpinButtonCtrl::PreSubclassWindow();
}

// The hook is shared and counted: the first live control installs it, the last one to go removes it.
void CUISkinnedSpinCtrl::AddHookUser()
{
    if (m_bHookUser)
        return;
    m_bHookUser = true;
    if (s_nHookUsers++ == 0) {
        CWinApp* pApp = AfxGetApp();
        const DWORD thread = pApp != nullptr && pApp->m_nThreadID != 0 ? pApp->m_nThreadID : ::GetCurrentThreadId();
        s_hHook = ::SetWindowsHookEx(WH_MOUSE, &CUISkinnedSpinCtrl::MouseHookProc, nullptr, thread);
    }
}

void CUISkinnedSpinCtrl::ReleaseHookUser()
{
    if (!m_bHookUser)
        return;
    m_bHookUser = false;
    if (--s_nHookUsers == 0) {
        // The handle is null when installing failed; such users were counted all the same.
        if (s_hHook != nullptr)
            ::UnhookWindowsHookEx(s_hHook);
        s_hHook = nullptr;
        s_hWndLast = nullptr;
    }
}

// Tells the control the mouse was last over, when the mouse moves on to another window, so that it repaints
// without its hot button.
LRESULT CALLBACK CUISkinnedSpinCtrl::MouseHookProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    // HC_ACTION leaves out messages that were only peeked at and stay in the queue, so one move
    // isn't handled twice.
    if (nCode == HC_ACTION && (wParam == WM_MOUSEMOVE || wParam == WM_NCMOUSEMOVE) && lParam != 0) {
        const auto* pInfo = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
        // Looking the handle up afresh gives null for a window that has since been destroyed, so
        // no stale object is used.
        CWnd* pLast = s_hWndLast != nullptr ? CWnd::FromHandlePermanent(s_hWndLast) : nullptr;
        CWnd* pNow = pInfo->hwnd != nullptr ? CWnd::FromHandlePermanent(pInfo->hwnd) : nullptr;
        if (pLast != nullptr && pLast != pNow && pLast->IsKindOf(RUNTIME_CLASS(CUISkinnedSpinCtrl)))
            pLast->SendMessage(WM_MOUSEMOVE, 0, 0);
        s_hWndLast = pInfo->hwnd;
    }
    return ::CallNextHookEx(s_hHook, nCode, wParam, lParam);
}

void CUISkinnedSpinCtrl::OnPaint()
{
    if (CTabSkin* pSkin = GetTabSkin())
        pSkin->DrawSpinCtrl(this);
    else
        ValidateRect(nullptr);
}

void CUISkinnedSpinCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    Invalidate(TRUE);
    CSpinButtonCtrl::OnMouseMove(nFlags, point);
}

BOOL CUISkinnedSpinCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void CUISkinnedSpinCtrl::OnDestroy()
{
    ReleaseHookUser();
    CSpinButtonCtrl::OnDestroy();
}
