#include "afx/afx.h"

#include "scanner/ManualAddressDlg.h"

#include "afx/DataExchange.h"

#include <vector>

namespace {

constexpr DWORD kListStyle = LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES;

} // namespace

CManualAddressDlg::CManualAddressDlg(CWnd* pParent)
    : CDialog(IDD, pParent)
{
}

void CManualAddressDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_NODE_MAP_LIST, m_listNodes);
}

BOOL CManualAddressDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const bool large = m_nScannerProductCode == kLargeScannerProduct;
    CString master;
    if (large)
        master.LoadString(IDS_MASTER_ADDRESSES_TAKEN);
    CString note;
    note.Format(IDS_AVAILABLE_ADDRESSES, static_cast<LPCTSTR>(master));
    SetDlgItemText(IDC_AVAILABILITY_NOTE, note);

    m_listNodes.ModifyStyle(LVS_TYPEMASK, LVS_REPORT);
    m_listNodes.SetExtendedStyle(kListStyle);
    const struct {
        UINT nTitle;
        int cx;
    } columns[] = { { IDS_NODE_ADDRESS, 70 }, { IDS_NODE_NAME, 150 }, { IDS_INPUT_ADDRESS, 170 },
        { IDS_OUTPUT_ADDRESS, 170 } };
    for (int i = 0; i < 4; ++i) {
        CString title;
        title.LoadString(columns[i].nTitle);
        m_listNodes.InsertColumn(i, title, LVCFMT_LEFT, columns[i].cx);
    }

    bool listed[kNodeCount] {};
    for (BYTE n : m_availableMacs) {
        if (n >= kNodeCount || listed[n] || m_inScanList[n] != 0)
            continue;
        listed[n] = true;
        m_listNodes.AppendRow(n, m_entries[n].strName);
    }

    SetDlgItemText(IDC_FREE_INPUT_RANGE, FreeRange(kInputTable));
    SetDlgItemText(IDC_FREE_OUTPUT_RANGE, FreeRange(kOutputTable));
    return TRUE;
}

CString CManualAddressDlg::FreeRange(ScanTable table) const
{
    // The network's own start register, not one being edited in the parent; wide, so no start overflows.
    const bool large = m_nScannerProductCode == kLargeScannerProduct;
    const long long start = m_nStoredStart[table];
    CString text;
    text.Format("D%lld--D%lld", start + (large ? 5 : 0), start + (large ? 494 : 189));
    return text;
}

void CManualAddressDlg::OnOK()
{
    // The first OK ends the typing; the entry is committed and the user sees its range before closing.
    if (m_listNodes.IsEditOpen()) {
        m_listNodes.CloseEdit();
        return;
    }
    std::vector<NamedPlacement> nodes;
    for (int row = 0; row < m_listNodes.RowCount(); ++row) {
        const NodeAddressPair& pair = m_listNodes.RowAddresses(row);
        if (pair.strInput.IsEmpty() && pair.strOutput.IsEmpty())
            continue; // the node stays available
        nodes.push_back({ m_listNodes.RowNode(row), !pair.strInput.IsEmpty(), !pair.strOutput.IsEmpty() });
    }
    // A node's connections without a typed address are placed by first fit; when one does not fit the dialog
    // stays, so the user can change or clear addresses.
    ScanListObserver& view = m_pParentView != nullptr ? *m_pParentView : *this;
    if (!AdmitNamedNodes(nodes.data(), static_cast<int>(nodes.size()), view))
        return;
    EndDialog(IDOK);
}

void CManualAddressDlg::OnCancel()
{
    // Everything placed here is dropped with the copy; an entry being typed is not committed first.
    m_listNodes.DiscardEdit();
    CDialog::OnCancel();
}

BYTE CManualAddressDlg::EditedNode() const
{
    const int row = m_listNodes.EditRow();
    if (m_listNodes.GetNextItem(-1, LVNI_SELECTED) < 0 || row < 0 || row >= m_listNodes.RowCount())
        return kNone;
    return m_listNodes.RowNode(row);
}

BOOL CManualAddressDlg::PlaceAtRegister(ScanTable table, LPCTSTR pszRegister, CString& strEndRegister)
{
    const BYTE n = EditedNode();
    if (n >= kNodeCount)
        return FALSE;
    return PlaceAt(table, n, pszRegister, strEndRegister, *this);
}

void CManualAddressDlg::FreeRegisters(ScanTable table)
{
    const BYTE n = EditedNode();
    if (n < kNodeCount)
        FreePlacement(table, n);
}

BOOL CManualAddressDlg::PlaceInputAt(LPCTSTR pszRegister, CString& strEndRegister)
{
    return PlaceAtRegister(kInputTable, pszRegister, strEndRegister);
}

BOOL CManualAddressDlg::PlaceOutputAt(LPCTSTR pszRegister, CString& strEndRegister)
{
    return PlaceAtRegister(kOutputTable, pszRegister, strEndRegister);
}

void CManualAddressDlg::FreeInputPlacement() { FreeRegisters(kInputTable); }

void CManualAddressDlg::FreeOutputPlacement() { FreeRegisters(kOutputTable); }

void CManualAddressDlg::OnMessage(UINT nId, const CString&) { AfxMessageBox(nId); }
