// CEdsSelIconDlg: The single-file install's icon choice: from the icon library or a file (the choice comes later).
#pragma once

#include "edswizard/EdsWizardPage.h"

class CEdsSelIconDlg : public CEdsWizardPage {
    DECLARE_DYNAMIC(CEdsSelIconDlg)
public:
    CEdsSelIconDlg();

protected:
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;
};
