/*
 * Fills a grid with the installed devices and collects which of them are ticked. OnSetActive
 * rebuilds three things that share one row number: the grid, the work table with the file paths,
 * and g_uninstallRows, which the grid's check boxes write to. The confirmation page reads the last
 * two, so a row must mean the same device in both.
 */
#include "afx/afx.h"

#include "edswizard/EdsUninstallDlg.h"

#include "afx/PropertySheet.h"
#include "edswizard/EdsInstalledRows.h"
#include "edswizard/EdsInstaller.h"
#include "edswizard/EdsWizard.h"
#include "edswizard/EdsWorkTable.h"
#include "resources/resource.h"

IMPLEMENT_DYNAMIC(CEdsUninstallDlg, CEdsWizardPage)

CEdsUninstallDlg::CEdsUninstallDlg()
    : CEdsWizardPage(IDD_EDS_UNINSTALL, IDS_EDS_TITLE_UNINSTALL, IDC_EDS_TITLE_UNINSTALL)
{
    SetDeviceGrid(&m_grid, IDC_EDS_UNINSTALL_GRID);
    EnableFindDevice(1);
    ClearRowTable(g_uninstallRows);
}

CString CEdsUninstallDlg::WorkTablePath() { return EdsWorkTablePath("delDeviceTable.ini"); }

// Every visit lists the EDS folder afresh, every box unticked and the search started again.
BOOL CEdsUninstallDlg::OnSetActive()
{
    ShowBackButton(TRUE);
    // SizeRowTable gives -1 only to rows it adds, so old ticks have to go first: 0, -1, 2 sized to
    // 4 rows would otherwise become 0, -1, 2, -1.
    ClearRowTable(g_uninstallRows);
    m_grid.m_nRowCount = m_grid.GetRowCount();
    m_grid.DeleteAllRows();
    const int rows = FillFromInstalled(CEdsInstaller().EdsFolder() + "\\");
    m_grid.m_nRowCount = rows;
    SizeRowTable(g_uninstallRows, rows);
    m_grid.ClearSelection();
    m_nFindRow = -1;
    m_bFindAtEnd = 0;
    SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return CEdsWizardPage::OnSetActive();
}

int CEdsUninstallDlg::FillFromInstalled(const CString& folder)
{
    CString listed = folder;
    listed.TrimRight('\\');
    return FillInstalledRows(m_grid, listed, WorkTablePath(),
        [this](CEdsWorkTableRows& table, int row, const CString& path, const CString& vendor, const CString& product) {
            AddDeviceRow(row, path, CEdsInstaller::InstalledKey(path), vendor, product);
            // The confirmation page looks the path up again by this row number.
            table.Set("device", row, path);
        });
}

void CEdsUninstallDlg::AddDeviceRow(
    int row, const CString&, const CString& key, const CString& vendor, const CString& product)
{
    const CEdsInstaller installer;
    const CString number = installer.RecordedIcon(key);
    m_grid.SetRowTexts(row, vendor, product);
    // Without a recorded number no icon file is tried.
    if (number.IsEmpty() || !m_grid.SetRowIconFile(row, installer.IconPath(number)))
        m_grid.SetRowIcon(row, nullptr);
    m_grid.SetRowCheckBox(row);
}

LRESULT CEdsUninstallDlg::OnWizardBack()
{
    return IDD_EDS_SEL_OPER;
}

LRESULT CEdsUninstallDlg::OnWizardNext()
{
    return IDD_EDS_UNINSTALL_CONFIRM;
}
