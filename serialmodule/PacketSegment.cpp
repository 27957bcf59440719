/*
 * Turns segment bytes into display text, gives new segments their starting bytes, and carries out
 * the moves and deletions of the packet editor. Formatting branches on nClass and then on nFormat,
 * and the fixed fields of a variable segment are read through DataByte, so short data shows as
 * zeros. Each move or deletion ends by adjusting the first checksum's range, because that range
 * names segments by position and the positions shift. The conversions at the end carry constant
 * bytes to UTF-8 text and back. No function keeps state between calls.
 */
#include "afx/afx.h"

#include "serialmodule/PacketSegment.h"

#include "serialmodule/ScmAddress.h"

#include <algorithm>
#include <utility>

namespace scm {

namespace {

// Indexed by the code itself, so the order is fixed: entry 2 is STX for 0x02. DEL lies outside the
// table and is handled in ControlShortName.
constexpr const char* kControlNames[32] = { "NULL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS", "HT", "LF",
    "VT", "FF", "CR", "SO", "SI", "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB", "CAN", "EM", "SUB", "ESC", "FS",
    "GS", "RS", "US" };

// Indexed by the checksum kind, with an empty entry for the unused kind 0; kChecksumKindNames has
// no such entry and is one lower.
constexpr const char* kChecksumViews[11] = { "", "<Checksum-LRC>", "<Checksum-LRC2>", "<Checksum-CRC-CCITT>",
    "<Checksum-CRC-16>", "<Checksum-SUM(1Byte)>", "<Checksum-SUM(2Byte)>", "<Checksum-SUM1(1Byte)>",
    "<Checksum-SUM1(2Byte)>", "<Checksum-SUM2(1Byte)>", "<Checksum-SUM2(2Byte)>" };

BYTE DataByte(const CPacketSegment& segment, size_t nByte)
{
    return nByte < segment.data.size() ? segment.data[nByte] : 0;
}

// The short name of a control code: "STX", "DEL"; "NULL" for a byte without a name.
const char* ControlShortName(BYTE nCode)
{
    if (nCode < 32)
        return kControlNames[nCode];
    return nCode == 0x7F ? "DEL" : kControlNames[0];
}

// The text of a register source, with R or W for its direction. For D registers nRegister is added
// to the start of the output range when reading and of the input range when writing, and the label
// says whether the sum is an absolute address or an offset. A source not listed, Constant
// included, gives an empty text.
CString RegisterText(const CSerialModuleConfig& config, BYTE nSource, int nRegister)
{
    CString text;
    switch (nSource) {
    case ReadI1: text.Format("R(I1[%d])", nRegister); break;
    case ReadI2: text.Format("R(I2[%d])", nRegister); break;
    case ReadO1: text.Format("R(O1[%d])", nRegister); break;
    case ReadO2: text.Format("R(O2[%d])", nRegister); break;
    case ReadD:
        text.Format(config.bAbsoluteAddressing ? "R(D[%d])" : "R(D[offset%d])",
            ShownStart(config, Area::Output) + nRegister);
        break;
    case WriteI1: text.Format("W(I1[%d])", nRegister); break;
    case WriteI2: text.Format("W(I2[%d])", nRegister); break;
    case WriteD:
        text.Format(config.bAbsoluteAddressing ? "W(D[%d])" : "W(D[offset%d])",
            ShownStart(config, Area::Input) + nRegister);
        break;
    case Wildcard: text = "*"; break;
    default: break;
    }
    return text;
}

// The same data reads differently by format: the bytes 0x02 0x41 appear as [0241] in hex, while as
// a control code only the first byte counts and gives STX.
void FormatConstant(const CPacketSegment& s, SegmentTexts& texts)
{
    texts.strClass = s.nClass == MessageConstant ? "Message const" : "Address const";
    switch (s.nFormat) {
    case ConstantHex:
        texts.strFormat = "Hex";
        texts.strView = "[";
        for (BYTE b : s.data) {
            CString digits;
            digits.Format("%02X", b);
            texts.strView += digits;
        }
        texts.strView += "]";
        break;
    case ConstantAscii:
        texts.strFormat = "ASCII";
        texts.strView = "\"" + BytesToText(s.data) + "\"";
        break;
    case ConstantControlCode:
        texts.strFormat = "Control Code";
        if (!s.data.empty())
            texts.strView = ControlShortName(s.data[0]);
        break;
    default: break;
    }
}

// Builds "prefix(value, length)". The defaults of NewSegment have format 0, source ReadD and
// constant length 1, so they show as (R(D[n]), 1) under absolute addressing, n being the start of
// the output range. A format above 5 leaves format text and prefix empty.
void FormatVariable(const CPacketSegment& s, const CSerialModuleConfig& config, SegmentTexts& texts)
{
    static constexpr const char* kFormats[6] = { "NULL", "Hex", "ASCII", "NULL", "Hex", "ASCII" };
    static constexpr const char* kPrefixes[6] = { "", "#", "$", "!", "#!", "$!" };
    texts.strClass = s.nClass == MessageVariable ? "Message variable" : "Address variable";
    CString prefix;
    if (s.nFormat <= 5) {
        texts.strFormat = kFormats[s.nFormat];
        prefix = kPrefixes[s.nFormat];
    }
    const CString value
        = RegisterText(config, DataByte(s, kValueSource) & 0x0F, DataWord(s, kValueRegister));
    // The source decides which bytes hold the length: 12 and 13 for a constant, 8 and 9 for a
    // register. A write source is not accepted here and leaves the length blank.
    const BYTE lengthSource = DataByte(s, kLengthSource) & 0x0F;
    CString length;
    if (lengthSource == Constant)
        length.Format("%d", DataWord(s, kLengthConstant));
    else if ((lengthSource >= ReadI1 && lengthSource <= ReadD) || lengthSource == Wildcard)
        length = RegisterText(config, lengthSource, DataWord(s, kLengthRegister));
    texts.strView = prefix + "(" + value + ", " + length + ")";
}

// Takes the low four bits of a format. Values 3 and 4 count as Hex and ASCII for a checksum only;
// a length segment shows no format for them.
CString RepresentationText(BYTE nLow, bool bReversible)
{
    if (nLow == 1 || (bReversible && nLow == 3))
        return "Hex";
    if (nLow == 2 || (bReversible && nLow == 4))
        return "ASCII";
    return CString();
}

} // namespace

// The bytes 0x34 0x12 give 0x1234.
WORD DataWord(const CPacketSegment& segment, size_t nByte)
{
    return static_cast<WORD>(DataByte(segment, nByte) | DataByte(segment, nByte + 1) << 8);
}

void SetDataWord(CPacketSegment& segment, size_t nByte, WORD wValue)
{
    // Bytes added in between are 0: writing at byte 12 of empty data leaves 14 bytes.
    if (segment.data.size() < nByte + 2)
        segment.data.resize(nByte + 2, 0);
    segment.data[nByte] = static_cast<BYTE>(wValue & 0xFF);
    segment.data[nByte + 1] = static_cast<BYTE>(wValue >> 8);
}

SegmentTexts FormatSegmentView(const CPacketSegment* pSegment, const CSerialModuleConfig& config)
{
    SegmentTexts texts;
    if (pSegment == nullptr)
        return texts;
    const CPacketSegment& s = *pSegment;
    switch (s.nClass) {
    case MessageConstant:
    case AddressConstant:
        FormatConstant(s, texts);
        break;
    case MessageVariable:
    case AddressVariable:
        FormatVariable(s, config, texts);
        break;
    case LengthSegment:
        texts.strClass = "Length";
        texts.strFormat = RepresentationText(s.nFormat & 0x0F, false);
        texts.strView = "<Length>";
        break;
    case ChecksumSegment: {
        texts.strClass = "Checksum";
        texts.strFormat = RepresentationText(s.nFormat & 0x0F, true);
        // Four bits can hold up to 15 but the table ends at 10, so the test keeps the index inside
        // it. Format 0x41 is kind 4, CRC-16, shown as Hex.
        const int kind = s.nFormat >> 4;
        if (kind <= Sum2s2Bytes)
            texts.strView = kChecksumViews[kind];
        break;
    }
    default: break;
    }
    return texts;
}

CString PacketViewText(const CProtocolPacket& packet, const CSerialModuleConfig& config)
{
    CString text;
    for (size_t i = 0; i < packet.segments.size(); ++i) {
        if (i > 0)
            text += " + ";
        // A segment of unknown class adds an empty text but keeps its separator.
        text += FormatSegmentView(&packet.segments[i], config).strView;
    }
    return text;
}

CPacketSegment NewSegment(BYTE nClass, int nSegmentsBefore)
{
    CPacketSegment s;
    s.nClass = nClass;
    switch (nClass) {
    case MessageConstant:
    case AddressConstant:
        s.nFormat = ConstantHex;
        break;
    case MessageVariable:
    case AddressVariable:
        s.nFormat = 0;
        // The positions follow VariableByte: the value comes from D register 0, and the length is
        // the constant 1 in bytes 12 and 13, low byte first.
        s.data = { ReadD, 0, 0, 0, 0, 0, 0, Constant, 0, 0, 0, 0, 1, 0 };
        break;
    case LengthSegment:
        s.nFormat = 0x11;
        s.data = { 0, 0 };
        break;
    case ChecksumSegment:
        s.nFormat = 0x11;
        // The range counts segments from 1, so the number of segments before the checksum is also
        // its last covered one.
        s.data = { 1, static_cast<BYTE>(nSegmentsBefore), 0, 0 };
        break;
    default: break;
    }
    return s;
}

// The zero-based position returned equals the number of segments before the checksum, and the
// callers use it as the upper limit of the range.
int FindChecksum(const CProtocolPacket& packet)
{
    for (size_t i = 0; i < packet.segments.size(); ++i)
        if (packet.segments[i].nClass == ChecksumSegment)
            return static_cast<int>(i);
    return -1;
}

namespace {

// A checksum at position i covers 1..i: its own range set anew, or an older one kept while it still fits.
void SetChecksumRange(CPacketSegment& checksum, int nBefore, bool bKeepValid)
{
    if (checksum.data.size() < 2 || nBefore < 1)
        return; // short data is never written past; with nothing before it OK is refused instead
    const int first = checksum.data[0];
    const int last = checksum.data[1];
    // With 3 segments before it, a range of 2 to 3 is kept, while 2 to 4 becomes 1 to 3.
    if (bKeepValid && first >= 1 && first <= last && last <= nBefore)
        return;
    checksum.data[0] = 1;
    // The end of the range is a single byte, so it is capped at 255.
    checksum.data[1] = static_cast<BYTE>(std::min(nBefore, 255));
}

void RepairChecksum(CProtocolPacket& packet)
{
    const int i = FindChecksum(packet);
    if (i >= 0)
        SetChecksumRange(packet.segments[static_cast<size_t>(i)], i, true);
}

// Swaps two neighbours whose positions the caller has already checked. A checksum at position 3
// that moves up itself gets the range 1 to 2. If instead the segment before it moves down past it,
// the checksum lands on position 2 as well, but a range of 1 to 1 is kept because it still fits.
BOOL MoveSegment(CProtocolPacket& packet, int nFrom, int nTo)
{
    std::vector<CPacketSegment>& segments = packet.segments;
    std::swap(segments[static_cast<size_t>(nFrom)], segments[static_cast<size_t>(nTo)]);
    CPacketSegment& moved = segments[static_cast<size_t>(nTo)];
    if (moved.nClass == ChecksumSegment && FindChecksum(packet) == nTo)
        SetChecksumRange(moved, nTo, false);
    else
        RepairChecksum(packet);
    return TRUE;
}

} // namespace

BOOL MoveSegmentUp(CProtocolPacket& packet, int nPosition)
{
    const int count = static_cast<int>(packet.segments.size());
    if (nPosition < 1 || nPosition >= count)
        return FALSE;
    // From position 1 the checksum would become the first segment, with nothing left to cover.
    if (packet.segments[static_cast<size_t>(nPosition)].nClass == ChecksumSegment && nPosition <= 1)
        return FALSE;
    return MoveSegment(packet, nPosition, nPosition - 1);
}

BOOL MoveSegmentDown(CProtocolPacket& packet, int nPosition)
{
    const int count = static_cast<int>(packet.segments.size());
    if (nPosition < 0 || nPosition + 1 >= count)
        return FALSE;
    return MoveSegment(packet, nPosition, nPosition + 1);
}

BOOL DeleteSegment(CProtocolPacket& packet, int nPosition)
{
    if (nPosition < 0 || nPosition >= static_cast<int>(packet.segments.size()))
        return FALSE;
    packet.segments.erase(packet.segments.begin() + nPosition);
    // With a checksum at position 3 covering 1 to 3, deleting an earlier segment puts it at
    // position 2 and the range becomes 1 to 2. If the only checksum was deleted, this does
    // nothing.
    RepairChecksum(packet);
    return TRUE;
}

// Only position 0 fails; a packet without a checksum gives -1 and passes.
BOOL ChecksumHasCover(const CProtocolPacket& packet) { return FindChecksum(packet) != 0; }

// Indexed by kind minus 1: CRC-16 is kind 4 and entry 3.
const char* const kChecksumKindNames[10] = { "LRC", "LRC 2's", "CRC-CCITT", "CRC-16", "SUM(1Byte)", "SUM(2Bytes)",
    "SUM 1's(1Byte)", "SUM 1's(2Bytes)", "SUM 2's(1Byte)", "SUM 2's(2Bytes)" };

BOOL ChecksumKindIsTwoBytes(int nKind)
{
    return nKind == CrcCcitt || nKind == Crc16 || nKind == Sum2Bytes || nKind == Sum1s2Bytes || nKind == Sum2s2Bytes;
}

CString ControlCodeName(BYTE nCode)
{
    CString text;
    // The code is replaced together with the name so that both agree: 0x41 gives NULL(0x00), not
    // NULL(0x41).
    const BYTE code = nCode < 32 || nCode == 0x7F ? nCode : 0;
    text.Format("%s(0x%02X)", ControlShortName(code), code);
    return text;
}

// An index of -1, which Windows list controls return for no selection, also gives 0.
BYTE ControlCodeFromPickerIndex(int nIndex)
{
    if (nIndex >= 0 && nIndex < 32)
        return static_cast<BYTE>(nIndex);
    return nIndex == 32 ? 0x7F : 0;
}

// Writes UTF-8, so a byte from 0x80 up takes two: 0xE9 becomes 0xC3 0xA9. The length is passed to
// CString explicitly, since a 0x00 byte would otherwise end the text early.
CString BytesToText(const std::vector<BYTE>& bytes)
{
    std::string text;
    text.reserve(bytes.size() * 2);
    for (BYTE b : bytes) {
        if (b < 0x80) {
            text += static_cast<char>(b);
        } else {
            text += static_cast<char>(0xC0 | b >> 6);
            text += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return CString(text.c_str(), static_cast<int>(text.size()));
}

// Reads the text as UTF-8 and undoes BytesToText: 0xC3 0xA9 gives 0xE9 again. The euro sign, 0xE2
// 0x82 0xAC, is skipped as a whole and adds no byte.
std::vector<BYTE> TextToBytes(const CString& text)
{
    std::vector<BYTE> bytes;
    const auto* p = reinterpret_cast<const unsigned char*>(text.GetString());
    const size_t n = static_cast<size_t>(text.GetLength());
    for (size_t i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            bytes.push_back(c);
            ++i;
            continue;
        }
        // The length of this sequence; a stray continuation byte or a bad lead counts one byte.
        size_t length = c >= 0xF0 && c < 0xF8 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        if (c >= 0xF8)
            length = 1;
        // Counts the lead and the continuation bytes that really follow, stopping at the end of
        // the text or at another kind of byte. In 0xE2 0x82 0x41 two bytes are skipped and the
        // letter 0x41 is still read. The count is at least 1, so the outer loop always advances.
        size_t valid = 1;
        while (valid < length && i + valid < n && (p[i + valid] & 0xC0) == 0x80)
            ++valid;
        // Only the leads 0xC2 and 0xC3 encode U+0080 to U+00FF, the characters that fit one byte.
        if (length == 2 && valid == 2 && (c == 0xC2 || c == 0xC3))
            bytes.push_back(static_cast<BYTE>((c & 0x03) << 6 | (p[i + 1] & 0x3F)));
        i += valid;
    }
    return bytes;
}

} // namespace scm
