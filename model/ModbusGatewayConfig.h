// The Modbus gateway block of a node's RTU adapter settings: serial settings and 16 slave stations.
#pragma once

#include "model/ModbusGatewayStation.h"

class CModbusGatewayConfig {
public:
    static constexpr int kStations = 16;

    // Serial settings 9600 baud, 7 data bits, ASCII, even parity, 1 stop bit, and the 16 default stations.
    void SetDefaults();

    int nBaudIndex{};     // 2400, 4800, 9600, 19200, 38400, 57600, 115200
    int nDataBitsIndex{}; // 7, 8
    int nModeIndex{};     // ASCII, RTU
    int nParityIndex{};   // none, even, odd
    int nStopBitsIndex{}; // 1, 2
    // The number of enabled stations among the first eight, as the gateway dialog's OK counts them; the RTU
    // exchange and the IO mapping show no gateway data while it is 0. Its name is the file layout's.
    int nSpare{};
    CModbusGatewayStation stations[kStations];
};
