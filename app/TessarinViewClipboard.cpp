// The canvas's node clipboard: Edit > Cut, Copy and Paste. The view keeps its own 64 entries (the system clipboard
// is not used); a pasted node always takes the lowest free MAC ID of the network selected when Paste runs.
#include "afx/afx.h"

#include "app/TessarinView.h"

#include "model/StationOperations.h"
#include "model/TessarinDoc.h"

#include <algorithm>

namespace {

// The connection fields a node and its clipboard entry share, each as (the node's, the entry's).
template <class Node, class Entry, class Visit>
void ForConnectionFields(Node& node, Entry& entry, Visit visit)
{
    visit(node.m_bPolled, entry.bPolled);
    visit(node.m_bStrobed, entry.bStrobed);
    visit(node.m_bCosCyclic, entry.bCosCyclic);
    visit(node.m_bCyclic, entry.bCyclic);
    visit(node.m_nPollInStart, entry.nPollInStart);
    visit(node.m_nPollInSize, entry.nPollInSize);
    visit(node.m_nPollOutStart, entry.nPollOutStart);
    visit(node.m_nPollOutSize, entry.nPollOutSize);
    visit(node.m_nStrobeInStart, entry.nStrobeInStart);
    visit(node.m_nStrobeInSize, entry.nStrobeInSize);
    visit(node.m_nCosInStart, entry.nCosInStart);
    visit(node.m_nCosInSize, entry.nCosInSize);
    visit(node.m_nCosOutStart, entry.nCosOutStart);
    visit(node.m_nCosOutSize, entry.nCosOutSize);
    visit(node.m_nHeartbeat, entry.nHeartbeat);
    visit(node.m_nAckTimeout, entry.nAckTimeout);
    visit(node.m_nInhibitTime, entry.nInhibitTime);
    visit(node.m_nKeyMask, entry.nKeyMask);
}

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
    ForConnectionFields(node, entry, [](const auto& from, auto& to) { to = from; });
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
    ForConnectionFields(node, entry, [](auto& to, const auto& from) { to = from; });
    if (entry.nProductCode == CNodeConfig::kProductRemoteIoAdapter)
        CStationOperations::CopyRemoteIoStation(&node.m_station, &entry.station);
    else if (entry.nProductCode == CNodeConfig::kProductRtuAdapter)
        node.m_rtu = entry.rtu;
}

// Copy and Cut: the clipboard is emptied, and each selected node goes into the entry of its selection index; then
// taken(k, position, MAC ID) for what the command does besides.
template <class Network, class Taken>
void CopySelection(ViewClipboardState& clipboard, Network& network, Taken taken)
{
    clipboard.EmptyNodes();
    for (int k = 0; k < CNetworkConfig::kNodeCount; ++k) {
        BYTE p = 0;
        BYTE a = 0;
        if (!CTessarinView::SelectedNode(network, k, p, a))
            continue;
        FillEntry(clipboard.nodes[k], network.m_nodes[a]);
        taken(k, p, a);
    }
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
    CopySelection(m_clipboard, *pNetwork, [](int, BYTE, BYTE) { });
}

void CTessarinView::OnEditCut()
{
    CNetworkConfig* pNetwork = GetSelectedNetwork();
    if (pNetwork == nullptr)
        return;
    CopySelection(m_clipboard, *pNetwork, [&](int k, BYTE p, BYTE a) {
        // The record stays at its MAC ID as it is, out of any scan list, until another node takes the address.
        pNetwork->m_nodes[a].m_bInScanList = 0;
        pNetwork->m_canvasOrder[p] = CNetworkConfig::kEmpty;
        pNetwork->m_selection[k] = CNetworkConfig::kEmpty;
        GetDocument()->SetModifiedFlag();
        Invalidate();
    });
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
        // Reported once for the whole paste; what found room stays pasted.
        BYTE a = 0;
        if (!TakeFreeNodeAddress(a))
            return;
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
