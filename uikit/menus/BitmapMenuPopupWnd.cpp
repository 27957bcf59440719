// The library's own window showing a bitmap menu, with the mouse side of menu customisation.
#include "uikit/menus/BitmapMenu.h"
#include "uikit/menus/MenuPopupWnd.h"
#include "uikit/skins/MenuSkin.h"

#include "afx/Dc.h"
#include "win/input.h"
#include "win/sysparams.h"
#include "win/sysparamsinfo.h"

#include <algorithm>

namespace {
// SetTimer hands this identifier back for a window timer, so a non-zero m_nDragTimer also means
// that a press is waiting to become a drag.
constexpr UINT_PTR kDragTimer = 412;
// Milliseconds the left button has to stay down before OnTimer turns the press into a drag.
constexpr UINT kDragDelay = 200;
} // namespace

IMPLEMENT_DYNAMIC(CUIBitmapMenuPopupWnd, CWnd)

BEGIN_MESSAGE_MAP(CUIBitmapMenuPopupWnd, CWnd)
    ON_WM_LBUTTONDOWN()
    ON_WM_MBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_TIMER()
    ON_WM_PAINT()
    ON_WM_NCPAINT()
    ON_WM_MOUSEACTIVATE()
    ON_WM_SETTINGCHANGE()
    ON_WM_DESTROY()
    ON_COMMAND_EX(kMenuCustomizeDelete, &CUIBitmapMenuPopupWnd::OnCustomizeCommand)
    ON_COMMAND_EX(kMenuCustomizeAppearance, &CUIBitmapMenuPopupWnd::OnCustomizeCommand)
    ON_COMMAND_EX(kMenuCustomizeSeparatorBefore, &CUIBitmapMenuPopupWnd::OnCustomizeCommand)
    ON_COMMAND_EX(kMenuCustomizeSeparatorAfter, &CUIBitmapMenuPopupWnd::OnCustomizeCommand)
    ON_COMMAND_EX(kMenuCustomizeRecentlyUsed, &CUIBitmapMenuPopupWnd::OnCustomizeCommand)
    ON_MESSAGE(DDM_DRAGENTER, &CUIBitmapMenuPopupWnd::OnDragMessage)
    ON_MESSAGE(DDM_DRAGOVER, &CUIBitmapMenuPopupWnd::OnDragMessage)
    ON_MESSAGE(DDM_DRAGLEAVE, &CUIBitmapMenuPopupWnd::OnDragMessage)
    ON_MESSAGE(DDM_DROP, &CUIBitmapMenuPopupWnd::OnDragMessage)
END_MESSAGE_MAP()

CUIBitmapMenuPopupWnd::CUIBitmapMenuPopupWnd() { CreateMenuFont(); }

CUIBitmapMenuPopupWnd::~CUIBitmapMenuPopupWnd()
{
    // Destroyed here, while the object still has this class's message map: in the CWnd destructor
    // WM_DESTROY would no longer reach OnDestroy, and the menu would keep a pointer to a dead
    // window.
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd))
        DestroyWindow();
}

// Returns FALSE for a missing menu, a menu without a handle, or when this object already has a
// window. The menu is not owned; OnDestroy drops the pointer to it.
BOOL CUIBitmapMenuPopupWnd::Create(CUIBitmapMenu* pMenu, CPoint ptScreen, CWnd* pOwner)
{
    if (pMenu == nullptr || pMenu->m_hMenu == nullptr || m_hWnd != nullptr)
        return FALSE;
    // Set before CreateEx so that handlers running during creation already find the menu; a failed
    // creation clears it again.
    m_pMenu = pMenu;
    const DWORD style = WS_POPUP | WS_DLGFRAME;
    const DWORD exStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    // The 10 by 10 size is provisional. Relayout sets the real one once the items are measured.
    if (!CreateEx(exStyle, AfxRegisterWndClass(CS_SAVEBITS), nullptr, style, CRect(ptScreen, CSize(10, 10)), pOwner, 0)) {
        m_pMenu = nullptr;
        return FALSE;
    }
    pMenu->SetPopupWnd(this);
    pMenu->GetDropTarget()->Register(this);
    Relayout();
    // Shown without activation, so the owner keeps the focus; OnMouseActivate keeps it that way on
    // clicks.
    ShowWindow(SW_SHOWNOACTIVATE);
    return TRUE;
}

// Measures the items again, stacks them from the top and fits the window round them. Heights of
// 20, 8 and 20 give rows starting at 0, 20 and 28 and a client area 48 high. It has to run again
// whenever items or the font change, because painting and hit checks rely on m_nItems and
// m_itemRects.
void CUIBitmapMenuPopupWnd::Relayout()
{
    if (m_pMenu == nullptr || m_pMenu->m_hMenu == nullptr || m_hWnd == nullptr)
        return;
    m_pMenu->CalcExtents();
    // GetMenuItemCount reports failure as -1; raised to 0, it cannot become a huge vector size in
    // the next line.
    m_nItems = std::max(static_cast<int>(m_pMenu->GetMenuItemCount()), 0);
    m_itemRects.assign(static_cast<size_t>(m_nItems), RECT {});
    int width = 0, y = 0;
    for (int i = 0; i < m_nItems; ++i) {
        const CSize item = CUIBitmapMenu::MeasurePosition(m_pMenu, i);
        m_itemRects[static_cast<size_t>(i)] = RECT { 0, y, 0, y + item.cy };
        width = std::max<int>(width, item.cx);
        y += item.cy;
    }
    // The common right edge is known only after the widest item has been seen, hence the second
    // pass.
    for (RECT& r : m_itemRects)
        r.right = width;
    // An empty menu still gets a client area of 1 by 1. AdjustWindowRectEx then adds the frame,
    // since SetWindowPos takes the outer size.
    CRect window(0, 0, std::max(width, 1), std::max(y, 1));
    ::AdjustWindowRectEx(&window, GetStyle(), FALSE, GetExStyle());
    SetWindowPos(nullptr, 0, 0, window.Width(), window.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
}

// Closing goes through OnDestroy, which stops the drag timer, revokes the drop target and cuts the
// link with the menu.
void CUIBitmapMenuPopupWnd::PrepareForDrag()
{
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd))
        DestroyWindow();
}

// m_itemRects has m_nItems entries, so this range check is what keeps the index valid; outside it
// the caller gets an empty rectangle.
CRect CUIBitmapMenuPopupWnd::GetItemRect(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_nItems)
        return CRect();
    return CRect(m_itemRects[static_cast<size_t>(nIndex)]);
}

void CUIBitmapMenuPopupWnd::RedrawItem(int nIndex)
{
    const CRect rect = GetItemRect(nIndex);
    // RDW_UPDATENOW paints before the call returns instead of leaving it to a later WM_PAINT.
    RedrawWindow(&rect, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// Also called on setting changes, so the old font is deleted first: CreateFontIndirect needs an
// object with no handle attached. If the metrics cannot be read, m_font stays empty and OnPaint
// keeps the font of the device context.
void CUIBitmapMenuPopupWnd::CreateMenuFont()
{
    m_font.DeleteObject();
    NONCLIENTMETRICS metrics {};
    metrics.cbSize = sizeof metrics;
    if (::SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        m_font.CreateFontIndirect(&metrics.lfMenuFont);
}

// FALSE without a menu, so the handlers that test this first can use GetBitmapMenu() without a
// null check.
BOOL CUIBitmapMenuPopupWnd::IsCustomizing()
{
    CUIBitmapMenu* pMenu = GetBitmapMenu();
    return pMenu != nullptr && pMenu->IsCustomizeMode();
}

// Needs a menu, which callers establish through IsCustomizing. A position beyond the items last
// laid out counts as a miss, -1.
int CUIBitmapMenuPopupWnd::HitItem(CPoint point)
{
    const int hit = GetBitmapMenu()->HitTestItem(point);
    return hit >= 0 && hit < m_nItems ? hit : -1;
}

// ---- the mouse ----

void CUIBitmapMenuPopupWnd::OnLButtonDown(UINT nFlags, CPoint point)
{
    // In customise mode a press selects the item under it, or none for -1, and starts the delay.
    // The base handler is skipped, so the press does nothing else.
    if (m_nDragTimer == 0 && IsCustomizing()) {
        GetBitmapMenu()->SetCustomizeItem(HitItem(point));
        m_nDragTimer = SetTimer(kDragTimer, kDragDelay, nullptr);
        return;
    }
    CWnd::OnLButtonDown(nFlags, point);
}

void CUIBitmapMenuPopupWnd::OnMButtonDown(UINT nFlags, CPoint point)
{
    if (IsCustomizing()) {
        GetBitmapMenu()->SetCustomizeItem(HitItem(point));
        return;
    }
    CWnd::OnMButtonDown(nFlags, point);
}

void CUIBitmapMenuPopupWnd::OnRButtonDown(UINT nFlags, CPoint point)
{
    if (IsCustomizing()) {
        GetBitmapMenu()->SetCustomizeItem(HitItem(point));
        return;
    }
    CWnd::OnRButtonDown(nFlags, point);
}

void CUIBitmapMenuPopupWnd::OnRButtonUp(UINT nFlags, CPoint point)
{
    // The customise menu is for the item chosen by the press, not the one under the pointer at
    // release.
    if (IsCustomizing() && GetBitmapMenu()->GetCustomizeItem() >= 0) {
        CPoint screen = point;
        ClientToScreen(&screen);
        GetBitmapMenu()->ShowCustomizeMenu(GetBitmapMenu()->GetCustomizeItem(), screen.x, screen.y);
        return;
    }
    CWnd::OnRButtonUp(nFlags, point);
}

void CUIBitmapMenuPopupWnd::OnMouseMove(UINT nFlags, CPoint point)
{
    // No handler here receives the button's release, so a move with the button up is what cancels
    // a waiting drag early.
    if (m_nDragTimer != 0 && !(nFlags & MK_LBUTTON)) {
        KillTimer(m_nDragTimer);
        m_nDragTimer = 0;
    }
    CWnd::OnMouseMove(nFlags, point);
}

void CUIBitmapMenuPopupWnd::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kDragTimer || m_nDragTimer == 0) {
        CWnd::OnTimer(nIDEvent);
        return;
    }
    // The timer would repeat; it is stopped before BeginDragItem so that it cannot fire again
    // while the drag runs.
    KillTimer(m_nDragTimer);
    m_nDragTimer = 0;
    // Held for the delay: the item is dragged away; released before it, the press only selected it.
    if (::IsWindow(m_hWnd) && IsCustomizing() && (::GetKeyState(VK_LBUTTON) & 0x8000) != 0
        && GetBitmapMenu()->GetCustomizeItem() >= 0)
        GetBitmapMenu()->BeginDragItem(GetBitmapMenu()->GetCustomizeItem());
}

BOOL CUIBitmapMenuPopupWnd::OnCustomizeCommand(UINT nID)
{
    if (IsCustomizing())
        GetBitmapMenu()->RunCustomizeCommand(nID);
    // TRUE ends the routing of the command, also when customise mode is already over and nothing
    // was run.
    return TRUE;
}

// One handler serves four registered messages, so the current message tells them apart; by the
// message map, the default case is DDM_DROP.
LRESULT CUIBitmapMenuPopupWnd::OnDragMessage(WPARAM wParam, LPARAM lParam)
{
    switch (GetCurrentMessage()->message) {
    case DDM_DRAGENTER: return OnDragEnterMessage(wParam, lParam);
    case DDM_DRAGOVER: return OnDragOverMessage(wParam, lParam);
    case DDM_DRAGLEAVE: return OnDragLeaveMessage(wParam, lParam);
    default: return OnDropMessage(wParam, lParam);
    }
}

// The drag-and-drop messages go to the menu's own drop operations.
LRESULT CUIBitmapMenuPopupWnd::OnDragEnterMessage(WPARAM, LPARAM lParam)
{
    // The menu is null once OnDestroy has run; a late message is then answered with 0.
    return m_pMenu != nullptr ? m_pMenu->OnDragMessage(DDM_DRAGENTER, reinterpret_cast<OleDropTargetParams*>(lParam)) : 0;
}

LRESULT CUIBitmapMenuPopupWnd::OnDragOverMessage(WPARAM, LPARAM lParam)
{
    return m_pMenu != nullptr ? m_pMenu->OnDragMessage(DDM_DRAGOVER, reinterpret_cast<OleDropTargetParams*>(lParam)) : 0;
}

LRESULT CUIBitmapMenuPopupWnd::OnDragLeaveMessage(WPARAM, LPARAM lParam)
{
    return m_pMenu != nullptr ? m_pMenu->OnDragMessage(DDM_DRAGLEAVE, reinterpret_cast<OleDropTargetParams*>(lParam)) : 0;
}

LRESULT CUIBitmapMenuPopupWnd::OnDropMessage(WPARAM, LPARAM lParam)
{
    return m_pMenu != nullptr ? m_pMenu->OnDragMessage(DDM_DROP, reinterpret_cast<OleDropTargetParams*>(lParam)) : 0;
}

// ---- painting and the rest ----

void CUIBitmapMenuPopupWnd::OnPaint()
{
    CPaintDC dc(this);
    // RestoreDC puts the former font back, so m_font is not left selected in a device context and
    // can be deleted by CreateMenuFont.
    const int saved = dc.SaveDC();
    dc.SetTextColor(::GetSysColor(COLOR_MENUTEXT));
    if (m_font.GetSafeHandle() != nullptr)
        dc.SelectObject(&m_font);
    CUIBitmapMenu* pMenu = GetBitmapMenu();
    if (pMenu != nullptr && pMenu->m_hMenu != nullptr) {
        // The menu may have gained or lost items since the last Relayout; the smaller count stays
        // within both the menu and m_itemRects.
        const int count = std::min(m_nItems, static_cast<int>(pMenu->GetMenuItemCount()));
        for (int i = 0; i < count; ++i) {
            MENUITEMINFO info {};
            info.cbSize = sizeof info;
            info.fMask = MIIM_DATA;
            pMenu->GetMenuItemInfo(static_cast<UINT>(i), &info, TRUE);
            // Filled as the system does for an owner-drawn menu, where hwndItem carries the menu
            // handle, so DrawItem works the same in this window as in a system popup.
            DRAWITEMSTRUCT dis {};
            dis.CtlType = ODT_MENU;
            dis.itemID = pMenu->GetMenuItemID(i);
            dis.itemAction = ODA_DRAWENTIRE;
            dis.hwndItem = reinterpret_cast<HWND>(pMenu->m_hMenu);
            dis.hDC = dc.GetSafeHdc();
            dis.rcItem = m_itemRects[static_cast<size_t>(i)];
            dis.itemData = info.dwItemData;
            pMenu->DrawItem(&dis);
        }
    }
    dc.RestoreDC(saved);
}

void CUIBitmapMenuPopupWnd::OnNcPaint() { CUIBitmapMenu::GetMenuSkin()->OnPopupWndNcPaint(this); }

// The click is still delivered, but it does not activate the popup.
int CUIBitmapMenuPopupWnd::OnMouseActivate(CWnd*, UINT, UINT) { return MA_NOACTIVATE; }

void CUIBitmapMenuPopupWnd::OnSettingChange(UINT uFlags, LPCTSTR lpszSection)
{
    CreateMenuFont();
    Relayout();
    CWnd::OnSettingChange(uFlags, lpszSection);
}

void CUIBitmapMenuPopupWnd::OnDestroy()
{
    if (m_nDragTimer != 0) {
        KillTimer(m_nDragTimer);
        m_nDragTimer = 0;
    }
    if (m_pMenu != nullptr) {
        m_pMenu->GetDropTarget()->Revoke();
        // Cleared only if the menu still names this window, so that a popup set since then is not
        // lost.
        if (m_pMenu->GetPopupWnd() == this)
            m_pMenu->SetPopupWnd(nullptr);
        m_pMenu = nullptr; // the menu may go before this object does
    }
    CWnd::OnDestroy();
}
