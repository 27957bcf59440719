// One node's entry in a scanner's scan list: its connections' enables and where each connection's data lies in the
// scanner's input and output tables (starts are byte positions in those tables, sizes are bytes).
#pragma once

#include "afx/String.h"
#include "win/wintypes.h"

struct CScanListEntry {
    CString strName;
    BYTE nOwnerScanner = 100; // MAC ID of the scanner whose list holds the node; 100 none
    BYTE bPolled = 0;
    BYTE bStrobed = 0;
    BYTE bCosCyclic = 0;
    BYTE bCyclic = 0; // 1 Cyclic, 0 Change of State
    int nPollInStart = 0;
    int nPollInSize = 0;
    int nPollOutStart = 0;
    int nPollOutSize = 0;
    int nStrobeInStart = 0;
    int nStrobeInSize = 0;
    int nCosInStart = 0;
    int nCosInSize = 0;
    int nCosOutStart = 0;
    int nCosOutSize = 0;
};
