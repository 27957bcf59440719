// What a serial-module download configured and downloaded, per COM port and for the protocol group list. The
// station editor sets the fields before the run.
#pragma once

#include "afx/Dialog.h"
#include "afx/ListCtrl.h"
#include "resources/resource.h"

// Bits of the port and group words: each list's "configured" bit set as the download list is built, its
// "downloaded" bit once the module confirmed it.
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
    // A negative port word: the port runs a protocol sequence (its bits 2/3), not MODBUS lists.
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

    // "Y" / "N" for a configured bit; "N/A" for the download of what was not configured.
    static CString ConfiguredText(int nFlags, int nConfigured);
    static CString DownloadText(int nFlags, int nConfigured, int nDownloaded);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    void ShowTitle();
    void ShowPortModes();
    static void InsertColumns(CListCtrl& list);
    static void FillPortList(CListCtrl& list, int nFlags);
    static void FillGroupList(CListCtrl& list, int nFlags);

    CListCtrl m_listCom1;
    CListCtrl m_listCom2;
    CListCtrl m_listGroup;
};
