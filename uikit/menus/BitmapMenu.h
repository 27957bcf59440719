// CUIBitmapMenu: an owner-drawn pop-up menu that the frame menu manager has taken over. Each item carries a
// MenuItemData record (image and full text); the menu measures and draws its items through the current menu
// painter, so a pop-up shows tool-bar images beside their commands, texts and shortcut texts in columns, check
// marks, separators and the expand item of recently-used menus.
#pragma once

#include "afx/Geometry.h"
#include "afx/Menu.h"
#include "afx/String.h"
#include "resources/resource.h"
#include "uikit/menus/FrameMenuManager.h"
#include "uikit/menus/MenuToolTipWnd.h"
#include "uikit/toolbars/DragDropTarget.h"

#include <map>
#include <memory>
#include <vector>

class CDC;
class CToolBar;
class CMenuSkin;
class CWnd;

// Notification code and operations of the customisation notifications (WM_NOTIFY to the notification window).
constexpr UINT kMenuCustomizeNotify = 0x8072;
enum MenuCustomizeOperation : int {
    // Consecutive codes from ID_MENU_CUSTOMIZE_FIRST to ID_MENU_CUSTOMIZE_LAST (resources/resource.h).
    kMenuCustomizeItemChanged = ID_MENU_CUSTOMIZE_FIRST,
    kMenuCustomizeDeleteDragged,
    kMenuCustomizeInsertDropped,
    kMenuCustomizeInsertPosChanged,
    kMenuCustomizeDelete,
    kMenuCustomizeAppearance,
    kMenuCustomizeSeparatorBefore,
    kMenuCustomizeSeparatorAfter,
    kMenuCustomizeRecentlyUsed,
};
static_assert(kMenuCustomizeRecentlyUsed == ID_MENU_CUSTOMIZE_LAST);

struct MenuCustomizeNotify {
    NMHDR hdr;
    int nOperation;
};

// The colours the Office painters drew for one pop-up window's shadow, with the geometry they were drawn for.
struct MenuShadowCache {
    HWND hWnd = nullptr;
    CRect rcWindow;               // the window rectangle the colours belong to
    std::vector<COLORREF> colors; // empty until the first frame paint records them
};

class CUIBitmapMenu : public CMenu {
    DECLARE_DYNAMIC(CUIBitmapMenu)
public:
    CUIBitmapMenu();
    ~CUIBitmapMenu() override;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

    // The current skin's menu painter, else a private Classic painter shared by every bitmap menu.
    static CMenuSkin* GetMenuSkin();

    // Widest image, label and shortcut text and the text height, from the items as they are now.
    void CalcExtents();
    void AddItemData(MenuItemData* pData);
    // The command-UI pass of a popup: texts set by update handlers of owner-drawn items go into their records.
    void UpdateMenuCmdUI(CWnd* pTarget, UINT nIndex, BOOL bSysMenu);
    // The item at a point of the popup's client area, -1 below the last; *pUpperHalf TRUE at or above its middle.
    int HitTestItem(CPoint point, BOOL* pUpperHalf = nullptr);
    int SetCustomizeItem(int nItem);
    int GetCustomizeItem() const { return m_nCustomizeItem; }
    int SetDropInsertPos(int nPos);
    void Refresh();
    LRESULT SendCustomizeNotify(int nOperation);
    // Answers one DDM_DRAGENTER, DDM_DRAGOVER, DDM_DRAGLEAVE or DDM_DROP block of the window showing the menu with
    // the operation of the same name; FALSE (unanswered) for other messages.
    BOOL OnDragMessage(UINT message, OleDropTargetParams* pParams);
    BOOL IsPopupItem(UINT nID);

    virtual BOOL IsCustomizable() { return m_bCustomizable; }
    virtual BOOL ShowCustomizeMenu(int nItem, int x, int y);
    virtual CWnd* GetPopupWnd() { return m_pPopupWnd; }
    // Lays the live popup window out again and repaints it (after the items or their look changed).
    void RelayoutPopupWnd();
    // The library's window showing this menu (null: none).
    void SetPopupWnd(CWnd* pWnd) { m_pPopupWnd = pWnd; }
    // The drop source of drags out of this menu, its owner set to pOwner (the popup window, or null).
    virtual CDragDropSource* GetDropSource(CWnd* pOwner);
    // The drop target the window showing this menu registers; its DDM_ messages go to OnDragMessage.
    virtual CDragDropTarget* GetDropTarget() { return &m_dropTarget; }
    // Drags the item at nPos out as a command button; a move (or a drop nowhere once the drag has left the menu)
    // deletes it here.
    virtual void BeginDragItem(int nPos);
    virtual void CalcItemLayout(UINT nState, const MenuCommandImage* pImage, const CRect& rcItem, CRect* pButton,
        CRect* pImageRect, CRect* pText, CRect* pShortcut);
    virtual void DrawBackground(CDC* pDC, UINT nState, const MenuCommandImage* pImage, const CRect& rcItem,
        const CRect& rcButton);
    virtual void DrawButton(CDC* pDC, UINT nState, const MenuCommandImage* pImage, const CRect& rcButton);
    virtual void DrawImage(CDC* pDC, UINT nState, const MenuCommandImage* pImage, const CRect& rcImage);
    virtual void DrawText(CDC* pDC, UINT nState, CString strText, const CRect& rcText, const CRect& rcShortcut);
    virtual void DrawSeparator(CDC* pDC, const CRect& rcItem);
    virtual void DrawCustomizeFrame(CDC* pDC, const CRect& rcItem);
    virtual void DrawInsertMark(CDC* pDC, const CRect& rcItem, BOOL bBefore);
    virtual void DrawSubmenuItem(CDC* pDC, UINT nState, CString strText, const MenuCommandImage* pImage,
        const CRect& rcItem, const CRect& rcButton, const CRect& rcText, const CRect& rcShortcut);
    virtual void DrawExpandItem(CDC* pDC, const CRect& rcGlyph, UINT nState);
    // Drops of command buttons, points in the client coordinates of the window showing the menu. Nothing is
    // accepted unless the menu is customisable.
    virtual DROPEFFECT OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual DROPEFFECT OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual void OnDragLeave();
    virtual BOOL OnDrop(COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point);
    // Inserts the records of a command-button drag block at nPos; FALSE for a malformed block (nothing inserted).
    virtual BOOL InsertDroppedItems(HGLOBAL hData, HMENU hMenu, int nPos);
    // Only the items of a command-button block put into hMenu at nPos (submenus made for its submenu records);
    // FALSE for a truncated or foreign block, which inserts nothing.
    static BOOL InsertDroppedBlock(HGLOBAL hData, HMENU hMenu, int nPos);
    virtual void OnCustomizeDelete();
    virtual void OnCustomizeAppearance();
    virtual void OnCustomizeSeparatorBefore();
    virtual void OnCustomizeSeparatorAfter();
    virtual void OnCustomizeRecentlyUsed();
    // Runs the customisation command nID (an id of the context menu); FALSE for any other id.
    BOOL RunCustomizeCommand(UINT nID);

    int GetImageWidth() const { return m_nImageWidth; }
    int GetTextHeight() const { return m_nTextHeight; }
    int GetShortcutWidth() const { return m_nShortcutWidth; }
    int GetTextWidth() const { return m_nTextWidth; }
    BOOL IsCustomizeMode() const { return m_bCustomizeMode; }
    int GetDropInsertPos() const { return m_nDropInsertPos; }
    BOOL IsDraggingOut() const { return m_bDraggingOut; }
    const CRect& GetButtonRect() const { return m_rcButton; }
    void SetButtonRect(const CRect& rect) { m_rcButton = rect; }
    std::vector<std::unique_ptr<MenuShadowCache>>& GetShadowCaches() { return m_shadowCaches; }
    int GetItemDataCount() const { return static_cast<int>(m_itemData.size()); }

    // A popup's size: the widest measured item plus 18 by the measured heights plus 6 (a menu that is not a bitmap
    // menu counts 17 for an item of unknown height, 8 for a separator).
    static CSize CalcPopupSize(CMenu* pMenu);
    // One item's measured size (the defaults above for a menu that is not a bitmap menu).
    static CSize MeasurePosition(CMenu* pMenu, int nPos);
    // Where a popup dropped from a button (screen rectangle) of a bar with style dwBarStyle goes, inside the
    // monitor nearest the button: the point and TrackPopupMenu flags; the result is the side of the button the
    // popup lies on (kPopupBelow, kPopupRight, kPopupLeft or kPopupAbove).
    static int CalcPopupPosition(CMenu* pMenu, const CRect& rcButton, DWORD dwBarStyle, CPoint* pPoint, UINT* pFlags);
    // Tracks this menu from the pressed (else the dropped-down) button of pBar, with the hook window over the
    // button while it is open; TrackPopupMenu's result.
    BOOL TrackPopupMenuFromButton(CToolBar* pBar, CWnd* pOwner, LPCRECT lpExclude = nullptr);

    // The bitmap menu whose pop-up window hWnd is, found through the window's menu; null for other windows.
    static CUIBitmapMenu* FromPopupWindow(HWND hWnd);
    // The shadow cache of a pop-up window in whichever bitmap menu holds it; null when none.
    static MenuShadowCache* FindShadowCache(HWND hWnd, CUIBitmapMenu** ppOwner = nullptr);

    // Filled by the frame menu manager.
    std::map<char, int> m_mnemonics;

protected:
    friend class CFrameMenuManager;
    // The longest item text read back from a menu.
    static constexpr int kMaxItemText = 300;
    static bool IsSeparatorId(UINT nID) { return nID == 0 || LOWORD(nID) == 0xFFFF; }
    // Items a user may customise: not the recent-file entries, and no command from 0xFF00 up unless it opens a
    // submenu.
    static bool IsCustomizableId(UINT nID, HMENU hSubMenu)
    {
        return !(nID >= 0xE110 && nID <= 0xE11F) && (nID < 0xFF00 || hSubMenu != nullptr);
    }
    void DeleteCustomizeItem();
    // The position of the item a draw request is for: its record's position when the record is where it was last
    // found, else the hit test of the item's middle.
    int ItemPositionOf(const DRAWITEMSTRUCT& dis);

    int m_nImageWidth = 0;
    int m_nTextHeight = 0;
    int m_nShortcutWidth = 0;
    int m_nTextWidth = 0;
    std::vector<std::unique_ptr<MenuItemData>> m_itemData;
    BOOL m_bCustomizable = FALSE;
    int m_nCustomizeItem = -1;
    BOOL m_bCustomizeMode = FALSE;
    HWND m_hWndNotify = nullptr;
    CDragDropSource m_dropSource;
    CDragDropTarget m_dropTarget;
    BOOL m_bDraggingOut = FALSE;
    BOOL m_bDragOver = FALSE;
    CWnd* m_pPopupWnd = nullptr; // the library's own popup window (CUIBitmapMenuPopupWnd), when one shows it
    int m_nDropInsertPos = -1;
    int m_nDraggedPos = -1;
    CRect m_rcButton;
    std::vector<std::unique_ptr<MenuShadowCache>> m_shadowCaches;
    CMenuToolTipWnd m_toolTip;
    std::map<ULONG_PTR, int> m_recordPositions; // item data -> position, a cache checked at each use
};

// The popup-menu window class of the program: the system's class with CS_SAVEBITS, without the system shadow, and
// every message through the current painter. Once per process; TRUE when the class can be read back.
BOOL RegisterMenuPopupClass(HINSTANCE hInstance);
LRESULT CALLBACK MenuPopupClassWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
