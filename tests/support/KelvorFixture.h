// kelvor, the stand-in communication manager, started by a test in the test's own VELTRANE_HOME: a typed control
// channel, its events, and the two waits that cross from the test's virtual time to kelvor's real time.
// Start it before the program's main frame exists (the frame greets when it is created).
// A kelvor on the standard channel is kept between cases in standby when its fixture goes: the next Start in the test
// process runs in that process, as a new one would start, instead of starting a new one.
#pragma once

#include "win/win32.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace testsupport {

class KelvorFixture {
public:
    KelvorFixture();
    ~KelvorFixture();
    KelvorFixture(const KelvorFixture&) = delete;
    KelvorFixture& operator=(const KelvorFixture&) = delete;

    // Writes config to a file in the test's temporary folder and starts kelvor with --config, --folder, --events,
    // a log that keeps every entry in memory (unless args give --log-keep) and args (a null config passes no
    // --config: for --demo); true once its ready line came (real time, bounded).
    // A kelvor this fixture ran before goes to standby first.
    bool Start(const nlohmann::json& config, const std::vector<std::string>& args = {});
    // quit, then waits for the end of the process (bounded; killed after that) and removes its folder. True when
    // kelvor ended by itself with status 0.
    bool Stop();
    // Ends the run and keeps the process in standby for the next Start of this test process (one is kept; a
    // kelvor on a socket channel, or one that does not answer, is stopped instead), and removes its folder.
    void Standby();

    int Port() const { return port_; }
    const std::string& Folder() const { return folder_; }
    pid_t Pid() const;
    // kelvor's window as FindWindow gives it (null when it has none).
    HWND Window() const;

    // One control command; its answer ({"ok":false,...} when kelvor did not answer in time).
    nlohmann::json Call(const nlohmann::json& command, int timeoutMs = 10000);
    nlohmann::json Command(const std::string& cmd) { return Call(nlohmann::json { { "cmd", cmd } }); }
    // The next event named name (and matching match) since the last wait for it; earlier unmatched events stay.
    // Request events are only counted: a wait for "request" takes one without its fields (read them from the
    // log command), and a match on them never holds. kelvor sends them only for the first request after a withheld
    // reply unless Start's args ask for every one ("--request-events", "all").
    std::optional<nlohmann::json> WaitEvent(const std::string& name, const std::function<bool(const nlohmann::json&)>& match = {},
                                            int timeoutMs = 10000);
    // Until kelvor announced its port to frame and this thread has dispatched that WM_USER+201 (real time,
    // bounded): call before advancing the program's next connect tick.
    bool WaitAnnouncementProcessed(HWND frame, int timeoutMs = 10000);

    // Fault rules ({match, action, times, skip}): the rule's id, or 0 when kelvor refused it (the test fails with
    // kelvor's reason, so a fault is never believed armed when it is not).
    int Fault(const nlohmann::json& rule);
    bool ClearFaults();
    // Sends the replies held by "hold" rules; how many.
    int Release();
    // The next withheld event (a noReply or hold rule kept a reply back, or a truncate rule's cut reply went out).
    // From that event on, until kelvor reads the next request, the program's blocking socket wait runs on virtual
    // time, so its time-out comes at once in real terms: at once where the event's byte counts show the program
    // holds all that will come on that connection, after a short real grace otherwise.
    std::optional<nlohmann::json> WaitWithheld(int timeoutMs = 10000);
    // Releases the next reply a "hold" rule keeps back, from a thread of its own, as soon as its withheld event came
    // (bounded by timeoutMs). Until that release went out, the program's blocking socket waits stay on real time,
    // whatever the withheld event says: the program cannot time out waiting for a reply the test is about to
    // release, however late that thread runs. Call before the program sends the request; the test's own thread makes
    // no control call until AwaitRelease.
    void ReleaseWhenHeld(int timeoutMs = 10000);
    // Waits for that thread's end: true when it released a reply.
    bool AwaitRelease();
    // After a crash fault: waits for kelvor's end and starts it again with the same configuration, folder and
    // registry value; it listens on a new port. True once the new ready line came.
    bool RestartAfterCrash(int timeoutMs = 20000);
    // The exit status of the last kelvor that ended (-1 while none did or when it was killed).
    int ExitStatus() const { return exitStatus_; }

    // Runs kelvor to its end without a control channel (start-up refusals): exit status and standard error.
    struct Outcome {
        int status = -1;
        std::string errors;
        std::string output;
    };
    static Outcome RunToEnd(const std::vector<std::string>& args, int timeoutMs = 20000);
    static std::string ProgramPath();

    // One kelvor process, its streams and what its reader thread took from its output.
    struct Process;

private:
    bool Launch();
    void ReportNotReady();
    void ReadOutput();
    // Waits for kelvor's end; at the time-out kills it (killAtEnd) or returns false.
    bool Reap(int timeoutMs, bool killAtEnd);
    void CloseStreams();

    std::unique_ptr<Process> process_;
    int exitStatus_ = -1;
    std::thread releaser_;
    bool released_ = false;
    int port_ = 0;
    std::string folder_;
    std::vector<std::string> args_;
};

} // namespace testsupport
