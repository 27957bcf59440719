// Uninstalling devices and changing their icons through the wizard: the lists filled from the installed EDS files,
// the marks and ticks kept in the work tables, and what Finish does to the EDS folder, the icon library and the icon
// table, also when a file cannot be deleted or a device cannot record an icon.
#include "edswizard/EdsWizard.h"
#include "edswizard/EdsWorkTable.h"
#include "edswizard/FindDeviceDlg.h"

#include "afx/Dc.h"
#include "grid/CheckBoxCellType.h"
#include "grid/GridCellArea.h"
#include "grid/GridHScrollBar.h"
#include "grid/GridSettings.h"
#include "grid/GridTopHeading.h"
#include "grid/GridVScrollBar.h"
#include "resources/resource.h"
#include "support/DialogScript.h"
#include "support/FileDialogScript.h"
#include "support/Harness.h"
#include "support/IconFile.h"
#include "support/Input.h"
#include "support/MessageBoxScript.h"
#include "support/PixelGrab.h"
#include "support/Pump.h"
#include "support/WindowsPath.h"

#include "win/listview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

using testsupport::DialogScript;
using testsupport::FileDialogScript;
using testsupport::Input;
using testsupport::MessageBoxScript;

namespace {

namespace fs = std::filesystem;

// Three key-named devices with icon lines, one without a line, and a file not named by a key.
constexpr const char* kA = "0001000C004200010002";
constexpr const char* kB = "0002000C004200010002";
constexpr const char* kC = "0003000C004200010002";
constexpr const char* kNoLine = "0004000C004200010002";
constexpr const char* kRenamed = "my device";
const std::map<std::string, std::string> kProduct = {
    {kA, "Alpha"}, {kB, "Beta"}, {kC, "Gamma"}, {kNoLine, "Delta"}, {kRenamed, "Renamed"}};

// Colour of the library icons that Reset writes, so a blue centre means that a row shows an icon
// from the library and a white one that it shows none.
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// One line of the icon table: the key, five spaces, the five-digit icon number and CRLF. The tests
// compare the table file byte for byte, so the spacing and the line ending count.
std::string Line(const std::string& key, const std::string& number) { return key + "     " + number + "\r\n"; }

// The icon table: A, B and C at these numbers and a last line that merely contains a part of the renamed file's path.
const std::string kRest = "; my device EDS\\\r\n";
// Builds the whole expected file from the three numbers. kRest closes it unchanged, so a Finish
// that touched the last line would fail each comparison.
std::string Table(const char* a, const char* b, const char* c)
{
    return Line(kA, a) + Line(kB, b) + Line(kC, c) + kRest;
}
// The fixture's table.
const std::string kTable = Table("00001", "00002", "00001");

// Each test queues its steps first and then calls DoModal, during which the steps run in the order
// they were queued, one for each page or dialog that comes up. A step left out or put in the wrong
// place therefore shifts all that follow it.
struct EdsOperationPagesTest : ::testing::Test {
    // One wizard serves all the runs of a test, so a test with several DoModal calls also checks
    // that nothing of one run leaks into the next.
    CEdsWizard wizard;
    std::string program;
    std::string home;

    void SetUp() override
    {
        wizard.SetWizardMode();
        program = testsupport::Folders().program;
        home = testsupport::Folders().home + "/drive_c";
        fs::create_directories(home);
        Reset();
    }
    void TearDown() override
    {
        // The row tables are globals and outlive the fixture with its wizard, so marks left by a
        // cancelled run would otherwise reach the next test.
        ClearRowTable(g_changedIconRows);
        ClearRowTable(g_uninstallRows);
    }

    // The program folder as the fixture describes it.
    void Reset()
    {
        // Both folders go entirely, because a case may have deleted EDS files or added icon copies
        // such as 00005.ICO, and the next case counts on the exact contents.
        fs::remove_all(program + "/EDS");
        fs::remove_all(program + "/ICON");
        fs::create_directories(program + "/EDS");
        // The numbers leave a gap between 00004 and 99999. The cases with an outside icon rely on
        // it: they expect the first copy to become 00005.
        for (const char* n : {"00000", "00001", "00002", "00003", "00004", "99999"})
            testsupport::WriteProgramFile(std::string("ICON/") + n + ".ICO", testsupport::IconFileBytes({32}, kBlue));
        // The map key becomes the file name and the value the product name, which is how RowOf
        // later gets from a key to a grid row.
        for (const auto& [key, product] : kProduct)
            testsupport::WriteProgramFile("EDS/" + key + ".eds",
                "[Device]\r\n\tVendName = \"Test Vendor\";\r\n\tProdName = \"" + product + "\";\r\n");
        testsupport::WriteProgramFile("SYS/deviceicon.cfg", kTable);
    }
    std::string Read(const std::string& relative) const { return testsupport::ReadHostFile(program + "/" + relative); }
    std::set<std::string> Names(const std::string& folder) const
    {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(program + "/" + folder))
            names.insert(e.path().filename().string());
        return names;
    }
    // Cuts the four characters of ".eds" off each name. A folder with such a name counts like a
    // file, which the test of the failed deletion makes use of.
    std::set<std::string> EdsKeys() const
    {
        std::set<std::string> keys;
        for (const std::string& name : Names("EDS"))
            keys.insert(name.substr(0, name.size() - 4));
        return keys;
    }
    // Writes an icon outside the program folder, where Reset does not remove it, and returns its
    // path in the form the file dialog takes. The stream is a temporary, so the file is closed
    // before the path is handed out.
    std::string Browsed(const std::string& name, COLORREF colour)
    {
        const std::string path = home + "/" + name;
        std::ofstream(path, std::ios::binary) << testsupport::IconFileBytes({32}, colour);
        return testsupport::WindowsPath(path);
    }

    // The row of a grid listing the device.
    static int RowOf(CEdsDeviceGrid& grid, const std::string& key)
    {
        // The grid is searched by product name, so the names in kProduct must stay distinct. A key
        // that is not in the map throws from at().
        for (int row = 0; row < grid.GetRowCount(); ++row)
            if (std::string(grid.GetCellText(kEdsProductCol, row)) == kProduct.at(key))
                return row;
        // Adds a failure without ending the test; the caller goes on with row -1.
        ADD_FAILURE() << key << " not listed";
        return -1;
    }
    // Returns a set, so a device listed twice would go unnoticed here; tests that care about this
    // check GetRowCount as well.
    static std::set<std::string> Products(CEdsDeviceGrid& grid)
    {
        std::set<std::string> products;
        for (int row = 0; row < grid.GetRowCount(); ++row)
            products.insert(grid.GetCellText(kEdsProductCol, row));
        return products;
    }
    // The centre pixel of a row's icon picture.
    static COLORREF IconCentre(CEdsDeviceGrid& grid, int row)
    {
        // A row without a bitmap gives CLR_INVALID, which equals neither kBlue nor kWhite, so a
        // missing picture cannot pass for a white one.
        CBitmap* bitmap = grid.GetRowBitmap(row);
        if (!bitmap)
            return CLR_INVALID;
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        // The bitmap belongs to the grid and is only borrowed. It must be selected out again
        // before the DC goes, since a bitmap can be in one DC at a time and cannot be deleted
        // while it is selected.
        CBitmap* old = dc.SelectObject(bitmap);
        const COLORREF pixel = dc.GetPixel(16, 16);
        dc.SelectObject(old);
        return pixel;
    }
    static void TickRow(CEdsUninstallGrid& grid, int row)
    {
        // Brings the row into view first; the rectangle of a row that is scrolled away would give
        // no point to click.
        grid.GotoRow(row);
        RECT r = {};
        RECT box = {};
        grid.GetCellRect(kEdsUninstallCol, row, &r);
        // Asks the cell type itself where it puts the box, with the grid's own style and
        // alignment, so that the click lands on the box and not merely somewhere in the cell.
        CCheckBoxCellType::PlaceBox(r, kEdsCheckBoxStyle, kEdsAlignCentre, &box);
        Input::Click(Input::At(grid.GetCellArea()->m_hWnd, (box.left + box.right) / 2, (box.top + box.bottom) / 2));
        testsupport::Pump();
    }
    // Opens the picker for the row. The picker is a dialog of its own and takes the next queued
    // step, so a call to Pick has to follow the step that calls this.
    static void DoubleClickIcon(CEdsDeviceGrid& grid, int row)
    {
        grid.GotoRow(row);
        RECT r = {};
        grid.GetCellRect(kEdsIconCol, row, &r);
        Input::DoubleClick(Input::At(grid.GetCellArea()->m_hWnd, (r.left + r.right) / 2, (r.top + r.bottom) / 2));
    }

    // Page 0 with the operation's radio, then Next.
    static void ChooseOperation(UINT radio)
    {
        // The radio id is captured by value because the step runs inside DoModal, long after this
        // function has returned.
        DialogScript::Expect([radio](DialogScript& s) {
            s.ActivePage().Tick(radio);
            s.Click(ID_WIZNEXT);
        });
    }
};

// The picker's step: a library icon by number, a browsed file, or Cancel ("").
void Pick(const std::string& choice)
{
    // The choice is copied into the step for the same reason as in ChooseOperation: the caller's
    // string may be gone when the picker opens.
    DialogScript::Expect("Select A Icon", [choice](DialogScript& s) {
        if (choice.empty()) {
            s.Cancel();
            return;
        }
        // The length tells the two kinds of choice apart: "00003" has five characters and is a
        // library number, anything else that is not empty is taken as a path.
        if (choice.size() == 5) {
            const HWND list = s.Item(IDC_ICON_LIBRARY_LIST);
            // Finds the entry by the number in its lParam, not by its position, so the order of
            // the list does not matter: "00003" becomes 3 and is compared with each item. With no
            // match nothing is selected and OK is pressed all the same.
            for (int i = 0; i < ListView_GetItemCount(list); ++i) {
                LVITEM item {};
                item.mask = LVIF_PARAM;
                item.iItem = i;
                SendMessage(list, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item));
                if (item.lParam == std::stoi(choice))
                    ListView_SetItemState(list, i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            }
            s.Ok();
            return;
        }
        s.Click(IDC_EDS_BROWSE); // an answered browse ends the picker with OK
    });
    // Queued right away and not inside the step, so the answer is already there when the Browse
    // click opens the file dialog.
    if (!choice.empty() && choice.size() != 5)
        FileDialogScript::Answer(choice);
}

} // namespace

// Runs three cases on one wizard. The renamed file is the subtle one: its EDS file goes, yet the
// table stays as it was, because it has no line of its own and the last line merely resembles its
// path.
TEST_F(EdsOperationPagesTest, UninstallRemovesTheTickedFilesAndTheirLinesOnly)
{
    // The ticks are keys, and kept and table describe the disk after Finish. With A and B ticked,
    // their two lines go and the line of C and the last line stay, byte for byte.
    struct Case {
        const char* name;
        std::vector<std::string> ticks;
        bool backAndNext; // Back from the confirmation, Next again without ticking
        std::set<std::string> kept;
        std::string table;
    } const cases[] = {
        {"two of three", {kA, kB}, false, {kC, kNoLine, kRenamed}, Line(kC, "00001") + kRest},
        {"the renamed file", {kRenamed}, false, {kA, kB, kC, kNoLine}, kTable},
        {"ticks forgotten by Back", {kA, kB, kC}, true, {kA, kB, kC, kNoLine, kRenamed}, kTable},
    };
    CEdsUninstallGrid& grid = wizard.m_uninstallDlg.m_grid;
    for (const Case& c : cases) {
        Reset();
        ChooseOperation(IDC_EDS_UNINSTALL);
        DialogScript::Expect([&](DialogScript& s) {
            EXPECT_EQ(Products(grid), (std::set<std::string>{"Alpha", "Beta", "Gamma", "Delta", "Renamed"})) << c.name;
            // Three different reasons for a picture: A has a line and an icon, Delta has an EDS
            // file but no line, and the renamed file only finds its name inside the last line,
            // which must not count as a match.
            EXPECT_EQ(IconCentre(grid, RowOf(grid, kA)), kBlue) << c.name;
            EXPECT_EQ(IconCentre(grid, RowOf(grid, kNoLine)), kWhite) << c.name;
            EXPECT_EQ(IconCentre(grid, RowOf(grid, kRenamed)), kWhite) << c.name;
            for (const std::string& key : c.ticks)
                TickRow(grid, RowOf(grid, key));
            s.Click(ID_WIZNEXT);
        });
        DialogScript::Expect([&](DialogScript& s) {
            EXPECT_EQ(wizard.m_uninstallConfirmDlg.m_list.GetRowCount(), static_cast<int>(c.ticks.size())) << c.name;
            s.Click(c.backAndNext ? ID_WIZBACK : ID_WIZFINISH);
        });
        // Back returns to the list, which needs a step of its own. Next is then pressed without
        // ticking, so the second confirmation must be empty and Finish must remove nothing.
        if (c.backAndNext) {
            DialogScript::Expect([](DialogScript& s) { s.Click(ID_WIZNEXT); });
            DialogScript::Expect([&](DialogScript& s) {
                EXPECT_EQ(wizard.m_uninstallConfirmDlg.m_list.GetRowCount(), 0) << c.name;
                s.Click(ID_WIZFINISH);
            });
        }
        EXPECT_EQ(wizard.DoModal(), ID_WIZFINISH) << c.name;
        EXPECT_EQ(EdsKeys(), c.kept) << c.name;
        EXPECT_EQ(Read("SYS/deviceicon.cfg"), c.table) << c.name;
        EXPECT_EQ(Names("ICON").size(), 6u) << c.name << ": icons stay in the library";
    }
    // Checked once after the loop, so it covers all three cases: a successful uninstall shows no
    // message box.
    EXPECT_TRUE(MessageBoxScript::Shown().empty());
}

// The three ticked devices end in three states: the first is removed with its line, the second
// fails with one box, and the third is not tried.
TEST_F(EdsOperationPagesTest, AFileThatCannotBeDeletedStopsTheUninstallThere)
{
    CEdsUninstallGrid& grid = wizard.m_uninstallDlg.m_grid;
    std::vector<std::string> order; // the ticked devices' keys in the order Finish takes them
    ChooseOperation(IDC_EDS_UNINSTALL);
    DialogScript::Expect([&](DialogScript& s) {
        for (const char* key : {kA, kB, kC})
            TickRow(grid, RowOf(grid, key));
        s.Click(ID_WIZNEXT);
    });
    DialogScript::Expect([&](DialogScript& s) {
        // The slots follow the grid's rows and -1 marks an unticked one. The order is read from
        // here and not assumed from the order of ticking, since the test must know which file
        // comes second.
        for (size_t i = 0; i < g_uninstallRows.size(); ++i)
            if (g_uninstallRows[i] != -1) {
                const std::string path(
                    ReadEdsWorkTable(CEdsUninstallDlg::WorkTablePath(), "device", static_cast<int>(i)));
                // The path ends in the 20 characters of the key and the 4 of ".eds", so starting
                // 24 from the end and taking 20 gives the bare key.
                order.push_back(path.substr(path.size() - 24, 20));
            }
        ASSERT_EQ(order.size(), 3u);
        // The second one turns into a folder that is not empty.
        const std::string second = program + "/EDS/" + order[1] + ".eds";
        fs::remove(second);
        fs::create_directories(second + "/inside");
        // Queued before Finish is clicked, because the box comes up while the click is being
        // handled.
        MessageBoxScript::ExpectContaining(order[1] + ".eds");
        s.Click(ID_WIZFINISH);
    });
    EXPECT_EQ(wizard.DoModal(), ID_WIZFINISH);
    // Repeated out here because an ASSERT inside a step only leaves that step; without it the
    // indexing below could run past the end.
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(MessageBoxScript::Shown().size(), 1u);
    // The second key is still there as the folder put in its place, the third because the
    // uninstall stopped before it.
    EXPECT_EQ(EdsKeys(), (std::set<std::string>{order[1], order[2], kNoLine, kRenamed}));
    const std::string table = Read("SYS/deviceicon.cfg");
    // Only the first device's line is gone. A file that could not be deleted keeps its line, so
    // the EDS folder and the table still agree.
    EXPECT_EQ(table.find(order[0]), std::string::npos) << table;
    EXPECT_NE(table.find(order[1]), std::string::npos) << table;
    EXPECT_NE(table.find(order[2]), std::string::npos) << table;
}

// The table is removed once and both lists are then filled without it. All five devices must still
// be listed, as the list comes from the EDS files and only the pictures depend on the table.
TEST_F(EdsOperationPagesTest, AMissingIconTableGivesOneBoxPerListAndWhiteIcons)
{
    fs::remove(program + "/SYS/deviceicon.cfg");
    for (const UINT radio : {IDC_EDS_UNINSTALL, IDC_EDS_CHANGE_ICON}) {
        // Both branches need one common type, so the first grid is cast to the base class and the
        // second converts to it by itself.
        CEdsDeviceGrid& grid = radio == IDC_EDS_UNINSTALL ? static_cast<CEdsDeviceGrid&>(wizard.m_uninstallDlg.m_grid)
                                                          : wizard.m_changeIconDlg.m_grid;
        ChooseOperation(radio);
        MessageBoxScript::ExpectContaining("deviceicon.cfg");
        DialogScript::Expect([&](DialogScript& s) {
            EXPECT_EQ(grid.GetRowCount(), 5) << radio;
            for (int row = 0; row < grid.GetRowCount(); ++row)
                EXPECT_EQ(IconCentre(grid, row), kWhite) << radio << " row " << row;
            s.Cancel();
        });
        EXPECT_EQ(wizard.DoModal(), IDCANCEL);
    }
    // The boxes of both runs add up here: one for each list and not one for each of its five rows.
    EXPECT_EQ(MessageBoxScript::Shown().size(), 2u);
}

// Each case is a series of double clicks and picker answers followed by Finish, after which the
// table, the library and the row table are all checked.
TEST_F(EdsOperationPagesTest, ChangedIconsAreRecordedWithTheInstallersRules)
{
    const std::string outside = Browsed("mine.ico", RGB(0, 200, 0));
    struct Choice {
        std::string key;
        std::string icon;
    };
    // The library as Reset leaves it. Choosing a library icon must not add a file, so only the
    // cases with an outside icon extend this set.
    const std::set<std::string> library = {
        "00000.ICO", "00001.ICO", "00002.ICO", "00003.ICO", "00004.ICO", "99999.ICO"};
    // An outside icon is copied under the next number after 00004. Two devices given the same file
    // get a copy each, 00005 for A and 00006 for C. A device without a line gets one appended
    // after the last line, and the renamed file changes nothing but brings up a box.
    struct Case {
        const char* name;
        std::vector<Choice> choices;
        std::string table;
        std::vector<std::string> copies; // new files in ICON
        std::string box;                 // a part of the one box Finish shows, "" none
    } const cases[] = {
        {"no change", {}, kTable, {}, ""},
        {"a library icon", {{kA, "00003"}}, Table("00003", "00002", "00001"), {}, ""},
        {"an outside icon", {{kB, outside}}, Table("00001", "00005", "00001"), {"00005.ICO"}, ""},
        {"one outside icon for two", {{kA, outside}, {kC, outside}},
            Table("00005", "00002", "00006"), {"00005.ICO", "00006.ICO"}, ""},
        {"changed twice", {{kA, "00004"}, {kA, "00002"}}, Table("00002", "00002", "00001"), {}, ""},
        {"the picker cancelled after a choice", {{kA, "00003"}, {kA, ""}}, Table("00003", "00002", "00001"), {}, ""},
        {"a device without a line", {{kNoLine, "00003"}}, kTable + Line(kNoLine, "00003"), {}, ""},
        {"the renamed file", {{kRenamed, "00003"}}, kTable, {}, "my device.eds is not named by its identity key"},
    };
    CEdsIconGrid& grid = wizard.m_changeIconDlg.m_grid;
    for (const Case& c : cases) {
        Reset();
        std::set<std::string> changed;
        ChooseOperation(IDC_EDS_CHANGE_ICON);
        for (const Choice& choice : c.choices) {
            // A set, so the device that is changed twice is expected once on the confirmation
            // page.
            changed.insert(kProduct.at(choice.key));
            // Two steps for each choice: one on the list page for the double click and one for the
            // picker. When the picker closes, the list page takes the next step.
            DialogScript::Expect([&grid, choice](DialogScript&) { DoubleClickIcon(grid, RowOf(grid, choice.key)); });
            Pick(choice.icon);
        }
        DialogScript::Expect([&](DialogScript& s) {
            // The renamed device is marked and listed for confirmation like the others; it is only
            // Finish that refuses to record its icon.
            for (const Choice& choice : c.choices)
                EXPECT_EQ(grid.GetRowTextColor(RowOf(grid, choice.key)), kEdsMarkedRowColor) << c.name;
            s.Click(ID_WIZNEXT);
        });
        DialogScript::Expect([&](DialogScript& s) {
            EXPECT_EQ(Products(wizard.m_changeIconConfirmDlg.m_list), changed) << c.name;
            if (!c.box.empty())
                MessageBoxScript::ExpectContaining(c.box);
            s.Click(ID_WIZFINISH);
        });
        EXPECT_EQ(wizard.DoModal(), ID_WIZFINISH) << c.name;
        EXPECT_EQ(Read("SYS/deviceicon.cfg"), c.table) << c.name;
        std::set<std::string> icons = library;
        icons.insert(c.copies.begin(), c.copies.end());
        EXPECT_EQ(Names("ICON"), icons) << c.name;
        // Finish must leave no marked row behind, or the next case would start with a choice from
        // this one.
        EXPECT_TRUE(std::all_of(g_changedIconRows.begin(), g_changedIconRows.end(), [](int r) { return r == -1; }));
    }
}

TEST_F(EdsOperationPagesTest, ChangeIconFlowKeepsOrForgetsChoicesAsTheUserGoes)
{
    CEdsIconGrid& grid = wizard.m_changeIconDlg.m_grid;
    // Run 1: A gets icon 3, then the picker is cancelled on A (the first choice stays) and on B (B stays black).
    ChooseOperation(IDC_EDS_CHANGE_ICON);
    DialogScript::Expect([&](DialogScript&) { DoubleClickIcon(grid, RowOf(grid, kA)); });
    Pick("00003");
    DialogScript::Expect([&](DialogScript&) { DoubleClickIcon(grid, RowOf(grid, kA)); });
    Pick("");
    DialogScript::Expect([&](DialogScript&) { DoubleClickIcon(grid, RowOf(grid, kB)); });
    Pick("");
    DialogScript::Expect([&](DialogScript& s) {
        EXPECT_EQ(grid.GetRowTextColor(RowOf(grid, kA)), kEdsMarkedRowColor);
        EXPECT_NE(grid.GetRowTextColor(RowOf(grid, kB)), kEdsMarkedRowColor);
        s.Click(ID_WIZNEXT);
    });
    // Back from the confirmation and Next again: the same list, marks and icons.
    DialogScript::Expect([&](DialogScript& s) {
        EXPECT_EQ(Products(wizard.m_changeIconConfirmDlg.m_list), std::set<std::string>{"Alpha"});
        s.Click(ID_WIZBACK);
    });
    // The row count shows that coming back from the confirmation did not append the devices a
    // second time.
    DialogScript::Expect([&](DialogScript& s) {
        EXPECT_EQ(grid.GetRowTextColor(RowOf(grid, kA)), kEdsMarkedRowColor);
        EXPECT_EQ(grid.GetRowCount(), 5);
        s.Click(ID_WIZNEXT);
    });
    DialogScript::Expect([&](DialogScript& s) {
        EXPECT_EQ(Products(wizard.m_changeIconConfirmDlg.m_list), std::set<std::string>{"Alpha"});
        s.Cancel();
    });
    EXPECT_EQ(wizard.DoModal(), IDCANCEL);
    // Cancel on the last page drops the choice that was already confirmed in the list; the file is
    // untouched.
    EXPECT_EQ(Read("SYS/deviceicon.cfg"), kTable);

    // Run 2: only this run's choice is listed; Back to page 0 from the list clears the choices and turns red rows
    // black, and coming back lists afresh.
    ChooseOperation(IDC_EDS_CHANGE_ICON);
    // The same wizard again after a cancelled run: the row of A was red then and must not be red
    // now.
    DialogScript::Expect([&](DialogScript& s) {
        EXPECT_NE(grid.GetRowTextColor(RowOf(grid, kA)), kEdsMarkedRowColor);
        DoubleClickIcon(grid, RowOf(grid, kC));
        (void)s;
    });
    Pick("00004");
    DialogScript::Expect([&](DialogScript& s) { s.Click(ID_WIZNEXT); });
    DialogScript::Expect([&](DialogScript& s) {
        EXPECT_EQ(Products(wizard.m_changeIconConfirmDlg.m_list), std::set<std::string>{"Gamma"});
        s.Click(ID_WIZFINISH);
    });
    EXPECT_EQ(wizard.DoModal(), ID_WIZFINISH);
    // Only C moves, from 00001 to 00004. A keeps 00001, so the 00003 chosen in the cancelled run
    // was not carried over.
    EXPECT_EQ(Read("SYS/deviceicon.cfg"), Table("00001", "00002", "00004"));
}

// Follows one choice through Back to the operation page: the mark in the row table goes first,
// then the red colour, the confirmation entry and in the end any effect on the file.
TEST_F(EdsOperationPagesTest, TheOperationPageTurnsRedRowsBlack)
{
    CEdsIconGrid& grid = wizard.m_changeIconDlg.m_grid;
    ChooseOperation(IDC_EDS_CHANGE_ICON);
    DialogScript::Expect([&](DialogScript&) { DoubleClickIcon(grid, RowOf(grid, kB)); });
    Pick("00003");
    DialogScript::Expect([&](DialogScript& s) {
        EXPECT_EQ(grid.GetRowTextColor(RowOf(grid, kB)), kEdsMarkedRowColor);
        // A marked row stores its own number in its slot, and -1 stands for unmarked.
        EXPECT_EQ(g_changedIconRows[static_cast<size_t>(RowOf(grid, kB))], RowOf(grid, kB));
        s.Click(ID_WIZBACK);
    });
    DialogScript::Expect([&](DialogScript& s) {
        EXPECT_TRUE(std::all_of(g_changedIconRows.begin(), g_changedIconRows.end(), [](int r) { return r == -1; }));
        // ChooseOperation's step has been used up by the first visit to this page, so the radio
        // and Next are given again by hand.
        s.ActivePage().Tick(IDC_EDS_CHANGE_ICON);
        s.Click(ID_WIZNEXT);
    });
    DialogScript::Expect([&](DialogScript& s) {
        EXPECT_NE(grid.GetRowTextColor(RowOf(grid, kB)), kEdsMarkedRowColor);
        s.Click(ID_WIZNEXT);
    });
    DialogScript::Expect([&](DialogScript& s) {
        EXPECT_EQ(wizard.m_changeIconConfirmDlg.m_list.GetRowCount(), 0);
        s.Click(ID_WIZFINISH);
    });
    EXPECT_EQ(wizard.DoModal(), ID_WIZFINISH);
    EXPECT_EQ(Read("SYS/deviceicon.cfg"), kTable);
}

// With more devices than the lists show at once, every column of each page's grid shows whole beside the vertical
// scroll bar, heading and cells, with no horizontal bar; a double click on the right part of an icon opens the picker
// and scrolls nothing.
TEST_F(EdsOperationPagesTest, EveryListShowsItsLastColumnWholeBesideTheScrollBar)
{
    // Twenty devices on top of the fixture's five make the 25 rows checked below. The keys have
    // 000D where the fixture's have 000C, so no fixture file is overwritten; 20 characters and the
    // terminator fill the buffer exactly.
    for (int n = 0; n < 20; ++n) {
        char key[21] = {};
        std::snprintf(key, sizeof key, "%04X000D004200010002", n + 1);
        testsupport::WriteProgramFile(std::string("EDS/") + key + ".eds",
            "[Device]\r\n\tVendName = \"A Vendor With A Long Name\";\r\n\tProdName = \"Sensor "
                + std::to_string(n) + "\";\r\n");
    }
    // Measures the last column in row 0, so the grid must hold at least one row; the confirmation
    // lists get theirs from a choice or tick made beforehand.
    const auto expectWhole = [](CEdsDeviceGrid& grid, const char* name) {
        SCOPED_TRACE(name);
        const int last = grid.GetColumnCount() - 1;
        RECT cell = {}, heading = {};
        grid.GetCellRect(last, 0, &cell);
        ASSERT_EQ(grid.GetTopHeading()->GetCellRect(last, -1, &heading), 0);
        CRect area, top;
        grid.GetCellArea()->GetClientRect(&area);
        grid.GetTopHeading()->GetClientRect(&top);
        // A column squeezed to no width would pass the two checks on the right edge, so the width
        // is checked first.
        EXPECT_GT(cell.right, cell.left);
        EXPECT_LE(cell.right, area.right) << "the last column's cells";
        EXPECT_LE(heading.right, top.right) << "the last column's heading";
        CRect bar;
        grid.GetHScrollBar()->GetWindowRect(&bar);
        EXPECT_EQ(bar.Height(), 0) << "no horizontal scroll bar";
        // The leftmost column must still be the first one, since a grid scrolled sideways could
        // show its last column whole and hide another.
        EXPECT_EQ(grid.GetSettings()->m_nLeftCol, 0);
    };
    CEdsIconGrid& icons = wizard.m_changeIconDlg.m_grid;
    ChooseOperation(IDC_EDS_CHANGE_ICON);
    DialogScript::Expect([&](DialogScript&) {
        ASSERT_EQ(icons.GetRowCount(), 25);
        EXPECT_TRUE(icons.GetVScrollBar()->IsWindowVisible());
        expectWhole(icons, "change icon");
        const int row = RowOf(icons, kA);
        icons.GotoRow(row);
        testsupport::Pump();
        RECT r = {};
        icons.GetCellRect(kEdsIconCol, row, &r);
        EXPECT_EQ(IconCentre(icons, row), kBlue);
        // The picture as the desktop shows it: one run of blue, as wide as the cell shows pictures, that ends
        // inside the cells, clear of the bar.
        const HWND area = icons.GetCellArea()->m_hWnd;
        const int y = (r.top + r.bottom) / 2;
        // Looks along the middle of the cell for the first blue pixel and then for the end of the
        // run. If there is no blue, first stops at r.right, the run has no length and the width
        // check fails.
        int first = r.left;
        while (first < r.right && testsupport::ClientPixel(area, first, y) != kBlue)
            ++first;
        int end = first;
        while (testsupport::ClientPixel(area, end, y) == kBlue)
            ++end;
        CRect cells;
        icons.GetCellArea()->GetClientRect(&cells);
        EXPECT_GE(end - first, kEdsIconSize - 8) << "the whole picture shows";
        EXPECT_LE(end, cells.right);
        // Three pixels inside the right edge, the part a scroll bar would cover first if the
        // column were too wide.
        Input::DoubleClick(Input::At(icons.GetCellArea()->m_hWnd, r.right - 3, (r.top + r.bottom) / 2));
    });
    Pick("00003");
    DialogScript::Expect([&](DialogScript& s) {
        EXPECT_EQ(icons.GetRowTextColor(RowOf(icons, kA)), kEdsMarkedRowColor) << "the picker opened for the row";
        EXPECT_EQ(icons.GetSettings()->m_nLeftCol, 0);
        s.Click(ID_WIZNEXT);
    });
    DialogScript::Expect([&](DialogScript& s) {
        expectWhole(wizard.m_changeIconConfirmDlg.m_list, "change icon confirmation");
        s.Cancel();
    });
    EXPECT_EQ(wizard.DoModal(), IDCANCEL);

    CEdsUninstallGrid& uninstall = wizard.m_uninstallDlg.m_grid;
    ChooseOperation(IDC_EDS_UNINSTALL);
    DialogScript::Expect([&](DialogScript& s) {
        EXPECT_TRUE(uninstall.GetVScrollBar()->IsWindowVisible());
        expectWhole(uninstall, "uninstall");
        // Gives the confirmation list the one row that expectWhole needs to measure.
        TickRow(uninstall, 0);
        s.Click(ID_WIZNEXT);
    });
    DialogScript::Expect([&](DialogScript& s) {
        expectWhole(wizard.m_uninstallConfirmDlg.m_list, "uninstall confirmation");
        s.Cancel();
    });
    EXPECT_EQ(wizard.DoModal(), IDCANCEL);
}

// Every match must be reached once, from top to bottom, and be in view each time, on both pages
// that fill a list.
TEST_F(EdsOperationPagesTest, FindDeviceScrollsEachFilledListToEveryMatchInTurn)
{
    // 40 installed devices; every seventh is a valve.
    fs::remove_all(program + "/EDS");
    std::set<std::string> valves;
    for (int n = 0; n < 40; ++n) {
        char key[21] = {};
        std::snprintf(key, sizeof key, "%04X000C004200010002", n + 1);
        // The remainder 3 picks the numbers 3, 10, 17, 24, 31 and 38, so six valves are spread
        // over the list and finding the later ones needs scrolling.
        const std::string product = (n % 7 == 3 ? "Valve " : "Sensor ") + std::to_string(n);
        if (n % 7 == 3)
            valves.insert(product);
        testsupport::WriteProgramFile(std::string("EDS/") + key + ".eds",
            "[Device]\r\n\tVendName = \"Maker\";\r\n\tProdName = \"" + product + "\";\r\n");
    }
    struct Page {
        UINT radio;
        CEdsWizardPage* page;
        CEdsDeviceGrid* grid;
    } const pages[] = {{IDC_EDS_UNINSTALL, &wizard.m_uninstallDlg, &wizard.m_uninstallDlg.m_grid},
        {IDC_EDS_CHANGE_ICON, &wizard.m_changeIconDlg, &wizard.m_changeIconDlg.m_grid}};
    for (const Page& p : pages) {
        ChooseOperation(p.radio);
        DialogScript::Expect([&](DialogScript& s) {
            ASSERT_EQ(p.grid->GetRowCount(), 40);
            s.ActivePage().Click(IDC_EDS_FIND_DEVICE);
            testsupport::Pump();
            ASSERT_TRUE(p.page->GetFindDialog());
            // The find dialog is open beside the wizard and does not take a queued step, so it is
            // driven directly through its window handle.
            DialogScript find(p.page->GetFindDialog()->m_hWnd);
            // Typed in lower case while the products say "Valve", so the search has to ignore
            // case.
            find.Type(IDC_FIND_KEYWORD, "valve");
            testsupport::Pump();
            std::set<std::string> found;
            int last = -1;
            // Pressed as often as there are valves. Each hit must lie below the one before, which
            // rules out repeats and a jump back to the top, and the set then proves that none was
            // left out.
            for (size_t i = 0; i < valves.size(); ++i) {
                find.Click(IDC_FIND_NEXT);
                testsupport::Pump();
                const int row = p.page->m_nFindRow;
                EXPECT_GT(row, last) << p.radio;
                last = row;
                found.insert(std::string(p.grid->GetCellText(kEdsProductCol, row)));
                // With the check below, the found row must lie between the first and the last
                // visible one.
                EXPECT_LE(p.grid->GetTopRow(), row) << p.radio;
                EXPECT_GE(p.grid->GetBottomRow(), row) << p.radio;
            }
            EXPECT_EQ(found, valves) << p.radio;
            s.Click(ID_WIZBACK);
        });
        DialogScript::Expect([&](DialogScript& s) {
            EXPECT_FALSE(::IsWindowVisible(p.page->GetFindDialog()->m_hWnd)) << p.radio << ": hidden by Back";
            s.Cancel();
        });
        EXPECT_EQ(wizard.DoModal(), IDCANCEL);
    }
}

// A person on the keyboard can leave the pages whose list has the focus: Esc cancels the wizard, the Back and Next
// mnemonics turn the page, Tab moves on past the list; the arrows stay the list's.
TEST_F(EdsOperationPagesTest, TheListPagesCanBeLeftByKeyboard)
{
    // The index is the list's own page and next its confirmation, which is where Alt+N must lead.
    struct Page {
        UINT operation;
        int index, next;
        CEdsDeviceGrid& grid;
    } const pages[] = {
        {IDC_EDS_UNINSTALL, 1, 2, wizard.m_uninstallDlg.m_grid},
        {IDC_EDS_CHANGE_ICON, 7, 8, wizard.m_changeIconDlg.m_grid},
    };
    struct Case {
        const char* keys;
        int page; // the page after the keys: -1 the list's, -2 the one after it, -3 none (the wizard was cancelled)
        bool listFocused;
        int row; // the list's current row after the keys
    } const cases[] = {
        {"Esc", -3, false, 0},
        {"Alt+B", 0, false, 0},
        {"Alt+N", -2, false, 0},
        {"Tab", -1, false, 0},
        {"Shift+Tab", -1, false, 0},
        {"Down", -1, true, 1},
    };
    for (const Page& p : pages) {
        // Twelve runs of the wizard, six key strokes on each of two pages, each started afresh so
        // that focus and current row do not depend on the case before.
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(p.index) + " " + c.keys);
            ChooseOperation(p.operation);
            DialogScript::Expect([&](DialogScript&) {
                RECT r = {};
                // Clicks the product column of the first row, which gives the list the focus and
                // makes row 0 current without ticking a box or opening the picker.
                p.grid.GetCellRect(kEdsProductCol, 0, &r);
                Input::Click(Input::At(p.grid.GetCellArea()->m_hWnd, (r.left + r.right) / 2, (r.top + r.bottom) / 2));
            });
            // A step of its own, so the click has taken effect before focus and row are checked
            // and the keys are sent.
            DialogScript::Expect([&](DialogScript&) {
                ASSERT_EQ(::GetFocus(), p.grid.GetCellArea()->m_hWnd);
                ASSERT_EQ(p.grid.GetCurrentRow(), 0);
                Input::Chord(c.keys);
            });
            // Esc closes the wizard, so no further step may be queued for it; it would stay
            // unanswered and fail the check for pending steps.
            if (c.page != -3) {
                DialogScript::Expect([&](DialogScript& s) {
                    // Turns the code into a real page index: for the uninstall list -1 gives 1 and
                    // -2 gives 2, while 0 for Alt+B is already the index of the operation page.
                    const int page = c.page == -1 ? p.index : c.page == -2 ? p.next : c.page;
                    EXPECT_EQ(wizard.GetActiveIndex(), page);
                    const HWND focus = ::GetFocus();
                    // The grid is made of several windows, so the focus counts as the list's when
                    // it is on the grid or on a child of it.
                    EXPECT_EQ(focus == p.grid.m_hWnd || ::IsChild(p.grid.m_hWnd, focus), c.listFocused);
                    EXPECT_TRUE(focus && ::IsChild(s.Dialog(), focus)) << "the focus stays in the wizard";
                    if (c.page == -1) {
                        // Checked only while the list page is still open: Down must have moved
                        // from row 0 to 1, and Tab and Shift+Tab must have left the row alone.
                        EXPECT_EQ(p.grid.GetCurrentRow(), c.row);
                    }
                    s.Cancel();
                });
            }
            EXPECT_EQ(wizard.DoModal(), IDCANCEL);
            // IDCANCEL alone would not tell Esc from the scripted Cancel. No step left over proves
            // that the wizard stayed open, or closed, just as the case says.
            EXPECT_EQ(testsupport::PendingModalSteps(), 0u);
        }
    }
}
