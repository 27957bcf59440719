// CEdsChangeIconConfirmDlg: The change-icon confirmation: the devices with their new icons, applied on Finish (later).
#pragma once

#include "edswizard/EdsIconConfirmList.h"
#include "edswizard/EdsWizardPage.h"

class CEdsChangeIconConfirmDlg : public CEdsWizardPage {
    DECLARE_DYNAMIC(CEdsChangeIconConfirmDlg)
public:
    CEdsChangeIconConfirmDlg();

    CEdsIconConfirmList m_list;

protected:
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    // Accepted; the file work of this page is not built yet.
    BOOL OnWizardFinish() override;
};
