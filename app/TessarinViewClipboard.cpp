// The canvas's node clipboard: Edit > Cut, Copy and Paste. The view keeps its own 64 entries (the system clipboard
// is not used); a pasted node always takes the lowest free MAC ID of the network selected when Paste runs.
#include "afx/afx.h"

#include "app/TessarinView.h"

#include "model/StationOperations.h"
#include "model/TessarinDoc.h"

#include <algorithm>

namespace {

void FillEntry(NodeClipboardEntry& entry, const CNodeConfig& node)
{
    entry.nVendorId = node.m_nVendorId;
    entry.nDeviceType = node.m_nDeviceType;
    entry.nProductCode = node.m_nProductCode;
    entry.nMajorRev = node.m_nMajorRev;
    entry.nMinorRev = node.m_nMinorRev;
    entry.strIcon = node.m_strIcon;
    entry.strName = node.m_strName;
    entry.bIsScanner = node.m_bIsScanner;
    entry.nNodeFlag = node.m_nNodeFlag;
    std::transform(std::begin(node.m_params), std::end(node.m_params), std::begin(entry.nParamValues),
        [](const CNodeParamValue& value) { return value.m_nValue; });
    entry.bPolled = node.m_bPolled;
    entry.bStrobed = node.m_bStrobed;
    entry.bCosCyclic = node.m_bCosCyclic;
    entry.bCyclic = node.m_bCyclic;
    entry.nPollInStart = node.m_nPollInStart;
    entry.nPollInSize = node.m_nPollInSize;
    entry.nPollOutStart = node.m_nPollOutStart;
    entry.nPollOutSize = node.m_nPollOutSize;
    entry.nStrobeInStart = node.m_nStrobeInStart;
    entry.nStrobeInSize = node.m_nStrobeInSize;
    entry.nCosInStart = node.m_nCosInStart;
    entry.nCosInSize = node.m_nCosInSize;
    entry.nCosOutStart = node.m_nCosOutStart;
    entry.nCosOutSize = node.m_nCosOutSize;
    entry.nHeartbeat = node.m_nHeartbeat;
    entry.nAckTimeout = node.m_nAckTimeout;
    entry.nInhibitTime = node.m_nInhibitTime;
    entry.nKeyMask = node.m_nKeyMask;
    // Only the adapter the product code names has a station or block worth keeping.
    if (node.m_nProductCode == CNodeConfig::kProductRemoteIoAdapter)
        CStationOperations::CopyRemoteIoStation(&entry.station, &node.m_station);
    else if (node.m_nProductCode == CNodeConfig::kProductRtuAdapter)
        entry.rtu = node.m_rtu;
    entry.bInUse = 1;
}

// What Paste writes into the node record itself; identity, name, icon and node flag go through the staged
// identity and the node placement.
void TakeEntry(CNodeConfig& node, const NodeClipboardEntry& entry)
{
    if (entry.nNodeFlag != 0) {
        for (int i = 0; i < CNodeConfig::kParamCount; ++i)
            node.m_params[i].m_nValue = entry.nParamValues[i];
    }
    node.m_bPolled = entry.bPolled;
    node.m_bStrobed = entry.bStrobed;
    node.m_bCosCyclic = entry.bCosCyclic;
    node.m_bCyclic = entry.bCyclic;
    node.m_nPollInStart = entry.nPollInStart;
    node.m_nPollInSize = entry.nPollInSize;
    node.m_nPollOutStart = entry.nPollOutStart;
    node.m_nPollOutSize = entry.nPollOutSize;
    node.m_nStrobeInStart = entry.nStrobeInStart;
    node.m_nStrobeInSize = entry.nStrobeInSize;
    node.m_nCosInStart = entry.nCosInStart;
    node.m_nCosInSize = entry.nCosInSize;
    node.m_nCosOutStart = entry.nCosOutStart;
    node.m_nCosOutSize = entry.nCosOutSize;
    node.m_nHeartbeat = entry.nHeartbeat;
    node.m_nAckTimeout = entry.nAckTimeout;
    node.m_nInhibitTime = entry.nInhibitTime;
    node.m_nKeyMask = entry.nKeyMask;
    if (entry.nProductCode == CNodeConfig::kProductRemoteIoAdapter)
        CStationOperations::CopyRemoteIoStation(&node.m_station, &entry.station);
    else if (entry.nProductCode == CNodeConfig::kProductRtuAdapter)
        node.m_rtu = entry.rtu;
}

} // namespace

void ViewClipboardState::EmptyNodes()
{
    for (int k = 0; k < kNodeCount; ++k)
        nodes[k].bInUse = 0;
}

void CTessarinView::OnEditCopy()
{
    const CNetworkConfig* pNetwork = GetSelectedNetwork();
    if (pNetwork == nullptr)
        return;
    m_clipboard.EmptyNodes();
    for (int k = 0; k < CNetworkConfig::kNodeCount; ++k) {
        BYTE p = 0;
        BYTE a = 0;
        if (SelectedNode(*pNetwork, k, p, a))
            FillEntry(m_clipboard.nodes[k], pNetwork->m_nodes[a]);
    }
}

void CTessarinView::OnEditCut()
{
    CNetworkConfig* pNetwork = GetSelectedNetwork();
    if (pNetwork == nullptr)
        return;
    m_clipboard.EmptyNodes();
    for (int k = 0; k < CNetworkConfig::kNodeCount; ++k) {
        BYTE p = 0;
        BYTE a = 0;
        if (!SelectedNode(*pNetwork, k, p, a))
            continue;
        // The record stays at its MAC ID as it is, out of any scan list, until another node takes the address.
        FillEntry(m_clipboard.nodes[k], pNetwork->m_nodes[a]);
        pNetwork->m_nodes[a].m_bInScanList = 0;
        pNetwork->m_canvasOrder[p] = CNetworkConfig::kEmpty;
        pNetwork->m_selection[k] = CNetworkConfig::kEmpty;
        GetDocument()->SetModifiedFlag();
        Invalidate();
    }
}

void CTessarinView::OnEditPaste()
{
    CNetworkConfig* pNetwork = GetSelectedNetwork();
    if (pNetwork == nullptr)
        return;
    for (int k = 0; k < ViewClipboardState::kNodeCount; ++k) {
        const NodeClipboardEntry& entry = m_clipboard.nodes[k];
        if (entry.bInUse != 1)
            continue;
        const int lowest = LowestFreeNodeAddress();
        if (lowest < 0) {
            // Once for the whole paste; what found room stays pasted.
            ReportNetworkFull();
            return;
        }
        const BYTE a = static_cast<BYTE>(lowest);
        // A free record may still hold a cut node's station, RTU block or parameter values.
        ResetNodeRecord(*pNetwork, a);
        ScannedNodeInfo& staged = m_scan.nodes[a];
        staged.nVendorId = entry.nVendorId;
        staged.nDeviceType = entry.nDeviceType;
        staged.nProductCode = entry.nProductCode;
        staged.nMajorRev = entry.nMajorRev;
        staged.nMinorRev = entry.nMinorRev;
        staged.strName = entry.strName;
        staged.strIcon = entry.strIcon;
        staged.nNodeFlag = entry.nNodeFlag;
        CNodeConfig& node = pNetwork->m_nodes[a];
        node.m_bIsScanner = entry.bIsScanner;
        TakeEntry(node, entry);
        MatchNodeWithEds(a, FALSE);
    }
}
