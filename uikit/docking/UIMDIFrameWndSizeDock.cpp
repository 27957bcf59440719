#include "uikit/docking/UIMDIFrameWndSizeDock.h"

#include "afx/AfxResources.h"
#include "afx/DocTemplate.h"
#include "afx/Document.h"
#include "afx/View.h"
#include "afx/WinApp.h"
#include "uikit/docking/UIFrameWndSizeDock.h"
#include "uikit/docking/UISizeControlBar.h"
#include "uikit/toolbars/UICoolToolBar.h"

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
    sizedock::EnableFrame(this, dwDockStyle);
    m_bSizeDocking = TRUE;
}

CMDIChildWnd* CUIMDIFrameWndSizeDock::GetActiveChild(BOOL* pbMaximized)
{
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
    return GetActiveChild(&maximized) ? maximized : FALSE;
}

void CUIMDIFrameWndSizeDock::ActivateChild(CMDIChildWnd* pChild)
{
    if (pChild && ::IsWindow(pChild->m_hWnd))
        MDIActivate(pChild);
    RefreshChildActivation();
}

void CUIMDIFrameWndSizeDock::RefreshChildActivation()
{
    CMDIChildWnd* pChild = GetActiveChild();
    CView* pView = pChild ? pChild->GetActiveView() : nullptr;
    SetActiveView(pView, TRUE);
    OnUpdateFrameTitle(TRUE);
}

CFrameWnd* CUIMDIFrameWndSizeDock::GetActiveFrame()
{
    CMDIChildWnd* pChild = GetActiveChild();
    return pChild ? static_cast<CFrameWnd*>(pChild) : this;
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
    SetActiveView(nullptr, TRUE);
    return CMDIFrameWnd::DestroyWindow();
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
    const HWND hWnd = m_hWnd;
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
    if (nState == WA_ACTIVE)
        m_pActiveSizeBar->SetActive(TRUE, TRUE);
    else if (nState == WA_INACTIVE)
        m_pActiveSizeBar->SetActive(FALSE, FALSE);
}

BOOL CUIMDIFrameWndSizeDock::OnBarCheckChild(UINT nID)
{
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
    RefreshChildActivation();
}

LRESULT CUIMDIFrameWndSizeDock::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_QUERYSIZEDOCKING)
        return m_bSizeDocking;
    if (message == WM_DESTROY)
        sizedock::DestroyFrameBars(this);
    return CMDIFrameWnd::WindowProc(message, wParam, lParam);
}
