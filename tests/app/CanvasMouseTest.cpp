// The canvas's mouse work as the user makes it: clicks select nodes (left Ctrl extends), a click on the grey band
// edits the scanner's name in place, a double click opens the selected node, a right click offers the node commands.
#include "NodeCommandsFixture.h"

#include "app/CanvasLayout.h"
#include "model/VendorIds.h"
#include "resources/resource.h"
#include "scanner/ScannerModuleConfigDlg.h"
#include "support/CommandState.h"
#include "support/DialogScript.h"
#include "support/Input.h"
#include "support/ListDump.h"
#include "support/MenuScript.h"
#include "support/Pump.h"
#include "support/VirtualClock.h"

#include <string>
#include <vector>

namespace {

using namespace apptest;
using testsupport::DialogScript;
using testsupport::Input;
using testsupport::MenuScript;
using testsupport::MouseButton;

constexpr int kScannerDeviceType = 12;
// The product code has to suit the network's model: ScannerNetwork pairs kModularScanner with
// model 0 and kSmallScanner with the other one.
constexpr int kModularScanner = 66;
constexpr int kSmallScanner = 64;

// Drives the canvas through real input instead of calling its handlers. Points are given in the
// view's client coordinates, turned into screen points by Screen, and the message queue is pumped
// after the input, so the expectations that follow see the finished result.
class CanvasMouseTest : public NodeCommandsTest {
protected:
    void SetUp() override { Start(); }

    static void Place(CNetworkConfig& net, int position, int mac) { net.m_canvasOrder[position] = static_cast<BYTE>(mac); }
    // A position counts as selected when its entry holds its own index. Entries set earlier are
    // not cleared, so calls add up, and the view's bHasSelection flag is left as it was.
    static void Select(CNetworkConfig& net, std::initializer_list<int> positions)
    {
        for (const int p : positions)
            net.m_selection[p] = static_cast<BYTE>(p);
    }
    // The positions whose selection entry names themselves.
    static std::vector<int> Selected(const CNetworkConfig& net)
    {
        std::vector<int> positions;
        // An entry that names another position comes out negated: 70 stored at position 3 gives
        // -70. No expected list holds a negative number, so a damaged entry that survives a click
        // fails the comparison.
        for (int i = 0; i < CNetworkConfig::kNodeCount; ++i)
            if (net.m_selection[i] != CNetworkConfig::kEmpty)
                positions.push_back(net.m_selection[i] == i ? i : -net.m_selection[i]);
        return positions;
    }

    int ClientWidth()
    {
        CRect client;
        m_pView->GetClientRect(&client);
        return client.Width();
    }
    // A window point inside the box of a position, at the scroll position given.
    CPoint NodePoint(int position, int scrolled = 0)
    {
        // The layout is computed anew from the current client width, because the number of nodes
        // in a row depends on it. At width 1000 a row holds nine, so position 9 has its anchor at
        // (100, 300) and the point is (110, 380); scrolled by 200 it is at window y 180.
        const POINT anchor = CanvasLayout::Compute(ClientWidth()).anchors[position];
        return CPoint(anchor.x + 10, anchor.y + 80 - scrolled);
    }
    // Node columns have their anchors at x 100 and beyond, and the name band spans window y 40 to
    // 60, so this point stays clear of both at any client width.
    static CPoint EmptyCanvas() { return CPoint(5, 300); }
    POINT Screen(CPoint client) { return Input::At(m_pView->m_hWnd, client.x, client.y); }

    void Do(void (*input)(POINT, MouseButton), CPoint at, MouseButton button = MouseButton::Left)
    {
        input(Screen(at), button);
        testsupport::Pump();
        testsupport::VirtualClock::Advance(1000); // separate clicks are no double click
    }
    // The modifier goes up only after Do has pumped, so the key is still down while the click is
    // handled. Released earlier, a click meant to extend the selection could be taken for a plain
    // one.
    void Click(CPoint at, int modifier = 0)
    {
        if (modifier != 0)
            Input::KeyDown(modifier);
        Do(Input::Click, at);
        if (modifier != 0) {
            Input::KeyUp(modifier);
            testsupport::Pump();
        }
    }
    void Keys(const std::string& chord)
    {
        Input::Chord(chord);
        testsupport::Pump();
    }
    // Reads the edit window, not the network, so a test can tell text still being typed from a
    // name already stored.
    std::string EditText() { return WindowText(m_pView->m_treeEdit.editName.m_hWnd); }
    // Looks at the edit's own style bit. IsWindowVisible would also depend on whether its parent
    // windows are shown.
    bool EditVisible() { return (m_pView->m_treeEdit.editName.GetStyle() & WS_VISIBLE) != 0; }
};

// Each case writes the selection table directly, makes one click, and then compares the three
// things that have to agree: the table, the view's flag and the enabled state of the commands.
TEST_F(CanvasMouseTest, ClicksSelectNodes)
{
    struct Case {
        const char* what;
        std::vector<int> before; // selected positions; 70 at position 3 stands for a damaged entry
        int target;              // position clicked, -1 empty canvas
        int modifier;
        std::vector<int> after;
    };
    // Nodes at positions 0, 1 and 2; position 5 is an empty slot.
    const std::vector<Case> cases = {
        { "a node alone", { 1, 2 }, 0, 0, { 0 } },
        { "empty canvas clears", { 0, 1 }, -1, 0, {} },
        { "an empty slot clears", { 0, 1 }, 5, 0, {} },
        { "left Ctrl adds a second node", { 0 }, 1, VK_LCONTROL, { 0, 1 } },
        { "left Ctrl on a selected node keeps it", { 0, 1 }, 1, VK_LCONTROL, { 0, 1 } },
        { "right Ctrl is a plain click", { 0 }, 1, VK_RCONTROL, { 1 } },
        { "left Ctrl on an empty slot changes nothing", { 0 }, 5, VK_LCONTROL, { 0 } },
        { "left Ctrl on empty canvas changes nothing", { 0, 2 }, -1, VK_LCONTROL, { 0, 2 } },
        { "a damaged entry goes", { 3 }, 0, 0, { 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CNetworkConfig& net = NewNetwork();
        // MACs 10 to 12 differ from positions 0 to 2, so code that stored a MAC where a position
        // belongs would show up in the result.
        for (int p = 0; p < 3; ++p)
            Place(net, p, 10 + p);
        // Position 3 has no node and gets 70, which is not its own index. The plain click on
        // position 0 has to clear this entry as well, or Selected would return -70 beside 0.
        for (const int p : c.before)
            net.m_selection[p] = p == 3 ? 70 : static_cast<BYTE>(p);
        // The table was filled without the view's knowledge, so the flag is set to match it;
        // otherwise it would still hold the outcome of the case before.
        m_pView->m_canvas.bHasSelection = !c.before.empty();
        Click(c.target < 0 ? EmptyCanvas() : NodePoint(c.target), c.modifier);
        EXPECT_EQ(Selected(net), c.after);
        EXPECT_EQ(m_pView->m_canvas.bHasSelection, c.after.empty() ? FALSE : TRUE);
        // Remove and Properties follow the selection; Generate Report follows the flag.
        EXPECT_EQ(testsupport::QueryCommandState(ID_EDIT_REMOVE).enabled, !c.after.empty());
        EXPECT_EQ(testsupport::QueryCommandState(ID_EDIT_PROPERTIES).enabled, !c.after.empty());
        EXPECT_EQ(testsupport::QueryCommandState(ID_FILE_REPORT).enabled, !c.after.empty());
        // Selecting nodes does not count as a change to the project.
        EXPECT_FALSE(Doc()->IsModified());
    }
}

// Nodes move with the scrolled content while the name band stays fixed in the window, so the two
// hit tests need different coordinates. The test scrolls by one full row and then clicks one of
// each.
TEST_F(CanvasMouseTest, AfterScrollingNodesAreHitInContentCoordinatesAndTheBandInWindowCoordinates)
{
    CNetworkConfig& net = NewNetwork();
    // All 64 positions are filled, which gives the content enough rows to scroll by 200.
    for (int p = 0; p < 64; ++p)
        Place(net, p, p);
    net.m_strScannerName = "Line A";
    m_pView->Invalidate();
    testsupport::Pump();
    // Four line steps of 50 make 200, the height of one row. The assertion below holds this fixed
    // because the click that follows passes 200 to NodePoint.
    for (int i = 0; i < 4; ++i)
        m_pView->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0));
    testsupport::Pump();
    ASSERT_EQ(m_pView->GetScrollPosition().y, 200);

    // The same row length as the layout uses: a width of 1000 gives (1000 - 50) / 100 = 9.
    // Positions count from 0, so this number is also the first position of the second row.
    const int rowLength = (ClientWidth() - 50) / 100;
    ASSERT_GT(rowLength, 1);
    // The first node of the second row lies at content y 380, window y 180.
    Click(NodePoint(rowLength, 200));
    EXPECT_EQ(Selected(net), std::vector<int> { rowLength });

    // The band is where the window's y 40 to 60 lie, whatever was scrolled.
    Click(CPoint(100, 50));
    EXPECT_TRUE(EditVisible());
    CRect edit;
    m_pView->m_treeEdit.editName.GetWindowRect(&edit);
    m_pView->ScreenToClient(&edit);
    // The edit sits just inside the band: with a client width of 1000 it covers (21, 41) to (998,
    // 59). The scroll offset of 200 must not enter into it.
    EXPECT_EQ(edit, CRect(21, 41, ClientWidth() - 2, 59));
    EXPECT_EQ(EditText(), "Line A");
    EXPECT_EQ(Selected(net), std::vector<int> { rowLength }); // the band click selects nothing
}

// Follows the edit from opening to closing. The name reaches the network when the edit closes, by
// Enter or by a click elsewhere, and the project becomes modified only if the text differs from
// the stored name.
TEST_F(CanvasMouseTest, TheBandEditsTheScannerName)
{
    CNetworkConfig& net = NewNetwork();
    net.m_strScannerName = "Scanner";
    // Outside the band's ends nothing opens.
    Click(CPoint(15, 50));
    EXPECT_FALSE(EditVisible());

    Click(CPoint(100, 50));
    ASSERT_TRUE(EditVisible());
    CRect edit;
    m_pView->m_treeEdit.editName.GetWindowRect(&edit);
    m_pView->ScreenToClient(&edit);
    EXPECT_EQ(edit, CRect(21, 41, ClientWidth() - 2, 59));
    EXPECT_EQ(EditText(), "Scanner");
    // Typed keys go to the window with the focus, so without it the text below would never reach
    // the edit.
    EXPECT_EQ(::GetFocus(), m_pView->m_treeEdit.editName.m_hWnd);

    // Enter without a change keeps the project unmodified.
    Keys("Enter");
    EXPECT_FALSE(EditVisible());
    EXPECT_STREQ(net.m_strScannerName, "Scanner");
    EXPECT_FALSE(Doc()->IsModified());

    Click(CPoint(100, 50));
    Keys("Ctrl+A");
    Input::Text("Line 7");
    testsupport::Pump();
    EXPECT_STREQ(net.m_strScannerName, "Scanner"); // nothing is stored while typing
    Keys("Enter");
    EXPECT_FALSE(EditVisible());
    EXPECT_STREQ(net.m_strScannerName, "Line 7");
    EXPECT_TRUE(Doc()->IsModified());

    // A click elsewhere on the canvas stores the name too.
    Doc()->SetModifiedFlag(FALSE);
    Click(CPoint(100, 50));
    Keys("End");
    Input::Text("b");
    testsupport::Pump();
    Click(EmptyCanvas());
    EXPECT_FALSE(EditVisible());
    EXPECT_STREQ(net.m_strScannerName, "Line 7b");
    EXPECT_TRUE(Doc()->IsModified());
}

// The pending text has to be stored while the first network is still the selected one. If
// g_selectedNetwork moved from 0 to 1 before the edit closed, \"First line\" would end up in the
// second network.
TEST_F(CanvasMouseTest, ChoosingAnotherNetworkStoresTheNameInTheOneBefore)
{
    CNetworkConfig& first = NewNetwork();
    first.m_nSlot = 2;
    first.m_strScannerName = "First";
    CNetworkConfig& second = NewNetwork();
    second.m_nSlot = 5;
    second.m_strScannerName = "Second";
    // The networks were added directly to the document, so the tree is filled by hand before its
    // items are looked up.
    Doc()->FillProjectTree(0);
    testsupport::Pump();
    CTreeCtrl& tree = Frame()->m_treeProject;
    const HTREEITEM firstItem = tree.GetChildItem(tree.GetRootItem());
    ASSERT_NE(firstItem, nullptr);
    const HTREEITEM secondItem = tree.GetNextSiblingItem(firstItem);
    ASSERT_NE(secondItem, nullptr);
    // TRUE asks for the rectangle of the label alone, so its centre lies on the text and the click
    // hits the item. The clock is moved on afterwards, as in Do, to keep two tree clicks from
    // joining into a double click.
    auto clickItem = [&](HTREEITEM hItem) {
        CRect item;
        tree.GetItemRect(hItem, &item, TRUE);
        Input::Click(Input::At(tree.m_hWnd, item.CenterPoint().x, item.CenterPoint().y));
        testsupport::Pump();
        testsupport::VirtualClock::Advance(1000);
    };
    clickItem(firstItem);
    // Makes sure that the first tree item stands for network 0. The modified flag is cleared only
    // after this, so that a flag set later comes from the name and not from choosing the network.
    ASSERT_EQ(g_selectedNetwork, 0);
    Doc()->SetModifiedFlag(FALSE);

    Click(CPoint(100, 50));
    Keys("End");
    Input::Text(" line");
    testsupport::Pump();
    clickItem(secondItem);
    EXPECT_EQ(g_selectedNetwork, 1);
    EXPECT_FALSE(EditVisible());
    EXPECT_STREQ(first.m_strScannerName, "First line");
    EXPECT_STREQ(second.m_strScannerName, "Second");
    EXPECT_TRUE(Doc()->IsModified());
}

// A name still being typed when another project arrives belongs to the project that went.
TEST_F(CanvasMouseTest, APendingNameIsNotStoredInTheNextProject)
{
    CNetworkConfig& old = NewNetwork();
    old.m_strScannerName = "Old";
    Click(CPoint(100, 50));
    Input::Text("Pending");
    testsupport::Pump();
    // The edit is still open here, with \"Pending\" typed and no Enter pressed.
    ASSERT_EQ(::GetFocus(), m_pView->m_treeEdit.editName.m_hWnd);

    // As a project read from a file: its first network is selected when the view's initial update runs.
    CNetworkConfig& next = NewNetwork();
    next.m_strScannerName = "Next";
    // The update has to close the edit and drop its text. Storing on close, as a click elsewhere
    // does, would write \"Pending\" over the name \"Next\" and mark a freshly loaded project as
    // modified.
    m_pView->OnInitialUpdate();
    testsupport::Pump();
    EXPECT_FALSE(EditVisible());
    EXPECT_STREQ(next.m_strScannerName, "Next");
    EXPECT_FALSE(Doc()->IsModified());
}

// Delete and Ctrl+X, V, A are also the frame's node commands: typed into the edit they edit the name only.
TEST_F(CanvasMouseTest, KeysTypedIntoTheNameEditStayInTheEdit)
{
    CNetworkConfig& net = NewNetwork();
    for (int p = 0; p < 3; ++p)
        Place(net, p, 10 + p);
    net.m_strScannerName = "Scanner";
    Click(NodePoint(0));
    Click(NodePoint(1), VK_LCONTROL);
    // Two selected nodes make a stray key visible: if Delete or Ctrl+X reached the frame instead
    // of the edit, positions 0 and 1 would lose their nodes.
    ASSERT_EQ(Selected(net), (std::vector<int> { 0, 1 }));

    Click(CPoint(100, 50));
    // The text goes from \"Scanner\" to \"Scanne\" by Backspace at the end, and to \"canne\" by
    // Delete at the start.
    Keys("End");
    Keys("Backspace");
    EXPECT_EQ(EditText(), "Scanne");
    Keys("Home");
    Keys("Delete");
    EXPECT_EQ(EditText(), "canne");
    // The caret is at the start after Home, so this selects all of \"canne\". Ctrl+X empties the
    // edit, and pasting twice gives \"cannecanne\", which shows that the clipboard held the edit's
    // text and not nodes.
    Keys("Shift+End");
    Keys("Ctrl+X");
    EXPECT_EQ(EditText(), "");
    Keys("Ctrl+V");
    Keys("Ctrl+V");
    EXPECT_EQ(EditText(), "cannecanne");
    Keys("Ctrl+A");
    Input::Text("Z");
    testsupport::Pump();
    EXPECT_EQ(EditText(), "Z");

    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(net.m_canvasOrder[p], 10 + p);
    EXPECT_EQ(Selected(net), (std::vector<int> { 0, 1 }));
    Keys("Enter");
    EXPECT_STREQ(net.m_strScannerName, "Z");
    // Away from the edit the keys are the frame's again.
    Click(NodePoint(0));
    Keys("Delete");
    // 100 marks a canvas position without a node, so this time Delete did remove the node with MAC
    // 10.
    EXPECT_EQ(net.m_canvasOrder[0], 100);
}

// ---- double click ----

class CanvasDoubleClickTest : public CanvasMouseTest {
protected:
    // A network of the modular model with its scanner at MAC 0 (position 0) and a node at MAC 5 (position 1).
    CNetworkConfig& ScannerNetwork(int model = 0)
    {
        CNetworkConfig& net = NewNetwork();
        net.m_nModel = model;
        net.m_nScannerAddress = 0;
        Place(net, 0, 0);
        Place(net, 1, 5);
        CNodeConfig& scanner = net.m_nodes[0];
        scanner.m_nVendorId = kHomeVendorId;
        scanner.m_nDeviceType = kScannerDeviceType;
        scanner.m_nProductCode = model == 0 ? kModularScanner : kSmallScanner;
        scanner.m_bIsScanner = 1;
        // A matching status lets a double click go straight to the dialog; kStatusMismatch brings
        // the identity question first.
        scanner.m_nStatus = CNodeConfig::kStatusMatch;
        scanner.m_strName = "Scanner";
        net.m_nodes[5].m_nStatus = CNodeConfig::kStatusMatch;
        net.m_nodes[5].m_strName = "Block";
        return net;
    }
    // The dialog that a double click opens is answered by a script, so DialogScript::Expect has to
    // be called before this.
    void DoubleClick(CPoint at)
    {
        Input::DoubleClick(Screen(at));
        testsupport::Pump();
        testsupport::VirtualClock::Advance(1000);
    }
};

// A mismatch brings the warning first. OK copies the scanned identity into the node before the
// dialog is chosen, so the answer can decide which one opens; Cancel leaves the record alone and
// still opens a dialog for it.
TEST_F(CanvasDoubleClickTest, TheNodeOrTheScannerOpensAfterTheIdentityQuestion)
{
    struct Case {
        const char* what;
        int model;
        int position;       // double-clicked
        bool mismatch;      // the node's identity differs from the scan
        int scannedProduct; // product code the scan found
        int warningAnswer;  // IDOK, IDCANCEL; 0 no question
        const char* dialog; // caption of the dialog that opens
    };
    const std::vector<Case> cases = {
        { "a node", 0, 1, false, 0, 0, "Node Configuration..." },
        { "the scanner", 0, 0, false, 0, 0, "Scanner Module Configuration..." },
        { "the small family's scanner", 1, 0, false, 0, 0, "Scanner Module Configuration..." },
        { "a differing node, taken", 0, 1, true, 7, IDOK, "Node Configuration..." },
        { "a differing node, refused", 0, 1, true, 7, IDCANCEL, "Node Configuration..." },
        { "taken, it becomes the scanner", 0, 0, true, kModularScanner, IDOK, "Scanner Module Configuration..." },
        { "taken, the small scanner's product on the modular network", 0, 0, true, kSmallScanner, IDOK,
            "Node Configuration..." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CNetworkConfig& net = ScannerNetwork(c.model);
        const BYTE mac = net.m_canvasOrder[c.position];
        CNodeConfig& node = net.m_nodes[mac];
        // Set so that an accepted update has something to undo: taking the scanned identity drops
        // the node from the scan list, refusing it keeps the 1.
        node.m_bInScanList = 1;
        ScannedNodeInfo& scanned = m_pView->m_scan.nodes[mac];
        // The scan results belong to the view and outlive a case, so the record is emptied before
        // this case fills it.
        scanned = ScannedNodeInfo {};
        if (c.mismatch) {
            node.m_nStatus = CNodeConfig::kStatusMismatch;
            // The node at position 0 was built as the scanner. Clearing the flag lets the test see
            // whether taking the scanned identity sets it again.
            node.m_bIsScanner = 0;
            scanned.nVendorId = kHomeVendorId;
            scanned.nDeviceType = kScannerDeviceType;
            scanned.nProductCode = c.scannedProduct;
            scanned.nMajorRev = 3;
            scanned.nMinorRev = 4;
            scanned.strName = "Scanned";
            scanned.strIcon = "00042";
        }
        // Filled in the order the dialogs appear, so the warning is at the front and the dialog
        // that finally opened at the back.
        std::vector<std::string> shown;
        if (c.warningAnswer != 0) {
            DialogScript::Expect("Warning", [&](DialogScript& d) {
                shown.push_back(d.Text(IDC_LINE1) + " / " + d.Text(IDC_LINE2));
                c.warningAnswer == IDOK ? d.Ok() : d.Cancel();
            });
        }
        DialogScript::Expect(c.dialog, [&](DialogScript& d) {
            shown.push_back(c.dialog);
            d.Cancel();
        });
        DoubleClick(NodePoint(c.position));
        if (c.warningAnswer != 0) {
            EXPECT_EQ(shown.front(), "Some key parameters are not matched. / Do you want to update?");
        }
        EXPECT_EQ(shown.back(), c.dialog);

        const bool taken = c.warningAnswer == IDOK;
        if (c.mismatch) {
            EXPECT_EQ(node.m_nStatus, taken ? 2 : 1);
            // Comparing with taken checks both directions: after OK the product code has to equal
            // the scanned one, 7 for instance, and after Cancel it must not.
            EXPECT_EQ(node.m_nProductCode == c.scannedProduct, taken);
            EXPECT_EQ(node.m_bInScanList, taken ? 0 : 1);
            EXPECT_EQ(node.m_strName == "Scanned", taken);
            EXPECT_EQ(node.m_strIcon == "00042", taken);
            if (taken) {
                EXPECT_EQ(node.m_nMajorRev, 3);
                EXPECT_EQ(node.m_nMinorRev, 4);
                // The flag follows the scanned identity alone: product 7 gives 0, both scanner
                // products give 1. The dialog also depends on the network's model, which is why
                // the small scanner's product on model 0 sets the flag and yet opens the node
                // dialog.
                EXPECT_EQ(node.m_bIsScanner, c.scannedProduct == 7 ? 0 : 1);
            }
        }
        // Not even an accepted identity update marks the project as modified.
        EXPECT_FALSE(Doc()->IsModified());
    }
}

// No dialog script is registered here, because none of these double clicks may open anything. The
// last three give the handler table entries that are out of range.
TEST_F(CanvasDoubleClickTest, NothingOpensInSlaveModeOrWithoutANode)
{
    CNetworkConfig& net = ScannerNetwork();
    net.m_nScannerMode = CNetworkConfig::Slave;
    DoubleClick(NodePoint(1));
    DoubleClick(NodePoint(0));
    net.m_nScannerMode = CNetworkConfig::Master;
    DoubleClick(EmptyCanvas());
    DoubleClick(NodePoint(5));
    // Damaged tables: a selection entry past the positions, a canvas entry past the records.
    net.m_selection[0] = 90;
    // Sent as a bare message, without the single click that real input brings first. That click
    // would clear the selection, and the handler would never meet the damaged entry.
    m_pView->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(EmptyCanvas().x, EmptyCanvas().y));
    net.m_selection[0] = 0;
    // Position 0 is selected again, so the handler gets as far as the canvas entry. 64 is the
    // first value past MACs 0 to 63; 200 is further out and also differs from 100, the mark of an
    // empty position.
    net.m_canvasOrder[0] = 64;
    m_pView->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(EmptyCanvas().x, EmptyCanvas().y));
    net.m_canvasOrder[0] = 200;
    m_pView->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(EmptyCanvas().x, EmptyCanvas().y));
    testsupport::Pump();
    EXPECT_FALSE(Doc()->IsModified());
}

// Follows the data both ways, for both models and both answers: network to dialog when it opens,
// dialog to network on OK. The script writes to the dialog's fields directly, including some it
// must not hand back, and the checks afterwards tell which of them arrived.
TEST_F(CanvasDoubleClickTest, TheScannerDialogGetsTheNetworkAndGivesBackItsPlacements)
{
    for (const int model : { 0, 1 }) {
        for (const bool ok : { true, false }) {
            SCOPED_TRACE(std::string(model == 0 ? "modular" : "small family") + (ok ? ", OK" : ", Cancel"));
            CNetworkConfig& net = ScannerNetwork(model);
            net.m_nSlot = 3;
            Doc()->m_bCommandFamily = 1; // online: the unit reads as it does offline
            Place(net, 2, 9);
            net.m_nodes[9].m_bIsScanner = 1; // a second scanner is no slave of this one
            CNodeConfig& block = net.m_nodes[5];
            block.m_bInScanList = 1;
            block.m_nOwnerScanner = 0;
            // Stored as 2 on purpose. The dialog receives 1, OK writes that 1 back and Cancel
            // leaves the 2, so the value shows whether the record was written.
            block.m_bPolled = 2;
            block.m_bCosCyclic = 1;
            block.m_bCyclic = 1;
            block.m_nPollInStart = 10;
            block.m_nPollInSize = 4;
            block.m_nPollOutStart = 20;
            block.m_nPollOutSize = 2;
            block.m_nCosOutSize = 6;
            net.m_nSlaveOutDevice = 0;
            net.m_nSlaveOutStart = 1000;
            net.m_nSlaveInDevice = 0;
            net.m_nSlaveInStart = 2000;

            DialogScript::Expect("Scanner Module Configuration...", [&](DialogScript& d) {
                // FromHandlePermanent returns the dialog object itself and never a temporary
                // wrapper, so the cast can succeed and the script can reach fields that no control
                // shows.
                auto* dlg = dynamic_cast<CScannerModuleConfigDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
                ASSERT_NE(dlg, nullptr);
                // The slot as saved, shown as the captions show it: as it is by the modular scanner ("Slot 3"),
                // plus 1 by the small-family one ("UnitID 4"); its text sets the unit.
                EXPECT_EQ(d.Text(IDC_UNIT_ID), model == 0 ? "3" : "4");
                EXPECT_EQ(dlg->m_nScannerSlot, model == 0 ? 3 : 4);
                EXPECT_EQ(dlg->m_nScannerMac, 0);
                EXPECT_EQ(dlg->m_availableMacs[0], 100); // the scanner itself
                // This array goes by canvas position: position 1 holds MAC 5. Position 2 holds the
                // second scanner and position 3 nothing, so both read 100. m_entries and
                // m_inScanList go by MAC instead.
                EXPECT_EQ(dlg->m_availableMacs[1], 5);
                EXPECT_EQ(dlg->m_availableMacs[2], 100);
                EXPECT_EQ(dlg->m_availableMacs[3], 100);
                const CScanListEntry& entry = dlg->m_entries[5];
                EXPECT_STREQ(entry.strName, "Block");
                EXPECT_EQ(entry.nOwnerScanner, 0);
                EXPECT_EQ(entry.bPolled, 1);
                EXPECT_EQ(entry.bCosCyclic, 1);
                EXPECT_EQ(entry.bCyclic, 1);
                EXPECT_EQ(entry.nPollInStart, 10);
                EXPECT_EQ(entry.nPollInSize, 4);
                EXPECT_EQ(entry.nPollOutStart, 20);
                EXPECT_EQ(entry.nCosOutSize, 6);
                EXPECT_EQ(dlg->m_inScanList[5], 1);
                EXPECT_EQ(dlg->m_nOutStart, 1000);
                EXPECT_EQ(dlg->m_nInStart, 2000);

                // The user's edits: the block leaves the list, another node joins with new places.
                dlg->m_inScanList[5] = 0;
                // 100 stands for no owner, since 0 is a real MAC, the scanner's own.
                dlg->m_entries[5].nOwnerScanner = 100;
                dlg->m_entries[5].nPollInSize = 99;      // sizes are not the dialog's to change
                dlg->m_entries[5].strName = "Renamed";   // nor names
                dlg->m_entries[5].bCosCyclic = 0;        // nor the COS/Cyclic choice
                dlg->m_entries[5].bCyclic = 0;
                dlg->m_inScanList[9] = 1;
                dlg->m_entries[9].nOwnerScanner = 0;
                dlg->m_entries[9].bPolled = 1;
                dlg->m_entries[9].bStrobed = 1;
                // Five different values, 30 to 38, so that a start written to the wrong field
                // cannot pass unnoticed.
                dlg->m_entries[9].nPollInStart = 30;
                dlg->m_entries[9].nPollOutStart = 32;
                dlg->m_entries[9].nStrobeInStart = 34;
                dlg->m_entries[9].nCosInStart = 36;
                dlg->m_entries[9].nCosOutStart = 38;
                // The starts come from their edits, which only the modular scanner enables.
                EXPECT_EQ(d.Text(IDC_START_INPUT), "1000");
                // The names cross over here: IDC_START_INPUT shows the network's slave-out start,
                // 1000, and IDC_START_OUTPUT its slave-in start, 2000. The 1500 typed into the
                // input edit therefore comes back in m_nSlaveOutStart.
                EXPECT_EQ(d.Text(IDC_START_OUTPUT), "2000");
                if (model == 0) {
                    d.Type(IDC_START_INPUT, "1500");
                    d.Type(IDC_START_OUTPUT, "2500");
                }
                ok ? d.Ok() : d.Cancel();
            });
            DoubleClick(NodePoint(0));

            EXPECT_EQ(Doc()->IsModified(), ok);
            EXPECT_EQ(block.m_bInScanList, ok ? 0 : 1);
            EXPECT_EQ(block.m_nOwnerScanner, ok ? 100 : 0);
            // The script set 99 in the dialog's entry; the network keeps its 4 after OK as well.
            EXPECT_EQ(block.m_nPollInSize, 4);
            EXPECT_STREQ(block.m_strName, "Block");
            EXPECT_EQ(block.m_bCosCyclic, 1);
            EXPECT_EQ(block.m_bCyclic, 1);
            EXPECT_EQ(block.m_bPolled, ok ? 1 : 2);
            const CNodeConfig& joined = net.m_nodes[9];
            EXPECT_EQ(joined.m_bInScanList, ok ? 1 : 0);
            EXPECT_EQ(joined.m_bPolled, ok ? 1 : 0);
            EXPECT_EQ(joined.m_bStrobed, ok ? 1 : 0);
            // Node 9 had no placement before, so its fields are still 0 after Cancel.
            EXPECT_EQ(joined.m_nPollInStart, ok ? 30 : 0);
            EXPECT_EQ(joined.m_nPollOutStart, ok ? 32 : 0);
            EXPECT_EQ(joined.m_nStrobeInStart, ok ? 34 : 0);
            EXPECT_EQ(joined.m_nCosInStart, ok ? 36 : 0);
            EXPECT_EQ(joined.m_nCosOutStart, ok ? 38 : 0);
            EXPECT_EQ(net.m_nSlaveOutDevice, 0);
            EXPECT_EQ(net.m_nSlaveInDevice, 0);
            // Only the modular scanner's starts are the dialog's.
            EXPECT_EQ(net.m_nSlaveOutStart, ok && model == 0 ? 1500 : 1000);
            EXPECT_EQ(net.m_nSlaveInStart, ok && model == 0 ? 2500 : 2000);
        }
    }
}

// The tick for manual allocation is kept in the frame, not in the network, so it carries over from
// one opening of the dialog to the next. OK stores it; Cancel must leave the earlier choice in
// place.
TEST_F(CanvasDoubleClickTest, TheScannerDialogPlacesANodeAndTheFrameKeepsManualAllocationAfterOkOnly)
{
    CNetworkConfig& net = ScannerNetwork(0);
    net.m_nodes[5].m_bPolled = 1;
    net.m_nodes[5].m_nPollInSize = 4;
    net.m_nodes[5].m_nPollOutSize = 2;
    EXPECT_EQ(Frame()->m_nManualAllocation, 0); // off after the program starts

    // Node 5 moved across by a double click, the box ticked, OK.
    DialogScript::Expect("Scanner Module Configuration...", [&](DialogScript& d) {
        EXPECT_EQ(d.Checked(IDC_MANUAL_ALLOCATION), static_cast<UINT>(BST_UNCHECKED));
        EXPECT_EQ(testsupport::ListRows(d.Item(IDC_AVAILABLE_NODES)), std::vector<std::string> { "  05 | Block" });
        RECT row {};
        ListView_GetItemRect(d.Item(IDC_AVAILABLE_NODES), 0, &row, LVIR_BOUNDS);
        // Aims inside the row, 20 pixels from its left edge and halfway down.
        Input::DoubleClick(Input::At(d.Item(IDC_AVAILABLE_NODES), row.left + 20, (row.top + row.bottom) / 2));
        // Registered from within the first script, so the scan list is read after the dialog has
        // handled the double click.
        DialogScript::Expect([](DialogScript& d2) {
            EXPECT_EQ(testsupport::ListRows(d2.Item(IDC_SCAN_LIST)), std::vector<std::string> { "  05 | Block" });
            d2.Tick(IDC_MANUAL_ALLOCATION);
            d2.Ok();
        });
    });
    DoubleClick(NodePoint(0));
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_EQ(net.m_nodes[5].m_bInScanList, 1);
    EXPECT_EQ(net.m_nodes[5].m_nOwnerScanner, 0);
    EXPECT_EQ(Frame()->m_nManualAllocation, 1);

    // The next opening starts checked and shows the same scan list; unticked and cancelled, the choice stays.
    DialogScript::Expect("Scanner Module Configuration...", [&](DialogScript& d) {
        EXPECT_EQ(d.Checked(IDC_MANUAL_ALLOCATION), static_cast<UINT>(BST_CHECKED));
        EXPECT_EQ(testsupport::ListRows(d.Item(IDC_SCAN_LIST)), std::vector<std::string> { "  05 | Block" });
        d.Tick(IDC_MANUAL_ALLOCATION, BST_UNCHECKED);
        d.Cancel();
    });
    DoubleClick(NodePoint(0));
    EXPECT_EQ(Frame()->m_nManualAllocation, 1);
}

// Takes two nodes through the manual address dialog and checks the typed registers three times: as
// shown in that dialog, as byte offsets stored in the network, and as shown when the scanner
// dialog is opened again.
TEST_F(CanvasDoubleClickTest, ManualAllocationPlacesNodesAtTypedRegistersAndTheNetworkKeepsThem)
{
    CNetworkConfig& net = ScannerNetwork(0);
    Place(net, 2, 7);
    net.m_nodes[7].m_nStatus = CNodeConfig::kStatusMatch;
    net.m_nodes[7].m_strName = "Valve";
    for (const BYTE mac : { 5, 7 }) {
        net.m_nodes[mac].m_bPolled = 1;
        net.m_nodes[mac].m_nPollInSize = 4;
        net.m_nodes[mac].m_nPollOutSize = 2;
    }
    net.m_nSlaveOutDevice = 0;
    net.m_nSlaveOutStart = 1000;
    net.m_nSlaveInDevice = 0;
    net.m_nSlaveInStart = 2000;

    // The box ticked, ">" pressed: a register typed into each node's cells, the end registers shown, OK twice.
    const auto type = [](HWND list, int row, int column, const char* text) {
        RECT cell {};
        // Only the cell's rectangle is fetched, because the double click has to land in the wanted
        // column. It opens that cell for typing, and Return completes the entry.
        ListView_GetSubItemRect(list, row, column, LVIR_BOUNDS, &cell);
        Input::DoubleClick(Input::At(list, (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
        Input::Text(text);
        Input::Key(VK_RETURN);
    };
    // The scripts are nested in the order the windows appear. Each one registers its successor
    // before the action that leads there, since that action cannot be answered by a script
    // registered too late.
    DialogScript::Expect("Scanner Module Configuration...", [&](DialogScript& d) {
        d.Tick(IDC_MANUAL_ALLOCATION);
        DialogScript::Expect("Scanner Module Configuration...", [&](DialogScript& d2) {
            DialogScript::Expect("Manual Address", [&](DialogScript& m) {
                // Row 0 is node 5 and row 1 is node 7; column 2 takes the input register and
                // column 3 the output register. Node 5 gets no output register, which leaves that
                // place to be found automatically.
                type(m.Item(IDC_NODE_MAP_LIST), 0, 2, "D1010");
                type(m.Item(IDC_NODE_MAP_LIST), 1, 2, "D1005");
                type(m.Item(IDC_NODE_MAP_LIST), 1, 3, "D2005");
                DialogScript::Expect("Manual Address", [&](DialogScript& m2) {
                    // A register holds two bytes, so the 4 input bytes from D1010 reach to D1011,
                    // while the 2 output bytes at D2005 fill a single register and start and end
                    // there.
                    EXPECT_EQ(testsupport::ListRows(m2.Item(IDC_NODE_MAP_LIST)),
                        (std::vector<std::string> {
                            "  05 | Block | D1010--D1011 | ", "*>07 | Valve | D1005--D1006 | D2005--D2005" }));
                    DialogScript::Expect("Scanner Module Configuration...", [&](DialogScript& d3) {
                        EXPECT_EQ(testsupport::ListRows(d3.Item(IDC_SCAN_LIST)),
                            (std::vector<std::string> { "  05 | Block", "  07 | Valve" }));
                        EXPECT_EQ(testsupport::ListRows(d3.Item(IDC_AVAILABLE_NODES)), std::vector<std::string> {});
                        d3.Ok();
                    });
                    m2.Ok();
                });
            });
            d2.Click(IDC_ADD_NODES);
        });
    });
    DoubleClick(NodePoint(0));
    EXPECT_TRUE(Doc()->IsModified());
    const CNodeConfig& block = net.m_nodes[5];
    const CNodeConfig& valve = net.m_nodes[7];
    EXPECT_EQ(block.m_bInScanList, 1);
    EXPECT_EQ(valve.m_bInScanList, 1);
    EXPECT_EQ(block.m_nPollInStart, 10); // D1010 on the modular scanner: byte (1010 - 1000 - 5) x 2
    EXPECT_EQ(valve.m_nPollInStart, 0);
    EXPECT_EQ(valve.m_nPollOutStart, 0);
    // Node 7's two output bytes at D2005 occupy bytes 0 and 1, which makes 2 the first free one
    // for node 5.
    EXPECT_EQ(block.m_nPollOutStart, 2); // no output typed: the first free even byte

    // Reopened, the dialog shows both nodes at those registers.
    DialogScript::Expect("Scanner Module Configuration...", [&](DialogScript& d) {
        EXPECT_EQ(testsupport::ListRows(d.Item(IDC_SCAN_LIST)),
            (std::vector<std::string> { "  05 | Block", "  07 | Valve" }));
        HWND input = d.Item(IDC_INPUT_TABLE);
        // The table has two rows for a register and starts at D1005, so D1010 begins at row (1010
        // - 1005) x 2 = 10, the same number as the stored byte offset.
        EXPECT_EQ(testsupport::ListRows(input)[10], "  D1010_H | [Poll]05-Block");
        EXPECT_EQ(testsupport::ListRows(input)[0], "  D1005_H | [Poll]07-Valve");
        d.Cancel();
    });
    DoubleClick(NodePoint(0));
}

// ---- right click ----

class CanvasMenuTest : public CanvasMouseTest {
protected:
    // The items of the menu a right click at the point shows: "label" or "label (grey)".
    std::vector<std::string> MenuAt(CPoint at)
    {
        std::vector<std::string> items;
        // Both the inspection and the answer are set up before the click, because an open menu
        // waits for its answer. If no menu appears, the list stays empty.
        MenuScript::Inspect([&](const testsupport::MenuSnapshot& menu) {
            for (const testsupport::MenuItemSnapshot& item : menu.items)
                items.push_back(item.separator ? std::string("-") : item.text + (item.enabled ? "" : " (grey)"));
        });
        MenuScript::Cancel();
        Do(Input::Click, at, MouseButton::Right);
        return items;
    }
};

// A right click settles the selection before the menu is shown, and the menu's grey items follow
// from the result. A node already selected keeps the whole selection, another node replaces it,
// and a click beside the nodes clears it.
TEST_F(CanvasMenuTest, TheRightClickSelectsAndOffersTheNodeCommands)
{
    CNetworkConfig& net = NewNetwork();
    for (int p = 0; p < 3; ++p)
        Place(net, p, 10 + p);
    Select(net, { 0, 1 });
    const std::vector<std::string> onNode = {
        "Cut\tCtrl+X",
        "Copy\tCtrl+C",
        "Paste\tCtrl+V",
        "Remove\tDelete",
        "-",
        "Parameter Edit...",
        "-",
        "Properties...",
    };
    // On the second of two selected nodes both stay selected.
    EXPECT_EQ(MenuAt(NodePoint(1)), onNode);
    EXPECT_EQ(Selected(net), (std::vector<int> { 0, 1 }));
    EXPECT_TRUE(m_pView->m_canvas.bHasSelection);
    // On an unselected node it alone is selected.
    EXPECT_EQ(MenuAt(NodePoint(2)), onNode);
    EXPECT_EQ(Selected(net), std::vector<int> { 2 });

    // Paste stays enabled because it needs no selected node; the other commands act on the
    // selection and turn grey without one.
    const std::vector<std::string> offNode = {
        "Cut\tCtrl+X (grey)",
        "Copy\tCtrl+C (grey)",
        "Paste\tCtrl+V",
        "Remove\tDelete (grey)",
        "-",
        "Parameter Edit... (grey)",
        "-",
        "Properties... (grey)",
    };
    // The selection is made again in each round, since the click before has cleared it.
    for (const CPoint at : { EmptyCanvas(), NodePoint(5) }) {
        Select(net, { 0, 1 });
        EXPECT_EQ(MenuAt(at), offNode);
        EXPECT_TRUE(Selected(net).empty());
        EXPECT_FALSE(m_pView->m_canvas.bHasSelection);
    }

    // A chosen item arrives as the command: Properties of the node right-clicked.
    Select(net, { 1 });
    // The menu choice and the dialog's answer are both queued before the click that sets them off.
    MenuScript::ChooseId(ID_EDIT_PROPERTIES);
    DialogScript::Expect("Node Configuration...", [](DialogScript& d) {
        // Position 1 holds MAC 11, so the dialog belongs to the node under the pointer.
        EXPECT_EQ(d.Text(IDC_ADDRESS), "11");
        d.Cancel();
    });
    Do(Input::Click, NodePoint(1), MouseButton::Right);
    EXPECT_EQ(MenuScript::Chosen().back(), static_cast<UINT>(ID_EDIT_PROPERTIES));
}

TEST_F(CanvasMenuTest, NoMenuInSlaveModeOrWithoutANetwork)
{
    CNetworkConfig& net = NewNetwork();
    Place(net, 0, 10);
    Select(net, { 0 });
    // In slave mode the click has to be ignored altogether. On empty canvas it would otherwise
    // clear the selection, so finding { 0 } afterwards shows that the table was not touched.
    net.m_nScannerMode = CNetworkConfig::Slave;
    Do(Input::Click, NodePoint(0), MouseButton::Right);
    Do(Input::Click, EmptyCanvas(), MouseButton::Right);
    EXPECT_EQ(Selected(net), std::vector<int> { 0 });
    g_selectedNetwork = -1;
    Do(Input::Click, NodePoint(0), MouseButton::Right);
    // Checked once at the end, which covers all three right clicks.
    EXPECT_TRUE(MenuScript::Shown().empty());
}

} // namespace
