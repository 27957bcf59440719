// One Modbus slave station of a node's RTU gateway block.
#pragma once

#include "afx/afx.h"

// A read or write link: a register address and a length.
class GatewayLink {
public:
    int nAddress{};
    BYTE nLength{}; // 1..20
};

class CModbusGatewayStation {
public:
    static constexpr int kLinks = 8;

    // Defaults of the station at index (0-based) of its gateway; nWriteLinks is the editor's and stays as it is.
    void SetDefaults(int index);

    BYTE bEnable{};
    CString strName; // "Slave1" .. "Slave16"
    int nStationId{}; // 1..255
    int nReadLinks{};  // 0..8
    int nWriteLinks{}; // 0..8
    GatewayLink readLinks[kLinks];
    GatewayLink writeLinks[kLinks];
};
