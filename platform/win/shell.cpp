#include "win/shell.h"

#include "win/crt.h"
#include "win/errors.h"
#include "win/hostfs.h"
#include "win/modalloop.h"
#include "win/tickclock.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace win {
namespace {

constexpr INT_PTR kLaunched = 33;

struct ShellState {
    std::mutex mutex;
    ShellExecuteSink sink;
    std::string opener;
    OpenerSliceHook sliceHook;
};

ShellState& State()
{
    static ShellState* state = new ShellState;
    return *state;
}

bool IsUrl(const std::string& file)
{
    return StartsWithNoCase(file, "http://") || StartsWithNoCase(file, "https://")
        || StartsWithNoCase(file, "mailto:");
}

bool IsRelative(const std::string& path)
{
    if (path.size() >= 2 && path[1] == ':')
        return false;
    return path.empty() || (path[0] != '\\' && path[0] != '/');
}

// Decides the call as the shell would; fills call.target with what the opener is to be given.
INT_PTR Decide(ShellExecuteCall& call)
{
    const bool open = call.verb.empty() || EqualNoCase(call.verb, "open");
    if (call.file.empty())
        return SE_ERR_FNF;
    if (IsUrl(call.file)) {
        if (!open)
            return SE_ERR_NOASSOC;
        call.target = call.file;
        return kLaunched;
    }
    std::string path = call.file;
    if (!call.directory.empty() && IsRelative(path))
        path = call.directory + "\\" + path;
    std::string hostPath;
    if (!hostfs::ToHostPath(path.c_str(), hostPath))
        return SE_ERR_PNF;
    if (!hostfs::Stat(hostPath).exists)
        return SE_ERR_FNF;
    if (!open)
        return SE_ERR_NOASSOC;
    call.target = hostPath;
    return kLaunched;
}

std::string FindOnPath(const char* name)
{
    const char* path = std::getenv("PATH");
    std::string list = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos)
            end = list.size();
        const std::string folder = list.substr(start, end - start);
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return {};
}

// Reads what the opener's subshell wrote, without waiting. True once its line (or the pipe's end) has come.
bool TakeAnswer(int fd, std::string& text)
{
    for (;;) {
        pollfd pfd { fd, POLLIN, 0 };
        const int ready = poll(&pfd, 1, 0);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        char buffer[16];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return true;
        text.append(buffer, static_cast<size_t>(n));
        if (text.find('\n') != std::string::npos)
            return true;
    }
}

// One slice of the wait: the windows of this thread painted for up to a slice of real time; under a virtual clock
// the test's hook instead, then a slice of virtual time.
void WaitOpenerSlice(int fd, ULONGLONG waitedMs)
{
    if (IsVirtualClock()) {
        OpenerSliceHook hook;
        {
            ShellState& state = State();
            std::lock_guard lock(state.mutex);
            hook = state.sliceHook;
        }
        if (hook) {
            if (hook(waitedMs)) {
                pollfd pfd { fd, POLLIN, 0 };
                while (poll(&pfd, 1, -1) < 0 && errno == EINTR) {
                }
            }
            AdvanceVirtualClock(kOpenerSliceMs);
            return;
        }
        pollfd pfd { fd, POLLIN, 0 };
        if (poll(&pfd, 1, static_cast<int>(kOpenerSliceMs)) <= 0)
            AdvanceVirtualClock(kOpenerSliceMs);
        return;
    }
    ModalLoop loop;
    loop.kind = "opener";
    loop.paintOnly = true;
    loop.sliceMs = static_cast<DWORD>(kOpenerSliceMs);
    RunModalLoop(loop);
}

// The opener's exit status as its subshell wrote it; empty when the opener is still running at the limit.
std::string AwaitOpenerAnswer(int fd)
{
    std::string text;
    const ULONGLONG start = TickNow();
    for (;;) {
        if (TakeAnswer(fd, text))
            return text;
        const ULONGLONG waited = TickNow() - start;
        if (waited >= kOpenerAnswerMs)
            return {};
        WaitOpenerSlice(fd, waited);
    }
}

// Starts the opener detached and waits for its answer: a shell in a session of its own runs it in a background
// subshell and exits at once, so the opener is adopted by init (no zombie to reap) and outlives us untouched by our
// terminal's signals; the subshell writes the opener's exit status into a pipe. False when the opener failed (it
// has no program for the target) or could not be started. The answer is awaited with the windows kept painted
// (no input and no timers run meanwhile, so nothing re-enters the caller).
bool Launch(const std::string& opener, const std::string& target)
{
    int answer[2];
    if (pipe2(answer, O_CLOEXEC) != 0)
        return false;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, answer[1], 3);
    const char* argv[] = { "/bin/sh", "-c", "( \"$0\" \"$1\" 3>&-; echo $? >&3 ) & exit 0", opener.c_str(),
        target.c_str(), nullptr };
    pid_t pid = 0;
    const int error = posix_spawn(&pid, "/bin/sh", &actions, &attr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    close(answer[1]);
    if (error != 0) {
        close(answer[0]);
        return false;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        close(answer[0]);
        return false;
    }
    const std::string text = AwaitOpenerAnswer(answer[0]);
    close(answer[0]);
    return text.empty() || std::atoi(text.c_str()) == 0;
}

} // namespace

ShellExecuteSink SetShellExecuteSink(ShellExecuteSink sink)
{
    ShellState& state = State();
    std::lock_guard lock(state.mutex);
    return std::exchange(state.sink, std::move(sink));
}

void SetShellOpenerForTesting(std::string hostPath)
{
    ShellState& state = State();
    std::lock_guard lock(state.mutex);
    state.opener = std::move(hostPath);
}

void SetOpenerSliceHookForTesting(OpenerSliceHook hook)
{
    ShellState& state = State();
    std::lock_guard lock(state.mutex);
    state.sliceHook = std::move(hook);
}

} // namespace win

namespace {

// ShellExecute and ShellExecuteEx: decided, then reported to the sink or handed to the opener.
INT_PTR Execute(win::ShellExecuteCall call)
{
    call.result = win::Decide(call);

    win::ShellExecuteSink sink;
    std::string opener;
    {
        win::ShellState& state = win::State();
        std::lock_guard lock(state.mutex);
        sink = state.sink;
        opener = state.opener;
    }
    if (sink) {
        sink(call);
    } else if (call.result == win::kLaunched) {
        if (opener.empty())
            opener = win::FindOnPath("xdg-open");
        if (opener.empty()) {
            std::fprintf(stderr, "veltrane: no xdg-open to open %s\n", call.target.c_str());
            call.result = SE_ERR_NOASSOC;
        } else if (!win::Launch(opener, call.target)) {
            // The opener knows no program for the target (or could not run): as Windows answers a file type
            // without an association.
            call.result = SE_ERR_NOASSOC;
        }
    }
    return call.result;
}

} // namespace

HINSTANCE ShellExecute(HWND owner, LPCTSTR verb, LPCTSTR file, LPCTSTR parameters, LPCTSTR directory, INT showCmd)
{
    win::ShellExecuteCall call;
    call.owner = owner;
    call.verb = verb ? verb : "";
    call.file = file ? file : "";
    call.parameters = parameters ? parameters : "";
    call.directory = directory ? directory : "";
    call.show = showCmd;
    return reinterpret_cast<HINSTANCE>(Execute(std::move(call)));
}

BOOL ShellExecuteEx(SHELLEXECUTEINFO* pExecInfo)
{
    if (!pExecInfo || pExecInfo->cbSize != sizeof(SHELLEXECUTEINFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    win::ShellExecuteCall call;
    call.owner = pExecInfo->hwnd;
    call.verb = pExecInfo->lpVerb ? pExecInfo->lpVerb : "";
    call.file = pExecInfo->lpFile ? pExecInfo->lpFile : "";
    call.parameters = pExecInfo->lpParameters ? pExecInfo->lpParameters : "";
    call.directory = pExecInfo->lpDirectory ? pExecInfo->lpDirectory : "";
    call.show = pExecInfo->nShow;
    call.ex = true;
    call.mask = pExecInfo->fMask;
    const INT_PTR result = Execute(std::move(call));
    pExecInfo->hInstApp = reinterpret_cast<HINSTANCE>(result);
    pExecInfo->hProcess = nullptr; // the opener runs detached
    if (result > 32)
        return TRUE;
    // The error codes of ShellExecute are the system's own numbers for these cases.
    SetLastError(result == SE_ERR_NOASSOC ? ERROR_NO_ASSOCIATION : static_cast<DWORD>(result));
    return FALSE;
}
