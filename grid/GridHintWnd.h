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

protected:
    CGridWnd* m_pGrid = nullptr;
    CString m_strText;
    COLORREF m_crText = 0;
    COLORREF m_crBack = RGB(255, 255, 224);
    WORD m_wAlignment = 1;
    WORD m_wFlags = 1;
    CFont* m_pFont = nullptr;
    int m_nLineHeight = 0;
};
