#include "grid/GridEdit.h"

#include "grid/GridCellArea.h"
#include "grid/GridSettings.h"
#include "grid/GridWnd.h"
#include "grid/ThemeDrawHelper.h"

#include "win/input.h"

void CGridEdit::LinkGrid()
{
    if (m_pGrid)
        return;
    if (auto* grid = dynamic_cast<CGridWnd*>(GetParent()))
        SetGrid(grid, grid->GetSettings());
}

void CGridEdit::RedrawThemedFrame()
{
    if (!ThemeHelperIsThemed() || !GetParent())
        return;
    CRect rect;
    GetWindowRect(&rect);
    GetParent()->ScreenToClient(&rect);
    GetParent()->InvalidateRect(&rect, TRUE);
    Invalidate(FALSE);
}

LRESULT CGridEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        LinkGrid();
        break;
    case WM_SETFOCUS: {
        LinkGrid();
        const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
        m_nLastKey = 0;
        m_bCancelled = FALSE;
        m_bContinue = FALSE;
        // Everything selected, the caret at the start: a typed character replaces the old text.
        SendMessage(EM_SETSEL, static_cast<WPARAM>(GetWindowTextLength()), 0);
        SendMessage(EM_SCROLLCARET);
        if (m_pGrid && m_pGrid->IsEditOpen() && m_pGrid->GetEditCell()->GetReadOnly())
            SendMessage(EM_SETREADONLY, TRUE);
        return result;
    }
    case WM_KILLFOCUS:
        SendMessage(EM_SETREADONLY, FALSE);
        CEdit::WindowProc(message, wParam, lParam);
        OnLeaving(reinterpret_cast<HWND>(wParam));
        return 0;
    case WM_KEYDOWN:
        m_nLastKey = static_cast<UINT>(wParam);
        if (HandleKey(static_cast<UINT>(wParam)))
            return 0;
        break;
    case WM_CHAR: {
        m_nLastKey = static_cast<UINT>(wParam);
        if (wParam == VK_TAB || wParam == VK_RETURN || wParam == VK_ESCAPE)
            return 0;
        UINT key = static_cast<UINT>(wParam);
        if (!VetKey(&key))
            return 0;
        wParam = key;
        break;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
        RedrawThemedFrame();
        break;
    case WM_MOUSEACTIVATE:
        return MA_ACTIVATE;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTALLKEYS;
    default:
        break;
    }
    return CEdit::WindowProc(message, wParam, lParam);
}

bool CGridEdit::VetKey(UINT* pKey)
{
    if (!m_pGrid)
        return true;
    CGridSettings& s = *m_pGrid->GetSettings();
    const int col = s.m_nCurrentCol, row = s.m_nCurrentRow;
    return s.m_pDataSource->CanEditKey(col, row, this, pKey) != 0 && m_pGrid->OnEditVerify(col, row, this, pKey) != 0;
}

void CGridEdit::Leave(int nextCol, int nextRow)
{
    m_nNextCol = nextCol;
    m_nNextRow = nextRow;
    m_bContinue = TRUE;
    if (m_pGrid)
        m_pGrid->SetFocus();
}

bool CGridEdit::HandleKey(UINT key)
{
    if (!m_pGrid)
        return false;
    const int col = m_pGrid->GetEditCol();
    const int row = m_pGrid->GetEditRow();
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    int start = 0, end = 0;
    GetSel(start, end);
    const int length = GetWindowTextLength();
    switch (key) {
    case VK_TAB:
        Leave(shift ? col - 1 : col + 1, row);
        return true;
    case VK_RETURN: {
        const CGridCell* cell = m_pGrid->GetEditCell();
        const int style = cell->IsPropertySet(GCP_CELLTYPESTYLE) ? cell->GetCellTypeStyle() : 0;
        // A wrapping cell keeps Ctrl+Enter for itself.
        if (control && (style & 2))
            return true;
        Leave(col, row + 1);
        RedrawThemedFrame();
        return true;
    }
    case VK_DOWN:
        Leave(col, row + 1);
        RedrawThemedFrame();
        return true;
    case VK_UP:
        Leave(col, row - 1);
        RedrawThemedFrame();
        return true;
    case VK_ESCAPE:
        m_bCancelled = TRUE;
        m_bContinue = FALSE;
        m_pGrid->SetFocus();
        return true;
    case VK_LEFT:
        if (start == 0 && end == 0) {
            Leave(col - 1, row);
            RedrawThemedFrame();
            return true;
        }
        RedrawThemedFrame();
        return false;
    case VK_RIGHT:
        if ((start == end && end == length) || (start == 0 && end == length && length > 0)) {
            Leave(col + 1, row);
            RedrawThemedFrame();
            return true;
        }
        RedrawThemedFrame();
        return false;
    case VK_DELETE: {
        UINT del = 127;
        return !VetKey(&del);
    }
    default:
        return false;
    }
}

void CGridEdit::OnLeaving(HWND newFocus)
{
    if (!m_pGrid || !m_pGrid->IsEditOpen() || m_pGrid->IsFinishingEdit())
        return;
    CGridWnd& grid = *m_pGrid;
    if (grid.GetSettings()->m_bCancelEditOnLeave) {
        const bool inGrid = newFocus && ::IsWindow(newFocus)
            && (newFocus == grid.m_hWnd || ::IsChild(grid.m_hWnd, newFocus));
        if (!inGrid)
            m_bCancelled = TRUE;
    }
    if (newFocus != grid.m_hWnd)
        grid.OnKillFocusEx(1, newFocus ? CWnd::FromHandle(newFocus) : nullptr);
    else if (grid.GetCellArea()->m_hWnd)
        grid.GetCellArea()->SetFocus();
    CString text;
    GetWindowText(text);
    if (grid.FinishEdit(text, m_bCancelled, m_bContinue, m_nNextCol, m_nNextRow) != 0)
        return;
    // Refused: back to the edited cell, the user's text kept.
    grid.GotoCell(grid.GetEditCol(), grid.GetEditRow());
    if (::GetCapture())
        ::ReleaseCapture();
    SetFocus();
}
