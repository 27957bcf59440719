/*
 * Checks the values that CTessarinDoc's two initialisers leave in a network configuration, from
 * the network's own members down through its nodes, RTU settings, gateway stations and I/O
 * station. Expected values sit in tables that pair a label and a text with a getter, and one
 * template compares any such table with a record. ExpectNetworkDefaults walks the tree with those
 * tables, while ExpectUnnamedMembersZero covers members the tables leave out. The tests run these
 * walks on fresh, garbage-backed and already used networks. The last two cover a null network and
 * the lookup between canvas positions and nodes.
 */
#include "ModelTestSupport.h"

#include "model/TessarinDoc.h"
#include "model/VendorIds.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using modeltest::Bytes;
using modeltest::Text;
using modeltest::Uniform;

namespace {

// Holding both sides as text lets numbers, flags, strings and whole arrays share one table. The
// quotes belong to the value: "\"\"" expects an empty string, while "0" expects a number.
template <class Record>
struct Row {
    // Appears only in the failure message and is not tied to the getter, so a renamed or copied
    // row needs both changed together.
    const char* member;
    // An owning string, because a row may hold a text computed when the table is built, as the
    // vendor row does, and not just a literal.
    std::string expected;
    // Takes the record by const reference, so reading a row cannot alter the record that later
    // rows compare.
    std::function<std::string(const Record&)> actual;
};

// Uses EXPECT_EQ and not ASSERT_EQ, so one run reports every row that differs. The caller's prefix
// is joined directly to the label and must bring its own separator: "node 9." and "m_nStatus"
// print as "node 9.m_nStatus".
template <class Record>
void ExpectRows(const std::vector<Row<Record>>& rows, const Record& record, const std::string& where)
{
    for (const Row<Record>& row : rows)
        EXPECT_EQ(row.actual(record), row.expected) << where << row.member;
}

// Rows marked [*] go through Uniform, which stands for the whole array with one text, so a single
// differing element fails the row. The 100 in m_canvasOrder is no valid node index: GetNode
// refuses it, and a position holding it draws nothing.
const std::vector<Row<CNetworkConfig>> kNetworkDefaults = {
    { "m_strName", "\"\"", [](const CNetworkConfig& n) { return Text(n.m_strName); } },
    { "m_strScannerName", "\"\"", [](const CNetworkConfig& n) { return Text(n.m_strScannerName); } },
    { "m_nModel", "-1", [](const CNetworkConfig& n) { return Text(n.m_nModel); } },
    { "m_nScannerAddress", "-1", [](const CNetworkConfig& n) { return Text(n.m_nScannerAddress); } },
    { "m_nRemoteIoId", "-1", [](const CNetworkConfig& n) { return Text(n.m_nRemoteIoId); } },
    { "m_nRack", "1", [](const CNetworkConfig& n) { return Text(n.m_nRack); } },
    { "m_nSlot", "255", [](const CNetworkConfig& n) { return Text(n.m_nSlot); } },
    { "m_nScannerMode", "2", [](const CNetworkConfig& n) { return Text(n.m_nScannerMode); } },
    { "m_nHostMatch", "0", [](const CNetworkConfig& n) { return Text(n.m_nHostMatch); } },
    { "m_nBlockCrc", "0", [](const CNetworkConfig& n) { return Text(n.m_nBlockCrc); } },
    { "m_canvasOrder[*]", "100", [](const CNetworkConfig& n) { return Uniform(n.m_canvasOrder); } },
    { "m_selection[*]", "100", [](const CNetworkConfig& n) { return Uniform(n.m_selection); } },
    { "m_nPolledInputSize", "8", [](const CNetworkConfig& n) { return Text(n.m_nPolledInputSize); } },
    { "m_nPolledOutputSize", "8", [](const CNetworkConfig& n) { return Text(n.m_nPolledOutputSize); } },
    { "m_nExpectedPacketRate", "75", [](const CNetworkConfig& n) { return Text(n.m_nExpectedPacketRate); } },
    { "m_nScanInterval", "10", [](const CNetworkConfig& n) { return Text(n.m_nScanInterval); } },
    { "m_nReserved", "0", [](const CNetworkConfig& n) { return Text(n.m_nReserved); } },
    { "m_bExtBaudEnable", "0", [](const CNetworkConfig& n) { return Text(n.m_bExtBaudEnable); } },
    { "m_nExtBaudIndex", "7", [](const CNetworkConfig& n) { return Text(n.m_nExtBaudIndex); } },
    { "m_nSlaveInDevice", "0", [](const CNetworkConfig& n) { return Text(n.m_nSlaveInDevice); } },
    { "m_nSlaveOutDevice", "0", [](const CNetworkConfig& n) { return Text(n.m_nSlaveOutDevice); } },
    { "m_nSlaveInStart", "1000", [](const CNetworkConfig& n) { return Text(n.m_nSlaveInStart); } },
    { "m_nSlaveOutStart", "1500", [](const CNetworkConfig& n) { return Text(n.m_nSlaveOutStart); } },
};

// Applied to every node alike, so a default that depended on the node's index could not be listed
// here. The RTU and gateway rows carry bare labels: a failure printed as "node 9.nBaudIndex"
// refers to m_rtu.gateway.nBaudIndex of node 9.
const std::vector<Row<CNodeConfig>> kNodeDefaults = {
    { "m_nVendorId", Text(kHomeVendorId), [](const CNodeConfig& n) { return Text(n.m_nVendorId); } },
    { "m_nDeviceType", "12", [](const CNodeConfig& n) { return Text(n.m_nDeviceType); } },
    { "m_nProductCode", "16", [](const CNodeConfig& n) { return Text(n.m_nProductCode); } },
    { "m_nMajorRev", "1", [](const CNodeConfig& n) { return Text(n.m_nMajorRev); } },
    { "m_nMinorRev", "1", [](const CNodeConfig& n) { return Text(n.m_nMinorRev); } },
    { "m_bPolled", "0", [](const CNodeConfig& n) { return Text(n.m_bPolled); } },
    { "m_bStrobed", "0", [](const CNodeConfig& n) { return Text(n.m_bStrobed); } },
    { "m_bCosCyclic", "0", [](const CNodeConfig& n) { return Text(n.m_bCosCyclic); } },
    { "m_bCyclic", "0", [](const CNodeConfig& n) { return Text(n.m_bCyclic); } },
    { "m_nPollInStart", "0", [](const CNodeConfig& n) { return Text(n.m_nPollInStart); } },
    { "m_nPollInSize", "4", [](const CNodeConfig& n) { return Text(n.m_nPollInSize); } },
    { "m_nPollOutStart", "0", [](const CNodeConfig& n) { return Text(n.m_nPollOutStart); } },
    { "m_nPollOutSize", "4", [](const CNodeConfig& n) { return Text(n.m_nPollOutSize); } },
    { "m_nStrobeInStart", "0", [](const CNodeConfig& n) { return Text(n.m_nStrobeInStart); } },
    { "m_nStrobeInSize", "0", [](const CNodeConfig& n) { return Text(n.m_nStrobeInSize); } },
    { "m_nCosInStart", "0", [](const CNodeConfig& n) { return Text(n.m_nCosInStart); } },
    { "m_nCosInSize", "0", [](const CNodeConfig& n) { return Text(n.m_nCosInSize); } },
    { "m_nCosOutStart", "0", [](const CNodeConfig& n) { return Text(n.m_nCosOutStart); } },
    { "m_nCosOutSize", "0", [](const CNodeConfig& n) { return Text(n.m_nCosOutSize); } },
    { "m_nHeartbeat", "250", [](const CNodeConfig& n) { return Text(n.m_nHeartbeat); } },
    { "m_nAckTimeout", "16", [](const CNodeConfig& n) { return Text(n.m_nAckTimeout); } },
    { "m_nInhibitTime", "1", [](const CNodeConfig& n) { return Text(n.m_nInhibitTime); } },
    { "m_nKeyMask", "0", [](const CNodeConfig& n) { return Text(n.m_nKeyMask); } },
    { "m_strName", "\"Unkown Device\"", [](const CNodeConfig& n) { return Text(n.m_strName); } },
    { "m_strIcon", "\"99999\"", [](const CNodeConfig& n) { return Text(n.m_strIcon); } },
    { "m_bIsScanner", "0", [](const CNodeConfig& n) { return Text(n.m_bIsScanner); } },
    { "m_bInScanList", "0", [](const CNodeConfig& n) { return Text(n.m_bInScanList); } },
    { "m_nNodeFlag", "0", [](const CNodeConfig& n) { return Text(n.m_nNodeFlag); } },
    { "m_nStatus", "2", [](const CNodeConfig& n) { return Text(n.m_nStatus); } },
    { "m_nOwnerScanner", "100", [](const CNodeConfig& n) { return Text(n.m_nOwnerScanner); } },
    { "m_params[*].m_strText", "\"\"",
        [](const CNodeConfig& n) { return Uniform(n.m_params, [](auto& p) { return Text(p.m_strText); }); } },
    { "m_params[*].m_nValue", "0",
        [](const CNodeConfig& n) { return Uniform(n.m_params, [](auto& p) { return Text(p.m_nValue); }); } },
    // The RTU adapter block.
    { "nInputLength", "0", [](const CNodeConfig& n) { return Text(n.m_rtu.nInputLength); } },
    { "nOutputLength", "0", [](const CNodeConfig& n) { return Text(n.m_rtu.nOutputLength); } },
    { "nDiPoints", "0", [](const CNodeConfig& n) { return Text(n.m_rtu.nDiPoints); } },
    { "nDoPoints", "0", [](const CNodeConfig& n) { return Text(n.m_rtu.nDoPoints); } },
    { "nSpecialModules", "0", [](const CNodeConfig& n) { return Text(n.m_rtu.nSpecialModules); } },
    { "nAdapterValue1", "0", [](const CNodeConfig& n) { return Text(n.m_rtu.nAdapterValue1); } },
    { "nAdapterValue2", "0", [](const CNodeConfig& n) { return Text(n.m_rtu.nAdapterValue2); } },
    { "nDiagInterval", "5", [](const CNodeConfig& n) { return Text(n.m_rtu.nDiagInterval); } },
    { "nOfflineTreatment", "1", [](const CNodeConfig& n) { return Text(n.m_rtu.nOfflineTreatment); } },
    { "nErrorTreatment", "1", [](const CNodeConfig& n) { return Text(n.m_rtu.nErrorTreatment); } },
    { "bControlStatusWords", "0", [](const CNodeConfig& n) { return Text(n.m_rtu.bControlStatusWords); } },
    // The gateway's serial settings.
    { "nBaudIndex", "2", [](const CNodeConfig& n) { return Text(n.m_rtu.gateway.nBaudIndex); } },
    { "nDataBitsIndex", "0", [](const CNodeConfig& n) { return Text(n.m_rtu.gateway.nDataBitsIndex); } },
    { "nModeIndex", "0", [](const CNodeConfig& n) { return Text(n.m_rtu.gateway.nModeIndex); } },
    { "nParityIndex", "1", [](const CNodeConfig& n) { return Text(n.m_rtu.gateway.nParityIndex); } },
    { "nStopBitsIndex", "0", [](const CNodeConfig& n) { return Text(n.m_rtu.gateway.nStopBitsIndex); } },
    { "nSpare", "0", [](const CNodeConfig& n) { return Text(n.m_rtu.gateway.nSpare); } },
};

// Two station members are handled elsewhere: strName differs per station and is checked in
// ExpectNetworkDefaults, and nWriteLinks is checked in ExpectUnnamedMembersZero. The link rows
// cover the full arrays although the read link count is 0, so unused links must also hold address
// 0 and length 1.
const std::vector<Row<CModbusGatewayStation>> kGatewayStationDefaults = {
    { "bEnable", "0", [](const CModbusGatewayStation& s) { return Text(s.bEnable); } },
    { "nStationId", "1", [](const CModbusGatewayStation& s) { return Text(s.nStationId); } },
    { "nReadLinks", "0", [](const CModbusGatewayStation& s) { return Text(s.nReadLinks); } },
    { "readLinks[*].nAddress", "0",
        [](const CModbusGatewayStation& s) { return Uniform(s.readLinks, [](auto& l) { return Text(l.nAddress); }); } },
    { "readLinks[*].nLength", "1",
        [](const CModbusGatewayStation& s) { return Uniform(s.readLinks, [](auto& l) { return Text(l.nLength); }); } },
    { "writeLinks[*].nAddress", "0",
        [](const CModbusGatewayStation& s) { return Uniform(s.writeLinks, [](auto& l) { return Text(l.nAddress); }); } },
    { "writeLinks[*].nLength", "1",
        [](const CModbusGatewayStation& s) { return Uniform(s.writeLinks, [](auto& l) { return Text(l.nLength); }); } },
};

// Covers the members that have a named default, plus two samples from each node's I/O station. A
// test that also needs the remaining members to be zero has to call ExpectUnnamedMembersZero as
// well.
void ExpectNetworkDefaults(const CNetworkConfig& network)
{
    ExpectRows(kNetworkDefaults, network, "network.");
    for (int k = 0; k < CNetworkConfig::kNodeCount; ++k) {
        const CNodeConfig& node = network.m_nodes[k];
        const std::string where = "node " + std::to_string(k) + ".";
        ExpectRows(kNodeDefaults, node, where);
        for (int i = 0; i < CModbusGatewayConfig::kStations; ++i) {
            const CModbusGatewayStation& station = node.m_rtu.gateway.stations[i];
            // The name counts from 1 while the index counts from 0: station 0 is "Slave1" and
            // station 15 is "Slave16". nStationId does not follow it; the table expects 1 for
            // every station.
            EXPECT_EQ(Text(station.strName), "\"Slave" + std::to_string(i + 1) + "\"") << where << "station " << i;
            ExpectRows(kGatewayStationDefaults, station, where + "station " + std::to_string(i) + ".");
        }
        // Every node's station ends cleared: the clear's own test covers it in full.
        EXPECT_EQ(node.m_station.nSoftwareBaud, 5) << where;
        // This value and the baud value above are both non-zero, so a station that was merely
        // zero-filled would fail here.
        EXPECT_EQ(node.m_station.racks[0].nRackId, 1) << where;
    }
}

// Every member that no default names is 0, down to the station's racks and modules and the RTU entries.
void ExpectUnnamedMembersZero(const CNetworkConfig& network)
{
    // Members with a non-zero cleared value, such as nRackId and nSoftwareBaud, are deliberately
    // absent from this walk, since they would fail a zero check.
    for (int k = 0; k < CNetworkConfig::kNodeCount; ++k) {
        const CNodeConfig& node = network.m_nodes[k];
        const CRemoteIoStation& station = node.m_station;
        const std::string where = "node " + std::to_string(k) + ".";
        EXPECT_EQ(station.nMacId, 0) << where;
        EXPECT_EQ(station.nAdapterK, 0) << where;
        for (int r = 0; r < CRemoteIoStation::kRackCount; ++r) {
            const CRackRecord& rack = station.racks[r];
            const std::string at = where + "racks[" + std::to_string(r) + "].";
            EXPECT_EQ(rack.nReserved1, 0) << at;
            EXPECT_EQ(rack.nReserved2, 0) << at;
            EXPECT_EQ(Bytes(rack.szRackText), "\"\"") << at;
            // Each slot is itself an array of entries, so Uniform folds one slot at a time and a
            // failure names the rack but not the slot.
            for (const auto& slot : rack.slots) {
                EXPECT_EQ(Uniform(slot, [](auto& e) { return Bytes(e.szText); }), "\"\"") << at;
                EXPECT_EQ(Uniform(slot, [](auto& e) { return Text(e.nValue); }), "0") << at;
            }
        }
        for (int m = 0; m < CRemoteIoStation::kModuleCount; ++m) {
            const CIoModuleRecord& module = station.modules[m];
            const std::string at = where + "modules[" + std::to_string(m) + "].";
            EXPECT_EQ(module.bMark, 0) << at;
            EXPECT_EQ(module.bScanMark, 0) << at;
            EXPECT_EQ(module.nModuleG, 0) << at;
            EXPECT_EQ(module.nModuleH, 0) << at;
        }
        for (int s = 0; s < CRtuConfig::kSpecialModules; ++s) {
            const RtuModuleEntry& special = node.m_rtu.specialModules[s];
            const std::string at = where + "specialModules[" + std::to_string(s) + "]";
            // Joins seven values into one text so that one comparison covers them and a failure
            // shows which is off: an nWorkMode of 3 gives "0000300". Each value adds at least one
            // character, so only seven zeros can produce the expected text.
            const std::string scalars = Text(special.nCode) + Text(special.nInputLength) + Text(special.nOutputLength)
                + Text(special.nStatus) + Text(special.nWorkMode) + Text(special.nInputLinks)
                + Text(special.nOutputLinks);
            EXPECT_EQ(scalars, "0000000") << at;
            for (const auto& link : special.links) {
                // Copied into an array because Uniform works on a range, and the four values are
                // separate members.
                const int row[] = { link.nInputCr, link.nInputLength, link.nOutputCr, link.nOutputLength };
                EXPECT_EQ(Uniform(row), "0") << at;
            }
        }
        // nReadLinks already has a row in the station table; its write counterpart has none and is
        // checked here.
        EXPECT_EQ(Uniform(node.m_rtu.gateway.stations, [](auto& s) { return Text(s.nWriteLinks); }), "0") << where;
    }
}

TEST(NetworkDefaults, EveryDefaultOfANewNetwork)
{
    auto network = std::make_unique<CNetworkConfig>();
    // A null pointer also yields 0, so the return value alone does not show that anything was
    // filled in. The walk that follows does.
    EXPECT_EQ(CTessarinDoc::InitNetworkDefaults(network.get()), 0);
    ExpectNetworkDefaults(*network);
}

// Starting from garbage, a member that nothing sets cannot pass as zero by luck, which is what
// gives the zero walk its force.
TEST(NetworkDefaults, GarbageStorageEndsWithTheDefaultsAndZeroElsewhere)
{
    modeltest::GarbageBacked<CNetworkConfig> network;
    CTessarinDoc::InitNetworkDefaults(network.get());
    ExpectNetworkDefaults(*network.get());
    ExpectUnnamedMembersZero(*network.get());
}

// The project file's reader defaults the networks it reads into as constructed: nothing the constructor left empty
// is cleared again, and the network ends as InitNetworkDefaults leaves it.
TEST(NetworkDefaults, ConstructedNetworkGetsEveryDefault)
{
    modeltest::GarbageBacked<CNetworkConfig> network;
    CTessarinDoc::InitConstructedNetwork(*network.get());
    ExpectNetworkDefaults(*network.get());
    ExpectUnnamedMembersZero(*network.get());
    // Runs after both walks have read the parameters and modules, so neither the initialiser nor
    // reading through const references may end the IsNew state.
    for (const CNodeConfig& node : network->m_nodes) {
        EXPECT_TRUE(node.m_params.IsNew());
        EXPECT_TRUE(node.m_station.modules.IsNew());
    }
}

// The first call gives a known start, then values are changed at several depths, and the second
// call must put all of them back.
TEST(NetworkDefaults, DefaultsOverwriteAUsedNetwork)
{
    auto network = std::make_unique<CNetworkConfig>();
    CTessarinDoc::InitNetworkDefaults(network.get());
    network->m_strName = "Line A";
    network->m_nModel = 0;
    network->m_canvasOrder[3] = 9;
    network->m_selection[3] = 3;
    CNodeConfig& node = network->m_nodes[9];
    node.m_strName = "Drive";
    node.m_nProductCode = 0x3010;
    node.m_params[4095].m_strText = "12";
    node.m_params[4095].m_nValue = 12;
    node.m_rtu.specialModules[2].nCode = 7;
    // The count of 1 covers entry 0 only, while the changed entry is number 2. A reset that looped
    // just up to the count would leave the 7 behind.
    node.m_rtu.nSpecialModules = 1;
    node.m_rtu.gateway.stations[15].strName = "Pump";
    node.m_station.modules[5].nConfigModuleId = 0x5841;

    CTessarinDoc::InitNetworkDefaults(network.get());
    ExpectNetworkDefaults(*network);
    // Neither this code nor the module id below is read by ExpectNetworkDefaults, so both need a
    // direct check.
    EXPECT_EQ(network->m_nodes[9].m_rtu.specialModules[2].nCode, 0);
    EXPECT_EQ(network->m_nodes[9].m_station.modules[5].nConfigModuleId, 0);
}

// The call must return without touching the pointer, and its result is the same 0 as for a filled
// network, so a caller cannot tell the two apart.
TEST(NetworkDefaults, NullNetworkIsRefused)
{
    EXPECT_EQ(CTessarinDoc::InitNetworkDefaults(nullptr), 0);
}

TEST(NetworkDefaults, NodesAreReachedByMacIdWhateverPositionDrawsThem)
{
    auto network = std::make_unique<CNetworkConfig>();
    CTessarinDoc::InitNetworkDefaults(network.get());
    // m_canvasOrder maps a position to a node index: position 0 now draws node 17, and the other
    // positions keep 100.
    network->m_canvasOrder[0] = 17;
    network->m_nodes[17].m_strName = "Valve block";

    // Compares addresses, so the lookup has to return the network's own node and not a copy. The
    // pointer is good only while the network lives.
    EXPECT_EQ(network->GetNodeAtPosition(0), &network->m_nodes[17]);
    EXPECT_EQ(Text(network->GetNodeAtPosition(0)->m_strName), "\"Valve block\"");
    EXPECT_EQ(network->GetNode(17), &network->m_nodes[17]);
    EXPECT_EQ(network->FindCanvasPosition(17), 0);
    EXPECT_EQ(Text(network->m_nodes[0].m_strName), "\"Unkown Device\"");

    EXPECT_EQ(network->GetNodeAtPosition(1), nullptr) << "an empty position draws no node";
    // Shows why empty positions hold 100 and not 0: with 0 there, the search would find node 0 on
    // a canvas that does not draw it.
    EXPECT_EQ(network->FindCanvasPosition(0), -1) << "node 0 is not on the canvas";
    // -1 and 64 lie outside the node range, and 100 is the empty mark. Position 1 onwards really
    // holds 100, so FindCanvasPosition must reject the id before searching, or it would return 1
    // and not -1.
    for (int bad : { -1, 64, 100 }) {
        EXPECT_EQ(network->GetNode(bad), nullptr) << bad;
        EXPECT_EQ(network->GetNodeAtPosition(bad), nullptr) << bad;
        EXPECT_EQ(network->FindCanvasPosition(bad), -1) << bad;
    }
}

} // namespace
