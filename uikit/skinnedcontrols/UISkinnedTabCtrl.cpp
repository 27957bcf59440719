/*
 * Draws a tab control through the current skin and builds on it a container that shows one page
 * window per tab. Tab clicks, Ctrl shortcuts and page insertion or deletion all lead to
 * SetActivePageIndex, which hides the old page, lays out the new one and shows it. The tabs, the
 * handle array and the active index describe the same pages, so they have to change together. The
 * margin is non-client area, taken off in OnNcCalcSize and filled through the same erase handler
 * as the client area.
 */
#include "afx/afx.h"

#include "uikit/skinnedcontrols/UISkinnedTabCtrl.h"

#include "afx/Dc.h"
#include "uikit/skins/NonClientRects.h"
#include "uikit/skins/SkinLookup.h"
#include "uikit/skins/TabSkin.h"
#include "win/input.h"
#include "win/sysparams.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CUISkinnedTabCtrl, CTabCtrl)

BEGIN_MESSAGE_MAP(CUISkinnedTabCtrl, CTabCtrl)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CUISkinnedTabCtrl::~CUISkinnedTabCtrl() { delete m_pClassicSkin; }

CTabSkin* CUISkinnedTabCtrl::GetTabSkin() { return LookupSkinPainter(&CSkin::GetTabSkin, m_pClassicSkin); }

void CUISkinnedTabCtrl::OnPaint()
{
    if (CTabSkin* pSkin = GetTabSkin())
        pSkin->DrawTabCtrl(this);
    else
        ValidateRect(nullptr);
}

// ---- the 3-D tab view container -------------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CUI3DTabViewContainer, CUISkinnedTabCtrl)

BEGIN_MESSAGE_MAP(CUI3DTabViewContainer, CUISkinnedTabCtrl)
    ON_WM_CREATE()
    ON_NOTIFY_REFLECT_EX(TCN_SELCHANGE, &CUI3DTabViewContainer::OnSelChange)
    ON_WM_NCCALCSIZE()
    ON_WM_NCPAINT()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_DESTROY()
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

// The tab's page, or null when the tab has none or its window is gone: the item data is only trusted while the
// window it names is still a live framework window.
CWnd* CUI3DTabViewContainer::PageWindow(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetItemCount() || nIndex >= m_pageHandles.GetSize())
        return nullptr;
    TCITEM item {};
    item.mask = TCIF_PARAM;
    if (!GetItem(nIndex, &item))
        return nullptr;
    // The stored handle is tested first and the item's pointer is only compared, never
    // dereferenced, because the page object may already be deleted. The comparison also rejects a
    // handle that now belongs to another window.
    const HWND hPage = m_pageHandles[nIndex];
    if (hPage == nullptr || !::IsWindow(hPage))
        return nullptr;
    CWnd* pPage = CWnd::FromHandlePermanent(hPage);
    return pPage == reinterpret_cast<CWnd*>(item.lParam) ? pPage : nullptr;
}

CWnd* CUI3DTabViewContainer::GetPage(int nIndex) const { return PageWindow(nIndex); }

int CUI3DTabViewContainer::AddPage(CWnd* pPage, LPCTSTR lpszTitle, int nImage)
{
    return InsertPage(GetItemCount(), pPage, lpszTitle, nImage);
}

int CUI3DTabViewContainer::InsertPage(int nIndex, CWnd* pPage, LPCTSTR lpszTitle, int nImage)
{
    if (m_hWnd == nullptr || pPage == nullptr || pPage->m_hWnd == nullptr)
        return -1;
    nIndex = std::clamp(nIndex, 0, GetItemCount());
    // Looked up before the insertion, while m_nActivePage still matches the tab positions.
    CWnd* pActive = PageWindow(m_nActivePage);
    if (pPage->GetParent() != this)
        pPage->SetParent(this);
    pPage->ShowWindow(SW_HIDE);
    TCITEM item {};
    item.mask = TCIF_TEXT | TCIF_PARAM | (nImage >= 0 ? TCIF_IMAGE : 0u);
    CString title(lpszTitle != nullptr ? lpszTitle : "");
    item.pszText = title.GetBuffer();
    item.iImage = nImage;
    item.lParam = reinterpret_cast<LPARAM>(pPage);
    const int nAt = static_cast<int>(InsertItem(nIndex, &item));
    title.ReleaseBuffer();
    if (nAt < 0)
        return -1;
    // Keeps the handles at the same positions as the tabs; PageWindow would otherwise find a
    // mismatch and report no page.
    m_pageHandles.InsertAt(nAt, pPage->m_hWnd);
    if (pActive == nullptr)
        SetActivePageIndex(nAt);
    else if (nAt <= m_nActivePage) {
        // A tab put at or before the active one pushes it right: with tab 1 active, inserting at 0
        // makes it tab 2. The same page stays visible, so only the index and the selection move.
        ++m_nActivePage;
        SetCurSel(m_nActivePage);
    }
    return nAt;
}

BOOL CUI3DTabViewContainer::DeletePage(int nIndex, BOOL bDestroyWindow)
{
    if (nIndex < 0 || nIndex >= GetItemCount())
        return FALSE;
    // Fetched before the tab goes, because the item data and the handle are lost with it.
    CWnd* pPage = PageWindow(nIndex);
    const bool bWasActive = nIndex == m_nActivePage;
    // With no active index, the later SetActivePageIndex doesn't try to hide a page at a position
    // that now belongs to another tab.
    if (bWasActive)
        m_nActivePage = -1;
    else if (nIndex < m_nActivePage)
        --m_nActivePage;
    DeleteItem(nIndex);
    if (nIndex < m_pageHandles.GetSize())
        m_pageHandles.RemoveAt(nIndex);
    if (pPage != nullptr) {
        if (bDestroyWindow)
            pPage->DestroyWindow();
        else
            pPage->ShowWindow(SW_HIDE);
    }
    // The tab that moved into the gap takes over, or the new last one: deleting tab 2 of three
    // gives min(2, 1) = 1. If an earlier tab went instead, the lowered index is selected again.
    if (bWasActive && GetItemCount() > 0)
        SetActivePageIndex(std::min(nIndex, GetItemCount() - 1));
    else if (m_nActivePage >= 0)
        SetCurSel(m_nActivePage);
    return TRUE;
}

void CUI3DTabViewContainer::SetActivePageIndex(int nIndex)
{
    if (nIndex >= GetItemCount())
        nIndex = -1;
    // The focus must not stay behind in a page that is hidden: it follows to the new page.
    bool bFocusInOld = false;
    if (CWnd* pOld = PageWindow(m_nActivePage); pOld != nullptr && m_nActivePage != nIndex) {
        const HWND hFocus = ::GetFocus();
        bFocusInOld = hFocus != nullptr && (hFocus == pOld->m_hWnd || ::IsChild(pOld->m_hWnd, hFocus));
        pOld->ShowWindow(SW_HIDE);
    }
    m_nActivePage = nIndex;
    if (nIndex < 0) {
        if (bFocusInOld)
            SetFocus();
        return;
    }
    // Setting the selection from code sends no TCN_SELCHANGE, so this doesn't come back through
    // OnSelChange.
    if (GetCurSel() != nIndex)
        SetCurSel(nIndex);
    // Laid out before it is shown, so that the page appears at its final place and size.
    RecalcLayout();
    if (CWnd* pPage = PageWindow(nIndex)) {
        pPage->ShowWindow(SW_SHOW);
        if (bFocusInOld)
            pPage->SetFocus();
    }
}

void CUI3DTabViewContainer::SetMargin(int nMargin)
{
    m_nMargin = std::max(nMargin, 0);
    // SWP_FRAMECHANGED makes Windows send WM_NCCALCSIZE although nothing moves, which is where the
    // new margin takes effect.
    if (m_hWnd != nullptr)
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void CUI3DTabViewContainer::RecalcLayout()
{
    if (m_hWnd == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    CRect view = client;
    AdjustRect(FALSE, &view);
    // In a client area smaller than the tabs, AdjustRect can return edges that cross; the view is
    // then made empty instead of negative in size.
    if (view.right < view.left)
        view.right = view.left;
    if (view.bottom < view.top)
        view.bottom = view.top;
    m_rectView = view;
    if (CWnd* pPage = PageWindow(m_nActivePage))
        pPage->SetWindowPos(nullptr, view.left, view.top, view.Width(), view.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CUI3DTabViewContainer::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && ::GetKeyState(VK_CONTROL) < 0 && GetItemCount() > 1
        && (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd))) {
        int nStep = 0;
        if (pMsg->wParam == VK_TAB)
            nStep = ::GetKeyState(VK_SHIFT) < 0 ? -1 : 1;
        else if (pMsg->wParam == VK_NEXT)
            nStep = 1;
        else if (pMsg->wParam == VK_PRIOR)
            nStep = -1;
        if (nStep != 0) {
            const int nCount = GetItemCount();
            // Without an active page, counting starts from tab 0, so a forward step goes to tab 1.
            const int nFrom = m_nActivePage >= 0 ? m_nActivePage : 0;
            NMHDR hdr { m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), static_cast<UINT>(TCN_SELCHANGING) };
            CWnd* pParent = GetParent();
            // Switching from code raises no notifications, so they are sent by hand in the order
            // of a click: TCN_SELCHANGING, which the parent refuses with a nonzero answer, then
            // TCN_SELCHANGE after the switch.
            if (pParent != nullptr && pParent->SendMessage(WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr)) != 0)
                return TRUE; // the parent keeps the page
            // Adding the count keeps the sum from going negative: from tab 0 of three, a step back
            // gives (0 - 1 + 3) % 3 = 2.
            SetActivePageIndex((nFrom + nStep + nCount) % nCount);
            hdr.code = static_cast<UINT>(TCN_SELCHANGE);
            if (pParent != nullptr)
                pParent->SendMessage(WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr));
            // Looked up again, as the parent may have changed the pages while handling the
            // notification.
            if (CWnd* pPage = PageWindow(m_nActivePage))
                pPage->SetFocus();
            return TRUE;
        }
    }
    return CUISkinnedTabCtrl::PreTranslateMessage(pMsg);
}

int CUI3DTabViewContainer::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CUISkinnedTabCtrl::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Lets a dialog's Tab key navigation go into the controls on the pages.
    ModifyStyleEx(0, WS_EX_CONTROLPARENT);
    return 0;
}

BOOL CUI3DTabViewContainer::OnSelChange(NMHDR*, LRESULT* pResult)
{
    // The control has already moved its selection by now; only the page has to follow.
    const int nSelected = GetCurSel();
    if (nSelected >= 0)
        SetActivePageIndex(nSelected);
    *pResult = 0;
    return FALSE; // the parent hears of it too
}

void CUI3DTabViewContainer::OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp)
{
    CUISkinnedTabCtrl::OnNcCalcSize(bCalcValidRects, lpncsp);
    RECT& r = lpncsp->rgrc[0];
    const int m = m_nMargin;
    // A margin of 4 turns a height of 100 into 92. At a height of 8 or less the two margins would
    // meet or cross, so the client area collapses to nothing.
    if (2 * m < r.bottom - r.top) {
        r.top += m;
        r.bottom -= m;
    } else {
        r.top = r.bottom;
    }
    if (2 * m < r.right - r.left) {
        r.left += m;
        r.right -= m;
    } else {
        r.left = r.right;
    }
}

void CUI3DTabViewContainer::OnNcPaint()
{
    CWindowDC dc(this);
    auto [window, client] = GetNonClientRects(*this);
    dc.ExcludeClipRect(&client);
    // Tells OnEraseBkgnd that this is the margin pass, in which the page's rectangle must not be
    // cut out: the DC counts from the window's corner, whereas m_rectView is in client
    // coordinates.
    m_bNcErase = TRUE;
    SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.m_hDC));
    m_bNcErase = FALSE;
    if (GetExStyle() & WS_EX_CLIENTEDGE)
        dc.Draw3dRect(window, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
}

void CUI3DTabViewContainer::OnSize(UINT nType, int cx, int cy)
{
    CUISkinnedTabCtrl::OnSize(nType, cx, cy);
    if (nType != SIZE_MINIMIZED && cx != 0 && cy != 0)
        RecalcLayout();
}

// Margin and tab area in the button face; the page paints its own rectangle.
BOOL CUI3DTabViewContainer::OnEraseBkgnd(CDC* pDC)
{
    if (!m_bNcErase && GetItemCount() > 0)
        pDC->ExcludeClipRect(&m_rectView);
    CRect rect;
    GetWindowRect(&rect);
    ScreenToClient(&rect);
    // In client coordinates the window starts at minus the margin, but the DC from OnNcPaint
    // starts at 0. With a width of 100, a margin of 4 and no border, the rectangle runs from -4 to
    // 96, and adding 4 reaches the far edge there.
    rect.right += m_nMargin;
    rect.bottom += m_nMargin;
    pDC->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
    return TRUE;
}

void CUI3DTabViewContainer::OnSetFocus(CWnd* pOldWnd)
{
    CUISkinnedTabCtrl::OnSetFocus(pOldWnd);
    // The container hands the focus on, so that keys go to the active page.
    if (CWnd* pPage = PageWindow(m_nActivePage))
        pPage->SetFocus();
}

void CUI3DTabViewContainer::OnDestroy()
{
    // With no page active, the deletions below don't activate a neighbour each time. Going from
    // the last tab down keeps the remaining indices valid.
    SetActivePageIndex(-1);
    for (int i = GetItemCount() - 1; i >= 0; --i)
        DeletePage(i, TRUE);
    CUISkinnedTabCtrl::OnDestroy();
}
