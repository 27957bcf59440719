// The windows a bitmap menu uses besides the system's popup-menu windows: the small hook window laid over the
// tool-bar button a popup drops from (the menu painter draws the joint on it), and a window that shows a bitmap
// menu itself with the mouse side of menu customisation.
#pragma once

#include "afx/GdiObject.h"
#include "afx/Wnd.h"

#include <vector>

class CToolBar;
class CUIBitmapMenu;

// Side flags of a popup against its button.
constexpr int kPopupBelow = 1;
constexpr int kPopupRight = 2;
constexpr int kPopupLeft = 4;
constexpr int kPopupAbove = 8;

class CMenuPopupHookWnd : public CWnd {
public:
    CMenuPopupHookWnd(CToolBar* pBar, int nButton, int nSide) : m_pBar(pBar), m_nButton(nButton), m_nSide(nSide) { }

    CToolBar* GetToolBar() const { return m_pBar; }
    int GetButtonIndex() const { return m_nButton; }
    int GetSide() const { return m_nSide; }

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    CToolBar* m_pBar;
    int m_nButton;
    int m_nSide;
};

// A window that shows a bitmap menu itself, item by item, with the mouse side of menu customisation: a press selects
// the item to customise (held 200 ms it drags the item away), a right click opens the item's context menu, whose
// commands come back here and run on the menu.
class CUIBitmapMenuPopupWnd : public CWnd {
    DECLARE_DYNAMIC(CUIBitmapMenuPopupWnd)
public:
    CUIBitmapMenuPopupWnd();
    ~CUIBitmapMenuPopupWnd() override;

    // Shows pMenu at a screen point: the items are laid out from their measured sizes, the menu's popup window
    // becomes this one and the window takes the menu's drops.
    BOOL Create(CUIBitmapMenu* pMenu, CPoint ptScreen, CWnd* pOwner);

    virtual CUIBitmapMenu* GetBitmapMenu() { return m_pMenu; }
    // Called on a submenu's popup window before its item is dragged away: the window closes, since a move takes
    // the submenu with the item.
    virtual void PrepareForDrag();
    // Lays the items out again from their measured sizes and repaints.
    virtual void Relayout();
    virtual LRESULT OnDragEnterMessage(WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnDragOverMessage(WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnDragLeaveMessage(WPARAM wParam, LPARAM lParam);
    virtual LRESULT OnDropMessage(WPARAM wParam, LPARAM lParam);

    void RedrawItem(int nIndex);
    void CreateMenuFont();
    int GetItemCount() const { return m_nItems; }
    CRect GetItemRect(int nIndex) const;
    BOOL IsDragTimerRunning() const { return m_nDragTimer != 0; }

protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnPaint();
    afx_msg void OnNcPaint();
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
    afx_msg void OnDestroy();
    afx_msg BOOL OnCustomizeCommand(UINT nID);
    afx_msg LRESULT OnDragMessage(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    BOOL IsCustomizing();
    // The hit item of a client point, -1 outside the items.
    int HitItem(CPoint point);

    CUIBitmapMenu* m_pMenu = nullptr;
    std::vector<RECT> m_itemRects;
    int m_nItems = 0;
    CFont m_font;
    UINT_PTR m_nDragTimer = 0;
};
