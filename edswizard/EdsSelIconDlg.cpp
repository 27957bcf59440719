#include "afx/afx.h"

#include "edswizard/EdsSelIconDlg.h"

#include "afx/PropertySheet.h"
#include "edswizard/EdsWizard.h"
#include "resources/resource.h"

IMPLEMENT_DYNAMIC(CEdsSelIconDlg, CEdsWizardPage)

CEdsSelIconDlg::CEdsSelIconDlg()
    : CEdsWizardPage(IDD_EDS_SEL_ICON, IDS_EDS_TITLE_SELECT_ICON, IDC_EDS_TITLE_SELECT_ICON)
{
}

BOOL CEdsSelIconDlg::OnSetActive()
{
    SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return CEdsWizardPage::OnSetActive();
}

LRESULT CEdsSelIconDlg::OnWizardBack()
{
    if (CEdsWizard* pWizard = GetWizard())
        pWizard->m_selFileDlg.SetInstallMode(0);
    return IDD_EDS_SEL_FILE;
}

LRESULT CEdsSelIconDlg::OnWizardNext()
{
    return IDD_EDS_FILE_ICON_CONFIRM;
}
