// The Scanner Module Configuration dialog as a user works it: the tables it opens with, nodes moved by buttons and
// double clicks, a Scan List click, Ctrl+A, the Manual allocation box kept between openings, and the start edits'
// data exchange.
#include "afx/afx.h"

#include "model/HostLaunchInfo.h"
#include "resources/resource.h"
#include "scanner/ScannerModuleConfigDlg.h"
#include "support/DialogScript.h"
#include "support/Input.h"
#include "support/ListDump.h"
#include "support/MessageBoxScript.h"
#include "ScanNetwork.h"

#include <gtest/gtest.h>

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

// Runs the real modal dialog against a network held in memory and drives it with scripted clicks,
// keys and typing. Each test builds a network, then hands a list of steps to one modal run; a step
// checks what the previous step's input did and then gives input of its own. The scripts are tied
// to the dialog by this caption. The fixture keeps the network, the dialog and the remembered box
// state alive after the run, so results can be read once the dialog has closed.
constexpr const char* kCaption = "Scanner Module Configuration...";

class ScannerModuleConfigDlgTest : public ::testing::Test {
protected:
    // The launch flag is global to the process, so a test that sets it would otherwise change
    // which controls later tests find enabled. TearDown also runs after a failed assertion.
    void TearDown() override { HostLaunchInfo.launchedByHost = 0; }

    // A network with the scanner of this product code and model, the slaves given, starts 1500 and 2000.
    void MakeNet(int productCode, int model, const std::vector<NodeSpec>& slaves = {})
    {
        // The slot is set to 3 for every scanner because the unit box shows it differently by
        // family: 3 for the modular scanner, 4 for the small one.
        net = MakeDialogNetwork(productCode, model, slaves);
        net->m_nSlot = 3;
    }

    // One modal run: the dialog filled as the view fills it, each step a script of its own after the input of
    // the one before has been taken.
    int Run(std::vector<std::function<void(DialogScript&, CScannerModuleConfigDlg&)>> steps)
    {
        // A new dialog for each run, so only what goes through the network or the remembered flag
        // carries over. The dialog gets plain pointers to both; the fixture owns them. At least
        // one step is required, since step 0 is indexed without a check.
        dlg = std::make_unique<CScannerModuleConfigDlg>();
        dlg->m_pNetwork = net.get();
        dlg->m_pRememberedManualAllocation = &remembered;
        dlg->m_nScannerSlot = net->m_nSlot;
        FillFrom(*dlg, *net);
        Chain(std::move(steps), 0);
        return static_cast<int>(dlg->DoModal());
    }

    // Registers step i and, when that step starts, registers step i + 1 before running its body.
    // The next expectation therefore already stands when the input given by this step is handled.
    // The lambda holds its own copy of the steps because the parameter is gone once Chain returns.
    void Chain(std::vector<std::function<void(DialogScript&, CScannerModuleConfigDlg&)>> steps, size_t i)
    {
        DialogScript::Expect(kCaption, [this, steps, i](DialogScript& d) {
            if (i + 1 < steps.size())
                Chain(steps, i + 1);
            steps[i](d, *dlg);
        });
    }

    // A real click (or double click) on a row of a list.
    static void ClickRow(CListCtrl& list, int row, bool twice = false)
    {
        // The point is 20 pixels in from the left edge and halfway down the row, inside the
        // 70-pixel first column of the Scan List. The row has to be in view for the click to land
        // on it; the tests here click row 0.
        CRect rc;
        list.GetItemRect(row, &rc, LVIR_BOUNDS);
        const POINT at = Input::At(list.GetSafeHwnd(), rc.left + 20, rc.CenterPoint().y);
        twice ? Input::DoubleClick(at) : Input::Click(at);
    }

    static std::vector<std::string> Rows(CListCtrl& list) { return ListRows(list.GetSafeHwnd()); }

    std::unique_ptr<CNetworkConfig> net;
    std::unique_ptr<CScannerModuleConfigDlg> dlg;
    // Stands for the caller's memory of the Manual allocation box. It lives in the fixture, so it
    // survives from one Run to the next within a test and starts at 0 in each test.
    int remembered = 0;
};

TEST_F(ScannerModuleConfigDlgTest, TheTablesAndControlsFollowTheScannerAndTheLaunch)
{
    struct Case {
        const char* name;
        int product, model, device;
        bool host;
        int rows;
        const char* firstInput;
        const char* firstOutput;
        bool startsEnabled, combosEnabled;
        const char* unit;
    };
    // The modular table starts five registers after the start value (1500 gives D1505), the small
    // family's at the start itself (D1500). A host launch locks only the start edits, the small
    // family locks the type combos too, and a device of -1 drops the letter from the labels.
    const Case cases[] = {
        { "modular", 66, 0, 0, false, 980, "D1505_H", "D2005_H", true, true, "3" },
        { "small family", 64, 1, -1, false, 380, "D1500_H", "D2000_H", false, false, "4" },
        { "host launch", 66, 0, 0, true, 980, "D1505_H", "D2005_H", false, true, "3" },
        { "no register type", 66, 0, -1, false, 980, "1505_H", "2005_H", true, true, "3" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeNet(c.product, c.model);
        // The network keeps a register type as a byte: no selection is stored as 255.
        net->m_nSlaveOutDevice = static_cast<BYTE>(c.device);
        // The cast turns -1 into 255, which is what the working copy then receives for the small
        // family and for the case with no register type.
        net->m_nSlaveInDevice = static_cast<BYTE>(c.device);
        HostLaunchInfo.launchedByHost = c.host ? 1 : 0;
        Run({ [&](DialogScript& d, CScannerModuleConfigDlg& dl) {
            for (CListCtrl* list : { &dl.m_listInput, &dl.m_listOutput })
                EXPECT_EQ(list->GetItemCount(), c.rows);
            EXPECT_EQ(Rows(dl.m_listInput)[0], std::string("  ") + c.firstInput + " | ");
            const CString first(c.firstInput);
            // Rows 0 and 1 are the two halves of one register: the expected text drops the last
            // letter of D1505_H and puts L in its place, giving D1505_L.
            EXPECT_EQ(dl.m_listInput.GetItemText(1, 0), first.Left(first.GetLength() - 1) + "L");
            EXPECT_STREQ(dl.m_listOutput.GetItemText(0, 0), c.firstOutput);
            EXPECT_EQ(d.Enabled(IDC_START_INPUT), c.startsEnabled);
            EXPECT_EQ(d.Enabled(IDC_START_OUTPUT), c.startsEnabled);
            EXPECT_EQ(d.Enabled(IDC_START_INPUT_TYPE), c.combosEnabled);
            EXPECT_EQ(d.Enabled(IDC_START_OUTPUT_TYPE), c.combosEnabled);
            EXPECT_FALSE(d.Enabled(IDC_UNIT_ID_SPIN));
            EXPECT_EQ(d.Text(IDC_UNIT_ID), c.unit);
            EXPECT_EQ(d.Text(IDC_START_INPUT), "1500");
            EXPECT_EQ(d.Text(IDC_START_OUTPUT), "2000");
            EXPECT_EQ(testsupport::ListColumns(dl.m_listInput.GetSafeHwnd()),
                      (std::vector<std::string> { "Register:70:left", "Device Image:190:left" }));
            EXPECT_EQ(testsupport::ListColumns(dl.m_listScan.GetSafeHwnd()),
                      (std::vector<std::string> { "Node Address:70:left", "Node Name:170:left" }));
            for (CListCtrl* list : { &dl.m_listAvailable, &dl.m_listScan, &dl.m_listInput, &dl.m_listOutput })
                EXPECT_EQ(list->GetExtendedStyle(), LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_FLATSB);
            EXPECT_EQ(dl.m_listInput.m_nStripeMode, 2);
            EXPECT_EQ(dl.m_listScan.m_nStripeMode, 0);
            d.Cancel();
        } });
        // The small family came in with 255 in both device members. They must read 0 after the run
        // even though the dialog was cancelled, so the change does not depend on OK.
        if (c.product != 66) {
            EXPECT_EQ(dlg->m_nOutDevice, 0);
            EXPECT_EQ(dlg->m_nInDevice, 0);
        }
    }
}

TEST_F(ScannerModuleConfigDlgTest, NodesMoveByButtonsAndDoubleClicksAndTheTablesShowThem)
{
    // Sizes chosen against the 980 input rows: node 3 takes 4 and node 7 takes 2, leaving 974, so
    // the 979 of node 9 no longer fit although they would in an empty table.
    MakeNet(66, 0, { { 3, 1, 0, 0, 4, 2, 0, 0, 0 }, { 7, 1, 0, 0, 2, 0, 0, 0, 0 }, { 9, 1, 0, 0, 979, 0, 0, 0, 0 } });
    MessageBoxScript::Expect(IDS_INPUT_TABLE_FULL);
    const int result = Run({
        [](DialogScript&, CScannerModuleConfigDlg& dl) {
            EXPECT_EQ(Rows(dl.m_listAvailable),
                      (std::vector<std::string> { "  03 | Node3", "  07 | Node7", "  09 | Node9" }));
            ClickRow(dl.m_listAvailable, 0);
        },
        [](DialogScript& d, CScannerModuleConfigDlg&) { d.Click(IDC_ADD_NODES); },
        [](DialogScript&, CScannerModuleConfigDlg& dl) {
            EXPECT_EQ(Rows(dl.m_listScan), (std::vector<std::string> { "  03 | Node3" }));
            EXPECT_STREQ(dl.m_listInput.GetItemText(3, 1), "[Poll]03-Node3");
            // Node 3 has 4 input bytes, so rows 0 to 3 carry its label and row 4 is the first free
            // one.
            EXPECT_STREQ(dl.m_listInput.GetItemText(4, 1), "");
            EXPECT_STREQ(dl.m_listOutput.GetItemText(1, 1), "[Poll]03-Node3");
            // Row 0 is node 7 now, because node 3 has left the Available list.
            ClickRow(dl.m_listAvailable, 0, true); // node 7 by a double click
        },
        [](DialogScript&, CScannerModuleConfigDlg& dl) {
            // Node 7 was placed straight after node 3, at the first free row.
            EXPECT_STREQ(dl.m_listInput.GetItemText(4, 1), "[Poll]07-Node7");
            ClickRow(dl.m_listAvailable, 0, true); // node 9 does not fit: the box, and it stays
        },
        [](DialogScript&, CScannerModuleConfigDlg& dl) {
            EXPECT_EQ(Rows(dl.m_listAvailable).size(), 1u);
            EXPECT_STREQ(dl.m_listAvailable.GetItemText(0, 0), "09");
            ClickRow(dl.m_listScan, 0, true); // node 3 back by a double click
        },
        [](DialogScript&, CScannerModuleConfigDlg& dl) {
            // Removing node 3 empties its rows but does not move node 7 up; its start is still 4
            // at the end of the test.
            EXPECT_STREQ(dl.m_listInput.GetItemText(0, 1), "");
            EXPECT_STREQ(dl.m_listScan.GetItemText(0, 0), "07");
            // Selecting the row and pressing the button are separate steps, so the click has been
            // handled before Remove reads the selection.
            ClickRow(dl.m_listScan, 0);
        },
        [](DialogScript& d, CScannerModuleConfigDlg&) { d.Click(IDC_REMOVE_NODES); },
        [](DialogScript& d, CScannerModuleConfigDlg& dl) {
            EXPECT_EQ(dl.m_listScan.GetItemCount(), 0);
            EXPECT_EQ(Rows(dl.m_listAvailable).size(), 3u);
            d.Ok();
        },
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg->m_inScanList[3], 0);
    EXPECT_EQ(dlg->m_inScanList[7], 0);
    EXPECT_EQ(dlg->m_entries[7].nPollInStart, 4); // starts stay after a Remove
}

// The dialog fills its four lists with drawing off and turns it back on at the end: each list opens with every row
// under its vertical scroll bar, at the top, and with its last row reachable by scrolling.
TEST_F(ScannerModuleConfigDlgTest, EveryListOpensWithAScrollBarOverAllItsRows)
{
    std::vector<NodeSpec> slaves;
    for (BYTE mac = 1; mac <= 36; ++mac)
        slaves.push_back({ mac, 1, 0, 0, 2, 2, 0, 0, 0 });
    MakeNet(66, 0, slaves);
    for (BYTE mac = 1; mac <= 20; ++mac) {
        CNodeConfig& node = net->m_nodes[mac];
        node.m_bInScanList = 1;
        node.m_nOwnerScanner = kScanner;
        // Two bytes per node, laid end to end: node 1 has rows 0 and 1, node 20 has rows 38 and
        // 39. That is why row 39 is checked for Node20 below.
        node.m_nPollInStart = node.m_nPollOutStart = 2 * (mac - 1);
    }
    Run({ [](DialogScript& d, CScannerModuleConfigDlg& dl) {
        struct Case {
            const char* name;
            CListCtrl& list;
            int rows;
        };
        const Case cases[] = { { "scan list", dl.m_listScan, 20 }, { "available", dl.m_listAvailable, 16 },
            { "input table", dl.m_listInput, 980 }, { "output table", dl.m_listOutput, 980 } };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            ASSERT_EQ(c.list.GetItemCount(), c.rows);
            SCROLLINFO info {};
            info.cbSize = sizeof info;
            info.fMask = SIF_ALL;
            ASSERT_TRUE(c.list.GetScrollInfo(SB_VERT, &info));
            EXPECT_EQ(info.nMin, 0);
            EXPECT_EQ(info.nMax, c.rows - 1);
            EXPECT_GE(info.nPage, static_cast<UINT>(c.list.GetCountPerPage())); // a part row counts
            // A page smaller than the row count means there is something to scroll.
            EXPECT_LT(info.nPage, static_cast<UINT>(c.rows));
            EXPECT_EQ(info.nPos, 0);
            EXPECT_EQ(c.list.GetTopIndex(), 0);
            // FALSE asks for the whole last row, not a part of it, so the top index must come out
            // as the row count less the full rows per page.
            c.list.EnsureVisible(c.rows - 1, FALSE);
            EXPECT_EQ(c.list.GetTopIndex(), c.rows - c.list.GetCountPerPage());
            EXPECT_EQ(c.list.GetScrollPos(SB_VERT), c.list.GetTopIndex());
        }
        EXPECT_STREQ(dl.m_listScan.GetItemText(19, 1), "Node20");
        EXPECT_STREQ(dl.m_listInput.GetItemText(39, 1), "[Poll]20-Node20");
        d.Cancel();
    } });
}

TEST_F(ScannerModuleConfigDlgTest, PollSizesAbove255AreRefusedOnTheSmallScanner)
{
    // 256 is one above the limit and well within the 380 rows of this scanner, so the refusal
    // comes from the size and not from a full table.
    MakeNet(64, 1, { { 5, 1, 0, 0, 256, 2, 0, 0, 0 } });
    MessageBoxScript::Expect(IDS_POLL_SIZE_TOO_LARGE);
    Run({ [](DialogScript&, CScannerModuleConfigDlg& dl) { ClickRow(dl.m_listAvailable, 0, true); },
        [](DialogScript& d, CScannerModuleConfigDlg& dl) {
            EXPECT_EQ(dl.m_listScan.GetItemCount(), 0);
            d.Cancel();
        } });
}

TEST_F(ScannerModuleConfigDlgTest, AScanListClickSelectsAndShowsTheNodesRows)
{
    struct Case {
        const char* name;
        BYTE poll, strobe, cos;
        int inputRow; // where the input table scrolls to
    };
    // Poll wins over strobe and strobe over COS/CC. The three starts lie 10 rows apart with 4
    // bytes each, so the selected rows show which one was used.
    const Case cases[] = {
        { "poll", 1, 1, 1, 800 },
        { "strobe when poll is off", 0, 1, 1, 810 },
        { "COS/CC when poll and strobe are off", 0, 0, 1, 820 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeNet(66, 0, { { 4, c.poll, c.strobe, c.cos, 4, 4, 4, 4, 4 } });
        CNodeConfig& node = net->m_nodes[4];
        node.m_bInScanList = 1;
        node.m_nOwnerScanner = kScanner;
        node.m_nPollInStart = 800;
        node.m_nStrobeInStart = 810;
        node.m_nCosInStart = 820;
        node.m_nPollOutStart = 600;
        node.m_nCosOutStart = 700;
        Run({ [](DialogScript&, CScannerModuleConfigDlg& dl) {
                 // The table starts at the top, so finding row 800 or beyond in view later can
                 // only come from the click.
                 EXPECT_EQ(dl.m_listInput.GetTopIndex(), 0);
                 ClickRow(dl.m_listScan, 0);
             },
            [&](DialogScript& d, CScannerModuleConfigDlg& dl) {
                const int top = dl.m_listInput.GetTopIndex();
                // Only visibility is checked, not the exact top row, which depends on how many
                // rows fit on a page.
                EXPECT_LE(top, c.inputRow);
                EXPECT_GT(top + dl.m_listInput.GetCountPerPage(), c.inputRow);
                EXPECT_EQ(dl.m_listInput.GetItemState(c.inputRow, LVIS_SELECTED), LVIS_SELECTED);
                EXPECT_EQ(dl.m_listInput.GetItemState(c.inputRow + 3, LVIS_SELECTED), LVIS_SELECTED);
                // Four bytes from 800 select rows 800 to 803; row 804 must stay unselected.
                EXPECT_EQ(dl.m_listInput.GetItemState(c.inputRow + 4, LVIS_SELECTED), 0u);
                // Strobe has no output start of its own, so with poll off the output table goes to
                // the COS output at 700, also in the strobe case.
                const int outRow = c.poll ? 600 : 700;
                EXPECT_EQ(dl.m_listOutput.GetItemState(outRow, LVIS_SELECTED), LVIS_SELECTED);
                EXPECT_LE(dl.m_listOutput.GetTopIndex(), outRow);
                EXPECT_GT(dl.m_listOutput.GetTopIndex() + dl.m_listOutput.GetCountPerPage(), outRow);
                d.Cancel();
            } });
    }
}

TEST_F(ScannerModuleConfigDlgTest, CtrlASelectsEveryRowOfTheNodeListWithTheFocusOnly)
{
    MakeNet(66, 0, { { 1, 1, 0, 0, 2, 2, 0, 0, 0 }, { 2, 1, 0, 0, 2, 2, 0, 0, 0 }, { 3, 1, 0, 0, 2, 2, 0, 0, 0 } });
    net->m_nodes[3].m_bInScanList = 1;
    net->m_nodes[3].m_nOwnerScanner = kScanner;
    net->m_nodes[2].m_bInScanList = 1;
    net->m_nodes[2].m_nOwnerScanner = kScanner;
    net->m_nodes[2].m_nPollInStart = 2;
    net->m_nodes[2].m_nPollOutStart = 2;
    Run({ [](DialogScript& d, CScannerModuleConfigDlg& dl) {
             ::SetFocus(dl.m_listOutput.GetSafeHwnd());
             d.Key("Ctrl+A");
         },
        [](DialogScript& d, CScannerModuleConfigDlg& dl) {
            // Ctrl+A in a register table must do nothing; only the two node lists react to it.
            EXPECT_EQ(dl.m_listOutput.GetSelectedCount(), 0u);
            ::SetFocus(dl.m_listScan.GetSafeHwnd());
            d.Key("Ctrl+A");
        },
        [](DialogScript& d, CScannerModuleConfigDlg& dl) {
            EXPECT_EQ(dl.m_listScan.GetSelectedCount(), 2u);
            // Checked before the focus moves on: selecting all in the Scan List must leave the
            // Available list alone.
            EXPECT_EQ(dl.m_listAvailable.GetSelectedCount(), 0u);
            ::SetFocus(dl.m_listAvailable.GetSafeHwnd());
            d.Key("Ctrl+A");
        },
        [](DialogScript& d, CScannerModuleConfigDlg& dl) {
            EXPECT_EQ(dl.m_listAvailable.GetSelectedCount(), 1u);
            EXPECT_EQ(dl.m_listAvailable.GetItemState(0, LVIS_FOCUSED), LVIS_FOCUSED);
            d.Cancel();
        } });
}

TEST_F(ScannerModuleConfigDlgTest, ManualAllocationIsKeptByOkOnly)
{
    MakeNet(66, 0);
    Run({ [](DialogScript& d, CScannerModuleConfigDlg&) {
        EXPECT_EQ(d.Checked(IDC_MANUAL_ALLOCATION), static_cast<UINT>(BST_UNCHECKED));
        d.Tick(IDC_MANUAL_ALLOCATION);
        d.Ok();
    } });
    // OK writes the ticked box back through the pointer. The second run opens ticked because of
    // it, unticks the box and cancels, and the value must stay 1.
    EXPECT_EQ(remembered, 1);
    Run({ [](DialogScript& d, CScannerModuleConfigDlg&) {
        EXPECT_EQ(d.Checked(IDC_MANUAL_ALLOCATION), static_cast<UINT>(BST_CHECKED));
        d.Tick(IDC_MANUAL_ALLOCATION, BST_UNCHECKED);
        d.Cancel();
    } });
    EXPECT_EQ(remembered, 1);
}

TEST_F(ScannerModuleConfigDlgTest, ARefusedStartKeepsOkOpenWhileAddGoesOnWithTheValuesHeld)
{
    MakeNet(66, 0, { { 3, 1, 0, 0, 2, 2, 0, 0, 0 } });
    // Two messages are expected: one when the double click exchanges the edits, one at the first
    // OK. By the second OK the text is valid.
    MessageBoxScript::ExpectText("Please enter an integer.");
    MessageBoxScript::ExpectText("Please enter an integer.");
    const int result = Run({
        [](DialogScript& d, CScannerModuleConfigDlg&) {
            d.Type(IDC_START_OUTPUT, "12a");
            d.Type(IDC_START_INPUT, "1600"); // exchanged before the start output: taken
        },
        [](DialogScript&, CScannerModuleConfigDlg& dl) { ClickRow(dl.m_listAvailable, 0, true); },
        [](DialogScript& d, CScannerModuleConfigDlg& dl) {
            EXPECT_EQ(dl.m_listScan.GetItemCount(), 1); // Add went on
            // The names cross over: the input start edit fills m_nOutStart and the output start
            // edit fills m_nInStart. The exchange takes 1600 first and then stops at "12a", so
            // m_nInStart keeps 2000.
            EXPECT_EQ(dl.m_nOutStart, 1600);
            EXPECT_EQ(dl.m_nInStart, 2000);
            EXPECT_STREQ(dl.m_listInput.GetItemText(0, 0), "D1505_H"); // never relabelled
            d.Ok();
        },
        [](DialogScript& d, CScannerModuleConfigDlg&) {
            // The refused OK left the dialog open with the focus on the edit that failed, which is
            // corrected here before OK is tried again.
            EXPECT_EQ(d.Focus(), IDC_START_OUTPUT);
            d.Type(IDC_START_OUTPUT, "2100");
        },
        [](DialogScript& d, CScannerModuleConfigDlg&) { d.Ok(); },
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg->m_nOutStart, 1600);
    EXPECT_EQ(dlg->m_nInStart, 2100);
}

TEST_F(ScannerModuleConfigDlgTest, TheUnitFollowsTheLeadingNumberOfItsText)
{
    MakeNet(66, 0);
    Run({ [](DialogScript& d, CScannerModuleConfigDlg& dl) {
        ::SetWindowText(d.Item(IDC_UNIT_ID), "12 units");
        // Read in the same step and before any OK, so the member has to follow the edit's change
        // at once. The leading 12 is taken and the rest of the text ignored.
        EXPECT_EQ(dl.m_nScannerSlot, 12);
        d.Cancel();
    } });
}

} // namespace
