// The protocol groups that both COM ports of a serial module share.
#pragma once

#include "afx/afx.h"
#include "model/ProtocolGroup.h"

#include <vector>

class CProtocolGroupList {
public:
    CString strName;
    WORD wValue{};
    std::vector<CProtocolGroup> groups;
};
