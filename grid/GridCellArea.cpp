/*
 * Turns the focus, keyboard and mouse messages of the grid's cell pane into moves of the current
 * cell, and collects the areas to repaint. Keys go first to the type of the current cell, then to
 * the grid, and what remains of them drives the stepping. A press hit-tests the pointer, moves the
 * current cell and hands the click on; later moves either go to the cell type that took the press
 * or run the drag loop. Handlers share the settings object, where the move source says what caused
 * a move, and the button flag ties a release or drag to its press.
 */
#include "grid/GridCellArea.h"

#include "grid/GridCellType.h"
#include "grid/GridDragLoop.h"
#include "grid/GridHeadingClicks.h"
#include "grid/GridHScrollBar.h"
#include "grid/GridPaneTips.h"
#include "grid/GridSelection.h"
#include "grid/GridSettings.h"
#include "grid/GridSideHeading.h"
#include "grid/GridVScrollBar.h"
#include "grid/GridWnd.h"
#include "grid/ThemeDrawHelper.h"

#include "afx/Dc.h"
#include "win/tooltips.h"

#include "win/tickclock.h"

#include <algorithm>
#include <cstdlib>

BEGIN_MESSAGE_MAP(CGridCellArea, CGridTipPane)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_SETCURSOR()
    ON_WM_MOUSEACTIVATE()
    ON_WM_MOUSEWHEEL()
    ON_WM_VSCROLL()
    ON_WM_HSCROLL()
    ON_MESSAGE(WM_THEMECHANGED, &CGridCellArea::OnThemeChanged)

    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_GETDLGCODE()
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    ON_WM_CHAR()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

BOOL CGridCellArea::PreCreateWindow(CREATESTRUCT& cs)
{
    // Clipping children keeps the pane's painting off an in-cell editor, which is a child window
    // of this pane.
    cs.style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    return CWnd::PreCreateWindow(cs);
}

// MFC's scroll functions of CWnd ask this override for the bar to work on, so they reach the
// grid's own scroll bar controls. A null result makes them fall back to the window's built-in
// bars.
CScrollBar* CGridCellArea::GetScrollBarCtrl(int nBar) const
{
    if (!m_pGrid)
        return nullptr;
    if (nBar == SB_VERT)
        return m_pGrid->GetVScrollBar();
    if (nBar == SB_HORZ)
        return m_pGrid->GetHScrollBar();
    return nullptr;
}

void CGridCellArea::RedrawCell(int col, int row)
{
    m_redrawRegion.AddCellRect(col, row);
    UpdateCells();
}

void CGridCellArea::RedrawRange(int left, int top, int right, int bottom)
{
    m_redrawRegion.AddRect(left, top, right, bottom);
    UpdateCells();
}

// Only collects the area; the caller must follow with UpdateCells. In row mode the whole row is
// added, since the current row is then shown as a unit.
void CGridCellArea::AddCurrent(int col, int row)
{
    if (m_pSettings->m_bRowMode)
        m_redrawRegion.AddRect(0, row, m_pSettings->m_nColumnCount, row);
    else
        m_redrawRegion.AddCellRect(col, row);
}

// ---- tool tips and help ----

bool CGridCellArea::CellAt(POINT point, int* pCol, int* pRow) const
{
    *pCol = *pRow = -1;
    if (!m_pGrid || !m_pSettings || !m_pSettings->m_bInitialised)
        return false;
    // The hit test fills locals, so the caller's values stay at -1 whenever false is returned.
    int col = -1, row = -1;
    if (m_pGrid->CellFromPoint(point.x, point.y, &col, &row) != 0)
        return false;
    *pCol = col;
    *pRow = row;
    return true;
}

// ---- focus and keys ----

void CGridCellArea::OnSetFocus(CWnd* pOldWnd)
{
    // The pane's own state is set before the grid check, so it is right even while no grid is
    // attached. The repeat count restarts because the release of a held key may have gone to
    // another window.
    m_bHasFocus = 1;
    m_bCapturedByType = 0;
    m_nKeyRepeat = 0;
    CWnd::OnSetFocus(pOldWnd);
    if (!m_pGrid || !m_pSettings)
        return;
    m_pGrid->OnSetFocus(1);
    AddCurrent(m_pSettings->m_nCurrentCol, m_pSettings->m_nCurrentRow);
    UpdateCells();
}

void CGridCellArea::OnKillFocus(CWnd* pNewWnd)
{
    m_bHasFocus = 0;
    CWnd::OnKillFocus(pNewWnd);
    if (!m_pGrid || !m_pSettings)
        return;
    m_pGrid->OnKillFocusEx(1, pNewWnd);
    RedrawCell(m_pSettings->m_nCurrentCol, m_pSettings->m_nCurrentRow);
}

UINT CGridCellArea::OnGetDlgCode()
{
    // An in-cell editor (a child of this pane) wants every key.
    const HWND focus = ::GetFocus();
    if (focus && ::IsChild(m_hWnd, focus))
        return DLGC_WANTARROWS | DLGC_WANTALLKEYS;
    // The pane wants the arrows, Enter and typing, but leaves the dialog its way out: Tab moves on, Esc cancels and
    // Alt with a letter presses the dialog's mnemonic.
    const UINT code = CWnd::OnGetDlgCode() | DLGC_WANTARROWS | DLGC_WANTCHARS;
    // WM_GETDLGCODE carries the message being asked about in lParam, or null for a general query.
    // A null pointer therefore claims all keys.
    const MSG* pMsg = reinterpret_cast<const MSG*>(GetCurrentMessage()->lParam);
    if (pMsg && LeavesToDialog(*pMsg))
        return code;
    return code | DLGC_WANTALLKEYS;
}

bool CGridCellArea::LeavesToDialog(const MSG& msg)
{
    switch (msg.message) {
    case WM_KEYDOWN:
        return msg.wParam == VK_TAB || msg.wParam == VK_ESCAPE;
    case WM_CHAR:
        return msg.wParam == '\t' || msg.wParam == 0x1B;
    case WM_SYSKEYDOWN:
    case WM_SYSCHAR:
        return true;
    default:
        return false;
    }
}

// Gives the number of lines an arrow key moves, growing with the cube of the repeat count divided
// by the setting. With a divisor of 10, key messages 1 to 9 step 1 line, 10 to 19 step 2, 20 to 29
// step 9 and the 30th steps 28. A divisor below 1 turns acceleration off.
int CGridCellArea::KeyStep()
{
    const int divisor = m_pSettings->m_nKeyAcceleration;
    if (divisor < 1)
        return 1;
    ++m_nKeyRepeat;
    const int q = m_nKeyRepeat / divisor;
    // The delay slows only the repeats before acceleration sets in; the first press is never held
    // up.
    if (q == 0 && m_nKeyRepeat > 1 && m_pSettings->m_nKeyDelay > 0)
        Sleep(static_cast<DWORD>(m_pSettings->m_nKeyDelay));
    return q * q * q + 1;
}

void CGridCellArea::StepColumns(int step)
{
    CGridSettings& s = *m_pSettings;
    CGridWnd& grid = *m_pGrid;
    // With the current cell at column 3 of a join over columns 3 to 5, a step of 1 becomes 3 and
    // lands on column 6. Steps to the left need no widening, because GetJoinStartCell below
    // settles a target that falls inside a join.
    if (step > 0) {
        // From a joined cell the step starts past its range.
        int startCol = s.m_nCurrentCol, startRow = s.m_nCurrentRow, endCol = 0, endRow = 0;
        if (grid.GetJoinRange(&startCol, &startRow, &endCol, &endRow) == 0)
            step += endCol - startCol;
    }
    // The bounds are tested first, so GetJoinStartCell is never asked about a column outside the
    // sheet. In that case, or when it returns nonzero, the step counts from the requested column
    // instead of the current one.
    int col = s.m_nCurrentCol + step, row = s.m_nCurrentRow;
    if (col < 0 || col >= s.m_nColumnCount || grid.GetJoinStartCell(&col, &row) != 0)
        grid.GotoCol(s.m_nRequestedCol + step);
    else
        grid.GotoCell(col, row);
}

void CGridCellArea::StepRows(int step)
{
    CGridSettings& s = *m_pSettings;
    CGridWnd& grid = *m_pGrid;
    if (step > 0) {
        int startCol = s.m_nCurrentCol, startRow = s.m_nCurrentRow, endCol = 0, endRow = 0;
        if (grid.GetJoinRange(&startCol, &startRow, &endCol, &endRow) == 0)
            step += endRow - startRow;
    }
    int col = s.m_nCurrentCol, row = s.m_nCurrentRow + step;
    if (row < 0 || row >= s.m_nRowCount || grid.GetJoinStartCell(&col, &row) != 0)
        grid.GotoRow(s.m_nRequestedRow + step);
    else
        grid.GotoCell(col, row);
}

void CGridCellArea::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (!m_pGrid || !m_pSettings)
        return;
    CGridSettings& s = *m_pSettings;
    CGridWnd& grid = *m_pGrid;
    s.m_nMoveSource = 0;
    // Counted before the handlers run, so every key-down message adds one repeat, whatever becomes
    // of the key.
    const int step = KeyStep();
    UINT key = nChar;
    const int col = s.m_nCurrentCol, row = s.m_nCurrentRow;
    // The cell type and then the grid get the address of key, so either can replace or cancel it.
    // The switch below acts on the value they leave, not on nChar.
    const int handled = grid.GetCellType(col, row)->OnKeyDown(col, row, &key);
    grid.OnKeyDown(&key, handled);
    const bool control = GetKeyState(VK_CONTROL) < 0;
    switch (key) {
    case VK_PRIOR:
        grid.MoveCurrentRow(2);
        break;
    case VK_NEXT:
        grid.MoveCurrentRow(3);
        break;
    case VK_HOME:
        control ? grid.MoveCurrentRow(4) : grid.MoveCurrentCol(4);
        break;
    case VK_END:
        control ? grid.MoveCurrentRow(5) : grid.MoveCurrentCol(5);
        break;
    case VK_LEFT:
        StepColumns(-step);
        break;
    case VK_RIGHT:
        StepColumns(step);
        break;
    case VK_UP:
        StepRows(-step);
        break;
    case VK_DOWN:
        StepRows(step);
        break;
    default:
        break;
    }
}

void CGridCellArea::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Releasing a key ends the acceleration, so the next press starts again from a count of zero.
    m_nKeyRepeat = 0;
    if (!m_pGrid || !m_pSettings)
        return;
    UINT key = nChar;
    const int col = m_pSettings->m_nCurrentCol, row = m_pSettings->m_nCurrentRow;
    const int handled = m_pGrid->GetCellType(col, row)->OnKeyUp(col, row, &key);
    m_pGrid->OnKeyUp(&key, handled);
}

void CGridCellArea::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (!m_pGrid || !m_pSettings)
        return;
    UINT key = nChar;
    const int col = m_pSettings->m_nCurrentCol, row = m_pSettings->m_nCurrentRow;
    const int handled = m_pGrid->GetCellType(col, row)->OnCharDown(col, row, &key);
    m_pGrid->OnCharDown(&key, handled);
}

// ---- the mouse ----

int CGridCellArea::PassClick(UINT message, CPoint point, int* pCol, int* pRow)
{
    // Off the cells, column and row become -1 and the click is still passed on, so it is reported
    // with no cell. A nonzero result tells OnLButtonDown that the click was taken.
    int col = -1, row = -1;
    RECT rect = {};
    if (m_pGrid->CellFromPoint(point.x, point.y, &col, &row, &rect) != 0)
        col = row = -1;
    // A press moves the current cell there first.
    if (col >= 0 && (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN))
        m_pGrid->GotoCell(col, row);
    if (pCol)
        *pCol = col;
    if (pRow)
        *pRow = row;
    return PassHeadingClick(*m_pGrid, 1, message, col, row, &rect, point);
}

void CGridCellArea::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (!m_pGrid || !m_pSettings)
        return;
    // Focus moves first, so the check that follows sees the editor's state after the focus change.
    // If an editor is still open, the press ends here without capture or button flag, and
    // OnLButtonUp then ignores its release.
    SetFocus();
    if (m_pGrid->IsEditOpen())
        return;
    SetCapture();
    CGridSettings& s = *m_pSettings;
    s.m_nMoveSource = 1;
    s.m_nMouseKeyFlags = nFlags;
    int col = -1, row = -1;
    // A type that takes the click (a check box) gets the moves that follow, not the selection.
    if (PassClick(WM_LBUTTONDOWN, point, &col, &row) && col >= 0) {
        m_bCapturedByType = 1;
        m_nCapturedCol = col;
        m_nCapturedRow = row;
    }
    s.m_nMoveSource = 0;
    m_bButtonDown = 1;
}

void CGridCellArea::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (!m_pGrid || !m_pSettings || !m_bButtonDown)
        return;
    PassClick(WM_LBUTTONUP, point, nullptr, nullptr);
    // Capture may have passed to another window since the press, so it is released only if this
    // pane still holds it.
    if (GetCapture() == this)
        ReleaseCapture();
    // Stepping and dragging count from the requested cell, which can differ from the current one;
    // the release brings them together so that the next move starts from the current cell.
    m_pSettings->m_nRequestedCol = m_pSettings->m_nCurrentCol;
    m_pSettings->m_nRequestedRow = m_pSettings->m_nCurrentRow;
    m_bCapturedByType = 0;
    m_bButtonDown = 0;
}

void CGridCellArea::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (m_pGrid && m_pSettings)
        PassClick(WM_LBUTTONDBLCLK, point, nullptr, nullptr);
}

void CGridCellArea::OnRButtonDown(UINT nFlags, CPoint point)
{
    if (!m_pGrid || !m_pSettings || m_pGrid->IsEditOpen())
        return;
    CGridSettings& s = *m_pSettings;
    s.m_nMoveSource = 2;
    s.m_nMouseKeyFlags = nFlags;
    int col = -1, row = -1;
    PassClick(WM_RBUTTONDOWN, point, &col, &row);
    // The move source is reset before the menu opens, so commands run from it do not count as
    // mouse moves.
    s.m_nMoveSource = 0;
    m_pGrid->ShowPanePopupMenu(this, col, row, point, 1);
    m_bButtonDown = 1;
}

void CGridCellArea::OnRButtonUp(UINT nFlags, CPoint point)
{
    if (!m_pGrid || !m_pSettings || !m_bButtonDown)
        return;
    PassClick(WM_RBUTTONUP, point, nullptr, nullptr);
    m_pSettings->m_nRequestedCol = m_pSettings->m_nCurrentCol;
    m_pSettings->m_nRequestedRow = m_pSettings->m_nCurrentRow;
    m_bButtonDown = 0;
}

void CGridCellArea::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!m_pGrid || !m_pSettings || m_pGrid->IsEditOpen())
        return;
    CGridWnd& grid = *m_pGrid;
    CGridSettings& s = *m_pSettings;
    POINT at = point;
    // The type that took the press gets every move with its own cell, even when the pointer has
    // left that cell, and no drag starts.
    if (m_bCapturedByType) {
        const int handled = grid.GetCellType(m_nCapturedCol, m_nCapturedRow)
                                ->OnMouseMove(m_nCapturedCol, m_nCapturedRow, &at, nFlags);
        grid.OnMouseMove(m_nCapturedCol, m_nCapturedRow, &at, nFlags, handled);
        return;
    }
    s.m_nMoveSource = 3;
    s.m_nMouseKeyFlags = nFlags;
    int col = -1, row = -1;
    if (grid.CellFromPoint(point.x, point.y, &col, &row) == 0) {
        const int handled = grid.GetCellType(col, row)->OnMouseMove(col, row, &at, nFlags);
        grid.OnMouseMove(col, row, &at, nFlags, handled);
    }
    // The button flag is also set by a right press, so MK_LBUTTON is needed to keep a right drag
    // from starting the loop.
    if ((nFlags & MK_LBUTTON) && m_bButtonDown)
        DragLoop();
    s.m_nMoveSource = 0;
}

// ---- the drag loop ----

bool CGridCellArea::DragStep()
{
    // Runs one pass of the drag: brings the current cell to the pointer, then scrolls if the
    // pointer is outside. True asks for another pass; with the pointer resting inside the area a
    // single pass is enough.
    CGridSettings& s = *m_pSettings;
    CGridWnd& grid = *m_pGrid;
    if (!m_bButtonDown)
        return false;
    POINT pt;
    ::GetCursorPos(&pt);
    // The live cursor position is read on each pass, since the point of the mouse move that
    // started the loop soon goes stale.
    ScreenToClient(&pt);
    int col = -1, row = -1;
    const bool onCell = grid.CellFromPoint(pt.x, pt.y, &col, &row) == 0;
    const bool onLastCol = onCell && col == s.m_nRightCol;
    const bool onLastRow = onCell && row == s.m_nBottomRow;
    if ((onLastCol || onLastRow) && !s.m_bDragScrollAtLast)
        return false;
    if (onCell) {
        // With 2 locked columns, requested column 5 and the pointer on column 1, the move is one
        // step back rather than a jump to column 1, so the scrolled columns pass by one at a time.
        // Rows are decided separately.
        if (s.m_nLockedColCount > 0 || s.m_nLockedRowCount > 0) {
            // Over a locked part while the requested cell is in the scrolled one: one step towards it.
            if (s.m_nRequestedCol >= s.m_nLockedColCount && col < s.m_nLockedColCount)
                grid.MoveCurrentCol(0);
            else
                grid.GotoCol(col);
            if (s.m_nRequestedRow >= s.m_nLockedRowCount && row < s.m_nLockedRowCount)
                grid.MoveCurrentRow(0);
            else
                grid.GotoRow(row);
        } else {
            grid.GotoCell(col, row);
        }
    }
    // Taken after the move to the pointer, so the comparison further down measures the scrolling
    // alone.
    const int requestedCol = s.m_nRequestedCol, requestedRow = s.m_nRequestedRow;
    const int accel = s.m_nDragAcceleration;
    // Both sizes are divisors below; the minimum of 1 rules out a division by zero.
    const int colWidth = std::max(1, s.m_nDefaultColWidth);
    const int rowHeight = std::max(1, s.m_nDefaultRowHeight);
    const auto power = [accel](double base) {
        double result = 1;
        for (int i = 0; i < accel; ++i)
            result *= base;
        return static_cast<int>(result);
    };
    bool scrolled = false;
    int step = 1;
    // One axis: the pointer before the area or past it (or on the last line) moves the requested line towards it,
    // by one line, or with acceleration by more the farther out it is.
    const auto scrollAxis = [&](int pos, int extent, int unit, bool onLast, const int& requested,
                                int (CGridWnd::*gotoLine)(int), int (CGridWnd::*moveCurrent)(int)) {
        // Before the area the distance counts in whole units: position -45 with unit 20 gives a
        // base of 3, and an acceleration of 2 makes that 9 lines back.
        if (pos < 0) {
            scrolled = true;
            if (accel > 0) {
                step = power(1 - pos / unit);
                (grid.*gotoLine)(requested - step);
            } else {
                (grid.*moveCurrent)(0);
            }
        } else if (pos > extent || onLast) {
            scrolled = true;
            if (accel > 0) {
                // Past the area fractions count: position 350, extent 300 and unit 20 give 3.5,
                // squared and cut to 12 lines. On the last line but still inside, the base can
                // fall below 1 and the step to 0, hence the minimum of 1 in the move.
                step = power(static_cast<double>(pos - extent) / unit + 1);
                (grid.*gotoLine)(requested + std::max(step, 1));
            } else {
                (grid.*moveCurrent)(1);
            }
        }
    };
    scrollAxis(pt.x, s.m_nCellAreaWidth, colWidth, onLastCol, s.m_nRequestedCol, &CGridWnd::GotoCol,
        &CGridWnd::MoveCurrentCol);
    scrollAxis(pt.y, s.m_nCellAreaHeight, rowHeight, onLastRow, s.m_nRequestedRow, &CGridWnd::GotoRow,
        &CGridWnd::MoveCurrentRow);
    // At the sheet's end there is nothing more to scroll: the next mouse move starts the loop again.
    if (s.m_nRequestedCol == requestedCol && s.m_nRequestedRow == requestedRow)
        return false;
    // Slow steps wait between them; fast ones (an accelerated drag far outside) do not.
    if (scrolled && (accel == 0 || step <= 1) && s.m_nDragStepDelay > 0)
        Sleep(static_cast<DWORD>(s.m_nDragStepDelay));
    return scrolled;
}

void CGridCellArea::DragLoop()
{
    // The handle is copied because handlers run during the loop may destroy the window. IsWindow
    // is tested on the copy first, so no member is read once the window is gone.
    const HWND self = m_hWnd;
    while (DragStep() && DragLoopContinues(self)) {
    }
    if (::IsWindow(self) && m_pSettings)
        m_pSettings->m_nMoveSource = 0;
}
