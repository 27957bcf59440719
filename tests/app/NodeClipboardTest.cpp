// The node clipboard through the running program: Cut, Copy and Paste within a network and between networks, what a
// pasted node takes with it and what it never inherits, a paste that fills the network, and a new project.
#include "NodeCommandsFixture.h"

#include "model/StationOperations.h"
#include "resources/resource.h"
#include "support/CommandState.h"
#include "support/Input.h"
#include "support/MessageBoxScript.h"
#include "support/Pump.h"
#include "support/StationBuilder.h"
#include "support/StationDump.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace apptest;
using testsupport::MessageBoxScript;
using testsupport::QueryCommandState;

// Fixture that writes nodes straight into a network's tables and then sends the menu commands.
// Cut, Copy and Paste work on the selected network, which NewNetwork makes the new one, so the
// order in which a test creates its networks decides where a paste goes.
class NodeClipboardTest : public NodeCommandsTest {
protected:
    void SetUp() override { Start(); }

    static CNodeConfig& Place(CNetworkConfig& net, int position, int macId, const char* name)
    {
        // A node takes two entries: the canvas position holds the MAC ID, and the record is found
        // by that MAC ID. Emptying the position alone removes the node from the canvas and leaves
        // its record filled.
        net.m_canvasOrder[position] = static_cast<BYTE>(macId);
        CNodeConfig& node = net.m_nodes[macId];
        node.m_nVendorId = 0x3E9;
        node.m_nDeviceType = 7;
        node.m_nProductCode = 0x42;
        node.m_strName = name;
        node.m_strIcon = "00017";
        node.m_nPollInSize = 6;
        node.m_nHeartbeat = 800;
        return node;
    }
    // A selected position is marked by its own number in its slot; 100 in the slot means not
    // selected.
    static void Select(CNetworkConfig& net, int position) { net.m_selection[position] = static_cast<BYTE>(position); }
    void Command(UINT id) { Frame()->SendMessage(WM_COMMAND, id); }
    // The MAC IDs of the first count canvas positions.
    static std::vector<int> Order(const CNetworkConfig& net, int count)
    {
        return std::vector<int>(std::begin(net.m_canvasOrder), std::begin(net.m_canvasOrder) + count);
    }
    // Gives the number that g_selectedNetwork expects. The network is found by its address in the
    // document's list, and -1, which also stands for no selected network, means it is not there.
    int Index(const CNetworkConfig& net) const
    {
        for (size_t i = 0; i < Doc()->m_networks.size(); ++i)
            if (Doc()->m_networks[i] == &net)
                return static_cast<int>(i);
        return -1;
    }
};

TEST_F(NodeClipboardTest, CopyPastesIntoAnotherNetworkAtItsLowestFreeMacIdsInCanvasOrder)
{
    CNetworkConfig& source = NewNetwork();
    Place(source, 1, 20, "Twenty");
    Place(source, 2, 5, "Five");
    Place(source, 3, 10, "Ten");
    // Positions 1 and 3 are selected, with MAC IDs 20 and 10. Canvas order pastes Twenty first,
    // while the order of the MAC IDs would start with Ten, so the names below tell the two apart.
    Select(source, 3);
    Select(source, 1);
    EXPECT_TRUE(QueryCommandState(ID_EDIT_COPY).enabled);
    EXPECT_TRUE(QueryCommandState(ID_EDIT_CUT).enabled);
    // Keystrokes go to the window with the focus, so the view must have it before Ctrl+C is sent.
    m_pView->SetFocus();
    testsupport::Input::Chord("Ctrl+C");
    testsupport::Pump();
    EXPECT_FALSE(Doc()->IsModified());
    EXPECT_EQ(Order(source, 4), (std::vector<int> { 100, 20, 5, 10 }));

    CNetworkConfig& target = NewNetwork();
    EXPECT_TRUE(QueryCommandState(ID_EDIT_PASTE).enabled);
    testsupport::Input::Chord("Ctrl+V");
    testsupport::Pump();
    // The old MAC IDs 20 and 10 are not kept although both are free here; the nodes get 0 and 1.
    EXPECT_EQ(Order(target, 3), (std::vector<int> { 0, 1, 100 }));
    EXPECT_STREQ(target.m_nodes[0].m_strName, "Twenty");
    EXPECT_STREQ(target.m_nodes[1].m_strName, "Ten");
    EXPECT_EQ(target.m_nodes[1].m_nPollInSize, 6);
    EXPECT_EQ(target.m_nodes[1].m_nHeartbeat, 800);
    EXPECT_STREQ(target.m_nodes[1].m_strIcon, "00017");
    EXPECT_EQ(target.m_nodes[1].m_nStatus, 2);
    EXPECT_TRUE(Doc()->IsModified());

    // The clipboard keeps its nodes: a second paste adds a second set.
    Command(ID_EDIT_PASTE);
    // MAC IDs 0 and 1 are taken now, so the second set continues with 2 and 3.
    EXPECT_EQ(Order(target, 5), (std::vector<int> { 0, 1, 2, 3, 100 }));
    EXPECT_STREQ(target.m_nodes[2].m_strName, "Twenty");
    EXPECT_STREQ(target.m_nodes[3].m_strName, "Ten");
    EXPECT_EQ(Order(source, 4), (std::vector<int> { 100, 20, 5, 10 }));
}

TEST_F(NodeClipboardTest, CutAndPasteInOneNetworkTakesTheLowestFreeMacId)
{
    struct Case {
        const char* name;
        std::vector<int> macs; // at positions 0, 1, ...
        int cutPosition;
        int pastedMac;
        std::vector<int> orderAfter;
    };
    // In the first case the cut frees MAC ID 1, the lowest one free, and the node returns to it.
    // In the second it frees 3, but 1 is free as well and lower, so the node changes its address.
    // Both go back to position 1, the one the cut emptied.
    const Case cases[] = {
        { "its old address", { 0, 1, 2 }, 1, 1, { 0, 1, 2 } },
        { "a lower address", { 0, 3, 2 }, 1, 1, { 0, 1, 2 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CNetworkConfig& net = NewNetwork();
        for (size_t i = 0; i < c.macs.size(); ++i)
            Place(net, static_cast<int>(i), c.macs[i], i == static_cast<size_t>(c.cutPosition) ? "Cut" : "Kept");
        Select(net, c.cutPosition);
        Command(ID_EDIT_CUT);
        EXPECT_EQ(net.m_canvasOrder[c.cutPosition], 100);
        // Cut also clears the mark, and with nothing selected the command is disabled below.
        EXPECT_EQ(net.m_selection[c.cutPosition], 100);
        EXPECT_TRUE(Doc()->IsModified());
        EXPECT_FALSE(QueryCommandState(ID_EDIT_CUT).enabled);

        Command(ID_EDIT_PASTE);
        EXPECT_EQ(Order(net, 3), c.orderAfter);
        EXPECT_STREQ(net.m_nodes[c.pastedMac].m_strName, "Cut");
    }
}

// A pasted node is a new node: the free record is reset before the entry is written into it, so nothing of the node
// that last used that MAC ID (a cut node keeps its record) reaches it.
TEST_F(NodeClipboardTest, APastedNodeCarriesItsOwnValuesAndNothingLeftBehindAtItsAddress)
{
    struct Case {
        const char* name;
        BYTE nodeFlag;
        int valueAfter; // parameter 7 of the pasted node
    };
    // The flag decides whether parameter values travel with the node. The source holds 77 in both
    // cases: with flag 1 the pasted node has 77, with flag 0 it has the 0 of a reset record,
    // neither the source's 77 nor the adapter's 5.
    const Case cases[] = { { "edited parameters", 1, 77 }, { "parameters never edited", 0, 0 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CNetworkConfig& source = NewNetwork();
        CNodeConfig& copied = Place(source, 0, 30, "Drive");
        copied.m_nNodeFlag = c.nodeFlag;
        copied.m_params[7] = { "7.7", 77 };
        copied.m_bPolled = 1;
        copied.m_nCosOutSize = 9;
        Select(source, 0);
        Command(ID_EDIT_COPY);

        // MAC 0 of the target was a remote-I/O adapter with edited parameters, cut and never pasted.
        CNetworkConfig& target = NewNetwork();
        CNodeConfig& adapter = Place(target, 0, 0, "Adapter");
        adapter.m_nProductCode = CNodeConfig::kProductRemoteIoAdapter;
        testsupport::StationBuilder(4).Station(adapter.m_station);
        adapter.m_params[7] = { "5", 5 };
        adapter.m_params[100] = { "6", 6 };
        adapter.m_nNodeFlag = 1;
        adapter.m_bIsScanner = 1;
        // Emptying the position by hand leaves the same state as a cut: MAC ID 0 is free, and its
        // record still describes the adapter.
        target.m_canvasOrder[0] = CNetworkConfig::kEmpty;
        // The comparison station is built with the same argument as the adapter's and then reset,
        // so it shows exactly what a reset makes of that old content.
        auto emptyStation = std::make_unique<CRemoteIoStation>();
        testsupport::StationBuilder(4).Station(*emptyStation);
        CStationOperations::ResetRemoteIoStation(emptyStation.get());

        Command(ID_EDIT_PASTE);

        ASSERT_EQ(target.m_canvasOrder[0], 0);
        const CNodeConfig& pasted = target.m_nodes[0];
        EXPECT_STREQ(pasted.m_strName, "Drive");
        EXPECT_EQ(pasted.m_nProductCode, 0x42);
        // The adapter's record had flag 1, so the second case would fail here if the old flag
        // survived.
        EXPECT_EQ(pasted.m_nNodeFlag, c.nodeFlag);
        EXPECT_EQ(pasted.m_params[7].m_nValue, c.valueAfter);
        // Parameter 100 was set in the adapter and not in the source. A 6 here would be a value
        // left behind.
        EXPECT_EQ(pasted.m_params[100].m_nValue, 0);
        EXPECT_EQ(pasted.m_bPolled, 1);
        EXPECT_EQ(pasted.m_nCosOutSize, 9);
        EXPECT_EQ(pasted.m_bIsScanner, 0);
        // The copied node is no remote-I/O adapter, so the station keeps its reset state.
        EXPECT_EQ(testsupport::DumpStation(pasted.m_station), testsupport::DumpStation(*emptyStation));
    }
}

TEST_F(NodeClipboardTest, APastedStationIsIndependentOfItsSource)
{
    CNetworkConfig& net = NewNetwork();
    CNodeConfig& adapter = Place(net, 0, 4, "Adapter");
    adapter.m_nProductCode = CNodeConfig::kProductRemoteIoAdapter;
    testsupport::StationBuilder(2).Station(adapter.m_station);
    // The expected station goes through the same copy function from a separately built original.
    // It does not depend on the adapter, whose input bytes change after Copy.
    auto built = std::make_unique<CRemoteIoStation>();
    testsupport::StationBuilder(2).Station(*built);
    auto expected = std::make_unique<CRemoteIoStation>();
    CStationOperations::CopyRemoteIoStation(expected.get(), built.get());
    Select(net, 0);
    Command(ID_EDIT_COPY);
    // Changing the source after Copy does not reach the clipboard.
    adapter.m_station.nInputBytes = 1;
    Command(ID_EDIT_PASTE);

    // The source stays at position 0 with MAC ID 4. The paste takes the next empty position, 1,
    // and the lowest free MAC ID, 0.
    ASSERT_EQ(net.m_canvasOrder[1], 0);
    CNodeConfig& pasted = net.m_nodes[0];
    EXPECT_EQ(testsupport::DumpStation(pasted.m_station), testsupport::DumpStation(*expected));
    // Now the other direction: changes to the pasted station, in a plain field and inside its
    // module array, must not show up in the source.
    pasted.m_station.nOutputBytes = 2;
    pasted.m_station.modules[0].nModuleG = 3;
    EXPECT_EQ(adapter.m_station.nInputBytes, 1);
    EXPECT_NE(adapter.m_station.nOutputBytes, 2);
    EXPECT_NE(adapter.m_station.modules[0].nModuleG, 3);
}

TEST_F(NodeClipboardTest, ACutScanListedNodeIsInNoListAfterPaste)
{
    CNetworkConfig& net = NewNetwork();
    Place(net, 0, 0, "Scanner").m_bIsScanner = 1;
    CNodeConfig& member = Place(net, 1, 8, "Member");
    member.m_bInScanList = 1;
    member.m_nOwnerScanner = 0;
    member.m_nPollInStart = 12;
    Select(net, 1);
    Command(ID_EDIT_CUT);
    // Cut takes the node out of the scan list in its old record at once, before any paste.
    EXPECT_EQ(member.m_bInScanList, 0);
    EXPECT_STREQ(member.m_strName, "Member"); // the record stays as it was

    Command(ID_EDIT_PASTE);
    // The scanner holds MAC ID 0 and the member gave up 8, so the node comes back at 1, in a
    // different record from the one it left.
    ASSERT_EQ(net.m_canvasOrder[1], 1);
    EXPECT_EQ(net.m_nodes[1].m_bInScanList, 0);
    // 100 stands for no owner. The old owner, 0, is a valid MAC ID and would still point to the
    // scanner.
    EXPECT_EQ(net.m_nodes[1].m_nOwnerScanner, 100);
    EXPECT_STREQ(net.m_nodes[1].m_strName, "Member");
}

TEST_F(NodeClipboardTest, APasteThatFillsTheNetworkKeepsWhatFitAndSaysSoOnce)
{
    CNetworkConfig& source = NewNetwork();
    // Three nodes are copied for a target with 62 of its 64 MAC IDs in use. The first two get 62
    // and 63, and the third finds nothing free.
    for (int k = 0; k < 3; ++k) {
        Place(source, k, 40 + k, ("Copied " + std::to_string(k)).c_str());
        Select(source, k);
    }
    Command(ID_EDIT_COPY);
    CNetworkConfig& target = NewNetwork();
    for (int mac = 0; mac < 62; ++mac)
        Place(target, mac, mac, "Old");
    // Earlier output is cleared so that the comparison below sees the lines of this paste alone.
    Frame()->m_listOutput.DeleteAllItems();
    MessageBoxScript::Expect(IDS_NODE_NUMBER_INVALID);

    Command(ID_EDIT_PASTE);

    EXPECT_EQ(target.m_canvasOrder[62], 62);
    EXPECT_EQ(target.m_canvasOrder[63], 63);
    EXPECT_STREQ(target.m_nodes[62].m_strName, "Copied 0");
    EXPECT_STREQ(target.m_nodes[63].m_strName, "Copied 1");
    EXPECT_EQ(OutputLines(),
        std::vector<std::string> { "101 | Cannot add new device to network because the network is full." });
    ASSERT_EQ(MessageBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MessageBoxScript::Shown()[0].text, "Node Number is greater than 63, invalid!");
}

TEST_F(NodeClipboardTest, DamagedTablesAndNoNetworkAreSkipped)
{
    CNetworkConfig& net = NewNetwork();
    // One sound node among damaged entries: position 1 holds 64, beyond the highest MAC ID 63, and
    // is marked as selected, and slot 2 marks position 250, which does not exist.
    Place(net, 0, 3, "Three");
    net.m_canvasOrder[1] = 64;
    net.m_selection[0] = 0;
    net.m_selection[1] = 1;
    net.m_selection[2] = 250;
    net.m_selection[5] = 0; // another mark on position 0
    Command(ID_EDIT_COPY);
    CNetworkConfig& target = NewNetwork();
    Command(ID_EDIT_PASTE);
    // The slots are read one by one: slots 0 and 5 both name position 0, so the node is copied
    // twice and arrives as MAC IDs 0 and 1. The marks on 64 and 250 add nothing.
    EXPECT_EQ(Order(target, 3), (std::vector<int> { 0, 1, 100 }));

    // Creating the target moved the selection there, so the damaged network is selected again
    // before the cut.
    g_selectedNetwork = Index(net);
    Command(ID_EDIT_CUT);
    // The sound node is gone, and the damaged entry is left as it was.
    EXPECT_EQ(Order(net, 2), (std::vector<int> { 100, 64 }));
    g_selectedNetwork = -1;
    // The handlers are called directly, so they run whatever state the menu commands have, and
    // must cope with the missing network themselves.
    m_pView->OnEditCut();
    m_pView->OnEditCopy();
    m_pView->OnEditPaste();
    EXPECT_TRUE(MessageBoxScript::Shown().empty());
}

TEST_F(NodeClipboardTest, ANewProjectEmptiesTheClipboard)
{
    CNetworkConfig& net = NewNetwork();
    Place(net, 0, 3, "Three");
    Select(net, 0);
    Command(ID_EDIT_COPY);
    // A modified document would make File New ask about saving, and no box is expected here.
    Doc()->SetModifiedFlag(FALSE);
    Command(ID_FILE_NEW);
    testsupport::Pump();
    // The new project needs a network of its own. Without one the paste would do nothing for that
    // reason, and the test would not show that the clipboard is empty.
    CNetworkConfig& fresh = NewNetwork();
    Command(ID_EDIT_PASTE);
    EXPECT_EQ(fresh.m_canvasOrder[0], 100);
    EXPECT_FALSE(Doc()->IsModified());
}

} // namespace
