// CGridEdit: the base of the grid's in-cell editors. Its keys end or continue an edit (the cancel and continue flags
// and the next cell FinishEdit needs), it hands the edit back to the grid when it loses the focus, and every typed
// character is vetted by the data source and the grid first. Under a visual style it draws its own frame and text.
#pragma once

#include "grid/GridPane.h"

#include "afx/Edit.h"

class CGridEdit : public CEdit, public CGridPaneLink {
public:
    int GetNextCol() const { return m_nNextCol; }
    int GetNextRow() const { return m_nNextRow; }
    BOOL IsCancelled() const { return m_bCancelled; }
    BOOL IsContinued() const { return m_bContinue; }
    UINT GetLastKey() const { return m_nLastKey; }

protected:
    // The editor's own messages come first; the rest, and what it passes on, go to the derived editor's map and
    // then the edit control.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // True when the key was taken here.
    bool HandleKey(UINT key);
    // Ends the edit towards a neighbouring cell: the focus goes to the grid, whose loss of it finishes the edit.
    void Leave(int nextCol, int nextRow);
    // The data source's and the grid's vetoes on a character; false swallows it.
    bool VetKey(UINT* pKey);
    void OnLeaving(HWND newFocus);
    void LinkGrid();
    void RedrawThemedFrame();
    // The themed look: the style's frame and background, then the visible lines over them. When the style draws
    // nothing, the edit control paints as usual.
    void PaintThemed();

    // A plain editor's own map; the derived editors chain theirs to the edit control's, past this one.
    afx_msg void OnKillFocusReflect();
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

    int m_nNextCol = 0;
    int m_nNextRow = 0;
    BOOL m_bCancelled = FALSE;
    BOOL m_bContinue = FALSE;
    UINT m_nLastKey = 0;
    bool m_bPlainPaint = false; // the style drew nothing: this paint is the edit control's own
};
