// The project document.
#pragma once

#include "afx/afx.h"
#include "model/NetworkConfig.h"

class CTessarinDoc {
public:
    // Fills a newly constructed network with its defaults; null changes nothing. Always 0.
    static int InitNetworkDefaults(CNetworkConfig* pNetwork);
    // Empties a station as a new network has it. FALSE for a null station.
    static int ClearRemoteIoStation(CRemoteIoStation* pStation);
};
