// CEdsIconGrid: the change-icon page's grid: every installed device with its icon; a double click on an icon opens the picker.
#pragma once

#include "edswizard/EdsDeviceGrid.h"

#include <functional>

class CEdsIconGrid : public CEdsDeviceGrid {
public:
    CEdsIconGrid();

    // Called for a double click on an icon cell (column 2, a data row); the owning page chooses the new icon.
    std::function<void(int row)> m_onIconDoubleClick;

    void OnDClicked(int col, int row, RECT* pRect, POINT* pPoint, int processed) override;
    int OnCellTypeNotify(int typeIndex, int col, int row, int message, LPARAM param) override;

    // The text colour of the vendor and product cells of a row; GetRowTextColor answers the vendor cell's, the
    // grid's default text colour when the row sets none.
    void SetRowTextColor(int row, COLORREF color);
    COLORREF GetRowTextColor(int row);
};
