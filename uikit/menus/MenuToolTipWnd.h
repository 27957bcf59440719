// CMenuToolTipWnd: a tooltip window of the library. It shows the text of a tool (a rectangle of a window) after the
// mouse has rested on it for the timer period, keeps it up for the display time, draws in tooltip colours or colours
// chosen per tool, and switches between a short and an extended text (the parts before and after a carriage return)
// when the tip is clicked. Every bitmap menu holds one; nothing in the program creates its window or adds a tool.
#pragma once

#include "afx/GdiObject.h"
#include "afx/String.h"
#include "afx/Wnd.h"

#include <memory>
#include <vector>

// What the hit test reports of a tool.
struct MenuToolInfo {
    UINT cbSize = sizeof(MenuToolInfo);
    UINT uFlags = 0;
    HWND hWnd = nullptr;
    UINT_PTR uId = 0;
    RECT rect {};
    HINSTANCE hInstance = nullptr;
    LPCTSTR lpszText = nullptr; // (LPCTSTR)-1 for a tool that asks its owner
    LPARAM lParam = 0;
    int nMaxWidth = 0;
    COLORREF crText = 0xFF000000;
    COLORREF crBackground = 0xFF000000;
};

// One tool: a rectangle of a window and the text shown for it.
struct MenuToolTipTool {
    virtual ~MenuToolTipTool() = default;
    UINT uFlags = 0;
    HWND hWnd = nullptr;
    UINT_PTR uId = 0;
    RECT rect {};
    LPARAM lTextSource = -1; // -1: ask the owner with a notification; otherwise the stored text
    CString strText;
    int nMaxWidth = 0;       // 0: as wide as the widest line
    COLORREF crText = 0xFF000000;
    COLORREF crBackground = 0xFF000000;
    LPARAM lParam = 0;
};

class CMenuToolTipWnd : public CWnd {
public:
    CMenuToolTipWnd();
    ~CMenuToolTipWnd() override;
    CMenuToolTipWnd(const CMenuToolTipWnd&) = delete;
    CMenuToolTipWnd& operator=(const CMenuToolTipWnd&) = delete;

    int GetToolCount() const { return static_cast<int>(m_tools.size()); }

    // The tip's window, hidden, for tools in pOwner's client coordinates.
    BOOL Create(CWnd* pOwner);
    // A tool of hWnd (a window of the owner's or the owner itself): its rectangle in hWnd's client coordinates and
    // its text, null to ask the owner (TTN_NEEDTEXTA) each time. Colours CLR_DEFAULT take the tooltip colours.
    BOOL AddTool(HWND hWnd, UINT_PTR uId, const RECT& rect, LPCTSTR lpszText, int nMaxWidth = 0,
        COLORREF crText = 0xFF000000, COLORREF crBackground = 0xFF000000);
    BOOL RemoveTool(HWND hWnd, UINT_PTR uId);
    // Mouse messages of the tools' windows: a move onto a tool starts the show delay (timer 1).
    void RelayEvent(const MSG* pMsg);

    BOOL HitTest(HWND hWnd, CPoint point, MenuToolInfo* pInfo = nullptr);
    MenuToolTipTool* ToolFromPoint(CPoint point);
    BOOL IsCursorOverTool(MenuToolTipTool* pTool);
    CString GetToolText(MenuToolTipTool* pTool);
    static CString GetTextField(const CString& strText, int nIndex, TCHAR chSeparator);
    void ShowTip(CPoint point, BOOL bExtended);
    void HideTip();
    BOOL SetLogFont(const LOGFONT* pLogFont, BOOL bRedraw);
    static const LOGFONT* GetSystemTipFont();
    virtual CRect AdjustTipPosition(CPoint point, MenuToolTipTool* pTool, const CRect& rcSize);
    virtual CRect CalcTipSize(const CString& strText, MenuToolTipTool* pTool, int nMaxWidth);

    MenuToolTipTool* GetCurrentTool() const { return m_pCurrentTool; }
    BOOL IsExtendedMode() const { return m_bExtendedMode; }
    BOOL HasExtendedText() const { return m_bHasExtendedText; }
    BOOL IsHidden() const { return m_bHidden; }
    BOOL IsSystemFont() const { return m_bSystemFont; }
    // The text last shown, as reduced for the mode.
    const CString& GetShownText() const { return m_strShown; }
    // The marker drawn beside an extended text: 1 pointing right ("more"), -1 pointing left ("back"), 0 none.
    int GetMarkerDirection() const { return m_bHasExtendedText ? (m_bExtendedMode ? -1 : 1) : 0; }

protected:
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnDestroy();
    afx_msg void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetFont(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    CWnd* m_pOwner = nullptr;
    CRect m_rcMargins { 2, 2, 3, 3 };
    int m_nReserved = 0;
    CPoint m_ptOffset { 0, 20 };
    CFont m_font;
    LOGFONT m_logFont {};
    UINT m_nFormat = 0x0A50; // word break, expand tabs, external leading, no prefix
    BOOL m_bSystemFont = TRUE;
    MenuToolTipTool* m_pCurrentTool = nullptr;
    UINT m_nTimerPeriod = 500;
    UINT m_nDisplayTime = 5000;
    UINT m_nElapsed = 0;
    UINT m_nSecondDelay = 500;
    BOOL m_bEnabled = TRUE;
    BOOL m_bHidden = FALSE;
    BOOL m_bHasExtendedText = FALSE;
    BOOL m_bExtendedMode = FALSE;
    COLORREF m_crDefaultText = 0xFF000000;
    COLORREF m_crDefaultBackground = 0xFF000000;
    HWND m_hWndPrevFocus = nullptr;
    std::vector<std::unique_ptr<MenuToolTipTool>> m_tools;
    CString m_strShown;
};
