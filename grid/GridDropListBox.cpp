/*
 * Runs the life of an open drop list from gaining the focus to destroying its window. Releasing
 * the mouse or pressing Enter with a line selected leads to Choose, which stores the text and then
 * moves the focus to the cell area; that loss of focus is what closes the window. Escape destroys
 * the window directly and reaches the same focus handler from there. m_bChosen tells the handler
 * which of the two happened, so Choose sets it before it gives the focus away.
 */
#include "grid/GridDropListBox.h"

#include "grid/GridCellArea.h"
#include "grid/GridCellType.h"
#include "grid/GridWnd.h"

BEGIN_MESSAGE_MAP(CGridDropListBox, CListBox)
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_LBUTTONUP()
    ON_WM_KEYDOWN()
    ON_WM_MOUSEACTIVATE()
    ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

namespace {

// Codes of the drop-list type's notifications to the grid.
constexpr int kNotifyChosenText = 101;
constexpr int kNotifyChosenIndex = 102;
constexpr int kNotifyStored = 103;

} // namespace

// The two cell pointers stay the caller's: the list reads and writes through them until it closes,
// so they must outlive it.
void CGridDropListBox::SetOpenCell(CGridCellType* pType, int typeIndex, int* pOpenCol, int* pOpenRow)
{
    m_pType = pType;
    m_nTypeIndex = typeIndex;
    m_pOpenCol = pOpenCol;
    m_pOpenRow = pOpenRow;
}

void CGridDropListBox::Close()
{
    // Destroying the focused list sends it WM_KILLFOCUS, which closes it again: one destruction only.
    if (m_bClosing || !m_hWnd)
        return;
    m_bClosing = 1;
    DestroyWindow();
    m_bClosing = 0;
}

void CGridDropListBox::OnSetFocus(CWnd* pOldWnd)
{
    CListBox::OnSetFocus(pOldWnd);
    ReleaseCapture();
    SetCapture();
    m_bOpen = 1;
    m_bChosen = 0;
}

void CGridDropListBox::OnKillFocus(CWnd* pNewWnd)
{
    if (GetCapture() == this)
        ReleaseCapture();
    CListBox::OnKillFocus(pNewWnd);
    Close();
    if (!m_bChosen && m_pOpenCol && m_pOpenRow) {
        *m_pOpenCol = -2;
        *m_pOpenRow = -2;
    }
    m_bChosen = 0;
    if (m_pGrid && m_pGrid->GetCellArea()->m_hWnd) {
        m_pGrid->GetCellArea()->Invalidate(FALSE);
        m_pGrid->GetCellArea()->UpdateWindow();
    }
}

void CGridDropListBox::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (GetCapture() == this)
        ReleaseCapture();
    if (GetCurSel() != LB_ERR)
        Choose();
}

void CGridDropListBox::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_ESCAPE) {
        Close();
    } else if (nChar == VK_RETURN) {
        if (GetCurSel() == LB_ERR) {
            m_bOpen = 0;
            Close();
        } else {
            Choose();
        }
    }
    // The window may be gone: its default handling only while it lives.
    if (m_hWnd)
        CListBox::OnKeyDown(nChar, nRepCnt, nFlags);
}

int CGridDropListBox::OnMouseActivate(CWnd*, UINT, UINT)
{
    return MA_ACTIVATE;
}

UINT CGridDropListBox::OnGetDlgCode()
{
    return CListBox::OnGetDlgCode() | DLGC_WANTARROWS | DLGC_WANTALLKEYS;
}

void CGridDropListBox::Choose()
{
    m_bChosen = 1;
    if (m_pGrid && m_pType && m_pOpenCol && m_pOpenRow) {
        const int col = *m_pOpenCol, row = *m_pOpenRow;
        CGridCell cell;
        m_pGrid->GetCellWithDefaults(col, row, &cell);
        const int selected = GetCurSel();
        if (!cell.GetReadOnly() && selected != LB_ERR) {
            CString text;
            GetText(selected, text);
            m_pType->NotifyGrid(m_nTypeIndex, col, row, kNotifyChosenIndex, selected);
            // The text goes by address, so the grid's handler can alter what is stored; a zero
            // answer leaves the cell as it was.
            if (m_pType->NotifyGrid(m_nTypeIndex, col, row, kNotifyChosenText, reinterpret_cast<LPARAM>(&text)) != 0) {
                // Read again, because the handlers of the two notifications may have changed the
                // cell since the first read.
                cell.Clear();
                m_pGrid->GetCellWithDefaults(col, row, &cell);
                cell.SetText(text);
                m_pGrid->SetCell(col, row, &cell);
                m_pType->NotifyGrid(m_nTypeIndex, col, row, kNotifyStored, reinterpret_cast<LPARAM>(&text));
                m_pGrid->RedrawCell(col, row);
            }
        }
        *m_pOpenCol = -1;
        *m_pOpenRow = -1;
    }
    m_bOpen = 0;
    // The focus moves last: OnKillFocus runs before SetFocus returns and destroys this window,
    // after which the list could no longer be asked for its selection.
    if (m_pGrid && m_pGrid->GetCellArea()->m_hWnd)
        m_pGrid->GetCellArea()->SetFocus();
}
