// Node commands of the canvas: Edit > Add, Edit > Remove and Edit > Properties, with the free-address rule that
// Paste and the drop share and the selection helpers of every node command.
#include "afx/afx.h"

#include "app/TessarinView.h"

#include "app/MainFrame.h"
#include "devices/EdsErrorScope.h"
#include "model/FieldLists.h"
#include "model/StationOperations.h"
#include "model/TessarinDoc.h"
#include "model/VendorIds.h"
#include "resources/resource.h"
#include "scanner/NodeConfigDlg.h"

#include <tuple>
#include <utility>

namespace {

constexpr int kCodeAddressInvalid = 105;
constexpr int kCodeAddressUsed = 106;
constexpr int kCodeLeftScanList = 111;

// The selected network and its first selected position; without either, the box that says no node is selected.
CNetworkConfig* NetworkWithSelection(CNetworkConfig* pNetwork, int& first)
{
    first = pNetwork != nullptr ? CTessarinView::FirstSelectedPosition(*pNetwork) : -1;
    if (first >= 0)
        return pNetwork;
    AfxMessageBox(IDS_NO_NODE_SELECTED);
    return nullptr;
}

// Edit > Properties' fields, named once for the node dialog and the node record, which call them alike: the
// connections (a change of any takes the node out of the scan list), then the identity, timings and name.
template <class Fields>
auto ConnectionFields(Fields& f)
{
    return std::tie(f.m_bPolled, f.m_bStrobed, f.m_nPollInSize, f.m_nPollOutSize, f.m_nStrobeInSize, f.m_bCosCyclic,
        f.m_nCosInSize, f.m_nCosOutSize);
}

template <class Fields>
auto PropertyFields(Fields& f)
{
    return std::tuple_cat(ConnectionFields(f),
        std::tie(f.m_nVendorId, f.m_nDeviceType, f.m_nProductCode, f.m_nMajorRev, f.m_nMinorRev, f.m_nHeartbeat,
            f.m_nAckTimeout, f.m_nInhibitTime, f.m_nKeyMask, f.m_strName));
}

// The scan list no longer matches a node whose connections or their sizes changed.
bool ConnectionsDiffer(const CNodeConfigDlg& dlg, const CNodeConfig& node)
{
    return fieldlist::Differ(ConnectionFields(dlg), ConnectionFields(node));
}

} // namespace

int CTessarinView::FirstSelectedPosition(const CNetworkConfig& network)
{
    for (int k = 0; k < CNetworkConfig::kNodeCount; ++k)
        if (network.m_selection[k] != CNetworkConfig::kEmpty)
            return k;
    return -1;
}

bool CTessarinView::SelectedNode(const CNetworkConfig& network, int k, BYTE& position, BYTE& macId)
{
    position = network.m_selection[k];
    if (position >= CNetworkConfig::kNodeCount)
        return false;
    macId = network.m_canvasOrder[position];
    return macId < CNetworkConfig::kNodeCount;
}

BOOL CTessarinView::HasSelectedNode()
{
    const CNetworkConfig* pNetwork = GetSelectedNetwork();
    return pNetwork != nullptr && FirstSelectedPosition(*pNetwork) >= 0;
}

void CTessarinView::OnUpdateNodeCommand(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(HasSelectedNode());
}

int CTessarinView::LowestFreeNodeAddress()
{
    for (BYTE a = 0; a < CNetworkConfig::kNodeCount; ++a)
        if (IsNodeAddressFree(a))
            return a;
    return -1;
}

bool CTessarinView::TakeFreeNodeAddress(BYTE& nMacId)
{
    const int lowest = LowestFreeNodeAddress();
    if (lowest < 0) {
        ReportNetworkFull();
        return false;
    }
    nMacId = static_cast<BYTE>(lowest);
    return true;
}

int CTessarinView::IsNodeAddressFree(BYTE nMacId)
{
    const CNetworkConfig* pNetwork = GetSelectedNetwork();
    if (pNetwork == nullptr)
        return 1;
    // 100 marks an empty position and nothing above 63 is a MAC ID, so neither can be taken.
    if (nMacId >= CNetworkConfig::kNodeCount)
        return 1;
    return pNetwork->FindCanvasPosition(nMacId) < 0 ? 1 : 0;
}

void CTessarinView::ResetNodeRecord(CNetworkConfig& network, BYTE nMacId)
{
    CNodeConfig* pNode = network.GetNode(nMacId);
    if (pNode == nullptr)
        return;
    pNode->m_bInScanList = 0;
    const int oldProductCode = pNode->m_nProductCode;
    pNode->SetIdentityDefaults();
    pNode->SetConnectionDefaults();
    if (oldProductCode == CNodeConfig::kProductRemoteIoAdapter) {
        CStationOperations::ResetRemoteIoStation(&pNode->m_station);
    } else if (oldProductCode == CNodeConfig::kProductRtuAdapter) {
        // The special modules stay; the count of write links goes with the links it counted.
        pNode->m_rtu.SetDefaults();
        for (CModbusGatewayStation& station : pNode->m_rtu.gateway.stations)
            station.nWriteLinks = 0;
    }
    if (pNode->m_bIsScanner) {
        // A removed scanner takes its scan list with it.
        for (CNodeConfig& member : network.m_nodes) {
            if (member.m_bInScanList != 0 && member.m_nOwnerScanner == nMacId) {
                member.m_bInScanList = 0;
                member.m_nOwnerScanner = CNodeConfig::kNoScanner;
            }
        }
    }
    pNode->SetStateDefaults();
    pNode->ClearParamValues();
}

void CTessarinView::OnEditAdd()
{
    CNetworkConfig* pNetwork = GetSelectedNetwork();
    if (pNetwork == nullptr)
        return;
    BYTE a = 0;
    if (!TakeFreeNodeAddress(a))
        return;

    // A group (a type, a vendor, a product's revisions) or an item without a key names no device.
    CMainFrame* pFrame = DYNAMIC_DOWNCAST(CMainFrame, AfxGetMainWnd());
    if (pFrame == nullptr || pFrame->m_treeDevices.GetSafeHwnd() == nullptr)
        return;
    CTreeCtrl& tree = pFrame->m_treeDevices;
    const HTREEITEM hItem = tree.GetSelectedItem();
    if (hItem == nullptr || tree.ItemHasChildren(hItem))
        return;
    const CString key = LookupNodeKey(static_cast<int>(tree.GetItemData(hItem)));
    if (key.IsEmpty())
        return;

    // A missing file is reported once for the whole command.
    CEdsErrorScope scope;
    if (!StageCatalogDevice(*pNetwork, a, key))
        return;
    pNetwork->m_nodes[a].m_nStatus = CNodeConfig::kStatusMatch;
    m_scan.nodes[a].nNodeFlag = 0;
    MatchNodeWithEds(a, FALSE);
}

void CTessarinView::OnEditRemove()
{
    int first = -1;
    CNetworkConfig* pNetwork = NetworkWithSelection(GetSelectedNetwork(), first);
    if (pNetwork == nullptr)
        return;
    for (int k = first; k < CNetworkConfig::kNodeCount; ++k) {
        BYTE p = 0;
        BYTE a = 0;
        if (!SelectedNode(*pNetwork, k, p, a))
            continue;
        ResetNodeRecord(*pNetwork, a);
        pNetwork->m_canvasOrder[p] = CNetworkConfig::kEmpty;
        pNetwork->m_selection[k] = CNetworkConfig::kEmpty;
    }
    GetDocument()->SetModifiedFlag();
    Invalidate();
}

void CTessarinView::OnEditProperties()
{
    // Only the first selected node, however many are selected.
    int k = -1;
    CNetworkConfig* pNetwork = NetworkWithSelection(GetSelectedNetwork(), k);
    BYTE p = 0;
    BYTE a = 0;
    if (pNetwork == nullptr || !SelectedNode(*pNetwork, k, p, a))
        return;

    CNodeConfig& node = pNetwork->m_nodes[a];
    const bool mapped = node.m_bInScanList != 0;
    CNodeConfigDlg dlg(nullptr);
    dlg.m_nMacId = a;
    fieldlist::Assign(PropertyFields(dlg), PropertyFields(std::as_const(node)));
    dlg.m_nCosOrCyclic = node.m_bCyclic;
    dlg.m_bInScanList = node.m_bInScanList;
    const INT_PTR result = dlg.DoModal();
    // IO Configure of an RTU adapter whose sizes changed has taken the node out at once, whatever the end.
    const bool leftInDialog = mapped && node.m_bInScanList == 0;
    if (result != IDOK) {
        if (leftInDialog)
            ReportLeftScanList(a, node);
        return;
    }
    GetDocument()->SetModifiedFlag();

    const BYTE n = dlg.m_nMacId;
    bool addressChanged = false;
    if (n != a) {
        if (n >= CNetworkConfig::kNodeCount || !IsNodeAddressFree(n)) {
            const bool invalid = n >= CNetworkConfig::kNodeCount;
            const CString text = CNodeConfigDlg::AddressRefusalText(n);
            AddOutputMessage(invalid ? kCodeAddressInvalid : kCodeAddressUsed, text);
            AfxMessageBox(text);
        } else {
            CNodeConfig& moved = pNetwork->m_nodes[n];
            node.m_bInScanList = 0;
            const CString icon = node.m_strIcon;
            moved.m_bIsScanner = node.m_bIsScanner;
            pNetwork->m_canvasOrder[p] = n;
            moved.m_bInScanList = 0;
            moved.m_strIcon = icon;
            addressChanged = true;
        }
    }

    const BYTE mac = pNetwork->m_canvasOrder[p];
    CNodeConfig& r = pNetwork->m_nodes[mac];
    // Said only for connections the user changed, not for a record the node moved to.
    const bool connectionsChanged = ConnectionsDiffer(dlg, node);
    if (ConnectionsDiffer(dlg, r))
        r.m_bInScanList = 0;
    // No radio checked (a stored choice other than 0 or 1) keeps the stored choice.
    if (dlg.m_nCosOrCyclic >= 0)
        r.m_bCyclic = static_cast<BYTE>(dlg.m_nCosOrCyclic);
    fieldlist::Assign(PropertyFields(r), PropertyFields(std::as_const(dlg)));
    // One line, however many reasons: the scanner's entry is at the old address, the node now at the new one.
    if (mapped && addressChanged)
        ReportLeftScanList(mac, r, a);
    else if (mapped && (leftInDialog || connectionsChanged))
        ReportLeftScanList(mac, r);
    Invalidate();
}

void CTessarinView::ReportLeftScanList(BYTE nMacId, const CNodeConfig& node, int nFormerMacId)
{
    // Its bytes in the scanner's tables are free again: the user maps it anew.
    CString text;
    if (nFormerMacId >= 0)
        text.Format(CString(MAKEINTRESOURCE(IDS_NODE_MOVED_OFF_SCAN_LIST)), nMacId,
            static_cast<const char*>(node.m_strName), nFormerMacId);
    else
        text.Format(CString(MAKEINTRESOURCE(IDS_NODE_LEFT_SCAN_LIST)), nMacId, static_cast<const char*>(node.m_strName));
    AddOutputMessage(kCodeLeftScanList, text);
}
