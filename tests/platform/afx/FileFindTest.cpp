/*
 * Runs CFileFind over a small folder that SetUp fills before each test, and checks which entries
 * match, in what order, and what the finder reports about the current one. List drives the search
 * loop and copies each entry, so tests can compare plain values after the finder is gone. The
 * other tests step a finder by hand to pin its state before the first FindNextFile, on the last
 * match, past the end and after Close, and the error code left by a failed FindFile.
 */
#include "afx/FileFind.h"
#include "support/Harness.h"
#include "support/WindowsPath.h"
#include "win/errors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using testsupport::Folders;
using testsupport::WindowsPath;
using testsupport::WriteProgramFile;

struct Found {
    std::string name;
    bool directory;
    bool dots;
};

// The framework's loop: FindNextFile before each file, FALSE for the last one, whose data is still valid.
std::vector<Found> List(const std::string& pattern)
{
    std::vector<Found> found;
    CFileFind finder;
    BOOL more = finder.FindFile(pattern.c_str());
    // With three matches the calls return TRUE, TRUE, FALSE, and three entries are still stored,
    // because the push follows the call that ends the loop.
    while (more) {
        more = finder.FindNextFile();
        found.push_back({ std::string(finder.GetFileName()), finder.IsDirectory() != FALSE, finder.IsDots() != FALSE });
    }
    return found;
}

std::vector<std::string> Names(const std::vector<Found>& found)
{
    std::vector<std::string> names;
    for (const Found& f : found)
        names.push_back(f.name);
    return names;
}

class FileFindTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteProgramFile("EDS/abcd.EDS", "12345");
        WriteProgramFile("EDS/B.eds", "1");
        WriteProgramFile("EDS/c.txt", "1");
        // A near miss: "*.eds" must not match a longer extension that merely starts the same way.
        WriteProgramFile("EDS/x.edsx", "1");
        // A folder whose name fits the pattern, to show that directories are reported along with
        // files.
        std::filesystem::create_directories(Folders().program + "/EDS/sub.eds");
    }
    std::string Eds(const std::string& rest) const { return Folders().program + "/EDS/" + rest; }
};

TEST_F(FileFindTest, LoopVisitsEveryMatchOnceInOrder)
{
    const std::vector<Found> all = List(Eds("*"));
    // The order ignores case: by byte value "B.eds" would come before "abcd.EDS", as 'B' is 66 and
    // 'a' is 97.
    EXPECT_EQ(Names(all), (std::vector<std::string> { ".", "..", "abcd.EDS", "B.eds", "c.txt", "sub.eds", "x.edsx" }));
    // Stops here on a wrong count, since the lines below index up to all[5].
    ASSERT_EQ(all.size(), 7u);
    EXPECT_TRUE(all[0].dots && all[1].dots && all[0].directory);
    EXPECT_TRUE(all[5].directory && !all[5].dots);
    EXPECT_FALSE(all[2].directory || all[2].dots);

    EXPECT_EQ(Names(List(Eds("*.eds"))), (std::vector<std::string> { "abcd.EDS", "B.eds", "sub.eds" }));
    // Neither the case nor the backslashes match the host's spelling, yet the result is the name
    // as it was written to disk.
    EXPECT_EQ(Names(List(WindowsPath(Folders().program) + "\\EDS\\ABCD.eds")),
        (std::vector<std::string> { "abcd.EDS" }));
}

TEST_F(FileFindTest, LastFileStaysCurrent)
{
    CFileFind finder;
    ASSERT_TRUE(finder.FindFile(Eds("*.EDS").c_str()));
    EXPECT_EQ(std::string(finder.GetFileName()), "") << "nothing is current before FindNextFile";
    EXPECT_FALSE(finder.IsDirectory());

    ASSERT_TRUE(finder.FindNextFile());
    // The search was given a path with forward slashes, but the finder is expected to answer in
    // Windows form.
    const std::string root = WindowsPath(Folders().program + "/EDS");
    EXPECT_EQ(std::string(finder.GetRoot()), root);
    EXPECT_EQ(std::string(finder.GetFilePath()), root + "\\abcd.EDS");
    EXPECT_EQ(std::string(finder.GetFileTitle()), "abcd");
    EXPECT_EQ(std::string(finder.GetFileURL()), "file://" + root + "\\abcd.EDS");
    EXPECT_EQ(finder.GetLength(), 5u);
    EXPECT_FALSE(finder.IsReadOnly() || finder.IsHidden());
    CTime written;
    ASSERT_TRUE(finder.GetLastWriteTime(written));
    EXPECT_GT(written.GetTime(), 0);
    FILETIME stamp {};
    ASSERT_TRUE(finder.GetLastWriteTime(&stamp));
    // FILETIME counts 100 ns steps from 1601, so a present-day time cannot fit in the low 32 bits
    // alone.
    EXPECT_NE(stamp.dwHighDateTime, 0u);

    ASSERT_TRUE(finder.FindNextFile());
    EXPECT_EQ(std::string(finder.GetFileName()), "B.eds");
    EXPECT_FALSE(finder.FindNextFile()) << "the last match";
    EXPECT_EQ(std::string(finder.GetFileName()), "sub.eds");
    EXPECT_TRUE(finder.IsDirectory());
    EXPECT_FALSE(finder.FindNextFile());
    EXPECT_EQ(std::string(finder.GetFileName()), "sub.eds") << "calls past the end keep the last file";

    finder.Close();
    EXPECT_EQ(std::string(finder.GetFileName()), "");
    EXPECT_FALSE(finder.FindNextFile());
}

TEST_F(FileFindTest, FailuresTellMissingFolderFromNoMatch)
{
    CFileFind finder;
    EXPECT_FALSE(finder.FindFile(Eds("*.ico").c_str()));
    // Read directly after the failed search, before another call can replace the thread's last
    // error.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(finder.FindNextFile());
    EXPECT_FALSE(finder.FindFile((Folders().program + "/NoFolder/*.*").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

} // namespace
