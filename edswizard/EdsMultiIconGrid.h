// CEdsMultiIconGrid: the folder-install page's grid: every EDS file of the folder with the icon it will get.
#pragma once

#include "edswizard/EdsDeviceGrid.h"

class CEdsMultiIconGrid : public CEdsDeviceGrid {
public:
    CEdsMultiIconGrid();
};
