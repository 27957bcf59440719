// Edit > Properties: the first selected node in the Node Configuration dialog, its values written back after OK,
// and a MAC ID change that keeps the canvas position, refused with an Output line and a box when the address is
// invalid or taken. "IO Configure..." on the maker's adapters: the station editor or the RTU Configuration dialog
// on the node's record.
#include "NodeCommandsFixture.h"

#include "model/StationOperations.h"
#include "model/VendorIds.h"
#include "remoteio/RemoteIoConfigDlg.h"
#include "resources/resource.h"
#include "rtu/RtuConfigDlg.h"
#include "scanner/NodeConfigDlg.h"
#include "support/DialogScript.h"
#include "support/MessageBoxScript.h"
#include "support/StationDump.h"

#include <string>
#include <vector>

namespace {

using namespace apptest;
using testsupport::DialogScript;
using testsupport::DumpDifferences;
using testsupport::DumpStation;
using testsupport::MessageBoxScript;

constexpr const char* kCaption = "Node Configuration...";
constexpr const char* kStationCaption = "ZRRTU-DNET Configuration";
constexpr const char* kRtuCaption = "RTU Configuration";

// Gives a step the dialog's C++ object behind the window, so that it can read and set members
// directly. FromHandlePermanent finds only objects MFC has attached to a window itself, not
// temporary wrappers, so the cast sees the real class.
template <class Dialog>
Dialog& Opened(DialogScript& d)
{
    auto* pDialog = dynamic_cast<Dialog*>(CWnd::FromHandlePermanent(d.Dialog()));
    EXPECT_NE(pDialog, nullptr);
    return *pDialog;
}

// The node dialog's "IO Configure..." pressed with nothing else changed.
void PressIoConfigure()
{
    // This is one step of a chain. The click opens a second dialog or a box while the node dialog
    // is still open, so a test queues what answers that next, and after it another step for the
    // node dialog, which is waiting again.
    DialogScript::Expect(kCaption, [](DialogScript& d) { d.Click(IDC_IO_CONFIGURE); });
}

class NodePropertiesTest : public NodeCommandsTest {
protected:
    void SetUp() override
    {
        // The network comes second because it is appended to the document of the program that
        // Start brings up.
        Start();
        m_net = &NewNetwork();
    }

    // Writes the record and its canvas position directly and does not select the node. The sizes
    // 4/2 and heartbeat 250 are the starting values later checks rely on to see what changed and
    // what did not.
    CNodeConfig& Place(int position, int macId, const char* name)
    {
        m_net->m_canvasOrder[position] = static_cast<BYTE>(macId);
        CNodeConfig& node = m_net->m_nodes[macId];
        node.m_strName = name;
        node.m_nPollInSize = 4;
        node.m_nPollOutSize = 2;
        node.m_nHeartbeat = 250;
        return node;
    }
    // A selected position holds its own number, so position 2 is selected by storing 2 at index 2;
    // kEmpty takes it out of the selection again.
    void Select(int position) { m_net->m_selection[position] = static_cast<BYTE>(position); }
    // One of the maker's adapters at a position, selected.
    CNodeConfig& Adapter(int position, int macId, int product)
    {
        // The home vendor and type 12 stay the same for all adapters, so the product code alone
        // decides which configuration dialog opens. The node is selected here, unlike with Place.
        CNodeConfig& node = Place(position, macId, "Adapter");
        node.m_nVendorId = kHomeVendorId;
        node.m_nDeviceType = 12;
        node.m_nProductCode = product;
        Select(position);
        return node;
    }

    CNetworkConfig* m_net = nullptr;
};

TEST_F(NodePropertiesTest, OnlyTheFirstSelectedNodeIsEdited)
{
    Place(0, 5, "First");
    Place(1, 6, "Second");
    // Position 1 is selected before position 0, and yet the node at 0 must open: the first one is
    // the lowest canvas position, not the one selected earliest.
    Select(1);
    Select(0);
    // The step has to be queued before the command, because OnEditProperties does not return until
    // its modal dialog is closed.
    DialogScript::Expect(kCaption, [](DialogScript& d) {
        EXPECT_EQ(d.Text(IDC_ADDRESS), "5");
        EXPECT_EQ(d.Text(IDC_NAME), "First");
        d.Type(IDC_NAME, "Edited");
        d.Ok();
    });
    m_pView->OnEditProperties();
    EXPECT_STREQ(m_net->m_nodes[5].m_strName, "Edited");
    EXPECT_STREQ(m_net->m_nodes[6].m_strName, "Second");
    EXPECT_TRUE(Doc()->IsModified());
}

TEST_F(NodePropertiesTest, AFreeAddressMovesTheNodeAndKeepsItsPlace)
{
    CNodeConfig& old = Place(2, 5, "Drive");
    old.m_bIsScanner = 1;
    old.m_strIcon = "00017";
    old.m_bInScanList = 1;
    old.m_nPollInStart = 12;
    // The record at the free address is not blank: it has a scan list flag, a Poll start and a
    // parameter of its own. The checks below show which of them the move replaces.
    CNodeConfig& target = m_net->m_nodes[9];
    target.m_bInScanList = 1;
    target.m_nPollInStart = 30;
    target.m_params[0].m_nValue = 44;
    // With another node at position 0, a move that appended the node or put it at the first
    // position would be noticed.
    Place(0, 1, "Other");
    Select(2);
    DialogScript::Expect(kCaption, [](DialogScript& d) {
        d.Type(IDC_ADDRESS, "9");
        d.Type(IDC_HEARTBEAT, "500");
        d.Ok();
    });
    m_pView->OnEditProperties();

    // The canvas names nodes by MAC ID, so the move changes the entry at position 2 from 5 to 9.
    // The selection goes by position and needs no change.
    EXPECT_EQ(m_net->m_canvasOrder[2], 9);
    EXPECT_EQ(m_net->m_selection[2], 2);
    EXPECT_EQ(m_pView->IsNodeAddressFree(5), 1);
    EXPECT_EQ(m_pView->IsNodeAddressFree(9), 0);
    // The scanner flag, the icon and the name travel with the node, together with the heartbeat
    // typed in the same dialog.
    EXPECT_EQ(target.m_bIsScanner, 1);
    EXPECT_STREQ(target.m_strIcon, "00017");
    EXPECT_STREQ(target.m_strName, "Drive");
    EXPECT_EQ(target.m_nHeartbeat, 500);
    // Both records had the flag set and both must lose it: the old address no longer has a node,
    // and the new one has not been mapped for this node.
    EXPECT_EQ(target.m_bInScanList, 0);
    EXPECT_EQ(old.m_bInScanList, 0);
    // What belongs to the address stays with it.
    EXPECT_EQ(target.m_nPollInStart, 30);
    EXPECT_EQ(target.m_params[0].m_nValue, 44);
    EXPECT_EQ(old.m_nPollInStart, 12);
    // The typed 500 goes to the new record only; the old one still holds the 250 from Place.
    EXPECT_EQ(old.m_nHeartbeat, 250);
    EXPECT_EQ(OutputLines(), std::vector<std::string> { "111 | Node 09 Drive left the scan list: its MAC ID changed from "
                                                        "05. Map it again in the Scanner Module Configuration." });
}

TEST_F(NodePropertiesTest, AnInvalidOrTakenAddressIsRefusedAndTheOtherEditsApply)
{
    struct Case {
        const char* typed;
        const char* line;
    };
    // 7 belongs to the second node, while 70 and 255 are above the highest address, 63. The two
    // reasons have different codes and texts.
    const Case cases[] = {
        { "7", "106 | Device address #7 had used, cannot change current address to #7" },
        { "70", "105 | Device address #70 is invalid, cannot change current address to #70" },
        { "255", "105 | Device address #255 is invalid, cannot change current address to #255" },
    };
    CNodeConfig& node = Place(0, 5, "Valve");
    Place(1, 7, "Taken");
    Select(0);
    // The heartbeat goes 300, 400, 500 over the rounds, so each round proves anew that the other
    // edits were applied although the address was refused.
    int heartbeat = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Frame()->m_listOutput.DeleteAllItems();
        DialogScript::Expect(kCaption, [&](DialogScript& d) {
            d.Type(IDC_ADDRESS, c.typed);
            d.Type(IDC_HEARTBEAT, std::to_string(heartbeat));
            d.Ok();
        });
        // The box shows the Output line without its code: "106 | " is six characters, and the text
        // starts right after them.
        const std::string text = std::string(c.line).substr(6);
        MessageBoxScript::ExpectText(text);
        m_pView->OnEditProperties();
        EXPECT_EQ(OutputLines(), std::vector<std::string> { c.line });
        // Both canvas entries must stand: the node keeps 5 and the taken address keeps its own
        // node.
        EXPECT_EQ(m_net->m_canvasOrder[0], 5);
        EXPECT_EQ(m_net->m_canvasOrder[1], 7);
        EXPECT_EQ(node.m_nHeartbeat, heartbeat);
        EXPECT_STREQ(m_net->m_nodes[7].m_strName, "Taken");
        heartbeat += 100;
    }
}

constexpr const char* kLeftLine = "111 | Node 05 Valve left the scan list: its I/O connections or sizes changed. Map it "
                                  "again in the Scanner Module Configuration.";

TEST_F(NodePropertiesTest, OnlyConnectionChangesTakeTheNodeOutOfTheScanList)
{
    struct Case {
        UINT control;
        const char* typed; // empty: tick the box instead
        BYTE inListAfter;
        const char* line; // the Output line of a node that left its scan list
    };
    constexpr const char* kMovedLine = "111 | Node 09 Valve left the scan list: its MAC ID changed from 05. Map it "
                                       "again in the Scanner Module Configuration.";
    // Typed values differ from the starting values set in the loop, for example 6 against Poll
    // sizes 4 and 2, and a ticked box starts cleared. Each row is therefore a real change of one
    // control, and only the address, the I/O sizes and the three connection boxes end the mapping.
    const Case cases[] = {
        // The scanner's entry stays at the old address: the node moved out of its scan list.
        { IDC_ADDRESS, "9", 0, kMovedLine },
        { IDC_HEARTBEAT, "1000", 1, nullptr },
        { IDC_ACK_TIMEOUT, "20", 1, nullptr },
        { IDC_NAME, "Renamed", 1, nullptr },
        { IDC_CYCLIC, "", 1, nullptr },
        { IDC_KEY_VENDOR, "", 1, nullptr },
        { IDC_POLL_IN_SIZE, "6", 0, kLeftLine },
        { IDC_POLL_OUT_SIZE, "6", 0, kLeftLine },
        { IDC_STROBE_IN_SIZE, "1", 0, kLeftLine },
        { IDC_COS_IN_SIZE, "3", 0, kLeftLine },
        { IDC_COS_OUT_SIZE, "3", 0, kLeftLine },
        { IDC_POLLED, "", 0, kLeftLine },
        { IDC_STROBED, "", 0, kLeftLine },
        { IDC_COS_CYCLIC, "", 0, kLeftLine },
    };
    CNodeConfig& node = Place(0, 5, "Valve");
    Select(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        // The first row moves the node to 9, so the canvas entry must be put back to 5 or the
        // later rows would edit another record.
        m_net->m_canvasOrder[0] = 5;
        node.m_strName = "Valve";
        // Set again for each row, since a row that takes the node out of the list leaves 0 here.
        node.m_bInScanList = 1;
        node.m_nPollInSize = 4;
        node.m_nPollOutSize = 2;
        node.m_nStrobeInSize = 0;
        node.m_nCosInSize = 0;
        node.m_nCosOutSize = 0;
        // All boxes start cleared, so a click turns one on. The tick of the last row stays in the
        // node and is checked after the loop.
        node.m_bPolled = node.m_bStrobed = node.m_bCosCyclic = node.m_bCyclic = 0;
        Frame()->m_listOutput.DeleteAllItems();
        DialogScript::Expect(kCaption, [&](DialogScript& d) {
            if (*c.typed != '\0')
                d.Type(static_cast<int>(c.control), c.typed);
            else
                d.Click(static_cast<int>(c.control));
            d.Ok();
        });
        m_pView->OnEditProperties();
        EXPECT_EQ(node.m_bInScanList, c.inListAfter);
        // A node that leaves its scan list says so, by its address and name, so that the user maps it again.
        EXPECT_EQ(OutputLines(), c.line ? std::vector<std::string> { c.line } : std::vector<std::string> {});
    }
    // A node in no scan list has none to leave.
    node.m_bInScanList = 0;
    Frame()->m_listOutput.DeleteAllItems();
    DialogScript::Expect(kCaption, [](DialogScript& d) {
        d.Type(IDC_POLL_IN_SIZE, "9");
        d.Ok();
    });
    m_pView->OnEditProperties();
    EXPECT_EQ(OutputLines(), std::vector<std::string> {});
    // The key mask is not reset between rows, so this is still the vendor tick made in the loop;
    // 0x01 is that box's bit.
    EXPECT_EQ(node.m_nKeyMask, 0x01);
    EXPECT_EQ(node.m_bCosCyclic, 1);
}

TEST_F(NodePropertiesTest, OkMarksTheProjectModifiedAndCancelChangesNothing)
{
    CNodeConfig& node = Place(0, 5, "Valve");
    Select(0);
    // Both an address and a name are typed, so Cancel has to drop a move as well as a plain edit.
    DialogScript::Expect(kCaption, [](DialogScript& d) {
        d.Type(IDC_ADDRESS, "9");
        d.Type(IDC_NAME, "Gone");
        d.Cancel();
    });
    m_pView->OnEditProperties();
    EXPECT_FALSE(Doc()->IsModified());
    EXPECT_EQ(m_net->m_canvasOrder[0], 5);
    EXPECT_STREQ(node.m_strName, "Valve");

    // OK without any edit still marks the project as modified; the values written back are the
    // ones the dialog was given.
    DialogScript::Expect(kCaption, [](DialogScript& d) { d.Ok(); });
    m_pView->OnEditProperties();
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_STREQ(node.m_strName, "Valve");
    EXPECT_EQ(node.m_nPollInSize, 4);

    // Through the menu command, as the user gives it.
    Doc()->SetModifiedFlag(FALSE);
    DialogScript::Expect(kCaption, [](DialogScript& d) { d.Ok(); });
    // SendMessage returns only when the command has been handled, dialog included, so the result
    // can be checked on the next line.
    Frame()->SendMessage(WM_COMMAND, ID_EDIT_PROPERTIES);
    EXPECT_TRUE(Doc()->IsModified());
}

TEST_F(NodePropertiesTest, WithoutASelectedNodeItSaysSo)
{
    // Place leaves the node unselected, so the canvas has a node but the command has none to work
    // on.
    Place(0, 5, "Valve");
    // Only the box is expected; no step is queued for the node dialog, which must not open.
    MessageBoxScript::Expect(IDS_NO_NODE_SELECTED);
    m_pView->OnEditProperties();
    EXPECT_FALSE(Doc()->IsModified());
}

TEST_F(NodePropertiesTest, ARemoteIoAdaptersPollSizesComeFromItsStation)
{
    struct Case {
        int product;
        BYTE inList;
        int configuredModule; // nConfigModuleId of the station's record 3
        const char* in;
        const char* out;
        bool editable;
    };
    // An empty station needs 2/2 bytes, and these replace the stored 4/6 only while the node is in
    // no scan list and no module is configured. Either condition alone keeps 4/6. The size fields
    // are locked for this adapter in all three rows and open for the other products.
    const Case cases[] = {
        { CNodeConfig::kProductRemoteIoAdapter, 0, 0, "2", "2", false },
        { CNodeConfig::kProductRemoteIoAdapter, 1, 0, "4", "6", false },
        { CNodeConfig::kProductRemoteIoAdapter, 0, 0x1234, "4", "6", false },
        { CNodeConfig::kProductRtuAdapter, 0, 0, "4", "6", true },
        { 0x3011, 0, 0, "4", "6", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.product) + " in list " + std::to_string(c.inList));
        CNodeConfig& node = Adapter(0, 5, c.product);
        // Replaces the 4/2 from Place, so the input and output sizes differ from each other and
        // from the station's 2.
        node.m_nPollInSize = 4;
        node.m_nPollOutSize = 6;
        node.m_bInScanList = c.inList;
        // The reset comes before the module is set, as it clears the records; it also removes the
        // module that the row before configured.
        CStationOperations::ResetRemoteIoStation(&node.m_station);
        node.m_station.modules[3].nConfigModuleId = c.configuredModule;
        DialogScript::Expect(kCaption, [&](DialogScript& d) {
            EXPECT_EQ(d.Text(IDC_POLL_IN_SIZE), c.in);
            EXPECT_EQ(d.Text(IDC_POLL_OUT_SIZE), c.out);
            EXPECT_EQ(d.Enabled(IDC_POLL_IN_SIZE), c.editable);
            EXPECT_EQ(d.Enabled(IDC_POLL_OUT_SIZE), c.editable);
            d.Ok();
        });
        m_pView->OnEditProperties();
        // OK stores what the dialog showed, so in the first row merely opening and confirming it
        // turns 4/6 into 2/2.
        EXPECT_EQ(std::to_string(node.m_nPollInSize), c.in);
        EXPECT_EQ(std::to_string(node.m_nPollOutSize), c.out);
    }
}

// The station editor gets the node's station with the node's MAC ID and the D bases of its placement; Cancel in the
// editor changes nothing.
TEST_F(NodePropertiesTest, TheStationEditorGetsTheBasesOfTheNodesPlacement)
{
    // The owner's product selects how a base is made: the network's start plus the node's own
    // start for 66, a fixed offset plus the node's start for 64. So the input base is 3010 in the
    // first row and 6042 in the second, and the output base 4020 and 6302.
    struct Case {
        const char* placement;
        BYTE inList;
        int ownerProduct;
        int inputBase;
        int outputBase;
    };
    // Network starts: scanner input table (named slave out) 3000, output table (named slave in) 4000.
    const Case cases[] = {
        { "modular scanner", 1, 66, 3000 + 10, 4000 + 20 },
        { "other scanner", 1, 64, 10 + 6032, 20 + 6282 },
        { "no scan list", 0, 66, 0, 0 },
    };
    m_net->m_nSlaveOutStart = 3000;
    m_net->m_nSlaveInStart = 4000;
    // The scanner stands at MAC ID 0, which is the owner the node names below. Changing its
    // product code in the loop is therefore enough to change the node's bases.
    CNodeConfig& scanner = Place(1, 0, "Scanner");
    CNodeConfig& node = Adapter(0, 5, CNodeConfig::kProductRemoteIoAdapter);
    CStationOperations::ResetRemoteIoStation(&node.m_station);
    node.m_station.modules[0].nConfigModuleId = 0x1111;
    // A leftover base that the editor must not show: it has to get the computed one, even when
    // that is 0.
    node.m_station.nInputBase = 77;
    node.m_nPollInStart = 10;
    node.m_nPollOutStart = 20;
    node.m_nOwnerScanner = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.placement);
        scanner.m_nProductCode = c.ownerProduct;
        node.m_bInScanList = c.inList;
        // The dump is taken for each row before the dialog opens, so the check after Cancel covers
        // the whole station and not just the module edited below.
        const auto before = DumpStation(node.m_station);
        // The values start at -1, which no row expects, so a step that never ran fails the checks.
        int inputBase = -1, outputBase = -1, macId = -1, stationMacId = -1, configured = -1;
        PressIoConfigure();
        DialogScript::Expect(kStationCaption, [&](DialogScript& d) {
            auto& editor = Opened<CRemoteIoConfigDlg>(d);
            inputBase = editor.m_station.nInputBase;
            outputBase = editor.m_station.nOutputBase;
            macId = editor.m_nMacId;
            stationMacId = editor.m_station.nMacId;
            configured = editor.m_station.modules[0].nConfigModuleId;
            // An edit in the dialog's own station, followed by Cancel. If the editor worked on the
            // node's record itself, the dump would differ afterwards.
            editor.m_station.modules[0].nConfigInputLength = 9;
            d.Cancel();
        });
        DialogScript::Expect(kCaption, [](DialogScript& d) { d.Cancel(); });
        m_pView->OnEditProperties();
        EXPECT_EQ(inputBase, c.inputBase);
        EXPECT_EQ(outputBase, c.outputBase);
        EXPECT_EQ(macId, 5);
        EXPECT_EQ(stationMacId, 5);
        EXPECT_EQ(configured, 0x1111);
        EXPECT_TRUE(DumpDifferences(before, DumpStation(node.m_station)).empty());
        EXPECT_EQ(node.m_bInScanList, c.inList);
        EXPECT_FALSE(Doc()->IsModified());
    }
}

// After the editor's OK the node holds the edited station at once and the dialog shows its sizes; the Poll sizes
// reach the node with this dialog's OK only.
TEST_F(NodePropertiesTest, TheEditedStationGoesIntoTheNodeAndItsSizesIntoTheDialog)
{
    // Both rounds confirm the station editor and differ only in how the node dialog is closed,
    // which separates what is stored at once from what waits for its OK.
    for (const bool ok : { false, true }) {
        SCOPED_TRACE(ok ? "then OK" : "then Cancel");
        CNodeConfig& node = Adapter(0, 5, CNodeConfig::kProductRemoteIoAdapter);
        // Removes the module that the first round put into this same record.
        CStationOperations::ResetRemoteIoStation(&node.m_station);
        node.m_nPollInSize = 2;
        node.m_nPollOutSize = 2;
        node.m_bInScanList = 1;
        // The first round ends with a modified project, so the flag must be cleared for the second
        // round to prove anything. The Output list is emptied for the same reason.
        Doc()->SetModifiedFlag(FALSE);
        Frame()->m_listOutput.DeleteAllItems();
        testsupport::RecordDump edited;
        std::string shownIn, shownOut;
        PressIoConfigure();
        DialogScript::Expect(kStationCaption, [&](DialogScript& d) {
            auto& editor = Opened<CRemoteIoConfigDlg>(d);
            CIoModuleRecord& module = editor.m_station.modules[0];
            module.nConfigModuleId = module.nModuleId = 0x2222;
            // Mapped after the adapter's word: 1 + 3 input words = 8 bytes, 1 + 1 output words = 4 bytes.
            module.nInputDOffset = 1;
            module.nOutputDOffset = 1;
            module.nConfigInputLength = 3;
            module.nConfigOutputLength = 1;
            // Dumped after the last edit and just before OK, so it is exactly what the node must
            // hold afterwards.
            edited = DumpStation(editor.m_station);
            d.Ok();
        });
        DialogScript::Expect(kCaption, [&](DialogScript& d) {
            shownIn = d.Text(IDC_POLL_IN_SIZE);
            shownOut = d.Text(IDC_POLL_OUT_SIZE);
            EXPECT_EQ(node.m_nPollInSize, 2) << "not before this dialog's OK";
            if (ok)
                d.Ok();
            else
                d.Cancel();
        });
        m_pView->OnEditProperties();
        EXPECT_EQ(shownIn, "8");
        EXPECT_EQ(shownOut, "4");
        EXPECT_EQ(DumpDifferences(edited, DumpStation(node.m_station)), std::vector<std::string> {});
        // True in both rounds: the station is already in the node when the node dialog is
        // cancelled.
        EXPECT_TRUE(Doc()->IsModified());
        EXPECT_EQ(node.m_nPollInSize, ok ? 8 : 2);
        EXPECT_EQ(node.m_nPollOutSize, ok ? 4 : 2);
        // The scan list depends on the Poll sizes, not on the station. After Cancel the node still
        // has 2/2 and stays in the list, after OK it has 8/4 and leaves it.
        EXPECT_EQ(node.m_bInScanList, ok ? 0 : 1);
        EXPECT_EQ(OutputLines(),
            ok ? std::vector<std::string> { "111 | Node 05 Adapter left the scan list: its I/O connections or sizes "
                                            "changed. Map it again in the Scanner Module Configuration." }
               : std::vector<std::string> {});
    }
}

// A station from a damaged file (modules configured on absent racks, offsets far out of range) opens and closes;
// the size it gives is refused by the Poll size range at OK like a typed one, and Cancel still leaves.
TEST_F(NodePropertiesTest, ADamagedStationOpensAndItsSizeMeetsTheRange)
{
    CNodeConfig& node = Adapter(0, 5, CNodeConfig::kProductRemoteIoAdapter);
    CStationOperations::ResetRemoteIoStation(&node.m_station);
    for (const int m : { 40, 67 }) {
        CIoModuleRecord& module = node.m_station.modules[m];
        module.nConfigModuleId = module.nModuleId = 0x3333;
        // Offset and length together make 4,000,000,000 words, more than a 32-bit int can hold
        // even before they are turned into bytes.
        module.nInputDOffset = 2000000000;
        module.nConfigInputLength = 2000000000;
        module.nOutputDOffset = -7;
        module.nConfigOutputLength = 1;
    }
    std::string shownIn;
    PressIoConfigure();
    DialogScript::Expect(kStationCaption, [](DialogScript& d) { d.Ok(); });
    DialogScript::Expect(kCaption, [&](DialogScript& d) {
        shownIn = d.Text(IDC_POLL_IN_SIZE);
        // The box refuses the OK and the node dialog stays open, which is why another step follows
        // to cancel it.
        MessageBoxScript::ExpectText("Please enter an integer between 0 and 1000.");
        d.Ok();
    });
    DialogScript::Expect(kCaption, [](DialogScript& d) { d.Cancel(); });
    m_pView->OnEditProperties();
    // The text is read as a 64-bit number because the size may be too large for an int. The exact
    // value does not matter, only that it is above the accepted range.
    EXPECT_GT(std::stoll(shownIn), 1000);
    // The editor's OK stores the station as it was, including the module on an absent rack; the
    // Poll size below keeps its 4.
    EXPECT_EQ(node.m_station.modules[67].nConfigModuleId, 0x3333);
    EXPECT_EQ(node.m_nPollInSize, 4);
}

// The RTU dialog gets the node's address and RTU block; after its OK the block is the node's at once, and sizes
// that differ from the node's Poll sizes take the node out of the scan list, even when the node dialog is cancelled.
TEST_F(NodePropertiesTest, TheRtuDialogsSizesBecomeTheNodesPollSizesAtOnce)
{
    struct Case {
        const char* what;
        int stored;      // the block's input size byte before
        int in, out;     // the sizes the user's edit leaves in the RTU dialog
        bool rtuOk;
        BYTE inListAfter;
        int pollIn, pollOut;
        const char* shownIn;
    };
    // The node starts with Poll sizes 2/2 in all rows. Only the first row confirms other sizes, so
    // only there does the node leave the list. The last row stores 6 in the block beforehand and
    // cancels: the difference alone must not change the node.
    const Case cases[] = {
        { "6/4 after OK", 2, 6, 4, true, 0, 6, 4, "6" },
        { "unchanged sizes", 2, 2, 2, true, 1, 2, 2, "2" },
        { "Cancel", 2, 6, 4, false, 1, 2, 2, "2" },
        // Only the dialog's OK hands sizes over, even where the stored block already differs.
        { "Cancel on a differing block", 6, 6, 4, false, 1, 2, 2, "2" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CNodeConfig& node = Adapter(0, 5, CNodeConfig::kProductRtuAdapter);
        node.m_rtu.SetDefaults();
        // The first two rows leave the code 0x22 in entry 0 of this same record, and the Cancel
        // rows expect 0 there.
        node.m_rtu.ClearSpecialModules();
        node.m_rtu.nInputLength = static_cast<BYTE>(c.stored);
        node.m_rtu.nOutputLength = 2;
        node.m_rtu.nDiagInterval = 9;
        // An entry beyond the number of modules in use. It must reach the dialog and come back
        // unchanged, whichever button closes it.
        node.m_rtu.specialModules[7].nCode = 0x11;
        node.m_nPollInSize = 2;
        node.m_nPollOutSize = 2;
        node.m_bInScanList = 1;
        Doc()->SetModifiedFlag(FALSE);
        Frame()->m_listOutput.DeleteAllItems();
        int macId = -1, diag = -1, code = -1;
        std::string shownIn, shownOut;
        PressIoConfigure();
        DialogScript::Expect(kRtuCaption, [&](DialogScript& d) {
            auto& rtu = Opened<CRtuConfigDlg>(d);
            macId = rtu.m_nMacId;
            diag = rtu.m_nDiagInterval;
            code = rtu.m_modules[7].nCode;
            // The edit is made in the dialog's members, so OK hands these values over and Cancel
            // drops them.
            rtu.m_nInputLength = static_cast<BYTE>(c.in);
            rtu.m_nOutputLength = static_cast<BYTE>(c.out);
            rtu.m_nSpecialModules = 1;
            rtu.m_modules[0].nCode = 0x22;
            if (c.rtuOk)
                d.Ok();
            else
                d.Cancel();
        });
        DialogScript::Expect(kCaption, [&](DialogScript& d) {
            shownIn = d.Text(IDC_POLL_IN_SIZE);
            shownOut = d.Text(IDC_POLL_OUT_SIZE);
            // The node dialog is cancelled in all rows, so whatever changed in the node came from
            // the RTU dialog's OK alone.
            d.Cancel();
        });
        m_pView->OnEditProperties();
        EXPECT_EQ(macId, 5);
        EXPECT_EQ(diag, 9);
        EXPECT_EQ(code, 0x11);
        // On Cancel the block keeps the size it was stored with, which is 6 in the last row
        // although the Poll size is 2.
        EXPECT_EQ(node.m_rtu.nInputLength, c.rtuOk ? c.in : c.stored);
        EXPECT_EQ(node.m_rtu.specialModules[0].nCode, c.rtuOk ? 0x22 : 0);
        EXPECT_EQ(node.m_rtu.nSpecialModules, c.rtuOk ? 1 : 0);
        EXPECT_EQ(node.m_rtu.specialModules[7].nCode, 0x11);
        EXPECT_EQ(node.m_bInScanList, c.inListAfter);
        // Said at once, though the node dialog is cancelled.
        EXPECT_EQ(OutputLines(),
            c.inListAfter ? std::vector<std::string> {}
                          : std::vector<std::string> { "111 | Node 05 Adapter left the scan list: its I/O connections "
                                                       "or sizes changed. Map it again in the Scanner Module "
                                                       "Configuration." });
        EXPECT_EQ(node.m_nPollInSize, c.pollIn);
        EXPECT_EQ(node.m_nPollOutSize, c.pollOut);
        EXPECT_EQ(shownIn, c.shownIn);
        EXPECT_EQ(shownOut, std::to_string(c.pollOut));
        // The node changed though the dialog was cancelled: the project must ask to be saved.
        EXPECT_EQ(Doc()->IsModified(), c.rtuOk ? TRUE : FALSE);
    }
}

// A typed address names the record IO Configure edits once a handler has read the controls: another node's address
// is refused before either editor opens, a free one is edited and the node moves there after OK.
TEST_F(NodePropertiesTest, IoConfigureNeverEditsAnotherNodesRecord)
{
    // Both products run through the same steps, since each has an editor and a record part of its
    // own: the station for one, the RTU block for the other.
    for (const int product : { CNodeConfig::kProductRemoteIoAdapter, CNodeConfig::kProductRtuAdapter }) {
        SCOPED_TRACE(product);
        CNodeConfig& other = Adapter(1, 7, product);
        // Adapter also selects what it places. The other node must be out of the selection, so
        // that only the node at position 0 is edited.
        m_net->m_selection[1] = CNetworkConfig::kEmpty;
        CStationOperations::ResetRemoteIoStation(&other.m_station);
        // Marks the other node's station, RTU block and Poll size, so a write to any of these
        // through the typed address would be seen.
        other.m_station.modules[2].nConfigModuleId = 0x7777;
        other.m_rtu.nInputLength = 12;
        other.m_rtu.specialModules[1].nCode = 0x77;
        other.m_nPollInSize = 12;
        Adapter(0, 5, product);
        const auto station = DumpStation(other.m_station);
        const std::pair<const char*, const char*> refusals[] = {
            { "7", "Device address #7 had used, cannot change current address to #7" },
            { "64", "Device address #64 is invalid, cannot change current address to #64" },
        };
        for (const auto& [typed, text] : refusals) {
            DialogScript::Expect(kCaption, [&](DialogScript& d) {
                d.Type(IDC_ADDRESS, typed);
                // The tick makes the dialog read its controls, so the typed address is already in
                // its data when IO Configure is pressed in the next step.
                d.Click(IDC_POLLED);
            });
            // The box takes the place of an editor here: no editor step is queued for the refused
            // addresses, and the next step finds the node dialog still open.
            MessageBoxScript::ExpectText(text);
            PressIoConfigure();
            DialogScript::Expect(kCaption, [](DialogScript& d) { d.Cancel(); });
            m_pView->OnEditProperties();
        }
        EXPECT_EQ(DumpDifferences(station, DumpStation(other.m_station)), std::vector<std::string> {});
        EXPECT_EQ(other.m_rtu.nInputLength, 12);
        EXPECT_EQ(other.m_rtu.specialModules[1].nCode, 0x77);
        EXPECT_EQ(other.m_nPollInSize, 12);

        // A free address: its record is edited, and the node goes there with it.
        CNodeConfig& free = m_net->m_nodes[9];
        // The record at the free address is emptied first, so the marks found in it later can only
        // come from the editor.
        CStationOperations::ResetRemoteIoStation(&free.m_station);
        free.m_rtu.ClearSpecialModules();
        int editedMac = -1;
        DialogScript::Expect(kCaption, [](DialogScript& d) {
            d.Type(IDC_ADDRESS, "9");
            d.Click(IDC_POLLED);
        });
        PressIoConfigure();
        // The product decides which editor opens, so the step queued here must match it.
        if (product == CNodeConfig::kProductRemoteIoAdapter) {
            DialogScript::Expect(kStationCaption, [&](DialogScript& d) {
                auto& editor = Opened<CRemoteIoConfigDlg>(d);
                editedMac = editor.m_nMacId;
                editor.m_station.modules[0].nConfigModuleId = 0x9999;
                d.Ok();
            });
        } else {
            DialogScript::Expect(kRtuCaption, [&](DialogScript& d) {
                auto& rtu = Opened<CRtuConfigDlg>(d);
                editedMac = rtu.m_nMacId;
                rtu.m_modules[0].nCode = 0x99;
                d.Ok();
            });
        }
        DialogScript::Expect(kCaption, [](DialogScript& d) { d.Ok(); });
        m_pView->OnEditProperties();
        // The editor was given the typed address and not the 5 the node still had on the canvas at
        // that time.
        EXPECT_EQ(editedMac, 9);
        EXPECT_EQ(m_net->m_canvasOrder[0], 9);
        if (product == CNodeConfig::kProductRemoteIoAdapter)
            EXPECT_EQ(free.m_station.modules[0].nConfigModuleId, 0x9999);
        else
            EXPECT_EQ(free.m_rtu.specialModules[0].nCode, 0x99);
        // Compared once more with the dump from the start of the round, now that an edit and a
        // move have really taken place.
        EXPECT_EQ(DumpDifferences(station, DumpStation(other.m_station)), std::vector<std::string> {});

        // The next round starts from a clean network.
        m_net->m_canvasOrder[0] = CNetworkConfig::kEmpty;
        // Frees MAC ID 9 and 7 on the canvas together with the line above. Without it the next
        // round would find 9 taken and be refused where it expects a free address.
        m_net->m_canvasOrder[1] = CNetworkConfig::kEmpty;
        m_net->m_selection[0] = CNetworkConfig::kEmpty;
        free.m_station.modules[0].nConfigModuleId = 0;
    }
}

} // namespace
