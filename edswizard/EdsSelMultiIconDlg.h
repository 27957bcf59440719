// CEdsSelMultiIconDlg: The folder install's last page: an icon for every EDS file of the folder, all installed on Finish (later).
#pragma once

#include "edswizard/EdsMultiIconGrid.h"
#include "edswizard/EdsWizardPage.h"

class CEdsSelMultiIconDlg : public CEdsWizardPage {
    DECLARE_DYNAMIC(CEdsSelMultiIconDlg)
public:
    CEdsSelMultiIconDlg();

    CEdsMultiIconGrid m_grid;

protected:
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    // Accepted; the file work of this page is not built yet.
    BOOL OnWizardFinish() override;
};
