// CEdsUninstallConfirmDlg: The uninstall confirmation: the ticked devices, removed on Finish: their EDS files and
// their lines in the icon table go, their icons stay in the library.
#pragma once

#include "edswizard/EdsUninstallConfirmList.h"
#include "edswizard/EdsWizardPage.h"

class CEdsUninstallConfirmDlg : public CEdsWizardPage {
    DECLARE_DYNAMIC(CEdsUninstallConfirmDlg)
public:
    CEdsUninstallConfirmDlg();

    CEdsUninstallConfirmList m_list;

    // Lists the vendor and product of every ticked row of the uninstall page; the rows listed.
    int FillMarkedList();

protected:
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    // Removes the ticked devices in order. A file that cannot be deleted gets the file-error box and ends the work
    // there (the devices before it are removed completely, it and the later ones untouched); the wizard ends with
    // Finish either way, so the catalogue follows what was removed.
    BOOL OnWizardFinish() override;
};
