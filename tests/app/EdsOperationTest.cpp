// Tools > EDS Operation in the running program: the wizard opens from the menu and the network tool bar, a
// finished run rebuilds the Device List and a cancelled one does not, the work tables go in every case, and the
// node form of the command asks for a selected node first.
#include "CatalogFixture.h"
#include "NodeCommandsFixture.h"

#include "app/CanvasLayout.h"
#include "app/MainFrame.h"
#include "app/TessarinView.h"
#include "grid/CheckBoxCellType.h"
#include "grid/GridCellArea.h"
#include "resources/resource.h"
#include "edswizard/EdsWizard.h"
#include "grid/GridCellArea.h"
#include "support/CommandState.h"
#include "support/DialogScript.h"
#include "support/FileDialogScript.h"
#include "support/Harness.h"
#include "support/IconFile.h"
#include "support/Input.h"
#include "support/MessageBoxScript.h"
#include "support/PixelGrab.h"
#include "support/Pump.h"
#include "support/WindowsPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace apptest;
using namespace catalogtest;
using testsupport::DialogScript;
using testsupport::FileDialogScript;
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
    // A file below the user's "C:\", by its Windows path.
    static std::string HomeFile(const std::string& name, const std::string& bytes)
    {
        const std::filesystem::path path = std::filesystem::path(testsupport::Folders().home) / "drive_c" / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return testsupport::WindowsPath(path.string());
    }
    // The install pages up to page 3 with the source path typed, then Next.
    static void ToSourcePage(bool folder, const std::string& path)
    {
        DialogScript::Expect("EDS Operation", [](DialogScript& s) {
            s.ActivePage().Tick(IDC_EDS_INSTALL);
            s.Click(ID_WIZNEXT);
        });
        DialogScript::Expect([folder, path](DialogScript& s) {
            s.ActivePage().Tick(folder ? IDC_EDS_FOLDER : IDC_EDS_SINGLE_FILE);
            s.ActivePage().Type(IDC_EDS_SOURCE_PATH, path);
            s.Click(ID_WIZNEXT);
        });
    }
};

// An EDS file of vendor 1001 ("Example Devices"), type 7, with the product code and name given.
std::string Eds(int product, const std::string& name)
{
    return "[File]\r\n\tDescText = \"" + name + "\";\r\n[Device]\r\n\tVendCode = 1001;\r\n"
           "\tVendName = \"Example Devices\";\r\n\tProdType = 7;\r\n\tProdCode = " + std::to_string(product)
        + ";\r\n\tMajRev = 1;\r\n\tMinRev = 1;\r\n\tProdName = \"" + name + "\";\r\n";
}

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

// One file with a browsed icon, then a folder with one browsed icon for all its devices: after each Finish the new
// devices stand under both branches of the Device List with their icons, and no work table is left. A canvas node of
// a device installed again with another icon draws the new one.
TEST_F(EdsOperationTest, InstalledFilesAndFoldersShowInTheDeviceListWithTheirIcons)
{
    InstallCatalogFixture({ kTarvoRev11 });
    Start();
    const COLORREF green = RGB(0, 200, 0), blue = RGB(0, 0, 220);
    const std::string single = HomeFile("dev/valve.eds", Eds(50, "E2E Valve"));
    const std::string greenIcon = HomeFile("pics/green.ico", testsupport::IconFileBytes({ 16, 32, 48 }, green));
    const std::string blueIcon = HomeFile("pics/blue.ico", testsupport::IconFileBytes({ 16, 32, 48 }, blue));
    HomeFile("set/a.eds", Eds(51, "E2E Block A"));
    HomeFile("set/b.eds", Eds(52, "E2E Block B"));
    const std::string singleKey = "03E90007003200010001", keyA = "03E90007003300010001", keyB = "03E90007003400010001";

    ToSourcePage(false, single);
    DialogScript::Expect([](DialogScript& s) { s.ActivePage().Click(IDC_EDS_BROWSE); });
    FileDialogScript::Answer(greenIcon);
    DialogScript::Expect([](DialogScript& s) {
        EXPECT_EQ(s.ActivePage().Text(IDC_EDS_PRODUCT_NAME), "E2E Valve");
        s.Click(ID_WIZFINISH);
    });
    Command(ID_TOOLS_EDS_OPERATION);

    ToSourcePage(true, testsupport::WindowsPath(testsupport::Folders().home + "/drive_c/set"));
    DialogScript::Expect([](DialogScript& s) {
        auto* wizard = static_cast<CEdsWizard*>(CWnd::FromHandlePermanent(s.Dialog()));
        ASSERT_NE(wizard, nullptr);
        CEdsMultiIconGrid& grid = wizard->m_selMultiIconDlg.m_grid;
        ASSERT_EQ(grid.GetRowCount(), 2);
        RECT r = {};
        grid.GetCellRect(kEdsIconCol, 0, &r);
        testsupport::Input::DoubleClick(testsupport::Input::At(grid.GetCellArea()->m_hWnd,
            (r.left + r.right) / 2, (r.top + r.bottom) / 2));
    });
    DialogScript::Expect("Select A Icon", [](DialogScript& s) { s.Click(IDC_EDS_BROWSE); });
    FileDialogScript::Answer(blueIcon);
    DialogScript::Expect("Installed Multi Device ", [](DialogScript& s) {
        s.Tick(IDC_APPLY_ALL);
        s.Ok();
    });
    DialogScript::Expect([](DialogScript& s) { s.Click(ID_WIZFINISH); });
    Command(ID_TOOLS_EDS_OPERATION);
    testsupport::Pump();

    CMainFrame* f = Frame();
    CTreeCtrl& tree = f->m_treeDevices;
    const auto lookup = [f](int serial) { return f->LookupCatalogKey(serial); };
    for (int branch = 0; branch < 2; ++branch) {
        const std::multiset<std::string> keys = DeviceKeys(tree, Branch(tree, branch), lookup);
        for (const std::string& key : { singleKey, keyA, keyB })
            EXPECT_EQ(keys.count(key), 1u) << key << " in branch " << branch;
    }
    const struct {
        const char* name;
        COLORREF colour;
    } shown[] = { { "E2E Valve", green }, { "E2E Block A", blue }, { "E2E Block B", blue } };
    f->m_tabCtrl.SetActiveTab(1);
    for (const auto& d : shown) {
        const HTREEITEM item = FindItem(tree, Branch(tree, 0), d.name);
        ASSERT_NE(item, nullptr) << d.name;
        tree.EnsureVisible(item);
        testsupport::Pump();
        ASSERT_TRUE(tree.IsWindowVisible());
        EXPECT_EQ(ImageCentre(tree, item), d.colour) << d.name;
    }
    for (const char* table : kTables)
        EXPECT_FALSE(std::filesystem::exists(Sys() / table)) << table;

    // A node of the single device on the canvas draws its icon; installing the file again with another icon
    // changes the node's picture after the wizard.
    CNetworkConfig& network = NewNetwork();
    network.m_canvasOrder[0] = 5;
    CNodeConfig& node = network.m_nodes[5];
    node.m_nVendorId = 1001;
    node.m_nDeviceType = 7;
    node.m_nProductCode = 50;
    node.m_nMajorRev = 1;
    node.m_nMinorRev = 1;
    node.m_strName = "Valve";
    const auto nodeIcon = [this] {
        m_pView->Invalidate(FALSE);
        testsupport::Pump();
        // Inside the 48 x 48 icon of the first position, whose top-left is 24 left of its x and 50 below its y.
        return testsupport::ClientPixel(m_pView->m_hWnd, 90, 170);
    };
    EXPECT_EQ(nodeIcon(), green);
    const COLORREF red = RGB(220, 0, 0);
    const std::string redIcon = HomeFile("pics/red.ico", testsupport::IconFileBytes({ 16, 32, 48 }, red));
    ToSourcePage(false, single);
    DialogScript::Expect([](DialogScript& s) { s.ActivePage().Click(IDC_EDS_BROWSE); });
    FileDialogScript::Answer(redIcon);
    DialogScript::Expect([](DialogScript& s) { s.Click(ID_WIZFINISH); });
    Command(ID_TOOLS_EDS_OPERATION);
    EXPECT_EQ(nodeIcon(), red);
    // So does its row in the Device List (drawn only while its tab is the active one).
    const HTREEITEM valve = FindItem(tree, Branch(tree, 0), "E2E Valve");
    ASSERT_NE(valve, nullptr);
    tree.EnsureVisible(valve);
    testsupport::Pump();
    ASSERT_TRUE(tree.IsWindowVisible());
    EXPECT_EQ(ImageCentre(tree, valve), red);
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
    // Plain icons for the devices and the default one, so the canvas shows which it draws.
    const COLORREF tarvoRed = RGB(200, 0, 0), sensorYellow = RGB(230, 200, 0), defaultMagenta = RGB(200, 0, 200);
    const COLORREF green = RGB(0, 255, 0);
    testsupport::WriteProgramFile("ICON/00017.ICO", testsupport::IconFileBytes({ 16, 32, 48 }, tarvoRed));
    testsupport::WriteProgramFile("ICON/00002.ICO", testsupport::IconFileBytes({ 16, 32, 48 }, sensorYellow));
    testsupport::WriteProgramFile("ICON/99999.ICO", testsupport::IconFileBytes({ 16, 32, 48 }, defaultMagenta));
    Start();
    // Tarvo's device at canvas position 0, the sensor block at 1; an icon's centre 74 below its node's anchor.
    CNetworkConfig& network = NewNetwork();
    const struct {
        int macId, vendor, type, product;
    } nodes[] = { { 1, 0x0F0F, 0x0C, 0x42 }, { 2, 0x03EA, 7, 1 } };
    for (int position = 0; position < 2; ++position) {
        network.m_canvasOrder[position] = static_cast<BYTE>(nodes[position].macId);
        CNodeConfig& node = network.m_nodes[nodes[position].macId];
        node.m_nVendorId = nodes[position].vendor;
        node.m_nDeviceType = nodes[position].type;
        node.m_nProductCode = nodes[position].product;
        node.m_nMajorRev = 1;
        node.m_nMinorRev = 1;
    }
    const auto canvasIcon = [this](int position) {
        m_pView->ScrollToPosition(CPoint(0, 0));
        m_pView->Invalidate(FALSE);
        testsupport::Pump();
        const CanvasLayout layout = CanvasLayout::Compute([this] {
            CRect client;
            m_pView->GetClientRect(&client);
            return client.Width();
        }());
        return testsupport::ClientPixel(m_pView->m_hWnd, layout.anchors[position].x, layout.anchors[position].y + 74);
    };
    EXPECT_EQ(canvasIcon(0), tarvoRed);
    EXPECT_EQ(canvasIcon(1), sensorYellow);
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
    // The uninstalled device's node stays, drawn with the default icon now that its line is gone.
    EXPECT_EQ(canvasIcon(0), defaultMagenta);
    EXPECT_EQ(canvasIcon(1), sensorYellow);

    // The remaining device gets an icon from outside the library.
    const std::string greenIcon = testsupport::Folders().home + "/green.ico";
    std::ofstream(greenIcon, std::ios::binary) << testsupport::IconFileBytes({ 32 }, green);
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
    testsupport::FileDialogScript::Answer(testsupport::WindowsPath(greenIcon));
    DialogScript::Expect([](DialogScript& s) { s.Click(ID_WIZNEXT); });
    DialogScript::Expect([](DialogScript& s) { s.Click(ID_WIZFINISH); });
    Command(ID_TOOLS_EDS_OPERATION);
    // Its line names a copy of the chosen icon in the library.
    const std::string table = testsupport::ReadHostFile(program + "/SYS/deviceicon.cfg");
    const size_t line = table.find("03EA0007000100010001     ");
    ASSERT_NE(line, std::string::npos) << table;
    const std::string number = table.substr(line + 25, 5);
    EXPECT_NE(number, "00002") << table;
    EXPECT_EQ(testsupport::ReadHostFile(program + "/ICON/" + number + ".ICO"), testsupport::ReadHostFile(greenIcon));
    // The canvas and the Device List draw the new icon.
    EXPECT_EQ(canvasIcon(0), defaultMagenta);
    EXPECT_EQ(canvasIcon(1), green);
    CMainFrame* f = Frame();
    CTreeCtrl& tree = f->m_treeDevices;
    f->m_tabCtrl.SetActiveTab(1); // the Device List's tab: a hidden tree shows nothing to probe
    const HTREEITEM vendor = FindItem(tree, Branch(tree, 1), "Sample Sensor Works");
    ASSERT_NE(vendor, nullptr);
    const HTREEITEM device = FindItem(tree, vendor, "IO16 Block");
    ASSERT_NE(device, nullptr);
    tree.EnsureVisible(device);
    testsupport::Pump();
    ASSERT_TRUE(tree.IsWindowVisible());
    EXPECT_EQ(ImageCentre(tree, device), green);
}

} // namespace
