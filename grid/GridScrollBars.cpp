// The grid's two scroll bars: ranges and thumbs from the sheet, scroll codes to view moves.
#include "grid/GridCellArea.h"
#include "grid/GridHScrollBar.h"
#include "grid/GridHintWnd.h"
#include "grid/GridSettings.h"
#include "grid/GridSideHeading.h"
#include "grid/GridVScrollBar.h"
#include "grid/GridWnd.h"

#include <algorithm>

namespace {

// The thumb hint: the text at (x, y) of the grid's client area, or at the cursor's x (horizontal) or y (vertical)
// where those are -1.
void ShowThumbHint(CGridWnd* grid, WORD alignment, const CString& text, int x, int y, int minWidth)
{
    CGridHintWnd* hint = grid->GetHintWnd();
    if (!hint->m_hWnd)
        return;
    const DWORD at = GetMessagePos();
    POINT cursor = {static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
    grid->ScreenToClient(&cursor);
    hint->SetAlignment(alignment);
    hint->SetText(text);
    hint->ShowAt(x < 0 ? cursor.x : x, y < 0 ? cursor.y : y, minWidth);
}

// A bar's rectangle in the grid's client coordinates.
RECT BarRect(CWnd& bar, CGridWnd* grid)
{
    RECT r = {};
    bar.GetWindowRect(&r);
    ::MapWindowPoints(nullptr, grid->m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// A scroll code's first steps: the cells take the focus and the move is marked as the bars'. The grid's move for a
// line, page or end code (the vertical and horizontal codes share their numbers); -1 for the thumb and the others.
int StartBarMove(CGridWnd* grid, CGridSettings& s, UINT code)
{
    if (grid->GetCellArea()->m_hWnd)
        grid->GetCellArea()->SetFocus();
    s.m_nMoveSource = 4;
    switch (code) {
    case SB_LINEUP:
    case SB_LINEDOWN:
    case SB_PAGEUP:
    case SB_PAGEDOWN: return static_cast<int>(code);
    case SB_TOP: return 4;
    case SB_BOTTOM: return 5;
    default: return -1;
    }
}

// The thumb let go: its hint goes.
void HideThumbHint(CGridWnd* grid, bool shown)
{
    if (shown && grid->GetHintWnd()->m_hWnd)
        grid->GetHintWnd()->Hide();
}

} // namespace

bool CGridVScrollBar::ShowsThumbHint() const { return m_pSettings && m_pSettings->m_bVScrollHint; }

bool CGridHScrollBar::ShowsThumbHint() const { return m_pSettings && m_pSettings->m_bHScrollHint; }

void CGridVScrollBar::Update()
{
    if (!m_pGrid || !m_pSettings || !m_pSettings->m_bInitialised || !m_hWnd)
        return;
    CGridSettings& s = *m_pSettings;
    const bool rangeChanged = s.m_nMaxTopRow != m_nLastMaxTopRow || s.m_nVScrollMode != m_nLastMode
        || s.m_nLockedRowCount != m_nLastLockedRows;
    if (rangeChanged) {
        m_nLastMaxTopRow = s.m_nMaxTopRow;
        m_nLastMode = s.m_nVScrollMode;
        m_nLastLockedRows = s.m_nLockedRowCount;
        SCROLLINFO info = {};
        info.cbSize = sizeof(info);
        if (s.m_nMaxTopRow > 1000) {
            // More rows than a thumb can tell apart: the bar runs over 0..1000 and positions scale to rows.
            m_dPositionScale = 1000.0 / s.m_nMaxTopRow;
            m_dRowScale = s.m_nMaxTopRow * 0.001;
            if (s.m_nVScrollMode == 2) {
                SetScrollRange(0, 2, FALSE);
                m_dPositionScale = m_dRowScale = 1.0;
            } else {
                info.fMask = SIF_RANGE | SIF_PAGE;
                info.nMin = 0;
                info.nMax = 1000;
                info.nPage = 1;
                SetScrollInfo(&info, FALSE);
            }
        } else {
            if (s.m_nVScrollMode == 2) {
                info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
                info.nMin = 0;
                info.nMax = 2;
                info.nPage = 0;
                info.nPos = 1;
            } else {
                s.m_nDefaultRowHeight = std::max(s.m_nDefaultRowHeight, 1);
                const int page = s.m_nCellAreaHeight / s.m_nDefaultRowHeight;
                info.fMask = SIF_RANGE | SIF_PAGE;
                info.nMin = s.m_nLockedRowCount;
                info.nMax = s.m_nMaxTopRow + page - 1;
                info.nPage = static_cast<UINT>(std::max(page, 0));
            }
            SetScrollInfo(&info, FALSE);
            Invalidate(FALSE);
            m_dPositionScale = m_dRowScale = 1.0;
        }
    }
    if (s.m_nTopRow != s.m_nPrevTopRow || rangeChanged) {
        SetScrollPos(s.m_nVScrollMode == 2 ? 1 : static_cast<int>(s.m_nTopRow * m_dPositionScale), TRUE);
        m_pGrid->OnViewMoved(6, s.m_nPrevTopRow, s.m_nTopRow);
    }
}

void CGridVScrollBar::HandleScroll(UINT code, UINT pos)
{
    if (!m_pGrid || !m_pSettings)
        return;
    CGridSettings& s = *m_pSettings;
    const int move = StartBarMove(m_pGrid, s, code);
    const int row = static_cast<int>(pos * m_dRowScale);
    if (move >= 0) {
        m_pGrid->MoveTopRow(move);
    } else if (code == SB_THUMBPOSITION) {
        HideThumbHint(m_pGrid, s.m_bVScrollHint);
        m_pGrid->SetTopRow(row);
    } else if (code == SB_THUMBTRACK) {
        if (s.m_nVScrollMode == 1)
            m_pGrid->SetTopRow(row);
        // The row the view moves to, so that a hint and the view agree.
        m_nTrackedRow = row;
        CString text;
        if (s.m_bVScrollHint && m_pGrid->OnVScrollHint(m_nTrackedRow, &text))
            ShowThumbHint(m_pGrid, 0x22, text, BarRect(*this, m_pGrid).left - 1, -1, 40);
    }
    // The side heading shows the rows' numbers: it follows every code.
    if (m_pGrid->GetSideHeading()->m_hWnd)
        m_pGrid->GetSideHeading()->Invalidate(FALSE);
}

void CGridHScrollBar::Update()
{
    if (!m_pGrid || !m_pSettings || !m_pSettings->m_bInitialised || !m_hWnd)
        return;
    CGridSettings& s = *m_pSettings;
    if (s.m_nMaxLeftCol != m_nLastMaxLeftCol || s.m_nLockedColCount != m_nLastLockedCols) {
        m_nLastMaxLeftCol = s.m_nMaxLeftCol;
        m_nLastLockedCols = s.m_nLockedColCount;
        const int page = s.m_nDefaultColWidth > 0
            ? std::max(0, (s.m_nCellAreaWidth - s.m_nLockedColWidth) / s.m_nDefaultColWidth)
            : 0;
        SCROLLINFO info = {};
        info.cbSize = sizeof(info);
        info.fMask = SIF_RANGE | SIF_PAGE;
        info.nMin = 0;
        info.nMax = s.m_nMaxLeftCol - s.m_nLockedColCount + page - 1;
        info.nPage = static_cast<UINT>(page);
        SetScrollInfo(&info, FALSE);
        // Set without drawing: the thumb is drawn anew once the bar paints.
        Invalidate(FALSE);
        if (s.m_rcHScroll.bottom == s.m_rcHScroll.top && !m_pGrid->IsLayingOut())
            m_pGrid->LayoutPanes();
    }
    if (s.m_nLeftCol != s.m_nPrevLeftCol) {
        SetScrollPos(s.m_nLeftCol - s.m_nLockedColCount, TRUE);
        m_pGrid->OnViewMoved(5, s.m_nPrevLeftCol, s.m_nLeftCol);
    }
}

void CGridHScrollBar::HandleScroll(UINT code, UINT pos)
{
    if (!m_pGrid || !m_pSettings)
        return;
    CGridSettings& s = *m_pSettings;
    const int move = StartBarMove(m_pGrid, s, code);
    const int col = static_cast<int>(pos) + s.m_nLockedColCount;
    if (move >= 0) {
        m_pGrid->MoveLeftCol(move);
    } else if (code == SB_THUMBPOSITION) {
        HideThumbHint(m_pGrid, s.m_bHScrollHint);
        m_pGrid->SetLeftCol(col);
    } else if (code == SB_THUMBTRACK) {
        if (s.m_bHThumbTrack) {
            m_pGrid->SetLeftCol(col);
            m_nTrackedCol = col;
        }
        CString text;
        if (s.m_bHScrollHint && m_pGrid->OnHScrollHint(col, &text))
            ShowThumbHint(m_pGrid, 0x14, text, -1, BarRect(*this, m_pGrid).top - 1, 20);
    }
}
