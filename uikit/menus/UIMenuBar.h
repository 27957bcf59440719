// CUIMenuBar: a cool tool bar that stands in for a frame's menu bar. Each top-level item of its menu is a drop-down
// button (command id = position + 1); a click drops the item's popup from the button as a bitmap menu while the
// frame gets the menu-loop messages of a real menu bar. With a maximised MDI child the bar shows the child's icon,
// which opens the child's system menu, and the child's minimise, restore and close buttons. The keyboard reaches the
// bar through its frame: Alt alone or F10 (SC_KEYMENU without a letter) selects the first item, Alt+letter drops
// the item of that mnemonic; arrows, Enter, Down and Esc then work on the bar.
#pragma once

#include "afx/GdiObject.h"
#include "uikit/toolbars/UICoolToolBar.h"

#include <map>
#include <set>

class CDocTemplate;
class CFrameWnd;

// Posted to the bar to drop a position (wParam); queued copies collapse to the last.
constexpr UINT WM_MENUBAR_DROPPOSITION = 0x808D;

// The bar's own CTBN_CUSTOMIZE operations. In customisation mode a position's popup is not tracked: the receiver is
// handed the popup and where it would open (MENUBARPOPUP). A menu item about to be dragged off the bar is announced.
// They are codes of the notification only, never commands, and a receiver sees their numbers.
constexpr int ID_MENUBAR_CUSTOMIZE_POPUP = 0x808E;
constexpr int ID_MENUBAR_BEGIN_DRAG = 0x808F;

struct MENUBARPOPUP {
    HMENU hMenu;
    UINT nFlags; // TrackPopupMenu's flags
    int x;
    int y;
};

class CUIMenuBar : public CUICoolToolBar {
    DECLARE_DYNAMIC(CUIMenuBar)
public:
    // Hit-test answers besides a button index.
    enum HitCode { hitIcon = -5, hitClose = -4, hitRestore = -3, hitMinimize = -2, hitNone = -1 };
    enum HitKind { hitClient, hitScreen, hitWindow };

    CUIMenuBar();
    ~CUIMenuBar() override;

    // Creates the bar at the top of pFrame, which gets the menu-loop messages and the commands.
    BOOL CreateMenuBar(CFrameWnd* pFrame, UINT nID = AFX_IDW_TOOLBAR + 0x10);
    // Shows hMenu (not owned): one button per top-level item. Null empties the bar.
    BOOL SetMenu(HMENU hMenu);
    HMENU GetMenu() const { return m_hMenu; }
    // Names the saved state of a document template's shared menu.
    void SetMenuTemplate(HMENU hMenu, CDocTemplate* pTemplate) { m_templates[hMenu] = pTemplate; }

    // Customisation. In customisation mode a press held for 200 ms drags the item off the bar (TBN_BEGINDRAG, as
    // the bar sends it to its parent); a command button or menu item dropped on the bar becomes a top-level item
    // there, and what cannot be one (a separator, a command the menu already shows there) is refused. Deleting a button (TB_DELETEBUTTON, as the bar's Delete and a drag off the bar do) removes its
    // top-level item from the menu, moving one (TB_MOVEBUTTON) moves the item, and either marks the menu changed.
    BOOL IsMenuChanged(HMENU hMenu) const { return m_changedMenus.count(hMenu) != 0; }
    // Marks a menu changed by customisation the bar does not see (items dragged into or out of its popups), so
    // that the next save writes it.
    void SetMenuChanged(HMENU hMenu)
    {
        if (hMenu != nullptr)
            m_changedMenus.insert(hMenu);
    }
    // The profile section of a menu's saved state: "Menu_" and the class name of its template's first document.
    CString GetMenuSection(HMENU hMenu) const;
    // A changed menu of a bar customisable by its own drag and drop goes to its section ("MenuItems" with
    // "MenuDataSize"), and the frame is sent 0x8073 to save the menu's recently-used state beside it; TRUE when saved.
    BOOL SaveMenuState();
    // Reads the bar's menu back from its section, then has the frame load its recently-used state (0x8074). A
    // missing or damaged state is refused (FALSE) and leaves the menu as it is.
    BOOL LoadMenuState();

    CString GetItemText(int nPos) const;
    // The rectangle of a position in client coordinates; the item count means the MDI child's icon (window
    // coordinates moved to the client's).
    virtual BOOL GetPositionRect(int nPos, CRect* pRect);
    int HitTest(CPoint point, HitKind kind);

    // Keyboard mode: the bar holds the focus and a hot button. Switching on is refused (FALSE) while a popup of the
    // bar is open.
    BOOL SetKeyboardMode(BOOL bOn, int nPos);
    BOOL IsKeyboardMode() const { return m_bKeyboardMode; }
    // SC_KEYMENU as the frame receives it (lParam the letter, 0 for Alt alone or F10); TRUE when the bar took it.
    BOOL OnKeyMenu(LPARAM lParam);
    // Drops a position now (the handling of WM_MENUBAR_DROPPOSITION).
    void DropPosition(int nPos);

    int GetDroppedPosition() const { return m_nDropped; }
    int GetPressedCaptionButton() const { return m_nPressedCaption; }
    const CRect& GetCloseRect() const { return m_rcClose; }
    const CRect& GetRestoreRect() const { return m_rcRestore; }
    const CRect& GetMinimizeRect() const { return m_rcMinimize; }
    CFrameWnd* GetMenuFrame() const { return m_pFrame; }
    // The maximised active MDI child of the bar's frame, null when none.
    CWnd* GetMaximizedChild() const;
    // Reads the icon of the maximised child again (done at idle time).
    void UpdateMdiIcon();
    // The number of bars that keep the process-wide mouse hook installed.
    static int GetHookUsers();

    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    void GetExtraMargins(RECT* pMargins, DWORD dwMode) override;
    void DrawNonClientExtra(CDC* pDC, const RECT& rect) override;
    COleDataSource* CreateDragData(int nIndex) override;
    BOOL AcceptsDroppedButton(const CommandButtonDragData& record) override;
    BOOL InsertDropped(int nIndex, COleDataObject* pDataObject) override;
    BOOL IsDragTimerRunning() const { return m_nDragTimer != 0; }
    // A title's context menu offers only Delete: a title has no image, and separators have no place among them.
    BOOL ShowCustomizeMenu(int nIndex, CPoint point) override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnDropPosition(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnDropDown(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
    afx_msg void OnNcMouseMove(UINT nHitTest, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnDeleteButtonMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMoveButtonMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnInsertButtonMessage(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnBeginDragItem(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

private:
    static LRESULT CALLBACK MouseHookProc(int nCode, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK MenuFilterProc(int nCode, WPARAM wParam, LPARAM lParam);
    BOOL FilterMenuMessage(const MSG& msg);
    void EndTracking();
    void TellFrameMenuLoop(BOOL bEnter, int nPos, BOOL bSysMenu);
    void UpdateFont();
    void DrawCaptionButtons();
    // The caption button held down (hitNone: none), the bar laid out and the buttons painted to show it.
    void SetCaptionDown(int hit);
    void ReleaseFloatingButton();
    // The position whose item has the mnemonic ch, -1 when none.
    int MnemonicPosition(TCHAR ch) const;
    int ItemCount() const;
    // One button per top-level item of the menu, command id = position + 1.
    void RebuildButtons();
    // Button i stands for position i (command id i + 1) for every button and item.
    bool ButtonsFollowMenu() const;
    void RepaintVacated();

    HMENU m_hMenu = nullptr;
    int m_nDropped = -1;
    int m_nNext = -1;
    int m_nClosedByClick = -1;
    BOOL m_bReturnToKeyboard = FALSE;
    CFrameWnd* m_pFrame = nullptr;
    CRect m_rcClose;
    CRect m_rcRestore;
    CRect m_rcMinimize;
    int m_nPressedCaption = hitNone; // the caption button shown pressed
    int m_nCaptionDown = hitNone;     // the caption button the press began on
    BOOL m_bKeyboardMode = FALSE;
    int m_nKeyboardPos = -1;
    CFont m_font;
    std::map<HMENU, CDocTemplate*> m_templates;
    std::set<HMENU> m_changedMenus;
    bool m_bRebuilding = false; // the bar's own button changes touch no menu
    bool m_bHookUser = false;
    DWORD m_dwIconPressTime = 0; // when the icon was pressed to open the system menu
    UINT_PTR m_nDragTimer = 0; // runs from a customising press until the item is dragged off
    int m_nDragPos = -1;        // the button the press hit
    bool m_bTimerDrag = false;  // the TBN_BEGINDRAG on its way is the drag timer's
};
