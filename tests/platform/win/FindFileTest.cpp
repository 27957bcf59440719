/*
 * Checks the Windows-style file search (FindFirstFile, FindNextFile, FindClose) against real
 * entries in a host folder. The fixture fills an EDS folder through host paths, and the tests then
 * search it through the Windows form of the same path. Tests that need only names or the failure
 * code go through List, which runs a whole search and closes it. Those that look at entry data, or
 * change the folder mid-search, hold the handle themselves. The drive root test needs no EDS
 * folder, so it stands outside the fixture.
 */
#include "support/Harness.h"
#include "win/errors.h"
#include "win/fileapi.h"
#include "win/hostfs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using testsupport::Folders;
using testsupport::WriteProgramFile;

namespace {

std::string Win(const std::string& hostPath) { return win::hostfs::ToWindowsPath(hostPath); }

// The names a search yields, in order; the last error when it yields none.
std::vector<std::string> List(const std::string& pattern, DWORD* error = nullptr)
{
    std::vector<std::string> names;
    WIN32_FIND_DATA data;
    const HANDLE search = FindFirstFile(pattern.c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) {
        // Written only when the search fails to start; after a successful search the caller's
        // variable keeps its old value.
        if (error)
            *error = GetLastError();
        return names;
    }
    // FindFirstFile has already filled data with the first entry, so the name is stored before
    // FindNextFile overwrites it.
    do
        names.emplace_back(data.cFileName);
    while (FindNextFile(search, &data));
    // Read before FindClose, which could replace the last error. It tells a normal end from a
    // search that broke off.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_MORE_FILES));
    EXPECT_TRUE(FindClose(search));
    return names;
}

using Names = std::vector<std::string>;

// An EDS folder holding regular files in mixed case, a subfolder, and the kinds of entries a listing leaves out.
class FindFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Each file's content is its own name, so Z.txt is 5 bytes long, the size DataOfEachEntry
        // expects.
        for (const char* name : { "b.eds", "A.EDS", "abcd.EDS", "x.edsx", "icon.ico", "Z.txt", "_under", "noext" })
            WriteProgramFile(std::string("EDS/") + name, name);
        // create_directory makes only the last part of the path, so EDS must exist by now.
        fs::create_directory(eds + "/sub");
        mkfifo((eds + "/pipe.eds").c_str(), 0600);
        // A link with no target is left out of listings, while link.eds, whose target exists, is
        // listed like a file.
        fs::create_symlink(eds + "/missing", eds + "/dead.eds");
        fs::create_symlink(eds + "/b.eds", eds + "/link.eds");
        MakeSocket(eds + "/sock.eds");
    }

    void TearDown() override
    {
        if (socketFd >= 0)
            close(socketFd);
    }

    void MakeSocket(const std::string& path)
    {
        // Kept in the member before any assertion can return early, so TearDown closes it even
        // when bind fails.
        socketFd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        // Strictly less, so that a zero byte from the initialiser remains after the path; copy
        // adds no terminator.
        ASSERT_LT(path.size(), sizeof address.sun_path);
        path.copy(address.sun_path, path.size());
        // bind is what creates the socket's entry in the folder.
        ASSERT_EQ(bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    }

    const std::string eds = Folders().program + "/EDS";
    // Ends in a backslash so that a pattern can be appended directly; base alone is therefore a
    // search with an empty pattern.
    const std::string base = Win(Folders().program + "/EDS") + "\\";
    int socketFd = -1;
};

struct PatternCase {
    std::string pattern;
    Names expected;
};

TEST_F(FindFileTest, PatternsAndOrder)
{
    // Order ignores case as if names were upper-cased: "_" (0x5F) follows "Z" (0x5A), whereas
    // lower-casing would put _under ahead of the letters. "*.*" and "noext.*" also match names
    // without a dot, and "?" takes exactly one character, so "?.eds" skips abcd.EDS.
    const std::vector<PatternCase> cases = {
        { "*", { ".", "..", "A.EDS", "abcd.EDS", "b.eds", "icon.ico", "link.eds", "noext", "sub", "x.edsx", "Z.txt",
                   "_under" } },
        { "*.eds", { "A.EDS", "abcd.EDS", "b.eds", "link.eds" } },
        { "*.EDS", { "A.EDS", "abcd.EDS", "b.eds", "link.eds" } },
        { "*ico", { "icon.ico" } },
        { "?.eds", { "A.EDS", "b.eds" } },
        { "a*", { "A.EDS", "abcd.EDS" } },
        { "ABCD.eds", { "abcd.EDS" } },
        { "*.*", { ".", "..", "A.EDS", "abcd.EDS", "b.eds", "icon.ico", "link.eds", "noext", "sub", "x.edsx",
                     "Z.txt", "_under" } },
        { "noext.*", { "noext" } },
        { "*.edsx", { "x.edsx" } },
        { "SUB", { "sub" } },
    };
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(List(base + c.pattern), c.expected);
    }
}

TEST_F(FindFileTest, ErrorsTellMissingFolderFromNoMatch)
{
    DWORD error = 0;
    EXPECT_TRUE(List(base + "*.xyz", &error).empty());
    EXPECT_EQ(error, DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(List(base + "pipe.eds", &error).empty()) << "a FIFO is not listed";
    EXPECT_EQ(error, DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(List(base + "NONE\\*.eds", &error).empty());
    EXPECT_EQ(error, DWORD(ERROR_PATH_NOT_FOUND));
    EXPECT_TRUE(List(base + "b.eds\\*", &error).empty()) << "a file is no folder";
    EXPECT_EQ(error, DWORD(ERROR_PATH_NOT_FOUND));
    EXPECT_TRUE(List(base, &error).empty()) << "an empty pattern matches nothing";
    EXPECT_EQ(error, DWORD(ERROR_FILE_NOT_FOUND));
    // Wildcards are allowed only in the last part; "s*b" is rejected as a name although it would
    // match sub.
    EXPECT_TRUE(List(base + "s*b\\*", &error).empty());
    EXPECT_EQ(error, DWORD(ERROR_INVALID_NAME));
    EXPECT_TRUE(List("D:\\*", &error).empty());
    EXPECT_EQ(error, DWORD(ERROR_PATH_NOT_FOUND));
}

TEST_F(FindFileTest, FolderPartIsResolvedCaseInsensitively)
{
    EXPECT_EQ(List(Win(Folders().program) + "\\eds\\ABCD.eds"), Names { "abcd.EDS" });
    // Relative patterns resolve against the current directory, so it is set before each such
    // search.
    ASSERT_TRUE(SetCurrentDirectory(Win(Folders().program).c_str()));
    EXPECT_EQ(List("Eds\\*.ico"), Names { "icon.ico" });
    ASSERT_TRUE(SetCurrentDirectory(base.c_str()));
    EXPECT_EQ(List("*.ico"), Names { "icon.ico" });
}

TEST_F(FindFileTest, DataOfEachEntry)
{
    // With all three write bits gone, the entry must report the read-only attribute.
    fs::permissions(eds + "/Z.txt", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
        fs::perm_options::remove);
    WIN32_FIND_DATA data;
    HANDLE search = FindFirstFile((base + "z.TXT").c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    // The name comes back as stored on disk, not as spelled in the pattern z.TXT.
    EXPECT_STREQ(data.cFileName, "Z.txt");
    EXPECT_STREQ(data.cAlternateFileName, "");
    EXPECT_EQ(data.nFileSizeLow, 5u);
    EXPECT_EQ(data.nFileSizeHigh, 0u);
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
    WIN32_FILE_ATTRIBUTE_DATA attributes;
    // The write time differs from run to run, so it is compared with what a second call reports
    // for the same file.
    ASSERT_TRUE(GetFileAttributesEx((base + "Z.txt").c_str(), GetFileExInfoStandard, &attributes));
    EXPECT_EQ(data.ftLastWriteTime.dwLowDateTime, attributes.ftLastWriteTime.dwLowDateTime);
    EXPECT_EQ(data.ftLastWriteTime.dwHighDateTime, attributes.ftLastWriteTime.dwHighDateTime);
    // The last entry's data stays readable after FindNextFile reports the end.
    EXPECT_FALSE(FindNextFile(search, &data));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_MORE_FILES));
    // Reaching the end does not close the handle: the first FindClose succeeds, and only after it
    // is the handle invalid.
    EXPECT_TRUE(FindClose(search));
    EXPECT_FALSE(FindClose(search));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(FindNextFile(search, &data));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));

    // Without a trailing "\\*", the search yields the folder's own entry, not its contents.
    search = FindFirstFile((base + "sub").c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(data.nFileSizeLow, 0u);
    FindClose(search);
}

TEST_F(FindFileTest, ListingIsASnapshot)
{
    WIN32_FIND_DATA data;
    const HANDLE search = FindFirstFile((base + "*.eds").c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    // A.EDS has already been returned. The removed b.eds must still appear, and the new aa.eds,
    // which would sort between A.EDS and abcd.EDS, must not.
    fs::remove(eds + "/b.eds");
    WriteProgramFile("EDS/aa.eds", "new");
    Names rest;
    while (FindNextFile(search, &data))
        rest.emplace_back(data.cFileName);
    EXPECT_EQ(rest, (Names { "abcd.EDS", "b.eds", "link.eds" }));
    FindClose(search);
}

TEST(FindFileRootTest, DriveRootsHaveNoDotEntries)
{
    const std::string driveC = Folders().home + "/drive_c";
    fs::create_directories(driveC + "/Users");
    const Names c = List("C:\\*");
    EXPECT_EQ(c, Names { "Users" });
    const Names z = List("Z:\\*");
    // Stops here on an empty list, since front() below needs an element. The contents of Z: depend
    // on the host, so only single names are checked.
    ASSERT_FALSE(z.empty());
    EXPECT_NE(z.front(), ".");
    EXPECT_NE(std::find(z.begin(), z.end(), "tmp"), z.end());
    // Below the root the dot entries return, even in an empty folder.
    EXPECT_EQ(List("C:\\Users\\*"), (Names { ".", ".." }));
}

} // namespace
