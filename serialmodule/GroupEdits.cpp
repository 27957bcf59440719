#include "afx/afx.h"

#include "serialmodule/GroupEdits.h"

namespace scm {

namespace {

using Command = CProtocolCommand;

bool Names(BYTE action, WORD target, int number) { return action == Command::Goto && target == number; }

// A 1-based reference above the removed number k names one place earlier now; 0 and k itself stay.
void MoveDown(WORD& reference, int k)
{
    if (reference > k)
        --reference;
}

} // namespace

int FindGotoReference(const CProtocolGroup& group, int nIndex)
{
    const int number = nIndex + 1;
    for (size_t i = 0; i < group.commands.size(); ++i) {
        const Command& c = group.commands[i];
        if (static_cast<int>(i) == nIndex)
            continue; // a command naming itself does not hold itself
        if (Names(c.nSuccessAction, c.wSuccessGoto, number) || Names(c.nFailAction, c.wFailGoto, number))
            return static_cast<int>(i);
    }
    return -1;
}

void RemoveCommand(CProtocolGroup& group, int nIndex)
{
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= group.commands.size())
        return;
    const bool wasLast = static_cast<size_t>(nIndex) == group.commands.size() - 1;
    group.commands.erase(group.commands.begin() + nIndex);
    for (Command& c : group.commands) {
        MoveDown(c.wSuccessGoto, nIndex + 1);
        MoveDown(c.wFailGoto, nIndex + 1);
    }
    if (wasLast && !group.commands.empty()) {
        Command& last = group.commands.back();
        if (last.nSuccessAction == Command::Next)
            last.nSuccessAction = Command::End;
        if (last.nFailAction == Command::Next)
            last.nFailAction = Command::Abort;
    }
}

int FindPacketReference(const CProtocolGroup& group, BOOL bTx, int nIndex)
{
    for (size_t i = 0; i < group.commands.size(); ++i) {
        const WORD reference = bTx ? group.commands[i].wSendPacket : group.commands[i].wReceivePacket;
        if (reference == nIndex + 1)
            return static_cast<int>(i);
    }
    return -1;
}

void RemovePacket(CProtocolGroup& group, BOOL bTx, int nIndex)
{
    std::vector<CProtocolPacket>& packets = bTx ? group.txPackets : group.rxPackets;
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= packets.size())
        return;
    packets.erase(packets.begin() + nIndex);
    for (Command& c : group.commands)
        MoveDown(bTx ? c.wSendPacket : c.wReceivePacket, nIndex + 1);
}

} // namespace scm
