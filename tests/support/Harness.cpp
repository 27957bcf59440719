/*
 * Gives each test its own folder tree through a GoogleTest listener. At the start of a test the
 * listener makes the folders, points the environment variables at them and runs the registered
 * setUp hooks; at its end it runs the tearDown hooks, deletes the tree and clears the paths. The
 * file helpers resolve relative names against those current paths, so they belong inside a test or
 * its hooks.
 */
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace testsupport {
namespace {

struct Hooks {
    std::vector<std::pair<std::function<void()>, std::function<void()>>> list;
};
// A function-local static, because PerTestHook objects in other source files register during
// static initialisation, possibly before the statics defined here would have been constructed.
Hooks& hooks()
{
    static Hooks h;
    return h;
}

// Where test folders are made: read once, because each test points TMPDIR into its own folder.
const std::string& BaseFolder()
{
    static const std::string base = [] {
        const char* chosen = std::getenv("VELTRANE_TEST_TMP");
        return chosen && *chosen ? std::string(chosen) : fs::temp_directory_path().string();
    }();
    return base;
}

TestFolders& current()
{
    static TestFolders folders;
    return folders;
}

class FolderListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override
    {
        std::string pattern = BaseFolder() + "/veltrane-test-XXXXXX";
        // mkdtemp replaces the X characters in place, so it needs a writable, null-terminated copy
        // of the pattern.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (!mkdtemp(buffer.data())) {
            ADD_FAILURE() << "cannot create the test folder " << pattern;
            return;
        }
        TestFolders& f = current();
        f.root = buffer.data();
        f.program = f.root + "/program";
        f.home = f.root + "/home";
        f.temp = f.root + "/tmp";
        for (const char* sub : { "EDS", "ICON", "SYS", "temp" })
            fs::create_directories(f.program + "/" + sub);
        fs::create_directories(f.home);
        fs::create_directories(f.temp);
        setenv("VELTRANE_PROGRAM_DIR", f.program.c_str(), 1);
        setenv("VELTRANE_HOME", f.home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (f.home + "/.config").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (f.home + "/run").c_str(), 1);
        setenv("TMPDIR", f.temp.c_str(), 1);
        // Runs last, so that a setUp hook already finds the folders and the environment variables
        // in place. Either half of a hook may be empty.
        for (auto& [setUp, tearDown] : hooks().list)
            if (setUp)
                setUp();
    }

    // GoogleTest calls end events in reverse order of listeners, so a failure reported by a
    // tearDown hook is recorded before the default printer writes the test's result.
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        auto& list = hooks().list;
        // Reverse order of registration, so a hook is undone before the ones it was set up after.
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if (it->second)
                it->second();
        TestFolders& f = current();
        if (!f.root.empty()) {
            // With an error code, a failed deletion does not throw out of the listener.
            std::error_code ec;
            fs::remove_all(f.root, ec);
        }
        f = TestFolders {};
    }
};

} // namespace

const TestFolders& Folders() { return current(); }

PerTestHook::PerTestHook(std::function<void()> setUp, std::function<void()> tearDown)
{
    hooks().list.emplace_back(std::move(setUp), std::move(tearDown));
}

std::string WriteProgramFile(const std::string& relative, const std::string& bytes)
{
    const fs::path path = fs::path(current().program) / relative;
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

// Walks the source folder to set the dates, so files that were already in the target keep theirs.
// A source file hostFolder/a/b.ini is redated as to/a/b.ini.
std::string CopyIntoProgramFolder(const std::string& hostFolder, const std::string& relative)
{
    const fs::path to = fs::path(current().program) / relative;
    fs::create_directories(to);
    fs::copy(hostFolder, to, fs::copy_options::overwrite_existing | fs::copy_options::recursive);
    const auto dated = fs::file_time_type::clock::now() - std::chrono::minutes(10);
    for (const auto& entry : fs::recursive_directory_iterator(hostFolder)) {
        if (entry.is_regular_file())
            fs::last_write_time(to / fs::relative(entry.path(), hostFolder), dated);
    }
    return to.string();
}

std::string ReadHostFile(const std::string& hostPath)
{
    // Read at its size in one go: a stream copy grows its string step by step, a cost for the larger files.
    std::ifstream in(hostPath, std::ios::binary | std::ios::ate);
    // The stream is opened at its end, so tellg gives the size. A file that cannot be opened
    // counts as size 0 and, like an empty one, yields an empty string.
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : 0;
    if (size <= 0)
        return {};
    std::string bytes(static_cast<size_t>(size), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    // Keeps just the bytes that were really read, should the file have shrunk since its size was
    // taken.
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

std::vector<std::string> TempFolderNames()
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(current().temp))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no defined order; sorting lets a test compare the whole list.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace testsupport

int main(int argc, char** argv)
{
    // Nothing in a test ever reaches a real display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Fixes the base folder before the first test changes TMPDIR; read later, it would lie inside
    // a test's own folder.
    testsupport::BaseFolder();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new testsupport::FolderListener);
    return RUN_ALL_TESTS();
}

// Sanitizer settings of every test process.
extern "C" const char* __asan_default_options()
{
    // The AddressSanitizer runtime looks this function up by name at startup, hence the C linkage.
    return "check_initialization_order=1:strict_init_order=1:detect_leaks=1:detect_stack_use_after_return=1";
}
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
