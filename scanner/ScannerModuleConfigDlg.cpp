/*
 * Shows a scanner's scan list and its two tables as a view over the working copy it inherits.
 * Handlers turn list selections into node numbers and pass them to AddNodes, RemoveNodes or
 * ShowNodeRows, which report back through the observer overrides that alter the list controls. A
 * node row is tied to its entry by the number in its item data, a table row by its index.
 * OnInitDialog builds the tables before the handlers work on them. With manual allocation on,
 * adding runs a second dialog on a copy, whose placements are taken over on OK.
 */
#include "afx/afx.h"

#include "scanner/ScannerModuleConfigDlg.h"

#include "afx/AfxResources.h"
#include "afx/DataExchange.h"
#include "afx/ThreadState.h"
#include "model/HostLaunchInfo.h"
#include "model/NetworkConfig.h"
#include "scanner/LeadingNumber.h"
#include "scanner/ManualAddressDlg.h"
#include "win/input.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

constexpr DWORD kListStyle = LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_FLATSB;

void InsertColumns(CListCtrl& list, UINT nFirst, int cxFirst, UINT nSecond, int cxSecond)
{
    CString title;
    title.LoadString(nFirst);
    list.InsertColumn(0, title, LVCFMT_LEFT, cxFirst);
    title.LoadString(nSecond);
    list.InsertColumn(1, title, LVCFMT_LEFT, cxSecond);
}

// Bits outside nMask keep their state: OnRowsSelected leaves the focus alone, while Ctrl+A sets
// the focus bit too.
void SelectRows(CListCtrl& list, int nFirst, int nCount, UINT nState, UINT nMask)
{
    for (int row = nFirst; row < nFirst + nCount; ++row)
        list.SetItemState(row, nState, nMask);
}

} // namespace

BEGIN_MESSAGE_MAP(CScannerModuleConfigDlg, CDialog)
    ON_BN_CLICKED(IDC_ADD_NODES, &CScannerModuleConfigDlg::AddNodeToScanList)
    ON_BN_CLICKED(IDC_REMOVE_NODES, &CScannerModuleConfigDlg::RemoveNodeFromScanList)
    ON_NOTIFY(NM_DBLCLK, IDC_AVAILABLE_NODES, &CScannerModuleConfigDlg::OnAvailableDblClk)
    ON_NOTIFY(NM_DBLCLK, IDC_SCAN_LIST, &CScannerModuleConfigDlg::OnScanListDblClk)
    ON_NOTIFY(NM_CLICK, IDC_SCAN_LIST, &CScannerModuleConfigDlg::OnScanListClick)
    ON_EN_CHANGE(IDC_UNIT_ID, &CScannerModuleConfigDlg::OnUnitIdChange)
END_MESSAGE_MAP()

CScannerModuleConfigDlg::CScannerModuleConfigDlg(CWnd* pParent)
    : CDialog(IDD, pParent)
{
    m_listScan.m_nStripeMode = CStripedListCtrl::kNoStripes;
    m_listAvailable.m_nStripeMode = CStripedListCtrl::kNoStripes;
    m_listOutput.m_nStripeMode = CStripedListCtrl::kEveryOtherPair; // one pair a register
    m_listInput.m_nStripeMode = CStripedListCtrl::kEveryOtherPair;
}

void CScannerModuleConfigDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_START_OUTPUT, m_editStartOutput);
    DDX_Control(pDX, IDC_START_OUTPUT_TYPE, m_comboStartOutput);
    DDX_Control(pDX, IDC_START_INPUT, m_editStartInput);
    DDX_Control(pDX, IDC_START_INPUT_TYPE, m_comboStartInput);
    DDX_Control(pDX, IDC_UNIT_ID_SPIN, m_spinUnit);
    DDX_Control(pDX, IDC_UNIT_ID, m_editUnitId);
    DDX_Control(pDX, IDC_SCAN_LIST, m_listScan);
    DDX_Control(pDX, IDC_AVAILABLE_NODES, m_listAvailable);
    DDX_Control(pDX, IDC_OUTPUT_TABLE, m_listOutput);
    DDX_Control(pDX, IDC_INPUT_TABLE, m_listInput);
    // The working copy keeps the network's names: its Master->Slave start is the input table's, shown as
    // "Start Input:". A value refused here leaves the ones after it as they were.
    DDX_CBIndex(pDX, IDC_START_INPUT_TYPE, m_nOutDevice);
    DDX_Text(pDX, IDC_START_INPUT, m_nOutStart);
    DDX_CBIndex(pDX, IDC_START_OUTPUT_TYPE, m_nInDevice);
    DDX_Text(pDX, IDC_START_OUTPUT, m_nInStart);
    DDX_Check(pDX, IDC_MANUAL_ALLOCATION, m_bManualAllocation);
}

BOOL CScannerModuleConfigDlg::OnInitDialog()
{
    // The base call runs the first data exchange, which attaches the control members; before it
    // the lists and combos have no window.
    CDialog::OnInitDialog();
    // Cleared here so that the flags are defined even without a network, when BuildTables does not
    // run.
    std::memset(m_committed, 0, sizeof m_committed);
    std::memset(m_working, 0, sizeof m_working);
    for (CStripedListCtrl* pList : { &m_listAvailable, &m_listScan, &m_listOutput, &m_listInput })
        pList->SetExtendedStyle(kListStyle);
    InsertColumns(m_listAvailable, IDS_NODE_ADDRESS, 70, IDS_NODE_NAME, 170);
    InsertColumns(m_listScan, IDS_NODE_ADDRESS, 70, IDS_NODE_NAME, 170);
    InsertColumns(m_listOutput, IDS_REGISTER, 70, IDS_DEVICE_IMAGE, 190);
    InsertColumns(m_listInput, IDS_REGISTER, 70, IDS_DEVICE_IMAGE, 190);

    const CNodeConfig* pScanner = m_pNetwork != nullptr ? m_pNetwork->GetNode(m_nScannerMac) : nullptr;
    // A missing network or scanner node counts as the small family: the start controls are locked
    // and slot 0 is shown as 1, where the modular scanner shows 0.
    const bool large = pScanner != nullptr && pScanner->m_nProductCode == kLargeScannerProduct;
    CString unit;
    unit.Format("%d", large ? m_nScannerSlot : m_nScannerSlot + 1);
    m_editUnitId.SetWindowText(unit);
    if (!large) {
        // The small family's tables always start at its own D registers.
        m_nOutDevice = 0;
        m_nInDevice = 0;
        m_comboStartOutput.EnableWindow(FALSE);
        m_comboStartInput.EnableWindow(FALSE);
        m_editStartOutput.EnableWindow(FALSE);
        m_editStartInput.EnableWindow(FALSE);
        UpdateData(FALSE);
    }
    if (HostLaunchInfo.launchedByHost != 0) {
        // The host project owns the start registers.
        m_editStartOutput.EnableWindow(FALSE);
        m_editStartInput.EnableWindow(FALSE);
    }

    if (m_pNetwork != nullptr) {
        // Up to 1,960 table rows and 63 nodes: each list drawn once when all are in, and the lists' news of the
        // rows the dialog puts in them (a notification per row) not routed to handlers, as in a data exchange.
        const CNotifyLockout lockout(m_hWnd);
        const auto redraw = [this](BOOL bRedraw) {
            for (CStripedListCtrl* pList : { &m_listAvailable, &m_listScan, &m_listOutput, &m_listInput })
                pList->SetRedraw(bRedraw);
        };
        redraw(FALSE);
        // The observer overrides run during this call, and AppendNode reads names from m_entries,
        // so the caller must have filled the entries. A row stands for a byte: 490 words make 980
        // rows a table, 1,960 in both.
        BuildTables(*m_pNetwork, *this);
        redraw(TRUE);
    }

    // Set before the exchange below, which puts it into the check box; the exchange in the base
    // call has already run with the earlier value.
    m_bManualAllocation = m_pRememberedManualAllocation != nullptr ? *m_pRememberedManualAllocation : 0;
    UpdateData(FALSE);
    return TRUE;
}

void CScannerModuleConfigDlg::OnOK()
{
    // A value the data exchange refuses has been reported and its edit has the focus.
    if (!UpdateData(TRUE))
        return;
    if (m_pRememberedManualAllocation != nullptr)
        *m_pRememberedManualAllocation = m_bManualAllocation;
    // Ends the dialog directly, since CDialog::OnOK would run the data exchange a second time.
    EndDialog(IDOK);
}

BOOL CScannerModuleConfigDlg::PreTranslateMessage(MSG* pMsg)
{
    // GetKeyState is negative while the key is held down.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == 'A' && GetKeyState(VK_CONTROL) < 0) {
        for (CStripedListCtrl* pList : { &m_listAvailable, &m_listScan }) {
            if (pList->GetSafeHwnd() != nullptr && pMsg->hwnd == pList->GetSafeHwnd()) {
                SelectRows(*pList, 0, pList->GetItemCount(), LVIS_SELECTED | LVIS_FOCUSED,
                           LVIS_SELECTED | LVIS_FOCUSED);
                // The key counts as handled, so the list does not receive it as typed input.
                return TRUE;
            }
        }
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void CScannerModuleConfigDlg::AddNodeToScanList()
{
    // The controls are read first, as the Manual allocation box decides the way; a refused start edit has been
    // reported and the values held stay in use.
    UpdateData(TRUE);
    if (m_bManualAllocation) {
        RunManualAddress();
        return;
    }
    // Row order is placement order. With nodes 5, 9 and 12 selected from top to bottom and no room
    // for 9, node 5 stays placed and 12 is not tried.
    const std::vector<BYTE> nodes = SelectedNodes(m_listAvailable);
    if (nodes.empty())
        return;
    AddNodes(nodes.data(), static_cast<int>(nodes.size()), *this);
}

void CScannerModuleConfigDlg::RunManualAddress()
{
    // The dialog places on a copy; what it accepted reaches this dialog's lists at its OK, and the copy's
    // placements are taken back.
    CManualAddressDlg dlg(this);
    // The casts limit the assignment to the working copy part, leaving the other dialog's own
    // window and controls untouched.
    static_cast<ScanListWorkingCopy&>(dlg) = static_cast<const ScanListWorkingCopy&>(*this);
    dlg.m_pParentView = this;
    if (dlg.DoModal() != IDOK)
        return;
    // Until here nothing of this dialog has changed, so a cancelled run needs no undoing. The
    // entries are class objects and are copied by assignment; the plain byte arrays can go by
    // memcpy. The occupancy flags must come over together with the entries, or later placements
    // would work from a stale picture of the used bytes.
    std::memcpy(m_availableMacs, dlg.m_availableMacs, sizeof m_availableMacs);
    std::copy(std::begin(dlg.m_entries), std::end(dlg.m_entries), std::begin(m_entries));
    std::memcpy(m_inScanList, dlg.m_inScanList, sizeof m_inScanList);
    std::memcpy(m_committed, dlg.m_committed, sizeof m_committed);
    std::memcpy(m_working, dlg.m_working, sizeof m_working);
}

void CScannerModuleConfigDlg::RemoveNodeFromScanList()
{
    // The numbers are collected before anything moves, because OnNodeMoved deletes rows from this
    // same list and shifts the ones below. With nothing selected the count is 0.
    const std::vector<BYTE> nodes = SelectedNodes(m_listScan);
    RemoveNodes(nodes.data(), static_cast<int>(nodes.size()), *this);
}

void CScannerModuleConfigDlg::OnAvailableDblClk(NMHDR*, LRESULT* pResult)
{
    // Takes the whole selection, not just the row under the cursor, and opens the Manual Address
    // dialog when that box is checked.
    AddNodeToScanList();
    *pResult = 0;
}

void CScannerModuleConfigDlg::OnScanListDblClk(NMHDR*, LRESULT* pResult)
{
    RemoveNodeFromScanList();
    *pResult = 0;
}

void CScannerModuleConfigDlg::OnScanListClick(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    // With several rows selected the topmost one is shown; a click that leaves none selected gives
    // -1 and the tables keep their selection.
    const int row = m_listScan.GetNextItem(-1, LVNI_SELECTED);
    if (row >= 0)
        ShowNodeRows(static_cast<BYTE>(m_listScan.GetItemData(row)), *this);
}

void CScannerModuleConfigDlg::OnUnitIdChange()
{
    CString text;
    m_editUnitId.GetWindowText(text);
    m_nScannerSlot = LeadingNumber(text);
}

void CScannerModuleConfigDlg::AppendNode(CStripedListCtrl& list, BYTE nNode)
{
    CString number;
    number.Format("%02d", nNode);
    const int row = list.InsertItem(list.GetItemCount(), number);
    list.SetItemText(row, 1, m_entries[nNode].strName);
    // SelectedNodes, OnScanListClick and OnNodeMoved find the node by this value, not by the text,
    // which is padded for display (5 reads "05"). The number also indexes m_entries, so it must be
    // below 64.
    list.SetItemData(row, nNode);
}

std::vector<BYTE> CScannerModuleConfigDlg::SelectedNodes(const CStripedListCtrl& list)
{
    std::vector<BYTE> nodes;
    for (int row = list.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = list.GetNextItem(row, LVNI_SELECTED))
        nodes.push_back(static_cast<BYTE>(list.GetItemData(row)));
    return nodes;
}

void CScannerModuleConfigDlg::OnTableRow(ScanTable table, int row, const CString& strLabel)
{
    // Later reports address a row by its index, so rows have to arrive in ascending order from 0.
    TableList(table).InsertItem(row, strLabel);
}

void CScannerModuleConfigDlg::OnRowText(ScanTable table, int row, const CString& strText)
{
    TableList(table).SetItemText(row, 1, strText);
}

void CScannerModuleConfigDlg::OnNodeListed(ScanNodeList list, BYTE nNode) { AppendNode(NodeList(list), nNode); }

void CScannerModuleConfigDlg::OnNodeMoved(BYTE nNode, ScanNodeList list)
{
    // The report names only the target, so the source is the other list. The row is looked up by
    // item data because positions shift with each move, and the node goes to the end of the
    // target, which therefore need not stay in address order.
    CStripedListCtrl& from = NodeList(list == kAvailableNodes ? kScanListNodes : kAvailableNodes);
    LVFINDINFO find {};
    find.flags = LVFI_PARAM;
    find.lParam = nNode;
    const int row = from.FindItem(&find);
    if (row >= 0)
        from.DeleteItem(row);
    AppendNode(NodeList(list), nNode);
}

void CScannerModuleConfigDlg::OnMessage(UINT nId, const CString& strText)
{
    // The box of a string that carries names is given its text; the others by id, as the framework shows them.
    if (nId == IDS_SCAN_LIST_RANGES_INVALID)
        AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
    else
        AfxMessageBox(nId);
}

void CScannerModuleConfigDlg::OnRowsDeselected()
{
    // Item -1 applies the state to all rows of the list at once.
    for (ScanTable table : { kInputTable, kOutputTable })
        TableList(table).SetItemState(-1, 0, LVIS_SELECTED);
}

void CScannerModuleConfigDlg::OnRowsSelected(ScanTable table, int nFirst, int nCount)
{
    SelectRows(TableList(table), nFirst, nCount, LVIS_SELECTED, LVIS_SELECTED);
}

void CScannerModuleConfigDlg::OnEnsureVisible(ScanTable table, int row) { TableList(table).EnsureVisible(row, FALSE); }
