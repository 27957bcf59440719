/*
 * Fills a network's own settings with defaults and finds nodes by MAC ID or canvas position. The
 * canvas order holds one MAC ID per position, so a position lookup goes through it to the node
 * array. Neither defaults method touches that order or the nodes; in a newly constructed network
 * the zeroed order still names MAC ID 0 at each position.
 */
#include "model/NetworkConfig.h"

#include <algorithm>

void CNetworkConfig::SetHeadDefaults()
{
    m_strName.Empty();
    m_strScannerName.Empty();
    m_nRemoteIoId = -1;
    m_nModel = -1;
    m_nScannerAddress = -1;
    // No scanner position yet: a new network shows rack 1 and slot 255.
    m_nRack = 1;
    m_nSlot = 255;
    m_nHostMatch = 0;
    m_nBlockCrc = 0;
    m_nScannerMode = Undecided;
}

void CNetworkConfig::SetScannerDefaults()
{
    std::fill(std::begin(m_selection), std::end(m_selection), kEmpty);
    m_nPolledInputSize = 8;
    m_nPolledOutputSize = 8;
    m_nExpectedPacketRate = 75;
    m_nScanInterval = 10;
    m_bExtBaudEnable = 0;
    m_nExtBaudIndex = 7; // 1 Mbps
    m_nSlaveInDevice = 0;
    m_nSlaveOutDevice = 0;
    m_nSlaveInStart = 1000;
    m_nSlaveOutStart = 1500;
}

CNodeConfig* CNetworkConfig::GetNode(int nMacId)
{
    if (nMacId < 0 || nMacId >= kNodeCount)
        return nullptr;
    return &m_nodes[nMacId];
}

const CNodeConfig* CNetworkConfig::GetNode(int nMacId) const
{
    if (nMacId < 0 || nMacId >= kNodeCount)
        return nullptr;
    return &m_nodes[nMacId];
}

CNodeConfig* CNetworkConfig::GetNodeAtPosition(int nPosition)
{
    if (nPosition < 0 || nPosition >= kNodeCount)
        return nullptr;
    // A free position holds kEmpty (100), which GetNode turns into null as out of range.
    return GetNode(m_canvasOrder[nPosition]);
}

int CNetworkConfig::FindCanvasPosition(int nMacId) const
{
    // Without this check 100 would match a free position, and 261 would narrow to 5 in the cast
    // below.
    if (nMacId < 0 || nMacId >= kNodeCount)
        return -1;
    const BYTE* found = std::find(std::begin(m_canvasOrder), std::end(m_canvasOrder), static_cast<BYTE>(nMacId));
    return found == std::end(m_canvasOrder) ? -1 : static_cast<int>(found - std::begin(m_canvasOrder));
}
