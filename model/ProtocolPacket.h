// A Tx or Rx packet of a protocol group, built from segments. Plain values: a copy owns its own segments.
#pragma once

#include "afx/afx.h"

#include <vector>

class CPacketSegment {
public:
    BYTE nClass{};
    BYTE nFormat{};
    std::vector<BYTE> data;
};

class CProtocolPacket {
public:
    CString strName;
    std::vector<CPacketSegment> segments;
};
