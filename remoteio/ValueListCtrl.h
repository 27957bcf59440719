// The value list: the Rack Information page's list (1222), the slots of a rack with their modules and values.
#pragma once

#include "remoteio/StationListCtrl.h"

class CValueListCtrl : public CStationListCtrl {
public:
    void CreateEditors() override;
};
