/*
 * Drives the Windows file calls against real files in the program folder and checks each outcome
 * from both sides: the result and last error that a Windows caller sees, and the host file as the
 * standard library or ReadHostFile finds it. ProgramPath turns a relative name into the Windows
 * path for the calls, while Folders().program gives the host path for the checks. Many cases spell
 * a name in another case, since the look-up ignores case even where the host does not. The last
 * error must be read before another call can change it.
 */
#include "support/Harness.h"
#include "support/WriteGuard.h"
#include "win/errors.h"
#include "win/fileapi.h"
#include "win/fileinternal.h"
#include "win/handles.h"
#include "win/hostfs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;
using testsupport::Folders;
using testsupport::ReadHostFile;
using testsupport::WriteProgramFile;

namespace {

std::string Win(const std::string& hostPath) { return win::hostfs::ToWindowsPath(hostPath); }
// Takes forward slashes, as on the host, and leaves the letter case as written, so a test can pass
// a spelling that differs from the file's.
std::string ProgramPath(const std::string& relative) { return Win(Folders().program + "/" + relative); }

// Leaves out the security attributes and the template file, which none of these tests need. It
// does not check the result, as many callers expect INVALID_HANDLE_VALUE.
HANDLE Open(const std::string& path, DWORD access, DWORD share, DWORD disposition,
    DWORD flags = FILE_ATTRIBUTE_NORMAL)
{
    return CreateFile(path.c_str(), access, share, nullptr, disposition, flags, nullptr);
}

// A caller may say that it names files in their own case (FILE_FLAG_POSIX_SEMANTICS): that changes what an open
// costs, never what it gives.
const DWORD kOpenFlags[] = { FILE_ATTRIBUTE_NORMAL, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_POSIX_SEMANTICS };

// Reads once from the current position, at most 4096 bytes, and moves the file pointer past them.
// At the end of the file ReadFile succeeds with a count of 0, which gives an empty string.
std::string ReadAll(HANDLE file)
{
    std::string bytes(4096, '\0');
    DWORD read = 0;
    EXPECT_TRUE(ReadFile(file, bytes.data(), DWORD(bytes.size()), &read, nullptr));
    bytes.resize(read);
    return bytes;
}

// No file of the copy's temporary kind is left beside it.
bool NoTemporaries(const std::string& folder)
{
    // Looks only at the direct entries of the folder, not into its subfolders, and matches the
    // mark anywhere in the name.
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(".tmp-") != std::string::npos)
            return false;
    return true;
}

// One open and the last error it must leave; whether a handle is expected is worked out from the
// error alone.
struct OpenCase {
    const char* what;
    std::string path;
    DWORD access;
    DWORD disposition;
    DWORD error; // the last error after the call; ERROR_SUCCESS and ERROR_ALREADY_EXISTS succeed
};

TEST(FilesTest, OpenResultsAndErrors)
{
    WriteProgramFile("SYS/comcfg.ini", "[a]\r\n");
    WriteProgramFile("SYS/locked.ini", "ro");
    chmod((Folders().program + "/SYS/locked.ini").c_str(), 0444);
    // A plain open of a FIFO for reading waits until a writer comes, so the case that uses it also
    // shows that the refusal does not block.
    mkfifo((Folders().program + "/SYS/pipe").c_str(), 0600);
    // The cases share their files and run in this order. Those that must fail may not change
    // comcfg.ini, because later cases and the check after the loop read it again.
    const std::vector<OpenCase> cases = {
        { "existing", ProgramPath("SYS/comcfg.ini"), GENERIC_READ, OPEN_EXISTING, ERROR_SUCCESS },
        { "other case", ProgramPath("sys/COMCFG.INI"), GENERIC_READ, OPEN_EXISTING, ERROR_SUCCESS },
        { "missing file", ProgramPath("SYS/none.ini"), GENERIC_READ, OPEN_EXISTING, ERROR_FILE_NOT_FOUND },
        { "missing folder", ProgramPath("NONE/x.ini"), GENERIC_READ, OPEN_EXISTING, ERROR_PATH_NOT_FOUND },
        { "create in missing folder", ProgramPath("NONE/x.ini"), GENERIC_WRITE, CREATE_ALWAYS,
            ERROR_PATH_NOT_FOUND },
        { "folder as file", ProgramPath("SYS"), GENERIC_READ, OPEN_EXISTING, ERROR_ACCESS_DENIED },
        { "FIFO", ProgramPath("SYS/pipe"), GENERIC_READ, OPEN_EXISTING, ERROR_ACCESS_DENIED },
        { "read-only for writing", ProgramPath("SYS/locked.ini"), GENERIC_WRITE, OPEN_EXISTING,
            ERROR_ACCESS_DENIED },
        { "write never creates", ProgramPath("SYS/new.ini"), GENERIC_WRITE, OPEN_EXISTING, ERROR_FILE_NOT_FOUND },
        { "create new on existing", ProgramPath("SYS/comcfg.ini"), GENERIC_WRITE, CREATE_NEW, ERROR_FILE_EXISTS },
        { "open always, existing", ProgramPath("SYS/comcfg.ini"), GENERIC_READ, OPEN_ALWAYS,
            ERROR_ALREADY_EXISTS },
        { "open always, new", ProgramPath("SYS/made.ini"), GENERIC_READ, OPEN_ALWAYS, ERROR_SUCCESS },
        { "truncate without write", ProgramPath("SYS/comcfg.ini"), GENERIC_READ, TRUNCATE_EXISTING,
            ERROR_INVALID_PARAMETER },
        { "other drive", "D:\\x.ini", GENERIC_READ, OPEN_EXISTING, ERROR_PATH_NOT_FOUND },
        { "network name", "\\\\server\\share\\x.ini", GENERIC_READ, OPEN_EXISTING, ERROR_PATH_NOT_FOUND },
    };
    for (const DWORD flags : kOpenFlags) {
        for (const OpenCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << ", flags " << std::hex << flags);
            // A marker, so an expected ERROR_SUCCESS shows that a successful open sets the last
            // error instead of leaving the old one.
            SetLastError(12345);
            const HANDLE file = Open(c.path, c.access, FILE_SHARE_READ | FILE_SHARE_WRITE, c.disposition, flags);
            EXPECT_EQ(GetLastError(), c.error);
            const bool succeeds = c.error == ERROR_SUCCESS || c.error == ERROR_ALREADY_EXISTS;
            EXPECT_EQ(file != INVALID_HANDLE_VALUE, succeeds);
            if (file != INVALID_HANDLE_VALUE) {
                // The cases that succeed all ask for GENERIC_READ, so the handle can be read. Only
                // made.ini, created by its own case, is empty.
                EXPECT_EQ(ReadAll(file), c.path == ProgramPath("SYS/made.ini") ? "" : "[a]\r\n");
                EXPECT_TRUE(CloseHandle(file));
            }
        }
        EXPECT_FALSE(fs::exists(Folders().program + "/SYS/new.ini"));
        EXPECT_EQ(ReadHostFile(Folders().program + "/SYS/comcfg.ini"), "[a]\r\n");
        // Removed so that the second round of flags finds made.ini new again; otherwise its open
        // would report ERROR_ALREADY_EXISTS.
        fs::remove(Folders().program + "/SYS/made.ini");
    }
}

TEST(FilesTest, CreateAlwaysTruncatesAndReportsAnExistingFile)
{
    const std::string path = ProgramPath("temp/out.bin");
    HANDLE file = Open(path, GENERIC_WRITE, 0, CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, "abcdef", 6, &written, nullptr));
    EXPECT_EQ(written, 6u);
    CloseHandle(file);
    // Opening over an existing file succeeds, yet the last error is ERROR_ALREADY_EXISTS; a caller
    // has to judge by the handle, not by the error. The six bytes written before must be gone.
    file = Open(path, GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(GetFileSize(file, nullptr), 0u);
    CloseHandle(file);
}

TEST(FilesTest, ReadWriteSeekAndSize)
{
    const std::string path = ProgramPath("temp/data.bin");
    const HANDLE file = Open(path, GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD done = 0;
    ASSERT_TRUE(WriteFile(file, "0123456789", 10, &done, nullptr));
    // The write left the pointer at 10, so four back is 6, and the read from there takes the last
    // four digits.
    EXPECT_EQ(SetFilePointer(file, -4, nullptr, FILE_CURRENT), 6u);
    EXPECT_EQ(ReadAll(file), "6789");
    // Ten bytes minus 20 would be position -10, which is refused.
    EXPECT_EQ(SetFilePointer(file, -20, nullptr, FILE_END), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NEGATIVE_SEEK));
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), 10u) << "a failed seek leaves the position";
    // 7 is not one of the three starting points a seek accepts.
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, 7), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));

    // Beyond 4 GB through the high part; the file grows only when written there.
    LONG high = 1;
    // The high part goes in and comes back through the pointer: 1 there and 16 in the low part
    // mean 4294967312. The last error is checked too, because a low part alone cannot be told from
    // the failure value in every case.
    EXPECT_EQ(SetFilePointer(file, 16, &high, FILE_BEGIN), 16u);
    EXPECT_EQ(high, 1);
    EXPECT_EQ(GetLastError(), DWORD(NO_ERROR));
    LARGE_INTEGER at {};
    LARGE_INTEGER zero {};
    // Moving by zero from the current position is the way to ask for the full 64-bit position.
    ASSERT_TRUE(SetFilePointerEx(file, zero, &at, FILE_CURRENT));
    EXPECT_EQ(at.QuadPart, (LONGLONG(1) << 32) + 16);
    // Starts at 7 to show that the call writes the high part even when it is 0. The size is still
    // 10, as seeking past the end does not grow the file.
    DWORD sizeHigh = 7;
    EXPECT_EQ(GetFileSize(file, &sizeHigh), 10u);
    EXPECT_EQ(sizeHigh, 0u);

    EXPECT_EQ(SetFilePointer(file, 3, nullptr, FILE_BEGIN), 3u);
    // The file is cut at the current pointer, so the seek to 3 just before decides that 012 is
    // left.
    ASSERT_TRUE(SetEndOfFile(file));
    LARGE_INTEGER size {};
    ASSERT_TRUE(GetFileSizeEx(file, &size));
    EXPECT_EQ(size.QuadPart, 3);
    ASSERT_TRUE(FlushFileBuffers(file));
    CloseHandle(file);
    EXPECT_EQ(ReadHostFile(Folders().program + "/temp/data.bin"), "012");
}

TEST(FilesTest, AccessOfTheHandleIsEnforced)
{
    WriteProgramFile("temp/a.txt", "abc");
    // The file itself may be written; the refusals below come from the access this handle was
    // opened with.
    const HANDLE reader = Open(ProgramPath("temp/a.txt"), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    DWORD done = 0;
    EXPECT_FALSE(WriteFile(reader, "x", 1, &done, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(SetEndOfFile(reader));
    CloseHandle(reader);
    // Sharing nothing works here only because the reader has been closed.
    const HANDLE writer = Open(ProgramPath("temp/a.txt"), GENERIC_WRITE, 0, OPEN_EXISTING);
    char byte;
    EXPECT_FALSE(ReadFile(writer, &byte, 1, &done, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    CloseHandle(writer);
}

// Two opens of one file in sequence, and whether the second may succeed while the first is still
// held.
struct ShareCase {
    DWORD firstAccess, firstShare, secondAccess, secondShare;
    bool allowed;
};

// Sharing is checked in both directions: the first open must share what the second wants, and the
// second must share what the first already has. For the third case, a reader that shares only
// reading meets a writer that shares both; the write access is not shared by the first, so the
// second open fails.
TEST(FilesTest, ShareModesHoldAmongTheProcesssOpens)
{
    WriteProgramFile("SYS/shared.ini", "x");
    const DWORD R = GENERIC_READ, W = GENERIC_WRITE, SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE;
    const std::vector<ShareCase> cases = {
        { R, SR, R, SR, true },
        { R, 0, R, SR, false },
        { R, SR, W, SR | SW, false },
        { W, SR, R, SR | SW, true },
        { W, SR, R, SR, false }, // the second refuses the first's writing
        { R | W, SR | SW, R | W, SR | SW, true },
        { R, SR, R, 0, false }, // the second refuses the first's reading
        { W, SR, W, SR | SW, false },
        { 0, 0, R | W, 0, true }, // an open without access conflicts with nothing
    };
    // The rules must hold for both kinds of open flags, since a name taken in its own case may be
    // reached by another route.
    for (const DWORD flags : kOpenFlags) {
        for (const ShareCase& c : cases) {
            SCOPED_TRACE(testing::Message() << std::hex << c.firstAccess << "/" << c.firstShare << " then "
                                            << c.secondAccess << "/" << c.secondShare << ", flags " << flags);
            const HANDLE first = Open(ProgramPath("SYS/shared.ini"), c.firstAccess, c.firstShare, OPEN_EXISTING, flags);
            ASSERT_NE(first, INVALID_HANDLE_VALUE);
            // Reached by another case of its name: still the same file.
            const HANDLE second
                = Open(ProgramPath("sys/SHARED.INI"), c.secondAccess, c.secondShare, OPEN_EXISTING, flags);
            EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.allowed);
            if (second == INVALID_HANDLE_VALUE) {
                EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
            }
            else
                CloseHandle(second);
            // Both handles are closed before the next case, or the leftover open would refuse it.
            CloseHandle(first);
        }
    }
}

// A refused call must stop before it touches the file. CREATE_ALWAYS is the sharpest case, since
// truncating first and checking the sharing afterwards would already have lost the content.
TEST(FilesTest, RefusedOpensLeaveTheFileAlone)
{
    WriteProgramFile("SYS/keep.ini", "content");
    const HANDLE holder = Open(ProgramPath("SYS/keep.ini"), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Open(ProgramPath("SYS/keep.ini"), GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    EXPECT_FALSE(DeleteFile(ProgramPath("SYS/keep.ini").c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    // Renaming, like deleting, needs FILE_SHARE_DELETE from the opens that exist, and the holder
    // shares only reading.
    EXPECT_FALSE(MoveFile(ProgramPath("SYS/keep.ini").c_str(), ProgramPath("SYS/moved.ini").c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    // The whole-file write takes a host path and uses no handle of the caller, yet it obeys the
    // same share modes.
    EXPECT_FALSE(win::hostfs::WriteWholeFile(Folders().program + "/SYS/keep.ini", "new", 3));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(ReadHostFile(Folders().program + "/SYS/keep.ini"), "content");
    CloseHandle(holder);

    // With FILE_SHARE_DELETE given, the file can be deleted while this handle is still open.
    const HANDLE sharing = Open(ProgramPath("SYS/keep.ini"), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
        OPEN_EXISTING);
    EXPECT_TRUE(DeleteFile(ProgramPath("SYS/keep.ini").c_str()));
    CloseHandle(sharing);
}

TEST(FilesTest, StaleAndForeignHandlesFail)
{
    WriteProgramFile("temp/a.txt", "abc");
    const HANDLE file = Open(ProgramPath("temp/a.txt"), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    ASSERT_TRUE(CloseHandle(file));
    char buffer[4];
    // Starts at 99 so that the check for 0 proves a failed read resets the count.
    DWORD read = 99;
    EXPECT_FALSE(ReadFile(file, buffer, 4, &read, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_EQ(read, 0u);
    EXPECT_FALSE(CloseHandle(file));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_EQ(GetFileSize(file, nullptr), INVALID_FILE_SIZE);
    EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
    EXPECT_FALSE(CloseHandle(nullptr));

    // A find handle is no file handle.
    WIN32_FIND_DATA data;
    // Search handles are a kind of their own: the file calls refuse them, and the refused
    // CloseHandle must leave the search open for FindClose.
    const HANDLE search = FindFirstFile(ProgramPath("temp/*").c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(ReadFile(search, buffer, 4, &read, nullptr));
    EXPECT_FALSE(CloseHandle(search));
    EXPECT_TRUE(FindClose(search));
}

TEST(FilesTest, DuplicatesShareTheFileUntilTheLastIsClosed)
{
    WriteProgramFile("temp/a.txt", "abcdef");
    // Shares nothing, so any other open is refused for as long as the file is held. That makes it
    // visible whether the duplicate still holds it.
    const HANDLE file = Open(ProgramPath("temp/a.txt"), GENERIC_READ, 0, OPEN_EXISTING);
    HANDLE copy = nullptr;
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), file, GetCurrentProcess(), &copy, 0, FALSE,
        DUPLICATE_SAME_ACCESS));
    EXPECT_NE(copy, file);
    char byte;
    DWORD read = 0;
    ASSERT_TRUE(ReadFile(file, &byte, 1, &read, nullptr));
    // Reading through the original moved the position seen through the duplicate, so both handles
    // refer to one open file.
    EXPECT_EQ(SetFilePointer(copy, 0, nullptr, FILE_CURRENT), 1u) << "one file pointer";
    CloseHandle(file);
    // The original is closed, but the duplicate keeps the open and its share mode alive.
    EXPECT_EQ(Open(ProgramPath("temp/a.txt"), GENERIC_READ, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    ASSERT_TRUE(ReadFile(copy, &byte, 1, &read, nullptr));
    // The shared pointer stood at 1, so the next byte is the second one.
    EXPECT_EQ(byte, 'b');
    CloseHandle(copy);
    const HANDLE again = Open(ProgramPath("temp/a.txt"), GENERIC_READ, 0, OPEN_EXISTING);
    EXPECT_NE(again, INVALID_HANDLE_VALUE);
    CloseHandle(again);
}

TEST(FilesTest, ExhaustedHandleTableFailsCleanly)
{
    // Starting one step below the limit leaves room for exactly one more handle, which the next
    // open takes.
    win::HandleTable::Instance().SetNextValueForTesting(win::HandleTable::kLimit - win::HandleTable::kStep);
    const HANDLE last = Open(ProgramPath("temp/last.bin"), GENERIC_WRITE, 0, CREATE_NEW);
    ASSERT_NE(last, INVALID_HANDLE_VALUE);
    EXPECT_LT(reinterpret_cast<uintptr_t>(last), win::HandleTable::kLimit);
    EXPECT_EQ(Open(ProgramPath("temp/more.bin"), GENERIC_WRITE, 0, CREATE_NEW), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_TOO_MANY_OPEN_FILES));
    // CREATE_NEW makes a file on success, so an open that fails for want of a handle must not
    // leave one behind.
    EXPECT_FALSE(fs::exists(Folders().program + "/temp/more.bin")) << "a failed open leaves no file";
    WriteProgramFile("temp/x.txt", "x");
    EXPECT_EQ(Open(ProgramPath("temp/x.txt"), GENERIC_READ, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    WIN32_FIND_DATA data;
    // Searches draw on the same table and fail as well.
    EXPECT_EQ(FindFirstFile(ProgramPath("temp/*").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CloseHandle(last));
    // The closed file is no longer held: nothing refuses its deletion.
    EXPECT_TRUE(DeleteFile(ProgramPath("temp/last.bin").c_str()));
}

// The lock covers bytes 4 and 5 and belongs to the open that took it. Other opens of the file may
// use the bytes around it but cannot read or lock any part of it.
TEST(FilesTest, LockedRangesAreRefusedToOtherOpens)
{
    WriteProgramFile("temp/a.bin", "0123456789");
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    const HANDLE a = Open(ProgramPath("temp/a.bin"), GENERIC_READ | GENERIC_WRITE, share, OPEN_EXISTING);
    const HANDLE b = Open(ProgramPath("temp/a.bin"), GENERIC_READ, share, OPEN_EXISTING);
    ASSERT_TRUE(LockFile(a, 4, 0, 2, 0));
    // Byte 5 lies inside the locked pair, so an overlap of one byte is enough to refuse.
    EXPECT_FALSE(LockFile(b, 5, 0, 1, 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_LOCK_VIOLATION));
    char buffer[8];
    DWORD read = 0;
    // Reads bytes 0 to 3 and leaves the pointer of b at 4. The same read again would cover 4 to 7
    // and so runs into the lock.
    ASSERT_TRUE(ReadFile(b, buffer, 4, &read, nullptr)) << "bytes before the lock";
    EXPECT_FALSE(ReadFile(b, buffer, 4, &read, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_LOCK_VIOLATION));
    SetFilePointer(a, 4, nullptr, FILE_BEGIN);
    EXPECT_TRUE(ReadFile(a, buffer, 2, &read, nullptr)) << "the owner reads its range";
    // The range is right but the open is not the owner, so for b nothing is locked there.
    EXPECT_FALSE(UnlockFile(b, 4, 0, 2, 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_LOCKED));
    EXPECT_TRUE(UnlockFile(a, 4, 0, 2, 0));
    // The refused read took no bytes, and with the lock gone the same request goes through.
    EXPECT_TRUE(ReadFile(b, buffer, 4, &read, nullptr));
    CloseHandle(a);
    CloseHandle(b);
}

TEST(FilesTest, FileTimesAndInformation)
{
    const HANDLE file = Open(ProgramPath("temp/t.bin"), GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW);
    DWORD done = 0;
    WriteFile(file, "abc", 3, &done, nullptr);
    // 2001-02-03 04:05:06 UTC.
    const FILETIME when = win::hostfs::UnixNsToFileTime(981173106LL * 1000000000LL);
    // Null for the creation and access times leaves them alone; only the last write time is set.
    // It comes after the write, which would otherwise move it.
    ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &when));
    FILETIME written {};
    ASSERT_TRUE(GetFileTime(file, nullptr, nullptr, &written));
    EXPECT_EQ(written.dwLowDateTime, when.dwLowDateTime);
    EXPECT_EQ(written.dwHighDateTime, when.dwHighDateTime);
    EXPECT_EQ((uint64_t(when.dwHighDateTime) << 32 | when.dwLowDateTime), 126256467060000000ull);
    BY_HANDLE_FILE_INFORMATION info {};
    ASSERT_TRUE(GetFileInformationByHandle(file, &info));
    EXPECT_EQ(info.nFileSizeLow, 3u);
    EXPECT_EQ(info.nNumberOfLinks, 1u);
    // Compared for equality: an ordinary writable file reports the archive attribute and nothing
    // else.
    EXPECT_EQ(info.dwFileAttributes, FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_EQ(GetFileType(file), DWORD(FILE_TYPE_DISK));
    CloseHandle(file);

    WIN32_FILE_ATTRIBUTE_DATA data {};
    // Asks by name, in another case and after the handle is closed, so the time must have reached
    // the file itself.
    ASSERT_TRUE(GetFileAttributesEx(ProgramPath("TEMP/T.BIN").c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(data.nFileSizeLow, 3u);
    EXPECT_EQ(data.ftLastWriteTime.dwLowDateTime, when.dwLowDateTime);
    EXPECT_FALSE(GetFileAttributesEx(ProgramPath("temp/none").c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

TEST(FilesTest, DeleteOnCloseRemovesTheFile)
{
    // The file is visible under its name for as long as the handle is open and disappears with the
    // close.
    const HANDLE file = CreateFile(ProgramPath("temp/scratch").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
        FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(fs::exists(Folders().program + "/temp/scratch"));
    CloseHandle(file);
    EXPECT_FALSE(fs::exists(Folders().program + "/temp/scratch"));
}

TEST(FilesTest, FoldersAndDeletion)
{
    EXPECT_TRUE(CreateDirectory(ProgramPath("temp/New").c_str(), nullptr));
    // A host that tells case apart would allow New and new side by side, so this refusal has to
    // come from the look-up that ignores case.
    EXPECT_FALSE(CreateDirectory(ProgramPath("temp/new").c_str(), nullptr)) << "exists in another case";
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    // Only the last part of a path is created; a missing parent is an error and is not made on the
    // way.
    EXPECT_FALSE(CreateDirectory(ProgramPath("temp/none/sub").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(GetFileAttributes(ProgramPath("temp/NEW").c_str()), FILE_ATTRIBUTE_DIRECTORY);

    WriteProgramFile("temp/New/a.txt", "a");
    // The two removal calls do not stand in for each other: RemoveDirectory wants an empty folder,
    // and DeleteFile refuses folders. Each wrong use has its own error.
    EXPECT_FALSE(RemoveDirectory(ProgramPath("temp/New").c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DIR_NOT_EMPTY));
    EXPECT_FALSE(DeleteFile(ProgramPath("temp/New").c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(RemoveDirectory(ProgramPath("temp/New/a.txt").c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DIRECTORY));
    EXPECT_TRUE(DeleteFile(ProgramPath("temp/new/A.TXT").c_str()));
    // The error tells which part is missing: the folder exists here and only the file is gone,
    // whereas two lines on the folder itself does not exist.
    EXPECT_FALSE(DeleteFile(ProgramPath("temp/new/A.TXT").c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(DeleteFile(ProgramPath("temp/none/A.TXT").c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
    EXPECT_TRUE(RemoveDirectory(ProgramPath("temp/new").c_str()));
    EXPECT_FALSE(fs::exists(Folders().program + "/temp/New"));
}

TEST(FilesTest, ReadOnlyAttributeFollowsTheWriteBits)
{
    const std::string host = WriteProgramFile("SYS/ro.ini", "x");
    const std::string path = ProgramPath("SYS/ro.ini");
    // Read-only is kept in the host file's permissions: setting it clears the write bits of owner,
    // group and others, as the mask below checks.
    ASSERT_TRUE(SetFileAttributes(path.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(GetFileAttributes(path.c_str()), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_EQ(fs::status(host).permissions() & fs::perms::all & (fs::perms::owner_write | fs::perms::group_write
                  | fs::perms::others_write),
        fs::perms::none);
    // On a POSIX host, removing a name depends on the folder's permissions and not on the file's,
    // so this refusal needs a check of the attribute.
    EXPECT_FALSE(DeleteFile(path.c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    // The same holds for the rewrite, which replaces the file by a rename and would not be stopped
    // by the file's own mode.
    EXPECT_FALSE(win::hostfs::WriteWholeFile(host, "y", 1));
    // FILE_ATTRIBUTE_NORMAL takes read-only away again, and the file then reports plain archive.
    ASSERT_TRUE(SetFileAttributes(path.c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributes(path.c_str()), FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_TRUE(DeleteFile(path.c_str()));
    EXPECT_EQ(GetFileAttributes(path.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

// Source and target are one file here, so a copy that emptied its target before reading would
// destroy the content. The second copy reaches the same file by another case of its name, where
// comparing the two paths as text would not notice.
TEST(FilesTest, CopyFileOntoItselfKeepsTheContent)
{
    const std::string host = WriteProgramFile("EDS/abcd.eds", "[File]\r\nDescText=\"x\"\r\n");
    EXPECT_TRUE(CopyFile(ProgramPath("EDS/abcd.eds").c_str(), ProgramPath("EDS/abcd.eds").c_str(), FALSE));
    EXPECT_EQ(ReadHostFile(host), "[File]\r\nDescText=\"x\"\r\n");
    EXPECT_TRUE(CopyFile(ProgramPath("EDS/abcd.eds").c_str(), ProgramPath("eds/ABCD.EDS").c_str(), FALSE));
    EXPECT_EQ(ReadHostFile(host), "[File]\r\nDescText=\"x\"\r\n");
    // The last argument forbids replacing, and that applies even when the existing target is the
    // source.
    EXPECT_FALSE(CopyFile(ProgramPath("EDS/abcd.eds").c_str(), ProgramPath("EDS/abcd.eds").c_str(), TRUE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_EXISTS));
    EXPECT_TRUE(NoTemporaries(Folders().program + "/EDS"));
}

TEST(FilesTest, CopyFileResults)
{
    // The explicit length keeps the zero byte; without it the string would end after the first
    // letter. Together with the line end this shows that bytes are copied unchanged.
    const std::string source = WriteProgramFile("temp/src.bin", std::string("a\0b\r\n", 5));
    chmod(source.c_str(), 0640);
    WriteProgramFile("EDS/old.eds", "old");
    EXPECT_TRUE(CopyFile(ProgramPath("temp/src.bin").c_str(), ProgramPath("EDS/copy.bin").c_str(), TRUE));
    EXPECT_EQ(ReadHostFile(Folders().program + "/EDS/copy.bin"), std::string("a\0b\r\n", 5));
    // The copy takes over the source's permissions and, below, its modification time, not those of
    // a freshly made file.
    EXPECT_EQ(fs::status(Folders().program + "/EDS/copy.bin").permissions(), fs::perms(0640));
    EXPECT_EQ(fs::last_write_time(source), fs::last_write_time(Folders().program + "/EDS/copy.bin"));
    // The target is found under its existing spelling, so old.eds gets the new content and no
    // second file OLD.EDS appears beside it.
    EXPECT_TRUE(CopyFile(ProgramPath("temp/src.bin").c_str(), ProgramPath("EDS/OLD.EDS").c_str(), FALSE));
    EXPECT_EQ(ReadHostFile(Folders().program + "/EDS/old.eds"), std::string("a\0b\r\n", 5));
    EXPECT_FALSE(fs::exists(Folders().program + "/EDS/OLD.EDS")) << "the existing name is replaced";

    // The errors tell the sides apart: a missing source is a file not found, a missing target
    // folder is a path not found, and a folder in the place of either file is access denied.
    EXPECT_FALSE(CopyFile(ProgramPath("temp/none").c_str(), ProgramPath("EDS/x").c_str(), FALSE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(CopyFile(ProgramPath("temp/src.bin").c_str(), ProgramPath("NONE/x").c_str(), FALSE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
    EXPECT_FALSE(CopyFile(ProgramPath("temp").c_str(), ProgramPath("EDS/x").c_str(), FALSE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(CopyFile(ProgramPath("temp/src.bin").c_str(), ProgramPath("EDS").c_str(), FALSE));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    // Neither the copies that worked nor those that failed may leave a temporary file.
    EXPECT_TRUE(NoTemporaries(Folders().program + "/EDS"));
}

// A copy to a new name is renamed into place without forcing its data to disk; one that replaces a file (under any
// case of its name) and a rewrite of a whole file are forced to disk first, so their old content survives a crash.
TEST(FilesTest, OnlyCopiesThatReplaceAFileAreForcedToDisk)
{
    const std::string program = Folders().program;
    WriteProgramFile("temp/src.bin", "new content");
    WriteProgramFile("EDS/old.eds", "old");
    // The order matters: new.eds is listed twice, first as a new name without a sync and last as
    // an existing file, which needs one.
    const struct {
        const char* target;
        uint64_t syncs;
    } cases[] = {
        { "EDS/new.eds", 0 },
        { "EDS/old.eds", 1 },
        { "EDS/OLD.EDS", 1 },
        { "EDS/new.eds", 1 },
    };
    for (const auto& c : cases) {
        // The counter only runs on, so each case compares it before and after its own copy.
        const uint64_t before = win::detail::DataSyncCount();
        ASSERT_TRUE(CopyFile(ProgramPath("temp/src.bin").c_str(), ProgramPath(c.target).c_str(), FALSE)) << c.target;
        EXPECT_EQ(win::detail::DataSyncCount() - before, c.syncs) << c.target;
    }
    EXPECT_EQ(ReadHostFile(program + "/EDS/new.eds"), "new content");
    EXPECT_EQ(ReadHostFile(program + "/EDS/old.eds"), "new content");
    EXPECT_TRUE(NoTemporaries(program + "/EDS"));
    const uint64_t before = win::detail::DataSyncCount();
    ASSERT_TRUE(win::hostfs::WriteWholeFile(program + "/EDS/table.ini", "x", 1));
    EXPECT_EQ(win::detail::DataSyncCount() - before, 1u) << "a whole-file write keeps its sync";
}

// A whole-file rewrite is forced to disk before it replaces content; replacing an empty file (a table emptied by the
// action that rewrites it) loses nothing to a crash, so it is not.
TEST(FilesTest, RewritesOfEmptyFilesAreNotForcedToDisk)
{
    const std::string program = Folders().program;
    // Here the content before the rewrite decides: nothing to lose means no sync, eight bytes mean
    // one.
    const struct {
        const char* before;
        uint64_t syncs;
    } cases[] = { { "", 0 }, { "[file]\r\n", 1 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        // Sets the old content afresh in every round, before the counter is read, so only the
        // rewrite is counted.
        WriteProgramFile("SYS/nodeKey.ini", c.before);
        const uint64_t before = win::detail::DataSyncCount();
        const std::string table = "[file]\r\na=1\r\n";
        ASSERT_TRUE(win::hostfs::WriteWholeFile(program + "/SYS/nodeKey.ini", table.data(), table.size()));
        EXPECT_EQ(win::detail::DataSyncCount() - before, c.syncs);
        EXPECT_EQ(ReadHostFile(program + "/SYS/nodeKey.ini"), table);
    }
    EXPECT_TRUE(NoTemporaries(program + "/SYS"));
}

TEST(FilesTest, MoveFileResults)
{
    WriteProgramFile("temp/a.txt", "a");
    WriteProgramFile("temp/b.txt", "b");
    // Plain MoveFile does not replace, and B.TXT counts as taken because b.txt exists.
    EXPECT_FALSE(MoveFile(ProgramPath("temp/a.txt").c_str(), ProgramPath("temp/B.TXT").c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    // With the flag the target is replaced, and it keeps the spelling b.txt that was already on
    // the host.
    EXPECT_TRUE(MoveFileEx(ProgramPath("temp/a.txt").c_str(), ProgramPath("temp/B.TXT").c_str(),
        MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(ReadHostFile(Folders().program + "/temp/b.txt"), "a");
    EXPECT_FALSE(fs::exists(Folders().program + "/temp/a.txt"));

    // Renaming to another case of the same name.
    EXPECT_TRUE(MoveFile(ProgramPath("temp/b.txt").c_str(), ProgramPath("temp/B.txt").c_str()));
    EXPECT_TRUE(fs::exists(Folders().program + "/temp/B.txt"));
    EXPECT_FALSE(fs::exists(Folders().program + "/temp/b.txt"));

    EXPECT_TRUE(MoveFile(ProgramPath("temp").c_str(), ProgramPath("Moved").c_str())) << "folders move too";
    EXPECT_TRUE(fs::exists(Folders().program + "/Moved/B.txt"));
    // As with copying, a missing source and a missing target folder give different errors.
    EXPECT_FALSE(MoveFile(ProgramPath("none").c_str(), ProgramPath("x").c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(MoveFile(ProgramPath("Moved/B.txt").c_str(), ProgramPath("none/x").c_str()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
}

TEST(FilesTest, WriteWholeFileReplacesInOneStep)
{
    const std::string host = WriteProgramFile("SYS/table.ini", "old content");
    // An unusual mode, so its survival shows that the replacing file was given the old file's
    // permissions and not a default.
    chmod(host.c_str(), 0604);
    ASSERT_TRUE(win::hostfs::WriteWholeFile(host, "new", 3));
    EXPECT_EQ(ReadHostFile(host), "new");
    EXPECT_EQ(fs::status(host).permissions(), fs::perms(0604));
    EXPECT_TRUE(NoTemporaries(Folders().program + "/SYS"));

    const std::string missing = Folders().program + "/NONE/table.ini";
    // A missing folder is reported and not created, as the check below confirms.
    EXPECT_FALSE(win::hostfs::WriteWholeFile(missing, "x", 1));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
    EXPECT_FALSE(fs::exists(Folders().program + "/NONE"));

    std::string bytes;
    ASSERT_TRUE(win::hostfs::ReadWholeFile(host, bytes));
    EXPECT_EQ(bytes, "new");
    // Reading a folder as a file is refused with the same error that an open gives.
    EXPECT_FALSE(win::hostfs::ReadWholeFile(Folders().program + "/SYS", bytes));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(win::hostfs::ReadWholeFile(missing, bytes));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
}

// The reads that open a file by the name as given before any look at it refuse what the full look-up refuses, and
// read a file whose size its stat does not tell (as the system's own files) to its end.
TEST(FilesTest, ReadsByTheNameAsGivenRefuseWhatTheLookUpRefuses)
{
    WriteProgramFile("SYS/secret.ini", "[a]\r\n");
    // Leaves only the owner's write bit, so the file can be found but not read.
    chmod((Folders().program + "/SYS/secret.ini").c_str(), 0200);
    // The first name matches the host's spelling and can be opened directly; the second has to be
    // looked up. Both routes must end in the same error.
    for (const char* name : { "SYS/secret.ini", "sys/SECRET.INI" }) {
        SCOPED_TRACE(name);
        SetLastError(12345);
        EXPECT_EQ(Open(ProgramPath(name), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    }
    std::ifstream in("/proc/self/mountinfo", std::ios::binary);
    const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Guards the comparison below, which would prove nothing if both reads came back empty.
    ASSERT_GT(expected.size(), 0u);
    std::string bytes;
    // A reader that trusted the size from stat would stop at 0 bytes, so the text has to be read
    // until the end is reached.
    ASSERT_TRUE(win::hostfs::ReadWholeFile("/proc/self/mountinfo", bytes)) << "its stat gives the size 0";
    EXPECT_EQ(bytes, expected);
}

TEST(FilesTest, EveryWriteIsReported)
{
    // Makes one write of each kind, then looks for every path touched in the list kept by the test
    // support. Results of the calls are not checked here, since a failed one would show up as a
    // missing path.
    const std::string program = Folders().program;
    WriteProgramFile("temp/a.txt", "a");
    CreateDirectory(ProgramPath("temp/dir").c_str(), nullptr);
    CopyFile(ProgramPath("temp/a.txt").c_str(), ProgramPath("temp/b.txt").c_str(), TRUE);
    MoveFile(ProgramPath("temp/b.txt").c_str(), ProgramPath("temp/c.txt").c_str());
    DeleteFile(ProgramPath("temp/c.txt").c_str());
    CloseHandle(Open(ProgramPath("temp/d.txt"), GENERIC_WRITE, 0, CREATE_NEW));
    win::hostfs::WriteWholeFile(program + "/temp/e.txt", "e", 1);
    const std::vector<std::string> written = testsupport::WrittenPaths();
    // A move reports both ends: b.txt is also the copy's target, but c.txt enters the list through
    // the move and the deletion.
    for (const char* name : { "dir", "b.txt", "c.txt", "d.txt", "e.txt" })
        EXPECT_NE(std::find(written.begin(), written.end(), program + "/temp/" + name), written.end()) << name;
    const auto temporaries = std::count_if(written.begin(), written.end(),
        [](const std::string& path) { return path.find(".tmp-") != std::string::npos; });
    // Only the copy and the whole-file write go through a temporary file. Creating, moving and
    // deleting work on the name itself, so a third one would mean that one of them changed its
    // way.
    EXPECT_EQ(temporaries, 2) << "the copy's and the rewrite's temporary files";
}

} // namespace

namespace {

// The path look-up's own stat stands in for a second one only where it saw the file itself: through a link the
// facts are the target's, and a link to nothing is a missing file.
TEST(FilesTest, AttributesAndOpensSeeThroughLinks)
{
    WriteProgramFile("temp/target.bin", "abcde");
    WriteProgramFile("temp/other.bin", "xy");
    const std::string temp = Folders().program + "/temp";
    fs::create_symlink(temp + "/target.bin", temp + "/link.bin");
    // Points at a name that does not exist, so the link itself can be found while the file behind
    // it cannot.
    fs::create_symlink(temp + "/missing.bin", temp + "/dead.bin");
    fs::create_directory(temp + "/folder");
    fs::create_symlink(temp + "/folder", temp + "/folderlink");

    // Size and attributes are those of the link's target. The size is compared for files only, so
    // the 0 given for the folder is just a filler.
    struct Case {
        const char* name;
        bool exists;
        DWORD size;
        DWORD attributes;
    };
    const Case cases[] = {
        { "temp/target.bin", true, 5, FILE_ATTRIBUTE_ARCHIVE },
        { "TEMP/TARGET.BIN", true, 5, FILE_ATTRIBUTE_ARCHIVE },
        { "temp/link.bin", true, 5, FILE_ATTRIBUTE_ARCHIVE },
        { "temp/LINK.bin", true, 5, FILE_ATTRIBUTE_ARCHIVE },
        { "temp/dead.bin", false, 0, 0 },
        { "temp/folderlink", true, 0, FILE_ATTRIBUTE_DIRECTORY },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WIN32_FILE_ATTRIBUTE_DATA data {};
        EXPECT_EQ(GetFileAttributesEx(ProgramPath(c.name).c_str(), GetFileExInfoStandard, &data), c.exists ? TRUE : FALSE);
        // The open follows the attribute query, so the last error read below is the one from the
        // open.
        const HANDLE file = CreateFile(ProgramPath(c.name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
            OPEN_EXISTING, 0, nullptr);
        if (!c.exists) {
            EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
            EXPECT_EQ(file, INVALID_HANDLE_VALUE);
            continue;
        }
        // Masked down to the two bits that tell a file from a folder.
        EXPECT_EQ(data.dwFileAttributes & (FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_DIRECTORY), c.attributes);
        // A folder cannot be opened this way, so there is neither a size to compare nor a handle
        // to close.
        if (c.attributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        EXPECT_EQ(data.nFileSizeLow, c.size);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetFileSize(file, nullptr), c.size);
        CloseHandle(file);
    }

    // A file replaced between two opens is the new file at the second.
    const HANDLE first = CreateFile(ProgramPath("temp/link.bin").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
        OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    CloseHandle(first);
    // The rename puts another file under the same name, as a whole-file rewrite does. Anything
    // remembered about the old one is wrong from here on.
    fs::rename(temp + "/other.bin", temp + "/target.bin");
    const HANDLE second = CreateFile(ProgramPath("TEMP/Target.bin").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
        OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(second, INVALID_HANDLE_VALUE);
    // 2 is the length of xy; the old file would still give 5.
    EXPECT_EQ(GetFileSize(second, nullptr), 2u);
    CloseHandle(second);
}

} // namespace
