// One scanner module's DeviceNet network: the scanner's position and settings, the canvas order and selection,
// and 64 node records indexed by MAC ID.
//
// About 8 MB: allocate each network on its own on the heap, never on the stack.
#pragma once

#include "afx/afx.h"
#include "model/NodeConfig.h"

class CNetworkConfig {
public:
    static constexpr int kNodeCount = 64;
    static constexpr BYTE kEmpty = 100; // free canvas position, or a position that is not selected
    enum ScannerMode : BYTE { Master = 0, Slave = 1, Undecided = 2, Undetermined = 255 };
    // The states of m_nHostMatch: the network against the PLC and the host's hardware configuration.
    enum HostMatch { kHostMatches = 0, kHostDiffers = 1, kHostMissing = 2, kHostUnknown = 3, kNotInHost = 4 };
    // The scanner families of m_nModel.
    static constexpr int kModularModel = 0;
    static constexpr int kSmallFamilyModel = 1;

    CNetworkConfig() = default;
    CNetworkConfig(const CNetworkConfig&) = delete;
    CNetworkConfig& operator=(const CNetworkConfig&) = delete;

    // The defaults of a new network, in pieces so that the network clipboard can reuse them.
    void SetHeadDefaults();    // names, model, position, ids, scanner mode, host match, block CRC
    void SetScannerDefaults(); // selection, polled sizes, packet rate, scan interval, baud, start addresses

    // Node record of a MAC ID (0-63), or null.
    CNodeConfig* GetNode(int nMacId);
    const CNodeConfig* GetNode(int nMacId) const;
    // Node drawn at a canvas position (0-63), or null for an empty position.
    CNodeConfig* GetNodeAtPosition(int nPosition);
    // Canvas position that draws a MAC ID, or -1 when the node is not on the network.
    int FindCanvasPosition(int nMacId) const;

    CString m_strName;
    int m_nModel{}; // 0 modular scanner, 1 small-family scanner, -1 not set
    BYTE m_nRack{};
    BYTE m_nSlot{}; // slot, or unit number minus one for the small family
    int m_nRemoteIoId{};
    int m_nScannerAddress{};
    BYTE m_canvasOrder[kNodeCount]{};
    CNodeConfig m_nodes[kNodeCount];
    BYTE m_nScannerMode{};
    int m_nExpectedPacketRate{};
    int m_nScanInterval{}; // ms
    int m_nReserved{};
    int m_nPolledInputSize{};
    int m_nPolledOutputSize{};
    int m_bExtBaudEnable{};
    int m_nExtBaudIndex{}; // 10K, 20K, 50K, 125K, 250K, 500K, 800K, 1M
    BYTE m_nSlaveInDevice{};
    int m_nSlaveInStart{};
    BYTE m_nSlaveOutDevice{};
    int m_nSlaveOutStart{};
    int m_nBlockCrc{};
    BYTE m_selection[kNodeCount]{};
    CString m_strScannerName;
    int m_nHostMatch{};
};
