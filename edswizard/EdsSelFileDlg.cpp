#include "afx/afx.h"

#include "edswizard/EdsSelFileDlg.h"

#include "afx/PropertySheet.h"
#include "afx/FileDialog.h"
#include "appcontrols/FolderPickDialog.h"
#include "edswizard/EdsInstaller.h"
#include "edswizard/EdsWizard.h"
#include "resources/resource.h"

BEGIN_MESSAGE_MAP(CEdsSelFileDlg, CEdsWizardPage)
    ON_BN_CLICKED(IDC_EDS_SINGLE_FILE, &CEdsSelFileDlg::OnSingleFile)
    ON_BN_CLICKED(IDC_EDS_FOLDER, &CEdsSelFileDlg::OnFolder)
    ON_EN_CHANGE(IDC_EDS_SOURCE_PATH, &CEdsSelFileDlg::OnChangeSourcePath)
    ON_BN_CLICKED(IDC_EDS_BROWSE, &CEdsSelFileDlg::OnBrowse)
END_MESSAGE_MAP()

IMPLEMENT_DYNAMIC(CEdsSelFileDlg, CEdsWizardPage)

namespace {

// The kind of file by which the file dialogs remember their folder: the EDS file dialog's by its first type.
constexpr LPCTSTR kEdsKind = _T("eds");

} // namespace

CEdsSelFileDlg::CEdsSelFileDlg()
    : CEdsWizardPage(IDD_EDS_SEL_FILE, IDS_EDS_TITLE_SELECT_FILE, IDC_EDS_TITLE_SELECT_FILE)
{
}

void CEdsSelFileDlg::DoDataExchange(CDataExchange* pDX)
{
    CEdsWizardPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_EDS_SOURCE_PATH, m_strSourcePath);
    DDX_Radio(pDX, IDC_EDS_SINGLE_FILE, m_nInstallMode);
}

void CEdsSelFileDlg::SetInstallMode(int nMode)
{
    m_nInstallMode = nMode;
    if (m_hWnd)
        CheckRadioButton(IDC_EDS_SINGLE_FILE, IDC_EDS_FOLDER, nMode == 1 ? IDC_EDS_FOLDER : IDC_EDS_SINGLE_FILE);
}

void CEdsSelFileDlg::ClearPath()
{
    m_strSourcePath.Empty();
    if (m_hWnd)
        SetDlgItemText(IDC_EDS_SOURCE_PATH, "");
}

void CEdsSelFileDlg::UpdateButtons()
{
    const BOOL bPath = m_hWnd ? GetDlgItem(IDC_EDS_SOURCE_PATH)->GetWindowTextLength() > 0 : !m_strSourcePath.IsEmpty();
    SetWizardButtons(bPath ? PSWIZB_BACK | PSWIZB_NEXT : PSWIZB_BACK);
}

BOOL CEdsSelFileDlg::OnSetActive()
{
    const BOOL result = CEdsWizardPage::OnSetActive();
    UpdateButtons();
    ShowBackButton(TRUE);
    return result;
}

LRESULT CEdsSelFileDlg::OnWizardBack() { return IDD_EDS_SEL_OPER; }

BOOL CEdsSelFileDlg::OnInitDialog()
{
    CEdsWizardPage::OnInitDialog();
    m_strSourcePath.Empty();
    if (CWnd* pBrowse = GetDlgItem(IDC_EDS_BROWSE))
        pBrowse->EnableWindow(TRUE);
    UpdateData(FALSE);
    return TRUE;
}

void CEdsSelFileDlg::OnBrowse()
{
    UpdateData(TRUE);
    if (m_nInstallMode != 0) {
        // The picker starts where the EDS file dialog would: in the folder EDS files were last taken from.
        CFolderPickDialog picker(nullptr, 0, nullptr);
        picker.m_ofn.lpstrDefExt = kEdsKind;
        picker.SetViewMode(0);
        picker.SetTitle("Select Folder");
        if (picker.DoModal() == IDOK)
            m_strSourcePath = picker.GetPath();
    } else {
        CFileDialog dialog(TRUE, nullptr, nullptr, OFN_EXPLORER, "EDS File(*.eds)|*.eds;|EDS File(*.txt)|*.txt||",
                           this);
        dialog.m_ofn.Flags = OFN_EXPLORER;
        dialog.m_ofn.nFilterIndex = 1;
        if (dialog.DoModal() == IDOK)
            m_strSourcePath = dialog.GetPathName();
    }
    UpdateData(FALSE);
    UpdateButtons();
    // With a path chosen the next step is Next: the focus leaves Browse for it, so Enter presses Next rather than
    // nothing.
    CEdsWizard* pWizard = GetWizard();
    CWnd* pNext = pWizard && !m_strSourcePath.IsEmpty() ? pWizard->GetDlgItem(ID_WIZNEXT) : nullptr;
    if (pNext && pNext->IsWindowEnabled())
        pWizard->GotoDlgCtrl(pNext);
}

LRESULT CEdsSelFileDlg::OnWizardNext()
{
    if (!UpdateData(TRUE))
        return -1;
    // One file is installed by its identity: a file that gives none is refused here, before anything is copied.
    if (m_nInstallMode != 1 && CEdsInstaller::InstallableKey(m_strSourcePath).IsEmpty()) {
        CString text;
        AfxFormatString1(text, IDS_EDS_NO_IDENTITY, m_strSourcePath);
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        return -1;
    }
    g_edsSourcePath = m_strSourcePath;
    return m_nInstallMode == 1 ? IDD_EDS_SEL_MULTI_ICON : IDD_EDS_SEL_ICON;
}

// A path chosen for one mode means nothing in the other.
void CEdsSelFileDlg::OnSingleFile()
{
    m_nInstallMode = 0;
    ClearPath();
    UpdateButtons();
}

void CEdsSelFileDlg::OnFolder()
{
    m_nInstallMode = 1;
    ClearPath();
    UpdateButtons();
}

void CEdsSelFileDlg::OnChangeSourcePath() { UpdateButtons(); }
