// The station editor's rack and module commands: rack type changes, deleting, the module clipboard, Update from a
// scan, the run commands, double clicks, the popup's enabling, the serial module editor, the panel toggle and the
// value texts.
#include "SelectModuleScript.h"
#include "StationPictureFixture.h"

#include "model/StationOperations.h"
#include "model/TessarinDoc.h"
#include "remoteio/ModuleDMapping.h"
#include "remoteio/ModuleLibrary.h"
#include "serialmodule/SerialModuleConfigDlg.h"
#include "support/Input.h"
#include "support/ListDump.h"
#include "support/MenuScript.h"
#include "support/MessageBoxScript.h"
#include "support/SourcePaths.h"
#include "support/StationBuilder.h"
#include "support/StationDump.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using namespace picturetest;
using testsupport::DialogScript;
using testsupport::Input;
using testsupport::MessageBoxScript;
using Kind = CRemoteIoConfigDlg::SelectionKind;

// The record as key=value lines without its marks, so a module can be compared before and after a
// move or a copy; a test that cares about the mark reads bMark itself.
std::string Module(const CRemoteIoStation& station, int index)
{
    const auto lines = testsupport::DumpModule(std::as_const(station.modules)[index]);
    std::string text;
    for (const auto& line : lines)
        if (line.first.find("Mark=") == std::string::npos && line.first.find("Mark") == std::string::npos)
            text += line.first + "=" + line.second + "\n";
    return text;
}

// A slot counts as empty when its configured module id is 0; the other fields are not looked at.
bool Empty(const CRemoteIoStation& station, int index)
{
    return std::as_const(station.modules)[index].nConfigModuleId == 0;
}

// What differs between two stations but the marks (copies never carry a scan's marks).
std::vector<std::string> Differences(const CRemoteIoStation& a, const CRemoteIoStation& b)
{
    std::vector<std::string> differences;
    // Drops the lines that name a mark. The rack's status mark is called nReserved1 and passes
    // this filter, which the test of a main rack missing from the scan relies on.
    for (const std::string& line : testsupport::DumpDifferences(testsupport::DumpStation(a), testsupport::DumpStation(b)))
        if (line.find("Mark") == std::string::npos)
            differences.push_back(line);
    return differences;
}

class StationCommandsTest : public StationPictureTest {
protected:
    // The selection as a click on (column, rack) would set it.
    void Select(int kind, int index, int rack, int column)
    {
        // Column 0 is the rack and column 2 the adapter. The main rack's slots start at column 3,
        // an extension rack's at column 2, while nIndex counts the records of all racks in a row:
        // with 8 main slots, record 8 is column 2 of rack 1.
        dlg->m_selection.nKind = kind;
        dlg->m_selection.nIndex = index;
        dlg->m_selection.nSelectedRack = rack;
        dlg->m_selection.curCell = dlg->m_selection.prevCell = CPoint(column, rack);
    }

    void Snapshot() { CStationOperations::CopyRemoteIoStation(&before, &dlg->m_station); }

    // A network of default settings, added to the document and selected; the document owns it.
    static CNetworkConfig* AddSelectedNetwork()
    {
        auto* pNetwork = new CNetworkConfig;
        CTessarinDoc::InitNetworkDefaults(pNetwork);
        apptest::Doc()->m_networks.push_back(pNetwork);
        g_selectedNetwork = static_cast<int>(apptest::Doc()->m_networks.size()) - 1;
        return pNetwork;
    }

    // What the selected serial module's editor, the SCM page and the Rack Information list of the first rack show.
    struct SerialRangeTexts {
        std::string label;
        std::vector<std::string> mapping;
        std::vector<std::string> rackInfo;
    };
    // Needs the serial module selected. The editor's script is queued before
    // OnConfigureSerialModule, because that call stays in the dialog until the script closes it,
    // and Cancel keeps the station as it was. The two lists are then read with the station editor
    // open.
    SerialRangeTexts ReadSerialRangeTexts()
    {
        SerialRangeTexts texts;
        DialogScript::Expect("SCM Configuration", [&](DialogScript& d) {
            texts.label = d.Text(IDC_SCM_RANGE_LABEL);
            d.Cancel();
        });
        dlg->OnConfigureSerialModule();
        Run({ [&](DialogScript&) {
            texts.mapping = testsupport::ListRows(dlg->m_ioMappingPage.m_list.GetSafeHwnd());
            dlg->FillRackInfoList(0, 0);
            texts.rackInfo = testsupport::ListRows(dlg->m_rackInfoPage.m_list.GetSafeHwnd());
        } });
        return texts;
    }

    CRemoteIoStation before;
};

// ---- rack types ----

TEST_F(StationCommandsTest, ShrinkingTheMainRackAsksThenDropsItsLastModulesAndMovesTheRestUp)
{
    // Rack 0 has records 0 to 11 and rack 1 records 12 to 19. With four slots fewer, records 8 to
    // 11 go and the extension modules move from 12-19 to 8-15, which leaves 16 to 19 empty.
    SetRacks(dlg->m_station, { 0, 1 });
    FillModules(dlg->m_station, 6, 19);
    Snapshot();
    dlg->m_selection.nNewRackType = 1; // 12 -> 8 slots: modules in slots 9-12 go

    // The question has to come before a record is touched: after Cancel the station equals the
    // snapshot, and the same call answered with OK makes the change.
    MessageBoxScript::Expect(IDS_MODULES_DELETED_QUESTION, IDCANCEL);
    EXPECT_FALSE(dlg->ChangeRackType(0));
    EXPECT_TRUE(Differences(before, dlg->m_station).empty());

    MessageBoxScript::Expect(IDS_MODULES_DELETED_QUESTION, IDOK);
    EXPECT_TRUE(dlg->ChangeRackType(0));
    EXPECT_EQ(dlg->m_station.racks[0].nRackId, 1);
    for (int m = 6; m < 8; ++m)
        EXPECT_EQ(Module(dlg->m_station, m), Module(before, m)) << m;
    for (int m = 8; m < 16; ++m)
        EXPECT_EQ(Module(dlg->m_station, m), Module(before, m + 4)) << "extension module 4 records earlier: " << m;
    for (int m = 16; m < 20; ++m)
        EXPECT_TRUE(Empty(dlg->m_station, m)) << m;
}

TEST_F(StationCommandsTest, TheSuppressionFlagSkipsTheQuestionOnceAndGrowingOpensEmptySlots)
{
    SetRacks(dlg->m_station, { 1, 2 });
    FillModules(dlg->m_station, 0, 13);
    Snapshot();
    // The flag holds for one change: ChangeRackType sets it back to 0. The extension rack's first
    // module then moves from record 8 to 4, right behind the shrunken main rack.
    dlg->m_bNoRackQuestion = 1;
    dlg->m_selection.nNewRackType = 3; // 8 -> 4, no question
    EXPECT_TRUE(dlg->ChangeRackType(0));
    EXPECT_EQ(dlg->m_bNoRackQuestion, 0);
    EXPECT_EQ(Module(dlg->m_station, 4), Module(before, 8));

    dlg->m_selection.nNewRackType = 0; // 4 -> 12: slots 5-12 empty, the extension rack's modules 8 records later
    EXPECT_TRUE(dlg->ChangeRackType(0));
    for (int m = 4; m < 12; ++m)
        EXPECT_TRUE(Empty(dlg->m_station, m)) << m;
    // The snapshot still has the extension rack at record 8, so record m is compared with its
    // record m - 4: 12 with 8, up to 17 with 13.
    for (int m = 12; m < 18; ++m)
        EXPECT_EQ(Module(dlg->m_station, m), Module(before, m - 4)) << m;
    EXPECT_TRUE(MessageBoxScript::Shown().empty());
}

TEST_F(StationCommandsTest, ARackTypeBeyondSixtyEightSlotsOrANinthRackIsRefused)
{
    // The station already holds 68 records, and 12 slots for the last rack would need 72. The
    // change fails with no message scripted, and the station stays as it was.
    SetRacks(dlg->m_station, { 0, 0, 0, 0, 0, 1 }); // 5 x 12 + 8 = 68
    FillModules(dlg->m_station, 60, 67);
    Snapshot();
    dlg->m_selection.nNewRackType = 0;
    EXPECT_FALSE(dlg->ChangeRackType(5)) << "8 -> 12 slots would push configured records out";
    EXPECT_TRUE(Differences(before, dlg->m_station).empty());
    // A ninth rack through the Select Module dialog: SelectModuleTest.
}

// ---- delete ----

TEST_F(StationCommandsTest, DeletingTheOnlyExtensionRackSelectsTheMainRack)
{
    // After the delete position 1 holds no rack, so the selection cannot stay there and goes to
    // the main rack's cell (0, 0). Compare the next test, where a later rack moves into the
    // position and keeps it selected.
    SetRacks(dlg->m_station, { 1, 2 });
    FillModules(dlg->m_station, 8, 13);
    Select(Kind::kExtensionRack, 1, 1, 0);
    dlg->DeleteSelection();
    EXPECT_EQ(dlg->m_station.racks[1].nRackId, CRackRecord::kNone);
    for (int m = 8; m < 14; ++m)
        EXPECT_TRUE(Empty(dlg->m_station, m)) << m;
    EXPECT_EQ(dlg->m_selection.nKind, Kind::kMainRack);
    EXPECT_EQ(dlg->m_selection.curCell, CPoint(0, 0));
    EXPECT_EQ(dlg->m_station.nRackCount, 1);
}

TEST_F(StationCommandsTest, DeletingAMiddleRackMovesTheLaterRacksAndRecordsUp)
{
    SetRacks(dlg->m_station, { 1, 2, 3 });
    // These values let the test follow rack 2 to position 1 by more than its type, and show that
    // position 2 does not keep the mark.
    dlg->m_station.racks[2].nPowerId = 7;
    dlg->m_station.racks[2].nReserved1 = 1;
    FillModules(dlg->m_station, 8, 17);
    dlg->m_station.modules[15].bMark = 2;
    Snapshot();
    Select(Kind::kExtensionRack, 1, 1, 0);
    dlg->DeleteSelection();
    EXPECT_EQ(dlg->m_station.racks[1].nRackId, 3);
    EXPECT_EQ(dlg->m_station.racks[1].nPowerId, 7);
    EXPECT_EQ(dlg->m_station.racks[1].nReserved1, 1) << "the status mark moves with the rack";
    EXPECT_EQ(dlg->m_station.racks[2].nReserved1, 0);
    EXPECT_EQ(dlg->m_station.racks[2].nRackId, CRackRecord::kNone);
    // The deleted rack had 6 slots, so the last rack's records 14 to 17 move to 8 to 11, and the
    // mark set on 15 turns up on 9. Module leaves marks out, hence the separate check.
    for (int m = 8; m < 12; ++m)
        EXPECT_EQ(Module(dlg->m_station, m), Module(before, m + 6)) << m;
    EXPECT_EQ(std::as_const(dlg->m_station.modules)[9].bMark, 2);
    for (int m = 12; m < 18; ++m)
        EXPECT_TRUE(Empty(dlg->m_station, m)) << m;
    EXPECT_EQ(dlg->m_selection.nKind, Kind::kExtensionRack) << "position 1 still holds a rack";
}

TEST_F(StationCommandsTest, DeletingAModuleEmptiesItsSlot)
{
    SetRacks(dlg->m_station, { 1 });
    FillModules(dlg->m_station, 0, 1);
    Select(Kind::kModule, 1, 0, 4);
    dlg->DeleteSelection();
    EXPECT_TRUE(Empty(dlg->m_station, 1));
    EXPECT_FALSE(Empty(dlg->m_station, 0));
    // The selection's kind follows the record it points at, so the next command sees an empty slot
    // and not a module that is gone.
    EXPECT_EQ(dlg->m_selection.nKind, Kind::kEmptySlot);
}

// ---- clipboard ----

TEST_F(StationCommandsTest, CutAndPasteMovesTheModuleOnceAndASecondPasteDoesNothing)
{
    SetRacks(dlg->m_station, { 1 });
    FillModules(dlg->m_station, 0, 0);
    Snapshot();
    Select(Kind::kModule, 0, 0, 3);
    dlg->CutModule();
    Select(Kind::kEmptySlot, 2, 0, 5);
    dlg->PasteModule();
    EXPECT_EQ(Module(dlg->m_station, 2), Module(before, 0));
    EXPECT_TRUE(Empty(dlg->m_station, 0));
    EXPECT_EQ(dlg->m_selection.nKind, Kind::kModule);
    // One paste uses up a cut: the source has been emptied, and a second paste finds nothing to
    // put into slot 3.
    Select(Kind::kEmptySlot, 3, 0, 6);
    dlg->PasteModule();
    EXPECT_TRUE(Empty(dlg->m_station, 3));
}

TEST_F(StationCommandsTest, PastingOverAModuleAsksAndNoKeepsIt)
{
    SetRacks(dlg->m_station, { 1 });
    FillModules(dlg->m_station, 0, 1);
    Snapshot();
    Select(Kind::kModule, 0, 0, 3);
    dlg->CopyModule();
    Select(Kind::kModule, 1, 0, 4);
    MessageBoxScript::Expect(IDS_MODULE_OVERWRITE_QUESTION, IDNO);
    dlg->PasteModule();
    EXPECT_EQ(Module(dlg->m_station, 1), Module(before, 1));
    // The refused paste leaves the clipboard filled, so the second one needs no new copy.
    MessageBoxScript::Expect(IDS_MODULE_OVERWRITE_QUESTION, IDYES);
    dlg->PasteModule();
    EXPECT_EQ(Module(dlg->m_station, 1), Module(before, 0));
    EXPECT_EQ(Module(dlg->m_station, 0), Module(before, 0)) << "a copy leaves its source";
}

TEST_F(StationCommandsTest, TheSerialModuleIsNotPastedOntoAnExtensionRack)
{
    SetRacks(dlg->m_station, { 1, 2 });
    // The last argument makes record 0 the serial module. Record 8 is the first slot of rack 1,
    // where the paste ends with a message and leaves the slot empty.
    FillModules(dlg->m_station, 0, 0, 0);
    Select(Kind::kModule, 0, 0, 3);
    dlg->CopyModule();
    Select(Kind::kEmptySlot, 8, 1, 2);
    MessageBoxScript::Expect(IDS_SCM_MASTER_RACK_ONLY, IDOK);
    dlg->PasteModule();
    EXPECT_TRUE(Empty(dlg->m_station, 8));
}

TEST_F(StationCommandsTest, ACutModulePastedOnItsOwnSlotIsKept)
{
    SetRacks(dlg->m_station, { 1 });
    FillModules(dlg->m_station, 0, 0);
    Snapshot();
    // Source and target are the same record here. A paste that cleared its source last would empty
    // the slot it had just filled, so this case must end with the module in place and the
    // clipboard mode at 0.
    Select(Kind::kModule, 0, 0, 3);
    dlg->CutModule();
    dlg->PasteModule();
    EXPECT_EQ(Module(dlg->m_station, 0), Module(before, 0));
    EXPECT_EQ(dlg->m_clipboard.nMode, 0);
}

TEST_F(StationCommandsTest, AModuleDraggedIntoTheCutSlotIsNotClearedByThePaste)
{
    // The clipboard has to hold the module's contents and not just its place: after the drag slot
    // 0 holds another module, yet the paste still delivers the one that was cut. Clearing slot 0
    // as the source of the cut would then lose the dragged module.
    SetRacks(dlg->m_station, { 1 });
    FillModules(dlg->m_station, 0, 1);
    Snapshot();
    Select(Kind::kModule, 0, 0, 3);
    dlg->CutModule();
    // The module of slot 2 dragged onto slot 1 (Ctrl: a move).
    CStationOperations::CopyIoModuleRecord(&dlg->m_station.modules[0], &std::as_const(dlg->m_station.modules)[1]);
    CStationOperations::ClearIoModuleRecord(&dlg->m_station.modules[1]);
    Select(Kind::kEmptySlot, 4, 0, 7);
    dlg->PasteModule();
    EXPECT_EQ(Module(dlg->m_station, 4), Module(before, 0));
    EXPECT_EQ(Module(dlg->m_station, 0), Module(before, 1)) << "the dragged module stays";
    EXPECT_EQ(dlg->m_clipboard.nMode, 0);
}

// ---- Update ----

TEST_F(StationCommandsTest, UpdateAsksUnlessRequestedAndTakesTheScannedModule)
{
    SetRacks(dlg->m_station, { 1 });
    FillModules(dlg->m_station, 0, 0);
    // Record 5 serves as a module with other contents for the scan to hold in slot 0. The mark set
    // on record 0 below lets the test see that the update clears it.
    FillModules(dlg->m_station, 5, 5);
    CStationOperations::CopyIoModuleRecord(&dlg->m_scan.modules[0], &std::as_const(dlg->m_station.modules)[5]);
    dlg->m_station.modules[0].bMark = 1;
    Snapshot();
    Select(Kind::kModule, 0, 0, 3);

    MessageBoxScript::Expect(IDS_UPDATE_QUESTION, IDCANCEL);
    dlg->OnUpdateFromScan();
    EXPECT_EQ(Module(dlg->m_station, 0), Module(before, 0));

    // The request flag stands in for the question once and is set back to 0 by the update, so a
    // later Update asks again.
    dlg->m_bUpdateRequested = 1;
    dlg->OnUpdateFromScan(); // no question
    EXPECT_EQ(dlg->m_bUpdateRequested, 0);
    EXPECT_EQ(Module(dlg->m_station, 0), Module(before, 5));
    EXPECT_EQ(std::as_const(dlg->m_station.modules)[0].bMark, 0);
}

TEST_F(StationCommandsTest, UpdateOfARackTheScanDidNotFindDeletesItAfterTheQuestion)
{
    SetRacks(dlg->m_station, { 1, 2 });
    FillModules(dlg->m_station, 8, 9);
    // kNone in the scan means that no rack was found at that position. Updating such an extension
    // rack turns into a deletion with a question of its own, so two boxes are scripted, the update
    // question first.
    for (CRackRecord& rack : dlg->m_scan.racks)
        rack.nRackId = CRackRecord::kNone;
    dlg->m_scan.racks[0].nRackId = 3; // the scan found a 4-slot main rack
    Select(Kind::kExtensionRack, 1, 1, 0);
    MessageBoxScript::Expect(IDS_UPDATE_QUESTION, IDOK);
    MessageBoxScript::Expect(IDS_MODULES_DELETED_QUESTION, IDOK);
    dlg->OnUpdateFromScan();
    EXPECT_EQ(dlg->m_station.racks[1].nRackId, CRackRecord::kNone);
    EXPECT_TRUE(Empty(dlg->m_station, 8));

    // For a rack the scan did find, the update is a type change, here from 8 to 4 slots. The slots
    // that go are empty, so the question about deleted modules does not come.
    Select(Kind::kMainRack, 0, 0, 0);
    MessageBoxScript::Expect(IDS_UPDATE_QUESTION, IDOK);
    dlg->OnUpdateFromScan();
    EXPECT_EQ(dlg->m_station.racks[0].nRackId, 3) << "the scanned type";
}

TEST_F(StationCommandsTest, UpdateOfAMainRackTheScanDidNotFindDeletesItsModulesAfterTheQuestion)
{
    SetRacks(dlg->m_station, { 1, 2 });
    FillModules(dlg->m_station, 0, 1);
    FillModules(dlg->m_station, 8, 9);
    for (CRackRecord& rack : dlg->m_scan.racks)
        rack.nRackId = CRackRecord::kNone;
    // The snapshot is taken before the status mark is set, so after the cancelled question
    // nReserved1 is the one field allowed to differ.
    Snapshot();
    dlg->m_station.racks[0].nReserved1 = 1; // the rack's status mark: copies do not carry it
    Select(Kind::kMainRack, 0, 0, 0);
    MessageBoxScript::Expect(IDS_UPDATE_QUESTION, IDOK);
    MessageBoxScript::Expect(IDS_MODULES_DELETED_QUESTION, IDCANCEL);
    dlg->OnUpdateFromScan();
    for (const std::string& difference : Differences(before, dlg->m_station))
        EXPECT_NE(difference.find("nReserved1"), std::string::npos) << difference;

    MessageBoxScript::Expect(IDS_UPDATE_QUESTION, IDOK);
    MessageBoxScript::Expect(IDS_MODULES_DELETED_QUESTION, IDOK);
    dlg->OnUpdateFromScan();
    // Deleting the main rack's modules leaves the rack type and so the record layout alone, which
    // is why the extension rack's module is still found at record 8.
    EXPECT_TRUE(Empty(dlg->m_station, 0));
    EXPECT_TRUE(Empty(dlg->m_station, 1));
    EXPECT_EQ(dlg->m_station.racks[0].nRackId, 1) << "the main rack holds the adapter and stays";
    EXPECT_EQ(dlg->m_station.racks[0].nReserved1, 0);
    EXPECT_EQ(Module(dlg->m_station, 8), Module(before, 8)) << "the extension rack is not touched";
    EXPECT_EQ(MessageBoxScript::PendingCount(), 0u);
}

TEST_F(StationCommandsTest, ADownloadRefusedForAnUnmappedModuleSelectsThatModule)
{
    SetRacks(dlg->m_station, { 1, 2 });
    FillModules(dlg->m_station, 0, 1);
    FillModules(dlg->m_station, 8, 9);
    // With bOffsetMapping set the modules have offsets of their own, and 0 means none. Module 9
    // gets two input words so that it needs one, and its offset is cleared after the automatic
    // assignment has given all of them theirs.
    dlg->m_station.bOffsetMapping = 1;
    dlg->m_station.modules[9].nConfigInputLength = 2;
    dlg->AutoAssignIoOffsets(&dlg->m_station);
    dlg->m_station.modules[9].nInputDOffset = 0;
    ASSERT_EQ(dlg->FirstUnmappedModule(), 9);
    int selectedRow = -1;
    // The refusal is tested in the open editor, because it also has to move the row selection of
    // the Rack Information page.
    Run({ [&](DialogScript&) {
        MessageBoxScript::Expect(IDS_MAPPING_INCOMPLETE);
        dlg->OnDownload();
        selectedRow = dlg->m_rackInfoPage.m_nSelectedRow;
    } });
    EXPECT_EQ(MessageBoxScript::PendingCount(), 0u);
    EXPECT_EQ(dlg->m_selection.nKind, Kind::kModule);
    EXPECT_EQ(dlg->m_selection.nIndex, 9);
    EXPECT_EQ(dlg->m_selection.nSelectedRack, 1);
    EXPECT_EQ(dlg->m_selection.curCell, CPoint(3, 1)) << "slot 1 of the extension rack";
    EXPECT_EQ(selectedRow, 2) << "slot 1's row, after the rack's power row";
}

TEST_F(StationCommandsTest, ClearAddrZeroesTheOffsetsAndTheSerialStarts)
{
    SetRacks(dlg->m_station, { 1 });
    FillModules(dlg->m_station, 0, 1, 1);
    // Elements 4 and 6 are the serial input and output starts, element 5 a word count. Clearing
    // addresses takes the starts and must keep the count, which is part of the configuration.
    dlg->m_station.modules[1].pSerial->nDRange[4] = 12;
    dlg->m_station.modules[1].pSerial->nDRange[5] = 20;
    dlg->m_station.modules[1].pSerial->nDRange[6] = 14;
    dlg->OnClearAddr();
    for (int m = 0; m < 2; ++m) {
        EXPECT_EQ(std::as_const(dlg->m_station.modules)[m].nInputDOffset, 0) << m;
        EXPECT_EQ(std::as_const(dlg->m_station.modules)[m].nOutputDOffset, 0) << m;
    }
    const int* range = std::as_const(dlg->m_station.modules)[1].pSerial->nDRange;
    EXPECT_EQ(range[4], 0);
    EXPECT_EQ(range[6], 0);
    EXPECT_EQ(range[5], 20) << "the serial word counts stay";
}

// ---- run commands ----

TEST_F(StationCommandsTest, RunCommandsSaveTheMachineAndSetTheNextState)
{
    SetRacks(dlg->m_station, { 1 });
    FillModules(dlg->m_station, 2, 2);
    // What a command must leave behind: the value written to attribute 6, the next state, the
    // machine's state and slot, and whether the value lands in the station's nRunCommand or in the
    // module's nModuleC.
    struct Case {
        UINT id;
        int kind, index;
        int value, next, state, slot;
        bool adapter;
    };
    // 4400 and 4403 go to the adapter even with a module or nothing selected, while 4405 and 4406
    // follow the selection. Adapter commands keep state 25 and slot 9 and ask for next state 4.
    // Module commands ask for 8 and take slot 3, which is record 2 counted from 1; 4407 also sets
    // the state to 8.
    const Case cases[] = {
        { 4400, Kind::kModule, 2, 1, 4, 25, 9, true },
        { 4403, Kind::kNone, -1, 4, 4, 25, 9, true },
        { 4405, Kind::kAdapter, -1, 1, 4, 25, 9, true },
        { 4406, Kind::kAdapter, -1, 2, 4, 25, 9, true },
        { 4405, Kind::kModule, 2, 1, 8, 25, 3, false },
        { 4406, Kind::kModule, 2, 2, 8, 25, 3, false },
        { 4407, Kind::kModule, 2, 0, 8, 8, 3, false },
    };
    for (const Case& c : cases) {
        // Each case starts from the same state, slot and attribute, which must turn up in the
        // saved fields. The two targets are set to -1, a value no case expects, so an old result
        // cannot pass.
        dlg->m_request.nState = 25;
        dlg->m_request.nCurrentSlot = 9;
        dlg->m_request.nCurrentAttribute = 11;
        dlg->m_request.nNextState = 0;
        dlg->m_station.nRunCommand = -1;
        dlg->m_station.modules[2].nModuleC = -1;
        Select(c.kind, c.index, 0, 5);
        dlg->OnRunCommand(c.id);
        EXPECT_EQ(dlg->m_request.nSavedState, 25) << c.id;
        EXPECT_EQ(dlg->m_request.nSavedSlot, 9) << c.id;
        EXPECT_EQ(dlg->m_request.nSavedAttribute, 11) << c.id;
        EXPECT_EQ(dlg->m_request.nCurrentAttribute, 6) << c.id;
        EXPECT_EQ(dlg->m_station.attributes[6], c.value) << c.id;
        EXPECT_EQ(dlg->m_request.nNextState, c.next) << c.id;
        EXPECT_EQ(dlg->m_request.nState, c.state) << c.id;
        EXPECT_EQ(dlg->m_request.nCurrentSlot, c.slot) << c.id;
        EXPECT_EQ(c.adapter ? dlg->m_station.nRunCommand : std::as_const(dlg->m_station.modules)[2].nModuleC, c.value)
            << c.id;
    }
    // Run with an empty slot selected: nothing.
    dlg->m_request.nNextState = 0;
    // An empty slot has no module to address, so the command is dropped and the next state keeps
    // its 0.
    Select(Kind::kEmptySlot, 3, 0, 6);
    dlg->OnRunCommand(4405);
    EXPECT_EQ(dlg->m_request.nNextState, 0);
}

// ---- utilities ----

TEST(StationUtilityTest, FirmwareVersionsAndFloatTexts)
{
    // The value is read as four hexadecimal digits with a point after the first: 0x1234 is 1.234
    // and 0x5 is 0.005. A fifth digit or a negative value gives 0.000.
    const struct {
        int value;
        const char* text;
    } versions[] = { { 0x1234, "1.234" }, { 0x5, "0.005" }, { 0x12345, "0.000" }, { -1, "0.000" } };
    for (const auto& v : versions)
        EXPECT_EQ(CRemoteIoConfigDlg::FormatFirmwareVersion(v.value), v.text) << v.value;
    // The hex text is the bit pattern of an IEEE 754 single, so 1 is 3F800000. Zero gives one
    // digit without padding, and each text has to convert back to the same number.
    const struct {
        const char* decimal;
        const char* hex;
    } floats[] = { { "1", "3F800000" }, { "-2.5", "C0200000" }, { "0", "0" }, { "100", "42C80000" } };
    for (const auto& f : floats) {
        EXPECT_EQ(CRemoteIoConfigDlg::FloatTextToHex(f.decimal), f.hex) << f.decimal;
        EXPECT_EQ(CRemoteIoConfigDlg::HexTextToFloat(f.hex), std::strtof(f.decimal, nullptr)) << f.hex;
    }
}

TEST(StationUtilityTest, SlotToRackWalksThePresentRacks)
{
    auto dlg = std::make_unique<CRemoteIoConfigDlg>();
    SetRacks(dlg->m_station, { 1, 2, 3 }); // 8 + 6 + 4
    // The racks take records 0 to 7, 8 to 13 and 14 to 17, so record 13 is slot 5 of rack 1. A
    // record behind the last rack, such as 18, gives slot 0 of rack 0, which a caller cannot tell
    // from record 0 by the result.
    const struct {
        int index, slot, rack;
    } cases[] = { { 0, 0, 0 }, { 7, 7, 0 }, { 8, 0, 1 }, { 13, 5, 1 }, { 14, 0, 2 }, { 17, 3, 2 }, { 18, 0, 0 },
        { 67, 0, 0 } };
    for (const auto& c : cases) {
        int slot = -1, rack = -1;
        dlg->SlotToRack(c.index, slot, rack);
        EXPECT_EQ(slot, c.slot) << c.index;
        EXPECT_EQ(rack, c.rack) << c.index;
    }
}

TEST(StationUtilityTest, ParamWordsWithLengthAddTheMappedWordsToThePresentLength)
{
    CIoModuleRecord module;
    module.nConfigInputLength = 3;
    module.nConfigOutputLength = 1;
    CModuleParamRecord param;
    // The list keeps a copy, so the same object can be added a second time as unmapped. The mapped
    // one alone counts: its two words bring the input from 3 to 5 and, with TRUE for the output, 1
    // to 3.
    param.nParameterType = 4; // two words
    param.bMapping = 1;
    module.params.AddTail(param);
    param.bMapping = 0;
    module.params.AddTail(param);
    EXPECT_EQ(CRemoteIoConfigDlg::GetParamWordsWithLength(module, FALSE), 5);
    EXPECT_EQ(CRemoteIoConfigDlg::GetParamWordsWithLength(module, TRUE), 3);
}

// ---- in the running editor ----

// The client point in the middle of a cell (column, row) with the picture unscrolled.
POINT CellPoint(int column, int row)
{
    // Across, the point is the cell's centre; down, it lies 20 below the cell's top edge, whatever
    // the cell's height.
    const CRect rc = CRemoteIoConfigDlg::CellRect(column, row);
    return POINT { rc.CenterPoint().x, rc.top + 20 };
}

void DoubleClickCell(DialogScript& d, int column, int row)
{
    const POINT at = CellPoint(column, row);
    Input::DoubleClick(Input::At(d.Dialog(), at.x, at.y));
}

// The scripts are served in the order they are queued: a step in the station editor double-clicks
// a cell, and the next script handles the dialog that opens. The steps build on each other, as the
// slot filled through Select Module is the one whose configuration is then opened twice.
TEST_F(StationCommandsTest, DoubleClicksOpenTheAdapterSetupSelectModuleAndModuleConfiguration)
{
    SetRacks(dlg->m_station, { 1 });
    Place(dlg->m_station, 0, 0x0801);
    dlg->m_station.nMacId = 7;
    testsupport::CopyIntoProgramFolder(testsupport::DataDir() + "/zrrtuconf/Language", "zrrtuconf/Language");
    dlg->m_station.bOffsetMapping = 0;
    dlg->m_station.nInputBase = 100;
    dlg->m_station.nOutputBase = 200;
    int setupMac = -1;
    CPoint starts[2];
    DialogScript::Expect(kCaption, [&](DialogScript& d) { DoubleClickCell(d, 2, 0); });
    DialogScript::Expect("ZR RTU-DNET Setup", [&](DialogScript& d) {
        setupMac = dlg->m_rtuSetupDlg.m_nMacId;
        // The baud rate controls sit on a page inside the setup dialog, so they are looked up in
        // the page's window and not in the dialog's. List index 5 has to come back as
        // nSoftwareBaud 5.
        const HWND page = dlg->m_rtuSetupDlg.m_page.GetSafeHwnd();
        ::SendMessage(::GetDlgItem(page, IDC_SOFTWARE_BAUDRATE), BM_CLICK, 0, 0);
        ::SendMessage(::GetDlgItem(page, IDC_SOFTWARE_BAUD_RATE), CB_SETCURSEL, 5, 0);
        d.Ok();
    });
    DialogScript::Expect(kCaption, [&](DialogScript& d) { DoubleClickCell(d, 4, 0); });
    DialogScript::Expect("Select Module", [&](DialogScript& d) {
        EXPECT_TRUE(selectmodule::Click(d.Dialog(), "ZRDIN16-A"));
        d.Ok();
    });
    DialogScript::Expect(kCaption, [&](DialogScript& d) { DoubleClickCell(d, 4, 0); });
    DialogScript::Expect("Parameters setting [ MDS Version:1000 ]", [&](DialogScript& d) {
        starts[0] = CPoint(dlg->m_moduleConfigDlg.m_nInputStart, dlg->m_moduleConfigDlg.m_nOutputStart);
        d.Cancel();
    });
    DialogScript::Expect(kCaption, [&](DialogScript& d) {
        // The mapping mode changes while the editor is open, so the second opening must use the
        // module's own offsets: 100 + 9 and 200 + 4, instead of the sums over the modules in front
        // that the first opening used.
        dlg->m_station.bOffsetMapping = 1;
        dlg->m_station.modules[1].nInputDOffset = 9;
        dlg->m_station.modules[1].nOutputDOffset = 4;
        DoubleClickCell(d, 4, 0);
    });
    DialogScript::Expect("Parameters setting [ MDS Version:1000 ]", [&](DialogScript& d) {
        starts[1] = CPoint(dlg->m_moduleConfigDlg.m_nInputStart, dlg->m_moduleConfigDlg.m_nOutputStart);
        // The dialog edits a record of its own, changed here directly, and Ok brings it into the
        // station. Since the module has grown, the station must then set both its offsets to 0 so
        // that it is mapped again.
        dlg->m_moduleConfigDlg.m_module.nErrorProcess = 3;
        CModuleParamRecord param; // two more mapped words: the old place no longer fits
        param.nParameterType = 4;
        param.bMapping = 1;
        dlg->m_moduleConfigDlg.m_module.params.AddTail(param);
        d.Ok();
    });
    Run({});
    EXPECT_EQ(setupMac, 7);
    EXPECT_EQ(dlg->m_station.nSoftwareBaud, 5) << "the adapter setup's copy taken back";
    EXPECT_EQ(std::as_const(dlg->m_station.modules)[1].nConfigModuleId, 0x0801);
    EXPECT_EQ(dlg->m_selection.nKind, Kind::kModule);
    // Record 0 (ZRDIN16) takes one input word.
    EXPECT_EQ(starts[0], CPoint(100 + 1 + dlg->SumInputLength(1), 200 + 1 + dlg->SumOutputLength(1)));
    EXPECT_EQ(starts[1], CPoint(109, 204));
    EXPECT_EQ(std::as_const(dlg->m_station.modules)[1].nErrorProcess, 3);
    EXPECT_EQ(std::as_const(dlg->m_station.modules)[1].nInputDOffset, 0);
    EXPECT_EQ(std::as_const(dlg->m_station.modules)[1].nOutputDOffset, 0);
}

TEST_F(StationCommandsTest, MarkedRacksAndModulesAskBeforeTheUpdate)
{
    SetRacks(dlg->m_station, { 1 });
    Place(dlg->m_station, 0, 0x0801);
    dlg->m_scan.racks[0].nRackId = 3;
    DialogScript::Expect(kCaption, [&](DialogScript& d) {
        // Opening the editor clears the marks, so they are set from inside it. The double click on
        // the marked rack then asks about the rack first, and OK gives it the scan's 4-slot type;
        // the module's own question follows in the next step.
        dlg->m_station.racks[0].nReserved1 = 1;
        dlg->m_station.modules[0].bMark = 1;
        DoubleClickCell(d, 0, 0);
    });
    MessageBoxScript::Expect(IDS_RACK_DIFFERENT_QUESTION, IDOK);
    DialogScript::Expect(kCaption, [&](DialogScript& d) { DoubleClickCell(d, 3, 0); });
    // The scan found no module in the slot: after the update the slot is empty and no dialog opens.
    MessageBoxScript::Expect(IDS_MODULE_ABNORMAL_QUESTION, IDOK);
    Run({});
    EXPECT_EQ(dlg->m_station.racks[0].nRackId, 3) << "the rack took the scanned type";
    EXPECT_TRUE(Empty(dlg->m_station, 0));
}

// A double click while monitoring has to pause the request machine: its state goes from 27 to 0
// while the monitor dialog is open and to 25 once it has closed. The pause is measured on the
// virtual clock, as at least 1,000 between Ok and the next editor step.
TEST_F(StationCommandsTest, WhileMonitoringADoubleClickOpensTheMonitorThenResumesAfterASecond)
{
    SetRacks(dlg->m_station, { 1 });
    Place(dlg->m_station, 0, 0x0801);
    Place(dlg->m_station, 1, 0x1001);
    dlg->m_station.bOffsetMapping = 0;
    apptest::Doc()->m_bOnline = 1;
    CPoint starts;
    int stateInDialog = -1;
    ULONGLONG closed = 0;
    int stateAfter = -1;
    ULONGLONG resumed = 0;
    DialogScript::Expect(kCaption, [&](DialogScript& d) {
        dlg->m_monitor.bMonitoring = 1;
        dlg->m_request.nState = 27;
        DoubleClickCell(d, 4, 0);
    });
    DialogScript::Expect("Module Configuration :ZRAIN4-A", [&](DialogScript& d) { // the module monitor
        starts = CPoint(dlg->m_moduleMonitorDlg.m_nInputStart, dlg->m_moduleMonitorDlg.m_nOutputStart);
        stateInDialog = dlg->m_request.nState;
        closed = testsupport::VirtualClock::Now();
        d.Ok();
    });
    DialogScript::Expect(kCaption, [&](DialogScript&) {
        stateAfter = dlg->m_request.nState;
        resumed = testsupport::VirtualClock::Now();
        // Monitoring is switched off by hand so that the run does not end in the middle of it.
        dlg->m_monitor.bMonitoring = 0;
        dlg->m_request.nState = 0;
    });
    Run({});
    apptest::Doc()->m_bOnline = 0;
    EXPECT_EQ(stateInDialog, 0);
    EXPECT_EQ(stateAfter, 25);
    EXPECT_GE(resumed - closed, 1000u);
    // Not placed in a scan list: the other scanners' tables, Poll starts 0.
    EXPECT_EQ(starts, CPoint(6037 + 1 + dlg->SumInputLength(1), 6287 + 1 + dlg->SumOutputLength(1)));
}

TEST_F(StationCommandsTest, ThePopupEnablesByKindAndMonitoring)
{
    SetRacks(dlg->m_station, { 1, 2 });
    FillModules(dlg->m_station, 0, 1, 1);
    struct Case {
        const char* what;
        int column, row;
        bool monitoring, clipboard;
        std::vector<std::string> enabled;
    };
    // Record 0 is the marked module in column 3, record 1 the serial module in column 4, and
    // column 5 is an empty slot. Update depends on the mark and Paste on the clipboard, while
    // monitoring leaves the adapter Run and Stop and the empty slot nothing.
    const std::vector<Case> cases = {
        { "main rack", 0, 0, false, false, { "Change" } },
        { "extension rack", 0, 1, false, false, { "Change", "Delete" } },
        { "adapter", 2, 0, false, false, {} },
        { "empty slot, clipboard", 5, 0, false, true, { "Add", "Paste" } },
        { "marked module", 3, 0, false, false, { "Change", "Update", "Cut", "Copy", "Delete" } },
        { "serial module, clipboard", 4, 0, false, true,
            { "Change", "Cut", "Copy", "Paste", "Delete", "Intelligent module configuration..." } },
        { "monitoring adapter", 2, 0, true, false, { "Run", "Stop" } },
        { "monitoring empty slot", 5, 0, true, false, {} },
    };
    std::vector<std::vector<std::string>> seen(cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // The index is captured by value because the scripts run later, inside Run, when the loop
        // has ended. The result list has its full size beforehand, so each step writes to its own
        // entry.
        DialogScript::Expect(kCaption, [&, i](DialogScript& d) {
            dlg->m_monitor.bMonitoring = c.monitoring ? 1 : 0;
            dlg->m_clipboard.nMode = c.clipboard ? 1 : 0;
            dlg->m_station.modules[0].bMark = 1; // the editor clears the marks when it opens
            const POINT at = CellPoint(c.column, c.row);
            Input::Click(Input::At(d.Dialog(), at.x, at.y), testsupport::MouseButton::Right);
        });
        testsupport::MenuScript::Inspect([&, i](const testsupport::MenuSnapshot& menu) {
            for (const auto& item : menu.items)
                if (!item.separator && item.enabled)
                    seen[i].push_back(item.label);
        });
        // Closing the menu without a choice keeps the station unchanged for the next case.
        testsupport::MenuScript::Cancel();
    }
    DialogScript::Expect(kCaption, [&](DialogScript&) { dlg->m_monitor.bMonitoring = 0; });
    Run({});
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(seen[i], cases[i].enabled) << cases[i].what;
}

TEST_F(StationCommandsTest, TheSerialModuleEditorWorksOnACopyWithThePollStartsInTheirRegisters)
{
    CNetworkConfig* pNetwork = AddSelectedNetwork();
    CNodeConfig& node = pNetwork->m_nodes[7];
    node.m_bInScanList = 1;
    node.m_nOwnerScanner = 0;
    // The poll starts are byte positions and a register holds two bytes, so 5 and 4 both come out
    // as register 2.
    node.m_nPollInStart = 5;
    node.m_nPollOutStart = 4;
    SetRacks(dlg->m_station, { 1 });
    FillModules(dlg->m_station, 0, 2, 2);
    dlg->m_nMacId = 7;
    Snapshot();
    int pollIn = -1, pollOut = -1, rack = -1, slot = -1, mode = -1;
    Select(Kind::kModule, 0, 0, 3);
    dlg->OnConfigureSerialModule(); // not a serial module: nothing opens
    Select(Kind::kModule, 2, 0, 5);
    // Cancel first, then Ok, with the same change made in the editor both times: the 33 may reach
    // the station in the second round alone.
    for (bool ok : { false, true }) {
        DialogScript::Expect("SCM Configuration", [&, ok](DialogScript& d) {
            // The script has just the window's handle; MFC's permanent map gives back the dialog
            // object, whose m_config is the copy being edited.
            auto* pEditor = dynamic_cast<CSerialModuleConfigDlg*>(CWnd::FromHandlePermanent(d.Dialog()));
            ASSERT_NE(pEditor, nullptr);
            pollIn = pEditor->m_config.nDRange[2];
            pollOut = pEditor->m_config.nDRange[3];
            rack = pEditor->m_config.nRack;
            slot = pEditor->m_config.nSlot;
            mode = pEditor->m_config.bAbsoluteAddressing;
            pEditor->m_config.nDRange[5] = 33;
            if (ok)
                d.Ok();
            else
                d.Cancel();
        });
        dlg->OnConfigureSerialModule();
        EXPECT_EQ(std::as_const(dlg->m_station.modules)[2].pSerial->nDRange[5], ok ? 33 : before.modules[2].pSerial->nDRange[5]);
    }
    EXPECT_EQ(pollIn, 2) << "byte 5 lies in word 2, as the scanner maps it";
    EXPECT_EQ(pollOut, 2);
    // The editor gets the rack counted from 1 but the slot from 0, so record 2 of the first rack
    // is rack 1, slot 2.
    EXPECT_EQ(rack, 1);
    EXPECT_EQ(slot, 2);
    EXPECT_EQ(mode, 1);
}

TEST_F(StationCommandsTest, ASerialModulesRangeReadsTheSameInTheListsAndInItsEditor)
{
    CNetworkConfig* pNetwork = AddSelectedNetwork();
    CNodeConfig& node = pNetwork->m_nodes[7];
    node.m_bInScanList = 1;
    node.m_nOwnerScanner = 0; // no modular scanner: the tables lie at the start registers, here D6037 and D6287
    pNetwork->m_nSlaveOutStart = 6037;
    pNetwork->m_nSlaveInStart = 6287;
    node.m_nPollInStart = 5;  // the station's data begin in the high byte of the table's word 2
    node.m_nPollOutStart = 4;
    SetRacks(dlg->m_station, { 1 });
    FillModules(dlg->m_station, 0, 2, 2); // the serial module after two others
    dlg->m_nMacId = 7;
    dlg->AutoAssignIoOffsets(&dlg->m_station);
    const int* range = std::as_const(dlg->m_station.modules)[2].pSerial->nDRange;
    // The two modules in front have words of their own, so the serial start must lie beyond the
    // first word; otherwise a missing offset could go unnoticed in the texts.
    ASSERT_GT(range[4], 1);
    const std::string first = "D" + std::to_string(6037 + 2 + range[4]);
    // The range includes its last register, hence the - 1: 4 words from D6045 end at D6048.
    const std::string last = "D" + std::to_string(6037 + 2 + range[4] + range[5] - 1);

    Select(Kind::kModule, 2, 0, 5);
    const auto [label, mapping, rackInfo] = ReadSerialRangeTexts();
    EXPECT_NE(label.find(first + "~" + last + ","), std::string::npos) << label;
    ASSERT_EQ(mapping.size(), 1u);
    EXPECT_NE(mapping[0].find(first + " ~ " + last), std::string::npos) << mapping[0];
    // In the main rack two rows come before slot 0, so the serial module of slot 2 is row 4 and
    // the list must have more than four rows.
    ASSERT_GT(rackInfo.size(), 4u);
    // The module's words end with its serial ones.
    EXPECT_NE(rackInfo[4].find(" ~ " + last + " |"), std::string::npos) << rackInfo[4];
}

// Every address of a station in a scan list starts at its scanner's tables: 5 registers after the modular scanner's
// start registers, at any other scanner's own (D6037 and D6287 for unit index 0, 500 registers further a unit). The
// monitor's and Set Value's registers, the Rack Information list with its last register, a new serial module's bases,
// its editor's range, the SCM page: all from the same registers.
TEST_F(StationCommandsTest, EveryAddressOfAStationStartsAtItsScannersTables)
{
    // In the modular family the slave data begin five registers behind the table start, 1505 after
    // 1500; in the small family both are the same. The last register depends on the family too:
    // 484 beyond the base in the modular one and 121 in the small one.
    const struct {
        const char* name;
        int scannerProduct;
        int inputStart, outputStart; // the network's start registers of the input and the output table
        int inputBase, outputBase;   // where the slave data of the tables begin
        int inputLast, outputLast;   // the last registers the Rack Information list fills
    } cases[] = {
        { "small family, unit index 0", 0x40, 6037, 6287, 6037, 6287, 6158, 6408 },
        { "small family, unit index 1", 0x40, 6537, 6787, 6537, 6787, 6658, 6908 },
        { "modular family, first network", 0x42, 1500, 1000, 1505, 1005, 1989, 1489 },
        { "modular family, second network", 0x42, 2500, 2000, 2505, 2005, 2989, 2489 },
    };
    CNetworkConfig* pNetwork = AddSelectedNetwork();
    CNodeConfig& node = pNetwork->m_nodes[7];
    node.m_bInScanList = 1;
    node.m_nOwnerScanner = 0;
    node.m_nPollInStart = 6; // words 3 and 2 of the tables
    node.m_nPollOutStart = 4;
    SetRacks(dlg->m_station, { 1 });
    FillModules(dlg->m_station, 0, 2, 2); // the serial module after two others
    dlg->m_nMacId = 7;
    // The offsets are assigned once, before the loop. They count from the station's own data, so
    // the cases change just the registers in front of them and the same range values serve all
    // four.
    dlg->AutoAssignIoOffsets(&dlg->m_station);
    const CIoModuleRecord& first = std::as_const(dlg->m_station.modules)[0];
    const int* range = std::as_const(dlg->m_station.modules)[2].pSerial->nDRange;
    CModuleLibrary library;
    library.LoadModule(CIoModuleRecord::kSerialModuleId);
    Select(Kind::kModule, 2, 0, 5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pNetwork->m_nodes[0].m_nProductCode = c.scannerProduct;
        pNetwork->m_nSlaveOutStart = c.inputStart; // the network's names are crossed
        pNetwork->m_nSlaveInStart = c.outputStart;

        const CRemoteIoConfigDlg::CStationPlacement placement = dlg->GetStationPlacement();
        EXPECT_EQ(placement.nInputBase, c.inputBase);
        EXPECT_EQ(placement.nOutputBase, c.outputBase);
        EXPECT_EQ(placement.nInputLimit, c.inputLast);
        EXPECT_EQ(placement.nOutputLimit, c.outputLast);

        // The module monitor reads, and Set Value writes, from the first module's block after the image's first word.
        const CModuleDMapping blocks(apptest::Doc(), 7, &dlg->m_station, 0);
        int in = 0;
        int out = 0;
        ASSERT_TRUE(blocks.GetFirstRegister(first, TRUE, in));
        ASSERT_TRUE(blocks.GetFirstRegister(first, FALSE, out));
        // Poll start 6 is word 3 of the input table and poll start 4 word 2 of the output table,
        // and one word of the image comes before the modules: with base 6037 the first input
        // register is 6041.
        EXPECT_EQ(in, c.inputBase + 3 + 1);
        EXPECT_EQ(out, c.outputBase + 2 + 1);

        // A serial module placed now takes the bases.
        CIoModuleRecord& added = dlg->m_station.modules[5];
        // Record 5 is an empty slot borrowed for this check. It is cleared again before the texts
        // are read, because a second serial module would upset the single row expected on the SCM
        // page.
        added.nConfigModuleId = CIoModuleRecord::kSerialModuleId;
        dlg->FillModuleFromLibrary(&added, library.GetDescription(), FALSE);
        ASSERT_NE(added.pSerial, nullptr);
        EXPECT_EQ(added.pSerial->nDRange[0], c.inputBase);
        EXPECT_EQ(added.pSerial->nDRange[1], c.outputBase);
        CStationOperations::ClearIoModuleRecord(&added);

        // The serial module's range in its editor, on the SCM page and in the Rack Information list.
        const std::string serialFirst = "D" + std::to_string(c.inputBase + 3 + range[4]);
        const std::string serialLast = "D" + std::to_string(c.inputBase + 3 + range[4] + range[5] - 1);
        const auto [label, mapping, rackInfo] = ReadSerialRangeTexts();
        EXPECT_NE(label.find(serialFirst + "~" + serialLast + ","), std::string::npos) << label;
        ASSERT_EQ(mapping.size(), 1u);
        EXPECT_NE(mapping[0].find(serialFirst + " ~ " + serialLast), std::string::npos) << mapping[0];
        ASSERT_GT(rackInfo.size(), 4u);
        // Row 2 is the first module, whose words start right behind the image's first word; row 4
        // is the serial module, checked by its last register.
        EXPECT_NE(rackInfo[2].find("| D" + std::to_string(c.inputBase + 3 + 1)), std::string::npos) << rackInfo[2];
        EXPECT_NE(rackInfo[4].find(" ~ " + serialLast + " |"), std::string::npos) << rackInfo[4];
    }
}

// With the modules at their own offsets, a serial module whose words are all serial ones has no offset of its own
// (Auto-Addr gives it none, the download needs none): the Rack Information list shows its serial range, as the SCM
// page does; without a serial start both say Undefined.
TEST_F(StationCommandsTest, ASerialModuleWithOnlySerialWordsShowsItsSerialRangeInTheRackList)
{
    CNetworkConfig* pNetwork = AddSelectedNetwork();
    pNetwork->m_nSlaveOutStart = 6037;
    pNetwork->m_nSlaveInStart = 6287;
    pNetwork->m_nodes[0].m_nProductCode = 0x40;
    for (const bool placed : { false, true }) {
        SCOPED_TRACE(placed ? "in the scan list" : "in no scan list");
        CNodeConfig& node = pNetwork->m_nodes[7];
        node.m_bInScanList = placed ? 1 : 0;
        node.m_nOwnerScanner = 0;
        node.m_nPollInStart = 2;
        node.m_nPollOutStart = 4;
        // Each pass starts from a fresh station, so the serial starts cleared at the end of the
        // first pass do not reach the second.
        CRemoteIoConfigDlg::ResetRemoteIoStation(&dlg->m_station);
        SetRacks(dlg->m_station, { 1 });
        FillModules(dlg->m_station, 0, 2, 2);
        CIoModuleRecord& serial = dlg->m_station.modules[2];
        // Without lengths and parameters the module is left with its serial words. The automatic
        // assignment then leaves its own offsets at 0, and the mapping still has to count as
        // complete.
        serial.nConfigInputLength = 0;
        serial.nConfigOutputLength = 0;
        serial.params.RemoveAll();
        dlg->m_nMacId = 7;
        dlg->AutoAssignIoOffsets(&dlg->m_station);
        dlg->m_station.bOffsetMapping = 1;
        ASSERT_EQ(serial.nInputDOffset, 0);
        ASSERT_EQ(serial.nOutputDOffset, 0);
        ASSERT_TRUE(dlg->IsIoMappingComplete());
        std::vector<std::string> mapping;
        std::vector<std::string> rackInfo;
        // Opens the editor and reads both lists into mapping and rackInfo. The texts are copies,
        // so it has to be called again after the starts are cleared.
        const auto look = [&] {
            Run({ [&](DialogScript&) {
                dlg->FillRackInfoList(0, 0);
                mapping = testsupport::ListRows(dlg->m_ioMappingPage.m_list.GetSafeHwnd());
                rackInfo = testsupport::ListRows(dlg->m_rackInfoPage.m_list.GetSafeHwnd());
            } });
        };
        look();
        ASSERT_EQ(mapping.size(), 1u);
        ASSERT_GT(rackInfo.size(), 4u);
        // The SCM page's row: rack | slot | input | output; the Rack Information row ends input | output | comment.
        const auto cells = [](const std::string& row) {
            std::vector<std::string> out;
            // The loop has no end condition: the last cell, with no bar behind it, returns the
            // list. The step of 3 passes over the bar and its two blanks.
            for (size_t at = 0;;) {
                const size_t bar = row.find(" | ", at);
                out.push_back(row.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
                if (bar == std::string::npos)
                    return out;
                at = bar + 3;
            }
        };
        const std::vector<std::string> page = cells(mapping[0]);
        const std::vector<std::string> rack = cells(rackInfo[4]);
        ASSERT_GE(page.size(), 4u);
        ASSERT_GE(rack.size(), 6u);
        // Two lists that both said Undefined would also agree with each other, so that is ruled
        // out before they are compared.
        EXPECT_NE(page[2], "Undefined");
        EXPECT_EQ(rack[4], page[2]) << rackInfo[4];
        EXPECT_EQ(rack[5], page[3]) << rackInfo[4];

        // Clear-Addr takes the serial starts too: undefined everywhere, and the download refuses.
        serial.pSerial->nDRange[4] = 0;
        serial.pSerial->nDRange[6] = 0;
        // The module now counts as unmapped although its own offsets are the same 0 as before: for
        // a module with serial words alone, the serial starts decide.
        EXPECT_FALSE(dlg->IsIoMappingComplete());
        look();
        EXPECT_EQ(cells(mapping[0])[2], "Undefined");
        EXPECT_EQ(cells(rackInfo[4])[4], "Undefined");
        EXPECT_EQ(cells(rackInfo[4])[5], "Undefined");
    }
}

TEST_F(StationCommandsTest, CollapsingTheLowerPanelHidesItAndGrowsThePicture)
{
    SetRacks(dlg->m_station, { 1 });
    struct Seen {
        bool tabs, scroll, rackPage, status;
        int ruleTop, pictureBottom;
        bool toggleInside;
    };
    std::vector<Seen> seen;
    // Brings the toggle's lower right corner from screen into client coordinates. If its bottom
    // edge lay below the client area, the collapsed panel could not be opened again by a click.
    auto ToggleInside = [](DialogScript& d) {
        CRect client, toggle;
        ::GetClientRect(d.Dialog(), &client);
        ::GetWindowRect(d.Item(IDC_STATION_PANEL_TOGGLE), &toggle);
        POINT corner { toggle.right, toggle.bottom };
        ::ScreenToClient(d.Dialog(), &corner);
        return corner.y <= client.bottom;
    };
    auto look = [&](DialogScript& d) {
        CRect rule;
        ::GetWindowRect(d.Item(IDC_STATION_RULE), &rule);
        // In client coordinates the rule's position does not depend on where the dialog stands on
        // the screen, so looks from different steps can be compared.
        dlg->ScreenToClient(&rule);
        seen.push_back({ d.Visible(IDC_STATION_TABS), d.Visible(IDC_STATION_SCROLL),
            ::IsWindowVisible(dlg->m_rackInfoPage.GetSafeHwnd()) != FALSE, d.Visible(IDC_MODULE_LIST), rule.top,
            dlg->m_picture.rcPicture.bottom, ToggleInside(d) });
    };
    int fold = 0;
    DialogScript::Expect(kCaption, [&](DialogScript& d) {
        // Taken while the panel is open: this is the distance by which the rule and the picture's
        // lower edge must move down when it is collapsed.
        fold = dlg->LowerPanelFold();
        CRect tabs;
        ::GetWindowRect(d.Item(IDC_STATION_TABS), &tabs);
        EXPECT_GT(fold, tabs.Height()) << "the panel with its gap";
        look(d);
        d.Click(IDC_STATION_PANEL_TOGGLE);
    });
    DialogScript::Expect(kCaption, [&](DialogScript& d) {
        look(d);
        // Expanding while monitoring must bring up the status list instead of the Rack Information
        // page. The handler is called directly here, whereas the first toggle goes through a click
        // on the button.
        dlg->m_monitor.bMonitoring = 1;
        dlg->OnToggleLowerPanel();
        look(d);
        dlg->m_monitor.bMonitoring = 0;
    });
    Run({});
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_TRUE(seen[0].tabs && seen[0].scroll && seen[0].rackPage && !seen[0].status);
    EXPECT_TRUE(!seen[1].tabs && !seen[1].scroll && !seen[1].rackPage && !seen[1].status);
    EXPECT_EQ(seen[1].ruleTop, seen[0].ruleTop + fold);
    EXPECT_EQ(seen[1].pictureBottom, seen[0].pictureBottom + fold);
    EXPECT_TRUE(seen[1].toggleInside) << "the toggle stays in the dialog to expand it again";
    EXPECT_TRUE(seen[2].tabs && seen[2].scroll && !seen[2].rackPage && seen[2].status) << "monitoring: the status list";
    // The second toggle has to restore the exact positions, or repeated folding would let the rule
    // and the picture drift.
    EXPECT_EQ(seen[2].ruleTop, seen[0].ruleTop);
    EXPECT_EQ(seen[2].pictureBottom, seen[0].pictureBottom);
}

} // namespace
