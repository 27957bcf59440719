/*
 * Lists the installed devices and lets the user pick new icons for them. Filling the grid also
 * writes each row's key and icon number to the work table; a picked icon then replaces the number
 * there with its path, and the row is entered in g_changedIconRows. The confirmation page works
 * from those two alone, so grid rows, work-table rows and that table must keep the same numbering.
 */
#include "afx/afx.h"

#include "edswizard/EdsChangeIconDlg.h"

#include "afx/PropertySheet.h"
#include "edswizard/EdsInstalledRows.h"
#include "edswizard/EdsInstaller.h"
#include "edswizard/EdsWizard.h"
#include "edswizard/EdsWorkTable.h"
#include "edswizard/SelectIconDlg.h"
#include "resources/resource.h"

IMPLEMENT_DYNAMIC(CEdsChangeIconDlg, CEdsWizardPage)

CEdsChangeIconDlg::CEdsChangeIconDlg()
    : CEdsWizardPage(IDD_EDS_CHANGE_ICON, IDS_EDS_TITLE_SPECIFY_ICONS, IDC_EDS_TITLE_CHANGE_ICON)
{
    SetDeviceGrid(&m_grid, IDC_EDS_ICON_GRID);
    EnableFindDevice(2);
    ClearRowTable(g_changedIconRows);
    // The grid is a member of the page, so the captured pointer lasts as long as the callback.
    m_grid.m_onIconDoubleClick = [this](int row) { OnIconDoubleClick(row); };
}

CString CEdsChangeIconDlg::WorkTablePath() { return EdsWorkTablePath("changeIconTable.ini"); }

int CEdsChangeIconDlg::FillFromInstalled()
{
    const CEdsInstaller installer;
    return FillInstalledRows(m_grid, installer.EdsFolder(), WorkTablePath(),
        [this, &installer](CEdsWorkTableRows& table, int row, const CString& path, const CString& vendor,
            const CString& product) {
            const CString key = CEdsInstaller::InstalledKey(path);
            const CString number = installer.RecordedIcon(key);
            AddDeviceRow(row, vendor, product, number);
            // The key ties the row to its device: the confirmation page reads it back by row
            // number.
            table.Set("device", row, key);
            table.Set("icon", row, number);
        });
}

void CEdsChangeIconDlg::AddDeviceRow(int row, const CString& vendor, const CString& product, const CString& number)
{
    m_grid.SetRowTexts(row, vendor, product);
    // An empty number skips the load; that case and a file that fails to load both end with a
    // plain white picture.
    if (number.IsEmpty() || !m_grid.SetRowIconFile(row, CEdsInstaller().IconPath(number)))
        m_grid.SetRowIcon(row, nullptr);
}

void CEdsChangeIconDlg::ResetMarkedRows()
{
    // Only the colour is reset; the entries in g_changedIconRows stay.
    for (int row = 0; row < m_grid.GetRowCount(); ++row)
        if (m_grid.GetRowTextColor(row) == kEdsMarkedRowColor)
            m_grid.SetRowTextColor(row, RGB(0, 0, 0));
}

// The row's entry, work-table value and icon change only with a choice that loads, so without one the row returns
// to its colour and keeps an earlier choice.
void CEdsChangeIconDlg::OnIconDoubleClick(int row)
{
    // The row may already be red from an earlier choice, so its own colour is saved instead of
    // assuming black.
    const COLORREF before = m_grid.GetRowTextColor(row);
    m_grid.SetRowTextColor(row, kEdsMarkedRowColor);
    CSelectIconDlg picker;
    // A cancelled picker ends the test before the icon is touched, and a file that does not load
    // leaves the old picture in the cell.
    if (picker.DoModal() != IDOK || !m_grid.SetRowIconFile(row, picker.m_strIconPath)) {
        m_grid.SetRowTextColor(row, before);
        return;
    }
    // The table must reach this row before it is indexed.
    if (static_cast<int>(g_changedIconRows.size()) < m_grid.GetRowCount())
        SizeRowTable(g_changedIconRows, m_grid.GetRowCount());
    // A value other than -1 marks the row as changed; a choice in row 3 stores 3 in slot 3.
    g_changedIconRows[static_cast<size_t>(row)] = row;
    WriteEdsWorkTable(WorkTablePath(), "icon", row, picker.m_strIconPath);
}

// The list is built afresh unless the confirmation sent the user back to it; a new list starts the search again.
BOOL CEdsChangeIconDlg::OnSetActive()
{
    ShowBackButton(TRUE);
    if (!m_bLoaded) {
        m_grid.m_nRowCount = m_grid.GetRowCount();
        m_grid.DeleteAllRows();
        const int rows = FillFromInstalled();
        m_grid.m_nRowCount = rows;
        // Sized after the fill, when the number of rows is known, to give one slot per row.
        SizeRowTable(g_changedIconRows, rows);
        m_nFindRow = -1;
        m_bFindAtEnd = 0;
    }
    SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return CEdsWizardPage::OnSetActive();
}

// Going back to the choice of operation forgets the icons chosen.
LRESULT CEdsChangeIconDlg::OnWizardBack()
{
    ClearRowTable(g_changedIconRows);
    return IDD_EDS_SEL_OPER;
}

LRESULT CEdsChangeIconDlg::OnWizardNext() { return IDD_EDS_CHANGE_ICON_CONFIRM; }

void CEdsChangeIconDlg::OnCancel()
{
    HideFindDialog();
    ClearRowTable(g_changedIconRows);
    CEdsWizardPage::OnCancel();
}
