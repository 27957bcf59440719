// The view's link to the communication manager (TessarinViewLink.cpp): the port every request and reply passes
// through, and the connect timer's progress.
#pragma once

#include "online/SerialPort.h"

struct ViewLinkState {
    CSerialPort port;
    int nConnectFailures = 0; // failed ticks of the connect timer
    // What to do once the link is up: 0 nothing, 1 open the Communication Setting dialog, 2 go online or offline.
    int nPendingLinkAction = 0;
    BOOL bManagerConnected = FALSE;
};
