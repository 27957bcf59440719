// CEdsMultiIconGrid: the folder-install page's grid: every EDS file of the folder with the icon it will get.
#pragma once

#include "edswizard/EdsDeviceGrid.h"

#include <functional>

class CEdsMultiIconGrid : public CEdsDeviceGrid {
public:
    CEdsMultiIconGrid();

    // Called for a double click on an icon cell (column 2, a data row); the owning page chooses the new icon.
    std::function<void(int row)> m_onIconDoubleClick;

    void OnDClicked(int col, int row, RECT* pRect, POINT* pPoint, int processed) override;
    int OnCellTypeNotify(int typeIndex, int col, int row, int message, LPARAM param) override;
};
