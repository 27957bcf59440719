// One node held by the canvas's node clipboard: what Cut or Copy took from the node at one canvas position, so that
// Paste can make a new node of it in any network. The entry owns its station and RTU block; copies into and out of
// it are deep, so the clipboard and a network never share a record.
#pragma once

#include "afx/afx.h"
#include "model/NodeConfig.h"
#include "model/RemoteIoStation.h"
#include "model/RtuConfig.h"

struct NodeClipboardEntry {
    NodeClipboardEntry();
    NodeClipboardEntry(const NodeClipboardEntry&) = delete;
    NodeClipboardEntry& operator=(const NodeClipboardEntry&) = delete;

    BYTE bInUse = 0;
    // The node's plain members as Cut or Copy found them; Paste takes its identity, connections, timings and key mask
    // (and nParamValues when m_nNodeFlag is set), never its scan-list state.
    CNodeFields node;
    int nParamValues[CNodeConfig::kParamCount] {};
    CRemoteIoStation station; // meaningful only for the remote-I/O adapter (0x3010)
    CRtuConfig rtu;           // meaningful only for the RTU adapter (0x3000)
};
