// The Manual Address dialog as a user reaches it: "Manual allocation" checked in the Scanner Module Configuration
// dialog, ">" pressed, registers typed into the cells of its node list, OK or Cancel; and what the parent shows and
// keeps afterwards.
#include "afx/afx.h"

#include "resources/resource.h"
#include "scanner/ManualAddressDlg.h"
#include "scanner/ScannerModuleConfigDlg.h"
#include "support/DialogScript.h"
#include "support/Input.h"
#include "support/ListDump.h"
#include "support/MessageBoxScript.h"
#include "ScanNetwork.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace scantest;
using testsupport::DialogScript;
using testsupport::Input;
using testsupport::ListRows;
using testsupport::MessageBoxScript;

// DialogScript::Expect ties a handler to a dialog by its caption, so both strings must equal the
// titles the two dialogs really show.
constexpr const char* kParentCaption = "Scanner Module Configuration...";
constexpr const char* kCaption = "Manual Address";
constexpr int kIn = CNodeMapListCtrl::kInputColumn;
constexpr int kOut = CNodeMapListCtrl::kOutputColumn;

using Step = std::function<void(DialogScript&, CManualAddressDlg&)>;
using ParentStep = std::function<void(DialogScript&, CScannerModuleConfigDlg&)>;

// Each test builds a network with MakeNet, optionally places nodes with InScanList, then calls
// Run, which blocks until both dialogs are closed. Input sent in one step is checked in the next
// step, because each step is a separate DialogScript handler and the dialog handles the input in
// between. Byte offsets and D registers are tied by two bytes per register: with the small
// family's input start 1500, D1520 is byte (1520 - 1500) * 2 = 40. On the modular type five
// registers go to the master first, so D1505 is byte 0.
class ManualAddressDlgTest : public ::testing::Test {
protected:
    // Call this before InScanList and Run, which both dereference net. A test that goes through
    // several cases calls it again for each, which replaces the previous network.
    void MakeNet(int productCode, int model, const std::vector<NodeSpec>& slaves)
    {
        net = MakeDialogNetwork(productCode, model, slaves);
    }

    // Gives a node to a scanner before the dialogs open. The two starts are byte offsets into the
    // input and output tables, not register numbers. With owner kScanner the node appears in the
    // parent's Scan List; with another owner it is in use elsewhere, and the Manual Address dialog
    // does not offer it.
    void InScanList(BYTE mac, BYTE owner, int pollInStart, int pollOutStart)
    {
        CNodeConfig& node = net->m_nodes[mac];
        node.m_bInScanList = 1;
        node.m_nOwnerScanner = owner;
        node.m_nPollInStart = pollInStart;
        node.m_nPollOutStart = pollOutStart;
    }

    // The parent opens with Manual allocation remembered as checked; `before` runs in it first (its input taken),
    // then every available node is selected and ">" pressed; the steps run in the Manual Address dialog, the last
    // of them closing it; `after` runs in the parent, which is then closed with OK. Returns the parent's result.
    int Run(std::vector<Step> steps, ParentStep after = {}, ParentStep before = {})
    {
        // The parent is a member rather than a local so that its m_inScanList, m_entries and
        // m_committed can still be read after DoModal has returned. The next Run replaces it.
        parent = std::make_unique<CScannerModuleConfigDlg>();
        parent->m_pNetwork = net.get();
        parent->m_pRememberedManualAllocation = &remembered;
        FillFrom(*parent, *net);
        // The handler must be registered before DoModal, which does not return until the parent is
        // closed.
        DialogScript::Expect(kParentCaption, [this, steps, after, before](DialogScript& d) {
            if (before)
                before(d, *parent);
            DialogScript::Expect(kParentCaption, [this, steps, after](DialogScript& d2) {
                // The first step has to be waiting before the click, since the click is what opens
                // the Manual Address dialog.
                Chain(steps, 0, after);
                d2.Click(IDC_ADD_NODES);
            });
        });
        return static_cast<int>(parent->DoModal());
    }

    // Registers step i, and from inside its handler whatever comes next: step i + 1, or after the
    // last step the handler that reads and closes the parent. With three steps the Manual Address
    // dialog is therefore expected three times and the parent once. The steps vector must not be
    // empty, because steps[i] is read without a check.
    void Chain(std::vector<Step> steps, size_t i, ParentStep after)
    {
        DialogScript::Expect(kCaption, [this, steps, i, after](DialogScript& d) {
            // FromHandlePermanent gives back the C++ object that already belongs to the window, or
            // null, and makes no temporary wrapper. The steps can thus read the dialog's own
            // members.
            auto* dlg = dynamic_cast<CManualAddressDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
            // A fatal assertion in a lambda leaves the lambda and not the test: the step is
            // skipped and nothing further is registered.
            ASSERT_NE(dlg, nullptr);
            // The successor is registered before the step runs, because the step may close this
            // dialog and the next handler must be in place by then.
            if (i + 1 < steps.size()) {
                Chain(steps, i + 1, after);
            } else {
                DialogScript::Expect(kParentCaption, [this, after](DialogScript& p) {
                    // The rows are read before `after` and OK, while the parent's list window
                    // still exists; the tests compare the copy once Run has returned.
                    parentRows = ListRows(parent->m_listScan.GetSafeHwnd());
                    if (after)
                        after(p, *parent);
                    p.Ok();
                });
            }
            steps[i](d, *dlg);
        });
    }

    // A real double click on a cell, the text typed (or the cell's text deleted) and Enter.
    static void TypeCell(CManualAddressDlg& dl, int row, int column, const std::string& text, int key = VK_RETURN)
    {
        Input::DoubleClick(CellPoint(dl.m_listNodes, row, column));
        if (text.empty())
            Input::Key(VK_DELETE); // the edit opens with its text selected
        else
            Input::Text(text);
        if (key != 0)
            Input::Key(key);
    }

    // The centre of a cell, in the form the Input calls take. For column 0, LVIR_BOUNDS yields the
    // rectangle of the whole row, so the point would not be in the middle of that cell; the tests
    // here use kIn and kOut.
    static POINT CellPoint(CListCtrl& list, int row, int column)
    {
        CRect cell;
        list.GetSubItemRect(row, column, LVIR_BOUNDS, cell);
        return Input::At(list.GetSafeHwnd(), cell.CenterPoint().x, cell.CenterPoint().y);
    }

    static std::string Cell(CManualAddressDlg& dl, int row, int column)
    {
        return static_cast<LPCTSTR>(dl.m_listNodes.GetItemText(row, column));
    }

    // Adds up the committed flags of one table; a taken byte holds 1, so the sum is the number of
    // taken bytes. It works on the dialog's copy as well as the parent's, which lets a test
    // compare what was typed with what was handed over.
    static int Taken(const ScanListWorkingCopy& w, ScanTable table)
    {
        int n = 0;
        for (UINT b = 0; b < w.m_nTableSize[table]; ++b)
            n += w.m_committed[table][b];
        return n;
    }

    // The parent holds a raw pointer to this network. Members are destroyed in reverse order, so
    // net has to stay declared before parent.
    std::unique_ptr<CNetworkConfig> net;
    std::unique_ptr<CScannerModuleConfigDlg> parent;
    std::vector<std::string> parentRows; // the parent's Scan List once the Manual Address dialog has closed
    // The parent gets the address of this value; 1 makes it open with Manual allocation checked.
    int remembered = 1;
};

TEST_F(ManualAddressDlgTest, ItOpensWithTheNoteTheStoredFreeRangesAndTheNodesOfNoScanList)
{
    struct Case {
        const char* name;
        int product, model;
        const char* note;
        const char* inputRange;
        const char* outputRange;
    };
    // The ranges follow from the table sizes. Modular: 980 bytes are 490 registers, D1505 to
    // D1994, after the five of the master. Small family: 380 bytes are 190 registers, D1500 to
    // D1689, with none set aside.
    const Case cases[] = {
        { "modular", 66, 0,
            "The first five input and five output addresses have been occupied by the master. Available addresses "
            "are listed as below.",
            "D1505--D1994", "D2005--D2494" },
        { "small family", 64, 1, " Available addresses are listed as below.", "D1500--D1689", "D2000--D2189" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Four nodes for three situations: 4 belongs to this scanner, 6 to another one, 3 and 8 to
        // none. Node 8 has no connection and no bytes, and is still listed.
        MakeNet(c.product, c.model,
            { { 3, 1, 0, 0, 2, 2, 0, 0, 0 }, { 4, 1, 0, 0, 2, 2, 0, 0, 0 }, { 6, 1, 0, 0, 2, 2, 0, 0, 0 },
                { 8, 0, 0, 0, 0, 0, 0, 0, 0 } });
        InScanList(4, kScanner, 0, 0);
        InScanList(6, 9, 0, 0); // another scanner's
        Run(
            { [&](DialogScript& d, CManualAddressDlg& dl) {
                EXPECT_EQ(d.Text(IDC_AVAILABILITY_NOTE), c.note);
                EXPECT_EQ(d.Text(IDC_FREE_INPUT_RANGE), c.inputRange);
                EXPECT_EQ(d.Text(IDC_FREE_OUTPUT_RANGE), c.outputRange);
                EXPECT_EQ(ListRows(dl.m_listNodes.GetSafeHwnd()),
                    (std::vector<std::string> { "  03 | Node3 |  | ", "  08 | Node8 |  | " }));
                EXPECT_EQ(testsupport::ListColumns(dl.m_listNodes.GetSafeHwnd()),
                    (std::vector<std::string> { "Node Address:70:left", "Node Name:150:left", "Input Address:170:left",
                        "Output Address:170:left" }));
                EXPECT_EQ(dl.m_listNodes.GetExtendedStyle(), LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
                d.Cancel();
            } },
            {},
            // The parent's start edits are not the network's until its OK.
            [&](DialogScript& d, CScannerModuleConfigDlg&) {
                // If the dialog took its ranges from the parent's edits, the modular case would
                // show registers above 3000 and 4000 instead of D1505 and D2005.
                if (c.product == 66) {
                    d.Type(IDC_START_INPUT, "3000");
                    d.Type(IDC_START_OUTPUT, "4000");
                }
            });
    }
}

TEST_F(ManualAddressDlgTest, TypedRegistersAreReadWithoutTheirDsAndAnythingElseIsAWrongFormat)
{
    struct Case {
        const char* typed;
        const char* cell; // what the cell shows afterwards, D1510 having been entered first
        UINT box;         // 0: none
        int taken;        // input bytes taken
    };
    // D15D20 shows that every D is dropped, not just a leading one. 2147483647 is the largest int,
    // so it is read as a number and fails on the range; one more cannot be read and is a wrong
    // format. D1510 typed over itself is accepted, so a node's own bytes do not block it. A lone D
    // leaves no digits and clears the cell.
    const Case cases[] = {
        { "d1520", "D1520--D1521", 0, 4 },
        { "D1520", "D1520--D1521", 0, 4 },
        { "1520", "D1520--D1521", 0, 4 },
        { "D15D20", "D1520--D1521", 0, 4 },
        { "d1510", "D1510--D1511", 0, 4 },
        { "D12a", "D1510--D1511", IDS_ADDRESS_FORMAT, 4 },
        { "99999999999", "D1510--D1511", IDS_ADDRESS_FORMAT, 4 },
        { "D2147483648", "D1510--D1511", IDS_ADDRESS_FORMAT, 4 },
        { "D 1520", "D1510--D1511", IDS_ADDRESS_FORMAT, 4 },
        { "-1520", "D1510--D1511", IDS_ADDRESS_FORMAT, 4 },
        { "\xEF\xBC\xA4\xEF\xBC\x91\xEF\xBC\x95", "D1510--D1511", IDS_ADDRESS_FORMAT, 4 }, // full-width
        { "D2147483647", "D1510--D1511", IDS_ADDRESS_OUT_OF_SCOPE, 4 },
        { "D1499", "D1510--D1511", IDS_ADDRESS_OUT_OF_SCOPE, 4 },
        { "D", "", 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        MakeNet(64, 1, { { 2, 1, 0, 0, 4, 2, 0, 0, 0 } });
        if (c.box != 0)
            MessageBoxScript::Expect(c.box);
        // The expected first byte, derived from the expected cell: (1520 - 1500) * 2 = 40 for
        // D1520, (1510 - 1500) * 2 = 20 for the D1510 that stays when the entry is refused.
        const int start = std::string(c.cell).find("1520") != std::string::npos ? 40 : 20;
        Run({ [](DialogScript&, CManualAddressDlg& dl) { TypeCell(dl, 0, kIn, "D1510"); },
            [&](DialogScript&, CManualAddressDlg& dl) { TypeCell(dl, 0, kIn, c.typed); },
            [&](DialogScript& d, CManualAddressDlg& dl) {
                EXPECT_EQ(Cell(dl, 0, kIn), c.cell);
                // Node 2 has four Poll input bytes. A count of 8 would mean that the old range was
                // not released when the address changed.
                EXPECT_EQ(Taken(dl, kInputTable), c.taken);
                EXPECT_FALSE(dl.m_listNodes.IsEditOpen());
                if (c.taken != 0) {
                    EXPECT_EQ(dl.m_entries[2].nPollInStart, start);
                    // The last of the four bytes, so the whole length is marked and not just the
                    // first register.
                    EXPECT_EQ(dl.m_committed[kInputTable][start + 3], 1);
                }
                d.Cancel();
            } });
    }
}

TEST_F(ManualAddressDlgTest, ARegisterIsRefusedWhereTheBytesAreTakenOrBelongToTheMaster)
{
    // Small family, start 1500: the range ends at the register of its last byte.
    MakeNet(64, 1,
        { { 1, 1, 0, 0, 4, 0, 0, 0, 0 }, { 2, 1, 0, 0, 4, 0, 0, 0, 0 }, { 3, 1, 0, 0, 3, 0, 0, 0, 0 },
            { 5, 1, 0, 0, 1, 0, 0, 0, 0 }, { 7, 1, 0, 0, 0, 2, 0, 0, 0 } });
    // The first box is for node 2, typed onto the bytes node 1 holds.
    MessageBoxScript::Expect(IDS_ADDRESS_OUT_OF_SCOPE);
    MessageBoxScript::Expect(IDS_ADDRESS_OUT_OF_SCOPE); // node 7 has no Poll input
    Run({ [](DialogScript&, CManualAddressDlg& dl) { TypeCell(dl, 0, kIn, "D1500"); },
        [](DialogScript&, CManualAddressDlg& dl) {
            EXPECT_EQ(Cell(dl, 0, kIn), "D1500--D1501");
            TypeCell(dl, 1, kIn, "D1500");
        },
        [](DialogScript&, CManualAddressDlg& dl) {
            EXPECT_EQ(Cell(dl, 1, kIn), "");
            // The list keeps the typed address apart from the cell's text, and a refused one must
            // be gone from both.
            EXPECT_TRUE(dl.m_listNodes.RowAddresses(1).strInput.IsEmpty());
            TypeCell(dl, 2, kIn, "D1502");
        },
        [](DialogScript&, CManualAddressDlg& dl) {
            // Three bytes from D1502 are bytes 4 to 6. Byte 6 lies in D1503, which is therefore
            // the end of the range although half of it is unused.
            EXPECT_EQ(Cell(dl, 2, kIn), "D1502--D1503");
            TypeCell(dl, 3, kIn, "D1504");
        },
        [](DialogScript&, CManualAddressDlg& dl) {
            // A single byte begins and ends in the same register, so both ends of the range are
            // equal.
            EXPECT_EQ(Cell(dl, 3, kIn), "D1504--D1504");
            TypeCell(dl, 4, kIn, "D1510");
        },
        [](DialogScript& d, CManualAddressDlg& dl) {
            EXPECT_EQ(Cell(dl, 4, kIn), "");
            d.Cancel();
        } });

    // Modular, start 1500: the master holds D1500-D1504.
    MakeNet(66, 0, { { 1, 1, 0, 0, 4, 0, 0, 0, 0 } });
    MessageBoxScript::Expect(IDS_ADDRESS_OUT_OF_SCOPE);
    Run({ [](DialogScript&, CManualAddressDlg& dl) { TypeCell(dl, 0, kIn, "D1504"); },
        [](DialogScript&, CManualAddressDlg& dl) {
            EXPECT_EQ(Cell(dl, 0, kIn), "");
            TypeCell(dl, 0, kIn, "D1505");
        },
        [](DialogScript& d, CManualAddressDlg& dl) {
            EXPECT_EQ(Cell(dl, 0, kIn), "D1505--D1506");
            // Byte 0 belongs to D1505 here, not to D1500: offsets count from the first register
            // after the master's five.
            EXPECT_EQ(dl.m_entries[1].nPollInStart, 0);
            d.Cancel();
        } });
}

TEST_F(ManualAddressDlgTest, AChangedAddressThatIsRefusedKeepsTheOldRangeAndAClearedOneFreesItsBytesAtOnce)
{
    MakeNet(64, 1, { { 1, 1, 0, 0, 4, 2, 0, 0, 0 }, { 2, 1, 0, 0, 4, 2, 0, 0, 0 } });
    MessageBoxScript::Expect(IDS_ADDRESS_OUT_OF_SCOPE);
    const int result = Run({
        [](DialogScript&, CManualAddressDlg& dl) { TypeCell(dl, 0, kIn, "D1500"); },
        [](DialogScript&, CManualAddressDlg& dl) { TypeCell(dl, 1, kIn, "D1502"); },
        [](DialogScript&, CManualAddressDlg& dl) { TypeCell(dl, 0, kIn, "D1503"); }, // on node 2's bytes
        [](DialogScript&, CManualAddressDlg& dl) {
            EXPECT_EQ(Cell(dl, 0, kIn), "D1500--D1501");
            EXPECT_STREQ(dl.m_listNodes.RowAddresses(0).strInput, "D1500");
            EXPECT_EQ(dl.m_entries[1].nPollInStart, 0);
            // Four bytes for each node: the refused move released nothing of node 1's old range
            // and marked nothing new.
            EXPECT_EQ(Taken(dl, kInputTable), 8);
            TypeCell(dl, 0, kIn, ""); // cleared
        },
        [](DialogScript&, CManualAddressDlg& dl) {
            EXPECT_EQ(Cell(dl, 0, kIn), "");
            EXPECT_EQ(Taken(dl, kInputTable), 4);
            // This works only if clearing node 1 released bytes 0 to 3 immediately and not at OK.
            // Node 2 also has to give up bytes 4 to 7, which the count of 4 in the next step
            // confirms.
            TypeCell(dl, 1, kIn, "D1500"); // node 2 moves onto the freed bytes
        },
        [](DialogScript&, CManualAddressDlg& dl) {
            EXPECT_EQ(Cell(dl, 1, kIn), "D1500--D1501");
            EXPECT_EQ(Taken(dl, kInputTable), 4);
            TypeCell(dl, 0, kOut, "D2000");
        },
        [](DialogScript&, CManualAddressDlg& dl) { TypeCell(dl, 0, kOut, "D"); }, // both of node 1's cells empty
        [](DialogScript& d, CManualAddressDlg& dl) {
            EXPECT_EQ(Taken(dl, kOutputTable), 0);
            d.Ok();
        },
    });
    EXPECT_EQ(result, IDOK);
    // Node 1 ends with both cells empty and is not handed over. Node 2 goes across with an input
    // address alone; its output is placed at OK.
    EXPECT_EQ(parentRows, (std::vector<std::string> { "  02 | Node2" }));
    EXPECT_EQ(parent->m_inScanList[1], 0);
    EXPECT_EQ(parent->m_inScanList[2], 1);
}

TEST_F(ManualAddressDlgTest, OkCommitsAnOpenEditFirstAndThenHandsTheNodesToTheParent)
{
    MakeNet(66, 0, { { 1, 1, 0, 0, 4, 2, 0, 0, 0 }, { 2, 1, 0, 0, 2, 4, 0, 0, 0 }, { 3, 1, 0, 0, 2, 2, 0, 0, 0 } });
    const int result = Run(
        {
            [](DialogScript&, CManualAddressDlg& dl) { TypeCell(dl, 0, kIn, "D1505"); },
            [](DialogScript&, CManualAddressDlg& dl) { TypeCell(dl, 0, kOut, "D2010"); },
            [](DialogScript&, CManualAddressDlg& dl) { TypeCell(dl, 1, kOut, "d2005", 0); }, // left open
            [](DialogScript& d, CManualAddressDlg& dl) {
                EXPECT_TRUE(dl.m_listNodes.IsEditOpen());
                // This OK is used up by committing the open edit and leaves the dialog on the
                // screen, hence the further step with a second OK.
                d.Ok();
            },
            [](DialogScript& d, CManualAddressDlg& dl) {
                EXPECT_FALSE(dl.m_listNodes.IsEditOpen());
                EXPECT_EQ(Cell(dl, 1, kOut), "D2005--D2006");
                d.Ok();
            },
        },
        [](DialogScript&, CScannerModuleConfigDlg& p) {
            // No address was typed for node 3, so OK leaves it among the available nodes.
            EXPECT_EQ(ListRows(p.m_listAvailable.GetSafeHwnd()), (std::vector<std::string> { "  03 | Node3" }));
            // The parent's lists have one row per byte. D1505 with four bytes fills rows 0 to 3,
            // so node 2's untyped input begins at row 4.
            EXPECT_STREQ(p.m_listInput.GetItemText(0, 1), "[Poll]01-Node1");
            EXPECT_STREQ(p.m_listInput.GetItemText(3, 1), "[Poll]01-Node1");
            EXPECT_STREQ(p.m_listInput.GetItemText(4, 1), "[Poll]02-Node2"); // placed by first fit at OK
            EXPECT_STREQ(p.m_listOutput.GetItemText(0, 1), "[Poll]02-Node2");
            EXPECT_STREQ(p.m_listOutput.GetItemText(3, 1), "[Poll]02-Node2");
            // Rows 9 and 12 enclose node 1's two output bytes at 10 and 11, from (2010 - 2005) * 2
            // = 10; both must stay empty.
            EXPECT_STREQ(p.m_listOutput.GetItemText(9, 1), "");
            EXPECT_STREQ(p.m_listOutput.GetItemText(10, 1), "[Poll]01-Node1");
            EXPECT_STREQ(p.m_listOutput.GetItemText(11, 1), "[Poll]01-Node1");
            EXPECT_STREQ(p.m_listOutput.GetItemText(12, 1), "");
        });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(parentRows, (std::vector<std::string> { "  01 | Node1", "  02 | Node2" }));
    for (BYTE n : { 1, 2 }) {
        EXPECT_EQ(parent->m_inScanList[n], 1);
        EXPECT_EQ(parent->m_entries[n].nOwnerScanner, kScanner);
    }
    EXPECT_EQ(parent->m_entries[1].nPollInStart, 0);
    EXPECT_EQ(parent->m_entries[1].nPollOutStart, 10);
    EXPECT_EQ(parent->m_entries[2].nPollInStart, 4);
    EXPECT_EQ(parent->m_entries[2].nPollOutStart, 0);
    // Input is 4 + 2 bytes and output 2 + 4, typed and automatically placed ranges together.
    EXPECT_EQ(Taken(*parent, kInputTable), 6);
    EXPECT_EQ(Taken(*parent, kOutputTable), 6);
}

TEST_F(ManualAddressDlgTest, CancelAndTheCloseBoxLeaveTheParentAsItWas)
{
    for (const bool closeBox : { false, true }) {
        SCOPED_TRACE(closeBox ? "close box" : "Cancel");
        MakeNet(64, 1, { { 1, 1, 0, 0, 4, 2, 0, 0, 0 }, { 2, 1, 0, 0, 2, 2, 0, 0, 0 } });
        // Node 2 is in the scan list from the start, with two input and two output bytes. These
        // must be all the parent holds afterwards.
        InScanList(2, kScanner, 0, 0);
        Run(
            { [](DialogScript&, CManualAddressDlg& dl) { TypeCell(dl, 0, kIn, "D1502"); },
                [](DialogScript&, CManualAddressDlg& dl) { TypeCell(dl, 0, kOut, "D2010", 0); },
                [closeBox](DialogScript& d, CManualAddressDlg&) {
                    closeBox ? d.Key("Alt+F4") : d.Cancel();
                } },
            [](DialogScript&, CScannerModuleConfigDlg& p) {
                EXPECT_EQ(ListRows(p.m_listAvailable.GetSafeHwnd()), (std::vector<std::string> { "  01 | Node1" }));
                EXPECT_STREQ(p.m_listInput.GetItemText(2, 1), "");
            });
        EXPECT_EQ(parentRows, (std::vector<std::string> { "  02 | Node2" }));
        EXPECT_EQ(parent->m_inScanList[1], 0);
        EXPECT_EQ(Taken(*parent, kInputTable), 2);
        EXPECT_EQ(Taken(*parent, kOutputTable), 2);
        // D1502 would be byte (1502 - 1500) * 2 = 4, so 0 shows that the start was not carried
        // over.
        EXPECT_EQ(parent->m_entries[1].nPollInStart, 0);
    }
}

TEST_F(ManualAddressDlgTest, ConnectionsWithoutATypedAddressArePlacedByFirstFitAtOkOrOkIsRefused)
{
    // Node 1: 4/2 Poll bytes and 1 Strobe byte, only its input typed. Node 2's output holds bytes 0-1.
    MakeNet(66, 0, { { 1, 1, 1, 0, 4, 2, 1, 0, 0 }, { 2, 1, 0, 0, 0, 2, 0, 0, 0 } });
    Run({ [](DialogScript&, CManualAddressDlg& dl) { TypeCell(dl, 0, kIn, "D1505"); },
            [](DialogScript&, CManualAddressDlg& dl) { TypeCell(dl, 1, kOut, "D2005"); },
            [](DialogScript& d, CManualAddressDlg&) { d.Ok(); } },
        [](DialogScript&, CScannerModuleConfigDlg& p) {
            EXPECT_STREQ(p.m_listOutput.GetItemText(2, 1), "[Poll]01-Node1");
            EXPECT_STREQ(p.m_listOutput.GetItemText(3, 1), "[Poll]01-Node1");
            EXPECT_STREQ(p.m_listInput.GetItemText(4, 1), "[Strobe]01-Node1");
        });
    EXPECT_EQ(parentRows, (std::vector<std::string> { "  01 | Node1", "  02 | Node2" }));
    EXPECT_EQ(parent->m_entries[1].nPollInStart, 0);
    // Node 2's typed D2005 takes output bytes 0 and 1, which leaves byte 2 as the first place for
    // node 1's two bytes.
    EXPECT_EQ(parent->m_entries[1].nPollOutStart, 2);  // the lowest free even byte
    EXPECT_EQ(parent->m_entries[1].nStrobeInStart, 4); // after its Poll input
    EXPECT_EQ(Taken(*parent, kOutputTable), 4);
    // Four Poll bytes and one Strobe byte, all of node 1; node 2 has no input.
    EXPECT_EQ(Taken(*parent, kInputTable), 5);

    // The same node with a full output table: OK says so and stays; the parent gets nothing.
    MakeNet(66, 0, { { 1, 1, 1, 0, 4, 2, 1, 0, 0 }, { 2, 1, 0, 0, 0, 980, 0, 0, 0 } });
    InScanList(2, kScanner, 0, 0);
    MessageBoxScript::Expect(IDS_OUTPUT_TABLE_FULL);
    Run({ [](DialogScript&, CManualAddressDlg& dl) { TypeCell(dl, 0, kIn, "D1505"); },
            [](DialogScript& d, CManualAddressDlg&) { d.Ok(); },
            [](DialogScript& d, CManualAddressDlg& dl) {
                // The refusal is for the node as a whole: it is not entered in the dialog's own
                // scan list with just its input placed.
                EXPECT_EQ(dl.m_inScanList[1], 0);
                EXPECT_EQ(Cell(dl, 0, kIn), "D1505--D1506"); // still open, the address still there
                d.Cancel();
            } },
        [](DialogScript&, CScannerModuleConfigDlg& p) {
            EXPECT_EQ(ListRows(p.m_listAvailable.GetSafeHwnd()), (std::vector<std::string> { "  01 | Node1" }));
            EXPECT_STREQ(p.m_listInput.GetItemText(0, 1), "");
        });
    EXPECT_EQ(parentRows, (std::vector<std::string> { "  02 | Node2" }));
    EXPECT_EQ(parent->m_inScanList[1], 0);
    // Node 2 has no input bytes, so a count above 0 could only come from node 1.
    EXPECT_EQ(Taken(*parent, kInputTable), 0);
}

TEST_F(ManualAddressDlgTest, EnterAndTabCommitTheEditAndKeepTheFocusInTheList)
{
    struct Case {
        int key;
        const char* typed;
        const char* cell;
        UINT box; // a box of the commit gives the focus back to the list too
    };
    // Two bytes at D2004 fill one register, so both ends of the range are the same. D1999 lies
    // just below the first output register, D2000.
    const Case cases[] = {
        { VK_RETURN, "D2004", "D2004--D2004", 0 },
        { VK_TAB, "D2004", "D2004--D2004", 0 },
        { VK_RETURN, "D20x4", "", IDS_ADDRESS_FORMAT },
        { VK_TAB, "D1999", "", IDS_ADDRESS_OUT_OF_SCOPE },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key == VK_RETURN ? "Enter " : "Tab ") + c.typed);
        MakeNet(64, 1, { { 1, 1, 0, 0, 4, 2, 0, 0, 0 } });
        if (c.box != 0)
            MessageBoxScript::Expect(c.box);
        Run({ [&](DialogScript&, CManualAddressDlg& dl) { TypeCell(dl, 0, kOut, c.typed, c.key); },
            [&](DialogScript& d, CManualAddressDlg& dl) {
                EXPECT_FALSE(dl.m_listNodes.IsEditOpen());
                EXPECT_EQ(Cell(dl, 0, kOut), c.cell);
                // In a dialog, Enter normally presses the default button and Tab moves to the next
                // control. Here both must end the edit and nothing more, so that the user can go
                // on in the list.
                EXPECT_EQ(d.Focus(), IDC_NODE_MAP_LIST);
                d.Cancel();
            } });
    }
}

TEST_F(ManualAddressDlgTest, AWrongEntryLeftByAClickOnOkIsReportedOnceAndCancelReportsNone)
{
    MakeNet(64, 1, { { 1, 1, 0, 0, 4, 2, 0, 0, 0 } });
    // One box is expected for the whole test, although two wrong entries are typed.
    MessageBoxScript::Expect(IDS_ADDRESS_FORMAT);
    Run({ [](DialogScript&, CManualAddressDlg& dl) { TypeCell(dl, 0, kIn, "D12a", 0); },
        [](DialogScript& d, CManualAddressDlg&) { d.Ok(); }, // the focus loss commits: one box
        [](DialogScript&, CManualAddressDlg& dl) {
            // A commit can be set off both by the edit losing the focus and by OK itself; the
            // count shows that the same entry is not reported twice. That this step runs at all
            // shows that the dialog stayed open.
            EXPECT_EQ(MessageBoxScript::Shown().size(), 1u);
            EXPECT_EQ(Cell(dl, 0, kIn), "");
            TypeCell(dl, 0, kIn, "D12b", 0);
        },
        [](DialogScript& d, CManualAddressDlg&) { d.Key("Escape"); } }); // nothing is committed on the way out
    EXPECT_EQ(MessageBoxScript::Shown().size(), 1u);
    EXPECT_EQ(parentRows, std::vector<std::string> {});
}

} // namespace
