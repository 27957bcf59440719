// CGridHintWnd: a small bordered popup that shows one line next to the mouse (cell hints, the row or column a thumb
// is dragged to).
#pragma once

#include "afx/String.h"
#include "afx/Wnd.h"

class CFont;
class CGridWnd;

class CGridHintWnd : public CWnd {
public:
    // Registers "HintWnd" (background hBrush, or the info-tip colour) and creates the hidden popup; 0 on failure.
    int Create(CGridWnd* pGrid, HBRUSH hBrush = nullptr);
    void SetAlignment(WORD alignment) { m_wAlignment = alignment; }
    void SetHintFlags(WORD flags) { m_wFlags = flags; }
    void Hide() { ShowWindow(SW_HIDE); }
    void SetFont(CFont* pFont) { m_pFont = pFont; }
    void SetColors(COLORREF text, COLORREF back)
    {
        m_crText = text;
        m_crBack = back;
    }
    void SetText(LPCTSTR pszText, BOOL redraw = TRUE);
    LPCTSTR GetText() const { return m_strText; }
    // Places the hint by its alignment at (x, y) of the grid's client area, at least minWidth wide, kept inside the
    // grid, and shows it without taking the activation or the focus.
    void ShowAt(int x, int y, int minWidth = 0);
    void ShowIfHidden();

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

    CGridWnd* m_pGrid = nullptr;
    CString m_strText;
    COLORREF m_crText = 0;
    COLORREF m_crBack = RGB(255, 255, 224);
    WORD m_wAlignment = 1;
    WORD m_wFlags = 1;
    CFont* m_pFont = nullptr;
    int m_nLineHeight = 0;
};
