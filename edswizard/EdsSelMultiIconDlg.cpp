#include "afx/afx.h"

#include "edswizard/EdsSelMultiIconDlg.h"

#include "afx/PropertySheet.h"
#include "edswizard/EdsWizard.h"
#include "resources/resource.h"

IMPLEMENT_DYNAMIC(CEdsSelMultiIconDlg, CEdsWizardPage)

CEdsSelMultiIconDlg::CEdsSelMultiIconDlg()
    : CEdsWizardPage(IDD_EDS_SEL_MULTI_ICON, IDS_EDS_TITLE_SPECIFY_ICONS, IDC_EDS_TITLE_MULTI_ICON)
{
    SetDeviceGrid(&m_grid, IDC_EDS_MULTI_ICON_GRID);
}

BOOL CEdsSelMultiIconDlg::OnSetActive()
{
    SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    return CEdsWizardPage::OnSetActive();
}

LRESULT CEdsSelMultiIconDlg::OnWizardBack()
{
    if (CEdsWizard* pWizard = GetWizard())
        pWizard->m_selFileDlg.SetInstallMode(1);
    return IDD_EDS_SEL_FILE;
}

BOOL CEdsSelMultiIconDlg::OnWizardFinish() { return TRUE; }
