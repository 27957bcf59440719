// CGridWnd: the grid control. A child window with a cell area, top and side headings, a corner button, scroll bars,
// sheet tabs, a hint window and two in-cell editors; it owns one CGridSettings per sheet and the registries of fonts,
// cell types and data sources. Everything that happens in the grid reaches the application as one of the virtual
// operations below; the defaults allow (answer 1) or do nothing, and an application grid overrides what it needs.
//
// Cells are addressed (col, row): data columns and rows from 0, heading rows -1 (next to the cells), -2 ... and
// side-heading columns likewise. Section codes: 1 cell area, 2 top heading, 3 side heading, 4 corner button,
// 5 horizontal scroll bar, 6 vertical scroll bar, 7 sheet tabs. Results: 0 done, 1 not possible.
#pragma once

#include "grid/GridCell.h"
#include "grid/GridDataSource.h"
#include "grid/GridTextEdit.h"
#include "grid/GridMaskedEdit.h"
#include "grid/NormalCellType.h"
#include "grid/ArrowCellType.h"
#include "grid/CheckBoxCellType.h"
#include "grid/DropListCellType.h"

#include "afx/GdiObject.h"
#include "afx/Menu.h"
#include "afx/Wnd.h"

#include <memory>
#include <optional>
#include <vector>

class CGridCellArea;
class CGridCellType;
class CGridCornerButton;
class CGridHintWnd;
class CGridHScrollBar;
class CGridPrintLayout;
class CGridPtrList;
class CGridRedrawRegion;
class CGridSettings;
class CGridSheetTabs;
class CGridSideHeading;
class CGridTopHeading;
class CGridVScrollBar;

// Child window ids.
enum : UINT {
    GRID_ID_CELLAREA = 1,
    GRID_ID_TOPHEADING = 2,
    GRID_ID_SIDEHEADING = 3,
    GRID_ID_CORNER = 4,
    GRID_ID_SHEETTABS = 5,
    GRID_ID_VSCROLL = 6,
    GRID_ID_HSCROLL = 7,
    GRID_ID_TEXTEDIT = 123,
    GRID_ID_MASKEDEDIT = 124,
};

// Handed to a cell type's OnMessage: wParam the type's index, lParam the data.
constexpr UINT WM_GRID_CELLTYPE = WM_USER + 100;

class CGridWnd : public CWnd, public CGridDataSourceHost {
public:
    CGridWnd();
    ~CGridWnd() override;

    // ---- creation ----
    // Subclasses the dialog's control nID as the grid, in the dialog's font; 0 when that fails.
    int AttachToDialogItem(UINT nID, CWnd* pDialog);
    int CreateChildren();
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // The grid's own bars stand for the window's: SB_HORZ the horizontal one, anything else the vertical one.
    CScrollBar* GetScrollBarCtrl(int nBar) const;

    // ---- cell access (GridWndCells.cpp) ----
    int GetCell(int col, int row, CGridCell* pCell);
    int GetCellWithDefaults(int col, int row, CGridCell* pCell);
    int SetCell(int col, int row, const CGridCell* pCell);
    LPCTSTR GetCellText(int col, int row);
    int SetCellText(int col, int row, LPCTSTR pszText);
    int SetCellNumber(int col, int row, double number);
    int SetCellTextColor(int col, int row, COLORREF color);
    int SetCellBackColor(int col, int row, COLORREF color);
    int SetCellHighlightBackColor(int col, int row, COLORREF color);
    int SetCellBitmap(int col, int row, CBitmap* pBitmap);
    int SetCellAlignment(int col, int row, WORD alignment);
    int SetCellTypeIndex(int col, int row, int index);
    int SetCellTypeStyle(int col, int row, int style);
    // The number of cells SetCell refused.
    int SetCellRange(int startCol, int startRow, int endCol, int endRow, const CGridCell* pCell);
    int GetHeadingDefaultCell(CGridCell* pCell);
    int SetHeadingDefaultCell(const CGridCell* pCell);
    // The default cell of a data column of the current sheet (layered under its stored cells); null for any other.
    CGridCell* GetColumnDefaultCell(int col);
    CGridCellType* GetCellType(int col, int row);
    // 0 and the nearest column left of *pCol whose cell in the row has text; 1 when there is none.
    int FindTextLeft(int* pCol, int row);
    // The pens of raised and sunken frames.
    CPen* GetFramePen(bool highlight) { return highlight ? &m_highlightPen : &m_shadowPen; }

    // ---- counts and sheets (GridWndCounts.cpp) ----
    int SetRowCount(int rows, BOOL redraw = TRUE);
    int GetRowCount() const override;
    int SetColumnCount(int cols, BOOL redraw = TRUE);
    int GetColumnCount() const override;
    int AppendRow();
    int DeleteRow(int row);
    int GetDataSourceColumn(int col) const;
    void ShiftDataSourceColumns(int from, int delta) override;
    int SetLockedColCount(int count);
    int SetLockedRowCount(int count);
    int SetSheetCount(int count);
    int SetCurrentSheet(int sheet, BOOL redraw = TRUE);
    int GetSheetCount() const { return static_cast<int>(m_sheets.size()); }
    int GetCurrentSheet() const { return m_nCurrentSheet; }
    CGridSettings* GetSettings() const { return m_pSettings; }

    // ---- registries (GridWndRegistries.cpp) ----
    int AddFont(LPCTSTR pszFace, int height, int weight);
    int AddFontEx(int height, int width, int escapement, int orientation, int weight, int italic, int underline,
        int strikeOut, int charSet, int outPrecision, int clipPrecision, int quality, int pitchAndFamily,
        LPCTSTR pszFace);
    int AddFontIndirect(const LOGFONT& logFont);
    CFont* GetFont(int index) const;
    // The number of registrations of a font beyond the first.
    int GetFontUseCount(int index) const;
    int SetDefaultFont(int index);
    int AddCellType(CGridCellType* pType);
    CGridCellType* GetCellTypeObject(int index) const;
    // The type that draws and answers for a cell: the one it names, else the normal type.
    CGridCellType* CellTypeOf(const CGridCell& cell) const;
    int AddDataSource(CGridDataSource* pDataSource);
    CGridDataSource* GetDataSource(int index) const;

    // ---- repainting and the rest (GridWndRegistries.cpp) ----
    int SetRedraw(BOOL redraw);
    int GetRedraw() const { return m_bRedraw; }
    int SetRightToLeftLayout(BOOL on);
    void RefreshAll();
    void RedrawAll() { RefreshAll(); }
    void RedrawCell(int col, int row);
    void RedrawRange(int startCol, int startRow, int endCol, int endRow);
    // A data cell's rectangle marked for the next WM_PAINT instead of drawn now, so that changes made one after
    // another with no message handled between (a fill of many rows) are painted together once; a cell out of view
    // marks nothing. Heading cells are redrawn as RedrawCell does.
    void InvalidateCell(int col, int row);
    int GetCurrentCol() const;
    int GetCurrentRow() const;
    int GetLeftCol() const;
    int GetRightCol() const;
    int GetTopRow() const;
    int GetBottomRow() const;
    int SetCurrentCellMode(int mode);
    int SetRowSelect(BOOL on, int focusWidth = 1);
    // The cells the cell area still has to repaint (the selection adds to them); null before the cell area exists.
    CGridRedrawRegion* GetCellRedrawRegion();
    int IsEditOpen() const { return m_bEditing; }

    // ---- layout and scrolling (GridLayout.cpp) ----
    void LayoutPanes();
    bool IsLayingOut() const { return m_nLayoutDepth > 0; }
    // 0 moved or unchanged; 2 refused by OnCanViewMove. The row (column) is kept between the locked ones and the
    // largest top row (left column).
    int SetTopRow(int row);
    int SetLeftCol(int col);
    // Kinds: 0 back one, 1 on one, 2 a page back, 3 a page on, 4 the first, 5 the last; 1 without rows (columns).
    int MoveTopRow(int kind);
    int MoveLeftCol(int kind);
    // Scroll the requested row (column) into the view; the move is applied by the caller.
    void ScrollRequestedRowIntoView();
    void ScrollRequestedColIntoView();

    // ---- sizes (GridSizes.cpp) ----
    int SetColumnWidth(int col, int width);
    int GetColumnWidth(int col, int* pWidth) const;
    int DataColumnWidth(int col) const;
    int SetRowHeight(int row, int height);
    int GetRowHeight(int row) const;
    int SetDefaultRowHeight(int height);
    int SetUniformRowHeights(BOOL on);
    int SetTopHeadingHeight(int height);
    int SetSideHeadingWidth(int width);
    int SetTopHeadingRowHeight(int row, int height);
    int SetSideHeadingColWidth(int col, int width);
    int GetVScrollWidth() const;
    int GetHScrollHeight() const;
    int SetVScrollMode(int mode);

    // ---- geometry of cells (GridGeometry.cpp), in cell-area client coordinates ----
    // 0 and the cell under the point (its joined range when it is joined); 1 outside the cells.
    int CellFromPoint(int x, int y, int* pCol, int* pRow, RECT* pRect = nullptr);
    int GetCellRect(int col, int row, RECT* pRect);
    // The same, moving col and row to a joined range's first cell.
    int GetCellRect(int* pCol, int* pRow, RECT* pRect);
    // A block's rectangle; edges the view does not reach lie outside the cell area.
    int GetRangeRect(int startCol, int startRow, int endCol, int endRow, RECT* pRect);
    // 1 with joined cells off; 2 for a cell that is not joined; else 0 and the range's first (and last) cell.
    int GetJoinStartCell(int* pCol, int* pRow);
    int GetJoinRange(int* pCol, int* pRow, int* pEndCol, int* pEndRow);

    // ---- navigation (GridNavigation.cpp); 0 done or nothing to do, 1 not possible, 2 refused by a hook ----
    int GotoCell(int col, int row);
    int GotoCol(int col);
    int GotoRow(int row);
    // Kinds: 0 back one, 1 on one, 2 a page back, 3 a page on, 4 the first, 5 the last.
    int MoveCurrentCol(int kind);
    int MoveCurrentRow(int kind);
    // Makes the requested cell current and tells the data source, the application and the cell types.
    void ApplyMove();
    int ClearSelection();
    int SelectCell(int col, int row);
    // 0 shown, 1 the popup-menu option is off, 2 refused by OnMenuStart, 3 the menu could not be tracked.
    int ShowPopupMenu(int col, int row, POINT* pPoint, int section);
    // The same at a point of one of the grid's panes (client coordinates of pPane).
    int ShowPanePopupMenu(CWnd* pPane, int col, int row, POINT point, int section);
    // Moves a column's record before position target (before) or after it; nothing is redrawn or notified.
    int MoveColumn(int col, int target, BOOL before);
    void PositionTrackingWindow();
    // A window kept beside the current cell; none by default.
    void SetTrackingWindow(CWnd* pWnd);
    CWnd* GetTrackingWindow() const { return m_pTrackingWnd; }

    // ---- in-cell editing (GridEditing.cpp) ----
    // 0 opened, 1 not editable or refused, 2 the move to the cell was refused. A key above 0 arrives as typed.
    int StartEdit(int col, int row, UINT key);
    int StartEditCurrent();
    // 1 closed (or continued into the next cell), 0 refused: the editor stays open with its text.
    int FinishEdit(LPCTSTR pszText, BOOL cancelled, BOOL continueEdit, int nextCol, int nextRow);
    int GetEditCol() const { return m_nEditCol; }
    int GetEditRow() const { return m_nEditRow; }
    CWnd* GetEditWnd() const { return m_pEditWnd; }
    CWnd* GetEditParent() const { return m_pEditParent; }
    CGridCell* GetEditCell() { return &m_editCell; }
    // True while FinishEdit runs: the editor's own focus loss then does not finish a second time.
    bool IsFinishingEdit() const { return m_bFinishing; }
    // The find-and-replace dialog the grid answers ("commdlg_FindReplace"); none by default. With allColumns the
    // search runs across every column, else down the current one.
    void SetFindReplaceDialog(CWnd* pDialog, BOOL allColumns = FALSE);

    // ---- children ----
    CGridCellArea* GetCellArea() const { return m_pCellArea.get(); }
    CGridTopHeading* GetTopHeading() const { return m_pTopHeading.get(); }
    CGridSideHeading* GetSideHeading() const { return m_pSideHeading.get(); }
    CGridCornerButton* GetCornerButton() const { return m_pCornerButton.get(); }
    CGridSheetTabs* GetSheetTabs() const { return m_pSheetTabs.get(); }
    CGridPrintLayout* GetPrintLayout() const { return m_pPrintLayout.get(); }
    CGridVScrollBar* GetVScrollBar() const { return m_pVScrollBar.get(); }
    CGridHScrollBar* GetHScrollBar() const { return m_pHScrollBar.get(); }
    CGridHintWnd* GetHintWnd() const { return m_pHintWnd.get(); }
    CGridTextEdit* GetTextEditor() { return &m_textEdit; }
    CGridMaskedEdit* GetMaskedEditor() { return &m_maskedEdit; }
    CMenu* GetPopupMenu() { return &m_menu; }
    // Allocation failure throws, so a grid is never half built and this stays 0.
    int IsConstructFailed() const { return m_bConstructFailed; }

    // ---- the virtual interface, in its order ----
    virtual void OnSetFocus(int section);
    // Widths in proportion to the present ones, filling the cell area; 1 for a bad range.
    virtual int FitColumnsToWidth(int firstCol, int lastCol);
    // Widths from the cells' best sizes (flag 1: the heading rows too; rowsToScan <= 0: every row); 1 first column
    // out of range, 2 last column out of range, 3 reversed.
    virtual int FitColumnWidths(int firstCol, int lastCol, int rowsToScan, int flags);
    // When the columns together are wider than the grid beside its side heading and vertical scroll bar (room kept
    // for the bar whether or not the rows need it yet), columns firstCol..lastCol give up the excess in proportion to
    // their widths, none below minWidth, so that the last column shows whole. 0 when widths changed; 1 when they
    // fit already, the range is bad or the grid has no window. No relayout.
    int ShrinkColumnsBesideScrollBar(int firstCol, int lastCol, int minWidth);
    virtual void OnSetup();
    virtual void OnReservedHook();
    virtual void OnSheetSetup(int sheet);
    virtual int OnCanMove(int oldCol, int oldRow, int newCol, int newRow);
    virtual int OnCanViewMove(int oldLeftCol, int oldTopRow, int newLeftCol, int newTopRow);
    virtual void OnHitBottom(int rowCount, int rowsNeeded, int rowsAdded);
    virtual void OnReservedHook2(int, int);
    virtual int OnCanSizeCol(int col);
    virtual void OnColSizing(int col, int* pWidth);
    virtual void OnColSized(int col, int* pWidth);
    virtual int OnCanSizeRow(int row);
    virtual void OnRowSizing(int row, int* pHeight);
    virtual void OnRowSized(int row, int* pHeight);
    virtual int OnCanSizeTopHdg();
    virtual int OnCanSizeSideHdg();
    virtual int OnTopHdgSizing(int* pHeight);
    virtual int OnSideHdgSizing(int* pWidth);
    virtual int OnTopHdgSized(int* pHeight);
    virtual int OnSideHdgSized(int* pWidth);
    virtual void OnColChange(int oldCol, int newCol);
    virtual void OnRowChange(int oldRow, int newRow);
    virtual void OnCellChange(int oldCol, int newCol, int oldRow, int newRow);
    virtual void OnLeftColChange(int oldLeftCol, int newLeftCol);
    virtual void OnTopRowChange(int oldTopRow, int newTopRow);
    virtual void OnViewMoved(int section, int oldPos, int newPos);
    virtual void OnSelectionChanged(int rightCol, int topRow, int leftCol, int bottomRow, int blockCount);
    virtual void OnLClicked(int col, int row, int updn, RECT* pRect, POINT* pPoint, int processed);
    virtual void OnRClicked(int col, int row, int updn, RECT* pRect, POINT* pPoint, int processed);
    virtual void OnDClicked(int col, int row, RECT* pRect, POINT* pPoint, int processed);
    virtual void OnMouseMove(int col, int row, POINT* pPoint, UINT keyFlags, int processed);
    virtual void OnTH_LClicked(int col, int row, int updn, RECT* pRect, POINT* pPoint, int processed);
    virtual void OnTH_RClicked(int col, int row, int updn, RECT* pRect, POINT* pPoint, int processed);
    virtual void OnTH_DClicked(int col, int row, RECT* pRect, POINT* pPoint, int processed);
    virtual void OnSH_LClicked(int col, int row, int updn, RECT* pRect, POINT* pPoint, int processed);
    virtual void OnSH_RClicked(int col, int row, int updn, RECT* pRect, POINT* pPoint, int processed);
    virtual void OnSH_DClicked(int col, int row, RECT* pRect, POINT* pPoint, int processed);
    virtual void OnCB_LClicked(int updn, RECT* pRect, POINT* pPoint, int processed);
    virtual void OnCB_RClicked(int updn, RECT* pRect, POINT* pPoint, int processed);
    virtual void OnCB_DClicked(RECT* pRect, POINT* pPoint, int processed);
    virtual void OnKeyDown(UINT* pKey, int processed);
    virtual void OnKeyUp(UINT* pKey, int processed);
    virtual void OnCharDown(UINT* pKey, int processed);
    virtual void OnGetCell(int col, int row, CGridCell* pCell);
    virtual void OnSetCell(int col, int row, CGridCell* pCell);
    virtual void OnReservedHook3(int, int, int);
    virtual int OnCellTypeNotify(int typeIndex, int col, int row, int message, LPARAM param);
    virtual int OnEditStart(int col, int row, CWnd** ppEditor);
    virtual int OnEditVerify(int col, int row, CWnd* pEditor, UINT* pKey);
    virtual int OnEditFinish(int col, int row, CWnd* pEditor, LPCTSTR pszText, BOOL cancelled);
    virtual int OnEditContinue(int col, int row, int* pNextCol, int* pNextRow);
    virtual int OnReservedHook4(int, int, int, int);
    virtual int OnReservedHook5(int, int, int, int);
    virtual void OnMenuCommand(int col, int row, int section, int item);
    virtual int OnMenuStart(int col, int row, int section);
    virtual int OnGetContextHelpID(int col, int row, int section);
    virtual int OnHint(int col, int row, int section, CString* pText);
    virtual int OnVScrollHint(int row, CString* pText);
    virtual int OnHScrollHint(int col, CString* pText);
    int OnSortEvaluate(CGridCell* a, CGridCell* b, int flags) override;
    virtual void OnScreenDCSetup(CDC* pDC, CDC* pMemDC, int section);
    virtual void OnAdjustComponentSizes(RECT* pCellArea, RECT* pTopHeading, RECT* pSideHeading, RECT* pCorner,
        RECT* pVScroll, RECT* pHScroll, RECT* pTabs);
    virtual void OnTabSelected(int sheet);
    virtual COLORREF OnGetDefBackColor(int section);
    virtual void OnDrawFocusRect(CDC* pDC, RECT* pRect);
    virtual void OnKillFocusEx(int section, CWnd* pNewFocus);
    virtual void OnKillFocus(int section);
    virtual int OnCanDragCol(int col);
    virtual int OnCanMoveColTo(int fromCol, int toCol);
    virtual void OnColMoved(int fromCol, int toCol);
    virtual void OnTrackingWndMove(RECT* pCell, RECT* pWindow);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnSysColorChange();
    afx_msg LRESULT OnFocusGained(WPARAM wParam, LPARAM lParam);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnCellTypeMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnFindReplace(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // Gives the children and the selection the current settings.
    void ShareSettings();
    void CreatePens();
    CGridDataSource* ColumnDataSource(int col) const;
    int MapColumn(int col) const;
    void SetRightToLeft(CWnd* pWnd, BOOL on);
    void LayoutPanesOnce();
    // Tells the application the view moved and repaints; the navigation's full move applies cells as well.
    void ApplyViewMove();
    // After a move: the cell area, both headings (the bars are updated by the caller).
    void UpdatePanesAfterMove();
    void UpdateMaxTopRow();
    void UpdateMaxLeftCol();
    void UpdateLockedSizes();
    // The data rows and columns the view shows: the locked ones, then from the top row (left column) on.
    std::vector<int> VisibleRows() const;
    std::vector<int> VisibleCols() const;
    bool SizingNotifies() const;
    // The column a step of kind 0..5 (see MoveLeftCol) from a column reaches; none for another kind.
    std::optional<int> ColumnStepTarget(int kind, int from) const;
    // The row such a step from a row reaches; a page on counts rows from pageEnd on at the default height.
    std::optional<int> RowStepTarget(int kind, int from, int pageEnd) const;
    // Navigation helpers: a cell past the view's edges (locked cells never are); the panes' step of taking the
    // current cell from the selection's anchor; target adjustment (1: no move).
    bool IsOutsideView(int col, int row) const;
    void TakeCurrentFromAnchor();
    int AdjustRowTarget(int* pRow);
    int AdjustColTarget(int* pCol);
    // The cell types along the edges the view moved past, then the current cell's type, hear OnCellRefresh.
    void RefreshViewEdges(int rightBefore, int bottomBefore);
    // The editor's rectangle and parent pane for a cell; 1 for a cell of no pane.
    int EditorPlace(int col, int row, RECT* pRect, CWnd** ppParent);
    // FinishEdit's continue target: joined ranges skipped, wrapped around the sheet.
    void ContinueTarget(int* pCol, int* pRow) const;
    void RepaintIfTextSpills(CWnd* pEditor, LPCTSTR pszText);
    // The grid column that shows a data-source column; -1 when none does.
    int GridColumnOf(int dataSourceCol) const;

    int m_bConstructFailed = 0;
    int m_nLayoutDepth = 0;
    bool m_bRelayoutWanted = false;

    // Registries. Entry 0 of the data sources is never handed out.
    std::vector<CGridDataSource*> m_dataSources;
    int m_nMaxDataSource = 0;
    int m_nDataSourceCapacity = 0;
    std::unique_ptr<CGridPtrList> m_pFontList; // owned fonts; each entry's value is its use count
    std::unique_ptr<CGridPtrList> m_pCellTypeList;
    std::unique_ptr<CGridPtrList> m_pSpareLists[4];

    // The built-in types, indexes 0 to 3. Until the drop-list, check-box and arrow types exist the normal type stands
    // in for them, so that the indexes an application's types get do not move.
    CNormalCellType m_normalType;
    CDropListCellType m_dropListType;
    CCheckBoxCellType m_checkBoxType;
    CArrowCellType m_arrowType;

    CMenu m_menu;
    int m_nMenuCol = -1;
    int m_nMenuRow = -1;
    int m_nMenuSection = 0;
    CGridCell m_scratchCell;
    CGridCell m_textCell; // holds the text GetCellText hands out

    std::vector<std::unique_ptr<CGridSettings>> m_sheets;
    int m_nCurrentSheet = 0;
    int m_bRedraw = 1;
    CGridSettings* m_pSettings = nullptr;

    std::unique_ptr<CGridCellArea> m_pCellArea;
    std::unique_ptr<CGridTopHeading> m_pTopHeading;
    std::unique_ptr<CGridSideHeading> m_pSideHeading;
    std::unique_ptr<CGridCornerButton> m_pCornerButton;
    std::unique_ptr<CGridVScrollBar> m_pVScrollBar;
    std::unique_ptr<CGridHScrollBar> m_pHScrollBar;
    std::unique_ptr<CGridHintWnd> m_pHintWnd;
    std::unique_ptr<CGridSheetTabs> m_pSheetTabs;
    std::unique_ptr<CGridPrintLayout> m_pPrintLayout;
    CWnd* m_pTrackingWnd = nullptr;

    CGridTextEdit m_textEdit;
    CGridMaskedEdit m_maskedEdit;
    int m_bEditing = 0;
    int m_nEditCol = -1;
    int m_nEditRow = -1;
    CWnd* m_pEditWnd = nullptr;
    CWnd* m_pEditParent = nullptr;
    CGridCell m_editCell;
    bool m_bFinishing = false;

    CPen m_highlightPen;
    CPen m_shadowPen;

    CWnd* m_pFindDialog = nullptr;
    // [0]: the search runs across every column.
    int m_nFindFlags[3] = {};
};
