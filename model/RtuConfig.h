// The RTU-adapter block of a node (the small family's adapter): I/O lengths, treatments, special modules and
// the Modbus gateway.
#pragma once

#include "afx/afx.h"
#include "model/ModbusGatewayConfig.h"

// One link of a special module: the control registers exchanged as its input and output, lengths in 16-bit
// registers. Links at or beyond the entry's link counts carry no meaning.
struct RtuModuleLink {
    int nInputCr{};
    int nInputLength{};
    int nOutputCr{};
    int nOutputLength{};
};

// One special-module slot of the adapter; nCode names the module's description file, 0 = empty slot.
class RtuModuleEntry {
public:
    static constexpr int kLinks = 8;
    enum WorkMode : BYTE { Auto = 0, Custom = 1 };

    int nCode{};
    int nInputLength{};  // 16-bit registers: the sum of the input links' lengths
    int nOutputLength{}; // 16-bit registers
    int nStatus{};       // the last status word read from the module
    BYTE nWorkMode{};
    int nInputLinks{};  // 0-8
    int nOutputLinks{}; // 0-8
    RtuModuleLink links[kLinks];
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
    RtuModuleEntry specialModules[kSpecialModules];
    CModbusGatewayConfig gateway;
};
