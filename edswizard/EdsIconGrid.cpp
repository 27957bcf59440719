/*
 * Sets up rows 32 high, the height of an icon, and marks a row by its text colour alone.
 */
#include "afx/afx.h"

#include "edswizard/EdsIconGrid.h"

#include "resources/resource.h"

CEdsIconGrid::CEdsIconGrid() : CEdsDeviceGrid(32, {{IDS_EDS_VENDOR_NAME, 170}, {IDS_EDS_PRODUCT_NAME, 200}, {IDS_EDS_ICON, 32}})
{
}

void CEdsIconGrid::SetRowTextColor(int row, COLORREF color)
{
    if (row < 0 || row >= GetRowCount())
        return;
    SetCellTextColor(kEdsVendorCol, row, color);
    SetCellTextColor(kEdsProductCol, row, color);
    RedrawRange(kEdsVendorCol, row, kEdsProductCol, row);
}

COLORREF CEdsIconGrid::GetRowTextColor(int row)
{
    CGridCell cell;
    // SetRowTextColor colours both text cells alike, so the vendor cell can answer for the row.
    GetCellWithDefaults(kEdsVendorCol, row, &cell);
    return cell.GetTextColor();
}
