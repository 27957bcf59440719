/*
 * Lets the user pick one icon and keeps the three icon globals up to date at every step, so
 * OnWizardNext only has to name the confirmation page. OnInitDialog sets the default, a selection
 * in the list overwrites it through OnIconItemChanged, and OnBrowse replaces it with an outside
 * file.
 */
#include "afx/afx.h"

#include "edswizard/EdsSelIconDlg.h"

#include "afx/PropertySheet.h"
#include "edswizard/EdsInstaller.h"
#include "edswizard/EdsWizard.h"
#include "edswizard/SelectIconDlg.h"
#include "resources/resource.h"

IMPLEMENT_DYNAMIC(CEdsSelIconDlg, CEdsWizardPage)

BEGIN_MESSAGE_MAP(CEdsSelIconDlg, CEdsWizardPage)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_EDS_ICON_LIST, &CEdsSelIconDlg::OnIconItemChanged)
    ON_BN_CLICKED(IDC_EDS_BROWSE, &CEdsSelIconDlg::OnBrowse)
END_MESSAGE_MAP()

CEdsSelIconDlg::CEdsSelIconDlg()
    : CEdsWizardPage(IDD_EDS_SEL_ICON, IDS_EDS_TITLE_SELECT_ICON, IDC_EDS_TITLE_SELECT_ICON)
{
}

BOOL CEdsSelIconDlg::OnInitDialog()
{
    CEdsWizardPage::OnInitDialog();
    // The list must be attached first, because the library is shown through m_list.
    if (!m_list.SubclassDlgItem(IDC_EDS_ICON_LIST, this))
        return FALSE;
    // The default icon is the choice until another is clicked, also when the library shows none.
    g_iconFromLibrary = 1;
    g_iconSourceFileName = "99999.ICO";
    g_iconSourcePath = CEdsInstaller().DefaultIconPath();
    ShowIconLibrary(m_list, m_images);
    // Icon 99999 is preferred, then the first item; -1 for an empty list skips the selection and
    // leaves the globals as set above.
    int selected = m_list.GetItemCount() > 0 ? 0 : -1;
    for (int i = 0; i < m_list.GetItemCount(); ++i)
        if (m_list.GetItemData(i) == 99999)
            selected = i;
    if (selected >= 0) {
        // The state change raises LVN_ITEMCHANGED, so OnIconItemChanged sets the globals from this
        // item.
        m_list.SetItemState(selected, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_list.SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(selected), FALSE);
    }
    if (CWnd* pBrowse = GetDlgItem(IDC_EDS_BROWSE))
        pBrowse->EnableWindow(TRUE);
    SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return TRUE;
}

void CEdsSelIconDlg::OnIconItemChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    const auto* pNM = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
    *pResult = 0;
    // The item losing the selection is notified too; without this test it could overwrite the new
    // choice.
    if (pNM->iItem >= 0 && (pNM->uNewState & LVIS_SELECTED)) {
        // Item data holds the icon number: 7 gives "00007.ICO".
        g_iconSourceFileName.Format("%05d.ICO", static_cast<int>(m_list.GetItemData(pNM->iItem)));
        g_iconSourcePath = IconLibraryFolder() + "\\" + g_iconSourceFileName;
    }
    g_iconFromLibrary = 1;
}

void CEdsSelIconDlg::OnBrowse()
{
    // Cancelled, the earlier choice stays.
    if (!BrowseIconFile(this, g_iconSourcePath, g_iconSourceFileName))
        return;
    g_iconFromLibrary = 0;
    if (CPropertySheet* pSheet = GetSheet())
        pSheet->SetActivePage(&GetWizard()->m_fileIconConfirmDlg);
}

BOOL CEdsSelIconDlg::OnSetActive()
{
    SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return CEdsWizardPage::OnSetActive();
}

LRESULT CEdsSelIconDlg::OnWizardBack() { return BackToFilePage(0); }

LRESULT CEdsSelIconDlg::OnWizardNext()
{
    return IDD_EDS_FILE_ICON_CONFIRM;
}
