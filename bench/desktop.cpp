// The desktop: recomposing after one window changed, against copying that window's pixels once; and the CPU an idle
// program with a 10 ms timer uses on the real clock.
#include "display/Raster.h"
#include "win/gdiinternal.h"
#include "win/win32.h"
#include "win/windowimpl.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <vector>

namespace {

// Three benchmarks share one cascade of windows, built on first use and kept. One marks a window's
// raster as changed and asks for the desktop again, another copies that window's pixels into a
// raster of its own; both count 400 x 300 = 120,000 pixels a pass, so their rates compare
// directly. The third runs a message loop driven by a timer and reports CPU time as a percentage
// of wall time.
constexpr int kWindows = 10;
constexpr int kWidth = 400;
constexpr int kHeight = 300;

LRESULT CALLBACK PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

// Ten overlapping top-level windows, cascaded; returns the one in the middle of the z-order.
HWND TenWindowDesktop()
{
    static HWND middle = [] {
        WNDCLASS wc {};
        wc.lpfnWndProc = PlainProc;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = "BenchDesktop";
        RegisterClass(&wc);
        HWND pick = nullptr;
        for (int i = 0; i < kWindows; ++i) {
            const HWND h = CreateWindowEx(0, "BenchDesktop", "", WS_POPUP | WS_VISIBLE | WS_BORDER, 40 + 60 * i,
                                          30 + 40 * i, kWidth, kHeight, nullptr, nullptr, nullptr, nullptr);
            // This picks i = 5, placed at (340, 230); the four windows created after it lie above
            // it.
            if (i == kWindows / 2)
                pick = h;
        }
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
        // Asking for the desktop once here keeps its first composition out of the timed loops.
        win::DesktopRaster();
        return pick;
    }();
    return middle;
}

void BM_DesktopRecomposeAfterChange(benchmark::State& state)
{
    const HWND w = TenWindowDesktop();
    const win::WindowPtr record = win::FindWindowRecord(w);
    const RECT whole { 0, 0, kWidth, kHeight };
    for (auto _ : state) {
        win::NoteRasterChanged(record->raster.get(), whole);
        benchmark::DoNotOptimize(win::DesktopRaster().get());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_DesktopRecomposeAfterChange);

void BM_CopyWindowArea(benchmark::State& state)
{
    const HWND w = TenWindowDesktop();
    const win::WindowPtr record = win::FindWindowRecord(w);
    const SIZE size = win::DesktopSize();
    // The target has the desktop's size because the window is copied to its own desktop position;
    // it is made before the loop, so only the copy is timed.
    display::Raster target(size.cx, size.cy);
    for (auto _ : state) {
        display::CopyRect(target, record->rect.left, record->rect.top, *record->raster, 0, 0, kWidth, kHeight);
        benchmark::DoNotOptimize(target.pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_CopyWindowArea);

double CpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Five seconds of an idle message loop with a 10 ms timer, on the real clock: CPU time over wall time.
void BM_IdleLoopWithTenMsTimer(benchmark::State& state)
{
    const HWND w = TenWindowDesktop();
    double percent = 0;
    for (auto _ : state) {
        int ticks = 0;
        const DWORD start = GetTickCount();
        const double cpuStart = CpuSeconds();
        // The timer also ends the loop: the time is checked only after a message, and GetMessage
        // would otherwise wait without limit.
        SetTimer(w, 1, 10, nullptr);
        MSG msg;
        while (GetMessage(&msg, nullptr, 0, 0)) {
            ticks += msg.message == WM_TIMER;
            DispatchMessage(&msg);
            // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF00 to
            // 0x00000100 gives 512 ms.
            if (GetTickCount() - start >= 5000)
                break;
        }
        KillTimer(w, 1);
        const double wall = (GetTickCount() - start) / 1000.0;
        // For example, 0.05 s of CPU time over 5 s gives 1 percent.
        percent = 100.0 * (CpuSeconds() - cpuStart) / wall;
        state.counters["ticks"] = ticks;
    }
    state.counters["cpu_percent"] = percent;
    state.counters["violations_idle_cpu_over_2_percent"] = percent >= 2.0 ? 1 : 0;
}
// One iteration already lasts five seconds, and an idle loop's CPU time would say little about its
// length, hence real time.
BENCHMARK(BM_IdleLoopWithTenMsTimer)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
