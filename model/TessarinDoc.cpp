#include "model/TessarinDoc.h"

#include "model/StationOperations.h"

#include <algorithm>
#include <cstring>

int CTessarinDoc::InitNetworkDefaults(CNetworkConfig* pNetwork)
{
    if (pNetwork == nullptr)
        return 0;
    pNetwork->SetHeadDefaults();
    for (int k = 0; k < CNetworkConfig::kNodeCount; ++k) {
        pNetwork->m_canvasOrder[k] = CNetworkConfig::kEmpty;
        CNodeConfig& node = pNetwork->m_nodes[k];
        node.SetDefaults();
        ClearRemoteIoStation(&node.m_station);
    }
    pNetwork->SetScannerDefaults();
    return 0;
}

// The rack and slot texts, nMacId and nAdapterK stay as they are.
int CTessarinDoc::ClearRemoteIoStation(CRemoteIoStation* pStation)
{
    if (pStation == nullptr)
        return FALSE;
    CRemoteIoStation& station = *pStation;
    station.bOffsetMapping = 1;
    station.nInputBase = 0;
    station.nOutputBase = 0;
    std::fill(std::begin(station.attributes), std::end(station.attributes), -1);

    for (int i = 0; i < CRemoteIoStation::kRackCount; ++i) {
        const int id = i == 0 ? 1 : CRackRecord::kNone;
        station.racks[i].nRackId = id;
        station.racks[i].nPowerId = id;
    }
    for (CIoModuleRecord& module : station.modules)
        CStationOperations::ClearModuleContent(module);

    CStationOperations::ClearAdapterSettings(station, /*nRackCount*/ 0, /*nSoftwareBaud*/ 5);
    station.nAdapterC = 0;
    return TRUE;
}
