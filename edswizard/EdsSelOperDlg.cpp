/*
 * Asks which operation to run and answers Next with the id of the page for it. The choice is the
 * zero-based radio index in m_nOperation, which OnWizardNext reads from the controls. Pages that
 * keep state are reset before they are entered.
 */
#include "afx/afx.h"

#include "edswizard/EdsSelOperDlg.h"

#include "afx/PropertySheet.h"
#include "edswizard/EdsWizard.h"
#include "resources/resource.h"

IMPLEMENT_DYNAMIC(CEdsSelOperDlg, CEdsWizardPage)

CEdsSelOperDlg::CEdsSelOperDlg()
    : CEdsWizardPage(IDD_EDS_SEL_OPER, IDS_EDS_TITLE_OPERATION, IDC_EDS_TITLE_OPERATION)
{
}

void CEdsSelOperDlg::DoDataExchange(CDataExchange* pDX)
{
    CEdsWizardPage::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_EDS_INSTALL, m_nOperation);
}

// Every run starts on "Install EDS file".
BOOL CEdsSelOperDlg::OnInitDialog()
{
    CEdsWizardPage::OnInitDialog();
    m_nOperation = 0;
    // Shows the 0 just set in the radio group.
    UpdateData(FALSE);
    return TRUE;
}

BOOL CEdsSelOperDlg::OnSetActive()
{
    SetWizardButtons(PSWIZB_NEXT);
    ShowBackButton(FALSE);
    return CEdsWizardPage::OnSetActive();
}

LRESULT CEdsSelOperDlg::OnWizardNext()
{
    UpdateData(TRUE);
    CEdsWizard* pWizard = GetWizard();
    if (!pWizard)
        return 0;
    switch (m_nOperation) {
    case 0:
        // The file page would otherwise still hold the mode and path of an earlier pass.
        pWizard->m_selFileDlg.SetInstallMode(0);
        pWizard->m_selFileDlg.ClearPath();
        return IDD_EDS_SEL_FILE;
    case 1:
        return IDD_EDS_UNINSTALL;
    case 2:
        // The change-icon page lists the devices afresh, with no row marked.
        pWizard->m_changeIconDlg.m_bLoaded = 0;
        pWizard->m_changeIconDlg.ResetMarkedRows();
        return IDD_EDS_CHANGE_ICON;
    // DDX_Radio gives -1 when no button is checked, which ends here.
    default:
        return 0;
    }
}
