#include "afx/afx.h"

#include "edswizard/EdsSelMultiIconDlg.h"

#include "afx/PropertySheet.h"
#include "afx/WinApp.h"
#include "devices/EdsErrorScope.h"
#include "devices/EdsReader.h"
#include "edswizard/EdsInstaller.h"
#include "edswizard/EdsWizard.h"
#include "edswizard/EdsWorkTable.h"
#include "edswizard/InstalledMultiDeviceDlg.h"
#include "edswizard/SelectIconDlg.h"
#include "resources/resource.h"

IMPLEMENT_DYNAMIC(CEdsSelMultiIconDlg, CEdsWizardPage)

CEdsSelMultiIconDlg::CEdsSelMultiIconDlg()
    : CEdsWizardPage(IDD_EDS_SEL_MULTI_ICON, IDS_EDS_TITLE_SPECIFY_ICONS, IDC_EDS_TITLE_MULTI_ICON)
{
    SetDeviceGrid(&m_grid, IDC_EDS_MULTI_ICON_GRID);
    m_grid.m_onIconDoubleClick = [this](int row) { OnIconDoubleClick(row); };
}

CString CEdsSelMultiIconDlg::WorkTablePath() { return EdsWorkTablePath("deviceIconTable.ini"); }

void CEdsSelMultiIconDlg::DoDataExchange(CDataExchange* pDX)
{
    CEdsWizardPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_EDS_COUNT_LINE, m_strCountLine);
}

BOOL CEdsSelMultiIconDlg::OnSetActive()
{
    const BOOL result = CEdsWizardPage::OnSetActive();
    CreateEdsWorkTable(WorkTablePath());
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
    m_devicePaths.clear();
    m_iconPaths.clear();
    const int rows = folder.IsEmpty() ? 0
        : ForEachEdsFile(folder, [this](int row, const CString& path, const CString& vendor, const CString& product) {
              m_grid.AppendRow();
              AddDeviceRow(row, path, vendor, product);
          });
    // The rows' table values in one write each, not one rewrite of the table per value.
    const CString table = WorkTablePath();
    WriteEdsWorkTableRows(table, "device", m_devicePaths);
    WriteEdsWorkTableRows(table, "icon", m_iconPaths);
    return rows;
}

void CEdsSelMultiIconDlg::AddDeviceRow(int row, const CString& path, const CString& vendor, const CString& product)
{
    const CString icon = CEdsInstaller().DefaultIconPath();
    m_grid.SetRowTexts(row, vendor, product);
    m_grid.SetRowIconFile(row, icon);
    const auto at = static_cast<size_t>(row);
    if (m_devicePaths.size() <= at) {
        m_devicePaths.resize(at + 1);
        m_iconPaths.resize(at + 1);
    }
    m_devicePaths[at] = path;
    m_iconPaths[at] = icon;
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
    if (applyTo.GetApplyTo() != 1) {
        m_grid.SetRowIconFile(row, picker.m_strIconPath);
        WriteEdsWorkTable(WorkTablePath(), "icon", row, picker.m_strIconPath);
        return;
    }
    const std::vector<CString> icons(static_cast<size_t>(m_grid.GetRowCount()), picker.m_strIconPath);
    for (int i = 0; i < m_grid.GetRowCount(); ++i)
        m_grid.SetRowIconFile(i, picker.m_strIconPath);
    WriteEdsWorkTableRows(WorkTablePath(), "icon", icons);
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
    installer.HoldRecords();
    const CEdsWorkTableView table(WorkTablePath());
    CStringList skipped;
    CString iconProblem;
    for (int row = 0; row < m_grid.GetRowCount(); ++row) {
        const CString path = table.Read("device", row);
        const CString key = CEdsInstaller::InstallableKey(path);
        CString problem;
        if (key.IsEmpty() || !installer.CopyEds(path, key, problem)) {
            skipped.AddTail(problem.IsEmpty() ? path : problem);
            continue;
        }
        CString number = installer.IconNumberFor(table.Read("icon", row), problem);
        if (number.IsEmpty()) {
            number = "99999";
            if (iconProblem.IsEmpty())
                iconProblem = problem;
        }
        installer.RecordIcon(key, number);
    }
    installer.WriteRecords();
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
