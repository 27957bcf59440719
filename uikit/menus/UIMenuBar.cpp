#include "uikit/menus/UIMenuBar.h"

#include "afx/AfxFormat.h"
#include "afx/Archive.h"
#include "afx/ArchiveException.h"
#include "afx/Dc.h"
#include "afx/DocTemplate.h"
#include "afx/Document.h"
#include "afx/FrameWnd.h"
#include "afx/MDIFrameWnd.h"
#include "afx/MemFile.h"
#include "afx/WinApp.h"
#include "uikit/menus/BitmapMenu.h"
#include "uikit/menus/FrameMenuManager.h"
#include "uikit/skins/ToolBarSkin.h"
#include "win/globalmem.h"
#include "win/hooks.h"
#include "win/image.h"
#include "win/sysparams.h"
#include "win/sysparamsinfo.h"
#include "win/toolbar.h"

#include <algorithm>
#include <set>
#include <vector>

IMPLEMENT_DYNAMIC(CUIMenuBar, CUICoolToolBar)

namespace {

// Process-wide: the mouse hook shared by every live bar, the bar under the mouse at the last move, the window that
// had the focus before keyboard mode, and the bar whose popup is being tracked (for the menu-loop filter).
HHOOK g_hMouseHook = nullptr;
int g_nHookUsers = 0;
HWND g_hWndLastUnderMouse = nullptr;
HWND g_hWndPrevFocus = nullptr;
CUIMenuBar* g_pTrackingBar = nullptr;
HHOOK g_hFilterHook = nullptr;

constexpr UINT_PTR kDragTimerId = 412; // a customising press held this long drags its item
constexpr UINT kDragDelay = 200;
constexpr int kCaptionButtonWidth = 16;
constexpr int kCaptionButtonHeight = 14;

bool IsPopupMenuWindow(HWND hWnd)
{
    char cls[16] = "";
    ::GetClassName(hWnd, cls, sizeof cls);
    return std::string_view(cls) == "#32768" && ::IsWindowVisible(hWnd);
}

// The visible popup-menu windows, outermost first as the layer stacks them (the newest on top).
std::vector<HWND> OpenPopupWindows()
{
    std::vector<HWND> windows;
    for (HWND h = ::GetTopWindow(nullptr); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT))
        if (IsPopupMenuWindow(h))
            windows.push_back(h);
    return windows;
}

} // namespace

BEGIN_MESSAGE_MAP(CUIMenuBar, CUICoolToolBar)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_MENUBAR_DROPPOSITION, &CUIMenuBar::OnDropPosition)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, &CUIMenuBar::OnIdleUpdateCmdUI)
    ON_NOTIFY_REFLECT_EX(TBN_DROPDOWN, &CUIMenuBar::OnDropDown)
    ON_WM_NCHITTEST()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_NCLBUTTONDBLCLK()
    ON_WM_NCMOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_KILLFOCUS()
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
    ON_WM_SETTINGCHANGE()
    ON_WM_SIZE()
    ON_MESSAGE(TB_DELETEBUTTON, &CUIMenuBar::OnDeleteButtonMessage)
    ON_MESSAGE(TB_MOVEBUTTON, &CUIMenuBar::OnMoveButtonMessage)
    ON_MESSAGE(TB_INSERTBUTTON, &CUIMenuBar::OnInsertButtonMessage)
    ON_NOTIFY_REFLECT_EX(TBN_BEGINDRAG, &CUIMenuBar::OnBeginDragItem)
    ON_WM_TIMER()
END_MESSAGE_MAP()

CUIMenuBar::CUIMenuBar() { SetStateColour(clrDefaultText, ::GetSysColor(COLOR_MENUTEXT)); }

CUIMenuBar::~CUIMenuBar()
{
    if (g_pTrackingBar == this)
        g_pTrackingBar = nullptr;
    if (m_bHookUser && --g_nHookUsers == 0 && g_hMouseHook != nullptr) {
        ::UnhookWindowsHookEx(g_hMouseHook);
        g_hMouseHook = nullptr;
    }
}

int CUIMenuBar::GetHookUsers() { return g_nHookUsers; }

BOOL CUIMenuBar::CreateMenuBar(CFrameWnd* pFrame, UINT nID)
{
    if (pFrame == nullptr || pFrame->m_hWnd == nullptr)
        return FALSE;
    m_pFrame = pFrame;
    if (!CreateEx(pFrame, TBSTYLE_FLAT | TBSTYLE_LIST,
            WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_TOOLTIPS | CBRS_SIZE_DYNAMIC, CRect(0, 0, 0, 0), nID))
        return FALSE;
    GetToolBarCtrl().SetBitmapSize(CSize(1, 1));
    SetButtonTextType(0, 0xFFFF, 3);
    UpdateFont();
    return TRUE;
}

int CUIMenuBar::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CUICoolToolBar::OnCreate(lpCreateStruct) == -1)
        return -1;
    // One hook for every bar: the first live bar installs it, the last one removes it.
    if (!m_bHookUser) {
        m_bHookUser = true;
        if (g_nHookUsers++ == 0 && g_hMouseHook == nullptr)
            g_hMouseHook = ::SetWindowsHookEx(WH_MOUSE, MouseHookProc, nullptr, ::GetCurrentThreadId());
    }
    return 0;
}

void CUIMenuBar::OnDestroy()
{
    if (m_bHookUser) {
        m_bHookUser = false;
        if (--g_nHookUsers == 0 && g_hMouseHook != nullptr) {
            ::UnhookWindowsHookEx(g_hMouseHook);
            g_hMouseHook = nullptr;
        }
    }
    if (g_hWndLastUnderMouse == m_hWnd)
        g_hWndLastUnderMouse = nullptr;
    CUICoolToolBar::OnDestroy();
}

LRESULT CALLBACK CUIMenuBar::MouseHookProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HC_ACTION && (wParam == WM_MOUSEMOVE || wParam == WM_NCMOUSEMOVE)) {
        const auto* pInfo = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
        const HWND hNew = pInfo->hwnd;
        if (g_hWndLastUnderMouse != nullptr && g_hWndLastUnderMouse != hNew && ::IsWindow(g_hWndLastUnderMouse)) {
            // The bar the mouse left shows no hot caption button any more.
            auto* pBar = dynamic_cast<CUIMenuBar*>(CWnd::FromHandlePermanent(g_hWndLastUnderMouse));
            if (pBar != nullptr && pBar->GetBarIcon() != nullptr)
                pBar->DrawCaptionButtons();
        }
        g_hWndLastUnderMouse = hNew;
    }
    return ::CallNextHookEx(g_hMouseHook, nCode, wParam, lParam);
}

// ---- the menu and its buttons ----

int CUIMenuBar::ItemCount() const { return m_hMenu != nullptr ? std::max(::GetMenuItemCount(m_hMenu), 0) : 0; }

BOOL CUIMenuBar::SetMenu(HMENU hMenu)
{
    if (m_hWnd == nullptr)
        return FALSE;
    if (hMenu != nullptr && !::IsMenu(hMenu))
        return FALSE;
    EndTracking();
    m_hMenu = hMenu;
    RebuildButtons();
    return TRUE;
}

void CUIMenuBar::RebuildButtons()
{
    m_bRebuilding = true;
    CToolBarCtrl& ctrl = GetToolBarCtrl();
    while (ctrl.GetButtonCount() > 0)
        ctrl.DeleteButton(0);
    const int count = ItemCount();
    for (int i = 0; i < count; ++i) {
        TBBUTTON button {};
        button.iBitmap = I_IMAGENONE;
        button.idCommand = i + 1;
        button.fsState = TBSTATE_ENABLED;
        button.fsStyle = TBSTYLE_DROPDOWN | TBSTYLE_AUTOSIZE;
        button.iString = -1;
        ctrl.InsertButton(i, &button);
        SetButtonText(i, GetItemText(i));
    }
    m_bRebuilding = false;
    RecalcLayout(TRUE, TRUE);
    RepaintVacated();
}

CString CUIMenuBar::GetItemText(int nPos) const
{
    if (m_hMenu == nullptr || nPos < 0)
        return CString();
    const int length = ::GetMenuString(m_hMenu, static_cast<UINT>(nPos), nullptr, 0, MF_BYPOSITION);
    if (length <= 0)
        return CString();
    std::vector<char> buffer(static_cast<size_t>(length) * 2 + 2, '\0');
    ::GetMenuString(m_hMenu, static_cast<UINT>(nPos), buffer.data(), static_cast<int>(buffer.size()), MF_BYPOSITION);
    return CString(buffer.data());
}

int CUIMenuBar::MnemonicPosition(TCHAR ch) const
{
    const int count = ItemCount();
    const TCHAR wanted = static_cast<TCHAR>(::toupper(static_cast<unsigned char>(ch)));
    for (int i = 0; i < count; ++i) {
        const CString text = GetItemText(i);
        for (int k = 0; k + 1 < text.GetLength(); ++k) {
            if (text[k] != '&')
                continue;
            if (text[k + 1] == '&') {
                ++k;
                continue;
            }
            if (::toupper(static_cast<unsigned char>(text[k + 1])) == wanted)
                return i;
            break;
        }
    }
    return -1;
}

void CUIMenuBar::OnUpdateCmdUI(CFrameWnd*, BOOL)
{
    if (m_hMenu == nullptr)
        return;
    const int count = ItemCount();
    CToolBarCtrl& ctrl = GetToolBarCtrl();
    const int buttons = ctrl.GetButtonCount();
    for (int i = 0; i < buttons; ++i) {
        TBBUTTON button {};
        ctrl.GetButton(i, &button);
        const int pos = button.idCommand - 1;
        if (pos < 0 || pos >= count)
            continue;
        const UINT state = ::GetMenuState(m_hMenu, static_cast<UINT>(pos), MF_BYPOSITION);
        const BOOL enable = (state & (MF_GRAYED | MF_DISABLED)) == 0;
        if (ctrl.IsButtonEnabled(button.idCommand) != enable)
            ctrl.EnableButton(button.idCommand, enable);
    }
}

// ---- geometry ----

BOOL CUIMenuBar::GetPositionRect(int nPos, CRect* pRect)
{
    if (pRect == nullptr)
        return FALSE;
    if (nPos == ItemCount() && GetBarIcon() != nullptr) {
        CRect window, client;
        GetWindowRect(&window);
        GetClientRect(&client);
        ClientToScreen(&client);
        *pRect = GetIconRect();
        pRect->OffsetRect(window.left - client.left, window.top - client.top);
        return TRUE;
    }
    const int index = CommandToIndex(static_cast<UINT>(nPos + 1));
    if (index < 0)
        return FALSE;
    GetItemRect(index, pRect);
    return TRUE;
}

int CUIMenuBar::HitTest(CPoint point, HitKind kind)
{
    CRect window;
    GetWindowRect(&window);
    CPoint pt = point;
    if (kind == hitClient)
        ClientToScreen(&pt);
    if (kind != hitWindow)
        pt.Offset(-window.left, -window.top);
    if (GetBarIcon() != nullptr) {
        if (GetIconRect().PtInRect(pt))
            return hitIcon;
        if (m_rcClose.PtInRect(pt))
            return hitClose;
        if (m_rcRestore.PtInRect(pt))
            return hitRestore;
        if (m_rcMinimize.PtInRect(pt))
            return hitMinimize;
    }
    CRect client;
    GetClientRect(&client);
    ClientToScreen(&client);
    client.OffsetRect(-window.left, -window.top);
    if (!client.PtInRect(pt))
        return hitNone;
    pt.Offset(-client.left, -client.top);
    CToolBarCtrl& ctrl = GetToolBarCtrl();
    const int count = ctrl.GetButtonCount();
    for (int i = 0; i < count; ++i) {
        CRect item;
        if (ctrl.GetItemRect(i, &item) && item.PtInRect(pt))
            return i;
    }
    return hitNone;
}

void CUIMenuBar::GetExtraMargins(RECT* pMargins, DWORD dwMode)
{
    // Room for the maximised child's three caption buttons at the bar's far end.
    if (GetBarIcon() != nullptr && (dwMode & LM_HORZ))
        pMargins->right += 3 * kCaptionButtonWidth + 6;
}

void CUIMenuBar::DrawNonClientExtra(CDC* pDC, const RECT& rect)
{
    m_rcClose.SetRectEmpty();
    m_rcRestore.SetRectEmpty();
    m_rcMinimize.SetRectEmpty();
    if (GetBarIcon() == nullptr || !(GetBarStyle() & CBRS_ORIENT_HORZ))
        return;
    const CRect r(rect);
    const int cy = std::min(kCaptionButtonHeight, std::max(r.Height() - 4, 1));
    const int top = r.top + (r.Height() - cy) / 2;
    const int right = r.right - 4;
    m_rcClose = CRect(right - kCaptionButtonWidth, top, right, top + cy);
    m_rcRestore = CRect(m_rcClose.left - 2 - kCaptionButtonWidth, top, m_rcClose.left - 2, top + cy);
    m_rcMinimize = CRect(m_rcRestore.left - kCaptionButtonWidth, top, m_rcRestore.left, top + cy);
    GetToolbarSkin()->DrawMenuBarButtons(pDC, this);
}

void CUIMenuBar::DrawCaptionButtons()
{
    CWindowDC dc(this);
    GetToolbarSkin()->DrawMenuBarButtons(&dc, this);
}

CWnd* CUIMenuBar::GetMaximizedChild() const
{
    auto* pMDIFrame = dynamic_cast<CMDIFrameWnd*>(m_pFrame);
    if (pMDIFrame == nullptr || pMDIFrame->m_hWnd == nullptr || pMDIFrame->m_hWndMDIClient == nullptr)
        return nullptr;
    BOOL bMaximized = FALSE;
    CMDIChildWnd* pChild = pMDIFrame->MDIGetActive(&bMaximized);
    return pChild != nullptr && bMaximized ? pChild : nullptr;
}

void CUIMenuBar::UpdateMdiIcon()
{
    HICON hIcon = nullptr;
    if (CWnd* pChild = GetMaximizedChild()) {
        const HWND hChild = pChild->m_hWnd;
        hIcon = reinterpret_cast<HICON>(::GetClassLongPtr(hChild, GCLP_HICONSM));
        if (hIcon == nullptr)
            hIcon = reinterpret_cast<HICON>(::GetClassLongPtr(hChild, GCLP_HICON));
        DWORD_PTR result = 0;
        if (hIcon == nullptr
            && ::SendMessageTimeout(hChild, WM_GETICON, ICON_SMALL, 0, SMTO_ABORTIFHUNG, 1000, &result))
            hIcon = reinterpret_cast<HICON>(result);
        if (hIcon == nullptr && ::SendMessageTimeout(hChild, WM_GETICON, ICON_BIG, 0, SMTO_ABORTIFHUNG, 1000, &result))
            hIcon = reinterpret_cast<HICON>(result);
        if (hIcon == nullptr)
            hIcon = ::LoadIcon(nullptr, IDI_WINLOGO);
    }
    if (hIcon == GetBarIcon())
        return;
    SetBarIcon(hIcon);
    if (hIcon == nullptr) {
        m_rcClose.SetRectEmpty();
        m_rcRestore.SetRectEmpty();
        m_rcMinimize.SetRectEmpty();
    }
    RecalcLayout(TRUE, TRUE);
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
}

LRESULT CUIMenuBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam)
{
    UpdateMdiIcon();
    return CUICoolToolBar::OnIdleUpdateCmdUI(wParam, lParam);
}

void CUIMenuBar::UpdateFont()
{
    NONCLIENTMETRICS metrics {};
    metrics.cbSize = sizeof metrics;
    if (::SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        m_font.DeleteObject();
        if (m_font.CreateFontIndirect(&metrics.lfMenuFont))
            SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.GetSafeHandle()), TRUE);
    }
    CToolBarCtrl& ctrl = GetToolBarCtrl();
    if (ctrl.GetButtonCount() > 0) {
        ctrl.AutoSize();
        CRect first;
        ctrl.GetItemRect(0, &first);
        SetHeight(first.Height() + 3);
        ctrl.SetButtonSize(CSize(first.Width(), first.Height()));
    }
    SetStateColour(clrDefaultText, ::GetSysColor(COLOR_MENUTEXT));
}

void CUIMenuBar::OnSettingChange(UINT uFlags, LPCTSTR lpszSection)
{
    UpdateFont();
    RecalcLayout(TRUE, TRUE);
    CUICoolToolBar::OnSettingChange(uFlags, lpszSection);
}

void CUIMenuBar::OnSize(UINT nType, int cx, int cy)
{
    Default();
    if (!IsFloating() && (GetStyle() & WS_VISIBLE)) {
        m_bDelayedButtonLayout = TRUE;
        Layout();
    }
    (void)nType;
    (void)cx;
    (void)cy;
}

// ---- dropping a position ----

LRESULT CUIMenuBar::OnDropPosition(WPARAM wParam, LPARAM)
{
    // Requests queued behind this one win: the last one is dropped.
    int nPos = static_cast<int>(wParam);
    MSG msg;
    while (::PeekMessage(&msg, m_hWnd, WM_MENUBAR_DROPPOSITION, WM_MENUBAR_DROPPOSITION, PM_REMOVE))
        nPos = static_cast<int>(msg.wParam);
    DropPosition(nPos);
    return 0;
}

void CUIMenuBar::TellFrameMenuLoop(BOOL bEnter, int nPos, BOOL bSysMenu)
{
    if (m_pFrame == nullptr || m_pFrame->m_hWnd == nullptr)
        return;
    if (bEnter) {
        m_pFrame->SendMessage(WM_ENTERMENULOOP, FALSE);
        m_pFrame->SendMessage(WM_INITMENU, reinterpret_cast<WPARAM>(m_hMenu));
    }
    const WPARAM select = bSysMenu ? MAKEWPARAM(0, MF_SYSMENU) : MAKEWPARAM(nPos, MF_POPUP | MF_HILITE);
    m_pFrame->SendMessage(WM_MENUSELECT, select, reinterpret_cast<LPARAM>(m_hMenu));
}

void CUIMenuBar::DropPosition(int nPos)
{
    if (m_hWnd == nullptr)
        return;
    const BOOL customizing = IsCustomizing();
    if (customizing)
        SaveMenuState(); // a menu changed by customisation is kept before a popup is shown
    const int count = ItemCount();
    const bool iconShown = GetBarIcon() != nullptr;
    UINT nID = 0;
    if (m_hMenu != nullptr && nPos >= 0 && nPos < count)
        nID = ::GetMenuItemID(m_hMenu, nPos);
    const bool plain = m_hMenu == nullptr || nPos < 0 || nPos > count || (nPos == count && !iconShown)
        || (nPos < count && nID != static_cast<UINT>(-1) && nID != 0xFFFF);
    if (plain) {
        if (m_bKeyboardMode && m_hMenu != nullptr && nPos >= 0 && nPos < count)
            AfxGetMainWnd()->SendMessage(WM_COMMAND, MAKEWPARAM(nID, 0));
        return;
    }
    const bool popupOpen = m_nDropped >= 0 && m_nDropped < GetToolBarCtrl().GetButtonCount();
    const BOOL bWasKeyboard = m_bKeyboardMode;
    if (m_bKeyboardMode)
        SetKeyboardMode(FALSE, -1);

    HMENU hPopup = nullptr;
    CWnd* pSysMenuOwner = nullptr;
    if (nPos == count) {
        pSysMenuOwner = customizing ? nullptr : GetMaximizedChild();
        if (pSysMenuOwner != nullptr) {
            CMenu* pSys = pSysMenuOwner->GetSystemMenu(FALSE);
            hPopup = pSys != nullptr ? pSys->m_hMenu : nullptr;
            if (hPopup != nullptr) {
                // The states the child's own system menu shows while it is maximised.
                const DWORD style = pSysMenuOwner->GetStyle();
                ::EnableMenuItem(hPopup, SC_RESTORE, MF_BYCOMMAND | MF_ENABLED);
                ::EnableMenuItem(hPopup, SC_MOVE, MF_BYCOMMAND | MF_GRAYED);
                ::EnableMenuItem(hPopup, SC_SIZE, MF_BYCOMMAND | MF_GRAYED);
                ::EnableMenuItem(hPopup, SC_MAXIMIZE, MF_BYCOMMAND | MF_GRAYED);
                ::EnableMenuItem(hPopup, SC_MINIMIZE,
                    MF_BYCOMMAND | (style & WS_MINIMIZEBOX ? MF_ENABLED : MF_GRAYED));
            }
        }
    } else if (!(::GetMenuState(m_hMenu, static_cast<UINT>(nPos), MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED))) {
        hPopup = ::GetSubMenu(m_hMenu, nPos);
    }
    if (hPopup == nullptr) {
        EndTracking();
        return;
    }
    if (!bWasKeyboard || m_bReturnToKeyboard)
        TellFrameMenuLoop(!popupOpen && !m_bReturnToKeyboard, nPos, pSysMenuOwner != nullptr);

    CRect rect;
    GetPositionRect(nPos, &rect);
    ClientToScreen(&rect);

    CMenu* pMenu = CMenu::FromHandle(hPopup);
    CWnd* pMain = AfxGetMainWnd();
    if (pSysMenuOwner == nullptr && pMain != nullptr) {
        // The manager's bitmap menu draws the popup; a menu it cannot take keeps the system's look.
        if (CFrameMenuManager* pManager = CFrameMenuManager::FromHandle(pMain->m_hWnd))
            if (CUIBitmapMenu* pWrapped = pManager->WrapMenu(hPopup))
                pMenu = pWrapped;
    }
    CPoint pt;
    UINT flags = 0;
    CUIBitmapMenu::CalcPopupPosition(pMenu, rect, GetBarStyle(), &pt, &flags);
    EndTracking();
    const HWND hSelf = m_hWnd;
    m_nDropped = nPos;
    m_nNext = -1;
    if (customizing) {
        // Nothing is tracked: the receiver shows the popup as a customisable window of its own.
        MENUBARPOPUP popup { hPopup, flags, pt.x, pt.y };
        NotifyCustomize(ID_MENUBAR_CUSTOMIZE_POPUP, &popup);
        m_nClosedByClick = -1;
        if (::IsWindow(hSelf))
            EndTracking();
        return;
    }
    GetToolBarCtrl().PressButton(nPos + 1, TRUE);

    CUIMenuBar* pPrevTracking = g_pTrackingBar;
    g_pTrackingBar = this;
    const bool ownFilter = g_hFilterHook == nullptr;
    if (ownFilter)
        g_hFilterHook = ::SetWindowsHookEx(WH_MSGFILTER, MenuFilterProc, nullptr, ::GetCurrentThreadId());
    if (pSysMenuOwner != nullptr) {
        // The child's own commands go back to it as system commands.
        const HWND hChild = pSysMenuOwner->m_hWnd;
        const UINT command = static_cast<UINT>(
            pMenu->TrackPopupMenu(flags | TPM_RETURNCMD, pt.x, pt.y, pMain != nullptr ? pMain : this, &rect));
        if (command != 0 && ::IsWindow(hChild))
            ::PostMessage(hChild, WM_SYSCOMMAND, command, 0);
    } else if (auto* pBitmapMenu = dynamic_cast<CUIBitmapMenu*>(pMenu)) {
        pBitmapMenu->TrackPopupMenuFromButton(this, pMain, nullptr);
    } else {
        pMenu->TrackPopupMenu(flags, pt.x, pt.y, pMain != nullptr ? pMain : this, &rect);
    }
    if (ownFilter && g_hFilterHook != nullptr) {
        ::UnhookWindowsHookEx(g_hFilterHook);
        g_hFilterHook = nullptr;
    }
    g_pTrackingBar = pPrevTracking == this ? nullptr : pPrevTracking;
    if (!::IsWindow(hSelf))
        return;

    if (m_nNext >= 0) {
        PostMessage(WM_MENUBAR_DROPPOSITION, static_cast<WPARAM>(m_nNext));
        return;
    }
    CPoint cursor;
    ::GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    // Closed by a press on its own button (still down now), not by the keyboard with the mouse resting there.
    if (GetToolBarCtrl().HitTest(&cursor) == CommandToIndex(static_cast<UINT>(m_nDropped + 1)) && m_nDropped < count
        && (::GetKeyState(VK_LBUTTON) & 0x8000) != 0)
        m_nClosedByClick = m_nDropped;
    EndTracking();
}

void CUIMenuBar::EndTracking()
{
    if (m_nDropped < 0)
        return;
    const int old = m_nDropped;
    GetToolBarCtrl().PressButton(old + 1, FALSE);
    m_nDropped = -1;
    if (m_nNext < 0 && !m_bReturnToKeyboard && m_pFrame != nullptr && m_pFrame->m_hWnd != nullptr)
        m_pFrame->SendMessage(WM_EXITMENULOOP, FALSE);
    if (m_bReturnToKeyboard) {
        SetKeyboardMode(TRUE, old);
        m_nClosedByClick = -1;
    }
    m_bReturnToKeyboard = FALSE;
}

BOOL CUIMenuBar::OnDropDown(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = TBDDRET_DEFAULT;
    const int n = reinterpret_cast<NMTOOLBAR*>(pNMHDR)->iItem;
    if (n == m_nClosedByClick + 1) {
        m_nClosedByClick = -1;
        return TRUE;
    }
    const int pos = n - 1;
    if (m_hMenu == nullptr || pos < 0 || pos >= ItemCount())
        return TRUE;
    const UINT state = ::GetMenuState(m_hMenu, static_cast<UINT>(pos), MF_BYPOSITION);
    if (state & MF_SEPARATOR)
        return TRUE;
    if (::GetSubMenu(m_hMenu, pos) != nullptr) {
        PostMessage(WM_MENUBAR_DROPPOSITION, static_cast<WPARAM>(pos));
        return TRUE;
    }
    // A command item on the bar itself.
    EndTracking();
    m_nClosedByClick = m_nDropped = pos;
    m_nNext = -1;
    GetToolBarCtrl().PressButton(n, TRUE);
    if (m_pFrame != nullptr)
        m_pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(::GetMenuItemID(m_hMenu, pos), 0));
    if (::IsWindow(m_hWnd)) {
        m_nClosedByClick = -1;
        EndTracking();
    }
    return TRUE;
}

// While a popup of the bar is tracked: the mouse moving onto another button, or Left and Right on the outer popup,
// close it so that the neighbour opens; Esc on the outer popup brings keyboard mode back.
LRESULT CALLBACK CUIMenuBar::MenuFilterProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == MSGF_MENU && g_pTrackingBar != nullptr && lParam != 0
        && g_pTrackingBar->FilterMenuMessage(*reinterpret_cast<const MSG*>(lParam)))
        return TRUE;
    return ::CallNextHookEx(g_hFilterHook, nCode, wParam, lParam);
}

BOOL CUIMenuBar::FilterMenuMessage(const MSG& msg)
{
    if (m_nDropped < 0 || m_hWnd == nullptr)
        return FALSE;
    const int count = ItemCount();
    const int buttons = GetToolBarCtrl().GetButtonCount();
    auto openNext = [&](int nPos) {
        m_nNext = nPos;
        ::EndMenu();
        return TRUE;
    };
    const bool press = msg.message == WM_LBUTTONDOWN || msg.message == WM_LBUTTONDBLCLK
        || msg.message == WM_NCLBUTTONDOWN || msg.message == WM_NCLBUTTONDBLCLK;
    if (press && m_nDropped == count && HitTest(msg.pt, hitScreen) == hitIcon
        && msg.time - m_dwIconPressTime <= ::GetDoubleClickTime()) {
        // The second click of a double click on the icon, which the open system menu took: the child closes.
        if (CWnd* pChild = GetMaximizedChild())
            pChild->PostMessage(WM_SYSCOMMAND, SC_CLOSE);
        ::EndMenu();
        return TRUE;
    }
    if (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONDOWN) {
        CPoint pt = msg.pt;
        ScreenToClient(&pt);
        CRect client;
        GetClientRect(&client);
        if (!client.PtInRect(pt))
            return FALSE;
        const int hit = GetToolBarCtrl().HitTest(&pt);
        if (hit < 0 || hit >= buttons)
            return FALSE;
        TBBUTTON button {};
        GetToolBarCtrl().GetButton(hit, &button);
        const int pos = button.idCommand - 1;
        if (pos == m_nDropped || pos < 0 || pos >= count || !(button.fsState & TBSTATE_ENABLED))
            return FALSE; // a press on the open item's own button closes the menu as any press outside it does
        if (::GetSubMenu(m_hMenu, pos) == nullptr)
            return FALSE;
        return openNext(pos);
    }
    if (msg.message != WM_KEYDOWN || count == 0)
        return FALSE;
    const std::vector<HWND> popups = OpenPopupWindows();
    if (msg.wParam == VK_ESCAPE && popups.size() <= 1) {
        m_bReturnToKeyboard = TRUE;
        return FALSE;
    }
    if (msg.wParam != VK_LEFT && msg.wParam != VK_RIGHT)
        return FALSE;
    if (popups.size() > 1 && msg.wParam == VK_LEFT)
        return FALSE; // a submenu closes first
    if (msg.wParam == VK_RIGHT && !popups.empty()) {
        // Right opens the selected item's submenu when it has one.
        const auto hMenu = reinterpret_cast<HMENU>(::SendMessage(popups.front(), MN_GETHMENU, 0, 0));
        const int items = hMenu != nullptr ? ::GetMenuItemCount(hMenu) : 0;
        for (int i = 0; i < items; ++i)
            if ((::GetMenuState(hMenu, static_cast<UINT>(i), MF_BYPOSITION) & MF_HILITE)
                && ::GetSubMenu(hMenu, i) != nullptr)
                return FALSE;
    }
    const int step = msg.wParam == VK_LEFT ? -1 : 1;
    int pos = m_nDropped;
    for (int tries = 0; tries < count; ++tries) {
        pos = (pos + step + count) % count;
        if (::GetSubMenu(m_hMenu, pos) != nullptr
            && !(::GetMenuState(m_hMenu, static_cast<UINT>(pos), MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED)))
            return openNext(pos);
    }
    return FALSE;
}

// ---- keyboard mode ----

BOOL CUIMenuBar::SetKeyboardMode(BOOL bOn, int nPos)
{
    if (nPos == GetToolBarCtrl().GetButtonCount())
        nPos = -1;
    if (bOn == m_bKeyboardMode) {
        if (bOn) {
            m_nKeyboardPos = nPos;
            GetToolBarCtrl().SetHotItem(nPos);
        }
        return TRUE;
    }
    if (bOn) {
        if (m_nDropped >= 0 && m_nDropped < GetToolBarCtrl().GetButtonCount())
            return FALSE;
        const HWND hFocus = ::GetFocus();
        g_hWndPrevFocus = hFocus != m_hWnd ? hFocus : g_hWndPrevFocus;
        m_bKeyboardMode = TRUE;
        m_nKeyboardPos = nPos;
        SetFocus();
        GetToolBarCtrl().SetHotItem(nPos);
        if (!m_bReturnToKeyboard)
            TellFrameMenuLoop(TRUE, nPos, FALSE);
        return TRUE;
    }
    m_bKeyboardMode = FALSE;
    m_nKeyboardPos = -1;
    if (g_hWndPrevFocus != nullptr && ::IsWindow(g_hWndPrevFocus) && ::GetFocus() == m_hWnd)
        ::SetFocus(g_hWndPrevFocus);
    g_hWndPrevFocus = nullptr;
    GetToolBarCtrl().SetHotItem(-1);
    return TRUE;
}

BOOL CUIMenuBar::OnKeyMenu(LPARAM lParam)
{
    if (m_hWnd == nullptr || !IsWindowVisible() || ItemCount() == 0)
        return FALSE;
    if (lParam == 0) {
        if (m_bKeyboardMode) {
            SetKeyboardMode(FALSE, -1);
            if (m_pFrame != nullptr)
                m_pFrame->SendMessage(WM_EXITMENULOOP, FALSE);
        } else {
            SetKeyboardMode(TRUE, 0);
        }
        return TRUE;
    }
    const int pos = MnemonicPosition(static_cast<TCHAR>(lParam));
    if (pos < 0)
        return FALSE;
    PostMessage(WM_MENUBAR_DROPPOSITION, static_cast<WPARAM>(pos));
    return TRUE;
}

void CUIMenuBar::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (!m_bKeyboardMode) {
        CUICoolToolBar::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    const int buttons = GetToolBarCtrl().GetButtonCount();
    switch (nChar) {
    case VK_LEFT:
    case VK_RIGHT:
        if (buttons > 0) {
            const int step = nChar == VK_LEFT ? -1 : 1;
            const int hot = m_nKeyboardPos < 0 ? 0 : m_nKeyboardPos;
            SetKeyboardMode(TRUE, (hot + step + buttons) % buttons);
        }
        return;
    case VK_RETURN:
    case VK_DOWN:
    case VK_UP:
        if (m_nKeyboardPos >= 0) {
            TBBUTTON button {};
            GetToolBarCtrl().GetButton(m_nKeyboardPos, &button);
            // The menu loop the keyboard began goes on in the popup.
            m_bReturnToKeyboard = FALSE;
            PostMessage(WM_MENUBAR_DROPPOSITION, static_cast<WPARAM>(button.idCommand - 1));
        }
        return;
    case VK_ESCAPE:
        SetKeyboardMode(FALSE, -1);
        if (m_pFrame != nullptr)
            m_pFrame->SendMessage(WM_EXITMENULOOP, FALSE);
        return;
    default:
        CUICoolToolBar::OnKeyDown(nChar, nRepCnt, nFlags);
    }
}

void CUIMenuBar::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (m_bKeyboardMode) {
        const int pos = MnemonicPosition(static_cast<TCHAR>(nChar));
        if (pos >= 0) {
            PostMessage(WM_MENUBAR_DROPPOSITION, static_cast<WPARAM>(pos));
            return;
        }
    }
    CUICoolToolBar::OnChar(nChar, nRepCnt, nFlags);
}

void CUIMenuBar::OnKillFocus(CWnd* pNewWnd)
{
    Default();
    (void)pNewWnd;
    if (m_bKeyboardMode) {
        m_bKeyboardMode = FALSE;
        m_nKeyboardPos = -1;
        GetToolBarCtrl().SetHotItem(-1);
    }
}

// ---- the mouse ----

void CUIMenuBar::ReleaseFloatingButton()
{
    if (IsFloating())
        GetToolBarCtrl().PressButton(1, FALSE);
}

LRESULT CUIMenuBar::OnNcHitTest(CPoint point)
{
    if (GetBarIcon() != nullptr) {
        const int hit = HitTest(point, hitScreen);
        if (hit <= hitIcon || (hit >= hitClose && hit <= hitMinimize))
            return HTCAPTION;
    }
    return CUICoolToolBar::OnNcHitTest(point);
}

void CUIMenuBar::OnNcLButtonDown(UINT nHitTest, CPoint point)
{
    if (GetBarIcon() != nullptr) {
        const int hit = HitTest(point, hitScreen);
        if (hit == hitIcon) {
            m_dwIconPressTime = static_cast<DWORD>(::GetMessageTime());
            PostMessage(WM_MENUBAR_DROPPOSITION, static_cast<WPARAM>(ItemCount()));
            return;
        }
        if (hit >= hitClose && hit <= hitMinimize) {
            SetCapture();
            m_nCaptionDown = m_nPressedCaption = hit;
            RecalcLayout(TRUE, TRUE);
            DrawCaptionButtons();
            return;
        }
    }
    CUICoolToolBar::OnNcLButtonDown(nHitTest, point);
}

void CUIMenuBar::OnNcLButtonDblClk(UINT nHitTest, CPoint point)
{
    if (GetBarIcon() != nullptr && HitTest(point, hitScreen) == hitIcon)
        if (CWnd* pChild = GetMaximizedChild())
            pChild->PostMessage(WM_SYSCOMMAND, SC_CLOSE);
    CUICoolToolBar::OnNcLButtonDblClk(nHitTest, point);
}

void CUIMenuBar::OnNcMouseMove(UINT nHitTest, CPoint point)
{
    if (GetBarIcon() != nullptr)
        DrawCaptionButtons();
    CUICoolToolBar::OnNcMouseMove(nHitTest, point);
}

void CUIMenuBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    ReleaseFloatingButton();
    const HWND hWnd = m_hWnd;
    if (GetClickAnywhere() || HitTest(point, hitClient) >= 0)
        CUICoolToolBar::OnLButtonDown(nFlags, point);
    if (!::IsWindow(hWnd) || !IsCustomizing() || GetDraggedButton() >= 0)
        return;
    // A customising press held for a while drags its item; a second press before then only stops the wait.
    if (m_nDragTimer != 0) {
        KillTimer(m_nDragTimer);
        m_nDragTimer = 0;
        m_nDragPos = -1;
        return;
    }
    CPoint hit = point;
    m_nDragPos = GetToolBarCtrl().HitTest(&hit);
    m_nDragTimer = SetTimer(kDragTimerId, kDragDelay, nullptr);
}

void CUIMenuBar::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kDragTimerId) {
        CUICoolToolBar::OnTimer(nIDEvent);
        return;
    }
    KillTimer(kDragTimerId);
    m_nDragTimer = 0;
    const int pos = m_nDragPos;
    m_nDragPos = -1;
    TBBUTTON button {};
    if ((::GetKeyState(VK_LBUTTON) & 0x8000) == 0 || !IsCustomizing() || pos < 0
        || pos >= GetToolBarCtrl().GetButtonCount() || !GetToolBarCtrl().GetButton(pos, &button))
        return;
    CWnd* pParent = GetParent();
    if (pParent == nullptr)
        return;
    NMTOOLBAR nm {};
    nm.hdr.hwndFrom = m_hWnd;
    nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    nm.hdr.code = TBN_BEGINDRAG;
    nm.iItem = button.idCommand;
    nm.tbButton = button;
    GetToolBarCtrl().GetItemRect(pos, &nm.rcButton);
    const HWND hWnd = m_hWnd;
    m_bTimerDrag = true;
    pParent->SendMessage(WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
    if (::IsWindow(hWnd))
        m_bTimerDrag = false;
}

BOOL CUIMenuBar::OnBeginDragItem(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    // The control's own notification at the press is left alone: a press becomes a drag only when held.
    if (!m_bTimerDrag || !IsCustomizing())
        return FALSE;
    m_bTimerDrag = false;
    return CUICoolToolBar::OnBeginDrag(pNMHDR, pResult);
}

COleDataSource* CUIMenuBar::CreateDragData(int nIndex)
{
    TBBUTTON button {};
    const int pos = GetToolBarCtrl().GetButton(nIndex, &button) ? button.idCommand - 1 : -1;
    if (m_hMenu == nullptr || pos < 0 || pos >= ItemCount() || !ButtonsFollowMenu())
        return nullptr;
    const HWND hWnd = m_hWnd;
    NotifyCustomize(ID_MENUBAR_BEGIN_DRAG, nullptr);
    if (!::IsWindow(hWnd) || pos >= ItemCount())
        return nullptr;
    const HMENU hSub = ::GetSubMenu(m_hMenu, pos);
    const int nID = hSub != nullptr ? -1 : static_cast<int>(::GetMenuItemID(m_hMenu, pos));
    return CMFCToolBar::CreateCommandButtonData(GetItemText(pos), -1, nID, 0, hSub);
}

BOOL CUIMenuBar::AcceptsDroppedButton(const CommandButtonDragData& record)
{
    // A submenu, or a command the menu does not show at its top already; a separator has no place among the titles.
    if (m_hMenu == nullptr || !ButtonsFollowMenu() || record.nID == 0 || record.nID < -1)
        return FALSE;
    for (int i = 0; record.nID != -1 && i < ItemCount(); ++i)
        if (::GetMenuItemID(m_hMenu, i) == static_cast<UINT>(record.nID))
            return FALSE;
    return TRUE;
}

BOOL CUIMenuBar::InsertDropped(int nIndex, COleDataObject* pDataObject)
{
    if (pDataObject == nullptr || m_hMenu == nullptr || nIndex < 0 || nIndex > ItemCount())
        return FALSE;
    CommandButtonDragData first;
    if (!ReadDroppedButton(pDataObject, first) || !AcceptsDroppedButton(first))
        return FALSE;
    const HGLOBAL hData = pDataObject->GetGlobalData(CMFCToolBar::GetCommandButtonFormat());
    if (hData == nullptr)
        return FALSE;
    EndTracking();
    const BOOL inserted = CUIBitmapMenu::InsertDroppedBlock(hData, m_hMenu, nIndex);
    ::GlobalFree(hData);
    if (!inserted)
        return FALSE;
    // The new item takes its place among the titles; every button stands for its position again.
    m_changedMenus.insert(m_hMenu);
    RebuildButtons();
    return TRUE;
}

BOOL CUIMenuBar::ShowCustomizeMenu(int nIndex, CPoint point)
{
    TBBUTTON button {};
    if (m_hWnd == nullptr || !GetToolBarCtrl().GetButton(nIndex, &button))
        return FALSE;
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return FALSE;
    menu.AppendMenu(MF_STRING, ID_CTB_DELETE, AfxLoadText(IDS_CTB_DELETE, "Delete"));
    // The bar owns the pop-up: its command comes back to this window only.
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
    menu.DestroyMenu();
    return TRUE;
}

LRESULT CUIMenuBar::OnInsertButtonMessage(WPARAM wParam, LPARAM lParam)
{
    // Once the bar shows a menu its buttons are the menu's items: a button from anywhere else (a separator the
    // customisation gestures would add among them) is refused.
    if (m_hMenu != nullptr && !m_bRebuilding)
        return FALSE;
    return CUICoolToolBar::OnInsertButton(wParam, lParam);
}

void CUIMenuBar::OnLButtonUp(UINT nFlags, CPoint point)
{
    // A press that closed the open popup was taken by the menu loop: its release must not keep the position from
    // dropping at the next press.
    m_nClosedByClick = -1;
    if (m_nCaptionDown != hitNone && GetCapture() == this) {
        ::ReleaseCapture();
        const int hit = HitTest(point, hitClient);
        CWnd* pChild = GetMaximizedChild();
        if (pChild != nullptr && hit == m_nCaptionDown) {
            const UINT command = hit == hitClose ? SC_CLOSE : hit == hitRestore ? SC_RESTORE : SC_MINIMIZE;
            pChild->PostMessage(WM_SYSCOMMAND, command);
        }
        m_nCaptionDown = m_nPressedCaption = hitNone;
        RecalcLayout(TRUE, TRUE);
        DrawCaptionButtons();
        return;
    }
    CUICoolToolBar::OnLButtonUp(nFlags, point);
}

void CUIMenuBar::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    ReleaseFloatingButton();
    if (GetClickAnywhere() || HitTest(point, hitClient) >= 0)
        CUICoolToolBar::OnLButtonDblClk(nFlags, point);
}

void CUIMenuBar::OnRButtonDown(UINT nFlags, CPoint point)
{
    ReleaseFloatingButton();
    CUICoolToolBar::OnRButtonDown(nFlags, point);
}

void CUIMenuBar::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_nDragTimer != 0 && (::GetKeyState(VK_LBUTTON) & 0x8000) == 0) {
        KillTimer(m_nDragTimer);
        m_nDragTimer = 0;
        m_nDragPos = -1;
    }
    if (GetBarIcon() != nullptr)
        DrawCaptionButtons();
    if (m_nCaptionDown != hitNone && GetCapture() == this) {
        // Only a release over the pressed button counts; elsewhere it shows released.
        const int shown = HitTest(point, hitClient) == m_nCaptionDown ? m_nCaptionDown : hitNone;
        if (shown != m_nPressedCaption) {
            m_nPressedCaption = shown;
            RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_UPDATENOW | RDW_INVALIDATE);
        }
        return;
    }
    CUICoolToolBar::OnMouseMove(nFlags, point);
}

// ---- customisation: the menu's own changes and its saved state ----

namespace {

constexpr UINT kSaveMenuState = 0x8073; // to the frame: wParam the menu, lParam the section
constexpr UINT kLoadMenuState = 0x8074;
constexpr int kMaxSavedText = 1024;
constexpr int kMaxSavedDepth = 16;
// The item types a saved state may bring back; owner-drawn and bitmap items would want data the state has not.
constexpr UINT kSavedTypes = MFT_SEPARATOR | MFT_MENUBARBREAK | MFT_MENUBREAK | MFT_RADIOCHECK | MFT_RIGHTJUSTIFY
    | MFT_RIGHTORDER;

// The bitmap menu wrapping hMenu, and those of its submenus, go back to the manager before the handles go.
void ReleaseWrappers(HMENU hMenu)
{
    if (hMenu == nullptr || !::IsMenu(hMenu))
        return;
    for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i)
        ReleaseWrappers(::GetSubMenu(hMenu, i));
    CWnd* pMain = AfxGetMainWnd();
    CFrameMenuManager* pManager = pMain != nullptr ? CFrameMenuManager::FromHandle(pMain->m_hWnd) : nullptr;
    if (auto* pWrapped = dynamic_cast<CUIBitmapMenu*>(CMenu::FromHandlePermanent(hMenu)); pWrapped && pManager)
        pManager->RestoreMenu(pWrapped, TRUE);
}

// Item nPos of hMenu read by position with fMask and its text (kMaxSavedText characters at most); FALSE when there is
// no such item.
BOOL ReadItem(HMENU hMenu, int nPos, UINT fMask, MENUITEMINFO& info, char (&text)[kMaxSavedText + 1])
{
    text[0] = '\0';
    info = MENUITEMINFO {};
    info.cbSize = sizeof info;
    info.fMask = fMask | MIIM_STRING;
    info.dwTypeData = text;
    info.cch = kMaxSavedText;
    const BOOL ok = ::GetMenuItemInfo(hMenu, static_cast<UINT>(nPos), TRUE, &info);
    info.dwTypeData = text;
    return ok;
}

void StoreMenu(CArchive& ar, HMENU hMenu, int depth)
{
    const int count = depth < kMaxSavedDepth ? std::max(::GetMenuItemCount(hMenu), 0) : 0;
    std::vector<int> kept;
    for (int i = 0; i < count; ++i)
        if (::GetMenuItemID(hMenu, i) != kMenuExpandCommand) // the recently-used expand item is the manager's
            kept.push_back(i);
    ar << static_cast<DWORD>(kept.size());
    auto* pWrapped = dynamic_cast<CUIBitmapMenu*>(CMenu::FromHandlePermanent(hMenu));
    for (const int i : kept) {
        char text[kMaxSavedText + 1];
        MENUITEMINFO info;
        ReadItem(hMenu, i, MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU | MIIM_DATA, info, text);
        CString label(text);
        if ((info.fType & MFT_OWNERDRAW) && pWrapped != nullptr && info.dwItemData != 0)
            label = reinterpret_cast<const MenuItemData*>(info.dwItemData)->strText.Left(kMaxSavedText);
        ar << static_cast<DWORD>(info.fType & kSavedTypes);
        ar << static_cast<DWORD>(info.hSubMenu != nullptr ? 1 : 0);
        ar << static_cast<int>(info.hSubMenu != nullptr ? -1 : static_cast<int>(info.wID));
        ar << label;
        if (info.hSubMenu != nullptr)
            StoreMenu(ar, info.hSubMenu, depth + 1);
    }
}

// A saved item read back, checked before any menu is touched.
struct SavedItem {
    UINT type = 0;
    UINT id = 0;
    CString text;
    bool popup = false;
    std::vector<SavedItem> items;
};

void ReadMenu(CArchive& ar, std::vector<SavedItem>& items, int depth)
{
    DWORD count = 0;
    ar >> count;
    // An item takes at least its three values and a string length.
    if (depth > kMaxSavedDepth || count > ar.GetBytesLeft() / 13)
        AfxThrowArchiveException(CArchiveException::badIndex);
    items.resize(count);
    for (SavedItem& item : items) {
        DWORD type = 0, popup = 0;
        int id = 0;
        ar >> type >> popup >> id;
        ar >> item.text;
        if (popup > 1 || (type & ~kSavedTypes) != 0 || item.text.GetLength() > kMaxSavedText)
            AfxThrowArchiveException(CArchiveException::badIndex);
        item.type = type;
        item.popup = popup != 0;
        item.id = static_cast<UINT>(id);
        if (item.popup)
            ReadMenu(ar, item.items, depth + 1);
    }
}

void FillMenu(HMENU hMenu, const std::vector<SavedItem>& items)
{
    for (const SavedItem& item : items) {
        MENUITEMINFO info {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_ID;
        info.fType = item.type;
        info.wID = item.popup ? 0 : item.id;
        if (!(item.type & MFT_SEPARATOR)) {
            info.fMask |= MIIM_STRING;
            info.dwTypeData = const_cast<LPSTR>(static_cast<LPCTSTR>(item.text));
        }
        if (item.popup) {
            info.fMask |= MIIM_SUBMENU;
            info.hSubMenu = ::CreatePopupMenu();
            FillMenu(info.hSubMenu, item.items);
        }
        ::InsertMenuItem(hMenu, static_cast<UINT>(::GetMenuItemCount(hMenu)), TRUE, &info);
    }
}

} // namespace

LRESULT CUIMenuBar::OnDeleteButtonMessage(WPARAM wParam, LPARAM lParam)
{
    const int index = static_cast<int>(wParam);
    TBBUTTON button {};
    const bool known = !m_bRebuilding && m_hMenu != nullptr && GetToolBarCtrl().GetButton(index, &button) != FALSE;
    const int pos = known ? button.idCommand - 1 : -1;
    const LRESULT result = CUICoolToolBar::OnDeleteButton(wParam, lParam);
    if (!result || pos < 0 || pos >= ItemCount())
        return result;
    // The item goes with its button; the buttons after it stand for one position less.
    if (m_nDropped >= 0)
        EndTracking();
    ReleaseWrappers(::GetSubMenu(m_hMenu, pos));
    ::DeleteMenu(m_hMenu, static_cast<UINT>(pos), MF_BYPOSITION);
    m_changedMenus.insert(m_hMenu);
    CToolBarCtrl& ctrl = GetToolBarCtrl();
    for (int i = 0; i < ctrl.GetButtonCount(); ++i) {
        TBBUTTON other {};
        if (ctrl.GetButton(i, &other) && other.idCommand > pos + 1)
            ctrl.SetCmdID(i, static_cast<UINT>(other.idCommand - 1));
    }
    RepaintVacated();
    return result;
}

void CUIMenuBar::RepaintVacated()
{
    // The bar keeps its width when titles go or get shorter: the place they left is painted afresh.
    if (m_hWnd != nullptr && (GetStyle() & WS_VISIBLE))
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
}

bool CUIMenuBar::ButtonsFollowMenu() const
{
    CToolBarCtrl& ctrl = const_cast<CUIMenuBar*>(this)->GetToolBarCtrl();
    const int count = ctrl.GetButtonCount();
    if (m_hMenu == nullptr || count != ItemCount())
        return false;
    for (int i = 0; i < count; ++i) {
        TBBUTTON button {};
        if (!ctrl.GetButton(i, &button) || button.idCommand != i + 1)
            return false;
    }
    return true;
}

LRESULT CUIMenuBar::OnMoveButtonMessage(WPARAM wParam, LPARAM lParam)
{
    const int from = static_cast<int>(wParam);
    const int to = static_cast<int>(lParam);
    const bool follow = !m_bRebuilding && from != to && ButtonsFollowMenu();
    const LRESULT result = CUICoolToolBar::OnMoveButton(wParam, lParam);
    if (!result || !follow)
        return result;
    // The item moves with its button (its submenu with it); every button then stands for its new position.
    if (m_nDropped >= 0)
        EndTracking();
    char text[kMaxSavedText + 1];
    MENUITEMINFO info;
    if (ReadItem(m_hMenu, from, MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_DATA, info, text)
        && ::RemoveMenu(m_hMenu, static_cast<UINT>(from), MF_BYPOSITION))
        ::InsertMenuItem(m_hMenu, static_cast<UINT>(to), TRUE, &info);
    m_changedMenus.insert(m_hMenu);
    CToolBarCtrl& ctrl = GetToolBarCtrl();
    for (int i = 0; i < ctrl.GetButtonCount(); ++i)
        ctrl.SetCmdID(i, static_cast<UINT>(i + 1));
    return result;
}

CString CUIMenuBar::GetMenuSection(HMENU hMenu) const
{
    CString name;
    const auto it = m_templates.find(hMenu);
    if (it != m_templates.end() && it->second != nullptr) {
        POSITION pos = it->second->GetFirstDocPosition();
        if (CDocument* pDoc = pos != nullptr ? it->second->GetNextDoc(pos) : nullptr)
            name = pDoc->GetRuntimeClass()->m_lpszClassName;
    }
    return name.IsEmpty() ? CString("Menu_Default~!@#$#$%^") : "Menu_" + name;
}

BOOL CUIMenuBar::SaveMenuState()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr || m_hMenu == nullptr || !IsMenuChanged(m_hMenu) || !IsCustomizable(TRUE))
        return FALSE;
    const CString section = GetMenuSection(m_hMenu);
    CMemFile file(1024);
    {
        CArchive ar(&file, CArchive::store, 4096);
        StoreMenu(ar, m_hMenu, 0);
        ar.Close();
    }
    const UINT size = static_cast<UINT>(file.GetLength());
    BYTE* pData = file.Detach();
    const BOOL written = pApp->WriteProfileBinary(section, "MenuItems", pData, size)
        && pApp->WriteProfileInt(section, "MenuDataSize", static_cast<int>(size));
    free(pData);
    if (m_pFrame != nullptr && m_pFrame->m_hWnd != nullptr)
        m_pFrame->SendMessage(kSaveMenuState, reinterpret_cast<WPARAM>(m_hMenu),
            reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(section)));
    m_changedMenus.erase(m_hMenu);
    return written;
}

BOOL CUIMenuBar::LoadMenuState()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr || m_hMenu == nullptr || m_hWnd == nullptr)
        return FALSE;
    const CString section = GetMenuSection(m_hMenu);
    const int declared = static_cast<int>(pApp->GetProfileInt(section, "MenuDataSize", -1));
    BYTE* pData = nullptr;
    UINT bytes = 0;
    if (declared < 0 || !pApp->GetProfileBinary(section, "MenuItems", &pData, &bytes) || pData == nullptr)
        return FALSE;
    std::vector<SavedItem> items;
    bool sound = static_cast<UINT>(declared) == bytes;
    if (sound) {
        try {
            CMemFile file(pData, bytes);
            CArchive ar(&file, CArchive::load, 4096);
            ReadMenu(ar, items, 0);
            sound = ar.GetBytesLeft() == 0;
            ar.Close();
        } catch (CException* e) {
            e->Delete();
            sound = false;
        }
    }
    delete[] pData;
    if (!sound)
        return FALSE;
    // The menu keeps its handle (the frame and the templates know it); its items are the saved ones.
    EndTracking();
    for (int i = ::GetMenuItemCount(m_hMenu) - 1; i >= 0; --i) {
        ReleaseWrappers(::GetSubMenu(m_hMenu, i));
        ::DeleteMenu(m_hMenu, static_cast<UINT>(i), MF_BYPOSITION);
    }
    FillMenu(m_hMenu, items);
    m_changedMenus.erase(m_hMenu);
    RebuildButtons();
    if (m_pFrame != nullptr && m_pFrame->m_hWnd != nullptr)
        m_pFrame->SendMessage(kLoadMenuState, reinterpret_cast<WPARAM>(m_hMenu),
            reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(section)));
    return TRUE;
}
