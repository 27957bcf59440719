// Segments of the serial module's protocol packets: what their class, format and data bytes hold, the values a new
// segment starts with, and the texts that show a segment and a packet. The download sends the bytes unchanged; the
// editor evaluates nothing they describe.
#pragma once

#include "afx/afx.h"
#include "model/ProtocolPacket.h"
#include "model/SerialModuleConfig.h"

#include <vector>

namespace scm {

enum SegmentClass : BYTE {
    MessageConstant = 1,
    MessageVariable = 2,
    AddressConstant = 3,
    AddressVariable = 4,
    LengthSegment = 5,
    ChecksumSegment = 6,
};

// Formats of a constant segment.
enum ConstantFormat : BYTE { ConstantHex = 1, ConstantAscii = 2, ConstantControlCode = 3 };

// Where a variable segment's value or length comes from (the low four bits of data bytes 0 and 7).
enum RegisterSource : BYTE {
    Constant = 1,
    ReadI1 = 3,
    ReadI2 = 4,
    ReadO1 = 5,
    ReadO2 = 6,
    ReadD = 7,
    WriteI1 = 10,
    WriteI2 = 11,
    WriteD = 12,
    Wildcard = 13,
};

// The checksum's kind, the high four bits of a checksum segment's format.
enum ChecksumKind : BYTE {
    Lrc = 1,
    Lrc2 = 2,
    CrcCcitt = 3,
    Crc16 = 4,
    Sum1Byte = 5,
    Sum2Bytes = 6,
    Sum1s1Byte = 7,
    Sum1s2Bytes = 8,
    Sum2s1Byte = 9,
    Sum2s2Bytes = 10,
};

// Data bytes of a variable segment.
enum VariableByte {
    kValueSource = 0,
    kValueRegister = 1, // and 2, low byte first
    kLengthSource = 7,
    kLengthRegister = 8, // and 9
    kLengthConstant = 12, // and 13
    kVariableBytes = 14,
};

constexpr int kMaxSegments = 32;
constexpr int kMaxConstantBytes = 32;
constexpr int kControlCodeEntries = 33;

struct SegmentTexts {
    CString strClass;
    CString strFormat;
    CString strView;
};

// The class, format and view texts of a segment (all empty for none or an unknown class). D registers are shown
// with the configuration's ranges and addressing flag. Reads only the data bytes present; a missing byte counts 0.
SegmentTexts FormatSegmentView(const CPacketSegment* pSegment, const CSerialModuleConfig& config);

// The segments' view texts joined by " + ".
CString PacketViewText(const CProtocolPacket& packet, const CSerialModuleConfig& config);

// The segment the packet editor starts a new one of this class with; nSegmentsBefore counts the packet's segments.
CPacketSegment NewSegment(BYTE nClass, int nSegmentsBefore);

// The 16-bit value of data bytes at and after nByte, low byte first; a missing byte counts 0.
WORD DataWord(const CPacketSegment& segment, size_t nByte);
// Sets the data bytes at and after nByte, low byte first, growing the data when it is shorter.
void SetDataWord(CPacketSegment& segment, size_t nByte, WORD wValue);

// The segment-list edits of the packet editor. A checksum covers segments before it: after its own move it covers
// every one of them; after other segments move or go, its range stays while it lies within them, else it is reset to
// all of them. Each returns FALSE when it changed nothing (no such row, first or last row, a checksum at No. 1 or 2
// moved up).
int FindChecksum(const CProtocolPacket& packet); // position of the first checksum, -1 none
BOOL MoveSegmentUp(CProtocolPacket& packet, int nPosition);
BOOL MoveSegmentDown(CProtocolPacket& packet, int nPosition);
BOOL DeleteSegment(CProtocolPacket& packet, int nPosition);
// FALSE when the packet's checksum has no segment before it to cover: such a packet is refused on OK.
BOOL ChecksumHasCover(const CProtocolPacket& packet);

// TRUE for the checksum kinds with a 16-bit initial value (CRC-CCITT, CRC-16 and the three two-byte sums).
BOOL ChecksumKindIsTwoBytes(int nKind);
// The list texts of the checksum kinds 1 to 10.
extern const char* const kChecksumKindNames[10];

// The control-code picker entry of a code: "STX(0x02)", "DEL(0x7F)"; "NULL(0x00)" for a byte without an entry.
CString ControlCodeName(BYTE nCode);
// The code of a picker entry: 0 to 31 as they are, 32 gives 0x7F, any other 0.
BYTE ControlCodeFromPickerIndex(int nIndex);

// Constant bytes as text, each byte the character of the same code (0x00 to 0xFF), and back: characters above
// U+00FF and malformed sequences are dropped, never decoded into other bytes.
CString BytesToText(const std::vector<BYTE>& bytes);
std::vector<BYTE> TextToBytes(const CString& text);

} // namespace scm
