// Node commands of the canvas: Edit > Add, Edit > Remove and Edit > Properties, with the free-address rule that
// Paste and the drop share.
#include "afx/afx.h"

#include "app/TessarinView.h"

#include "model/StationOperations.h"
#include "model/TessarinDoc.h"
#include "model/VendorIds.h"
#include "scanner/NodeConfigDlg.h"

namespace {

constexpr UINT IDS_DEVICE_ADDRESS = 61458;
constexpr UINT IDS_ADDRESS_INVALID = 61459;
constexpr UINT IDS_ADDRESS_USED = 61460;
constexpr UINT IDS_NO_NODE_SELECTED = 61465;
constexpr int kCodeAddressInvalid = 105;
constexpr int kCodeAddressUsed = 106;

// The first selected canvas position, or -1.
int FirstSelectedPosition(const CNetworkConfig& network)
{
    for (int k = 0; k < CNetworkConfig::kNodeCount; ++k)
        if (network.m_selection[k] != CNetworkConfig::kEmpty)
            return k;
    return -1;
}

} // namespace

BOOL CTessarinView::HasSelectedNode()
{
    const CNetworkConfig* pNetwork = GetSelectedNetwork();
    return pNetwork != nullptr && FirstSelectedPosition(*pNetwork) >= 0;
}

void CTessarinView::OnUpdateNodeCommand(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(HasSelectedNode());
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

void CTessarinView::OnEditRemove()
{
    CNetworkConfig* pNetwork = GetSelectedNetwork();
    const int first = pNetwork != nullptr ? FirstSelectedPosition(*pNetwork) : -1;
    if (first < 0) {
        AfxMessageBox(IDS_NO_NODE_SELECTED);
        return;
    }
    for (int k = first; k < CNetworkConfig::kNodeCount; ++k) {
        const BYTE p = pNetwork->m_selection[k];
        if (p >= CNetworkConfig::kNodeCount)
            continue;
        const BYTE a = pNetwork->m_canvasOrder[p];
        if (a >= CNetworkConfig::kNodeCount)
            continue;
        ResetNodeRecord(*pNetwork, a);
        pNetwork->m_canvasOrder[p] = CNetworkConfig::kEmpty;
        pNetwork->m_selection[k] = CNetworkConfig::kEmpty;
    }
    GetDocument()->SetModifiedFlag();
    Invalidate();
}
