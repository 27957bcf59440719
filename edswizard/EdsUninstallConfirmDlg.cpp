#include "afx/afx.h"

#include "edswizard/EdsUninstallConfirmDlg.h"

#include "afx/PropertySheet.h"
#include "resources/resource.h"

IMPLEMENT_DYNAMIC(CEdsUninstallConfirmDlg, CEdsWizardPage)

CEdsUninstallConfirmDlg::CEdsUninstallConfirmDlg()
    : CEdsWizardPage(IDD_EDS_UNINSTALL_CONFIRM, IDS_EDS_TITLE_UNINSTALL_CONFIRM, IDC_EDS_TITLE_UNINSTALL_CONFIRM)
{
    SetDeviceGrid(&m_list, IDC_EDS_UNINSTALL_LIST);
}

BOOL CEdsUninstallConfirmDlg::OnSetActive()
{
    SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    return CEdsWizardPage::OnSetActive();
}

LRESULT CEdsUninstallConfirmDlg::OnWizardBack()
{
    return IDD_EDS_UNINSTALL;
}

BOOL CEdsUninstallConfirmDlg::OnWizardFinish() { return TRUE; }
