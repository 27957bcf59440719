// The reader's folder work: program folder, file counts, the installed-file test, line deletion, the box scope and
// the read cache staying invisible.
#include "devices/EdsErrorScope.h"
#include "devices/EdsReader.h"
#include "devices/DevicesTestSupport.h"
#include "support/MessageBoxScript.h"
#include "win/fileapi.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

using devicestest::HostBytes;
using devicestest::Install;
using devicestest::ProgramPath;
using testsupport::Folders;
using testsupport::MessageBoxScript;

namespace {

// The names come back in no fixed order, so the tests compare them only with a list of one name or
// with an empty list. The folder must exist: this iterator throws on a missing one, which means a
// test that expects no names still needs the folder itself.
std::vector<std::string> FolderNames(const std::string& relative)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Folders().program + "/" + relative))
        names.push_back(entry.path().filename().string());
    return names;
}

// Dates a file back to 2001, before the fixed test clock, so the reader trusts its stamp.
void AgeFile(const std::string& relative)
{
    // 24 * 365 * 25 is 219000 hours, or 25 years of 365 days, counted back from the host's real
    // clock and not from the fixed test clock.
    const auto when = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 25);
    std::filesystem::last_write_time(Folders().program + "/" + relative, when);
}

TEST(EdsReaderFolders, AppDirIsTheProgramFolder)
{
    CEdsReader reader;
    const CString dir = reader.GetAppDir();
    EXPECT_EQ(std::string(dir), devicestest::WindowsPath(Folders().program));
    // The folder comes without a closing backslash, so a caller adds one before a relative path,
    // as the ini lookup below does.
    EXPECT_NE(dir.Right(1), CString("\\"));
    Install("SYS/comcfg.ini", "[com type]\r\ncomType=1\r\n");
    EXPECT_EQ(std::string(reader.GetIniValue("[com type]", dir + "\\SYS\\comcfg.ini", "comType")), "1");
}

TEST(EdsReaderFolders, CountFilesCountsRegularFilesOnly)
{
    CEdsReader reader;
    // A folder that is not there counts as 0 files and is no error to report to the user.
    EXPECT_EQ(reader.CountFiles(ProgramPath("NOFOLDER").c_str(), "ico"), 0); // no box either
    Install("ICON/00017-1.ICO", "i");
    Install("ICON/99999.ICO", "i");
    Install("ICON/readme.txt", "t");
    // A directory and a FIFO both carry the wanted extension here, so only a test of the file type
    // can keep them out of the count.
    std::filesystem::create_directory(Folders().program + "/ICON/x.ico");
    ASSERT_EQ(mkfifo((Folders().program + "/ICON/fifo.ico").c_str(), 0644), 0);
    // 00017-1.ICO and 99999.ICO give 2. The next call shows that a leading dot and the case of the
    // extension make no difference.
    EXPECT_EQ(reader.CountFiles(ProgramPath("ICON").c_str(), "ico"), 2);
    EXPECT_EQ(reader.CountFiles(ProgramPath("ICON").c_str(), ".ICO"), 2);
    // An empty extension takes each regular file: the two icons and readme.txt make 3, with the
    // directory and the FIFO still left out.
    EXPECT_EQ(reader.CountFiles(ProgramPath("ICON").c_str(), ""), 3);
}

TEST(EdsReaderFolders, InstalledFilesMatchInAnyCaseAndSkipFifos)
{
    CEdsReader reader;
    EXPECT_FALSE(reader.IsEdsInstalled(""));
    Install("EDS/abcd.eds", "[Device]\r\n");
    EXPECT_TRUE(reader.IsEdsInstalled("ABCD.EDS"));
    // The whole name has to match: ABC.EDS is one letter short of the installed abcd.eds and must
    // not be found.
    EXPECT_FALSE(reader.IsEdsInstalled("ABC.EDS"));

    // A FIFO has to be passed over by the lookup and by the count alike, because opening one for
    // reading normally blocks until a writer appears.
    ASSERT_EQ(mkfifo((Folders().program + "/EDS/x.eds").c_str(), 0644), 0);
    EXPECT_FALSE(reader.IsEdsInstalled("x.eds"));
    EXPECT_EQ(reader.CountFiles(ProgramPath("EDS").c_str(), ".eds"), 1);
    // Opening the FIFO is refused at once instead of waiting for a writer.
    devicestest::ExpectFileError(61861, ProgramPath("EDS/x.eds"));
    // The box expected above is the only sign of the failure; the caller just gets an empty value.
    EXPECT_EQ(std::string(reader.GetDeviceValue(ProgramPath("EDS/x.eds").c_str(), "VendCode")), "");
}

// One deletion: the file's bytes before, the text that marks a line for removal, and the exact
// bytes expected afterwards.
struct DeleteCase {
    const char* name;
    std::string before;
    const char* text;
    std::string after;
};

TEST(EdsReaderDelete, KeepsTheOtherLinesWithCrLfEnds)
{
    // A rewrite ends each kept line with CR LF, even one that had a bare LF or no end at all:
    // "KEY2     00002\nlast" becomes "KEY2     00002\r\nlast\r\n". An empty text would be
    // contained in every line, so it must leave the file byte for byte as it was, LF included.
    // When all lines match, the file stays but becomes empty.
    const std::vector<DeleteCase> cases = {
        { "text on no line", "KEY1     00001\r\nKEY2     00002\nlast", "NONE", "KEY1     00001\r\nKEY2     00002\r\nlast\r\n" },
        { "text on every line", "aKEYb\r\nKEY\r\n", "KEY", "" },
        { "some lines", "A1\r\nB2\r\nA3\r\n", "A", "B2\r\n" },
        { "empty text", "KEY1\nKEY2", "", "KEY1\nKEY2" },
        { "case-sensitive", "key\r\nKEY\r\n", "KEY", "key\r\n" },
    };
    CEdsReader reader;
    for (const DeleteCase& c : cases) {
        // The same file is installed again for each case, so no case starts from the result of the
        // one before.
        const std::string path = Install("SYS/deviceicon.cfg", c.before);
        reader.DeleteLinesContaining(path.c_str(), c.text);
        EXPECT_EQ(HostBytes("SYS/deviceicon.cfg"), c.after) << c.name;
    }
    // After all the rewrites only the target is left in the folder, so no working copy was
    // forgotten.
    EXPECT_EQ(FolderNames("SYS"), std::vector<std::string> { "deviceicon.cfg" });
}

TEST(EdsReaderDelete, FailuresLeaveTheFileAndNoTemporaryFile)
{
    CEdsReader reader;
    devicestest::ExpectFileError(61858, ProgramPath("SYS/missing.cfg"));
    reader.DeleteLinesContaining(ProgramPath("SYS/missing.cfg").c_str(), "KEY");
    // Deleting from a missing file must not create it.
    EXPECT_TRUE(FolderNames("SYS").empty());

    const std::string bytes = "KEY1\r\nKEY2\r\n";
    const std::string path = Install("SYS/deviceicon.cfg", bytes);
    // With mode 0444 the file cannot be written. The mode is set back before the next step, so
    // that the failure there comes from the open handle and not from the file's permissions.
    ASSERT_EQ(chmod((Folders().program + "/SYS/deviceicon.cfg").c_str(), 0444), 0);
    devicestest::ExpectFileError(61861, path);
    reader.DeleteLinesContaining(path.c_str(), "KEY1");
    EXPECT_EQ(HostBytes("SYS/deviceicon.cfg"), bytes);
    ASSERT_EQ(chmod((Folders().program + "/SYS/deviceicon.cfg").c_str(), 0644), 0);

    // The rename over a file held open without delete sharing fails after the copy was written.
    const HANDLE held = CreateFile(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    // The box is matched only by the file name it contains, not by an error number as in the two
    // failures above.
    MessageBoxScript::ExpectContaining("deviceicon.cfg");
    reader.DeleteLinesContaining(path.c_str(), "KEY1");
    // The handle is closed before the checks, which then look at the file as the failed rename
    // left it.
    CloseHandle(held);
    EXPECT_EQ(HostBytes("SYS/deviceicon.cfg"), bytes);
    EXPECT_EQ(FolderNames("SYS"), std::vector<std::string> { "deviceicon.cfg" });
    // Three failures, three boxes: the missing file, the read-only file and the file held open.
    EXPECT_EQ(MessageBoxScript::Shown().size(), 3u);
}

TEST(EdsReaderDelete, ReadOnlyFolderGivesOneAccessDeniedBox)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "folder permissions do not bind the super-user";
    CEdsReader reader;
    const std::string bytes = "KEY1\r\nKEY2\r\n";
    const std::string path = Install("SYS/deviceicon.cfg", bytes);
    // Mode 0555 forbids new names in the folder while the file itself stays writable, so the
    // refusal comes from the folder alone.
    ASSERT_EQ(chmod((Folders().program + "/SYS").c_str(), 0555), 0);
    devicestest::ExpectFileError(61861, path);
    reader.DeleteLinesContaining(path.c_str(), "KEY1");
    // Write permission is given back before the checks; without it an ordinary user could not
    // remove the file from the folder later.
    chmod((Folders().program + "/SYS").c_str(), 0755);
    EXPECT_EQ(HostBytes("SYS/deviceicon.cfg"), bytes);
    EXPECT_EQ(FolderNames("SYS"), std::vector<std::string> { "deviceicon.cfg" });
}

TEST(EdsReaderScope, OneBoxPerFileAndCauseWhileOpen)
{
    CEdsReader reader;
    const std::string first = ProgramPath("EDS/first.eds");
    const std::string second = ProgramPath("EDS/second.eds");
    // Two boxes are scripted for all the reads in the scope below, one for each missing file.
    devicestest::ExpectFileError(61858, first);
    devicestest::ExpectFileError(61858, second);
    {
        CEdsErrorScope scope;
        for (int i = 0; i < 50; ++i)
            EXPECT_EQ(std::string(reader.GetDeviceValue(first.c_str(), "VendCode")), "");
        {
            // A nested scope does not start a fresh record: the file already reported by the outer
            // scope gives no second box, even when another keyword is asked for.
            CEdsErrorScope inner;
            EXPECT_EQ(std::string(reader.GetDeviceValue(first.c_str(), "ProdName")), "");
        }
        // The ini lookup and the device lookup share one record, so these two failures on the
        // second file give a single box.
        EXPECT_EQ(std::string(reader.GetIniValue("[File]", second.c_str(), "A")), "");
        EXPECT_EQ(std::string(reader.GetDeviceValue(second.c_str(), "VendCode")), "");
    }
    EXPECT_EQ(MessageBoxScript::Shown().size(), 2u);

    // Once the outer scope has closed, the same missing file is reported again, which takes the
    // total from 2 to 3.
    devicestest::ExpectFileError(61858, first);
    reader.GetDeviceValue(first.c_str(), "VendCode");
    EXPECT_EQ(MessageBoxScript::Shown().size(), 3u);
    {
        // A scope opened with TRUE shows nothing at all: five failed reads leave the total at 3.
        CEdsErrorScope silent(TRUE);
        for (int i = 0; i < 5; ++i)
            reader.GetDeviceValue(first.c_str(), "VendCode");
    }
    EXPECT_EQ(MessageBoxScript::Shown().size(), 3u);
}

TEST(EdsReaderCache, EveryCallSeesTheFileOnDiskNow)
{
    CEdsReader reader;
    const std::string path = Install("EDS/a.eds", "[Device]\r\nVendCode = 1;\r\n");
    EXPECT_EQ(std::string(reader.GetDeviceValue(path.c_str(), "VendCode")), "1");
    // Rewritten at once with the same size: the time stamp may not have moved.
    Install("EDS/a.eds", "[Device]\r\nVendCode = 2;\r\n");
    EXPECT_EQ(std::string(reader.GetDeviceValue(path.c_str(), "VendCode")), "2");

    // An old file is kept; a write gives it a new stamp.
    AgeFile("EDS/a.eds");
    // The first read after ageing may load the file and the second may answer from memory; the
    // caller must not notice a difference.
    EXPECT_EQ(std::string(reader.GetDeviceValue(path.c_str(), "VendCode")), "2");
    EXPECT_EQ(std::string(reader.GetDeviceValue(path.c_str(), "VendCode")), "2");
    // "3" is as long as "2", so the size cannot reveal this write; only the new time stamp can.
    Install("EDS/a.eds", "[Device]\r\nVendCode = 3;\r\n");
    EXPECT_EQ(std::string(reader.GetDeviceValue(path.c_str(), "VendCode")), "3");

    // Entries remembered with an old file go with it.
    const std::string enums = Install("EDS/e.eds", "Param1 = 0;\r\nParam1 = \"Off\", \"On\";\r\n");
    AgeFile("EDS/e.eds");
    // Field numbers start at 0: "Off" is field 0 and "On" is field 1 of the second Param1 line.
    EXPECT_EQ(std::string(reader.GetEntryField(enums.c_str(), "Param1", 1)), "On");
    EXPECT_EQ(std::string(reader.GetEntryField(enums.c_str(), "Param1", 1)), "On");
    Install("EDS/e.eds", "Param1 = 0;\r\nParam1 = \"Off\", \"Up\";\r\n");
    EXPECT_EQ(std::string(reader.GetEntryField(enums.c_str(), "Param1", 1)), "Up");

    // The reader's own rewrite and a removal.
    const std::string table = Install("SYS/t.cfg", "[Device]\r\nVendCode = 4;\r\nX\r\n");
    // The table is aged and read first, so that the reader's own rewrite has a remembered copy to
    // invalidate.
    AgeFile("SYS/t.cfg");
    EXPECT_EQ(std::string(reader.GetDeviceValue(table.c_str(), "VendCode")), "4");
    reader.DeleteLinesContaining(table.c_str(), "VendCode");
    EXPECT_EQ(std::string(reader.GetDeviceValue(table.c_str(), "VendCode")), "");
    std::filesystem::remove(Folders().program + "/EDS/a.eds");
    // A remembered copy must not hide that the file has gone: the read reports it as not found and
    // gives an empty value.
    devicestest::ExpectFileError(61858, path);
    EXPECT_EQ(std::string(reader.GetDeviceValue(path.c_str(), "VendCode")), "");
}

// One user action (an open scope) looks at a settled file on disk once: its later calls use what the first found,
// unless the reader itself rewrote the file. A file too new to trust is looked at on every call, and the next action
// sees the disk again.
TEST(EdsReaderCache, AUserActionLooksAtASettledFileOnce)
{
    CEdsReader reader;
    const std::string path = Install("EDS/s.eds", "[Device]\r\nVendCode = 1;\r\nX = 0;\r\n");
    AgeFile("EDS/s.eds");
    const std::string fresh = Install("EDS/f.eds", "[Device]\r\nVendCode = 5;\r\n");
    {
        CEdsErrorScope action;
        EXPECT_EQ(std::string(reader.GetDeviceValue(path.c_str(), "VendCode")), "1");
        EXPECT_EQ(std::string(reader.GetDeviceValue(fresh.c_str(), "VendCode")), "5");
        // The new content differs in size as well as in value, yet the open action goes on
        // answering 1 for the settled file. Ageing it again keeps it a settled file for the read
        // after the scope.
        Install("EDS/s.eds", "[Device]\r\nVendCode = 22;\r\n");
        AgeFile("EDS/s.eds");
        Install("EDS/f.eds", "[Device]\r\nVendCode = 6;\r\n");
        EXPECT_EQ(std::string(reader.GetDeviceValue(path.c_str(), "VendCode")), "1");
        EXPECT_EQ(std::string(reader.GetDeviceValue(fresh.c_str(), "VendCode")), "6");
    }
    EXPECT_EQ(std::string(reader.GetDeviceValue(path.c_str(), "VendCode")), "22");

    // This second action lasts to the end of the test, so the empty value below can only come from
    // the reader dropping its copy after its own rewrite.
    CEdsErrorScope action;
    EXPECT_EQ(std::string(reader.GetDeviceValue(path.c_str(), "VendCode")), "22");
    reader.DeleteLinesContaining(path.c_str(), "VendCode");
    EXPECT_EQ(std::string(reader.GetDeviceValue(path.c_str(), "VendCode")), "");
}

// Within one action the reader gives an entry's fields from what it worked out at the first call, going from file to
// file, and drops them when it rewrites the file itself.
TEST(EdsReaderCache, AnActionsEntriesFollowTheReadersRewrite)
{
    CEdsReader reader;
    const std::string path = Install("EDS/g.eds",
        "Param1 = 0;\r\nParam1 = \"Off\", \"On\";\r\nParam2 = 0;\r\nParam2 = \"Low\", \"High\";\r\n");
    AgeFile("EDS/g.eds");
    const std::string other = Install("EDS/h.eds", "Param1 = 0;\r\nParam1 = \"No\", \"Yes\";\r\n");
    AgeFile("EDS/h.eds");
    const auto field = [&](const std::string& file, const char* keyword, int index) {
        return std::string(reader.GetEntryField(file.c_str(), keyword, index));
    };
    CEdsErrorScope action;
    // The reads go from one file to the other and back, so an answer remembered by keyword alone
    // would mix up "On" and "Yes".
    EXPECT_EQ(field(path, "Param1", 1), "On");
    EXPECT_EQ(field(other, "Param1", 1), "Yes");
    EXPECT_EQ(field(path, "Param1", 1), "On");
    EXPECT_EQ(field(path, "Param2", 1), "High");
    EXPECT_EQ(field(path, "Param1", 0), "Off");
    // The text includes the quotes, so only the line with the list goes; "Param1 = 0;" stays in
    // the file.
    reader.DeleteLinesContaining(path.c_str(), "\"On\"");
    // The "Param1 = 0;" line that is left does not make an entry by itself, so the entry and its
    // fields are empty while Param2 still reads "High".
    EXPECT_EQ(std::string(reader.GetEntry(path.c_str(), "Param1")), "");
    EXPECT_EQ(field(path, "Param1", 1), "");
    EXPECT_EQ(field(path, "Param2", 1), "High");
    EXPECT_EQ(field(other, "Param1", 1), "Yes");
}

} // namespace
