// CMenuToolTipWnd: the tooltip window every bitmap menu holds. Its fields and life are here; nothing creates its
// window or registers a tool yet, so it never shows.
#pragma once

#include "afx/GdiObject.h"
#include "afx/String.h"
#include "afx/Wnd.h"

#include <memory>
#include <vector>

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

protected:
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
};
