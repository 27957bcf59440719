#include "afx/CmdUI.h"

#include "afx/CmdTarget.h"
#include "afx/Menu.h"
#include "afx/Wnd.h"
#include "win/menu.h"

#include <algorithm>

namespace {

constexpr UINT kDlgcButton = 0x2000; // WM_GETDLGCODE: the control acts as a button
constexpr UINT kBmSetCheck = 0x00F1;

UINT MenuItemOwnId(HMENU hMenu, UINT nIndex)
{
    MENUITEMINFO info {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_ID;
    return ::GetMenuItemInfo(hMenu, nIndex, TRUE, &info) ? info.wID : 0;
}

} // namespace

BOOL CCmdUI::MenuItemIsTarget() const
{
    // An item that only opens a submenu is routed through the submenu's first item; its own state stays.
    return m_pMenu && m_pMenu->m_hMenu && MenuItemOwnId(m_pMenu->m_hMenu, m_nIndex) == m_nID;
}

void CCmdUI::Enable(BOOL bOn)
{
    if (m_pMenu) {
        if (MenuItemIsTarget())
            ::EnableMenuItem(m_pMenu->m_hMenu, m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
    } else if (m_pOther && m_pOther->m_hWnd) {
        // Disabling the control that has the focus would leave the keyboard nowhere: its parent takes it.
        if (!bOn && ::GetFocus() == m_pOther->m_hWnd)
            ::SetFocus(::GetParent(m_pOther->m_hWnd));
        m_pOther->EnableWindow(bOn);
    }
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck)
{
    if (m_pMenu) {
        if (MenuItemIsTarget())
            ::CheckMenuItem(m_pMenu->m_hMenu, m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
        return;
    }
    if (!m_pOther || !m_pOther->m_hWnd)
        return;
    if (m_pOther->SendMessage(WM_GETDLGCODE) & kDlgcButton)
        m_pOther->SendMessage(kBmSetCheck, static_cast<WPARAM>(nCheck));
}

void CCmdUI::SetRadio(BOOL bOn)
{
    if (m_pMenu) {
        if (!MenuItemIsTarget())
            return;
        MENUITEMINFO info {};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_STATE;
        if (!::GetMenuItemInfo(m_pMenu->m_hMenu, m_nIndex, TRUE, &info))
            return;
        info.fType = bOn ? (info.fType | MFT_RADIOCHECK) : (info.fType & ~static_cast<UINT>(MFT_RADIOCHECK));
        info.fState = bOn ? (info.fState | MFS_CHECKED) : (info.fState & ~static_cast<UINT>(MFS_CHECKED));
        ::SetMenuItemInfo(m_pMenu->m_hMenu, m_nIndex, TRUE, &info);
        return;
    }
    SetCheck(bOn ? 1 : 0);
}

void CCmdUI::SetText(LPCTSTR lpszText)
{
    if (m_pMenu) {
        if (!MenuItemIsTarget() || !lpszText)
            return;
        MENUITEMINFO info {};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_STRING;
        info.dwTypeData = const_cast<LPTSTR>(lpszText);
        ::SetMenuItemInfo(m_pMenu->m_hMenu, m_nIndex, TRUE, &info);
        return;
    }
    if (m_pOther && m_pOther->m_hWnd)
        AfxSetWindowText(m_pOther->m_hWnd, lpszText);
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    if (!pTarget || m_nID == 0 || LOWORD(m_nID) == 0xFFFF)
        return TRUE; // separators and invalid ids are not updated

    m_bEnableChanged = FALSE;
    const BOOL handled = pTarget->OnCmdMsg(m_nID, static_cast<int>(CN_UPDATE_COMMAND_UI), this, nullptr);
    // An update handler that set only the check still leaves the enabled state to the command handler's presence.
    if (bDisableIfNoHndler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info {};
        const BOOL hasHandler = pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info);
        Enable(hasHandler);
    }
    return handled;
}

void CCmdUI::UpdateMenu(HMENU hMenu, CCmdTarget* pTarget, BOOL bAutoMenuEnable)
{
    CCmdUI state;
    UpdateMenu(hMenu, pTarget, bAutoMenuEnable, state);
}

void CCmdUI::UpdateMenu(HMENU hMenu, CCmdTarget* pTarget, BOOL bAutoMenuEnable, CCmdUI& state)
{
    if (!pTarget || !::IsMenu(hMenu))
        return;
    CMenu* pMenu = CMenu::FromHandle(hMenu);
    state.m_pMenu = pMenu;
    state.m_nIndexMax = static_cast<UINT>(std::max(0, ::GetMenuItemCount(hMenu)));
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        const HMENU hSub = ::GetSubMenu(hMenu, static_cast<int>(state.m_nIndex));
        state.m_pSubMenu = hSub ? CMenu::FromHandle(hSub) : nullptr;
        BOOL autoDisable = FALSE;
        if (hSub) {
            // A submenu item with an id of its own is updated by that id (its handler may rebuild the submenu);
            // otherwise through the submenu's first item.
            state.m_nID = MenuItemOwnId(hMenu, state.m_nIndex);
            if (state.m_nID == 0) {
                state.m_nID = ::GetMenuItemID(hSub, 0);
                if (state.m_nID == 0 || state.m_nID == static_cast<UINT>(-1))
                    continue;
            }
        } else {
            state.m_nID = ::GetMenuItemID(hMenu, static_cast<int>(state.m_nIndex));
            if (state.m_nID == 0 || state.m_nID == static_cast<UINT>(-1))
                continue; // a separator
            autoDisable = bAutoMenuEnable && state.m_nID < 0xF000;
        }
        state.DoUpdate(pTarget, autoDisable);

        // A handler may have removed or added items: stay on the same item.
        const UINT count = static_cast<UINT>(std::max(0, ::GetMenuItemCount(hMenu)));
        if (count < state.m_nIndexMax) {
            const UINT removed = state.m_nIndexMax - count;
            state.m_nIndex = state.m_nIndex >= removed ? state.m_nIndex - removed : 0;
            while (state.m_nIndex < count && ::GetMenuItemID(hMenu, static_cast<int>(state.m_nIndex)) == state.m_nID)
                ++state.m_nIndex;
        }
        state.m_nIndexMax = count;
    }
}
