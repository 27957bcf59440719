#include "support/Harness.h"
#include "support/ShellRecorder.h"
#include "win/errors.h"
#include "win/hostfs.h"
#include "win/shell.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testsupport::Folders;
using testsupport::ShellRecorder;
using testsupport::WriteProgramFile;

INT_PTR Result(HINSTANCE instance) { return reinterpret_cast<INT_PTR>(instance); }

TEST(ShellExecute, ResultsAreDecidedAndRecordedWithoutRunningAnything)
{
    const std::string manual = WriteProgramFile("Veltrane-en.chm", "manual");
    const std::string program = win::hostfs::ToWindowsPath(Folders().program);
    const std::string readme = program + "\\SYS\\readme.txt";
    const std::string readmeHost = WriteProgramFile("SYS/readme.txt", "text");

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
    const std::string opener = WriteProgramFile("opener.sh",
        "#!/bin/sh\n"
        "url=\"$1\"\n"
        "set -- $(cat /proc/$$/stat)\n"
        "printf '%s %s' \"$6\" \"$url\" > '" + fifo + "' &\n");
    ASSERT_EQ(chmod(opener.c_str(), 0700), 0);

    const win::ShellExecuteSink recorder = win::SetShellExecuteSink(nullptr);
    win::SetShellOpenerForTesting(opener);
    const HINSTANCE result = ShellExecute(nullptr, "open", "http://127.0.0.1/manual", nullptr, nullptr, SW_SHOW);
    const pid_t child = waitpid(-1, nullptr, WNOHANG);
    const int childError = errno;
    win::SetShellOpenerForTesting({});
    win::SetShellExecuteSink(recorder);

    EXPECT_EQ(Result(result), 33);
    EXPECT_EQ(child, -1);
    EXPECT_EQ(childError, ECHILD);

    std::ifstream in(fifo);
    std::string report((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream fields(report);
    pid_t session = 0;
    std::string url;
    fields >> session >> url;
    EXPECT_EQ(url, "http://127.0.0.1/manual");
    EXPECT_NE(session, getsid(0));
}

// The opener's answer decides the result: xdg-open exits at once, non-zero when it has no program for the file.
TEST(ShellExecute, AnOpenerThatFailsIsNoAssociation)
{
    const std::string readme = WriteProgramFile("SYS/readme.txt", "text");
    const win::ShellExecuteSink recorder = win::SetShellExecuteSink(nullptr);
    const struct Case {
        const char* script;
        INT_PTR result;
    } cases[] = {
        { "exit 0", 33 },
        { "exit 3", SE_ERR_NOASSOC }, // no method for the file
        { "exit 4", SE_ERR_NOASSOC }, // the action failed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const std::string opener = WriteProgramFile("opener.sh", std::string("#!/bin/sh\n") + c.script + "\n");
        ASSERT_EQ(chmod(opener.c_str(), 0700), 0);
        win::SetShellOpenerForTesting(opener);
        EXPECT_EQ(Result(ShellExecute(nullptr, "open", readme.c_str(), nullptr, nullptr, SW_SHOW)), c.result);
        SHELLEXECUTEINFO info {};
        info.cbSize = sizeof info;
        info.lpFile = readme.c_str();
        info.nShow = SW_SHOW;
        SetLastError(0);
        EXPECT_EQ(ShellExecuteEx(&info), c.result > 32 ? TRUE : FALSE);
        EXPECT_EQ(Result(info.hInstApp), c.result);
        if (c.result <= 32) {
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_ASSOCIATION));
        }
    }
    win::SetShellOpenerForTesting({});
    win::SetShellExecuteSink(recorder);
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << "no child of ours left behind";
}

// xdg-open without a desktop of its own may take many seconds to fail; its answer is awaited however late it comes,
// and only an opener still running at the limit (it runs a program in the foreground) counts as opened. The stand-in
// opener blocks on a FIFO until the slice hook, at a chosen virtual time, writes its exit status.
TEST(ShellExecute, ALateAnswerIsAwaitedAndOnlyAnOpenerStillRunningAtTheLimitCountsAsOpened)
{
    const std::string readme = WriteProgramFile("SYS/readme.txt", "text");
    const std::string fifo = Folders().root + "/status";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string opener = WriteProgramFile("opener.sh", "#!/bin/sh\nread code < '" + fifo + "'\nexit $code\n");
    ASSERT_EQ(chmod(opener.c_str(), 0700), 0);
    auto release = [&fifo](const char* code) {
        const int fd = open(fifo.c_str(), O_WRONLY); // the opener has it open for reading, or soon will
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, code, 2), 2);
        close(fd);
    };
    const struct Case {
        ULONGLONG answerAtMs; // virtual time at which the opener answers; 0 never within the wait
        const char* status;
        INT_PTR result;
    } cases[] = {
        { 12000, "3\n", SE_ERR_NOASSOC }, // no method, found out late
        { 12000, "0\n", 33 },
        { 0, "0\n", 33 },                 // running a program in the foreground
    };
    const win::ShellExecuteSink recorder = win::SetShellExecuteSink(nullptr);
    win::SetShellOpenerForTesting(opener);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answerAtMs);
        bool released = false;
        ULONGLONG lastWaited = 0;
        win::SetOpenerSliceHookForTesting([&](ULONGLONG waited) {
            lastWaited = waited;
            if (released || c.answerAtMs == 0 || waited < c.answerAtMs)
                return false;
            release(c.status);
            released = true;
            return true;
        });
        EXPECT_EQ(Result(ShellExecute(nullptr, "open", readme.c_str(), nullptr, nullptr, SW_SHOW)), c.result);
        if (c.answerAtMs == 0) {
            EXPECT_GE(lastWaited + win::kOpenerSliceMs, win::kOpenerAnswerMs);
            release(c.status);
        } else {
            EXPECT_TRUE(released);
            EXPECT_LT(lastWaited, c.answerAtMs + win::kOpenerSliceMs) << "the answer ends the wait";
        }
    }
    win::SetOpenerSliceHookForTesting({});
    win::SetShellOpenerForTesting({});
    win::SetShellExecuteSink(recorder);
}

} // namespace
