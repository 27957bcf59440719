// CGridDropListBox: the list a drop-list cell type opens below a cell. It holds the capture while it has the focus,
// stores a chosen line's text in the cell after asking the grid, and destroys its own window when it loses the focus.
#pragma once

#include "grid/GridPane.h"

#include "afx/ListBox.h"

class CGridCellType;

class CGridDropListBox : public CListBox, public CGridPaneLink {
public:
    // The type that opened the list, its registered index, and its open-cell fields: the cell the list is for while
    // open, -1 after a choice, -2 when closed without one.
    void SetOpenCell(CGridCellType* pType, int typeIndex, int* pOpenCol, int* pOpenRow);
    // Stores the selected line's text in the open cell (the grid's notifications 102, 101, 103) and closes the list.
    void Choose();
    int IsOpen() const { return m_bOpen; }

protected:
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg UINT OnGetDlgCode();
    DECLARE_MESSAGE_MAP()

private:
    void Close();

    CGridCellType* m_pType = nullptr;
    int m_nTypeIndex = -1;
    int* m_pOpenCol = nullptr;
    int* m_pOpenRow = nullptr;
    int m_bOpen = 0;
    int m_bChosen = 0;
    int m_bClosing = 0;
};
