// The four MODBUS lists of one COM port of the serial module.
#pragma once

#include "model/ModbusItemList.h"

class CModbusPortConfig {
public:
    // Index of each list in lists[], the order in which they are stored.
    enum ListIndex { ReadBit = 0, ReadWord = 1, WriteBit = 2, WriteWord = 3, ListCount = 4 };

    CModbusItemList lists[ListCount];
};
