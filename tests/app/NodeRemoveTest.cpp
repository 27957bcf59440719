// Edit > Remove on the canvas: the selected nodes' records return to a new node's state and their positions empty;
// the node commands' state follows the selection.
#include "CanvasFixture.h"

#include "model/StationOperations.h"
#include "model/VendorIds.h"
#include "resources/resource.h"
#include "support/CommandState.h"
#include "support/MessageBoxScript.h"
#include "support/StationBuilder.h"
#include "support/StationDump.h"

#include <memory>

namespace {

using namespace apptest;
using testsupport::MessageBoxScript;


// Every test fills the network tables first, including the selection, then calls Open and sends
// the command. Canvas tables are indexed by position, node records by MAC ID, and 100 marks an
// empty entry in both the canvas order and the selection.
class NodeRemoveTest : public CanvasTest {
protected:
    // SendMessage returns only after the command has been handled, so a test can check the model
    // on the next line. The command goes through the frame's routing, which also applies the
    // enabled state.
    void Command(UINT nID) { m_pFrame->SendMessage(WM_COMMAND, nID); }
    // A selected position is stored as its own number: selecting position 4 writes 4 into entry 4.
    static void Select(CNetworkConfig& net, int position) { net.m_selection[position] = static_cast<BYTE>(position); }
    // Gives a node values other than a removed node's, in every field Remove resets.
    static void Dirty(CNodeConfig& node)
    {
        // Each value must differ from the one ExpectRemoved checks, or a field that was not reset
        // would go unnoticed. The product code, for example, is 0x42 (66) here and 16 after
        // removal.
        node.m_nProductCode = 0x42;
        node.m_bPolled = node.m_bStrobed = node.m_bCosCyclic = node.m_bCyclic = 1;
        node.m_nPollInStart = 3;
        node.m_nPollInSize = 9;
        node.m_nPollOutStart = 5;
        node.m_nPollOutSize = 7;
        node.m_nStrobeInStart = 2;
        node.m_nStrobeInSize = 8;
        node.m_nCosInStart = 11;
        node.m_nCosInSize = 6;
        node.m_nCosOutStart = 13;
        node.m_nCosOutSize = 4;
        node.m_nHeartbeat = 1000;
        node.m_nAckTimeout = 40;
        node.m_nInhibitTime = 9;
        node.m_nKeyMask = 0x1F;
        node.m_strIcon = "00017";
        node.m_bInScanList = 1;
        node.m_nNodeFlag = 1;
        node.m_nStatus = 1;
        // 0 is a real MAC ID and so a real owner; a node without an owner holds 100.
        node.m_nOwnerScanner = 0;
        // The two entries lie far apart, so a reset that stops early still leaves the second one
        // behind.
        node.m_params[0] = { "3.5", 35 };
        node.m_params[4095] = { "x", 7 };
    }
    // Checks the node record only; the canvas order and the selection are left to the caller.
    // macId serves just to label failures, which matters when the helper runs in a loop over
    // several nodes.
    static void ExpectRemoved(const CNodeConfig& node, int macId)
    {
        SCOPED_TRACE("MAC " + std::to_string(macId));
        EXPECT_STREQ(node.m_strName, "Unkown Device");
        EXPECT_STREQ(node.m_strIcon, "99999");
        EXPECT_EQ(node.m_nVendorId, kHomeVendorId);
        EXPECT_EQ(node.m_nDeviceType, 12);
        EXPECT_EQ(node.m_nProductCode, 16);
        EXPECT_EQ(node.m_nMajorRev, 1);
        EXPECT_EQ(node.m_nMinorRev, 1);
        // One sum stands for four flags, so a failure shows the total and not which flag is still
        // set.
        EXPECT_EQ(node.m_bPolled + node.m_bStrobed + node.m_bCosCyclic + node.m_bCyclic, 0);
        EXPECT_EQ(node.m_nPollInStart, 0);
        // Poll sizes go back to 4, while the strobe and change-of-state sizes below go back to 0.
        EXPECT_EQ(node.m_nPollInSize, 4);
        EXPECT_EQ(node.m_nPollOutStart, 0);
        EXPECT_EQ(node.m_nPollOutSize, 4);
        EXPECT_EQ(node.m_nStrobeInStart + node.m_nStrobeInSize + node.m_nCosInStart + node.m_nCosInSize
                + node.m_nCosOutStart + node.m_nCosOutSize,
            0);
        EXPECT_EQ(node.m_nHeartbeat, 250);
        EXPECT_EQ(node.m_nAckTimeout, 16);
        EXPECT_EQ(node.m_nInhibitTime, 1);
        EXPECT_EQ(node.m_nKeyMask, 0);
        EXPECT_EQ(node.m_bIsScanner, 0);
        EXPECT_EQ(node.m_bInScanList, 0);
        EXPECT_EQ(node.m_nNodeFlag, 0);
        EXPECT_EQ(node.m_nStatus, 2);
        EXPECT_EQ(node.m_nOwnerScanner, 100);
        for (const CNodeParamValue& value : node.m_params) {
            if (value.m_nValue != 0 || !value.m_strText.IsEmpty()) {
                // Stops at the first leftover value, since the table has thousands of entries and
                // each could add its own failure.
                ADD_FAILURE() << "a parameter value is left";
                break;
            }
        }
    }
};

TEST_F(NodeRemoveTest, RemovesEverySelectedNodeAndLeavesTheOthers)
{
    CNetworkConfig& net = AddNetwork();
    // No MAC ID equals its position, so mixing up the two indexes shows: position 2 holds MAC 30,
    // while MAC 2 sits at position 1.
    const int macs[] = { 7, 2, 30, 9, 63 };
    for (int position = 0; position < 5; ++position)
        Dirty(PlaceNode(net, position, macs[position], "Kept"));
    // Selects MACs 2, 30 and 63, with unselected neighbours at positions 0 and 3.
    Select(net, 1);
    Select(net, 2);
    Select(net, 4);
    Open(800, 500);
    EXPECT_TRUE(testsupport::QueryCommandState(ID_EDIT_REMOVE).enabled);

    Command(ID_EDIT_REMOVE);

    for (const int position : { 1, 2, 4 }) {
        EXPECT_EQ(net.m_canvasOrder[position], 100) << position;
        EXPECT_EQ(net.m_selection[position], 100) << position;
        ExpectRemoved(net.m_nodes[macs[position]], macs[position]);
    }
    for (const int position : { 0, 3 }) {
        EXPECT_EQ(net.m_canvasOrder[position], macs[position]);
        EXPECT_STREQ(net.m_nodes[macs[position]].m_strName, "Kept");
        // 9 is the value from Dirty; a reset would have made it 4.
        EXPECT_EQ(net.m_nodes[macs[position]].m_nPollInSize, 9);
    }
    EXPECT_TRUE(m_pDoc->IsModified());
    // Freed at once: the next placement may take them.
    EXPECT_EQ(m_pView->IsNodeAddressFree(2), 1);
    EXPECT_EQ(m_pView->IsNodeAddressFree(7), 0);
    // The removal emptied the selection too, so nothing is left for the command to act on.
    EXPECT_FALSE(testsupport::QueryCommandState(ID_EDIT_REMOVE).enabled);
}

// m_nOwnerScanner holds the MAC ID of the scanner whose list a node is in. Removing the scanner at
// MAC 0 must release the node with owner 0 and leave the one with owner 1 alone.
TEST_F(NodeRemoveTest, ARemovedScannerEmptiesItsScanList)
{
    CNetworkConfig& net = AddNetwork();
    CNodeConfig& scanner = PlaceNode(net, 0, 0, "Scanner");
    scanner.m_bIsScanner = 1;
    CNodeConfig& member = PlaceNode(net, 1, 5);
    member.m_bInScanList = 1;
    member.m_nOwnerScanner = 0;
    CNodeConfig& other = PlaceNode(net, 2, 6);
    other.m_bInScanList = 1;
    other.m_nOwnerScanner = 1; // another scanner's list
    Select(net, 0);
    Open(800, 500);

    Command(ID_EDIT_REMOVE);

    ExpectRemoved(scanner, 0);
    EXPECT_EQ(member.m_bInScanList, 0);
    EXPECT_EQ(member.m_nOwnerScanner, 100);
    EXPECT_EQ(net.m_canvasOrder[1], 5); // still on the canvas
    EXPECT_EQ(other.m_bInScanList, 1);
    EXPECT_EQ(other.m_nOwnerScanner, 1);
}

TEST_F(NodeRemoveTest, ARemoteIoAdapterLosesItsStation)
{
    CNetworkConfig& net = AddNetwork();
    CNodeConfig& adapter = PlaceNode(net, 0, 4);
    // Removal sets the product code to 16, so any decision based on the adapter type has to come
    // before that reset.
    adapter.m_nProductCode = CNodeConfig::kProductRemoteIoAdapter;
    testsupport::StationBuilder(3).Station(adapter.m_station);
    auto expected = std::make_unique<CRemoteIoStation>();
    // Built with the same argument as the adapter's station and then reset directly, so the
    // comparison also covers whatever the reset leaves unchanged.
    testsupport::StationBuilder(3).Station(*expected);
    CStationOperations::ResetRemoteIoStation(expected.get());
    Select(net, 0);
    Open(800, 500);

    Command(ID_EDIT_REMOVE);

    EXPECT_EQ(testsupport::DumpStation(adapter.m_station), testsupport::DumpStation(*expected));
    ExpectRemoved(adapter, 4);
}

TEST_F(NodeRemoveTest, AnRtuAdapterGetsDefaultStationsAndKeepsItsSpecialModules)
{
    CNetworkConfig& net = AddNetwork();
    CNodeConfig& adapter = PlaceNode(net, 0, 8);
    adapter.m_nProductCode = CNodeConfig::kProductRtuAdapter;
    CRtuConfig& rtu = adapter.m_rtu;
    rtu.nInputLength = 6;
    rtu.nDiagInterval = 9;
    rtu.nSpecialModules = 2;
    // Index 1 is the last of the two modules counted above; both the count and this code must
    // survive the removal.
    rtu.specialModules[1].nCode = 77;
    rtu.gateway.nBaudIndex = 5;
    rtu.gateway.nParityIndex = 0;
    for (CModbusGatewayStation& station : rtu.gateway.stations) {
        station.bEnable = 1;
        station.strName = "Pump";
        station.nStationId = 40;
        station.nReadLinks = 3;
        station.nWriteLinks = 2;
        // Link 7 lies beyond the three read links in use, so the reset has to cover the whole link
        // table and not just the counted part.
        station.readLinks[7] = { 0x4000, 20 };
        station.writeLinks[0] = { 0x10, 5 };
    }
    Select(net, 0);
    Open(800, 500);

    Command(ID_EDIT_REMOVE);

    EXPECT_EQ(rtu.nInputLength, 0);
    EXPECT_EQ(rtu.nDiagInterval, 5);
    EXPECT_EQ(rtu.gateway.nBaudIndex, 2);
    EXPECT_EQ(rtu.gateway.nParityIndex, 1);
    for (int i = 0; i < CModbusGatewayConfig::kStations; ++i) {
        const CModbusGatewayStation& station = rtu.gateway.stations[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(station.bEnable, 0);
        // Names count from 1, so station 0 becomes "Slave1" and station 1 "Slave2". The station ID
        // below is 1 for all of them.
        EXPECT_EQ(std::string(station.strName), "Slave" + std::to_string(i + 1));
        EXPECT_EQ(station.nStationId, 1);
        EXPECT_EQ(station.nReadLinks, 0);
        EXPECT_EQ(station.nWriteLinks, 0);
        EXPECT_EQ(station.readLinks[7].nAddress, 0);
        // An empty link has length 1, not 0.
        EXPECT_EQ(station.readLinks[7].nLength, 1);
        EXPECT_EQ(station.writeLinks[0].nAddress, 0);
        EXPECT_EQ(station.writeLinks[0].nLength, 1);
    }
    EXPECT_EQ(rtu.nSpecialModules, 2);
    EXPECT_EQ(rtu.specialModules[1].nCode, 77);
    ExpectRemoved(adapter, 8);
}

TEST_F(NodeRemoveTest, WithoutASelectedNodeRemoveAndPropertiesSayNoNodeIsSelected)
{
    CNetworkConfig& net = AddNetwork();
    PlaceNode(net, 0, 3, "Kept");
    Open(800, 500);
    EXPECT_FALSE(testsupport::QueryCommandState(ID_EDIT_REMOVE).enabled);
    EXPECT_FALSE(testsupport::QueryCommandState(ID_EDIT_PROPERTIES).enabled);

    // The framework drops the disabled command; the handler itself, called directly, says why.
    Command(ID_EDIT_REMOVE);
    EXPECT_TRUE(MessageBoxScript::Shown().empty());
    // The expected box has to be registered before the handler runs, because the handler shows it
    // during the call.
    MessageBoxScript::Expect(IDS_NO_NODE_SELECTED);
    m_pView->OnEditRemove();
    EXPECT_EQ(net.m_canvasOrder[0], 3);
    EXPECT_STREQ(net.m_nodes[3].m_strName, "Kept");
    EXPECT_FALSE(m_pDoc->IsModified());
    EXPECT_EQ(MessageBoxScript::Shown().at(0).text, "No node is selected!");
}

TEST_F(NodeRemoveTest, NodeCommandsNeedASelectedNetwork)
{
    CNetworkConfig& net = AddNetwork();
    PlaceNode(net, 0, 3);
    Select(net, 0);
    Open(800, 500);
    EXPECT_TRUE(testsupport::QueryCommandState(ID_EDIT_REMOVE).enabled);
    // The node selection stays as it was, so the change of state comes from the network index
    // alone.
    g_selectedNetwork = -1;
    EXPECT_FALSE(testsupport::QueryCommandState(ID_EDIT_REMOVE).enabled);
    g_selectedNetwork = 5; // past the list
    EXPECT_FALSE(testsupport::QueryCommandState(ID_EDIT_REMOVE).enabled);
}

// Damaged canvas tables: values past 63 and 100 are never taken MAC IDs, and a selection pointing at them or past
// the table is skipped.
TEST_F(NodeRemoveTest, DamagedTablesAreSkipped)
{
    CNetworkConfig& net = AddNetwork();
    net.m_canvasOrder[0] = 64;
    net.m_canvasOrder[1] = 200;
    net.m_canvasOrder[2] = 12;
    net.m_canvasOrder[3] = 12; // a duplicate
    // Entries 0 and 1 point at positions holding 64 and 200, and entry 4 points past the table.
    // Only entry 5 leads to a usable node: it names position 3, which holds MAC 12.
    net.m_selection[0] = 0;
    net.m_selection[1] = 1;
    net.m_selection[4] = 250;
    net.m_selection[5] = 3;
    Open(800, 500);
    // The lowest and highest valid MAC IDs, neither of them on the canvas.
    for (const int mac : { 0, 63 })
        EXPECT_EQ(m_pView->IsNodeAddressFree(static_cast<BYTE>(mac)), 1) << mac;
    for (const int mac : { 64, 100, 200, 255 })
        EXPECT_EQ(m_pView->IsNodeAddressFree(static_cast<BYTE>(mac)), 1) << mac;
    EXPECT_EQ(m_pView->IsNodeAddressFree(12), 0);

    Command(ID_EDIT_REMOVE);
    EXPECT_EQ(net.m_canvasOrder[0], 64);
    EXPECT_EQ(net.m_canvasOrder[1], 200);
    // Position 2 holds the same MAC as the removed position 3 but was not selected, so it keeps
    // its entry: removal empties positions, not every place where the MAC occurs.
    EXPECT_EQ(net.m_canvasOrder[2], 12);
    EXPECT_EQ(net.m_canvasOrder[3], 100);
    // The entry that held the selection is cleared, here 5, although the position it named was 3.
    EXPECT_EQ(net.m_selection[5], 100);
}

} // namespace
