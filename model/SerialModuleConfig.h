// The configuration of a serial communication module: register mapping, two COM ports and the protocol groups.
// A plain value: copying it copies every list, sequence and group.
#pragma once

#include "afx/afx.h"
#include "model/ModbusPortConfig.h"
#include "model/ProtocolGroupList.h"
#include "model/ProtocolSequence.h"

// One register area of the module: an offset and a length in words.
class CSerialRegisterArea {
public:
    int nOffset{};
    BYTE nWords{};
};

class CSerialModuleConfig {
public:
    enum AreaIndex { AreaI1 = 0, AreaI2 = 1, AreaO1 = 2, AreaO2 = 3, AreaCount = 4 };
    enum ComMode { ModeModbus = 0, ModeProtocol = 1 };

    BYTE bAbsoluteAddressing{};
    int nDRange[8]{};
    CString strModuleName;
    BYTE nRack{};
    BYTE nSlot{};
    CSerialRegisterArea areas[AreaCount];
    int nCom1Mode{};
    CModbusPortConfig com1Modbus;
    CProtocolSequence com1Sequence;
    int nCom2Mode{};
    CModbusPortConfig com2Modbus;
    CProtocolSequence com2Sequence;
    CProtocolGroupList groups;
};
