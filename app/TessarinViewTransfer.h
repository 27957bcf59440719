// Downloads and uploads of either family (TessarinViewTransfer.cpp, TessarinViewModbusTransfer.cpp,
// TessarinViewCommandTransfer.cpp): the networks chosen, the one under way and the node-entry blocks.
#pragma once

#include "afx/String.h"
#include "win/wintypes.h"

#include <vector>

class CDialog;

struct ViewTransferState {
    // What bPlcStopped holds during a download.
    enum PlcStop : BYTE {
        kPlcNotStopped = 0,
        kPlcStopped = 1,   // stopped by this download (or by an earlier one that left it so): RUN is offered at the end
        kPlcRunAgreed = 2, // the user agreed to RUN and its request is under way: it is not asked again
    };

    std::vector<int> networks; // the indexes of the networks chosen, transferred in turn
    int nNetworkIndex = 0;     // the position in networks of the one under way
    BYTE bRunning = 0;
    BYTE bPlcStopped = kPlcNotStopped;
    BYTE nBlock = 0;      // running index of the node-entry blocks: sent by a download, asked by an upload
    BYTE nTotal = 0;      // the node entries the scanner reports to an upload
    BYTE nScannerMac = 0; // the scanner's own MAC ID, read by an upload
    // A download under way: its failure says in the Message Output window what it left in the PLC and the scanner.
    BYTE bReportLeft = 0;
    CString strLeftBehind; // that line, taken when the download fails and written once its boxes are answered
    // The PLCs (LinkedPlcKey) a download stopped that no RUN request has started again since, nor the user chose to
    // keep stopped: the next download that finds one still in STOP offers RUN at its end as if it had stopped it.
    std::vector<CString> stoppedPlcs;
    // "Do you want to go back to the running state?" while it is open, and whether the link was lost meanwhile.
    CDialog* pRunQuestion = nullptr;
    BYTE bLinkLostAtQuestion = 0;
};
