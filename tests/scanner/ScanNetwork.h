// Networks for the scan-list tests: a scanner at MAC 0 with slaves added by their connections, and the working
// copy filled from a network as the view fills it before the dialog opens.
#pragma once

#include "afx/afx.h"

#include "model/NetworkConfig.h"
#include "scanner/ScanListWorkingCopy.h"

#include <algorithm>
#include <iterator>
#include <memory>

namespace scantest {

constexpr BYTE kScanner = 0;

struct NodeSpec {
    BYTE mac;
    BYTE poll, strobe, cos;
    int pollIn, pollOut, strobeIn, cosIn, cosOut;
};

// A network with its scanner at MAC 0 (product 66 with model 0 is the modular scanner, 64 with model 1 the
// small-family one) and no other node. About 8 MB: on the heap.
inline std::unique_ptr<CNetworkConfig> MakeNetwork(int productCode, int model)
{
    auto network = std::make_unique<CNetworkConfig>();
    network->SetHeadDefaults();
    network->SetScannerDefaults();
    network->m_nModel = model;
    network->m_nScannerAddress = kScanner;
    for (CNodeConfig& node : network->m_nodes)
        node.SetDefaults();
    std::fill(std::begin(network->m_canvasOrder), std::end(network->m_canvasOrder), CNetworkConfig::kEmpty);
    network->m_canvasOrder[0] = kScanner;
    network->m_nodes[kScanner].m_bIsScanner = 1;
    network->m_nodes[kScanner].m_nProductCode = productCode;
    return network;
}

inline CNodeConfig& AddNode(CNetworkConfig& network, const NodeSpec& s)
{
    BYTE* free = std::find(std::begin(network.m_canvasOrder), std::end(network.m_canvasOrder), CNetworkConfig::kEmpty);
    *free = s.mac;
    CNodeConfig& node = network.m_nodes[s.mac];
    node.m_strName.Format("Node%d", s.mac);
    node.m_bPolled = s.poll;
    node.m_bStrobed = s.strobe;
    node.m_bCosCyclic = s.cos;
    node.m_nPollInSize = s.pollIn;
    node.m_nPollOutSize = s.pollOut;
    node.m_nStrobeInSize = s.strobeIn;
    node.m_nCosInSize = s.cosIn;
    node.m_nCosOutSize = s.cosOut;
    return node;
}

// The working copy as the view fills it before the dialog opens.
inline void FillFrom(ScanListWorkingCopy& w, const CNetworkConfig& network)
{
    w.m_nScannerMac = kScanner;
    for (int j = 0; j < CNetworkConfig::kNodeCount; ++j) {
        const BYTE mac = network.m_canvasOrder[j];
        w.m_availableMacs[j] = mac < 64 && !network.m_nodes[mac].m_bIsScanner ? mac : CNetworkConfig::kEmpty;
    }
    for (int k = 0; k < CNetworkConfig::kNodeCount; ++k) {
        const CNodeConfig& n = network.m_nodes[k];
        w.m_inScanList[k] = n.m_bInScanList;
        w.m_entries[k] = CScanListEntry { n.m_strName, n.m_nOwnerScanner, n.m_bPolled, n.m_bStrobed,
            n.m_bCosCyclic, n.m_bCyclic, n.m_nPollInStart, n.m_nPollInSize, n.m_nPollOutStart, n.m_nPollOutSize,
            n.m_nStrobeInStart, n.m_nStrobeInSize, n.m_nCosInStart, n.m_nCosInSize, n.m_nCosOutStart,
            n.m_nCosOutSize };
    }
    w.m_nOutDevice = network.m_nSlaveOutDevice;
    w.m_nOutStart = network.m_nSlaveOutStart;
    w.m_nInDevice = network.m_nSlaveInDevice;
    w.m_nInStart = network.m_nSlaveInStart;
}

} // namespace scantest
