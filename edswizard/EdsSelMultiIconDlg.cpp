#include "afx/afx.h"

#include "edswizard/EdsSelMultiIconDlg.h"

#include "afx/FileFind.h"
#include "afx/PropertySheet.h"
#include "afx/WinApp.h"
#include "devices/EdsErrorScope.h"
#include "devices/EdsReader.h"
#include "edswizard/EdsInstaller.h"
#include "edswizard/EdsWizard.h"
#include "edswizard/InstalledMultiDeviceDlg.h"
#include "edswizard/SelectIconDlg.h"
#include "resources/resource.h"
#include "win/profile.h"

#include <vector>

IMPLEMENT_DYNAMIC(CEdsSelMultiIconDlg, CEdsWizardPage)

namespace {

// A value of the work table, whole however long it is.
CString ReadTableValue(LPCTSTR section, int row)
{
    CString key;
    key.Format("%d", row);
    const CString table = CEdsSelMultiIconDlg::WorkTablePath();
    for (DWORD size = 1024;; size *= 2) {
        std::vector<char> buffer(size);
        const DWORD length = ::GetPrivateProfileString(section, key, "", buffer.data(), size, table);
        if (length < size - 1 || size >= (1u << 24))
            return CString(buffer.data(), static_cast<int>(length));
    }
}

void WriteTableValue(LPCTSTR section, int row, const CString& value)
{
    CString key;
    key.Format("%d", row);
    ::WritePrivateProfileString(section, key, value, CEdsSelMultiIconDlg::WorkTablePath());
}

} // namespace

CEdsSelMultiIconDlg::CEdsSelMultiIconDlg()
    : CEdsWizardPage(IDD_EDS_SEL_MULTI_ICON, IDS_EDS_TITLE_SPECIFY_ICONS, IDC_EDS_TITLE_MULTI_ICON)
{
    SetDeviceGrid(&m_grid, IDC_EDS_MULTI_ICON_GRID);
    m_grid.m_onIconDoubleClick = [this](int row) { OnIconDoubleClick(row); };
}

CString CEdsSelMultiIconDlg::WorkTablePath() { return CEdsReader().GetAppDir() + "\\SYS\\deviceIconTable.ini"; }

void CEdsSelMultiIconDlg::DoDataExchange(CDataExchange* pDX)
{
    CEdsWizardPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_EDS_COUNT_LINE, m_strCountLine);
}

BOOL CEdsSelMultiIconDlg::OnSetActive()
{
    const BOOL result = CEdsWizardPage::OnSetActive();
    CFile table;
    if (table.Open(WorkTablePath(), CFile::modeCreate | CFile::modeWrite))
        table.Close();
    m_grid.m_nRowCount = m_grid.GetRowCount();
    m_grid.DeleteAllRows();
    const int rows = FillFromFolder(g_edsSourcePath);
    m_grid.m_nRowCount = rows;
    ShowInstallCount(rows);
    SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    return result;
}

int CEdsSelMultiIconDlg::FillFromFolder(const CString& folder)
{
    CEdsReader reader;
    CFileFind finder;
    int row = 0;
    BOOL more = folder.IsEmpty() ? FALSE : finder.FindFile(folder + "\\*.eds");
    while (more) {
        more = finder.FindNextFile();
        if (finder.IsDots() || finder.IsDirectory())
            continue;
        const CString path = finder.GetFilePath();
        const CString product = reader.GetDeviceValue(path, "ProdName");
        const CString vendor = reader.GetDeviceValue(path, "VendName");
        m_grid.AppendRow();
        AddDeviceRow(row, path, vendor, product);
        ++row;
    }
    return row;
}

void CEdsSelMultiIconDlg::AddDeviceRow(int row, const CString& path, const CString& vendor, const CString& product)
{
    const CString icon = CEdsInstaller().DefaultIconPath();
    m_grid.SetRowTexts(row, vendor, product);
    m_grid.SetRowIconFile(row, icon);
    WriteTableValue("device", row, path);
    WriteTableValue("icon", row, icon);
}

void CEdsSelMultiIconDlg::ShowInstallCount(int count)
{
    m_strCountLine.Format("You would install %d devcies. Are you sure?", count);
    if (m_hWnd)
        UpdateData(FALSE);
}

void CEdsSelMultiIconDlg::OnIconDoubleClick(int row)
{
    CSelectIconDlg picker;
    if (picker.DoModal() != IDOK)
        return;
    CInstalledMultiDeviceDlg applyTo;
    applyTo.DoModal();
    const bool all = applyTo.GetApplyTo() == 1;
    const int first = all ? 0 : row;
    const int last = all ? m_grid.GetRowCount() - 1 : row;
    for (int i = first; i <= last; ++i) {
        m_grid.SetRowIconFile(i, picker.m_strIconPath);
        WriteTableValue("icon", i, picker.m_strIconPath);
    }
}

LRESULT CEdsSelMultiIconDlg::OnWizardBack()
{
    if (CEdsWizard* pWizard = GetWizard())
        pWizard->m_selFileDlg.SetInstallMode(1);
    return IDD_EDS_SEL_FILE;
}

BOOL CEdsSelMultiIconDlg::OnWizardFinish()
{
    CWaitCursor wait;
    CEdsErrorScope scope;
    CEdsInstaller installer;
    CStringList skipped;
    CString iconProblem;
    for (int row = 0; row < m_grid.GetRowCount(); ++row) {
        const CString path = ReadTableValue("device", row);
        const CString key = CEdsInstaller::InstallableKey(path);
        CString problem;
        if (key.IsEmpty() || !installer.CopyEds(path, key, problem)) {
            skipped.AddTail(problem.IsEmpty() ? path : problem);
            continue;
        }
        CString number = installer.IconNumberFor(ReadTableValue("icon", row), problem);
        if (number.IsEmpty()) {
            number = "99999";
            if (iconProblem.IsEmpty())
                iconProblem = problem;
        }
        installer.RecordIcon(key, number);
    }
    CString summary;
    if (!skipped.IsEmpty()) {
        CString names;
        int shown = 0;
        for (POSITION pos = skipped.GetHeadPosition(); pos && shown < 5; ++shown)
            names += skipped.GetNext(pos) + "\n";
        if (skipped.GetCount() > 5)
            names += "...";
        CString count;
        count.Format("%d", static_cast<int>(skipped.GetCount()));
        AfxFormatString2(summary, IDS_EDS_FOLDER_SKIPPED, count, names);
    }
    if (!iconProblem.IsEmpty()) {
        CString text;
        AfxFormatString1(text, IDS_EDS_ICON_NOT_COPIED, iconProblem);
        summary += summary.IsEmpty() ? text : "\n" + text;
    }
    if (!summary.IsEmpty())
        AfxMessageBox(summary, MB_OK | MB_ICONEXCLAMATION);
    return TRUE;
}
