#include "afx/afx.h"

#include "edswizard/EdsUninstallDlg.h"

#include "afx/PropertySheet.h"
#include "resources/resource.h"

IMPLEMENT_DYNAMIC(CEdsUninstallDlg, CEdsWizardPage)

CEdsUninstallDlg::CEdsUninstallDlg()
    : CEdsWizardPage(IDD_EDS_UNINSTALL, IDS_EDS_TITLE_UNINSTALL, IDC_EDS_TITLE_UNINSTALL)
{
    SetDeviceGrid(&m_grid, IDC_EDS_UNINSTALL_GRID);
    EnableFindDevice(1);
}

BOOL CEdsUninstallDlg::OnSetActive()
{
    SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    ShowBackButton(TRUE);
    return CEdsWizardPage::OnSetActive();
}

LRESULT CEdsUninstallDlg::OnWizardBack()
{
    return IDD_EDS_SEL_OPER;
}

LRESULT CEdsUninstallDlg::OnWizardNext()
{
    return IDD_EDS_UNINSTALL_CONFIRM;
}
