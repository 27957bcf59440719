// The Module Configuration dialog opened from the station editor: its tree, panel and rows for a module description
// written by the test, the value texts, the record alignment at opening and what OK and Cancel leave in the station.
#include "StationPictureFixture.h"

#include "model/UiLanguage.h"
#include "support/Input.h"
#include "support/ListDump.h"
#include "support/SourcePaths.h"
#include "support/TreeDump.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <utility>

namespace {

using namespace picturetest;
using testsupport::DialogScript;
using testsupport::Input;

// Bits 11 to 13 of the id choose the folder: 0x1F10 >> 11 is 3. InstallTestModule writes the
// caption file to the matching path, so another id may need another folder there.
constexpr int kTestModule = 0x1F10; // category bits 3: its caption file is in NAIO
constexpr const char* kName = "TESTMOD-A";

// Each of the 40 entries has a single member: parameter 1 in entries 1 to 39 and parameter 2 in
// entry 40. A list that shows Beta can therefore only come from the last entry.
std::string Groups2()
{
    std::string text = "[Groups2]\n";
    for (int k = 1; k <= 40; ++k)
        text += "Group" + std::to_string(k) + "=E" + std::to_string(k) + ",1," + std::to_string(k == 40 ? 2 : 1) + "\n";
    return text;
}

// Version 100: 4 + 2 words, channels 2 + 1, group 1 (entries of 3 and 5 members). Version 200: group 2 of 40 entries.
void InstallTestModule(const std::string& captionVersion)
{
    // The tests rely on these details: the group Setting lists parameters 3, 1, 2 in that order,
    // so the bit field comes first; bit item B3 differs from the others in its third field and
    // isn't listed; and the lengths 4 and 2 of version 100 are what OK writes into the station.
    const std::string mds = std::string("[Device]\nModule=TESTMOD-A\nModuleID=0x1F10\n\n"
        "[ParamClass]\nVerNumber=2\nMaxParamInst=6\nMaxMSToDInst=8\n\n"
        "[Version]\nVersion1=100,Groups1,4,0,0,2,0,0,2,1,0\nVersion2=200,Groups2,1,0,0,1,0,0,1,1,0\n\n"
        "[Params]\nParam1=Alpha,U16,0,1,*,*,0,0x01,1,-\nParam2=Beta,S16,0,1,*,*,0,0x02,1,-\n"
        "Param3=Bits,U16,0,10,*,*,0,0x03,1,-\nParam4=Mode,U16,0,3,*,*,0,0x04,1,-\n"
        "Param5=Big,U32,0,1,*,*,0,0x05,2,-\nParam6=Hexed,U16,0,13,*,*,0,0x06,1,-\n\n"
        "[EnumPar]\nParam4=Off,On,Auto\n\n"
        "[UnionParam3]\nUParam1=B1,Bit one,0,0\nUParam2=B2,Bit two,0,0\nUParam3=B3,Bit three,1,0\n"
        "UParam4=B4,Bit four,0,0\nUParam5=B5,Bit five,0,0\n\n"
        "[Groups1]\nGroup1=Setting,3,3,1,2\nGroup2=More,5,4,5,6,2,1\n\n")
        + Groups2()
        + "\n[MDSInfo]\nInfo1=Module,Test module\nInfo2=Version,1.2\nInfo3=Built,2026-01-01\n\n"
          "[InDescr0100]\nInDescr1=In A,0,0,0,1\nInDescr2=In B,0,1,0,1\n\n[OutDescr0100]\nOutDescr1=Out A,0,0,0,1\n";
    testsupport::WriteProgramFile("zrrtuconf/Module/TESTMOD-A.mds", mds);
    // The id list is read from the test data and written to the program folder. A second call
    // starts again from the unchanged list instead of adding the module twice.
    std::ifstream in(testsupport::DataDir() + "/zrrtuconf/Module/Module_ID.ini");
    std::stringstream ids;
    ids << in.rdbuf();
    std::string text = ids.str();
    const std::string head = "[Module]";
    // The module is entered both ways, id to name and name to id, directly under the section
    // heading. The heading must exist in the data file, as the insert position is taken from it.
    text.insert(text.find(head) + head.size(), "\n0X1F10=TESTMOD-A\nTESTMOD-A=0x1F10");
    testsupport::WriteProgramFile("zrrtuconf/Module/Module_ID.ini", text);
    if (!captionVersion.empty())
        testsupport::WriteProgramFile("zrrtuconf/Module/NAIO/Eng/TESTMOD-A.mds", "[Version]\nVersion1=" + captionVersion + "\n");
}

// A placed record with n parameter entries and its channel comments.
// The version is the number of a version line read as hexadecimal, as the library stores it.
void PlaceTestModule(CRemoteIoStation& station, int index, int version, int params)
{
    // Places the module through the fixture, then adds what a placed module would have. The
    // version is stored as hex, so 0x100 stands for the line "100" and 0x200 for "200". The
    // channel comments are two inputs and one output whatever the version. Calling it twice for
    // the same index appends a second set of entries unless Place empties the lists.
    Place(station, index, kTestModule);
    CIoModuleRecord& module = station.modules[index];
    module.nVersion = version;
    // The types the editor takes from the description when it places the module.
    const int types[] = { kModuleTypeU16, kModuleTypeS16, kModuleTypeU16, kModuleTypeU16, kModuleTypeU32,
        kModuleTypeU16 };
    for (int n = 0; n < params; ++n) {
        CModuleParamRecord param;
        // The types repeat those of Param1 to Param6 in the description, in the same order. A
        // record with fewer than six entries simply stops early.
        param.nParameterType = types[n % 6];
        module.params.AddTail(param);
    }
    for (const char* comment : { "first in", "second in" })
        module.inputList.AddTail(CModuleListEntry { 0, 0, 0, 1, comment });
    module.outputList.AddTail(CModuleListEntry { 0, 0, 0, 1, "the out" });
}

// Takes the 1-based parameter number used by the description and the Index column; FindIndex
// counts from 0. The entry must exist. Pass the station's module to see what was committed, or
// Config().m_module to see what the open dialog holds.
CModuleParamRecord& Param(CIoModuleRecord& module, int n) { return module.params.GetAt(module.params.FindIndex(n - 1)); }

HWND Item(DialogScript& d, int id) { return ::GetDlgItem(d.Dialog(), id); }
// A control counts as visible only while its parents are, so this has to be asked inside the
// dialog step. Tests that check it later copy the answer into a local first.
bool Visible(DialogScript& d, int id) { return ::IsWindowVisible(Item(d, id)) != FALSE; }

std::string Caption(HWND hwnd)
{
    char text[256] {};
    ::GetWindowText(hwnd, text, sizeof text);
    return text;
}

// Each test installs a module description, places the module in slot 0 and calls Open with a step
// that works on the open dialog through Config(). The dialog edits its own record,
// Config().m_module, and the station's module changes only on OK. Controls are gone once Open
// returns, so a step copies texts and rows into locals, and the station is checked afterwards.
class ModuleConfigDlgTest : public StationPictureTest {
protected:
    void SetUp() override
    {
        StationPictureTest::SetUp();
        SetRacks(dlg->m_station, { 1 });
    }

    // The same member object serves each opening of a test, so values such as m_nVersionIndex are
    // carried from one opening to the next.
    CModuleConfigDlg& Config() { return dlg->m_moduleConfigDlg; }

    // The tree item whose text starts with the prefix (the root or one of its children).
    HTREEITEM Find(const std::string& prefix)
    {
        // Looks at the root first and then at its direct children only. Item texts end in a count
        // such as "Setting[ 3 ]", so the prefix must be long enough to be unique: "E4" would find
        // entry 4 before entry 40, while "E40[" can't.
        CTreeCtrl& tree = Config().m_tree;
        const HTREEITEM root = tree.GetRootItem();
        if (std::string(tree.GetItemText(root)).rfind(prefix, 0) == 0)
            return root;
        for (HTREEITEM item = tree.GetChildItem(root); item != nullptr; item = tree.GetNextSiblingItem(item))
            if (std::string(tree.GetItemText(item)).rfind(prefix, 0) == 0)
                return item;
        return nullptr;
    }

    // Selecting the item makes the dialog fill its list through the tree's selection message, so
    // the rows can be read straight away. The returned texts are a copy that outlives the dialog.
    std::vector<std::string> Select(const std::string& prefix)
    {
        const HTREEITEM item = Find(prefix);
        EXPECT_NE(item, nullptr) << prefix;
        Config().m_tree.SelectItem(item);
        return testsupport::ListRows(Config().m_list.GetSafeHwnd());
    }

    // Opens the dialog on module 0 with a double click, runs the step in it, then leaves the editor.
    void Open(const std::function<void(DialogScript&)>& step, const std::string& caption = "Module Configuration :TESTMOD-A")
    {
        // Both steps are queued before Run, since the dialogs are modal: the editor's step
        // double-clicks the cell of module 0, and the second step is used when the configuration
        // dialog comes up with the expected caption.
        DialogScript::Expect(kCaption, [](DialogScript& d) {
            const CRect rc = CRemoteIoConfigDlg::CellRect(3, 0);
            Input::DoubleClick(Input::At(d.Dialog(), rc.CenterPoint().x, rc.top + 20));
        });
        DialogScript::Expect(caption, step);
        Run({});
    }
};

TEST_F(ModuleConfigDlgTest, OpeningShowsTheTreeAndTheMdsPanelWithTheCaptionOfTheCategoryFile)
{
    // The category file's version becomes the caption only when a comma and a date follow it. With
    // the version alone, or without a file, the caption falls back to the module's name.
    const struct {
        std::string captionVersion; // "" no category file
        std::string caption;
    } cases[] = {
        { "1.2.3, 2026-01-01", "Parameters setting [ MDS Version:1.2.3 ]" },
        { "1.2.3", "Module Configuration :TESTMOD-A" },
        { "", "Module Configuration :TESTMOD-A" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        InstallTestModule(c.captionVersion);
        PlaceTestModule(dlg->m_station, 0, 0x100, 6);
        std::string tree;
        // Both flags start with the opposite of what is expected, so a step that never ran can't
        // pass.
        bool panel = false, list = true;
        std::string texts[3];
        Open(
            [&](DialogScript& d) {
                tree = testsupport::DumpTreeTexts(Config().m_tree.GetSafeHwnd());
                EXPECT_NE(testsupport::DumpTree(Config().m_tree.GetSafeHwnd()).find("expanded"), std::string::npos);
                // Nothing is selected at opening, and in that state the panel is shown in place of
                // the list.
                EXPECT_EQ(Config().m_tree.GetSelectedItem(), nullptr);
                panel = Visible(d, IDC_MDS_GROUP) && Visible(d, IDC_MDS_MODULE_NAME) && !Visible(d, IDC_MDS_DESCRIPTION);
                list = Visible(d, IDC_MODULE_CONFIG_LIST);
                texts[0] = Caption(Item(d, IDC_MDS_MODULE_NAME));
                texts[1] = Caption(Item(d, IDC_MDS_VERSION));
                texts[2] = Caption(Item(d, IDC_MDS_BUILD_DATE));
                EXPECT_FALSE(Visible(d, IDC_MODULE_VERSION));
                d.Cancel();
            },
            c.caption);
        // Present value counts two inputs and one output; Setting and More show the 3 and 5
        // members of their lines in Groups1.
        EXPECT_EQ(tree, "TESTMOD-A[ 14 ]\n  Present value[ 3 ]\n  Setting[ 3 ]\n  More[ 5 ]\n");
        EXPECT_TRUE(panel);
        EXPECT_FALSE(list);
        EXPECT_EQ(texts[0], "Test module");
        EXPECT_EQ(texts[1], "1.2");
        EXPECT_EQ(texts[2], "2026-01-01");
    }
}

TEST_F(ModuleConfigDlgTest, PresentValuesAndGroupEntriesListTheirRowsAndTheRootShowsThePanelAgain)
{
    InstallTestModule("");
    PlaceTestModule(dlg->m_station, 0, 0x100, 6);
    CIoModuleRecord& module = dlg->m_station.modules[0];
    Param(module, 3).unionPairs[0].strValue = "1";
    // The same text as for Alpha, to show that the type decides: U16 reads ffff as 65535 and S16
    // as -1.
    Param(module, 1).strInitial = "ffff";
    Param(module, 2).strInitial = "ffff";
    // A text that is already there is kept, while Alpha's empty one is filled with the parameter's
    // name when the dialog opens.
    Param(module, 2).strParamText = "my beta";
    std::vector<std::string> present, setting, root;
    std::string mapping[3];
    bool listAfterRoot = true;
    Open([&](DialogScript& d) {
        present = Select("Present value");
        // The expected rows are built from the dialog's own mapping texts, so this test fixes
        // their column and not their format. The check that the first isn't empty keeps the
        // comparison from being hollow.
        mapping[0] = Config().FormatInputChannelMapping(0);
        mapping[1] = Config().FormatInputChannelMapping(1);
        mapping[2] = Config().FormatOutputChannelMapping(0);
        EXPECT_TRUE(Visible(d, IDC_MODULE_CONFIG_LIST));
        EXPECT_FALSE(Visible(d, IDC_MDS_GROUP));
        setting = Select("Setting");
        root = Select("TESTMOD-A");
        listAfterRoot = Visible(d, IDC_MODULE_CONFIG_LIST);
        EXPECT_TRUE(Visible(d, IDC_MDS_GROUP));
        d.Cancel();
    });
    EXPECT_FALSE(mapping[0].empty());
    EXPECT_EQ(present, (std::vector<std::string> {
                           "  * | --- | In A | " + mapping[0] + " |  |  | first in",
                           "  * | --- | In B | " + mapping[1] + " |  |  | second in",
                           "  * | --- | Out A |  | " + mapping[2] + " |  | the out",
                       }));
    // The bit field lists its items with a field 2 of 0, one Index; the comments are reset to the item names.
    EXPECT_EQ(setting, (std::vector<std::string> {
                           "   | 3 | B1 |  |  | * Bit one | B1",
                           "   | 3 | B2 |  |  |   Bit two | B2",
                           "   | 3 | B4 |  |  |   Bit four | B4",
                           "   | 3 | B5 |  |  |   Bit five | B5",
                           "   | 1 | Alpha |  |  | 65535 | Alpha",
                           "   | 2 | Beta |  |  | -1 | my beta",
                       }));
    EXPECT_TRUE(root.empty());
    EXPECT_FALSE(listAfterRoot);
}

TEST_F(ModuleConfigDlgTest, ValueTextsByEditorKindAndType)
{
    ModuleParamDef def;
    // Text 1 is left empty on purpose; the kind 3 cases use index 2, which has a text, and indexes
    // 20 and -1, which have none.
    def.enumTexts[0] = "Off";
    def.enumTexts[2] = "Auto";
    // The stored value is hex text whatever the editor shows. Kind 1 goes by the type, so ffffff85
    // as S32 is -(0x100000000 - 0xffffff85) = -123. Kind 12 turns 9 into octal 11, and kind 2
    // reads 3F800000 as the bits of the float 1.0. Kind 5 returns the text untouched, and a bit
    // field, kind 10, has no value text of its own.
    const struct {
        int field;
        int type;
        const char* value;
        const char* text;
    } cases[] = {
        { 1, kModuleTypeU16, "ffff", "65535" },
        { 1, kModuleTypeS16, "ffff", "-1" },
        { 14, kModuleTypeU32, "ffffffff", "4294967295" },
        { 1, kModuleTypeS32, "ffffff85", "-123" },
        { 1, kModuleTypeU32, "80000000", "2147483648" },
        { 1, kModuleTypeFloat, "1", "Unknown parameter type." },
        { 13, kModuleTypeU16, "AB", "[Hex] ab" },
        { 11, kModuleTypeU16, "5", "[Bin] 101" },
        { 12, kModuleTypeU16, "9", "[Oct] 11" },
        { 11, kModuleTypeU32, "ffffffff", "[Bin] 11111111111111111111111111111111" },
        { 2, kModuleTypeFloat, "3F800000", "1.000000" },
        { 9, kModuleTypeU16, "1", "*" },
        { 9, kModuleTypeU16, "0", "" },
        { 3, kModuleTypeU16, "2", "Auto" },
        { 3, kModuleTypeU16, "20", "" },
        { 3, kModuleTypeU16, "-1", "" },
        { 5, kModuleTypeU16, "as typed", "as typed" },
        { 10, kModuleTypeU16, "7", "" },
        { 99, kModuleTypeU16, "7", "Unknown parameter type." },
    };
    for (const auto& c : cases) {
        CModuleParamRecord entry;
        entry.nFieldType = c.field;
        entry.nParameterType = c.type;
        entry.strInitial = c.value;
        EXPECT_EQ(std::string(CModuleConfigDlg::FormatValueText(entry, def)), c.text)
            << "kind " << c.field << " type " << c.type << " value " << c.value;
    }
}

TEST_F(ModuleConfigDlgTest, VersionTextsByTheirDigits)
{
    // The last digit is the third part, the two digits before it the second, and the rest the
    // first: 10203 gives 10, 20 and 3. The second part isn't padded, as 15 shows with "0.1.5", but
    // a zero there is written "00".
    const std::pair<int, const char*> cases[] = { { 4321, "4.32.1" }, { 10203, "10.20.3" }, { 105, "0.10.5" },
        { 15, "0.1.5" }, { 5, "0.00.5" } };
    for (const auto& [version, text] : cases)
        EXPECT_EQ(std::string(CModuleConfigDlg::FormatVersionText(version)), text) << version;
}

TEST_F(ModuleConfigDlgTest, OkKeepsTheAlignedRecordAndTheExceptionHandlingCancelDropsThem)
{
    InstallTestModule("");
    PlaceTestModule(dlg->m_station, 0, 0x100, 6);
    CIoModuleRecord& module = dlg->m_station.modules[0];
    // Item names of a bit field can't be renamed for good: the alignment at opening puts the
    // description's names back, unlike a parameter's own text, which survives. Cancel must still
    // leave this text in the station.
    Param(module, 3).unionPairs[1].strComment = "renamed";
    Param(module, 2).strParamText = "kept";
    // CB_SETCURSEL doesn't notify the parent, so the selection change has to be sent by hand or
    // the dialog would never take over the choice.
    const auto choose = [&](DialogScript& d, int sel) {
        ::SendMessage(Item(d, IDC_MODULE_ERROR_PROCESS), CB_SETCURSEL, sel, 0);
        ::SendMessage(d.Dialog(), WM_COMMAND, MAKEWPARAM(IDC_MODULE_ERROR_PROCESS, CBN_SELCHANGE),
            reinterpret_cast<LPARAM>(Item(d, IDC_MODULE_ERROR_PROCESS)));
    };
    Open([&](DialogScript& d) {
        choose(d, 1);
        d.Cancel();
    });
    // Opening has already aligned the dialog's record, so these checks show that the alignment was
    // made on a copy: neither the choice, the names nor the length 4 reached the station.
    EXPECT_EQ(module.nErrorProcess, 0);
    EXPECT_EQ(Param(module, 3).unionPairs[1].strComment, "renamed");
    EXPECT_EQ(module.nConfigInputLength, 0);

    Open([&](DialogScript& d) {
        choose(d, 1);
        d.Ok();
    });
    EXPECT_EQ(module.nErrorProcess, 1);
    EXPECT_EQ(module.nConfigInputLength, 4);
    EXPECT_EQ(module.nConfigOutputLength, 2);
    EXPECT_EQ(Param(module, 1).strParamText, "Alpha");
    EXPECT_EQ(Param(module, 2).strParamText, "kept");
    // The editor kind was not set when the module was placed; it comes from the 10 in the
    // description's line for Bits.
    EXPECT_EQ(Param(module, 3).nFieldType, 10);
    EXPECT_EQ(Param(module, 3).unionPairs[1].strComment, "B2");
    // The description has five bit items, so the sixth pair gets no name.
    EXPECT_EQ(Param(module, 3).unionPairs[5].strComment, "");
}

TEST_F(ModuleConfigDlgTest, EntriesPastTheThirtySecondListAndAnUnmatchedVersionTakesTheLastBlock)
{
    InstallTestModule("");
    PlaceTestModule(dlg->m_station, 0, 0x200, 6);
    std::vector<std::string> rows;
    int index = 0;
    Open([&](DialogScript& d) {
        index = Config().m_nVersionIndex;
        rows = Select("E40[");
        d.Cancel();
    });
    // Version indexes count from 1, and 0x200 matches the second version line.
    EXPECT_EQ(index, 2);
    // Entry 40 holds only parameter 2. An empty stored value is shown as 0, and the empty comment
    // has become the name.
    EXPECT_EQ(rows, (std::vector<std::string> { "   | 2 | Beta |  |  | 0 | Beta" }));

    // A module of a single version whose version matches nothing: the kept index 2 is not one of its blocks.
    dlg->m_station.modules[0].params.RemoveAll();
    // Index 2 is still in the dialog from the opening above. This module has one version block, so
    // the search that finds no match has to end at 1 and not leave the old index standing.
    Place(dlg->m_station, 0, 0x0801);
    dlg->m_station.modules[0].nVersion = 12345;
    Open([&](DialogScript& d) {
        index = Config().m_nVersionIndex;
        d.Cancel();
    }, "Parameters setting [ MDS Version:1000 ]");
    EXPECT_EQ(index, 1);
}

TEST_F(ModuleConfigDlgTest, ARecordWithFewerEntriesListsOnlyTheEntriesItHas)
{
    InstallTestModule("");
    PlaceTestModule(dlg->m_station, 0, 0x100, 2);
    std::vector<std::string> rows;
    Open([&](DialogScript& d) {
        rows = Select("More");
        d.Ok();
    });
    // The group names parameters 4, 5, 6, 2 and 1. The first three have no entry in this record
    // and are skipped, and the rest keep the group's order.
    EXPECT_EQ(rows, (std::vector<std::string> { "   | 2 | Beta |  |  | 0 | Beta", "   | 1 | Alpha |  |  | 0 | Alpha" }));
    // OK doesn't add the missing entries: the alignment fills what is there and leaves the count
    // alone.
    EXPECT_EQ(dlg->m_station.modules[0].params.GetCount(), 2);
}

TEST_F(ModuleConfigDlgTest, AMappingChangeRewritesTheCellsOfTheParameterAfterABitField)
{
    InstallTestModule("");
    PlaceTestModule(dlg->m_station, 0, 0x100, 6);
    std::vector<std::string> rows;
    std::string input;
    Open([&](DialogScript& d) {
        Select("Setting");
        // The flag is set in the dialog's own record, as the station's module isn't read again
        // while the dialog is open.
        Param(Config().m_module, 1).bMapping = 1;
        // Called directly with the current group and version, so the rows are rebuilt without a
        // change of the tree's selection.
        Config().ShowGroupParameters(Config().m_list, Config().m_strGroupText, Config().m_nVersionIndex);
        input = Config().FormatParameterMapping(1, TRUE);
        rows = testsupport::ListRows(Config().m_list.GetSafeHwnd());
        d.Cancel();
    });
    // The later lines index into the rows, so a wrong count has to stop the test here.
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_FALSE(input.empty());
    EXPECT_EQ(rows[1], "   | 3 | B2 |  |  |   Bit two | B2") << "the bit field's rows keep their cells";
    // Alpha is the second member of the group but stands in row 4, because the four listed bits of
    // parameter 3 take rows 0 to 3. Counting members instead of rows would write its cells into a
    // bit's row.
    EXPECT_EQ(rows[4], "   | 1 | Alpha | " + input + " | " + std::string(Config().FormatParameterMapping(1, FALSE))
            + " | 0 | Alpha");
}

// A refresh rebuilds the rows and keeps the view where it was: with more than 13 rows, the row 11 below the old
// top row (or the last row) is made visible. Version 200 lists 42 rows at the root (two present values, 40 entries).
TEST_F(ModuleConfigDlgTest, ARefreshKeepsTheRowsInViewBelowTheOldTopRow)
{
    InstallTestModule("");
    PlaceTestModule(dlg->m_station, 0, 0x200, 6);
    // Row 11 below the top is 0 + 11 = 11 and 20 + 11 = 31; for 35 it would be 46, so the last
    // row, 41, is taken.
    const struct {
        int top;
        int visible;
    } cases[] = { { 0, 11 }, { 20, 31 }, { 35, 41 } };
    Open([&](DialogScript& d) {
        CListCtrl& list = Config().m_list;
        // Selecting the root shows the panel and leaves the list empty. The refresh then fills the
        // list with the whole module.
        Select(kName);
        Config().RefreshParameterList();
        const size_t rows = testsupport::ListRows(list.GetSafeHwnd()).size();
        ASSERT_EQ(rows, 42u);
        const int perPage = list.GetCountPerPage();
        CRect row;
        list.GetItemRect(0, &row, LVIR_BOUNDS);
        ASSERT_GT(perPage, 1);
        ASSERT_LT(perPage, 30) << "the list must scroll for the cases to mean anything";
        for (const auto& c : cases) {
            SCOPED_TRACE(c.top);
            // Scroll moves by a distance and not to a position, so the list goes back to its first
            // row before each case.
            list.EnsureVisible(0, FALSE);
            // In report view the vertical distance is in pixels, hence rows times the row height.
            list.Scroll(CSize(0, c.top * row.Height()));
            // The list can't scroll past its last full page, so the top row is at most 42 less the
            // rows per page.
            ASSERT_EQ(list.GetTopIndex(), std::min(c.top, 42 - perPage));
            Config().RefreshParameterList();
            EXPECT_EQ(testsupport::ListRows(list.GetSafeHwnd()).size(), rows) << "rebuilt, not added to";
            const int top = list.GetTopIndex();
            EXPECT_LE(top, c.visible);
            // A page starting at row top covers top to top + perPage - 1. Together with the check
            // before it, this says that the row lies within the page without fixing where.
            EXPECT_LT(c.visible, top + perPage) << "row " << c.visible << " in view from row " << top;
        }
        d.Cancel();
    });
}

// The selected item's text above the list is drawn black whatever the system's text colours are; the other statics
// keep the colour the framework gives them, and every static gets the same background brush.
TEST_F(ModuleConfigDlgTest, TheSelectionTextIsDrawnBlack)
{
    InstallTestModule("");
    PlaceTestModule(dlg->m_station, 0, 0x100, 6);
    const INT elements[] = { COLOR_WINDOWTEXT, COLOR_BTNTEXT };
    // SetSysColors changes the whole desktop, so the old values are kept and put back inside the
    // step, before the dialog closes.
    const COLORREF saved[] = { ::GetSysColor(COLOR_WINDOWTEXT), ::GetSysColor(COLOR_BTNTEXT) };
    const COLORREF red[] = { RGB(255, 0, 0), RGB(255, 0, 0) };
    Open([&](DialogScript& d) {
        Select("Setting");
        ::SetSysColors(2, elements, red);
        // With the system's text colours turned red, the selection text must still be black, and
        // the other static must follow the system.
        const struct {
            int id;
            COLORREF expected;
        } cases[] = { { IDC_MODULE_SELECTION_TEXT, RGB(0, 0, 0) }, { IDC_MODULE_CONFIG_NAME, RGB(255, 0, 0) } };
        std::vector<HBRUSH> brushes;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.id);
            const HWND control = Item(d, c.id);
            // The device context is set to blue first, a colour neither control should end up
            // with, so a handler that sets no colour can't pass by chance.
            const HDC dc = ::GetDC(control);
            ::SetTextColor(dc, RGB(0, 0, 255));
            // The dialog answers this message in two ways: it sets the text colour in the device
            // context and returns the background brush. Both are checked.
            brushes.push_back(reinterpret_cast<HBRUSH>(::SendMessage(d.Dialog(), WM_CTLCOLORSTATIC,
                reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control))));
            EXPECT_EQ(::GetTextColor(dc), c.expected);
            ::ReleaseDC(control, dc);
        }
        ::SetSysColors(2, elements, saved);
        EXPECT_NE(brushes[0], nullptr);
        EXPECT_EQ(brushes[0], brushes[1]);
        EXPECT_EQ(Caption(Item(d, IDC_MODULE_SELECTION_TEXT)).rfind("Setting", 0), 0u);
        d.Cancel();
    });
}

TEST_F(ModuleConfigDlgTest, ColumnWidthsFollowTheLanguage)
{
    InstallTestModule("");
    PlaceTestModule(dlg->m_station, 0, 0x100, 6);
    // 1033 is US English and 1028 Traditional Chinese; the widths of the mapping, input and output
    // columns depend on which one is set.
    for (const WORD language : { WORD(1033), WORD(1028) }) {
        SCOPED_TRACE(language);
        SetUiLanguageId(language);
        std::vector<std::string> columns;
        int width = 0;
        Open([&](DialogScript& d) {
            columns = testsupport::ListColumns(Config().m_list.GetSafeHwnd());
            CRect rc;
            Config().m_list.GetWindowRect(&rc);
            width = rc.Width();
            d.Cancel();
        });
        const bool english = language == 1033;
        EXPECT_EQ(columns, (std::vector<std::string> {
                               // A first column is always left aligned.
                               "Mapping to Device:" + std::to_string(english ? 140 : 100) + ":left",
                               "Index:50:center",
                               "Description:" + std::to_string(width - 460) + ":center",
                               "Input:" + std::to_string(english ? 110 : 120) + ":center",
                               "Output:" + std::to_string(english ? 110 : 120) + ":center",
                               "Initial:90:center",
                               "Comment:150:center",
                           }));
    }
    // The language is a setting outside the fixture's dialog and would carry over into later
    // tests.
    SetUiLanguageId(1033);
}

} // namespace

namespace {

// Selects row r of the list as the keyboard or a program does (the list hears LVN_ITEMCHANGED).
void SelectRow(CListCtrl& list, int r)
{
    list.SetItemState(r, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // Lets messages posted by the selection run, so that the editors are in place before the
    // caller looks at them.
    testsupport::Pump();
}

// Compares the whole description text in column 2 and returns the first match, or -1. Row numbers
// shift with the listed bit items, so tests look rows up by name after each change of the group.
int RowOf(CListCtrl& list, const char* description)
{
    for (int r = 0; r < list.GetItemCount(); ++r)
        if (list.GetItemText(r, 2) == description)
            return r;
    return -1;
}

bool Shown(CWnd& wnd) { return wnd.IsWindowVisible() != FALSE; }

// Window rectangles are in screen coordinates; converting to the list's client area makes them
// comparable with the item rectangles the list returns.
CRect ChildRect(CWnd& child, CWnd& list)
{
    CRect rc;
    child.GetWindowRect(&rc);
    list.ScreenToClient(&rc);
    return rc;
}

} // namespace

TEST_F(ModuleConfigDlgTest, SelectingRowsSetsTheKindAndPlacesTheEditorsOfTheParameter)
{
    InstallTestModule("");
    PlaceTestModule(dlg->m_station, 0, 0x100, 6);
    Open([&](DialogScript& d) {
        CEditableListCtrl& list = Config().m_list;
        // The rows are as high as the dialog measured, through the owner-drawn list's measure request.
        CRect r0;
        CRect r1;
        Select("Present value");
        list.GetItemRect(0, &r0, LVIR_BOUNDS);
        list.GetItemRect(1, &r1, LVIR_BOUNDS);
        EXPECT_EQ(r1.top - r0.top, list.GetRowHeight());
        SelectRow(list, 0);
        // Kind 1 is an input channel, 2 an output channel and 3 a parameter. Under Present value
        // the number counts from 0 within its direction, so row 2, the first output, is again 0.
        EXPECT_EQ(Config().m_nRowKind, 1);
        EXPECT_EQ(Config().m_nRowNumber, 0);
        SelectRow(list, 2);
        EXPECT_EQ(Config().m_nRowKind, 2);
        EXPECT_EQ(Config().m_nRowNumber, 0);
        EXPECT_FALSE(Shown(list.m_editComment));

        // The whole module: rows 0-1 inputs, 2 output, then the parameters by their Index (1-based numbers).
        Select("TESTMOD-A");
        // The root alone leaves the list empty, so the refresh is needed to list the whole module.
        // There the channel numbers count from 1: row 1 is input 2 and row 2 is output 1.
        Config().RefreshParameterList();
        SelectRow(list, 1);
        EXPECT_EQ(Config().m_nRowKind, 1);
        EXPECT_EQ(Config().m_nRowNumber, 2);
        SelectRow(list, 2);
        EXPECT_EQ(Config().m_nRowKind, 2);
        EXPECT_EQ(Config().m_nRowNumber, 1);

        Select("Setting");
        const int alpha = RowOf(list, "Alpha");
        SelectRow(list, alpha);
        EXPECT_EQ(Config().m_nRowKind, 3);
        EXPECT_EQ(Config().m_nRowNumber, 1);
        EXPECT_TRUE(Shown(list.m_editDecimal));
        EXPECT_TRUE(Shown(list.m_checkMapping));
        EXPECT_TRUE(Shown(list.m_editComment));
        EXPECT_FALSE(Shown(list.m_checkFlag));
        EXPECT_FALSE(Shown(list.m_header.m_checkBox));
        CRect cell;
        list.GetSubItemRect(alpha, 5, LVIR_LABEL, cell);
        // The editor is set 2 pixels in from the left and right, 1 from the top and 2 from the
        // bottom, so the cell's edge stays visible around it.
        EXPECT_EQ(ChildRect(list.m_editDecimal, list), CRect(cell.left + 2, cell.top + 1, cell.right - 2, cell.bottom - 2));
        CRect label;
        // For column 0 the bounds would be those of the entire row, so the label rectangle is
        // used.
        list.GetSubItemRect(alpha, 0, LVIR_LABEL, label);
        EXPECT_EQ(ChildRect(list.m_checkMapping, list).Width(), 16);
        EXPECT_EQ(ChildRect(list.m_checkMapping, list).left, label.left);

        // A bit of the bit field: the flag box, no mapping box, and the header's box over item 0's left 15 pixels.
        const int b2 = RowOf(list, "B2");
        SelectRow(list, b2);
        // The row number is the parameter's, 3 for all bits of the field, and m_nUnionItem tells
        // which bit it is, counted from 0. The mapping concerns the whole field, which is why its
        // box sits in the header and not in the row.
        EXPECT_EQ(Config().m_nRowNumber, 3);
        EXPECT_EQ(list.m_nUnionItem, 1);
        EXPECT_TRUE(Shown(list.m_checkFlag));
        EXPECT_FALSE(Shown(list.m_checkMapping));
        CRect item0;
        list.m_header.GetItemRect(0, &item0);
        CRect box;
        list.m_header.m_checkBox.GetWindowRect(&box);
        list.m_header.ScreenToClient(&box);
        EXPECT_TRUE(Shown(list.m_header.m_checkBox));
        EXPECT_EQ(box, CRect(item0.left, item0.top, item0.left + 15, item0.bottom));

        // The flag box toggles only the selected bit.
        ::SendMessage(list.m_checkFlag.GetSafeHwnd(), BM_CLICK, 0, 0);
        testsupport::Pump();
        EXPECT_EQ(std::string(list.GetItemText(b2, 5)), "* Bit two");
        EXPECT_EQ(Param(Config().m_module, 3).unionPairs[1].strValue, "1");
        EXPECT_NE(Param(Config().m_module, 3).unionPairs[0].strValue, "1");

        // Vertical scrolling and the wheel hide the editors; horizontal scrolling puts them back over the row.
        list.SendMessage(WM_VSCROLL, SB_LINEDOWN);
        EXPECT_FALSE(Shown(list.m_checkFlag));
        // Scrolling has hidden the editors, so another row is selected to bring them back before
        // the next movement is tried.
        SelectRow(list, alpha);
        list.SendMessage(WM_HSCROLL, SB_LINERIGHT);
        // The cell has moved with the horizontal scroll, so its rectangle is read again before the
        // comparison.
        list.GetSubItemRect(alpha, 5, LVIR_LABEL, cell);
        EXPECT_EQ(ChildRect(list.m_editDecimal, list).left, cell.left + 2);
        list.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)));
        EXPECT_FALSE(Shown(list.m_editDecimal));

        // A click below the last row selects nothing and hides the editors.
        SelectRow(list, alpha);
        CRect lastRow;
        list.GetItemRect(list.GetItemCount() - 1, &lastRow, LVIR_BOUNDS);
        // Six pixels under the last row there is no item to hit, so the list loses its selection.
        Input::Click(Input::At(list.GetSafeHwnd(), 60, lastRow.bottom + 6));
        testsupport::Pump();
        EXPECT_FALSE(Shown(list.m_editDecimal));
        d.Cancel();
    });
}

TEST_F(ModuleConfigDlgTest, RowsAreDrawnInAlternatingGreysWithTheFocusedRowMarked)
{
    InstallTestModule("");
    PlaceTestModule(dlg->m_station, 0, 0x100, 6);
    Open([&](DialogScript& d) {
        CEditableListCtrl& list = Config().m_list;
        Select("Setting");
        list.SetFocus();
        list.SetItemState(0, LVIS_FOCUSED, LVIS_FOCUSED);
        // Focus without selection: the mark on row 0 must come from the focus alone, and the list
        // needs the keyboard focus set above.
        list.SetItemState(0, 0, LVIS_SELECTED);
        // Child windows over the cells have no part in what the list draws itself, so they are put
        // away first.
        list.HideEditors();
        // The list paints itself into a bitmap of its client size.
        CRect client;
        list.GetClientRect(&client);
        const HDC screen = ::GetDC(list.GetSafeHwnd());
        const HDC dc = ::CreateCompatibleDC(screen);
        const HBITMAP bitmap = ::CreateCompatibleBitmap(screen, client.Width(), client.Height());
        const HGDIOBJ old = ::SelectObject(dc, bitmap);
        // Drawing into a memory bitmap keeps the result independent of other windows that may
        // cover the dialog on the screen.
        list.SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
        CRect row;
        // Column 2 ends far from its short text: the background shows there.
        for (const int r : { 1, 2, 3 }) {
            list.GetItemRect(r, &row, LVIR_BOUNDS);
            CRect cell;
            list.GetSubItemRect(r, 2, LVIR_BOUNDS, cell);
            // Odd rows are grey and even ones white. Row 0 isn't in this loop because its focus
            // mark replaces the white.
            EXPECT_EQ(::GetPixel(dc, cell.right - 6, row.top + 3), r % 2 ? RGB(239, 239, 239) : RGB(255, 255, 255))
                << r;
        }
        list.GetItemRect(0, &row, LVIR_BOUNDS);
        CRect cell;
        list.GetSubItemRect(0, 2, LVIR_BOUNDS, cell);
        // The focused row is filled with a darker grey, and its topmost pixel line is a black
        // frame, so the fill is probed 4 pixels down and the frame at 0.
        EXPECT_EQ(::GetPixel(dc, cell.right - 6, row.top + 4), RGB(196, 196, 196));
        EXPECT_EQ(::GetPixel(dc, cell.right - 6, row.top), RGB(0, 0, 0));
        ::SelectObject(dc, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(dc);
        ::ReleaseDC(list.GetSafeHwnd(), screen);
        d.Cancel();
    });
}

TEST_F(ModuleConfigDlgTest, EditorsStoreAcceptedValuesAndOkCommitsTheFocusedOne)
{
    InstallTestModule("");
    PlaceTestModule(dlg->m_station, 0, 0x100, 6);
    CIoModuleRecord& module = dlg->m_station.modules[0];
    module.params.GetAt(module.params.FindIndex(5)).nParameterType = kModuleTypeU16;
    // The editor needs the focus before the text is set, because the decimal editor is checked
    // when it loses the focus again.
    const auto type = [](CEdit& edit, const char* text) {
        edit.SetFocus();
        edit.SetWindowText(text);
        testsupport::Pump();
    };
    std::vector<std::string> rows;
    // The refusals come in this order: "12a" in the decimal editor, "1G" in the hex editor, and
    // "x" when OK is chosen.
    testsupport::MessageBoxScript::Expect(IDS_DECIMAL_NUMBER_REQUIRED);
    testsupport::MessageBoxScript::Expect(IDS_HEX_NUMBER_REQUIRED);
    testsupport::MessageBoxScript::Expect(IDS_DECIMAL_NUMBER_REQUIRED);
    bool openAfterRefusal = false;
    Open([&](DialogScript& d) {
        CEditableListCtrl& list = Config().m_list;
        Select("Setting");
        SelectRow(list, RowOf(list, "Beta"));
        type(list.m_editDecimal, "-5");
        list.SetFocus(); // the editor loses the focus, as to a click on the list: stored
        SelectRow(list, RowOf(list, "Alpha"));
        type(list.m_editDecimal, "12a");
        list.SetFocus(); // refused: 40032, nothing stored
        type(list.m_editComment, " my alpha ");
        Select("More");
        SelectRow(list, RowOf(list, "Mode"));
        // SetCurSel sends no notification, so the change message is sent by hand on the next line.
        // The stored value is the index "2" and the cell shows its text, Auto.
        list.m_comboChoice.SetCurSel(2);
        list.SendMessage(WM_COMMAND, MAKEWPARAM(CEditableListCtrl::kIdChoiceCombo, CBN_SELCHANGE),
            reinterpret_cast<LPARAM>(list.m_comboChoice.GetSafeHwnd()));
        SelectRow(list, RowOf(list, "Hexed"));
        // Hex text is stored as it is typed, without leaving the editor: the rows read below
        // already show FF although the focus hasn't moved.
        type(list.m_editHex, "ff");
        type(list.m_editHex, "1G"); // refused: 40035, FF kept
        rows = testsupport::ListRows(list.GetSafeHwnd());
        // Enter with a refused value in the decimal editor keeps the dialog open.
        SelectRow(list, RowOf(list, "Alpha"));
        type(list.m_editDecimal, "x");
        ::SendMessage(d.Dialog(), WM_COMMAND, IDOK, 0);
        testsupport::Pump();
        // Choosing OK with a refused value must not end the dialog, so both its existence and its
        // visibility are recorded here, before the second attempt closes it.
        openAfterRefusal = ::IsWindow(d.Dialog()) && ::IsWindowVisible(d.Dialog());
        type(list.m_editDecimal, "255");
        ::SendMessage(d.Dialog(), WM_COMMAND, IDOK, 0);
    });
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ(rows, (std::vector<std::string> {
                        "   | 4 | Mode |  |  | Auto | Mode",
                        "   | 5 | Big |  |  | 0 | Big",
                        "*> | 6 | Hexed |  |  | [Hex] FF | Hexed", // the selected row
                        "   | 2 | Beta |  |  | -5 | Beta",
                        "   | 1 | Alpha |  |  | 0 | my alpha",
                    }));
    // Decimal input is stored as the hex bits of the type: -5 as S16 is 0x10000 - 5 = fffb. Text
    // from the decimal editor is stored in lower case and from the hex editor in upper case.
    EXPECT_EQ(Param(module, 2).strInitial, "fffb");
    EXPECT_EQ(Param(module, 1).strInitial, "ff"); // committed by OK
    // The blanks typed around the comment are dropped.
    EXPECT_EQ(Param(module, 1).strParamText, "my alpha");
    EXPECT_EQ(Param(module, 4).strInitial, "2");
    EXPECT_EQ(Param(module, 6).strInitial, "FF");
}

TEST_F(ModuleConfigDlgTest, MappingStaysWithinTheWordLimitAndNeedsWords)
{
    InstallTestModule("");
    PlaceTestModule(dlg->m_station, 0, 0x100, 6);
    CIoModuleRecord& module = dlg->m_station.modules[0];
    // 2 + 2 + 2 + 2 mapped words: the limit of 8 is reached.
    for (const int n : { 1, 2, 4, 5 }) {
        // These parameters are made two words wide in the station, before the dialog takes its
        // copy: three S32 and one U32 give the 8 words.
        Param(module, n).nParameterType = n == 5 ? kModuleTypeU32 : kModuleTypeS32;
        Param(module, n).bMapping = 1;
    }
    // A U8 has no words to map, which the last click of the step uses for the type error.
    Param(module, 6).nParameterType = kModuleTypeU8;
    testsupport::MessageBoxScript::ExpectText("You shouldn't map  more than 8 words by parameters.");
    CString text;
    text.Format("No. %d parameter data type error!", 6);
    testsupport::MessageBoxScript::ExpectText(std::string(text));
    std::vector<std::string> rows;
    std::string flagValue, flagCell;
    Open([&](DialogScript& d) {
        CEditableListCtrl& list = Config().m_list;
        Select("Setting");
        SelectRow(list, RowOf(list, "B1"));
        ::SendMessage(list.m_header.m_checkBox.GetSafeHwnd(), BM_CLICK, 0, 0); // 9 words: refused
        // The click has already ticked the box, so the refusal has to take the tick back as well
        // as leave the record alone.
        EXPECT_EQ(list.m_header.m_checkBox.GetCheck(), BST_UNCHECKED);
        {
            // A flag (field type 9) past the limit is set all the same: its value maps nothing.
            ModuleParamDef& def = Config().m_library.GetDescription().params[5];
            CModuleParamRecord& flag = Param(Config().m_module, 6);
            // The kind is changed in the description and in the record, so both agree that
            // parameter 6 is a flag while its row is shown. It is put back below for the U8 check.
            def.record.nFieldType = flag.nFieldType = 9;
            flag.nParameterType = kModuleTypeU16;
            Select("More");
            SelectRow(list, RowOf(list, "Hexed"));
            EXPECT_TRUE(list.m_checkFlag.IsWindowVisible());
            ::SendMessage(list.m_checkFlag.GetSafeHwnd(), BM_CLICK, 0, 0);
            flagValue = flag.strInitial;
            flagCell = list.GetItemText(RowOf(list, "Hexed"), 5);
            def.record.nFieldType = flag.nFieldType = 13;
            flag.nParameterType = kModuleTypeU8;
            flag.strInitial.Empty();
            Select("Setting");
        }
        // Unmapping is always allowed, and every row of the parameter shows it.
        SelectRow(list, RowOf(list, "Alpha"));
        ::SendMessage(list.m_checkMapping.GetSafeHwnd(), BM_CLICK, 0, 0);
        // Alpha gave back 2 of the 8 words, which leaves 6; the bit field needs 1, and 7 is within
        // the limit.
        SelectRow(list, RowOf(list, "B1"));
        ::SendMessage(list.m_header.m_checkBox.GetSafeHwnd(), BM_CLICK, 0, 0); // 7 words now
        testsupport::Pump();
        rows = testsupport::ListRows(list.GetSafeHwnd());
        // Rewriting the rows of the parameter chooses none of them: the bit's box stays over the selected bit.
        CRect b1Cell;
        // The box is expected 1 pixel below the top of the selected bit's cell. If rewriting the
        // rows had selected one of them, it would lie over another bit.
        list.GetSubItemRect(RowOf(list, "B1"), 5, LVIR_LABEL, b1Cell);
        EXPECT_TRUE(Shown(list.m_checkFlag));
        EXPECT_EQ(ChildRect(list.m_checkFlag, list).top, b1Cell.top + 1);
        EXPECT_EQ(list.m_nUnionItem, 0);
        Select("More");
        SelectRow(list, RowOf(list, "Hexed"));
        ::SendMessage(list.m_checkMapping.GetSafeHwnd(), BM_CLICK, 0, 0); // a U8 holds no words
        d.Ok();
    });
    ASSERT_EQ(rows.size(), 6u);
    // Mapping belongs to the whole bit field, so its four listed rows carry the mark although only
    // B1 was selected.
    for (size_t r = 0; r < 4; ++r) {
        EXPECT_EQ(rows[r].substr(2, 1), "*") << rows[r];
        EXPECT_NE(rows[r].find("| 3 | B"), std::string::npos) << rows[r];
    }
    EXPECT_EQ(rows[4].substr(0, 3), "   ");
    EXPECT_EQ(Param(module, 3).bMapping, 1);
    EXPECT_EQ(Param(module, 1).bMapping, 0);
    EXPECT_EQ(Param(module, 6).bMapping, 0);
    // Beta, Mode and Big keep 2 words each and Bits adds 1: 2 + 2 + 2 + 1 = 7. Alpha and the
    // refused U8 add nothing.
    EXPECT_EQ(CEditableListCtrl::CountMappedWords(module, 6), 7);
    EXPECT_EQ(flagValue, "1");
    EXPECT_EQ(flagCell, "*");
}
