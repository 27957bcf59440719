// OrlimMenu: a menu whose items are owner-drawn from item records (OrlimMenuItem) the menu keeps beside its items,
// so texts survive the owner-draw flag and mnemonics still work. The window that shows the menu forwards
// WM_MEASUREITEM, WM_DRAWITEM and WM_MENUCHAR to the static handlers below, which answer for known menus only.
#pragma once

#include "afx/ImageList.h"
#include "afx/Menu.h"
#include "afx/String.h"

#include <memory>
#include <vector>

class OrlimMenuItem {
public:
    OrlimMenuItem(LPCTSTR lpszText, UINT nFlags, UINT_PTR nID);

    CString m_strText;      // UTF-8, with its "&" mnemonic and a "\t" before the accelerator text
    int m_nImage = -1;      // in the class-wide image list; -1 none
    int m_nCheckImage = -1; // drawn instead of the check mark when checked
    int m_nGrayImage = -1;  // drawn when grayed
    UINT m_nFlags = 0;      // MF_ flags: MF_POPUP, MF_SEPARATOR, MF_OWNERDRAW ...
    UINT_PTR m_nID = 0;     // the command, or the sub-menu's handle for a pop-up
    BOOL m_bSynchronised = FALSE;
    int m_nWidth = 0;       // measured, 0 until then
    int m_nHeight = 0;

    BOOL IsSeparator() const { return (m_nFlags & MF_SEPARATOR) != 0; }
    BOOL IsPopup() const { return (m_nFlags & MF_POPUP) != 0; }
};

class OrlimMenu : public CMenu {
    DECLARE_DYNCREATE(OrlimMenu)
public:
    OrlimMenu() = default;
    ~OrlimMenu() override;
    OrlimMenu(const OrlimMenu&) = delete;
    OrlimMenu& operator=(const OrlimMenu&) = delete;

    // Load or create, then make every item owner-drawn.
    BOOL LoadMenu(UINT nIDResource);
    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    // Takes a menu built elsewhere (it is destroyed with this object) and synchronises it.
    BOOL Attach(HMENU hMenu);
    // Both drop the records with the handle, so a menu attached later starts afresh.
    HMENU Detach();
    BOOL DestroyMenu();

    // Adds an item with its record; with MF_OWNERDRAW the record is the item's data.
    BOOL AppendODMenu(LPCTSTR lpszText, UINT nFlags, UINT_PTR nID, int nImage = -1);
    // Replaces the record and the item of command nID (searched depth first); FALSE when no item has it.
    BOOL ModifyODMenu(LPCTSTR lpszText, UINT nID, UINT nFlags = MF_OWNERDRAW, int nImage = -1);

    // Matches the records to the menu's items position by position, makes every item owner-drawn, and drops the
    // records of items no longer there; sub-menus likewise.
    void Synchronize();

    // The record of command nID in this menu or its sub-menus, depth first; the menu holding it in ppMenu.
    OrlimMenuItem* FindItem(UINT nID, OrlimMenu** ppMenu = nullptr, int* pPosition = nullptr);
    int GetRecordCount() const { return static_cast<int>(m_records.size()); }
    OrlimMenuItem* GetRecord(int nIndex) const;
    // The object of the pop-up at nPos, NULL when that item opens none.
    OrlimMenu* GetSubOrlimMenu(int nPos) const;

    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    // Class-wide: the menus known, the shared image list, and the handlers a window forwards to.
    static OrlimMenu* FromKnownHandle(HMENU hMenu);
    static CImageList& ImageList();
    // The WM_MENUCHAR answer for a known pop-up: MNC_EXECUTE for the first item whose text holds "&" and the
    // character (any case), else 0.
    static LRESULT OnMenuChar(UINT nChar, UINT nFlags, HMENU hMenu);
    // TRUE when the item belongs to a known menu and was measured or drawn.
    static BOOL OnMeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    static BOOL OnDrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    // For the window a known menu shows for, from its WindowProc: WM_MEASUREITEM, WM_DRAWITEM and WM_MENUCHAR of
    // known menus are answered here (TRUE, the answer in *pResult); anything else is left to the window.
    static BOOL OnOwnerMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

private:
    OrlimMenuItem* MatchRecord(UINT type, UINT_PTR nID) const;
    OrlimMenuItem* NewRecord(HMENU hMenu, int nPos, UINT type, UINT state, UINT_PTR nID);
    void Know();
    void Forget();
    void DropRecords();
    BOOL OwnsRecord(const OrlimMenuItem* pItem) const;

    std::vector<std::unique_ptr<OrlimMenuItem>> m_records;  // in menu order after a synchronisation
    std::vector<std::unique_ptr<OrlimMenu>> m_subMenus;      // objects of the pop-ups; their handles are the menu's
};
