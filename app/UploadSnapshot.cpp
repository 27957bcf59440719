#include "app/UploadSnapshot.h"

#include "model/NetworkConfig.h"
#include "model/TessarinDoc.h"

#include <algorithm>
#include <iterator>

namespace {

template <class To, class From>
void CopyNodeFields(To& to, const From& from)
{
    to.m_nVendorId = from.m_nVendorId;
    to.m_nDeviceType = from.m_nDeviceType;
    to.m_nProductCode = from.m_nProductCode;
    to.m_nMajorRev = from.m_nMajorRev;
    to.m_nMinorRev = from.m_nMinorRev;
    to.m_bPolled = from.m_bPolled;
    to.m_bStrobed = from.m_bStrobed;
    to.m_bCosCyclic = from.m_bCosCyclic;
    to.m_bCyclic = from.m_bCyclic;
    to.m_nPollInStart = from.m_nPollInStart;
    to.m_nPollInSize = from.m_nPollInSize;
    to.m_nPollOutStart = from.m_nPollOutStart;
    to.m_nPollOutSize = from.m_nPollOutSize;
    to.m_nStrobeInStart = from.m_nStrobeInStart;
    to.m_nStrobeInSize = from.m_nStrobeInSize;
    to.m_nCosInStart = from.m_nCosInStart;
    to.m_nCosInSize = from.m_nCosInSize;
    to.m_nCosOutStart = from.m_nCosOutStart;
    to.m_nCosOutSize = from.m_nCosOutSize;
    to.m_nHeartbeat = from.m_nHeartbeat;
    to.m_nAckTimeout = from.m_nAckTimeout;
    to.m_nInhibitTime = from.m_nInhibitTime;
    to.m_nKeyMask = from.m_nKeyMask;
    to.m_strName = from.m_strName;
    to.m_strIcon = from.m_strIcon;
    to.m_bIsScanner = from.m_bIsScanner;
    to.m_bInScanList = from.m_bInScanList;
    to.m_nNodeFlag = from.m_nNodeFlag;
    to.m_nStatus = from.m_nStatus;
    to.m_nOwnerScanner = from.m_nOwnerScanner;
}

template <class To, class From>
void CopyNetworkFields(To& to, const From& from)
{
    static_assert(sizeof to.m_canvasOrder == sizeof from.m_canvasOrder);
    std::copy(std::begin(from.m_canvasOrder), std::end(from.m_canvasOrder), std::begin(to.m_canvasOrder));
    to.m_nScannerMode = from.m_nScannerMode;
    to.m_nExpectedPacketRate = from.m_nExpectedPacketRate;
    to.m_nScanInterval = from.m_nScanInterval;
    to.m_nPolledInputSize = from.m_nPolledInputSize;
    to.m_nPolledOutputSize = from.m_nPolledOutputSize;
    to.m_bExtBaudEnable = from.m_bExtBaudEnable;
    to.m_nExtBaudIndex = from.m_nExtBaudIndex;
    to.m_nSlaveInStart = from.m_nSlaveInStart;
    to.m_nSlaveOutStart = from.m_nSlaveOutStart;
}

} // namespace

void CUploadSnapshot::Take(CTessarinDoc& doc, const std::vector<int>& networks)
{
    m_networks.clear();
    m_nMaxNodeAddress = doc.m_nMaxNodeAddress;
    m_bModified = doc.IsModified();
    for (const int index : networks) {
        const CNetworkConfig* network = doc.GetNetwork(index);
        if (network == nullptr)
            continue;
        NetworkFields& kept = m_networks.emplace_back();
        kept.index = index;
        CopyNetworkFields(kept, *network);
        kept.nodes.resize(CNetworkConfig::kNodeCount);
        for (int mac = 0; mac < CNetworkConfig::kNodeCount; ++mac)
            CopyNodeFields(kept.nodes[static_cast<size_t>(mac)], network->m_nodes[mac]);
    }
}

void CUploadSnapshot::Restore(CTessarinDoc& doc) const
{
    for (const NetworkFields& kept : m_networks) {
        CNetworkConfig* network = doc.GetNetwork(kept.index);
        if (network == nullptr)
            continue;
        CopyNetworkFields(*network, kept);
        for (int mac = 0; mac < CNetworkConfig::kNodeCount; ++mac)
            CopyNodeFields(network->m_nodes[mac], kept.nodes[static_cast<size_t>(mac)]);
    }
    doc.m_nMaxNodeAddress = m_nMaxNodeAddress;
    doc.SetModifiedFlag(m_bModified);
}
