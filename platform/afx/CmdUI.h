// CCmdUI: one user-interface item asking the command targets for its state: a menu item (m_pMenu, by position
// m_nIndex), a control (m_pOther), or a bar's item through a derived class. ON_UPDATE_COMMAND_UI handlers receive
// it.
#pragma once

#include "win/wintypes.h"

class CCmdTarget;
class CMenu;
class CWnd;

class CCmdUI {
public:
    CCmdUI() = default;
    virtual ~CCmdUI() = default;

    UINT m_nID = 0;
    UINT m_nIndex = 0;           // the menu item's position, or the bar button's index
    CMenu* m_pMenu = nullptr;    // the menu holding the item (menus are updated by the frame's derived class)
    CMenu* m_pSubMenu = nullptr; // the popup the item opens
    CMenu* m_pParentMenu = nullptr;
    CWnd* m_pOther = nullptr;    // the control or bar being updated
    UINT m_nIndexMax = 0;
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;

    virtual void Enable(BOOL bOn = TRUE);
    virtual void SetCheck(int nCheck = 1); // 0 clear, 1 checked, 2 indeterminate
    virtual void SetRadio(BOOL bOn = TRUE);
    virtual void SetText(LPCTSTR lpszText);

    // The handler lets the next target in the route decide.
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Asks pTarget for the item's state; with bDisableIfNoHndler an item whose command nobody handles is disabled
    // (unless an update handler set the state). TRUE when an update handler answered.
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

    // Runs the update of every item of hMenu through pTarget, as the frame does when a menu opens. Items with a
    // submenu are updated by their own id when they have one, else by the first item of the submenu; they are
    // never disabled for want of a handler, and neither are system commands (0xF000 and above).
    static void UpdateMenu(HMENU hMenu, CCmdTarget* pTarget, BOOL bAutoMenuEnable);
    // The same pass with a command-UI object of the caller's class (one that stores texts its own way).
    static void UpdateMenu(HMENU hMenu, CCmdTarget* pTarget, BOOL bAutoMenuEnable, CCmdUI& state);

private:
    // The item's own id when the menu item at m_nIndex is the one being updated (not routed through its submenu).
    BOOL MenuItemIsTarget() const;
};
