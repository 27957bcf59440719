/*
 * Hosts a floating dock bar inside an MDI child window. Create makes the hidden window and then
 * the dock bar in it; the caller docks a bar and calls RecalcLayout, which also copies the dock
 * bar's text to the caption. From then on sizing and moving are written back to the first bar as
 * its floating size and last position, unless the dock bar has CBRS_FLOAT_MULTI. WM_CLOSE goes to
 * OnCloseFloat, which deals with the bars first and the window after them.
 */
#include "uikit/docking/UIMDIFloatWnd.h"

#include "afx/DockContext.h"
#include "afx/WinApp.h"
#include "resources/resource.h"
#include "win/image.h"
#include "uikit/docking/UISizeControlBar.h"

#include <vector>

IMPLEMENT_DYNCREATE(CUIMDIFloatWnd, CUIMDIChildWndSizeDock)

namespace {
// Shared by Create and CalcFloatWindowRect, so that the computed frame matches the real one.
// WS_VISIBLE is left out: the window stays hidden until its creator has docked a bar and shows it.
constexpr DWORD kFloatWindowStyle = WS_CHILD | WS_CLIPCHILDREN | WS_OVERLAPPEDWINDOW;
} // namespace

CUIMDIFloatWnd::CUIMDIFloatWnd()
    : m_wndDockBar(TRUE)
{
    m_wndDockBar.m_bAutoDelete = FALSE; // a member
}

BOOL CUIMDIFloatWnd::Create(CWnd* pFrame, DWORD dwBarStyle)
{
    m_bCreating = TRUE; // no layout until a bar docks
    static LPCTSTR s_lpszClass = nullptr;
    if (s_lpszClass == nullptr)
        s_lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW));
    if (!CUIMDIChildWndSizeDock::Create(s_lpszClass, "", kFloatWindowStyle, rectDefault,
            dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd()), nullptr))
        return FALSE; // the object is gone
    const BOOL made = m_wndDockBar.CreateFloating(pFrame, this, dwBarStyle);
    m_bCreating = FALSE;
    if (!made)
        DestroyWindow();
    return made;
}

void CUIMDIFloatWnd::CalcFloatWindowRect(CRect* pRect)
{
    ::AdjustWindowRectEx(pRect, kFloatWindowStyle, FALSE, WS_EX_MDICHILD);
    // The adjusted rectangle starts at negative coordinates; moving it to the origin leaves a
    // plain size. With borders of 8 and a caption of 23, a 200 by 100 client gives (-8, -31, 208,
    // 108) and then (0, 0, 216, 139).
    pRect->OffsetRect(-pRect->left, -pRect->top);
}

BOOL CUIMDIFloatWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CUIMDIChildWndSizeDock::PreCreateWindow(cs))
        return FALSE;
    cs.dwExStyle &= ~static_cast<DWORD>(WS_EX_CLIENTEDGE);
    return TRUE;
}

void CUIMDIFloatWnd::RecalcLayout(BOOL bNotify)
{
    if (m_bInRecalcLayout || m_bCreating || m_hWnd == nullptr)
        return;
    CUIMDIChildWndSizeDock::RecalcLayout(bNotify);
    CString title;
    m_wndDockBar.GetWindowText(title);
    AfxSetWindowText(m_hWnd, title);
}

void CUIMDIFloatWnd::OnCloseFloat()
{
    CControlBar* pBar = FirstBar();
    auto* pSizeBar = dynamic_cast<CUISizeControlBar*>(pBar);
    const BOOL multi = (m_wndDockBar.m_dwStyle & CBRS_FLOAT_MULTI) != 0;
    if (!multi && pSizeBar != nullptr && (pSizeBar->GetSizeBarStyle() & SBS_DELETEONCLOSE)) {
        // The bar goes for good, and the window with it.
        const HWND hSelf = m_hWnd;
        // This can take the window and the object with it, so the handle saved beforehand is
        // tested before any member is used again.
        pSizeBar->DestroyAndDelete();
        if (::IsWindow(hSelf))
            OnCloseChild();
        return;
    }
    if (!multi && pSizeBar != nullptr) {
        pSizeBar->SendMessage(WM_COMMAND, IDS_HIDE_BAR);
        return;
    }
    // Several bars (or a bar of another kind): each is hidden; the window hides with the last.
    std::vector<CControlBar*> bars;
    // Collected first, because hiding a bar may change the array being walked.
    for (INT_PTR i = 0; i < m_wndDockBar.m_arrBars.GetSize(); ++i)
        if (CControlBar* bar = m_wndDockBar.GetDockedControlBar(static_cast<int>(i)))
            bars.push_back(bar);
    for (CControlBar* bar : bars)
        if (bar->m_hWnd != nullptr && bar->IsVisible())
            ShowControlBar(bar, FALSE, FALSE);
    if (CMDIFrameWnd* pFrame = GetMDIFrame(); pFrame != nullptr && ::IsWindow(m_hWnd) && !IsWindowVisible())
        ::SendMessage(pFrame->m_hWndMDIClient, WM_MDINEXT, 0, 0);
}

LRESULT CUIMDIFloatWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE: {
        const int cx = LOWORD(lParam);
        const int cy = HIWORD(lParam);
        // Before a bar is docked there is nothing to record, and a minimized or empty client must
        // not replace the bar's floating size.
        auto* pSizeBar = dynamic_cast<CUISizeControlBar*>(FirstBar());
        if (pSizeBar != nullptr && !(m_wndDockBar.m_dwStyle & CBRS_FLOAT_MULTI) && cx != 0 && cy != 0
            && wParam != SIZE_MINIMIZED) {
            pSizeBar->SetFloatSizeFromClient(cx, cy);
        }
        break;
    }
    case WM_WINDOWPOSCHANGED: {
        const LRESULT result = CUIMDIChildWndSizeDock::WindowProc(message, wParam, lParam);
        CControlBar* pBar = FirstBar();
        if (pBar != nullptr && pBar->m_pDockContext != nullptr && !(m_wndDockBar.m_dwStyle & CBRS_FLOAT_MULTI)
            && ::IsWindow(m_hWnd)) {
            // Kept in screen coordinates, unlike the window's own position, which is relative to
            // the MDI client.
            CRect window;
            GetWindowRect(&window);
            pBar->m_pDockContext->m_ptMRUFloatPos = window.TopLeft();
        }
        return result;
    }
    case WM_CLOSE:
        OnCloseFloat();
        return 0;
    case WM_SHOWWINDOW:
        if (wParam && lParam == 0) // shown by a call, not by its owner
            SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        break;
    default:
        break;
    }
    return CUIMDIChildWndSizeDock::WindowProc(message, wParam, lParam);
}
