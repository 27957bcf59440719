// CEdsIconConfirmList: the change-icon confirmation page's list: vendor and product of every device whose icon changes.
#pragma once

#include "edswizard/EdsDeviceGrid.h"

class CEdsIconConfirmList : public CEdsDeviceGrid {
public:
    CEdsIconConfirmList();
};
