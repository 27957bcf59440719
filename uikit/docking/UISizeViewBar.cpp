/*
 * Moves the view window of a docked MDI child between three parents: the child, this bar and the
 * wrapper inside the bar. DockMDIChild takes the view and hides the child, PlaceView puts it in
 * the wrapper or straight in the bar when size or docking changes, and UndockMDIChild hands it
 * back. Teardown runs as a chain: closing the wrapper destroys the bar, and the bar's WM_NCDESTROY
 * posts WM_CLOSE to the child. The child's docked flag and the two m_bDestroying flags steer this
 * and keep the windows from destroying one another twice.
 */
#include "uikit/docking/UISizeViewBar.h"

#include "afx/CmdTarget.h"
#include "afx/DockBar.h"
#include "afx/Document.h"
#include "afx/Exception.h"
#include "afx/Menu.h"
#include "afx/View.h"
#include "afx/AfxResources.h"
#include "afx/WinApp.h"
#include "uikit/docking/UIMDIChildWndSizeDock.h"
#include "uikit/docking/UIMDIFrameWndSizeDock.h"
#include "uikit/docking/UISizableMiniDockFrameWnd.h"
#include "win/image.h"

IMPLEMENT_DYNAMIC(CUISizeViewBar, CUISizeControlBar)

namespace {

constexpr LPCTSTR kWrapperClass = "MDIChildWndDockWrapper";

// Null for a missing child, a child whose window is gone, or a frame of another class; callers use
// it as their test for a usable frame.
CUIMDIFrameWndSizeDock* SizeDockFrameOf(CUIMDIChildWndSizeDock* pChild)
{
    return pChild != nullptr && ::IsWindow(pChild->m_hWnd) ? dynamic_cast<CUIMDIFrameWndSizeDock*>(pChild->GetMDIFrame())
                                                           : nullptr;
}

// The first allowed side wins in the order top, bottom, left, right: top and left together give
// the top dock bar. Without any side the result is 0.
UINT DockSideOf(DWORD dwAllowed)
{
    if (dwAllowed & CBRS_ALIGN_TOP)
        return AFX_IDW_DOCKBAR_TOP;
    if (dwAllowed & CBRS_ALIGN_BOTTOM)
        return AFX_IDW_DOCKBAR_BOTTOM;
    if (dwAllowed & CBRS_ALIGN_LEFT)
        return AFX_IDW_DOCKBAR_LEFT;
    if (dwAllowed & CBRS_ALIGN_RIGHT)
        return AFX_IDW_DOCKBAR_RIGHT;
    return 0;
}

} // namespace

// ---- CMDIChildWndDockWrapper ----

BOOL CMDIChildWndDockWrapper::CreateWrapper(CUISizeViewBar* pBar)
{
    WNDCLASS wc {};
    // Without CS_DBLCLKS the wrapper would get no WM_LBUTTONDBLCLK to pass on to the bar.
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kWrapperClass;
    if (!AfxRegisterClass(&wc))
        return FALSE;
    // Set before CreateEx, because messages sent during creation can already reach WindowProc,
    // which reads m_pBar. Clearing m_bDestroying lets the object serve again after an earlier
    // window was destroyed.
    m_pBar = pBar;
    m_bDestroying = FALSE;
    CRect client;
    pBar->GetClientRect(&client);
    CString title;
    pBar->GetWindowText(title);
    if (!CreateEx(0, kWrapperClass, title, WS_CHILD | WS_VISIBLE, client, pBar, 0))
        return FALSE;
    SendMessage(WM_NCACTIVATE, TRUE);
    return TRUE;
}

void CMDIChildWndDockWrapper::AttachView(CUISizeViewBar* pBar, CWnd* pView)
{
    if (m_hWnd == nullptr || !::IsWindow(m_hWnd)) {
        m_hWnd = nullptr;
        if (!CreateWrapper(pBar))
            AfxThrowResourceException();
    }
    m_pView = pView;
    if (pView != nullptr && ::IsWindow(pView->m_hWnd))
        pView->SetParent(this);
    CRect client;
    pBar->GetClientRect(&client);
    SetWindowPos(nullptr, client.left, client.top, client.Width(), client.Height(), SWP_NOZORDER);
    ShowWindow(SW_SHOW);
    UpdateWindow();
}

// m_pView stays set after the view has left, so the parent test decides whether there is anything
// to move; a repeated call only hides the wrapper.
void CMDIChildWndDockWrapper::ReleaseView()
{
    // Only a view still inside: one that went back to its child stays there.
    if (m_pView != nullptr && ::IsWindow(m_pView->m_hWnd) && m_hWnd != nullptr && ::GetParent(m_pView->m_hWnd) == m_hWnd
        && m_pBar != nullptr && m_pBar->m_hWnd != nullptr)
        m_pView->SetParent(m_pBar);
    if (m_hWnd != nullptr)
        ShowWindow(SW_HIDE);
}

LRESULT CMDIChildWndDockWrapper::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCHITTEST: {
        const LRESULT hit = CWnd::WindowProc(message, wParam, lParam);
        // Where the wrapper would count as client or caption, the bar's hit test decides instead.
        // lParam is in screen coordinates, so it needs no conversion.
        if ((hit == HTCLIENT || hit == HTCAPTION) && m_pBar != nullptr && m_pBar->m_hWnd != nullptr)
            return m_pBar->SendMessage(WM_NCHITTEST, 0, lParam);
        return hit;
    }
    case WM_LBUTTONDOWN:
        if (m_pBar != nullptr && m_pBar->m_hWnd != nullptr) {
            // A press around the view starts the bar's caption drag.
            CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            MapWindowPoints(m_pBar, &point, 1);
            return m_pBar->SendMessage(WM_LBUTTONDOWN, wParam, MAKELPARAM(point.x, point.y));
        }
        break;
    case WM_LBUTTONDBLCLK:
        if (m_pBar != nullptr && m_pBar->m_hWnd != nullptr)
            return m_pBar->SendMessage(WM_LBUTTONDBLCLK, wParam, lParam);
        break;
    case WM_MOUSEACTIVATE: {
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        // Sent only once the base has allowed activation; source 2 makes the bar activate its
        // child and focus the view.
        if (result != MA_NOACTIVATE && result != MA_NOACTIVATEANDEAT && m_pBar != nullptr && m_pBar->m_hWnd != nullptr)
            m_pBar->SendMessage(WM_SIZEBAR_ACTIVATE, TRUE, 2);
        return result;
    }
    case WM_DESTROY:
        m_bDestroying = TRUE;
        // WM_DESTROY arrives before the child windows are destroyed, so a view moved to the bar
        // here outlives the wrapper. A bar that is itself going deals with the view in its own
        // WM_DESTROY.
        if (m_pBar != nullptr && !m_pBar->IsDestroying() && !m_pBar->IsFloatingBar())
            ReleaseView();
        break;
    case WM_NCDESTROY: {
        m_bDestroying = TRUE;
        CUISizeViewBar* pBar = m_pBar;
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        // The bar follows once the wrapper's own cleanup is done, unless it is already being
        // destroyed and is taking the wrapper down with it.
        if (pBar != nullptr && pBar->m_hWnd != nullptr && !pBar->IsDestroying())
            pBar->DestroyWindow();
        return result;
    }
    case WM_CLOSE:
        if (m_pBar != nullptr && !m_pBar->IsDestroying()) {
            // A refusal returns 0 and leaves everything open. After consent the default handling
            // destroys the wrapper, which takes the bar and in turn the child with it.
            if (!m_pBar->CanCloseChild())
                return 0;
            if (m_pBar->HasLiveChild())
                m_pBar->GetMDIChild()->SetCloseAgreed(); // asked once, here
        }
        break;
    case WM_NCACTIVATE:
        // Shows active only while the bar's child is the frame's active child.
        if (wParam && m_pBar != nullptr) {
            CUIMDIChildWndSizeDock* pChild = m_pBar->GetMDIChild();
            CUIMDIFrameWndSizeDock* pFrame = SizeDockFrameOf(pChild);
            if (pFrame == nullptr || pFrame->GetActiveChild() != pChild)
                return FALSE;
        }
        break;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// ---- CUISizeViewBar ----

CUISizeViewBar::CUISizeViewBar()
    : CUISizeControlBar(SBS_SOLIDCAPTION | SBS_CONTEXTMENU)
{
}

BOOL CUISizeViewBar::HasLiveChild() const { return m_pChild != nullptr && ::IsWindow(m_pChild->m_hWnd); }

BOOL CUISizeViewBar::DockMDIChild(CUIMDIChildWndSizeDock* pChild)
{
    if (pChild == nullptr || !::IsWindow(pChild->m_hWnd))
        return FALSE;
    CView* pView = pChild->GetActiveView();
    CUIMDIFrameWndSizeDock* pFrame = SizeDockFrameOf(pChild);
    if (pView == nullptr || pFrame == nullptr)
        return FALSE;
    m_pChild = pChild;
    m_pView = pView;
    // TRUE on the first call and again after an earlier bar window was destroyed, as m_hWnd is
    // then null.
    const BOOL created = m_hWnd == nullptr;
    if (created) {
        if (!Create(pFrame, "", 1, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP, CFrameWnd::rectDefault))
            return FALSE;
        EnableDocking(pChild->m_dwAllowedDockStyle);
        ShowWindow(SW_HIDE);
    }
    CString title;
    pChild->GetWindowText(title);
    SetWindowText(title);
    pView->SetParent(this);

    BOOL maximized = FALSE;
    if (pFrame->GetActiveChild(&maximized) == pChild) {
        if (maximized) {
            // Another child takes over the maximised state; this one comes back restored when undocked.
            ::SendMessage(pFrame->m_hWndMDIClient, WM_MDINEXT, 0, 0);
            pChild->ShowWindow(SW_HIDE);
            ::SendMessage(pFrame->m_hWndMDIClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(pChild->m_hWnd), 0);
            // WM_MDIRESTORE shows the child again, so it is hidden a second time.
            pChild->ShowWindow(SW_HIDE);
        }
        m_bChildMaximized = maximized;
        // The flag is raised only for the activation and then put back: this method leaves the
        // docked state as it found it, and setting it for good is up to the caller.
        const BOOL docked = pChild->IsDocked();
        pChild->SetDockedFlag(TRUE);
        pFrame->ActivateChild(pChild);
        pChild->SetDockedFlag(docked);
    }
    pChild->ShowWindow(SW_HIDE);

    if (created) {
        ShowWindow(SW_SHOWNA);
        pFrame->DockControlBar(this, DockSideOf(pChild->m_dwAllowedDockStyle));
    } else {
        pFrame->ShowControlBar(this, TRUE, TRUE);
    }
    // The layout runs first so that PlaceView reads the bar's new size. PlaceView returns at once
    // for a child that is not docked, hence the flag raised around it.
    pFrame->RecalcLayout();
    const BOOL docked = pChild->IsDocked();
    pChild->SetDockedFlag(TRUE);
    PlaceView();
    pChild->SetDockedFlag(docked);
    ::SendMessage(pFrame->m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
    return TRUE;
}

BOOL CUISizeViewBar::UndockMDIChild(BOOL bShow)
{
    CUIMDIFrameWndSizeDock* pFrame = SizeDockFrameOf(m_pChild);
    if (pFrame == nullptr || !m_pChild->IsDocked())
        return FALSE;
    CUIMDIChildWndSizeDock* pChild = m_pChild;
    CView* pView = m_pView;
    const BOOL liveView = pView != nullptr && ::IsWindow(pView->m_hWnd);
    // A floating bar holds the view directly, and a wrapper being destroyed is left to its own
    // WM_DESTROY; only otherwise is there a wrapper to empty.
    if (!IsFloatingBar() && !m_wndWrapper.IsDestroying())
        m_wndWrapper.ReleaseView();
    if (liveView)
        pView->SetParent(pChild);
    pFrame->SetActiveView(nullptr, FALSE);
    if (liveView)
        pChild->SetActiveView(pView, FALSE);
    if (bShow && m_hWnd != nullptr) {
        pFrame->ShowControlBar(this, FALSE, FALSE);
        pFrame->RecalcLayout();
    }
    if (pFrame->GetActiveChild() == pChild) {
        // Maximised either because the child was so when docked or because the active child is so
        // now. The docked flag is down during the activation and the maximising, and up again
        // until the view has its size.
        const BOOL maximized = m_bChildMaximized || pFrame->IsActiveChildMaximized();
        pChild->SetDockedFlag(FALSE);
        pFrame->ActivateChild(pChild);
        if (maximized)
            ::SendMessage(pFrame->m_hWndMDIClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(pChild->m_hWnd), 0);
        pChild->SetDockedFlag(TRUE);
    }
    if (liveView) {
        // Measured only now, because maximising above changes the child's client area.
        CRect client;
        pChild->GetClientRect(&client);
        pView->SetWindowPos(nullptr, client.left, client.top, client.Width(), client.Height(),
            SWP_NOZORDER | SWP_NOACTIVATE);
    }
    pChild->SetDockedFlag(FALSE);
    if (bShow) {
        pChild->ShowWindow(SW_SHOW);
        pChild->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        if (pFrame->GetActiveChild() == pChild)
            pFrame->RefreshChildActivation();
    }
    ::SendMessage(pFrame->m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
    return TRUE;
}

BOOL CUISizeViewBar::CanCloseChild()
{
    if (m_hWnd == nullptr || m_pView == nullptr || !::IsWindow(m_pView->m_hWnd) || !HasLiveChild())
        return TRUE;
    // CanCloseFrame can ask the user to save, which is why the wrapper's WM_CLOSE records the
    // consent on the child.
    CDocument* pDocument = m_pView->GetDocument();
    return pDocument == nullptr || pDocument->CanCloseFrame(m_pChild);
}

void CUISizeViewBar::PlaceView()
{
    if (!HasLiveChild() || !m_pChild->IsDocked() || m_pView == nullptr || !::IsWindow(m_pView->m_hWnd) || m_hWnd == nullptr)
        return;
    if (IsFloatingBar()) {
        // Moves the view from the wrapper into the bar, then has the floating frame lay out so
        // that the client area read below is current.
        m_wndWrapper.ReleaseView();
        if (CFrameWnd* pFloating = FrameOfBar())
            pFloating->RecalcLayout();
        CRect client;
        GetClientRect(&client);
        m_pView->SetWindowPos(nullptr, client.left, client.top, client.Width(), client.Height(),
            SWP_NOZORDER | SWP_NOACTIVATE);
        m_pView->ShowWindow(SW_SHOW);
    } else {
        m_wndWrapper.AttachView(this, m_pView);
        CRect client;
        m_wndWrapper.GetClientRect(&client);
        m_pView->SetWindowPos(nullptr, 0, 0, client.Width(), client.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
        m_pView->ShowWindow(SW_SHOW);
    }
    // Focus moves only for the active child; resizing the bar of another child must not take it
    // from where the user is working.
    CUIMDIFrameWndSizeDock* pFrame = SizeDockFrameOf(m_pChild);
    if (pFrame != nullptr && pFrame->GetActiveChild() == m_pChild && ::IsWindow(m_pView->m_hWnd))
        m_pView->SetFocus();
}

void CUISizeViewBar::OnSizeOrDockChanged(int, int, BOOL, int) { PlaceView(); }

INT_PTR CUISizeViewBar::OnToolHitTest(CPoint, TOOLINFOA*) const
{
    return -1; // no tips: a double click anywhere toggles the docking
}

void CUISizeViewBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    // The active state follows the child's activation (WM_SIZEBAR_ACTIVATE), not the focus.
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

// Source 1 reports the child's activation and only changes how the frame around the view looks.
// Sources 2 and 3 start from the bar's side, so on activation they make the child active and focus
// the view. Whatever the source, SetActive updates the bar at the end.
LRESULT CUISizeViewBar::OnActivateMessage(BOOL bActivate, int nSource)
{
    const BOOL docked = HasLiveChild() && m_pChild->IsDocked();
    if (nSource == 1 && docked) {
        if (IsFloatingBar()) {
            if (auto* pFloating = dynamic_cast<CUISizableMiniDockFrameWnd*>(FrameOfBar())) {
                pFloating->SendMessage(WM_NCACTIVATE, FALSE);
                pFloating->SendMessage(WM_FLOATSTATUS, bActivate ? FS_ACTIVATE : FS_DEACTIVATE);
            }
        } else if (m_wndWrapper.m_hWnd != nullptr) {
            m_wndWrapper.SendMessage(WM_NCACTIVATE, bActivate);
        }
    }
    if ((nSource == 2 || nSource == 3) && bActivate && docked) {
        CUIMDIFrameWndSizeDock* pFrame = SizeDockFrameOf(m_pChild);
        if (pFrame != nullptr && pFrame->GetActiveChild() != m_pChild)
            pFrame->ActivateChild(m_pChild);
        if (m_pView != nullptr && ::IsWindow(m_pView->m_hWnd))
            m_pView->SetFocus();
    }
    SetActive(bActivate, FALSE);
    return 1;
}

LRESULT CUISizeViewBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCACTIVATE:
        return CControlBar::WindowProc(message, wParam, lParam);
    case WM_DESTROY: {
        // Raised first, so that the wrapper, when destroyed as a child window, does not call
        // DestroyWindow on the bar again.
        m_bDestroying = TRUE;
        // A bar going while its child is docked closes the child once the bar is gone.
        m_bCloseChild = HasLiveChild() && m_pChild->IsDocked() && !m_pChild->IsClosing();
        const LRESULT result = CUISizeControlBar::WindowProc(message, wParam, lParam);
        if (HasLiveChild() && m_pChild->IsDocked()) {
            // Takes the view out while the child windows still exist; otherwise it would be
            // destroyed with the bar. m_bCloseChild is worked out beforehand because this clears
            // the docked flag.
            UndockMDIChild(FALSE);
            // Still needed when UndockMDIChild returns early for want of a frame.
            m_pChild->SetDockedFlag(FALSE);
        }
        return result;
    }
    case WM_NCDESTROY: {
        m_bDestroying = TRUE;
        if (m_wndWrapper.m_hWnd != nullptr && !m_wndWrapper.IsDestroying())
            m_wndWrapper.DestroyWindow();
        CUIMDIFrameWndSizeDock* pFrame = SizeDockFrameOf(m_pChild);
        // Posted, not sent, so the child handles WM_CLOSE from the message queue and not in the
        // middle of this teardown.
        if (m_bCloseChild && HasLiveChild())
            m_pChild->PostMessage(WM_CLOSE);
        else if (pFrame != nullptr)
            pFrame->SetActiveView(nullptr, FALSE);
        m_bCloseChild = FALSE;
        const LRESULT result = CUISizeControlBar::WindowProc(message, wParam, lParam);
        m_bDestroying = FALSE; // the object may be used for a new window
        return result;
    }
    case WM_COMMAND:
        // lParam is 0 for menu items and accelerators; a control's notification carries its window
        // handle.
        if (LOWORD(wParam) == DockMDIChildCommandId() && lParam == 0) {
            if (HasLiveChild())
                m_pChild->ToggleDocked();
            return 1;
        }
        break;
    case WM_SETTEXT:
        // Only a bar in a floating frame passes its title on (a bar not docked yet has no frame of its own).
        if (m_pDockBar != nullptr && m_pDockBar->m_bFloating) {
            if (CFrameWnd* pFloating = FrameOfBar(); pFloating != nullptr && pFloating->m_hWnd != nullptr)
                pFloating->SendMessage(WM_SETTEXT, wParam, lParam);
        } else if (m_wndWrapper.m_hWnd != nullptr) {
            m_wndWrapper.SendMessage(WM_SETTEXT, wParam, lParam);
        }
        // The base still gets the text, so the bar keeps the title itself as well.
        break;
    case WM_SIZEBAR_FILLCONTEXTMENU: // the context menu holds only the child's item
        if (HasLiveChild())
            m_pChild->AppendDockMenuItem(reinterpret_cast<HMENU>(lParam));
        return 1;
    case WM_SIZEBAR_ACTIVATE:
        return OnActivateMessage(static_cast<BOOL>(wParam), static_cast<int>(lParam));
    default:
        break;
    }
    return CUISizeControlBar::WindowProc(message, wParam, lParam);
}
