// CEdsFileIconConfirmDlg: the single-file install's confirmation: the new device's vendor, product and icon; Finish
// installs the EDS file and its icon.
#pragma once

#include "edswizard/EdsWizardPage.h"

class CEdsFileIconConfirmDlg : public CEdsWizardPage {
    DECLARE_DYNAMIC(CEdsFileIconConfirmDlg)
public:
    CEdsFileIconConfirmDlg();
    ~CEdsFileIconConfirmDlg() override;

    CString m_strVendorName;
    CString m_strProductName;

    // The icon, vendor and product of g_edsSourcePath and g_iconSourcePath.
    void ShowDeviceInfo();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    // FALSE (the wizard stays) when the EDS file could not be copied; a failed icon copy installs the device with the
    // default icon.
    BOOL OnWizardFinish() override;

private:
    HICON m_hIcon = nullptr;
};
