#include "support/KelvorFixture.h"

#include "support/ChildProcess.h"
#include "support/HangWatchdog.h"
#include "support/Harness.h"
#include "support/LineReader.h"
#include "support/LoopbackPeer.h"
#include "support/Pump.h"
#include "support/SocketHarness.h"
#include "win/tickclock.h"
#include "win/windowimpl.h"
#include "win/winsock.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <set>
#include <sys/prctl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr UINT kAnnouncement = WM_USER + 201;

std::set<KelvorFixture*>& Live()
{
    static std::set<KelvorFixture*> live;
    return live;
}

// Set by kelvor's withheld event, cleared by its next request event: the reply the program waits for is not coming.
std::atomic<bool> g_withheld { false };
// Real time a blocking wait still gets after the withheld event, so a reply to the program's next request (sent
// before kelvor's request event cleared the flag) is read on real time.
constexpr ULONGLONG kWithheldGraceMs = 100;
// Set while the test is about to release a held reply (ReleaseWhenHeld): the reply is coming, so no socket wait runs
// on virtual time.
std::atomic<bool> g_releaseDue { false };

// What the last withheld event said of its connection: the client's port, the bytes kelvor had read from it and
// sent to it, and whether nothing more was due on it.
struct WithheldState {
    int port = 0;
    ULONGLONG read = 0;
    ULONGLONG sent = 0;
    bool quiet = false;
};
std::mutex g_withheldMutex;
WithheldState g_withheldState;

// The program's socket is the withheld connection, kelvor had read every byte the program sent on it, and every
// byte kelvor sent has arrived: nothing more comes on it, so the wait needs no real grace at all.
bool NothingMoreComes(const win::SocketSliceInfo& info)
{
    WithheldState state;
    {
        std::lock_guard lock(g_withheldMutex);
        state = g_withheldState;
    }
    if (!state.quiet || info.bytesSent != state.read)
        return false;
    sockaddr_in local {};
    int length = sizeof local;
    u_long waiting = 0;
    if (getsockname(info.socket, reinterpret_cast<sockaddr*>(&local), &length) != 0
        || ntohs(local.sin_port) != state.port || ioctlsocket(info.socket, FIONREAD, &waiting) != 0)
        return false;
    return info.bytesReceived + waiting >= state.sent;
}

win::SocketSliceMode KelvorSliceRule(const win::SocketSliceInfo& info)
{
    if (g_releaseDue)
        return win::SocketSliceMode::RealWait;
    if (win::IsVirtualClock() && g_withheld
        && (info.realMsWithoutBytes >= kWithheldGraceMs || NothingMoreComes(info)))
        return win::SocketSliceMode::VirtualSlice;
    return DefaultSocketSliceRule(info);
}

// A kelvor never outlives its test.
const PerTestHook g_stopLeftovers([] { g_withheld = false; }, [] {
    while (!Live().empty())
        (*Live().begin())->Stop();
    g_withheld = false;
    g_releaseDue = false;
});

// fork + exec with the three standard streams on pipes (stderr may be null: inherited). Everything the child needs is
// made before the fork: the test runs threads, and a child that allocated or set its environment could wait forever
// on a lock one of them held at the fork.
pid_t LaunchProcess(const std::vector<std::string>& args, int& in, int& out, int* err)
{
    // A kelvor that refused to start (a port in use) has closed its input: the quit written to it at tear-down
    // must fail, not end the test by the signal.
    std::signal(SIGPIPE, SIG_IGN);
    const std::string program = KelvorFixture::ProgramPath();
    const ExecVectors vectors(program, args, { "VELTRANE_DISPLAY=none" });
    int pin[2], pout[2], perr[2] = { -1, -1 };
    if (pipe2(pin, O_CLOEXEC) != 0)
        return -1;
    if (pipe2(pout, O_CLOEXEC) != 0 || (err && pipe2(perr, O_CLOEXEC) != 0))
        return -1;
    // vfork: a fork would copy the page tables of the sanitized test process (hundreds of megabytes) only for the
    // child to replace them at once, and the parent's every later write would fault on a page marked copy-on-write.
    // The child runs on the parent's memory until execve, so it makes system calls only, with every signal blocked
    // (a handler of the parent's must not run in it) until the new program starts with the test's own mask.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    const pid_t pid = vfork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        dup2(pin[0], 0);
        dup2(pout[1], 1);
        if (err)
            dup2(perr[1], 2);
        sigprocmask(SIG_SETMASK, &before, nullptr);
        execve(program.c_str(), vectors.Argv(), vectors.Envp());
        _exit(127);
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    close(pin[0]);
    close(pout[1]);
    if (err)
        close(perr[1]);
    in = pin[1];
    out = pout[0];
    if (err)
        *err = perr[0];
    return pid;
}

} // namespace

struct KelvorFixture::Process {
    pid_t pid = -1;
    int in = -1;  // kelvor's standard input: the control channel
    int out = -1; // its standard output: answers and events
    std::thread reader;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<json> answers;
    std::deque<json> events;
    int requests = 0;  // request events not yet waited for
    int abandoned = 0; // answers still to come to calls that gave up waiting: they are not the next call's
    bool ended = false;

    ~Process();
    void ReadOutput();
    // What the run before left unread: a new run starts with none of it.
    void Forget()
    {
        std::lock_guard lock(mutex);
        abandoned = std::max(0, abandoned - static_cast<int>(answers.size()));
        answers.clear();
        events.clear();
        requests = 0;
    }
};

namespace {

// The kelvor in standby, for the next Start of this test process.
std::unique_ptr<KelvorFixture::Process>& StandbyProcess()
{
    static std::unique_ptr<KelvorFixture::Process> process;
    return process;
}

// A run on the standard channel can go to standby; one on a control socket ends with its run.
bool StandardChannel(const std::vector<std::string>& args)
{
    return std::find(args.begin(), args.end(), "--control") == args.end();
}

} // namespace

// Ends a process nobody runs any more (the one in standby at the test program's end): quit, bounded, killed after that.
KelvorFixture::Process::~Process()
{
    if (pid > 0) {
        if (in >= 0) {
            const std::string quit = "{\"cmd\":\"quit\"}\n";
            (void)!write(in, quit.data(), quit.size());
        }
        int status = 0;
        const auto end = Clock::now() + std::chrono::seconds(5);
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (Clock::now() >= end) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    if (in >= 0)
        close(in);
    if (reader.joinable())
        reader.join();
    if (out >= 0)
        close(out);
}

std::string KelvorFixture::ProgramPath()
{
    if (const char* path = std::getenv("VELTRANE_KELVOR"); path && *path)
        return path;
    // Built into the program folder of the build tree, beside the test peer.
    return (std::filesystem::path(XprocPeerPath()).parent_path() / "kelvor").string();
}

KelvorFixture::KelvorFixture() = default;

KelvorFixture::~KelvorFixture()
{
    AwaitRelease();
    Standby();
}

pid_t KelvorFixture::Pid() const { return process_ ? process_->pid : -1; }

bool KelvorFixture::Start(const json& config, const std::vector<std::string>& args)
{
    const HangWatchdog::Pause bounded;
    Standby();
    folder_ = Folders().home + "/kelvor";
    args_ = { "--folder", folder_, "--events" };
    // The reader only needs the request that ends a withheld reply's wait: an event for every request would wake
    // it, and kelvor write, once per exchange.
    if (std::find(args.begin(), args.end(), "--request-events") == args.end())
        args_.insert(args_.end(), { "--request-events", "after-withheld" });
    // A test reads its whole log since it started (a case's run is short): none of it drops out of memory.
    if (std::find(args.begin(), args.end(), "--log-keep") == args.end())
        args_.insert(args_.end(), { "--log-keep", "100000000" });
    if (!config.is_null()) {
        const std::string configPath = Folders().temp + "/kelvor-config.json";
        std::ofstream(configPath) << config.dump(2);
        args_.insert(args_.begin(), { "--config", configPath });
    }
    args_.insert(args_.end(), args.begin(), args.end());
    win::SetSocketSliceHook(KelvorSliceRule);
    return Launch();
}

bool KelvorFixture::Launch()
{
    g_withheld = false;
    Live().insert(this);
    if (StandbyProcess() && StandardChannel(args_)) {
        // The run starts in the kelvor in standby, with the command line and environment a new process would get.
        process_ = std::move(StandbyProcess());
        process_->Forget();
        json env = json::array();
        for (char** entry = environ; *entry; ++entry)
            env.push_back(*entry);
        env.push_back("VELTRANE_DISPLAY=none");
        const json answer = Call(json { { "cmd", "start" }, { "args", args_ }, { "env", env },
                                        { "cwd", std::filesystem::current_path().string() } });
        if (!answer.value("ok", false)) {
            std::fprintf(stderr, "kelvor in standby refused to start (%s): starting a new one\n", answer.dump().c_str());
            process_.reset();
        }
    }
    if (!process_) {
        auto process = std::make_unique<Process>();
        process->pid = LaunchProcess(args_, process->in, process->out, nullptr);
        if (process->pid < 0) {
            Live().erase(this);
            return false;
        }
        process_ = std::move(process);
        process_->reader = std::thread([p = process_.get()] { p->ReadOutput(); });
    }
    const auto ready = WaitEvent("ready", {}, 20000);
    if (!ready) {
        ReportNotReady();
        return false;
    }
    port_ = ready->value("port", 0);
    return true;
}

// What a kelvor that never said it was ready was doing, so that a rare failure to start leaves a trace.
void KelvorFixture::ReportNotReady()
{
    Process& p = *process_;
    std::string state = "?";
    std::string wchan = "?";
    std::ifstream(("/proc/" + std::to_string(p.pid) + "/stat").c_str()) >> state >> state >> state;
    std::getline(std::ifstream(("/proc/" + std::to_string(p.pid) + "/wchan").c_str()), wchan);
    std::lock_guard lock(p.mutex);
    std::fprintf(stderr, "kelvor (pid %d) gave no ready event: %s, state %s, waiting in %s, %zu events before it\n",
        static_cast<int>(p.pid), p.ended ? "its output ended" : "its output open", state.c_str(), wchan.c_str(),
        p.events.size());
    for (const json& event : p.events)
        std::fprintf(stderr, "  %s\n", event.dump().c_str());
}

void KelvorFixture::Process::ReadOutput()
{
    LineReader reader;
    for (std::string text; reader.ReadLine(out, text);) {
        // A request's event clears the withheld flag and is only counted (the requests themselves are read from
        // kelvor's log): a long run brings thousands, and every wait for another event would walk them all.
        if (text.find("\"event\":\"request\"") != std::string::npos) {
            g_withheld = false;
            std::lock_guard lock(mutex);
            ++requests;
            changed.notify_all();
            continue;
        }
        const json line = json::parse(text, nullptr, false);
        if (line.is_discarded())
            continue;
        // The blocking socket wait runs on virtual time once kelvor says the pending reply will not come, until
        // kelvor reads the next request.
        const std::string event = line.value("event", "");
        if (event == "withheld") {
            {
                std::lock_guard withheldLock(g_withheldMutex);
                g_withheldState = WithheldState { line.value("port", 0), line.value("read", 0ULL),
                                                  line.value("sent", 0ULL), line.value("quiet", false) };
            }
            g_withheld = true;
        }
        std::lock_guard lock(mutex);
        if (!line.contains("event") && abandoned > 0) {
            --abandoned; // the late answer of a call that timed out
            continue;
        }
        (line.contains("event") ? events : answers).push_back(line);
        changed.notify_all();
    }
    std::lock_guard lock(mutex);
    ended = true;
    changed.notify_all();
}

json KelvorFixture::Call(const json& command, int timeoutMs)
{
    const HangWatchdog::Pause bounded;
    if (!process_ || process_->in < 0)
        return json { { "ok", false }, { "error", "kelvor is not running" } };
    Process& p = *process_;
    const std::string line = command.dump() + "\n";
    if (write(p.in, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        return json { { "ok", false }, { "error", "kelvor's input is closed" } };
    std::unique_lock lock(p.mutex);
    if (!p.changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return !p.answers.empty() || p.ended; })
        || p.answers.empty()) {
        // kelvor answers in order: when this answer comes after all, it must not pass for the next call's.
        if (!p.ended)
            ++p.abandoned;
        return json { { "ok", false }, { "error", "no answer from kelvor" } };
    }
    json answer = p.answers.front();
    p.answers.pop_front();
    return answer;
}

std::optional<json> KelvorFixture::WaitEvent(const std::string& name, const std::function<bool(const json&)>& match,
                                             int timeoutMs)
{
    const HangWatchdog::Pause bounded;
    if (!process_)
        return std::nullopt;
    Process& p = *process_;
    std::unique_lock lock(p.mutex);
    std::optional<json> found;
    const auto take = [&] {
        if (name == "request" && !match) {
            if (p.requests > 0) {
                --p.requests;
                found = nlohmann::json { { "event", "request" } };
                return true;
            }
            return p.ended;
        }
        for (auto it = p.events.begin(); it != p.events.end(); ++it) {
            if (it->value("event", "") == name && (!match || match(*it))) {
                found = *it;
                p.events.erase(it);
                return true;
            }
        }
        return p.ended;
    };
    p.changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), take);
    return found;
}

bool KelvorFixture::WaitAnnouncementProcessed(HWND frame, int timeoutMs)
{
    const HangWatchdog::Pause bounded;
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    const auto value = static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(frame));
    if (!WaitEvent("announced", [&](const json& e) { return e.value("hwnd", 0ULL) == value; }, timeoutMs))
        return false;
    while (Clock::now() < end) {
        MSG msg;
        if (PeekMessage(&msg, frame, kAnnouncement, kAnnouncement, PM_NOREMOVE)) {
            Pump();
            return true;
        }
        win::WaitForOtherThreads(50);
    }
    return false;
}

int KelvorFixture::Fault(const json& rule)
{
    const json answer = Call(json { { "cmd", "fault" }, { "add", rule } });
    if (!answer.value("ok", false)) {
        ADD_FAILURE() << "kelvor refused the fault " << rule.dump() << ": " << answer.value("error", answer.dump());
        return 0;
    }
    return answer.value("id", 0);
}

bool KelvorFixture::ClearFaults()
{
    return Call(json { { "cmd", "fault" }, { "clear", true } }).value("ok", false);
}

int KelvorFixture::Release() { return Call(json { { "cmd", "release" } }).value("released", -1); }

std::optional<json> KelvorFixture::WaitWithheld(int timeoutMs) { return WaitEvent("withheld", {}, timeoutMs); }

void KelvorFixture::ReleaseWhenHeld(int timeoutMs)
{
    AwaitRelease();
    released_ = false;
    g_releaseDue = true;
    releaser_ = std::thread([this, timeoutMs] {
        // Release answers once kelvor sent the reply: it is in the program's socket when the waits may run on.
        if (WaitWithheld(timeoutMs))
            released_ = Release() > 0;
        g_releaseDue = false;
    });
}

bool KelvorFixture::AwaitRelease()
{
    if (releaser_.joinable())
        releaser_.join();
    return released_;
}

bool KelvorFixture::RestartAfterCrash(int timeoutMs)
{
    const HangWatchdog::Pause bounded;
    if (!process_ || process_->pid <= 0)
        return false;
    {
        std::unique_lock lock(process_->mutex);
        process_->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return process_->ended; });
    }
    exitStatus_ = -1;
    Reap(timeoutMs, true);
    CloseStreams();
    return Launch();
}

HWND KelvorFixture::Window() const { return FindWindow(nullptr, "KELVOR"); }

bool KelvorFixture::Reap(int timeoutMs, bool killAtEnd)
{
    const HangWatchdog::Pause bounded;
    Process& p = *process_;
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    for (;;) {
        const pid_t r = waitpid(p.pid, &status, WNOHANG);
        if (r == p.pid) {
            exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return true;
        }
        if (r < 0 && errno != EINTR)
            return true;
        if (Clock::now() >= end) {
            if (!killAtEnd)
                return false;
            kill(p.pid, SIGKILL);
            waitpid(p.pid, &status, 0);
            exitStatus_ = -1;
            return true;
        }
        std::unique_lock lock(p.mutex);
        p.changed.wait_for(lock, std::chrono::milliseconds(10), [&] { return p.ended; });
    }
}

void KelvorFixture::CloseStreams()
{
    // The process has ended: nothing is left to quit.
    if (process_)
        process_->pid = -1;
    process_.reset();
}

bool KelvorFixture::Stop()
{
    Live().erase(this);
    g_withheld = false;
    if (!process_ || process_->pid <= 0) {
        process_.reset();
        return false;
    }
    if (process_->in >= 0) {
        const std::string quit = "{\"cmd\":\"quit\"}\n";
        (void)!write(process_->in, quit.data(), quit.size());
        close(process_->in);
        process_->in = -1;
    }
    exitStatus_ = -1;
    // A kelvor whose channel is a socket does not read quit here: SIGTERM ends it as cleanly.
    if (!Reap(1000, false)) {
        kill(process_->pid, SIGTERM);
        Reap(7000, true);
    }
    CloseStreams();
    std::error_code ec;
    if (!folder_.empty())
        std::filesystem::remove_all(folder_, ec);
    return exitStatus_ == 0;
}

void KelvorFixture::Standby()
{
    if (!process_ || process_->pid <= 0 || !StandardChannel(args_) || StandbyProcess()) {
        Stop();
        return;
    }
    Live().erase(this);
    g_withheld = false;
    // Answered once the run's window, listener and connections are gone.
    if (!Call(json { { "cmd", "standby" } }).value("standby", false)) {
        Stop();
        return;
    }
    StandbyProcess() = std::move(process_);
    std::error_code ec;
    if (!folder_.empty())
        std::filesystem::remove_all(folder_, ec);
}

KelvorFixture::Outcome KelvorFixture::RunToEnd(const std::vector<std::string>& args, int timeoutMs)
{
    Outcome outcome;
    int in = -1, out = -1, err = -1;
    const pid_t pid = LaunchProcess(args, in, out, &err);
    if (pid < 0)
        return outcome;
    close(in); // end of input: kelvor would quit if it started
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() >= end) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        pollfd p { err, POLLIN, 0 };
        poll(&p, 1, 20);
    }
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.errors = ReadToEnd(err);
    outcome.output = ReadToEnd(out);
    close(err);
    close(out);
    return outcome;
}

} // namespace testsupport
