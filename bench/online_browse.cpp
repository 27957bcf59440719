// One browse of MAC IDs 0..63 of a network through Network > Scan DeviceNet Network, the program against kelvor on
// the real clock with no added latency, in each request family: a Modbus-code PLC (station 1) and a command-code PLC
// (station 2) behind one driver; from the command to the close of its progress dialog, as the user waits for it.
// The engine sends one exchange per 10 ms tick of its timer, so the browse cannot take less than its exchanges'
// ticks: the baseline is that many ticks of an idle 10 ms window timer on the same platform. A sound engine sends
// in the tick it is due and adds only the loopback round trip, the completion of each device found (EDS walk, icon
// table, paint) and the dialog's 30 ms poll of the end. Counters: the exchanges kelvor logged, the tick-bound
// minimum for k devices present (257 + 16k in the Modbus-code family, 192 + 12k in the command-code family, which
// has no closing requests), and the longest single tick.
#include "afx/afx.h"
#include "app/MainFrame.h"
#include "app/TessarinApp.h"
#include "app/TessarinView.h"
#include "model/NetworkConfig.h"
#include "model/TessarinDoc.h"
#include "online/CommLink.h"
#include "online/OnlineOperationState.h"
#include "resources/resource.h"
#include "support/SourcePaths.h"
#include "win/process.h"

#include "BriefRun.h"
#include "ProgramStart.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kEngineTimer = 1;
constexpr int kNetworks[] = { 0, 8, 64 }; // devices on the network of each scanner unit, in unit order

std::string g_root;
pid_t g_kelvor = -1;
int g_kelvorInput = -1;

void Cleanup()
{
    if (g_kelvorInput >= 0)
        close(g_kelvorInput); // kelvor ends at the end of its input
    if (g_kelvor > 0)
        waitpid(g_kelvor, nullptr, 0);
    std::error_code ec;
    std::filesystem::remove_all(g_root, ec);
}

enum Family { kModbus = 0, kCommand = 1 };
constexpr int kMasterModuleId = 0x58C1;

// A scanner unit whose network holds `devices` devices: nodes at MAC IDs 0.. and the scanner itself at 63; in the
// command-code family the module table names it by its module id.
std::string ScannerJson(int devices, Family family)
{
    std::ostringstream nodes;
    for (int mac = 0; mac < devices && mac < 63; ++mac)
        nodes << (mac ? "," : "") << R"({ "mac": )" << mac << R"(, "vendor": 1001, "deviceType": 7, "productCode": )"
              << mac + 1 << R"(, "revision": [1, 1], "serial": )" << 5000 + mac << R"(, "name": "Device )" << mac
              << R"(", "icon": 1 })";
    std::ostringstream s;
    s << R"({ "scanner": { "mode": 0, "macId": 63, "crcSupport": true, "latency": { "blockPolls": 0,
          "presentPolls": 0, "absentPolls": 0 }, )";
    if (family == kCommand)
        s << R"("moduleId": )" << kMasterModuleId << ", ";
    s << R"("nodes": [ )" << nodes.str() << " ] } }";
    return s.str();
}

// Devices that answer a browse of the network with `devices` nodes configured: the scanner counts once.
int Present(int devices) { return devices >= 64 ? 64 : devices + 1; }

// The exchanges, and so the ticks, a browse of network `network` needs at best.
int MinimumTicks(Family family, int network)
{
    const int k = Present(kNetworks[network]);
    return family == kModbus ? 257 + 16 * k : 192 + 12 * k;
}

bool LaunchKelvor(const std::string& config, const std::string& program, const std::string& log)
{
    return benchstart::LaunchKelvor(g_root, config, program, { "--log", log }, g_kelvor, g_kelvorInput);
}

// Dispatches messages until done() or the real-time limit; the longest dispatch of the engine's tick.
template <class Done>
double Pump(Done done, double limitSeconds)
{
    double longest = 0;
    const auto start = Clock::now();
    while (!done() && std::chrono::duration<double>(Clock::now() - start).count() < limitSeconds) {
        MSG msg;
        if (!::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::WaitMessage();
            continue;
        }
        const bool tick = msg.message == WM_TIMER && msg.wParam == kEngineTimer;
        const auto t0 = Clock::now();
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
        if (tick)
            longest = std::max(longest, std::chrono::duration<double>(Clock::now() - t0).count());
    }
    return longest;
}

long long LoggedRequests(const std::string& log)
{
    std::ifstream in(log);
    long long n = 0;
    for (std::string line; std::getline(in, line);)
        n += line.find("\"request\"") != std::string::npos ? 1 : 0;
    return n;
}

std::string g_log;
Family g_online = kModbus;

// Online with the PLC of the family (its station), the networks of the other family's PLC deleted first.
bool GoOnline(CTessarinView* v, Family family)
{
    CTessarinDoc* doc = v->GetDocument();
    doc->DeleteAllNetworks();
    doc->m_bOnline = 0;
    doc->m_bCommandFamily = 0;
    doc->m_comm.m_nStation = family == kModbus ? 1 : 2;
    OnlineOperationState.ClearOutcome();
    v->m_scan.nIdentityAttribute = 1;
    v->m_engine.nOnlineStartTicks = 1;
    Pump([] { return OnlineOperationState.finished != 0; }, 30);
    g_online = family;
    return doc->m_bOnline && doc->m_bCommandFamily == (family == kCommand)
        && doc->m_networks.size() == std::size(kNetworks);
}

WNDPROC g_viewProc = nullptr;
double g_longestTick = 0;

// The view's procedure, timing each tick of the engine's timer (also inside the progress dialog's modal loop).
LRESULT CALLBACK TimedViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg != WM_TIMER || wParam != kEngineTimer)
        return ::CallWindowProc(g_viewProc, hwnd, msg, wParam, lParam);
    const auto t0 = Clock::now();
    const LRESULT result = ::CallWindowProc(g_viewProc, hwnd, msg, wParam, lParam);
    g_longestTick = std::max(g_longestTick, std::chrono::duration<double>(Clock::now() - t0).count());
    return result;
}

// The program started once beside kelvor, the driver chosen, online with the scanners of kNetworks.
CTessarinView* Program()
{
    static CTessarinView* view = []() -> CTessarinView* {
        char pattern[] = "/tmp/veltrane-bench-browse-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            return nullptr;
        g_root = pattern;
        std::atexit(Cleanup);
        const std::string program = benchstart::MakeFolders(g_root);
        std::filesystem::copy(testsupport::DataDir() + "/SYS", program + "/SYS",
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);

        std::ostringstream config;
        config << R"({ "drivers": [ { "id": 2, "name": "SIM-SYS-1", "commInterface": 1, "plcs": [ { "station": 1,
            "family": "modbus", "run": true, "units": [ )";
        for (size_t i = 0; i < std::size(kNetworks); ++i)
            config << (i ? "," : "") << ScannerJson(kNetworks[i], kModbus);
        config << R"( ] }, { "station": 2, "family": "command", "run": true, "cpuType": 0, "moduleTable": [ )";
        for (size_t i = 0; i < std::size(kNetworks); ++i)
            config << (i ? "," : "") << ScannerJson(kNetworks[i], kCommand);
        config << " ] } ] } ] }";
        const std::string configPath = g_root + "/kelvor.json";
        std::ofstream(configPath) << config.str();
        g_log = g_root + "/kelvor.log";
        if (!LaunchKelvor(configPath, program, g_log))
            return nullptr;
        CTessarinView* v = benchstart::StartBesideKelvor([](auto done, double seconds) { Pump(done, seconds); });
        if (v == nullptr)
            return nullptr;
        if (!GoOnline(v, kModbus))
            return nullptr;
        g_viewProc = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtr(v->GetSafeHwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TimedViewProc)));
        return v;
    }();
    return view;
}

CTessarinView* ViewOrSkip(benchmark::State& state, Family family)
{
    CTessarinView* view = Program();
    if (view != nullptr && g_online != family && !GoOnline(view, family))
        view = nullptr;
    if (view == nullptr)
        state.SkipWithError("the program did not go online beside kelvor");
    return view;
}

void BM_OnlineBrowse(benchmark::State& state, Family family, int network)
{
    CTessarinView* view = ViewOrSkip(state, family);
    if (view == nullptr)
        return;
    g_selectedNetwork = network;
    const int minimum = MinimumTicks(family, network);
    double longest = 0;
    long long exchanges = 0;
    for (auto _ : state) {
        const long long before = LoggedRequests(g_log);
        g_longestTick = 0;
        const auto start = Clock::now();
        // The command runs its progress dialog until the engine finished the browse.
        view->GetParentFrame()->SendMessage(WM_COMMAND, ID_NETWORK_SCAN, 0);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        longest = std::max(longest, g_longestTick);
        exchanges = LoggedRequests(g_log) - before;
        if (!OnlineOperationState.finished || OnlineOperationState.failed)
            state.SkipWithError("the browse did not complete");
    }
    state.counters["exchanges"] = static_cast<double>(exchanges);
    state.counters["minimum"] = minimum;
    state.counters["longest_tick_ms"] = longest * 1000;
    state.counters["minimum_ticks_ms"] = minimum * 10.0;
}

// `minimum` ticks of an idle 10 ms window timer: the fastest a browse can be.
void BM_IdleTimerTicks(benchmark::State& state, Family family, int network)
{
    CTessarinView* view = ViewOrSkip(state, family);
    if (view == nullptr)
        return;
    const int minimum = MinimumTicks(family, network);
    constexpr UINT_PTR kIdleTimer = 77;
    for (auto _ : state) {
        int ticks = 0;
        HWND hwnd = ::CreateWindowEx(0, "STATIC", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        ::SetTimer(hwnd, kIdleTimer, 10, nullptr);
        const auto start = Clock::now();
        while (ticks < minimum) {
            MSG msg;
            if (!::GetMessage(&msg, nullptr, 0, 0))
                break;
            if (msg.message == WM_TIMER && msg.hwnd == hwnd && msg.wParam == kIdleTimer) {
                ++ticks;
                continue;
            }
            // The engine's own timer stays idle meanwhile.
            ::DispatchMessage(&msg);
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        ::KillTimer(hwnd, kIdleTimer);
        ::DestroyWindow(hwnd);
    }
    state.counters["minimum"] = minimum;
}

void RegisterAll()
{
    // CI's brief run takes the network of 8 devices only, once.
    const int iterations = FullOrBrief(3, 1);
    // The Modbus-code family's first, then the command-code family's: the program goes online once more between.
    for (const Family family : { kModbus, kCommand }) {
        const std::string prefix = family == kModbus ? "" : "Command";
        for (int i = 0; i < static_cast<int>(std::size(kNetworks)); ++i) {
            if (BriefRun() && kNetworks[i] != 8)
                continue;
            const std::string k = std::to_string(kNetworks[i]);
            benchmark::RegisterBenchmark(("BM_" + prefix + "OnlineBrowse" + k).c_str(), BM_OnlineBrowse, family, i)
                ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(iterations);
            benchmark::RegisterBenchmark(("BM_" + prefix + "IdleTimerTicks" + k).c_str(), BM_IdleTimerTicks, family, i)
                ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(iterations);
        }
    }
}

const int registered = (RegisterAll(), 0);

} // namespace

BENCHMARK_MAIN();
