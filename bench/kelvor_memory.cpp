// kelvor --demo under the traffic of a station monitor left open: D-register reads of 64 words, one after the other,
// with no log asked for on its control channel. After a warm-up (which fills the log's bound) the process's resident
// memory must stay where it was however many requests follow: resident_growth_MiB is judged (bench/check_ratios.py).
// kelvor is the one built beside this program's build, or $VELTRANE_KELVOR.
#include "BriefRun.h"

#include "manager/FrameCodec.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using kelvor::Bytes;

std::string KelvorPath()
{
    const char* path = std::getenv("VELTRANE_KELVOR");
    return path != nullptr && *path ? path : KELVOR_PROGRAM;
}

// The word command 0x4202 of the demo's Modbus-code PLC (driver 1, station 0): words D start .. start + count - 1,
// its data closed by their CRC.
Bytes ReadWords(unsigned start, unsigned count)
{
    Bytes b { 0x01, 0x00 };
    kelvor::PutWord(b, 1);
    b.insert(b.end(), 6, 0);
    b.push_back(0);
    kelvor::PutWord(b, 0x4202);
    Bytes data;
    kelvor::PutWord(data, 0);
    kelvor::PutWord(data, static_cast<uint16_t>(start));
    kelvor::PutWord(data, static_cast<uint16_t>(count));
    kelvor::PutWord(b, static_cast<uint16_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    kelvor::PutWord(b, kelvor::Crc16(data.data(), data.size()));
    return b;
}

// kelvor --demo in a folder of its own, on its standard control channel; ended with SIGKILL.
class Plant {
public:
    Plant()
    {
        char pattern[] = "/tmp/veltrane-bench-kelvor-XXXXXX";
        const char* made = mkdtemp(pattern);
        home_ = made != nullptr ? made : "/tmp";
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        std::vector<std::string> args { KelvorPath(), "--demo", "--udp-port", "0", "--folder", home_ + "/kelvor" };
        std::vector<std::string> env { "VELTRANE_HOME=" + home_, "VELTRANE_DISPLAY=none" };
        // A sanitized kelvor (the test configuration's) would keep what it frees in its quarantine, which reads as
        // growth: unless told otherwise it frees at once.
        if (std::getenv("ASAN_OPTIONS") == nullptr)
            env.emplace_back("ASAN_OPTIONS=quarantine_size_mb=0:detect_leaks=0");
        for (char** e = environ; *e != nullptr; ++e)
            if (std::string(*e).rfind("VELTRANE_HOME=", 0) != 0 && std::string(*e).rfind("VELTRANE_DISPLAY=", 0) != 0)
                env.emplace_back(*e);
        std::vector<char*> argv, envp;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        control_ = in[1];
        output_ = out[0];
        // The ready line names the port.
        std::string line;
        while (pid_ > 0 && ReadLine(line, 20000)) {
            const size_t at = line.find("\"port\":");
            if (line.find("\"ready\"") != std::string::npos && at != std::string::npos) {
                port_ = std::atoi(line.c_str() + at + 7);
                break;
            }
        }
    }
    ~Plant()
    {
        if (fd_ >= 0)
            close(fd_);
        if (control_ >= 0)
            close(control_);
        if (output_ >= 0)
            close(output_);
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        std::system(("rm -rf '" + home_ + "'").c_str());
    }
    Plant(const Plant&) = delete;
    Plant& operator=(const Plant&) = delete;

    bool Connect()
    {
        if (port_ <= 0)
            return false;
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port_));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return fd_ >= 0 && connect(fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    }
    // One request and its whole reply; false when the reply did not come.
    bool Exchange(const Bytes& request, size_t replyLength)
    {
        if (send(fd_, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size()))
            return false;
        uint8_t buffer[4096];
        size_t got = 0;
        while (got < replyLength) {
            pollfd p { fd_, POLLIN, 0 };
            if (poll(&p, 1, 10000) <= 0)
                return false;
            const ssize_t n = recv(fd_, buffer, std::min(sizeof buffer, replyLength - got), 0);
            if (n <= 0)
                return false;
            got += static_cast<size_t>(n);
        }
        DrainOutput();
        return true;
    }
    double ResidentBytes() const
    {
        std::ifstream statm("/proc/" + std::to_string(pid_) + "/statm");
        long pages = 0, resident = 0;
        statm >> pages >> resident;
        return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
    }

private:
    bool ReadLine(std::string& line, int timeoutMs)
    {
        line.clear();
        char c = 0;
        while (true) {
            pollfd p { output_, POLLIN, 0 };
            if (poll(&p, 1, timeoutMs) <= 0 || read(output_, &c, 1) != 1)
                return false;
            if (c == '\n')
                return true;
            line += c;
        }
    }
    // Events on its output are read as they come, so the pipe never fills and stalls it.
    void DrainOutput()
    {
        char buffer[4096];
        pollfd p { output_, POLLIN, 0 };
        while (poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0 && read(output_, buffer, sizeof buffer) > 0) {
        }
    }

    std::string home_;
    pid_t pid_ = -1;
    int control_ = -1;
    int output_ = -1;
    int port_ = 0;
    int fd_ = -1;
};

// A warm-up of requests, then as many again or more: the resident growth over the second part, in MiB and per
// request.
void BM_KelvorMonitorTraffic(benchmark::State& state)
{
    const int warmUp = FullOrBrief(6000, 3000);
    const int measured = FullOrBrief(60000, 6000);
    constexpr unsigned kWords = 64;
    const Bytes request = ReadWords(1500, kWords);
    const size_t replyLength = 2 * (kWords + 1) + 7;
    Plant plant;
    if (!plant.Connect()) {
        state.SkipWithError("kelvor --demo did not start");
        return;
    }
    double before = 0;
    double after = 0;
    for (auto _ : state) {
        for (int i = 0; i < warmUp; ++i)
            if (!plant.Exchange(request, replyLength)) {
                state.SkipWithError("kelvor stopped answering");
                return;
            }
        before = plant.ResidentBytes();
        for (int i = 0; i < measured; ++i)
            if (!plant.Exchange(request, replyLength)) {
                state.SkipWithError("kelvor stopped answering");
                return;
            }
        after = plant.ResidentBytes();
    }
    state.counters["resident_before_MiB"] = before / (1024.0 * 1024.0);
    state.counters["resident_growth_MiB"] = (after - before) / (1024.0 * 1024.0);
    state.counters["resident_bytes_per_request"] = (after - before) / measured;
    state.counters["requests"] = measured;
}
BENCHMARK(BM_KelvorMonitorTraffic)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
