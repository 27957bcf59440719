#include "model/ProjectFileReader.h"

#include <climits>
#include <cstring>

CProjectFileReader::CProjectFileReader(CArchive& ar)
    : m_ar(ar)
    , m_nLeft(ar.GetBytesLeft())
    , m_textCache(std::make_unique<CString[]>(kTextCacheSlots))
{
}

void CProjectFileReader::ThrowInvalid() const
{
    AfxThrowArchiveException(CArchiveException::genericException, m_ar.m_strFileName);
}

// Counted here rather than asked of the file, which would cost two system calls for every count of a module.
void CProjectFileReader::Need(ULONGLONG nBytes)
{
    if (nBytes > m_nLeft)
        AfxThrowArchiveException(CArchiveException::endOfFile, m_ar.m_strFileName);
    m_nLeft -= nBytes;
}

DWORD CProjectFileReader::ReadStamp()
{
    const DWORD stamp = ReadDword();
    if (CProjectFileLayout::IsDamagedStamp(stamp))
        ThrowInvalid();
    SetStamp(stamp);
    return stamp;
}

CString CProjectFileReader::ReadString()
{
    DWORD length = ReadByte();
    if (length == 0xFF) {
        length = ReadWord();
        if (length == 0xFFFE) // the marker of a string of 2-byte characters, which this format never holds
            ThrowInvalid();
        if (length == 0xFFFF)
            length = ReadDword();
    }
    if (length == 0)
        return CString();
    Need(length); // before the string is made, so a damaged length cannot ask for gigabytes
    if (length <= kMaxCachedText) {
        char bytes[kMaxCachedText];
        if (m_ar.Read(bytes, length) != length)
            AfxThrowArchiveException(CArchiveException::endOfFile, m_ar.m_strFileName);
        return SharedText(bytes, length);
    }
    if (length >= static_cast<DWORD>(INT_MAX))
        ThrowInvalid();
    CString text;
    LPTSTR p = text.GetBufferSetLength(static_cast<int>(length));
    const UINT got = m_ar.Read(p, length);
    text.ReleaseBuffer(static_cast<int>(got));
    if (got != length)
        AfxThrowArchiveException(CArchiveException::endOfFile, m_ar.m_strFileName);
    return text;
}

CString CProjectFileReader::SharedText(const char* bytes, DWORD length)
{
    DWORD hash = 2166136261u; // FNV-1a
    for (DWORD i = 0; i < length; ++i)
        hash = (hash ^ static_cast<BYTE>(bytes[i])) * 16777619u;
    CString& slot = m_textCache[hash % kTextCacheSlots];
    if (static_cast<DWORD>(slot.GetLength()) != length || std::memcmp(slot.GetString(), bytes, length) != 0)
        slot = CString(bytes, static_cast<int>(length));
    return slot;
}

void CProjectFileReader::ReadRaw(void* buffer, UINT length)
{
    Need(length);
    if (m_ar.Read(buffer, length) != length)
        AfxThrowArchiveException(CArchiveException::endOfFile, m_ar.m_strFileName);
}

int CProjectFileReader::ReadCount(ULONGLONG nMinElementBytes)
{
    const int count = ReadInt();
    if (count < 0 || static_cast<ULONGLONG>(count) * nMinElementBytes > m_nLeft)
        ThrowInvalid();
    return count;
}

// ---- networks and nodes ----

void CProjectFileReader::ReadNetwork(CNetworkConfig& network)
{
    network.m_strName = ReadString();
    network.m_nModel = ReadInt();
    network.m_strScannerName = ReadString();
    network.m_nScannerAddress = ReadInt();
    network.m_nRemoteIoId = ReadInt();
    network.m_nRack = ReadByte();
    network.m_nSlot = ReadByte();
    network.m_nBlockCrc = ReadInt();
    ReadScannerSettings(network);
    ReadExtBaud(network);
    ReadSlaveStarts(network);
    ReadNodes(network);
}

void CProjectFileReader::ReadOldNetwork(CNetworkConfig& network)
{
    ReadScannerSettings(network);
    if (AtLeast(CProjectFileLayout::kExtBaudStamp))
        ReadExtBaud(network);
    if (AtLeast(CProjectFileLayout::kSlaveStartStamp))
        ReadSlaveStarts(network);
    ReadNodes(network);
}

// The scanner settings, the extension baud and the slave starts stand in the same order in both network layouts.
void CProjectFileReader::ReadScannerSettings(CNetworkConfig& network)
{
    network.m_nScannerMode = ReadByte();
    network.m_nPolledOutputSize = ReadInt();
    network.m_nPolledInputSize = ReadInt();
    network.m_nExpectedPacketRate = ReadInt();
    network.m_nScanInterval = ReadInt();
    network.m_nReserved = ReadInt();
}

void CProjectFileReader::ReadExtBaud(CNetworkConfig& network)
{
    network.m_bExtBaudEnable = ReadInt();
    network.m_nExtBaudIndex = ReadInt();
}

void CProjectFileReader::ReadSlaveStarts(CNetworkConfig& network)
{
    network.m_nSlaveOutDevice = ReadByte();
    network.m_nSlaveOutStart = ReadInt();
    network.m_nSlaveInDevice = ReadByte();
    network.m_nSlaveInStart = ReadInt();
}

void CProjectFileReader::ReadNodes(CNetworkConfig& network)
{
    for (int k = 0; k < CNetworkConfig::kNodeCount; ++k)
        ReadNode(network.m_nodes[k], network.m_canvasOrder[k]);
}

void CProjectFileReader::ReadNode(CNodeConfig& node, BYTE& canvasEntry)
{
    node.m_bInScanList = ReadByte();
    node.m_nMajorRev = ReadByte();
    node.m_nMinorRev = ReadByte();
    node.m_bIsScanner = ReadByte();
    node.m_bStrobed = ReadByte();
    node.m_bPolled = ReadByte();
    node.m_bCosCyclic = ReadByte();
    node.m_bCyclic = ReadByte();
    for (int* value : { &node.m_nPollInStart, &node.m_nPollInSize, &node.m_nPollOutStart, &node.m_nPollOutSize,
             &node.m_nStrobeInStart, &node.m_nStrobeInSize, &node.m_nCosInStart, &node.m_nCosInSize,
             &node.m_nCosOutStart, &node.m_nCosOutSize, &node.m_nHeartbeat, &node.m_nAckTimeout,
             &node.m_nInhibitTime })
        *value = ReadInt();
    node.m_nKeyMask = ReadByte();
    node.m_strName = ReadString();
    node.m_strIcon = ReadString();
    node.m_nDeviceType = ReadInt();
    node.m_nProductCode = ReadInt();
    node.m_nVendorId = ReadInt();
    node.m_nStatus = ReadByte();
    node.m_nOwnerScanner = ReadByte();
    ReadRtu(node.m_rtu);
    if (AtLeast(CProjectFileLayout::kGatewayStamp))
        ReadGateway(node.m_rtu.gateway);
    if (AtLeast(CProjectFileLayout::kStationStamp))
        ReadStation(node.m_station);
    node.m_nNodeFlag = ReadByte();
    for (int i = 0; i < CNodeConfig::kStoredParamCount; ++i) {
        node.m_params[i].m_nValue = ReadInt();
        node.m_params[i].m_strText = ReadString();
    }
    canvasEntry = ReadByte();
}

void CProjectFileReader::ReadRtu(CRtuConfig& rtu)
{
    rtu.nSpecialModules = ReadByte();
    rtu.nInputLength = ReadByte();
    rtu.nOutputLength = ReadByte();
    rtu.nAdapterValue2 = ReadInt();
    rtu.nDiagInterval = ReadByte();
    rtu.nErrorTreatment = ReadByte();
    rtu.nOfflineTreatment = ReadByte();
    rtu.nAdapterValue1 = ReadInt();
    rtu.nDiPoints = ReadByte();
    rtu.nDoPoints = ReadByte();
    rtu.bControlStatusWords = ReadByte();
    for (CRtuSpecialModule& module : rtu.specialModules) {
        for (int* value : { &module.nB, &module.nF, &module.nA, &module.nC, &module.nG, &module.nD })
            *value = ReadInt();
        module.nE = ReadByte();
        for (auto& row : module.nLinks)
            for (int& value : row)
                value = ReadInt();
    }
}

void CProjectFileReader::ReadGateway(CModbusGatewayConfig& gateway)
{
    for (int* value : { &gateway.nBaudIndex, &gateway.nDataBitsIndex, &gateway.nModeIndex, &gateway.nParityIndex,
             &gateway.nStopBitsIndex, &gateway.nSpare })
        *value = ReadInt();
    for (CModbusGatewayStation& station : gateway.stations) {
        station.bEnable = ReadByte();
        station.strName = ReadString();
        station.nReadLinks = ReadInt();
        station.nWriteLinks = ReadInt();
        station.nStationId = ReadInt();
        for (int j = 0; j < CModbusGatewayStation::kLinks; ++j) {
            station.readLinks[j].nAddress = ReadInt();
            station.readLinks[j].nLength = ReadByte();
            station.writeLinks[j].nAddress = ReadInt();
            station.writeLinks[j].nLength = ReadByte();
        }
    }
}

void CProjectFileReader::ReadSettings(CCommSettings& s)
{
    s.m_nComPort = ReadByte();
    s.m_nStation = ReadByte();
    s.m_nBaudRate = ReadInt();
    s.m_nDataBits = ReadByte();
    s.m_nParity = ReadByte();
    s.m_nStopBits = ReadByte();
    s.m_nMode = ReadByte();
    s.m_nLegacySlot = ReadByte();
    s.m_strDeviceName = ReadString();
    s.m_nModuleAddress = ReadByte();
    s.m_nCode = ReadInt();
    s.m_bHasPath = ReadByte();
    s.m_strIpAddress = ReadString();
}
