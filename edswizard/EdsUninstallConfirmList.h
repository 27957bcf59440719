// CEdsUninstallConfirmList: the uninstall confirmation page's list: vendor and product of every device to remove.
#pragma once

#include "edswizard/EdsDeviceGrid.h"

class CEdsUninstallConfirmList : public CEdsDeviceGrid {
public:
    CEdsUninstallConfirmList();
};
