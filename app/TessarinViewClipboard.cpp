// The canvas's node clipboard: Edit > Cut, Copy and Paste. The view keeps its own 64 entries (the system clipboard
// is not used); a pasted node always takes the lowest free MAC ID of the network selected when Paste runs.
#include "afx/afx.h"

#include "app/TessarinView.h"

#include "model/StationOperations.h"
#include "model/TessarinDoc.h"

#include <algorithm>

namespace {

// What a pasted node takes from its entry besides identity, name and icon: the connection enables, the scan-list
// starts and sizes, the timings and the key mask.
void TakeConnections(CNodeFields& to, const CNodeFields& from)
{
    for (BYTE CNodeFields::*field : {&CNodeFields::m_bPolled, &CNodeFields::m_bStrobed, &CNodeFields::m_bCosCyclic,
                                     &CNodeFields::m_bCyclic, &CNodeFields::m_nKeyMask})
        to.*field = from.*field;
    for (int CNodeFields::*field : {&CNodeFields::m_nPollInStart, &CNodeFields::m_nPollInSize,
                                    &CNodeFields::m_nPollOutStart, &CNodeFields::m_nPollOutSize,
                                    &CNodeFields::m_nStrobeInStart, &CNodeFields::m_nStrobeInSize,
                                    &CNodeFields::m_nCosInStart, &CNodeFields::m_nCosInSize,
                                    &CNodeFields::m_nCosOutStart, &CNodeFields::m_nCosOutSize,
                                    &CNodeFields::m_nHeartbeat, &CNodeFields::m_nAckTimeout,
                                    &CNodeFields::m_nInhibitTime})
        to.*field = from.*field;
}

void FillEntry(NodeClipboardEntry& entry, const CNodeConfig& node)
{
    entry.node = node;
    std::transform(std::begin(node.m_params), std::end(node.m_params), std::begin(entry.nParamValues),
        [](const CNodeParamValue& value) { return value.m_nValue; });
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
    if (entry.node.m_nNodeFlag != 0) {
        for (int i = 0; i < CNodeConfig::kParamCount; ++i)
            node.m_params[i].m_nValue = entry.nParamValues[i];
    }
    node.m_bIsScanner = entry.node.m_bIsScanner;
    TakeConnections(node, entry.node);
    if (entry.node.m_nProductCode == CNodeConfig::kProductRemoteIoAdapter)
        CStationOperations::CopyRemoteIoStation(&node.m_station, &entry.station);
    else if (entry.node.m_nProductCode == CNodeConfig::kProductRtuAdapter)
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
        m_scan.nodes[a].TakeFrom(entry.node);
        TakeEntry(pNetwork->m_nodes[a], entry);
        MatchNodeWithEds(a, FALSE);
    }
}
