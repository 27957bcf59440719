// The choice of modules for a download or upload: which networks get a row, its columns by family, the ticks made
// with the mouse and with Space, "Select All" following them, and the pairs OK returns.
#include "online/SelectDownloadModuleDlg.h"

#include "model/TessarinDoc.h"
#include "resources/resource.h"
#include "support/DialogScript.h"
#include "support/Harness.h"
#include "support/Input.h"
#include "support/ListDump.h"
#include "support/SourcePaths.h"
#include "win/tickclock.h"

#include "afx/afx.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

using testsupport::DialogScript;
using testsupport::Input;
using testsupport::ListRows;
using Pairs = std::vector<std::pair<int, int>>;

// Runs the module selection dialog on documents built in memory and checks both what it shows and
// what it leaves in m_selected. A test fills a document with networks, sets g_selectedNetwork or
// m_bUpload where it needs them, queues its steps with DialogScript::Expect and only then calls
// DoModal, during which the steps run in order. The steps read the list through Rows and Columns
// and work it with clicks, keys and ticks, while the virtual clock stands in for waiting. The
// pairs are compared after DoModal has returned.
constexpr int kModular = 0;
constexpr int kSmall = 1;
constexpr BYTE kMaster = 0;
constexpr BYTE kSlave = 1;

// The rows without their selection and focus marks.
std::vector<std::string> Rows(const DialogScript& d)
{
    // With the two leading marks cut off, a row starts with its check box, so the tests can
    // compare substr(0, 3) with "[x]" or "[ ]".
    std::vector<std::string> rows = ListRows(d.Item(IDC_MODULE_LIST));
    for (std::string& row : rows)
        row.erase(0, 2);
    return rows;
}

std::vector<std::string> Columns(const DialogScript& d) { return testsupport::ListColumns(d.Item(IDC_MODULE_LIST)); }

// A click on a row's check box.
void ClickCheck(const DialogScript& d, int row)
{
    const HWND list = d.Item(IDC_MODULE_LIST);
    // LVM_GETITEMRECT reads the wanted part from the left member and then overwrites the
    // rectangle, so LVIR_BOUNDS has to be set before the call.
    RECT bounds { LVIR_BOUNDS, 0, 0, 0 };
    // A failed ASSERT leaves only this helper: the failure is recorded and no click is sent, but
    // the calling step goes on.
    ASSERT_TRUE(SendMessage(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&bounds)));
    // Eight pixels in from the row's left edge lands on the check box; the middle of top and
    // bottom keeps the click inside the row whatever its height.
    Input::Click(Input::At(list, bounds.left + 8, (bounds.top + bounds.bottom) / 2));
}

// A click on a row's second cell, away from its check box.
void ClickRow(const DialogScript& d, int row)
{
    // The click has to give the row the focus without changing its tick, because the steps that
    // press Space afterwards count on exactly one change.
    const HWND list = d.Item(IDC_MODULE_LIST);
    RECT cell { LVIR_BOUNDS, 1, 0, 0 }; // left: the part, top: the cell
    ASSERT_TRUE(SendMessage(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell)));
    Input::Click(Input::At(list, (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
}

class SelectDownloadModuleDlgTest : public ::testing::Test {
protected:
    // The selected network is a global, so without this reset a network chosen in one test would
    // come up ticked in the next.
    void TearDown() override { g_selectedNetwork = -1; }

    // Networks get their index in m_networks from the order of the Add calls, and the expected
    // pairs are written in those indexes. The rack is 1 throughout; a hostMatch of 0 marks a
    // network that fits the host.
    void Add(int model, BYTE mode, int slot, int address, int hostMatch = 0)
    {
        auto* network = new CNetworkConfig;
        // The defaults go in first, so that the values set below are the ones that stand.
        CTessarinDoc::InitNetworkDefaults(network);
        network->m_nModel = model;
        network->m_nScannerMode = mode;
        network->m_nRack = 1;
        network->m_nSlot = static_cast<BYTE>(slot);
        network->m_nScannerAddress = address;
        network->m_nHostMatch = hostMatch;
        doc.m_networks.push_back(network);
    }

    CTessarinDoc doc;
};

TEST_F(SelectDownloadModuleDlgTest, ADownloadListsTheModularNetworksThatMatchTheHostWithTheSelectedOneTicked)
{
    Add(kModular, kMaster, 2, 0);
    Add(kModular, kSlave, 3, 10);
    Add(kModular, kMaster, 4, 20, 4); // no module of the host there
    Add(kModular, kMaster, 5, 30, 1);
    Add(kModular, kMaster, 6, 40);
    // Index 1 is the slave at address 10. Networks 2 and 3 are left out for their host match, so
    // the rows show networks 0, 1 and 4, and the tick belongs in row 1.
    g_selectedNetwork = 1;
    CSelectDownloadModuleDlg dlg(&doc);
    DialogScript::Expect("Select Modules", [](DialogScript& d) {
        EXPECT_EQ(d.Text(IDC_SELECT_LABEL), "Select modules from the list to Download");
        EXPECT_EQ(d.Text(IDOK), "Download");
        EXPECT_EQ(Columns(d), (std::vector<std::string> { "Select:40:left", "Rack:50:left", "Slot:50:left",
                                  "Node Address:70:left", "Mode:50:left", "Name:300:left" }));
        EXPECT_EQ(Rows(d), (std::vector<std::string> { "[ ]  | 1 | 2 | 0 | Master | ZR40DNET-3C",
                               "[x]  | 1 | 3 | 10 | Slave | ZR40DNET-3C",
                               "[ ]  | 1 | 6 | 40 | Master | ZR40DNET-3C" }));
        d.Ok();
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_selected, (Pairs { { 1, 1 } })) << "only the ticked pair stays";
}

TEST_F(SelectDownloadModuleDlgTest, AnUploadOffersNoModularSlaveButOffersASmallFamilySlave)
{
    Add(kModular, kSlave, 3, 10);
    Add(kModular, kMaster, 2, 0);
    Add(kModular, 2, 4, 5); // undecided: no master either
    CSelectDownloadModuleDlg modular(&doc);
    // The flag must be set before DoModal, as it decides the label, the button text and which
    // networks are listed.
    modular.m_bUpload = 1;
    DialogScript::Expect([](DialogScript& d) {
        EXPECT_EQ(d.Text(IDC_SELECT_LABEL), "Select modules from the list to Upload");
        EXPECT_EQ(d.Text(IDOK), "Upload");
        EXPECT_EQ(Rows(d), (std::vector<std::string> { "[ ]  | 1 | 2 | 0 | Master | ZR40DNET-3C" }));
        // No network is selected here, so the row starts unticked and only "Select All" can bring
        // it into the result. OK follows in the same step, without the clock moving: the ticks may
        // not wait for the timer.
        d.Tick(IDC_SELECT_ALL);
        d.Ok();
    });
    ASSERT_EQ(modular.DoModal(), IDOK);
    // A pair holds the network's index in the document and then its row in the list. The master
    // was added second but is the only row, which gives { 1, 0 }; the two numbers part as soon as
    // a network before it is left out.
    EXPECT_EQ(modular.m_selected, (Pairs { { 1, 0 } }));

    CTessarinDoc smallDoc;
    for (const BYTE mode : { kSlave, kMaster }) {
        auto* network = new CNetworkConfig;
        CTessarinDoc::InitNetworkDefaults(network);
        network->m_nModel = kSmall;
        network->m_nScannerMode = mode;
        // The slave's slot 0 has to show as unit 1 and the master's slot 2 as unit 3.
        network->m_nSlot = mode == kSlave ? 0 : 2;
        network->m_nScannerAddress = mode == kSlave ? 7 : 8;
        smallDoc.m_networks.push_back(network);
    }
    CSelectDownloadModuleDlg small(&smallDoc);
    small.m_bUpload = 1;
    DialogScript::Expect([](DialogScript& d) {
        EXPECT_EQ(Columns(d), (std::vector<std::string> { "Select:40:left", "UnitID:50:left", "Node Address:70:left",
                                  "Mode:50:left", "Name:300:left" }));
        // The unit as the Project List names it: the slot byte + 1.
        EXPECT_EQ(Rows(d), (std::vector<std::string> { "[ ]  | 1 | 7 | Slave | KMQDNET-LX",
                               "[ ]  | 3 | 8 | Master | KMQDNET-LX" }));
        d.Cancel();
    });
    EXPECT_EQ(small.DoModal(), IDCANCEL);
}

TEST_F(SelectDownloadModuleDlgTest, SelectAllTicksEveryRowAndClearsOnceARowIsUnticked)
{
    for (int slot = 0; slot < 3; ++slot)
        Add(kModular, kMaster, slot, slot);
    CSelectDownloadModuleDlg dlg(&doc);
    // Each step leaves its input to be handled before the next one looks at the result, which is
    // why acting and checking are split over several Expect calls.
    DialogScript::Expect([](DialogScript& d) { d.Tick(IDC_SELECT_ALL); });
    DialogScript::Expect([](DialogScript& d) {
        for (const std::string& row : Rows(d))
            EXPECT_EQ(row.substr(0, 3), "[x]") << row;
        // Moving the clock by one full period makes the dialog's check of "Select All" against the
        // rows due before the next step reads the box.
        win::AdvanceVirtualClock(CSelectDownloadModuleDlg::kSelectAllMs);
    });
    DialogScript::Expect([](DialogScript& d) {
        EXPECT_EQ(d.Checked(IDC_SELECT_ALL), static_cast<UINT>(BST_CHECKED)) << "every row is ticked: it stays";
        ClickCheck(d, 0);
    });
    DialogScript::Expect([](DialogScript& d) {
        EXPECT_EQ(Rows(d)[0].substr(0, 3), "[ ]") << "unticked with the mouse";
        win::AdvanceVirtualClock(CSelectDownloadModuleDlg::kSelectAllMs);
    });
    DialogScript::Expect([](DialogScript& d) {
        // Clearing the box must leave rows 1 and 2 ticked: further down, ticking row 0 alone is
        // enough to bring the box back.
        EXPECT_EQ(d.Checked(IDC_SELECT_ALL), static_cast<UINT>(BST_UNCHECKED)) << "cleared within one period";
        // Space ticks the focused row again, and unticks another.
        ClickRow(d, 0);
    });
    DialogScript::Expect([](DialogScript& d) { d.Key("Space"); });
    DialogScript::Expect([](DialogScript& d) {
        EXPECT_EQ(Rows(d)[0].substr(0, 3), "[x]");
        win::AdvanceVirtualClock(CSelectDownloadModuleDlg::kSelectAllMs);
    });
    DialogScript::Expect([](DialogScript& d) {
        EXPECT_EQ(d.Checked(IDC_SELECT_ALL), static_cast<UINT>(BST_CHECKED))
            << "every row ticked again by hand: the box follows them within one period";
        ClickRow(d, 2);
        d.Key("Space");
    });
    DialogScript::Expect([](DialogScript& d) {
        const auto rows = Rows(d);
        EXPECT_EQ(rows[0].substr(0, 3), "[x]");
        EXPECT_EQ(rows[2].substr(0, 3), "[ ]");
        // The clock has not moved since row 2 was unticked, so the result has to come from the
        // rows themselves and not from the state of "Select All".
        d.Ok();
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_selected, (Pairs { { 0, 0 }, { 1, 1 } }));
}

TEST_F(SelectDownloadModuleDlgTest, NoMatchingNetworkGivesAnEmptyListAndAnEmptyChoice)
{
    Add(kModular, kMaster, 2, 0, 4);
    Add(kModular, kMaster, 3, 1, 1);
    // The selected network is one that the host match keeps out, so the selection must not reach
    // the result without a row.
    g_selectedNetwork = 0;
    CSelectDownloadModuleDlg dlg(&doc);
    DialogScript::Expect([](DialogScript& d) {
        EXPECT_TRUE(Rows(d).empty());
        // With no rows, "every row is ticked" would hold trivially; a full period has to pass to
        // show that the dialog does not tick the box on that ground.
        win::AdvanceVirtualClock(CSelectDownloadModuleDlg::kSelectAllMs);
    });
    DialogScript::Expect([](DialogScript& d) {
        EXPECT_EQ(d.Checked(IDC_SELECT_ALL), static_cast<UINT>(BST_UNCHECKED)) << "no row: nothing is all ticked";
        d.Ok();
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(dlg.m_selected.empty());

    CTessarinDoc empty;
    // g_selectedNetwork is still 0, an index this document does not have, and the dialog has to
    // open all the same.
    CSelectDownloadModuleDlg none(&empty);
    DialogScript::Expect([](DialogScript& d) {
        // Without a network to tell the family, the list has as many columns as for the modular
        // one.
        EXPECT_EQ(Columns(d).size(), 6u);
        EXPECT_TRUE(Rows(d).empty());
        d.Ok();
    });
    ASSERT_EQ(none.DoModal(), IDOK);
    EXPECT_TRUE(none.m_selected.empty());
}

TEST_F(SelectDownloadModuleDlgTest, TheFamiliesPicturesComeFromTheIconFolderAndTheListWorksWithoutThem)
{
    Add(kModular, kMaster, 2, 0);
    Add(kSmall, kMaster, 1, 4);
    for (const bool icons : { true, false }) {
        SCOPED_TRACE(icons ? "icons installed" : "no icons");
        const std::filesystem::path folder = testsupport::Folders().program + "/ICON";
        for (const char* name : { "00017.ICO", "00006.ICO" }) {
            // The pass with icons comes first and overwrites any copies already there; the second
            // pass then removes them, and remove does not mind a file that is absent.
            if (icons)
                std::filesystem::copy_file(std::filesystem::path(testsupport::DataDir()) / "ICON" / name, folder / name,
                                           std::filesystem::copy_options::overwrite_existing);
            else
                std::filesystem::remove(folder / name);
        }
        CSelectDownloadModuleDlg dlg(&doc);
        // Set after the dialog object is built, so the tick expected in row 1 requires the value
        // to be read when the dialog opens, not in its constructor.
        g_selectedNetwork = 1;
        DialogScript::Expect([icons](DialogScript& d) {
            const HWND list = d.Item(IDC_MODULE_LIST);
            const auto images = reinterpret_cast<HIMAGELIST>(SendMessage(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0));
            ASSERT_NE(images, nullptr);
            // Both passes expect two images: a missing icon file must still take up its place, or
            // the image numbers of the rows would shift.
            EXPECT_EQ(ImageList_GetImageCount(images), 2);
            IMAGEINFO info {};
            EXPECT_TRUE(ImageList_GetImageInfo(images, 0, &info));
            EXPECT_EQ(info.rcImage.right - info.rcImage.left, 20);
            for (int row = 0; row < 2; ++row) {
                LVITEM item {};
                // Only the image number is asked for; the other members of the item are not filled
                // in.
                item.mask = LVIF_IMAGE;
                item.iItem = row;
                ASSERT_TRUE(SendMessage(list, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item)));
                EXPECT_EQ(item.iImage, row) << "the modular picture, then the small family's";
            }
            EXPECT_EQ(Rows(d).size(), 2u);
            EXPECT_EQ(Rows(d)[1].substr(0, 3), "[x]");
            d.Ok();
        });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_selected, (Pairs { { 1, 1 } }));
    }
}

} // namespace
