// The engine's steps in the Modbus-code family (m_engine.nStep): the block exchange's handshake steps and, between
// them, the operations' own. Going online and the transfers share the numbering, and the engine's tick starts and
// restarts them at these steps.
#pragma once

#include "online/ModbusBlockExchange.h"

namespace modbusstep {

enum : int {
    kIdle = CModbusBlockExchange::kIdle,
    kCommandOff = CModbusBlockExchange::kCommandOff,
    kCommandOn = CModbusBlockExchange::kCommandOn,
    kStatusPoll = CModbusBlockExchange::kStatusPoll,
    kIdentification = 4, // going online: the PLC's identification
    kUnitTable = 5,      // going online: the PLC's unit table
    kCoilOn = CModbusBlockExchange::kCoilOn,
    kCoilOff = CModbusBlockExchange::kCoilOff,
    kRunCheck = 8, // a download: the PLC's RUN coil read
    kStop = 9,     // a download: the PLC stopped
    kBlockWrite = CModbusBlockExchange::kBlockWrite,
    kReplyRead = CModbusBlockExchange::kReplyRead,
    kEndScan = 14,   // the closing step of going online
    kBackToRun = 14, // the closing step of a transfer: the PLC back to RUN when it was stopped
};

} // namespace modbusstep
