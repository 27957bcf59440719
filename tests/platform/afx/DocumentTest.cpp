// Documents through the single-document template: start-up, New, Open, Save, Save As, the save question, failed
// opens and saves, recent files and the title rule.
#include "FrameFixture.h"

#include "afx/RecentFileList.h"
#include "support/FileDialogScript.h"
#include "support/Harness.h"
#include "support/MessageBoxScript.h"
#include "support/Pump.h"
#include "win/fileapi.h"
#include "win/hostfs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sys/syscall.h>
#include <unistd.h>

// The layer's file flush ends in fdatasync. Taken here so a test can see which file each flush reached, by the
// name the file had at that moment; the call itself goes on to the system.
namespace {
// The list is shared between the fdatasync below, which appends to it on whatever thread a flush
// runs, and the flush test, which clears and reads it. Every access takes the mutex.
struct SyncRecord {
    std::mutex mutex;
    std::vector<std::string> names;
};
// A local static is built at the first call, so a flush that happens before this file's own
// globals are initialised still finds a usable record.
SyncRecord& Syncs()
{
    static SyncRecord record;
    return record;
}
} // namespace

// With C linkage and the system function's own name, this definition is the one the test program's
// calls reach. The result and errno of the real call are handed back unchanged, so callers see the
// same successes and failures as without it.
extern "C" int fdatasync(int fd)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    // readlink writes no terminating null, so the string below is built from the returned length.
    // On failure, or an empty result, nothing is recorded, but the flush still takes place.
    const ssize_t length = readlink(link, target, sizeof target - 1);
    if (length > 0) {
        SyncRecord& record = Syncs();
        std::lock_guard lock(record.mutex);
        // Only the last path component is kept, so a test can compare names without knowing the
        // host folder.
        record.names.push_back(std::filesystem::path(std::string(target, static_cast<size_t>(length))).filename());
    }
    // This goes through the raw system call because calling fdatasync by name here would re-enter
    // this function without end.
    return static_cast<int>(syscall(SYS_fdatasync, fd));
}

namespace {

using namespace framefixture;
using testsupport::FileDialogScript;
using testsupport::MessageBoxScript;
using testsupport::Pump;

std::string WindowText(CWnd* pWnd)
{
    CString text;
    pWnd->GetWindowText(text);
    return static_cast<LPCTSTR>(text);
}

std::string Bytes(const std::string& windowsPath)
{
    return testsupport::ReadHostFile(HostPath(windowsPath));
}

TEST(Document, StartUpMakesDocumentFrameAndViewWithNoMainWindowDuringFirstNew)
{
    CTestApp app;
    ASSERT_TRUE(app.Start());
    Pump();
    // The joined log fixes the order as well as the calls: the document's new handler runs first,
    // while the main window is still null, and the view's initial update follows.
    EXPECT_EQ(JoinedCallLog(), "doc:new mainwnd=null view:initialupdate");
    ASSERT_NE(Frame(), nullptr);
    EXPECT_EQ(View()->GetDocument(), Doc());
    EXPECT_EQ(View()->GetDlgCtrlID(), AFX_IDW_PANE_FIRST);
    EXPECT_TRUE(View()->GetExStyle() & WS_EX_CLIENTEDGE); // the default view's border
    EXPECT_FALSE(View()->GetStyle() & WS_BORDER);
    EXPECT_EQ(WindowText(Frame()), "Untitled - Test App");
    EXPECT_TRUE(Frame()->IsWindowVisible());
}

TEST(Document, NewAndOpenReuseTheOneDocumentAndViewAndUpdateTheViewAgain)
{
    CTestApp app;
    ASSERT_TRUE(app.Start());
    CTestDoc* doc = Doc();
    CTestView* view = View();
    // The text is set without the modified flag, so New has no changes to ask about. It serves as
    // a marker that would still be there if New reused the document without emptying it.
    doc->m_text = "kept until New";

    app.OnFileNew();
    EXPECT_EQ(Doc(), doc);
    EXPECT_EQ(View(), view);
    // Start-up made the first update and New the second. The open further down makes the third,
    // all counted on the same view object.
    EXPECT_EQ(view->m_initialUpdates, 2);
    EXPECT_EQ(std::string(doc->m_text), "");
    EXPECT_EQ(CallLog().back(), "view:initialupdate");

    const std::string path = WriteDocFile("plant.tst", "line 4", 17);
    ASSERT_EQ(app.OpenDocumentFile(path.c_str()), doc);
    EXPECT_EQ(View(), view);
    EXPECT_EQ(view->m_initialUpdates, 3);
    EXPECT_EQ(std::string(doc->m_text), "line 4");
    EXPECT_EQ(doc->m_number, 17);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(std::string(doc->GetTitle()), "plant.tst");
    EXPECT_EQ(WindowText(Frame()), "plant.tst - Test App");
    EXPECT_EQ((*app.m_pRecentFileList)[0].CompareNoCase(path.c_str()), 0);
}

TEST(Document, TitleSetInsideOnNewDocumentStays)
{
    // This has to be set before Start, because the first document is created inside it. The member
    // is static and outlives the app, so it is cleared again straight afterwards.
    CTestDoc::s_titleInNew = "Network 1";
    CTestApp app;
    ASSERT_TRUE(app.Start());
    CTestDoc::s_titleInNew = nullptr;
    EXPECT_EQ(WindowText(Frame()), "Network 1 - Test App");
}

TEST(Document, FailedOpensKeepTheDocumentAsItWas)
{
    // makeFile is a plain function pointer, so the lambdas in the table capture nothing. Each file
    // is created only when its case runs, after the good document has been opened.
    struct Case {
        const char* name;
        std::string (*makeFile)();
        Fault fault;
        const char* boxFragment; // nullptr: no box (the loader reported it)
    };
    const Case cases[] = {
        { "missing", [] { return FolderPath("absent.tst"); }, Fault::none, "absent.tst was not found" },
        { "zero-length",
            [] {
                const std::string path = FolderPath("empty.tst");
                win::hostfs::WriteWholeFile(HostPath(path), "", 0);
                return path;
            },
            Fault::none, "empty.tst has an unexpected format" },
        { "truncated",
            [] {
                const std::string path = FolderPath("cut.tst");
                // The literal is split because "\x05ab" would be read as a single hex escape. The
                // three bytes are the length 5 and then 'a' and 'b', so the loader runs out of
                // data three bytes early.
                win::hostfs::WriteWholeFile(HostPath(path), "\x05" "ab", 3); // a 5-byte string with 2 bytes
                return path;
            },
            Fault::none, "was reached before all of its data was read" },
        { "user exception", [] { return WriteDocFile("refused.tst", "x", 1); }, Fault::userException, nullptr },
    };
    CTestApp app;
    ASSERT_TRUE(app.Start());
    const std::string good = WriteDocFile("good.tst", "good", 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(app.OpenDocumentFile(good.c_str()), nullptr);
        CTestDoc* doc = Doc();
        doc->SetModifiedFlag(FALSE);
        // The count is taken afresh in each round, since the earlier opens and News have already
        // raised it. Only a change caused by the failing open would make the later comparison
        // fail.
        const int updates = View()->m_initialUpdates;
        const std::string path = c.makeFile();

        if (c.boxFragment)
            MessageBoxScript::ExpectContaining(c.boxFragment);
        // The fault is switched on for this one open only, so that neither the load of good.tst
        // nor the New at the end of the round runs into it.
        CTestDoc::s_fault = c.fault;
        EXPECT_EQ(app.OpenDocumentFile(path.c_str()), nullptr);
        CTestDoc::s_fault = Fault::none;
        MessageBoxScript::CheckAllAnswered();

        EXPECT_EQ(Doc(), doc); // never replaced by a new document
        EXPECT_EQ(doc->GetPathName().CompareNoCase(good.c_str()), 0);
        EXPECT_EQ(std::string(doc->GetTitle()), "good.tst");
        EXPECT_FALSE(doc->IsModified());
        EXPECT_EQ(View()->m_initialUpdates, updates);
        EXPECT_EQ(WindowText(Frame()), "good.tst - Test App");
        EXPECT_EQ((*app.m_pRecentFileList)[0].CompareNoCase(good.c_str()), 0);
        // An empty second slot shows that no failed path was added, and also that good.tst, opened
        // again in each round, still takes up a single entry.
        EXPECT_TRUE((*app.m_pRecentFileList)[1].IsEmpty());
        // Reopening the same path would only bring it forward: start from a fresh document each time.
        app.OnFileNew();
    }
}

TEST(Document, SaveAsWritesTheFileAndTakesItsName)
{
    CTestApp app;
    ASSERT_TRUE(app.Start());
    Doc()->m_text = "saved";
    Doc()->m_number = 5;
    Doc()->SetModifiedFlag();
    const std::string path = FolderPath("out.tst");
    // The answer must be queued before the command is sent, because SendMessage returns only when
    // the whole save, dialog included, is over.
    FileDialogScript::Answer(path);
    Frame()->SendMessage(WM_COMMAND, ID_FILE_SAVE); // no path yet: Save goes through Save As
    EXPECT_FALSE(Doc()->IsModified());
    EXPECT_EQ(std::string(Doc()->GetTitle()), "out.tst");
    EXPECT_EQ(WindowText(Frame()), "out.tst - Test App");
    EXPECT_EQ(Bytes(path), Bytes(WriteDocFile("expected.tst", "saved", 5)));
    // The comparison file was written to the same folder, so it has to go before the listing
    // below, which expects out.tst alone.
    std::filesystem::remove(HostPath(FolderPath("expected.tst")));
    EXPECT_EQ(testsupport::TempFolderNames(), std::vector<std::string>({ "out.tst" }));
    EXPECT_EQ((*app.m_pRecentFileList)[0].CompareNoCase(path.c_str()), 0);
}

TEST(Document, FailedSavesLeaveThePreviousFileAndNoTemporary)
{
    CTestApp app;
    ASSERT_TRUE(app.Start());
    const std::string path = WriteDocFile("kept.tst", "before", 1);
    ASSERT_NE(app.OpenDocumentFile(path.c_str()), nullptr);
    const std::string before = Bytes(path);
    // The new text differs in length as well as content, so any part of it that reached the target
    // would show in the byte comparison.
    Doc()->m_text = "after, much longer than before";
    Doc()->SetModifiedFlag();

    // A write error in the middle of the document.
    CTestDoc::s_fault = Fault::fileErrorMidWrite;
    MessageBoxScript::ExpectContaining("kept.tst");
    EXPECT_FALSE(Doc()->DoSave(path.c_str()));
    MessageBoxScript::CheckAllAnswered();
    EXPECT_EQ(Bytes(path), before);
    EXPECT_EQ(testsupport::TempFolderNames(), std::vector<std::string>({ "kept.tst" }));
    // A failed save must leave the flag set, otherwise the unsaved text could later be dropped
    // without a question.
    EXPECT_TRUE(Doc()->IsModified());

    // A read-only target: one box, nothing written.
    ASSERT_TRUE(::SetFileAttributes(path.c_str(), FILE_ATTRIBUTE_READONLY));
    MessageBoxScript::ExpectContaining("kept.tst");
    EXPECT_FALSE(Doc()->OnSaveDocument(path.c_str()));
    MessageBoxScript::CheckAllAnswered();
    EXPECT_EQ(Bytes(path), before);
    EXPECT_EQ(testsupport::TempFolderNames(), std::vector<std::string>({ "kept.tst" }));

    // Saving a read-only file asks for another name.
    FileDialogScript::Cancel();
    // The document has a path, but the file still carries the read-only attribute set above, so
    // the file dialog comes up. Cancelling it makes the save return false.
    EXPECT_FALSE(Doc()->DoFileSave());
    EXPECT_EQ(Bytes(path), before);
}

TEST(Document, SaveFlushesItsTemporaryBeforeTheRenameAndLeavesNoneBehind)
{
    CTestApp app;
    ASSERT_TRUE(app.Start());
    // A name as long as the host allows: the temporary's name is cut to fit.
    for (const std::string& name : { std::string("synced.tst"), std::string(250, 'n') }) {
        SCOPED_TRACE(name.size());
        const std::string path = WriteDocFile(name, "before", 1);
        ASSERT_NE(app.OpenDocumentFile(path.c_str()), nullptr);
        Doc()->m_text = "after";
        {
            // Clearing here, after the open, drops flushes made while the file was being prepared.
            // The inner block must end before the save: the save's flush locks this same mutex in
            // fdatasync, and would deadlock if it were still held.
            std::lock_guard lock(Syncs().mutex);
            Syncs().names.clear();
        }
        ASSERT_TRUE(Doc()->OnSaveDocument(path.c_str()));
        EXPECT_EQ(Bytes(path), Bytes(WriteDocFile("expected.tst", "after", 1)));
        std::filesystem::remove(HostPath(FolderPath("expected.tst")));
        EXPECT_EQ(testsupport::TempFolderNames(), std::vector<std::string>({ name }));

        // "~<name>.<4 hex digits>.tmp"
        const std::string stem = "~" + name.substr(0, 200) + ".";
        const auto isTemporary = [&](const std::string& synced) {
            // The length test comes first and stops the rest when it fails, so the digit range,
            // from the end of the stem to four before the end, always lies inside the string.
            return synced.size() == stem.size() + 8 && synced.starts_with(stem) && synced.ends_with(".tmp")
                && std::all_of(synced.begin() + stem.size(), synced.end() - 4, [](char c) { return std::isxdigit(c); });
        };
        std::lock_guard lock(Syncs().mutex);
        // Names are recorded at the moment of the flush, so one made after the rename would appear
        // under the target's name and not match. Other flushes in the list do no harm, as one
        // match is enough.
        EXPECT_TRUE(std::ranges::any_of(Syncs().names, isTemporary)) << "no flush of the temporary before its rename";
        std::filesystem::remove(HostPath(path));
    }
}

// A killed save leaves its temporary; the next save of the same file removes those no save is writing any more,
// and nothing else.
TEST(Document, SaveRemovesOnlyTheStaleTemporariesOfItsOwnFile)
{
    CTestApp app;
    ASSERT_TRUE(app.Start());
    const std::string path = WriteDocFile("kept.tst", "before", 1);
    ASSERT_NE(app.OpenDocumentFile(path.c_str()), nullptr);
    struct Row {
        const char* name;
        int minutesOld;
        bool removed;
        bool folder = false;
    };
    // Removal needs the exact name form and enough age: 11 minutes is old enough, 9 is not. The
    // 60-minute rows that stay each miss on one point, such as another file's name, five digits, a
    // non-hex digit, no leading tilde, or being a folder.
    const Row rows[] = {
        { "~kept.tst.0001.tmp", 60, true },
        { "~KEPT.TST.ab12.TMP", 11, true }, // names compare without case, as the file system does
        { "~kept.tst.0002.tmp", 0, false }, // another save is writing it
        { "~kept.tst.0003.tmp", 9, false },
        { "~other.tst.0004.tmp", 60, false },
        { "~kept.tst2.0005.tmp", 60, false },
        { "~kept.tst.0006.tmp.bak", 60, false },
        { "~kept.tst.00007.tmp", 60, false },
        { "~kept.tst.000G.tmp", 60, false },
        { "~kept.tst.tmp", 60, false },
        { "kept.tst.0008.tmp", 60, false },
        { "~kept.tst.0009.tmp", 60, false, true },
    };
    std::vector<std::string> expected = { "kept.tst" };
    const auto now = std::filesystem::file_time_type::clock::now();
    for (const Row& row : rows) {
        const std::string host = HostPath(FolderPath(row.name));
        if (row.folder)
            std::filesystem::create_directory(host);
        else
            std::ofstream(host) << "left by a save";
        // The time is set last, because creating and writing the entry would otherwise leave it
        // with the current time.
        std::filesystem::last_write_time(host, now - std::chrono::minutes(row.minutesOld));
        if (!row.removed)
            expected.push_back(row.name);
    }
    // The rows are ordered by case, not by name, and the vectors are compared element by element,
    // so the expected names are sorted first.
    std::sort(expected.begin(), expected.end());

    Doc()->m_text = "after";
    ASSERT_TRUE(Doc()->OnSaveDocument(path.c_str()));
    // The folder is listed before the next check writes expected.tst into it.
    EXPECT_EQ(testsupport::TempFolderNames(), expected);
    EXPECT_EQ(Bytes(path), Bytes(WriteDocFile("expected.tst", "after", 1)));
}

TEST(Document, SaveQuestionBeforeNewOrOpen)
{
    CTestApp app;
    ASSERT_TRUE(app.Start());
    CTestDoc* doc = Doc();
    doc->m_text = "unsaved";
    doc->SetModifiedFlag();
    const std::string other = WriteDocFile("other.tst", "other", 2);

    // Cancel keeps everything.
    MessageBoxScript::ExpectText("Save changes to Untitled?", IDCANCEL);
    EXPECT_EQ(app.OpenDocumentFile(other.c_str()), nullptr);
    EXPECT_EQ(std::string(doc->m_text), "unsaved");
    EXPECT_TRUE(doc->IsModified());
    // The cancelled open never reached other.tst, so it must not appear among the recent files
    // either.
    EXPECT_TRUE((*app.m_pRecentFileList)[0].IsEmpty());

    // No drops the changes.
    MessageBoxScript::ExpectText("Save changes to Untitled?", IDNO);
    EXPECT_EQ(app.OpenDocumentFile(other.c_str()), doc);
    EXPECT_EQ(std::string(doc->m_text), "other");

    // Yes saves first (here to its own file).
    doc->m_text = "edited";
    doc->SetModifiedFlag();
    // The document now has a path, so the question shows the file name and Yes saves there without
    // a file dialog.
    MessageBoxScript::ExpectText("Save changes to other.tst?", IDYES);
    app.OnFileNew();
    EXPECT_EQ(std::string(doc->m_text), "");
    EXPECT_EQ(std::string(doc->GetTitle()), "Untitled");
    ASSERT_NE(app.OpenDocumentFile(other.c_str()), nullptr);
    // New had emptied the document, so this text can only have come from the file, which proves
    // the save ran before the contents were cleared.
    EXPECT_EQ(std::string(doc->m_text), "edited");
}

TEST(Document, RecentFilesKeepOrderAndLimitAndAreWrittenAtExit)
{
    CTestApp app;
    ASSERT_TRUE(app.Start());
    std::vector<std::string> paths;
    for (const char* name : { "a.tst", "b.tst", "c.tst", "d.tst", "e.tst" }) {
        paths.push_back(WriteDocFile(name, name, 0));
        ASSERT_NE(app.OpenDocumentFile(paths.back().c_str()), nullptr);
    }
    ASSERT_NE(app.OpenDocumentFile(paths[2].c_str()), nullptr); // c again: to the front, once
    const CRecentFileList& list = *app.m_pRecentFileList;
    // Five opens with room for four push out a.tst and leave e, d, c, b. Opening c again moves it
    // to the front instead of adding it, giving c, e, d, b.
    ASSERT_EQ(list.GetSize(), 4);
    const char* expected[] = { "c.tst", "e.tst", "d.tst", "b.tst" };
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(std::string(static_cast<LPCTSTR>(list[i])).ends_with(expected[i])) << i;

    // An entry whose file is gone is removed when it fails to open.
    std::filesystem::remove(HostPath(paths[4]));
    MessageBoxScript::ExpectContaining("e.tst was not found");
    // The second menu entry is index 1, e.tst. The command counts as handled even though the open
    // fails. Dropping the entry moves d.tst up from index 2 and leaves c, d, b.
    EXPECT_TRUE(app.OnCmdMsg(ID_FILE_MRU_FILE2, CN_COMMAND, nullptr, nullptr));
    EXPECT_TRUE(std::string(static_cast<LPCTSTR>(list[1])).ends_with("d.tst"));

    app.ExitInstance();
    EXPECT_TRUE(std::string(static_cast<LPCTSTR>(app.GetProfileString("Recent File List", "File1"))).ends_with("c.tst"));
    EXPECT_TRUE(std::string(static_cast<LPCTSTR>(app.GetProfileString("Recent File List", "File3"))).ends_with("b.tst"));
    // Three entries remain at exit, so there is no File4 value and the default passed in comes
    // back.
    EXPECT_EQ(std::string(app.GetProfileString("Recent File List", "File4", "none")), "none");
}

TEST(Document, ClosingTheMainWindowAsksThenDestroysAndQuits)
{
    CTestApp app;
    ASSERT_TRUE(app.Start());
    Doc()->SetModifiedFlag();
    // The handle is copied now because the frame cannot be asked for it once the window has been
    // destroyed.
    HWND hFrame = Frame()->m_hWnd;

    MessageBoxScript::ExpectText("Save changes to Untitled?", IDCANCEL);
    ::SendMessage(hFrame, WM_CLOSE, 0, 0);
    EXPECT_TRUE(::IsWindow(hFrame));

    MessageBoxScript::ExpectText("Save changes to Untitled?", IDNO);
    ::SendMessage(hFrame, WM_CLOSE, 0, 0);
    EXPECT_FALSE(::IsWindow(hFrame));
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    MSG msg {};
    // The quit message is looked for without being removed, so it stays in the queue.
    EXPECT_TRUE(::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
}

TEST(Document, RecentFileNamesAreShortenedInTheMiddle)
{
    CRecentFileList list(0, "Recent File List", "File%d", 4, 24);
    // Each Add goes to the front, so after both calls this long path is index 1 and the short one
    // index 0.
    list.Add("Z:\\projects\\plant\\line one\\cell.tst");
    list.Add("Z:\\a.tst");
    CString name;
    ASSERT_TRUE(list.GetDisplayName(name, 0, nullptr, 0));
    EXPECT_EQ(std::string(name), "Z:\\a.tst");
    ASSERT_TRUE(list.GetDisplayName(name, 1, nullptr, 0));
    // The full path has 35 characters against a limit of 24. Leading folders give way to "..."
    // until the rest fits: with "plant" kept it would be 30, and without it exactly 24.
    EXPECT_EQ(std::string(name), "Z:\\...\\line one\\cell.tst");
    const char* folder = "Z:\\projects\\plant\\line one\\";
    // The folder is passed with its trailing backslash, and the length of 27 counts it.
    ASSERT_TRUE(list.GetDisplayName(name, 1, folder, static_cast<int>(std::strlen(folder))));
    EXPECT_EQ(std::string(name), "cell.tst"); // a file of the current folder by its name
    // Only two of the four slots are filled, so index 2 is empty and yields no name.
    EXPECT_FALSE(list.GetDisplayName(name, 2, nullptr, 0));
}

} // namespace
