// One node of a network (MAC ID 0-63): identity, connections, scan-list placement, its remote-I/O station, its
// RTU block and the values of its EDS parameters.
#pragma once

#include "afx/afx.h"
#include "model/NodeFields.h"
#include "model/NodeParamValues.h"
#include "model/RemoteIoStation.h"
#include "model/RtuConfig.h"

class CNodeConfig : public CNodeFields {
public:
    static constexpr int kParamCount = CNodeParamValues::size();
    static constexpr int kStoredParamCount = CNodeParamValues::kStoredCount; // what the project file keeps
    static constexpr BYTE kNoScanner = 100;
    static constexpr BYTE kStatusMatch = 2;
    static constexpr BYTE kStatusMismatch = 1;
    static constexpr int kProductRemoteIoAdapter = 0x3010;
    static constexpr int kProductRtuAdapter = 0x3000;
    // The maker's scanner modules: a communication adapter, as the small or the modular product.
    static constexpr int kScannerDeviceType = 12;
    static constexpr int kProductSmallScanner = 64;
    static constexpr int kProductModularScanner = 66;
    static bool IsScannerProduct(int nDeviceType, int nProductCode)
    {
        return nDeviceType == kScannerDeviceType
            && (nProductCode == kProductSmallScanner || nProductCode == kProductModularScanner);
    }

    CNodeConfig() = default;
    CNodeConfig(const CNodeConfig&) = delete;
    CNodeConfig& operator=(const CNodeConfig&) = delete;

    // The defaults of a new node, in pieces so that removing a node can reuse them. None touches m_station.
    void SetIdentityDefaults();   // vendor, device type, product code, revisions, name, icon
    void SetConnectionDefaults(); // enables, scan-list starts and sizes, timings, key mask
    void SetStateDefaults();      // scanner and scan-list flags, node flag, status, owner
    void ClearParamValues();      // every parameter value to ("", 0)
    // Whether the node holds a value of its own for parameter slot i: its parameters were stored, and the slot is one
    // the project file keeps or one written since the project was read.
    bool HoldsParamValue(int i) const;
    // All of the above, the RTU block with its gateway, and empty special modules.
    void SetDefaults();
    // SetDefaults for a node as constructed, whose special modules and parameter values are empty already.
    void SetNewNodeDefaults();

    CRemoteIoStation m_station;
    CRtuConfig m_rtu;
    CNodeParamValues m_params;
};
