// The Scanner Setting dialog: one network's scanner settings. The caller fills the members from the network, runs
// the dialog and reads them back after OK; the dialog edits them in place. The scanner's family and unit and the
// host launch come from the selected network and the process, not from the caller.
#pragma once

#include "afx/ComboBox.h"
#include "afx/Dialog.h"
#include "afx/Edit.h"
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

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnMasterMode();
    afx_msg void OnSlaveMode();
    afx_msg void OnExtBaudEnable();
    afx_msg void OnCalculateTime();
    DECLARE_MESSAGE_MAP()

private:
    // The selected network's family and unit; a modular scanner with unit 0 when no network is selected.
    bool IsSmallFamily() const;
    int Unit() const;
    void EnableSlaveMapping(BOOL bEnable);
    void ShowSmallFamilyMapping();

    CComboBox m_comboOutDevice; // Master->Slave register type ("D")
    CComboBox m_comboInDevice;  // Master<-Slave register type ("D")
    CEdit m_editInStart;
    CEdit m_editOutStart;
    CComboBox m_comboBaudrate;
    int m_nModeRadio = 0; // 0 Master Mode, 1 Slave Mode
    BOOL m_bEnableCheck = FALSE;
};
