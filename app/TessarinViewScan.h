// What going online and a network browse find (TessarinViewModbusOnline.cpp, TessarinViewCommandOnline.cpp,
// TessarinViewInterfaceUnit.cpp) and where they are: the PLC's scanner modules, and the identity at each MAC ID,
// which Add, a drop and Paste also write.
#pragma once

#include "afx/String.h"
#include "model/NodeConfig.h"
#include "online/FoundModuleRecord.h"

#include <vector>

// The identity found at one MAC ID, by a network scan or by a device put on the canvas.
struct ScannedNodeInfo {
    int nVendorId = 0;
    int nDeviceType = 0;
    int nProductCode = 0;
    BYTE nMajorRev = 0;
    BYTE nMinorRev = 0;
    BYTE nNodeFlag = 0; // copied into the node's m_nNodeFlag when the identity is taken into the node
    CString strName;
    CString strIcon;

    // The node takes this identity, name and icon, and then matches it.
    void TakeInto(CNodeConfig& node) const
    {
        node.m_nVendorId = nVendorId;
        node.m_nDeviceType = nDeviceType;
        node.m_nProductCode = nProductCode;
        node.m_nMajorRev = nMajorRev;
        node.m_nMinorRev = nMinorRev;
        node.m_strName = strName;
        node.m_strIcon = strIcon;
        node.m_nStatus = CNodeConfig::kStatusMatch;
    }
};

struct ViewScanState {
    ScannedNodeInfo nodes[64]; // by MAC ID
    std::vector<FoundModuleRecord> foundModules; // the PLC's scanner modules, found while going online
    int moduleIds[13] {}; // element 0 counts, 1 to 12 the module ids the PLC reported
    int nModulePhase = 0; // of the PLC module scan
    int nTreeRebuildMode = 0; // the Project List rebuild's mode at the end of the module scan
    int nScanRequested = 0;   // a scan waits for the next engine tick
    int nBrowseRunning = 0;
    int nIdentityAttribute = 0; // the identity attribute the browse reads next
    int nBrowseArg1 = 0;        // first data byte of the command-code module query
    BOOL bIconTableReported = FALSE; // a browse reports an icon table that cannot be read once
};
