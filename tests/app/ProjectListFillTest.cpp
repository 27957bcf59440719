// The Project List shows the networks of the document whenever they are replaced: a project opened on the command
// line (before the main window exists), the first File > New after it, projects opened later in a host launch from
// the recent-file list or by a drop, and an old-layout project of a host launch, which the start-up merge lists once.
#include "StartupFixture.h"

#include "afx/File.h"
#include "support/Harness.h"
#include "support/Input.h"
#include "support/MessageBoxScript.h"
#include "support/Pump.h"
#include "support/SourcePaths.h"
#include "support/TreeDump.h"
#include "support/VirtualClock.h"
#include "win/hostfs.h"
#include "win/inputinternal.h"
#include "win/registry.h"

#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

using namespace apptest;
using testsupport::VirtualClock;

std::string Tree()
{
    std::string dump = testsupport::DumpTree(Frame()->m_treeProject.m_hWnd);
    for (size_t at; (at = dump.find(",once")) != std::string::npos;)
        dump.erase(at, 5);
    return dump;
}

// A project of modular masters at rack 1 and the slots given, saved as the program saves it; its Windows path.
std::string WriteProject(const std::string& relative, const std::vector<int>& slots)
{
    CTessarinDoc doc;
    for (const int slot : slots) {
        auto* network = new CNetworkConfig;
        CTessarinDoc::InitNetworkDefaults(network);
        network->m_nModel = 0;
        network->m_nScannerMode = CNetworkConfig::Master;
        network->m_nSlot = static_cast<BYTE>(slot);
        network->m_nScannerAddress = slot;
        doc.m_networks.push_back(network);
    }
    g_selectedNetwork = 0;
    const std::string path = DrivePath(relative);
    CFile file;
    EXPECT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
    CArchive ar(&file, CArchive::store);
    doc.Serialize(ar);
    ar.Close();
    file.Close();
    return path;
}

std::string Listed(const std::vector<int>& slots, int selected)
{
    std::string dump = "Project List data=65535 image=0/0 [expanded]\n";
    for (size_t i = 0; i < slots.size(); ++i) {
        dump += "  ZR40DNET-3C , Master , Rack 1 , Slot " + std::to_string(slots[i]) + " , Node Address "
            + std::to_string(slots[i]) + " . data=" + std::to_string(256 + slots[i]) + " image=1/1"
            + (static_cast<int>(i) == selected ? " [selected]" : "") + "\n";
    }
    return dump;
}

// The command line names the project as the shell gives it: a Windows path, or a plain host path.
class CommandLineProject : public StartupTest, public ::testing::WithParamInterface<bool> { };

TEST_P(CommandLineProject, IsListedOnceTheFrameExistsAndFileNewEmptiesTheList)
{
    const std::string path = WriteProject("work\\plant.tzd", { 4, 2 });
    const bool hostForm = GetParam();
    ASSERT_TRUE(StartProgram({ hostForm ? HostPath(path) : path }));
    testsupport::Pump();
    ASSERT_NE(Doc(), nullptr);
    EXPECT_EQ(Doc()->m_networks.size(), 2u);
    const std::string opened(Doc()->GetPathName());
    EXPECT_EQ(opened, hostForm ? win::hostfs::ToWindowsPath(HostPath(path)) : path);
    EXPECT_EQ(WindowText(Frame()->m_hWnd), "Tarvo Veltrane - plant.tzd");

    // The frame's timer lists the project the start-up opened.
    VirtualClock::Advance(100);
    testsupport::Pump();
    EXPECT_EQ(Tree(), Listed({ 4, 2 }, 0));
    EXPECT_EQ(Doc()->m_bProjectListFillPending, 0);

    Frame()->SendMessage(WM_COMMAND, ID_FILE_NEW);
    testsupport::Pump();
    EXPECT_TRUE(Doc()->m_networks.empty());
    EXPECT_EQ(Doc()->m_nNewDocumentState, -1);
    EXPECT_EQ(Tree(), "Project List data=65535 image=0/0\n");
}

INSTANTIATE_TEST_SUITE_P(ProjectListFill, CommandLineProject, ::testing::Values(false, true),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "HostPath" : "WindowsPath"; });

TEST_F(StartupTest, AMissingHostPathOnTheCommandLineGetsTheFileBox)
{
    const std::string host = HostPath(DrivePath("work\\missing.tzd"));
    testsupport::MessageBoxScript::ExpectContaining("missing.tzd");
    EXPECT_FALSE(StartProgram({ host }));
    ASSERT_EQ(testsupport::MessageBoxScript::Shown().size(), 1u);
    EXPECT_EQ(testsupport::MessageBoxScript::Shown()[0].text, win::hostfs::ToWindowsPath(host) + " was not found.");
}

class HostLaunchProjects : public StartupTest {
protected:
    // A host launch with neither ini nor ".dev", past its merge.
    void StartHostLaunch()
    {
        ASSERT_TRUE(StartProgram(HostArguments(DrivePath("work\\line_a_b"))));
        testsupport::Pump();
        VirtualClock::Advance(100);
        testsupport::Pump();
        ASSERT_EQ(Doc()->m_nRefreshPasses, 1);
        ASSERT_EQ(Tree(), "Project List data=65535 image=0/0\n");
        Doc()->SetModifiedFlag(FALSE);
    }
};

TEST_F(HostLaunchProjects, AProjectFromTheRecentFileListIsListed)
{
    const std::string path = WriteProject("work\\recent.tzd", { 3 });
    HKEY hKey = nullptr;
    ASSERT_EQ(::RegCreateKey(HKEY_CURRENT_USER,
                  "Software\\Local AppWizard-Generated Applications\\Tarvo Veltrane\\Recent File List", &hKey),
        ERROR_SUCCESS);
    ::RegSetValueEx(hKey, "File1", 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()), path.size() + 1);
    ::RegCloseKey(hKey);
    StartHostLaunch();

    Frame()->SendMessage(WM_COMMAND, ID_FILE_MRU_FILE1);
    testsupport::Pump();
    EXPECT_EQ(std::string(Doc()->GetPathName()), path);
    EXPECT_EQ(Tree(), Listed({ 3 }, 0));
}

TEST_F(HostLaunchProjects, ADroppedProjectIsListed)
{
    const std::string path = WriteProject("work\\dropped.tzd", { 6, 1 });
    StartHostLaunch();
    VirtualClock::Advance(2100); // the splash, which takes the first click, has gone

    win::input::FilesDropped(testsupport::Input::At(Frame()->GetActiveView()->m_hWnd, 50, 50), { HostPath(path) });
    testsupport::Pump();
    EXPECT_EQ(Doc()->m_networks.size(), 2u);
    EXPECT_EQ(Tree(), Listed({ 6, 1 }, 0));
}

// An old-layout ".dev" of one small-family network, written by the independent layout writer.
void WriteOldLayoutProject(const std::string& relative)
{
    const std::string json = testsupport::Folders().temp + "/old.json";
    std::ofstream(json) << "{\"stamp\": " << 0x20110422 << "}";
    const std::string command = "python3 '" + testsupport::FixturesDir() + "/tools/tzd_writer.py' '" + json + "' '"
        + HostPath(DrivePath(relative)) + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

TEST_F(StartupTest, AHostLaunchWithAnOldLayoutProjectListsItsNetworkOnce)
{
    WriteOldLayoutProject("work\\line.dev");
    ASSERT_TRUE(StartProgram(HostArguments(DrivePath("work\\line_a_b"))));
    testsupport::Pump();
    ASSERT_EQ(Doc()->m_networks.size(), 1u);
    EXPECT_EQ(Doc()->m_nOldFileLoaded, 1);

    VirtualClock::Advance(100); // the merge: no host modules, so the network has none
    testsupport::Pump();
    ASSERT_EQ(Doc()->m_nRefreshPasses, 1);
    EXPECT_EQ(Tree(), "Project List data=65535 image=0/0 [expanded]\n"
                      "  KMQDNET-LX , Unknown , UnitID 1 , Node Address Unknown . data=256 image=4/4 [selected]\n");
}

} // namespace
