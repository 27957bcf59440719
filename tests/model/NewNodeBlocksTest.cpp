// Node blocks that are a new node's bytes: the reader passes them over and leaves the node as the new network made
// it. A block that differs from them anywhere is read as any other, and a file that ends within one fails as before.
#include "ProjectFileTestSupport.h"
#include "model/TessarinDoc.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>

using namespace projectfiletest;

namespace {

std::string SaveOneNetwork(std::unique_ptr<CNetworkConfig> pNetwork, const std::string& name)
{
    CTessarinDoc doc;
    AddNetwork(doc, std::move(pNetwork));
    g_selectedNetwork = 0;
    return SaveDocument(doc, name);
}

} // namespace

// Nodes one member away from a new node's, each at another part of the block and at both ends of the network: every
// member comes back, and so does everything else.
TEST(NewNodeBlocks, ABlockThatDiffersAnywhereIsRead)
{
    const std::function<void(CNetworkConfig&, int)> changes[] = {
        [](CNetworkConfig& n, int k) { n.m_nodes[k].m_bInScanList = 1; },
        [](CNetworkConfig& n, int k) { n.m_nodes[k].m_strName = "Unkown Devicf"; }, // the same length
        [](CNetworkConfig& n, int k) { n.m_nodes[k].m_strIcon = "99998"; },
        [](CNetworkConfig& n, int k) { n.m_nodes[k].m_rtu.specialModules[7].links[7].nOutputLength = 3; },
        [](CNetworkConfig& n, int k) { n.m_nodes[k].m_rtu.gateway.nStopBitsIndex = 1; },
        [](CNetworkConfig& n, int k) { n.m_nodes[k].m_rtu.gateway.stations[15].strName = "Slave17"; },
        [](CNetworkConfig& n, int k) { n.m_nodes[k].m_rtu.gateway.stations[15].writeLinks[7].nLength = 2; },
        [](CNetworkConfig& n, int k) { n.m_nodes[k].m_station.nOutputBase = 1; },
        [](CNetworkConfig& n, int k) { n.m_nodes[k].m_station.modules[67].nModuleE = 1; },
        [](CNetworkConfig& n, int k) { n.m_nodes[k].m_station.racks[7].szRackText[31] = 'x'; },
        [](CNetworkConfig& n, int k) { n.m_nodes[k].m_station.attributes[254] = 0; },
        [](CNetworkConfig& n, int k) { n.m_nodes[k].m_station.nRunCommand = 1; },
        [](CNetworkConfig& n, int k) { n.m_nodes[k].m_nNodeFlag = 1; },
        [](CNetworkConfig& n, int k) { n.m_nodes[k].m_params[1023].m_nValue = 1; },
        [](CNetworkConfig& n, int k) { n.m_canvasOrder[k] = static_cast<BYTE>(k); },
        [](CNetworkConfig& n, int k) { n.m_nodes[k].m_strName = "Unkown Device"; }, // a text of its own, same bytes
    };
    constexpr int kChanges = static_cast<int>(std::size(changes));
    for (const bool reversed : { false, true }) {
        SCOPED_TRACE(reversed ? "last change on the first node" : "first change on the first node");
        // Change i on node i * 4 (the nodes between stay new), the last one on the last node.
        auto pNetwork = DefaultNetwork();
        for (int i = 0; i < kChanges; ++i)
            changes[reversed ? kChanges - 1 - i : i](*pNetwork, i * (CNetworkConfig::kNodeCount - 1) / (kChanges - 1));
        const std::string written = NetworkJson(*pNetwork);
        SaveOneNetwork(std::move(pNetwork), "changed.tzd");

        CTessarinDoc loaded;
        ASSERT_EQ(LoadDocument(loaded, TempPath("changed.tzd")), "");
        ASSERT_EQ(loaded.m_networks.size(), 1u);
        const std::string read = NetworkJson(*loaded.m_networks[0]);
        EXPECT_TRUE(read == written) << FirstDifference(read, written);
    }
}

// A file cut within the last node block, whether or not the bytes there so far are a new node's (all but its canvas
// entry), ends the read with the end-of-file error and keeps the open project.
TEST(NewNodeBlocks, AFileEndingInANewNodesBlockFailsAtItsEnd)
{
    const std::string bytes = SaveOneNetwork(DefaultNetwork(), "new.tzd");
    // The head with the product's name, a network head with empty texts, and nodes with the default name, icon and
    // gateway station names.
    constexpr size_t kFirstNode = 21 + 59;
    constexpr size_t kNodeBytes = CProjectFileLayout::kMinNodeBytes + 13 + 5 + 9 * 6 + 7 * 7;
    const size_t lastNode = kFirstNode + 63 * kNodeBytes;
    const size_t settings = lastNode + kNodeBytes;
    ASSERT_TRUE(bytes.compare(lastNode, kNodeBytes, bytes, lastNode - kNodeBytes, kNodeBytes) == 0);
    // Shorter files fail the network count: it asks for the smallest network's bytes.
    const size_t shortest = kFirstNode - 59 + CProjectFileLayout::kMinCurrentNetworkBytes;
    ASSERT_GT(shortest, lastNode);
    for (const size_t size : { shortest, settings - 5000, settings - 2, settings - 1 }) {
        SCOPED_TRACE(size);
        WriteBytes(TempPath("cut.tzd"), bytes.substr(0, size));
        EXPECT_EQ(LoadOverAProject(TempPath("cut.tzd")), "end of file");
    }
    WriteBytes(TempPath("whole.tzd"), bytes);
    EXPECT_EQ(LoadOverAProject(TempPath("whole.tzd")), "");
}
