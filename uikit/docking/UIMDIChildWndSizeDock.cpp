/*
 * Lets an MDI child hand its view to a dockable bar and take it back. While docked, the child's
 * window lives on hidden: its title and activation are passed to m_wndViewBar, and showing it is
 * suppressed. SetDocked does the switch and changes m_bDocked only on success; the menus and
 * command routing reach it through ToggleDocked. WM_CLOSE goes to OnCloseChild, which asks the
 * document, brings the view home and ends in the document's closing or in DestroyWindow.
 * m_bClosing keeps a close from starting twice.
 */
#include "uikit/docking/UIMDIChildWndSizeDock.h"

#include "afx/CmdUI.h"
#include "afx/Document.h"
#include "afx/Menu.h"
#include "afx/PreviewView.h"
#include "afx/View.h"
#include "resources/resource.h"
#include "uikit/docking/UIMDIFrameWndSizeDock.h"
#include "win/menu.h"

IMPLEMENT_DYNCREATE(CUIMDIChildWndSizeDock, CMDIChildWnd)

CUIMDIChildWndSizeDock::CUIMDIChildWndSizeDock()
{
    m_strDockMenu.LoadString(IDS_DOCK_WINDOW);
}

BOOL CUIMDIChildWndSizeDock::IsInSizeDockFrame() const
{
    return dynamic_cast<CUIMDIFrameWndSizeDock*>(GetMDIFrame()) != nullptr;
}

BOOL CUIMDIChildWndSizeDock::SetDocked(BOOL bDock)
{
    if (!IsInSizeDockFrame())
        return FALSE;
    // Compared as truth values, since a BOOL may hold a nonzero value other than TRUE. Asking for
    // the present state counts as success.
    if ((m_bDocked != FALSE) == (bDock != FALSE))
        return TRUE;
    const BOOL done = bDock ? m_wndViewBar.DockMDIChild(this) : m_wndViewBar.UndockMDIChild(TRUE);
    // Undocking can destroy the child's window, in which case there is no layout or menu left to
    // update.
    if (!::IsWindow(m_hWnd))
        return done;
    RecalcLayout();
    if (done)
        m_bDocked = bDock;
    // The check mark shows m_bDocked rather than the request, so it stays right after a failed
    // switch.
    if (const HMENU sysMenu = ::GetSystemMenu(m_hWnd, FALSE))
        ::CheckMenuItem(sysMenu, DockMDIChildCommandId(), MF_BYCOMMAND | (m_bDocked ? MF_CHECKED : MF_UNCHECKED));
    return done;
}

CMDIChildWnd* CUIMDIChildWndSizeDock::GetDockedWindow(BOOL* pbMaximized) const
{
    CMDIFrameWnd* pFrame = GetMDIFrame();
    CMDIChildWnd* pChild = nullptr;
    BOOL maximized = FALSE;
    // The result is the frame's active child, docked or not. A size-docking frame is asked through
    // its own GetActiveChild, another MDI frame through MDIGetActive.
    if (auto* pSizeFrame = dynamic_cast<CUIMDIFrameWndSizeDock*>(pFrame))
        pChild = pSizeFrame->GetActiveChild(&maximized);
    else if (pFrame != nullptr)
        pChild = pFrame->MDIGetActive(&maximized);
    if (pChild != nullptr && !::IsWindow(pChild->m_hWnd))
        pChild = nullptr;
    if (pbMaximized)
        *pbMaximized = pChild ? maximized : FALSE;
    return pChild;
}

void CUIMDIChildWndSizeDock::AppendDockMenuItem(HMENU hMenu)
{
    ::AppendMenu(hMenu, MF_STRING | (m_bDocked ? MF_CHECKED : MF_UNCHECKED), DockMDIChildCommandId(), m_strDockMenu);
}

void CUIMDIChildWndSizeDock::AppendSystemMenuItems(CMenu* pMenu)
{
    if (pMenu == nullptr || pMenu->GetSafeHmenu() == nullptr)
        return;
    pMenu->AppendMenu(MF_SEPARATOR);
    AppendDockMenuItem(pMenu->GetSafeHmenu());
}

void CUIMDIChildWndSizeDock::MDIActivateSelf() { MDIActivate(); }

void CUIMDIChildWndSizeDock::MDIRestoreSelf()
{
    // Restoring would show the window, which has to stay hidden while its view is in the bar.
    if (!m_bDocked)
        MDIRestore();
}

void CUIMDIChildWndSizeDock::MDIMaximizeSelf()
{
    if (!m_bDocked)
        MDIMaximize();
}

void CUIMDIChildWndSizeDock::MDIDestroySelf() { MDIDestroy(); }

BOOL CUIMDIChildWndSizeDock::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
    CMDIFrameWnd* pParentWnd, CCreateContext* pContext)
{
    // Created hidden, then activated through the size-docking frame so a docked active child gives way.
    if (!CMDIChildWnd::Create(lpszClassName, lpszWindowName, dwStyle & ~static_cast<DWORD>(WS_VISIBLE), rect,
            pParentWnd, pContext))
        return FALSE;
    if (dwStyle & WS_VISIBLE) {
        ShowWindow((dwStyle & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
        CMDIFrameWnd* pFrame = GetMDIFrame();
        if (auto* pSizeFrame = dynamic_cast<CUIMDIFrameWndSizeDock*>(pFrame))
            pSizeFrame->ActivateChild(this);
        else
            MDIActivate();
        // The MDI client rebuilds its window list on this message, so the new child appears in the
        // menu.
        if (pFrame != nullptr)
            ::SendMessage(pFrame->m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
    }
    // Activation runs other code, so the window is checked again. GetSystemMenu with FALSE gives
    // the window's own copy, so the added item does not reach other windows.
    if (::IsWindow(m_hWnd) && (GetStyle() & WS_SYSMENU))
        AppendSystemMenuItems(CMenu::FromHandle(::GetSystemMenu(m_hWnd, FALSE)));
    return TRUE;
}

BOOL CUIMDIChildWndSizeDock::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (nID == DockMDIChildCommandId() && (nCode == CN_COMMAND || nCode == static_cast<int>(CN_UPDATE_COMMAND_UI))) {
        // A caller that passes pHandlerInfo asks only who would handle the command, so nothing is
        // toggled here.
        if (pHandlerInfo != nullptr) {
            pHandlerInfo->pTarget = this;
            pHandlerInfo->pEntry = nullptr; // filled at run time, not an entry of the map
            return TRUE;
        }
        if (nCode == CN_COMMAND) {
            ToggleDocked();
        } else if (auto* pCmdUI = static_cast<CCmdUI*>(pExtra)) {
            pCmdUI->Enable(TRUE);
            pCmdUI->SetCheck(m_bDocked ? 1 : 0);
        }
        return TRUE;
    }
    return CMDIChildWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CUIMDIChildWndSizeDock::DestroyWindow()
{
    if (m_hWnd == nullptr)
        return FALSE;
    // Set before the bar is destroyed, so that a close request arriving during the teardown is
    // ignored.
    m_bClosing = TRUE;
    // The bar can itself be the one that started this; IsDestroying keeps its destruction from
    // being entered twice.
    if (m_wndViewBar.m_hWnd != nullptr && !m_wndViewBar.IsDestroying())
        m_wndViewBar.DestroyWindow();
    if (!::IsWindow(m_hWnd))
        return TRUE; // the bar's undocking took the child with it
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (pFrame == nullptr)
        return CMDIChildWnd::DestroyWindow();
    // The handle and style are kept in locals because MDIDestroy deletes this object. The title
    // style is off meanwhile, so the frame's caption does not change with each activation on the
    // way; it is restored and the title updated once at the end.
    const HWND hWndFrame = pFrame->m_hWnd;
    const LONG_PTR style = ::GetWindowLongPtr(hWndFrame, GWL_STYLE);
    ::SetWindowLongPtr(hWndFrame, GWL_STYLE, style & ~static_cast<LONG_PTR>(FWS_ADDTOTITLE));
    pFrame->SetActiveView(nullptr, TRUE);
    MDIDestroy();
    if (::IsWindow(hWndFrame)) {
        ::SetWindowLongPtr(hWndFrame, GWL_STYLE, style);
        pFrame->OnUpdateFrameTitle(TRUE);
    }
    return TRUE;
}

void CUIMDIChildWndSizeDock::ActivateFrame(int nCmdShow)
{
    CMDIFrameWnd* pFrame = GetMDIFrame();
    BOOL maximized = FALSE;
    CMDIChildWnd* pActive = GetDockedWindow(&maximized);
    if (nCmdShow == -1) {
        const DWORD style = GetStyle();
        // A new child takes over the maximized state of the active one. A child that is already
        // visible and neither maximized nor minimized keeps -1, so ShowWindow is not called for
        // it.
        if (maximized || (style & WS_MAXIMIZE))
            nCmdShow = SW_SHOWMAXIMIZED;
        else if (style & WS_MINIMIZE)
            nCmdShow = SW_SHOWMINIMIZED;
        else if (!IsWindowVisible() && !m_bDocked)
            nCmdShow = SW_SHOWNORMAL;
    }
    if (m_bDocked && nCmdShow != SW_HIDE)
        nCmdShow = -1; // a docked child stays hidden: its view is in the bar
    if (nCmdShow == SW_HIDE && pActive == this && pFrame != nullptr) {
        // The activation passes on, or ends with the only child.
        ::SendMessage(pFrame->m_hWndMDIClient, WM_MDINEXT, reinterpret_cast<WPARAM>(m_hWnd), 0);
        if (GetDockedWindow() == this)
            pFrame->MDIActivate(nullptr);
    }
    if (nCmdShow != -1)
        ShowWindow(nCmdShow);
    // A docked child arrives here with -1: SW_SHOWNORMAL, for instance, was turned into it above,
    // so the child is activated without being shown.
    if (nCmdShow != SW_HIDE) {
        if (auto* pSizeFrame = dynamic_cast<CUIMDIFrameWndSizeDock*>(pFrame))
            pSizeFrame->ActivateChild(this);
        else
            MDIActivate();
    }
    if (pFrame != nullptr && pFrame->m_hWndMDIClient) {
        ::SendMessage(pFrame->m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
        ::DrawMenuBar(pFrame->m_hWnd);
    }
}

void CUIMDIChildWndSizeDock::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    // The base class composes the title first; the bar then gets the finished text.
    CMDIChildWnd::OnUpdateFrameTitle(bAddToTitle);
    if (m_bDocked && m_wndViewBar.m_hWnd != nullptr) {
        CString title;
        GetWindowText(title);
        m_wndViewBar.SetWindowText(title);
    }
}

void CUIMDIChildWndSizeDock::TrackDockMenu(CPoint point)
{
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    AppendDockMenuItem(menu.GetSafeHmenu());
    // The choice comes back to this window as WM_COMMAND with lParam 0, where WindowProc toggles
    // the docking.
    menu.TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, this);
}

void CUIMDIChildWndSizeDock::OnCloseChild()
{
    if (m_lpfnCloseProc) {
        (*m_lpfnCloseProc)(this); // closing the preview, not the child
        return;
    }
    if (m_bClosing)
        return;
    m_bClosing = TRUE;
    CDocument* pDocument = GetActiveDocument();
    // The agreement counts for one close: it is read and cleared together, so the document is
    // asked again next time.
    const BOOL agreed = m_bCloseAgreed;
    m_bCloseAgreed = FALSE;
    if (pDocument != nullptr && !agreed && !pDocument->CanCloseFrame(this)) {
        // A refusal has to clear the flag, or each later close would stop at the test above.
        m_bClosing = FALSE;
        if (!m_bDocked && !IsWindowVisible()) {
            // Its bar is gone: the child comes back rather than staying hidden without a bar.
            ShowWindow(SW_SHOW);
            if (auto* pFrame = dynamic_cast<CUIMDIFrameWndSizeDock*>(GetMDIFrame()))
                pFrame->ActivateChild(this);
        }
        return;
    }
    // The view comes home first: the document closes the frames its views lie in.
    if (m_bDocked && m_wndViewBar.m_hWnd != nullptr)
        m_wndViewBar.UndockMDIChild(FALSE);
    if (pDocument != nullptr && pDocument->m_bAutoDelete) {
        // A view in this child's bar counts as the child's own.
        BOOL otherFrame = FALSE;
        // With a second child open on the same document, its view is found here and only this
        // child is destroyed. Without one, the whole document closes.
        for (POSITION pos = pDocument->GetFirstViewPosition(); pos != nullptr && !otherFrame;) {
            CView* pView = pDocument->GetNextView(pos);
            if (pView != nullptr && pView != m_wndViewBar.GetView() && pView->GetParentFrame() != this)
                otherFrame = TRUE;
        }
        if (!otherFrame) {
            pDocument->OnCloseDocument(); // destroys this child
            // The child is gone after OnCloseDocument, so no member may be touched any more.
            return;
        }
        pDocument->PreCloseFrame(this);
    }
    DestroyWindow();
}

LRESULT CUIMDIChildWndSizeDock::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const UINT dockId = DockMDIChildCommandId();
    switch (message) {
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFFF) == dockId) {
            ToggleDocked();
            return 0;
        }
        break;
    case WM_COMMAND:
        // lParam is 0 for menus and accelerators; a control that happens to use the same id sends
        // its window handle and is passed on.
        if (LOWORD(wParam) == dockId && lParam == 0) {
            ToggleDocked();
            return 1;
        }
        break;
    case WM_CONTEXTMENU:
        TrackDockMenu(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        return 0;
    case WM_NCRBUTTONDOWN: {
        const LRESULT result = CMDIChildWnd::WindowProc(message, wParam, lParam);
        // A caption without a system menu has no place for the dock item, so a right press offers
        // it in a popup.
        if (wParam == HTCAPTION && !(GetStyle() & WS_SYSMENU) && ::IsWindow(m_hWnd))
            TrackDockMenu(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        return result;
    }
    case WM_STYLECHANGING:
        // Other changes to the window style pass; only the visible bit is taken out before it is
        // applied.
        if (m_bDocked && static_cast<int>(wParam) == GWL_STYLE) {
            auto* styles = reinterpret_cast<STYLESTRUCT*>(lParam);
            styles->styleNew &= ~static_cast<DWORD>(WS_VISIBLE); // the docked child stays hidden
        }
        break;
    case WM_SETTEXT:
        if (m_bDocked && m_wndViewBar.m_hWnd != nullptr)
            m_wndViewBar.SendMessage(WM_SETTEXT, wParam, lParam);
        break;
    case WM_NCACTIVATE:
        // The hidden child cannot show its active caption, so the bar is told the state in its
        // place.
        if (m_bDocked && m_wndViewBar.m_hWnd != nullptr)
            m_wndViewBar.SendMessage(WM_SIZEBAR_ACTIVATE, wParam, 1);
        break;
    case WM_CLOSE:
        OnCloseChild();
        return 0;
    case WM_PARENTNOTIFY:
        if (LOWORD(wParam) == WM_DESTROY) {
            // FromHandlePermanent finds only windows that already have an object and creates no
            // temporary one. Both frames drop the dying view, so that neither keeps a pointer to
            // it.
            auto* pView = dynamic_cast<CView*>(CWnd::FromHandlePermanent(reinterpret_cast<HWND>(lParam)));
            if (pView != nullptr && !pView->IsKindOf(RUNTIME_CLASS(CPreviewView))) {
                if (GetActiveView() == pView)
                    SetActiveView(nullptr, FALSE);
                if (CMDIFrameWnd* pFrame = GetMDIFrame(); pFrame != nullptr && pFrame->GetActiveView() == pView)
                    pFrame->SetActiveView(nullptr, FALSE);
            }
        }
        break;
    case WM_DESTROY: {
        // The window can be destroyed without passing through OnCloseChild, so the flag is set
        // here too, and the frame forgets the child before the base class handles the message.
        m_bClosing = TRUE;
        if (auto* pFrame = dynamic_cast<CUIMDIFrameWndSizeDock*>(GetMDIFrame()))
            pFrame->ForgetChild(this);
        break;
    }
    default:
        break;
    }
    return CMDIChildWnd::WindowProc(message, wParam, lParam);
}
