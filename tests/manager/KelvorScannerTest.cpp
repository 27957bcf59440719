// The scanner's block cycle behind the Modbus-code PLC: trigger, status polls with latency and stale windows,
// reply blocks with their CRC, request CRC checks, and explicit messages to the nodes of its network.
#include "ManagerTestSupport.h"

#include <gtest/gtest.h>

using namespace managertest;
using nlohmann::json;
using testsupport::KelvorFixture;

namespace {

// A (s = 1): MAC 0, vendor 300, product 0x42, CRC support, node 5 with vendor 300 and a long attribute.
// C (s = 2): MAC 3, no CRC support, no nodes.
json ScannerConfig(const json& cExtra = json::object())
{
    // The units array index is the slot the control channel uses: 16690 (0x4132) and 0 fill slots
    // 0 and 1, A is slot 2 and C slot 3. The tests' s is one less than the slot, so s = 1 goes
    // with slot 2.
    json config = BasicConfig();
    json a = json::parse(R"({ "mode": 0, "macId": 0, "crcSupport": true,
        "identity": { "vendor": 300, "deviceType": 12, "productCode": 66, "revision": [1, 1] },
        "nodes": [ { "mac": 5, "vendor": 300, "deviceType": 2, "productCode": 7, "name": "Valve",
                     "attributes": { "15/1/1": [] } } ] })");
    // Forty bytes are more than one reply window can carry beside its header and CRC, so reading
    // 15/1/1 exercises the cut.
    a["nodes"][0]["attributes"]["15/1/1"] = Bytes(40, 0xAB);
    json c = json::parse(R"({ "mode": 1, "macId": 3, "crcSupport": false })");
    // Keys in cExtra replace C's own of the same name as whole values and add the rest; A stays
    // the same whatever a test passes.
    c.update(cExtra);
    config["drivers"][0]["plcs"] = json::array({ json { { "station", 1 },
        { "units", json::array({ 16690, 0, json { { "scanner", a } }, json { { "scanner", c } } }) } } });
    return config;
}

// Drives one scanner cycle through the PLC's registers: Write fills the request window and
// triggers, Status polls the reply window's first word, Block reads the window, and Cycle does all
// three. The registers of scanner s lie 500 * s above the bases, so s = 1 has its reply window at
// 39496, its command register at 39745 and its request window at 39746. Each test calls Start
// itself, because the configurations differ.
class KelvorScanner : public KelvorClientTest {
protected:
    void Start(const json& config = ScannerConfig()) { KelvorClientTest::Start(config); }
    Bytes Exchange(const Bytes& request, size_t expected) { return KelvorClientTest::Exchange(request, expected, true); }
    // Writes the block into scanner s's request window and raises its command register.
    void Write(int s, const Bytes& block)
    {
        // Registers are filled high byte first. A block needs an even number of bytes: an odd last
        // byte would be dropped here without notice.
        std::vector<unsigned> words;
        for (size_t i = 0; i + 1 < block.size(); i += 2)
            words.push_back(static_cast<unsigned>(block[i] << 8 | block[i + 1]));
        // The block has to be complete in the window before the command register is raised, since
        // that second write is what makes the scanner take it.
        Exchange(WriteMultiple(2, 1, 39246 + 500 * s, words), 14);
        Exchange(RegisterRequest(2, 1, 6, 39245 + 500 * s, 1), 14);
    }
    // One status poll. The word holds the reply's sequence in its high byte and its type in the
    // low one, so 0x1168 is sequence 0x11, type 0x68. With a latency configured each call counts
    // as a poll, so the number of calls matters.
    uint16_t Status(int s)
    {
        const Bytes r = Exchange(RegisterRequest(2, 1, 3, 38996 + 500 * s, 1), 13);
        return static_cast<uint16_t>(r[5] << 8 | r[6]);
    }
    // Reads all 20 registers of the reply window and returns the first length bytes after the
    // 5-byte header. Only 40 bytes are window data, so length should not exceed 40. Reading does
    // not use up the reply; it can be read again until the next trigger.
    Bytes Block(int s, size_t length)
    {
        const Bytes r = Exchange(RegisterRequest(2, 1, 3, 38996 + 500 * s, 20), 51);
        return Bytes(r.begin() + 5, r.begin() + 5 + static_cast<long>(length));
    }
    // Polls just once, so it suits a scanner that is ready at the first poll; tests of latency
    // call Write and Status themselves. Consecutive blocks need different sequence bytes, or a
    // reply left over from the block before would pass the check.
    Bytes Cycle(int s, const Bytes& block, size_t length)
    {
        Write(s, block);
        EXPECT_EQ(Status(s) >> 8, block[0]);
        return Block(s, length);
    }
    // Builds an explicit message: sequence, 0x70, service, MAC ID, class and instance high byte
    // first, a length, the attribute and the value. The length counts the attribute byte too, so a
    // Set of { 9, 8 } has length 3. With its CRC the block has 12 bytes plus the value, so the
    // value needs an even size to get through Write whole.
    static Bytes Get(uint8_t seq, uint8_t mac, unsigned cls, unsigned instance, uint8_t attribute,
                     uint8_t service = 0x0E, const Bytes& value = {})
    {
        Bytes b { seq, 0x70, service, mac };
        Put16(b, cls);
        Put16(b, instance);
        b.push_back(static_cast<uint8_t>(1 + value.size()));
        b.push_back(attribute);
        b.insert(b.end(), value.begin(), value.end());
        return WithCrc(b);
    }
};

TEST_F(KelvorScanner, IdentityAndProbeBlocks)
{
    Start();
    // After sequence and type come MAC ID 0, vendor 300 as 01 2C, device type 12, product code 66
    // as 00 42 and revision 1.1, with the CRC over these 12 bytes at the end. Numbers here are
    // high byte first, unlike the attribute data of explicit replies.
    EXPECT_EQ(Cycle(1, WithCrc({ 0x02, 0x68 }), 14),
              (Bytes { 0x02, 0x68, 0x00, 0x00, 0x01, 0x2C, 0x00, 0x0C, 0x00, 0x42, 0x01, 0x01, 0xEF, 0x15 }));
    const Bytes probe = Cycle(1, WithCrc({ 0x03, 105 }), 4);
    EXPECT_EQ(probe, WithCrc({ 0x03, 105 }));
    EXPECT_EQ(Cycle(2, WithCrc({ 0x04, 105 }), 4), (Bytes { 0x04, 0, 0, 0 })) << "no CRC support: type 0";
    EXPECT_EQ(Cycle(2, WithCrc({ 0x05, 0x68 }), 4), (Bytes { 0x05, 0x68, 0x00, 0x03 })) << "C's own MAC ID";
    EXPECT_EQ(Cycle(1, WithCrc({ 0x06, 0x77 }), 2), (Bytes { 0x06, 0xFF })) << "an unknown type";
}

TEST_F(KelvorScanner, ExplicitMessagesToTheNodes)
{
    Start();
    // A successful reply carries the service with its top bit set (0x0E becomes 0x8E), the node's
    // MAC ID, the data length and the data low byte first: vendor 300 is 2C 01. The CRC follows
    // right after the data, here at bytes 7 and 8.
    EXPECT_EQ(Cycle(1, Get(0x01, 5, 1, 1, 1), 9), (Bytes { 0x01, 0x70, 0x8E, 0x05, 0x02, 0x2C, 0x01, 0xE3, 0x14 }));
    // The name is returned as a string with its length in front, so "Valve" makes 6 data bytes: 5
    // and the five characters.
    const Bytes name = Cycle(1, Get(0x02, 5, 1, 1, 7), 11);
    EXPECT_EQ(Bytes(name.begin(), name.begin() + 11),
              (Bytes { 0x02, 0x70, 0x8E, 0x05, 0x06, 0x05, 'V', 'a', 'l', 'v', 'e' }));
    EXPECT_EQ(Cycle(1, Get(0x03, 6, 1, 1, 1), 7), (Bytes { 0x03, 0x70, 0x94, 0x06, 0x02, 0x20, 0x00 }))
        << "absent MAC ID";
    // A refusal has 0x94 in place of the service and 2 data bytes, the status and an additional
    // code. Here the node is present but lacks attribute 9, which gives 0x14 where an absent node
    // gave 0x20.
    EXPECT_EQ(Cycle(1, Get(0x04, 5, 1, 1, 9), 7), (Bytes { 0x04, 0x70, 0x94, 0x05, 0x02, 0x14, 0xFF }));
    EXPECT_EQ(Cycle(1, Get(0x05, 5, 1, 1, 1, 0x10, { 1, 2 }), 5), (Bytes { 0x05, 0x70, 0x94, 0x05, 0x02 }))
        << "identity is read-only";
    // Reads the same reply a second time, without a new trigger, for the status byte the five
    // bytes above leave out.
    EXPECT_EQ(Block(1, 7)[5], 0x0E);
    // Class 100 is not in the configuration: a Set creates the attribute and is confirmed with
    // 0x90 and no data. The Get after it depends on this value being stored.
    EXPECT_EQ(Cycle(1, Get(0x06, 5, 100, 1, 3, 0x10, { 9, 8 }), 5), (Bytes { 0x06, 0x70, 0x90, 0x05, 0x00 }));
    EXPECT_EQ(Cycle(1, Get(0x07, 5, 100, 1, 3), 7), (Bytes { 0x07, 0x70, 0x8E, 0x05, 0x02, 9, 8 }))
        << "a set value reads back";
    // Service 0x05 is refused with 0x08, although the same node, class and attribute answered a
    // Get above.
    EXPECT_EQ(Cycle(1, Get(0x08, 5, 1, 1, 1, 0x05), 7), (Bytes { 0x08, 0x70, 0x94, 0x05, 0x02, 0x08, 0xFF }));
    EXPECT_EQ(Cycle(1, Get(0x09, 0, 1, 1, 1), 7), (Bytes { 0x09, 0x70, 0x8E, 0x00, 0x02, 0x2C, 0x01 }))
        << "the scanner answers for its own MAC ID";
    // The attribute has 40 bytes and the window 40 in all: 5 bytes of header and 2 of CRC leave 33
    // for data.
    const Bytes cut = Cycle(1, Get(0x0A, 5, 15, 1, 1), 40);
    EXPECT_EQ(cut[4], 33) << "40 bytes cut to what the window carries with a CRC";
    // The CRC covers the header and the cut data, 5 + 33 = 38 bytes, and fills the window's last
    // two.
    EXPECT_EQ(Crc(Bytes(cut.begin(), cut.begin() + 38)), static_cast<uint16_t>(cut[38] << 8 | cut[39]));
}

TEST_F(KelvorScanner, CannotGoOnlineRefusesEveryExplicitMessage)
{
    Start(ScannerConfig(json { { "cannotGoOnline", 0x3C } }));
    // The message goes to MAC ID 3, C's own, which would otherwise be answered by the scanner
    // itself. The configured 0x3C comes back as the additional code beside status 0x21.
    EXPECT_EQ(Cycle(2, Get(0x01, 3, 1, 1, 1), 7), (Bytes { 0x01, 0x70, 0x94, 0x03, 0x02, 0x21, 0x3C }));
}

TEST_F(KelvorScanner, LatencyAndStaleWindows)
{
    struct Case {
        const char* stale;
        uint16_t before; // the status word while the reply is not ready (after a first block 0x11/0x68)
    };
    const Case cases[] = { { "distinct", 0x2200 | 0x68 }, { "previous", 0x1168 }, { "zero", 0x0000 } };
    for (const Case& c : cases) {
        // Started anew for each stale mode, so the poll counts and the window's content begin from
        // the same state every time.
        Start(ScannerConfig(json { { "latency", { { "blockPolls", 3 }, { "staleWindow", c.stale } } } }));
        // This first block is polled until ready so that the window holds a finished reply.
        // Without it "previous" would have nothing to show while the second block waits.
        Write(2, WithCrc({ 0x11, 0x68 }));
        Status(2);
        Status(2);
        EXPECT_EQ(Status(2), 0x1168) << "ready at the third poll";
        Write(2, WithCrc({ 0x12, 0x68 }));
        const uint16_t stale = Status(2);
        if (std::string(c.stale) == "distinct") {
            // Only the sequence byte is checked here: 0x12 + 128 = 0x92 is neither the finished
            // 0x11 nor the awaited 0x12, so a client can't take the window for either reply.
            EXPECT_EQ(stale >> 8, 0x12 + 128) << c.stale;
        } else {
            EXPECT_EQ(stale, c.before) << c.stale;
        }
        // The second of three polls; the stale word read above was the first, so the next one must
        // show the new reply.
        Status(2);
        EXPECT_EQ(Status(2), 0x1268) << c.stale;
    }
}

TEST_F(KelvorScanner, RequestCrcIsCheckedByTheScannersRule)
{
    Start(ScannerConfig(json { { "checkRequestCrc", "reject" } }));
    Bytes bad = WithCrc({ 0x21, 0x68 });
    // Byte 3 is the low byte of the CRC behind the two block bytes; one flipped bit spoils the CRC
    // and leaves sequence and type readable.
    bad[3] ^= 1;
    Write(2, bad);
    EXPECT_NE(Status(2) >> 8, 0x21) << "rejected: never echoed";
    // Takes the event of C's rejected block, so that the wait further down gets the one of A's.
    ASSERT_TRUE(kelvor_.WaitEvent("violation"));
    // "log" (A's default): recorded and still processed.
    Write(1, bad);
    EXPECT_EQ(Status(1) >> 8, 0x21);
    const auto violation = kelvor_.WaitEvent("violation");
    ASSERT_TRUE(violation);
    EXPECT_NE(violation->value("what", "").find("CRC"), std::string::npos);
    // One violation from each scanner: a block that is processed all the same counts like a
    // rejected one.
    EXPECT_EQ(kelvor_.Command("status").value("violations", 0), 2);
}

TEST_F(KelvorScanner, LogDecodesABrowseBlock)
{
    Start();
    // Write sends exactly two requests, the block and then the trigger, and the log is read by
    // position from its end. A status poll in between, as Cycle makes, would shift both entries.
    Write(1, Get(0x31, 5, 1, 1, 2));
    const json log = kelvor_.Call(json { { "cmd", "log" }, { "since", 0 } });
    ASSERT_GE(log["entries"].size(), 2u);
    const json& block = log["entries"][log["entries"].size() - 2];
    EXPECT_EQ(block["decoded"]["fc"], 16);
    EXPECT_EQ(block["decoded"]["blockType"], 0x70);
    EXPECT_EQ(block["decoded"]["attribute"], 2);
    // The trigger itself carries nothing but the value 1 for the command register; what it is
    // decoded with comes from the block written before it.
    const json& trigger = log["entries"].back();
    EXPECT_EQ(trigger["decoded"]["blockType"], 0x70);
    EXPECT_EQ(trigger["decoded"]["sequence"], 0x31);
    EXPECT_EQ(trigger["decoded"]["service"], 0x0E);
    EXPECT_EQ(trigger["decoded"]["mac"], 5);
    EXPECT_EQ(trigger["decoded"]["class"], 1);
    EXPECT_EQ(trigger["decoded"]["instance"], 1);
    EXPECT_EQ(trigger["decoded"]["attribute"], 2);
}

// Builds the 14-byte settings block plus CRC, 16 bytes in all. Byte 2 is the mode, and writing the
// block also empties the scanner's entry list, so a download sends it ahead of the entries.
Bytes Settings(uint8_t seq, uint8_t mode)
{
    return WithCrc({ seq, 102, mode, 0x00, 0x0A, 0x00, 0x4B, 0x00, 0x08, 0x00, 0x06, 0x01, 0x02, 0x00 });
}

// Builds a 36-byte node entry plus CRC, 38 bytes that still fit the 40-byte window. The index byte
// decides where it is stored; vendor 300, device type 2 and product code 7 follow high byte first.
Bytes Entry(uint8_t seq, uint8_t index, uint8_t mac)
{
    Bytes e { seq, 100, index, mac, 0x01, 0x2C, 0x00, 0x02, 0x00, 0x07, 1, 2, 0x01, 0 };
    e.resize(36, 0);
    e[20] = 4; // poll-in size: one byte
    e[21] = 2;
    e[26] = 1; // COS-in size
    return WithCrc(e);
}

TEST_F(KelvorScanner, SettingsAndNodeEntriesRoundTrip)
{
    Start();
    const Bytes settings = Settings(0x40, 1);
    EXPECT_EQ(Cycle(1, settings, 16), settings) << "the 14 bytes echoed with their CRC";
    // Eight units are read from the unit table with two bytes each, after a 5-byte header, so unit
    // 2, which is A, is at bytes 9 and 10.
    const Bytes units = Exchange(RegisterRequest(2, 1, 3, 5482, 8), 27);
    EXPECT_EQ(units[9] << 8 | units[10], 0x4130) << "A's id follows its new mode (slave)";
    const Bytes e0 = Entry(0x42, 0, 5);
    // An entry write is answered with the block's first four bytes and a new CRC over them, not
    // with the whole entry.
    EXPECT_EQ(Cycle(1, e0, 6), WithCrc({ 0x42, 100, 0, 5 }));
    EXPECT_EQ(Cycle(1, Entry(0x43, 1, 9), 4), (Bytes { 0x43, 100, 1, 9 }));
    const Bytes count = Cycle(1, WithCrc({ 0x44, 103 }), 16);
    // The settings read puts the entry count into byte 11 and moves what was written there one
    // place on: the 01 02 sent at bytes 11 and 12 comes back at 12 and 13.
    EXPECT_EQ(count, WithCrc({ 0x44, 103, 1, 0x00, 0x0A, 0x00, 0x4B, 0x00, 0x08, 0x00, 0x06, 2, 0x01, 0x02 }));
    Bytes read = Cycle(1, WithCrc({ 0x45, 101, 0, 0 }), 38);
    Bytes expected(e0.begin(), e0.begin() + 36);
    expected[0] = 0x45;
    expected[1] = 101;
    EXPECT_EQ(read, WithCrc(expected)) << "the stored entry in the block-100 layout";
    // Index 7 holds no entry. The reply is still a full block, with zeros from byte 2 on, so even
    // the index byte reads 0 instead of 7.
    const Bytes beyond = Cycle(1, WithCrc({ 0x46, 101, 7, 0 }), 36);
    EXPECT_EQ(Bytes(beyond.begin() + 2, beyond.end()), Bytes(34, 0));
    Cycle(1, Settings(0x47, 0), 16);
    EXPECT_EQ(Cycle(1, WithCrc({ 0x48, 103 }), 12)[11], 0) << "a settings write clears the entries";
}

// A scanner configured with a scan list answers an upload with it from the start: the settings read gives the
// settings and the entry count, each entry read its entry (short lists padded with zeros); a download replaces it.
TEST_F(KelvorScanner, AConfiguredScanListIsUploadedAsConfigured)
{
    // The entries are given with index 1 before index 0, so the reads below tell storing by index
    // byte from storing by position in the list.
    Start(ScannerConfig(json::parse(R"({ "mode": 0, "settings": [0, 102, 0, 0, 10, 0, 75],
        "entries": [ [0, 100, 1, 9, 1, 44], [0, 100, 0, 5, 1, 44, 0, 2, 0, 7, 1, 1, 2] ] })")));
    // C has no CRC support, so blocks go out and come back without a CRC in this test.
    EXPECT_EQ(Cycle(2, { 0x60, 103 }, 14), (Bytes { 0x60, 103, 0, 0, 10, 0, 75, 0, 0, 0, 0, 2, 0, 0 }))
        << "master settings and two entries";
    Bytes entry { 0x61, 101, 0, 5, 1, 44, 0, 2, 0, 7, 1, 1, 2 };
    entry.resize(36, 0);
    // The stored entry comes back with the request's sequence and type 101 in place of the
    // configured 0 and 100, and its 13 bytes padded to 36.
    EXPECT_EQ(Cycle(2, { 0x61, 101, 0, 0 }, 36), entry) << "entries are kept by their index byte";
    EXPECT_EQ(Cycle(2, { 0x62, 101, 1, 0 }, 4), (Bytes { 0x62, 101, 1, 9 }));
    Cycle(2, { 0x63, 102, 0, 0, 10, 0, 75, 0, 0, 0, 0, 0, 0, 0 }, 14);
    EXPECT_EQ(Cycle(2, { 0x64, 103 }, 12)[11], 0) << "a download's settings clear the configured entries";
}

TEST_F(KelvorScanner, ValidatedEntriesRefuseBadAndDuplicateMacIds)
{
    Start(ScannerConfig(json { { "validateEntries", true } }));
    EXPECT_EQ(Cycle(2, Entry(0x50, 0, 5), 4), (Bytes { 0x50, 100, 0, 5 }));
    // The entry goes to a free index, so it is the MAC ID already held at index 0 that gets it
    // refused, with type 0xFF.
    EXPECT_EQ(Cycle(2, Entry(0x51, 1, 5), 2), (Bytes { 0x51, 0xFF })) << "duplicate MAC ID";
    EXPECT_EQ(Cycle(2, Entry(0x52, 1, 64), 2), (Bytes { 0x52, 0xFF })) << "MAC ID above 63";
}

TEST_F(KelvorScanner, ControlChannelReadsAndChangesTheSimulation)
{
    Start();
    // Slot 2 is scanner A, the one the block helpers reach as s = 1.
    const json where { { "driver", 2 }, { "station", 1 }, { "slot", 2 } };
    // This writes an entry of the scan list, which is separate from the simulated nodes: node 5 on
    // the network comes from the configuration and is removed further down.
    Cycle(1, Entry(0x60, 0, 5), 4);
    json get = where;
    get["cmd"] = "scanner";
    const json scanner = kelvor_.Call(get);
    ASSERT_TRUE(scanner.value("ok", false)) << scanner.dump();
    ASSERT_EQ(scanner["entries"].size(), 1u);
    EXPECT_EQ(scanner["entries"][0]["mac"], 5);
    EXPECT_EQ(scanner["entries"][0]["vendor"], 300);
    EXPECT_EQ(scanner["entries"][0]["pollIn"], 4);
    EXPECT_EQ(scanner["entries"][0]["cosIn"], 1);
    EXPECT_EQ(scanner["crcSupport"], true);

    // An upload's entries preloaded: block 101 returns them.
    json set = get;
    set["action"] = "set";
    // A preloaded entry has the 36-byte layout of block 100 without a CRC; its sequence and type
    // may stay 0, as the read fills in its own. It takes the place of the MAC 5 entry at index 0.
    Bytes preload(36, 0);
    preload[2] = 0;
    preload[3] = 12;
    set["entries"] = json::array({ preload });
    ASSERT_TRUE(kelvor_.Call(set).value("ok", false));
    EXPECT_EQ(Cycle(1, WithCrc({ 0x61, 101, 0, 0 }), 4), (Bytes { 0x61, 101, 0, 12 }));

    json remove = where;
    remove["cmd"] = "node";
    remove["action"] = "remove";
    remove["mac"] = 5;
    ASSERT_TRUE(kelvor_.Call(remove).value("ok", false));
    // The removal shows at the next message, without a restart: the reply is the one for an absent
    // MAC ID.
    EXPECT_EQ(Cycle(1, Get(0x62, 5, 1, 1, 1), 7), (Bytes { 0x62, 0x70, 0x94, 0x05, 0x02, 0x20, 0x00 }));
    json add = where;
    add["cmd"] = "node";
    add["action"] = "set";
    add["node"] = { { "mac", 8 }, { "vendor", 7 } };
    ASSERT_TRUE(kelvor_.Call(add).value("ok", false));
    // Vendor 7 comes back low byte first, as 07 00.
    EXPECT_EQ(Cycle(1, Get(0x63, 8, 1, 1, 1), 7), (Bytes { 0x63, 0x70, 0x8E, 0x08, 0x02, 0x07, 0x00 }));

    const json plc = kelvor_.Call(json { { "cmd", "plc" }, { "action", "set" }, { "driver", 2 }, { "station", 1 },
                                         { "run", false } });
    // The answer to a set carries the PLC's resulting state. Stopping it leaves A's id at 0x4131,
    // the master's, while coil 3120 turns to 0.
    EXPECT_EQ(plc["units"][2], 0x4131);
    EXPECT_EQ(Exchange(RegisterRequest(2, 1, 1, 3120, 1), 12)[5], 0);
    EXPECT_FALSE(kelvor_.Call(json { { "cmd", "plc" }, { "driver", 2 }, { "station", 9 } }).value("ok", true));
}

// A change with one bad value is refused, naming it, and leaves the simulation as it was.
TEST_F(KelvorScanner, ARefusedControlCommandChangesNothing)
{
    Start();
    const json where { { "driver", 2 }, { "station", 1 }, { "slot", 2 } };
    json get = where;
    get["cmd"] = "scanner";
    json set = get;
    set["action"] = "set";
    Bytes preload(36, 0);
    // Stores a recognizable entry first, so that a refused command which still cleared or replaced
    // the list would show in the comparison at the end.
    preload[3] = 12;
    set["entries"] = json::array({ preload });
    ASSERT_TRUE(kelvor_.Call(set).value("ok", false));
    const json scannerBefore = kelvor_.Call(get);
    const json plcBefore = kelvor_.Call(json { { "cmd", "plc" }, { "driver", 2 }, { "station", 1 } });

    struct Case {
        json command; // beside where
        const char* named;
    };
    // Good values stand beside the bad one in several rows, such as mode 1 and blockPolls 4 in the
    // first: had any been applied before the refusal, the final comparison would differ. The last
    // row's driver, 2 + 65536, would turn into driver 2 if it were cut to 16 bits.
    const Case cases[] = {
        { { { "cmd", "scanner" }, { "mode", 1 }, { "latency", { { "blockPolls", 4 } } },
            { "entries", json::array({ Bytes(36, 1), "bytes" }) } },
          "entries[1]" },
        { { { "cmd", "scanner" }, { "entries", json::array({ Bytes(36, 1), json::array({ 1, 256 }) }) } },
          "entries[1][1]" },
        { { { "cmd", "scanner" }, { "entries", json::array({ Bytes(37, 0) }) } }, "entries[0]" },
        { { { "cmd", "scanner" }, { "crcSupport", false }, { "settings", { 1, 2, 3.5 } } }, "settings[2]" },
        { { { "cmd", "scanner" }, { "latency", { { "blockPolls", 2 }, { "staleWindow", "fresh" } } } },
          "latency.staleWindow" },
        { { { "cmd", "scanner" }, { "mode", 7 } }, "mode" },
        { { { "cmd", "plc" }, { "run", false }, { "units", { 1, 2, 3, 4, 5, 6, 7, 77e10 } } }, "units[7]" },
        { { { "cmd", "plc" }, { "run", false }, { "cpuWord", "fast" } }, "cpuWord" },
        { { { "cmd", "node" }, { "node", { { "mac", 9 }, { "vendor", 7 }, { "revision", "1.1" } } } },
          "node.revision" },
        { { { "cmd", "node" }, { "node", { { "mac", nullptr }, { "vendor", 7 } } } }, "node.mac" },
        { { { "cmd", "scanner" }, { "driver", 2 + 65536 }, { "mode", 1 } }, "driver" },
    };
    for (const Case& c : cases) {
        json command = where;
        // The row is merged over the address, so a row with its own driver replaces the valid one.
        command.update(c.command);
        command["action"] = "set";
        const json answer = kelvor_.Call(command);
        // The default is true, so an answer without an ok field fails the test as well.
        EXPECT_FALSE(answer.value("ok", true)) << command.dump();
        EXPECT_NE(answer.value("error", "").find(c.named), std::string::npos) << answer.dump();
    }
    EXPECT_EQ(kelvor_.Call(get), scannerBefore);
    EXPECT_EQ(kelvor_.Call(json { { "cmd", "plc" }, { "driver", 2 }, { "station", 1 } }), plcBefore);
    EXPECT_EQ(Cycle(1, Get(0x64, 9, 1, 1, 1), 7), (Bytes { 0x64, 0x70, 0x94, 0x09, 0x02, 0x20, 0x00 }))
        << "node 9 was not added";
}

TEST_F(KelvorScanner, ExplicitLatencyDependsOnWhetherTheNodeIsThere)
{
    Start(ScannerConfig(json { { "latency", { { "presentPolls", 0 }, { "absentPolls", 3 } } } }));
    // MAC ID 3 is C itself, which counts as present, so presentPolls applies and not absentPolls.
    Write(2, Get(0x71, 3, 1, 1, 1));
    EXPECT_EQ(Status(2) >> 8, 0x71) << "the scanner's own MAC ID answers at the first poll";
    Write(2, Get(0x72, 9, 1, 1, 1));
    // Until the third poll the window shows the sequence plus 128, 0x72 + 128 = 0xF2, the same as
    // the "distinct" stale mode, though no mode is set here.
    EXPECT_EQ(Status(2) >> 8, 0x72 + 128);
    EXPECT_EQ(Status(2) >> 8, 0x72 + 128);
    EXPECT_EQ(Status(2) >> 8, 0x72) << "an absent node's timeout takes three polls";
}

} // namespace

namespace {

// The request coils are one per unit position (45072 + position), as the status coil reads them back; a scanner
// that requires its coil is triggered only once its own is on.
TEST_F(KelvorScanner, RequestCoilsAreConsecutivePerUnitPosition)
{
    // Only C requires its coil. Its coil is 45072 + 2 = 45074, counted by s and not by the slot.
    Start(ScannerConfig(json { { "requireCoil", true } }));
    EXPECT_EQ(Exchange(RegisterRequest(2, 1, 5, 45074, 0xFF00), 14)[3], 5) << "C's coil, at position 2";
    EXPECT_EQ(Exchange(RegisterRequest(2, 1, 1, 45074, 1), 12)[5], 1);
    EXPECT_EQ(Exchange(RegisterRequest(2, 1, 1, 45073, 1), 12)[5], 0) << "A's coil is its own";
    // Comes after the coil is switched on, as C would not take the trigger before that.
    EXPECT_EQ(Cycle(2, WithCrc({ 0x07, 0x68 }), 4), (Bytes { 0x07, 0x68, 0x00, 0x03 }));
    // 45572 is 45072 + 500, the spacing of the scanners' registers, which does not hold for coils.
    // The reply is function 5 with its top bit set.
    EXPECT_EQ(Exchange(RegisterRequest(2, 1, 5, 45572, 0xFF00), 14)[3], 0x85) << "500 apart is no unit's coil";
}

} // namespace

namespace {

// Scanner A with an RTU adapter at MAC ID 6: adapter attribute 3 is 16, slot 2's code 0x0A02, gateway station 1
// enabled.
json RtuAdapterConfig()
{
    json config = ScannerConfig();
    // Appended behind the valve, the adapter is nodes[1]. In modules and gateway the outer key is
    // the instance and the inner one the attribute, while adapter holds the attributes of its one
    // instance directly.
    config["drivers"][0]["plcs"][0]["units"][2]["scanner"]["nodes"].push_back(json::parse(R"({
        "mac": 6, "vendor": 3855, "deviceType": 12, "productCode": 12288, "revision": [1, 3],
        "rtuAdapter": { "adapter": { "3": 16 }, "modules": { "2": { "1": 2562 } },
                        "gateway": { "2": { "1": 32769 } } } })"));
    return config;
}

} // namespace

TEST_F(KelvorScanner, AnRtuAdapterAnswersItsObjectsAndReportsItsReset)
{
    Start(RtuAdapterConfig());
    const struct {
        unsigned cls, instance;
        uint8_t attribute;
        Bytes answer; // status, then the data
    } cases[] = {
        { 0x9A, 1, 3, { 0x8E, 16, 0 } },   // as configured, low byte first
        { 0x9B, 2, 1, { 0x8E, 0x02, 0x0A } },
        { 0x9D, 2, 1, { 0x8E, 0x01, 0x80 } },
        { 0x9A, 1, 6, { 0x8E, 0, 0 } },    // an attribute the adapter has, not configured: 0
        { 0x9B, 8, 65, { 0x8E, 0, 0 } },
        { 0x9D, 9, 45, { 0x8E, 0, 0 } },
        { 0x9A, 1, 16, { 0x94, 0x14, 0xFF } }, // no such attribute
        { 0x9B, 2, 10, { 0x94, 0x14, 0xFF } },
        { 0x9B, 9, 1, { 0x94, 0x16, 0xFF } },  // no such instance
        { 0x9D, 10, 1, { 0x94, 0x16, 0xFF } },
    };
    // Every row gets its own sequence, 0x10 to 0x19, so no row can pass on the reply of the one
    // before.
    uint8_t seq = 0x10;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.cls) + "/" + std::to_string(c.instance) + "/" + std::to_string(c.attribute));
        const Bytes reply = Cycle(1, Get(seq, 6, c.cls, c.instance, c.attribute), 7);
        // Compares byte 2, the service or refusal code, and then the two data bytes at 5 and 6;
        // the MAC ID and length between them are left out.
        EXPECT_EQ(Bytes(reply.begin() + 2, reply.begin() + 3), Bytes(c.answer.begin(), c.answer.begin() + 1));
        EXPECT_EQ(Bytes(reply.begin() + 5, reply.begin() + 7), Bytes(c.answer.begin() + 1, c.answer.end()));
        ++seq;
    }

    // A Set keeps the generic store; attribute 13 := 10 resets the adapter and says so.
    EXPECT_EQ(Cycle(1, Get(0x30, 6, 0x9A, 1, 10, 0x10, { 9, 0 }), 3)[2], 0x90);
    EXPECT_EQ(Cycle(1, Get(0x31, 6, 0x9A, 1, 13, 0x10, { 10, 0 }), 3)[2], 0x90);
    const auto reset = kelvor_.WaitEvent("rtuReset");
    ASSERT_TRUE(reset);
    EXPECT_EQ(reset->value("mac", -1), 6);

    const json node = kelvor_.Call(json { { "cmd", "node" }, { "action", "get" }, { "driver", 2 }, { "station", 1 },
                                          { "slot", 2 }, { "mac", 6 } });
    ASSERT_TRUE(node.value("ok", false)) << node.dump();
    EXPECT_EQ(node["productCode"], 0x3000);
    // Lists what was configured or set, with { 9, 0 } read low byte first as 9. Attribute 6, which
    // was only read and gave 0, does not appear.
    EXPECT_EQ(node["rtuAdapter"]["adapter"],
              (json { { "3", 16 }, { "10", 9 }, { "13", 10 } }));
    EXPECT_EQ(node["rtuAdapter"]["modules"], (json { { "2", { { "1", 0x0A02 } } } }));
    EXPECT_EQ(node["rtuAdapter"]["gateway"], (json { { "2", { { "1", 0x8001 } } } }));
    EXPECT_FALSE(kelvor_.Call(json { { "cmd", "node" }, { "action", "get" }, { "driver", 2 }, { "station", 1 },
                                     { "slot", 2 }, { "mac", 7 } })
                     .value("ok", true));
}

TEST_F(KelvorScanner, AnRtuAdapterBlockWithAnAttributeItsObjectLacksIsRefusedByName)
{
    json config = RtuAdapterConfig();
    // Instance 2 of the modules has no attribute 10, the same one that a Get of 0x9B/2/10 is
    // refused for.
    config["drivers"][0]["plcs"][0]["units"][2]["scanner"]["nodes"][1]["rtuAdapter"]["modules"]["2"]["10"] = 1;
    const json node = config["drivers"][0]["plcs"][0]["units"][2]["scanner"]["nodes"][1];
    // Starts without the adapter, so the bad node first reaches kelvor through the control command
    // and is refused there.
    Start();
    const json answer = kelvor_.Call(json { { "cmd", "node" }, { "action", "set" }, { "driver", 2 }, { "station", 1 },
                                            { "slot", 2 }, { "node", node } });
    EXPECT_FALSE(answer.value("ok", true));
    EXPECT_NE(answer.dump().find("rtuAdapter.modules.2.10"), std::string::npos) << answer.dump();
}

TEST_F(KelvorScanner, FaultRulesMatchTheClassAndInstanceOfAnExplicitMessage)
{
    Start(RtuAdapterConfig());
    // With times 0 the rule does not run out. It applies to reads of the reply block, so the
    // status poll in Cycle still sees the right sequence before the corrupted block is fetched.
    ASSERT_NE(kelvor_.Fault(json { { "match", { { "part", "replyRead" }, { "class", 0x9B }, { "instance", 2 } } },
                                   { "action", { { "explicitStatus", { 0x08, 0xFF } } } }, { "times", 0 } }),
              0);
    // Attribute 1 of instance 1 is not configured but exists, so without the fault it answers with
    // success; the same request to instance 2 further down is turned into a refusal.
    EXPECT_EQ(Cycle(1, Get(0x40, 6, 0x9B, 1, 1), 3)[2], 0x8E) << "another instance";
    EXPECT_EQ(Cycle(1, Get(0x41, 6, 0x9D, 2, 1), 3)[2], 0x8E) << "another class";
    const Bytes refused = Cycle(1, Get(0x42, 6, 0x9B, 2, 1), 7);
    EXPECT_EQ(refused[2], 0x94);
    EXPECT_EQ(Bytes(refused.begin() + 4, refused.end()), (Bytes { 0x02, 0x08, 0xFF }));
}
