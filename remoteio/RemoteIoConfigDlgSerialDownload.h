// The serial-module download of the station editor: the list of explicit requests built from a serial module's
// configuration (RemoteIoConfigDlgSerialDownload.cpp) and where its run stands (RemoteIoConfigDlgDownload.cpp).
// Held by CRemoteIoConfigDlg as m_serial.
#pragma once

#include "afx/afx.h"

#include <vector>

// One explicit request of the serial-module download list: a Set carrying the first nCount data bytes, or a Get
// that reads back. The instance's high byte is the module's position, its low byte the object number.
struct CModuleRequestItem {
    static constexpr int kDataSize = 128;

    BOOL bWrite = FALSE;
    int nInstance = 0;
    int nAttribute = 0;
    int nCount = 0;
    BYTE data[kDataSize] {};
};

struct CSerialDownloadState {
    // Per port: bit 31 protocol mode, bit 0 mode object built, MODBUS bits 2/4/6/8 lists present, protocol bit 2
    // sequence present. The group flag's bit 0: groups present.
    DWORD nCom1Summary = 0;
    DWORD nCom2Summary = 0;
    DWORD nGroupSummary = 0;
    std::vector<CModuleRequestItem> requests;
    int nRequestPos = 0;
    CModuleRequestItem request;
    int nModuleIndex = 0;
    // Busy answers in a row to the current item; 40017 open; 40018 shown in this download; a serial reply's handler
    // running (the request timer's ticks then do nothing, so its boxes never see the reply handled again).
    int nBusyReplies = 0;
    BYTE bExceptionOpen = 0;
    BYTE bErrorShown = 0;
    BYTE bInHandler = 0;
};
