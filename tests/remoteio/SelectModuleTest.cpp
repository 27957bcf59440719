// The Select Module dialog reached as the user reaches it: a right click on the station picture, Add or Change on
// the popup, then the mouse in the catalogue tree. The catalogue is tests/fixtures/selectmodule over the sample
// module descriptions.
#include "SelectModuleScript.h"
#include "StationPictureFixture.h"

#include "model/TessarinDoc.h"
#include "remoteio/ModuleLibrary.h"
#include "support/Input.h"
#include "support/ListDump.h"
#include "support/MenuScript.h"
#include "support/MessageBoxScript.h"
#include "support/SourcePaths.h"
#include "support/StationDump.h"
#include "support/TreeDump.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace picturetest;
using testsupport::DialogScript;
using testsupport::Input;
using testsupport::MenuScript;
using testsupport::MessageBoxScript;

// Acts as a user of the station editor and checks what a choice from the catalogue does to the
// station. A test first queues its steps: Open lines up the right click, the popup command and the
// work inside the dialog, and Run then plays them in that order. Steps mostly store what they see
// in locals, which are checked after Run and so must live until it returns. Where a choice must
// change nothing, a Snapshot taken before Run is compared with the station afterwards. A refused
// OK leaves the dialog open, and a further step has to cancel it.
constexpr const char* kSelect = "Select Module";

// An empty result means that the two stations agree in everything DumpStation writes out.
std::vector<std::string> Differences(const CRemoteIoStation& a, const CRemoteIoStation& b)
{
    return testsupport::DumpDifferences(testsupport::DumpStation(a), testsupport::DumpStation(b));
}

// The dialog's warnings: "Warning" boxes with the exclamation icon.
void ExpectWarning(UINT id) { MessageBoxScript::ExpectText(CString(MAKEINTRESOURCE(id)).GetString(), IDOK); }

// Text beyond 511 characters is cut; a window without text gives an empty string.
std::string Text(HWND hwnd)
{
    char text[512] {};
    ::GetWindowText(hwnd, text, sizeof text);
    return text;
}

// Adds the catalogue files, the route into the Select Module dialog and a station copy for
// comparison to the picture fixture.
class SelectModuleTest : public StationPictureTest {
protected:
    void SetUp() override
    {
        StationPictureTest::SetUp();
        // Copied for each test, because two tests below delete catalogue files from the program
        // folder and the next one needs them back.
        testsupport::CopyIntoProgramFolder(testsupport::FixturesDir() + "/selectmodule");
    }

    // The point is in the editor's client coordinates; Input::At turns it into a screen point. In
    // row 0, column 0 is the rack and column 3 the first module slot, modules[0], so column 4 is
    // modules[1]. In the extension rows slot 0 sits in column 2. Column 13 lies beyond the racks
    // of the tests that click there.
    static POINT CellPoint(int column, int row)
    {
        const CRect rc = CRemoteIoConfigDlg::CellRect(column, row);
        return POINT { rc.CenterPoint().x, rc.top + 20 };
    }

    // A right click on the cell (column, picture row), the popup's command, then the dialog's step.
    void Open(int column, int row, UINT command, std::function<void(DialogScript&)> inDialog)
    {
        // Column and row are captured by value, since the step runs inside Run, long after Open
        // has returned.
        DialogScript::Expect(kCaption, [column, row](DialogScript& d) {
            const POINT at = CellPoint(column, row);
            Input::Click(Input::At(d.Dialog(), at.x, at.y), testsupport::MouseButton::Right);
        });
        MenuScript::ChooseId(command);
        // One step serves one turn of the dialog. If it leaves the dialog open, another step with
        // the same caption must follow.
        DialogScript::Expect(kSelect, std::move(inDialog));
    }

    // Call it when the station is fully set up and before Run, or the set-up itself shows up as a
    // difference.
    void Snapshot() { CStationOperations::CopyRemoteIoStation(&before, &dlg->m_station); }

    // The serial module's scanner: a network of the model selected in the document.
    void SelectNetworkOfModel(int model)
    {
        // The network goes to the end of the document's list and g_selectedNetwork becomes its
        // index, size minus one, so that it is the selected one when the dialog checks the
        // scanner.
        auto* pNetwork = new CNetworkConfig;
        CTessarinDoc::InitNetworkDefaults(pNetwork);
        pNetwork->m_nModel = model;
        apptest::Doc()->m_networks.push_back(pNetwork);
        g_selectedNetwork = static_cast<int>(apptest::Doc()->m_networks.size()) - 1;
    }

    // Reads through the const subscript, so that looking at a record never goes through the
    // modifying one.
    const CIoModuleRecord& Record(int index) const { return std::as_const(dlg->m_station.modules)[index]; }

    CRemoteIoStation before;
};

TEST_F(SelectModuleTest, EachSelectionIsOfferedTheCategoriesThatFitIt)
{
    struct Case {
        const char* what;
        int column, row;
        UINT command;
        std::string tree;
    };
    // The tree shows names in the catalogue's own order and spelling, lower case included. It also
    // lists NOIDMOD-A, which is refused only when it is applied.
    const std::string modules = "Digital I/O Module\n  zrdin16-a\n  0\n  ZRDOUT8-A\n"
                                "Analog I/O Module\n  ZRAIN4-AB\n  ZRAIN4-A\n  ZRAMISS-A\n  NOIDMOD-A\n"
                                "Temperature Module\nNetwork Module\n  ZR40SCM-3C\n";
    const std::vector<Case> cases = {
        { "nothing hit: a new rack", 13, 0, ID_STATION_ADD, "Extension Rack\n  ZREXT8-A\n  ZREXT6-A\n  ZREXT12-X\n" },
        { "the main rack", 0, 0, ID_STATION_CHANGE, "Main Rack\n  ZRBASE12-A\n  ZRBASE8-A\n  ZRBASE4-A\n" },
        { "an extension rack", 0, 1, ID_STATION_CHANGE, "Extension Rack\n  ZREXT8-A\n  ZREXT6-A\n  ZREXT12-X\n" },
        { "an empty slot", 4, 0, ID_STATION_ADD, modules },
        { "a module", 3, 0, ID_STATION_CHANGE, modules },
    };
    SetRacks(dlg->m_station, { 3, 3 });
    // With the first slot filled and the second empty, columns 3 and 4 of row 0 give the module
    // case and the empty slot case.
    Place(dlg->m_station, 0, 0x0801);
    // Sized before the steps are queued, as each step writes to its own index while Run is
    // playing.
    std::vector<std::string> trees(cases.size());
    std::vector<bool> firstExpanded(cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        // The index is captured by value because the loop is over when the step runs; the vectors
        // outlive Run and can be captured by reference.
        Open(cases[i].column, cases[i].row, cases[i].command, [&, i](DialogScript& d) {
            const HWND tree = selectmodule::Tree(d.Dialog());
            trees[i] = testsupport::DumpTreeTexts(tree);
            const auto root = reinterpret_cast<HTREEITEM>(::SendMessage(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
            firstExpanded[i] = (::SendMessage(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(root), TVIS_EXPANDED)
                                   & TVIS_EXPANDED) != 0;
            // All five cases play in one editor session, so each must leave the station as it was
            // for the next.
            d.Cancel();
        });
    }
    Run({});
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(trees[i], cases[i].tree) << cases[i].what;
        EXPECT_EQ(firstExpanded[i], i < 3) << cases[i].what << ": only the rack choices open their first category";
    }
}

TEST_F(SelectModuleTest, ThePowerCellIsOfferedNothingAndOkChangesNothing)
{
    SetRacks(dlg->m_station, { 1 });
    Snapshot();
    // Starts with a text that no dump gives, so that a step which never ran cannot pass for an
    // empty tree.
    std::string tree = "unset";
    // The popup offers no Add or Change there; the command of menu 390 reaches the dialog for any selection.
    DialogScript::Expect(kCaption, [&](DialogScript& d) {
        // The selection is set directly and the command posted, not sent: a sent command would
        // open the modal dialog inside this step and keep the step from returning.
        dlg->m_selection.nKind = CRemoteIoConfigDlg::kPower;
        ::PostMessage(d.Dialog(), WM_COMMAND, ID_STATION_ADD_MODULE, 0);
    });
    DialogScript::Expect(kSelect, [&](DialogScript& d) {
        tree = testsupport::DumpTreeTexts(selectmodule::Tree(d.Dialog()));
        d.Ok();
        EXPECT_TRUE(::IsWindowVisible(d.Dialog())) << "OK without a clicked name keeps the dialog open";
        d.Cancel();
    });
    Run({});
    EXPECT_EQ(tree, "");
    EXPECT_TRUE(Differences(before, dlg->m_station).empty());
}

TEST_F(SelectModuleTest, OnlyTheMouseDecidesWhatOkApplies)
{
    SetRacks(dlg->m_station, { 1 });
    Snapshot();
    bool openAfterKeys = false, openAfterCategory = false;
    Open(3, 0, ID_STATION_ADD, [&](DialogScript& d) {
        const HWND tree = selectmodule::Tree(d.Dialog());
        ::SetFocus(tree);
        // The arrow keys move the tree's selection without a mouse click, and OK must not take
        // that for a choice.
        for (int k = 0; k < 3; ++k)
            Input::Key(VK_DOWN);
        testsupport::Pump();
        d.Ok();
        // Had OK closed the dialog, its window would no longer be visible and this would be false.
        openAfterKeys = ::IsWindowVisible(d.Dialog()) != FALSE;
        // A category is clicked with the mouse but names no module, so OK must still apply
        // nothing.
        selectmodule::Click(d.Dialog(), "Analog I/O Module");
        d.Ok();
        openAfterCategory = ::IsWindowVisible(d.Dialog()) != FALSE;
        d.Cancel();
    });
    Run({});
    EXPECT_TRUE(openAfterKeys);
    EXPECT_TRUE(openAfterCategory);
    EXPECT_TRUE(Differences(before, dlg->m_station).empty());

    // A double click on a name applies it at once, upper-cased, and closes the dialog.
    Open(3, 0, ID_STATION_ADD, [&](DialogScript& d) { selectmodule::Click(d.Dialog(), "zrdin16-a", true); });
    Run({});
    EXPECT_STREQ(Record(0).szName, "ZRDIN16-A");
    EXPECT_EQ(Record(0).nConfigModuleId, 0x0801);
    EXPECT_EQ(Record(0).nModuleId, 0x0801);
    EXPECT_EQ(dlg->m_selection.nKind, CRemoteIoConfigDlg::kModule) << "the empty slot is occupied now";
}

TEST_F(SelectModuleTest, TheSerialModuleGoesOnlyIntoTheMainRackOfAModularScanner)
{
    SetRacks(dlg->m_station, { 3, 3, 3 });
    // Model 1 is refused even in the main rack. The first choice below breaks both rules, an
    // extension rack and this model, and the rack message is the one that appears.
    SelectNetworkOfModel(1);
    Snapshot();
    auto choose = [&](int column, int row) {
        Open(column, row, ID_STATION_ADD, [&](DialogScript& d) {
            selectmodule::Click(d.Dialog(), "ZR40SCM-3C");
            d.Ok();
        });
        // Still open after the refusal: the next idle moment is the Select Module dialog's.
        DialogScript::Expect(kSelect, [](DialogScript& d) { d.Cancel(); });
    };
    ExpectWarning(IDS_SCM_MASTER_RACK_ONLY);
    choose(2, 2); // slot 0 of rack 2
    ExpectWarning(IDS_SCM_SMALL_SCANNER);
    choose(3, 0);
    Run({});
    EXPECT_TRUE(Differences(before, dlg->m_station).empty());
    for (const auto& shown : MessageBoxScript::Shown())
        EXPECT_EQ(shown.caption, "Warning");

    apptest::Doc()->m_networks.back()->m_nModel = 0;
    // An offset and a mark are planted in the still empty record, so that the checks for 0 prove
    // that the new module clears them.
    dlg->m_station.modules[1].nInputDOffset = 7;
    dlg->m_station.modules[1].bMark = 1;
    Open(4, 0, ID_STATION_ADD, [&](DialogScript& d) {
        selectmodule::Click(d.Dialog(), "ZR40SCM-3C");
        d.Ok();
    });
    std::vector<std::string> mappingRows;
    // The list is read in a step of Run, while the editor and its mapping page are still open.
    Run({ [&](DialogScript&) { mappingRows = testsupport::ListRows(dlg->m_ioMappingPage.m_list.GetSafeHwnd()); } });
    const CIoModuleRecord& scm = Record(1);
    EXPECT_STREQ(scm.szName, "ZR40SCM-3C");
    EXPECT_EQ(scm.nConfigModuleId, 0x5841);
    EXPECT_EQ(scm.nModuleG, 20);
    EXPECT_EQ(scm.nModuleH, 20);
    EXPECT_EQ(scm.nInputDOffset, 0);
    EXPECT_EQ(scm.nOutputDOffset, 0);
    EXPECT_EQ(scm.bMark, 0);
    EXPECT_NE(scm.pSerial, nullptr);
    EXPECT_EQ(mappingRows.size(), 1u) << "the I/O mapping list refilled with the serial module";
}

TEST_F(SelectModuleTest, RacksAreAddedAndChangedWithinEightRacksAndSixtyEightSlots)
{
    // Eight present: 40025, closed, nothing changed.
    SetRacks(dlg->m_station, { 3, 3, 3, 3, 3, 3, 3, 3 });
    dlg->m_station.nRackCount = 8; // the sizes the editor works out after OK
    dlg->m_station.nInputBytes = dlg->GetStationInputSize();
    dlg->m_station.nOutputBytes = dlg->GetStationOutputSize();
    // Taken after the sizes are filled in: the editor then works out the same numbers, and the
    // comparison shows only what the dialog did.
    Snapshot();
    // Eight racks of 4 slots make 32 slots, well below 68, so it is the number of racks that
    // refuses the ninth.
    ExpectWarning(IDS_RACK_LIMIT);
    Open(13, 0, ID_STATION_ADD, [&](DialogScript& d) { selectmodule::Click(d.Dialog(), "ZREXT6-A", true); });
    Run({});
    EXPECT_EQ(MessageBoxScript::Shown().size(), 1u);
    EXPECT_TRUE(Differences(before, dlg->m_station).empty());

    // Three present: the fourth takes the looked-up id, power 1, mark 0.
    SetRacks(dlg->m_station, { 3, 3, 3 });
    // The fourth record is unused but holds a mark of 1 and power 255, and adding the rack has to
    // replace both.
    dlg->m_station.racks[3].nReserved1 = 1;
    dlg->m_station.racks[3].nPowerId = 255;
    Open(13, 0, ID_STATION_ADD, [&](DialogScript& d) { selectmodule::Click(d.Dialog(), "ZREXT6-A", true); });
    Run({});
    EXPECT_EQ(dlg->m_station.racks[3].nRackId, 2);
    EXPECT_EQ(dlg->m_station.racks[3].nPowerId, 1);
    EXPECT_EQ(dlg->m_station.racks[3].nReserved1, 0);

    // 5 x 12 + 4 slots: ZREXT12-X in place of the 4-slot rack would make 72: our message, open, unchanged.
    SetRacks(dlg->m_station, { 0, 0, 0, 3, 0, 0 });
    Snapshot();
    // Six racks are within the limit of eight, so only the slot count can refuse: 64 - 4 + 12 =
    // 72, above 68.
    ExpectWarning(IDS_STATION_LAYOUT_FULL);
    bool open = false;
    Open(0, 3, ID_STATION_CHANGE, [&](DialogScript& d) {
        selectmodule::Click(d.Dialog(), "ZREXT12-X");
        d.Ok();
    });
    DialogScript::Expect(kSelect, [&](DialogScript& d) {
        // Reached only if the dialog is still open after the refused OK.
        open = true;
        d.Cancel();
    });
    Run({});
    EXPECT_TRUE(open);
    EXPECT_TRUE(Differences(before, dlg->m_station).empty());
}

TEST_F(SelectModuleTest, ANewModuleLeavesNothingOfTheOldOneAndANameWithoutIdIsRefused)
{
    SetRacks(dlg->m_station, { 1 });
    Place(dlg->m_station, 0, 0x1001);
    {
        // Fills the record from the library, so that the old module has lengths and parameters
        // which could be left behind.
        CModuleLibrary library;
        library.LoadModule(0x1001);
        dlg->FillModuleFromLibrary(&dlg->m_station.modules[0], std::as_const(library).GetDescription(), FALSE);
    }
    // Without old data here, the checks for empty fields at the end would pass even if nothing
    // were cleared.
    ASSERT_GT(Record(0).nConfigInputLength, 0);
    ASSERT_FALSE(Record(0).params.IsEmpty());
    Snapshot();
    MessageBoxScript::ExpectContaining("NOIDMOD-A", IDOK);
    // Both choices are made in one visit: the refusal of NOIDMOD-A keeps the dialog open, and the
    // double click then applies the second name.
    Open(3, 0, ID_STATION_CHANGE, [&](DialogScript& d) {
        selectmodule::Click(d.Dialog(), "NOIDMOD-A");
        d.Ok();
        EXPECT_TRUE(::IsWindowVisible(d.Dialog()));
        selectmodule::Click(d.Dialog(), "ZRAMISS-A", true);
    });
    Run({});
    const CIoModuleRecord& module = Record(0);
    EXPECT_STREQ(module.szName, "ZRAMISS-A");
    // ZRAMISS-A has an id but brings no lengths, parameters or lists, so anything found in those
    // fields would come from the 0x1001 module.
    EXPECT_EQ(module.nConfigModuleId, 0x1003);
    EXPECT_EQ(module.nConfigInputLength, 0);
    EXPECT_EQ(module.nConfigOutputLength, 0);
    EXPECT_EQ(module.nVersion, 0);
    EXPECT_TRUE(module.params.IsEmpty());
    EXPECT_TRUE(module.inputList.IsEmpty());
    EXPECT_TRUE(module.outputList.IsEmpty());
    EXPECT_TRUE(module.ioDescriptions.empty());
}

TEST_F(SelectModuleTest, TheDescriptionIsTheExactNamesBrief)
{
    SetRacks(dlg->m_station, { 1 });
    std::vector<std::string> shown;
    auto look = [&](DialogScript& d) {
        // ZRAIN4-A is the beginning of ZRAIN4-AB, so a search by prefix would return the wrong
        // brief. ZRAMISS-A has none and comes last, which shows that the text of the name before
        // it is cleared.
        for (const char* name : { "ZRAIN4-A", "ZRAIN4-AB", "ZRAMISS-A" }) {
            selectmodule::Click(d.Dialog(), name);
            shown.push_back(Text(::GetDlgItem(d.Dialog(), IDC_SELECT_MODULE_DESCRIPTION)));
        }
        d.Cancel();
    };
    Open(3, 0, ID_STATION_ADD, look);
    Run({});
    EXPECT_EQ(shown, (std::vector<std::string> { "4-channel analog input, 16 bit", "the longer name, listed first", "" }));

    ::DeleteFile((CRemoteIoConfigDlg::GetAppDir() + _T("\\zrrtuconf\\Module\\ModuleDesc_ENG.ini")).GetString());
    shown.clear();
    // A newly opened dialog has to notice that the file is gone: the names can still be clicked,
    // but each brief is empty.
    Open(3, 0, ID_STATION_ADD, look);
    Run({});
    EXPECT_EQ(shown, (std::vector<std::string> { "", "", "" }));
}

TEST_F(SelectModuleTest, WithoutTheCatalogueTheTreeIsEmpty)
{
    SetRacks(dlg->m_station, { 1 });
    ::DeleteFile((CRemoteIoConfigDlg::GetAppDir() + _T("\\zrrtuconf\\Language\\ModuleList_ENG.txt")).GetString());
    // As above, a start value that shows whether the step ran: the dialog must still open without
    // its list file, with nothing in the tree.
    std::string tree = "unset";
    Open(3, 0, ID_STATION_ADD, [&](DialogScript& d) {
        tree = testsupport::DumpTreeTexts(selectmodule::Tree(d.Dialog()));
        d.Cancel();
    });
    Run({});
    EXPECT_EQ(tree, "");
}

} // namespace
