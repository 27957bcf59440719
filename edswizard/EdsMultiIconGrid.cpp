#include "afx/afx.h"

#include "edswizard/EdsMultiIconGrid.h"

#include "resources/resource.h"

CEdsMultiIconGrid::CEdsMultiIconGrid() : CEdsDeviceGrid(32, {{IDS_EDS_VENDOR_NAME, 170}, {IDS_EDS_PRODUCT_NAME, 200}, {IDS_EDS_ICON, 32}})
{
}

void CEdsMultiIconGrid::OnDClicked(int col, int row, RECT*, POINT*, int)
{
    if (col == kEdsIconCol && row >= 0 && row < GetRowCount() && m_onIconDoubleClick)
        m_onIconDoubleClick(row);
}

int CEdsMultiIconGrid::OnCellTypeNotify(int, int, int, int, LPARAM)
{
    return 1;
}
