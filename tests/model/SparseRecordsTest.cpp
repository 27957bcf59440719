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
    std::string bytes[2];
    for (const bool everyValueStored : { false, true }) {
        CTessarinDoc doc;
        AddNetwork(doc, make(everyValueStored));
        g_selectedNetwork = 0;
        bytes[everyValueStored] = SaveDocument(doc, everyValueStored ? "full-params.tzd" : "sparse-params.tzd");
    }
    EXPECT_TRUE(bytes[0] == bytes[1]) << FirstDifference(bytes[0], bytes[1]).substr(0, 60);

    CTessarinDoc loaded;
    ASSERT_EQ(LoadDocument(loaded, TempPath("sparse-params.tzd")), "");
    const CNetworkConfig& network = *loaded.m_networks.at(0);
    EXPECT_EQ(WrittenValues(network.m_nodes[2]), "5=five/5 1000=/3 ");
    for (int k = 0; k < CNetworkConfig::kNodeCount; ++k)
        EXPECT_EQ(StoredValues(network.m_nodes[k]), k == 2 ? StoredValues(network.m_nodes[2]) : 0) << "node " << k;
    EXPECT_GT(StoredValues(network.m_nodes[2]), 0);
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
