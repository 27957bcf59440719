#include "model/TessarinDoc.h"

#include <algorithm>
#include <cstring>

namespace {

// Keeps bMark, bScanMark, nModuleG and nModuleH: the station editor owns them.
void ClearModuleForStation(CIoModuleRecord& module)
{
    std::memset(module.szName, 0, sizeof module.szName);
    module.nModuleId = 0;
    module.nModuleA = 0;
    module.nModuleB = 0;
    module.nInputDescCount = 0;
    module.nOutputDescCount = 0;
    module.nConfigModuleId = 0;
    module.bIdKindOne = 0;
    module.nModuleC = 0;
    module.nErrorProcess = 0;
    module.nModuleState = 0;
    module.nModuleE = 0;
    module.nModuleError = 0;
    module.nConfigInputLength = 0;
    module.nConfigOutputLength = 0;
    module.nVersion = 0;
    module.nDownFirmware = 0;
    module.strText.Empty();
    module.nInputDOffset = 0;
    module.nOutputDOffset = 0;
    module.nModuleI = 0;
    module.params.RemoveAll();
    module.inputList.RemoveAll();
    module.outputList.RemoveAll();
    module.ioDescriptions.clear();
    module.pSerial.reset();
}

} // namespace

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
        ClearModuleForStation(module);

    station.nAdapterH = 0;
    station.nAdapterI = 0;
    station.nAdapterJ = 0;
    station.bSoftwareBaudEnable = 0;
    station.nOfflineAction = 0;
    station.nModuleErrorAction = 0;
    station.nRackCount = 0;
    station.nSoftwareBaud = 5;
    station.nInputBytes = 0;
    station.nOutputBytes = 0;
    station.nFirmwareVersion = 0;
    station.nAdapterD = 0;
    station.nAdapterE = 0;
    station.nRunCommand = 0;
    station.nAdapterStatus = 0;
    station.nAdapterC = 0;
    return TRUE;
}
