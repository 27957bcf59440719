// Counts in the project file: the smallest element of every counted list, as the layout writer lays it down, is
// the smallest the reader allows for, and a project whose lists are empty or as long as the end of the file allows
// saves and opens again.
#include "ModelTestSupport.h"
#include "ProjectFileTestSupport.h"
#include "model/ProjectFileLayout.h"
#include "model/TessarinDoc.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace projectfiletest;

namespace {

// Joins count copies of element with commas between them and none at the ends, so the result fits
// straight between JSON brackets: "{}" twice gives "{},{}", and a count of 0 gives an empty
// string, which makes an empty list.
std::string Repeated(const std::string& element, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += (i ? "," : "") + element;
    return out;
}

// A network with every text empty: the smallest a file can hold.
std::string EmptyTextNetworkJson()
{
    // The station entries are the same for every node, so they are built once and put into each
    // node below.
    std::string stations;
    for (int i = 0; i < CModbusGatewayConfig::kStations; ++i)
        stations += (i ? "," : "") + ("\"" + std::to_string(i) + "\": {\"strName\": \"\"}");
    // The four closing braces after the stations end, in order, the stations, the gateway, the
    // m_rtu and the node.
    std::string nodes;
    for (int k = 0; k < CNetworkConfig::kNodeCount; ++k)
        nodes += (k ? "," : "") + ("\"" + std::to_string(k) + R"(": {"m_strName": "", "m_strIcon": "", "m_rtu":
            {"gateway": {"stations": {)" + stations + "}}}}");
    return R"({"m_strName": "", "m_strScannerName": "", "nodes": {)" + nodes + "}}";
}

// Module k of node 0 of the second network holds n empty elements of one kind; the first network has every text
// empty.
std::string CountsJson(int n)
{
    // Opens the module's members but not its outer brace. Each serial kind adds "{" before it and
    // closes it again, so the braces at the end of a kind must match its own depth of nesting.
    const std::string serial = R"("nModuleId": 22593, "serial": )";
    // The order here is a contract with the rows of the first test: kind k becomes module k, and
    // growth(k) measures it. A kind put in the middle shifts every later row. Where a list is
    // nested, as commands are in a group, the lists around it keep one element whatever n is, so
    // only the innermost list grows.
    const std::string kinds[] = {
        R"({"inputList": [)" + Repeated("{}", n) + "]}",
        R"({"params": [)" + Repeated("{}", n) + "]}",
        R"({"ioDescriptions": [)" + Repeated("{}", n) + "]}",
        "{" + serial + R"({"com1Modbus": [{"items": [)" + Repeated(R"([0,0,0,0,0,0,0,0,0,0,0,"",0])", n) + "]}]}}",
        "{" + serial + R"({"com1Sequence": {"entries": [)" + Repeated("[0,0]", n) + "]}}}",
        "{" + serial + R"({"groups": {"groups": [)" + Repeated("{}", n) + "]}}}",
        "{" + serial + R"({"groups": {"groups": [{"commands": [)" + Repeated("[0,0,0,0,0,0,0,0,0,0,0,0]", n)
            + "]}]}}}",
        "{" + serial + R"({"groups": {"groups": [{"rxPackets": [)" + Repeated("{}", n) + "]}]}}}",
        "{" + serial + R"({"groups": {"groups": [{"txPackets": [{"segments": [)" + Repeated("{}", n)
            + "]}]}]}}}",
    };
    std::string modules;
    for (size_t k = 0; k < std::size(kinds); ++k)
        modules += (k ? "," : "") + ("\"" + std::to_string(k) + "\": " + kinds[k]);
    return R"({"selected": 0, "networks": [)" + EmptyTextNetworkJson() + R"(, {"nodes": {"0": {"m_station":
        {"modules": {)" + modules + "}}}}}]}";
}

// The last module of the last node has the fewest bytes after it of any module in the network.
// That is what makes a large count here a tight test of the reader's limit.
CIoModuleRecord& LastModule(CNetworkConfig& network)
{
    return network.m_nodes[CNetworkConfig::kNodeCount - 1].m_station.modules[CRemoteIoStation::kModuleCount - 1];
}

// Makes the module a serial one and returns its configuration. One that is already there is kept,
// so repeated calls add to the same object. The module owns it, and the reference lasts only as
// long as pSerial is not replaced.
CSerialModuleConfig& Serial(CIoModuleRecord& module)
{
    if (!module.pSerial)
        module.pSerial = std::make_unique<CSerialModuleConfig>();
    module.nModuleId = CIoModuleRecord::kSerialModuleId;
    return *module.pSerial;
}

// Empties on a live network the same texts that EmptyTextNetworkJson leaves empty in JSON. The two
// must stay in step, since both stand for the smallest network: one is measured by offsets, the
// other by the size of a saved file.
void ClearTexts(CNetworkConfig& network)
{
    network.m_strName.Empty();
    network.m_strScannerName.Empty();
    for (CNodeConfig& node : network.m_nodes) {
        node.m_strName.Empty();
        node.m_strIcon.Empty();
        for (CModbusGatewayStation& station : node.m_rtu.gateway.stations)
            station.strName.Empty();
    }
}

} // namespace

// Each element size is the growth of its module from one element to two, as the layout writer writes them.
TEST(ProjectFileCounts, SmallestElementsOfTheLayoutAreTheReadersSmallestSizes)
{
    const LayoutOffsets one(CountsJson(1));
    const LayoutOffsets two(CountsJson(2));
    // Both ends of a module are taken from the same layout, so growth in the modules before it
    // cancels out. What is left is the module's fixed part plus its elements: with a fixed part of
    // 40 bytes and elements of 12, say, 64 - 52 gives 12. The end of a module is the start of the
    // next, so the last kind, 8, needs the offset of module 9, which the JSON does not mention.
    const auto growth = [&](int k) {
        const std::string module = "net1.node0.module" + std::to_string(k);
        const std::string next = "net1.node0.module" + std::to_string(k + 1);
        return (two.At(next) - two.At(module)) - (one.At(next) - one.At(module));
    };
    struct Row {
        const char* what;
        long long measured;
        ULONGLONG least;
    };
    // The network row needs no second layout: the first network has only empty texts, so the
    // distance to the start of the second is its whole size.
    const Row rows[] = {
        { "list entry", growth(0), CProjectFileLayout::kMinListEntryBytes },
        { "parameter record", growth(1), CProjectFileLayout::kMinParamRecordBytes },
        { "description", growth(2), CProjectFileLayout::kMinDescriptionBytes },
        { "MODBUS item", growth(3), CProjectFileLayout::kMinModbusItemBytes },
        { "sequence entry", growth(4), CProjectFileLayout::kMinSequenceEntryBytes },
        { "group", growth(5), CProjectFileLayout::kMinGroupBytes },
        { "command", growth(6), CProjectFileLayout::kMinCommandBytes },
        { "packet", growth(7), CProjectFileLayout::kMinPacketBytes },
        { "segment", growth(8), CProjectFileLayout::kMinSegmentBytes },
        { "network", one.At("net1") - one.At("net0"), CProjectFileLayout::kMinCurrentNetworkBytes },
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.measured, static_cast<long long>(row.least)) << row.what;
}

// The largest counts stand in the last module of the file with more elements than bytes follow them, so a
// smallest size the reader overstates by one byte refuses the file. Read back and saved again, the file is the
// same to the byte.
TEST(ProjectFileCounts, ListsEmptyOrAsLongAsTheFileAllowsSaveAndOpenAgain)
{
    // Must stay larger than the number of bytes after the last module's list. With elements of 12
    // bytes, 8000 of them take 96000; a reader that assumed 13 would ask for 104000 and refuse the
    // file as long as fewer than 8000 bytes follow.
    constexpr int kMany = 8000;
    // fill changes the last module before the save, and count reads the same list from the module
    // that was loaded, so the two must name the same member.
    struct Row {
        const char* what;
        std::function<void(CIoModuleRecord&)> fill;
        std::function<size_t(const CIoModuleRecord&)> count;
        size_t expected;
    };
    // The written return type keeps this a reference; a deduced one would be a copy of the whole
    // configuration. It does not check pSerial, so only rows whose fill calls Serial may use it.
    const auto serial = [](const CIoModuleRecord& m) -> const CSerialModuleConfig& { return *m.pSerial; };
    const std::vector<Row> rows = {
        { "nothing", [](CIoModuleRecord&) {}, [](const CIoModuleRecord& m) { return m.inputList.GetCount(); }, 0 },
        { "input list entries",
            [](CIoModuleRecord& m) {
                for (int i = 0; i < kMany; ++i)
                    m.inputList.AddTail(CModuleListEntry {});
            },
            [](const CIoModuleRecord& m) { return m.inputList.GetCount(); }, kMany },
        { "output list entries",
            [](CIoModuleRecord& m) {
                for (int i = 0; i < kMany; ++i)
                    m.outputList.AddTail(CModuleListEntry {});
            },
            [](const CIoModuleRecord& m) { return m.outputList.GetCount(); }, kMany },
        { "parameter records",
            [](CIoModuleRecord& m) {
                for (int i = 0; i < kMany; ++i)
                    m.params.AddTail(CModuleParamRecord {});
            },
            [](const CIoModuleRecord& m) { return m.params.GetCount(); }, kMany },
        { "descriptions", [](CIoModuleRecord& m) { m.ioDescriptions.resize(kMany); },
            [](const CIoModuleRecord& m) { return m.ioDescriptions.size(); }, kMany },
        { "description entries",
            [](CIoModuleRecord& m) {
                // These entries are counted by two fields of the record and not by a container's
                // size, so the row sets both counts and compares their sum with twice kEntries.
                CModuleIoDescription& d = m.ioDescriptions.emplace_back();
                d.nFields[CModuleIoDescription::kInputCountField] = CModuleIoDescription::kEntries;
                d.nFields[CModuleIoDescription::kOutputCountField] = CModuleIoDescription::kEntries;
            },
            [](const CIoModuleRecord& m) {
                const CModuleIoDescription& d = m.ioDescriptions.at(0);
                return static_cast<size_t>(d.nFields[CModuleIoDescription::kInputCountField]
                    + d.nFields[CModuleIoDescription::kOutputCountField]);
            },
            2 * CModuleIoDescription::kEntries },
        { "MODBUS items",
            [](CIoModuleRecord& m) { Serial(m).com2Modbus.lists[CModbusPortConfig::WriteWord].items.resize(kMany); },
            [&](const CIoModuleRecord& m) {
                return serial(m).com2Modbus.lists[CModbusPortConfig::WriteWord].items.size();
            },
            kMany },
        { "sequence entries", [](CIoModuleRecord& m) { Serial(m).com2Sequence.entries.resize(kMany); },
            [&](const CIoModuleRecord& m) { return serial(m).com2Sequence.entries.size(); }, kMany },
        { "groups", [](CIoModuleRecord& m) { Serial(m).groups.groups.resize(kMany); },
            [&](const CIoModuleRecord& m) { return serial(m).groups.groups.size(); }, kMany },
        { "commands", [](CIoModuleRecord& m) { Serial(m).groups.groups.emplace_back().commands.resize(kMany); },
            [&](const CIoModuleRecord& m) { return serial(m).groups.groups.at(0).commands.size(); }, kMany },
        { "Tx packets", [](CIoModuleRecord& m) { Serial(m).groups.groups.emplace_back().txPackets.resize(kMany); },
            [&](const CIoModuleRecord& m) { return serial(m).groups.groups.at(0).txPackets.size(); }, kMany },
        { "Rx packets", [](CIoModuleRecord& m) { Serial(m).groups.groups.emplace_back().rxPackets.resize(kMany); },
            [&](const CIoModuleRecord& m) { return serial(m).groups.groups.at(0).rxPackets.size(); }, kMany },
        { "segments",
            [](CIoModuleRecord& m) {
                // The group and the packet around the segments are single, so the segment count is
                // the only large one in the file.
                Serial(m).groups.groups.emplace_back().rxPackets.emplace_back().segments.resize(kMany);
            },
            [&](const CIoModuleRecord& m) {
                return serial(m).groups.groups.at(0).rxPackets.at(0).segments.size();
            },
            kMany },
        { "segment bytes",
            [](CIoModuleRecord& m) {
                Serial(m).groups.groups.emplace_back().rxPackets.emplace_back().segments.emplace_back().data.resize(
                    kMany);
            },
            [&](const CIoModuleRecord& m) {
                return serial(m).groups.groups.at(0).rxPackets.at(0).segments.at(0).data.size();
            },
            kMany },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CTessarinDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        auto pNetwork = DefaultNetwork();
        row.fill(LastModule(*pNetwork));
        AddNetwork(doc, std::move(pNetwork));
        // The selection is a global that outlives the document, so it is set before the save and
        // not left to what an earlier test or load put there.
        g_selectedNetwork = 0;
        const std::string saved = SaveDocument(doc, "counts.tzd");

        CTessarinDoc loaded;
        ASSERT_EQ(LoadDocument(loaded, TempPath("counts.tzd")), "");
        ASSERT_EQ(loaded.m_networks.size(), 1u);
        // Comparing the two files is not enough: elements lost in the first save would be missing
        // from both, and the files would still agree. The count is therefore held against the
        // number filled in.
        EXPECT_EQ(row.count(LastModule(*loaded.m_networks[0])), row.expected);
        const std::string again = SaveDocument(loaded, "counts-again.tzd");
        // The difference is cut to 60 characters to keep a failure readable.
        EXPECT_TRUE(again == saved) << FirstDifference(again, saved).substr(0, 60);
    }
}

// Networks with every text empty, as many as memory comfortably holds: the count is checked against the smallest
// network block.
TEST(ProjectFileCounts, NetworksWithEveryTextEmptySaveAndOpenAgain)
{
    CTessarinDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    for (int i = 0; i < 3; ++i) {
        auto pNetwork = DefaultNetwork();
        ClearTexts(*pNetwork);
        AddNetwork(doc, std::move(pNetwork));
    }
    // These two texts belong to the document and not to a network, so ClearTexts does not reach
    // them; the fixed size expected below needs them empty too.
    doc.m_comm.m_strDeviceName.Empty();
    doc.m_comm.m_strIpAddress.Empty();
    g_selectedNetwork = 2;
    const std::string saved = SaveDocument(doc, "empty-texts.tzd");
    // The 21 bytes come before the first network and the 19 are the rest outside the networks. The
    // exact size matters because the count check leaves slack here: with 19 bytes after three
    // networks, a smallest size overstated by 6 asks for only 18 more and still passes, while this
    // comparison fails on a single byte.
    EXPECT_EQ(saved.size(), 21 + 3 * CProjectFileLayout::kMinCurrentNetworkBytes + 19);

    CTessarinDoc loaded;
    ASSERT_EQ(LoadDocument(loaded, TempPath("empty-texts.tzd")), "");
    EXPECT_EQ(loaded.m_networks.size(), 3u);
    EXPECT_EQ(g_selectedNetwork, 2);
    const std::string again = SaveDocument(loaded, "empty-texts-again.tzd");
    EXPECT_TRUE(again == saved) << FirstDifference(again, saved).substr(0, 60);
}
