/*
 * Runs the real application object inside a test process. StartProgram sets the command line,
 * initialises the framework and calls InitInstance on the global theApp; Frame and Doc then find
 * the result through its main window and give null when there is none. TearDown closes the
 * documents, ends the framework and rebuilds theApp, so the next case begins with a new object.
 * The path helpers place test files on drive C: and translate their names for the host's file
 * system.
 */
#include "StartupFixture.h"

#include "support/Pump.h"
#include "support/SourcePaths.h"
#include "win/hostfs.h"
#include "win/process.h"

#include <filesystem>
#include <new>

namespace apptest {

BOOL StartProgram(const std::vector<std::string>& args)
{
    std::vector<std::string> storage { "veltrane" };
    storage.insert(storage.end(), args.begin(), args.end());
    // The pointers refer to the strings in storage, so they are collected only after its last
    // insertion; growing the vector could move the characters.
    std::vector<char*> argv;
    for (std::string& arg : storage)
        argv.push_back(arg.data());
    win::SetCommandLineArguments(static_cast<int>(argv.size()), argv.data());
    AfxWinInit();
    return theApp.InitInstance();
}

CMainFrame* Frame()
{
    return dynamic_cast<CMainFrame*>(theApp.m_pMainWnd);
}

CTessarinDoc* Doc()
{
    CMainFrame* pFrame = Frame();
    return pFrame ? dynamic_cast<CTessarinDoc*>(pFrame->GetActiveDocument()) : nullptr;
}

std::string HostPath(const std::string& windowsPath)
{
    std::string host;
    EXPECT_TRUE(win::hostfs::ToHostPath(windowsPath.c_str(), host)) << windowsPath;
    return host;
}

std::string DrivePath(const std::string& relative)
{
    const std::string path = "C:\\" + relative;
    // Only the parent folders are made: for "work\\plant.tzd" the folder exists afterwards but the
    // file does not.
    std::filesystem::create_directories(std::filesystem::path(HostPath(path)).parent_path());
    return path;
}

std::string WindowText(HWND hwnd)
{
    char text[512] = {};
    ::GetWindowText(hwnd, text, sizeof text);
    return text;
}

void StartupTest::TearDown()
{
    theApp.CloseAllDocuments(FALSE);
    testsupport::Pump();
    AfxWinTerm(); // as the program's entry does before the application object goes
    FreshApplication();
}

void FreshApplication()
{
    // Destroying and constructing in place keeps the address, so the global name and pointers to
    // theApp stay valid.
    theApp.~CTessarinApp();
    new (&theApp) CTessarinApp;
}

} // namespace apptest

namespace apptest {

std::string WriteProjectFile(const std::string& relative)
{
    const std::string path = DrivePath(relative);
    // Cases may share a process and a file name, so a copy left by an earlier one is replaced.
    std::filesystem::copy_file(testsupport::FixturesDir() + "/tzd/empty-project.tzd", HostPath(path),
        std::filesystem::copy_options::overwrite_existing);
    return path;
}

std::vector<std::string> HostArguments(const std::string& projectName)
{
    return { "1033 '" + projectName + "' 1 0 0 0 0 0" };
}

} // namespace apptest
