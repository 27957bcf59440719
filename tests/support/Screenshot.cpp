// When a test that made windows fails, the desktop is saved as a PNG and its path reported with the failure. Test
// folders are removed after each test, so the file goes to $VELTRANE_TEST_SCREENSHOTS, or test-screenshots/ beside
// the test executables' folder.
#include "support/Harness.h"

#include "display/Host.h"
#include "win/windowimpl.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace testsupport {
namespace {

std::filesystem::path ScreenshotFolder()
{
    if (const char* dir = std::getenv("VELTRANE_TEST_SCREENSHOTS"); dir && *dir)
        return dir;
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return std::filesystem::temp_directory_path() / "veltrane-test-screenshots";
    return exe.parent_path().parent_path() / "test-screenshots";
}

std::string SafeName(std::string name)
{
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-')
            c = '_';
    return name;
}

void SaveOnFailure()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!info || !info->result()->Failed() || GetTopWindow(nullptr) == nullptr)
        return;
    const auto desktop = win::DesktopRaster();
    if (!desktop || desktop->IsEmpty())
        return;
    const std::filesystem::path folder = ScreenshotFolder();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string name = SafeName(std::string(info->test_suite_name()) + "." + info->name()) + ".png";
    const std::string path = (folder / name).string();
    if (display::SaveRasterPng(*desktop, path))
        ADD_FAILURE() << "the desktop at the failure: " << path;
    else
        ADD_FAILURE() << "the desktop at the failure could not be saved to " << path;
}

const PerTestHook screenshotOnFailure(nullptr, SaveOnFailure);

} // namespace

} // namespace testsupport
