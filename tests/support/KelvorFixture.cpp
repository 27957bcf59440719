#include "support/KelvorFixture.h"

#include "support/ChildProcess.h"
#include "support/Harness.h"
#include "support/LoopbackPeer.h"
#include "support/Pump.h"
#include "win/windowimpl.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <set>
#include <sys/prctl.h>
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

// A kelvor never outlives its test.
const PerTestHook g_stopLeftovers([] { }, [] {
    while (!Live().empty())
        (*Live().begin())->Stop();
});

// fork + exec with the three standard streams on pipes (stderr may be null: inherited).
pid_t Launch(const std::vector<std::string>& args, int& in, int& out, int* err)
{
    int pin[2], pout[2], perr[2] = { -1, -1 };
    if (pipe2(pin, O_CLOEXEC) != 0)
        return -1;
    if (pipe2(pout, O_CLOEXEC) != 0 || (err && pipe2(perr, O_CLOEXEC) != 0))
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        dup2(pin[0], 0);
        dup2(pout[1], 1);
        if (err)
            dup2(perr[1], 2);
        setenv("VELTRANE_DISPLAY", "none", 1);
        std::vector<char*> argv;
        const std::string program = KelvorFixture::ProgramPath();
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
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

std::string DrainAll(int fd)
{
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return text;
        text.append(buffer, static_cast<size_t>(n));
    }
}

} // namespace

std::string KelvorFixture::ProgramPath()
{
    if (const char* path = std::getenv("VELTRANE_KELVOR"); path && *path)
        return path;
    // Built into the program folder of the build tree, beside the test peer.
    return (std::filesystem::path(XprocPeerPath()).parent_path() / "kelvor").string();
}

KelvorFixture::~KelvorFixture() { Stop(); }

bool KelvorFixture::Start(const json& config, const std::vector<std::string>& args)
{
    Stop();
    folder_ = Folders().home + "/kelvor";
    std::vector<std::string> all { "--folder", folder_, "--events" };
    if (!config.is_null()) {
        const std::string configPath = Folders().temp + "/kelvor-config.json";
        std::ofstream(configPath) << config.dump(2);
        all.insert(all.begin(), { "--config", configPath });
    }
    all.insert(all.end(), args.begin(), args.end());
    pid_ = Launch(all, in_, out_, nullptr);
    if (pid_ < 0)
        return false;
    Live().insert(this);
    ended_ = false;
    answers_.clear();
    events_.clear();
    reader_ = std::thread([this] { ReadOutput(); });
    const auto ready = WaitEvent("ready", {}, 20000);
    if (!ready)
        return false;
    port_ = ready->value("port", 0);
    return true;
}

void KelvorFixture::ReadOutput()
{
    std::string pending;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(out_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        pending.append(buffer, static_cast<size_t>(n));
        size_t newline;
        while ((newline = pending.find('\n')) != std::string::npos) {
            const json line = json::parse(pending.substr(0, newline), nullptr, false);
            pending.erase(0, newline + 1);
            if (line.is_discarded())
                continue;
            // The blocking socket wait runs on virtual time once kelvor says the pending reply will not come.
            if (line.value("event", "") == "withheld")
                SetPeerWithholding(true);
            std::lock_guard lock(mutex_);
            (line.contains("event") ? events_ : answers_).push_back(line);
            changed_.notify_all();
        }
    }
    std::lock_guard lock(mutex_);
    ended_ = true;
    changed_.notify_all();
}

json KelvorFixture::Call(const json& command, int timeoutMs)
{
    if (in_ < 0)
        return json { { "ok", false }, { "error", "kelvor is not running" } };
    const std::string line = command.dump() + "\n";
    if (write(in_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        return json { { "ok", false }, { "error", "kelvor's input is closed" } };
    std::unique_lock lock(mutex_);
    if (!changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return !answers_.empty() || ended_; })
        || answers_.empty())
        return json { { "ok", false }, { "error", "no answer from kelvor" } };
    json answer = answers_.front();
    answers_.pop_front();
    return answer;
}

std::optional<json> KelvorFixture::WaitEvent(const std::string& name, const std::function<bool(const json&)>& match,
                                             int timeoutMs)
{
    std::unique_lock lock(mutex_);
    std::optional<json> found;
    const auto take = [&] {
        for (auto it = events_.begin(); it != events_.end(); ++it) {
            if (it->value("event", "") == name && (!match || match(*it))) {
                found = *it;
                events_.erase(it);
                return true;
            }
        }
        return ended_;
    };
    changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), take);
    return found;
}

bool KelvorFixture::WaitAnnouncementProcessed(HWND frame, int timeoutMs)
{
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

HWND KelvorFixture::Window() const { return FindWindow(nullptr, "KELVOR"); }

void KelvorFixture::Reap(int timeoutMs)
{
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    for (;;) {
        const pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return;
        }
        if (r < 0 && errno != EINTR)
            return;
        if (Clock::now() >= end) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            exitStatus_ = -1;
            return;
        }
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::milliseconds(10), [&] { return ended_; });
    }
}

bool KelvorFixture::Stop()
{
    Live().erase(this);
    if (pid_ <= 0)
        return false;
    if (in_ >= 0) {
        const std::string quit = "{\"cmd\":\"quit\"}\n";
        (void)!write(in_, quit.data(), quit.size());
        close(in_);
        in_ = -1;
    }
    exitStatus_ = -1;
    Reap(10000);
    pid_ = -1;
    if (reader_.joinable())
        reader_.join();
    close(out_);
    out_ = -1;
    std::error_code ec;
    if (!folder_.empty())
        std::filesystem::remove_all(folder_, ec);
    return exitStatus_ == 0;
}

KelvorFixture::Outcome KelvorFixture::RunToEnd(const std::vector<std::string>& args, int timeoutMs)
{
    Outcome outcome;
    int in = -1, out = -1, err = -1;
    const pid_t pid = Launch(args, in, out, &err);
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
    outcome.errors = DrainAll(err);
    outcome.output = DrainAll(out);
    close(err);
    close(out);
    return outcome;
}

} // namespace testsupport
