/*
 * Starts a program with its standard input and output on two pipes and exchanges text lines with
 * it. Start builds the argument and environment vectors, spawns, and enters the object in a shared
 * set of running children; Kill takes it out, ends and reaps the process and closes the pipes. The
 * hook run after each test kills whatever the set still holds.
 */
#include "support/ChildProcess.h"

#include "support/Harness.h"
#include "support/SourcePaths.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {
namespace {

std::set<ChildProcess*>& Live()
{
    static std::set<ChildProcess*> live;
    return live;
}

// A child a test forgot is still killed before its folders go.
const PerTestHook g_children(nullptr, [] {
    // A copy, because Kill erases from the set being walked.
    const std::set<ChildProcess*> live = Live();
    for (ChildProcess* child : live)
        child->Kill();
});

} // namespace

ExecVectors::ExecVectors(const std::string& program, const std::vector<std::string>& args,
    const std::vector<std::string>& overrides)
    : args_ { program }
{
    args_.insert(args_.end(), args.begin(), args.end());
    for (char** e = environ; e && *e; ++e) {
        const std::string entry = *e;
        // The name keeps its '=', so an override of PATH= does not also drop PATHEXT=.
        const std::string name = entry.substr(0, entry.find('=') + 1);
        bool replaced = false;
        for (const std::string& o : overrides)
            replaced |= o.compare(0, name.size(), name) == 0;
        if (!replaced)
            env_.push_back(entry);
    }
    env_.insert(env_.end(), overrides.begin(), overrides.end());
    // Pointers are taken only once the strings are all in place; a growing vector would move them
    // and leave the pointers dangling.
    for (std::string& a : args_)
        argv_.push_back(a.data());
    argv_.push_back(nullptr);
    for (std::string& e : env_)
        envp_.push_back(e.data());
    envp_.push_back(nullptr);
}

bool ChildProcess::Start(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& env)
{
    Kill();
    std::signal(SIGPIPE, SIG_IGN); // a write to a child that died fails instead of ending the test
    int toChild[2], fromChild[2];
    // Close-on-exec keeps the child from inheriting the test's pipe ends; the duplicates made as 0
    // and 1 do not carry the flag.
    if (pipe2(toChild, O_CLOEXEC) != 0)
        return false;
    if (pipe2(fromChild, O_CLOEXEC) != 0) {
        close(toChild[0]);
        close(toChild[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    const ExecVectors vectors(program, args, env);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, vectors.Argv(), vectors.Envp());
    posix_spawn_file_actions_destroy(&actions);
    // The test must drop its copies of the child's ends, or reading would not see the end of
    // output after the child exits.
    close(toChild[0]);
    close(fromChild[1]);
    if (rc != 0) {
        close(toChild[1]);
        close(fromChild[0]);
        return false;
    }
    pid_ = pid;
    in_ = toChild[1];
    out_ = fromChild[0];
    output_.Clear();
    Live().insert(this);
    return true;
}

std::string ChildProcess::ReadLine(int timeoutMs)
{
    std::string line;
    return output_.ReadLine(out_, line, timeoutMs) ? line : std::string();
}

bool ChildProcess::WriteLine(const std::string& line)
{
    if (in_ < 0)
        return false;
    const std::string text = line + "\n";
    // A partial write counts as failure.
    return write(in_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

void ChildProcess::Kill()
{
    Live().erase(this);
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
    }
    // Cleared so that a second Kill cannot signal a process that has since got the same id.
    pid_ = -1;
    for (int* fd : { &in_, &out_ }) {
        if (*fd >= 0)
            close(*fd);
        *fd = -1;
    }
}

std::string XprocPeerPath() { return ProgramDir() + "/xproc_peer"; }

} // namespace testsupport
