// Setup > Communication Setting: the manager's driver, the PLC station of a station driver, the remote target of
// an Ethernet driver. It reloads the driver list at every opening. The caller sets m_pDriver and m_nStation before
// the modal run and reads them after OK; OK itself stores the Ethernet target in the frame.
#pragma once

#include "afx/ComboBox.h"
#include "afx/Dialog.h"
#include "resources/resource.h"

class CMainFrame;
struct DriverRecord;

class CCommSettingDlg : public CDialog {
public:
    enum { IDD = IDD_COMM_SETTING };
    static constexpr int kMaxStation = 247;

    explicit CCommSettingDlg(CWnd* pParent = nullptr);

    // The document's interface type for a driver: 1 system channel, 2 Ethernet, 3 PC interface unit.
    static int InterfaceTypeFor(const DriverRecord* pDriver);
    // Copies the selected-driver pointer between holders (frame to dialog and back); FALSE without a source.
    static BOOL CopyDriverSelection(DriverRecord* const* ppFrom, DriverRecord** ppTo);

    int m_bFirstShow = 0;
    CMainFrame* m_pFrame = nullptr;
    DriverRecord* m_pDriver = nullptr;
    int m_nIpIndex = 0;
    CComboBox m_cbIpAddress;
    CComboBox m_cbDriver;
    int m_nStation = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnSelchangeDriver();
    afx_msg void OnKillfocusStation();
    DECLARE_MESSAGE_MAP()

private:
    void FillDriverCombo();
    void SelectCurrentDriver();
    void OnDriverSelected();
    void ShowDriverControls();
    // CommInterface 1 or 2 take a station; 3 or 6 a remote target.
    static bool TakesStation(const DriverRecord* pDriver);
    static bool TakesTarget(const DriverRecord* pDriver);
};
