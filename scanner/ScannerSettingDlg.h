// The Scanner Setting dialog: one network's scanner settings. The caller fills the members from the network, runs
// the dialog and reads them back after OK; the dialog edits them in place.
#pragma once

#include "afx/Dialog.h"
#include "resources/resource.h"

class CScannerSettingDlg : public CDialog {
public:
    enum { IDD = IDD_SCANNER_SETTING };

    explicit CScannerSettingDlg(CWnd* pParent = nullptr);

    BYTE m_nScannerMode = 0; // 0 master, 1 slave
    int m_bExtBaudEnable = 0;
    int m_nExtBaudIndex = 0; // 10K, 20K, 50K, 125K, 250K, 500K, 800K, 1M
    int m_nExpectedPacketRate = 0;
    int m_nScanInterval = 0;     // ms
    int m_nPolledOutputSize = 0; // bytes
    int m_nPolledInputSize = 0;  // bytes
    int m_nSlaveOutStart = 0;    // Master->Slave start address
    int m_nSlaveInStart = 0;     // Master<-Slave start address
};
