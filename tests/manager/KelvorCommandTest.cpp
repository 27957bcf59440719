// The command-code PLC: identification, RUN coil and switch, module table, the word commands' checks, and the
// scanner's command half with its converted layouts, through a scripted client.
#include "ManagerTestSupport.h"

#include "manager/FrameCodec.h"

#include <gtest/gtest.h>

using namespace managertest;
using nlohmann::json;
using testsupport::KelvorFixture;

namespace {

// Driver 2, station 1: a command-code PLC with a master scanner in slot 0 (MAC 0, node 5 vendor 300), an I/O
// module in slot 1 and a slave scanner in slot 3 (MAC 3, three polls of latency).
json CommandConfig(const json& plcExtra = json::object())
{
    // The plcs array of BasicConfig's first driver is replaced whole, so the PLC described here is
    // the only one left on it.
    json config = BasicConfig();
    json plc = json::parse(R"({ "station": 1, "family": "command", "run": true, "cpuType": 2,
        "moduleTable": [
            { "scanner": { "mode": 0, "macId": 0,
                "nodes": [ { "mac": 5, "vendor": 300, "deviceType": 2, "productCode": 7, "name": "Valve" } ] } },
            16690, 0,
            { "scanner": { "mode": 1, "macId": 3, "moduleId": 22722, "latency": { "blockPolls": 3 } } } ] })");
    // update merges top-level keys only: refuseInRun is added beside the others, while a
    // moduleTable in plcExtra would replace all four slots.
    plc.update(plcExtra);
    config["drivers"][0]["plcs"] = json::array({ plc });
    return config;
}

// Reads a big-endian word, so bytes 0x58 0xC1 give 0x58C1. Nothing checks the length: i + 1 must
// lie inside b.
uint16_t At(const Bytes& b, size_t i) { return static_cast<uint16_t>(b[i] << 8 | b[i + 1]); }

class KelvorCommand : public KelvorClientTest {
protected:
    void Start(const json& config = CommandConfig()) { KelvorClientTest::Start(config); }
    Bytes Exchange(const Bytes& request, size_t expected) { return KelvorClientTest::Exchange(request, expected, true); }
    Bytes Command(unsigned command, const Bytes& data, size_t expected)
    {
        return Exchange(CommandRequest(2, 1, command, data), expected);
    }
    // Writes a block into the scanner of slot: the 0x4253 reply.
    Bytes Write(int slot, const Bytes& block, unsigned count = 0)
    {
        // An odd block is padded to a whole word before the words are counted. A nonzero count is
        // sent as given and may exceed the words carried, as in { 7, 0x68 } with count 5; the
        // reverse is refused with 0x7402. The request numbers slots from 1, hence slot + 1.
        Bytes words = block;
        if (words.size() % 2)
            words.push_back(0);
        return Command(0x4253, DataRequest(1, slot + 1, 5, 1, count ? count : unsigned(words.size() / 2), words), 15);
    }
    // Reads area 0, which holds the status word, where Write and Area use area 1. Each call counts
    // as one poll of the scanner's latency, so an extra call in a test changes what the next one
    // returns.
    uint16_t Status(int slot) { return At(Command(0x4254, DataRequest(1, slot + 1, 5, 0, 1), 19), 11); }
    // The reply area's first words, as read with 0x4254; the block starts at frame byte 11.
    Bytes Area(int slot, unsigned words)
    {
        // A read reply has 11 bytes before the data and 6 after it: five words make 17 + 10 = 27
        // bytes.
        const Bytes reply = Command(0x4254, DataRequest(1, slot + 1, 5, 1, words), 17 + 2 * words);
        return Bytes(reply.begin() + 11, reply.begin() + 11 + 2 * words);
    }
};

TEST_F(KelvorCommand, IdentificationRunCoilAndRunSwitch)
{
    Start();
    const Bytes identity = Exchange(RegisterRequest(2, 1, 103, 18, 3), 17);
    EXPECT_EQ(Bytes(identity.begin() + 3, identity.begin() + 11), (Bytes { 103, 6, 0, 1, 0xE0, 0x01, 0, 0 }));
    // Function code and byte count sit at bytes 3 and 4, so byte 5 is the first data byte, here
    // the single coil.
    EXPECT_EQ(Exchange(RegisterRequest(2, 1, 1, 16599, 1), 12)[5], 1) << "in RUN";
    // The second data byte picks the action: 2 stops, 1 starts, and 3 is refused. A refusal sets
    // the high bit of the command, 0x4224 becoming 0xC224, and puts its error code in the next
    // word.
    const Bytes stop = Command(0x4224, { 0, 2, 0, 0, 0, 0 }, 106);
    EXPECT_EQ(Bytes(stop.begin() + 3, stop.begin() + 7), (Bytes { 0x42, 0x24, 0, 0 }));
    EXPECT_EQ(Exchange(RegisterRequest(2, 1, 1, 16599, 1), 12)[5], 0);
    Command(0x4224, { 0, 1, 0, 0, 0, 0 }, 106);
    EXPECT_EQ(Exchange(RegisterRequest(2, 1, 1, 16599, 1), 12)[5], 1);
    const Bytes refused = Command(0x4224, { 0, 3, 0, 0, 0, 0 }, 106);
    EXPECT_EQ(Bytes(refused.begin() + 3, refused.begin() + 7), (Bytes { 0xC2, 0x24, 0x14, 0x06 }));
    // Other register requests: the Modbus-code PLC's refusals.
    EXPECT_EQ(Exchange(RegisterRequest(2, 1, 2, 0, 4), 12)[3], 0x82);
    // Eight registers would give a byte count of 16 at byte 4; the 2 found there is the Modbus
    // exception code for an illegal address.
    EXPECT_EQ(Exchange(RegisterRequest(2, 1, 3, 5482, 8), 27)[4], 2);
    const Bytes unknown = Command(0x4299, {}, 106);
    EXPECT_EQ(Bytes(unknown.begin() + 3, unknown.begin() + 7), (Bytes { 0xC2, 0x99, 0x74, 0x01 }));
}

TEST_F(KelvorCommand, ModuleTableRecordsFollowTheCpuCode)
{
    Start();
    std::vector<unsigned> ids;
    // Twelve nonzero ids fill every slot, so the number of nonzero records below is set by the CPU
    // code alone and not by gaps in the table.
    for (unsigned i = 0; i < 12; ++i)
        ids.push_back(0x4100 + i);
    ASSERT_TRUE(kelvor_.Call(json { { "cmd", "plc" }, { "action", "set" }, { "driver", 2 }, { "station", 1 },
                                    { "modules", ids } })
                    .value("ok", false));
    const std::pair<int, size_t> cases[] = { { 0, 12 }, { 1, 8 }, { 2, 6 }, { 3, 4 }, { 9, 8 }, { 11, 4 }, { 7, 8 } };
    for (const auto& [code, records] : cases) {
        kelvor_.Call(json { { "cmd", "plc" }, { "action", "set" }, { "driver", 2 }, { "station", 1 }, { "cpuType", code } });
        const Bytes table = Command(0x4255, { 1, 1, 0, 0 }, 2006);
        EXPECT_EQ(At(table, 11), 1);
        EXPECT_EQ(At(table, 13), code);
        size_t present = 0;
        // Records are 10 bytes long from byte 19 and begin with the module's id; a zero id counts
        // as absent. Slot 11, the last one looked at, starts at byte 129.
        for (size_t i = 0; 19 + 10 * i + 1 < table.size() && i < 12; ++i)
            present += At(table, 19 + 10 * i) != 0 ? 1 : 0;
        EXPECT_EQ(present, records) << "CPU code " << code;
        // Slot 0 and 3 hold the scanners whatever the table says elsewhere.
        EXPECT_EQ(At(table, 19), 0x58C1);
        if (records > 3) {
            // Byte 49 is 19 + 10 * 3, the record of slot 3. 0x58C2 is 22722, the moduleId the
            // configuration gives that scanner.
            EXPECT_EQ(At(table, 49), 0x58C2);
        }
    }
    kelvor_.Call(json { { "cmd", "plc" }, { "action", "set" }, { "driver", 2 }, { "station", 1 }, { "tableStatus", 0 } });
    EXPECT_EQ(At(Command(0x4255, { 1, 1, 0, 0 }, 2006), 11), 0);
    EXPECT_EQ(At(Command(0x4255, { 1, 1, 0 }, 2006), 3), 0xC255);
    // Exactly four data bytes are accepted: three give 0x7403, five give 0x7402.
    EXPECT_EQ(At(Command(0x4255, { 1, 1, 0 }, 2006), 5), 0x7403) << "three data bytes: too short";
    EXPECT_EQ(At(Command(0x4255, { 1, 1, 0, 0, 0 }, 2006), 5), 0x7402);
}

TEST_F(KelvorCommand, WordCommandsAreCheckedInOrder)
{
    Start();
    const Bytes block { 1, 0x68 };
    struct Case {
        Bytes data;
        uint16_t write, read;
    };
    // Each row spoils one field and keeps the others valid, so its code names the check that
    // failed. The write and read codes run in step, 0x853x and 0x854x. Word counts of 0 and 129
    // are both refused.
    const Case cases[] = {
        { DataRequest(2, 1, 5, 1, 1), 0x8531, 0x8541 },
        { DataRequest(1, 2, 5, 1, 1), 0x8532, 0x8542 }, // slot 1 holds no scanner
        { DataRequest(1, 13, 5, 1, 1), 0x8532, 0x8542 },
        { DataRequest(1, 1, 4, 1, 1), 0x8533, 0x8543 },
        { DataRequest(1, 1, 5, 2, 1), 0x8534, 0x8544 },
        { DataRequest(1, 1, 5, 1, 0), 0x8535, 0x8545 },
        { DataRequest(1, 1, 5, 1, 129), 0x8535, 0x8545 },
        { Bytes { 1, 1, 0, 5, 0, 0, 0, 1 }, 0x7403, 0x7403 }, // no word count: too short
    };
    for (const Case& c : cases) {
        Bytes withBlock = c.data;
        // The word count is at bytes 8 and 9, so complete data has at least 10 bytes. The short
        // row must go without the block: its bytes 1, 0x68 would otherwise be taken for a count of
        // 0x0168.
        if (c.data.size() >= 10)
            withBlock.insert(withBlock.end(), block.begin(), block.end());
        const Bytes w = Command(0x4253, withBlock, 15);
        EXPECT_EQ(At(w, 3), 0xC253);
        EXPECT_EQ(At(w, 5), c.write) << kelvor::Hex(c.data);
        // A refused read is still answered at the length its word count asks for: 17 bytes for
        // count 0, 17 + 258 = 275 for 129. Data without a count is answered with 17.
        const Bytes r = Command(0x4254, c.data, 17 + 2 * (c.data.size() >= 10 ? At(c.data, 8) : 0));
        EXPECT_EQ(At(r, 3), 0xC254);
        EXPECT_EQ(At(r, 5), c.read) << kelvor::Hex(c.data);
    }
    const Bytes statusWrite = Command(0x4253, DataRequest(1, 1, 5, 0, 1, { 0, 1 }), 15);
    EXPECT_EQ(At(statusWrite, 5), 0x8534) << "the status word is read-only";
    const Bytes tooMany = Command(0x4253, DataRequest(1, 1, 5, 1, 1, { 1, 0x68, 0, 0 }), 15);
    EXPECT_EQ(At(tooMany, 5), 0x7402) << "more words than the count";
}

TEST(KelvorCommandRun, RefuseInRunRefusesEntriesAndSettingsWhileRunning)
{
    KelvorFixture kelvor;
    ASSERT_TRUE(kelvor.Start(CommandConfig(json { { "refuseInRun", true } })));
    Client client(kelvor.Port());
    // Sends a ten-word block with the given type in its second byte and returns the reply's error
    // word, 0 when accepted. Types 0x66 and 0x64 change the settings and entries; 0x67 only
    // queries.
    const auto write = [&](uint8_t type) {
        Bytes block(20, 0);
        block[0] = 1;
        block[1] = type;
        client.Send(CommandRequest(2, 1, 0x4253, DataRequest(1, 1, 5, 1, 10, block)));
        const Bytes r = client.Receive(15);
        return At(r, 5);
    };
    EXPECT_EQ(write(0x66), 0x8501);
    EXPECT_EQ(write(0x64), 0x8501);
    EXPECT_EQ(write(0x67), 0) << "queries are answered in RUN";
    client.Send(CommandRequest(2, 1, 0x4224, { 0, 2, 0, 0, 0, 0 }));
    // The stop reply has to be taken off the connection here, or the next write would read its
    // bytes as its own answer.
    ASSERT_EQ(client.Receive(106).size(), 106u);
    EXPECT_EQ(write(0x66), 0) << "in STOP";
}

TEST_F(KelvorCommand, CycleStatusWordAndReplyArea)
{
    Start();
    // The module query as the program writes it: word count 5, one word carried.
    const Bytes written = Write(0, { 7, 0x68 }, 5);
    EXPECT_EQ(Bytes(written.begin() + 3, written.begin() + 7), (Bytes { 0x42, 0x53, 0, 0 }));
    EXPECT_EQ(Status(0), 1) << "no latency: ready at the first poll";
    const Bytes identity = Area(0, 19);
    EXPECT_EQ(Bytes(identity.begin(), identity.begin() + 12),
              (Bytes { 7, 0x68, 0, 0, 0, 68, 0, 12, 0, 66, 1, 1 }));
    // Nineteen words are 38 bytes; the block fills 12 of them and the other 26 read as zero.
    EXPECT_EQ(Bytes(identity.begin() + 12, identity.end()), Bytes(26, 0)) << "zeros beyond the block";

    // Slot 3 has blockPolls 3, so the two polls after the write return 0 and the third returns 1.
    // Only then is its area read.
    Write(3, { 9, 0x68 }, 5);
    EXPECT_EQ(Status(3), 0);
    EXPECT_EQ(Status(3), 0);
    EXPECT_EQ(Status(3), 1) << "ready at the third poll";
    const Bytes slave = Area(3, 5);
    EXPECT_EQ(slave[0], 9);
    EXPECT_EQ(slave[3], 3) << "its own MAC ID";
}

TEST_F(KelvorCommand, LayoutsAreConvertedBetweenWritingAndReading)
{
    Start();
    // Settings: mode 0, interval 10, rate 75, polled sizes 8/6, ext baud (1, 2), Master<-Slave (1, 1000),
    // Master->Slave (2, 5); written with word count 11 and ten words.
    const Bytes settings { 1, 0x66, 0, 0, 10, 0, 75, 0, 8, 0, 6, 1, 2, 0, 1, 0x03, 0xE8, 2, 0, 5 };
    EXPECT_EQ(At(Write(0, settings, 11), 5), 0);
    EXPECT_EQ(Status(0), 1);
    EXPECT_EQ(Area(0, 10), settings) << "the settings write is echoed";

    // An entry with COS sizes 300 and 2, heartbeat 0x1234, key mask 7.
    Bytes entry(40, 0);
    // Byte 3 is the node's MAC ID. COS sizes are words at 28 and 30 (0x012C is 300), the heartbeat
    // is at 32 and the key mask at 38.
    entry[0] = 2;
    entry[1] = 0x64;
    entry[2] = 0;
    entry[3] = 5;
    entry[12] = 0x12;
    entry[28] = 0x01;
    entry[29] = 0x2C;
    entry[31] = 2;
    entry[32] = 0x12;
    entry[33] = 0x34;
    entry[38] = 7;
    Write(0, entry);
    Status(0);
    EXPECT_EQ(Area(0, 2), (Bytes { 2, 0x64, 0, 5 }));
    Write(0, { 3, 0x65, 0, 0 });
    Status(0);
    const Bytes read = Area(0, 19);
    // Read back, each COS size takes one byte, so 0x012C leaves 0x2C at byte 28 and the 2 follows
    // at 29. Everything after moves up by two: heartbeat from 32 to 30, key mask from 38 to 36.
    EXPECT_EQ(Bytes(read.begin() + 28, read.begin() + 37), (Bytes { 0x2C, 2, 0x12, 0x34, 0, 0, 0, 0, 7 }))
        << "one-byte COS sizes (300 cut), the heartbeat two bytes earlier";

    Write(0, { 4, 0x67 }, 5);
    Status(0);
    Bytes query = Area(0, 10);
    EXPECT_EQ(query[11], 1) << "one entry stored";
    // The entry count takes byte 11, so the ext baud pair written at 11-12 is read at 12-13. Bytes
    // 14 to 19 keep their places, and 14-16 read as one number are 0x0103E8.
    EXPECT_EQ(Bytes(query.begin() + 12, query.begin() + 20), (Bytes { 1, 2, 0x01, 0x03, 0xE8, 2, 0, 5 }))
        << "ext baud at 12-13, 66536 at 14-16";
    Write(0, settings, 11);
    Write(0, { 5, 0x67 }, 5);
    Status(0);
    EXPECT_EQ(Area(0, 10)[11], 0) << "a settings write clears the entries";
}

TEST_F(KelvorCommand, PreloadedSettingsAndEntriesAreUploaded)
{
    Start();
    Bytes entry(40, 0);
    entry[1] = 0x64;
    entry[2] = 0;
    entry[3] = 12;
    // Settings and entries use the byte layouts of the 0x66 and 0x64 write blocks, type byte
    // included. The settings stop after 17 bytes, short of the full 20.
    const json set { { "cmd", "scanner" }, { "action", "set" }, { "driver", 2 }, { "station", 1 }, { "slot", 0 },
                     { "settings", Bytes { 0, 0x66, 1, 0, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0x03, 0xE8 } },
                     { "entries", { entry } } };
    const json described = kelvor_.Call(set);
    ASSERT_TRUE(described.value("ok", false)) << described.dump();
    EXPECT_EQ(described["entries"][0]["mac"], 12);
    Write(0, { 1, 0x67 }, 5);
    Status(0);
    const Bytes settings = Area(0, 10);
    EXPECT_EQ(settings[2], 1) << "the preloaded mode";
    EXPECT_EQ(settings[4], 20);
    EXPECT_EQ(settings[11], 1) << "one entry";
    EXPECT_EQ(Bytes(settings.begin() + 14, settings.begin() + 17), (Bytes { 1, 0x03, 0xE8 }));
    Write(0, { 2, 0x65, 0, 0 });
    Status(0);
    // The query names no MAC; the 12 comes from byte 3 of the preloaded entry.
    EXPECT_EQ(Area(0, 2), (Bytes { 2, 0x65, 0, 12 }));
}

TEST_F(KelvorCommand, ExplicitMessageReplyKeepsTheWholeResponseInTheArea)
{
    Start();
    // Get_Attribute_Single of Identity 1/1 attribute 1 of MAC 5, as the browse writes it.
    Write(0, { 1, 0x70, 0x0E, 5, 0, 1, 0, 1, 1, 1 });
    Status(0);
    const Bytes vendor = Area(0, 5);
    // 0x8E is the request's service 0x0E with the high bit set, and 0, 2 is the data length.
    // Vendor 300 is 0x012C, carried low byte first as 0x2C, 0x01, unlike the scanner's own words.
    EXPECT_EQ(vendor, (Bytes { 1, 0x70, 0x8E, 5, 0, 2, 0x2C, 0x01, 0, 0 }));
    Write(0, { 2, 0x70, 0x0E, 9, 0, 1, 0, 1, 1, 1 });
    Status(0);
    const Bytes absent = Area(0, 5);
    // The configuration has no node with MAC 9: service 0x94 comes back instead of 0x8E, with two
    // bytes of error data.
    EXPECT_EQ(Bytes(absent.begin(), absent.begin() + 8), (Bytes { 2, 0x70, 0x94, 9, 0, 2, 0x20, 0 }));
    // The product name: longer than the program's five words read, whole in the area.
    Write(0, { 3, 0x70, 0x0E, 5, 0, 1, 0, 1, 1, 7 });
    Status(0);
    const Bytes name = Area(0, 8);
    // The length 6 is one length byte, at 6, plus the five letters of the name from byte 7. The
    // text ends at byte 11, past the ten bytes that five words would hold.
    EXPECT_EQ(name[5], 6);
    EXPECT_EQ(std::string(name.begin() + 7, name.begin() + 12), "Valve");
}

} // namespace
