/*
 * Lists a folder's EDS files with an icon for each and installs them on Finish. OnSetActive makes
 * a new work table, and FillFromFolder then fills the grid and the table in the same row order.
 * OnIconDoubleClick changes an icon in both. OnWizardFinish takes its paths and icons from the
 * table and only the row count from the grid, so a row number must mean the same device in both,
 * and a change shown in the grid alone would not be installed.
 */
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
#include "win/fileapi.h"

#include <algorithm>
#include <vector>

IMPLEMENT_DYNAMIC(CEdsSelMultiIconDlg, CEdsWizardPage)

namespace {

// Whether the device of an identity key is installed: its EDS file lies in the EDS folder.
bool IsInstalled(const CEdsInstaller& installer, const CString& key)
{
    // The key is tested first, as an empty one would make this look for a file named just ".eds".
    return !key.IsEmpty()
        && ::GetFileAttributes(installer.EdsFolder() + "\\" + key + ".eds") != INVALID_FILE_ATTRIBUTES;
}

// The icon an installed device shows, so that installing it again keeps it; empty for any other device.
CString InstalledIcon(const CEdsInstaller& installer, const CString& edsPath)
{
    const CString key = CEdsInstaller::InstallableKey(edsPath);
    if (!IsInstalled(installer, key))
        return CString();
    const CString number = installer.RecordedIcon(key);
    if (number.IsEmpty())
        return CString();
    const CString icon = installer.IconPath(number);
    // A recorded number whose icon file is gone counts as no icon, so the row keeps the default.
    return ::GetFileAttributes(icon) != INVALID_FILE_ATTRIBUTES ? icon : CString();
}

// The first five texts, one a line, and "..." for more.
CString ListedNames(const CStringList& names, CString& count)
{
    CString text;
    int shown = 0;
    // Seven names give five lines and "...", with count "7"; exactly five give no "...".
    for (POSITION pos = names.GetHeadPosition(); pos && shown < 5; ++shown)
        text += names.GetNext(pos) + "\n";
    if (names.GetCount() > 5)
        text += "...";
    count.Format("%d", static_cast<int>(names.GetCount()));
    return text;
}

} // namespace

CEdsSelMultiIconDlg::CEdsSelMultiIconDlg()
    : CEdsWizardPage(IDD_EDS_SEL_MULTI_ICON, IDS_EDS_TITLE_SPECIFY_ICONS, IDC_EDS_TITLE_MULTI_ICON)
{
    SetDeviceGrid(&m_grid, IDC_EDS_MULTI_ICON_GRID);
    // The callback holds this page's address; the grid is a member, so it does not outlive the
    // page.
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
    // The table is made anew before FillFromFolder writes to it, so rows of an earlier folder
    // cannot reach Finish.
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
    // The page can be shown again with a shorter folder, and leftover entries would be written as
    // extra rows.
    m_devicePaths.clear();
    m_iconPaths.clear();
    const CEdsInstaller installer;
    const int rows = folder.IsEmpty() ? 0
        : ForEachEdsFile(folder, [&](int row, const CString& path, const CString& vendor, const CString& product) {
              m_grid.AppendRow();
              AddDeviceRow(row, path, vendor, product);
              // A device installed before keeps its icon unless another is chosen.
              const CString icon = InstalledIcon(installer, path);
              // AddDeviceRow has already put in the default icon and sized m_iconPaths for this
              // row, so the entry can be replaced by index.
              if (!icon.IsEmpty()) {
                  m_grid.SetRowIconFile(row, icon);
                  m_iconPaths[static_cast<size_t>(row)] = icon;
              }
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
    // Both vectors grow together, keeping one entry per row: row 3 with three entries resizes them
    // to four.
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
    // Before the window exists only the string is set; DoDataExchange carries it to the control
    // later.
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
    // Only the answer 1 means every row; any other value changes just the row that was clicked.
    if (applyTo.GetApplyTo() != 1) {
        m_grid.SetRowIconFile(row, picker.m_strIconPath);
        WriteEdsWorkTable(WorkTablePath(), "icon", row, picker.m_strIconPath);
        return;
    }
    // One entry per grid row lets the whole "icon" column be written in a single call.
    const std::vector<CString> icons(static_cast<size_t>(m_grid.GetRowCount()), picker.m_strIconPath);
    for (int i = 0; i < m_grid.GetRowCount(); ++i)
        m_grid.SetRowIconFile(i, picker.m_strIconPath);
    WriteEdsWorkTableRows(WorkTablePath(), "icon", icons);
}

LRESULT CEdsSelMultiIconDlg::OnWizardBack() { return BackToFilePage(1); }

BOOL CEdsSelMultiIconDlg::OnWizardFinish()
{
    CEdsErrorScope scope;
    CEdsInstaller installer;
    // From here RecordIcon only collects lines; WriteRecords below must run to put them into the
    // table.
    installer.HoldRecords();
    const CEdsWorkTableView table(WorkTablePath());
    // Devices installed before Finish: one question for all of them before anything is copied.
    std::vector<bool> installed(static_cast<size_t>(std::max(0, m_grid.GetRowCount())));
    CStringList installedNames;
    for (int row = 0; row < m_grid.GetRowCount(); ++row) {
        const CString path = table.Read("device", row);
        // The flags are settled before the first copy. Tested during the copying, the second of
        // two files with the same key would count as installed because of the first.
        installed[static_cast<size_t>(row)] = IsInstalled(installer, CEdsInstaller::InstallableKey(path));
        if (installed[static_cast<size_t>(row)])
            installedNames.AddTail(path);
    }
    bool reinstall = true;
    if (!installedNames.IsEmpty()) {
        CString count;
        const CString names = ListedNames(installedNames, count);
        CString question;
        AfxFormatString2(question, IDS_EDS_ALREADY_INSTALLED, count, names);
        const int answer = AfxMessageBox(question, MB_YESNOCANCEL | MB_ICONQUESTION);
        // Nothing has been copied or recorded yet, so Cancel leaves the program folder unchanged.
        if (answer == IDCANCEL)
            return FALSE;
        // No still installs the new devices; it only skips the rows flagged above.
        reinstall = answer == IDYES;
    }
    CWaitCursor wait;
    CStringList skipped;
    CString iconProblem;
    for (int row = 0; row < m_grid.GetRowCount(); ++row) {
        if (installed[static_cast<size_t>(row)] && !reinstall)
            continue;
        const CString path = table.Read("device", row);
        const CString key = CEdsInstaller::InstallableKey(path);
        CString problem;
        // An empty key stops the test before CopyEds, so problem stays empty and the path itself
        // is listed; a failed copy lists its cause instead.
        if (key.IsEmpty() || !installer.CopyEds(path, key, problem)) {
            skipped.AddTail(problem.IsEmpty() ? path : problem);
            continue;
        }
        // The icon comes after the EDS copy, so a skipped device leaves no unneeded icon in the
        // library.
        CString number = installer.IconNumberFor(table.Read("icon", row), problem);
        if (number.IsEmpty()) {
            // The device is already copied, so it still gets a line, with the default icon's
            // number.
            number = "99999";
            // Only the first icon failure is kept for the summary, however many rows fail.
            if (iconProblem.IsEmpty())
                iconProblem = problem;
        }
        installer.RecordIcon(key, number);
    }
    // The table is written before the summary box opens, so the records do not wait for the user
    // to close it.
    installer.WriteRecords();
    CString summary;
    if (!skipped.IsEmpty()) {
        CString count;
        const CString names = ListedNames(skipped, count);
        AfxFormatString2(summary, IDS_EDS_FOLDER_SKIPPED, count, names);
    }
    if (!iconProblem.IsEmpty()) {
        CString text;
        AfxFormatString1(text, IDS_EDS_ICON_NOT_COPIED, iconProblem);
        // When devices were skipped as well, both messages share one box, separated by a line
        // break.
        summary += summary.IsEmpty() ? text : "\n" + text;
    }
    if (!summary.IsEmpty())
        AfxMessageBox(summary, MB_OK | MB_ICONEXCLAMATION);
    return TRUE;
}
