// CEdsUninstallConfirmDlg: The uninstall confirmation: the ticked devices, removed on Finish (the removal comes later).
#pragma once

#include "edswizard/EdsUninstallConfirmList.h"
#include "edswizard/EdsWizardPage.h"

class CEdsUninstallConfirmDlg : public CEdsWizardPage {
    DECLARE_DYNAMIC(CEdsUninstallConfirmDlg)
public:
    CEdsUninstallConfirmDlg();

    CEdsUninstallConfirmList m_list;

protected:
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    // Accepted; the file work of this page is not built yet.
    BOOL OnWizardFinish() override;
};
