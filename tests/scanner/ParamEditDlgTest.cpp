// The Parameters Edit dialog in the running program: its rows and value cells, typed values and their range check,
// drop lists, groups, Default, and what OK and Cancel leave in the node.
#include "app/NodeCommandsFixture.h"

#include "app/CanvasLayout.h"
#include "app/TessarinApp.h"
#include "grid/DropListCellType.h"
#include "grid/GridCellArea.h"
#include "grid/GridSelection.h"
#include "grid/GridSettings.h"
#include "model/NetworkConfig.h"
#include "model/TessarinDoc.h"
#include "online/ExplicitRequestBlock.h"
#include "resources/resource.h"
#include "scanner/ParamEditDlg.h"
#include "support/DialogScript.h"
#include "support/FixtureFiles.h"
#include "support/Input.h"
#include "support/MenuScript.h"
#include "support/MessageBoxScript.h"
#include "support/PixelGrab.h"
#include "support/Pump.h"
#include "support/SourcePaths.h"
#include "win/tickclock.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using testsupport::DialogScript;
using testsupport::Input;
using testsupport::MenuScript;
using testsupport::MessageBoxScript;

constexpr const char* kCaption = "Parameters Edit...";
constexpr const char* kEds = "0001000100010001000A.eds";
constexpr BYTE kMac = 3;

// One [Params] entry: descriptor, name, units, help, min, max, default, scaling and decimals.
std::string Param(int n, int descriptor, const char* name, const char* units, int min, int max, int def,
    const char* scaling = "1,1,1,0", int decimals = 0)
{
    char line[256];
    std::snprintf(line, sizeof line, "Param%d = 0,6,\"p\",0x%X,0xC7,2,\"%s\",\"%s\",\"help %d\",%d,%d,%d,%s,0,0,0,0,%d;\n",
        n, descriptor, name, units, n, min, max, def, scaling, decimals);
    return line;
}

// Level (%), a read-only time, a flow whose units hold a digit, a scaled frequency, an enumeration and a read-only
// enumeration; two groups, the first written over three lines.
std::string SampleEds()
{
    return "[Params]\n" + Param(1, 0, "Level", "%", 0, 255, 7) + Param(2, 0x10, "Uptime", "ms", 0, 1000, 250)
        + Param(3, 0, "Flow", "m3/h", 0, 100, 35) + Param(4, 0x04, "Speed", "Hz", 0, 1000, 25, "1,10,1,0", 1)
        + Param(5, 0x02, "Mode", "", 1, 2, 2) + Param(6, 0x12, "Locked", "", 1, 2, 1)
        + "[EnumPar]\nParam5 = \"Off\", \"On\";\nParam6 = \"No\", \"Yes\";\n"
        + "[Groups]\nGroup1 = \"Motor\",3,\n    4,\n    1,5;\nGroup2 = \"Bad\",3,0,5000,2;\n";
}

std::string Text(LPCTSTR text) { return text ? std::string(text) : std::string(); }

class ParamEditDlgTest : public apptest::NodeCommandsTest {
protected:
    void SetUp() override
    {
        Start();
        m_pNet = &NewNetwork();
        testsupport::Install(std::string("EDS/") + kEds, SampleEds());
    }

    CNodeConfig& Node() { return m_pNet->m_nodes[kMac]; }

    void Prepare(CParamEditDlg& dlg, int scope = 0)
    {
        dlg.m_strEdsFile = kEds;
        dlg.m_nNodeMacId = kMac;
        dlg.m_nValueScope = scope;
    }

    // The screen point at the centre of a cell.
    static POINT CellPoint(CParamGridCtrl& grid, int col, int row)
    {
        RECT rc {};
        grid.GetCellRect(col, row, &rc);
        return Input::At(grid.GetCellArea()->m_hWnd, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    }

    static std::vector<std::string> Column(CParamGridCtrl& grid, int col)
    {
        std::vector<std::string> texts;
        for (int row = 0; row < grid.GetRowCount(); ++row)
            texts.push_back(Text(grid.GetCellText(col, row)));
        return texts;
    }

    static std::string EditorText(CParamGridCtrl& grid)
    {
        char text[64] = {};
        if (grid.GetEditWnd() != nullptr)
            ::GetWindowText(grid.GetEditWnd()->m_hWnd, text, sizeof text);
        return text;
    }

    CNetworkConfig* m_pNet = nullptr;
};

TEST_F(ParamEditDlgTest, RowsShowNumberAccessNameAndValueWithUnits)
{
    CParamEditDlg dlg;
    Prepare(dlg);
    DialogScript::Expect(kCaption, [&](DialogScript& d) {
        CParamGridCtrl& grid = dlg.Grid();
        EXPECT_EQ(Column(grid, 0), (std::vector<std::string> { "1", "2", "3", "4", "5", "6" }));
        EXPECT_EQ(Column(grid, 1), (std::vector<std::string> { "R/W", "R", "R/W", "R/W", "R/W", "R" }));
        EXPECT_EQ(Column(grid, 2),
            (std::vector<std::string> { "Level", "Uptime", "Flow", "Speed", "Mode", "Locked" }));
        EXPECT_EQ(Column(grid, 3), (std::vector<std::string> { "7%", "250ms", "35m3/h", "2.5Hz", "On", "No" }));
        // Offline: no device to read or write, no Default while nothing can be compared.
        EXPECT_FALSE(d.Enabled(IDC_PARAM_READ));
        EXPECT_FALSE(d.Enabled(IDC_PARAM_WRITE));
        EXPECT_EQ(d.Text(IDC_PARAM_READ), "Read");
        EXPECT_TRUE(d.Enabled(IDC_PARAM_GROUP));
        d.Cancel();
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(ParamEditDlgTest, TypedValuesAreRangeCheckedAndShownFormattedThenOkStoresThem)
{
    CParamEditDlg dlg;
    Prepare(dlg);
    CParamGridCtrl& grid = dlg.Grid();
    struct Typing {
        const char* name;
        int row;
        const char* editorOpens; // the cell's text without its units
        const char* typed;       // null: Enter on the text as it opened
        const char* errorBox;    // the box the value brings, null for none
        const char* shown;
        int raw;
    };
    const Typing cases[] = {
        { "out of range: the default comes back", 0, "7", "300", "Input value exceeds the valid range!", "7%", 7 },
        { "in range", 0, "7", "12", nullptr, "12%", 12 },
        { "units holding a digit are an exact suffix", 2, "35", nullptr, nullptr, "35m3/h", 35 },
        { "scaled: rounded to the raw step", 3, "2.5", "3.14", nullptr, "3.1Hz", 31 },
    };
    for (const Typing& c : cases) {
        DialogScript::Expect(kCaption, [&](DialogScript&) {
            // Far enough after the last click on the same cell not to make a double click of it.
            win::AdvanceVirtualClock(::GetDoubleClickTime() + 1);
            Input::Click(CellPoint(grid, 3, c.row));
        });
        DialogScript::Expect(kCaption, [&](DialogScript& d) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(EditorText(grid), c.editorOpens);
            if (c.typed)
                Input::Text(c.typed);
            if (c.errorBox)
                MessageBoxScript::ExpectText(c.errorBox);
            d.Key("Enter");
        });
        DialogScript::Expect(kCaption, [&](DialogScript&) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(Text(grid.GetCellText(3, c.row)), c.shown);
            EXPECT_EQ(grid.ParamEntry(grid.GetRowParamIndex(c.row)).m_nValue, c.raw);
        });
    }
    // A read-only value does not open an editor, and keeps its units.
    DialogScript::Expect(kCaption, [&](DialogScript&) { Input::Click(CellPoint(grid, 3, 1)); });
    DialogScript::Expect(kCaption, [&](DialogScript& d) {
        EXPECT_FALSE(grid.IsEditOpen());
        EXPECT_EQ(Text(grid.GetCellText(3, 1)), "250ms");
        d.Ok();
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);

    const CNodeConfig& node = Node();
    EXPECT_EQ(node.m_nNodeFlag, 1);
    EXPECT_EQ(Text(node.m_params[0].m_strText), "Level");
    EXPECT_EQ(node.m_params[0].m_nValue, 12);
    EXPECT_EQ(node.m_params[3].m_nValue, 31);
    EXPECT_EQ(node.m_params[4].m_nValue, 2);
    EXPECT_TRUE(apptest::Doc()->IsModified());

    // Opened again: the stored values, not the file's defaults.
    CParamEditDlg again;
    Prepare(again);
    DialogScript::Expect(kCaption, [&](DialogScript& d) {
        EXPECT_EQ(Column(again.Grid(), 3), (std::vector<std::string> { "12%", "250ms", "35m3/h", "3.1Hz", "On", "No" }));
        d.Cancel();
    });
    EXPECT_EQ(again.DoModal(), IDCANCEL);
}

TEST_F(ParamEditDlgTest, ScaledParameterDividedByZeroKeepsItsValue)
{
    testsupport::Install(std::string("EDS/") + kEds, "[Params]\n" + Param(1, 0x04, "Gain", "V", 0, 100, 20, "1,0,1,0", 1));
    CParamEditDlg dlg;
    Prepare(dlg);
    CParamGridCtrl& grid = dlg.Grid();
    DialogScript::Expect(kCaption, [&](DialogScript&) { Input::Click(CellPoint(grid, 3, 0)); });
    DialogScript::Expect(kCaption, [&](DialogScript& d) {
        Input::Text("5");
        MessageBoxScript::ExpectText("In Param1: integer divided by Zero");
        d.Key("Enter");
    });
    DialogScript::Expect(kCaption, [&](DialogScript& d) {
        EXPECT_EQ(grid.ParamEntry(0).m_nValue, 20);
        EXPECT_EQ(Text(grid.GetCellText(3, 0)), "0V");
        d.Cancel();
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(ParamEditDlgTest, DropListChoiceSetsTheRawValueAndReadOnlyListDoesNotOpen)
{
    CParamEditDlg dlg;
    Prepare(dlg);
    CParamGridCtrl& grid = dlg.Grid();
    // A read-only enumeration: its cell is read-only, so its list never opens.
    DialogScript::Expect(kCaption, [&](DialogScript&) { Input::Click(CellPoint(grid, 3, 5)); });
    DialogScript::Expect(kCaption, [&](DialogScript&) {
        EXPECT_FALSE(::IsWindowVisible(grid.GetCellTypeObject(1) ? static_cast<CDropListCellType*>(
            grid.GetCellTypeObject(1))->GetListBox()->m_hWnd : nullptr));
        CGridCell cell;
        grid.GetCell(3, 5, &cell);
        EXPECT_EQ(cell.GetReadOnly(), 1);
    });
    // The drop list's choice: index 0 is the minimum, 1.
    DialogScript::Expect(kCaption, [&](DialogScript& d) {
        EXPECT_EQ(grid.OnCellTypeNotify(1, 3, 4, 102, 0), 1);
        EXPECT_EQ(grid.ParamEntry(4).m_nValue, 1);
        d.Ok();
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(Node().m_params[4].m_nValue, 1);
}

TEST_F(ParamEditDlgTest, GroupsListTheirMembersAndAllParametersKeepsEdits)
{
    // A help text naming the first group's key before the [Groups] section: the group is still its own entry.
    std::string eds = SampleEds();
    eds.replace(eds.find("help 3"), 6, "as Group1 = 9,9,9 says");
    testsupport::Install(std::string("EDS/") + kEds, eds);
    CParamEditDlg dlg;
    Prepare(dlg);
    CParamGridCtrl& grid = dlg.Grid();
    DialogScript::Expect(kCaption, [&](DialogScript& d) {
        grid.SetParamValue(0, 99); // an edit made before the group changes
        d.Pick(IDC_PARAM_GROUP, "Motor");
    });
    DialogScript::Expect(kCaption, [&](DialogScript& d) {
        EXPECT_EQ(Column(grid, 0), (std::vector<std::string> { "4", "1", "5" }));
        EXPECT_EQ(Column(grid, 3), (std::vector<std::string> { "2.5Hz", "99%", "On" }));
        d.Pick(IDC_PARAM_GROUP, "Bad");
    });
    DialogScript::Expect(kCaption, [&](DialogScript& d) {
        // 0 and 5000 name no parameter: no row for them.
        EXPECT_EQ(Column(grid, 0), (std::vector<std::string> { "2" }));
        d.Pick(IDC_PARAM_GROUP, "All Parameters");
    });
    DialogScript::Expect(kCaption, [&](DialogScript& d) {
        EXPECT_EQ(Column(grid, 0), (std::vector<std::string> { "1", "2", "3", "4", "5", "6" }));
        EXPECT_EQ(Text(grid.GetCellText(3, 0)), "99%");
        // The file taken away while the dialog is open: one box for the choice, the rows as they were.
        std::remove((testsupport::Folders().program + "/EDS/" + kEds).c_str());
        testsupport::ExpectFileError(61858, Text(dlg.GetEdsPath()));
        d.Pick(IDC_PARAM_GROUP, "Motor");
    });
    DialogScript::Expect(kCaption, [&](DialogScript& d) {
        EXPECT_EQ(MessageBoxScript::Shown().size(), 1u);
        EXPECT_EQ(Column(grid, 0), (std::vector<std::string> { "1", "2", "3", "4", "5", "6" }));
        d.Cancel();
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Cancel: the node as it was.
    EXPECT_EQ(Node().m_nNodeFlag, 0);
    EXPECT_FALSE(apptest::Doc()->IsModified());
}

TEST_F(ParamEditDlgTest, DefaultResetsTheSelectedRowOrEveryRowAfterConfirmation)
{
    struct Case {
        const char* name;
        int scope;
        int answer;
        std::vector<int> values; // parameters 1 and 3 after Default
    };
    const Case cases[] = {
        { "Cancel: nothing", 0, IDCANCEL, { 50, 60 } },
        { "single value: the selected row only", 1, IDOK, { 50, 35 } },
        { "all values", 0, IDOK, { 7, 35 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CParamEditDlg dlg;
        Prepare(dlg, c.scope);
        CParamGridCtrl& grid = dlg.Grid();
        DialogScript::Expect(kCaption, [&](DialogScript&) {
            grid.SetParamValue(0, 50);
            grid.SetParamValue(2, 60);
            Input::Click(CellPoint(grid, 1, 2)); // selects row 2 (parameter 3)
        });
        DialogScript::Expect(kCaption, [&](DialogScript&) {
            Input::Key(VK_DOWN); // keyboard moves leave the selected row
            MessageBoxScript::Expect(IDS_PARAM_DEFAULT_CONFIRM, c.answer);
            // Default is grey offline; its handler is what the button runs.
            dlg.OnDefault();
        });
        DialogScript::Expect(kCaption, [&](DialogScript& d) {
            EXPECT_EQ(grid.GetSelectedRow(), 2);
            EXPECT_EQ(grid.ParamEntry(0).m_nValue, c.values[0]);
            EXPECT_EQ(grid.ParamEntry(2).m_nValue, c.values[1]);
            // A value reset to its default reads as the same value read from the device: units and decimals kept.
            if (c.values[1] == 35) {
                EXPECT_EQ(Text(grid.GetCellText(3, 2)), "35m3/h");
            }
            if (c.values[0] == 7) {
                EXPECT_EQ(Column(grid, 3),
                    (std::vector<std::string> { "7%", "250ms", "35m3/h", "2.5Hz", "On", "No" }));
            }
            d.Cancel();
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
}

TEST_F(ParamEditDlgTest, ValueInformationFollowsTheClickedRow)
{
    CParamEditDlg dlg;
    Prepare(dlg);
    CParamGridCtrl& grid = dlg.Grid();
    DialogScript::Expect(kCaption, [&](DialogScript&) { Input::Click(CellPoint(grid, 2, 3)); });
    DialogScript::Expect(kCaption, [&](DialogScript&) { dlg.ShowValueInfo(); });
    DialogScript::Expect(kCaption, [&](DialogScript& d) {
        EXPECT_EQ(d.Text(IDC_PARAM_VALUE_INFO), "Min:  0.0\r\nMax:  100.0\r\nDefault:  2.5");
        EXPECT_EQ(d.Text(IDC_PARAM_HELP), "help 4");
        Input::Click(CellPoint(grid, 2, 4));
    });
    DialogScript::Expect(kCaption, [&](DialogScript&) { dlg.ShowValueInfo(); });
    DialogScript::Expect(kCaption, [&](DialogScript& d) {
        EXPECT_EQ(d.Text(IDC_PARAM_VALUE_INFO), "Default:  On");
        d.Cancel();
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

// The sample drive's many parameters: a right click on row 3 selects that row alone, painted so and described by
// Value Information; a click on a Value cell that shows scrolls nothing, so ID and Type stay in view.
TEST_F(ParamEditDlgTest, ARightClickSelectsOneRowAndAClickOnAShownValueKeepsTheColumns)
{
    testsupport::Install(std::string("EDS/") + kEds,
        testsupport::ReadHostFile(testsupport::DataDir() + "/EDS/03EB0002000100030002.eds"));
    CParamEditDlg dlg;
    Prepare(dlg);
    CParamGridCtrl& grid = dlg.Grid();
    // The background of a row's Name cell, at its right end where no text reaches.
    const auto background = [&grid](int row) {
        RECT r = {};
        grid.GetCellRect(2, row, &r);
        return testsupport::ClientPixel(grid.GetCellArea()->m_hWnd, r.right - 3, (r.top + r.bottom) / 2);
    };
    const auto help = [&grid](int row) { return Text(grid.ParamEntry(grid.GetRowParamIndex(row)).m_strHelp); };
    DialogScript::Expect(kCaption, [&](DialogScript&) {
        ASSERT_GT(grid.GetRowCount(), 10);
        ASSERT_NE(help(0), help(2));
        EXPECT_NE(background(0), background(1)) << "row 1 starts selected";
        Input::Click(CellPoint(grid, 2, 2), testsupport::MouseButton::Right);
        testsupport::Pump();
        win::AdvanceVirtualClock(CParamEditDlg::kTimerPeriod);
    });
    DialogScript::Expect(kCaption, [&](DialogScript& d) {
        EXPECT_EQ(grid.GetSelectedRow(), 2);
        for (int col = 0; col < 4; ++col) {
            EXPECT_FALSE(grid.GetSettings()->m_pSelection->IsCellSelected(col, 0)) << col;
            EXPECT_TRUE(grid.GetSettings()->m_pSelection->IsCellSelected(col, 2)) << col;
        }
        EXPECT_EQ(background(0), background(1)) << "row 1 no longer painted selected";
        EXPECT_NE(background(2), background(1)) << "row 3 painted selected";
        EXPECT_EQ(d.Text(IDC_PARAM_HELP), help(2)) << "Value Information describes row 3";
        // A Value cell that shows, clicked: nothing scrolls sideways.
        RECT value = {};
        grid.GetCellRect(3, 4, &value);
        CRect area;
        grid.GetCellArea()->GetClientRect(&area);
        ASSERT_LT(value.left + 20, area.right) << "the Value column shows";
        Input::Click(Input::At(grid.GetCellArea()->m_hWnd, value.left + 20, (value.top + value.bottom) / 2));
        testsupport::Pump();
    });
    DialogScript::Expect(kCaption, [&](DialogScript& d) {
        EXPECT_EQ(grid.GetSelectedRow(), 4);
        EXPECT_EQ(grid.GetSettings()->m_nLeftCol, 0) << "ID and Type stay in view";
        RECT id = {};
        grid.GetCellRect(0, 4, &id);
        EXPECT_EQ(id.left, 0);
        d.Cancel();
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(ParamEditDlgTest, OpeningWithoutFileOrParamsDisablesTheCommands)
{
    struct Case {
        const char* name;
        const char* file; // null: no file
        bool removedAfterFirstPass;
        bool commandsEnabled; // the group and mode combos
        bool grid;
    };
    const Case cases[] = {
        { "no file", nullptr, false, false, false },
        { "no [Params]", "[Groups]\n", false, false, true },
        { "removed between the passes", "[Params]\nParam1 = 0,6,\"p\",0,0xC7,2,\"A\",\"\",\"\",0,9,1,1,1,1,0,0,0,0,0,0;\n",
            true, true, false },
    };
    static std::string removed;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CParamEditDlg dlg;
        Prepare(dlg);
        dlg.m_strEdsFile = c.file ? "0001000100010001000B.eds" : "FFFF0001000100010001.eds";
        if (c.file)
            testsupport::Install("EDS/0001000100010001000B.eds", c.file);
        removed = testsupport::Folders().program + "/EDS/0001000100010001000B.eds";
        CParamEditDlg::s_pfnBetweenPasses = c.removedAfterFirstPass ? +[] { std::remove(removed.c_str()); } : nullptr;
        // Only a file that vanished after the first pass is worth a message: one, not one per pass.
        if (c.removedAfterFirstPass)
            testsupport::ExpectFileError(61858, Text(dlg.GetEdsPath()));
        DialogScript::Expect(kCaption, [&](DialogScript& d) {
            EXPECT_EQ(d.Enabled(IDC_PARAM_GROUP), c.commandsEnabled);
            EXPECT_EQ(d.Enabled(IDC_PARAM_MODE), c.commandsEnabled);
            EXPECT_FALSE(d.Enabled(IDC_PARAM_READ));
            EXPECT_FALSE(d.Enabled(IDC_PARAM_WRITE));
            EXPECT_EQ(dlg.Grid().m_hWnd != nullptr, c.grid);
            d.Ok();
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        CParamEditDlg::s_pfnBetweenPasses = nullptr;
        EXPECT_EQ(MessageBoxScript::Shown().size(), c.removedAfterFirstPass ? 1u : 0u);
        // Nothing stored: the node keeps reading the file.
        EXPECT_EQ(Node().m_nNodeFlag, 0);
        EXPECT_FALSE(apptest::Doc()->IsModified());
    }
}

TEST_F(ParamEditDlgTest, ClosingWithdrawsAPendingRequest)
{
    const BYTE data[] = { 1 };
    ASSERT_TRUE(ExplicitMailbox::Post(0x0E, kMac, 0x0F, 1, data, 1));
    CParamEditDlg dlg;
    Prepare(dlg);
    DialogScript::Expect(kCaption, [&](DialogScript& d) { d.Key("Esc"); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(ExplicitRequestBlock.state, ExplicitRequestRecord::kIdle);
    EXPECT_EQ(dlg.GetOperation(), CParamEditDlg::kOpNone);
}

TEST_F(ParamEditDlgTest, StoredNodeShowsItsValueUnderTheFilesNameWhereTheSlotHasNoName)
{
    CNodeConfig& node = Node();
    node.m_nNodeFlag = 1;
    node.m_params[0].m_strText = "Level";
    node.m_params[0].m_nValue = 40;
    CParamEditDlg dlg;
    Prepare(dlg);
    DialogScript::Expect(kCaption, [&](DialogScript& d) {
        EXPECT_EQ(Column(dlg.Grid(), 2),
            (std::vector<std::string> { "Level", "Uptime", "Flow", "Speed", "Mode", "Locked" }));
        EXPECT_EQ(Text(dlg.Grid().GetCellText(3, 0)), "40%");
        EXPECT_EQ(Text(dlg.Grid().GetCellText(3, 2)), "0m3/h") << "the node holds 0, not the file's 35";
        d.Cancel();
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

// The sample drive placed on the canvas, as a user meets it: the canvas's pop-up menu opens the dialog, a group is
// chosen, a value typed (once out of range), an option picked from its list, OK; the project saved and opened again,
// and the Edit menu opens the dialog on the stored values. A node of a generated file with a parameter past the slots
// the project file keeps reads that parameter's name and default from the file again.
TEST_F(ParamEditDlgTest, SampleDriveEditedThroughTheMenusSurvivesSaveAndReopen)
{
    constexpr BYTE kDriveMac = 9;
    testsupport::Install("EDS/03EB0002000100030002.eds",
        testsupport::ReadHostFile(testsupport::DataDir() + "/EDS/03EB0002000100030002.eds"));
    testsupport::Install(std::string("EDS/") + kEds,
        "[Params]\n" + Param(1, 0, "First", "", 0, 100, 5) + Param(1501, 0, "Far", "", 0, 100, 44));
    const auto place = [](CNetworkConfig& net, int position, BYTE mac, int vendor, int type, int product, BYTE major,
                           BYTE minor) {
        net.m_canvasOrder[position] = mac;
        CNodeConfig& node = net.m_nodes[mac];
        node.m_strName.Format("Node %d", mac);
        node.m_nVendorId = vendor;
        node.m_nDeviceType = type;
        node.m_nProductCode = product;
        node.m_nMajorRev = major;
        node.m_nMinorRev = minor;
    };
    place(*m_pNet, 0, kDriveMac, 0x3EB, 2, 1, 3, 2);
    place(*m_pNet, 1, kMac, 1, 1, 1, 1, 0x0A);

    // The far parameter stored, as OK stores it.
    CParamEditDlg far;
    Prepare(far);
    DialogScript::Expect(kCaption, [&](DialogScript& d) {
        EXPECT_EQ(Column(far.Grid(), 2), (std::vector<std::string> { "First", "Far" }));
        far.Grid().SetParamValue(0, 6);
        far.Grid().SetParamValue(1500, 77);
        d.Ok();
    });
    ASSERT_EQ(far.DoModal(), IDOK);
    EXPECT_EQ(Node().m_params[1500].m_nValue, 77);

    // The pop-up menu of the drive's box.
    const auto nodePoint = [this](int position) {
        CRect client;
        m_pView->GetClientRect(&client);
        const POINT anchor = CanvasLayout::Compute(client.Width()).anchors[position];
        return Input::At(m_pView->m_hWnd, anchor.x + 10, anchor.y + 80);
    };
    CParamGridCtrl* pGrid = nullptr;
    const auto grid = [&](DialogScript& d) -> CParamGridCtrl& {
        pGrid = &dynamic_cast<CParamEditDlg*>(CWnd::FromHandlePermanent(d.Dialog()))->Grid();
        return *pGrid;
    };
    MenuScript::ChooseId(ID_EDIT_PARAMETER);
    DialogScript::Expect(kCaption, [&](DialogScript& d) {
        EXPECT_EQ(grid(d).GetRowCount(), 44);
        EXPECT_FALSE(d.Enabled(IDC_PARAM_READ));
        EXPECT_FALSE(d.Enabled(IDC_PARAM_WRITE));
        d.Pick(IDC_PARAM_GROUP, "Motor Data");
    });
    DialogScript::Expect(kCaption, [&](DialogScript&) {
        EXPECT_EQ(Column(*pGrid, 0), (std::vector<std::string> { "22", "23", "24", "25", "26", "27", "28", "29", "30" }));
        EXPECT_EQ(Text(pGrid->GetCellText(3, 0)), "400V");
        Input::Click(CellPoint(*pGrid, 3, 0));
    });
    DialogScript::Expect(kCaption, [&](DialogScript& d) {
        EXPECT_EQ(EditorText(*pGrid), "400");
        Input::Text("700");
        MessageBoxScript::ExpectText("Input value exceeds the valid range!");
        d.Key("Enter");
    });
    DialogScript::Expect(kCaption, [&](DialogScript&) {
        EXPECT_EQ(Text(pGrid->GetCellText(3, 0)), "400V");
        Input::Click(CellPoint(*pGrid, 3, 0));
    });
    DialogScript::Expect(kCaption, [&](DialogScript& d) {
        Input::Text("460");
        d.Key("Enter");
    });
    // Overload Class, row 5: its list opens on the cell's button; the third option is raw 2.
    DialogScript::Expect(kCaption, [&](DialogScript&) {
        EXPECT_EQ(Text(pGrid->GetCellText(3, 0)), "460V");
        RECT rc {};
        pGrid->GetCellRect(3, 5, &rc);
        Input::Click(Input::At(pGrid->GetCellArea()->m_hWnd, rc.right - 3, (rc.top + rc.bottom) / 2));
    });
    DialogScript::Expect(kCaption, [&](DialogScript&) {
        CGridDropListBox* pList = static_cast<CDropListCellType*>(pGrid->GetCellTypeObject(1))->GetListBox();
        ASSERT_TRUE(::IsWindowVisible(pList->m_hWnd));
        RECT item {};
        pList->SendMessage(LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&item));
        Input::Click(Input::At(pList->m_hWnd, item.left + 5, (item.top + item.bottom) / 2));
    });
    DialogScript::Expect(kCaption, [&](DialogScript& d) {
        EXPECT_EQ(Text(pGrid->GetCellText(3, 5)), "Class 30");
        d.Ok();
    });
    Input::Click(nodePoint(0), testsupport::MouseButton::Right);
    testsupport::Pump();
    EXPECT_EQ(MenuScript::Chosen(), std::vector<UINT> { ID_EDIT_PARAMETER });
    EXPECT_TRUE(apptest::Doc()->IsModified());

    const std::string path = apptest::DrivePath("work\\drive.tzd");
    ASSERT_TRUE(apptest::Doc()->OnSaveDocument(path.c_str()));
    ASSERT_NE(theApp.OpenDocumentFile(path.c_str()), nullptr);
    testsupport::Pump();
    ASSERT_FALSE(apptest::Doc()->m_networks.empty());
    g_selectedNetwork = 0;
    CNetworkConfig& net = *apptest::Doc()->m_networks[0];
    net.m_selection[0] = 0;

    // The Edit menu on the drive: the stored values.
    MenuScript::ChoosePath("Edit/Parameter Edit...");
    DialogScript::Expect(kCaption, [&](DialogScript& d) {
        CParamGridCtrl& g = grid(d);
        EXPECT_EQ(Text(g.GetCellText(3, 21)), "460V");
        EXPECT_EQ(Text(g.GetCellText(3, 26)), "Class 30");
        d.Cancel();
    });
    Input::Chord("Alt+E");
    testsupport::Pump();
    EXPECT_EQ(MenuScript::Chosen().back(), static_cast<UINT>(ID_EDIT_PARAMETER));
    EXPECT_EQ(net.m_nodes[kDriveMac].m_params[21].m_nValue, 460);
    EXPECT_EQ(net.m_nodes[kDriveMac].m_params[26].m_nValue, 2);

    // Slot 1500 is past what the project file keeps: the file's name and default stand for parameter 1501.
    CParamEditDlg reopened;
    Prepare(reopened);
    DialogScript::Expect(kCaption, [&](DialogScript& d) {
        EXPECT_EQ(Column(reopened.Grid(), 2), (std::vector<std::string> { "First", "Far" }));
        EXPECT_EQ(Column(reopened.Grid(), 3), (std::vector<std::string> { "6", "44" }));
        d.Cancel();
    });
    EXPECT_EQ(reopened.DoModal(), IDCANCEL);
}

} // namespace
