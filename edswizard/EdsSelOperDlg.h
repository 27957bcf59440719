// CEdsSelOperDlg: the wizard's first page, the choice of operation; Next goes to that operation's first page.
#pragma once

#include "edswizard/EdsWizardPage.h"

class CEdsSelOperDlg : public CEdsWizardPage {
    DECLARE_DYNAMIC(CEdsSelOperDlg)
public:
    CEdsSelOperDlg();

    // 0 install, 1 uninstall, 2 change icon: the radio group from 1076.
    int m_nOperation = -1;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
};
