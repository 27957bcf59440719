// What a scan of the station editor found, kept until Update compares it with the station. Held by
// CRemoteIoConfigDlg as m_scan; RemoteIoConfigDlgScan.cpp fills it, Update (RemoteIoConfigDlgCommands.cpp) takes
// from it.
#pragma once

#include "model/RemoteIoStation.h"

struct CStationScanResult {
    CIoModuleRecord modules[CRemoteIoStation::kModuleCount];
    CRackRecord racks[CRemoteIoStation::kRackCount];
};
