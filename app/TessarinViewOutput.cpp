/*
 * Adds time-stamped messages to the main frame's output list and shows a double-clicked row in a
 * modal dialog; both do nothing when no main frame is found.
 */
#include "afx/afx.h"

#include "app/TessarinView.h"

#include "app/ErrorMessageInfoDlg.h"
#include "app/MainFrame.h"

namespace {

// Gives null when there is no main window or it is not a CMainFrame, so callers test the result.
CMainFrame* MainFrame() { return DYNAMIC_DOWNCAST(CMainFrame, AfxGetApp()->m_pMainWnd); }

} // namespace

void CTessarinView::AddOutputMessage(int code, CString text)
{
    CMainFrame* pFrame = MainFrame();
    if (pFrame == nullptr)
        return;
    pFrame->InsertOutputLine(CTime::GetCurrentTime(), code, text);
}

// A double click on the Message Output list shows its first selected line in full.
void CTessarinView::OnDblClkOutputList(NMHDR* /*pNMHDR*/, LRESULT* pResult)
{
    *pResult = 0;
    CMainFrame* pFrame = MainFrame();
    if (pFrame == nullptr)
        return;
    CListCtrl& list = pFrame->m_listOutput;
    POSITION pos = list.GetFirstSelectedItemPosition();
    if (pos == nullptr)
        return;
    CErrorMessageInfoDlg dlg;
    // This yields the row at pos and advances pos; with no loop, further selected rows are
    // ignored.
    const int index = list.GetNextSelectedItem(pos);
    dlg.m_strTime = list.GetItemText(index, 0);
    dlg.m_strCode = list.GetItemText(index, 1);
    dlg.m_strDescription = list.GetItemText(index, 2);
    dlg.m_strAction = "";
    dlg.DoModal();
}
