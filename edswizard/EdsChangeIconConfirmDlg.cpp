/*
 * Shows the icon changes chosen on the change-icon page and records them on Finish. Listing and
 * recording both walk g_changedIconRows, whose index is the row on that page and whose -1 means
 * unchanged, and use the index to read the device's key and icon from the work table. The changes
 * are forgotten on Finish and on Cancel, but kept on Back.
 */
#include "afx/afx.h"

#include "edswizard/EdsChangeIconConfirmDlg.h"

#include "afx/PropertySheet.h"
#include "devices/EdsErrorScope.h"
#include "devices/EdsReader.h"
#include "edswizard/EdsInstaller.h"
#include "edswizard/EdsWizard.h"
#include "edswizard/EdsWorkTable.h"
#include "resources/resource.h"

IMPLEMENT_DYNAMIC(CEdsChangeIconConfirmDlg, CEdsWizardPage)

CEdsChangeIconConfirmDlg::CEdsChangeIconConfirmDlg()
    : CEdsWizardPage(IDD_EDS_CHANGE_ICON_CONFIRM, IDS_EDS_TITLE_CHANGE_CONFIRM, IDC_EDS_TITLE_CHANGE_CONFIRM)
{
    SetDeviceGrid(&m_list, IDC_EDS_ICON_CONFIRM_LIST);
}

BOOL CEdsChangeIconConfirmDlg::OnSetActive()
{
    m_list.m_nRowCount = m_list.GetRowCount();
    m_list.DeleteAllRows();
    m_list.m_nRowCount = FillChangedList();
    SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    return CEdsWizardPage::OnSetActive();
}

int CEdsChangeIconConfirmDlg::FillChangedList()
{
    CEdsErrorScope scope;
    CEdsReader reader;
    const CEdsInstaller installer;
    const CString table = CEdsChangeIconDlg::WorkTablePath();
    int row = 0;
    // i is the row of the change-icon page and row the one listed here: changes in rows 1 and 4
    // appear as rows 0 and 1.
    for (size_t i = 0; i < g_changedIconRows.size(); ++i) {
        if (g_changedIconRows[i] == -1)
            continue;
        const CString key = ReadEdsWorkTable(table, "device", static_cast<int>(i));
        const CString path = installer.EdsFolder() + "\\" + key + ".eds";
        const CString product = reader.GetDeviceValue(path, "ProdName");
        const CString vendor = reader.GetDeviceValue(path, "VendName");
        // The row must exist before its texts can be set.
        m_list.AppendRow();
        m_list.SetRowTexts(row, vendor, product);
        ++row;
    }
    return row;
}

LRESULT CEdsChangeIconConfirmDlg::OnWizardBack()
{
    // The change-icon page keeps its list and marks when it is shown again.
    if (CEdsWizard* pWizard = GetWizard())
        pWizard->m_changeIconDlg.m_bLoaded = 1;
    return IDD_EDS_CHANGE_ICON;
}

BOOL CEdsChangeIconConfirmDlg::OnWizardFinish()
{
    CWaitCursor wait;
    CEdsErrorScope scope;
    const CString table = CEdsChangeIconDlg::WorkTablePath();
    CString notChanged;
    int failures = 0;
    for (size_t i = 0; i < g_changedIconRows.size(); ++i) {
        if (g_changedIconRows[i] == -1)
            continue;
        const CString key = ReadEdsWorkTable(table, "device", static_cast<int>(i));
        const CString icon = ReadEdsWorkTable(table, "icon", static_cast<int>(i));
        CString problem;
        // The key is tested first, so no icon is copied for a device that cannot have a line in
        // the icon table.
        if (!CEdsInstaller::IsTableKey(key)) {
            AfxFormatString1(problem, IDS_EDS_NOT_KEY_NAMED, key + ".eds");
        } else {
            // Each device's choice is its own: an icon from outside chosen for two devices is copied for each.
            CEdsInstaller installer;
            const CString number = installer.IconNumberFor(icon, problem);
            // An empty number means there is no icon to record, and the device's line is left
            // alone.
            if (!number.IsEmpty())
                installer.RecordIcon(key, number);
        }
        // The counter rises for each problem, but only the first five texts are kept: seven
        // failures give five lines and "...".
        if (!problem.IsEmpty() && ++failures <= 5)
            notChanged += "\n" + problem;
    }
    if (failures > 5)
        notChanged += "\n...";
    if (failures > 0) {
        CString text;
        AfxFormatString1(text, IDS_EDS_ICON_NOT_CHANGED, notChanged);
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    }
    ClearRowTable(g_changedIconRows);
    // Finish completes even after failures, since the other devices' icons are already recorded by
    // then.
    return TRUE;
}

void CEdsChangeIconConfirmDlg::OnCancel()
{
    ClearRowTable(g_changedIconRows);
    CEdsWizardPage::OnCancel();
}
