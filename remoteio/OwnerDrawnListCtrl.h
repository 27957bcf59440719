// The owner-drawn pattern the station editor's lists share: the rows are as high as SetRowHeight says (the list
// view asks through WM_MEASUREITEM), the editors are children of the list made with its font over an empty
// rectangle, vertical scrolling hides them and horizontal scrolling puts them back over the current row.
#pragma once

#include "afx/ListCtrl.h"

// Drawing shared by the owner-drawn lists: alternating rows, a rounded mark over the focused row, each cell's text
// 5 pixels in.
namespace ownerdrawnlist {
void DrawRow(CListCtrl& list, LPDRAWITEMSTRUCT lpDrawItemStruct);
// Stores nothing: sends the window WM_WINDOWPOSCHANGED with its own size and the flags 0x216, so that it measures
// its rows again.
void RemeasureRows(CWnd& list);
// Rectangle r moved in by the given pixels on each side.
CRect Inset(const CRect& r, int left, int top, int right, int bottom);
} // namespace ownerdrawnlist

// A report list in the owner-drawn pattern: rows as high as SetRowHeight says, drawn by DrawRow.
class COwnerDrawnListCtrl : public CListCtrl {
public:
    static constexpr int kDefaultRowHeight = 20;

    // The height every row is drawn with, in pixels; the list measures its rows again.
    void SetRowHeight(int nHeight);
    int GetRowHeight() const { return m_nRowHeight; }

    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);

    // The in-place controls over the current row: hidden while the rows scroll vertically, put back over the row
    // once it has scrolled sideways or Left/Right was released.
    virtual void HideEditors() {}
    virtual void PutBack() {}

    int m_nCurrentRow = -1; // the row the in-place controls are over

protected:
    // The row a reflected click selects: the clicked item made the hot item and read back (-1 below the last row).
    int TakeClickedRow(NMHDR* pNMHDR);
    // The row an item-changed notice selects; FALSE for a change of texts only and when the item cannot be scrolled
    // fully into view.
    BOOL TakeChangedRow(NMHDR* pNMHDR, int& nRow);
    // Reflected click and item-changed handlers of the lists that edit their current row: the row the notice names
    // becomes the current row and SelectRow shows the in-place controls over it.
    afx_msg BOOL OnRowClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnRowItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
    virtual void SelectRow(int /*nRow*/) {}

    void PreSubclassWindow() override;
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    DECLARE_MESSAGE_MAP()

private:
    int m_nRowHeight = kDefaultRowHeight;
};
