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

BEGIN_MESSAGE_MAP(CGridCellArea, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_SETCURSOR()
    ON_WM_MOUSEACTIVATE()
    ON_WM_MOUSEWHEEL()
    ON_WM_VSCROLL()
    ON_WM_HSCROLL()
    ON_MESSAGE(WM_THEMECHANGED, &CGridCellArea::OnThemeChanged)
    ON_WM_CREATE()
    ON_NOTIFY_EX(TTN_NEEDTEXTA, 0, &CGridCellArea::OnToolTipText)
    ON_MESSAGE(WM_HELPHITTEST, &CGridCellArea::OnHelpHitTest)
    ON_MESSAGE(WM_HELP, &CGridCellArea::OnHelp)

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
    cs.style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    return CWnd::PreCreateWindow(cs);
}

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

void CGridCellArea::AddCurrent(int col, int row)
{
    if (m_pSettings->m_bRowMode)
        m_redrawRegion.AddRect(0, row, m_pSettings->m_nColumnCount, row);
    else
        m_redrawRegion.AddCellRect(col, row);
}

// ---- painting ----

void CGridCellArea::OnPaint()
{
    if (!m_pGrid || !m_pSettings || !m_pSettings->m_bInitialised) {
        CPaintDC dc(this);
        return;
    }
    CRect update;
    const BOOL any = GetUpdateRect(&update, FALSE);
    // The whole pane counts as painted, its (empty) frame included.
    RedrawWindow(nullptr, nullptr, RDW_VALIDATE | RDW_NOFRAME | RDW_NOINTERNALPAINT | RDW_NOCHILDREN);
    if (!any)
        return;
    CGridSettings& s = *m_pSettings;
    CClientDC dc(this);
    if (!update.IsRectEmpty()) {
        int left = 0, top = 0, right = s.m_nColumnCount, bottom = s.m_nRowCount;
        int col = 0, row = 0;
        if (m_pGrid->CellFromPoint(update.left, update.top, &col, &row) == 0) {
            left = col;
            top = row;
        }
        if (m_pGrid->CellFromPoint(update.right - 1, update.bottom - 1, &col, &row) == 0) {
            // A joined cell answers its range's first cell: take in the whole range.
            int endCol = col, endRow = row;
            int startCol = col, startRow = row;
            if (m_pGrid->GetJoinRange(&startCol, &startRow, &endCol, &endRow) == 0) {
                col = endCol;
                row = endRow;
            }
            right = col;
            bottom = row;
        }
        m_redrawRegion.AddRect(left, top, right, bottom);
        if (!(left == right && top == bottom && left == s.m_nCurrentCol && top == s.m_nCurrentRow))
            AddCurrent(s.m_nCurrentCol, s.m_nCurrentRow);
    } else {
        m_redrawRegion.AddRect(0, 0, s.m_nColumnCount, s.m_nRowCount);
    }
    if (m_nDoubleBuffer && m_backBuffer.GetSafeHandle()) {
        CDC memDC;
        if (memDC.CreateCompatibleDC(&dc)) {
            CBitmap* old = memDC.SelectObject(&m_backBuffer);
            DrawCells(&dc, &memDC);
            memDC.SelectObject(old);
            m_redrawRegion.Clear();
            return;
        }
    }
    DrawCells(&dc, nullptr);
    m_redrawRegion.Clear();
}

void CGridCellArea::DrawCells(CDC* pDC, CDC* pMemDC)
{
    CGridSettings& s = *m_pSettings;
    CGridWnd& grid = *m_pGrid;
    CDC* dc = pMemDC ? pMemDC : pDC;
    CFont* oldFont = s.m_pDefaultFont ? dc->SelectObject(s.m_pDefaultFont) : nullptr;
    grid.OnScreenDCSetup(pDC, pMemDC, 1);
    s.m_nRightCol = s.m_nColumnCount;
    s.m_nBottomRow = s.m_nRowCount;

    const int width = s.m_nCellAreaWidth;
    const int height = s.m_nCellAreaHeight;
    const bool hasFocus = GetFocus() == this && !grid.IsEditOpen();
    CGridSelection* selection = s.m_pSelection.get();
    RECT focus = {0, 0, 0, 0};
    bool focusSeen = false;
    int endX = -1;
    int endY = -1;
    int y = 0;
    bool rowsFitted = true;
    const int firstScrolledRow = std::max(s.m_nTopRow, s.m_nLockedRowCount);
    const int firstScrolledCol = std::max(s.m_nLeftCol, s.m_nLockedColCount);
    for (int row = 0; row < s.m_nRowCount; ++row) {
        if (row == s.m_nLockedRowCount && row < firstScrolledRow)
            row = firstScrolledRow;
        if (row >= s.m_nRowCount)
            break;
        const int h = s.m_bUniformRows ? s.m_nDefaultRowHeight : s.RowHeight(row);
        if (h == 0)
            continue;
        int x = 0;
        bool colsFitted = true;
        for (int col = 0; col < s.m_nColumnCount; ++col) {
            if (col == s.m_nLockedColCount && col < firstScrolledCol)
                col = firstScrolledCol;
            if (col >= s.m_nColumnCount)
                break;
            const int w = s.m_columns[col].width;
            if (w == 0)
                continue;
            RECT rect = {x, y, x + w, y + h};
            const bool current = s.m_bRowMode ? row == s.m_nCurrentRow
                                              : col == s.m_nCurrentCol && row == s.m_nCurrentRow;
            if (m_redrawRegion.ContainsInRect(col, row) || m_redrawRegion.ContainsCell(col, row)) {
                int drawCol = col, drawRow = row;
                m_cell.Clear();
                grid.GetCellWithDefaults(col, row, &m_cell);
                bool skip = false;
                if (m_cell.IsPropertySet(GCP_JOIN) && s.m_bJoinedCells) {
                    // A joined range is drawn once, in its whole rectangle, as its first cell.
                    grid.GetCellRect(&drawCol, &drawRow, &rect);
                    skip = m_redrawRegion.ContainsCell(drawCol, drawRow);
                    if (!skip) {
                        m_redrawRegion.AddCell(drawCol, drawRow);
                        if (drawCol != col || drawRow != row) {
                            m_cell.Clear();
                            grid.GetCellWithDefaults(drawCol, drawRow, &m_cell);
                        }
                    }
                }
                if (!skip) {
                    const int index = m_cell.IsPropertySet(GCP_CELLTYPE) ? m_cell.GetCellTypeIndex() : 0;
                    CGridCellType* type = grid.GetCellTypeObject(index);
                    int selected = 0;
                    if (!current && selection) {
                        int block = 0;
                        if (selection->IsCellSelected(col, row, &block))
                            selected = block + 1;
                    }
                    const int saved = dc->SaveDC();
                    type->OnDraw(dc, &rect, drawCol, drawRow, &m_cell, current ? 0 : selected, current ? 1 : 0);
                    // The edges of the locked columns and rows.
                    if (s.m_nLockedColCount > 0 || s.m_nLockedRowCount > 0)
                        ::SelectObject(dc->GetSafeHdc(), GetStockObject(BLACK_PEN));
                    if (s.m_nLockedColCount > 0) {
                        const int lockedRight = s.m_nLockedColWidth - 1;
                        if (rect.left <= lockedRight && lockedRight < rect.right) {
                            dc->MoveTo(lockedRight, rect.top);
                            dc->LineTo(lockedRight, rect.bottom + 1);
                        }
                    }
                    if (s.m_nLockedRowCount > 0) {
                        const int lockedBottom = s.m_nLockedRowHeight - 1;
                        if (rect.top <= lockedBottom && lockedBottom < rect.bottom) {
                            dc->MoveTo(rect.left, lockedBottom);
                            dc->LineTo(rect.right + 1, lockedBottom);
                        }
                    }
                    dc->RestoreDC(saved);
                }
            }
            if (current) {
                const RECT cellRect = {x, y, x + w, y + h};
                if (!focusSeen)
                    focus = cellRect;
                else
                    focus.right = cellRect.right;
                focusSeen = true;
            }
            x += w;
            if (x > width) {
                s.m_nRightCol = col;
                colsFitted = false;
                break;
            }
        }
        if (colsFitted)
            endX = x;
        y += h;
        if (y > height) {
            s.m_nBottomRow = row;
            rowsFitted = false;
            break;
        }
    }
    m_redrawRegion.Clear();
    if (rowsFitted)
        endY = y;
    const COLORREF back = grid.OnGetDefBackColor(1);
    if (endX >= 0 && endX < width)
        dc->FillSolidRect(endX, 0, width - endX, height, back);
    if (endY >= 0 && endY < height)
        dc->FillSolidRect(0, endY, width, height - endY, back);
    if (oldFont)
        dc->SelectObject(oldFont);
    if (pMemDC)
        pDC->BitBlt(0, 0, width, height, pMemDC, 0, 0, SRCCOPY);
    if (hasFocus && focusSeen) {
        if (s.m_bRowMode) {
            focus.left = 0;
            if (focus.right > width) {
                focus.right = width;
                if (s.m_nRowModeFocusWidth == 0) {
                    int sum = 0;
                    for (int col = firstScrolledCol; col < s.m_nColumnCount; ++col)
                        sum += s.m_columns[col].width;
                    focus.right = sum;
                }
            }
        }
        grid.OnDrawFocusRect(pDC, &focus);
    }
}

void CGridCellArea::UpdateCells()
{
    if (!m_hWnd || !m_pSettings || !m_pSettings->m_bInitialised || !m_pGrid->GetRedraw())
        return;
    const CGridSettings& s = *m_pSettings;
    // A part still waiting for WM_PAINT, a hint over the pane or a window on top of it would be scrolled along
    // with the cells: everything is repainted. (Painting only the waiting part would leave the rest of the view
    // showing the rows it showed before the move.)
    if (GetUpdateRect(nullptr, FALSE) || s.m_bVScrollHint || s.m_bHScrollHint || IsPartlyCovered()) {
        Invalidate(FALSE);
        UpdateWindow();
        return;
    }
    ScrollAndDrawCells();
}

void CGridCellArea::ScrollAndDrawCells()
{
    const CGridSettings& s = *m_pSettings;
    int dx = ColumnDistance(s.m_nPrevLeftCol, s.m_nLeftCol);
    int dy = RowDistance(s.m_nPrevTopRow, s.m_nTopRow);
    if (dx == kFarAway || dy == kFarAway) {
        m_redrawRegion.AddRect(0, 0, s.m_nColumnCount, s.m_nRowCount);
        dx = dy = 0;
    }
    CClientDC dc(this);
    CDC memDC;
    CBitmap* oldBitmap = nullptr;
    const bool buffered = m_nDoubleBuffer && m_backBuffer.GetSafeHandle() && memDC.CreateCompatibleDC(&dc);
    if (buffered)
        oldBitmap = memDC.SelectObject(&m_backBuffer);
    if (dx != 0 || dy != 0) {
        // Locked rows stay put while the view moves only up or down, locked columns while it moves only sideways.
        CRect area(0, 0, s.m_nCellAreaWidth, s.m_nCellAreaHeight);
        if (dx == 0)
            area.top = std::min(s.m_nLockedRowHeight, area.bottom);
        if (dy == 0)
            area.left = std::min(s.m_nLockedColWidth, area.right);
        ::ScrollDC(dc.GetSafeHdc(), -dx, -dy, &area, &area, nullptr, nullptr);
        if (buffered)
            ::ScrollDC(memDC.GetSafeHdc(), -dx, -dy, &area, &area, nullptr, nullptr);
        if (dx != 0 && dy != 0) {
            // Both ways at once moved the locked parts too: they are drawn again.
            if (s.m_nLockedRowCount > 0)
                m_redrawRegion.AddRect(0, 0, s.m_nColumnCount, s.m_nLockedRowCount - 1);
            if (s.m_nLockedColCount > 0)
                m_redrawRegion.AddRect(0, 0, s.m_nLockedColCount - 1, s.m_nRowCount);
        }
        if (dx > 0)
            m_redrawRegion.AddRect(s.m_nRightCol, 0, s.m_nColumnCount, s.m_nRowCount);
        else if (dx < 0)
            m_redrawRegion.AddRect(s.m_nLeftCol, 0, s.m_nPrevLeftCol, s.m_nRowCount);
        if (dy > 0)
            m_redrawRegion.AddRect(0, s.m_nBottomRow, s.m_nColumnCount, s.m_nRowCount);
        else if (dy < 0)
            m_redrawRegion.AddRect(0, s.m_nTopRow, s.m_nColumnCount, s.m_nPrevTopRow);
    }
    if (s.m_nPrevCurrentCol >= 0 && s.m_nPrevCurrentRow >= 0)
        AddCurrent(s.m_nPrevCurrentCol, s.m_nPrevCurrentRow);
    AddCurrent(s.m_nCurrentCol, s.m_nCurrentRow);
    DrawCells(&dc, buffered ? &memDC : nullptr);
    if (buffered)
        memDC.SelectObject(oldBitmap);
    m_redrawRegion.Clear();
}

int CGridCellArea::ColumnDistance(int from, int to) const
{
    const CGridSettings& s = *m_pSettings;
    const int step = from < to ? 1 : -1;
    long long sum = 0;
    for (int col = std::min(from, to); col < std::max(from, to); ++col) {
        if (col >= 0 && col < s.m_nColumnCount)
            sum += s.m_columns[col].width;
        if (sum > s.m_nCellAreaWidth)
            return kFarAway;
    }
    return static_cast<int>(sum) * step;
}

int CGridCellArea::RowDistance(int from, int to) const
{
    const CGridSettings& s = *m_pSettings;
    const int step = from < to ? 1 : -1;
    if (s.m_bUniformRows) {
        const long long sum = static_cast<long long>(std::abs(to - from)) * s.m_nDefaultRowHeight;
        return sum > s.m_nCellAreaHeight ? kFarAway : static_cast<int>(sum) * step;
    }
    long long sum = 0;
    for (int row = std::min(from, to); row < std::max(from, to); ++row) {
        sum += s.RowHeight(row);
        if (sum > s.m_nCellAreaHeight)
            return kFarAway;
    }
    return static_cast<int>(sum) * step;
}

bool CGridCellArea::IsPartlyCovered() const
{
    CRect pane;
    GetWindowRect(&pane);
    // Each ancestor level: the windows above it in z-order, and the parent's client area cutting it off.
    for (HWND level = m_hWnd; level && level != ::GetDesktopWindow(); level = ::GetParent(level)) {
        for (HWND above = ::GetWindow(level, GW_HWNDPREV); above; above = ::GetWindow(above, GW_HWNDPREV)) {
            if (!::IsWindowVisible(above))
                continue;
            RECT r;
            ::GetWindowRect(above, &r);
            RECT both;
            if (::IntersectRect(&both, &r, &pane))
                return true;
        }
        if (!(::GetWindowLong(level, GWL_STYLE) & WS_CHILD))
            break;
        const HWND parent = ::GetParent(level);
        RECT client;
        ::GetClientRect(parent, &client);
        ::MapWindowPoints(parent, nullptr, reinterpret_cast<POINT*>(&client), 2);
        RECT inside;
        ::IntersectRect(&inside, &client, &pane);
        if (!::EqualRect(&inside, &pane))
            return true;
    }
    return false;
}

int CGridCellArea::SetDoubleBuffer(int mode)
{
    if (m_backBuffer.GetSafeHandle())
        m_backBuffer.DeleteObject();
    m_nDoubleBuffer = mode;
    if (mode != 1 || !m_hWnd)
        return 0;
    CRect client;
    GetClientRect(&client);
    CClientDC dc(this);
    if (!m_backBuffer.CreateCompatibleBitmap(&dc, std::max(1, client.Width()), std::max(1, client.Height()))) {
        m_nDoubleBuffer = 0;
        return 1;
    }
    return 0;
}

BOOL CGridCellArea::OnEraseBkgnd(CDC* pDC)
{
    return ThemeHelperIsThemed();
}

void CGridCellArea::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    if (m_nDoubleBuffer)
        SetDoubleBuffer(1);
}

BOOL CGridCellArea::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (!m_pSettings)
        return CWnd::OnSetCursor(pWnd, nHitTest, message);
    ::SetCursor(m_pSettings->m_hArrowCursor);
    return TRUE;
}

int CGridCellArea::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
    return MA_ACTIVATE;
}

BOOL CGridCellArea::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    if (m_pGrid && m_pSettings) {
        m_pSettings->m_nMoveSource = 4;
        // Whole notches only: a partial one scrolls nothing.
        m_pGrid->SetTopRow(m_pSettings->m_nTopRow - (zDelta / WHEEL_DELTA) * 3);
        if (m_pGrid->GetSideHeading()->m_hWnd)
            m_pGrid->GetSideHeading()->Invalidate(FALSE);
    }
    return CWnd::OnMouseWheel(nFlags, zDelta, pt);
}

void CGridCellArea::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (m_pGrid)
        m_pGrid->SendMessage(WM_VSCROLL, MAKEWPARAM(nSBCode, nPos),
            reinterpret_cast<LPARAM>(pScrollBar ? pScrollBar->m_hWnd : nullptr));
}

void CGridCellArea::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (m_pGrid)
        m_pGrid->SendMessage(WM_HSCROLL, MAKEWPARAM(nSBCode, nPos),
            reinterpret_cast<LPARAM>(pScrollBar ? pScrollBar->m_hWnd : nullptr));
}

LRESULT CGridCellArea::OnThemeChanged(WPARAM, LPARAM)
{
    ThemeHelperCleanup();
    return 0;
}

// ---- tool tips and help ----

int CGridCellArea::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (m_pSettings && m_pSettings->m_bCellTips)
        EnableToolTips(TRUE);
    return 0;
}

bool CGridCellArea::CellAt(POINT point, int* pCol, int* pRow) const
{
    *pCol = *pRow = -1;
    if (!m_pGrid || !m_pSettings || !m_pSettings->m_bInitialised)
        return false;
    int col = -1, row = -1;
    if (m_pGrid->CellFromPoint(point.x, point.y, &col, &row) != 0)
        return false;
    *pCol = col;
    *pRow = row;
    return true;
}

INT_PTR CGridCellArea::OnToolHitTest(CPoint point, TOOLINFOA* pTI) const
{
    return m_tips.ToolHitTest(m_hWnd, point, pTI);
}

BOOL CGridCellArea::OnToolTipText(UINT, NMHDR* pNMHDR, LRESULT* pResult)
{
    return m_tips.NeedText(m_hWnd, m_pGrid, pNMHDR, pResult);
}

LRESULT CGridCellArea::OnHelpHitTest(WPARAM, LPARAM lParam) { return m_tips.HelpHitTest(m_pGrid, lParam); }

LRESULT CGridCellArea::OnHelp(WPARAM, LPARAM lParam) { return m_tips.Help(m_hWnd, m_pGrid, lParam); }

// ---- focus and keys ----

void CGridCellArea::OnSetFocus(CWnd* pOldWnd)
{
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
    // An in-cell editor (a child of this pane) wants every key; so does the pane itself.
    const HWND focus = ::GetFocus();
    if (focus && ::IsChild(m_hWnd, focus))
        return DLGC_WANTARROWS | DLGC_WANTALLKEYS;
    return CWnd::OnGetDlgCode() | DLGC_WANTARROWS | DLGC_WANTALLKEYS;
}

int CGridCellArea::KeyStep()
{
    const int divisor = m_pSettings->m_nKeyAcceleration;
    if (divisor < 1)
        return 1;
    ++m_nKeyRepeat;
    const int q = m_nKeyRepeat / divisor;
    if (q == 0 && m_nKeyRepeat > 1 && m_pSettings->m_nKeyDelay > 0)
        Sleep(static_cast<DWORD>(m_pSettings->m_nKeyDelay));
    return q * q * q + 1;
}

void CGridCellArea::StepColumns(int step)
{
    CGridSettings& s = *m_pSettings;
    CGridWnd& grid = *m_pGrid;
    if (step > 0) {
        // From a joined cell the step starts past its range.
        int startCol = s.m_nCurrentCol, startRow = s.m_nCurrentRow, endCol = 0, endRow = 0;
        if (grid.GetJoinRange(&startCol, &startRow, &endCol, &endRow) == 0)
            step += endCol - startCol;
    }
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
    const int step = KeyStep();
    UINT key = nChar;
    const int col = s.m_nCurrentCol, row = s.m_nCurrentRow;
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
    if (GetCapture() == this)
        ReleaseCapture();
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
    s.m_nMoveSource = 0;
    if (s.m_bPopupMenu) {
        POINT screen = point;
        ClientToScreen(&screen);
        m_pGrid->ShowPopupMenu(col, row, &screen, 1);
    }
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
    if ((nFlags & MK_LBUTTON) && m_bButtonDown)
        DragLoop();
    s.m_nMoveSource = 0;
}

// ---- the drag loop ----

bool CGridCellArea::DragStep()
{
    CGridSettings& s = *m_pSettings;
    CGridWnd& grid = *m_pGrid;
    if (!m_bButtonDown)
        return false;
    POINT pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    int col = -1, row = -1;
    const bool onCell = grid.CellFromPoint(pt.x, pt.y, &col, &row) == 0;
    const bool onLastCol = onCell && col == s.m_nRightCol;
    const bool onLastRow = onCell && row == s.m_nBottomRow;
    if ((onLastCol || onLastRow) && !s.m_bDragScrollAtLast)
        return false;
    if (onCell) {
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
    const int requestedCol = s.m_nRequestedCol, requestedRow = s.m_nRequestedRow;
    const int accel = s.m_nDragAcceleration;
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
    if (pt.x < 0) {
        scrolled = true;
        if (accel > 0) {
            step = power(1 - pt.x / colWidth);
            grid.GotoCol(s.m_nRequestedCol - step);
        } else {
            grid.MoveCurrentCol(0);
        }
    } else if (pt.x > s.m_nCellAreaWidth || onLastCol) {
        scrolled = true;
        if (accel > 0) {
            step = power(static_cast<double>(pt.x - s.m_nCellAreaWidth) / colWidth + 1);
            grid.GotoCol(s.m_nRequestedCol + std::max(step, 1));
        } else {
            grid.MoveCurrentCol(1);
        }
    }
    if (pt.y < 0) {
        scrolled = true;
        if (accel > 0) {
            step = power(1 - pt.y / rowHeight);
            grid.GotoRow(s.m_nRequestedRow - step);
        } else {
            grid.MoveCurrentRow(0);
        }
    } else if (pt.y > s.m_nCellAreaHeight || onLastRow) {
        scrolled = true;
        if (accel > 0) {
            step = power(static_cast<double>(pt.y - s.m_nCellAreaHeight) / rowHeight + 1);
            grid.GotoRow(s.m_nRequestedRow + std::max(step, 1));
        } else {
            grid.MoveCurrentRow(1);
        }
    }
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
    const HWND self = m_hWnd;
    while (DragStep() && DragLoopContinues(self)) {
    }
    if (::IsWindow(self) && m_pSettings)
        m_pSettings->m_nMoveSource = 0;
}
