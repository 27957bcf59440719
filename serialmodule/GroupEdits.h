// Inserting and removing commands and packets of a protocol group while its references stay consistent: a command
// that is another command's Goto target and a packet a command sends or receives are not removed; after an insert or
// a removal the references to later commands and packets are renumbered so that they name the same ones.
#pragma once

#include "model/ProtocolGroup.h"

namespace scm {

// The first command (0-based) other than nIndex whose success or fail Goto names command nIndex, -1 none.
int FindGotoReference(const CProtocolGroup& group, int nIndex);
// Removes command nIndex; Goto targets of later commands move down with them. A new last command gets End for a
// Next on success and Abort for a Next on failure.
void RemoveCommand(CProtocolGroup& group, int nIndex);

// The first command (0-based) sending (bTx) or receiving packet nIndex of that list, -1 none.
int FindPacketReference(const CProtocolGroup& group, BOOL bTx, int nIndex);
// Removes packet nIndex of the Tx or Rx list; references to later packets of that list move down with them.
void RemovePacket(CProtocolGroup& group, BOOL bTx, int nIndex);

// Most commands, Tx packets and Rx packets of a group.
constexpr size_t kMaxGroupItems = 1000;

// The command a new Add Item appends with an empty list: Receive, End on success, Abort on failure, time-out 50 ms.
CProtocolCommand DefaultCommand();
// Inserts command at nIndex (0-based, at most the count). Goto targets at or above the new command's number in the
// commands already present move up with them; the inserted command's own targets move too when bRenumberInserted.
void InsertCommand(CProtocolGroup& group, int nIndex, CProtocolCommand command, BOOL bRenumberInserted);
// The clipboard command as a paste among n commands places it: Goto targets beyond n + 1 and the actions its place
// does not offer become End (success) or Abort (fail); as the last command it offers no Next either.
CProtocolCommand PastedCommand(CProtocolCommand command, int n, BOOL bLast);

// "Tx Packet%d" / "Rx Packet%d" with the smallest number from 1 no packet of the list is named (case-sensitive).
CString NewPacketName(const std::vector<CProtocolPacket>& packets, BOOL bTx);
// Where a new packet of the kind goes (0-based index in its list) with packet-list row nRow selected (-1 none; rows
// are the Tx packets, then the Rx packets): after a selected packet of its kind; at the end of its list without a
// selection, and for a Tx packet with an Rx row selected; at the top of the Rx list with a Tx row selected.
int PacketInsertIndex(const CProtocolGroup& group, BOOL bTx, int nRow);
// Inserts packet at nIndex of the Tx or Rx list; references to that place and later move up with them, 0 stays.
void InsertPacket(CProtocolGroup& group, BOOL bTx, int nIndex, CProtocolPacket packet);

} // namespace scm
