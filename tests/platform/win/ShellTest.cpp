/*
 * Checks how ShellExecute and ShellExecuteEx answer a request to open a file, folder or URL, and
 * how an accepted target reaches the opener. One test reads back what the recorder kept of each
 * call; the others set up a desktop with its own types, program entries and associations. A
 * document has to be in the program folder before the call, since a missing one gives SE_ERR_FNF
 * whatever the desktop offers. A result above 32 means success, and the smaller ones are error
 * codes.
 */
#include "support/Harness.h"
#include "support/ShellRecorder.h"
#include "win/errors.h"
#include "win/hostfs.h"
#include "win/shell.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testsupport::Folders;
using testsupport::ShellRecorder;
using testsupport::WriteProgramFile;

// The HINSTANCE is no real handle here but a number, so it is cast back to be compared with 33 and
// the SE_ERR codes.
INT_PTR Result(HINSTANCE instance) { return reinterpret_cast<INT_PTR>(instance); }

TEST(ShellExecute, ResultsAreDecidedAndRecordedWithoutRunningAnything)
{
    const std::string manual = WriteProgramFile("Veltrane-en.chm", "manual");
    const std::string program = win::hostfs::ToWindowsPath(Folders().program);
    const std::string readme = program + "\\SYS\\readme.txt";
    const std::string readmeHost = WriteProgramFile("SYS/readme.txt", "text");

    // For files, existence is checked before the verb: print gives SE_ERR_NOASSOC for the readme
    // that is there but SE_ERR_FNF for missing.txt. A folder missing under the program folder is
    // SE_ERR_FNF too, while the path on drive D is SE_ERR_PNF. The target is the host path for
    // files and folders, the unchanged address for URLs, and empty on failure.
    const struct Case {
        const char* verb;
        std::string file;
        std::string directory;
        INT_PTR result;
        std::string target;
    } cases[] = {
        { nullptr, "Veltrane-en.chm", program, 33, manual }, // bare name in a working folder
        { "open", readme, "", 33, readmeHost },
        { "Open", program + "\\sys\\README.TXT", "", 33, readmeHost }, // case-insensitive names and verbs
        { "", program + "\\SYS", "", 33, Folders().program + "/SYS" },
        { nullptr, "Veltrane-sc.chm", program, SE_ERR_FNF, "" },
        { "open", program + "\\nofolder\\x.txt", "", SE_ERR_FNF, "" },
        { "open", "", "", SE_ERR_FNF, "" },
        { "print", readme, "", SE_ERR_NOASSOC, "" },
        { "Explore", program + "\\SYS", "", SE_ERR_NOASSOC, "" },
        { "print", program + "\\missing.txt", "", SE_ERR_FNF, "" },
        { "open", "D:\\x.txt", "", SE_ERR_PNF, "" },
        { "open", "http://127.0.0.1/help", "", 33, "http://127.0.0.1/help" },
        { "Open", "HTTPS://127.0.0.1/a?b=1&c=\"2\"", "", 33, "HTTPS://127.0.0.1/a?b=1&c=\"2\"" },
        { "Open", "mailto:support@example.invalid", "", 33, "mailto:support@example.invalid" },
        { "Print", "http://127.0.0.1/help", "", SE_ERR_NOASSOC, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.verb ? c.verb : "(null)") + " " + c.file);
        ShellRecorder::Clear();
        const HINSTANCE result = ShellExecute(nullptr, c.verb, c.file.c_str(), "-x", c.directory.c_str(), SW_SHOWNORMAL);
        EXPECT_EQ(Result(result), c.result);
        // A refused call is recorded too, so one entry is expected for every row; the assertion
        // ends the test here because the next lines read calls[0].
        const auto calls = ShellRecorder::Calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].file, c.file);
        EXPECT_EQ(calls[0].verb, c.verb ? c.verb : "");
        EXPECT_EQ(calls[0].parameters, "-x");
        EXPECT_EQ(calls[0].show, SW_SHOWNORMAL);
        EXPECT_EQ(calls[0].result, c.result);
        EXPECT_EQ(calls[0].target, c.target);
    }
}

// Without the test sink the target really goes to the opener: detached in a session of its own, leaving no child
// of ours behind. A stand-in opener reports its session and argument through a FIFO (a blocking read, no sleeping),
// writing it from the background so that it answers at once.
TEST(ShellExecute, ProgramHandsTheTargetToTheOpenerDetached)
{
    const std::string fifo = Folders().root + "/opened";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The script saves the address before set replaces its parameters with the fields of its stat
    // line, the sixth of which is the session. The fields are split at blanks and the second is
    // the script's name, so a blank in that name would shift the rest.
    const std::string opener = WriteProgramFile("opener.sh",
        "#!/bin/sh\n"
        "url=\"$1\"\n"
        "set -- $(cat /proc/$$/stat)\n"
        "printf '%s %s' \"$6\" \"$url\" > '" + fifo + "' &\n");
    ASSERT_EQ(chmod(opener.c_str(), 0700), 0);

    HINSTANCE result = nullptr;
    pid_t child = 0;
    int childError = 0;
    {
        testsupport::TestDesktop desktop("exec '" + opener + "' \"$@\"");
        // Without a program for the scheme the call would end in SE_ERR_NOASSOC and the opener
        // would not run, leaving the read of the FIFO below waiting for ever.
        desktop.Program("browser.desktop", "x-scheme-handler/http;");
        result = ShellExecute(nullptr, "open", "http://127.0.0.1/manual", nullptr, nullptr, SW_SHOW);
        // errno is saved at once, before anything else can change it. A 0 would mean a child still
        // running and a positive number one that had ended unreaped; -1 with ECHILD means there is
        // none.
        child = waitpid(-1, nullptr, WNOHANG);
        childError = errno;
    }

    EXPECT_EQ(Result(result), 33);
    EXPECT_EQ(child, -1);
    EXPECT_EQ(childError, ECHILD);

    // Opening blocks until the script's background writer opens the other end, and the read ends
    // when that writer closes it.
    std::ifstream in(fifo);
    std::string report((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream fields(report);
    pid_t session = 0;
    std::string url;
    fields >> session >> url;
    // This also guards the next check: if the session could not be read, the stream fails and url
    // stays empty.
    EXPECT_EQ(url, "http://127.0.0.1/manual");
    EXPECT_NE(session, getsid(0));
}

// The desktop decides, before anything runs, whether a program opens the target: the type from the MIME globs (a
// folder and a URL's scheme have their own), then the associations of mimeapps.list and the installed desktop
// entries. Each case has a type of its own.
TEST(ShellExecute, TheDesktopsProgramForTheTypeDecidesBeforeAnythingRuns)
{
    testsupport::TestDesktop desktop("exit 0");
    using Setup = std::function<void(testsupport::TestDesktop&)>;
    const struct Case {
        const char* name;
        std::string target; // a name in the program folder, a folder of it, or a URL
        Setup setup;
        INT_PTR result;
    } cases[] = {
        { "declared by an entry", "manual.html",
            [](auto& d) {
                d.Type("text/html", "*.html");
                d.Program("viewer.desktop", "text/x-a;text/html;");
            },
            33 },
        { "the glob ignores case", "MANUAL.HTM",
            [](auto& d) { d.Type("text/x-htm", "*.htm"); d.Program("htm.desktop", "text/x-htm;"); }, 33 },
        { "a type with no program", "history.pdf", [](auto& d) { d.Type("application/pdf", "*.pdf"); },
            SE_ERR_NOASSOC },
        { "a name of no type", "notes.xyz", [](auto& d) { d.Program("any.desktop", "text/plain;"); }, SE_ERR_NOASSOC },
        { "a default of mimeapps.list", "Book1.xlsx",
            [](auto& d) {
                d.Type("application/x-sheet", "*.xlsx");
                // calc.desktop does not declare the sheet type, so only mimeapps.list links the
                // two; gone.desktop comes first there but is not installed and is passed over.
                d.Program("calc.desktop", "text/csv;");
                d.Associate("Default Applications", "application/x-sheet", "gone.desktop;calc.desktop;");
            },
            33 },
        { "an added association, in a system folder's subfolder", "list.csv",
            [](auto& d) {
                d.Type("text/x-list", "*.csv");
                // An entry in a subfolder is known by its path with dashes for slashes. This one
                // declares no type, so the added association is its only link.
                d.Program("vendor-sheet.desktop", "", "", true, true);
                d.Associate("Added Associations", "text/x-list", "vendor-sheet.desktop");
            },
            33 },
        { "a removed association", "readme.txt",
            [](auto& d) {
                d.Type("text/x-readme", "*.txt");
                d.Program("editor.desktop", "text/x-readme;");
                // The removal outweighs the entry's own claim to the type.
                d.Associate("Removed Associations", "text/x-readme", "editor.desktop");
            },
            SE_ERR_NOASSOC },
        { "a hidden entry", "help.chm",
            [](auto& d) {
                d.Type("application/x-chm", "*.chm");
                d.Program("chm.desktop", "application/x-chm;", "Hidden=true\n");
            },
            SE_ERR_NOASSOC },
        { "the user's hidden entry hides the system's", "page.xht",
            [](auto& d) {
                d.Type("application/x-xht", "*.xht");
                d.Program("xht.desktop", "application/x-xht;", "Hidden=true\n");
                // Both entries share a name and the user's wins, so its Hidden=true counts even
                // though the system's entry is not hidden.
                d.Program("xht.desktop", "application/x-xht;", "", true);
            },
            SE_ERR_NOASSOC },
        { "TryExec not there", "doc.odt",
            [](auto& d) {
                d.Type("application/x-odt", "*.odt");
                d.Program("odt.desktop", "application/x-odt;", "TryExec=/nonexistent/odt\n");
            },
            SE_ERR_NOASSOC },
        { "the program not there", "doc.rtf",
            [](auto& d) {
                d.Type("application/x-rtf", "*.rtf");
                // The quotes keep the blank inside the program's path, so one path is looked for
                // and not found, and the entry does not count.
                d.Program("rtf.desktop", "application/x-rtf;", "Exec=\"/nonexistent/r tf\" %f\n");
            },
            SE_ERR_NOASSOC },
        { "a folder", "SYS", [](auto& d) { d.Program("files.desktop", "inode/directory;"); }, 33 },
        { "a scheme with a handler", "mailto:support@example.invalid",
            [](auto& d) { d.Program("mail.desktop", "x-scheme-handler/mailto;"); }, 33 },
        { "a scheme without one", "https://127.0.0.1/help", [](auto&) {}, SE_ERR_NOASSOC },
    };
    const std::string program = win::hostfs::ToWindowsPath(Folders().program);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setup(desktop);
        // Of the targets only the URLs contain a colon; the others are names under the program
        // folder.
        const bool url = c.target.find(':') != std::string::npos;
        if (!url && c.target != "SYS")
            WriteProgramFile(c.target, "document");
        const std::string file = url ? c.target : program + "\\" + c.target;
        EXPECT_EQ(Result(ShellExecute(nullptr, "open", file.c_str(), nullptr, nullptr, SW_SHOW)), c.result);
        SHELLEXECUTEINFO info {};
        info.cbSize = sizeof info;
        info.lpFile = file.c_str();
        info.nShow = SW_SHOW;
        // Cleared so that an error left by the ShellExecute call above cannot pass for one set by
        // ShellExecuteEx.
        SetLastError(0);
        EXPECT_EQ(ShellExecuteEx(&info), c.result > 32 ? TRUE : FALSE);
        EXPECT_EQ(Result(info.hInstApp), c.result);
        // Every refusal in this table is SE_ERR_NOASSOC, so a single error code covers them.
        if (c.result <= 32) {
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_ASSOCIATION));
        }
    }
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << "no child of ours left behind";
}

} // namespace
