// The canvas's smaller commands through the running program: View > Refresh, Edit > Select All, Network > Scanner
// setting, Edit > Parameter Edit and File > Generate Report, their enabling, and the node keys with no node selected.
#include "NodeCommandsFixture.h"

#include "app/ProjectTree.h"

#include "report/GenerateReportDlg.h"
#include "resources/resource.h"
#include "scanner/ParamEditDlg.h"
#include "scanner/ScannerSettingDlg.h"
#include "support/CommandState.h"
#include "support/DialogScript.h"
#include "support/Input.h"
#include "support/MessageBoxScript.h"
#include "support/Pump.h"

#include <string>
#include <vector>

namespace {

using namespace apptest;
using testsupport::DialogScript;
using testsupport::Input;
using testsupport::MessageBoxScript;
using testsupport::QueryCommandState;

// The dialog object behind a scripted dialog, so a script plays the user's edits on its members.
template <typename Dialog>
Dialog& DialogOf(DialogScript& d)
{
    // FromHandlePermanent returns just the object MFC already holds for this window, not a
    // temporary wrapper, so the cast tests the real class of the dialog the program opened.
    auto* pDialog = dynamic_cast<Dialog*>(CWnd::FromHandlePermanent(d.Dialog()));
    EXPECT_NE(pDialog, nullptr);
    return *pDialog;
}

// The helpers write the network's tables directly. m_canvasOrder maps a canvas position to a MAC
// ID, m_nodes is indexed by that MAC ID, and m_selection is indexed by position again. Mixing up
// position and MAC ID is the easy mistake here, so the tests mostly give a node a MAC ID different
// from its position.
class CanvasCommandsTest : public NodeCommandsTest {
protected:
    void SetUp() override { Start(); }

    // Goes round the commands and the document, so placing a node does not itself set the modified
    // flag that many tests check at the end. The returned reference lets a test fill in the node's
    // identity.
    static CNodeConfig& Place(CNetworkConfig& net, int position, int macId)
    {
        net.m_canvasOrder[position] = static_cast<BYTE>(macId);
        CNodeConfig& node = net.m_nodes[macId];
        node.m_strName.Format("Node %d", macId);
        return node;
    }
    // A mark is the position's own number, not a TRUE: position 5 is selected when m_selection[5]
    // is 5.
    static void Select(CNetworkConfig& net, int position) { net.m_selection[position] = static_cast<BYTE>(position); }
    static std::vector<int> Order(const CNetworkConfig& net, int count)
    {
        return std::vector<int>(std::begin(net.m_canvasOrder), std::begin(net.m_canvasOrder) + count);
    }
    // Returns positions, not MAC IDs. Each entry other than kEmpty counts, so a damaged mark that
    // a command failed to clear shows up in the result as well.
    static std::vector<int> Selected(const CNetworkConfig& net)
    {
        std::vector<int> positions;
        for (int k = 0; k < CNetworkConfig::kNodeCount; ++k)
            if (net.m_selection[k] != CNetworkConfig::kEmpty)
                positions.push_back(k);
        return positions;
    }
    // A key as the user types it on the canvas.
    void Keys(const std::string& chord)
    {
        // Keystrokes go to the window with the focus, and a dialog or the tree may have had it
        // last. The pump then lets the key's command run before the caller checks anything.
        m_pView->SetFocus();
        Input::Chord(chord);
        testsupport::Pump();
    }
};

// MAC IDs 5, 1 and 3 stand at positions 0, 2 and 5 and must end as 1, 3, 5 at positions 0, 1, 2.
// The mark on position 5 belongs to MAC 3, so it has to follow it to position 1.
TEST_F(CanvasCommandsTest, RefreshClosesTheGapsSortsByMacIdAndTheMarksMoveWithTheirNodes)
{
    CNetworkConfig& net = NewNetwork();
    Place(net, 0, 5);
    Place(net, 2, 1);
    Place(net, 5, 3);
    net.m_canvasOrder[7] = 64; // damaged: an empty position
    Select(net, 5);
    net.m_selection[9] = 250; // damaged marks name no node
    net.m_selection[10] = 7;

    Keys("F5");

    EXPECT_EQ(Order(net, 8), (std::vector<int> { 1, 3, 5, 100, 100, 100, 100, 100 }));
    for (int k = 3; k < CNetworkConfig::kNodeCount; ++k)
        EXPECT_EQ(net.m_canvasOrder[k], 100) << k;
    // MAC 3 is still the one selected, now at position 1.
    EXPECT_EQ(Selected(net), std::vector<int> { 1 });
    // Moving a mark also rewrites its value: the 5 stored at position 5 becomes a 1 at position 1.
    EXPECT_EQ(net.m_selection[1], 1);
    EXPECT_TRUE(Doc()->IsModified());

    // What Remove then acts on is the node the user marked.
    m_pView->OnEditRemove();
    // Remove leaves a gap at position 1 instead of moving MAC 5 up.
    EXPECT_EQ(Order(net, 3), (std::vector<int> { 1, 100, 5 }));
}

TEST_F(CanvasCommandsTest, RefreshAndSelectAllWithoutANetworkDoNothing)
{
    CNetworkConfig& net = NewNetwork();
    Place(net, 3, 9);
    // The network stays in the document but none is current. Had the keys reached it, Refresh
    // would have moved MAC 9 from position 3 to 0 and Select All would have marked it.
    g_selectedNetwork = -1;
    for (const char* key : { "F5", "Ctrl+A" })
        Keys(key);
    EXPECT_EQ(net.m_canvasOrder[3], 9);
    EXPECT_TRUE(Selected(net).empty());
    EXPECT_FALSE(m_pView->m_canvas.bHasSelection);
    EXPECT_FALSE(Doc()->IsModified());
}

TEST_F(CanvasCommandsTest, SelectAllMarksEveryNodeAndEnablesGenerateReport)
{
    struct Case {
        const char* name;
        std::vector<int> positions; // of nodes
        std::vector<int> selected;
    };
    // The empty network is a case of its own: nothing gets marked, yet bHasSelection is set and
    // the report is enabled. The flag therefore does not prove that a node is marked.
    const Case cases[] = {
        { "empty network", {}, {} },
        { "two nodes", { 0, 4 }, { 0, 4 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CNetworkConfig& net = NewNetwork();
        for (const int position : c.positions)
            Place(net, position, position + 10);
        net.m_canvasOrder[6] = 70;   // damaged: never selected
        net.m_selection[9] = 9;      // a mark on an empty position goes
        // The view outlives each case's network, so the TRUE left by the previous case's Ctrl+A
        // must be cleared for the disabled check below to hold.
        m_pView->m_canvas.bHasSelection = FALSE;
        EXPECT_FALSE(QueryCommandState(ID_FILE_REPORT).enabled);

        Keys("Ctrl+A");

        EXPECT_EQ(Selected(net), c.selected);
        for (const int position : c.selected)
            EXPECT_EQ(net.m_selection[position], position);
        EXPECT_TRUE(m_pView->m_canvas.bHasSelection);
        EXPECT_TRUE(QueryCommandState(ID_FILE_REPORT).enabled);
    }
}

TEST_F(CanvasCommandsTest, GenerateReportRunsItsDialog)
{
    CNetworkConfig& net = NewNetwork();
    Place(net, 0, 2);
    // Generate Report is disabled until bHasSelection is set, so without this step Ctrl+R would
    // open no dialog.
    Keys("Ctrl+A");
    bool shown = false;
    DialogScript::Expect("Generate Report", [&](DialogScript& d) {
        shown = true;
        EXPECT_NE(dynamic_cast<CGenerateReportDlg*>(CWnd::FromHandlePermanent(d.Dialog())), nullptr);
        EXPECT_TRUE(d.Enabled(IDOK));
        d.Cancel();
    });
    Keys("Ctrl+R");
    EXPECT_TRUE(shown);
    EXPECT_FALSE(Doc()->IsModified());
}

TEST_F(CanvasCommandsTest, ScannerSettingNeedsANetworkOnly)
{
    EXPECT_FALSE(QueryCommandState(ID_NETWORK_SCANNER_SETTING).enabled);
    CNetworkConfig& net = NewNetwork();
    Place(net, 0, 2);
    EXPECT_FALSE(m_pView->HasSelectedNode());
    EXPECT_TRUE(QueryCommandState(ID_NETWORK_SCANNER_SETTING).enabled);
    // The list holds one network, so index 4 must count as no network, just as a missing one does.
    g_selectedNetwork = 4; // past the list
    EXPECT_FALSE(QueryCommandState(ID_NETWORK_SCANNER_SETTING).enabled);
}

TEST_F(CanvasCommandsTest, ScannerSettingPassesMasterOnlyForModeZero)
{
    CNetworkConfig& net = NewNetwork();
    // 0 is master and 1 is slave; 2 and 255 are damaged values that the dialog must receive as 1,
    // while the network keeps its own byte after Cancel.
    for (const int mode : { 0, 1, 2, 255 }) {
        SCOPED_TRACE(mode);
        net.m_nScannerMode = static_cast<BYTE>(mode);
        // Neither expected value is -1, so a script that did not run fails the check.
        int passed = -1;
        DialogScript::Expect("Scanner Setting", [&](DialogScript& d) {
            passed = DialogOf<CScannerSettingDlg>(d).m_nScannerMode;
            d.Cancel();
        });
        Frame()->SendMessage(WM_COMMAND, ID_NETWORK_SCANNER_SETTING);
        EXPECT_EQ(passed, mode == 0 ? 0 : 1);
        EXPECT_EQ(net.m_nScannerMode, mode); // Cancel
    }
    EXPECT_FALSE(Doc()->IsModified());
}

// The dialog's values after OK, by family and mode: what the network takes, its Project List item and its starts.
TEST_F(CanvasCommandsTest, ScannerSettingWritesBackByFamilyAndMode)
{
    // A changed mode rewrites the Project List text; the rows that keep their mode keep "old
    // label". The small family's starts follow the mode, not the network's 1000 and 1500: 6250 +
    // 500 = 6750 for a slave, 6287 + 500 = 6787 for a master.
    struct Case {
        const char* name;
        int model;
        int modeBefore;
        int modeTyped;
        int packetRate; // typed
        int startsAfter[2]; // Master<-Slave, Master->Slave
        const char* label;  // the start of the Project List item's text afterwards
        bool modified;
    };
    // The dialog is given starts 1000 and 1500 and the user types 3000 and 3500.
    const Case cases[] = {
        { "small family to slave", 1, 0, 1, 75, { 6250 + 500, 6000 + 500 },
            "KMQDNET-LX , Slave , ", true },
        { "small family back to master", 1, 1, 0, 75, { 6287 + 500, 6037 + 500 },
            "KMQDNET-LX , Master , ", true },
        { "modular to slave", 0, 0, 1, 75, { 3000, 3500 }, "ZR40DNET-3C , Slave , ",
            true },
        { "modular master", 0, 0, 0, 75, { 1000, 1500 }, "old label", false },
        { "modular master, rate", 0, 0, 0, 80, { 1000, 1500 }, "old label", true },
        { "modular slave, starts", 0, 1, 1, 75, { 3000, 3500 }, "old label", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One network a case, listed in the Project List alone.
        for (CNetworkConfig* pNetwork : Doc()->m_networks)
            delete pNetwork;
        // The pointers were just deleted, so the list must be emptied before NewNetwork adds to
        // it; the new network then has index 0.
        Doc()->m_networks.clear();
        CNetworkConfig& net = NewNetwork();
        net.m_nModel = c.model;
        net.m_nSlot = 1;
        net.m_nScannerAddress = 0;
        net.m_nScannerMode = static_cast<BYTE>(c.modeBefore);
        net.m_nExpectedPacketRate = 75;
        net.m_nSlaveInStart = 1000;
        net.m_nSlaveOutStart = 1500;
        CTreeCtrl& tree = Frame()->m_treeProject;
        // Clears the previous case's item, so that the root's first child is the one inserted
        // next.
        CProjectTree(tree, *Doc()).ResetRoot();
        m_pView->InsertNetworkTreeItem(c.model, c.modeBefore, net.m_nRack, net.m_nSlot, 0, 0, 0);
        HTREEITEM item = tree.GetChildItem(tree.GetRootItem());
        ASSERT_NE(item, nullptr);
        // Selecting the item is what makes its network current, which the assertion below
        // confirms.
        tree.SelectItem(item);
        ASSERT_EQ(g_selectedNetwork, 0);
        // A placeholder that no generated label matches, written to both the item and the name,
        // shows whether OK rewrote them. It comes before the flag is cleared, so the set-up does
        // not count as a change.
        tree.SetItemText(item, "old label");
        net.m_strName = "old label";
        Doc()->SetModifiedFlag(FALSE);

        DialogScript::Expect("Scanner Setting", [&](DialogScript& d) {
            EXPECT_EQ(d.Text(IDC_PACKET_RATE), "75");
            // The small family shows the starts of its unit; the modular scanner the network's.
            EXPECT_EQ(d.Text(IDC_SLAVE_IN_START), c.model == 1 ? "6750" : "1000");
            EXPECT_EQ(d.Text(IDC_SLAVE_OUT_START), c.model == 1 ? "6500" : "1500");
            // The mode first: a mode click shows the members again.
            d.Tick(c.modeTyped == 1 ? IDC_SLAVE_MODE : IDC_MASTER_MODE);
            // Typed in each case, even when it is the same 75: the "modular master" row proves
            // that retyping an unchanged value does not modify the document.
            d.Type(IDC_PACKET_RATE, std::to_string(c.packetRate));
            // In the other cases the starts are not typed, so the expected values must come from
            // the program itself or stay as they were.
            if (c.model == 0 && c.modeTyped == 1) {
                d.Type(IDC_SLAVE_IN_START, "3000");
                d.Type(IDC_SLAVE_OUT_START, "3500");
            }
            d.Ok();
        });
        Frame()->SendMessage(WM_COMMAND, ID_NETWORK_SCANNER_SETTING);

        EXPECT_EQ(net.m_nScannerMode, c.modeTyped);
        EXPECT_EQ(net.m_nExpectedPacketRate, c.packetRate);
        EXPECT_EQ(net.m_nSlaveInStart, c.startsAfter[0]);
        EXPECT_EQ(net.m_nSlaveOutStart, c.startsAfter[1]);
        const std::string label(c.label);
        // Compares the beginning alone, because the item's text goes on after the mode.
        EXPECT_EQ(std::string(tree.GetItemText(item)).substr(0, label.size()), label);
        EXPECT_EQ(std::string(net.m_strName), std::string(tree.GetItemText(item)));
        EXPECT_EQ(Doc()->IsModified(), c.modified);
    }
}

TEST_F(CanvasCommandsTest, ScannerSettingCancelWritesNothing)
{
    CNetworkConfig& net = NewNetwork();
    net.m_nScanInterval = 10;
    net.m_nScannerMode = CNetworkConfig::Master;
    DialogScript::Expect("Scanner Setting", [&](DialogScript& d) {
        CScannerSettingDlg& dlg = DialogOf<CScannerSettingDlg>(d);
        EXPECT_EQ(dlg.m_nScanInterval, 10);
        // The members are changed directly, so a handler that copied them back without checking
        // for OK would be caught.
        dlg.m_nScanInterval = 99;
        dlg.m_nScannerMode = 1;
        d.Cancel();
    });
    Frame()->SendMessage(WM_COMMAND, ID_NETWORK_SCANNER_SETTING);
    EXPECT_EQ(net.m_nScanInterval, 10);
    EXPECT_EQ(net.m_nScannerMode, 0);
    EXPECT_FALSE(Doc()->IsModified());
}

TEST_F(CanvasCommandsTest, ParameterEditNamesTheFirstSelectedNodesEdsFile)
{
    CNetworkConfig& net = NewNetwork();
    CNodeConfig& node = Place(net, 2, 7);
    // The file name is these five numbers as four hex digits each, in this order: 03E9, 0007,
    // 002A, 0001, 001C.
    node.m_nVendorId = 0x3E9;
    node.m_nDeviceType = 7;
    node.m_nProductCode = 0x2A;
    node.m_nMajorRev = 1;
    node.m_nMinorRev = 0x1C;
    Place(net, 4, 9);
    // Marked in reverse order, so "first" is shown to mean the lowest position and not the
    // earliest mark.
    Select(net, 4);
    Select(net, 2);
    EXPECT_TRUE(QueryCommandState(ID_EDIT_PARAMETER).enabled);
    int runs = 0;
    DialogScript::Expect("Parameters Edit...", [&](DialogScript& d) {
        ++runs;
        CParamEditDlg& dlg = DialogOf<CParamEditDlg>(d);
        EXPECT_EQ(std::string(dlg.m_strEdsFile), "03E90007002A0001001C.eds");
        EXPECT_EQ(dlg.m_nNodeMacId, 7);
        EXPECT_EQ(dlg.m_nValueScope, 0);
        d.Ok();
    });
    Frame()->SendMessage(WM_COMMAND, ID_EDIT_PARAMETER);
    EXPECT_EQ(runs, 1);
    // Even OK leaves the document unmodified.
    EXPECT_FALSE(Doc()->IsModified());
}

TEST_F(CanvasCommandsTest, ParameterEditWithoutASelectedNodeOpensNothing)
{
    CNetworkConfig& net = NewNetwork();
    Place(net, 0, 3);
    EXPECT_FALSE(QueryCommandState(ID_EDIT_PARAMETER).enabled);
    // Called directly: a mark on an empty position, or one past the table, names no node (no dialog is scripted).
    net.m_selection[1] = 1;
    m_pView->OnEditParameterEdit();
    // Position 1 is made empty again so that the next call meets just the bad mark. Position 0
    // does hold MAC 3, so a lookup that ignored the mark's value of 200 would open the dialog.
    net.m_selection[1] = 100;
    net.m_selection[0] = 200;
    m_pView->OnEditParameterEdit();
    g_selectedNetwork = -1;
    m_pView->OnEditParameterEdit();
}

TEST_F(CanvasCommandsTest, NodeKeysWithNothingSelectedDoNothing)
{
    CNetworkConfig& net = NewNetwork();
    Place(net, 0, 3);
    Place(net, 1, 4);
    for (const UINT id : { ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_REMOVE, ID_EDIT_PARAMETER, ID_EDIT_PROPERTIES })
        EXPECT_FALSE(QueryCommandState(id).enabled) << id;
    // Paste needs no selected node, unlike the five commands above.
    EXPECT_TRUE(QueryCommandState(ID_EDIT_PASTE).enabled);
    for (const char* key : { "Ctrl+X", "Delete", "Ctrl+C" })
        Keys(key);
    EXPECT_TRUE(MessageBoxScript::Shown().empty());
    EXPECT_EQ(Order(net, 3), (std::vector<int> { 3, 4, 100 }));
    EXPECT_FALSE(Doc()->IsModified());
    // Nothing reached the clipboard either.
    CNetworkConfig& other = NewNetwork();
    // Had Ctrl+X or Ctrl+C copied a node, this paste would place it in the new, empty network.
    Keys("Ctrl+V");
    EXPECT_EQ(other.m_canvasOrder[0], 100);
}

} // namespace
