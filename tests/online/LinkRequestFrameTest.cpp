// Request frames byte by byte, their expected reply lengths and the CRC-16 that protects data blocks; a frame is
// never written without a usable driver or room for all of it.
#include "afx/afx.h"

#include "online/CommLink.h"
#include "online/LinkRequestFrame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// Eleven bytes come before the function code. The six zeros, bytes 4 to 9, are the place of the
// Ethernet target's address and port, and byte 10 is the station, here 1.
const Bytes kHeader { 0x01, 0x00, 0x00, 0x02, 0, 0, 0, 0, 0, 0, 0x01 };

// The defaults give a driver the builders accept. With the ID 0 and an empty name they write no
// frame. The name is copied without a length check, so it must fit the record.
DriverRecord Driver(int id = 2, const char* name = "SIM-SYS-1")
{
    DriverRecord d;
    d.DriverID = id;
    std::strcpy(d.DriverName, name);
    return d;
}

Bytes Concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A length of zero or less gives an empty frame, so a failed build shows up as a mismatch and not
// as an invalid range.
Bytes Frame(const BYTE* p, int n) { return Bytes(p, p + (n > 0 ? n : 0)); }

WORD Crc(const Bytes& b) { return CLinkRequestFrame::Crc16(b.data(), static_cast<int>(b.size())); }

TEST(LinkRequestFrameTest, Crc16VectorsStoredHighByteFirst)
{
    const std::string check = "123456789";
    // 0x4B37 is the well-known check value of the Modbus CRC-16 for these nine digits. It fixes
    // the polynomial, the bit order and the start value together.
    EXPECT_EQ(CLinkRequestFrame::Crc16(reinterpret_cast<const BYTE*>(check.data()), 9), 0x4B37);
    // The empty block returns the start value 0xFFFF unchanged, which is what a write without data
    // carries as its CRC.
    const struct {
        Bytes data;
        WORD crc;
    } cases[] = {
        { {}, 0xFFFF },
        { { 0x02, 0x68 }, 0x3E01 },
        { { 0x01, 0x70, 0x0E, 0x00, 0x00, 0x01, 0x00, 0x01, 0x01, 0x01 }, 0xDC69 },
        { { 0x01, 0x70, 0x8E, 0x05, 0x02, 0x2C, 0x01 }, 0xE314 },
        { { 0x02, 0x68, 0x00, 0x00, 0x01, 0x2C, 0x00, 0x0C, 0x00, 0x42, 0x01, 0x01 }, 0xEF15 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Crc(c.data), c.crc) << ::testing::PrintToString(c.data);
    // The length is an 8-bit count.
    Bytes block(258, 0x5A);
    // 258 becomes 2 in eight bits, so only the first two bytes are summed. A caller therefore
    // cannot cover more than 255 bytes with one call.
    EXPECT_EQ(CLinkRequestFrame::Crc16(block.data(), 258), CLinkRequestFrame::Crc16(block.data(), 2));
}

TEST(LinkRequestFrameTest, RegisterRequestsOnTheSystemChannelAndOverEthernet)
{
    const DriverRecord d = Driver();
    LinkHeader h;
    h.pDriver = &d;
    BYTE out[255];
    // 38996 is 0x9854 and 20 is 0x0014, both sent high byte first. The 16 bytes are the header's
    // 11, the function code, and two bytes each for address and count.
    ASSERT_EQ(CLinkRequestFrame::BuildRegister(h, 1, 3, 38996, 20, out, sizeof out), 16);
    EXPECT_EQ(Frame(out, 16), Concat(kHeader, { 0x03, 0x98, 0x54, 0x00, 0x14 }));

    h.bEthernet = TRUE;
    const BYTE ip[4] = { 192, 168, 1, 5 };
    std::memcpy(h.targetIp, ip, 4);
    // The port is given as two bytes, high byte first: 0x01F6 is 502.
    h.targetPort[0] = 0x01;
    h.targetPort[1] = 0xF6;
    ASSERT_EQ(CLinkRequestFrame::BuildRegister(h, 1, 3, 38996, 20, out, sizeof out), 16);
    EXPECT_EQ(Frame(out + 4, 6), (Bytes { 0xC0, 0xA8, 0x01, 0x05, 0x01, 0xF6 }));

    // Wider values are cut to 16 bits.
    h.bEthernet = FALSE;
    ASSERT_EQ(CLinkRequestFrame::BuildRegister(h, 7, 6, 0x12345, 0x1FF00, out, sizeof out), 16);
    EXPECT_EQ(Frame(out + 10, 6), (Bytes { 7, 6, 0x23, 0x45, 0xFF, 0x00 }));
}

TEST(LinkRequestFrameTest, WriteMultipleWithItsCrcAndPrebuilt)
{
    const DriverRecord d = Driver();
    LinkHeader h;
    h.pDriver = &d;
    BYTE out[255];
    ASSERT_EQ(CLinkRequestFrame::BuildWriteMultiple(h, 1, 16, 0xAAAA, 0, nullptr, out, sizeof out), 19);
    // The CRC counts as one register, so without data the frame still announces one register and
    // two bytes. With the header's 11, six bytes of request fields and the CRC that makes 19.
    EXPECT_EQ(Frame(out, 19), Concat(kHeader, { 0x10, 0xAA, 0xAA, 0x00, 0x01, 0x02, 0xFF, 0xFF }));

    const int words[] = { 0x0268, 0x1234, 0x10000 + 0xABCD };
    // Three words and the CRC make four registers and eight bytes. The third word, 0x1ABCD, is cut
    // to 0xABCD before the CRC is taken, so the CRC matches the bytes sent.
    ASSERT_EQ(CLinkRequestFrame::BuildWriteMultiple(h, 1, 16, 100, 3, words, out, sizeof out), 25);
    const Bytes data { 0x02, 0x68, 0x12, 0x34, 0xAB, 0xCD };
    const WORD crc = Crc(data);
    EXPECT_EQ(Frame(out + 11, 14), Concat(Concat({ 0x10, 0x00, 100, 0x00, 4, 8 }, data),
                                          { static_cast<BYTE>(crc >> 8), static_cast<BYTE>(crc & 0xFF) }));

    // 127 words: the byte count is cut to 8 bits (256 -> 0).
    std::vector<int> many(127, 0x0101);
    BYTE big[300];
    // 127 words and the CRC are 256 bytes, which leaves 0 in the count at byte 16. The frame's
    // real length has to be taken from the return value.
    ASSERT_EQ(CLinkRequestFrame::BuildWriteMultiple(h, 1, 16, 0, 127, many.data(), big, sizeof big), 19 + 254);
    EXPECT_EQ(big[16], 0);

    const BYTE pre[] = { 1, 2, 3, 4 };
    // Prebuilt data goes out as it is and no CRC is added: 11 + 6 + 4 = 21. The count 2 is in
    // registers, so pre must hold four bytes.
    ASSERT_EQ(CLinkRequestFrame::BuildPrebuiltWriteMultiple(h, 1, 16, 0x0102, 2, pre, out, sizeof out), 21);
    EXPECT_EQ(Frame(out, 21), Concat(kHeader, { 0x10, 0x01, 0x02, 0x00, 0x02, 0x04, 1, 2, 3, 4 }));
}

TEST(LinkRequestFrameTest, CommandAndWordWriteFrames)
{
    const DriverRecord d = Driver();
    LinkHeader h;
    h.pDriver = &d;
    BYTE out[255];
    const BYTE data[] = { 9, 8, 7 };
    // A command has two bytes of code and two of length before its data, and no CRC: 11 + 4 + 3 =
    // 18. Without data the pointer may be null.
    ASSERT_EQ(CLinkRequestFrame::BuildCommand(h, 1, 0x4253, 3, data, out, sizeof out), 18);
    EXPECT_EQ(Frame(out, 18), Concat(kHeader, { 0x42, 0x53, 0x00, 0x03, 9, 8, 7 }));
    ASSERT_EQ(CLinkRequestFrame::BuildCommand(h, 1, 0x4228, 0, nullptr, out, sizeof out), 15);

    const int words[] = { 0x0102, 0x0304, 0x0506, 0x0708, 0x090A, 0x0B0C };
    const Bytes wordBytes { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 };
    // The flag decides whether a CRC follows the data: 11 + 4 + 12 = 27 bytes with it set, 29
    // without. The count 12 is in bytes, though the data is passed as six words.
    h.bCommandFamily = TRUE;
    ASSERT_EQ(CLinkRequestFrame::BuildWordWrite(h, 1, 0x4202, 12, words, out, sizeof out), 27);
    EXPECT_EQ(Frame(out, 27), Concat(Concat(kHeader, { 0x42, 0x02, 0x00, 0x0C }), wordBytes));
    h.bCommandFamily = FALSE;
    ASSERT_EQ(CLinkRequestFrame::BuildWordWrite(h, 1, 0x4202, 12, words, out, sizeof out), 29);
    const WORD crc = Crc(wordBytes);
    EXPECT_EQ(out[27], crc >> 8);
    EXPECT_EQ(out[28], crc & 0xFF);
}

TEST(LinkRequestFrameTest, ExpectedReplyLengths)
{
    // Register reads expect 11 bytes and two per register, so 20 give 51. Bit reads round up to
    // whole bytes: 9 bits need two and give 13. The plain writes always expect 14, whatever the
    // count. For 0x4254 the length is 17 + 2n, so 5 gives 27.
    const struct {
        int code, n, expected;
    } cases[] = {
        { 3, 20, 51 }, { 1, 0, 11 }, { 1, 1, 12 }, { 1, 9, 13 }, { 2, 8, 12 }, { 103, 3, 17 }, { 105, 1, 13 },
        { 5, 0, 14 }, { 6, 0, 14 }, { 15, 9, 14 }, { 16, 4, 14 }, { 0x4253, 7, 15 }, { 0x4228, 0, 15 },
        { 0x4254, 1, 19 }, { 0x4254, 5, 27 }, { 0x4254, 19, 55 }, { 0x4255, 0, 2006 }, { 0x4224, 3, 106 },
        { 0x4299, 0, 106 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(CLinkRequestFrame::GetReplyLength(c.code, c.n), c.expected) << c.code << " " << c.n;
    EXPECT_EQ(CLinkRequestFrame::GetWordWriteReplyLength(0x4202, 3, 4), 21);
    EXPECT_EQ(CLinkRequestFrame::GetWordWriteReplyLength(0x4203, 3, 4), 0);
}

TEST(LinkRequestFrameTest, NoUsableDriverOrNoRoomWritesNothing)
{
    const DriverRecord named = Driver();
    const DriverRecord unnamed = Driver(0, "");
    const int words[] = { 1, 2 };
    const BYTE data[] = { 1, 2, 3 };
    for (const DriverRecord* driver : { static_cast<const DriverRecord*>(nullptr), &unnamed, &named }) {
        LinkHeader h;
        h.pDriver = driver;
        // Room for one byte less than each frame needs (a usable driver), or plenty (none).
        const bool usable = driver == &named;
        BYTE out[64];
        // The fill pattern makes a frame visible that was begun and then given up for lack of
        // room.
        std::memset(out, 0xCC, sizeof out);
        EXPECT_EQ(CLinkRequestFrame::BuildRegister(h, 1, 3, 0, 1, out, usable ? 15 : 64), 0);
        // The frame would need 19 + 4 = 23 bytes, so 22 is just too small. The limits in the other
        // calls are found the same way: 19, 18 and 21 bytes needed, less one.
        EXPECT_EQ(CLinkRequestFrame::BuildWriteMultiple(h, 1, 16, 0, 2, words, out, usable ? 22 : 64), 0);
        EXPECT_EQ(CLinkRequestFrame::BuildPrebuiltWriteMultiple(h, 1, 16, 0, 1, data, out, usable ? 18 : 64), 0);
        EXPECT_EQ(CLinkRequestFrame::BuildCommand(h, 1, 0x4253, 3, data, out, usable ? 17 : 64), 0);
        EXPECT_EQ(CLinkRequestFrame::BuildWordWrite(h, 1, 0x4202, 4, words, out, usable ? 20 : 64), 0);
        EXPECT_EQ(CLinkRequestFrame::BuildRegister(h, 1, 3, 0, 1, nullptr, 64), 0);
        for (const BYTE b : out)
            ASSERT_EQ(b, 0xCC) << "nothing written";
    }
}

TEST(LinkRequestFrameTest, TheReplyReaderGivesMissingPastWhatArrived)
{
    BYTE buffer[8] = { 0x80, 0x00, 0x01, 0x07, 0x12, 0x34, 0x56, 0x78 };
    // The buffer holds eight bytes but only five count as arrived. What lies behind them is
    // readable memory and must still be reported as missing.
    const CLinkReply reply(buffer, 5);
    EXPECT_EQ(reply.Byte(3), 7);
    EXPECT_EQ(reply.Word(3), 0x0712);
    EXPECT_EQ(reply.Byte(5), CLinkReply::kMissing);
    // Byte 4 has arrived and byte 5 has not. Half a word is no word, so the whole value is
    // missing.
    EXPECT_EQ(reply.Word(4), CLinkReply::kMissing);
    EXPECT_EQ(reply.Byte(-1), CLinkReply::kMissing);
    EXPECT_TRUE(reply.IsManagerError());
    // A negative length, as a failed receive may give, counts as an empty reply.
    EXPECT_EQ(CLinkReply(buffer, -1).Length(), 0);
    EXPECT_EQ(CLinkReply(nullptr, 4).Byte(0), CLinkReply::kMissing);
    EXPECT_FALSE(CLinkReply(buffer, 0).IsManagerError());
}

} // namespace
