// CEdsIconGrid: the change-icon page's grid: every installed device with its icon; a double click on an icon opens the picker.
#pragma once

#include "edswizard/EdsDeviceGrid.h"

// The text colour of a row whose icon was double-clicked in this visit of the page.
constexpr COLORREF kEdsMarkedRowColor = RGB(0xFF, 0, 0);

class CEdsIconGrid : public CEdsDeviceGrid {
public:
    CEdsIconGrid();

    // The text colour of the vendor and product cells of a row; GetRowTextColor answers the vendor cell's, the
    // grid's default text colour when the row sets none.
    void SetRowTextColor(int row, COLORREF color);
    COLORREF GetRowTextColor(int row);
};
