// Tools > EDS Operation in the running program: the wizard opens from the menu and the network tool bar, a
// finished run rebuilds the Device List and a cancelled one does not, the work tables go in every case, and the
// node form of the command asks for a selected node first.
#include "CatalogFixture.h"
#include "NodeCommandsFixture.h"

#include "app/MainFrame.h"
#include "app/TessarinView.h"
#include "grid/CheckBoxCellType.h"
#include "grid/GridCellArea.h"
#include "resources/resource.h"
#include "support/CommandState.h"
#include "support/DialogScript.h"
#include "support/FileDialogScript.h"
#include "support/Harness.h"
#include "support/IconFile.h"
#include "support/Input.h"
#include "support/MessageBoxScript.h"
#include "support/Pump.h"
#include "support/WindowsPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace apptest;
using namespace catalogtest;
using testsupport::DialogScript;
using testsupport::MessageBoxScript;

const char* const kTables[] = { "changeIconTable.ini", "deviceIconTable.ini", "delDeviceTable.ini" };
const std::string kBlockKey = "03E90007000100010001";

class EdsOperationTest : public NodeCommandsTest {
protected:
    static std::filesystem::path Sys() { return std::filesystem::path(testsupport::Folders().program) / "SYS"; }
    static void WriteTables()
    {
        for (const char* table : kTables)
            std::ofstream(Sys() / table) << "[device]\n0=x\n";
    }
    std::multiset<std::string> Keys()
    {
        CMainFrame* f = Frame();
        return DeviceKeys(f->m_treeDevices, Branch(f->m_treeDevices, 0),
            [f](int serial) { return f->LookupCatalogKey(serial); });
    }
    void Command(UINT nID) { Frame()->SendMessage(WM_COMMAND, nID); }
};

TEST_F(EdsOperationTest, CancelKeepsTheListFinishRebuildsItAndTheWorkTablesGo)
{
    InstallCatalogFixture({ kTarvoRev11 });
    Start();
    EXPECT_TRUE(testsupport::QueryCommandState(ID_TOOLS_EDS_OPERATION).enabled);

    // An EDS file that arrived after the list was built shows only after a finished run.
    InstallEds(kBlockOfExample);
    WriteTables();
    DialogScript::Expect("EDS Operation", [](DialogScript& s) { s.Cancel(); });
    testsupport::Pump();
    Command(ID_TOOLS_EDS_OPERATION);
    EXPECT_TRUE(::GetUpdateRect(m_pView->m_hWnd, nullptr, FALSE)); // the canvas is repainted
    EXPECT_EQ(Keys().count(kBlockKey), 0u);
    for (const char* table : kTables)
        EXPECT_FALSE(std::filesystem::exists(Sys() / table)) << table;

    // A work table that cannot be removed stays without a word; the other two go.
    WriteTables();
    std::filesystem::remove(Sys() / "deviceIconTable.ini");
    std::filesystem::create_directory(Sys() / "deviceIconTable.ini");
    DialogScript::Expect([](DialogScript& s) { s.ActivePage().Tick(IDC_EDS_UNINSTALL); });
    DialogScript::Expect([](DialogScript& s) { s.Click(ID_WIZNEXT); });
    DialogScript::Expect([](DialogScript& s) { s.Click(ID_WIZNEXT); });
    DialogScript::Expect("Uninstall EDS File", [](DialogScript& s) { s.Click(ID_WIZFINISH); });
    Command(ID_TOOLS_EDS_OPERATION);
    EXPECT_EQ(Keys().count(kBlockKey), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(Sys() / "deviceIconTable.ini"));
    EXPECT_FALSE(std::filesystem::exists(Sys() / "changeIconTable.ini"));
    EXPECT_FALSE(std::filesystem::exists(Sys() / "delDeviceTable.ini"));
    EXPECT_TRUE(MessageBoxScript::Shown().empty());
}

TEST_F(EdsOperationTest, TheNodeCommandNeedsASelectedNode)
{
    Start();
    CNetworkConfig& network = NewNetwork();
    MessageBoxScript::ExpectText("No node is selected!", IDOK);
    Command(ID_NODE_EDS_OPERATION); // no wizard: a dialog would find no script and fail the test

    network.m_canvasOrder[0] = 5;
    network.m_selection[0] = 0;
    DialogScript::Expect("EDS Operation", [](DialogScript& s) { s.Cancel(); });
    Command(ID_NODE_EDS_OPERATION);
}

TEST_F(EdsOperationTest, UninstalledDevicesLeaveTheListAndAChangedIconIsCopiedAndRecorded)
{
    InstallCatalogFixture({ kTarvoRev11, kBlockOfExample, kBlockOfSensor });
    Start();
    const std::string program = testsupport::Folders().program;
    const size_t icons = std::distance(std::filesystem::directory_iterator(program + "/ICON"),
        std::filesystem::directory_iterator());
    CEdsWizard& wizard = m_pView->m_edsWizard;
    const auto rowOf = [](CEdsDeviceGrid& grid, const char* vendor) {
        for (int row = 0; row < grid.GetRowCount(); ++row)
            if (std::string(grid.GetCellText(kEdsVendorCol, row)) == vendor)
                return row;
        ADD_FAILURE() << vendor;
        return 0;
    };

    // Uninstall two of the three devices by their boxes.
    DialogScript::Expect([](DialogScript& s) {
        s.ActivePage().Tick(IDC_EDS_UNINSTALL);
        s.Click(ID_WIZNEXT);
    });
    DialogScript::Expect([&](DialogScript& s) {
        CEdsUninstallGrid& grid = wizard.m_uninstallDlg.m_grid;
        for (const char* vendor : { "Tarvo", "Example Devices" }) {
            const int row = rowOf(grid, vendor);
            RECT cell = {};
            RECT box = {};
            grid.GetCellRect(kEdsUninstallCol, row, &cell);
            CCheckBoxCellType::PlaceBox(cell, kEdsCheckBoxStyle, kEdsAlignCentre, &box);
            testsupport::Input::Click(testsupport::Input::At(
                grid.GetCellArea()->m_hWnd, (box.left + box.right) / 2, (box.top + box.bottom) / 2));
            testsupport::Pump();
        }
        s.Click(ID_WIZNEXT);
    });
    DialogScript::Expect([](DialogScript& s) { s.Click(ID_WIZFINISH); });
    Command(ID_TOOLS_EDS_OPERATION);
    EXPECT_EQ(Keys(), (std::multiset<std::string>{ "03EA0007000100010001" }));
    EXPECT_EQ(static_cast<size_t>(std::distance(std::filesystem::directory_iterator(program + "/ICON"),
                  std::filesystem::directory_iterator())),
        icons);

    // The remaining device gets an icon from outside the library.
    const std::string green = testsupport::Folders().home + "/green.ico";
    std::ofstream(green, std::ios::binary) << testsupport::IconFileBytes({ 32 }, RGB(0, 255, 0));
    DialogScript::Expect([](DialogScript& s) {
        s.ActivePage().Tick(IDC_EDS_CHANGE_ICON);
        s.Click(ID_WIZNEXT);
    });
    DialogScript::Expect([&](DialogScript&) {
        CEdsIconGrid& grid = wizard.m_changeIconDlg.m_grid;
        RECT cell = {};
        grid.GetCellRect(kEdsIconCol, rowOf(grid, "Sample Sensor Works"), &cell);
        testsupport::Input::DoubleClick(testsupport::Input::At(
            grid.GetCellArea()->m_hWnd, (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
    });
    DialogScript::Expect("Select A Icon", [](DialogScript& s) { s.Click(IDC_EDS_BROWSE); });
    testsupport::FileDialogScript::Answer(testsupport::WindowsPath(green));
    DialogScript::Expect([](DialogScript& s) { s.Click(ID_WIZNEXT); });
    DialogScript::Expect([](DialogScript& s) { s.Click(ID_WIZFINISH); });
    Command(ID_TOOLS_EDS_OPERATION);
    // Its line names a copy of the chosen icon in the library.
    const std::string table = testsupport::ReadHostFile(program + "/SYS/deviceicon.cfg");
    const size_t line = table.find("03EA0007000100010001     ");
    ASSERT_NE(line, std::string::npos) << table;
    const std::string number = table.substr(line + 25, 5);
    EXPECT_NE(number, "00002") << table;
    EXPECT_EQ(testsupport::ReadHostFile(program + "/ICON/" + number + ".ICO"), testsupport::ReadHostFile(green));
}

} // namespace
