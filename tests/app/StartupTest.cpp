// Start-up as the user meets it: stand-alone, with a file, launched by the host, and when sockets cannot start.
#include "StartupFixture.h"

#include "resources/resource.h"
#include "support/Input.h"
#include "support/MenuScript.h"
#include "support/MessageBoxScript.h"
#include "support/Pump.h"
#include "support/RegistryDump.h"
#include "win/commdlg.h"
#include "win/hostfs.h"
#include "win/inputinternal.h"
#include "win/registry.h"
#include "win/winsock.h"

#include <filesystem>
#include <cstring>
#include <fstream>

namespace {

using namespace apptest;
using testsupport::MessageBoxScript;

TEST_F(StartupTest, StandAloneShowsOneMaximisedFrameWithANewDocument)
{
    ASSERT_TRUE(StartProgram());
    testsupport::Pump();
    CMainFrame* pFrame = Frame();
    ASSERT_NE(pFrame, nullptr);
    EXPECT_TRUE(pFrame->IsZoomed());
    RECT work {};
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    CRect frame;
    pFrame->GetWindowRect(&frame);
    // Maximised, the frame's borders lie just outside the work area.
    CRect expected(work);
    // With borders of 4 pixels, a work area of 0,0,1024,768 gives a frame of -4,-4,1028,772.
    expected.InflateRect(::GetSystemMetrics(SM_CXFRAME), ::GetSystemMetrics(SM_CYFRAME));
    EXPECT_TRUE(frame == expected) << frame.left << "," << frame.top << "," << frame.right << "," << frame.bottom;
    EXPECT_EQ(WindowText(pFrame->m_hWnd), "Tarvo Veltrane - Untitled");
    ASSERT_NE(Doc(), nullptr);
    // A stand-alone start leaves 1 here, whereas the host launches below that find no usable
    // project file expect -1.
    EXPECT_EQ(Doc()->m_nNewDocumentState, 1);
    EXPECT_EQ(theApp.m_nHostImportState, 100);
    EXPECT_EQ(HostLaunchInfo.launchedByHost, 0);
    // 1033 is 0x0409, the same language as in the next check, but held by the launch information
    // and not by the application's language object.
    EXPECT_EQ(HostLaunchInfo.languageId, 1033);
    EXPECT_EQ(theApp.m_language.m_wLangId, 0x0409); // the program's own language, from its version information
    EXPECT_TRUE(pFrame->GetExStyle() & WS_EX_ACCEPTFILES);
}

TEST_F(StartupTest, ASocketFailureEndsStartUpWithItsBox)
{
    win::SetSocketStartupFailureForTesting(true);
    // The expectation has to be in place before the start, because the box is modal and comes up
    // inside InitInstance.
    MessageBoxScript::Expect(IDP_SOCKETS_INIT_FAILED);
    EXPECT_FALSE(StartProgram());
    // The switch outlasts StartProgram, so it is reset at once, ahead of the ASSERT that could
    // leave the test early and let later cases fail to start.
    win::SetSocketStartupFailureForTesting(false);
    ASSERT_EQ(MessageBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MessageBoxScript::Shown()[0].text, "Socket Init Failed !");
    // The mask keeps only the button bits; an icon flag in the type would not matter.
    EXPECT_EQ(MessageBoxScript::Shown()[0].type & MB_TYPEMASK, static_cast<UINT>(MB_OK));
    EXPECT_EQ(MessageBoxScript::Shown()[0].caption, "Tarvo Veltrane"); // the application's title
    EXPECT_EQ(theApp.m_pMainWnd, nullptr);
}

TEST_F(StartupTest, AHostLaunchWithoutItsProjectFileCreatesTheNewDocumentTwice)
{
    // The host passes a longer name than the project's: "line_a_b" leads to the title "line" and
    // to the file line.dev in the same folder.
    const std::string name = DrivePath("work\\line_a_b");
    ASSERT_TRUE(StartProgram(HostArguments(name)));
    EXPECT_EQ(HostLaunchInfo.launchedByHost, 1);
    EXPECT_EQ(theApp.m_nHostImportState, 100); // the first initial update took the pending import
    ASSERT_NE(Doc(), nullptr);
    EXPECT_EQ(Doc()->m_nNewDocumentState, -1);
    // The document has a title from the host's project name but no path, since no file was opened.
    EXPECT_EQ(std::string(Doc()->GetPathName()), "");
    EXPECT_EQ(WindowText(Frame()->m_hWnd), "Tarvo Veltrane - line");
    // DrivePath makes only the folder, so this check cannot itself bring the file into being.
    EXPECT_FALSE(std::filesystem::exists(HostPath(DrivePath("work\\line.dev")))); // opening never creates it
}

TEST_F(StartupTest, AHostProjectFileWithoutWriteBitsIsNotOpened)
{
    const std::string dev = DrivePath("work\\line.dev");
    std::ofstream(HostPath(dev)) << "not opened";
    // Without a further option this call replaces all permission bits, leaving the file readable
    // by everyone and writable by no one. The file exists, so its missing write bits are what
    // separates this case from the one before.
    std::filesystem::permissions(HostPath(dev), std::filesystem::perms::owner_read | std::filesystem::perms::group_read
            | std::filesystem::perms::others_read);
    ASSERT_TRUE(StartProgram(HostArguments(DrivePath("work\\line_a_b"))));
    ASSERT_NE(Doc(), nullptr);
    EXPECT_EQ(Doc()->m_nNewDocumentState, -1);
    EXPECT_EQ(std::string(Doc()->GetPathName()), "");
    // The owner's write bit is added back, with the read bits kept, so that a later copy over
    // line.dev is possible.
    std::filesystem::permissions(HostPath(dev), std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
}

TEST_F(StartupTest, TheRecentFilesOfTheProfileAreListedInTheFileMenu)
{
    HKEY hKey = nullptr;
    // The key is filled before StartProgram so that the list is there when the program reads its
    // profile during start-up.
    ASSERT_EQ(::RegCreateKey(HKEY_CURRENT_USER,
                  "Software\\Local AppWizard-Generated Applications\\Tarvo Veltrane\\Recent File List", &hKey),
        ERROR_SUCCESS);
    // The length includes the terminating null, which belongs to the data of a REG_SZ value.
    for (const auto& [name, value] : { std::pair { "File1", "C:\\work\\one.tzd" }, { "File2", "C:\\work\\two.tzd" } })
        ::RegSetValueEx(hKey, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), std::strlen(value) + 1);
    ::RegCloseKey(hKey);
    ASSERT_TRUE(StartProgram());
    testsupport::Pump();
    // Both menu steps are scripted before Alt+F is sent. An open menu runs its own loop, so the
    // test gets control back only after the menu has closed.
    testsupport::MenuScript::Inspect([](const testsupport::MenuSnapshot& menu) {
        const auto* first = menu.Find(ID_FILE_MRU_FILE1);
        const auto* second = menu.Find(ID_FILE_MRU_FILE2);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        // An entry can carry a number and a shortened path, so only the file name is looked for.
        EXPECT_NE(first->text.find("one.tzd"), std::string::npos) << first->text;
        EXPECT_NE(second->text.find("two.tzd"), std::string::npos) << second->text;
        EXPECT_TRUE(first->enabled);
    });
    testsupport::MenuScript::Cancel();
    testsupport::Input::Chord("Alt+F");
    testsupport::Pump();
    // One menu shown means that the popup really opened; otherwise the checks inside the callback
    // might not have run at all.
    EXPECT_EQ(testsupport::MenuScript::Shown().size(), 1u);
}

} // namespace

namespace {

using namespace apptest;
using testsupport::MessageBoxScript;

TEST_F(StartupTest, AMissingFileOnTheCommandLineEndsStartUpAfterTheFileBox)
{
    // The folder is created but the file is not, so the start fails on the missing file and not on
    // a missing path.
    const std::string path = DrivePath("work\\missing.tzd");
    MessageBoxScript::ExpectContaining("missing.tzd");
    EXPECT_FALSE(StartProgram({ path }));
    ASSERT_EQ(MessageBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MessageBoxScript::Shown()[0].text, "C:\\work\\missing.tzd was not found.");
    testsupport::Pump();
    EXPECT_EQ(theApp.m_pMainWnd, nullptr);
    // With a null argument this asks for the topmost top-level window. Null means that none is
    // left, neither a frame nor a splash; if one is, its title is printed.
    EXPECT_EQ(::GetTopWindow(nullptr), nullptr) << WindowText(::GetTopWindow(nullptr));
}

} // namespace

namespace {

using namespace apptest;

TEST_F(StartupTest, FileOpenOffersDeviceNetFilesAndFileExitEndsTheProgram)
{
    // Started this way the program shows no splash, whose closing would otherwise take the first
    // key press.
    ASSERT_TRUE(StartProgram({ "/Embedding" }));
    testsupport::Pump();
    testsupport::MenuScript::ChoosePath("File/Open...");
    // The step is registered before the menu is opened and runs within the dialog's own loop. Its
    // Escape ends that loop, without which the Pump below would not return.
    testsupport::ScriptModalStep("filedialog", [](win::ModalLoop& loop) {
        EXPECT_EQ(WindowText(::GetDlgItem(loop.window, IDC_FILEDLG_TYPE)), "DeviceNet File(*.tzd)");
        testsupport::Input::Key(VK_ESCAPE);
    });
    testsupport::Input::Chord("Alt+F");
    testsupport::Pump();
    EXPECT_EQ(testsupport::MenuScript::Chosen(), std::vector<UINT> { ID_FILE_OPEN });
    // No step left over proves that the dialog came up and its file type was checked.
    EXPECT_EQ(testsupport::PendingModalSteps(), 0u);

    // The handle is saved first, because the frame object cannot be reached any more once the
    // program has ended.
    const HWND hFrame = Frame()->m_hWnd;
    testsupport::MenuScript::ChoosePath("File/Exit");
    testsupport::Input::Chord("Alt+F");
    EXPECT_FALSE(testsupport::Pump()); // WM_QUIT ends the loop
    EXPECT_FALSE(::IsWindow(hFrame));
}

} // namespace

namespace {

using namespace apptest;

TEST_F(StartupTest, AFileOnTheCommandLineIsOpenAndRemembered)
{
    const std::string path = WriteProjectFile("work\\plant.tzd");
    ASSERT_TRUE(StartProgram({ path }));
    ASSERT_NE(Doc(), nullptr);
    EXPECT_EQ(std::string(Doc()->GetPathName()), path);
    EXPECT_EQ(std::string(Doc()->GetTitle()), "plant.tzd");
    EXPECT_EQ(WindowText(Frame()->m_hWnd), "Tarvo Veltrane - plant.tzd");
    ASSERT_NE(theApp.m_pRecentFileList, nullptr);
    // Index 0 holds the file opened last.
    EXPECT_EQ(std::string((*theApp.m_pRecentFileList)[0]), path);
}

TEST_F(StartupTest, AHostLaunchOpensItsWritableProjectFile)
{
    // The file is a real project under the .dev extension and is writable, unlike in the read-only
    // case above, so the launch opens it and the document takes its path.
    const std::string dev = WriteProjectFile("work\\line.dev");
    ASSERT_TRUE(StartProgram(HostArguments(DrivePath("work\\line_a_b"))));
    ASSERT_NE(Doc(), nullptr);
    EXPECT_EQ(std::string(Doc()->GetPathName()), dev);
    EXPECT_EQ(theApp.m_nHostImportState, 100); // the first initial update took the pending import
}

TEST_F(StartupTest, OpenedFilesAreInTheProfileAtExitAndADroppedFileOpens)
{
    const std::string one = WriteProjectFile("work\\one.tzd");
    const std::string two = WriteProjectFile("work\\two.tzd");
    const std::string dropped = WriteProjectFile("work\\dropped.tzd");
    ASSERT_TRUE(StartProgram({ "/Embedding" }));
    ASSERT_NE(theApp.OpenDocumentFile(one.c_str()), nullptr);
    ASSERT_NE(theApp.OpenDocumentFile(two.c_str()), nullptr);

    // The shell drops host files; the program sees them as Windows paths.
    win::input::FilesDropped(testsupport::Input::At(Frame()->GetActiveView()->m_hWnd, 50, 50), { HostPath(dropped) });
    testsupport::Pump();
    // The expected path goes through the same conversion as the dropped one, since turning a host
    // path back may spell it differently from the path first written.
    const std::string droppedPath = win::hostfs::ToWindowsPath(HostPath(dropped));
    EXPECT_EQ(std::string(Doc()->GetPathName()), droppedPath);

    // Called directly so that the list is in the profile before the dump is read; the fixture's
    // TearDown comes too late for that.
    theApp.ExitInstance();
    const std::string profile = testsupport::DumpRegistry(HKEY_CURRENT_USER,
        "Software\\Local AppWizard-Generated Applications\\Tarvo Veltrane\\Recent File List");
    // Builds a line as the dump prints it: File3 with the path C:\work\one.tzd becomes File3 =
    // REG_SZ "C:\\work\\one.tzd".
    const auto entry = [](const char* name, const std::string& path) {
        std::string quoted; // the dump writes a backslash as two
        for (char c : path)
            quoted += c == '\\' ? std::string("\\\\") : std::string(1, c);
        return std::string(name) + " = REG_SZ \"" + quoted + "\"";
    };
    // The newest file comes first: opened in the order one, two, dropped, they are stored as
    // File3, File2 and File1.
    EXPECT_NE(profile.find(entry("File1", droppedPath)), std::string::npos) << profile;
    EXPECT_NE(profile.find(entry("File2", two)), std::string::npos) << profile;
    EXPECT_NE(profile.find(entry("File3", one)), std::string::npos) << profile;
}

} // namespace
