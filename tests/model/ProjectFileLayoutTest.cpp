// The bytes of the project file: the empty project's golden bytes, a default network checked at its landmarks,
// every stored member compared with the independent layout writer and restored on reading, texts at the edges of
// their length prefixes (alone and within records), the serial-module block's conversions, and the layouts of older
// stamps.
#include "ModelTestSupport.h"
#include "ProjectFileTestSupport.h"
#include "model/ProjectFileLayout.h"
#include "model/TessarinDoc.h"
#include "support/MessageBoxScript.h"
#include "support/SourcePaths.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

using namespace projectfiletest;

namespace {

// Writes at most count bytes, starting at at, as hex pairs with a space between them. The range is
// clipped to the end of the string, so a file that is too short gives a shorter text and fails the
// comparison instead of being read past its end.
std::string Hex(const std::string& bytes, size_t at, size_t count)
{
    std::string out;
    // Room for the longest piece, a space and two digits, plus the terminator.
    char two[4];
    for (size_t i = at; i < at + count && i < bytes.size(); ++i) {
        // The cast to unsigned char matters: a plain char of 0xff may be negative and would print
        // as ffffffff, cut to fit the buffer. The first byte gets no space, so the result can be
        // compared directly with the literals in the tables below.
        std::snprintf(two, sizeof two, i == at ? "%02x" : " %02x", static_cast<unsigned char>(bytes[i]));
        out += two;
    }
    return out;
}

// length letters running from first through the alphabet.
std::string Letters(int length, char first)
{
    // A length of 0 gives an empty text. The alphabet starts again after 26 letters, so a text of
    // 28 from 'a' ends in "zab", and a dropped or shifted stretch shows up where one repeated
    // letter would hide it.
    std::string letters(static_cast<size_t>(length), first);
    for (size_t i = 0; i < letters.size(); ++i)
        letters[i] = static_cast<char>(first + i % 26);
    return letters;
}

// Saves the document as name and expects the bytes of the independent layout writer for its description, which it
// returns.
std::string SaveAsTheLayoutWriter(CTessarinDoc& doc, int nSelected, const std::string& name)
{
    // The document is saved before it is described. nSelected goes into the description alone,
    // while the saved file takes its selection from g_selectedNetwork, so the caller must set both
    // to the same index.
    const std::string saved = SaveDocument(doc, name + ".tzd");
    const std::string description = ProjectJson(doc, nSelected);
    const std::string expected = RunLayoutWriter(description, name + "-layout.tzd");
    EXPECT_EQ(saved.size(), expected.size());
    // The strings are compared inside EXPECT_TRUE because EXPECT_EQ would print both files on a
    // failure. Cutting the message at 60 characters keeps the position and the two sizes and drops
    // nearly all of the raw bytes that follow.
    EXPECT_TRUE(saved == expected) << FirstDifference(saved, expected).substr(0, 60);
    return description;
}

} // namespace

TEST(ProjectFileLayout, EmptyProjectIsTheGoldenBytes)
{
    CTessarinDoc doc;
    ASSERT_TRUE(doc.OnNewDocument()); // no comcfg.ini: the built-in settings
    const std::string golden = ReadBytes(testsupport::FixturesDir() + "/tzd/empty-project.tzd");
    // The size is settled first because the comparisons below look at 64 bytes. Hex clips at the
    // end, so they cover the whole 47-byte file and also reveal up to 17 surplus bytes.
    ASSERT_EQ(golden.size(), 47u);
    EXPECT_EQ(Hex(SaveDocument(doc, "empty.tzd"), 0, 64), Hex(golden, 0, 64));
    // An empty description leaves every value to the writer's own defaults, so the defaults of the
    // program and of the writer are held to the same bytes.
    EXPECT_EQ(Hex(RunLayoutWriter("{}", "empty-layout.tzd"), 0, 64), Hex(golden, 0, 64));
    EXPECT_EQ(doc.m_dwVersion, 0x20121205u);

    CTessarinDoc loaded;
    ASSERT_EQ(LoadDocument(loaded, TempPath("empty.tzd")), "");
    EXPECT_TRUE(loaded.m_networks.empty());
    // The selection is a global shared by all documents, not a member of loaded. With no network
    // to select it must be -1 after reading.
    EXPECT_EQ(g_selectedNetwork, -1);
    EXPECT_EQ(loaded.m_dwFileVersion, 0x20121205u);
    EXPECT_EQ(std::string(loaded.m_comm.m_strIpAddress), "0.0.0.0");
}

TEST(ProjectFileLayout, DefaultNetworkHasItsLandmarksWhereTheLayoutPutsThem)
{
    CTessarinDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    AddNetwork(doc, DefaultNetwork());
    g_selectedNetwork = 0;
    const std::string bytes = SaveDocument(doc, "one.tzd");
    // All the offsets below hold for this size alone, so a different one ends the test here. It
    // adds up from the parts: 21 bytes ahead of the network, 59 of network head, 64 nodes of 18383
    // bytes, and 26 of settings. The empty project's 47 bytes are the same 21 and 26.
    ASSERT_EQ(bytes.size(), 1176618u);
    // Comparing to a bool keeps a failure from printing more than a megabyte of bytes twice.
    EXPECT_EQ(bytes == RunLayoutWriter(R"({"selected": 0, "networks": [{}]})", "one-layout.tzd"), true);

    // The first network starts right behind the count and the selection, two 4-byte numbers at
    // offset 13.
    constexpr size_t net = 21;
    // The network's head ends with the five bytes at net + 54, which puts the first node at net +
    // 59.
    constexpr size_t node0 = net + 59;
    // Each node, together with its canvas entry, takes 18383 bytes as long as its lists and texts
    // have their default lengths. One longer text would move everything behind it, so these
    // offsets are good for a default network only.
    constexpr size_t node63 = node0 + 63 * 18383;
    struct Landmark {
        const char* what;
        size_t at;
        const char* hex;
    };
    // The gaps between landmarks are part of the check. From the node flag at 13261 to the canvas
    // entry at 18382 lie 5121 bytes: one for the flag and 1024 stored values of 5 bytes, a 4-byte
    // number and the length byte of an empty text.
    const Landmark landmarks[] = {
        { "count and selection", 13, "01 00 00 00 00 00 00 00" },
        { "name, model", net, "00 ff ff ff ff" },
        { "scanner name, address, remote-I/O id", net + 5, "00 ff ff ff ff ff ff ff ff" },
        { "rack, slot, block CRC", net + 14, "01 ff 00 00 00 00" },
        { "mode, polled output, polled input", net + 20, "02 08 00 00 00 08 00 00 00" },
        { "packet rate, scan interval", net + 29, "4b 00 00 00 0a 00 00 00" },
        { "extension baud", net + 41, "00 00 00 00 07 00 00 00" },
        { "Master->Slave", net + 49, "00 dc 05 00 00" },
        { "Master<-Slave", net + 54, "00 e8 03 00 00" },
        { "node revisions and flags", node0, "00 01 01 00 00 00 00 00" },
        { "Poll sizes", node0 + 8, "00 00 00 00 04 00 00 00 00 00 00 00 04 00 00 00" },
        { "timings", node0 + 48, "fa 00 00 00 10 00 00 00 01 00 00 00" },
        { "name", node0 + 61, "0d 55 6e 6b 6f 77 6e 20 44 65 76 69 63 65" },
        { "icon", node0 + 75, "05 39 39 39 39 39" },
        { "device type, product code, vendor", node0 + 81, "0c 00 00 00 10 00 00 00 0f 0f 00 00" },
        { "status, owner", node0 + 93, "02 64" },
        { "RTU head", node0 + 95, "00 00 00 00 00 00 00 05 01 01" },
        { "gateway head", node0 + 1336, "02 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00" },
        { "first gateway station", node0 + 1336 + 24, "00 06 53 6c 61 76 65 31" },
        { "station head", node0 + 2967, "00 00 00 00 00 00 00 00 01 00 00 00" },
        { "node flag, first value", node0 + 13261, "00 00 00 00 00 00" },
        { "canvas entry", node0 + 18382, "64" },
        { "last node's canvas entry", node63 + 18382, "64" },
        { "settings", node63 + 18383, "01 00 80 25 00 00 08 00 02" },
    };
    // The number of bytes to read follows from the expected text: two digits and a space each,
    // less the last space. "02 64" has 5 characters, and (5 + 1) / 3 gives 2 bytes.
    for (const Landmark& mark : landmarks)
        EXPECT_EQ(Hex(bytes, mark.at, (std::string(mark.hex).size() + 1) / 3), mark.hex) << mark.what;
}

// Every stored member gets a value of its own; the file must be the layout writer's to the byte, and reading it
// must give every member back. A swap of two members of the same width shows as a difference in both.
TEST(ProjectFileLayout, EveryStoredMemberMatchesTheLayoutWriterAndComesBack)
{
    CTessarinDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    // The seeds here and for the settings lie so far apart that the filler's running numbers do
    // not meet. A value that ends up in the other network or in the settings is therefore seen as
    // wrong.
    for (int seed : { 1, 5000000 }) {
        auto pNetwork = DefaultNetwork();
        // Lists, descriptions and a serial module in a few module slots, at both ends of the station and network.
        FillSentinels(*pNetwork, seed, { { 0, 0 }, { 0, 3 }, { 63, 67 }, { 17, 40 } });
        AddNetwork(doc, std::move(pNetwork));
    }
    FillSentinels(doc.m_comm, 9000000);
    // Must equal the index handed to SaveAsTheLayoutWriter. The second network is chosen because 0
    // could also come from a selection that was never stored.
    g_selectedNetwork = 1;

    const std::string description = SaveAsTheLayoutWriter(doc, 1, "sentinel");

    CTessarinDoc loaded;
    loaded.m_comm.m_nUnitMacId = 33; // not in the file: kept
    // Saving left the global at 1, so it is reset to make sure that the 1 expected below was read
    // from the file.
    g_selectedNetwork = -1;
    ASSERT_EQ(LoadDocument(loaded, TempPath("sentinel.tzd")), "");
    EXPECT_EQ(g_selectedNetwork, 1);
    EXPECT_EQ(loaded.m_comm.m_nUnitMacId, 33);
    // Both texts come from the same walk over the members, so equal texts mean equal values for
    // what the walk visits. A member newly added to the file needs a place in that walk, or this
    // comparison says nothing about it.
    const std::string restored = ProjectJson(loaded, 1);
    EXPECT_TRUE(restored == description) << FirstDifference(restored, description);
}

TEST(ProjectFileLayout, TextsRoundTripAtTheEdgesOfTheirLengthPrefix)
{
    struct Row {
        int length;
        const char* prefix;
    };
    // The prefix forms of CArchive for a CString. Up to 254 the length is one byte. From 255 on,
    // ff announces a 16-bit length, low byte first, so 255 is "ff ff 00". From 0xFFFE on, ff and a
    // 16-bit ffff announce a 32-bit length. 0xFFFE cannot use the 16-bit form because that value
    // marks a Unicode text.
    const Row rows[] = {
        { 0, "00" },
        { 254, "fe" },
        { 255, "ff ff 00" },
        { 0xFFFD, "ff fd ff" },
        { 0xFFFE, "ff ff ff fe ff 00 00" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.length);
        CTessarinDoc doc;
        auto pNetwork = DefaultNetwork();
        const std::string text = Letters(row.length, 'a');
        pNetwork->m_strName = CString(text.data(), row.length);
        AddNetwork(doc, std::move(pNetwork));
        g_selectedNetwork = 0;
        const std::string bytes = SaveDocument(doc, "text.tzd");
        // The name is the first member of the network, so its prefix stands at offset 21, where
        // the network starts.
        EXPECT_EQ(Hex(bytes, 21, (std::string(row.prefix).size() + 1) / 3), row.prefix);

        CTessarinDoc loaded;
        ASSERT_EQ(LoadDocument(loaded, TempPath("text.tzd")), "");
        ASSERT_EQ(loaded.m_networks.size(), 1u);
        // The length is passed explicitly so that the whole text is compared, and EXPECT_TRUE
        // keeps a failure from printing two texts of up to 64 KB.
        EXPECT_TRUE(std::string(loaded.m_networks[0]->m_strName, loaded.m_networks[0]->m_strName.GetLength()) == text);
    }
}

// Records whose texts are all empty, partly empty, or at the edges of the one-byte length, each row in a module of
// its own: a parameter's choice (its comment and value) and an input-list entry. The file must be the layout
// writer's and read back.
TEST(ProjectFileLayout, RecordTextsAtTheEdgesOfTheirLengthPrefixMatchTheLayoutWriter)
{
    struct Row {
        int comment;
        int value;
    };
    // 254 is the longest text with a one-byte length and 255 the shortest that needs the longer
    // form. Each is tried in the comment and in the value, with the other text empty, so a prefix
    // written for the wrong one of the two shows up.
    const Row rows[] = { { 0, 0 }, { 0, 1 }, { 1, 0 }, { 254, 0 }, { 0, 254 }, { 255, 0 }, { 0, 255 }, { 300, 254 } };
    const auto text = [](int length, char first) { return CString(Letters(length, first).c_str()); };
    CTessarinDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    auto pNetwork = DefaultNetwork();
    CRemoteIoStation& station = pNetwork->m_nodes[5].m_station;
    // The row number also picks the module and the choice within the record, so the filled choice
    // moves on by one from module to module while the other choices stay empty. There can be no
    // more rows than modules in a station or choices in a record.
    for (int m = 0; m < static_cast<int>(std::size(rows)); ++m) {
        CIoModuleRecord& module = station.modules[m];
        module.nConfigModuleId = 0x0800 + m;
        CModuleParamRecord record;
        record.unionPairs[m].strComment = text(rows[m].comment, 'a');
        record.unionPairs[m].strValue = text(rows[m].value, 'A');
        module.params.AddTail(record);
        CModuleListEntry entry;
        entry.nSize = m;
        entry.strText = text(rows[m].value, 'a');
        module.inputList.AddTail(entry);
    }
    AddNetwork(doc, std::move(pNetwork));
    g_selectedNetwork = 0;

    const std::string description = SaveAsTheLayoutWriter(doc, 0, "record-texts");

    CTessarinDoc loaded;
    ASSERT_EQ(LoadDocument(loaded, TempPath("record-texts.tzd")), "");
    const std::string restored = ProjectJson(loaded, 0);
    EXPECT_TRUE(restored == description) << FirstDifference(restored, description);
}

TEST(ProjectFileLayout, SerialBlockConversionsAndFlags)
{
    // Module 2: a configuration under a module id that is not the serial module's, with odd mode and addressing
    // bytes. Module 4: flag 2 and no block. Module 5: a configuration with every list empty.
    const std::string json = R"({"selected": 0, "networks": [{"nodes": {"9": {"m_station": {"modules": {
        "2": {"nModuleId": 5121, "serial": {"bAbsoluteAddressing": 7, "com1Code": 1, "com2Code": 7}},
        "4": {"nModuleId": 22593, "serialFlag": 2},
        "5": {"nModuleId": 22593, "serial": {"com1Code": 2, "com2Code": 0}}}}}}}]})";
    // The writer accepts raw codes and flags here that a save would not produce, which is how the
    // reading side gets to see them.
    RunLayoutWriter(json, "serial.tzd");
    CTessarinDoc doc;
    ASSERT_EQ(LoadDocument(doc, TempPath("serial.tzd")), "");
    ASSERT_EQ(doc.m_networks.size(), 1u);
    const CRemoteIoStation& station = doc.m_networks[0]->m_nodes[9].m_station;

    const CSerialModuleConfig* odd = station.modules[2].pSerial.get();
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(station.modules[2].nModuleId, 0x1401);
    // The stored byte is 7: anything nonzero that is read becomes plain 1.
    EXPECT_EQ(odd->bAbsoluteAddressing, 1);
    // Of the stored codes tried here, 1 gives the Modbus mode, while 7, 2 and 0 all give the
    // protocol mode.
    EXPECT_EQ(odd->nCom1Mode, CSerialModuleConfig::ModeModbus);
    EXPECT_EQ(odd->nCom2Mode, CSerialModuleConfig::ModeProtocol);
    // The flag byte 2 announces no configuration. If it were taken for one, the bytes of the next
    // members would be read as a serial block.
    EXPECT_EQ(station.modules[4].pSerial, nullptr);
    const CSerialModuleConfig* empty = station.modules[5].pSerial.get();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->nCom1Mode, CSerialModuleConfig::ModeProtocol);
    EXPECT_EQ(empty->nCom2Mode, CSerialModuleConfig::ModeProtocol);
    EXPECT_TRUE(empty->groups.groups.empty());
    EXPECT_TRUE(empty->com1Modbus.lists[0].items.empty());
    EXPECT_TRUE(empty->com2Sequence.entries.empty());
    EXPECT_EQ(station.modules[3].pSerial, nullptr);

    // Written back: modes 1 and 2, the flag 1 exactly where a configuration is, an empty configuration in 139 bytes.
    g_selectedNetwork = 0;
    const std::string bytes = SaveDocument(doc, "serial-again.tzd");
    // This description gives the modes as they are in memory, where Modbus is 0 and protocol is 1,
    // and not as the codes 1 and 2 of the file. Module 4 has no serial flag here, because its 2 is
    // not kept.
    const std::string again = RunLayoutWriter(R"({"selected": 0, "networks": [{"nodes": {"9": {"m_station": {
        "modules": {"2": {"nModuleId": 5121, "serial": {"bAbsoluteAddressing": 1, "nCom1Mode": 0, "nCom2Mode": 1}},
        "4": {"nModuleId": 22593}, "5": {"nModuleId": 22593, "serial": {"nCom1Mode": 1, "nCom2Mode": 1}}}}}}}]})",
        "serial-layout.tzd");
    EXPECT_TRUE(bytes == again) << FirstDifference(bytes, again).substr(0, 60);
    const LayoutOffsets offsets(json);
    // The block's size is measured as the distance between two neighbouring labels of module 5,
    // whose lists and texts are all empty in the description.
    EXPECT_EQ(offsets.At("net0.node9.module5.ioDescriptions") - offsets.At("net0.node9.module5.serial"), 139);
}

// One file on each side of every boundary: the members the stamp admits come from the file, the others keep the
// defaults of a new network, and the file has the size of its layout.
TEST(ProjectFileLayout, VersionGatesSelectTheLayout)
{
    struct Row {
        DWORD stamp;
        size_t size;
        bool extBaud;
        bool gateway;
        bool slaveStarts;
        bool station;
        bool current;
    };
    // The rows come in pairs around each boundary, and the sizes show what a step adds. 0x20090722
    // adds 8 bytes to the network, 0x20110419 adds 10. 0x20100226 adds 104384, which is a gateway
    // block of 1631 bytes in each of 64 nodes. 0x20120725 adds 658816, a station of 10294 bytes in
    // each node.
    const Row rows[] = {
        { 0x20090721, 413372, false, false, false, false, false },
        { 0x20090722, 413380, true, false, false, false, false },
        { 0x20100225, 413380, true, false, false, false, false },
        { 0x20100226, 517764, true, true, false, false, false },
        { 0x20110418, 517764, true, true, false, false, false },
        { 0x20110419, 517774, true, true, true, false, false },
        { 0x20120724, 517774, true, true, true, false, false },
        { 0x20120725, 1176590, true, true, true, true, false },
        { 0x20121204, 1176590, true, true, true, true, false },
        { 0x20121205, 1176618, true, true, true, true, true },
        { 0x20130101, 1176618, true, true, true, true, true },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << row.stamp);
        // The description sets members of every layout whatever the stamp, each to a value other
        // than its default. What the stamp leaves out must then show up as the default after
        // reading. The stamp is written in decimal, since JSON has no hex numbers.
        const std::string json = "{\"stamp\": " + std::to_string(row.stamp) + R"(, "selected": 0, "networks": [{
            "m_strName": "Line", "m_nModel": 0, "m_nSlot": 4, "m_nScannerMode": 0, "m_nPolledOutputSize": 21,
            "m_bExtBaudEnable": 1, "m_nExtBaudIndex": 3, "m_nSlaveOutDevice": 0, "m_nSlaveOutStart": 2222,
            "m_nSlaveInStart": 3333, "m_canvasOrder": [)" + [] {
            std::string order;
            // The first canvas place gets node 9, the one node described below, and the other 63
            // get 100.
            for (int k = 0; k < 64; ++k)
                order += (k ? "," : "") + std::to_string(k == 0 ? 9 : 100);
            return order;
        }() + R"(], "nodes": {"9": {"m_strName": "Valve", "m_rtu": {"nDiagInterval": 9, "gateway": {"nBaudIndex": 5,
            "stations": {"0": {"strName": "Pump"}}}}, "m_station": {"nInputBase": 77, "racks": {"0": {"nRackId": 8}}},
            "m_params": {"1023": [5, "last"]}}}}], "settings": {"m_nLegacySlot": 3, "m_nBaudRate": 19200}})";
        const std::string stamp = "{\"stamp\": " + std::to_string(row.stamp);
        // The size is taken from a second file with a default network, because texts such as
        // "Line" and "Pump" would change the length of the first.
        EXPECT_EQ(RunLayoutWriter(stamp + R"(, "networks": [{}]})", "gate-default.tzd").size(), row.size);
        RunLayoutWriter(json, "gate.tzd");

        CTessarinDoc doc;
        ASSERT_EQ(LoadDocument(doc, TempPath("gate.tzd")), "");
        EXPECT_EQ(doc.m_dwFileVersion, row.stamp);
        EXPECT_EQ(doc.m_bOnline, 0);
        ASSERT_EQ(doc.m_networks.size(), 1u);
        const CNetworkConfig& n = *doc.m_networks[0];
        const CNodeConfig& node = n.m_nodes[9];
        // The canvas order and the members down to the baud rate are in all the layouts, so they
        // are expected from the file for every row.
        EXPECT_EQ(n.m_canvasOrder[0], 9);
        EXPECT_EQ(n.m_nPolledOutputSize, 21);
        EXPECT_EQ(std::string(node.m_strName), "Valve");
        EXPECT_EQ(node.m_rtu.nDiagInterval, 9);
        EXPECT_EQ(std::string(node.m_params[1023].m_strText), "last");
        EXPECT_EQ(doc.m_comm.m_nBaudRate, 19200);
        // From here on the row decides between the file's value and the default. With 0x20110418,
        // for example, the slave output start stays 1500 although the description says 2222.
        EXPECT_EQ(n.m_bExtBaudEnable, row.extBaud ? 1 : 0);
        EXPECT_EQ(n.m_nExtBaudIndex, row.extBaud ? 3 : 7);
        EXPECT_EQ(n.m_nSlaveOutStart, row.slaveStarts ? 2222 : 1500);
        EXPECT_EQ(n.m_nSlaveInStart, row.slaveStarts ? 3333 : 1000);
        EXPECT_EQ(node.m_rtu.gateway.nBaudIndex, row.gateway ? 5 : 2);
        EXPECT_EQ(std::string(node.m_rtu.gateway.stations[0].strName), row.gateway ? "Pump" : "Slave1");
        EXPECT_EQ(node.m_station.nInputBase, row.station ? 77 : 0);
        EXPECT_EQ(node.m_station.racks[0].nRackId, row.station ? 8 : 1);
        // The description does not set this member, so 5 is the default whether the file holds a
        // station or not.
        EXPECT_EQ(node.m_station.nSoftwareBaud, 5);
        EXPECT_EQ(g_selectedNetwork, 0);
        if (row.current) {
            EXPECT_EQ(std::string(n.m_strName), "Line");
            EXPECT_EQ(n.m_nModel, 0);
            EXPECT_EQ(n.m_nSlot, 4);
            EXPECT_EQ(n.m_nScannerMode, 0);
            EXPECT_EQ(doc.m_nOldFileLoaded, 0);
        } else {
            // An old file's network: the small family at the slot the settings kept, mode undetermined.
            EXPECT_EQ(n.m_nModel, 1);
            // The slot is the 3 given as m_nLegacySlot in the settings, not the 4 described for
            // the network. The name below counts units from one, so slot 3 appears as UnitID 4.
            EXPECT_EQ(n.m_nSlot, 3);
            EXPECT_EQ(n.m_nRack, 1);
            EXPECT_EQ(n.m_nScannerAddress, -1);
            EXPECT_EQ(n.m_nScannerMode, 255);
            EXPECT_EQ(std::string(n.m_strName), "KMQDNET-LX , Unknown , UnitID 4 , Node Address Unknown .");
            EXPECT_EQ(doc.m_nOldFileLoaded, 1);
        }
    }
}

TEST(ProjectFileLayout, OldFileWithLegacySlotZeroIsNamedUnitOne)
{
    // The description lists no network and this stamp lies before the current layout. Reading must
    // still produce one network, named from the legacy slot: 0 + 1 gives UnitID 1.
    RunLayoutWriter("{\"stamp\": " + std::to_string(0x20121122) + "}", "old.tzd");
    CTessarinDoc doc;
    ASSERT_EQ(LoadDocument(doc, TempPath("old.tzd")), "");
    ASSERT_EQ(doc.m_networks.size(), 1u);
    EXPECT_EQ(std::string(doc.m_networks[0]->m_strName), "KMQDNET-LX , Unknown , UnitID 1 , Node Address Unknown .");
}

TEST(ProjectFileLayout, ValuesPastTheStoredParametersComeBackEmpty)
{
    CTessarinDoc doc;
    auto pNetwork = DefaultNetwork();
    // 1023 is the last index that reaches the file. 1024 and 4095 are the first one past it and a
    // far one, both valid in memory and both lost by saving.
    pNetwork->m_nodes[2].m_params[1023] = { CString("kept"), 11 };
    pNetwork->m_nodes[2].m_params[1024] = { CString("lost"), 12 };
    pNetwork->m_nodes[2].m_params[4095] = { CString("lost"), 13 };
    AddNetwork(doc, std::move(pNetwork));
    g_selectedNetwork = 0;
    SaveDocument(doc, "params.tzd");
    CTessarinDoc loaded;
    ASSERT_EQ(LoadDocument(loaded, TempPath("params.tzd")), "");
    const CNodeConfig& node = loaded.m_networks[0]->m_nodes[2];
    EXPECT_EQ(std::string(node.m_params[1023].m_strText), "kept");
    EXPECT_EQ(node.m_params[1023].m_nValue, 11);
    for (int i : { 1024, 4095 }) {
        EXPECT_EQ(std::string(node.m_params[i].m_strText), "");
        EXPECT_EQ(node.m_params[i].m_nValue, 0);
    }
}

TEST(ProjectFileLayout, DescriptionCountsAreWrittenWithinTheirArrays)
{
    CTessarinDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    auto pNetwork = DefaultNetwork();
    CIoModuleRecord& module = pNetwork->m_nodes[1].m_station.modules[6];
    CModuleIoDescription& d = module.ioDescriptions.emplace_back();
    // One count above the 64 entries of the array and one below zero. They must be written as 64
    // and 0, so that the number of entries in the file agrees with its count.
    d.nFields[CModuleIoDescription::kInputCountField] = 70;
    d.nFields[CModuleIoDescription::kOutputCountField] = -3;
    d.inputs[63].strText = "last";
    AddNetwork(doc, std::move(pNetwork));
    g_selectedNetwork = 0;
    const std::string bytes = SaveDocument(doc, "clamped.tzd");
    // Builds 63 empty entries and the text in the last one. This proves that entry 63 is still
    // written when the count is cut from 70 to 64.
    std::string inputs;
    for (int i = 0; i < 64; ++i)
        inputs += i == 63 ? R"({"text": "last"})" : "{},";
    const std::string json = R"({"selected": 0, "networks": [{"nodes": {"1": {"m_station": {"modules": {"6": {
        "ioDescriptions": [{"fields": [0,0,0,0,0,0,0,0,64,0,0], "inputs": [)" + inputs + "]}]}}}}}}]}";
    const std::string expected = RunLayoutWriter(json, "clamped-layout.tzd");
    EXPECT_TRUE(bytes == expected) << FirstDifference(bytes, expected).substr(0, 60);

    CTessarinDoc loaded;
    ASSERT_EQ(LoadDocument(loaded, TempPath("clamped.tzd")), "");
    // at throws if the description was lost, where an index would read past the end of an empty
    // vector.
    const CModuleIoDescription& back = loaded.m_networks[0]->m_nodes[1].m_station.modules[6].ioDescriptions.at(0);
    EXPECT_EQ(back.nFields[CModuleIoDescription::kInputCountField], 64);
    EXPECT_EQ(back.nFields[CModuleIoDescription::kOutputCountField], 0);
    EXPECT_EQ(std::string(back.inputs[63].strText), "last");
}

// The project-file fuzz target's seeds of whole small projects (tests/fuzz/seeds/project_file): each description
// makes a file that opens whole, with the parts its mutations are meant to reach (a station with a serial module,
// an RTU adapter with its gateway, stored parameter values), and a current-layout one saves back as the same bytes.
TEST(ProjectFileLayout, FuzzSeedsAreWholeProjectsThatOpen)
{
    const std::vector<std::string> seeds = { "one-network", "old-layout" };
    for (const std::string& seed : seeds) {
        SCOPED_TRACE(seed);
        const std::string description
            = ReadBytes(testsupport::SourceFile("tests/fuzz/seeds/project_file/" + seed + ".json"));
        ASSERT_FALSE(description.empty());
        const std::string bytes = RunLayoutWriter(description, seed + ".tzd");
        ASSERT_GT(bytes.size(), CProjectFileLayout::kMinCurrentNetworkBytes);

        CTessarinDoc loaded;
        ASSERT_EQ(LoadDocument(loaded, TempPath(seed + ".tzd")), "");
        ASSERT_EQ(loaded.m_networks.size(), 1u);
        CNetworkConfig& network = *loaded.m_networks[0];
        CNodeConfig& adapter = network.m_nodes[1];
        EXPECT_EQ(adapter.m_nProductCode, CNodeConfig::kProductRemoteIoAdapter);
        EXPECT_EQ(adapter.m_station.modules[0].inputList.GetCount(), 2);
        EXPECT_EQ(adapter.m_station.modules[0].params.GetCount(), 1);
        // Stops the test before the pointer is used on the next line.
        ASSERT_TRUE(adapter.m_station.modules[1].pSerial != nullptr);
        EXPECT_EQ(adapter.m_station.modules[1].pSerial->groups.groups.size(), 1u);
        EXPECT_EQ(adapter.m_params[1023].m_nValue, -1);
        CNodeConfig& rtu = network.m_nodes[2];
        EXPECT_EQ(rtu.m_nProductCode, CNodeConfig::kProductRtuAdapter);
        EXPECT_EQ(rtu.m_rtu.specialModules[0].nCode, 4660);
        EXPECT_EQ(std::string(rtu.m_rtu.gateway.stations[0].strName), "Meter");
        // The comparison is limited to files of the current stamp; a seed with an older stamp is
        // checked by its members alone.
        if (loaded.m_dwFileVersion == CProjectFileLayout::kCurrentStamp) {
            EXPECT_TRUE(SaveDocument(loaded, seed + "-saved.tzd") == bytes);
        }
    }
}
