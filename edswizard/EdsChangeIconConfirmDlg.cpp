#include "afx/afx.h"

#include "edswizard/EdsChangeIconConfirmDlg.h"

#include "afx/PropertySheet.h"
#include "edswizard/EdsWizard.h"
#include "resources/resource.h"

IMPLEMENT_DYNAMIC(CEdsChangeIconConfirmDlg, CEdsWizardPage)

CEdsChangeIconConfirmDlg::CEdsChangeIconConfirmDlg()
    : CEdsWizardPage(IDD_EDS_CHANGE_ICON_CONFIRM, IDS_EDS_TITLE_CHANGE_CONFIRM, IDC_EDS_TITLE_CHANGE_CONFIRM)
{
    SetDeviceGrid(&m_list, IDC_EDS_ICON_CONFIRM_LIST);
}

BOOL CEdsChangeIconConfirmDlg::OnSetActive()
{
    SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    return CEdsWizardPage::OnSetActive();
}

LRESULT CEdsChangeIconConfirmDlg::OnWizardBack()
{
    // The change-icon page keeps its list and marks when it is shown again.
    if (CEdsWizard* pWizard = GetWizard())
        pWizard->m_changeIconDlg.m_bLoaded = 1;
    return IDD_EDS_CHANGE_ICON;
}

BOOL CEdsChangeIconConfirmDlg::OnWizardFinish() { return TRUE; }
