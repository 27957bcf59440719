// CGridCellArea: the pane of the data cells (id 1); it paints them and turns input on them into the grid's moves.
#pragma once

#include "grid/GridCell.h"
#include "grid/GridRedrawRegion.h"
#include "grid/GridTipPane.h"

#include "afx/GdiObject.h"
#include "afx/Wnd.h"

class CDC;

class CGridCellArea : public CGridTipPane {
public:
    CGridCellArea() : CGridTipPane(1) { }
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

    // Keys and the mouse: the grid's moves.
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    // A key a dialog keeps although the pane has the focus: Tab, Esc and Alt with a key.
    static bool LeavesToDialog(const MSG& msg);
    // The current cell, or the current row across every column in row mode.
    void AddCurrent(int col, int row);
    // True when another visible window covers part of the pane, so its pixels cannot be trusted to scroll.
    bool IsPartlyCovered() const;
    // The view's move since the last paint scrolled with ScrollDC; what it uncovers and the previous and current
    // cells drawn.
    void ScrollAndDrawCells();
    // One cell of the redraw region through its cell type, a cell of the selection (not the current one) marked
    // with its block; then the edges of the locked columns and rows that cross it.
    void DrawCell(CDC& dc, int col, int row, RECT rect, bool current);
    void DrawLockedEdges(CDC& dc, const RECT& rect) const;
    // The focus rectangle of the current cell; in row mode across the row, to the last column when it runs past.
    void DrawFocus(CDC& dc, RECT focus, int firstScrolledCol);
    // Pixels the columns (rows) between two left columns (top rows) take, negative when to lies before from;
    // kFarAway past the area's size.
    static constexpr int kFarAway = 1 << 30;
    int ColumnDistance(int from, int to) const;
    int RowDistance(int from, int to) const;

    // The cell under a client point; false (and -1, -1) off the cells.
    bool CellAt(POINT point, int* pCol, int* pRow) const override;

    // The cell under a point (-1, -1 off the cells) and the click passed to its type and the grid; a press moves
    // there first. The type's answer.
    int PassClick(UINT message, CPoint point, int* pCol, int* pRow);
    // The step of a held key: q^3 + 1 with q the repeats so far divided by the acceleration divisor.
    int KeyStep();
    // Left or Up (delta < 0), Right or Down (delta > 0) by step cells, over joined ranges.
    void StepColumns(int step);
    void StepRows(int step);
    // Auto-scrolling while the left button is held: a Windows program's own loop over the queue. It ends when the
    // pointer moves on or the button comes up (their messages then wait), and when the capture or the button is
    // gone without a message (a box opened by a timer takes the capture).
    void DragLoop();
    // One step of it at the pointer; false when the view need not scroll on.
    bool DragStep();

    int m_bButtonDown = 0;
    int m_nKeyRepeat = 0;
    int m_bHasFocus = 0;
    int m_bCapturedByType = 0;
    int m_nCapturedCol = -1;
    int m_nCapturedRow = -1;
    CBitmap m_backBuffer;
    int m_nDoubleBuffer = 0;
    CGridCell m_cell;
};
