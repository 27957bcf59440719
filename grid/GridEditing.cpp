// Opening and closing the in-cell editor, and the answer to a find-and-replace dialog.
#include "grid/GridWnd.h"

#include "grid/GridCellArea.h"
#include "grid/GridCellType.h"
#include "grid/GridSelection.h"
#include "grid/GridSettings.h"
#include "grid/GridSideHeading.h"
#include "grid/GridTopHeading.h"

#include "afx/Dc.h"
#include "win/commdlg.h"
#include "win/messagebox.h"

#include <algorithm>

// ---- opening ----

int CGridWnd::EditorPlace(int col, int row, RECT* pRect, CWnd** ppParent)
{
    if (col >= 0 && row >= 0) {
        GetCellRect(col, row, pRect);
        *ppParent = m_pCellArea.get();
        return 0;
    }
    if (col < 0 && row >= 0 && m_pSideHeading->GetCellRect(col, row, pRect) == 0) {
        *ppParent = m_pSideHeading.get();
        return 0;
    }
    if (row < 0 && col >= 0 && m_pTopHeading->GetCellRect(col, row, pRect) == 0) {
        *ppParent = m_pTopHeading.get();
        return 0;
    }
    // Reached by the corner cell, negative both ways, and by a heading cell for which its pane
    // gives no rectangle.
    return 1;
}

// Answers 0 with the editor open, 1 when the edit is refused and 2 when the cursor could not move
// to the cell. m_bEditing goes up first, so a StartEdit called from a hook on the way is turned
// away, and every early return after that must take it down again. The selection is cleared even
// if the edit is refused later.
int CGridWnd::StartEdit(int col, int row, UINT key)
{
    CGridSettings& s = *m_pSettings;
    if (m_bEditing)
        return 1;
    m_bEditing = 1;
    m_nEditCol = col;
    m_nEditRow = row;

    int left = s.m_nCurrentCol, top = s.m_nCurrentRow, right = left, bottom = top;
    const bool hadSelection = s.m_pSelection->GetBounds(&left, &top, &right, &bottom) == 0;
    ClearSelection();
    if (hadSelection && (left != col || right != col || top != row || bottom != row))
        RedrawRange(left, top, right, bottom);

    // A heading cell, with a negative column or row, is edited without moving the current cell.
    if ((col != s.m_nCurrentCol || row != s.m_nCurrentRow) && col >= 0 && row >= 0) {
        if (GotoCell(col, row) != 0) {
            m_bEditing = 0;
            return 2;
        }
        // A joined cell is edited as its range's first cell.
        m_nEditCol = col = s.m_nCurrentCol;
        m_nEditRow = row = s.m_nCurrentRow;
    }

    m_editCell.Clear();
    GetCellWithDefaults(col, row, &m_editCell);
    CGridCellType* type = GetCellType(col, row);
    if (const auto* normal = dynamic_cast<CNormalCellType*>(type); normal && !normal->m_bCanEdit) {
        m_bEditing = 0;
        return 1;
    }
    RECT rect = {};
    CWnd* parent = nullptr;
    if (EditorPlace(col, row, &rect, &parent) != 0 || m_editCell.GetReadOnly()) {
        m_bEditing = 0;
        return 1;
    }
    --rect.right;
    --rect.bottom;
    type->OnStartEdit(&rect);

    CWnd* editor = s.m_pTextEditor;
    if (m_editCell.IsPropertySet(GCP_MASK)) {
        // An application's own text editor serves masked cells too while the masked editor is the grid's.
        const bool ownText = s.m_pTextEditor == &m_textEdit;
        const bool ownMasked = s.m_pMaskedEditor == &m_maskedEdit;
        if (ownText || !ownMasked)
            editor = s.m_pMaskedEditor;
    }
    // Both hooks may put another editor into the pointer, so its window is tested after them, and
    // a null or windowless one ends the attempt.
    if (s.m_pDataSource->CanStartEdit(col, row, &editor) == 0 || OnEditStart(col, row, &editor) == 0
        || editor == nullptr || !editor->m_hWnd) {
        m_bEditing = 0;
        RedrawCell(col, row);
        return 1;
    }

    // The mark is set on the working copy before GetText reads from it; FinishEdit reads the cell
    // afresh, so the mark is not stored with the result.
    if (m_editCell.GetDataType() == GCT_NUMBER)
        m_editCell.SetPropertyMask(m_editCell.GetPropertyMask() | GCP_PLAINNUMBER);
    LPCTSTR text = m_editCell.GetText();
    m_pEditWnd = editor;
    m_pEditParent = parent;
    editor->SetWindowText(text ? text : "");
    CFont* font = m_editCell.IsPropertySet(GCP_FONT) ? m_editCell.GetFont() : s.m_pDefaultFont;
    if (font)
        editor->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font->GetSafeHandle()), TRUE);
    // SetParent comes before SetWindowPos because a child window is placed in its parent's
    // coordinates.
    editor->SetParent(parent);
    editor->SetWindowPos(&CWnd::wndTop, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
        SWP_SHOWWINDOW);
    editor->SetFocus();
    // Sent after the focus, which selects the old text in a CGridEdit, so the character that
    // opened the edit replaces that text and is vetted like a typed one.
    if (key > 0)
        editor->SendMessage(WM_CHAR, key, 1);
    return 0;
}

int CGridWnd::StartEditCurrent()
{
    return StartEdit(m_pSettings->m_nCurrentCol, m_pSettings->m_nCurrentRow, 0);
}

// ---- closing ----

void CGridWnd::ContinueTarget(int* pCol, int* pRow) const
{
    const CGridSettings& s = *m_pSettings;
    int col = *pCol, row = *pRow;
    if (s.m_bJoinedCells && col >= 0 && row >= 0 && col < s.m_nColumnCount && row < s.m_nRowCount) {
        int startCol = col, startRow = row, endCol = col, endRow = row;
        if (const_cast<CGridWnd*>(this)->GetJoinRange(&startCol, &startRow, &endCol, &endRow) == 0) {
            // Leaving a joined range steps over it; entering one lands on its first cell. With
            // columns 2 to 4 joined and column 2 edited, Tab asks for 3 and gets 3 + (4 - 2) = 5;
            // from column 5, Shift+Tab asks for 4 and gets 2.
            if (startCol == m_nEditCol && col != m_nEditCol)
                col += endCol - startCol;
            else
                col = startCol;
            if (startRow == m_nEditRow && row != m_nEditRow)
                row += endRow - startRow;
            else
                row = startRow;
        }
    }
    // Past the last column the edit goes on in the next row's first column, before the first in the previous row's
    // last; rows wrap round the sheet.
    if (col < 0) {
        // In a sheet of 5 columns and 10 rows, Shift+Tab from (0, 0) arrives as column -1 and
        // becomes (4, 9); Tab from (4, 9) becomes (0, 0).
        col = s.m_nColumnCount - 1;
        --row;
    } else if (col >= s.m_nColumnCount) {
        col = 0;
        ++row;
    }
    if (row < 0)
        row = s.m_nRowCount - 1;
    else if (row >= s.m_nRowCount)
        row = 0;
    *pCol = col;
    *pRow = row;
}

void CGridWnd::RepaintIfTextSpills(CWnd* pEditor, LPCTSTR pszText)
{
    const CGridSettings& s = *m_pSettings;
    const int col = m_nEditCol, row = m_nEditRow;
    if (!s.m_bTextSpill || col < 0 || row < 0 || col >= s.m_nColumnCount - 1 || pszText == nullptr)
        return;
    CRect client;
    pEditor->GetClientRect(&client);
    if (client.Width() > s.m_columns[col].width)
        return;
    LPCTSTR next = GetCellText(col + 1, row);
    if (next && *next)
        return;
    CRect rect;
    GetCellRect(col, row, &rect);
    CClientDC dc(m_pCellArea.get());
    CFont* old = dc.SelectObject(pEditor->GetFont());
    dc.DrawText(pszText, -1, &rect, DT_CALCRECT);
    dc.SelectObject(old);
    // Text wider than its column runs on into the empty neighbour, so redrawing the one cell is
    // not enough.
    if (rect.Width() > s.m_columns[col].width)
        RedrawAll();
}

// Answers 0 when the data source or the grid refuses, with the edit still open, and 1 once it is
// closed. The order is fixed: ask, hide the editor, store the text, clear the edit state, then
// perhaps open the next cell, since StartEdit turns away a call while m_bEditing is set.
int CGridWnd::FinishEdit(LPCTSTR pszText, BOOL cancelled, BOOL continueEdit, int nextCol, int nextRow)
{
    CGridSettings& s = *m_pSettings;
    if (!m_bEditing)
        cancelled = TRUE;
    const int col = m_nEditCol, row = m_nEditRow;
    CWnd* editor = m_pEditWnd;
    if (s.m_pDataSource->CanFinishEdit(col, row, pszText, editor, cancelled) != 1
        || OnEditFinish(col, row, editor, pszText, cancelled) == 0)
        return 0;

    // Raised before the editor is hidden, so that a loss of focus from hiding does not make
    // OnLeaving finish the edit twice.
    m_bFinishing = true;
    if (editor && editor->m_hWnd)
        editor->ShowWindow(SW_HIDE);
    if (!cancelled && m_bEditing) {
        // Built from the stored cell, not from m_editCell, which may carry the plain-number mark.
        CGridCell cell;
        GetCellWithDefaults(col, row, &cell);
        const short type = cell.GetDataType();
        cell.SetText(pszText);
        // Numbers, dates and currency read the typed text back as their value; anything else becomes text.
        if (type == GCT_NUMBER || type == 3 || type == GCT_DATETIME || type == GCT_CURRENCY)
            cell.SetDataType(type);
        SetCell(col, row, &cell);
        if (editor && editor->m_hWnd)
            RepaintIfTextSpills(editor, pszText);
    }
    m_bFinishing = false;
    m_bEditing = 0;
    // Noted before the pointers are cleared; an edit in a heading does not go on to a next cell.
    const bool wasInCellArea = m_pEditParent == m_pCellArea.get();
    m_pEditWnd = nullptr;
    m_pEditParent = nullptr;

    if (continueEdit && wasInCellArea) {
        ContinueTarget(&nextCol, &nextRow);
        if (s.m_pDataSource->CanContinueEdit(col, row, &nextCol, &nextRow) == 1
            && OnEditContinue(col, row, &nextCol, &nextRow) != 0) {
            StartEdit(nextCol, nextRow, 0);
            return 1;
        }
    }
    RedrawCell(col, row);
    return 1;
}

// ---- find and replace ----

void CGridWnd::SetFindReplaceDialog(CWnd* pDialog, BOOL allColumns)
{
    m_pFindDialog = pDialog;
    m_nFindFlags[0] = allColumns ? 1 : 0;
}

// Answers -1 when no grid column has this data-source column; if several do, the first counts.
int CGridWnd::GridColumnOf(int dataSourceCol) const
{
    const CGridSettings& s = *m_pSettings;
    for (int col = 0; col < s.m_nColumnCount; ++col)
        if (s.m_columns[col].dataSourceCol == dataSourceCol)
            return col;
    return -1;
}

namespace {

// Whether text would be found again by a search for find with the data source's flags (1 part of the text,
// 2 case ignored).
bool MatchesAgain(CString text, CString find, int flags)
{
    if (flags & 2) {
        text.MakeUpper();
        find.MakeUpper();
    }
    if (flags & 1)
        return text.Find(find) >= 0;
    return text == find;
}

} // namespace

LRESULT CGridWnd::OnFindReplace(WPARAM, LPARAM lParam)
{
    const auto* request = reinterpret_cast<const FINDREPLACE*>(lParam);
    if (m_pFindDialog == nullptr || !m_pFindDialog->m_hWnd || request == nullptr)
        return 1;
    if (request->Flags & FR_DIALOGTERM) {
        std::fill(std::begin(m_nFindFlags), std::end(m_nFindFlags), 0);
        Invalidate();
        return 1;
    }
    CGridSettings& s = *m_pSettings;
    const CString find = request->lpstrFindWhat ? request->lpstrFindWhat : "";
    const CString replace = request->lpstrReplaceWith ? request->lpstrReplaceWith : "";
    // A request with FR_DOWN alone gives 1 + 2 = 3: part of the text, case ignored, searching
    // down. 4 searches up, and 8 carries the allColumns choice of SetFindReplaceDialog.
    int flags = 0;
    if (!(request->Flags & FR_WHOLEWORD))
        flags |= 1;
    if (!(request->Flags & FR_MATCHCASE))
        flags |= 2;
    if (!(request->Flags & FR_DOWN))
        flags |= 4;
    if (m_nFindFlags[0])
        flags |= 8;
    const int startCol = s.m_nCurrentCol, startRow = s.m_nCurrentRow;
    if (request->Flags & FR_REPLACE) {
        SetCellText(startCol, startRow, replace);
        RedrawCell(startCol, startRow);
    }
    // A replacement the search would find again would have replace-all run for ever.
    if (MatchesAgain(replace, find, flags))
        return 0;
    // The search runs in data-source columns, which need not follow the grid's order, so each hit
    // is turned back with GridColumnOf.
    const int startDsCol = GetDataSourceColumn(startCol);
    int dsCol = startDsCol, row = startRow;
    CString wanted = find;
    if (s.m_pDataSource->FindNext(&wanted, &dsCol, &row, flags) != 0) {
        ::MessageBox(m_hWnd, "Item not found", "Not Found", MB_OK);
        m_pFindDialog->SetFocus();
        return 0;
    }
    const int firstDsCol = dsCol, firstRow = row;
    for (;;) {
        // A hit in a column the grid does not have is passed over: no move and no replacement, but
        // replace-all still searches on from it.
        const int col = GridColumnOf(dsCol);
        if (col >= 0)
            GotoCell(col, row);
        if (!(request->Flags & FR_REPLACEALL))
            break;
        if (col >= 0) {
            SetCellText(col, row, replace);
            RedrawCell(col, row);
        }
        wanted = find;
        if (s.m_pDataSource->FindNext(&wanted, &dsCol, &row, flags) != 0)
            break;
        // Once round the sheet is enough, whatever the data source's own rules of matching.
        if ((dsCol == firstDsCol && row == firstRow) || (dsCol == startDsCol && row == startRow))
            break;
    }
    return 0;
}
