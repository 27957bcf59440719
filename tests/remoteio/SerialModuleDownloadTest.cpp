// The serial module's download list: objects in order and their transfer patterns, the worked MODBUS example byte
// for byte, the register map and list headers, the protocol group image with its CRC and byte exchange, the
// sequences, the limits, the summary words and the dump.
#include "online/LinkRequestFrame.h"
#include "remoteio/RemoteIoConfigDlg.h"
#include "support/Harness.h"
#include "support/MessageBoxScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::MessageBoxScript;
using Bytes = std::vector<BYTE>;

constexpr int kSerial = CIoModuleRecord::kSerialModuleId;

// One expected request, compared by direction, object and attribute. The position byte in the
// upper part of nInstance and the data bytes are left out, so tests that care about them look at
// the items themselves.
struct Request {
    bool write;
    int object;
    int attribute;
    bool operator==(const Request& o) const
    {
        return write == o.write && object == o.object && attribute == o.attribute;
    }
};

std::ostream& operator<<(std::ostream& os, const Request& r)
{
    return os << (r.write ? "W " : "R ") << std::hex << r.object << ":" << std::dec << r.attribute;
}

// A short object: its data write, the close and the read-back.
std::vector<Request> Short(int object) { return { { true, object, 1 }, { true, object, 255 }, { false, object, 255 } }; }

// The pattern of a long object of n chunks (and a read-back after attributes 10, 19, ... when asked).
std::vector<Request> Long(int object, int chunks, bool readEvery9 = false)
{
    // Attribute 1 carries the header, so chunk k goes to attribute k + 2. An object with one chunk
    // takes four requests: the header, the chunk at 2, and the close and the read-back at 255.
    std::vector<Request> out { { true, object, 1 } };
    for (int k = 0; k < chunks; ++k) {
        out.push_back({ true, object, k + 2 });
        // k counts from 0, so the ninth chunk has k = 8 and attribute 10, and the next read-back
        // comes after attribute 19. It reads attribute 255, as the final one does.
        if (readEvery9 && (k + 1) % 9 == 0)
            out.push_back({ false, object, 255 });
    }
    out.push_back({ true, object, 255 });
    out.push_back({ false, object, 255 });
    return out;
}

void Append(std::vector<Request>& to, const std::vector<Request>& more) { to.insert(to.end(), more.begin(), more.end()); }

// Takes the first nCount bytes of the item's fixed array, so what lies behind the count cannot
// make a comparison fail; a count of 0 gives an empty list.
Bytes Data(const CModuleRequestItem& item) { return Bytes(item.data, item.data + item.nCount); }

// Works on a dialog object without creating its window: a test fills m_station, calls
// BuildSerialModuleDownload and reads the requests left in m_dlg->m_serial. The helpers read that
// list in place, so they describe the last build.
class SerialModuleDownloadTest : public ::testing::Test {
protected:
    // Rack 0 has 12 slots, which puts the records of rack 1 at index 12 and up. Both ports start
    // in MODBUS mode, so a test of the protocol mode sets it before it builds the list.
    SerialModuleDownloadTest()
    {
        m_dlg->m_station.racks[0].nRackId = 0; // 12 slots
        m_dlg->m_station.racks[1].nRackId = 1; // 8 slots
        CIoModuleRecord& module = m_dlg->m_station.modules[kIndex];
        module.nModuleId = module.nConfigModuleId = kSerial;
        module.pSerial = std::make_unique<CSerialModuleConfig>();
        Config().nCom1Mode = CSerialModuleConfig::ModeModbus;
        Config().nCom2Mode = CSerialModuleConfig::ModeModbus;
    }

    // The position byte counts the rack from 1 in its high digit and the slot from 0 in its low
    // digit, hence 1 and 2 for rack 0, slot 2.
    static constexpr int kIndex = 2; // rack 0, slot 2: position 0x12

    CSerialModuleConfig& Config() { return *m_dlg->m_station.modules[kIndex].pSerial; }
    const std::vector<CModuleRequestItem>& Items() const { return m_dlg->m_serial.requests; }

    std::vector<Request> Sequence() const
    {
        std::vector<Request> out;
        for (const CModuleRequestItem& item : Items())
            out.push_back({ item.bWrite != FALSE, item.nInstance & 0xFF, item.nAttribute });
        return out;
    }

    // The items of one object, in order.
    std::vector<const CModuleRequestItem*> Object(int object) const
    {
        // The pointers go into the request list itself, so they hold until the list is built
        // again; a loop that builds more than once has to fetch them anew.
        std::vector<const CModuleRequestItem*> out;
        for (const CModuleRequestItem& item : Items())
            if ((item.nInstance & 0xFF) == object)
                out.push_back(&item);
        return out;
    }

    // The bytes of a long object's chunks joined.
    Bytes Image(int object) const
    {
        // Attribute 1 is the header and 255 the close or read-back. The chunks lie between, from 2
        // to 254, and are joined in list order, which is the order of the image.
        Bytes out;
        for (const CModuleRequestItem* item : Object(object))
            if (item->bWrite && item->nAttribute >= 2 && item->nAttribute < 255)
                out.insert(out.end(), item->data, item->data + item->nCount);
        return out;
    }

    CModbusItem& AddItem(CModbusPortConfig& port, int list)
    {
        // The reference goes into the list's storage, which another item added to the same list
        // may move, so a caller fills one item before it adds the next one there.
        port.lists[list].items.emplace_back();
        return port.lists[list].items.back();
    }

    std::unique_ptr<CRemoteIoConfigDlg> m_dlg = std::make_unique<CRemoteIoConfigDlg>();
};

// The objects every list has, in order, with nothing configured beyond the modes.
std::vector<Request> EmptyModuleSequence()
{
    // Object 0xFF frames the whole list: a write and a read of attribute 1 open it, and a write of
    // attribute 255 closes it. Short would not fit here, because the closing write has no
    // read-back.
    std::vector<Request> expected { { true, 0xFF, 1 }, { false, 0xFF, 1 } };
    // COM2's counterpart of an object has 0x80 added, as with 6 and 0x86; objects 1 and 2 appear
    // once for the module. The 14 short objects of three requests and the three framing ones make
    // 45 requests.
    for (const int object : { 5, 0x85, 1, 2, 6, 7, 8, 9, 10, 0x86, 0x87, 0x88, 0x89, 0x8A })
        Append(expected, Short(object));
    expected.push_back({ true, 0xFF, 255 });
    return expected;
}

TEST_F(SerialModuleDownloadTest, AnEmptyModbusModuleGivesTheFixedObjectsOnly)
{
    ASSERT_TRUE(m_dlg->BuildSerialModuleDownload(kIndex));
    EXPECT_EQ(Sequence(), EmptyModuleSequence());
    for (const CModuleRequestItem& item : Items())
        EXPECT_EQ(item.nInstance >> 8, 0x12);
    // Object 5 carries COM1's mode: 0 for MODBUS here, while a protocol port gives 1. Object 7 is
    // a list header, and with no items its count, status address and mask are 0.
    EXPECT_EQ(Data(*Object(5)[0]), (Bytes { 0, 0 }));
    EXPECT_EQ(Data(*Object(7)[0]), (Bytes { 0, 0, 0, 0, 0, 0, 0, 0 }));
    EXPECT_EQ(Object(1)[0]->nCount, 0);
    EXPECT_EQ(Items().back().nCount, 0);
}

TEST_F(SerialModuleDownloadTest, TheWorkedModbusExampleByteForByte)
{
    // The start of 5 is added to the module's own addresses: Data Address 10 becomes 15, 0x0F in
    // the record, and status address 0x30 becomes 0x35 in object 8's header. The slave address 100
    // goes out unchanged as 0x64.
    Config().nDRange[4] = 5; // serial input start
    Config().com1Modbus.lists[CModbusPortConfig::ReadWord].wStatusAddress = 0x30;
    CModbusItem& item = AddItem(Config().com1Modbus, CModbusPortConfig::ReadWord);
    item.nLength = 2;
    item.nFormat = 0;
    item.nSlaveDeviceNo = 4; // the address prefix
    item.nSlaveId = 1;
    item.wSlaveAddress = 100;
    item.wMasterOffset = 10; // the Data Address
    item.nSlaveDevice = 0;   // the address format
    item.nDeviceType = 0;
    ASSERT_TRUE(m_dlg->BuildSerialModuleDownload(kIndex));

    std::vector<Request> expected { { true, 0xFF, 1 }, { false, 0xFF, 1 } };
    for (const int object : { 5, 0x85, 1, 2, 6, 7, 8, 9, 10 })
        Append(expected, Short(object));
    // A list with an item adds three long objects, four numbers apart: the records at 12, the
    // address formats at 16 and the device types at 20. They stand between COM1's headers and
    // COM2's, not at the end.
    for (const int object : { 12, 16, 20 })
        Append(expected, Long(object, 1));
    for (const int object : { 0x86, 0x87, 0x88, 0x89, 0x8A })
        Append(expected, Short(object));
    expected.push_back({ true, 0xFF, 255 });
    EXPECT_EQ(Sequence(), expected);

    // The header starts with the size in words, low byte first: one record of 10 bytes gives 5.
    // The next word is the list's base, 0x2000 for COM1's word reads, which the two companion
    // objects share.
    EXPECT_EQ(Data(*Object(12)[0]), (Bytes { 0x05, 0x00, 0x00, 0x20, 0x00, 0x00 }));
    EXPECT_EQ(Data(*Object(12)[1]), (Bytes { 0x02, 0x00, 0x04, 0x01, 0x64, 0x00, 0x0F, 0x00, 0x00, 0x00 }));
    EXPECT_EQ(Data(*Object(16)[0]), (Bytes { 0x01, 0x00, 0x00, 0x20, 0x00, 0x00 }));
    EXPECT_EQ(Data(*Object(16)[1]), (Bytes { 0x00, 0x00 }));
    EXPECT_EQ(Data(*Object(20)[0]), (Bytes { 0x01, 0x00, 0x00, 0x20, 0x00, 0x00 }));
    EXPECT_EQ(Data(*Object(20)[1]), (Bytes { 0x00, 0x00 }));
    EXPECT_EQ(Data(*Object(8)[0]), (Bytes { 0x01, 0x00, 0x35, 0x00, 0x00, 0x00, 0x01, 0x00 }));
}

// A bit item's address is (word + start) * 16 + bit, a word item's is word + start. Reads take the
// input start nDRange[4] and writes the output start nDRange[6], so word 4 of the write list gives
// 104.
TEST_F(SerialModuleDownloadTest, BitListsAddressBitsAndWriteListsTheOutputStart)
{
    Config().nDRange[4] = 5;
    Config().nDRange[6] = 100;
    Config().com1Modbus.lists[CModbusPortConfig::WriteBit].wStatusAddress = 7;
    CModbusItem& readBit = AddItem(Config().com1Modbus, CModbusPortConfig::ReadBit);
    readBit.wMasterOffset = 2;
    readBit.nMasterBit = 3;
    readBit.nSlaveDeviceNo = 0xC5; // only the low 6 bits travel
    CModbusItem& writeBit = AddItem(Config().com1Modbus, CModbusPortConfig::WriteBit);
    writeBit.wMasterOffset = 1;
    writeBit.nMasterBit = 15;
    CModbusItem& writeWord = AddItem(Config().com2Modbus, CModbusPortConfig::WriteWord);
    writeWord.wMasterOffset = 4;
    writeWord.nSlaveDevice = 2;
    writeWord.nDeviceType = 9;
    ASSERT_TRUE(m_dlg->BuildSerialModuleDownload(kIndex));
    // Byte 2 of a record is the address prefix and bytes 6 to 9 are the address, low byte first:
    // 0xC5 keeps 0x05 and address 115 travels as 0x73.
    const Bytes readBitRecord = Data(*Object(11)[1]);
    EXPECT_EQ(readBitRecord[2], 0x05);
    EXPECT_EQ(Bytes(readBitRecord.begin() + 6, readBitRecord.end()), (Bytes { 0x73, 0x00, 0x00, 0x00 })) << "(2+5)*16+3";
    const Bytes writeBitRecord = Data(*Object(13)[1]);
    EXPECT_EQ(Bytes(writeBitRecord.begin() + 6, writeBitRecord.end()), (Bytes { 0x5F, 0x06, 0, 0 }))
        << "(1+100)*16+15";
    EXPECT_EQ(Data(*Object(13)[0]), (Bytes { 5, 0, 0, 0x30, 0, 0 }));
    EXPECT_EQ(Data(*Object(9)[0]), (Bytes { 1, 0, 12, 0, 0, 0, 1, 0 })) << "a write list's status + the input start";
    EXPECT_EQ(Data(*Object(0x8E)[0]), (Bytes { 5, 0, 0, 0x80, 0, 0 })) << "COM2's bases from 0x5000";
    const Bytes writeWordRecord = Data(*Object(0x8E)[1]);
    EXPECT_EQ(Bytes(writeWordRecord.begin() + 6, writeWordRecord.end()), (Bytes { 104, 0, 0, 0 }));
    EXPECT_EQ(Data(*Object(0x92)[1]), (Bytes { 2, 0 }));
    EXPECT_EQ(Data(*Object(0x96)[1]), (Bytes { 9, 0 }));
}

// Sixteen records of 10 bytes are 160 bytes, so the header says 80 words and the chunks carry 100
// and 60. With the header, the close and the read-back that makes five requests.
TEST_F(SerialModuleDownloadTest, SixteenItemsMakeTwoChunksAndAFullMask)
{
    for (int i = 0; i < 16; ++i)
        AddItem(Config().com1Modbus, CModbusPortConfig::ReadBit);
    ASSERT_TRUE(m_dlg->BuildSerialModuleDownload(kIndex));
    const auto records = Object(11);
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(Data(*records[0]), (Bytes { 80, 0, 0, 0x10, 0, 0 }));
    EXPECT_EQ(records[1]->nAttribute, 2);
    EXPECT_EQ(records[1]->nCount, 100);
    EXPECT_EQ(records[2]->nAttribute, 3);
    EXPECT_EQ(records[2]->nCount, 60);
    EXPECT_EQ(Data(*Object(7)[0]), (Bytes { 16, 0, 0, 0, 0, 0, 0xFF, 0xFF }));
}

TEST_F(SerialModuleDownloadTest, EnableMasksStayInSixteenBits)
{
    // The mask has a bit for each item up to 16, so 15 items give 0x7FFF. From 16 on it stays
    // 0xFFFF: 17 or 40 items neither wrap it nor lengthen the header.
    const struct {
        int items;
        Bytes mask;
    } cases[] = { { 1, { 0x01, 0 } }, { 15, { 0xFF, 0x7F } }, { 16, { 0xFF, 0xFF } }, { 17, { 0xFF, 0xFF } },
        { 40, { 0xFF, 0xFF } } };
    for (const auto& c : cases) {
        Config().com2Modbus.lists[CModbusPortConfig::WriteWord].items.assign(c.items, CModbusItem());
        ASSERT_TRUE(m_dlg->BuildSerialModuleDownload(kIndex));
        const Bytes header = Data(*Object(0x8A)[0]);
        EXPECT_EQ(Bytes(header.begin() + 6, header.end()), c.mask) << c.items;
    }
}

TEST_F(SerialModuleDownloadTest, ThePositionByteNamesRackAndSlot)
{
    CIoModuleRecord& module = m_dlg->m_station.modules[15]; // rack 1 (after 12 slots), slot 3
    module.nModuleId = module.nConfigModuleId = kSerial;
    module.pSerial = std::make_unique<CSerialModuleConfig>();
    ASSERT_TRUE(m_dlg->BuildSerialModuleDownload(15));
    EXPECT_EQ(Object(0x85)[0]->nInstance, 0x2385);
}

TEST_F(SerialModuleDownloadTest, TheRegisterMapAddsTheSerialStarts)
{
    Config().nDRange[4] = 10;
    Config().nDRange[6] = 20;
    // Areas 0 and 1 are moved by the input start 10, giving 11 and 12, areas 2 and 3 by the output
    // start 20, giving 23 and 24. The loop runs to AreaCount, so a new area needs an entry here
    // too.
    const int offsets[] = { 1, 2, 3, 4 };
    for (int a = 0; a < CSerialModuleConfig::AreaCount; ++a) {
        Config().areas[a].nOffset = offsets[a];
        Config().areas[a].nWords = static_cast<BYTE>(5 + a);
    }
    ASSERT_TRUE(m_dlg->BuildSerialModuleDownload(kIndex));
    EXPECT_EQ(Data(*Object(2)[0]),
        (Bytes { 11, 0, 5, 0, 12, 0, 6, 0, 0, 0, 0, 0, 23, 0, 7, 0, 24, 0, 8, 0, 0, 0, 0, 0 }));
}

TEST_F(SerialModuleDownloadTest, AProtocolPortSendsNoItemsAndItsSequenceContinuesTheCrc)
{
    Config().nCom1Mode = CSerialModuleConfig::ModeProtocol;
    // Both ports get an item, so a port left out because of its mode can be told from one whose
    // list was empty.
    AddItem(Config().com1Modbus, CModbusPortConfig::ReadWord);
    AddItem(Config().com2Modbus, CModbusPortConfig::ReadWord);
    Config().com1Sequence.entries = { { 1, 0 }, { 2, 3 } };
    ASSERT_TRUE(m_dlg->BuildSerialModuleDownload(kIndex));
    EXPECT_TRUE(Object(12).empty()) << "COM1's items stay out";
    EXPECT_EQ(Object(0x8C).size(), 4u) << "COM2's items go";
    EXPECT_EQ(Data(*Object(5)[0]), (Bytes { 1, 0 }));
    EXPECT_EQ(Config().com1Sequence.strName, "eSuqneec10");

    const auto sequence = Object(27);
    ASSERT_EQ(sequence.size(), 4u);
    const Bytes image = Image(27);
    // Two bytes of entry count, a name field of 32, four bytes for each of the two entries and the
    // CRC make 44 bytes. That fits one chunk, hence four requests, and the header says 22 words.
    ASSERT_EQ(image.size(), 2u + 32 + 8 + 2);
    EXPECT_EQ(Data(*sequence[0]), (Bytes { static_cast<BYTE>(image.size() / 2), 0 }));
    EXPECT_EQ(Bytes(image.begin(), image.begin() + 12), (Bytes { 2, 0, 'e', 'S', 'u', 'q', 'n', 'e', 'e', 'c', '1', '0' }));
    EXPECT_EQ(Bytes(image.begin() + 34, image.begin() + 42), (Bytes { 1, 0, 0, 0, 2, 0, 3, 0 }));
    // The CRC covers the image up to its own two bytes. With no group image before it the running
    // value starts at 0; with groups it goes on from their CRC.
    const WORD crc = CLinkRequestFrame::UpdateCrc16(0, image.data(), image.size() - 2);
    EXPECT_EQ(image[image.size() - 2], crc & 0xFF) << "from 0 without groups, low byte first";
    EXPECT_EQ(image[image.size() - 1], crc >> 8);
    // Bit 31 marks a protocol port and bit 2 comes with its sequence. COM2 has bit 4 for its
    // word-read list, and bit 0 is set for both ports.
    EXPECT_EQ(m_dlg->m_serial.nCom1Summary, 0x80000005u);
    EXPECT_EQ(m_dlg->m_serial.nCom2Summary, 0x11u);
}

// A group list whose image (without its length field) is exactly nBytes long, from packets of one segment.
void FillGroups(CProtocolGroupList& groups, size_t nBytes)
{
    CProtocolGroup group;
    group.wId = 1;
    group.strName = "G";
    // The list's fixed part is a 32-byte name and 4 bytes, the group's a 2-byte id, a name and 8
    // bytes. Of 2,000 bytes that leaves 1,922 for packets, each of which spends 40 on its name and
    // fields.
    size_t rest = nBytes - (32 + 4) - (2 + 32 + 8);
    while (rest > 0) {
        // A packet of 256 is cut off only while at least 40 bytes remain for the fixed part of the
        // next one: 1,922 gives seven packets of 256 and a last one of 130, with 90 data bytes.
        const size_t packet = rest >= 256 + 40 ? 256 : rest;
        CProtocolPacket tx;
        tx.strName = "P";
        tx.segments.push_back({ 1, 2, Bytes(packet - 40, 0xAB) });
        group.txPackets.push_back(tx);
        rest -= packet;
    }
    groups.groups = { group };
}

TEST_F(SerialModuleDownloadTest, TheGroupImageIsBigEndianWithItsCrcAndExchangedPairs)
{
    CProtocolGroup group;
    group.wId = 0x0102;
    group.strName = "Pump";
    CProtocolCommand command {};
    command.nType = 2;
    command.nRetry = 3;
    command.nRepeat = 4;
    // Not 0, although the image is expected to hold 0 in this place: the spare byte is not copied.
    command.nSpare = 0x77;
    command.wSendPacket = 1;
    command.wReceivePacket = 1;
    command.nSuccessAction = 1;
    command.wSuccessGoto = 0x0A0B;
    command.nFailAction = 3;
    command.wFailGoto = 0x0C0D;
    command.wSendWait = 0x0E0F;
    command.wTimeout = 0x1011;
    group.commands = { command };
    CProtocolPacket tx;
    tx.strName = "Tx";
    tx.segments.push_back({ 5, 6, { 0xDE, 0xAD, 0xBE } });
    group.txPackets = { tx };
    CProtocolPacket rx;
    rx.strName = "Rx";
    group.rxPackets = { rx };
    Config().groups.strName = "Mine";
    Config().groups.groups = { group };
    ASSERT_TRUE(m_dlg->BuildSerialModuleDownload(kIndex));
    EXPECT_EQ(Config().groups.strName, "Group List1");

    Bytes image = Image(3);
    // The exchange undoes itself on an even number of bytes, and the image has been padded to one.
    CRemoteIoConfigDlg::SwapBytePairs(image); // back to the order it was built in
    Bytes expected { 0, 0, 0, 0 };
    const auto name = [&](const char* text) {
        const std::string s(text);
        for (size_t i = 0; i < 32; ++i)
            expected.push_back(i < s.size() ? static_cast<BYTE>(s[i]) : 0);
    };
    name("Group List1");
    for (BYTE b : { 0, 1, 0, 1, 1, 2 })
        expected.push_back(b);
    name("Pump");
    for (BYTE b : { 0, 0, 0, 1, 0, 1, 0, 1 })
        expected.push_back(b);
    // Type, retry and repeat follow the first word as single bytes, then the zero spare byte and
    // the packet numbers as words. Both actions come before the two goto targets, and the two
    // times end the command.
    for (BYTE b : { 0, 1, 2, 3, 4, 0, 0, 1, 0, 1, 1, 3, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11 })
        expected.push_back(b);
    name("Tx");
    // One segment, then 7 as the packet's length: 4 bytes of segment head and 3 of data. The head
    // holds 5, 6 and the data length 3.
    for (BYTE b : { 0, 1, 0, 7, 5, 6, 0, 3, 0xDE, 0xAD, 0xBE })
        expected.push_back(b);
    name("Rx");
    for (BYTE b : { 0, 0, 0, 0 })
        expected.push_back(b);
    // The length leaves out its own 4 bytes and the CRC and padding added later: 181 bytes so far
    // give 177. The CRC does cover the length field, so the field has to be set before the CRC is
    // taken.
    const size_t length = expected.size() - 4;
    expected[2] = static_cast<BYTE>(length >> 8);
    expected[3] = static_cast<BYTE>(length);
    const WORD crc = CLinkRequestFrame::UpdateCrc16(0xFFFF, expected.data(), expected.size());
    expected.push_back(static_cast<BYTE>(crc));
    expected.push_back(static_cast<BYTE>(crc >> 8));
    // With the CRC the image has 183 bytes, so one zero goes behind the CRC and the header counts
    // 92 words.
    if (expected.size() % 2)
        expected.push_back(0);
    EXPECT_EQ(image, expected);
    EXPECT_EQ(Data(*Object(3)[0]), (Bytes { static_cast<BYTE>(expected.size() / 2), 0, 0, 0, 0, 0 }));
    EXPECT_EQ(m_dlg->m_serial.nGroupSummary, 1u);
}

TEST_F(SerialModuleDownloadTest, ALongGroupImageIsReadBackEveryNineChunksAndTheSequenceCarriesItsCrc)
{
    // 2,000 bytes with the length field and the CRC are 2,006, cut into 20 chunks of 100 and one
    // of 6. Read-backs therefore follow attributes 10 and 19.
    FillGroups(Config().groups, 2000);
    Config().nCom2Mode = CSerialModuleConfig::ModeProtocol;
    Config().com2Sequence.entries = { { 1, 0 } };
    ASSERT_TRUE(m_dlg->BuildSerialModuleDownload(kIndex));
    std::vector<Request> objectThree;
    for (const CModuleRequestItem* item : Object(3))
        objectThree.push_back({ item->bWrite != FALSE, 3, item->nAttribute });
    const int chunks = static_cast<int>((Image(3).size() + 99) / 100);
    EXPECT_EQ(chunks, 21);
    EXPECT_EQ(objectThree, Long(3, chunks, true));

    Bytes groups = Image(3);
    CRemoteIoConfigDlg::SwapBytePairs(groups);
    // 2,004 is the length field plus the 2,000 bytes, without the CRC stored behind them. The
    // result seeds the sequence's CRC, so a change in the groups also changes the end of the
    // sequence object.
    const WORD groupCrc = CLinkRequestFrame::UpdateCrc16(0xFFFF, groups.data(), 2004);
    const Bytes sequence = Image(0x9B);
    const WORD crc = CLinkRequestFrame::UpdateCrc16(groupCrc, sequence.data(), sequence.size() - 2);
    EXPECT_EQ(sequence[sequence.size() - 2], crc & 0xFF) << "continued from the group image's CRC";
    EXPECT_EQ(sequence[sequence.size() - 1], crc >> 8);
    EXPECT_EQ(Config().com2Sequence.strName, "eSuqneec20");
    EXPECT_EQ(Sequence().back(), (Request { true, 0xFF, 255 }));
}

TEST_F(SerialModuleDownloadTest, LimitsOfPacketsAndGroupImageAreRefused)
{
    // A message of 0 stands for a list that is accepted. A big packet has 217 data bytes, with the
    // fixed 40 one byte over 256, while the 1,000-byte group image leaves that limit alone to
    // decide.
    const struct {
        const char* what;
        size_t groupBytes;
        int txExtra, rxExtra;
        UINT message;
    } cases[] = {
        { "25000 bytes", 25000, 0, 0, 0 },
        { "25001 bytes", 25001, 0, 0, IDS_SCM_GROUPS_TOO_LONG },
        { "a Tx packet of 257", 1000, 1, 0, IDS_SCM_TX_PACKET_TOO_LONG },
        { "an Rx packet of 257", 1000, 0, 1, IDS_SCM_RX_PACKET_TOO_LONG },
    };
    for (const auto& c : cases) {
        FillGroups(Config().groups, c.groupBytes);
        CProtocolGroup& group = Config().groups.groups[0];
        if (c.txExtra)
            group.txPackets.push_back({ "big", { { 1, 1, Bytes(257 - 40, 0) } } });
        if (c.rxExtra)
            group.rxPackets.push_back({ "big", { { 1, 1, Bytes(257 - 40, 0) } } });
        if (c.message != 0)
            MessageBoxScript::Expect(c.message);
        EXPECT_EQ(m_dlg->BuildSerialModuleDownload(kIndex), c.message == 0 ? TRUE : FALSE) << c.what;
        // A refused build leaves no requests at all, neither the part built so far nor the list of
        // the accepted case before it.
        EXPECT_EQ(Items().empty(), c.message != 0) << c.what;
    }
}

TEST_F(SerialModuleDownloadTest, AnObjectBeyondAttribute254IsRefused)
{
    // 2,540 items: 25,400 record bytes in 254 chunks, the last at attribute 255.
    Config().com1Modbus.lists[CModbusPortConfig::ReadWord].items.assign(2540, CModbusItem());
    MessageBoxScript::ExpectContaining("slot 3 is too long");
    EXPECT_FALSE(m_dlg->BuildSerialModuleDownload(kIndex));
    EXPECT_TRUE(Items().empty());
    Config().com1Modbus.lists[CModbusPortConfig::ReadWord].items.assign(2530, CModbusItem());
    EXPECT_TRUE(m_dlg->BuildSerialModuleDownload(kIndex));
    // Index 0 is the header, so index 253 is the 253rd chunk at attribute 254, the highest that
    // does not meet the close at 255. The index fits because item lists, unlike the group image,
    // get no read-backs between chunks.
    EXPECT_EQ(Object(12)[253]->nAttribute, 254);
}

TEST_F(SerialModuleDownloadTest, SummaryWordsAndTheGroupFlag)
{
    // Each list with an item sets its own bit: bit reads 0x4, word reads 0x10, bit writes 0x40 and
    // word writes 0x100. Bit 0 is set besides.
    AddItem(Config().com1Modbus, CModbusPortConfig::ReadBit);
    AddItem(Config().com1Modbus, CModbusPortConfig::WriteWord);
    AddItem(Config().com2Modbus, CModbusPortConfig::ReadWord);
    AddItem(Config().com2Modbus, CModbusPortConfig::WriteBit);
    m_dlg->m_serial.nGroupSummary = 0x2;
    ASSERT_TRUE(m_dlg->BuildSerialModuleDownload(kIndex));
    EXPECT_EQ(m_dlg->m_serial.nCom1Summary, 0x1u | 0x4u | 0x100u);
    EXPECT_EQ(m_dlg->m_serial.nCom2Summary, 0x1u | 0x10u | 0x40u);
    EXPECT_EQ(m_dlg->m_serial.nGroupSummary, 0u) << "an earlier download's bits do not survive a new list";
    Config().nCom2Mode = CSerialModuleConfig::ModeProtocol;
    ASSERT_TRUE(m_dlg->BuildSerialModuleDownload(kIndex));
    EXPECT_EQ(m_dlg->m_serial.nCom2Summary, 0x80000001u) << "a protocol port without a sequence";
}

// An odd list first gets a zero, so 1, 2, 3 becomes 1, 2, 3, 0 and then 2, 1, 0, 3: the last byte
// ends up behind the padding.
TEST(SwapBytePairsTest, PadsAnOddListAndExchangesPairs)
{
    const struct {
        Bytes in, out;
    } cases[] = { { { 1, 2, 3 }, { 2, 1, 0, 3 } }, { { 1, 2 }, { 2, 1 } }, { {}, {} } };
    for (const auto& c : cases) {
        Bytes bytes = c.in;
        CRemoteIoConfigDlg::SwapBytePairs(bytes);
        EXPECT_EQ(bytes, c.out);
    }
}

// The dump of a three-item list: the same bytes the profile writes would leave, section by section and key by key,
// whether the folder is missing or an older, longer dump is there; no temporary file is left beside it.
TEST_F(SerialModuleDownloadTest, TheDumpHoldsWhatProfileWritesWouldLeave)
{
    auto item = [](BOOL write, int instance, int attribute, std::vector<BYTE> data) {
        CModuleRequestItem out;
        out.bWrite = write;
        out.nInstance = instance;
        out.nAttribute = attribute;
        out.nCount = static_cast<int>(data.size());
        std::copy(data.begin(), data.end(), out.data);
        return out;
    };
    const std::vector<CModuleRequestItem> items { item(TRUE, 0x1305, 1, { 0x01, 0x00, 0xFF }),
        item(FALSE, 0x13FF, 0xFF, {}), item(TRUE, 0x1385, 0x2A, { 0xAB }) };
    // What the sequence of profile writes gives.
    const std::string reference = testsupport::Folders().program + "/reference.txt";
    for (size_t i = 0; i < items.size(); ++i) {
        const CString section = CString("Index:") + std::to_string(i).c_str();
        CString text;
        auto put = [&](LPCTSTR key, const CString& value) {
            ::WritePrivateProfileString(section, key, value, reference.c_str());
        };
        text.Format("%x", items[i].nInstance);
        put("Instance", text);
        text.Format("%x", items[i].nAttribute);
        put("Attributte", text);
        put("Write", items[i].bWrite ? "true" : "false");
        text.Format("%d", items[i].nCount);
        put("DataCount", text);
        CString data;
        for (int b = 0; b < items[i].nCount; ++b) {
            text.Format("%02x ", items[i].data[b]);
            data += text;
        }
        data.Trim();
        // An item without bytes has no Data key; writing an empty text would leave a bare Data=
        // line in the reference.
        if (!data.IsEmpty())
            put("Data", data);
    }
    const std::string expected = testsupport::ReadHostFile(reference);
    // The reference is checked too, as a prefix through rfind at position 0, so that a slip in
    // building it cannot go unseen.
    ASSERT_EQ(expected.rfind("[Index:0]\r\nInstance=1305\r\nAttributte=1\r\nWrite=true\r\nDataCount=3\r\n"
                             "Data=01 00 ff\r\n[Index:1]\r\nInstance=13ff\r\nAttributte=ff\r\nWrite=false\r\n"
                             "DataCount=0\r\n[Index:2]",
                  0),
        0u)
        << expected;
    const std::string folder = testsupport::Folders().program + "/temp";
    const struct {
        const char* what;
        bool folderThere;
        bool olderDump;
    } cases[] = { { "no temp folder", false, false }, { "an older, longer dump", true, true } };
    for (const auto& c : cases) {
        std::filesystem::remove_all(folder);
        if (c.folderThere)
            std::filesystem::create_directories(folder);
        // 20,000 bytes are far more than the new dump, so a rest of the old file would show in the
        // comparison.
        if (c.olderDump)
            std::ofstream(folder + "/SCM7.txt", std::ios::binary) << std::string(20000, 'x');
        m_dlg->m_serial.requests = items;
        m_dlg->DumpSerialModuleDownload(7);
        EXPECT_EQ(testsupport::ReadHostFile(folder + "/SCM7.txt"), expected) << c.what;
        size_t files = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
            ++files;
        EXPECT_EQ(files, 1u) << c.what << ": no temporary file left";
    }
}

// Full items with every byte value, section numbers of two digits, an instance with its top bit set, and counts
// outside the item's bytes: each line as "%d", "%x" and "%02x " per byte would give it (the last blank trimmed); a
// count beyond the item's 128 bytes shows those bytes, a negative one none.
TEST_F(SerialModuleDownloadTest, TheDumpFormatsFullItemsAndEveryByteValue)
{
    std::vector<CModuleRequestItem> items(14);
    for (size_t i = 0; i < items.size(); ++i) {
        items[i].bWrite = i % 2 == 0;
        items[i].nInstance = 0x1200 | static_cast<int>(i);
        items[i].nAttribute = static_cast<int>(i);
    }
    for (int b = 0; b < CModuleRequestItem::kDataSize; ++b) {
        // Items 10 and 11 hold 0 to 127 and 255 down to 128, so between them each byte value
        // occurs once.
        items[10].data[b] = static_cast<BYTE>(b);
        items[11].data[b] = static_cast<BYTE>(255 - b);
        items[12].data[b] = static_cast<BYTE>(b * 7);
    }
    items[10].nCount = items[11].nCount = CModuleRequestItem::kDataSize;
    // The top bit makes the int negative, and the dump still has to show its eight hexadecimal
    // digits.
    items[11].nInstance = static_cast<int>(0x80000000u | 0xABCDu);
    items[12].nCount = 1000;
    items[13].nCount = -3;
    std::string expected;
    char text[16];
    for (size_t i = 0; i < items.size(); ++i) {
        const CModuleRequestItem& item = items[i];
        std::snprintf(text, sizeof text, "%d", static_cast<int>(i));
        expected += std::string("[Index:") + text + "]\r\n";
        std::snprintf(text, sizeof text, "%x", item.nInstance);
        expected += std::string("Instance=") + text + "\r\n";
        std::snprintf(text, sizeof text, "%x", item.nAttribute);
        expected += std::string("Attributte=") + text + "\r\nWrite=" + (item.bWrite ? "true" : "false") + "\r\n";
        expected += "DataCount=" + std::to_string(item.nCount) + "\r\n";
        std::string data;
        // The smaller of count and array size gives 128 bytes for a count of 1000. For -3 the loop
        // does not run, so the Data line is left out while DataCount still shows -3.
        for (int b = 0; b < std::min(item.nCount, CModuleRequestItem::kDataSize); ++b) {
            std::snprintf(text, sizeof text, "%02x ", item.data[b]);
            data += text;
        }
        if (!data.empty())
            expected += "Data=" + data.substr(0, data.size() - 1) + "\r\n";
    }
    ASSERT_NE(expected.find("[Index:11]\r\nInstance=8000abcd\r\nAttributte=b\r\nWrite=false\r\nDataCount=128\r\n"
                            "Data=ff fe fd"),
        std::string::npos);
    m_dlg->m_serial.requests = items;
    m_dlg->DumpSerialModuleDownload(7);
    EXPECT_EQ(testsupport::ReadHostFile(testsupport::Folders().program + "/temp/SCM7.txt"), expected);
}

TEST_F(SerialModuleDownloadTest, TheListIsDumpedOneSectionPerRequest)
{
    // The builder writes the dump itself and names it after the module's record index, here 2.
    ASSERT_TRUE(m_dlg->BuildSerialModuleDownload(kIndex));
    const std::string dump = testsupport::ReadHostFile(testsupport::Folders().program + "/temp/SCM2.txt");
    EXPECT_EQ(dump.rfind("[Index:0]\r\nInstance=12ff\r\nAttributte=1\r\nWrite=true\r\nDataCount=0\r\n"
                         "[Index:1]\r\nInstance=12ff\r\nAttributte=1\r\nWrite=false\r\nDataCount=0\r\n"
                         "[Index:2]\r\nInstance=1205\r\nAttributte=1\r\nWrite=true\r\nDataCount=2\r\nData=00 00\r\n"
                         "[Index:3]\r\nInstance=1205\r\nAttributte=ff\r\n",
                  0),
        0u)
        << dump.substr(0, 400);
}

} // namespace
