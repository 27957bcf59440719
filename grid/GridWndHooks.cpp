// The default bodies of the grid's virtual interface: allow (1) or do nothing.
#include "grid/GridWnd.h"

#include "grid/GridCellType.h"
#include "grid/GridSettings.h"

#include "afx/Dc.h"
#include "win/sysparams.h"

// Gives the grid's overridable hooks their neutral behaviour, so a derived class overrides just
// the ones it needs. Notifications do nothing and plain yes-or-no questions answer 1, while a few
// defaults do real work: they format a hint, compare cells for sorting, pick a background colour,
// draw the focus rectangle or pass a focus loss on. Some hooks receive pointers and may change the
// value behind them, as OnGetCell and OnSetCell can for a cell on its way out of or into the data
// source.
void CGridWnd::OnSetFocus(int section) { }
void CGridWnd::OnSetup() { }
void CGridWnd::OnReservedHook() { }
// SetSheetCount calls this once for each sheet it adds, with that sheet's settings in force. For
// the grid's very first sheet the settings are not yet marked as initialised.
void CGridWnd::OnSheetSetup(int sheet) { }
int CGridWnd::OnCanMove(int oldCol, int oldRow, int newCol, int newRow) { return 1; }
int CGridWnd::OnCanViewMove(int oldLeftCol, int oldTopRow, int newLeftCol, int newTopRow) { return 1; }
void CGridWnd::OnHitBottom(int rowCount, int rowsNeeded, int rowsAdded) { }
void CGridWnd::OnReservedHook2(int, int) { }
int CGridWnd::OnCanSizeCol(int col) { return 1; }
void CGridWnd::OnColSizing(int col, int* pWidth) { }
void CGridWnd::OnColSized(int col, int* pWidth) { }
int CGridWnd::OnCanSizeRow(int row) { return 1; }
void CGridWnd::OnRowSizing(int row, int* pHeight) { }
void CGridWnd::OnRowSized(int row, int* pHeight) { }
int CGridWnd::OnCanSizeTopHdg() { return 1; }
int CGridWnd::OnCanSizeSideHdg() { return 1; }
int CGridWnd::OnTopHdgSizing(int* pHeight) { return 1; }
int CGridWnd::OnSideHdgSizing(int* pWidth) { return 1; }
int CGridWnd::OnTopHdgSized(int* pHeight) { return 1; }
int CGridWnd::OnSideHdgSized(int* pWidth) { return 1; }
void CGridWnd::OnColChange(int oldCol, int newCol) { }
void CGridWnd::OnRowChange(int oldRow, int newRow) { }
void CGridWnd::OnCellChange(int oldCol, int newCol, int oldRow, int newRow) { }
void CGridWnd::OnLeftColChange(int oldLeftCol, int newLeftCol) { }
void CGridWnd::OnTopRowChange(int oldTopRow, int newTopRow) { }
void CGridWnd::OnViewMoved(int section, int oldPos, int newPos) { }
void CGridWnd::OnSelectionChanged(int rightCol, int topRow, int leftCol, int bottomRow, int blockCount) { }
void CGridWnd::OnLClicked(int col, int row, int updn, RECT* pRect, POINT* pPoint, int processed) { }
void CGridWnd::OnRClicked(int col, int row, int updn, RECT* pRect, POINT* pPoint, int processed) { }
void CGridWnd::OnDClicked(int col, int row, RECT* pRect, POINT* pPoint, int processed) { }
void CGridWnd::OnMouseMove(int col, int row, POINT* pPoint, UINT keyFlags, int processed) { }
void CGridWnd::OnTH_LClicked(int col, int row, int updn, RECT* pRect, POINT* pPoint, int processed) { }
void CGridWnd::OnTH_RClicked(int col, int row, int updn, RECT* pRect, POINT* pPoint, int processed) { }
void CGridWnd::OnTH_DClicked(int col, int row, RECT* pRect, POINT* pPoint, int processed) { }
void CGridWnd::OnSH_LClicked(int col, int row, int updn, RECT* pRect, POINT* pPoint, int processed) { }
void CGridWnd::OnSH_RClicked(int col, int row, int updn, RECT* pRect, POINT* pPoint, int processed) { }
void CGridWnd::OnSH_DClicked(int col, int row, RECT* pRect, POINT* pPoint, int processed) { }
void CGridWnd::OnCB_LClicked(int updn, RECT* pRect, POINT* pPoint, int processed) { }
void CGridWnd::OnCB_RClicked(int updn, RECT* pRect, POINT* pPoint, int processed) { }
void CGridWnd::OnCB_DClicked(RECT* pRect, POINT* pPoint, int processed) { }
void CGridWnd::OnKeyDown(UINT* pKey, int processed) { }
void CGridWnd::OnKeyUp(UINT* pKey, int processed) { }
void CGridWnd::OnCharDown(UINT* pKey, int processed) { }
// Runs inside GetCellWithDefaults once the data source has filled the cell and before provider and
// style cell apply. The column is the data source's, and plain GetCell does not come through here.
void CGridWnd::OnGetCell(int col, int row, CGridCell* pCell) { }
// SetCell calls this with its own copy just before the write, so changes reach the data source but
// not the caller's cell. The column is the grid's, and there is no result to refuse the write
// with.
void CGridWnd::OnSetCell(int col, int row, CGridCell* pCell) { }
void CGridWnd::OnReservedHook3(int, int, int) { }
int CGridWnd::OnCellTypeNotify(int typeIndex, int col, int row, int message, LPARAM param) { return 1; }
int CGridWnd::OnEditStart(int col, int row, CWnd** ppEditor) { return 1; }
int CGridWnd::OnEditVerify(int col, int row, CWnd* pEditor, UINT* pKey) { return 1; }
int CGridWnd::OnEditFinish(int col, int row, CWnd* pEditor, LPCTSTR pszText, BOOL cancelled) { return 1; }
int CGridWnd::OnEditContinue(int col, int row, int* pNextCol, int* pNextRow) { return 1; }
int CGridWnd::OnReservedHook4(int, int, int, int) { return 1; }
int CGridWnd::OnReservedHook5(int, int, int, int) { return 1; }
void CGridWnd::OnMenuCommand(int col, int row, int section, int item) { }
int CGridWnd::OnMenuStart(int col, int row, int section) { return 1; }
int CGridWnd::OnGetContextHelpID(int col, int row, int section) { return 0; }

int CGridWnd::OnHint(int col, int row, int section, CString* pText)
{
    // Column 2, row 7 gives "Col:2 Row:7". The cast matches %ld, since a variable argument list
    // does not convert to the type the format expects.
    pText->Format("Col:%d Row:%ld", col, static_cast<long>(row));
    return 1;
}

int CGridWnd::OnVScrollHint(int row, CString* pText) { return 1; }
int CGridWnd::OnHScrollHint(int col, CString* pText) { return 1; }

int CGridWnd::OnSortEvaluate(CGridCell* a, CGridCell* b, int flags)
{
    return DefaultSortEvaluate(a, b, flags);
}

void CGridWnd::OnScreenDCSetup(CDC* pDC, CDC* pMemDC, int section) { }
void CGridWnd::OnAdjustComponentSizes(RECT* pCellArea, RECT* pTopHeading, RECT* pSideHeading, RECT* pCorner,
    RECT* pVScroll, RECT* pHScroll, RECT* pTabs) { }
void CGridWnd::OnTabSelected(int sheet) { }

COLORREF CGridWnd::OnGetDefBackColor(int section)
{
    // Asked on each call, so a change of system colours shows at the next query.
    return GetSysColor(section == 1 ? COLOR_WINDOW : COLOR_BTNFACE);
}

void CGridWnd::OnDrawFocusRect(CDC* pDC, RECT* pRect)
{
    const int col = m_pSettings->m_nCurrentCol;
    const int row = m_pSettings->m_nCurrentRow;
    // The cell type of the current cell goes first; a nonzero result skips the standard frame.
    if (GetCellType(col, row)->OnDrawFocusRect(pDC, pRect, col, row))
        return;
    // A copy keeps the caller's rectangle intact. One of 80 by 20 yields a frame of 79 by 19.
    // DrawFocusRect works by XOR, so drawing the same frame twice removes it, and the shrink has
    // to be the same each time.
    RECT focus = *pRect;
    --focus.right;
    --focus.bottom;
    pDC->DrawFocusRect(&focus);
}

// An override that still wants OnKillFocus to run has to call this version or OnKillFocus itself.
void CGridWnd::OnKillFocusEx(int section, CWnd* pNewFocus)
{
    OnKillFocus(section);
}

void CGridWnd::OnKillFocus(int section) { }
int CGridWnd::OnCanDragCol(int col) { return 1; }
int CGridWnd::OnCanMoveColTo(int fromCol, int toCol) { return 1; }
void CGridWnd::OnColMoved(int fromCol, int toCol) { }
void CGridWnd::OnTrackingWndMove(RECT* pCell, RECT* pWindow) { }
