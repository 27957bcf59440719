#include "model/ModbusGatewayStation.h"

#include "model/ModbusGatewayConfig.h"

#include "afx/LastingString.h"

#include <array>

namespace {

// The sixteen default names, formatted once and shared by every station that takes them (lasting, so that the
// 1,024 copies a new network makes cost no count).
const CString& DefaultStationName(int index)
{
    static const std::array<CString, CModbusGatewayConfig::kStations> names = [] {
        std::array<CString, CModbusGatewayConfig::kStations> all;
        for (int i = 0; i < CModbusGatewayConfig::kStations; ++i) {
            CString name;
            name.Format("Slave%d", i + 1);
            all[i] = AfxMakeLastingString(name, name.GetLength());
        }
        return all;
    }();
    return names[index];
}

} // namespace

void CModbusGatewayStation::SetDefaults(int index)
{
    bEnable = 0;
    if (index >= 0 && index < CModbusGatewayConfig::kStations)
        strName = DefaultStationName(index);
    else
        strName.Format("Slave%d", index + 1);
    nStationId = 1;
    nReadLinks = 0;
    for (GatewayLink& link : readLinks)
        link = {0, 1};
    for (GatewayLink& link : writeLinks)
        link = {0, 1};
}
