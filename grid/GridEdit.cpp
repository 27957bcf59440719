/*
 * Turns an edit control into a cell's editor by taking window messages before the control does.
 * Keys that end the edit record a cancel flag or a next cell and move the focus to the grid; the
 * WM_KILLFOCUS this causes reaches OnLeaving, which hands the text and those flags to FinishEdit.
 * Typed characters pass VetKey before the control sees them. A refused edit takes the focus back,
 * which also resets the flags. Under a visual style PaintThemed answers WM_PAINT.
 */
#include "grid/GridEdit.h"

#include "grid/GridCellArea.h"
#include "grid/GridSettings.h"
#include "grid/GridWnd.h"
#include "grid/ThemeDrawHelper.h"

#include "afx/Dc.h"
#include "afx/GdiObject.h"

#include "win/input.h"

#include <algorithm>
#include <string>

BEGIN_MESSAGE_MAP(CGridEdit, CEdit)
    ON_CONTROL_REFLECT(EN_KILLFOCUS, &CGridEdit::OnKillFocusReflect)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

namespace {

// The selected part of a themed line is drawn on this blue.
constexpr COLORREF kSelectionBack = RGB(0, 0, 208);

} // namespace

// The link is made while the grid itself is the parent, and is kept when StartEdit later moves the
// editor under a pane. Without a link VetKey accepts what it is given, HandleKey takes no key and
// OnLeaving does nothing.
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
        // A fresh start on each focus, so flags left by an earlier edit cannot cancel or continue
        // this one.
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
        // The same window serves the next cell, and WM_SETFOCUS only ever turns read-only on, so
        // it is turned off here.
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
        // These keys are dealt with on WM_KEYDOWN; their characters must not reach the control or
        // the vetoes as typed text.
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
    case WM_PAINT:
        if (m_bPlainPaint || !ThemeHelperIsThemed())
            break;
        PaintThemed();
        return 1;
    case WM_MOUSEACTIVATE:
        return MA_ACTIVATE;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTALLKEYS;
    default:
        break;
    }
    return CEdit::WindowProc(message, wParam, lParam);
}

// The data source is asked first, and its refusal spares the grid the question. Both get the same
// pointer, so the grid sees a character the data source has replaced, and WM_CHAR passes on the
// final one.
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
    // The target and the flag are set before the focus moves, because WM_KILLFOCUS arrives before
    // SetFocus returns and OnLeaving reads them there. The target may lie outside the sheet, such
    // as column -1; ContinueTarget wraps it.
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
        // Left leaves only with a bare caret at the start. With "abc" just opened the selection is
        // 0 to 3, so Left stays in the text, while Right below leaves at once, as it does with the
        // caret at 3.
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
        // Delete sends no WM_CHAR, so it is vetted here as character 127. Only the yes or no
        // counts: a replacement written to del is dropped.
        UINT del = 127;
        return !VetKey(&del);
    }
    default:
        return false;
    }
}

void CGridEdit::OnLeaving(HWND newFocus)
{
    // Hiding the editor in FinishEdit can take the focus from it and lead back here;
    // IsFinishingEdit stops a second finish.
    if (!m_pGrid || !m_pGrid->IsEditOpen() || m_pGrid->IsFinishingEdit())
        return;
    CGridWnd& grid = *m_pGrid;
    if (grid.GetSettings()->m_bCancelEditOnLeave) {
        // Only a focus outside the grid and its child windows cancels here; a click on another
        // part of the grid does not.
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

void CGridEdit::OnKillFocusReflect() { RedrawThemedFrame(); }

HBRUSH CGridEdit::CtlColor(CDC* pDC, UINT)
{
    if (!ThemeHelperIsThemed())
        return nullptr; // the parent's colours
    pDC->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

void CGridEdit::PaintThemed()
{
    PAINTSTRUCT ps {};
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    CRect window;
    GetWindowRect(&window);
    window.OffsetRect(-window.left, -window.top);
    if (!ThemeHelperDrawFrameControl(m_hWnd, dc, 16, 6, &window, nullptr)) {
        ::EndPaint(m_hWnd, &ps);
        // Nothing drawn: the edit control paints the whole window now, in the usual way.
        m_bPlainPaint = true;
        // RDW_UPDATENOW sends WM_PAINT before this call returns, while m_bPlainPaint still routes
        // it to the control, so the flag must be up before and down after.
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        m_bPlainPaint = false;
        return;
    }
    CDC* pDC = CDC::FromHandle(dc);
    CFont* oldFont = pDC->SelectObject(GetFont());
    pDC->SetBkMode(TRANSPARENT);
    CRect text(window.left + 2, window.top + 2, window.right, window.bottom);
    const int first = LOWORD(SendMessage(EM_CHARFROMPOS, 0, MAKELPARAM(text.left, text.top)));
    int selStart = 0, selEnd = 0;
    GetSel(selStart, selEnd);
    const int lines = static_cast<int>(SendMessage(EM_GETLINECOUNT));
    const COLORREF background = pDC->GetBkColor();
    const bool password = (GetStyle() & ES_PASSWORD) != 0;
    const int height = std::max(1, static_cast<int>(pDC->GetTextExtent(_T("Ag"), 2).cy));
    for (int line = static_cast<int>(SendMessage(EM_GETFIRSTVISIBLELINE)); line < lines && text.top < window.bottom;
         ++line) {
        // EM_GETLINE takes the buffer size from the first word and adds no terminating null, so
        // the returned length alone bounds the text, at most 1023 characters.
        TCHAR buffer[1024] = {};
        *reinterpret_cast<WORD*>(buffer) = static_cast<WORD>(sizeof buffer - 1);
        const int length = std::clamp(static_cast<int>(SendMessage(EM_GETLINE, line, reinterpret_cast<LPARAM>(buffer))),
            0, static_cast<int>(sizeof buffer - 1));
        std::string shown(buffer, static_cast<size_t>(length));
        if (password)
            std::fill(shown.begin(), shown.end(), '*');
        // A single line scrolled sideways starts at the first character shown.
        const int lineStart = static_cast<int>(SendMessage(EM_LINEINDEX, line));
        const int skip = lines == 1 ? std::clamp(first - lineStart, 0, length) : 0;
        const std::string visible = shown.substr(static_cast<size_t>(skip));
        CRect r = text;
        pDC->DrawText(visible.c_str(), static_cast<int>(visible.size()), &r, 0);
        // The selection ending in this line is drawn again over its blue.
        const int from = std::max(selStart, lineStart + skip) - lineStart - skip;
        const int to = std::min(selEnd, lineStart + length) - lineStart - skip;
        if (selStart != selEnd && to > 0 && from < to && selEnd >= lineStart + skip && selEnd <= lineStart + length) {
            const int prefix = from > 0 ? pDC->GetTextExtent(visible.c_str(), from).cx : 0;
            CRect sel = text;
            sel.left += prefix;
            pDC->SetBkMode(OPAQUE);
            pDC->SetBkColor(kSelectionBack);
            const COLORREF oldText = pDC->SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
            pDC->DrawText(visible.c_str() + from, to - from, &sel, 0);
            pDC->SetTextColor(oldText);
            pDC->SetBkColor(background);
            pDC->SetBkMode(TRANSPARENT);
        }
        text.top += height;
    }
    pDC->SelectObject(oldFont);
    ::EndPaint(m_hWnd, &ps);
}
