// One DeviceNet scanner module of the host's hardware configuration, as the host import reads it.
#pragma once

#include "afx/afx.h"

struct HostModuleEntry {
    CString strName;
    int nModel = 0;
    BYTE nRack = 1;
    BYTE nSlot = 0;
    int nSyncId = -1;
    int nScannerAddress = -1;
    BYTE nScannerMode = 2;
    int nInputStart = -1;
    int nOutputStart = -1;
};
