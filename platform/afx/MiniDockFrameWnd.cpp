#include "afx/MiniDockFrameWnd.h"

#include "afx/DockContext.h"
#include "win/menu.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CMiniDockFrameWnd, CMiniFrameWnd)

BEGIN_MESSAGE_MAP(CMiniDockFrameWnd, CMiniFrameWnd)
    ON_WM_CLOSE()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_NCLBUTTONDBLCLK()
    ON_WM_MOUSEACTIVATE()
END_MESSAGE_MAP()

namespace {
// Snapping to the bars: the frame's FWS_SNAPTOBARS bit, as the framework numbers it.
constexpr DWORD kSnapToBars = 0x00002000L;
} // namespace

CMiniDockFrameWnd::CMiniDockFrameWnd()
    : m_wndDockBar(TRUE)
{
    m_wndDockBar.m_bAutoDelete = FALSE; // a member, not a heap object
}

BOOL CMiniDockFrameWnd::Create(CWnd* pParent, DWORD dwBarStyle)
{
    // No layout until something docks in the new frame.
    m_bInRecalcLayout = TRUE;
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | MFS_MOVEFRAME | MFS_4THICKFRAME | MFS_SYNCACTIVE
        | MFS_BLOCKSYSMENU | kSnapToBars;
    if (dwBarStyle & CBRS_SIZE_DYNAMIC)
        style &= ~static_cast<DWORD>(MFS_MOVEFRAME);
    if (!CMiniFrameWnd::CreateEx(0, nullptr, "", style, rectDefault, pParent)) {
        m_bInRecalcLayout = FALSE;
        return FALSE;
    }
    // The system menu's Close hides the bar: it reads "&Hide".
    if (const HMENU sysMenu = ::GetSystemMenu(m_hWnd, FALSE)) {
        CString hide;
        if (hide.LoadString(AFX_IDS_HIDE))
            ::ModifyMenu(sysMenu, SC_CLOSE, MF_BYCOMMAND | MF_STRING, SC_CLOSE, hide);
    }
    const BOOL made = m_wndDockBar.CreateFloating(pParent, this, dwBarStyle);
    m_bInRecalcLayout = FALSE;
    return made;
}

void CMiniDockFrameWnd::RecalcLayout(BOOL)
{
    if (m_bInRecalcLayout || m_hWnd == nullptr)
        return;
    m_bInRecalcLayout = TRUE;
    if (GetStyle() & kSnapToBars) {
        // The frame takes the size its bars ask for.
        CRect rect(0, 0, 32767, 32767);
        RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposQuery, &rect, &rect, FALSE);
        RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposExtra, &m_rectBorder, &rect, TRUE);
        CalcWindowRect(&rect);
        SetWindowPos(nullptr, 0, 0, rect.Width(), rect.Height(), SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOZORDER);
    } else {
        RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposExtra, &m_rectBorder);
    }
    m_bInRecalcLayout = FALSE;
    // The caption follows the dock bar's text (the bar's title).
    CString title;
    m_wndDockBar.GetWindowText(title);
    AfxSetWindowText(m_hWnd, title);
    if (m_nShowDelay >= 0) {
        ShowWindow(m_nShowDelay);
        m_nShowDelay = -1;
    }
}

void CMiniDockFrameWnd::OnClose()
{
    // Closing hides the bars; the frame goes away with them.
    CFrameWnd* site = nullptr;
    for (INT_PTR i = 0; i < m_wndDockBar.m_arrBars.GetSize(); ++i) {
        CControlBar* bar = m_wndDockBar.GetDockedControlBar(static_cast<int>(i));
        if (bar == nullptr || !bar->IsVisible())
            continue;
        site = bar->m_pDockSite;
        if (site != nullptr)
            site->ShowControlBar(bar, FALSE, FALSE);
        else
            bar->ShowWindow(SW_HIDE);
    }
    if (site == nullptr)
        ShowWindow(SW_HIDE);
}

void CMiniDockFrameWnd::OnNcLButtonDown(UINT nHitTest, CPoint point)
{
    CControlBar* bar = FirstBar();
    if (nHitTest == HTCAPTION && bar != nullptr && bar->m_pDockContext != nullptr) {
        // The caption drags the bar, which may dock again.
        bar->m_pDockContext->StartDrag(point);
        return;
    }
    if (nHitTest >= HTLEFT && nHitTest <= HTBOTTOMRIGHT && bar != nullptr && bar->m_pDockContext != nullptr
        && (bar->m_dwStyle & CBRS_SIZE_DYNAMIC)) {
        bar->m_pDockContext->StartResize(static_cast<int>(nHitTest), point);
        return;
    }
    CMiniFrameWnd::OnNcLButtonDown(nHitTest, point);
}

void CMiniDockFrameWnd::OnNcLButtonDblClk(UINT nHitTest, CPoint point)
{
    CControlBar* bar = FirstBar();
    if (nHitTest == HTCAPTION && bar != nullptr && bar->m_pDockContext != nullptr) {
        bar->m_pDockContext->ToggleDocking();
        return;
    }
    CMiniFrameWnd::OnNcLButtonDblClk(nHitTest, point);
}

int CMiniDockFrameWnd::OnMouseActivate(CWnd*, UINT, UINT)
{
    // The floating bar never takes the activation from the main frame.
    return MA_NOACTIVATE;
}
