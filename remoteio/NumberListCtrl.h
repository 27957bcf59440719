// The number list: the I/O mapping page's list (1297), the rack, slot and input and output ranges of each module.
#pragma once

#include "remoteio/StationListCtrl.h"

class CNumberListCtrl : public CStationListCtrl {
public:
    void CreateEditors() override;
};
