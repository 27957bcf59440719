/*
 * Runs an MDI frame whose children and control bars can move between the MDI client, docking bars
 * and floating windows. The active child is the docked one in m_pDockedActiveChild if its window
 * lives, else the MDI client's own; GetActiveChild decides this for activation, the caption and
 * command routing. ActivateChild changes the choice and RefreshChildActivation then brings
 * captions, active view and title into line. Two functions float a bar inside or outside the
 * client. Closing asks about modified documents first, then undocks the children, closes the
 * documents and destroys the frame.
 */
#include "uikit/docking/UIMDIFrameWndSizeDock.h"

#include "afx/AfxResources.h"
#include "afx/DocTemplate.h"
#include "afx/Exception.h"
#include "afx/Document.h"
#include "afx/View.h"
#include "afx/WinApp.h"
#include "afx/MiniDockFrameWnd.h"
#include "uikit/docking/UIFrameWndSizeDock.h"
#include "uikit/docking/UIMDIChildWndSizeDock.h"
#include "uikit/docking/UIMDIFloatWnd.h"
#include "uikit/docking/UISizeControlBar.h"
#include "uikit/toolbars/UICoolToolBar.h"

#include <algorithm>
#include <vector>

// Registered messages lie between 0xC000 and 0xFFFF, so masking the value to 16 bits for the
// command id loses nothing.
const UINT g_uiDockMDIChildMessage = ::RegisterWindowMessage("_DOCK_MDICHILD_");

IMPLEMENT_DYNCREATE(CUIMDIFrameWndSizeDock, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CUIMDIFrameWndSizeDock, CMDIFrameWnd)
    ON_WM_CLOSE()
    ON_WM_ACTIVATE()
    ON_COMMAND_EX(ID_VIEW_STATUS_BAR, &CUIMDIFrameWndSizeDock::OnBarCheckChild)
    ON_COMMAND(ID_WINDOW_NEW, &CUIMDIFrameWndSizeDock::OnWindowNewChild)
END_MESSAGE_MAP()

void CUIMDIFrameWndSizeDock::EnableSizeDocking(DWORD dwDockStyle)
{
    // The dock bars are set up before the flag is raised, because the flag is what
    // WM_QUERYSIZEDOCKING reports.
    sizedock::EnableFrame(this, dwDockStyle);
    m_bSizeDocking = TRUE;
}

CMDIChildWnd* CUIMDIFrameWndSizeDock::GetActiveChild(BOOL* pbMaximized)
{
    if (m_pDockedActiveChild != nullptr) {
        // The test reads the handle through the stored pointer, so the child object must still
        // exist here: ForgetChild has to run before a docked active child is deleted. A destroyed
        // window on a living object is handled by dropping the pointer and falling back to the MDI
        // client.
        if (::IsWindow(m_pDockedActiveChild->m_hWnd)) {
            if (pbMaximized)
                *pbMaximized = FALSE;
            return m_pDockedActiveChild;
        }
        m_pDockedActiveChild = nullptr;
    }
    CMDIChildWnd* pChild = MDIGetActive(pbMaximized);
    if (pChild && !::IsWindow(pChild->m_hWnd))
        pChild = nullptr;
    if (!pChild && pbMaximized)
        *pbMaximized = FALSE;
    return pChild;
}

BOOL CUIMDIFrameWndSizeDock::IsActiveChildMaximized()
{
    BOOL maximized = FALSE;
    // Asks the MDI client directly, so the answer concerns its own active child even while a
    // docked child counts as the active one.
    return MDIGetActive(&maximized) ? maximized : FALSE;
}

void CUIMDIFrameWndSizeDock::SetDockedActiveChild(CUIMDIChildWndSizeDock* pChild)
{
    // Null, or a child without a window, clears the entry. Whether the child is docked is not
    // checked here; ActivateChild does that before calling.
    m_pDockedActiveChild = pChild != nullptr && ::IsWindow(pChild->m_hWnd) ? pChild : nullptr;
}

BOOL CUIMDIFrameWndSizeDock::IsDockedChild(CWnd* pWnd) const
{
    auto* pChild = dynamic_cast<CUIMDIChildWndSizeDock*>(pWnd);
    return pChild != nullptr && pChild->IsDocked();
}

void CUIMDIFrameWndSizeDock::ActivateChild(CMDIChildWnd* pChild)
{
    if (pChild && ::IsWindow(pChild->m_hWnd)) {
        if (IsDockedChild(pChild)) {
            SetDockedActiveChild(static_cast<CUIMDIChildWndSizeDock*>(pChild));
        } else {
            // Cleared before the MDI activation, since GetActiveChild prefers a docked child and
            // would go on returning the old one to whatever runs during MDIActivate.
            m_pDockedActiveChild = nullptr;
            MDIActivate(pChild);
        }
    }
    RefreshChildActivation();
}

void CUIMDIFrameWndSizeDock::ForgetChild(CMDIChildWnd* pChild)
{
    if (pChild != nullptr && pChild == m_pDockedActiveChild)
        m_pDockedActiveChild = nullptr;
}

void CUIMDIFrameWndSizeDock::RefreshChildActivation()
{
    CMDIChildWnd* pChild = GetActiveChild();
    if (m_hWndMDIClient != nullptr) {
        // Windows without a permanent CUIMDIChildWndSizeDock object are passed over. Float windows
        // derive from that class, so they get the message too.
        for (HWND h = ::GetWindow(m_hWndMDIClient, GW_CHILD); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT))
            if (auto* pDockable = dynamic_cast<CUIMDIChildWndSizeDock*>(CWnd::FromHandlePermanent(h)))
                pDockable->SendMessage(WM_NCACTIVATE, pDockable == pChild);
    }
    CView* pView = pChild ? pChild->GetActiveView() : nullptr;
    // A view shown in a floating frame comes under this frame for the moment, so that the frame takes it as its
    // own active view; then it goes back to its bar.
    HWND hViewParent = nullptr;
    LONG_PTR viewStyle = 0;
    // Only a visible view inside a floating mini frame takes this detour; otherwise hViewParent
    // stays null, which later tells that there is nothing to put back.
    if (pView != nullptr && ::IsWindow(pView->m_hWnd) && pView->IsWindowVisible()
        && dynamic_cast<CMiniDockFrameWnd*>(pView->GetParentFrame()) != nullptr) {
        hViewParent = ::GetParent(pView->m_hWnd);
        // The visible bit is cleared directly in the style, without hiding the view through
        // ShowWindow, so that the view does not appear in the frame during the move. The saved
        // style brings the bit back once the old parent is restored.
        viewStyle = ::GetWindowLongPtr(pView->m_hWnd, GWL_STYLE);
        ::SetWindowLongPtr(pView->m_hWnd, GWL_STYLE, viewStyle & ~static_cast<LONG_PTR>(WS_VISIBLE));
        ::SetParent(pView->m_hWnd, m_hWnd);
    }
    SetActiveView(pView, TRUE);
    if (hViewParent != nullptr && ::IsWindow(pView->m_hWnd)) {
        ::SetParent(pView->m_hWnd, hViewParent);
        ::SetWindowLongPtr(pView->m_hWnd, GWL_STYLE, viewStyle);
    }
    OnUpdateFrameTitle(TRUE);
}

void CUIMDIFrameWndSizeDock::FloatBarInMDIChild(CControlBar* pBar, int x, int y, DWORD dwStyle, BOOL bShow)
{
    if (pBar == nullptr || pBar->m_hWnd == nullptr || m_hWndMDIClient == nullptr)
        return;
    // Inside the client: a window of the bar's client size starting at the point fits.
    CPoint at(x, y);
    ::ScreenToClient(m_hWndMDIClient, &at);
    CRect client;
    ::GetClientRect(m_hWndMDIClient, &client);
    CRect barClient;
    pBar->GetClientRect(&barClient);
    CRect wanted(0, 0, barClient.Width(), barClient.Height());
    // A resizable bar brings its remembered floating size; any other bar is measured by its
    // present client area.
    if (auto* pSizeBar = dynamic_cast<CUISizeControlBar*>(pBar))
        wanted = CRect(CPoint(0, 0), pSizeBar->GetFloatSize());
    CUIMDIFloatWnd::CalcFloatWindowRect(&wanted);
    // The upper limit is applied first and the left edge last, so a window too wide for the client
    // starts at its left edge. In a client 800 wide, a window 216 wide asked for at 700 lands at
    // 584; one 900 wide gets the limit -100 and lands at 0.
    at.x = std::max(client.left, std::min(at.x, client.Width() - wanted.Width()));
    at.y = std::max(client.top, std::min(at.y, client.Height() - wanted.Height()));

    CDockBar* pDockBar = pBar->m_pDockBar;
    // The present float window is reused if this is its single bar and its dock bar shares an
    // alignment side with dwStyle. A bar floating in a mini frame fails the cast below and gets a
    // new window.
    if (pDockBar != nullptr && pDockBar->m_bFloating && pDockBar->GetDockedCount() == 1
        && (pDockBar->m_dwStyle & dwStyle & CBRS_ALIGN_ANY) != 0) {
        if (auto* pFloat = dynamic_cast<CUIMDIFloatWnd*>(pDockBar->GetParent())) {
            pFloat->SetWindowPos(nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            ::SendMessage(m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
            return;
        }
    }
    auto* pFloat = static_cast<CUIMDIFloatWnd*>(RUNTIME_CLASS(CUIMDIFloatWnd)->CreateObject());
    if (pFloat == nullptr || !pFloat->Create(this, dwStyle))
        AfxThrowResourceException(); // a failed Create deleted the object
    // Sized while the dock bar is still empty: WM_SIZE then finds no first bar and leaves the
    // stored floating size alone. Docking comes next, and RecalcLayout fits the bar and sets the
    // caption.
    pFloat->SetWindowPos(nullptr, at.x, at.y, wanted.Width(), wanted.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    pFloat->GetFloatingDockBar().DockControlBar(pBar);
    pFloat->RecalcLayout();
    if (bShow) {
        pFloat->ShowWindow(SW_SHOWNA);
        pFloat->UpdateWindow();
    }
    ::SendMessage(m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
}

void CUIMDIFrameWndSizeDock::FloatBarOutOfMDIChild(CControlBar* pBar, DWORD dwStyle)
{
    if (pBar == nullptr || pBar->m_hWnd == nullptr)
        return;
    CRect from;
    // The nearest frame above the bar gives the position, and it must be read before docking moves
    // the bar to its new parent.
    for (HWND up = ::GetParent(pBar->m_hWnd); up != nullptr; up = ::GetParent(up))
        if (dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(up)) != nullptr) {
            ::GetWindowRect(up, &from);
            break;
        }
    auto* pFrame = dynamic_cast<CMiniDockFrameWnd*>(CreateFloatingFrame(dwStyle));
    if (pFrame == nullptr)
        AfxThrowResourceException();
    pFrame->SetWindowPos(nullptr, from.left, from.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    pFrame->m_wndDockBar.DockControlBar(pBar);
    pFrame->RecalcLayout();
    pFrame->ShowWindow(SW_SHOWNA);
    pFrame->UpdateWindow();
    if (m_hWndMDIClient != nullptr)
        ::SendMessage(m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
}

void CUIMDIFrameWndSizeDock::UndockAllChildren()
{
    if (m_hWndMDIClient == nullptr)
        return;
    // The handles are copied first because undocking can reorder or destroy the client's children,
    // which would break a walk along the sibling chain. Each handle is tested again before its
    // child is undocked.
    std::vector<HWND> children;
    for (HWND h = ::GetWindow(m_hWndMDIClient, GW_CHILD); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT))
        children.push_back(h);
    for (const HWND h : children) {
        auto* pChild = dynamic_cast<CUIMDIChildWndSizeDock*>(CWnd::FromHandlePermanent(h));
        if (pChild != nullptr && ::IsWindow(h) && pChild->IsDocked() && pChild->GetViewBar().m_hWnd != nullptr
            && ::IsWindow(pChild->GetViewBar().m_hWnd))
            pChild->GetViewBar().UndockMDIChild(FALSE);
    }
}

BOOL CUIMDIFrameWndSizeDock::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CMDIFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // Outside print preview a command nobody took leaves the frame without an active view of its own.
    if (!m_lpfnCloseProc)
        SetActiveView(nullptr, TRUE);
    return FALSE;
}

BOOL CUIMDIFrameWndSizeDock::DestroyWindow()
{
    // The frame lets go of its active view while that view's window still exists; the base
    // destruction then takes the child windows down.
    SetActiveView(nullptr, TRUE);
    return CMDIFrameWnd::DestroyWindow();
}

LRESULT CUIMDIFrameWndSizeDock::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A docked active child is not merged into the caption: the text is the frame's own.
    if (message == WM_SETTEXT && IsDockedChild(GetActiveChild()))
        return ::DefWindowProc(m_hWnd, message, wParam, lParam);
    // The MDI default procedure adds a maximized child's title to the caption, which is why the
    // docked case above goes to the plain window procedure instead.
    return CMDIFrameWnd::DefWindowProc(message, wParam, lParam);
}

void CUIMDIFrameWndSizeDock::OnClose()
{
    if (m_lpfnCloseProc) {
        (*m_lpfnCloseProc)(this); // closing the preview, not the frame
        return;
    }
    if (m_bClosing)
        return; // the first request is still asking its questions
    m_bClosing = TRUE;
    CWinApp* pApp = AfxGetApp();
    // Kept in a local because closing the documents can destroy the frame, after which its members
    // must not be read.
    const HWND hWnd = m_hWnd;
    // A frame that is not the application's main window skips the save questions and the closing
    // of documents, and is destroyed directly.
    if (pApp && pApp->m_pMainWnd == this) {
        if (!pApp->SaveAllModified()) {
            m_bClosing = FALSE; // abandoned: the next close works again
            return;
        }
        // Answered once: no document asks again while the frames go.
        for (POSITION pos = pApp->GetFirstDocTemplatePosition(); pos;) {
            CDocTemplate* pTemplate = pApp->GetNextDocTemplate(pos);
            for (POSITION doc = pTemplate->GetFirstDocPosition(); doc;)
                if (CDocument* pDoc = pTemplate->GetNextDoc(doc))
                    pDoc->SetModifiedFlag(FALSE);
        }
        // Must come before the documents close: it puts the docked views back into their own
        // children, so that closing a document finds its view there.
        UndockAllChildren();
        pApp->CloseAllDocuments(FALSE);
        if (!::IsWindow(hWnd))
            return;
    }
    DestroyWindow();
}

void CUIMDIFrameWndSizeDock::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CMDIFrameWnd::OnActivate(nState, pWndOther, bMinimized);
    if (!m_pActiveSizeBar || !::IsWindow(m_pActiveSizeBar->m_hWnd))
        return;
    // Activation by mouse click arrives as WA_CLICKACTIVE and matches neither branch, so the bar
    // is left as it is.
    if (nState == WA_ACTIVE)
        m_pActiveSizeBar->SetActive(TRUE, TRUE);
    else if (nState == WA_INACTIVE)
        m_pActiveSizeBar->SetActive(FALSE, FALSE);
}

BOOL CUIMDIFrameWndSizeDock::OnBarCheckChild(UINT nID)
{
    // The toggle runs first, so the visibility tested below is the new one. A bar that is not
    // resizable, or an id without a bar, gives null and skips the hand-over.
    const BOOL handled = OnBarCheck(nID);
    auto* pBar = dynamic_cast<CUISizeControlBar*>(GetControlBar(nID));
    // A bar of the active child hidden: the next child takes over.
    if (pBar && !pBar->IsFloatingBar() && !pBar->IsWindowVisible()) {
        CMDIChildWnd* pChild = GetActiveChild();
        if (pChild && ::IsChild(pChild->m_hWnd, pBar->m_hWnd))
            ::SendMessage(m_hWndMDIClient, WM_MDINEXT, 0, 0);
    }
    ::SendMessage(m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
    return handled;
}

void CUIMDIFrameWndSizeDock::OnWindowNewChild()
{
    OnWindowNew(); // the box 61705 without an active child
    // The new window changes the active child, so the captions, the frame's active view and the
    // title are brought up to date.
    RefreshChildActivation();
}

LRESULT CUIMDIFrameWndSizeDock::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_QUERYSIZEDOCKING)
        return m_bSizeDocking;
    // The registered bars go before the base class handles the message, while the frame's window
    // still exists.
    if (message == WM_DESTROY)
        sizedock::DestroyFrameBars(this);
    return CMDIFrameWnd::WindowProc(message, wParam, lParam);
}
