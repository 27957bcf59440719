/*
 * Shows the device about to be installed from a single EDS file and installs it on Finish. The
 * inputs are the globals g_edsSourcePath and g_iconSourcePath, read again at each showing and at
 * Finish. Finish goes in a fixed order: derive the key, copy the EDS file, obtain an icon number,
 * record that number under the key.
 */
#include "afx/afx.h"

#include "edswizard/EdsFileIconConfirmDlg.h"

#include "afx/PropertySheet.h"
#include "devices/EdsErrorScope.h"
#include "devices/EdsReader.h"
#include "edswizard/EdsInstaller.h"
#include "edswizard/EdsWizard.h"
#include "resources/resource.h"

IMPLEMENT_DYNAMIC(CEdsFileIconConfirmDlg, CEdsWizardPage)

CEdsFileIconConfirmDlg::CEdsFileIconConfirmDlg()
    : CEdsWizardPage(IDD_EDS_FILE_ICON_CONFIRM, IDS_EDS_TITLE_FILE_CONFIRM, IDC_EDS_TITLE_FILE_CONFIRM)
{
}

CEdsFileIconConfirmDlg::~CEdsFileIconConfirmDlg()
{
    // The picture control does not own an icon set by STM_SETICON, so the page destroys it.
    if (m_hIcon)
        ::DestroyIcon(m_hIcon);
}

void CEdsFileIconConfirmDlg::DoDataExchange(CDataExchange* pDX)
{
    CEdsWizardPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_EDS_VENDOR_NAME, m_strVendorName);
    DDX_Text(pDX, IDC_EDS_PRODUCT_NAME, m_strProductName);
}

void CEdsFileIconConfirmDlg::ShowDeviceInfo()
{
    // A file that does not load gives null, which clears the picture.
    HICON icon = static_cast<HICON>(::LoadImage(nullptr, g_iconSourcePath, IMAGE_ICON, 32, 32, LR_LOADFROMFILE));
    if (CWnd* pPicture = GetDlgItem(IDC_EDS_ICON_PICTURE))
        pPicture->SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
    // The picture shows the new icon before the one it showed is freed.
    if (m_hIcon)
        ::DestroyIcon(m_hIcon);
    m_hIcon = icon;
    CEdsReader reader;
    m_strProductName = reader.GetDeviceValue(g_edsSourcePath, "ProdName");
    m_strVendorName = reader.GetDeviceValue(g_edsSourcePath, "VendName");
    // Copies the two member strings into the controls through DoDataExchange.
    UpdateData(FALSE);
}

BOOL CEdsFileIconConfirmDlg::OnInitDialog()
{
    CEdsWizardPage::OnInitDialog();
    ShowDeviceInfo();
    return TRUE;
}

BOOL CEdsFileIconConfirmDlg::OnSetActive()
{
    const BOOL result = CEdsWizardPage::OnSetActive();
    // Repeated at each showing, because the source paths can differ from those of the last one.
    ShowDeviceInfo();
    SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    return result;
}

BOOL CEdsFileIconConfirmDlg::OnWizardFinish()
{
    CEdsErrorScope scope;
    CEdsInstaller installer;
    const CString key = CEdsInstaller::InstallableKey(g_edsSourcePath);
    CString problem;
    if (key.IsEmpty()) { // the file changed or went since page 3 checked it
        AfxFormatString1(problem, IDS_EDS_NO_IDENTITY, g_edsSourcePath);
        AfxMessageBox(problem, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // The EDS file goes first, so a failure here stops before an icon is copied or a line
    // recorded.
    if (!installer.CopyEds(g_edsSourcePath, key, problem)) {
        AfxMessageBox(problem, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    CString number = installer.IconNumberFor(g_iconSourcePath, problem);
    // A missing icon does not undo the install: the device is recorded under the fallback number
    // and the user is told why.
    if (number.IsEmpty()) {
        number = "99999";
        CString text;
        AfxFormatString1(text, IDS_EDS_ICON_NOT_COPIED, problem);
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    }
    installer.RecordIcon(key, number);
    return TRUE;
}
