// What an upload may change in the project, kept before it starts: the settings of each network it reads, the
// scan-list part of every node record, the canvas order, the highest node address and the modified flag. An upload
// that does not complete puts them back, so the project never holds half of a scanner's configuration.
#pragma once

#include "afx/afx.h"
#include "model/NodeFields.h"

#include <vector>

class CNetworkConfig;
class CNodeConfig;
class CTessarinDoc;

class CUploadSnapshot {
public:
    void Take(CTessarinDoc& doc, const std::vector<int>& networks);
    void Restore(CTessarinDoc& doc) const;

    // The members of a network record that an upload writes, with the record's names, so one copy serves both ways.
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
        std::vector<CNodeFields> nodes; // what an upload writes of each node
    };

private:
    std::vector<NetworkFields> m_networks;
    BYTE m_nMaxNodeAddress = 0;
    BOOL m_bModified = FALSE;
};
