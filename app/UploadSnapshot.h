// What an upload may change in the project, kept before it starts: the settings of each network it reads, the
// scan-list part of every node record, the canvas order, the highest node address and the modified flag. An upload
// that does not complete puts them back, so the project never holds half of a scanner's configuration.
#pragma once

#include "afx/afx.h"

#include <vector>

class CNetworkConfig;
class CNodeConfig;
class CTessarinDoc;

class CUploadSnapshot {
public:
    void Take(CTessarinDoc& doc, const std::vector<int>& networks);
    void Restore(CTessarinDoc& doc) const;

    // The members of a node record that an upload writes, with the record's names, so one copy serves both ways.
    struct NodeFields {
        int m_nVendorId{};
        int m_nDeviceType{};
        int m_nProductCode{};
        BYTE m_nMajorRev{};
        BYTE m_nMinorRev{};
        BYTE m_bPolled{};
        BYTE m_bStrobed{};
        BYTE m_bCosCyclic{};
        BYTE m_bCyclic{};
        int m_nPollInStart{};
        int m_nPollInSize{};
        int m_nPollOutStart{};
        int m_nPollOutSize{};
        int m_nStrobeInStart{};
        int m_nStrobeInSize{};
        int m_nCosInStart{};
        int m_nCosInSize{};
        int m_nCosOutStart{};
        int m_nCosOutSize{};
        int m_nHeartbeat{};
        int m_nAckTimeout{};
        int m_nInhibitTime{};
        BYTE m_nKeyMask{};
        CString m_strName;
        CString m_strIcon;
        BYTE m_bIsScanner{};
        BYTE m_bInScanList{};
        BYTE m_nNodeFlag{};
        BYTE m_nStatus{};
        BYTE m_nOwnerScanner{};
    };
    // The same for a network.
    struct NetworkFields {
        int index = -1;
        BYTE m_canvasOrder[64]{};
        BYTE m_nScannerMode{};
        int m_nExpectedPacketRate{};
        int m_nScanInterval{};
        int m_nPolledInputSize{};
        int m_nPolledOutputSize{};
        int m_bExtBaudEnable{};
        int m_nExtBaudIndex{};
        int m_nSlaveInStart{};
        int m_nSlaveOutStart{};
        std::vector<NodeFields> nodes;
    };

private:
    std::vector<NetworkFields> m_networks;
    BYTE m_nMaxNodeAddress = 0;
    BOOL m_bModified = FALSE;
};
