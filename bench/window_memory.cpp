// Windows a commissioning engineer leaves open for a shift, with their timers running: each dialog is run modally on
// the virtual clock for eight hours of its ticks (a few minutes in CI's brief run), time moving to the next timer
// whenever its loop runs dry, as it does in the program. The heap in use is read after the first minute and at the
// end; heap_growth_KiB is judged (bench/check_ratios.py): what a window keeps per tick or per paint shows there.
#include "afx/afx.h"
#include "afx/Dialog.h"
#include "model/StationOperations.h"
#include "remoteio/RemoteIoConfigDlg.h"
#include "remoteio/SerialModuleDownloadInfoDlg.h"
#include "rtu/RtuConfigDlg.h"
#include "scanner/ParamEditDlg.h"
#include "win/modalloop.h"
#include "win/tickclock.h"
#include "win/windowimpl.h"

#include "BriefRun.h"
#include "ParamEdsFile.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstddef>
#include <functional>
#include <memory>

#if defined(__SANITIZE_ADDRESS__)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

constexpr ULONGLONG kMinute = 60 * 1000;

// The bytes the program's allocations hold (under the address sanitizer, its allocator's count: freed blocks it
// keeps in quarantine are not in use).
double HeapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<double>(__sanitizer_get_current_allocated_bytes());
#else
    return static_cast<double>(mallinfo2().uordblks);
#endif
}

struct Growth {
    double afterFirstMinute = 0;
    double atEnd = 0;
    bool ended = false;
};

// Runs the dialog that run() opens until `span` of virtual time has passed after its first minute, then ends it
// (the loop whose window it is, the innermost) with IDOK. over(), when given, opens a dialog over it at its first
// idle point, which is the one that stays open; the one below then ends as the program's quit would end it.
Growth RunForSpan(ULONGLONG span, const std::function<void()>& run, const std::function<void()>& over = {})
{
    win::UseVirtualClock(1000000);
    const ULONGLONG start = win::TickNow();
    Growth g;
    bool sampled = false;
    bool opened = !over;
    win::SetIdleWaitHook([&](const win::ModalLoop* loop) {
        if (!opened) {
            opened = true;
            over();
            return true;
        }
        const ULONGLONG now = win::TickNow();
        if (!sampled && now - start >= kMinute) {
            sampled = true;
            g.afterFirstMinute = HeapInUse();
        }
        if (g.ended)
            return false; // nothing of the dialog is left to wait for
        if (sampled && now - start >= kMinute + span) {
            g.atEnd = HeapInUse();
            g.ended = true;
            if (loop != nullptr && loop->window != nullptr)
                ::EndDialog(loop->window, IDOK);
            return true;
        }
        ULONGLONG due = 0;
        if (win::NextTimerDue(due) && due > now)
            win::AdvanceVirtualClock(due - now);
        return true;
    });
    run();
    win::SetIdleWaitHook(nullptr);
    win::UseRealClock();
    // A quit the hook asked for must not end the next run's loop at once.
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    return g;
}

ULONGLONG Span() { return FullOrBrief<ULONGLONG>(8 * 60 * kMinute, 3 * kMinute); }

// A shift of the window run() opens (with the one over() opens over it), and its counters.
void Shift(benchmark::State& state, const std::function<void()>& run, const std::function<void()>& over = {})
{
    Growth g;
    for (auto _ : state)
        g = RunForSpan(Span(), run, over);
    if (!g.ended) {
        state.SkipWithError("the window closed before its time");
        return;
    }
    state.counters["heap_after_first_minute_KiB"] = g.afterFirstMinute / 1024.0;
    state.counters["heap_growth_KiB"] = (g.atEnd - g.afterFirstMinute) / 1024.0;
    state.counters["virtual_hours"] = static_cast<double>(Span()) / (60.0 * kMinute);
}

// The remote-I/O station editor on a station of its own, with its 20 ms request timer and 100 ms state timer.
struct StationEditor {
    std::unique_ptr<CRemoteIoStation> station = std::make_unique<CRemoteIoStation>();
    std::unique_ptr<CRemoteIoConfigDlg> dialog = std::make_unique<CRemoteIoConfigDlg>();

    StationEditor() { CStationOperations::ResetRemoteIoStation(station.get()); }
    void Run() { dialog->RunOn(*station, 5, 0, 0); }
};

// One run of each: the growth is a count of bytes, which a second run on a busier machine would not change.
void BM_StationEditorShift(benchmark::State& state)
{
    StationEditor editor;
    Shift(state, [&] { editor.Run(); });
}
BENCHMARK(BM_StationEditorShift)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

// The serial module's download information left open over the station editor, whose timers tick beneath it.
void BM_SerialDownloadInfoShift(benchmark::State& state)
{
    StationEditor editor;
    CSerialModuleDownloadInfoDlg info(editor.dialog.get());
    info.m_nSlot = 3;
    info.m_nCom1Flags = kGroupConfigured | kReadWordConfigured | kReadWordDownloaded;
    info.m_nGroupFlags = kGroupConfigured | kGroupDownloaded;
    Shift(state, [&] { editor.Run(); }, [&] { info.DoModal(); });
}
BENCHMARK(BM_SerialDownloadInfoShift)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

// The RTU Configuration dialog of an RTU node, its 50 ms timer running.
void BM_RtuConfigShift(benchmark::State& state)
{
    CRtuConfigDlg dialog;
    dialog.m_nMacId = 7;
    Shift(state, [&] { dialog.DoModal(); });
}
BENCHMARK(BM_RtuConfigShift)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

// The Parameters Edit dialog on an EDS file of 2,000 parameters, its two 50 ms timers running.
void BM_ParamEditShift(benchmark::State& state)
{
    parambench::Folder();
    CParamEditDlg dialog;
    dialog.m_strEdsFile = parambench::kName;
    Shift(state, [&] { dialog.DoModal(); });
}
BENCHMARK(BM_ParamEditShift)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
