// The Scanner Module Configuration dialog: a scanner's scan list and the start registers of its two tables. The
// caller fills the members from the network, runs the dialog and reads them back after OK; the dialog edits them in
// place.
#pragma once

#include "afx/Dialog.h"
#include "resources/resource.h"
#include "scanner/ScanListEntry.h"

class CScannerModuleConfigDlg : public CDialog {
public:
    enum { IDD = IDD_SCANNER_MODULE_CONFIG };

    explicit CScannerModuleConfigDlg(CWnd* pParent = nullptr);

    int m_nScannerSlot = 0; // the slot, plus 1 for the command-code request family
    BYTE m_nScannerMac = 0;
    BYTE m_availableMacs[64] {}; // per canvas position the MAC ID of a node that is no scanner, 100 none
    CScanListEntry m_entries[64]; // by MAC ID
    BYTE m_inScanList[64] {};     // by MAC ID
    int m_nOutDevice = 0;         // register type of the Master->Slave start
    int m_nOutStart = 0;          // Master->Slave start register
    int m_nInDevice = 0;          // register type of the Master<-Slave start
    int m_nInStart = 0;           // Master<-Slave start register

protected:
    DECLARE_MESSAGE_MAP()
};
