// The adapter setup dialog: the adapter's own settings, on a copy of the station. The station editor sets the copy,
// the MAC ID, where the adapter's data lie in the scanner's tables and its own station before the run; OK writes
// the four setting bytes back into the editor's station and nothing else.
#pragma once

#include "afx/Button.h"
#include "afx/ComboBox.h"
#include "afx/Dialog.h"
#include "afx/TabCtrl.h"
#include "model/RemoteIoStation.h"
#include "resources/resource.h"

// The values the setup page shows and gives back.
struct CAdapterSetupValues {
    int nFirmwareVersion = 0;
    BYTE bSoftwareBaudEnable = 0;
    BYTE nSoftwareBaud = 0;
    BYTE nOfflineAction = 0;
    BYTE nModuleErrorAction = 0;
};

// Where the adapter's data start in the PLC's registers; unplaced when its node has no places in the tables.
struct CAdapterStarts {
    BOOL bPlaced = FALSE;
    int nInputStart = 0;
    int nOutputStart = 0;
};

class CRemoteIoSetupPage : public CDialog {
public:
    enum { IDD = IDD_REMOTE_IO_SETUP_PAGE };

    explicit CRemoteIoSetupPage(CWnd* pParent = nullptr);

    // FALSE without a station; otherwise the firmware word and the four setting bytes of the station.
    static BOOL BuildSetupInfo(CAdapterSetupValues& values, const CRemoteIoStation* pStation);
    // "%d.%X.%d" of bits 12-15, 4-11 and 0-3 of the firmware word.
    static CString FormatFirmware(int nVersion);
    void FillControls(const CAdapterSetupValues& values, const CAdapterStarts& starts);
    // The choices back into values; a combo without a selection keeps the value it had.
    void ReadControls(CAdapterSetupValues& values);

    int m_nMacId = 0;

protected:
    afx_msg void OnSoftwareBaudrate();
    DECLARE_MESSAGE_MAP()
};

// The extension-rack error page: made with the dialog, never shown.
class CRtuExtRackPage : public CDialog {
public:
    enum { IDD = IDD_RTU_EXT_RACK_PAGE };
    explicit CRtuExtRackPage(CWnd* pParent = nullptr);
};

class CRtuSetupDlg : public CDialog {
public:
    enum { IDD = IDD_STATION_ADAPTER_SETUP };

    explicit CRtuSetupDlg(CWnd* pParent = nullptr);

    // The setting bytes from pSource into pDest; MAC ID, firmware, racks and slots stay. FALSE without a source.
    static BOOL CopyAdapterSettings(CRemoteIoStation* pDest, const CRemoteIoStation* pSource);
    // The page's choices into the dialog's station copy.
    void ReadPage();

    CRemoteIoStation m_station;
    int m_nMacId = 0;
    CAdapterStarts m_starts;
    CRemoteIoStation* m_pEditorStation = nullptr;
    CAdapterSetupValues m_values;
    CRemoteIoSetupPage m_page;
    CRtuExtRackPage m_extRackPage;
    CTabCtrl m_tab;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnSelChangeTab(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};
