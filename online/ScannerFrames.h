// What the online engine's routines share about the frames they exchange with a PLC and its scanner units: the
// register map of the Modbus-code family, its function codes, where a reply frame keeps its fields, the scanner
// data-block types, and the command-code family's commands. One place, so that going online, transfers and
// explicit messages address the same windows.
#pragma once

#include "online/CommLink.h"
#include "win/wintypes.h"

namespace scannerframes {

// Modbus-code family: a unit's own registers are 500 apart, its request coils one apart (slot added).
inline constexpr int kCommandRegister = 39245;
inline constexpr int kRequestWindow = 39246;
inline constexpr int kReplyWindow = 38996;
inline constexpr int kRequestCoil = 45072;
inline constexpr int kUnitStride = 500;
inline constexpr int kRunCoil = 3120;
inline constexpr int kCoilValueOn = 0xFF00;
// The reply window is read 20 registers at a time.
inline constexpr int kReplyBlockWords = 20;
inline constexpr int kReplyBlockBytes = 2 * kReplyBlockWords;

// Modbus-code function codes; a reply with the exception bit set refuses its request.
inline constexpr BYTE kReadCoils = 1;
inline constexpr BYTE kReadRegisters = 3;
inline constexpr BYTE kWriteCoil = 5;
inline constexpr BYTE kWriteRegister = 6;
inline constexpr BYTE kWriteRegisters = 16;
inline constexpr BYTE kExceptionBit = 0x80;

// A Modbus-code reply frame: station, function, then the data (the reply block) from byte 5.
inline constexpr int kStationByte = 2;
inline constexpr int kFunctionByte = 3;
inline constexpr int kExceptionCodeByte = 4;
inline constexpr int kBlockStart = 5;
// Byte k (the word at k, high byte first) of a Modbus-code reply's block, or CLinkReply::kMissing where it did not
// arrive; WholeBlock: every byte of the block arrived.
inline int BlockByte(const CLinkReply& reply, int k) { return reply.Byte(kBlockStart + k); }
inline int BlockWord(const CLinkReply& reply, int k) { return reply.Word(kBlockStart + k); }
inline bool WholeBlock(const CLinkReply& reply) { return reply.Has(kBlockStart + kReplyBlockBytes - 1); }

// Scanner data blocks: byte 0 the request sequence, byte 1 the type.
inline constexpr BYTE kEntryBlock = 100;
inline constexpr BYTE kEntryReadBlock = 101;
inline constexpr BYTE kSettingsBlock = 102;
inline constexpr BYTE kSettingsReadBlock = 103;
inline constexpr BYTE kIdentityBlock = 104;
inline constexpr BYTE kCrcProbeBlock = 105;
inline constexpr BYTE kExplicitBlock = 112;

// Command-code family: words written to and read from a scanner through the PLC (data area 5: word 0 the status,
// the block from word 1). A reply frame: station, command, error code, and the words read from byte 11.
inline constexpr int kWriteWords = 0x4253;
inline constexpr int kReadWords = 0x4254;
inline constexpr int kModuleTable = 0x4255;
inline constexpr int kErrorReplyBit = 0x8000;
inline constexpr BYTE kDataArea = 5;
inline constexpr int kRequestArea = 1;
inline constexpr int kCommandByte = 3;
inline constexpr int kErrorCodeByte = 5;
inline constexpr int kWordsStart = 11;

inline constexpr int kLastNode = 63;

// A reply answers the request when it names the station asked (system channel, interface type 1), or comes over
// Ethernet (2), whose replies are not compared; any other is sent again.
inline bool IsRequestedStation(int nInterfaceType, int nStation, int nReplyStation)
{
    return nInterfaceType == 2 || (nInterfaceType == 1 && nReplyStation == nStation);
}

} // namespace scannerframes
