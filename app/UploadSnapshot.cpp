/*
 * Copies the part of the chosen networks that an upload writes out of the document, and back in.
 * Take fills the list by network index and Restore writes each record to that same index, so
 * networks must not be moved in between. Restore leaves the snapshot unchanged, and both skip an
 * index that has no network.
 */
#include "app/UploadSnapshot.h"

#include "app/ScannerSettingFields.h"
#include "model/NetworkConfig.h"
#include "model/TessarinDoc.h"

#include <algorithm>
#include <iterator>

namespace {

template <class To, class From>
void CopyNetworkFields(To& to, const From& from)
{
    // std::copy takes its length from the source alone, so a larger source would write past the
    // target.
    static_assert(sizeof to.m_canvasOrder == sizeof from.m_canvasOrder);
    std::copy(std::begin(from.m_canvasOrder), std::end(from.m_canvasOrder), std::begin(to.m_canvasOrder));
    scannersettings::WithMode(to) = scannersettings::WithMode(from);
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
            kept.nodes[static_cast<size_t>(mac)] = network->m_nodes[mac];
    }
}

void CUploadSnapshot::Restore(CTessarinDoc& doc) const
{
    for (const NetworkFields& kept : m_networks) {
        CNetworkConfig* network = doc.GetNetwork(kept.index);
        if (network == nullptr)
            continue;
        CopyNetworkFields(*network, kept);
        // Only the CNodeFields part is assigned; whatever else a CNodeConfig holds keeps its
        // present value.
        for (int mac = 0; mac < CNetworkConfig::kNodeCount; ++mac)
            static_cast<CNodeFields&>(network->m_nodes[mac]) = kept.nodes[static_cast<size_t>(mac)];
    }
    doc.m_nMaxNodeAddress = m_nMaxNodeAddress;
    doc.SetModifiedFlag(m_bModified);
}
