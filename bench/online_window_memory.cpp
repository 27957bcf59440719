// Windows left open online for a shift: the program beside kelvor on 127.0.0.1, online with a master scanner whose
// network holds a remote-I/O adapter, and the station editor on that adapter monitoring it with a module's Module
// Configuration open over it; eight hours of their timers' ticks on the virtual clock (bench/WindowShift.h), every
// request going through the view's engine to kelvor. heap_growth_KiB is judged (bench/check_ratios.py).
// kelvor is the one built beside this program's build, or $VELTRANE_KELVOR.
#include "afx/afx.h"
#include "afx/WinThread.h"
#include "app/MainFrame.h"
#include "app/TessarinApp.h"
#include "app/TessarinView.h"
#include "model/StationOperations.h"
#include "model/TessarinDoc.h"
#include "online/CommLink.h"
#include "online/OnlineOperationState.h"
#include "remoteio/RemoteIoConfigDlg.h"
#include "resources/resource.h"
#include "support/SourcePaths.h"
#include "win/messagebox.h"
#include "win/process.h"

#include "ProgramStart.h"
#include "WindowShift.h"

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
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace windowshift;
using Clock = std::chrono::steady_clock;

constexpr int kAdapterMac = 5;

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

// SIM-SYS-1 with a Modbus-code PLC (station 1) whose second unit is a master scanner at MAC ID 0; its network holds
// the adapter: an 8-slot main rack with digital and analog modules and a 4-slot extension rack.
constexpr const char* kConfig = R"({ "drivers": [ { "id": 2, "name": "SIM-SYS-1", "commInterface": 1, "plcs": [ {
    "station": 1, "family": "modbus", "run": true, "units": [ 16690, { "scanner": { "mode": 0, "macId": 0,
    "crcSupport": true, "identity": { "vendor": 3855, "deviceType": 12, "productCode": 66, "revision": [1, 1],
    "name": "scanner" }, "nodes": [ { "mac": 5, "vendor": 3855, "deviceType": 12, "productCode": 12304,
    "revision": [1, 1], "serial": 1005, "name": "ZRRTU-DNET-3C", "adapter": { "inputSize": 14, "outputSize": 6,
    "firmware": 288, "racks": [ { "slots": 8, "power": 1, "modules": [ 2049, 2050, 4097, 0, 2049 ] },
    { "slots": 4, "power": 1, "modules": [ 4098 ] } ] } } ] } }, 0, 0, 0, 0, 0, 0 ] } ] } ] })";

bool LaunchKelvor(const std::string& config, const std::string& program)
{
    return benchstart::LaunchKelvor(g_root, config, program, {}, g_kelvor, g_kelvorInput);
}

// Dispatches messages on the real clock until done() or the limit.
template <class Done>
bool Pump(Done done, double limitSeconds)
{
    const auto start = Clock::now();
    while (!done()) {
        if (std::chrono::duration<double>(Clock::now() - start).count() > limitSeconds)
            return false;
        MSG msg;
        if (!::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::WaitMessage();
            continue;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
    return true;
}

// The program started once beside kelvor, the driver chosen, online; the adapter's node in its master's scan list.
CTessarinView* Program()
{
    static CTessarinView* view = []() -> CTessarinView* {
        char pattern[] = "/tmp/veltrane-bench-window-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            return nullptr;
        g_root = pattern;
        std::atexit(Cleanup);
        const std::string program = benchstart::MakeFolders(g_root);
        for (const char* folder : { "SYS", "zrrtuconf" })
            std::filesystem::copy(testsupport::DataDir() + "/" + folder, program + "/" + folder,
                                  std::filesystem::copy_options::recursive
                                      | std::filesystem::copy_options::overwrite_existing);
        const std::string configPath = g_root + "/kelvor.json";
        std::ofstream(configPath) << kConfig;
        if (!LaunchKelvor(configPath, program))
            return nullptr;
        CTessarinView* v = benchstart::StartBesideKelvor([](auto done, double seconds) { Pump(done, seconds); });
        if (v == nullptr)
            return nullptr;
        CTessarinDoc* doc = v->GetDocument();
        doc->m_comm.m_nStation = 1;
        OnlineOperationState.ClearOutcome();
        v->m_scan.nIdentityAttribute = 1;
        v->m_engine.nOnlineStartTicks = 1;
        if (!Pump([] { return OnlineOperationState.finished != 0; }, 30) || !doc->m_bOnline)
            return nullptr;
        g_selectedNetwork = 0;
        CNodeConfig& node = *doc->GetNetwork(g_selectedNetwork)->GetNode(kAdapterMac);
        node.m_nVendorId = 3855;
        node.m_nDeviceType = 12;
        node.m_nProductCode = 0x3010;
        node.m_bInScanList = 1;
        return v;
    }();
    return view;
}

// The affirmative button of a box: the questions of a scan and a download are answered as the user answers them.
int Agree(const win::MessageBoxRequest& box)
{
    const UINT buttons = box.type & MB_TYPEMASK;
    return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDYES : IDOK;
}

// The station editor on the adapter, online: Scan (the adapter's racks taken), Auto-Addr, Download and Start Monitor
// clicked one after another, each once the one before has ended, then a double click on the relay output module
// opens its Module Configuration, which polls the PLC's words while the editor's monitor waits beneath it.
void BM_StationEditorOnlineShift(benchmark::State& state)
{
    if (Program() == nullptr) {
        state.SkipWithError("the program did not go online beside kelvor");
        return;
    }
    auto station = std::make_unique<CRemoteIoStation>();
    CStationOperations::ResetRemoteIoStation(station.get());
    auto editor = std::make_unique<CRemoteIoConfigDlg>();
    const win::MessageBoxSink before = win::SetMessageBoxSink(&Agree);
    constexpr UINT kClicks[] = { IDC_STATION_SCAN, IDC_STATION_AUTO_ADDR, IDC_STATION_DOWNLOAD, IDC_STATION_MONITOR };
    size_t next = 0;
    ULONGLONG nextAt = win::TickNow() + 500;
    Shift(state, [&] { editor->RunOn(*station, kAdapterMac, 0, 0); },
        [&](const win::ModalLoop* loop) {
            const HWND hwnd = editor->GetSafeHwnd();
            // Each step waits on the editor's own loop (the progress dialog of the one before has closed).
            if (loop == nullptr || loop->window != hwnd || win::TickNow() < nextAt)
                return false;
            nextAt = win::TickNow() + 500;
            if (next < std::size(kClicks)) {
                ::PostMessage(hwnd, WM_COMMAND, MAKEWPARAM(kClicks[next], BN_CLICKED),
                              reinterpret_cast<LPARAM>(::GetDlgItem(hwnd, kClicks[next])));
                ++next;
                return false;
            }
            if (!editor->m_monitor.bMonitoring)
                return false;
            const CRect cell = CRemoteIoConfigDlg::CellRect(4, 0); // rack 1, slot 2
            ::PostMessage(hwnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(cell.CenterPoint().x, cell.top + 20));
            return true;
        });
    win::SetMessageBoxSink(before);
    // The double click gave the Module Configuration its editor; a shift without the monitor measured less.
    if (!editor->m_monitor.bMonitoring || editor->m_moduleMonitorDlg.m_pEditor != editor.get())
        state.SkipWithError("the editor did not monitor the adapter with the Module Configuration open");
}
BENCHMARK(BM_StationEditorOnlineShift)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

// The main window online with no dialog open: the view's 10 ms engine timer and the frame's status panes ticking in
// the program's own loop, its idle passes between.
void RunMainLoop()
{
    MSG msg;
    while (::GetMessage(&msg, nullptr, 0, 0) > 0) {
        AfxPumpRetrievedMessage(msg);
        if (!::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE))
            AfxRunIdlePass();
    }
}

void BM_MainViewOnlineShift(benchmark::State& state)
{
    CTessarinView* view = Program();
    if (view == nullptr) {
        state.SkipWithError("the program did not go online beside kelvor");
        return;
    }
    Shift(state, &RunMainLoop);
    if (!view->GetDocument()->m_bOnline)
        state.SkipWithError("the program went offline");
}
BENCHMARK(BM_MainViewOnlineShift)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
