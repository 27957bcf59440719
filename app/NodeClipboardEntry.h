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
    int nVendorId = 0;
    int nDeviceType = 0;
    int nProductCode = 0;
    BYTE nMajorRev = 0;
    BYTE nMinorRev = 0;
    CString strIcon;
    CString strName;
    BYTE bIsScanner = 0;
    BYTE nNodeFlag = 0; // the node's parameters were edited: Paste carries nParamValues only then
    int nParamValues[CNodeConfig::kParamCount] {};
    // The connection block.
    BYTE bPolled = 0;
    BYTE bStrobed = 0;
    BYTE bCosCyclic = 0;
    BYTE bCyclic = 0;
    int nPollInStart = 0;
    int nPollInSize = 0;
    int nPollOutStart = 0;
    int nPollOutSize = 0;
    int nStrobeInStart = 0;
    int nStrobeInSize = 0;
    int nCosInStart = 0;
    int nCosInSize = 0;
    int nCosOutStart = 0;
    int nCosOutSize = 0;
    int nHeartbeat = 0;
    int nAckTimeout = 0;
    int nInhibitTime = 0;
    BYTE nKeyMask = 0;
    CRemoteIoStation station; // meaningful only for the remote-I/O adapter (0x3010)
    CRtuConfig rtu;           // meaningful only for the RTU adapter (0x3000)
};
