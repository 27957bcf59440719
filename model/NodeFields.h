// The plain members of a node record: identity, connections with their scan-list starts and sizes, timings and
// scan-list state. Apart from the owned station, RTU block and parameter values, so that a copy of them can be kept
// and put back (an upload that does not complete) by plain assignment.
#pragma once

#include "afx/afx.h"

struct CNodeFields {
    int m_nVendorId{};
    int m_nDeviceType{};
    int m_nProductCode{};
    BYTE m_nMajorRev{};
    BYTE m_nMinorRev{};
    BYTE m_bPolled{};
    BYTE m_bStrobed{};
    BYTE m_bCosCyclic{};
    BYTE m_bCyclic{}; // 0 Change of State, 1 Cyclic
    int m_nPollInStart{};
    int m_nPollInSize{};
    int m_nPollOutStart{};
    int m_nPollOutSize{};
    int m_nStrobeInStart{};
    int m_nStrobeInSize{};
    int m_nCosInStart{};
    int m_nCosInSize{};
    int m_nCosOutStart{};
    int m_nCosOutSize{};
    int m_nHeartbeat{};   // ms
    int m_nAckTimeout{};  // ms
    int m_nInhibitTime{}; // ms
    BYTE m_nKeyMask{};    // a set bit leaves that key out of the comparison
    CString m_strName;
    CString m_strIcon;
    BYTE m_bIsScanner{};
    BYTE m_bInScanList{};
    BYTE m_nNodeFlag{};
    BYTE m_nStatus{};
    BYTE m_nOwnerScanner{};
};
