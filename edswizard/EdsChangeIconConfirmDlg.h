// CEdsChangeIconConfirmDlg: The change-icon confirmation: the devices with their new icons, applied on Finish: a
// library icon keeps its number, any other is copied into the library, and the device's line in the icon table
// names it.
#pragma once

#include "edswizard/EdsIconConfirmList.h"
#include "edswizard/EdsWizardPage.h"

class CEdsChangeIconConfirmDlg : public CEdsWizardPage {
    DECLARE_DYNAMIC(CEdsChangeIconConfirmDlg)
public:
    CEdsChangeIconConfirmDlg();

    CEdsIconConfirmList m_list;

    // Lists the vendor and product of every changed row of the change-icon page; the rows listed.
    int FillChangedList();

protected:
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    // Records the new icons in order; one box names the devices whose icon could not be recorded (a file not
    // named by its key, an icon that could not be copied), whose lines stay as they were.
    BOOL OnWizardFinish() override;
    void OnCancel() override;
};
