// CEdsUninstallGrid: the uninstall page's grid: every installed device with its icon and a box to tick it for removal.
#pragma once

#include "edswizard/EdsDeviceGrid.h"

class CEdsUninstallGrid : public CEdsDeviceGrid {
public:
    CEdsUninstallGrid();

    // Adds the row's Uninstall box, unticked and centred.
    void SetRowCheckBox(int row);
    // A tick records the row in the uninstall table, an untick -1 there.
    int OnCellTypeNotify(int typeIndex, int col, int row, int message, LPARAM param) override;
};
