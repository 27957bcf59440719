// A station's module slots read from a project file are kept as the file's bytes until the slots are first used,
// where every record among them is in the form its writer gives it. Whatever that first use is, and whichever thread
// makes it, the records read what the file holds; a station saved before any change gives back the bytes it was read
// from; a station changed saves what its records hold; records in another form (a flag other than 0 or 1, a port
// mode other than 1 or 2, a longer length form) are read at once as they always were; and a damaged file fails as it
// always did.
#include "ProjectFileTestSupport.h"
#include "model/NetworkConfig.h"
#include "model/StationOperations.h"
#include "model/TessarinDoc.h"
#include "support/StationBuilder.h"
#include "support/StationDump.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace projectfiletest;
using testsupport::DumpDifferences;
using testsupport::DumpStation;

namespace {

constexpr int kFullNode = 63;    // the last node: a file cut in its slots is long enough for its network count
constexpr int kSmallNode = 62;   // one module
constexpr int kPlainSlot = 40;   // a module the tests find in the file
constexpr int kSerialSlot = testsupport::StationBuilder::kSerialSlot;

// A module as the file keeps it: members the file does not hold at their defaults, flags 0 or 1, description
// counts within their arrays and no entries past them.
void AsTheFileKeepsIt(CIoModuleRecord& module)
{
    module.bMark = 0;
    module.bScanMark = 0;
    for (POSITION pos = module.params.GetHeadPosition(); pos;) {
        CModuleParamRecord& param = module.params.GetNext(pos);
        param.bMapping = param.bMapping != 0 ? 1 : 0;
    }
    for (CModuleIoDescription& description : module.ioDescriptions) {
        description.nFields[CModuleIoDescription::kInputCountField] = 3;
        description.nFields[CModuleIoDescription::kOutputCountField] = 2;
        for (int i = 3; i < CModuleIoDescription::kEntries; ++i)
            description.inputs[i] = CModuleListEntry {};
        for (int i = 2; i < CModuleIoDescription::kEntries; ++i)
            description.outputs[i] = CModuleListEntry {};
    }
}

// Modules in four slots of the full node, a serial module among them.
void FillFullStation(CRemoteIoStation& full, testsupport::StationBuilder& builder)
{
    for (const int m : { 0, kSerialSlot, kPlainSlot, 67 }) {
        if (m == kSerialSlot)
            builder.SerialModule(full.modules[m]);
        else
            builder.Module(full.modules[m]);
        AsTheFileKeepsIt(full.modules[m]);
    }
}

// The full node's modules and one in the small node. A long name puts the slots far enough into the file that a file
// cut in them still holds the least bytes of a network.
std::unique_ptr<CNetworkConfig> ModulesNetwork()
{
    auto network = DefaultNetwork();
    network->m_strName = CString(std::string(20000, 'n').c_str());
    testsupport::StationBuilder builder(7);
    FillFullStation(network->m_nodes[kFullNode].m_station, builder);
    builder.Module(network->m_nodes[kSmallNode].m_station.modules[3]);
    AsTheFileKeepsIt(network->m_nodes[kSmallNode].m_station.modules[3]);
    return network;
}

// The module slots of a station that hold storage.
std::string StoredSlots(const CRemoteIoStation& station)
{
    std::string out;
    for (int m = 0; m < CRemoteIoStation::kModuleCount; ++m)
        if (station.modules.HasStorage(m))
            out += std::to_string(m) + " ";
    return out;
}

bool KeptAsBytes(const CRemoteIoStation& station)
{
    size_t size = 0;
    return station.modules.FileBytes(size) != nullptr;
}

// The project of one modules network: its file's bytes, left at TempPath(name), and the records of both stations.
struct Project {
    std::string bytes;
    testsupport::RecordDump stations[2];
    std::string stored[2];
};
Project SaveModulesProject(const std::string& name)
{
    Project project;
    CTessarinDoc doc;
    AddNetwork(doc, ModulesNetwork());
    for (const int i : { 0, 1 }) {
        const CRemoteIoStation& station = doc.m_networks[0]->m_nodes[i == 0 ? kFullNode : kSmallNode].m_station;
        project.stations[i] = DumpStation(station);
        project.stored[i] = StoredSlots(station);
    }
    g_selectedNetwork = 0;
    project.bytes = SaveDocument(doc, name);
    return project;
}

// Where a text of the made full node stands in the file: its length byte.
size_t TextOffset(const std::string& bytes, const CString& text)
{
    const std::string found = static_cast<char>(text.GetLength()) + std::string(text, text.GetLength());
    const size_t at = bytes.find(found);
    EXPECT_NE(at, std::string::npos) << text;
    EXPECT_EQ(bytes.find(found, at + 1), std::string::npos) << text;
    return at;
}

// Places in the file of the full node's records, found by their texts.
struct Places {
    size_t mappingFlag; // the plain module's parameter's mapping flag (an int)
    size_t serialFlag;  // the plain module's serial flag (an int), 0
    size_t moduleText;  // the length byte of the plain module's text
    size_t moduleStart; // the plain module's first byte
    size_t absoluteFlag; // the serial module's absolute-addressing flag (a byte)
    size_t com1Mode;     // the serial module's COM1 mode (a byte)
    size_t slotsEnd;     // the byte after the last slot
};
Places FindPlaces(const std::string& bytes)
{
    const auto network = ModulesNetwork();
    const CRemoteIoStation& station = network->m_nodes[kFullNode].m_station;
    const CIoModuleRecord& plain = station.modules[kPlainSlot];
    const CModuleParamRecord& param = plain.params.GetHead();
    const CSerialModuleConfig& serial = *station.modules[kSerialSlot].pSerial;
    const CIoModuleRecord& last = station.modules[67];
    Places places {};
    // The parameter's head: mapping flag, type and word C (ints), then the parameter's text.
    places.mappingFlag = TextOffset(bytes, param.strParamText) - 12;
    // The parameter's last union pair ends with its value, then the parameter's tail of two ints.
    const CString& lastValue = param.unionPairs[CModuleParamRecord::kUnionPairs - 1].strValue;
    places.serialFlag = TextOffset(bytes, lastValue) + 1 + lastValue.GetLength() + 8;
    places.moduleText = TextOffset(bytes, plain.strText);
    places.moduleStart = bytes.find(std::string(plain.szName, sizeof plain.szName)) - 1;
    // The serial head: the flag, eight ints, the module name, rack and slot; then four areas of 5 bytes.
    const size_t name = TextOffset(bytes, serial.strModuleName);
    places.absoluteFlag = name - 33;
    places.com1Mode = name + 1 + serial.strModuleName.GetLength() + 2 + 20;
    // The last slot's tail: its text, a byte and eight ints.
    places.slotsEnd = TextOffset(bytes, last.strText) + 1 + last.strText.GetLength() + 1 + 32;
    return places;
}

int IntAt(const std::string& bytes, size_t at)
{
    int value;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

std::string IntBytes(int value) { return std::string(reinterpret_cast<const char*>(&value), sizeof value); }

std::string Differences(const testsupport::RecordDump& a, const testsupport::RecordDump& b)
{
    std::string out;
    for (const std::string& path : DumpDifferences(a, b))
        out += path + " ";
    return out.substr(0, 300);
}

} // namespace

TEST(ModulesAsRead, FirstUseFromOtherThreadsReadsTheFilesRecords)
{
    const Project project = SaveModulesProject("modules.tzd");
    for (const int nThreads : { 1, 4 }) {
        SCOPED_TRACE(nThreads);
        CTessarinDoc loaded;
        ASSERT_EQ(LoadDocument(loaded, TempPath("modules.tzd")), "");
        const CNetworkConfig& network = *loaded.m_networks.at(0);
        EXPECT_TRUE(KeptAsBytes(network.m_nodes[kFullNode].m_station));
        EXPECT_TRUE(KeptAsBytes(network.m_nodes[kSmallNode].m_station));
        EXPECT_FALSE(KeptAsBytes(network.m_nodes[0].m_station)); // every slot empty: nothing to keep
        std::vector<testsupport::RecordDump> got(static_cast<size_t>(nThreads) * 2);
        std::vector<std::string> stored(static_cast<size_t>(nThreads) * 2);
        std::vector<std::thread> threads;
        for (int t = 0; t < nThreads; ++t)
            threads.emplace_back([&, t] {
                // Half of the threads start at the other station, and half of them with the slots' storage.
                const int first = t % 2;
                for (const int i : { first, 1 - first }) {
                    const CRemoteIoStation& station = network.m_nodes[i == 0 ? kFullNode : kSmallNode].m_station;
                    if (t % 4 < 2)
                        stored[2 * t + i] = StoredSlots(station);
                    got[2 * t + i] = DumpStation(station);
                    if (t % 4 >= 2)
                        stored[2 * t + i] = StoredSlots(station);
                }
            });
        for (std::thread& thread : threads)
            thread.join();
        for (int t = 0; t < nThreads; ++t)
            for (const int i : { 0, 1 }) {
                EXPECT_TRUE(got[2 * t + i] == project.stations[i])
                    << "thread " << t << ": " << Differences(got[2 * t + i], project.stations[i]);
                EXPECT_EQ(stored[2 * t + i], project.stored[i]) << "thread " << t;
            }
        EXPECT_EQ(StoredSlots(network.m_nodes[0].m_station), "");
        // Still kept: nothing was changed.
        EXPECT_TRUE(KeptAsBytes(network.m_nodes[kFullNode].m_station));
    }
}

// Uses that change nothing, before a save: the bytes saved are the file's.
TEST(ModulesAsRead, SavedUnchangedGiveTheBytesRead)
{
    const Project project = SaveModulesProject("modules.tzd");
    const std::pair<const char*, void (*)(CNetworkConfig&)> uses[] = {
        { "none", [](CNetworkConfig&) { } },
        { "read on another thread", [](CNetworkConfig& network) {
              std::thread([&network] { (void)DumpStation(std::as_const(network).m_nodes[kFullNode].m_station); })
                  .join();
          } },
        { "storage asked", [](CNetworkConfig& network) {
              (void)StoredSlots(network.m_nodes[kFullNode].m_station);
          } },
        { "copied from", [](CNetworkConfig& network) {
              auto copy = std::make_unique<CRemoteIoStation>();
              for (const int k : { kFullNode, kSmallNode })
                  CStationOperations::CopyRemoteIoStation(copy.get(), &std::as_const(network).m_nodes[k].m_station);
          } },
    };
    for (const auto& [use, apply] : uses) {
        SCOPED_TRACE(use);
        CTessarinDoc loaded;
        ASSERT_EQ(LoadDocument(loaded, TempPath("modules.tzd")), "");
        apply(*loaded.m_networks.at(0));
        const std::string saved = SaveDocument(loaded, "saved.tzd");
        EXPECT_TRUE(saved == project.bytes) << FirstDifference(saved, project.bytes).substr(0, 60);
        const CRemoteIoStation& station = loaded.m_networks.at(0)->m_nodes[kFullNode].m_station;
        EXPECT_TRUE(KeptAsBytes(station));
        EXPECT_TRUE(DumpStation(station) == project.stations[0]);
    }
}

// A change to records read from the file saves the bytes of the same change made to the records before they were
// saved, and reads back as they do.
TEST(ModulesAsRead, ChangedThenSavedGiveTheBytesOfTheChangedRecords)
{
    SaveModulesProject("modules.tzd");
    const std::pair<const char*, void (*)(CRemoteIoStation&)> changes[] = {
        { "one field written", [](CRemoteIoStation& station) { station.modules[3].nModuleI += 5; } },
        { "an empty slot written", [](CRemoteIoStation& station) { station.modules[20].strText = "new"; } },
        { "a list grown", [](CRemoteIoStation& station) {
              CModuleListEntry entry;
              entry.strText = "added";
              entry.nSize = 16;
              station.modules[3].inputList.AddTail(entry);
          } },
        { "a serial configuration dropped", [](CRemoteIoStation& station) {
              station.modules[kSerialSlot].pSerial.reset();
          } },
        { "each stored module cleared", [](CRemoteIoStation& station) {
              station.modules.ForEachStored(
                  [](CIoModuleRecord& module) { CStationOperations::ClearIoModuleRecord(&module); });
          } },
        { "station cleared", [](CRemoteIoStation& station) { CTessarinDoc::ClearRemoteIoStation(&station); } },
        { "station reset", [](CRemoteIoStation& station) { CStationOperations::ResetRemoteIoStation(&station); } },
        { "every slot reached", [](CRemoteIoStation& station) {
              for (CIoModuleRecord& module : station.modules)
                  module.nModuleE += 1;
          } },
    };
    for (const auto& [change, apply] : changes) {
        SCOPED_TRACE(change);
        CTessarinDoc made;
        AddNetwork(made, ModulesNetwork());
        CTessarinDoc loaded;
        ASSERT_EQ(LoadDocument(loaded, TempPath("modules.tzd")), "");
        for (CTessarinDoc* doc : { &made, &loaded })
            for (const int k : { kFullNode, kSmallNode })
                apply(doc->m_networks.at(0)->m_nodes[k].m_station);
        EXPECT_FALSE(KeptAsBytes(loaded.m_networks.at(0)->m_nodes[kFullNode].m_station));
        g_selectedNetwork = 0;
        const std::string expected = SaveDocument(made, "made.tzd");
        const std::string saved = SaveDocument(loaded, "changed.tzd");
        EXPECT_TRUE(saved == expected) << FirstDifference(saved, expected).substr(0, 60);

        CTessarinDoc again, madeAgain;
        ASSERT_EQ(LoadDocument(again, TempPath("changed.tzd")), "");
        ASSERT_EQ(LoadDocument(madeAgain, TempPath("made.tzd")), "");
        for (const int k : { kFullNode, kSmallNode }) {
            const auto got = DumpStation(again.m_networks.at(0)->m_nodes[k].m_station);
            const auto want = DumpStation(madeAgain.m_networks.at(0)->m_nodes[k].m_station);
            EXPECT_TRUE(got == want) << "node " << k << ": " << Differences(got, want);
        }
    }
}

// Records whose bytes are not the ones their writer gives them are read at once, with the values they always had,
// and the station saves as it always did: in the writer's form.
TEST(ModulesAsRead, RecordsInAnotherFormThanTheWritersAreReadAtOnce)
{
    const Project project = SaveModulesProject("modules.tzd");
    const Places places = FindPlaces(project.bytes);
    ASSERT_EQ(IntAt(project.bytes, places.mappingFlag), 1);
    ASSERT_EQ(IntAt(project.bytes, places.serialFlag), 0);
    ASSERT_EQ(project.bytes[places.absoluteFlag], 1);
    ASSERT_EQ(project.bytes[places.com1Mode], 2);
    const BYTE textLength = static_cast<BYTE>(project.bytes[places.moduleText]);
    struct Case {
        const char* what;
        size_t at;
        size_t replaced;
        std::string with;
    };
    const Case cases[] = {
        { "a mapping flag of 2", places.mappingFlag, 4, IntBytes(2) },
        { "a mapping flag of -1", places.mappingFlag, 4, IntBytes(-1) },
        { "an absolute-addressing flag of 7", places.absoluteFlag, 1, "\x07" },
        { "a port mode of 3", places.com1Mode, 1, "\x03" },
        { "a serial flag of 2", places.serialFlag, 4, IntBytes(2) },
        { "a text of a two-byte length", places.moduleText, 1,
            std::string("\xff", 1) + static_cast<char>(textLength) + std::string(1, '\0') },
        { "a text of a four-byte length", places.moduleText, 1,
            std::string("\xff\xff\xff", 3) + static_cast<char>(textLength) + std::string(3, '\0') },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = project.bytes;
        bytes.replace(c.at, c.replaced, c.with);
        WriteBytes(TempPath("other-form.tzd"), bytes);
        CTessarinDoc loaded;
        ASSERT_EQ(LoadDocument(loaded, TempPath("other-form.tzd")), "");
        const CNetworkConfig& network = *loaded.m_networks.at(0);
        EXPECT_FALSE(KeptAsBytes(network.m_nodes[kFullNode].m_station));
        EXPECT_TRUE(KeptAsBytes(network.m_nodes[kSmallNode].m_station));
        const auto got = DumpStation(network.m_nodes[kFullNode].m_station);
        EXPECT_TRUE(got == project.stations[0]) << Differences(got, project.stations[0]);
        EXPECT_EQ(StoredSlots(network.m_nodes[kFullNode].m_station), project.stored[0]);
        const std::string saved = SaveDocument(loaded, "saved.tzd");
        EXPECT_TRUE(saved == project.bytes) << FirstDifference(saved, project.bytes).substr(0, 60);
    }
}

// A file that ends inside a station's slots, or whose counts in them are damaged, fails to open with the error it
// always gave, and leaves the document's project as it was.
TEST(ModulesAsRead, DamagedSlotsFailAsBefore)
{
    const Project project = SaveModulesProject("modules.tzd");
    const Places places = FindPlaces(project.bytes);
    const size_t inputCount = places.moduleStart + 77; // after the module's head
    ASSERT_EQ(IntAt(project.bytes, inputCount), 2);
    const size_t descriptionCount = places.serialFlag + 4;
    ASSERT_EQ(IntAt(project.bytes, descriptionCount), 1);
    struct Case {
        const char* what;
        size_t size; // the file cut to this size, or whole
        size_t at;   // an int put here, unless 0
        int value;
        const char* error;
    };
    const Case cases[] = {
        { "cut in a module's head", places.moduleStart + 20, 0, 0, "end of file" },
        { "cut in a text", places.moduleText + 3, 0, 0, "end of file" },
        { "cut in the serial module", places.com1Mode + 1, 0, 0, "end of file" },
        { "cut before the last slot's end", places.slotsEnd - 1, 0, 0, "end of file" },
        { "cut at the slots' end", places.slotsEnd, 0, 0, "end of file" },
        { "a negative list count", project.bytes.size(), inputCount, -1, "format" },
        { "a list count past the file's end", project.bytes.size(), inputCount, 1 << 24, "format" },
        { "a description count past the file's end", project.bytes.size(), descriptionCount, 1 << 30, "format" },
        { "a description's entry count of 65", project.bytes.size(), descriptionCount + 4 + 4 * 8, 65, "format" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = project.bytes.substr(0, c.size);
        if (c.at != 0)
            bytes.replace(c.at, 4, IntBytes(c.value));
        WriteBytes(TempPath("damaged.tzd"), bytes);
        EXPECT_EQ(LoadOverAProject(TempPath("damaged.tzd")), c.error);
    }
}

// A parameter's 64 union-pair texts (comment, then value, pair by pair), most of them empty in most files: whichever
// of them hold text, the station is kept as its bytes and reads and saves as written; a longer length form among
// them has it read at once, with the same values.
TEST(ModulesAsRead, UnionPairsOfAnyMixOfEmptyTextsReadAsWritten)
{
    constexpr int kTexts = 2 * CModuleParamRecord::kUnionPairs;
    struct Case {
        const char* what;
        std::vector<int> filled; // the texts that hold text, 0..kTexts-1
        int longForm;            // the filled text written with a two-byte length, or -1
    };
    const Case cases[] = {
        { "all empty", {}, -1 },
        { "the first only", { 0 }, -1 },
        { "around the eighth", { 7, 8 }, -1 },
        { "the ninth only", { 9 }, -1 },
        { "the last only", { kTexts - 1 }, -1 },
        { "every seventh", { 0, 7, 14, 21, 28, 35, 42, 49, 56, 63 }, -1 },
        { "the first four pairs", { 0, 1, 2, 3, 4, 5, 6, 7 }, -1 },
        { "a longer length form first", { 0 }, 0 },
        { "a longer length form after eight empty", { 8 }, 8 },
        { "a longer length form last", { 5, kTexts - 1 }, kTexts - 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto network = ModulesNetwork();
        CRemoteIoStation& station = network->m_nodes[kFullNode].m_station;
        CModuleParamRecord& param = station.modules[kPlainSlot].params.GetHead();
        for (int t = 0; t < kTexts; ++t) {
            CParamUnionPair& pair = param.unionPairs[t / 2];
            (t % 2 == 0 ? pair.strComment : pair.strValue) = "";
        }
        CString longText;
        for (const int t : c.filled) {
            CParamUnionPair& pair = param.unionPairs[t / 2];
            const CString text = CString("Choice ") + CString(std::to_string(t).c_str());
            (t % 2 == 0 ? pair.strComment : pair.strValue) = text;
            if (t == c.longForm)
                longText = text;
        }
        const testsupport::RecordDump made = DumpStation(station);
        CTessarinDoc doc;
        AddNetwork(doc, std::move(network));
        g_selectedNetwork = 0;
        const std::string written = SaveDocument(doc, "pairs.tzd");
        std::string bytes = written;
        if (c.longForm >= 0) {
            const size_t at = TextOffset(bytes, longText);
            bytes.replace(at, 1, std::string("\xff", 1) + static_cast<char>(longText.GetLength()) + '\0');
        }
        WriteBytes(TempPath("pairs-read.tzd"), bytes);

        CTessarinDoc loaded;
        ASSERT_EQ(LoadDocument(loaded, TempPath("pairs-read.tzd")), "");
        const CRemoteIoStation& read = loaded.m_networks.at(0)->m_nodes[kFullNode].m_station;
        EXPECT_EQ(KeptAsBytes(read), c.longForm < 0);
        const auto got = DumpStation(read);
        EXPECT_TRUE(got == made) << Differences(got, made);
        const std::string saved = SaveDocument(loaded, "pairs-saved.tzd");
        EXPECT_TRUE(saved == written) << FirstDifference(saved, written).substr(0, 60);
    }
}

// Slots that repeat those of a station read before them (copied from node to node) share that station's bytes: every
// station reads and saves as written, and a change to one leaves the others as they were. A repeat that differs from
// its writer's form, that the file cuts short or whose counts are damaged reads or fails as any station does.
TEST(ModulesAsRead, RepeatedSlotsShareTheirBytesAndReadAsWritten)
{
    const RepeatedRecords records {
        .made = [] {
            auto network = ModulesNetwork();
            for (const int k : kRepeatCopies) {
                testsupport::StationBuilder builder(7); // as the full node's
                FillFullStation(network->m_nodes[k].m_station, builder);
            }
            return network;
        },
        .keptBytes = [](const CNodeConfig& node) {
            size_t size = 0;
            return node.m_station.modules.FileBytes(size);
        },
        .records = [](const CNodeConfig& node) {
            std::string out;
            for (const auto& [path, value] : DumpStation(node.m_station))
                out += path + "=" + value + "\n";
            return out;
        },
        .change = [](CNodeConfig& node) { node.m_station.modules[kPlainSlot].nModuleI += 5; },
        .other = kSmallNode,
    };
    CTessarinDoc doc;
    AddNetwork(doc, records.made());
    g_selectedNetwork = 0;
    const std::string bytes = SaveDocument(doc, "copies.tzd");
    // The full node is the last: what follows its slots' start is as in the file without the copies.
    const std::string single = SaveModulesProject("modules.tzd").bytes;
    const size_t shift = bytes.size() - single.size();
    const Places places = FindPlaces(single);
    const size_t inputCount = places.moduleStart + 77 + shift; // after the module's head
    ASSERT_EQ(IntAt(bytes, inputCount), 2);
    ASSERT_EQ(IntAt(bytes, places.mappingFlag + shift), 1);
    ExpectRepeatedRecordsShared(records,
        {
            { "as written", bytes, "", true },
            { "a mapping flag of 2 in the last repeat",
                std::string(bytes).replace(places.mappingFlag + shift, 4, IntBytes(2)), "", false },
            { "cut in the last repeat", bytes.substr(0, places.moduleText + shift + 3), "end of file", false },
            { "a negative list count in the last repeat", std::string(bytes).replace(inputCount, 4, IntBytes(-1)),
                "format", false },
        });
}
