#include "model/ProjectFileWriter.h"

#include "model/ProjectFileLayout.h"

void CProjectFileWriter::WriteHead(DWORD stamp, const CString& product, int nNetworks, int nSelected)
{
    m_ar << stamp;
    String(product);
    if (!CProjectFileLayout::AtLeast(stamp, CProjectFileLayout::kCurrentStamp))
        return;
    Int(nNetworks);
    Int(nNetworks > 0 ? nSelected : -1);
}

void CProjectFileWriter::WriteNetwork(const CNetworkConfig& network)
{
    String(network.m_strName);
    Int(network.m_nModel);
    String(network.m_strScannerName);
    Int(network.m_nScannerAddress);
    Int(network.m_nRemoteIoId);
    Byte(network.m_nRack);
    Byte(network.m_nSlot);
    Int(network.m_nBlockCrc);
    Byte(network.m_nScannerMode);
    Int(network.m_nPolledOutputSize);
    Int(network.m_nPolledInputSize);
    Int(network.m_nExpectedPacketRate);
    Int(network.m_nScanInterval);
    Int(network.m_nReserved);
    Int(network.m_bExtBaudEnable);
    Int(network.m_nExtBaudIndex);
    Byte(network.m_nSlaveOutDevice);
    Int(network.m_nSlaveOutStart);
    Byte(network.m_nSlaveInDevice);
    Int(network.m_nSlaveInStart);
    // Node block k carries canvas position k, whichever MAC ID stands there.
    for (int k = 0; k < CNetworkConfig::kNodeCount; ++k)
        WriteNode(network.m_nodes[k], network.m_canvasOrder[k]);
}

void CProjectFileWriter::WriteNode(const CNodeConfig& node, BYTE canvasEntry)
{
    Byte(node.m_bInScanList);
    Byte(node.m_nMajorRev);
    Byte(node.m_nMinorRev);
    Byte(node.m_bIsScanner);
    Byte(node.m_bStrobed);
    Byte(node.m_bPolled);
    Byte(node.m_bCosCyclic);
    Byte(node.m_bCyclic);
    for (int value : { node.m_nPollInStart, node.m_nPollInSize, node.m_nPollOutStart, node.m_nPollOutSize,
             node.m_nStrobeInStart, node.m_nStrobeInSize, node.m_nCosInStart, node.m_nCosInSize, node.m_nCosOutStart,
             node.m_nCosOutSize, node.m_nHeartbeat, node.m_nAckTimeout, node.m_nInhibitTime })
        Int(value);
    Byte(node.m_nKeyMask);
    String(node.m_strName);
    String(node.m_strIcon);
    Int(node.m_nDeviceType);
    Int(node.m_nProductCode);
    Int(node.m_nVendorId);
    Byte(node.m_nStatus);
    Byte(node.m_nOwnerScanner);
    WriteRtu(node.m_rtu);
    WriteGateway(node.m_rtu.gateway);
    WriteStation(node.m_station);
    Byte(node.m_nNodeFlag);
    // The format keeps the first 1024 values only.
    for (int i = 0; i < CNodeConfig::kStoredParamCount; ++i) {
        Int(node.m_params[i].m_nValue);
        String(node.m_params[i].m_strText);
    }
    Byte(canvasEntry);
}

void CProjectFileWriter::WriteRtu(const CRtuConfig& rtu)
{
    Byte(rtu.nSpecialModules);
    Byte(rtu.nInputLength);
    Byte(rtu.nOutputLength);
    Int(rtu.nAdapterValue2);
    Byte(rtu.nDiagInterval);
    Byte(rtu.nErrorTreatment);
    Byte(rtu.nOfflineTreatment);
    Int(rtu.nAdapterValue1);
    Byte(rtu.nDiPoints);
    Byte(rtu.nDoPoints);
    Byte(rtu.bControlStatusWords);
    for (const CRtuSpecialModule& module : rtu.specialModules) {
        for (int value : { module.nB, module.nF, module.nA, module.nC, module.nG, module.nD })
            Int(value);
        Byte(module.nE);
        for (const auto& row : module.nLinks)
            for (int value : row)
                Int(value);
    }
}

void CProjectFileWriter::WriteGateway(const CModbusGatewayConfig& gateway)
{
    for (int value : { gateway.nBaudIndex, gateway.nDataBitsIndex, gateway.nModeIndex, gateway.nParityIndex,
             gateway.nStopBitsIndex, gateway.nSpare })
        Int(value);
    for (const CModbusGatewayStation& station : gateway.stations) {
        Byte(station.bEnable);
        String(station.strName);
        Int(station.nReadLinks);
        Int(station.nWriteLinks);
        Int(station.nStationId);
        // Read and write link j stand side by side.
        for (int j = 0; j < CModbusGatewayStation::kLinks; ++j) {
            Int(station.readLinks[j].nAddress);
            Byte(station.readLinks[j].nLength);
            Int(station.writeLinks[j].nAddress);
            Byte(station.writeLinks[j].nLength);
        }
    }
}

void CProjectFileWriter::WriteSettings(const CCommSettings& s)
{
    Byte(s.m_nComPort);
    Byte(s.m_nStation);
    Int(s.m_nBaudRate);
    Byte(s.m_nDataBits);
    Byte(s.m_nParity);
    Byte(s.m_nStopBits);
    Byte(s.m_nMode);
    Byte(s.m_nLegacySlot);
    String(s.m_strDeviceName);
    Byte(s.m_nModuleAddress);
    Int(s.m_nCode);
    Byte(s.m_bHasPath);
    String(s.m_strIpAddress);
}
