#include "afx/afx.h"

#include "app/MainFrame.h"

// One line at the bottom of the Message Output list. The list is not scrolled to it: whoever reads older lines
// keeps their place.
void CMainFrame::InsertOutputLine(CTime time, int code, CString text)
{
    const CString timeText = time.Format("%Y/%m/%d  %H:%M:%S");
    CString codeText;
    codeText.Format("%d", code);

    static TCHAR empty[] = "";
    m_outputItem.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_STATE;
    m_outputItem.iItem = m_listOutput.GetItemCount();
    m_outputItem.iSubItem = 0;
    m_outputItem.pszText = empty;
    m_outputItem.iImage = 0;
    m_outputItem.state = 0;
    m_outputItem.stateMask = 0;
    const int index = m_listOutput.InsertItem(&m_outputItem);
    if (index < 0)
        return;
    m_listOutput.SetItemText(index, 0, timeText);
    m_listOutput.SetItemText(index, 1, codeText);
    m_listOutput.SetItemText(index, 2, text);
}
