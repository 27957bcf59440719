// A post to a window of another process and the answer it posts back, against the floor under it: a round trip of
// two datagrams on a local socket between the same two processes (the peer in its echo mode). The cross-process
// path may cost at most three times the plain round trip. The peer is this executable, started with --xproc-peer.
#include "tests/support/xproc/PeerProgram.h"

#include <benchmark/benchmark.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

// Handed to posix_spawn, so the peer inherits the variables that Home() has set in this process.
extern char** environ;

namespace {

std::string PeerPath()
{
    // readlink adds no terminating zero, so the string is built from the returned length. On
    // failure the path is empty, the spawn fails and Ready() stays empty.
    char self[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    return std::string(self, n > 0 ? static_cast<size_t>(n) : 0);
}

// Each benchmark process works in a group of its own.
const std::string& Home()
{
    // Runs once, at the first call. That call has to come before a Peer is built: the child copies
    // the environment when it is spawned, and later changes would not reach it.
    static const std::string home = [] {
        char pattern[] = "/tmp/veltrane-bench-xproc-XXXXXX";
        const char* made = mkdtemp(pattern);
        const std::string h = made ? made : "/tmp";
        setenv("VELTRANE_HOME", h.c_str(), 1);
        setenv("VELTRANE_DISPLAY", "none", 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return h;
    }();
    return home;
}

// Owns one child process for the length of a benchmark. The constructor blocks until the child has
// printed its first line, which Ready() returns; a failed spawn or a silent child leaves it empty
// or incomplete, so callers compare it before they measure.
class Peer {
public:
    explicit Peer(std::vector<std::string> args)
    {
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        args.insert(args.begin(), "--xproc-peer");
        args.insert(args.begin(), PeerPath());
        std::vector<char*> argv;
        // The pointers refer to the strings inside args, so both insertions must be done before
        // this loop.
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        // With the parent's copy of the write end closed, a child that dies early gives end of
        // file instead of a wait for the timeout.
        close(out[1]);
        char line[64] = {};
        size_t got = 0;
        pollfd p { out[0], POLLIN, 0 };
        // Reads a byte at a time up to the newline, which is not counted: "ready\n" leaves got at
        // 5. The 20 seconds apply to each byte.
        while (pid_ > 0 && got < sizeof line - 1 && poll(&p, 1, 20000) > 0) {
            const ssize_t n = read(out[0], line + got, 1);
            if (n <= 0 || line[got] == '\n')
                break;
            ++got;
        }
        close(out[0]);
        ready_ = std::string(line, got);
    }
    ~Peer()
    {
        if (pid_ <= 0)
            return;
        kill(pid_, SIGKILL);
        // Reaps the killed child, which would otherwise remain as a zombie while the other
        // benchmarks run.
        waitpid(pid_, nullptr, 0);
    }
    const std::string& Ready() const { return ready_; }

private:
    pid_t pid_ = -1;
    std::string ready_;
};

bool g_answered = false;

LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == xproc::kAnswer) {
        g_answered = true;
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

void BM_CrossProcessPostAnswer(benchmark::State& state)
{
    Home();
    WNDCLASS wc {};
    wc.lpfnWndProc = FrameProc;
    wc.lpszClassName = "BenchFrame";
    RegisterClass(&wc);
    const HWND frame = CreateWindowEx(0, "BenchFrame", "frame", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                                      nullptr, nullptr);
    Peer peer({ "--title", "KELVOR" });
    const HWND kelvor = FindWindow(nullptr, "KELVOR");
    if (!frame || peer.Ready().rfind("ready ", 0) != 0 || !kelvor) {
        state.SkipWithError("the peer process did not start");
        return;
    }
    for (auto _ : state) {
        g_answered = false;
        PostMessage(kelvor, xproc::kGreet, reinterpret_cast<WPARAM>(frame), 0);
        MSG msg;
        // FrameProc sets the flag during DispatchMessage, so it is cleared before the post. A quit
        // message or an error from GetMessage also ends the wait.
        while (!g_answered && GetMessage(&msg, nullptr, 0, 0) > 0)
            DispatchMessage(&msg);
    }
    DestroyWindow(frame);
}
// Real time is measured because much of the round trip passes in the peer or in waiting, which
// this process's CPU time leaves out.
BENCHMARK(BM_CrossProcessPostAnswer)->UseRealTime();

void BM_LocalDatagramRoundTrip(benchmark::State& state)
{
    const std::string path = Home() + "/echo.sock";
    Peer peer({ "--echo-datagrams", path });
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un any {};
    any.sun_family = AF_UNIX;
    sockaddr_un to {};
    to.sun_family = AF_UNIX;
    std::strncpy(to.sun_path, path.c_str(), sizeof to.sun_path - 1);
    // Binding with the family alone makes Linux pick an abstract address, which gives the peer
    // somewhere to send its echo.
    if (peer.Ready() != "ready" || fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&any), sizeof(sa_family_t)) != 0
        || connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        state.SkipWithError("the echo peer did not start");
        return;
    }
    char datagram[72] = {};
    for (auto _ : state) {
        send(fd, datagram, sizeof datagram, 0);
        benchmark::DoNotOptimize(recv(fd, datagram, sizeof datagram, 0));
    }
    close(fd);
}
BENCHMARK(BM_LocalDatagramRoundTrip)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Peer mode is decided before the benchmark library sees the arguments; the peer gets the list
    // starting at --xproc-peer.
    if (argc > 1 && std::strcmp(argv[1], "--xproc-peer") == 0)
        return xproc::RunXprocPeer(argc - 1, argv + 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (Home().rfind("/tmp/veltrane-bench-xproc-", 0) == 0) { // never the fallback, /tmp itself
        std::error_code ignored;
        std::filesystem::remove_all(Home(), ignored);
    }
    return 0;
}
