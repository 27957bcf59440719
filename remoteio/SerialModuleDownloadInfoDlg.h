// What a serial-module download configured and downloaded, per COM port and for the protocol group list. The
// station editor sets the fields before the run.
#pragma once

#include "afx/Dialog.h"
#include "resources/resource.h"

// Bits of the port and group words.
enum SerialDownloadFlags : int {
    kGroupConfigured = 0x1,
    kGroupDownloaded = 0x2,
    kReadBitConfigured = 0x4,
    kReadBitDownloaded = 0x8,
    kReadWordConfigured = 0x10,
    kReadWordDownloaded = 0x20,
    kWriteBitConfigured = 0x40,
    kWriteBitDownloaded = 0x80,
    kWriteWordConfigured = 0x100,
    kWriteWordDownloaded = 0x200,
    // A negative port word: the port runs a protocol sequence, not MODBUS lists.
};

class CSerialModuleDownloadInfoDlg : public CDialog {
public:
    enum { IDD = IDD_SCM_DOWNLOAD_INFO };

    explicit CSerialModuleDownloadInfoDlg(CWnd* pParent = nullptr);

    int m_nSlot = 0;
    int m_nRack = 0; // from 0
    int m_nCom1Flags = 0;
    int m_nCom2Flags = 0;
    int m_nGroupFlags = 0;
};
