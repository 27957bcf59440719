// CFrameMenuManager: the manager of one frame window's menus. It subclasses the frame and, whenever the frame opens
// a pop-up, wraps it in a CUIBitmapMenu whose items are owner-drawn by the current menu painter; commands with a
// button on one of the frame's tool bars show that button's image. It also keeps recently-used menus: items marked
// rarely used are left out of a pop-up until its expand item brings them back. The managers of all frames are found
// by the frame's window handle.
#pragma once

#include "afx/ImageList.h"
#include "afx/Object.h"
#include "afx/String.h"
#include "win/menu.h"
#include "win/window.h"

#include <map>
#include <memory>
#include <set>
#include <vector>

class CArchive;
class CFrameWnd;
class CMenu;
class CUIBitmapMenu;

// The picture of one command in the menus: an image of a list the manager owns.
struct MenuCommandImage {
    CImageList* pImageList = nullptr; // not owned by the record
    int nImage = 0;
    int nCheckMark = 0;  // 1: the command has no picture of its own and shows a check mark
    int nHotImage = -1;  // index of the hot picture in the same list, -1 when none
};

// The item data of an owner-drawn item: its picture and its full text (label, tab, shortcut text).
struct MenuItemData {
    MenuCommandImage* pImage = nullptr; // the manager's record
    CString strText;
};

// An item taken out of a wrapped menu while rarely used items are hidden; a submenu item holds a deep copy.
struct HiddenMenuItem {
    int nPos = 0;
    MENUITEMINFO info {};
    CString strText;
};

// One pop-up of the current menu loop, outermost first.
struct OpenPopupEntry {
    HMENU hMenu = nullptr;
    int x = 0;
    int y = 0;
};

// Messages between the frame and its manager.
constexpr UINT kMenuSaveRecentlyUsed = 0x8073;  // wParam root menu, lParam name
constexpr UINT kMenuLoadRecentlyUsed = 0x8074;  // wParam root menu, lParam name
constexpr UINT kMenuRecentlyUsedChanged = 0x8075; // to the frame when a command made items recently used
constexpr UINT kMenuExpandCommand = 0xFF56;      // the expand item of a pop-up with hidden items

class CFrameMenuManager : public CObject {
public:
    CFrameMenuManager();
    ~CFrameMenuManager() override;
    CFrameMenuManager(const CFrameMenuManager&) = delete;
    CFrameMenuManager& operator=(const CFrameMenuManager&) = delete;

    // FALSE when a frame is attached already or pFrame is null (or has no window); otherwise subclasses it.
    BOOL AttachFrame(CFrameWnd* pFrame);
    // Gives the frame its own window procedure back and forgets it; the former frame (null when none).
    CFrameWnd* DetachFrame();
    CFrameWnd* GetFrame() const { return m_pFrame; }
    // Rebuilds the pictures from the frame's tool bars (a later bar wins for a command on two bars). FALSE without
    // a frame.
    BOOL LoadToolBarImages();
    // Image 0 a check mark, image 1 a bullet: the bitmap resources when the ids are non-zero, else the frame
    // control glyphs; cx = cy = 0 takes the system's check-mark size.
    BOOL CreateCheckMarkImages(int cx, int cy, UINT nCheckID, UINT nBulletID);
    // Drops every picture and image list, then restores every wrapped menu.
    void Reset(BOOL bRestoreItems);

    // The picture of a command; null when it has none.
    const MenuCommandImage* LookupCommandImage(int nCommand) const;
    int GetCommandImageCount() const { return static_cast<int>(m_commandImages.size()); }
    // The list kept under a key ("1" for the first tool bar with images, "2" ...); null when none.
    CImageList* LookupImageList(LPCTSTR lpszKey) const;
    CImageList* GetCheckMarkImages() const { return m_checkMarks.get(); }
    // The key of a command's own image list: 0x7F, the key in decimal, then 0x80 (0x7F when bFlag).
    static CString MakeCommandImageKey(int nKey, BOOL bFlag);

    // The manager of a frame window, null when it has none.
    static CFrameMenuManager* FromHandle(HWND hWnd);
    // The manager of the application's main window: the hooks and the menus find it there.
    static CFrameMenuManager* FromMainWindow();

    virtual LRESULT OnInitMenuPopup(CMenu* pMenu, UINT nIndex, BOOL bSysMenu);
    // The bitmap menu of a popup, wrapping it (and preparing its items) when it is not one yet; null for a menu
    // another menu object owns.
    CUIBitmapMenu* WrapMenu(HMENU hMenu);
    virtual LRESULT OnMenuChar(UINT nChar, UINT nFlags, CMenu* pMenu);
    virtual BOOL OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    virtual void PrepareMenuItems(CUIBitmapMenu* pMenu, BOOL bNewlyWrapped);
    virtual void RestoreMenu(CUIBitmapMenu* pMenu, BOOL bRestoreItems);
    virtual void EnableRecentlyUsed(BOOL bEnable);
    virtual BOOL HideCommand(UINT nID);
    virtual BOOL HideSubmenu(HMENU hMenu);
    virtual BOOL ShowCommand(UINT nID);
    virtual BOOL ShowSubmenu(HMENU hMenu);
    virtual BOOL SaveHiddenCommands(CArchive& ar);
    virtual BOOL LoadHiddenCommands(CArchive& ar);
    virtual BOOL SaveHiddenSubmenus(HMENU hRoot, CArchive& ar);
    virtual BOOL LoadHiddenSubmenus(HMENU hRoot, CArchive& ar);

    BOOL IsRecentlyUsedEnabled() const { return m_bRecentlyUsed; }
    BOOL IsCommandShown(UINT nID) const { return m_hiddenCommands.count(nID) == 0; }
    BOOL IsSubmenuShown(HMENU hMenu) const { return m_hiddenSubmenus.count(hMenu) == 0; }
    void HideItem(CMenu* pMenu, int nPos);
    void ShowItem(CMenu* pMenu, int nPos);
    BOOL IsItemShown(CMenu* pMenu, int nPos) const;
    BOOL SaveRecentlyUsedState(HMENU hRoot, LPCTSTR lpszSection);
    BOOL LoadRecentlyUsedState(HMENU hRoot, LPCTSTR lpszSection);

    // Customisation: the program never switches it on; tests do.
    void SetCustomizeMode(BOOL bOn) { m_bCustomizeMode = bOn; }
    BOOL IsCustomizeMode() const { return m_bCustomizeMode; }
    void SetCustomizeNotifyWindow(HWND hWnd) { m_hWndCustomizeNotify = hWnd; }
    // A menu made by the library (copies of hidden submenus, submenus from dropped data), destroyed with the manager.
    void AddCreatedMenu(HMENU hMenu) { m_createdMenus.push_back(hMenu); }

    int GetWrappedMenuCount() const { return static_cast<int>(m_wrappedMenus.size()); }
    BOOL AreHooksInstalled() const;

protected:
    // Every message of the frame; the frame's own procedure answers it first.
    virtual LRESULT WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

private:
    static LRESULT CALLBACK FrameMenuManagerWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK MenuMouseHookProc(int nCode, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK MenuKeyboardHookProc(int nCode, WPARAM wParam, LPARAM lParam);

    MenuCommandImage* CommandImageFor(int nKey);
    void PruneOpenPopups();
    void OnPopupInit(HMENU hMenu, UINT nIndex, BOOL bSysMenu);
    void OnPopupSelect(HMENU hMenu);
    void OnExpand();
    void OnCommandChosen(UINT nID);
    void RemoveHooks();
    HMENU CopyPopupMenu(HMENU hMenu);
    void DropDeadWrappers();
    CUIBitmapMenu* FindOrWrap(HMENU hMenu, BOOL* pbNewlyWrapped);
    CUIBitmapMenu* FindWrapper(HMENU hMenu) const;
    // The item a mouse hook sees under the cursor in a known popup: its depth in the open-popup stack, or -1.
    int StackIndexOfWindow(HWND hWnd) const;
    HWND PopupWindowOf(HMENU hMenu) const;

    std::map<CString, std::unique_ptr<CImageList>> m_imageLists;
    std::map<int, MenuCommandImage> m_commandImages;
    CFrameWnd* m_pFrame = nullptr;
    HWND m_hWndFrame = nullptr;
    WNDPROC m_pfnOldWndProc = nullptr;
    std::unique_ptr<CImageList> m_checkMarks;
    BOOL m_bCustomizeMode = FALSE;
    HWND m_hWndCustomizeNotify = nullptr;
    std::vector<CUIBitmapMenu*> m_wrappedMenus; // owned
    BOOL m_bRecentlyUsed = TRUE;
    std::set<UINT> m_hiddenCommands;
    std::set<HMENU> m_hiddenSubmenus;
    std::map<CUIBitmapMenu*, std::vector<HiddenMenuItem>> m_hiddenItems;
    std::vector<OpenPopupEntry> m_openPopups;
    BOOL m_bInMenuLoop = FALSE;
    int m_nDepth = 0;
    std::map<HMENU, HWND> m_popupWindows;
    std::vector<HMENU> m_createdMenus;
    BOOL m_bShowAll = FALSE;
};
