/*
 * Tests CFile, CStdioFile and CFileException against real files in the test's program folder. A
 * parameterised suite takes each failing open through the returned cause, the message text, the
 * box shown to the user and the throwing constructor. The plain tests then cover share modes,
 * permissions, creation, reading and seeking, status, renaming and removal, and the mapping from
 * system error numbers to causes. Names are mostly passed in host form, while the paths read back
 * from a file or its status are expected in Windows form.
 */
#include "afx/File.h"
#include "afx/StdioFile.h"
#include "support/Harness.h"
#include "support/MessageBoxScript.h"
#include "support/WindowsPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testsupport::Folders;
using testsupport::MessageBoxScript;
using testsupport::WindowsPath;
using testsupport::WriteProgramFile;

// Replaces the first "%1" only and returns a text without one unchanged. "%1 was not found." with
// the name a.ini becomes "a.ini was not found."
std::string Replace1(std::string text, const std::string& name)
{
    const size_t at = text.find("%1");
    return at == std::string::npos ? text : text.replace(at, 2, name);
}

struct OpenErrorCase {
    const char* label;
    // A callable instead of a string because the table is built before the tests run, while the
    // path is worked out inside the test body.
    std::function<std::string()> target; // prepares the case and returns the name to open
    UINT flags;
    int cause;
    UINT messageId;
    const char* text;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the label for a
// parameter, where it would otherwise dump the bytes of the struct.
void PrintTo(const OpenErrorCase& c, std::ostream* os) { *os << c.label; }

class OpenErrors : public ::testing::TestWithParam<OpenErrorCase> { };

TEST_P(OpenErrors, GiveCauseNameAndFrameworkBox)
{
    const OpenErrorCase& c = GetParam();
    const std::string name = c.target();
    // Taken before the open because the cases differ: the FolderAsFile target already exists, the
    // missing ones do not. Comparing with this state proves for both that a failed open left the
    // disk as it was.
    const bool existed = std::filesystem::exists(name);

    CFile file;
    CFileException error;
    EXPECT_FALSE(file.Open(name.c_str(), c.flags, &error));
    EXPECT_EQ(file.m_hFile, CFile::hFileNull);
    EXPECT_EQ(error.m_cause, c.cause) << "os error " << error.m_lOsError;
    EXPECT_EQ(std::string(error.m_strFileName), name);
    EXPECT_EQ(std::filesystem::exists(name), existed) << "a failed open created " << name;

    // The text reaches the user as the framework's box, naming the file as the caller gave it.
    const std::string text = Replace1(c.text, name);
    char buffer[1024];
    UINT help = 0;
    ASSERT_TRUE(error.GetErrorMessage(buffer, sizeof buffer, &help));
    EXPECT_EQ(std::string(buffer), text);
    EXPECT_EQ(help, c.messageId);
    // The expected text is registered before ReportError raises the box; what was shown can be
    // read only afterwards.
    MessageBoxScript::ExpectText(text);
    error.ReportError();
    const auto shown = MessageBoxScript::Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].helpId, c.messageId);
    EXPECT_EQ(shown[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));

    // The throwing constructor and the text-mode file fail the same way.
    try {
        // A constructor has no return value to report failure with, so the same cause and name
        // must arrive in the exception.
        CStdioFile thrown(name.c_str(), c.flags | CFile::typeText);
        ADD_FAILURE() << "no exception";
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, c.cause);
        EXPECT_EQ(std::string(e->m_strFileName), name);
        // The exception is caught as a pointer, so the handler that ends its journey has to
        // release it with Delete.
        e->Delete();
    }
}

std::string ProgramPath(const std::string& relative) { return Folders().program + "/" + relative; }

// A missing file and a missing folder must stay apart, as they give different causes and texts.
// The last two cases ask for write access without modeCreate, so the absent file has to remain an
// error instead of being made.
INSTANTIATE_TEST_SUITE_P(File, OpenErrors,
    ::testing::Values(
        OpenErrorCase { "MissingFile", [] { return ProgramPath("SYS/missing.ini"); }, CFile::modeRead,
            CFileException::fileNotFound, 61858, "%1 was not found." },
        OpenErrorCase { "MissingFileWindowsPath", [] { return WindowsPath(ProgramPath("SYS/missing.ini")); },
            CFile::modeRead | CFile::shareDenyWrite, CFileException::fileNotFound, 61858, "%1 was not found." },
        OpenErrorCase { "MissingFolder", [] { return ProgramPath("NoSuchFolder/a.ini"); }, CFile::modeRead,
            CFileException::badPath, 61859, "The folder of %1 does not exist, or the path is not valid." },
        OpenErrorCase { "FolderAsFile", [] { return ProgramPath("SYS"); }, CFile::modeRead,
            CFileException::accessDenied, 61861, "Access to %1 was denied." },
        OpenErrorCase { "WriteOnlyNeverCreates", [] { return ProgramPath("SYS/new.ini"); }, CFile::modeWrite,
            CFileException::fileNotFound, 61858, "%1 was not found." },
        OpenErrorCase { "ReadWriteNeverCreates", [] { return ProgramPath("SYS/new.ini"); },
            CFile::modeReadWrite | CFile::shareDenyNone, CFileException::fileNotFound, 61858, "%1 was not found." }),
    [](const auto& info) { return std::string(info.param.label); });

TEST(File, ShareModesAreEnforcedInsideTheProcess)
{
    const std::string name = WriteProgramFile("SYS/shared.ini", "x");
    struct Case {
        UINT first;
        UINT second;
        bool opens;
    };
    // The outcome depends on both opens. Two readers that each deny writing get along, but a
    // writer is refused while the first open denies writing, even though the writer itself denies
    // nothing. The shareCompat row expects the same refusal as the shareExclusive one.
    const Case cases[] = {
        { CFile::modeRead | CFile::shareExclusive, CFile::modeRead | CFile::shareDenyNone, false },
        { CFile::modeRead | CFile::shareCompat, CFile::modeRead | CFile::shareDenyNone, false },
        { CFile::modeRead | CFile::shareDenyWrite, CFile::modeRead | CFile::shareDenyWrite, true },
        { CFile::modeRead | CFile::shareDenyWrite, CFile::modeWrite | CFile::shareDenyNone, false },
        { CFile::modeRead | CFile::shareDenyNone, CFile::modeReadWrite | CFile::shareDenyNone, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.first << " then " << c.second);
        CFile first;
        ASSERT_TRUE(first.Open(name.c_str(), c.first));
        // Opened while first is still open; both are destroyed at the end of each pass, so no case
        // affects the next.
        CFile second;
        CFileException error;
        EXPECT_EQ(second.Open(name.c_str(), c.second, &error), c.opens ? TRUE : FALSE);
        if (!c.opens) {
            EXPECT_EQ(error.m_cause, CFileException::sharingViolation);
            EXPECT_EQ(std::string(error.GetErrorText()),
                name + " could not be opened because it is already open elsewhere.");
            EXPECT_EQ(error.GetMessageId(), 61867u);
        }
    }
    // Closed files no longer hold their share mode.
    CFile again;
    // Asks for exclusive access, which would be refused if an open from the loop still counted.
    EXPECT_TRUE(again.Open(name.c_str(), CFile::modeWrite | CFile::shareExclusive));
}

TEST(File, UnreadableFileIsAccessDenied)
{
    const std::string name = WriteProgramFile("SYS/secret.ini", "x");
    ASSERT_EQ(chmod(name.c_str(), 0), 0);
    // An ordinary user is refused by the file mode directly, so the check can run in this process.
    if (geteuid() != 0) {
        CFile file;
        CFileException error;
        EXPECT_FALSE(file.Open(name.c_str(), CFile::modeRead, &error));
        EXPECT_EQ(error.m_cause, CFileException::accessDenied);
        return;
    }
    // Root reads anything: the open is tried by a child that has given up root.
    for (const std::string& folder : { Folders().root, Folders().program, Folders().program + "/SYS" })
        chmod(folder.c_str(), 0755);
    // The folders were set to 0755 just before so that the unprivileged child can reach the file.
    // A refusal then comes from the mode of the file and not from a folder on the way.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first, because after setuid the process no longer has the right to change
        // it. Exit code 100 marks a failure to drop root.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(100);
        CFile file;
        CFileException error;
        // The exit status carries the result to the parent: 101 if the open succeeded, otherwise
        // the cause. _exit skips the exit handlers and stream flushing inherited from the test
        // process.
        _exit(file.Open(name.c_str(), CFile::modeRead, &error) ? 101 : error.m_cause);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // WEXITSTATUS has a meaning only for a child that exited normally, so a child killed by a
    // signal must stop the test here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), CFileException::accessDenied);
}

TEST(File, CreateTruncatesUnlessNoTruncate)
{
    const std::string name = WriteProgramFile("SYS/a.bin", "hello");
    {
        CFile file(name.c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite);
        // The old five bytes survive, and the position is at the start, not at the end as for
        // appending.
        EXPECT_EQ(file.GetLength(), 5u);
        EXPECT_EQ(file.GetPosition(), 0u);
    }
    {
        CFile file(name.c_str(), CFile::modeCreate | CFile::modeWrite);
        EXPECT_EQ(file.GetLength(), 0u);
    }
    const std::string created = ProgramPath("SYS/created.bin");
    CFile file(created.c_str(), CFile::modeCreate | CFile::modeWrite);
    EXPECT_TRUE(std::filesystem::exists(created));
}

TEST(File, ReadWriteSeekAndLength)
{
    const std::string name = ProgramPath("SYS/data.bin");
    CFile file(name.c_str(), CFile::modeCreate | CFile::modeReadWrite);
    file.Write("0123456789", 10);
    EXPECT_EQ(file.GetPosition(), 10u);
    EXPECT_EQ(file.GetLength(), 10u);
    // Four back from a length of 10 gives position 6, so the next read starts at the digit 6.
    EXPECT_EQ(file.Seek(-4, CFile::end), 6);
    char buffer[16] = {};
    // Asks for 16 bytes with 4 left: a short count is a normal result, not an exception. The
    // zeroed buffer keeps the four bytes terminated for the string comparison.
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 4u);
    EXPECT_STREQ(buffer, "6789");
    EXPECT_EQ(file.Read(buffer, sizeof buffer), 0u);
    file.SeekToBegin();
    EXPECT_EQ(file.Read(buffer, 3), 3u);
    // The read of 3 bytes left the position at 3, and 2 further on is 5.
    EXPECT_EQ(file.Seek(2, CFile::current), 5);
    // Cuts the file below the current position of 5, so the following SeekToEnd has to move back
    // to 4.
    file.SetLength(4);
    EXPECT_EQ(file.GetLength(), 4u);
    EXPECT_EQ(file.SeekToEnd(), 4u);
    file.LockRange(0, 2);
    file.UnlockRange(0, 2);
    file.Flush();

    EXPECT_EQ(std::string(file.GetFileName()), "data.bin");
    EXPECT_EQ(std::string(file.GetFileTitle()), "data");
    EXPECT_EQ(std::string(file.GetFilePath()), WindowsPath(name));

    try {
        file.Seek(-1, CFile::begin);
        ADD_FAILURE() << "a negative position was accepted";
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::badSeek);
        e->Delete();
    }
    file.Close();
    EXPECT_EQ(file.m_hFile, CFile::hFileNull);
    // Read from the host side after Close, so buffered data cannot hide a difference. SetLength(4)
    // left only the first four digits.
    EXPECT_EQ(testsupport::ReadHostFile(name), "0123");
}

TEST(File, StatusRenameAndRemove)
{
    const std::string name = WriteProgramFile("SYS/status.ini", "12345");
    CFileStatus status;
    ASSERT_TRUE(CFile::GetStatus(name.c_str(), status));
    EXPECT_EQ(status.m_size, 5);
    EXPECT_EQ(status.m_attribute & CFile::directory, 0);
    EXPECT_EQ(std::string(status.m_szFullName), WindowsPath(name));
    EXPECT_GT(status.m_mtime.GetTime(), 0);
    EXPECT_FALSE(CFile::GetStatus(ProgramPath("SYS/none.ini").c_str(), status));

    {
        // This overload of GetStatus asks an open file. The block closes it again before the
        // rename below.
        CFile file(name.c_str(), CFile::modeRead | CFile::shareDenyNone);
        CFileStatus open;
        ASSERT_TRUE(file.GetStatus(open));
        EXPECT_EQ(open.m_size, 5);
        EXPECT_EQ(std::string(open.m_szFullName), WindowsPath(name));
    }

    const std::string renamed = ProgramPath("SYS/renamed.ini");
    CFile::Rename(name.c_str(), renamed.c_str());
    EXPECT_FALSE(std::filesystem::exists(name));
    CFile::Remove(renamed.c_str());
    EXPECT_FALSE(std::filesystem::exists(renamed));
    try {
        // The file is already gone, so the second removal must throw, with the name as the caller
        // passed it.
        CFile::Remove(renamed.c_str());
        ADD_FAILURE() << "removing a missing file succeeded";
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
        EXPECT_EQ(std::string(e->m_strFileName), renamed);
        e->Delete();
    }
}

TEST(FileException, CausesOfSystemErrors)
{
    // Pairs of a Windows error number and its expected cause. 0 means no error, and 9999 stands
    // for a number without a cause of its own, which falls back to genericException.
    const std::pair<LONG, int> cases[] = {
        { 2, CFileException::fileNotFound }, { 3, CFileException::badPath },
        { 4, CFileException::tooManyOpenFiles }, { 5, CFileException::accessDenied },
        { 32, CFileException::sharingViolation }, { 33, CFileException::lockViolation },
        { 38, CFileException::endOfFile }, { 112, CFileException::diskFull }, { 131, CFileException::badSeek },
        { 0, CFileException::none }, { 9999, CFileException::genericException },
    };
    for (const auto& [osError, cause] : cases)
        EXPECT_EQ(CFileException::OsErrorToException(osError), cause) << osError;

    try {
        CFileException::ThrowOsError(0, "x");
    } catch (CFileException* e) {
        EXPECT_EQ(e->m_cause, CFileException::genericException) << "a failure must never read as success";
        e->Delete();
    }
    // Without a name the text still reads as a sentence.
    CFileException unnamed(CFileException::diskFull);
    EXPECT_EQ(std::string(unnamed.GetErrorText()), "an unnamed file could not be written because the disk is full.");
    // Room for five characters and the terminator: the text is cut to "an un", and the call still
    // reports success.
    char tiny[6];
    EXPECT_TRUE(unnamed.GetErrorMessage(tiny, sizeof tiny));
    EXPECT_STREQ(tiny, "an un");
}

} // namespace
