#include "model/ProjectFileWriter.h"

using Layout = CProjectFileLayout;

void CProjectFileWriter::WriteHead(DWORD stamp, const CString& product, int nNetworks, int nSelected)
{
    Put(Layout::Head {}, stamp, product);
    if (!Layout::AtLeast(stamp, Layout::kCurrentStamp))
        return;
    Put(Layout::CurrentHead {}, nNetworks, nNetworks > 0 ? nSelected : -1);
}

void CProjectFileWriter::WriteNetwork(const CNetworkConfig& network)
{
    Put(Layout::NetworkHead {}, network.m_strName, network.m_nModel, network.m_strScannerName,
        network.m_nScannerAddress, network.m_nRemoteIoId, network.m_nRack, network.m_nSlot, network.m_nBlockCrc);
    Put(Layout::ScannerSettings {}, network.m_nScannerMode, network.m_nPolledOutputSize, network.m_nPolledInputSize,
        network.m_nExpectedPacketRate, network.m_nScanInterval, network.m_nReserved);
    Put(Layout::ExtBaud {}, network.m_bExtBaudEnable, network.m_nExtBaudIndex);
    Put(Layout::SlaveStarts {}, network.m_nSlaveOutDevice, network.m_nSlaveOutStart, network.m_nSlaveInDevice,
        network.m_nSlaveInStart);
    // Node block k carries canvas position k, whichever MAC ID stands there.
    for (int k = 0; k < CNetworkConfig::kNodeCount; ++k)
        WriteNode(network.m_nodes[k], network.m_canvasOrder[k]);
}

void CProjectFileWriter::WriteNode(const CNodeConfig& node, BYTE canvasEntry)
{
    Put(Layout::NodeHead {}, node.m_bInScanList, node.m_nMajorRev, node.m_nMinorRev, node.m_bIsScanner,
        node.m_bStrobed, node.m_bPolled, node.m_bCosCyclic, node.m_bCyclic, node.m_nPollInStart, node.m_nPollInSize,
        node.m_nPollOutStart, node.m_nPollOutSize, node.m_nStrobeInStart, node.m_nStrobeInSize, node.m_nCosInStart,
        node.m_nCosInSize, node.m_nCosOutStart, node.m_nCosOutSize, node.m_nHeartbeat, node.m_nAckTimeout,
        node.m_nInhibitTime, node.m_nKeyMask, node.m_strName, node.m_strIcon, node.m_nDeviceType,
        node.m_nProductCode, node.m_nVendorId, node.m_nStatus, node.m_nOwnerScanner);
    WriteRtu(node.m_rtu);
    WriteGateway(node.m_rtu.gateway);
    WriteStation(node.m_station);
    Put(Layout::NodeFlag {}, node.m_nNodeFlag);
    // The format keeps the first 1024 values only.
    for (int i = 0; i < CNodeConfig::kStoredParamCount; ++i)
        Put(Layout::ParamValue {}, node.m_params[i].m_nValue, node.m_params[i].m_strText);
    Put(Layout::CanvasEntry {}, canvasEntry);
}

void CProjectFileWriter::WriteRtu(const CRtuConfig& rtu)
{
    Put(Layout::RtuHead {}, rtu.nSpecialModules, rtu.nInputLength, rtu.nOutputLength, rtu.nAdapterValue2,
        rtu.nDiagInterval, rtu.nErrorTreatment, rtu.nOfflineTreatment, rtu.nAdapterValue1, rtu.nDiPoints,
        rtu.nDoPoints, rtu.bControlStatusWords);
    for (const CRtuSpecialModule& module : rtu.specialModules) {
        Put(Layout::RtuSpecialModule {}, module.nB, module.nF, module.nA, module.nC, module.nG, module.nD, module.nE);
        for (const auto& row : module.nLinks)
            Put(Layout::RtuLinkRow {}, row);
    }
}

void CProjectFileWriter::WriteGateway(const CModbusGatewayConfig& gateway)
{
    Put(Layout::GatewayHead {}, gateway.nBaudIndex, gateway.nDataBitsIndex, gateway.nModeIndex,
        gateway.nParityIndex, gateway.nStopBitsIndex, gateway.nSpare);
    for (const CModbusGatewayStation& station : gateway.stations) {
        Put(Layout::GatewayStation {}, station.bEnable, station.strName, station.nReadLinks, station.nWriteLinks,
            station.nStationId);
        // Read and write link j stand side by side.
        for (int j = 0; j < CModbusGatewayStation::kLinks; ++j)
            Put(Layout::GatewayLinkPair {}, station.readLinks[j].nAddress, station.readLinks[j].nLength,
                station.writeLinks[j].nAddress, station.writeLinks[j].nLength);
    }
}

void CProjectFileWriter::WriteSettings(const CCommSettings& s)
{
    Put(Layout::Settings {}, s.m_nComPort, s.m_nStation, s.m_nBaudRate, s.m_nDataBits, s.m_nParity, s.m_nStopBits,
        s.m_nMode, s.m_nLegacySlot, s.m_strDeviceName, s.m_nModuleAddress, s.m_nCode, s.m_bHasPath,
        s.m_strIpAddress);
}
