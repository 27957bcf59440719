/*
 * Inserts and removes commands and packets of a group and keeps the numbers by which commands
 * refer to them in step. Parameters are 0-based indexes, while stored references are 1-based,
 * hence the + 1 throughout. A removal does not deal with references to the removed item itself;
 * FindGotoReference and FindPacketReference report those and have to be asked beforehand.
 */
#include "afx/afx.h"

#include "serialmodule/GroupEdits.h"

#include <algorithm>

namespace scm {

namespace {

using Command = CProtocolCommand;

// A target counts only while its action is Goto; a number left over from an earlier choice holds
// nothing.
bool Names(BYTE action, WORD target, int number) { return action == Command::Goto && target == number; }

// A 1-based reference above the removed number k names one place earlier now; 0 and k itself stay.
void MoveDown(WORD& reference, int k)
{
    // Removing number 3 turns 5 into 4 and leaves 2 and 3 alone.
    if (reference > k)
        --reference;
}

// A 1-based reference at or above the inserted number k names one place later now; 0 stays.
void MoveUp(WORD& reference, int k)
{
    // Inserting number 3 turns 3 into 4 and leaves 2 alone. The upper bound keeps 65535 from
    // wrapping to 0.
    if (reference != 0 && reference >= k && reference < 0xFFFF)
        ++reference;
}

void MoveTargetsUp(Command& c, int k)
{
    MoveUp(c.wSuccessGoto, k);
    MoveUp(c.wFailGoto, k);
}

} // namespace

// Returns the index of the first other command that jumps to this one, or -1 if there is none.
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
    // Must be determined before the erase, which changes the size.
    const bool wasLast = static_cast<size_t>(nIndex) == group.commands.size() - 1;
    group.commands.erase(group.commands.begin() + nIndex);
    // Targets move whatever the action is, so one that is currently unused still names the same
    // command if Goto is chosen later.
    for (Command& c : group.commands) {
        MoveDown(c.wSuccessGoto, nIndex + 1);
        MoveDown(c.wFailGoto, nIndex + 1);
    }
    // The command that has become last has no successor, so Next turns into End on success and
    // Abort on failure.
    if (wasLast && !group.commands.empty()) {
        Command& last = group.commands.back();
        if (last.nSuccessAction == Command::Next)
            last.nSuccessAction = Command::End;
        if (last.nFailAction == Command::Next)
            last.nFailAction = Command::Abort;
    }
}

// Looks at the reference alone, not at the command's type. Reference 0 never matches a valid
// index, as the number sought is at least 1.
int FindPacketReference(const CProtocolGroup& group, BOOL bTx, int nIndex)
{
    for (size_t i = 0; i < group.commands.size(); ++i) {
        const WORD reference = bTx ? group.commands[i].wSendPacket : group.commands[i].wReceivePacket;
        if (reference == nIndex + 1)
            return static_cast<int>(i);
    }
    return -1;
}

// The targets of 1 and the time-out of 50 are the lowest values the Command Edit dialog accepts.
CProtocolCommand DefaultCommand()
{
    Command c;
    c.nType = Command::Receive;
    c.nSuccessAction = Command::End;
    c.wSuccessGoto = 1;
    c.nFailAction = Command::Abort;
    c.wFailGoto = 1;
    c.wTimeout = 50;
    return c;
}

// An index outside the list is clamped, so a too large one appends. The inserted command's own
// targets move only on request: at index 1, a target of 2 becomes 3 if they were numbered for the
// old list and stays 2 otherwise.
void InsertCommand(CProtocolGroup& group, int nIndex, CProtocolCommand command, BOOL bRenumberInserted)
{
    nIndex = std::clamp(nIndex, 0, static_cast<int>(group.commands.size()));
    for (Command& c : group.commands)
        MoveTargetsUp(c, nIndex + 1);
    if (bRenumberInserted)
        MoveTargetsUp(command, nIndex + 1);
    group.commands.insert(group.commands.begin() + nIndex, command);
}

// Adapts the actions to what the Command Edit lists offer. Targets up to n + 1 are kept: with n =
// 4, Goto 5 stays, while Goto 6 becomes End on success or Abort on failure.
CProtocolCommand PastedCommand(CProtocolCommand c, int n, BOOL bLast)
{
    if ((c.nSuccessAction == Command::Goto && c.wSuccessGoto > n + 1) || c.nSuccessAction == Command::Abort)
        c.nSuccessAction = Command::End;
    if ((c.nFailAction == Command::Goto && c.wFailGoto > n + 1) || c.nFailAction == Command::End)
        c.nFailAction = Command::Abort;
    if (bLast) {
        if (c.nSuccessAction == Command::Next)
            c.nSuccessAction = Command::End;
        if (c.nFailAction == Command::Next)
            c.nFailAction = Command::Abort;
    }
    return c;
}

CString NewPacketName(const std::vector<CProtocolPacket>& packets, BOOL bTx)
{
    // Among n packets one of the numbers 1..n + 1 is free.
    for (size_t number = 1;; ++number) {
        CString name;
        name.Format(bTx ? "Tx Packet%zu" : "Rx Packet%zu", number);
        // With numbers 1 and 3 taken, the result ends in 2: gaps are filled first.
        if (std::none_of(packets.begin(), packets.end(), [&](const CProtocolPacket& p) { return p.strName == name; }))
            return name;
    }
}

// Rows list the Tx packets first, then the Rx packets. With 2 Tx and 3 Rx, row 3 gives Rx index 2,
// just after the selected packet; a row of the other kind gives the nearest end, so row 1 gives Rx
// index 0 and row 4 gives Tx index 2.
int PacketInsertIndex(const CProtocolGroup& group, BOOL bTx, int nRow)
{
    const int tx = static_cast<int>(group.txPackets.size());
    const int rx = static_cast<int>(group.rxPackets.size());
    if (nRow < 0 || nRow >= tx + rx)
        return bTx ? tx : rx;
    if (bTx)
        return nRow < tx ? nRow + 1 : tx;
    return nRow < tx ? 0 : nRow - tx + 1;
}

void InsertPacket(CProtocolGroup& group, BOOL bTx, int nIndex, CProtocolPacket packet)
{
    std::vector<CProtocolPacket>& packets = bTx ? group.txPackets : group.rxPackets;
    nIndex = std::clamp(nIndex, 0, static_cast<int>(packets.size()));
    packets.insert(packets.begin() + nIndex, std::move(packet));
    // Only references of the same direction move, since Tx and Rx packets are numbered separately.
    for (Command& c : group.commands)
        MoveUp(bTx ? c.wSendPacket : c.wReceivePacket, nIndex + 1);
}

// An index outside the list changes nothing. Otherwise later packets move down by one, and so do
// the references to them.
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
