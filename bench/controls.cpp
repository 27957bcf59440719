// The edit control: appending 10,000 lines one by one at the end of a multi-line edit, as a program's log window
// does, against building the same text in a CString and handing it to the same kind of edit at once. Both end with
// the edit holding and laid out with the same text; the ratio shows appending stays linear (no re-layout or copy of
// the whole text per line). The frame stays hidden: painting 10,000 frames would measure the rasteriser.
#include "afx/String.h"
#include "win/win32.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kLines = 10000;

LRESULT CALLBACK PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

const std::vector<std::string>& LogLines()
{
    static const std::vector<std::string> lines = [] {
        std::vector<std::string> v;
        for (int i = 0; i < kLines; ++i) {
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%05d node %02d: status 0x%04X\r\n", i, i % 64, (i * 37) & 0xFFFF);
            v.emplace_back(buffer);
        }
        return v;
    }();
    return lines;
}

HWND LogWindow()
{
    static HWND frame = [] {
        WNDCLASS wc {};
        wc.lpfnWndProc = PlainProc;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = "BenchEditFrame";
        RegisterClass(&wc);
        return CreateWindowEx(0, "BenchEditFrame", "log", WS_OVERLAPPEDWINDOW, 20, 20, 500, 400, nullptr,
                              nullptr, nullptr, nullptr);
    }();
    return frame;
}

HWND NewLogEdit()
{
    return CreateWindowEx(WS_EX_CLIENTEDGE, "Edit", "",
                          WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY, 0, 0, 480,
                          360, LogWindow(), reinterpret_cast<HMENU>(1), nullptr, nullptr);
}

void Drain()
{
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
}

void BM_EditAppendLines(benchmark::State& state)
{
    const auto& lines = LogLines();
    for (auto _ : state) {
        state.PauseTiming();
        const HWND edit = NewLogEdit();
        SendMessage(edit, EM_LIMITTEXT, 0, 0);
        Drain();
        state.ResumeTiming();
        for (const std::string& line : lines) {
            const int end = GetWindowTextLength(edit);
            SendMessage(edit, EM_SETSEL, static_cast<WPARAM>(end), end);
            SendMessage(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(line.c_str()));
        }
        state.PauseTiming();
        if (GetWindowTextLength(edit) < kLines)
            state.SkipWithError("text lost");
        DestroyWindow(edit);
        Drain();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_EditAppendLines)->Unit(benchmark::kMillisecond);

void BM_CStringAppendLines(benchmark::State& state)
{
    const auto& lines = LogLines();
    for (auto _ : state) {
        state.PauseTiming();
        const HWND edit = NewLogEdit();
        SendMessage(edit, EM_LIMITTEXT, 0, 0);
        Drain();
        state.ResumeTiming();
        CString text;
        for (const std::string& line : lines)
            text += line.c_str();
        SetWindowText(edit, text);
        state.PauseTiming();
        if (GetWindowTextLength(edit) != text.GetLength())
            state.SkipWithError("text lost");
        DestroyWindow(edit);
        Drain();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_CStringAppendLines)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
