// A protocol group of the serial module: its commands and the Tx and Rx packets they name.
#pragma once

#include "afx/afx.h"
#include "model/ProtocolPacket.h"

#include <vector>

// One command of a group; the download image copies it byte for byte, so its layout is fixed at 20 bytes.
class CProtocolCommand {
public:
    enum Type : BYTE { Send = 0, Receive = 1, SendReceive = 2 };
    enum Action : BYTE { Next = 0, Goto = 1, End = 2, Abort = 3 };

    BYTE nType{};
    BYTE nRetry{};
    BYTE nRepeat{};
    BYTE nSpare{}; // kept with the command
    WORD wSendPacket{};    // 1-based Tx packet of the group, 0 none
    WORD wReceivePacket{}; // 1-based Rx packet of the group, 0 none
    BYTE nSuccessAction{};
    WORD wSuccessGoto{};
    BYTE nFailAction{};
    WORD wFailGoto{};
    WORD wSendWait{}; // ms
    WORD wTimeout{};  // ms
};
static_assert(sizeof(CProtocolCommand) == 20);

class CProtocolGroup {
public:
    CString strName;
    WORD wId{}; // 1..1000
    WORD wValue{};
    std::vector<CProtocolCommand> commands;
    std::vector<CProtocolPacket> txPackets;
    std::vector<CProtocolPacket> rxPackets;
};
