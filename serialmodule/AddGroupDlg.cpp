/*
 * Offers the module's groups for a new sequence entry and turns the selections into positions in
 * the group list on OK. The execute combo leaves out groups the port already runs, so its items
 * carry their position as item data; the error combo lists all groups after a blank item, so its
 * position follows from the index.
 */
#include "afx/afx.h"

#include "serialmodule/AddGroupDlg.h"

#include <algorithm>

CAddGroupDlg::CAddGroupDlg(CWnd* pParent)
    : CCommitOnOkDlg(IDD, pParent)
{
}

void CAddGroupDlg::DoDataExchange(CDataExchange* pDX)
{
    CCommitOnOkDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ADD_GROUP_EXECUTE, m_comboExecute);
    DDX_Control(pDX, IDC_ADD_GROUP_ERROR, m_comboError);
}

BOOL CAddGroupDlg::OnInitDialog()
{
    CCommitOnOkDlg::OnInitDialog();
    m_nErrorGroup = -1;
    m_nExecuteGroup = -1;
    m_comboError.AddString("");
    if (m_pConfig == nullptr)
        return TRUE;
    const std::vector<CSequenceEntry>& entries
        = (m_nPort == 1 ? m_pConfig->com1Sequence : m_pConfig->com2Sequence).entries;
    const std::vector<CProtocolGroup>& groups = m_pConfig->groups.groups;
    for (size_t i = 0; i < groups.size(); ++i) {
        CString text;
        text.Format("%d-", groups[i].wId);
        text += groups[i].strName;
        const bool executed = std::any_of(entries.begin(), entries.end(),
            [&](const CSequenceEntry& entry) { return entry.wGroupId == groups[i].wId; });
        if (!executed) {
            const int item = m_comboExecute.AddString(text);
            m_comboExecute.SetItemData(item, static_cast<DWORD_PTR>(i));
        }
        m_comboError.AddString(text);
    }
    return TRUE;
}

void CAddGroupDlg::OnOK()
{
    const int execute = m_comboExecute.GetCurSel();
    m_nExecuteGroup = execute < 0 ? -1 : static_cast<int>(m_comboExecute.GetItemData(execute));
    // Relies on the combo keeping insertion order: item 3 is group position 2, the blank item 0
    // gives -1, and no selection gives -2, which is raised to -1.
    m_nErrorGroup = m_comboError.GetCurSel() - 1;
    if (m_nErrorGroup < -1)
        m_nErrorGroup = -1;
    CCommitOnOkDlg::OnOK();
}
