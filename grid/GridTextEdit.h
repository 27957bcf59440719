// CGridTextEdit: the grid's default in-cell editor (id 123). As the text grows it takes in the next cells on the
// right, then wraps and takes in whole rows below, and never shrinks during an edit.
#pragma once

#include "grid/GridEdit.h"

class CGridTextEdit : public CGridEdit {
public:
    int m_bGrowthEnabled = 1;

protected:
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnUpdate();
    DECLARE_MESSAGE_MAP()

private:
    void Grow();
    // The right (or bottom) edge of the parent pane's cell at a point; fallback when no cell lies there.
    int CellEdgeAt(CWnd* pParent, POINT point, bool bottom, int fallback) const;

    int m_bGrowing = 0;
};
