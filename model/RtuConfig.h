// The RTU-adapter block of a node (the small family's adapter): I/O lengths, treatments, special modules and
// the Modbus gateway.
#pragma once

#include "afx/afx.h"
#include "model/ModbusGatewayConfig.h"

// One special module of the adapter; nA is the module code from its description file, 0 = entry not in use.
class CRtuSpecialModule {
public:
    static constexpr int kLinkRows = 8;

    int nA{};
    int nB{};
    int nC{};
    int nD{};
    BYTE nE{};
    int nF{};
    int nG{};
    int nLinks[kLinkRows][4]{};
};

class CRtuConfig {
public:
    static constexpr int kSpecialModules = 8;
    enum Treatment : BYTE { Ignored = 0, Alarm = 1, StopDeviceNetIo = 2 };

    // The adapter settings and the gateway with its stations. The special-module entries and their count keep
    // their contents (removing a node keeps them; the count must go on matching the entries in use).
    void SetDefaults();
    // Empties the eight special-module entries and sets their count to 0.
    void ClearSpecialModules();

    BYTE nInputLength{};
    BYTE nOutputLength{};
    BYTE nDiPoints{};
    BYTE nDoPoints{};
    BYTE nSpecialModules{};
    int nAdapterValue1{};
    int nAdapterValue2{};
    BYTE nDiagInterval{}; // seconds
    BYTE nOfflineTreatment{};
    BYTE nErrorTreatment{};
    BYTE bControlStatusWords{};
    CRtuSpecialModule specialModules[kSpecialModules];
    CModbusGatewayConfig gateway;
};
