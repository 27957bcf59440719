// The test harness: every test case runs in a fresh temporary program folder and home, with the layer's test
// sinks installed. Parts of the harness register per-test hooks here.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// Host paths of the current test's folders. The program folder holds EDS/, ICON/, SYS/ and temp/.
struct TestFolders {
    std::string root;
    std::string program; // VELTRANE_PROGRAM_DIR
    std::string home;    // VELTRANE_HOME
    std::string temp;    // TMPDIR, GetTempPath
};
const TestFolders& Folders();

// Writes bytes to a file below the program folder (relative path with '/'), creating folders; returns the host path.
std::string WriteProgramFile(const std::string& relative, const std::string& bytes);
std::string ReadHostFile(const std::string& hostPath);
// Copies a host folder's files and folders (data/zrrtuconf, a fixture folder) into the program folder, below
// relative ("" for the program folder itself), replacing files of the same name; returns the target's host path.
// The copies are dated some minutes back, as an installed program's files are, so the profile functions serve them
// from their cache rather than reading a file changed in the last seconds at every call.
std::string CopyIntoProgramFolder(const std::string& hostFolder, const std::string& relative = {});
// The names in the test's temporary folder, sorted: shows that no temporary file was left behind.
std::vector<std::string> TempFolderNames();

// setUp runs before each test case once the folders exist, tearDown after it, before they are removed; tearDown
// may report failures with ADD_FAILURE. Register from a static object of a harness file.
struct PerTestHook {
    PerTestHook(std::function<void()> setUp, std::function<void()> tearDown);
};

} // namespace testsupport
