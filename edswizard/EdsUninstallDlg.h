// CEdsUninstallDlg: The uninstall page: the installed devices to tick for removal (its grid and Find Device come later).
#pragma once

#include "edswizard/EdsWizardPage.h"

class CEdsUninstallDlg : public CEdsWizardPage {
    DECLARE_DYNAMIC(CEdsUninstallDlg)
public:
    CEdsUninstallDlg();

protected:
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;
};
