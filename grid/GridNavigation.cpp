// Moving the current cell, applying a move, the selection operations, the popup menu, moving a column and the
// tracking window.
#include "grid/GridWnd.h"

#include "grid/GridCellArea.h"
#include "grid/GridCellType.h"
#include "grid/GridHScrollBar.h"
#include "grid/GridPageWalk.h"
#include "grid/GridSelection.h"
#include "grid/GridSettings.h"
#include "grid/GridSideHeading.h"
#include "grid/GridTopHeading.h"
#include "grid/GridVScrollBar.h"

#include "win/input.h"
#include "win/sysparams.h"

#include <algorithm>

namespace {

// GetKeyState sets the high bit while the key is down, which makes its SHORT negative.
bool KeyHeld(int vk) { return GetKeyState(vk) < 0; }

// A target in a joined range spanning first..last along the move: entered from before, it is the range's first;
// from inside, moving on, the one after it; moving back from inside, the one before it.
int SkipJoined(int target, int from, int first, int last, int count)
{
    // For a range 3..5 of 10, going 2 to 3 gives 3, going 3 to 4 gives 6 and going 5 to 4 gives 2.
    // A range that reaches the end, or one that starts at 0, has nothing beyond it, so the target
    // comes back as it was. Coming in from after, 6 to 5, also keeps 5.
    if (first == last)
        return target;
    if (target > from) {
        if (from < first)
            return first;
        return last + 1 < count ? last + 1 : target;
    }
    if (target < from && last >= from && first - 1 >= 0)
        return first - 1;
    return target;
}

} // namespace

// ---- moves ----

bool CGridWnd::IsOutsideView(int col, int row) const
{
    // The right column and bottom row are exclusive, and locked cells count as in view wherever
    // the sheet is scrolled. With 1 locked column, left 4 and right 9, columns 0 and 4..8 are
    // inside while 1..3 and 9 are outside.
    const CGridSettings& s = *m_pSettings;
    const bool colOut = col >= s.m_nLockedColCount && (col >= s.m_nRightCol || col < s.m_nLeftCol);
    const bool rowOut = row >= s.m_nLockedRowCount && (row >= s.m_nBottomRow || row < s.m_nTopRow);
    return colOut || rowOut;
}

// Answers 0 when the cell is reached or was already requested, and 2 when the data source or a
// hook refuses. The requested cell is stored only after they have agreed, so a refusal leaves it
// as it was. Unlike GotoCol and GotoRow, nothing here clamps the target to the sheet.
int CGridWnd::GotoCell(int col, int row)
{
    CGridSettings& s = *m_pSettings;
    // No move takes place here, so ApplyMove does not run; with Shift down the selection still has
    // to be told and redrawn.
    if (col == s.m_nRequestedCol && row == s.m_nRequestedRow) {
        if (KeyHeld(VK_SHIFT) && s.m_bSelectionEnabled) {
            s.m_pSelection->Select(col, row, static_cast<int>(s.m_nMouseKeyFlags));
            RedrawAll();
        }
        return 0;
    }
    if (s.m_bJoinedCells)
        GetJoinStartCell(&col, &row);
    if (s.m_pDataSource->CanMoveCell(s.m_nCurrentCol, s.m_nCurrentRow, col, row) != 1)
        return 2;
    if (!OnCanMove(s.m_nCurrentCol, s.m_nCurrentRow, col, row))
        return 2;
    if (IsOutsideView(col, row) && !OnCanViewMove(s.m_nLeftCol, s.m_nTopRow, col, row))
        return 2;
    s.m_nRequestedCol = col;
    s.m_nRequestedRow = row;
    // ApplyMove compares the left column and top row with the previous ones to send its change
    // hooks, so scrolling has to come before it.
    ScrollRequestedColIntoView();
    ScrollRequestedRowIntoView();
    ApplyMove();
    return 0;
}

// Runs at the start of GotoCol and GotoRow, before their test for an unchanged target, so it takes
// effect even when no move follows. Only the current cell is set; steps still count from the
// requested one.
void CGridWnd::TakeCurrentFromAnchor()
{
    CGridSettings& s = *m_pSettings;
    if (s.m_nMoveSource != 0 || KeyHeld(VK_SHIFT) || KeyHeld(VK_CONTROL))
        return;
    int col = 0, row = 0;
    if (s.m_pSelection->GetAnchor(&col, &row) == 0) {
        s.m_nCurrentCol = col;
        s.m_nCurrentRow = row;
    }
}

// Answers 1 when the caller has to stop because the requested row is already the last; *pRow is
// then left unwritten. Otherwise *pRow gets a clamped target, moved past a joined range where
// needed.
int CGridWnd::AdjustRowTarget(int* pRow)
{
    CGridSettings& s = *m_pSettings;
    int row = *pRow;
    if (row >= s.m_nRowCount) {
        const int count = s.m_nRowCount;
        void* added = nullptr;
        // With 10 rows and target 12, 3 rows are asked for. The count is then read again: if 2
        // were added, OnHitBottom is told that 12 - 12 + 1 = 1 is still lacking.
        s.m_pDataSource->OnRowsNeeded(count, row - count + 1, &added);
        const int now = s.m_nRowCount;
        OnHitBottom(now, row - now + 1, static_cast<int>(reinterpret_cast<intptr_t>(added)));
        // An application that appends a row here lets a step down go into it.
        if (s.m_nRowCount == s.m_nRequestedRow + 1)
            return 1;
        row = s.m_nRowCount - 1;
    }
    // In a sheet without rows the last row works out as -1 and becomes 0; the count test below
    // then keeps the join lookup off a row that does not exist.
    row = std::max(row, 0);
    if (s.m_bJoinedCells && row < s.m_nRowCount) {
        int startCol = s.m_nRequestedCol, startRow = row, endCol = 0, endRow = 0;
        if (GetJoinRange(&startCol, &startRow, &endCol, &endRow) == 0)
            row = SkipJoined(row, s.m_nRequestedRow, startRow, endRow, s.m_nRowCount);
    }
    *pRow = row;
    return 0;
}

// Works like AdjustRowTarget, but no further columns are asked for: past the end it answers 1 from
// the last column and otherwise clamps to it.
int CGridWnd::AdjustColTarget(int* pCol)
{
    CGridSettings& s = *m_pSettings;
    int col = *pCol;
    if (col >= s.m_nColumnCount) {
        if (s.m_nRequestedCol == s.m_nColumnCount - 1)
            return 1;
        col = s.m_nColumnCount - 1;
    }
    col = std::max(col, 0);
    if (s.m_bJoinedCells && col < s.m_nColumnCount) {
        int startCol = col, startRow = s.m_nRequestedRow, endCol = 0, endRow = 0;
        if (GetJoinRange(&startCol, &startRow, &endCol, &endRow) == 0)
            col = SkipJoined(col, s.m_nRequestedCol, startCol, endCol, s.m_nColumnCount);
    }
    *pCol = col;
    return 0;
}

int CGridWnd::GotoCol(int col)
{
    CGridSettings& s = *m_pSettings;
    TakeCurrentFromAnchor();
    if (col == s.m_nRequestedCol)
        return 0;
    if (AdjustColTarget(&col) == 1)
        return 1;
    // Clamping can lead back to the start: a step left from column 0 asks for -1 and gets 0. That
    // counts as done, with no hook called.
    if (col == s.m_nRequestedCol)
        return 0;
    if (s.m_pDataSource->CanMoveCell(s.m_nRequestedCol, s.m_nRequestedRow, col, s.m_nRequestedRow) != 1)
        return 2;
    if (!OnCanMove(s.m_nRequestedCol, s.m_nRequestedRow, col, s.m_nRequestedRow))
        return 2;
    if (IsOutsideView(col, s.m_nLockedRowCount) && !OnCanViewMove(s.m_nLeftCol, s.m_nTopRow, col, s.m_nTopRow))
        return 2;
    s.m_nRequestedCol = col;
    ScrollRequestedColIntoView();
    ApplyMove();
    return 0;
}

// AdjustRowTarget comes before the move hooks, so the data source and OnHitBottom hear of a target
// past the end even if OnCanMove then refuses the move.
int CGridWnd::GotoRow(int row)
{
    CGridSettings& s = *m_pSettings;
    TakeCurrentFromAnchor();
    if (row == s.m_nRequestedRow)
        return 0;
    if (AdjustRowTarget(&row) == 1)
        return 1;
    if (row == s.m_nRequestedRow)
        return 0;
    if (!OnCanMove(s.m_nRequestedCol, s.m_nRequestedRow, s.m_nRequestedCol, row))
        return 2;
    if (IsOutsideView(s.m_nLockedColCount, row) && !OnCanViewMove(s.m_nLeftCol, s.m_nTopRow, s.m_nLeftCol, row))
        return 2;
    s.m_nRequestedRow = row;
    ScrollRequestedRowIntoView();
    ApplyMove();
    return 0;
}

int CGridWnd::MoveCurrentRow(int kind)
{
    const CGridSettings& s = *m_pSettings;
    // Rows past the end count as the default height; GotoRow asks for them and stops on the last.
    const std::optional<int> r = RowStepTarget(kind, s.m_nRequestedRow, s.m_nRowCount);
    // A kind that yields no target answers 0, just like a completed move.
    return r ? GotoRow(*r) : 0;
}

int CGridWnd::MoveCurrentCol(int kind)
{
    const std::optional<int> c = ColumnStepTarget(kind, m_pSettings->m_nRequestedCol);
    return c ? GotoCol(*c) : 0;
}

// ---- applying a move ----

void CGridWnd::ApplyMove()
{
    // The order matters: the selection is updated first because its anchor decides the current
    // cell, then the change hooks run, then the cell types hear of the move, and only then is the
    // view repainted. The old cell is kept here because the current one is overwritten on the way.
    CGridSettings& s = *m_pSettings;
    const int oldCol = s.m_nCurrentCol;
    const int oldRow = s.m_nCurrentRow;
    if (s.m_bSelectionEnabled && !m_bEditing) {
        CGridSelection& selection = *s.m_pSelection;
        const int col = s.m_nRequestedCol, row = s.m_nRequestedRow;
        // The move source decides how the selection follows. Other values leave the selection
        // alone, but the current cell is still taken from its anchor below.
        switch (s.m_nMoveSource) {
        case 0:
            selection.MouseSelect(col, row);
            break;
        case 1:
            selection.Select(col, row, static_cast<int>(s.m_nMouseKeyFlags));
            break;
        case 2:
            selection.SelectUnlessSelected(col, row);
            break;
        case 3:
            selection.DragTo(col, row);
            break;
        default:
            break;
        }
        int anchorCol = 0, anchorRow = 0;
        // The current cell can differ from the requested one. If the anchor is (2,3) while (5,7)
        // is requested, the current cell becomes (2,3), and if it was there before, no cell change
        // is reported.
        if (selection.GetAnchor(&anchorCol, &anchorRow) == 0) {
            s.m_nCurrentCol = anchorCol;
            s.m_nCurrentRow = anchorRow;
        } else {
            s.m_nCurrentCol = col;
            s.m_nCurrentRow = row;
        }
    } else {
        s.m_nCurrentCol = s.m_nRequestedCol;
        s.m_nCurrentRow = s.m_nRequestedRow;
    }
    const int newCol = s.m_nCurrentCol;
    const int newRow = s.m_nCurrentRow;

    if (newCol != oldCol) {
        s.m_pDataSource->OnColumnChanged(oldCol, newCol);
        OnColChange(oldCol, newCol);
    }
    if (newRow != oldRow) {
        s.m_pDataSource->OnRowChanged(oldRow, newRow);
        OnRowChange(oldRow, newRow);
    }
    if (newRow != oldRow || newCol != oldCol)
        OnCellChange(oldCol, newCol, oldRow, newRow);
    if (s.m_nLeftCol != s.m_nPrevLeftCol)
        OnLeftColChange(s.m_nPrevLeftCol, s.m_nLeftCol);
    if (s.m_nTopRow != s.m_nPrevTopRow)
        OnTopRowChange(s.m_nPrevTopRow, s.m_nTopRow);

    PositionTrackingWindow();

    if (newRow != oldRow || newCol != oldCol) {
        CGridCell cell;
        // A negative old index names no cell, so there is none to leave.
        if (oldCol >= 0 && oldRow >= 0) {
            GetCellWithDefaults(oldCol, oldRow, &cell);
            GetCellType(oldCol, oldRow)->OnCellLeft(oldCol, oldRow, &cell);
        }
        // The same object serves both cells; without this, values of the cell just left could
        // remain in the one entered.
        cell.Clear();
        GetCellWithDefaults(newCol, newRow, &cell);
        GetCellType(newCol, newRow)->OnCellEntered(newCol, newRow, &cell);
    }

    // Taken before the repaint so that RefreshViewEdges can compare them with the edges
    // afterwards.
    const int rightBefore = s.m_nRightCol;
    const int bottomBefore = s.m_nBottomRow;
    if (s.m_bInitialised && m_bRedraw) {
        if (m_pCellArea->m_hWnd) {
            m_pCellArea->UpdateCells();
            m_pTopHeading->RepaintOnScroll();
            // The row heading is repainted only when the top row or the current row has changed.
            if (s.m_nTopRow != s.m_nPrevTopRow || newRow != s.m_nPrevCurrentRow) {
                m_pSideHeading->Invalidate(FALSE);
                m_pSideHeading->UpdateWindow();
            }
        }
        m_pVScrollBar->Update();
        m_pHScrollBar->Update();
    }
    // Stored last, since the scroll hooks and the heading test above compare against the old
    // values; set earlier, they would see no change.
    s.m_nPrevTopRow = s.m_nTopRow;
    s.m_nPrevCurrentRow = s.m_nCurrentRow;
    s.m_nPrevLeftCol = s.m_nLeftCol;
    s.m_nPrevCurrentCol = s.m_nCurrentCol;
    RefreshViewEdges(rightBefore, bottomBefore);
}

void CGridWnd::RefreshViewEdges(int rightBefore, int bottomBefore)
{
    const CGridSettings& s = *m_pSettings;
    const int rightAfter = s.m_nRightCol;
    const int bottomAfter = s.m_nBottomRow;
    CGridCell cell;
    const auto refresh = [&](int col, int row) {
        if (col < 0 || row < 0 || col >= s.m_nColumnCount || row >= s.m_nRowCount)
            return;
        cell.Clear();
        GetCellWithDefaults(col, row, &cell);
        GetCellType(col, row)->OnCellRefresh(col, row, &cell);
    };
    // Edges are exclusive. If the right one goes from 8 to 10, column 8, the first new one, is
    // refreshed along with the left column; from 10 to 8 it is again column 8, now just past the
    // edge.
    if (bottomAfter == bottomBefore && rightAfter != rightBefore) {
        for (int row = s.m_nTopRow; row < bottomAfter; ++row) {
            refresh(s.m_nLeftCol, row);
            refresh(std::min(rightBefore, rightAfter), row);
        }
    } else if (bottomAfter != bottomBefore) {
        // Taken also when both edges changed. With the bottom going from 20 to 25, row 20 is
        // refreshed besides the top row.
        for (int col = s.m_nLeftCol; col < rightAfter; ++col) {
            refresh(col, s.m_nTopRow);
            refresh(col, bottomAfter > bottomBefore ? bottomBefore : s.m_nTopRow);
        }
    }
    // The current cell is refreshed whether or not an edge moved.
    refresh(s.m_nCurrentCol, s.m_nCurrentRow);
}

// ---- selection ----

int CGridWnd::ClearSelection()
{
    CGridSettings& s = *m_pSettings;
    s.m_pSelection->Clear();
    // Steps count from the requested cell, so it returns to the current one; otherwise the next
    // step would start from the far end of the cleared selection.
    s.m_nRequestedCol = s.m_nCurrentCol;
    s.m_nRequestedRow = s.m_nCurrentRow;
    return 0;
}

int CGridWnd::SelectCell(int col, int row)
{
    // A block started and extended at the same cell covers just that cell. No move hook is asked,
    // and the current cell is not set here.
    CGridSelection& selection = *m_pSettings->m_pSelection;
    selection.StartBlock(col, row);
    selection.ExtendBlock(col, row);
    RedrawCell(col, row);
    return 0;
}

// ---- popup menu ----

int CGridWnd::ShowPopupMenu(int col, int row, POINT* pPoint, int section)
{
    // Answers 1 when menus are off, 2 when OnMenuStart refuses and 3 when TrackPopupMenu returns
    // zero.
    if (!m_pSettings->m_bPopupMenu)
        return 1;
    if (section != 7 && m_pSettings->m_bJoinedCells)
        GetJoinStartCell(&col, &row);
    if (!OnMenuStart(col, row, section))
        return 2;
    // TrackPopupMenu runs its own message loop until the menu closes, so the cell has to be
    // recorded before the call.
    m_nMenuCol = col;
    m_nMenuRow = row;
    m_nMenuSection = section;
    const POINT at = pPoint ? *pPoint : POINT {0, 0};
    return m_menu.TrackPopupMenu(TPM_RIGHTBUTTON, at.x, at.y, this) ? 0 : 3;
}

int CGridWnd::ShowPanePopupMenu(CWnd* pPane, int col, int row, POINT point, int section)
{
    ::ClientToScreen(pPane->m_hWnd, &point);
    return ShowPopupMenu(col, row, &point, section);
}

// ---- moving a column ----

int CGridWnd::MoveColumn(int col, int target, BOOL before)
{
    CGridSettings& s = *m_pSettings;
    if (col < 0 || col >= s.m_nColumnCount)
        return 1;
    // The position is a gap between columns, from 0 to the column count. Moving B of A B C D after
    // D gives gap 4; once B is taken out this becomes index 3, for A C D B.
    const int position = before ? target : target + 1;
    if (position < 0 || position > s.m_nColumnCount)
        return 1;
    // The gaps on either side of the column are where it already stands.
    if (position == col || position == col + 1)
        return 0;
    CGridColumn moved = std::move(s.m_columns[col]);
    s.m_columns.erase(s.m_columns.begin() + col);
    // The records after the taken one moved up by one.
    const int insertAt = position > col ? position - 1 : position;
    s.m_columns.insert(s.m_columns.begin() + insertAt, std::move(moved));
    // Other columns, with other widths, may now fall within the locked count.
    UpdateLockedSizes();
    return 0;
}

// ---- the tracking window ----

void CGridWnd::SetTrackingWindow(CWnd* pWnd)
{
    // Only the pointer is kept, and the window is not placed until the next ApplyMove. Null turns
    // tracking off.
    m_pTrackingWnd = pWnd;
}

void CGridWnd::PositionTrackingWindow()
{
    if (m_pTrackingWnd == nullptr || !m_pTrackingWnd->m_hWnd || !m_pCellArea->m_hWnd)
        return;
    const CGridSettings& s = *m_pSettings;
    CRect window;
    m_pTrackingWnd->GetWindowRect(&window);
    CRect cell;
    // Follows the requested cell, which may be away from the current one, and is brought to screen
    // coordinates to match the window's.
    GetCellRect(s.m_nRequestedCol, s.m_nRequestedRow, &cell);
    m_pCellArea->ClientToScreen(&cell);
    if (s.m_bTrackingWndFollows)
        window.OffsetRect(cell.right + 30 - window.left, cell.top - window.top);
    CRect overlap;
    // Tries right, below, left, then above, 5 pixels off. With the cell's right at 1000, a window
    // 300 wide and a screen of 1280, 1305 does not fit, so below is tried.
    if (overlap.IntersectRect(&window, &cell)) {
        const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
        const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
        if (cell.right + 5 + window.Width() <= screenWidth) {
            window.OffsetRect(cell.right + 5 - window.left, 0);
        } else if (cell.bottom + 5 + window.Height() <= screenHeight) {
            window.OffsetRect(0, cell.bottom + 5 - window.top);
        } else if (cell.left - 5 - window.Width() >= 0) {
            window.OffsetRect(cell.left - 5 - window.Width() - window.left, 0);
        } else {
            // The last resort is not tested for fit: a cell top of 100 and a height of 200 give
            // -105, held at 0, so the window may still cover the cell.
            window.OffsetRect(0, std::max(0L, static_cast<long>(cell.top - 5 - window.Height())) - window.top);
        }
    }
    RECT cellRect = cell;
    RECT windowRect = window;
    // The hook gets copies it can write to; a changed window rectangle is used, a changed cell
    // rectangle is not.
    OnTrackingWndMove(&cellRect, &windowRect);
    CRect target(windowRect);
    // MoveWindow places a child in its parent's client coordinates and a top-level window in
    // screen coordinates.
    if (CWnd* parent = (m_pTrackingWnd->GetStyle() & WS_CHILD) ? m_pTrackingWnd->GetParent() : nullptr)
        parent->ScreenToClient(&target);
    m_pTrackingWnd->MoveWindow(&target, TRUE);
    m_pTrackingWnd->UpdateWindow();
    Invalidate(FALSE);
}
