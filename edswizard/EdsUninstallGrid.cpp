/*
 * Shows the installed devices with a check box column and carries the ticks into g_uninstallRows,
 * from which the confirmation page works.
 */
#include "afx/afx.h"

#include "edswizard/EdsUninstallGrid.h"

#include "edswizard/EdsWizard.h"

#include "resources/resource.h"

#include <algorithm>

CEdsUninstallGrid::CEdsUninstallGrid() : CEdsDeviceGrid(32, {{IDS_EDS_VENDOR_NAME, 150}, {IDS_EDS_PRODUCT_NAME, 165}, {IDS_EDS_ICON, 32}, {IDS_EDS_UNINSTALL, 60}})
{
}

void CEdsUninstallGrid::SetRowCheckBox(int row)
{
    if (row < 0 || row >= GetRowCount())
        return;
    CGridCell cell;
    GetCell(kEdsUninstallCol, row, &cell);
    cell.SetCellTypeIndex(kEdsCheckBoxType);
    cell.SetCellTypeStyle(kEdsCheckBoxStyle);
    cell.SetUserValue(0);
    cell.SetNumber(0);
    cell.SetAlignment(kEdsAlignCentre);
    SetCell(kEdsUninstallCol, row, &cell);
}

int CEdsUninstallGrid::OnCellTypeNotify(int typeIndex, int, int row, int, LPARAM param)
{
    if (typeIndex == kEdsCheckBoxType && row >= 0) {
        // A notice for a row beyond the table grows it first: a tick in row 4 of a 10-row grid
        // with an empty table gives 10 entries, 9 of them -1.
        const int needed = std::max(row + 1, GetRowCount());
        if (static_cast<int>(g_uninstallRows.size()) < needed)
            SizeRowTable(g_uninstallRows, needed);
        // Other values of param leave the entry as it is.
        if (param == 1)
            g_uninstallRows[static_cast<size_t>(row)] = row;
        else if (param == 0)
            g_uninstallRows[static_cast<size_t>(row)] = -1;
    }
    return 1;
}
