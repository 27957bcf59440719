// Another process started by a test (the cross-process peer): its standard input and output are pipes to the test.
// A child never outlives its test: the destructor, and the harness after every test, kill and reap it.
#pragma once

#include "support/LineReader.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess() { Kill(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts program with args; env holds "NAME=value" entries that replace or add to the test's environment.
    bool Start(const std::string& program, const std::vector<std::string>& args,
               const std::vector<std::string>& env = {});
    // The next line the child writes (without its newline), waiting for it up to timeoutMs of real time; "" when
    // none came (time-out, or the child ended).
    std::string ReadLine(int timeoutMs = 20000);
    bool WriteLine(const std::string& line);
    // SIGKILL and reap; harmless when nothing runs.
    void Kill();
    pid_t Pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int in_ = -1;  // the child's standard input
    int out_ = -1; // the child's standard output
    LineReader output_;
};

// The argument and environment vectors of a process about to start: program and args, and the test's environment
// with overrides ("NAME=value") replacing or adding entries. Made whole before a fork, so the child allocates nothing.
class ExecVectors {
public:
    ExecVectors(const std::string& program, const std::vector<std::string>& args,
        const std::vector<std::string>& overrides);
    ExecVectors(const ExecVectors&) = delete;
    ExecVectors& operator=(const ExecVectors&) = delete;
    char* const* Argv() const { return argv_.data(); }
    char* const* Envp() const { return envp_.data(); }

private:
    std::vector<std::string> args_;
    std::vector<std::string> env_;
    std::vector<char*> argv_;
    std::vector<char*> envp_;
};

// The peer program of tests/support/xproc, built beside the test programs.
std::string XprocPeerPath();

} // namespace testsupport
