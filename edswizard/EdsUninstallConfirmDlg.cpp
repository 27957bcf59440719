/*
 * Lists the devices ticked on the uninstall page and removes them on Finish. Both passes walk
 * g_uninstallRows: an entry of -1 is skipped, and the index of any other entry is the key under
 * which that page stored the device's path in the work table. The two must therefore come from the
 * same fill of the uninstall grid. A device loses its EDS file first, then its lines in the file
 * at ConfigPath.
 */
#include "afx/afx.h"

#include "edswizard/EdsUninstallConfirmDlg.h"

#include "afx/PropertySheet.h"
#include "devices/EdsErrorScope.h"
#include "devices/EdsReader.h"
#include "edswizard/EdsInstaller.h"
#include "edswizard/EdsWizard.h"
#include "edswizard/EdsWorkTable.h"
#include "resources/resource.h"
#include "win/fileapi.h"

IMPLEMENT_DYNAMIC(CEdsUninstallConfirmDlg, CEdsWizardPage)

CEdsUninstallConfirmDlg::CEdsUninstallConfirmDlg()
    : CEdsWizardPage(IDD_EDS_UNINSTALL_CONFIRM, IDS_EDS_TITLE_UNINSTALL_CONFIRM, IDC_EDS_TITLE_UNINSTALL_CONFIRM)
{
    SetDeviceGrid(&m_list, IDC_EDS_UNINSTALL_LIST);
}

BOOL CEdsUninstallConfirmDlg::OnSetActive()
{
    m_list.m_nRowCount = m_list.GetRowCount();
    m_list.DeleteAllRows();
    m_list.m_nRowCount = FillMarkedList();
    SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    return CEdsWizardPage::OnSetActive();
}

int CEdsUninstallConfirmDlg::FillMarkedList()
{
    CEdsErrorScope scope;
    CEdsReader reader;
    const CString table = CEdsUninstallDlg::WorkTablePath();
    // Counts list rows apart from table rows: with entries -1, 1, -1, 3 the list gets rows 0 and
    // 1, read from keys 1 and 3.
    int row = 0;
    for (size_t i = 0; i < g_uninstallRows.size(); ++i) {
        if (g_uninstallRows[i] == -1)
            continue;
        const CString path = ReadEdsWorkTable(table, "device", static_cast<int>(i));
        const CString product = reader.GetDeviceValue(path, "ProdName");
        const CString vendor = reader.GetDeviceValue(path, "VendName");
        m_list.AppendRow();
        m_list.SetRowTexts(row, vendor, product, false);
        ++row;
    }
    return row;
}

LRESULT CEdsUninstallConfirmDlg::OnWizardBack()
{
    return IDD_EDS_UNINSTALL;
}

BOOL CEdsUninstallConfirmDlg::OnWizardFinish()
{
    CWaitCursor wait;
    CEdsErrorScope scope;
    const CEdsInstaller installer;
    CEdsReader reader;
    const CString table = CEdsUninstallDlg::WorkTablePath();
    for (size_t i = 0; i < g_uninstallRows.size(); ++i) {
        if (g_uninstallRows[i] == -1)
            continue;
        CString path = ReadEdsWorkTable(table, "device", static_cast<int>(i));
        if (!::DeleteFile(path)) {
            // Taken at once, before another call can overwrite the thread's last error.
            const LONG error = static_cast<LONG>(::GetLastError());
            CFileException failure(CFileException::OsErrorToException(error), error, path);
            CEdsErrorScope::ReportFileError(failure);
            break;
        }
        // Only a key names the device's lines; a file with any other name has none to remove.
        path.TrimRight();
        const CString key = CEdsInstaller::InstalledKey(path);
        if (CEdsInstaller::IsTableKey(key))
            reader.DeleteLinesContaining(installer.ConfigPath(), key);
    }
    // The ticks are dropped after a failed deletion too, so a later pass over the table finds
    // nothing to remove.
    ClearRowTable(g_uninstallRows);
    return TRUE;
}
