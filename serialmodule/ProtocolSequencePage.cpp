/*
 * Edits the ordered list of groups that a COM port runs. The handlers change the entry vector
 * returned by Sequence() in place and then rebuild the whole list from it, so row numbers and
 * vector indexes always agree afterwards. Entries store group ids rather than positions, and the
 * names are looked up at each fill. A change of m_nPort therefore shows only after the next
 * FillSequenceList.
 */
#include "afx/afx.h"

#include "serialmodule/ProtocolSequencePage.h"

#include "serialmodule/AddGroupDlg.h"

#include <utility>

BEGIN_MESSAGE_MAP(CProtocolSequencePage, CScmPage)
    ON_BN_CLICKED(IDC_SEQUENCE_ADD, &CProtocolSequencePage::OnAdd)
    ON_BN_CLICKED(IDC_SEQUENCE_DELETE, &CProtocolSequencePage::OnDelete)
    ON_BN_CLICKED(IDC_SEQUENCE_DOWN, &CProtocolSequencePage::OnDown)
    ON_BN_CLICKED(IDC_SEQUENCE_UP, &CProtocolSequencePage::OnUp)
END_MESSAGE_MAP()

CProtocolSequencePage::CProtocolSequencePage()
    : CScmPage(IDD)
{
}

void CProtocolSequencePage::DoDataExchange(CDataExchange* pDX)
{
    CScmPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SEQUENCE_LIST, m_listSequence);
}

BOOL CProtocolSequencePage::OnInitDialog()
{
    CScmPage::OnInitDialog();
    m_listSequence.SetExtendedStyle(m_listSequence.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    m_listSequence.InsertColumn(0, "No.", LVCFMT_LEFT, 50);
    m_listSequence.InsertColumn(1, "Execute Group", LVCFMT_CENTER, 250);
    m_listSequence.InsertColumn(2, "Error Execute Group", LVCFMT_CENTER, 250);
    return TRUE;
}

CProtocolSequence& CProtocolSequencePage::Sequence()
{
    // Any port other than 1 means the second sequence. The reference leads into the configuration,
    // so edits take effect at once; m_pConfig must be set before this is called.
    return m_nPort == 1 ? m_pConfig->com1Sequence : m_pConfig->com2Sequence;
}

CString CProtocolSequencePage::GroupText(const CSerialModuleConfig& config, WORD wId)
{
    CString text;
    text.Format("%d - ", wId);
    for (const CProtocolGroup& group : config.groups.groups)
        if (group.wId == wId)
            return text + group.strName;
    // An entry may outlive its group's id, which the group page can change: the list marks it rather than guess.
    return text + "?";
}

void CProtocolSequencePage::FillSequenceList(int nRow)
{
    // Clearing comes before the configuration test, so a page without a configuration shows an
    // empty list rather than old rows.
    m_listSequence.DeleteAllItems();
    if (m_pConfig == nullptr)
        return;
    const std::vector<CSequenceEntry>& entries = Sequence().entries;
    for (size_t i = 0; i < entries.size(); ++i) {
        const int row = static_cast<int>(i);
        CString number;
        number.Format("%d", row + 1);
        m_listSequence.InsertItem(row, number);
        m_listSequence.SetItemText(row, 1, GroupText(*m_pConfig, entries[i].wGroupId));
        // An error group id of 0 means none, and the cell stays empty.
        if (entries[i].wErrorGroupId != 0)
            m_listSequence.SetItemText(row, 2, GroupText(*m_pConfig, entries[i].wErrorGroupId));
    }
    if (nRow >= 0 && nRow < m_listSequence.GetItemCount()) {
        m_listSequence.SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_listSequence.EnsureVisible(nRow, FALSE);
    }
}

int CProtocolSequencePage::Selected() const
{
    const int row = m_listSequence.GetNextItem(-1, LVNI_SELECTED);
    // The cast is needed only because Sequence() is not const; nothing is changed. A row beyond
    // the entries counts as no selection, so callers can index with any result that is not -1.
    const size_t count = const_cast<CProtocolSequencePage*>(this)->Sequence().entries.size();
    return row >= 0 && static_cast<size_t>(row) < count ? row : -1;
}

void CProtocolSequencePage::OnAdd()
{
    if (m_pConfig == nullptr)
        return;
    CAddGroupDlg dlg(this);
    dlg.m_nPort = m_nPort;
    dlg.m_pConfig = m_pConfig;
    if (dlg.DoModal() != IDOK)
        return;
    const std::vector<CProtocolGroup>& groups = m_pConfig->groups.groups;
    // The dialog returns positions in the group vector, not ids. The execute group is required, so
    // an invalid position drops the whole entry, while an invalid error position only leaves that
    // field unset.
    const auto valid = [&](int position) { return position >= 0 && static_cast<size_t>(position) < groups.size(); };
    if (!valid(dlg.m_nExecuteGroup))
        return;
    CSequenceEntry entry;
    entry.wGroupId = groups[static_cast<size_t>(dlg.m_nExecuteGroup)].wId;
    if (valid(dlg.m_nErrorGroup))
        entry.wErrorGroupId = groups[static_cast<size_t>(dlg.m_nErrorGroup)].wId;
    std::vector<CSequenceEntry>& entries = Sequence().entries;
    entries.push_back(entry);
    FillSequenceList(static_cast<int>(entries.size()) - 1);
}

void CProtocolSequencePage::OnDelete()
{
    const int row = Selected();
    if (row < 0)
        return;
    std::vector<CSequenceEntry>& entries = Sequence().entries;
    entries.erase(entries.begin() + row);
    const int count = static_cast<int>(entries.size());
    // Keeps the same row selected, or the new last one: deleting row 2 of 3 leaves 2 entries and
    // selects row 1.
    FillSequenceList(count == 0 ? -1 : (row < count ? row : count - 1));
}

// Both rows must be valid, which OnDown and OnUp check. The selection follows the moved entry, so
// repeated clicks carry it further.
void CProtocolSequencePage::Swap(int nRow, int nOther)
{
    std::vector<CSequenceEntry>& entries = Sequence().entries;
    std::swap(entries[static_cast<size_t>(nRow)], entries[static_cast<size_t>(nOther)]);
    FillSequenceList(nOther);
}

void CProtocolSequencePage::OnDown()
{
    const int row = Selected();
    // The last row has no successor to trade places with, so it stays where it is.
    if (row >= 0 && row + 1 < static_cast<int>(Sequence().entries.size()))
        Swap(row, row + 1);
}

void CProtocolSequencePage::OnUp()
{
    const int row = Selected();
    if (row > 0)
        Swap(row, row - 1);
}
