// Downloads and uploads of either family (TessarinViewTransfer.cpp, TessarinViewModbusTransfer.cpp,
// TessarinViewCommandTransfer.cpp): the networks chosen, the one under way and the node-entry blocks.
#pragma once

#include "afx/String.h"
#include "win/wintypes.h"

#include <vector>

struct ViewTransferState {
    std::vector<int> networks; // the indexes of the networks chosen, transferred in turn
    int nNetworkIndex = 0;     // the position in networks of the one under way
    BYTE bRunning = 0;
    BYTE bPlcStopped = 0; // this download switched the PLC from RUN to STOP
    BYTE nBlock = 0;      // running index of the node-entry blocks: sent by a download, asked by an upload
    BYTE nTotal = 0;      // the node entries the scanner reports to an upload
    BYTE nScannerMac = 0; // the scanner's own MAC ID, read by an upload
    // A download under way: its failure says in the Message Output window what it left in the PLC and the scanner.
    BYTE bReportLeft = 0;
    CString strLeftBehind; // that line, taken when the download fails and written once its boxes are answered
};
