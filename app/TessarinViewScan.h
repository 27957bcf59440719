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
    void TakeInto(CNodeFields& node) const
    {
        ForIdentityFields(*this, node, [](const auto& from, auto& to) { to = from; });
        node.m_nStatus = CNodeConfig::kStatusMatch;
    }

    // The identity, name, icon and node flag of a node's record (a pasted node's).
    void TakeFrom(const CNodeFields& node)
    {
        ForIdentityFields(*this, node, [](auto& to, const auto& from) { to = from; });
        nNodeFlag = node.m_nNodeFlag;
    }

private:
    // The fields an identity and a node record share, each as (the identity's, the node's).
    template <class Info, class Node, class Visit>
    static void ForIdentityFields(Info& info, Node& node, Visit visit)
    {
        visit(info.nVendorId, node.m_nVendorId);
        visit(info.nDeviceType, node.m_nDeviceType);
        visit(info.nProductCode, node.m_nProductCode);
        visit(info.nMajorRev, node.m_nMajorRev);
        visit(info.nMinorRev, node.m_nMinorRev);
        visit(info.strName, node.m_strName);
        visit(info.strIcon, node.m_strIcon);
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
