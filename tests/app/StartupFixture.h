// Starting the real program in a test: the command line as the shell would give it, the framework's own
// initialisation, then the application object's InitInstance. The cases of a folder may share a process: the fixture
// gives each a fresh application object.
#pragma once

#include "afx/afx.h"
#include "app/MainFrame.h"
#include "app/TessarinApp.h"
#include "model/TessarinDoc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace apptest {

// InitInstance's result after the program was started with args (the program's own name is added in front).
BOOL StartProgram(const std::vector<std::string>& args = {});
CMainFrame* Frame();
CTessarinDoc* Doc();
// A Windows path below the test's drive C: (the folders are made), and its host form.
std::string DrivePath(const std::string& relative);
std::string HostPath(const std::string& windowsPath);
std::string WindowText(HWND hwnd);
// The cases of a folder share one process: the application object as a fresh process has it (the application and
// thread of the framework again), without an earlier case's templates, recent files or settings.
void FreshApplication();

// Closes what start-up left, so every test ends without windows.
class StartupTest : public ::testing::Test {
protected:
    void TearDown() override;
};

} // namespace apptest

namespace apptest {

// A project file (an empty project, as the program writes it) below drive C:; returns its Windows path.
std::string WriteProjectFile(const std::string& relative);
// The command line of a launch by the host (one quoted argument: language, project name, six integers).
std::vector<std::string> HostArguments(const std::string& projectName);

} // namespace apptest
