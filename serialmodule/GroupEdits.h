// Removing commands and packets of a protocol group while its references stay consistent: a command that is another
// command's Goto target and a packet a command sends or receives are not removed; after a removal the references to
// later commands and packets are renumbered so that they name the same ones.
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

} // namespace scm
