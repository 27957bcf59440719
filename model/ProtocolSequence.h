// The execute sequence of one COM port in protocol mode: groups in execution order.
#pragma once

#include "afx/afx.h"

#include <vector>

class CSequenceEntry {
public:
    WORD wGroupId{};
    WORD wErrorGroupId{}; // 0 = none
};

class CProtocolSequence {
public:
    CString strName;
    std::vector<CSequenceEntry> entries;
};
