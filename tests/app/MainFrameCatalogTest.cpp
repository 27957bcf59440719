// The Device List of the running program: built at start-up from the program folder, shown on the Device tab,
// rebuilt by RefreshDeviceCatalog, and a start-up that goes on when the node-key table cannot be written.
#include "CatalogFixture.h"
#include "StartupFixture.h"

#include "devices/DevicesTestSupport.h"
#include "support/Harness.h"
#include "support/MessageBoxScript.h"
#include "support/Pump.h"
#include "support/TreeDump.h"
#include "win/sysparams.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace apptest;
using namespace catalogtest;
using testsupport::MessageBoxScript;

class MainFrameCatalog : public StartupTest {
protected:
    CMainFrame& Start()
    {
        EXPECT_TRUE(StartProgram());
        testsupport::Pump();
        return *Frame();
    }
    static std::multiset<std::string> Keys(CMainFrame& f, int branch)
    {
        return DeviceKeys(f.m_treeDevices, Branch(f.m_treeDevices, branch),
            [&f](int serial) { return f.LookupCatalogKey(serial); });
    }
};

TEST_F(MainFrameCatalog, TheDeviceTabShowsTheSampleCatalogueFromStartUp)
{
    InstallSampleProgramFolder();
    InstallEds(kRenamed); // no icon-table line: no image
    CMainFrame& f = Start();
    EXPECT_TRUE(MessageBoxScript::Shown().empty());
    EXPECT_EQ(std::string(f.m_treeDevices.GetItemText(f.m_treeDevices.GetRootItem())), "Device List");
    EXPECT_EQ(Keys(f, 0), InstalledKeys());
    EXPECT_EQ(Keys(f, 1), InstalledKeys());
    EXPECT_EQ(f.m_treeDevices.GetImageList(TVSIL_NORMAL)->GetSafeHandle(), f.m_imageCatalog.GetSafeHandle());

    // On the Device tab a sample device shows its icon (00017, key colour red); the device without an image shows
    // the tree's background, whoever gets asked for it.
    f.m_tabCtrl.SetActiveTab(1);
    const HTREEITEM adapters = FindItem(f.m_treeDevices, Branch(f.m_treeDevices, 0), "Communication Adapter");
    f.m_treeDevices.Expand(adapters, TVE_EXPAND);
    const HTREEITEM scanner = FindItem(f.m_treeDevices, adapters, "ZR40DNET-3C");
    f.m_treeDevices.EnsureVisible(scanner);
    testsupport::Pump();
    ASSERT_TRUE(f.m_treeDevices.IsWindowVisible());
    EXPECT_EQ(ImageCentre(f.m_treeDevices, scanner), RGB(0xFF, 0x00, 0x00));
    const HTREEITEM sensors = FindItem(f.m_treeDevices, Branch(f.m_treeDevices, 0), "Photoelectric Sensor");
    f.m_treeDevices.Expand(sensors, TVE_EXPAND);
    const HTREEITEM renamed = FindItem(f.m_treeDevices, sensors, "Renamed Sensor");
    f.m_treeDevices.EnsureVisible(renamed);
    testsupport::Pump();
    EXPECT_EQ(ImageCentre(f.m_treeDevices, renamed), f.m_treeDevices.GetBkColor() == CLR_NONE
            ? ::GetSysColor(COLOR_WINDOW) : f.m_treeDevices.GetBkColor());

    // The rebuild gives the same tree and the same serials.
    const std::string before = testsupport::DumpTree(f.m_treeDevices, { true, true, false, true });
    f.RefreshDeviceCatalog();
    EXPECT_EQ(testsupport::DumpTree(f.m_treeDevices, { true, true, false, true }), before);
    EXPECT_EQ(f.m_nNextCatalogKey, 16);
}

// A node-key table that cannot be made is reported once; the program starts with the whole catalogue, and the
// frame's lookups still name every device.
TEST_F(MainFrameCatalog, AnUnwritableNodeKeyTableDoesNotStopTheStart)
{
    InstallSampleProgramFolder();
    std::filesystem::create_directories(testsupport::Folders().program + "/SYS/nodeKey.ini");
    MessageBoxScript::ExpectContaining("nodeKey.ini");
    CMainFrame& f = Start();
    EXPECT_EQ(MessageBoxScript::Shown().size(), 1u);
    EXPECT_EQ(Keys(f, 0), InstalledKeys());
    EXPECT_EQ(Keys(f, 1), InstalledKeys());
}

} // namespace
