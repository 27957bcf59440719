// The report list view: appending rows one by one while keeping the last one visible, as a message log does, must
// cost the same at 19,000 rows as at the start (no per-append work over all rows); and painting a 20,000-row list
// must cost what painting a 100-row list costs, since only the rows in view are laid out and painted. CI's brief run
// takes 200 rows in batches of 100, each append batch once.
#include "BriefRun.h"
#include "win/commctrl.h"
#include "win/listview.h"
#include "win/win32.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

const int kRows = FullOrBrief(20000, 200);
const int kAppendRuns = FullOrBrief(5, 1);
const int kBatch = FullOrBrief(1000, 100);

LRESULT CALLBACK PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

HWND Frame()
{
    static HWND frame = [] {
        WNDCLASS wc {};
        wc.lpfnWndProc = PlainProc;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = "BenchListFrame";
        RegisterClass(&wc);
        return CreateWindowEx(0, "BenchListFrame", "messages", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 600, 400,
                              nullptr, nullptr, nullptr, nullptr);
    }();
    return frame;
}

void Drain()
{
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
}

HWND NewList()
{
    const HWND list = CreateWindowEx(WS_EX_CLIENTEDGE, WC_LISTVIEW, "", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 580,
                                     360, Frame(), reinterpret_cast<HMENU>(1), nullptr, nullptr);
    ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    const char* titles[] = { "Time", "Node", "Message" };
    const int widths[] = { 90, 60, 400 };
    for (int c = 0; c < 3; ++c) {
        LVCOLUMN column {};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.pszText = const_cast<char*>(titles[c]);
        column.cx = widths[c];
        ListView_InsertColumn(list, c, &column);
    }
    return list;
}

// Appends row i as the program's message output does and keeps it in view.
void Append(HWND list, int i)
{
    char time[16];
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", (i / 3600) % 24, (i / 60) % 60, i % 60);
    LVITEM item {};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = i;
    item.pszText = time;
    item.lParam = i;
    const int at = ListView_InsertItem(list, &item);
    ListView_SetItemText(list, at, 1, std::to_string(i % 64).c_str());
    ListView_SetItemText(list, at, 2, "Node answered the explicit request");
    ListView_EnsureVisible(list, at, FALSE);
}

void AppendBatch(benchmark::State& state, int before)
{
    for (auto _ : state) {
        state.PauseTiming();
        const HWND list = NewList();
        for (int i = 0; i < before; ++i)
            Append(list, i);
        Drain();
        state.ResumeTiming();
        for (int i = before; i < before + kBatch; ++i)
            Append(list, i);
        state.PauseTiming();
        if (ListView_GetItemCount(list) != before + kBatch)
            state.SkipWithError("rows lost");
        DestroyWindow(list);
        Drain();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_ListAppendFirstRows(benchmark::State& state) { AppendBatch(state, 0); }
BENCHMARK(BM_ListAppendFirstRows)->Unit(benchmark::kMillisecond)->Iterations(kAppendRuns);

void BM_ListAppendLastRows(benchmark::State& state) { AppendBatch(state, kRows - kBatch); }
BENCHMARK(BM_ListAppendLastRows)->Unit(benchmark::kMillisecond)->Iterations(kAppendRuns);

void PaintList(benchmark::State& state, int rows)
{
    const HWND list = NewList();
    for (int i = 0; i < rows; ++i)
        Append(list, i);
    ListView_EnsureVisible(list, rows / 2, FALSE);
    Drain();
    for (auto _ : state) {
        InvalidateRect(list, nullptr, TRUE);
        UpdateWindow(list);
    }
    DestroyWindow(list);
    Drain();
}

void BM_ListPaint20000Rows(benchmark::State& state) { PaintList(state, kRows); }
BENCHMARK(BM_ListPaint20000Rows)->Unit(benchmark::kMicrosecond);

void BM_ListPaint100Rows(benchmark::State& state) { PaintList(state, 100); }
BENCHMARK(BM_ListPaint100Rows)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
