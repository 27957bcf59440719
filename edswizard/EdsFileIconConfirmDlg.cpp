#include "afx/afx.h"

#include "edswizard/EdsFileIconConfirmDlg.h"

#include "afx/PropertySheet.h"
#include "resources/resource.h"

IMPLEMENT_DYNAMIC(CEdsFileIconConfirmDlg, CEdsWizardPage)

CEdsFileIconConfirmDlg::CEdsFileIconConfirmDlg()
    : CEdsWizardPage(IDD_EDS_FILE_ICON_CONFIRM, IDS_EDS_TITLE_FILE_CONFIRM, IDC_EDS_TITLE_FILE_CONFIRM)
{
}

BOOL CEdsFileIconConfirmDlg::OnSetActive()
{
    SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    return CEdsWizardPage::OnSetActive();
}

BOOL CEdsFileIconConfirmDlg::OnWizardFinish() { return TRUE; }
