/*
 * Follows the chain of pop-ups in a menu loop and closes the innermost one to bring its hidden
 * items back. OnPopupInit puts a menu on the stack m_openPopups; OnPopupSelect needs that entry,
 * finds the window that shows the menu and starts the two hooks. The hooks are plain callbacks, so
 * they reach the stack through the manager of the main window, and they post the expand command to
 * the frame. m_nDepth counts the levels taken to be open and can differ from the stack's size, so
 * it is checked against that size before it indexes the stack.
 */
#include "uikit/menus/FrameMenuManager.h"

#include "afx/AfxResources.h"
#include "afx/Archive.h"
#include "afx/ArchiveException.h"
#include "afx/Dc.h"
#include "afx/FrameWnd.h"
#include "afx/MemFile.h"
#include "afx/ToolBar.h"
#include "afx/WinApp.h"
#include "uikit/menus/BitmapMenu.h"
#include "win/hooks.h"
#include "win/sysparams.h"
#include "win/toolbar.h"

#include <algorithm>
#include <cwctype>

namespace {

// The hooks that run while a menu of a managed frame is open.
HHOOK g_hMouseHook = nullptr;
// Installed and removed together with the mouse hook, whose handle alone tells whether the pair is
// there.
HHOOK g_hKeyboardHook = nullptr;

} // namespace

// ---- the pop-ups of a menu loop ----

HWND CFrameMenuManager::PopupWindowOf(HMENU hMenu) const
{
    const auto it = m_popupWindows.find(hMenu);
    return it == m_popupWindows.end() ? nullptr : it->second;
}

// Counts from the outermost entry inward and stops at the first whose window is unknown, gone or
// hidden, as nothing below a closed level can be open. Only m_nDepth drops; the stale entries stay
// until OnPopupInit pops them.
void CFrameMenuManager::PruneOpenPopups()
{
    int passed = 0;
    for (const OpenPopupEntry& entry : m_openPopups) {
        const HWND hWnd = PopupWindowOf(entry.hMenu);
        if (hWnd == nullptr || !::IsWindow(hWnd) || !::IsWindowVisible(hWnd))
            break;
        ++passed;
    }
    m_nDepth = std::min(m_nDepth, passed);
}

void CFrameMenuManager::OnPopupInit(HMENU hMenu, UINT nIndex, BOOL bSysMenu)
{
    PruneOpenPopups();
    HWND hInherited = nullptr;
    while (static_cast<int>(m_openPopups.size()) > m_nDepth) {
        const OpenPopupEntry entry = m_openPopups.back();
        m_openPopups.pop_back();
        // With A and B on the stack and B's window hidden, the depth is 1 when C opens: B is
        // popped, the size becomes 1, and C starts out with B's window.
        if (static_cast<int>(m_openPopups.size()) == m_nDepth)
            hInherited = PopupWindowOf(entry.hMenu); // the new popup takes the same place of the chain
        m_popupWindows.erase(entry.hMenu);
    }
    if (hInherited != nullptr)
        m_popupWindows[hMenu] = hInherited;
    ++m_nDepth;
    // A system menu raises the depth but gets no stack entry; the next prune brings the depth back
    // to the number of visible entries at most.
    if (bSysMenu)
        return;
    OnInitMenuPopup(CMenu::FromHandle(hMenu), nIndex, FALSE);
    m_openPopups.push_back(OpenPopupEntry { hMenu, 0, 0 });
}

void CFrameMenuManager::OnPopupSelect(HMENU hMenu)
{
    if (hMenu == nullptr || m_openPopups.empty() || m_openPopups.back().hMenu != hMenu)
        return;
    // The top-level popup-menu window that shows this menu; a topmost tooltip is never taken for it.
    HWND hPopup = nullptr;
    for (HWND h = ::GetTopWindow(nullptr); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) {
        char cls[16] = "";
        ::GetClassName(h, cls, sizeof cls);
        if (std::string_view(cls) == "#32768" && ::IsWindowVisible(h)
            && reinterpret_cast<HMENU>(::SendMessage(h, MN_GETHMENU, 0, 0)) == hMenu) {
            hPopup = h;
            break;
        }
    }
    if (hPopup == nullptr)
        return;
    CRect rect;
    ::GetWindowRect(hPopup, &rect);
    m_openPopups.back().x = rect.left;
    m_openPopups.back().y = rect.top;
    m_popupWindows[hMenu] = hPopup;
    // The test of the mouse hook keeps repeated selections from installing the pair twice. Both
    // hooks are bound to the current thread, so they need no module handle.
    if (m_bRecentlyUsed && g_hMouseHook == nullptr) {
        g_hMouseHook = ::SetWindowsHookEx(WH_MOUSE, MenuMouseHookProc, nullptr, ::GetCurrentThreadId());
        g_hKeyboardHook = ::SetWindowsHookEx(WH_KEYBOARD, MenuKeyboardHookProc, nullptr, ::GetCurrentThreadId());
    }
}

void CFrameMenuManager::RemoveHooks()
{
    if (g_hMouseHook != nullptr)
        ::UnhookWindowsHookEx(g_hMouseHook);
    if (g_hKeyboardHook != nullptr)
        ::UnhookWindowsHookEx(g_hKeyboardHook);
    // With the handles cleared, the next OnPopupSelect can install the hooks again.
    g_hMouseHook = nullptr;
    g_hKeyboardHook = nullptr;
}

BOOL CFrameMenuManager::AreHooksInstalled() const { return g_hMouseHook != nullptr; }

// Gives the stack's size, not -1, for a known window whose menu is not on the stack, so callers
// must check the upper bound before they index with the result.
int CFrameMenuManager::StackIndexOfWindow(HWND hWnd) const
{
    for (const auto& [hMenu, hPopup] : m_popupWindows) {
        if (hPopup != hWnd)
            continue;
        for (size_t i = 0; i < m_openPopups.size(); ++i)
            if (m_openPopups[i].hMenu == hMenu)
                return static_cast<int>(i);
        return static_cast<int>(m_openPopups.size());
    }
    return -1;
}

LRESULT CALLBACK CFrameMenuManager::MenuMouseHookProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    CFrameMenuManager* pManager = CFrameMenuManager::FromMainWindow();
    // The range covers press, release and double-click of the left and right buttons; moves and
    // other buttons are passed on at once.
    if (nCode < 0 || pManager == nullptr || wParam < WM_LBUTTONDOWN || wParam > WM_RBUTTONDBLCLK)
        return ::CallNextHookEx(g_hMouseHook, nCode, wParam, lParam);
    const DWORD pos = ::GetMessagePos();
    // The casts to short keep the sign: coordinates are negative on a monitor to the left of or
    // above the primary one.
    const POINT point { static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos)) };
    const HWND hUnder = ::WindowFromPoint(point);
    const int i = pManager->StackIndexOfWindow(hUnder);
    // A click on an outer pop-up closes the deeper ones: with three levels open, a click on entry
    // 0 sends Escape to entries 1 and 2 and sets the depth to 1.
    if (i >= 0 && i + 1 < pManager->m_nDepth && i + 1 < static_cast<int>(pManager->m_openPopups.size())) {
        bool known = false;
        for (size_t k = static_cast<size_t>(i) + 1; k < pManager->m_openPopups.size(); ++k) {
            const HWND hDeeper = pManager->PopupWindowOf(pManager->m_openPopups[k].hMenu);
            if (hDeeper != nullptr && ::IsWindow(hDeeper)) {
                known = true;
                ::SendMessage(hDeeper, WM_KEYDOWN, VK_ESCAPE, 0x10001);
            }
        }
        if (known)
            pManager->m_nDepth = i + 1;
    }
    if (i >= 0 && i < static_cast<int>(pManager->m_openPopups.size())) {
        const HMENU hMenu = pManager->m_openPopups[static_cast<size_t>(i)].hMenu;
        const int item = ::MenuItemFromPoint(nullptr, hMenu, point);
        if (item >= 0 && ::GetMenuItemID(hMenu, item) == kMenuExpandCommand) {
            // The press is only swallowed and the release posts the command. Returning 1 keeps
            // both from the menu, which would otherwise treat the click as the choice of an
            // ordinary item.
            if (wParam != WM_LBUTTONDOWN && wParam != WM_RBUTTONDOWN)
                ::PostMessage(pManager->m_hWndFrame, WM_COMMAND, kMenuExpandCommand, 0);
            return 1;
        }
    }
    return ::CallNextHookEx(g_hMouseHook, nCode, wParam, lParam);
}

LRESULT CALLBACK CFrameMenuManager::MenuKeyboardHookProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    CFrameMenuManager* pManager = CFrameMenuManager::FromMainWindow();
    if (nCode >= 0 && wParam == VK_RETURN && pManager != nullptr) {
        for (const auto& [hMenu, hPopup] : pManager->m_popupWindows) {
            if (!::IsWindow(hPopup) || !::IsWindowVisible(hPopup) || !::IsMenu(hMenu))
                continue;
            // Only the innermost open popup takes the key.
            if (pManager->m_openPopups.empty() || pManager->m_openPopups.back().hMenu != hMenu)
                continue;
            const int last = ::GetMenuItemCount(hMenu) - 1;
            if (last < 0 || ::GetMenuItemID(hMenu, last) != kMenuExpandCommand)
                continue;
            if (::GetMenuState(hMenu, static_cast<UINT>(last), MF_BYPOSITION) & MFS_HILITE) {
                // The top three bits mean Alt held, key already down and key being released. Only
                // a fresh press posts the command; repeats and the release are swallowed all the
                // same.
                if ((static_cast<DWORD>(lParam) & 0xE0000000u) == 0)
                    ::PostMessage(pManager->m_hWndFrame, WM_COMMAND, kMenuExpandCommand, 0);
                return 1;
            }
        }
    }
    return ::CallNextHookEx(g_hKeyboardHook, nCode, wParam, lParam);
}

void CFrameMenuManager::OnExpand()
{
    // Set before the early return, so pop-ups wrapped from now on keep their rarely used items
    // even when no level is open here.
    m_bShowAll = TRUE;
    PruneOpenPopups();
    if (m_nDepth <= 0 || m_nDepth > static_cast<int>(m_openPopups.size()))
        return;
    const HMENU hTop = m_openPopups[static_cast<size_t>(m_nDepth - 1)].hMenu;
    const HWND hTopWnd = PopupWindowOf(hTop);
    const bool noBar = ::GetMenu(m_hWndFrame) == nullptr;
    const bool special = noBar && m_nDepth == 1;
    if (special)
        ::LockWindowUpdate(m_hWndFrame);
    // The window that gets Enter to open the pop-up again: the frame for a first-level pop-up, the
    // pop-up of entry 0 when the depth is 2.
    HWND hReopen = m_hWndFrame;
    if (!special && m_nDepth >= 2)
        hReopen = PopupWindowOf(m_openPopups[static_cast<size_t>(m_nDepth - 2)].hMenu);
    if (hTopWnd != nullptr) {
        if (special || noBar)
            ::SendMessage(hTopWnd, WM_KEYDOWN, VK_ESCAPE, 0x10001);
        else
            ::PostMessage(hTopWnd, WM_KEYDOWN, VK_ESCAPE, 0x10001);
    }
    if (special)
        ::LockWindowUpdate(nullptr);
    // RestoreMenu takes each wrapper off m_wrappedMenus and deletes it, so the loop walks a copy.
    std::vector<CUIBitmapMenu*> wrapped = m_wrappedMenus;
    for (CUIBitmapMenu* pMenu : wrapped) {
        const HWND hShown = PopupWindowOf(pMenu->m_hMenu);
        // Other pop-ups still on screen keep their wrappers; the one being expanded is restored so
        // that it is wrapped afresh, with nothing hidden, when it opens again.
        if (hShown != nullptr && ::IsWindow(hShown) && pMenu->m_hMenu != hTop)
            continue;
        RestoreMenu(pMenu, TRUE);
    }
    if (!special && hReopen != nullptr) {
        // Enter goes the same way as Escape above, both sent or both posted, so the pop-up closes
        // before it is opened again.
        if (noBar)
            ::SendMessage(hReopen, WM_KEYDOWN, VK_RETURN, 0x1C0001);
        else
            ::PostMessage(hReopen, WM_KEYDOWN, VK_RETURN, 0x1C0001);
    }
}

void CFrameMenuManager::OnCommandChosen(UINT nID)
{
    if (!m_bRecentlyUsed || m_openPopups.empty())
        return;
    bool changed = ShowCommand(nID) != FALSE;
    // Starts at 1 because entry 0 is the outermost pop-up; the deeper entries are the submenus
    // passed through to reach the command.
    for (size_t i = 1; i < m_openPopups.size(); ++i)
        if (ShowSubmenu(m_openPopups[i].hMenu))
            changed = true;
    if (changed)
        ::SendMessage(m_hWndFrame, kMenuRecentlyUsedChanged, 0, 0);
}
