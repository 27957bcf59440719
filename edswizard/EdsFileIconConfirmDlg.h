// CEdsFileIconConfirmDlg: The single-file install's confirmation: the new device's vendor, product and icon, installed on Finish (later).
#pragma once

#include "edswizard/EdsWizardPage.h"

class CEdsFileIconConfirmDlg : public CEdsWizardPage {
    DECLARE_DYNAMIC(CEdsFileIconConfirmDlg)
public:
    CEdsFileIconConfirmDlg();

protected:
    BOOL OnSetActive() override;
    // Accepted; the file work of this page is not built yet.
    BOOL OnWizardFinish() override;
};
