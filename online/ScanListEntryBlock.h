// A scan-list entry as the scanners' entry blocks carry it, written by a download and read back by an upload: the
// MAC ID, the device's identity, its connections with their sizes and starts, and its timings. The families place
// the same fields at the same bytes up to the polled sizes; from there a size takes one byte or a word.
#pragma once

#include "online/CommLink.h"
#include "win/wintypes.h"

class CNetworkConfig;
class CNodeConfig;

struct EntryBlockLayout {
    bool wideIoSizes;  // the polled input and output sizes in a word each
    bool wideCosSizes; // the change-of-state / cyclic sizes in a word each
};

inline constexpr EntryBlockLayout kModbusEntryLayout { false, false };
// The command-code family's scanner takes its entries with every size in a word and gives them back with the
// change-of-state sizes in a byte.
inline constexpr EntryBlockLayout kCommandEntryWriteLayout { true, true };
inline constexpr EntryBlockLayout kCommandEntryReadLayout { true, false };

namespace scanlistentry {

// value high byte first at p.
void PutWord(BYTE* p, int value);
// Bytes 3 on of the entry block of the node at nMac (bytes 0 to 2, the sequence, type and entry number, are the
// caller's).
void Write(const CNodeConfig& node, int nMac, const EntryBlockLayout& layout, BYTE* pBlock);
// The connections of an entry block whose byte 0 is reply byte nBlockStart, into node (the identity is the
// placement's).
void Read(const CLinkReply& reply, int nBlockStart, const EntryBlockLayout& layout, CNodeConfig& node);

// Bytes 2 to 12 of the settings block a download writes: the scanner's mode, its timings, the polled sizes and the
// extended baud rate (the command-code family's slave areas follow).
void WriteSettings(const CNetworkConfig& network, BYTE* pBlock);
// The settings an upload reads back (bytes 2 to 13 of the block whose byte 0 is reply byte nBlockStart) into
// network; the count of entries to read, byte 11.
BYTE ReadSettings(const CLinkReply& reply, int nBlockStart, CNetworkConfig& network);

} // namespace scanlistentry
