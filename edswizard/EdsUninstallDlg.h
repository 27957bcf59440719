// CEdsUninstallDlg: The uninstall page: the installed devices in a grid, each with a box to tick it for removal, and
// Find Device to search them.
#pragma once

#include "edswizard/EdsUninstallGrid.h"
#include "edswizard/EdsWizardPage.h"

class CEdsUninstallDlg : public CEdsWizardPage {
    DECLARE_DYNAMIC(CEdsUninstallDlg)
public:
    CEdsUninstallDlg();

    CEdsUninstallGrid m_grid;

protected:
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    LRESULT OnWizardNext() override;
};
