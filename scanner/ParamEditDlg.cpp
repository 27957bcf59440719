/*
 * Shows a node's parameters in a grid, filters them by group, puts defaults back and offers
 * reading and writing while online. The table read when the dialog opens is loaded into the grid,
 * which from then on has its own copy of the values; OK copies them back into m_paramTable and
 * from there into the node record of the selected network. One timer drives the exchange with the
 * device step by step, while the other refreshes the limits and help text when the selected row
 * changes. OK, Cancel and the close box all end a running exchange before the dialog goes.
 */
#include "afx/afx.h"

#include "scanner/ParamEditDlg.h"

#include "afx/AfxFormat.h"
#include "afx/DataExchange.h"
#include "afx/FileException.h"
#include "afx/StdioFile.h"
#include "devices/EdsErrorScope.h"
#include "model/NetworkConfig.h"
#include "model/NodeConfig.h"
#include "model/SelectedNetwork.h"
#include "model/TessarinDoc.h"
#include "online/ExplicitRequestBlock.h"

BEGIN_MESSAGE_MAP(CParamEditDlg, CDialog)
    ON_BN_CLICKED(IDC_PARAM_READ, &CParamEditDlg::OnRead)
    ON_BN_CLICKED(IDC_PARAM_WRITE, &CParamEditDlg::OnWrite)
    ON_CBN_SELCHANGE(IDC_PARAM_GROUP, &CParamEditDlg::OnGroupChange)
    ON_BN_CLICKED(IDC_PARAM_DEFAULT, &CParamEditDlg::OnDefault)
    ON_WM_TIMER()
    ON_WM_CLOSE()
END_MESSAGE_MAP()

bool CParamEditDlg::IsOffline()
{
    // Either flag alone counts as online; without a document the dialog is offline.
    const CTessarinDoc* pDoc = SelectedDocument();
    return pDoc == nullptr || (pDoc->m_bOnline == 0 && pDoc->m_bOnlineAlt == 0);
}

CParamEditDlg::CParamEditDlg(CWnd* pParent)
    : CDialog(IDD, pParent)
{
}

void CParamEditDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PARAM_DEFAULT, m_defaultButton);
    DDX_Control(pDX, IDC_PARAM_MODE, m_modeCombo);
    DDX_Control(pDX, IDC_PARAM_WRITE, m_writeButton);
    DDX_Control(pDX, IDC_PARAM_READ, m_readButton);
    DDX_Control(pDX, IDC_PARAM_HELP, m_helpBox);
    DDX_Control(pDX, IDC_PARAM_VALUE_INFO, m_valueInfoBox);
    DDX_Control(pDX, IDC_PARAM_GROUP, m_groupCombo);
    // The scope is the combo's index: 0 for all values, 1 for the single selected one. OnDefault
    // relies on this after its UpdateData(TRUE).
    DDX_CBIndex(pDX, IDC_PARAM_MODE, m_nValueScope);
}

// m_bGridShown gets its value only after the table has been read and the grid attached. The group,
// value info and OK handlers test it before they touch the grid, so a new handler that uses the
// grid should do the same.
BOOL CParamEditDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetTimer(kExchangeTimer, kTimerPeriod, nullptr);
    SetTimer(kInfoTimer, kTimerPeriod, nullptr);
    m_nParamCount = 0;
    m_nOperation = kOpNone;
    m_modeCombo.AddString(_T("All Values"));
    m_modeCombo.AddString(_T("Single Value"));
    // The base class ran the data exchange before these strings were added, so the selection has
    // to be made here; a scope other than 1 falls back to "All Values".
    m_modeCombo.SetCurSel(m_nValueScope == 1 ? 1 : 0);
    m_groupCombo.AddString(_T("All Parameters"));
    m_groupCombo.SetCurSel(0);
    // Read and Write are offered once the table is shown, and only online.
    m_readButton.EnableWindow(FALSE);
    m_writeButton.EnableWindow(FALSE);

    // An empty record is used when no network is selected or the address is out of range. It is a
    // named local because the reference below may bind to it and must stay valid during the read.
    CNodeConfig none;
    const CNetworkConfig* pNetwork = SelectedNetwork();
    const CNodeConfig& node = pNetwork != nullptr && m_nNodeMacId < CNetworkConfig::kNodeCount
        ? pNetwork->m_nodes[m_nNodeMacId]
        : none;
    const ReadResult result = ReadParamTable(node);
    if (result == kReadNoFile) {
        m_defaultButton.EnableWindow(FALSE);
        m_modeCombo.EnableWindow(FALSE);
        m_groupCombo.EnableWindow(FALSE);
        return TRUE;
    }
    if (result == kReadFailed)
        return TRUE;
    for (const CParamGroup& group : m_groups)
        m_groupCombo.AddString(group.m_strName);
    if (m_paramTable.CountPresent() == 0)
        EnableCommands(FALSE);

    // No row has this number, so the next tick of the info timer fills the boxes even when row 0
    // is selected.
    m_nLastShownRow = -1;
    m_nParamCount = m_grid.LoadParamTable(m_paramTable);
    m_grid.SetParamCount(m_nParamCount);
    m_grid.SetEdsFileName(m_strEdsFile);
    m_bGridShown = m_grid.AttachToDialogItem(IDC_PARAM_GRID, this) != 0;
    if (m_bGridShown && m_paramTable.CountPresent() > 0 && !IsOffline()) {
        m_readButton.EnableWindow(TRUE);
        m_writeButton.EnableWindow(TRUE);
    }
    m_bIdle = TRUE;
    return TRUE;
}

// Read and Write are left out because their state also depends on being online.
void CParamEditDlg::EnableCommands(BOOL enable)
{
    m_defaultButton.EnableWindow(enable);
    m_groupCombo.EnableWindow(enable);
    m_modeCombo.EnableWindow(enable);
}

void CParamEditDlg::OnGroupChange()
{
    if (!m_bGridShown)
        return;
    UpdateData(TRUE);
    CEdsErrorScope scope;
    {
        // The file is opened only to find out whether it can still be read. The inner block closes
        // it before the grid is refilled, and a failure is reported with the rows left as they
        // were.
        CStdioFile file;
        CFileException error;
        if (!file.Open(GetEdsPath(), CFile::modeRead | CFile::shareDenyWrite, &error)) {
            CEdsErrorScope::ReportFileError(error);
            return;
        }
    }
    // Groups follow "All Parameters" in the order OnInitDialog added them, so position 3 shows
    // m_groups[2]. The combo must therefore keep that order. No selection (-1) shows everything,
    // like position 0.
    const int position = m_groupCombo.GetCurSel();
    m_grid.ClearRows();
    if (position <= 0)
        m_grid.ShowAllParams();
    else if (static_cast<size_t>(position) <= m_groups.size())
        m_grid.ShowParamList(m_groups[static_cast<size_t>(position) - 1].m_strMembers);
    // Row 0 may now hold another parameter under the same row number; the reset makes the info
    // timer show it.
    m_nLastShownRow = -1;
    m_grid.SetSelectedRow(0);
    m_grid.HighlightRow(0);
}

void CParamEditDlg::OnTimer(UINT_PTR nIDEvent)
{
    // Tested on both timers, so whichever fires first after the connection drops stops the
    // operation and restores the button captions.
    if (IsOffline()) {
        m_nOperation = kOpNone;
        m_readButton.SetWindowText(AfxLoadText(IDS_PARAM_READ));
        m_readButton.EnableWindow(FALSE);
        m_writeButton.SetWindowText(AfxLoadText(IDS_PARAM_WRITE));
        m_writeButton.EnableWindow(FALSE);
        m_defaultButton.EnableWindow(FALSE);
    }
    else if (nIDEvent == kExchangeTimer)
        ExchangeStep();
    // This runs offline too. The selection is polled, and the boxes are rewritten only when the
    // row differs from the last one shown.
    if (nIDEvent == kInfoTimer && m_bGridShown && m_grid.GetRowCount() > 0
        && m_grid.GetSelectedRow() != m_nLastShownRow)
        ShowValueInfo();
    CDialog::OnTimer(nIDEvent);
}

void CParamEditDlg::ShowValueInfo()
{
    if (!m_bGridShown || m_grid.GetRowCount() == 0)
        return;
    UpdateData(TRUE);
    const int row = m_grid.GetSelectedRow();
    // Noted before the index is checked, so a row without a parameter clears the boxes once and
    // not on each tick.
    m_nLastShownRow = row;
    const int index = m_grid.GetRowParamIndex(row);
    if (!CEdsParamTable::IsIndex(index)) {
        m_valueInfoBox.SetWindowText(_T(""));
        m_helpBox.SetWindowText(_T(""));
        return;
    }
    const CEdsParamEntry& entry = m_grid.ParamEntry(index);
    CString info;
    // For an enumerated parameter only the default option's text is shown; the others list
    // minimum, maximum and default.
    if (entry.m_nDescriptor & CEdsParamEntry::kDescEnumerated) {
        info = AfxLoadText(IDS_PARAM_DEFAULT)
            + CParamGridCtrl::GetOptionText(entry, m_grid.GetRowOptionList(row), entry.m_nDefault);
    } else {
        info = AfxLoadText(IDS_PARAM_MIN) + CParamGridCtrl::FormatParamValue(entry, CEdsParamEntry::kMinimum)
            + _T("\r\n") + AfxLoadText(IDS_PARAM_MAX)
            + CParamGridCtrl::FormatParamValue(entry, CEdsParamEntry::kMaximum) + _T("\r\n")
            + AfxLoadText(IDS_PARAM_DEFAULT) + CParamGridCtrl::FormatParamValue(entry, CEdsParamEntry::kDefault);
    }
    m_valueInfoBox.SetWindowText(info);
    m_helpBox.SetWindowText(entry.m_strHelp);
}

// Single scope resets the selected row; otherwise the rows now in the grid are reset, so with a
// group chosen the parameters outside it keep their values.
void CParamEditDlg::OnDefault()
{
    if (AfxMessageBox(IDS_PARAM_DEFAULT_CONFIRM, MB_OKCANCEL | MB_ICONINFORMATION) != IDOK)
        return;
    UpdateData(TRUE);
    EnableCommands(FALSE);
    const auto reset = [this](int row) {
        const int index = m_grid.GetRowParamIndex(row);
        // No row there (a group without members): nothing to change.
        if (!CEdsParamTable::IsIndex(index))
            return;
        // Both copies must change: OnOK overwrites m_paramTable from the grid, so a default set in
        // the table alone would be lost.
        m_paramTable[index].m_nValue = m_paramTable[index].m_nDefault;
        m_grid.SetParamValue(index, m_grid.ParamEntry(index).m_nDefault);
        ShowDefaultValue(row);
    };
    if (m_nValueScope == 1) {
        reset(m_grid.GetSelectedRow());
    } else {
        for (int row = 0; row < m_grid.GetRowCount(); ++row)
            reset(row);
    }
    EnableCommands(TRUE);
    // EnableCommands has just enabled Default as well; offline it goes grey again without waiting
    // for a timer tick.
    if (IsOffline())
        m_defaultButton.EnableWindow(FALSE);
    Invalidate();
}

void CParamEditDlg::ShowDefaultValue(int row)
{
    const int index = m_grid.GetRowParamIndex(row);
    if (!CEdsParamTable::IsIndex(index))
        return;
    const CEdsParamEntry& entry = m_grid.ParamEntry(index);
    // A scaled value cannot be shown with a divisor of 0, so the error is reported and the cell is
    // not redrawn. The value itself has already been reset. Enumerated parameters show an option
    // text, so their divisor does not matter.
    if (!(entry.m_nDescriptor & CEdsParamEntry::kDescEnumerated) && (entry.m_nDescriptor & CEdsParamEntry::kDescScaled)
        && entry.m_nDivisor == 0) {
        CParamGridCtrl::ShowDivisionError(index);
        return;
    }
    // The value now is the default: its cell reads as after a Read, with its decimals and units.
    m_grid.ShowValueCell(row);
}

// Copies name and value of each present parameter to the same index in the node record; absent
// entries leave the node's own untouched. The result tells OnOK whether the project has changed.
bool CParamEditDlg::StoreToNode(BYTE nNode)
{
    CNetworkConfig* pNetwork = SelectedNetwork();
    if (pNetwork == nullptr || nNode >= CNetworkConfig::kNodeCount)
        return false;
    CNodeConfig& node = pNetwork->m_nodes[nNode];
    bool stored = false;
    for (int i = 0; i < CEdsParamTable::size(); ++i) {
        const CEdsParamEntry& entry = m_paramTable[i];
        if (!entry.m_bPresent)
            continue;
        node.m_params[i].m_strText = entry.m_strName;
        node.m_params[i].m_nValue = entry.m_nValue;
        stored = true;
    }
    // A node whose file declared nothing keeps reading its names and defaults from the file.
    if (stored)
        node.m_nNodeFlag = 1;
    return stored;
}

void CParamEditDlg::EndOperation()
{
    // The mailbox and the flags are cleared together, so that no request stays posted for a dialog
    // that has stopped waiting.
    ExplicitMailbox::Withdraw();
    m_bAwaiting = m_bStale = m_bPostWanted = false;
    m_nOperation = kOpNone;
}

void CParamEditDlg::OnOK()
{
    if (m_bGridShown) {
        // The grid holds the edited values, so they are fetched before StoreToNode reads
        // m_paramTable. Without a shown grid, OK changes neither node nor project.
        for (int i = 0; i < CEdsParamTable::size(); ++i)
            if (m_paramTable[i].m_bPresent)
                m_grid.GetParamEntry(i, m_paramTable[i]);
        if (StoreToNode(m_nNodeMacId))
            if (CTessarinDoc* pDoc = SelectedDocument())
                pDoc->SetModifiedFlag();
    }
    EndOperation();
    CDialog::OnOK();
}

void CParamEditDlg::OnCancel()
{
    EndOperation();
    CDialog::OnCancel();
}

void CParamEditDlg::OnClose()
{
    EndOperation();
    // The base class is called directly because this class's OnCancel would run EndOperation a
    // second time.
    CDialog::OnCancel();
}
