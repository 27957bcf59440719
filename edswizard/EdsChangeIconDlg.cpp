#include "afx/afx.h"

#include "edswizard/EdsChangeIconDlg.h"

#include "afx/PropertySheet.h"
#include "edswizard/EdsWizard.h"
#include "resources/resource.h"

IMPLEMENT_DYNAMIC(CEdsChangeIconDlg, CEdsWizardPage)

CEdsChangeIconDlg::CEdsChangeIconDlg()
    : CEdsWizardPage(IDD_EDS_CHANGE_ICON, IDS_EDS_TITLE_SPECIFY_ICONS, IDC_EDS_TITLE_CHANGE_ICON)
{
    SetDeviceGrid(&m_grid, IDC_EDS_ICON_GRID);
    EnableFindDevice(2);
    ClearRowTable(g_changedIconRows);
}

// The list has no rows yet, so none is marked.
void CEdsChangeIconDlg::ResetMarkedRows() {}

BOOL CEdsChangeIconDlg::OnSetActive()
{
    SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    ShowBackButton(TRUE);
    return CEdsWizardPage::OnSetActive();
}

// Going back to the choice of operation forgets the icons chosen.
LRESULT CEdsChangeIconDlg::OnWizardBack()
{
    ClearRowTable(g_changedIconRows);
    return IDD_EDS_SEL_OPER;
}

LRESULT CEdsChangeIconDlg::OnWizardNext() { return IDD_EDS_CHANGE_ICON_CONFIRM; }
