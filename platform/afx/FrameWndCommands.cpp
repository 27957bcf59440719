// CFrameWnd: the command route, the command-state passes (idle and menus), accelerators, the prompts in the status
// bar and the bar toggles.
#include "afx/FrameWnd.h"

#include "afx/AfxResources.h"
#include "afx/Document.h"
#include "afx/Menu.h"
#include "afx/View.h"
#include "afx/WinApp.h"
#include "win/input.h"
#include "win/menu.h"

#if __has_include("afx/ControlBar.h")
#include "afx/ControlBar.h"
#define AFX_FRAME_HAS_CONTROLBAR 1
#endif

namespace {

constexpr UINT kIdsScFirst = 0xEF00; // prompts of the system commands: one per 16 command values from 0xF000

// The window of a control bar, found by the bar's id among the frame's windows when the docking framework is not
// there to ask.
CWnd* BarWindow(CFrameWnd* pFrame, UINT nID)
{
#ifdef AFX_FRAME_HAS_CONTROLBAR
    if (CControlBar* pBar = pFrame->GetControlBar(nID))
        return pBar;
#endif
    return pFrame->GetDescendantWindow(static_cast<int>(nID), TRUE);
}

} // namespace

// ---- the route ----

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The active view first (it passes on to its document and the document's template), then the frame, then the
    // application.
    CView* pView = GetActiveView();
    if (pView && pView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* pApp = AfxGetApp();
    return pApp && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST)
        return FALSE;
    // A frame kept disabled by a modal window has no accelerators: the keys belong to the modal window's controls
    // (Delete in an edit of a box over the frame deletes; Ctrl+N opens nothing).
    if (!IsWindowEnabled())
        return FALSE;
    // The frame is the last window of the walk, so its children had their chance at the key first.
    HACCEL hAccel = GetDefaultAccelerator();
    return hAccel && ::TranslateAccelerator(m_hWnd, hAccel, pMsg);
}

// ---- the idle pass ----

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM)
{
    const int flags = m_nIdleFlags;
    m_nIdleFlags = 0;
    if (flags & idleMenu)
        OnUpdateFrameMenu(m_hMenuAlt);
    if (flags & idleTitle)
        OnUpdateFrameTitle(TRUE);
    if (flags & idleLayout) {
        DelayShowControlBars();
        RecalcLayout((flags & idleNotify) != 0);
        UpdateWindow();
    }
    if (m_nIDTracking != m_nIDLastMessage)
        SetMessageText(m_nIDTracking);
    return 0;
}

// ---- menus ----

void CFrameWnd::OnInitMenu(CMenu* pMenu)
{
    CWnd::OnInitMenu(pMenu);
}

void CFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL bSysMenu)
{
    if (bSysMenu || !pPopupMenu)
        return; // the system menu keeps its own states
    CCmdUI::UpdateMenu(pPopupMenu->m_hMenu, this, m_bAutoMenuEnable);
}

void CFrameWnd::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu)
{
    (void)hSysMenu;
    if (nFlags == 0xFFFF) {
        // The menu closed: back to the idle prompt now.
        m_nIDTracking = AFX_IDS_IDLEMESSAGE;
        SetMessageText(m_nIDTracking);
        return;
    }
    if (nItemID == 0 || (nFlags & (MF_SEPARATOR | MF_POPUP)))
        m_nIDTracking = 0;
    else if (nItemID >= 0xF000 && nItemID < 0xF1F0)
        m_nIDTracking = kIdsScFirst + ((nItemID - 0xF000) >> 4);
    else
        m_nIDTracking = nItemID;
    if (m_nIDTracking != m_nIDLastMessage)
        SetMessageText(m_nIDTracking);
}

void CFrameWnd::OnEnterIdle(UINT nWhy, CWnd* pWho)
{
    CWnd::OnEnterIdle(nWhy, pWho);
    if (nWhy == MSGF_MENU && m_nIDTracking != m_nIDLastMessage)
        SetMessageText(m_nIDTracking);
}

// ---- prompts ----

CWnd* CFrameWnd::GetMessageBar()
{
    return GetDescendantWindow(AFX_IDW_STATUS_BAR, TRUE);
}

void CFrameWnd::GetMessageBar(CWnd** ppBar) const
{
    if (ppBar)
        *ppBar = GetDescendantWindow(AFX_IDW_STATUS_BAR, TRUE);
}

void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const
{
    // The prompt is the text before "\n"; what follows is the tool tip.
    std::string text;
    AfxLoadResourceString(nID, text);
    rMessage = text.substr(0, text.find('\n')).c_str();
}

void CFrameWnd::SetMessageText(LPCTSTR lpszText)
{
    SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(lpszText));
}

void CFrameWnd::SetMessageText(UINT nID)
{
    SendMessage(WM_SETMESSAGESTRING, nID);
}

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam)
{
    const UINT nIDLast = m_nIDLastMessage;
    const UINT nID = static_cast<UINT>(wParam);
    if (CWnd* pMessageBar = GetMessageBar()) {
        CString message;
        if (lParam)
            message = reinterpret_cast<LPCTSTR>(lParam);
        else if (nID)
            GetMessageString(nID, message);
        pMessageBar->SetWindowText(message);
    }
    m_nIDLastMessage = nID;
    m_nIDTracking = nID;
    return nIDLast;
}

LRESULT CFrameWnd::OnPopMessageString(WPARAM wParam, LPARAM lParam)
{
    return OnSetMessageString(wParam, lParam);
}

// ---- bars ----

BOOL CFrameWnd::OnBarCheck(UINT nID)
{
    CControlBar* pBar = GetControlBar(nID);
    CWnd* pWnd = BarWindow(this, nID);
    if (!pBar || !pWnd)
        return FALSE;
    ShowControlBar(pBar, (pWnd->GetStyle() & WS_VISIBLE) == 0, FALSE);
    return TRUE;
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI)
{
    CWnd* pWnd = GetControlBar(pCmdUI->m_nID) ? BarWindow(this, pCmdUI->m_nID) : nullptr;
    if (!pWnd) {
        pCmdUI->ContinueRouting();
        return;
    }
    pCmdUI->SetCheck((pWnd->GetStyle() & WS_VISIBLE) != 0);
}

void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* pCmdUI)
{
    int nVK = 0;
    switch (pCmdUI->m_nID) {
    case ID_INDICATOR_CAPS:
        nVK = VK_CAPITAL;
        break;
    case ID_INDICATOR_NUM:
        nVK = VK_NUMLOCK;
        break;
    case ID_INDICATOR_SCRL:
        nVK = VK_SCROLL;
        break;
    default:
        pCmdUI->ContinueRouting();
        return;
    }
    // The indicator's text shows while its lock is on.
    pCmdUI->Enable((::GetKeyState(nVK) & 0x0001) != 0);
}

void CFrameWnd::OnHelp()
{
    if (CWinApp* pApp = AfxGetApp())
        pApp->WinHelp(m_nIDHelp ? 0x20000 + m_nIDHelp : 0, HELP_CONTEXT);
}
