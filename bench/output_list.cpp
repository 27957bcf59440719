// The Message Output window over a long run: 20,000 lines appended through the view, as online retries write them.
// The last 1,000 appends must cost what the first 1,000 cost (appending does no work over the older lines), and
// one repaint of the list scrolled to its end must cost what a repaint of 100 lines costs (only the rows in view
// are painted). The heap and resident bytes each line keeps are reported. CI's brief run appends 200 lines, once,
// timing slices of 100.
#include "afx/afx.h"
#include "app/MainFrame.h"
#include "app/TessarinApp.h"
#include "app/TessarinView.h"
#include "win/process.h"

#include "BriefRun.h"
#include "ProgramStart.h"
#include "ResidentMemory.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

const int kLines = FullOrBrief(20000, 200);
const int kAppendRuns = FullOrBrief(5, 1);
const int kSlice = FullOrBrief(1000, 100);

std::string g_root; // the folders of the run, removed at exit

void RemoveFolders()
{
    std::error_code ec;
    std::filesystem::remove_all(g_root, ec);
}

// The program started once, in folders of its own, with no screen.
CMainFrame* Program()
{
    static CMainFrame* frame = [] {
        char pattern[] = "/tmp/veltrane-bench-output-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            return static_cast<CMainFrame*>(nullptr);
        g_root = pattern;
        std::atexit(RemoveFolders);
        benchstart::MakeFolders(g_root);
        return benchstart::StartProgram();
    }();
    return frame;
}

// The program's view, or null with the benchmark skipped when the program did not start.
CTessarinView* ViewOrSkip(benchmark::State& state, CMainFrame* frame)
{
    CTessarinView* view = frame ? DYNAMIC_DOWNCAST(CTessarinView, frame->GetActiveView()) : nullptr;
    if (view == nullptr)
        state.SkipWithError("the program did not start");
    return view;
}

void Drain()
{
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        ::DispatchMessage(&msg);
}

CString LineText(int i)
{
    CString text;
    text.Format("Cannot get response from network. (node %d, retry %d)", i % 64, i % 5);
    return text;
}

// Appends kLines lines to an emptied list and reports the time of the slice [first, first + kSlice).
void AppendSlice(benchmark::State& state, int first)
{
    CMainFrame* frame = Program();
    CTessarinView* view = ViewOrSkip(state, frame);
    if (view == nullptr)
        return;
    double heapPerLine = 0;
    double residentPerLine = 0;
    for (auto _ : state) {
        frame->m_listOutput.DeleteAllItems();
        Drain();
        malloc_trim(0);
        const size_t heapBefore = mallinfo2().uordblks;
        const double residentBefore = ResidentBytes();
        double seconds = 0;
        for (int i = 0; i < kLines; ++i) {
            const bool timed = i >= first && i < first + kSlice;
            const auto start = std::chrono::steady_clock::now();
            view->AddOutputMessage(103 + i % 7, LineText(i));
            if (timed)
                seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        state.SetIterationTime(seconds);
        heapPerLine = static_cast<double>(mallinfo2().uordblks - heapBefore) / kLines;
        residentPerLine = (ResidentBytes() - residentBefore) / kLines;
        if (frame->m_listOutput.GetItemCount() != kLines)
            state.SkipWithError("lines lost");
        Drain();
    }
    state.counters["heap_bytes_per_line"] = heapPerLine;
    state.counters["resident_bytes_per_line"] = residentPerLine;
}

void BM_OutputListAppendFirst1000(benchmark::State& state) { AppendSlice(state, 0); }
BENCHMARK(BM_OutputListAppendFirst1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kAppendRuns);

void BM_OutputListAppendLast1000(benchmark::State& state) { AppendSlice(state, kLines - kSlice); }
BENCHMARK(BM_OutputListAppendLast1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kAppendRuns);

// One repaint of the list holding lines lines, scrolled to its end.
void PaintLines(benchmark::State& state, int lines)
{
    CMainFrame* frame = Program();
    CTessarinView* view = ViewOrSkip(state, frame);
    if (view == nullptr)
        return;
    CListCtrl& list = frame->m_listOutput;
    list.DeleteAllItems();
    for (int i = 0; i < lines; ++i)
        view->AddOutputMessage(103, LineText(i));
    list.EnsureVisible(lines - 1, FALSE);
    Drain();
    // The measure holds only for a list that shows rows and is scrolled to its end.
    const int page = list.GetCountPerPage();
    state.counters["violations_not_showing_the_last_rows"] = page > 0 && list.GetTopIndex() + page >= lines ? 0 : 1;
    for (auto _ : state) {
        list.Invalidate(TRUE);
        list.UpdateWindow();
    }
    list.DeleteAllItems();
    Drain();
}

void BM_OutputListPaint20000Lines(benchmark::State& state) { PaintLines(state, kLines); }
BENCHMARK(BM_OutputListPaint20000Lines)->Unit(benchmark::kMicrosecond);

void BM_OutputListPaint100Lines(benchmark::State& state) { PaintLines(state, 100); }
BENCHMARK(BM_OutputListPaint100Lines)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
