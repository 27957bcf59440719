// CGridCellArea: the pane of the data cells (id 1); it paints them and turns input on them into the grid's moves.
#pragma once

#include "grid/GridCell.h"
#include "grid/GridPaneTips.h"
#include "grid/GridPane.h"
#include "grid/GridRedrawRegion.h"

#include "afx/GdiObject.h"
#include "afx/Wnd.h"

class CDC;

class CGridCellArea : public CWnd, public CGridPaneLink {
public:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // The grid's bars stand for this pane's own.
    CScrollBar* GetScrollBarCtrl(int nBar) const;

    void RedrawCell(int col, int row);
    void RedrawRange(int left, int top, int right, int bottom);
    // The repaint after a change: pixels still valid are moved with ScrollDC and only what they uncover and the
    // previous and current cells are drawn; anything covering the pane forces the full repaint.
    void UpdateCells();
    // Every visible cell of the redraw region; memDC is the back buffer's DC when double-buffering, else null.
    void DrawCells(CDC* pDC, CDC* pMemDC);
    // 1 draws through a back buffer of the client size; 1 answered when it cannot be made (mode 0 then).
    int SetDoubleBuffer(int mode);
    int GetDoubleBuffer() const { return m_nDoubleBuffer; }

    // The cells the next drawing pass paints.
    CGridRedrawRegion m_redrawRegion;

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg LRESULT OnThemeChanged(WPARAM, LPARAM);
    // Tool tips and context help of the cells.
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    INT_PTR OnToolHitTest(CPoint point, TOOLINFOA* pTI) const override;
    afx_msg BOOL OnToolTipText(UINT id, NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg LRESULT OnHelpHitTest(WPARAM, LPARAM lParam);
    afx_msg LRESULT OnHelp(WPARAM, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // The current cell, or the current row across every column in row mode.
    void AddCurrent(int col, int row);
    // True when another visible window covers part of the pane, so its pixels cannot be trusted to scroll.
    bool IsPartlyCovered() const;
    // The view's move since the last paint scrolled with ScrollDC; what it uncovers and the previous and current
    // cells drawn.
    void ScrollAndDrawCells();
    // Pixels the columns (rows) between two left columns (top rows) take, negative when to lies before from;
    // kFarAway past the area's size.
    static constexpr int kFarAway = 1 << 30;
    int ColumnDistance(int from, int to) const;
    int RowDistance(int from, int to) const;

    // The cell under a client point; false (and -1, -1) off the cells.
    bool CellAt(POINT point, int* pCol, int* pRow) const;

    CGridPaneTips m_tips {1, [this](POINT point, int* pCol, int* pRow) { return CellAt(point, pCol, pRow); }};
    CBitmap m_backBuffer;
    int m_nDoubleBuffer = 0;
    CGridCell m_cell;
};
