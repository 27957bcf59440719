/*
 * Resets the gateway's serial choices, held as list indexes (2 is 9600 baud), and each station.
 */
#include "model/ModbusGatewayConfig.h"

void CModbusGatewayConfig::SetDefaults()
{
    nBaudIndex = 2;
    nDataBitsIndex = 0;
    nModeIndex = 0;
    nParityIndex = 1;
    nStopBitsIndex = 0;
    nSpare = 0;
    for (int i = 0; i < kStations; ++i)
        stations[i].SetDefaults(i);
}
