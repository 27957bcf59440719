/*
 * Checks the translation between Windows-style paths and host paths, and the calls built around it
 * for the current folder, temporary files, the program's name, the command line and the reported
 * Windows version. Lookups ignore case against the files that really exist, so the tests create,
 * rename and delete files with plain host calls between lookups to show that a cached listing does
 * not go stale. Some of these tests look at the process's inotify descriptors and therefore depend
 * on Linux. The current folder outlives a single call, so tests that use relative paths set it
 * first.
 */
#include "support/Harness.h"
#include "win/errors.h"
#include "win/fileapi.h"
#include "win/fileinternal.h"
#include "win/hostfs.h"
#include "win/process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using testsupport::Folders;
using win::hostfs::ToHostPath;
using win::hostfs::ToWindowsPath;

namespace {

std::string Win(const std::string& hostPath) { return ToWindowsPath(hostPath); }

// The temporary stream is destroyed at the end of the statement, so the file is written and closed
// on return. An existing file is overwritten.
void Touch(const std::string& hostPath) { std::ofstream(hostPath) << "x"; }

// A path of many missing folders, too long for the host.
std::string LongPath(int depth)
{
    // Each level adds three characters: a depth of 3000 gives 2 + 9000 = 9002, well beyond the
    // 4096 of Linux's PATH_MAX, though no single name is long.
    std::string path = "Z:";
    for (int i = 0; i < depth; ++i)
        path += "\\Ab";
    return path;
}

struct MapCase {
    std::string given;    // the program's path
    std::string expected; // the host path, or "" when the mapping fails
    DWORD error = 0;
};

TEST(PathsTest, MapsProgramPathsToHostPaths)
{
    const std::string program = Folders().program;
    const std::string driveC = Folders().home + "/drive_c";
    // Relative rows start here, and so do drive-relative ones on Z:. "C:Users" names another drive
    // and starts at the root of that drive.
    SetCurrentDirectory(Win(program).c_str());
    // Going up past a root stays at the root: "Z:\..\..\tmp" is /tmp, and the same on C: stays
    // inside its folder. Slashes of both kinds may be mixed, and a trailing one is dropped.
    // Wildcards and control characters are invalid names, while network paths and unknown drives
    // are reported as paths that were not found.
    const std::vector<MapCase> cases = {
        { "Z:\\", "/" },
        { "z:\\", "/" },
        { Win(program), program },
        { Win(program) + "\\EDS\\", program + "/EDS" },
        { program + "/EDS/a.eds", program + "/EDS/a.eds" },
        { "Z:" + program + "/EDS\\sub/x.eds", program + "/EDS/sub/x.eds" },
        { Win(program) + "\\EDS\\..\\SYS\\.\\comcfg.ini", program + "/SYS/comcfg.ini" },
        { "Z:\\..\\..\\tmp", "/tmp" },
        { "EDS\\a.eds", program + "/EDS/a.eds" },
        { "z:EDS\\a.eds", program + "/EDS/a.eds" },
        { "C:Users", driveC + "/Users" },
        { "..\\home", Folders().root + "/home" },
        { ".", program },
        { "C:\\", driveC },
        { "c:\\Users\\Dev\\..\\..\\..\\x.ini", driveC + "/x.ini" },
        { "", "", ERROR_INVALID_NAME },
        { "\\\\server\\share\\x.ini", "", ERROR_PATH_NOT_FOUND },
        { "//server/share", "", ERROR_PATH_NOT_FOUND },
        { "D:\\x.ini", "", ERROR_PATH_NOT_FOUND },
        { "Z:\\tmp\\a*.ini", "", ERROR_INVALID_NAME },
        { "Z:\\tmp\\a\tb", "", ERROR_INVALID_NAME },
        { std::string(40000, 'a'), "", ERROR_FILENAME_EXCED_RANGE },
        { LongPath(3000), "", ERROR_FILENAME_EXCED_RANGE },
    };
    for (const MapCase& c : cases) {
        SCOPED_TRACE(c.given);
        std::string host;
        // Cleared for each row, so that the error compared below belongs to this mapping.
        SetLastError(0);
        const BOOL ok = ToHostPath(c.given.c_str(), host);
        EXPECT_EQ(ok, c.expected.empty() ? FALSE : TRUE);
        if (ok) {
            EXPECT_EQ(host, c.expected);
        } else {
            EXPECT_EQ(GetLastError(), c.error);
        }
    }
    EXPECT_TRUE(fs::is_directory(driveC)) << "C: is made when first used";
}

TEST(PathsTest, WindowsFormRoundTrips)
{
    const std::string program = Folders().program;
    EXPECT_EQ(Win("/"), "Z:\\");
    EXPECT_EQ(Win("/opt/veltrane/veltrane.exe"), "Z:\\opt\\veltrane\\veltrane.exe");
    std::string host;
    // The way back must give exactly the path that went in.
    ASSERT_TRUE(ToHostPath(Win(program + "/SYS").c_str(), host));
    EXPECT_EQ(host, program + "/SYS");
}

TEST(PathsTest, ResolvesCaseOfExistingNamesAndKeepsCaseOfNewOnes)
{
    const std::string eds = Folders().program + "/EDS";
    Touch(eds + "/abcd.EDS");
    fs::create_directories(eds + "/Vendor");
    Touch(eds + "/Vendor/Dev.eds");
    // Two names that differ only in case, to make "abc" ambiguous. "Abc" comes first in byte order
    // because 'A' is 65 and 'a' is 97.
    Touch(eds + "/aBC");
    Touch(eds + "/Abc");
    const std::string base = Win(Folders().program);
    // Existing parts take the case found on disk and new parts keep the case given, even within
    // one path: "eds\NewFolder" becomes "EDS/NewFolder". A name below a file is mapped as well;
    // the mapping does not check that the parent is a folder.
    const std::vector<MapCase> cases = {
        { base + "\\eds\\ABCD.eds", eds + "/abcd.EDS" },
        { base + "\\EDS\\vendor\\DEV.EDS", eds + "/Vendor/Dev.eds" },
        { base + "\\Eds\\NewFile.Eds", eds + "/NewFile.Eds" },
        { base + "\\eds\\NewFolder\\New.eds", eds + "/NewFolder/New.eds" },
        { base + "\\EDS\\abc", eds + "/Abc" }, // several cases exist: the first in byte order
        { base + "\\EDS\\aBC", eds + "/aBC" }, // an exact match wins
        { base + "\\EDS\\abcd.eds\\x", eds + "/abcd.EDS/x" },
        // Only the last name differs, in a folder given exactly; or nothing differs but the name is missing or
        // lies under a file.
        { base + "\\EDS\\ABCD.eds", eds + "/abcd.EDS" },
        { base + "\\EDS\\Vendor\\dev.EDS", eds + "/Vendor/Dev.eds" },
        { base + "\\EDS\\Missing.eds", eds + "/Missing.eds" },
        { base + "\\EDS\\abcd.EDS\\x", eds + "/abcd.EDS/x" },
    };
    for (const MapCase& c : cases) {
        SCOPED_TRACE(c.given);
        std::string host;
        ASSERT_TRUE(ToHostPath(c.given.c_str(), host));
        EXPECT_EQ(host, c.expected);
    }
}

TEST(PathsTest, CachedListingSeesFolderChanges)
{
    const std::string sys = Folders().program + "/SYS";
    const std::string name = Win(sys) + "\\COMCFG.INI";
    std::string host;
    // The file does not exist yet, so the name comes back as given. This lookup also brings the
    // folder's listing into the cache, which the changes below then make out of date.
    ASSERT_TRUE(ToHostPath(name.c_str(), host));
    EXPECT_EQ(host, sys + "/COMCFG.INI");
    // Changed behind the layer's back, in the same instant as the listing.
    Touch(sys + "/comcfg.ini");
    ASSERT_TRUE(ToHostPath(name.c_str(), host));
    EXPECT_EQ(host, sys + "/comcfg.ini");
    fs::rename(sys + "/comcfg.ini", sys + "/ComCfg.ini");
    ASSERT_TRUE(ToHostPath(name.c_str(), host));
    EXPECT_EQ(host, sys + "/ComCfg.ini");
    fs::remove(sys + "/ComCfg.ini");
    ASSERT_TRUE(ToHostPath(name.c_str(), host));
    EXPECT_EQ(host, sys + "/COMCFG.INI");
}

// Turns the watching of cached folders off for a test's scope.
class WatchingOff {
public:
    WatchingOff() { win::detail::SetFolderWatching(false); }
    // Turns watching on whatever it was before, so two guards must not overlap: the first to end
    // would switch it on under the other.
    ~WatchingOff() { win::detail::SetFolderWatching(true); }
    WatchingOff(const WatchingOff&) = delete;
    WatchingOff& operator=(const WatchingOff&) = delete;
};

// The host path the layer gives for a program path.
std::string Mapped(const std::string& windowsPath)
{
    std::string host;
    // A failure is reported but does not end the test; the caller then compares whatever is in
    // host.
    EXPECT_TRUE(ToHostPath(windowsPath.c_str(), host)) << windowsPath;
    return host;
}

// Makes an empty file and insists that it is new: O_EXCL refuses an existing one, so a step cannot
// pass by finding a leftover. The ASSERT leaves only this function, not the calling test.
void Create(const std::string& hostPath)
{
    const int fd = open(hostPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << hostPath;
    close(fd);
}

// The process's descriptors of inotify instances.
std::vector<int> InotifyDescriptors()
{
    std::vector<int> found;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd")) {
        // With the error code, a link that cannot be read gives an empty path and is skipped
        // instead of throwing.
        std::error_code ec;
        if (fs::read_symlink(entry.path(), ec).string() == "anon_inode:inotify")
            found.push_back(std::stoi(entry.path().filename().string()));
    }
    return found;
}

struct BehindStep {
    const char* what;
    std::function<void(const std::string& folder)> change; // done by plain host calls
    const char* expected; // the name the lookup of "NEW.TXT" gives
};

TEST(PathsTest, CaseLookupSeesChangesMadeBehindTheLayer)
{
    // Each step works on the folder as the previous one left it, so their order matters. When no
    // file matches in any case, the lookup returns the name as asked, "NEW.TXT". With both
    // "NEW.txt" and "New.txt" present the first in byte order wins, since 'E' is 69 and 'e' is
    // 101.
    const std::vector<BehindStep> steps = {
        { "nothing yet", [](const std::string&) {}, "NEW.TXT" },
        { "created", [](const std::string& f) { Create(f + "/new.txt"); }, "new.txt" },
        { "renamed to another case", [](const std::string& f) { fs::rename(f + "/new.txt", f + "/New.txt"); },
            "New.txt" },
        { "a second case, first in byte order", [](const std::string& f) { Create(f + "/NEW.txt"); }, "NEW.txt" },
        { "the first deleted", [](const std::string& f) { unlink((f + "/NEW.txt").c_str()); }, "New.txt" },
        { "moved out", [](const std::string& f) { fs::rename(f + "/New.txt", f + "/../moved.txt"); }, "NEW.TXT" },
        { "moved in", [](const std::string& f) { fs::rename(f + "/../moved.txt", f + "/neW.TXT"); }, "neW.TXT" },
        { "folder replaced",
            [](const std::string& f) {
                // The old folder lives on under another name and a watch stays with it, so the
                // lookup has to notice that the path now leads to a different folder.
                fs::rename(f, f + "-old");
                fs::create_directory(f);
                Create(f + "/nEw.txt");
            },
            "nEw.txt" },
        { "folder deleted and made again",
            [](const std::string& f) {
                fs::remove_all(f);
                fs::create_directory(f);
            },
            "NEW.TXT" },
    };
    for (const bool watching : { true, false }) {
        // Filled only in the second round. Its destructor turns watching on again at the end of
        // that round, also when an ASSERT returns early.
        std::optional<WatchingOff> off;
        if (!watching)
            off.emplace();
        // Each round has its own folder, so no listing from the first can answer for the second.
        const std::string folder = Folders().program + (watching ? "/EDS/watched" : "/EDS/unwatched");
        fs::create_directory(folder);
        // A watched folder's listing must follow every change even when the folder's time stamp stays as it was;
        // an unwatched one relies on the time stamp, so there each change gets a time of its own.
        const time_t hourAgo = time(nullptr) - 3600;
        for (size_t i = 0; i < steps.size(); ++i) {
            const BehindStep& step = steps[i];
            SCOPED_TRACE(std::string(watching ? "watched: " : "unwatched: ") + step.what);
            step.change(folder);
            // Watched steps all get the same stamp, which shows that the stamp is not what reveals
            // the change. Unwatched step 3 gets hourAgo + 3 seconds, which differs from step 2.
            const timespec stamp { watching ? hourAgo : hourAgo + time_t(i), 0 };
            const timespec times[2] = { stamp, stamp };
            // Has to follow the change, because changing a folder's entries sets its time to now.
            ASSERT_EQ(utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);
            EXPECT_EQ(Mapped(Win(folder) + "\\NEW.TXT"), folder + "/" + step.expected);
        }
    }
}

// A child of fork inherits the descriptor of the parent's watches: it must neither take the parent's news of
// changes nor keep the descriptor through exec.
TEST(PathsTest, CaseLookupWatchesStayWithTheirProcess)
{
    const std::string folder = Folders().program + "/EDS";
    // This lookup puts the folder under watch before the fork; otherwise the child would have
    // nothing to inherit.
    EXPECT_EQ(Mapped(Win(folder) + "\\CHILD.TXT"), folder + "/CHILD.TXT");
    const std::vector<int> instances = InotifyDescriptors();
    // The layer uses one inotify instance for all its folders, so exactly one descriptor is
    // expected.
    ASSERT_EQ(instances.size(), 1u);
    EXPECT_NE(fcntl(instances[0], F_GETFD) & FD_CLOEXEC, 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Made and looked up in the child: the parent still has to learn of the file from its own watch.
        const int fd = open((folder + "/child.txt").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        std::string host;
        // The child must find its new file although the listing it inherited does not contain it,
        // and a further lookup must work too. Its result can only reach the parent through the
        // exit code.
        const bool seen = fd >= 0 && ToHostPath((Win(folder) + "\\CHILD.TXT").c_str(), host)
            && host == folder + "/child.txt" && ToHostPath((Win(folder) + "\\OTHER.TXT").c_str(), host);
        // _exit skips the exit handlers and the flushing of buffers copied from the parent, which
        // would otherwise run twice.
        _exit(seen ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // False when a signal ended the child, in which case there is no exit code to read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // If the child had read the news from the shared queue, the parent would still answer from its
    // old listing and give "CHILD.TXT".
    EXPECT_EQ(Mapped(Win(folder) + "\\CHILD.TXT"), folder + "/child.txt");
}

// Where the news of changes is lost (the queue overflowed) or a folder's watch was given up for another, the lookup
// lists the folder again instead of trusting an old listing.
TEST(PathsTest, CaseLookupRelistsWhenChangesMayHaveBeenMissed)
{
    std::ifstream limitFile("/proc/sys/fs/inotify/max_queued_events");
    long limit = 0;
    // Also skips when the limit cannot be read.
    if (!(limitFile >> limit) || limit > 65536)
        GTEST_SKIP() << "the host's event queue is too long to fill here";
    const std::string folder = Folders().program + "/EDS";
    EXPECT_EQ(Mapped(Win(folder) + "\\LATE.TXT"), folder + "/LATE.TXT");
    // Two events a rename: enough renames to fill the queue, then a file whose creation no event reports.
    Create(folder + "/a");
    const std::string a = folder + "/a", b = folder + "/b";
    // Even rounds rename a to b and odd ones back. With a limit of 16384 this makes 8193 renames
    // and 16386 events. No lookup may happen in the loop, since it could empty the queue.
    for (long i = 0; i <= limit / 2; ++i)
        ASSERT_EQ(rename((i % 2 ? b : a).c_str(), (i % 2 ? a : b).c_str()), 0);
    Create(folder + "/late.txt");
    EXPECT_EQ(Mapped(Win(folder) + "\\LATE.TXT"), folder + "/late.txt");

    // More folders than the cache keeps: the oldest is dropped with its watch, and listed again when next asked.
    const int folders = 300;
    for (int i = 0; i < folders; ++i) {
        const std::string f = folder + "/f" + std::to_string(i);
        fs::create_directory(f);
        EXPECT_EQ(Mapped(Win(f) + "\\X.TXT"), f + "/X.TXT");
    }
    // The first folder is the one dropped from the cache and the last is still in it, so both ways
    // of noticing the new file are checked.
    for (const int i : { 0, folders - 1 }) {
        const std::string f = folder + "/f" + std::to_string(i);
        Create(f + "/x.txt");
        EXPECT_EQ(Mapped(Win(f) + "\\X.TXT"), f + "/x.txt");
    }
    const std::vector<int> instances = InotifyDescriptors();
    ASSERT_EQ(instances.size(), 1u);
    std::ifstream info("/proc/self/fdinfo/" + std::to_string(instances[0]));
    int watches = 0;
    for (std::string line; std::getline(info, line);)
        watches += line.rfind("inotify wd:", 0) == 0;
    EXPECT_LT(watches, folders) << "every watch of a dropped listing is removed";
}

struct FullCase {
    std::string given;
    std::string expected;
    std::string filePart; // "" when the result ends with a separator
};

TEST(PathsTest, GetFullPathNameCombinesWithCurrentFolder)
{
    const std::string program = Win(Folders().program);
    ASSERT_TRUE(SetCurrentDirectory(program.c_str()));
    // Works on the text alone: unlike the mapping to host paths, it accepts an unknown drive and a
    // network path. Parent steps are folded, and a trailing separator is kept, in which case there
    // is no file part.
    const std::vector<FullCase> cases = {
        { "EDS\\a.eds", program + "\\EDS\\a.eds", "a.eds" },
        { ".\\SYS\\..\\ICON\\", program + "\\ICON\\", "" },
        { "C:\\Users\\..\\x.ini", "C:\\x.ini", "x.ini" },
        { "D:\\data\\y.txt", "D:\\data\\y.txt", "y.txt" },
        { "/tmp/z", "Z:\\tmp\\z", "z" },
        { "Z:\\", "Z:\\", "" },
        { "\\\\server\\share\\dir\\..\\f", "\\\\server\\share\\f", "f" },
    };
    for (const FullCase& c : cases) {
        SCOPED_TRACE(c.given);
        char buffer[MAX_PATH];
        // Starts as a non-null dummy, so the rows that expect null prove that the call stored it.
        char* filePart = reinterpret_cast<char*>(1);
        const DWORD length = GetFullPathName(c.given.c_str(), MAX_PATH, buffer, &filePart);
        ASSERT_EQ(length, c.expected.size());
        EXPECT_EQ(std::string(buffer), c.expected);
        if (c.filePart.empty()) {
            EXPECT_EQ(filePart, nullptr);
        } else {
            EXPECT_STREQ(filePart, c.filePart.c_str());
        }
    }
    char small[4];
    const std::string expected = program + "\\EDS";
    // When the buffer is too small, the result is the size needed including the terminator; on
    // success it is the length without it.
    EXPECT_EQ(GetFullPathName("EDS", sizeof small, small, nullptr), expected.size() + 1);
    EXPECT_EQ(GetFullPathName("", MAX_PATH, small, nullptr), 0u);
}

TEST(PathsTest, CurrentDirectory)
{
    const std::string program = Folders().program;
    char buffer[MAX_PATH];
    // The folder is found despite its case, and the name is kept as typed but without the trailing
    // backslash. The host path further down still gets the real case.
    ASSERT_TRUE(SetCurrentDirectory((Win(program) + "\\eds\\").c_str()));
    const std::string expected = Win(program) + "\\eds";
    EXPECT_EQ(GetCurrentDirectory(MAX_PATH, buffer), expected.size());
    EXPECT_EQ(std::string(buffer), expected);
    EXPECT_EQ(GetCurrentDirectory(0, nullptr), expected.size() + 1);
    std::string host;
    ASSERT_TRUE(ToHostPath("a.eds", host));
    EXPECT_EQ(host, program + "/EDS/a.eds");

    Touch(program + "/SYS/file.ini");
    // The three refusals differ: a file is not a directory, a missing last name is not found as a
    // file, and a missing folder on the way is a path error.
    EXPECT_FALSE(SetCurrentDirectory((Win(program) + "\\SYS\\file.ini").c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DIRECTORY));
    EXPECT_FALSE(SetCurrentDirectory((Win(program) + "\\missing").c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(SetCurrentDirectory((Win(program) + "\\missing\\deeper").c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
    // None of the failed calls may have moved the current folder.
    EXPECT_EQ(GetCurrentDirectory(MAX_PATH, buffer), expected.size());
}

TEST(PathsTest, TempPathAndTempFileName)
{
    char buffer[MAX_PATH];
    const std::string expected = Win(Folders().temp) + "\\";
    EXPECT_EQ(GetTempPath(MAX_PATH, buffer), expected.size());
    EXPECT_EQ(std::string(buffer), expected);
    // Too small a size gives the length plus one. The calls below use this buffer as their folder,
    // so the refused call must leave its text alone.
    EXPECT_EQ(GetTempPath(3, buffer), expected.size() + 1);

    char first[MAX_PATH], second[MAX_PATH];
    // Only three letters of the prefix count, so "veltrane" and "vel" give names that start alike
    // and can differ only in their number.
    const UINT a = GetTempFileName(buffer, "veltrane", 0, first);
    const UINT b = GetTempFileName(buffer, "vel", 0, second);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_NE(std::string(first), std::string(second));
    EXPECT_EQ(std::string(first).rfind(expected + "vel", 0), 0u) << first;
    EXPECT_EQ(std::string(first).substr(std::string(first).size() - 4), ".TMP");
    EXPECT_NE(GetFileAttributes(first), INVALID_FILE_ATTRIBUTES) << "the file is created";

    char named[MAX_PATH];
    // A number other than zero is used as given, in upper-case hexadecimal, and is also the
    // result.
    EXPECT_EQ(GetTempFileName(buffer, "abc", 0x1A2B, named), 0x1A2Bu);
    EXPECT_EQ(std::string(named), expected + "abc1A2B.TMP");
    EXPECT_EQ(GetFileAttributes(named), INVALID_FILE_ATTRIBUTES) << "a given number creates nothing";

    EXPECT_EQ(GetTempFileName((Win(Folders().temp) + "\\missing").c_str(), "x", 0, named), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DIRECTORY));
}

TEST(PathsTest, ModuleFileNameOfTheProgram)
{
    const std::string expected = Win(Folders().program) + "\\veltrane.exe";
    std::vector<char> buffer(MAX_PATH);
    EXPECT_EQ(GetModuleFileName(nullptr, buffer.data(), MAX_PATH), expected.size());
    EXPECT_EQ(std::string(buffer.data()), expected);
    EXPECT_EQ(win::ProgramExecutableHostPath(), Folders().program + "/veltrane.exe");

    // Too small: truncated, terminated, the size returned and the error set.
    SetLastError(0);
    const DWORD size = DWORD(expected.size());
    // The size equals the length of the path, which leaves no room for the terminator: one
    // character fewer is stored, and the size itself is returned. One byte more and the whole path
    // fits.
    EXPECT_EQ(GetModuleFileName(nullptr, buffer.data(), size), size);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(std::string(buffer.data()), expected.substr(0, size - 1));
    EXPECT_EQ(GetModuleFileName(nullptr, buffer.data(), size + 1), size);

    // The name is taken from the environment at the time of the call. "kelvor" is two letters
    // shorter than "veltrane", hence the length minus 2.
    setenv("VELTRANE_PROGRAM_NAME", "kelvor", 1);
    EXPECT_EQ(GetModuleFileName(nullptr, buffer.data(), MAX_PATH), expected.size() - 2);
    EXPECT_EQ(std::string(buffer.data()), Win(Folders().program) + "\\kelvor.exe");
    unsetenv("VELTRANE_PROGRAM_NAME");

    unsetenv("VELTRANE_PROGRAM_DIR");
    ASSERT_GT(GetModuleFileName(nullptr, buffer.data(), MAX_PATH), 0u);
    const std::string own = buffer.data();
    // Without the folder variable the exact path is not known to the test, so only its form is
    // checked.
    EXPECT_EQ(own.rfind("Z:\\", 0), 0u);
    EXPECT_EQ(own.substr(own.size() - 4), ".exe");
}

TEST(PathsTest, CommandLineIsRebuiltWindowsStyle)
{
    const std::string program = "\"" + Win(Folders().program) + "\\veltrane.exe\"";
    EXPECT_EQ(std::string(GetCommandLine()), program);
    std::vector<std::string> arguments = { "/automation", "a b", "", "tab\there", "say \"hi\"", "C:\\dir\\",
        "C:\\my dir\\", "x\\\"y" };
    // Stands for the program itself; its text does not appear in the line, which starts with the
    // quoted module path instead.
    std::vector<char*> argv = { const_cast<char*>("/opt/veltrane") };
    for (std::string& a : arguments)
        argv.push_back(a.data());
    win::SetCommandLineArguments(int(argv.size()), argv.data());
    const char* line = GetCommandLine();
    EXPECT_EQ(std::string(line),
        program
            + " /automation \"a b\" \"\" \"tab\there\" \"say \\\"hi\\\"\" C:\\dir\\ \"C:\\my dir\\\\\" x\\\\\\\"y");
    // A count of 1 leaves only the program, which also clears the arguments for later tests.
    win::SetCommandLineArguments(1, argv.data());
    EXPECT_EQ(std::string(GetCommandLine()), program);
    EXPECT_EQ(std::string(line).size() > program.size(), true) << "an earlier line stays valid";
}

TEST(PathsTest, ReportsWindowsXp)
{
    const DWORD version = GetVersion();
    // GetVersion packs the major version into the lowest byte, the minor into the next and the
    // build into the high word: 5.1 build 2600 is 0x0A280105. The top bit is clear for the NT
    // family.
    EXPECT_EQ(LOBYTE(LOWORD(version)), 5);
    EXPECT_EQ(HIBYTE(LOWORD(version)), 1);
    EXPECT_EQ(HIWORD(version), 2600);

    OSVERSIONINFOEX ex {};
    // The size tells the call which of the two structures it was given, so it has to be set before
    // the call, and the pointer can then be cast to the shorter type.
    ex.dwOSVersionInfoSize = sizeof ex;
    ASSERT_TRUE(GetVersionEx(reinterpret_cast<OSVERSIONINFO*>(&ex)));
    EXPECT_EQ(ex.dwMajorVersion, 5u);
    EXPECT_EQ(ex.dwMinorVersion, 1u);
    EXPECT_EQ(ex.dwBuildNumber, 2600u);
    EXPECT_EQ(ex.dwPlatformId, DWORD(VER_PLATFORM_WIN32_NT));
    EXPECT_STREQ(ex.szCSDVersion, "Service Pack 3");
    EXPECT_EQ(ex.wServicePackMajor, 3);
    EXPECT_EQ(ex.wProductType, VER_NT_WORKSTATION);

    OSVERSIONINFO info {};
    // One byte short of the smaller structure, so the call has to refuse.
    info.dwOSVersionInfoSize = sizeof info - 1;
    EXPECT_FALSE(GetVersionEx(&info));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
}

TEST(PathsTest, ReportsWindows98WhileTheSwitchIsOn)
{
    win::SetVersionFamily9x(true);
    const DWORD version = GetVersion();
    OSVERSIONINFO info {};
    info.dwOSVersionInfoSize = sizeof info;
    const BOOL got = GetVersionEx(&info);
    // Switched off before the first check, so that a failing ASSERT cannot leave later tests with
    // the Windows 98 answers.
    win::SetVersionFamily9x(false);
    // The top bit marks the 9x family.
    EXPECT_NE(version & 0x80000000, 0u);
    EXPECT_EQ(LOBYTE(LOWORD(version)), 4);
    EXPECT_EQ(HIBYTE(LOWORD(version)), 10);
    ASSERT_TRUE(got);
    EXPECT_EQ(info.dwPlatformId, DWORD(VER_PLATFORM_WIN32_WINDOWS));
    EXPECT_EQ(info.dwMajorVersion, 4u);
    EXPECT_EQ(info.dwMinorVersion, 10u);
    // On the 9x family only the low word of this field is the build number, so the high word is
    // left out.
    EXPECT_EQ(LOWORD(info.dwBuildNumber), 2222);
    EXPECT_EQ(GetVersion() & 0x80000000, 0u); // switched back
}

} // namespace
