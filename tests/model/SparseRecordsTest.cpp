// Records that keep storage only for what was written: a node's parameter values read their default until written,
// a written value reads back, copies and clears carry exactly the written values, and the project file neither sees
// the difference (a sparse node saves the bytes of one whose every value has storage) nor makes storage for the
// default values it reads.
#include "ProjectFileTestSupport.h"
#include "model/NetworkConfig.h"
#include "model/StationOperations.h"
#include "model/TessarinDoc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>

using namespace projectfiletest;

namespace {

// Where a node's values differ from ("", 0), as "index=text/value" pairs.
std::string WrittenValues(const CNodeConfig& node)
{
    std::string out;
    const CNodeParamValues& values = node.m_params;
    for (int i = 0; i < CNodeConfig::kParamCount; ++i)
        if (values[i].m_nValue != 0 || !values[i].m_strText.IsEmpty())
            out += std::to_string(i) + "=" + std::string(values[i].m_strText) + "/"
                + std::to_string(values[i].m_nValue) + " ";
    return out;
}

int StoredValues(const CNodeConfig& node)
{
    int count = 0;
    for (int i = 0; i < CNodeConfig::kParamCount; ++i)
        count += node.m_params.HasStorage(i) ? 1 : 0;
    return count;
}

// Saves what make(false) makes (storage only where written) as sparse-<name>.tzd and what make(true) makes (storage
// everywhere) as full-<name>.tzd, and expects the same bytes.
template <class Make>
void ExpectStorageUnseen(const Make& make, const std::string& name)
{
    std::string bytes[2];
    for (const bool everywhere : { false, true }) {
        CTessarinDoc doc;
        AddNetwork(doc, make(everywhere));
        g_selectedNetwork = 0;
        bytes[everywhere] = SaveDocument(doc, (everywhere ? "full-" : "sparse-") + name + ".tzd");
    }
    EXPECT_TRUE(bytes[0] == bytes[1]) << FirstDifference(bytes[0], bytes[1]).substr(0, 60);
}

} // namespace

TEST(SparseParamValues, WrittenValuesReadBackAndTheRestReadTheirDefault)
{
    auto network = std::make_unique<CNetworkConfig>();
    CTessarinDoc::InitNetworkDefaults(network.get());
    CNodeConfig& node = network->m_nodes[4];
    EXPECT_EQ(WrittenValues(node), "");
    EXPECT_EQ(StoredValues(node), 0);

    node.m_params[70] = { CString("7 mA"), 7 };
    node.m_params[4095].m_nValue = -1;
    EXPECT_EQ(WrittenValues(node), "70=7 mA/7 4095=/-1 ");
    EXPECT_LT(StoredValues(node), 1024); // blocks around the two values, not the whole node

    // A copy carries the written values and drops what the target held.
    CNodeConfig other;
    other.m_params[3000] = { CString("old"), 3 };
    other.m_params = node.m_params;
    EXPECT_EQ(WrittenValues(other), "70=7 mA/7 4095=/-1 ");

    node.ClearParamValues();
    EXPECT_EQ(WrittenValues(node), "");
    EXPECT_EQ(StoredValues(node), 0);
    EXPECT_EQ(WrittenValues(other), "70=7 mA/7 4095=/-1 ");
}

TEST(SparseParamValues, ProjectFileSeesNoDifferenceAndReadsDefaultsWithoutStorage)
{
    const auto make = [](bool everyValueStored) {
        auto network = DefaultNetwork();
        CNodeConfig& node = network->m_nodes[2];
        node.m_params[5] = { CString("five"), 5 };
        node.m_params[1000].m_nValue = 3;
        node.m_params[2000] = { CString("past the stored values"), 9 };
        if (everyValueStored)
            for (CNodeParamValue& value : network->m_nodes[2].m_params)
                (void)value;
        return network;
    };
    ExpectStorageUnseen(make, "params");

    CTessarinDoc loaded;
    ASSERT_EQ(LoadDocument(loaded, TempPath("sparse-params.tzd")), "");
    const CNetworkConfig& network = *loaded.m_networks.at(0);
    EXPECT_EQ(WrittenValues(network.m_nodes[2]), "5=five/5 1000=/3 ");
    for (int k = 0; k < CNetworkConfig::kNodeCount; ++k)
        EXPECT_EQ(StoredValues(network.m_nodes[k]), k == 2 ? StoredValues(network.m_nodes[2]) : 0) << "node " << k;
    EXPECT_GT(StoredValues(network.m_nodes[2]), 0);
}

// A block read with texts that are all empty or shared for good is freed without being read again; every way of
// reaching its records for writing withdraws that, so a text of its own written there afterwards is still released
// (the sanitizer build reports one that leaks) and reads back.
TEST(SparseParamValues, BlocksReadWithSharedTextsStillReleaseTextsWrittenLater)
{
    const auto make = [](bool) {
        auto network = DefaultNetwork();
        for (const int k : { 0, 1 }) {
            CNodeConfig& node = network->m_nodes[k];
            for (int i = 0; i < CNodeParamValues::kBlockSize; ++i)
                node.m_params[i] = { CString("same text"), i };
            CModuleIoDescription& description = node.m_station.modules[0].ioDescriptions.emplace_back();
            description.nFields[CModuleIoDescription::kInputCountField] = 2;
            description.inputs[0].strText = "Channel";
            description.inputs[1].strText = "Channel";
        }
        return network;
    };
    ExpectStorageUnseen(make, "shared-texts");

    const std::pair<const char*, void (*)(CNodeParamValues&)> writes[] = {
        { "indexed", [](CNodeParamValues& values) { values[3].m_strText.Format("own %d", 3); } },
        { "each stored", [](CNodeParamValues& values) { values.ForEachStored([](CNodeParamValue& value) {
              if (value.m_nValue == 3)
                  value.m_strText.Format("own %d", 3);
          }); } },
        { "iterated", [](CNodeParamValues& values) {
              for (CNodeParamValue& value : values)
                  if (value.m_nValue == 3)
                      value.m_strText.Format("own %d", 3);
          } },
        { "moved", [](CNodeParamValues& values) {
              CNodeParamValues moved(std::move(values));
              moved[3].m_strText.Format("own %d", 3);
              values = std::move(moved);
          } },
    };
    for (const auto& [way, write] : writes) {
        SCOPED_TRACE(way);
        CTessarinDoc loaded;
        ASSERT_EQ(LoadDocument(loaded, TempPath("sparse-shared-texts.tzd")), "");
        CNetworkConfig& network = *loaded.m_networks.at(0);
        // The first node read each text first, so its block holds texts of its own; the second shares them.
        EXPECT_FALSE(network.m_nodes[0].m_params.HasNothingToRelease(0));
        CNodeConfig& node = network.m_nodes[1];
        ASSERT_TRUE(node.m_params.HasNothingToRelease(0));
        ASSERT_TRUE(node.m_station.modules[0].ioDescriptions.at(0).inputs.HasNothingToRelease(0));
        write(node.m_params);
        EXPECT_FALSE(node.m_params.HasNothingToRelease(0));
        EXPECT_EQ(std::string(std::as_const(node.m_params)[3].m_strText), "own 3");
        EXPECT_EQ(std::string(std::as_const(node.m_params)[4].m_strText), "same text");
    }
    CTessarinDoc loaded;
    ASSERT_EQ(LoadDocument(loaded, TempPath("sparse-shared-texts.tzd")), "");
    CModuleIoDescription& description = loaded.m_networks.at(0)->m_nodes[1].m_station.modules[0].ioDescriptions.at(0);
    description.inputs[1].strText.Format("Channel %d", 2);
    EXPECT_FALSE(description.inputs.HasNothingToRelease(0));
}

TEST(SparseRackSlots, ResetSlotsReadBlankAndCopiesCarryWrittenEntries)
{
    auto network = std::make_unique<CNetworkConfig>();
    CTessarinDoc::InitNetworkDefaults(network.get());
    CRemoteIoStation& source = network->m_nodes[0].m_station;
    CRemoteIoStation& dest = network->m_nodes[1].m_station;
    const auto text = [](const CRackSlotEntry& entry) { return std::string(entry.szText, sizeof entry.szText); };
    const std::string blank(sizeof CRackSlotEntry::szText, ' ');
    // A new station's slots are zero until a reset blanks them.
    EXPECT_EQ(text(std::as_const(source).racks[3].slots[11][9]), std::string(blank.size(), '\0'));
    CStationOperations::ResetRemoteIoStation(&source);
    EXPECT_EQ(text(std::as_const(source).racks[3].slots[11][9]), blank);

    source.racks[3].slots[11][9].nValue = 44;
    std::memcpy(source.racks[3].slots[11][9].szText, "AB", 2);
    EXPECT_EQ(text(std::as_const(source).racks[3].slots[11][8]), blank);
    EXPECT_EQ(std::as_const(source).racks[3].slots[11][8].nValue, 0);

    CStationOperations::CopyRemoteIoStation(&dest, &source);
    const CRemoteIoStation& copy = dest;
    EXPECT_EQ(copy.racks[3].slots[11][9].nValue, 44);
    EXPECT_EQ(text(copy.racks[3].slots[11][9]), "AB" + blank.substr(2));
    EXPECT_EQ(text(copy.racks[3].slots[0][0]), blank);
    EXPECT_EQ(text(copy.racks[0].slots[5][5]), blank);

    // Clearing drops the blank fill as well as the written entries: the slots read zero again, copies included.
    dest.racks[3].slots.Clear();
    EXPECT_EQ(text(copy.racks[3].slots[11][9]), std::string(blank.size(), '\0'));
    EXPECT_EQ(copy.racks[3].slots[11][9].nValue, 0);
    EXPECT_FALSE(copy.racks[3].slots.HasStorage(11));
    CStationOperations::CopyRemoteIoStation(&source, &dest);
    EXPECT_EQ(text(std::as_const(source).racks[3].slots[2][2]), std::string(blank.size(), '\0'));
    EXPECT_EQ(text(std::as_const(source).racks[4].slots[2][2]), blank);
}

namespace {

// The module slots of a station that hold storage, as "slot " entries.
std::string StoredModules(const CRemoteIoStation& station)
{
    std::string out;
    for (int m = 0; m < CRemoteIoStation::kModuleCount; ++m)
        if (station.modules.HasStorage(m))
            out += std::to_string(m) + " ";
    return out;
}

} // namespace

// A module slot takes storage once reached for writing; the file cannot tell, and reading an empty slot makes none.
TEST(SparseModules, ProjectFileSeesNoDifferenceAndReadsEmptySlotsWithoutStorage)
{
    const auto make = [](bool everySlotStored) {
        auto network = DefaultNetwork();
        CRemoteIoStation& station = network->m_nodes[2].m_station;
        std::strcpy(station.modules[9].szName, "Module 9");
        station.modules[9].strText = "in slot 9";
        station.modules[40].nModuleI = 7; // a single field away from a new record
        if (everySlotStored)
            for (CIoModuleRecord& module : network->m_nodes[2].m_station.modules)
                (void)module;
        return network;
    };
    ExpectStorageUnseen(make, "modules");

    CTessarinDoc loaded;
    ASSERT_EQ(LoadDocument(loaded, TempPath("full-modules.tzd")), "");
    const CNetworkConfig& network = *loaded.m_networks.at(0);
    const CRemoteIoStation& station = network.m_nodes[2].m_station;
    EXPECT_STREQ(station.modules[9].szName, "Module 9");
    EXPECT_EQ(std::string(station.modules[9].strText), "in slot 9");
    EXPECT_EQ(station.modules[40].nModuleI, 7);
    EXPECT_EQ(station.modules[41].nModuleI, 0);
    // Blocks of four slots: only those holding slots 9 and 40.
    EXPECT_EQ(StoredModules(station), "8 9 10 11 40 41 42 43 ");
    for (int k = 0; k < CNetworkConfig::kNodeCount; ++k)
        EXPECT_EQ(StoredModules(network.m_nodes[k].m_station), k == 2 ? StoredModules(station) : "") << "node " << k;
}

// Clearing and copying stations leave empty slots without storage and clear the slots that have it.
TEST(SparseModules, ClearAndCopyTouchOnlySlotsWithStorage)
{
    auto network = std::make_unique<CNetworkConfig>();
    CTessarinDoc::InitNetworkDefaults(network.get());
    CRemoteIoStation& source = network->m_nodes[0].m_station;
    CRemoteIoStation& dest = network->m_nodes[1].m_station;
    EXPECT_EQ(StoredModules(source), "");
    source.modules[5].nConfigModuleId = 0x0800;
    dest.modules[62].nModuleId = 3;
    dest.modules[62].bMark = 1;

    CStationOperations::CopyRemoteIoStation(&dest, &source);
    EXPECT_EQ(std::as_const(dest).modules[5].nConfigModuleId, 0x0800);
    EXPECT_EQ(std::as_const(dest).modules[62].nModuleId, 0);
    EXPECT_EQ(std::as_const(dest).modules[62].bMark, 0);
    EXPECT_EQ(StoredModules(dest), "4 5 6 7 60 61 62 63 ");

    CTessarinDoc::ClearRemoteIoStation(&source);
    EXPECT_EQ(std::as_const(source).modules[5].nConfigModuleId, 0);
    EXPECT_EQ(StoredModules(source), "4 5 6 7 ");
}

// Texts of every length around the reader's shared short texts (up to 32 characters) and its window of the file
// (taken a megabyte at a time), over a file of several megabytes: each reads back as written, however texts that
// share their first or last bytes meet in the reader's table.
TEST(ProjectFileTexts, EveryLengthAcrossTheReadersWindowReadsBack)
{
    auto network = DefaultNetwork();
    for (int k = 0; k < CNetworkConfig::kNodeCount; ++k)
        for (int i = 0; i < CNodeConfig::kStoredParamCount; ++i) {
            const int length = 1 + (k * 7 + i) % 40;
            std::string text(static_cast<size_t>(length), static_cast<char>('a' + (i + k) % 26));
            text[0] = static_cast<char>('0' + i % 10);
            text[text.size() - 1] = static_cast<char>('A' + k % 26);
            network->m_nodes[k].m_params[i] = { CString(text.c_str()), i - k };
        }
    std::string expected[CNetworkConfig::kNodeCount];
    for (int k = 0; k < CNetworkConfig::kNodeCount; ++k)
        expected[k] = WrittenValues(network->m_nodes[k]);
    CTessarinDoc doc;
    AddNetwork(doc, std::move(network));
    AddNetwork(doc, DefaultNetwork());
    g_selectedNetwork = 0;
    SaveDocument(doc, "texts.tzd");

    CTessarinDoc loaded;
    ASSERT_EQ(LoadDocument(loaded, TempPath("texts.tzd")), "");
    ASSERT_EQ(loaded.m_networks.size(), 2u);
    for (int k = 0; k < CNetworkConfig::kNodeCount; ++k) {
        EXPECT_EQ(WrittenValues(loaded.m_networks[0]->m_nodes[k]), expected[k]) << "node " << k;
        EXPECT_EQ(WrittenValues(loaded.m_networks[1]->m_nodes[k]), "") << "node " << k;
    }
}
