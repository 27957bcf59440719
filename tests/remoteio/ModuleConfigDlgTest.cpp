// The Module Configuration dialog opened from the station editor: its tree, panel and rows for a module description
// written by the test, the value texts, the record alignment at opening and what OK and Cancel leave in the station.
#include "StationPictureFixture.h"

#include "model/UiLanguage.h"
#include "support/Input.h"
#include "support/ListDump.h"
#include "support/TreeDump.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <utility>

namespace {

using namespace picturetest;
using testsupport::DialogScript;
using testsupport::Input;

constexpr int kTestModule = 0x1F10; // category bits 3: its caption file is in NAIO
constexpr const char* kName = "TESTMOD-A";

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
    const std::string mds = std::string("[Device]\nModule=TESTMOD-A\nModuleID=0x1F10\n\n"
        "[ParamClass]\nVerNumber=2\nMaxParamInst=6\nMaxMSToDInst=8\n\n"
        "[Version]\nVersion1=100,Groups1,4,0,0,2,0,0,2,1,0\nVersion2=200,Groups2,1,0,0,1,0,0,1,1,0\n\n"
        "[Params]\nParam1=Alpha,U16,0,1,*,*,0,0x01,1,-\nParam2=Beta,S16,0,1,*,*,0,0x02,1,-\n"
        "Param3=Bits,U16,0,10,*,*,0,0x03,1,-\nParam4=Mode,U16,0,3,*,*,0,0x04,1,-\n"
        "Param5=Big,U32,0,1,*,*,0,0x05,2,-\nParam6=Hexed,U16,0,13,*,*,0,0x06,1,-\n\n"
        "[EnumPar]\nParam4=Off,On,Auto\n\n"
        "[UnionParam3]\nUParam1=B1,Bit one,0,1\nUParam2=B2,Bit two,0,1\nUParam3=B3,Bit three,1,1\n"
        "UParam4=B4,Bit four,0,1\nUParam5=B5,Bit five,0,1\n\n"
        "[Groups1]\nGroup1=Setting,3,3,1,2\nGroup2=More,5,4,5,6,2,1\n\n")
        + Groups2()
        + "\n[MDSInfo]\nInfo1=Module,Test module\nInfo2=Version,1.2\nInfo3=Built,2026-01-01\n\n"
          "[InDescr0100]\nInDescr1=In A,0,0,0,1\nInDescr2=In B,0,1,0,1\n\n[OutDescr0100]\nOutDescr1=Out A,0,0,0,1\n";
    testsupport::WriteProgramFile("zrrtuconf/Module/TESTMOD-A.mds", mds);
    std::ifstream in(std::string(VELTRANE_DATA_DIR) + "/zrrtuconf/Module/Module_ID.ini");
    std::stringstream ids;
    ids << in.rdbuf();
    std::string text = ids.str();
    const std::string head = "[Module]";
    text.insert(text.find(head) + head.size(), "\n0X1F10=TESTMOD-A\nTESTMOD-A=0x1F10");
    testsupport::WriteProgramFile("zrrtuconf/Module/Module_ID.ini", text);
    if (!captionVersion.empty())
        testsupport::WriteProgramFile("zrrtuconf/Module/NAIO/Eng/TESTMOD-A.mds", "[Version]\nVersion1=" + captionVersion + "\n");
}

// A placed record with n parameter entries and its channel comments.
// The version is the number of a version line read as hexadecimal, as the library stores it.
void PlaceTestModule(CRemoteIoStation& station, int index, int version, int params)
{
    Place(station, index, kTestModule);
    CIoModuleRecord& module = station.modules[index];
    module.nVersion = version;
    // The types the editor takes from the description when it places the module.
    const int types[] = { kModuleTypeU16, kModuleTypeS16, kModuleTypeU16, kModuleTypeU16, kModuleTypeU32,
        kModuleTypeU16 };
    for (int n = 0; n < params; ++n) {
        CModuleParamRecord param;
        param.nParameterType = types[n % 6];
        module.params.AddTail(param);
    }
    for (const char* comment : { "first in", "second in" })
        module.inputList.AddTail(CModuleListEntry { 0, 0, 0, 1, comment });
    module.outputList.AddTail(CModuleListEntry { 0, 0, 0, 1, "the out" });
}

CModuleParamRecord& Param(CIoModuleRecord& module, int n) { return module.params.GetAt(module.params.FindIndex(n - 1)); }

HWND Item(DialogScript& d, int id) { return ::GetDlgItem(d.Dialog(), id); }
bool Visible(DialogScript& d, int id) { return ::IsWindowVisible(Item(d, id)) != FALSE; }

std::string Caption(HWND hwnd)
{
    char text[256] {};
    ::GetWindowText(hwnd, text, sizeof text);
    return text;
}

class ModuleConfigDlgTest : public StationPictureTest {
protected:
    void SetUp() override
    {
        StationPictureTest::SetUp();
        SetRacks(dlg->m_station, { 1 });
    }

    CModuleConfigDlg& Config() { return dlg->m_moduleConfigDlg; }

    // The tree item whose text starts with the prefix (the root or one of its children).
    HTREEITEM Find(const std::string& prefix)
    {
        CTreeCtrl& tree = Config().m_tree;
        const HTREEITEM root = tree.GetRootItem();
        if (std::string(tree.GetItemText(root)).rfind(prefix, 0) == 0)
            return root;
        for (HTREEITEM item = tree.GetChildItem(root); item != nullptr; item = tree.GetNextSiblingItem(item))
            if (std::string(tree.GetItemText(item)).rfind(prefix, 0) == 0)
                return item;
        return nullptr;
    }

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
        bool panel = false, list = true;
        std::string texts[3];
        Open(
            [&](DialogScript& d) {
                tree = testsupport::DumpTreeTexts(Config().m_tree.GetSafeHwnd());
                EXPECT_NE(testsupport::DumpTree(Config().m_tree.GetSafeHwnd()).find("expanded"), std::string::npos);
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
    Param(module, 1).strInitial = "ffff";
    Param(module, 2).strInitial = "ffff";
    Param(module, 2).strParamText = "my beta";
    std::vector<std::string> present, setting, root;
    std::string mapping[3];
    bool listAfterRoot = true;
    Open([&](DialogScript& d) {
        present = Select("Present value");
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
    def.enumTexts[0] = "Off";
    def.enumTexts[2] = "Auto";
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
    Param(module, 3).unionPairs[1].strComment = "renamed";
    Param(module, 2).strParamText = "kept";
    const auto choose = [&](DialogScript& d, int sel) {
        ::SendMessage(Item(d, IDC_MODULE_ERROR_PROCESS), CB_SETCURSEL, sel, 0);
        ::SendMessage(d.Dialog(), WM_COMMAND, MAKEWPARAM(IDC_MODULE_ERROR_PROCESS, CBN_SELCHANGE),
            reinterpret_cast<LPARAM>(Item(d, IDC_MODULE_ERROR_PROCESS)));
    };
    Open([&](DialogScript& d) {
        choose(d, 1);
        d.Cancel();
    });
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
    EXPECT_EQ(Param(module, 3).nFieldType, 10);
    EXPECT_EQ(Param(module, 3).unionPairs[1].strComment, "B2");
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
    EXPECT_EQ(index, 2);
    EXPECT_EQ(rows, (std::vector<std::string> { "   | 2 | Beta |  |  | 0 | Beta" }));

    // A module of a single version whose version matches nothing: the kept index 2 is not one of its blocks.
    dlg->m_station.modules[0].params.RemoveAll();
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
    EXPECT_EQ(rows, (std::vector<std::string> { "   | 2 | Beta |  |  | 0 | Beta", "   | 1 | Alpha |  |  | 0 | Alpha" }));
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
        Param(Config().m_module, 1).bMapping = 1;
        Config().ShowGroupParameters(Config().m_list, Config().m_strGroupText, Config().m_nVersionIndex);
        input = Config().FormatParameterMapping(1, TRUE);
        rows = testsupport::ListRows(Config().m_list.GetSafeHwnd());
        d.Cancel();
    });
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_FALSE(input.empty());
    EXPECT_EQ(rows[1], "   | 3 | B2 |  |  |   Bit two | B2") << "the bit field's rows keep their cells";
    EXPECT_EQ(rows[4], "   | 1 | Alpha | " + input + " | " + std::string(Config().FormatParameterMapping(1, FALSE))
            + " | 0 | Alpha");
}

TEST_F(ModuleConfigDlgTest, ColumnWidthsFollowTheLanguage)
{
    InstallTestModule("");
    PlaceTestModule(dlg->m_station, 0, 0x100, 6);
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
    SetUiLanguageId(1033);
}

} // namespace
