// One MODBUS list of a COM port and its items.
#pragma once

#include "afx/afx.h"

#include <vector>

class CModbusItem {
public:
    BYTE nDeviceType{};
    WORD wMasterOffset{}; // master D register as an offset from the port's base
    BYTE nMasterBit{};
    BYTE nSlaveId{};
    BYTE nSlaveDevice{}; // how the slave address shows: 0 "D%d", 1 "H%04X", else "%02d%04d" with nSlaveDeviceNo
    BYTE nSlaveDeviceNo{};
    WORD wSlaveAddress{};
    BYTE nLength{};
    WORD wStatusRegister{}; // the list's status address, copied into every item
    BYTE nStatusBit{};      // the item's index in its list
    BYTE nFormat{};         // conversion-format flags
    CString strDescription;
    BYTE nSpare{}; // kept with the item
};

class CModbusItemList {
public:
    WORD wValue{};
    WORD wStatusAddress{};
    std::vector<CModbusItem> items;
};
