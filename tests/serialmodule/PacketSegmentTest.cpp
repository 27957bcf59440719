// Texts of packet segments and packets, new segments, control codes and the bytes of ASCII constants.
#include "afx/afx.h"
#include "serialmodule/PacketSegment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace scm;

// Checks the functions behind the packet dialogs directly, with no window open: the texts of
// segments and packets, the defaults of new segments, control codes, ASCII conversion, and moves
// and deletes that keep a checksum's range valid. Segment and Variable build input from raw bytes,
// and Config supplies the register ranges that turn a D register into an offset or an absolute
// address. Most tests walk a table of cases and name the case in a trace. The later tests build
// packets with WithChecksum and compare them as short strings from Shape, so order and range show
// up together.
CPacketSegment Segment(BYTE nClass, BYTE nFormat, std::vector<BYTE> data)
{
    CPacketSegment s;
    s.nClass = nClass;
    s.nFormat = nFormat;
    s.data = std::move(data);
    return s;
}

// A variable: value source and register, length source and register, length constant.
CPacketSegment Variable(BYTE nFormat, BYTE value, WORD reg, BYTE length, WORD lengthReg, WORD constant)
{
    // NewSegment lays out the 14 data bytes that the offsets below write into. Data that starts
    // empty would have no room for them.
    CPacketSegment s = NewSegment(MessageVariable, 0);
    s.nFormat = nFormat;
    s.data[kValueSource] = value;
    SetDataWord(s, kValueRegister, reg);
    s.data[kLengthSource] = length;
    SetDataWord(s, kLengthRegister, lengthReg);
    SetDataWord(s, kLengthConstant, constant);
    return s;
}

// Inputs D1000 + 6 + 20 (start 20, 12 words), outputs D2000 + 3 + 10 (start 10, 8 words).
CSerialModuleConfig Config(BYTE absolute)
{
    CSerialModuleConfig config;
    config.bAbsoluteAddressing = absolute;
    // Inputs and outputs alternate in the first four values: base 1000 and 2000, then the added 6
    // and 3. After them come start and size of the inputs (20, 12) and of the outputs (10, 8).
    const int ranges[8] = { 1000, 2000, 6, 3, 20, 12, 10, 8 };
    std::copy(std::begin(ranges), std::end(ranges), config.nDRange);
    return config;
}

struct ViewCase {
    const char* name;
    CPacketSegment segment;
    BYTE absolute;
    const char* classText;
    // For lengths and checksums the low half of the format byte picks this text. 0x12 gives ASCII
    // for a length, and 0x13 gives none, while a checksum with low half 3 (0x43) still shows Hex.
    const char* formatText;
    // For a checksum the high half of the format byte picks the name: 1 is LRC, 4 is CRC-16, 0xA
    // is SUM2(2Byte). The kinds 0 and 11 are unknown and leave the view empty, though the format
    // text is still shown.
    const char* view;
};

TEST(PacketSegment, FormatSegmentViewShowsEveryKind)
{
    // A variable's formats 0, 1 and 2 put nothing, # or $ before the bracket; 3, 4 and 5 are the
    // same three with an added !. Format 6 is unknown and gets neither prefix nor format text.
    // Unknown sources leave their place empty but keep the bracket and comma, and so does data too
    // short to hold the length part. An unknown class empties all three texts.
    const ViewCase cases[] = {
        { "hex", Segment(1, 1, { 0x01, 0xA2 }), 0, "Message const", "Hex", "[01A2]" },
        { "hex empty", Segment(3, 1, {}), 0, "Address const", "Hex", "[]" },
        { "ascii empty", Segment(1, 2, {}), 0, "Message const", "ASCII", "\"\"" },
        { "ascii latin-1", Segment(1, 2, { 'c', 0xE9 }), 0, "Message const", "ASCII", "\"c\xC3\xA9\"" },
        { "code STX", Segment(1, 3, { 0x02 }), 0, "Message const", "Control Code", "STX" },
        { "code 0x41", Segment(1, 3, { 0x41 }), 0, "Message const", "Control Code", "NULL" },
        { "code DEL", Segment(1, 3, { 0x7F }), 0, "Message const", "Control Code", "DEL" },
        { "code without data", Segment(1, 3, {}), 0, "Message const", "Control Code", "" },
        { "constant unknown format", Segment(1, 9, { 1 }), 0, "Message const", "", "" },
        { "read D offset", Variable(1, ReadD, 4, Constant, 0, 2), 0, "Message variable", "Hex", "#(R(D[offset14]), 2)" },
        { "read D absolute", Variable(1, ReadD, 4, Constant, 0, 2), 1, "Message variable", "Hex", "#(R(D[2017]), 2)" },
        { "write I1 wildcard", Variable(5, WriteI1, 3, Wildcard, 0, 1), 0, "Message variable", "ASCII",
            "$!(W(I1[3]), *)" },
        { "wildcard value", Variable(3, Wildcard, 0, Constant, 0, 200), 0, "Message variable", "NULL", "!(*, 200)" },
        { "write D absolute, length O2", Variable(0, WriteD, 2, ReadO2, 7, 1), 1, "Message variable", "NULL",
            "(W(D[1028]), R(O2[7]))" },
        { "write D offset, length D", Variable(4, WriteD, 2, ReadD, 1, 1), 0, "Message variable", "Hex",
            "#!(W(D[offset22]), R(D[offset11]))" },
        { "unknown sources and format", Variable(6, 2, 0, 10, 0, 1), 0, "Message variable", "", "(, )" },
        { "short variable", Segment(4, 2, { ReadI2, 5 }), 0, "Address variable", "ASCII", "$(R(I2[5]), )" },
        { "length", Segment(5, 0x12, { 0, 0 }), 0, "Length", "ASCII", "<Length>" },
        { "length bad representation", Segment(5, 0x13, {}), 0, "Length", "", "<Length>" },
        { "checksum CRC-16 reversed", Segment(6, 0x43, { 1, 2, 0, 0 }), 0, "Checksum", "Hex", "<Checksum-CRC-16>" },
        { "checksum SUM 2's 2 bytes", Segment(6, 0xA4, {}), 0, "Checksum", "ASCII", "<Checksum-SUM2(2Byte)>" },
        { "checksum kind 0", Segment(6, 0x02, { 1, 1, 0, 0 }), 0, "Checksum", "ASCII", "" },
        { "checksum kind 11", Segment(6, 0xB1, { 1, 1, 0, 0 }), 0, "Checksum", "Hex", "" },
        { "class 0", Segment(0, 1, { 1 }), 0, "", "", "" },
        { "class 7", Segment(7, 1, { 1 }), 0, "", "", "" },
    };
    for (const ViewCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SegmentTexts texts = FormatSegmentView(&c.segment, Config(c.absolute));
        EXPECT_EQ(std::string(texts.strClass.GetString()), c.classText);
        EXPECT_EQ(std::string(texts.strFormat.GetString()), c.formatText);
        // The view is compared as UTF-8, so the single byte 0xE9 is expected as the two bytes C3
        // A9.
        EXPECT_EQ(std::string(texts.strView.GetString()), c.view);
    }
    // A null segment is accepted and gives three empty texts.
    const SegmentTexts none = FormatSegmentView(nullptr, Config(0));
    EXPECT_TRUE(none.strClass.IsEmpty() && none.strFormat.IsEmpty() && none.strView.IsEmpty());
}

TEST(PacketSegment, AddressingChangesTheTextNotTheBytes)
{
    const CPacketSegment s = Variable(1, ReadD, 4, Constant, 0, 2);
    const std::vector<BYTE> bytes = s.data;
    // Absolute is base plus added value plus start plus register, 2000 + 3 + 10 + 4 = 2017. The
    // offset form leaves out the first two: 10 + 4 = 14.
    EXPECT_EQ(std::string(FormatSegmentView(&s, Config(1)).strView.GetString()), "#(R(D[2017]), 2)");
    EXPECT_EQ(std::string(FormatSegmentView(&s, Config(0)).strView.GetString()), "#(R(D[offset14]), 2)");
    EXPECT_EQ(s.data, bytes);
}

TEST(PacketSegment, PacketViewJoinsTheSegmentViews)
{
    CProtocolPacket packet;
    // An empty packet gives an empty text, and a single segment has no separator: " + " appears
    // only between two views.
    EXPECT_EQ(std::string(PacketViewText(packet, Config(0)).GetString()), "");
    packet.segments = { Segment(1, 1, { 0x3A }) };
    EXPECT_EQ(std::string(PacketViewText(packet, Config(0)).GetString()), "[3A]");
    packet.segments.push_back(Segment(1, 3, { 0x0D }));
    packet.segments.push_back(Segment(6, 0x11, { 1, 2, 0, 0 }));
    EXPECT_EQ(std::string(PacketViewText(packet, Config(0)).GetString()), "[3A] + CR + <Checksum-LRC>");
}

TEST(PacketSegment, NewSegmentsStartWithTheirDefaults)
{
    struct Case {
        BYTE nClass;
        BYTE format;
        std::vector<BYTE> data;
    };
    // The position 3 passed below shows up only in the checksum, whose range starts as 1..3,
    // everything before it. Constants start empty, and message and address variables share the
    // same 14 bytes.
    const Case cases[] = {
        { 1, 1, {} },
        { 3, 1, {} },
        { 2, 0, { 7, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0 } },
        { 4, 0, { 7, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0 } },
        { 5, 0x11, { 0, 0 } },
        { 6, 0x11, { 1, 3, 0, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nClass);
        const CPacketSegment s = NewSegment(c.nClass, 3);
        EXPECT_EQ(s.nClass, c.nClass);
        EXPECT_EQ(s.nFormat, c.format);
        EXPECT_EQ(s.data, c.data);
    }
}

TEST(PacketSegment, ControlCodePickerEntries)
{
    // Only 0x00 to 0x1F and 0x7F have names. Anything else, such as 0x20 just past the range,
    // falls back to the entry for 0.
    const std::pair<BYTE, const char*> names[] = { { 0x00, "NULL(0x00)" }, { 0x02, "STX(0x02)" },
        { 0x1F, "US(0x1F)" }, { 0x7F, "DEL(0x7F)" }, { 0x20, "NULL(0x00)" }, { 0x41, "NULL(0x00)" },
        { 0xFF, "NULL(0x00)" } };
    // The cast makes a failure print the code as a number, not as a raw character.
    for (const auto& [code, name] : names)
        EXPECT_EQ(std::string(ControlCodeName(code).GetString()), name) << int(code);
    // The picker has 33 entries: indexes 0 to 31 are the codes themselves and 32 is DEL. An index
    // outside that, including -1 for no selection, gives 0.
    const std::pair<int, BYTE> picks[] = { { 0, 0 }, { 2, 2 }, { 31, 31 }, { 32, 0x7F }, { 33, 0 }, { -1, 0 } };
    for (const auto& [index, code] : picks)
        EXPECT_EQ(ControlCodeFromPickerIndex(index), code) << index;
}

TEST(PacketSegment, AsciiBytesRoundTripThroughText)
{
    // Zero is left out, as it ends a C string. The other 255 values must survive the way to text
    // and back.
    std::vector<BYTE> every;
    for (int b = 1; b < 256; ++b)
        every.push_back(static_cast<BYTE>(b));
    EXPECT_EQ(TextToBytes(BytesToText(every)), every);
    EXPECT_EQ(std::string(BytesToText({ 0xE9 }).GetString()), "\xC3\xA9");
    // Text comes in as UTF-8, and one byte comes out for each character up to U+00FF. What cannot
    // be converted is dropped without losing what follows it, as "B" after the euro sign shows.
    // The literal is split before B because B would otherwise be read as another hex digit of the
    // escape.
    const std::pair<const char*, std::vector<BYTE>> typed[] = {
        { "A\xC3\xA9", { 'A', 0xE9 } },        // é
        { "A\xE2\x82\xAC" "B", { 'A', 'B' } }, // € lies above U+00FF: dropped
        { "\xF0\x9F\x98\x80!", { '!' } },      // four-byte character dropped
        { "\xC3", {} },                        // cut sequence
        { "\xA9x", { 'x' } },                  // stray continuation byte
        { "\xFFy", { 'y' } },                  // no lead byte
    };
    for (const auto& [text, bytes] : typed)
        EXPECT_EQ(TextToBytes(text), bytes) << text;
}

} // namespace

namespace {

// A packet of hex constants 1..n with a checksum (range first..last) at 0-based position at.
CProtocolPacket WithChecksum(int n, int at, BYTE first, BYTE last)
{
    CProtocolPacket packet;
    for (int i = 1; i <= n; ++i)
        packet.segments.push_back(Segment(1, 1, { static_cast<BYTE>(i) }));
    // Bytes 2 and 3 are the initial value, low byte first, so 0x34, 0x12 reads as 0x1234. It is
    // there to show that range repairs leave it alone.
    packet.segments.insert(packet.segments.begin() + at, Segment(6, 0x11, { first, last, 0x34, 0x12 }));
    return packet;
}

// The packet as text: "1 2 C(1-3) 3".
std::string Shape(const CProtocolPacket& packet)
{
    std::string text;
    for (const CPacketSegment& s : packet.segments) {
        if (!text.empty())
            text += ' ';
        // The first data byte identifies a constant, so reordering is visible. Each segment needs
        // at least one data byte, and a checksum two.
        text += s.nClass == 6 ? "C(" + std::to_string(s.data[0]) + "-" + std::to_string(s.data[1]) + ")"
                              : std::to_string(s.data[0]);
    }
    return text;
}

TEST(PacketSegment, MovesAndDeletesKeepTheChecksumRangeValid)
{
    enum Op { Up, Down, Delete };
    struct Case {
        const char* name;
        CProtocolPacket packet;
        Op op;
        // 0-based index of the segment to act on; -1 stands for no row.
        int position;
        BOOL changed;
        const char* shape;
    };
    // Two rules meet here. A checksum that is moved itself gets the full range before its new
    // place, even if it covered less: 1-2 becomes 1-4. When another segment is moved or deleted,
    // the range keeps its numbers as long as they still lie before the checksum, though they may
    // then name other segments: after deleting segment 1, 2-3 covers the former 3 and 4. Otherwise
    // the end is cut, as in 1-3 to 1-2. The checksum can't be moved up to the top.
    const Case cases[] = {
        { "checksum at 4 down covers 1..4", WithChecksum(4, 3, 1, 2), Down, 3, TRUE, "1 2 3 4 C(1-4)" },
        { "checksum at 4 up covers 1..2", WithChecksum(4, 3, 1, 3), Up, 3, TRUE, "1 2 C(1-2) 3 4" },
        { "checksum at 2 never up", WithChecksum(3, 1, 1, 1), Up, 1, FALSE, "1 C(1-1) 2 3" },
        { "first row never up", WithChecksum(3, 3, 1, 3), Up, 0, FALSE, "1 2 3 C(1-3)" },
        { "last row never down", WithChecksum(3, 3, 1, 3), Down, 3, FALSE, "1 2 3 C(1-3)" },
        { "no row", WithChecksum(3, 3, 1, 3), Delete, -1, FALSE, "1 2 3 C(1-3)" },
        { "moving others keeps a valid range", WithChecksum(3, 3, 2, 3), Up, 2, TRUE, "1 3 2 C(2-3)" },
        { "moving a segment past it keeps a valid range", WithChecksum(3, 2, 1, 1), Down, 1, TRUE, "1 C(1-1) 2 3" },
        { "moving a segment past it repairs the range", WithChecksum(3, 2, 1, 2), Down, 1, TRUE, "1 C(1-1) 2 3" },
        { "deleting before it keeps a valid range", WithChecksum(4, 4, 2, 3), Delete, 0, TRUE, "2 3 4 C(2-3)" },
        { "deleting before it repairs the range", WithChecksum(4, 3, 1, 3), Delete, 0, TRUE, "2 3 C(1-2) 4" },
        { "deleting after it", WithChecksum(4, 2, 1, 2), Delete, 4, TRUE, "1 2 C(1-2) 3" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CProtocolPacket packet = c.packet;
        // FALSE means that the operation was refused, and the shape in the table then equals the
        // starting one.
        const BOOL changed = c.op == Up ? MoveSegmentUp(packet, c.position)
            : c.op == Down              ? MoveSegmentDown(packet, c.position)
                                        : DeleteSegment(packet, c.position);
        EXPECT_EQ(changed, c.changed);
        EXPECT_EQ(Shape(packet), c.shape);
        const int at = FindChecksum(packet);
        ASSERT_GE(at, 0);
        EXPECT_EQ(DataWord(packet.segments[static_cast<size_t>(at)], 2), 0x1234); // the initial value stays
    }
}

TEST(PacketSegment, AChecksumWithNothingBeforeItHasNoCover)
{
    CProtocolPacket packet = WithChecksum(1, 1, 1, 1);
    EXPECT_TRUE(ChecksumHasCover(packet));
    ASSERT_TRUE(DeleteSegment(packet, 0));
    // The delete itself is allowed and leaves 1-1 in place, although no segment is left to cover.
    // ChecksumHasCover is what reports that state.
    EXPECT_FALSE(ChecksumHasCover(packet));
    EXPECT_EQ(Shape(packet), "C(1-1)");
    packet.segments.clear();
    // A packet without a checksum counts as covered, so this check never stops it.
    EXPECT_TRUE(ChecksumHasCover(packet));
    // Short data from an old file is never written past.
    packet.segments = { Segment(1, 1, { 9 }), Segment(6, 0x11, { 5 }) };
    // The first call moves the constant past the checksum, the second moves the checksum back
    // behind it. Both would set a range, but one data byte has no room for two numbers, so the
    // byte 5 must stay as it is.
    ASSERT_TRUE(MoveSegmentDown(packet, 0));
    ASSERT_TRUE(MoveSegmentDown(packet, 0));
    EXPECT_EQ(packet.segments[1].data, std::vector<BYTE> { 5 });
}

} // namespace
