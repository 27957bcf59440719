#include "win/shell.h"

#include "win/crt.h"
#include "win/desktopapps.h"
#include "win/errors.h"
#include "win/hostfs.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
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

// Starts the opener detached and returns at once: a shell in a session of its own runs it in the background and
// exits, so the opener is adopted by init (no zombie to reap), outlives us untouched by our terminal's signals, and
// nothing of ours waits for it: a viewer may run as long as it likes and its end means nothing here. False when the
// shell could not be started.
bool Launch(const std::string& opener, const std::string& target)
{
    posix_spawnattr_t attr;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const char* argv[] = { "/bin/sh", "-c", "\"$0\" \"$1\" & exit 0", opener.c_str(), target.c_str(), nullptr };
    pid_t pid = 0;
    const int error = posix_spawn(&pid, "/bin/sh", &actions, &attr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (error != 0)
        return false;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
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
            opener = win::desktop::FindProgram("xdg-open");
        const std::string type = win::desktop::MimeTypeOf(call.target);
        if (opener.empty()) {
            std::fprintf(stderr, "veltrane: no xdg-open to open %s\n", call.target.c_str());
            call.result = SE_ERR_NOASSOC;
        } else if (!win::desktop::HasProgramFor(type)) {
            // Asked before anything runs, as Windows answers a file type without an association.
            std::fprintf(stderr, "veltrane: no program of this desktop opens %s (%s)\n", call.target.c_str(),
                type.empty() ? "a type of no name" : type.c_str());
            call.result = SE_ERR_NOASSOC;
        } else if (!win::Launch(opener, call.target)) {
            call.result = SE_ERR_OOM;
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
