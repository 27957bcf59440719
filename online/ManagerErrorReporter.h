// The window that reports the communication manager's error replies (the project view): code below the application
// reaches it through this.
#pragma once

#include "win/wintypes.h"

class CManagerErrorReporter {
public:
    virtual ~CManagerErrorReporter() = default;

    // TRUE when the reply is the manager's error reply, which was then shown and took the project offline.
    virtual BOOL ReportManagerError(const BYTE* pReply, int nLength) = 0;

    // The main frame's active view when it reports; null otherwise.
    static CManagerErrorReporter* FromActiveView();
};
