// A sorted combo box filled one CB_ADDSTRING at a time, against sorting the same strings in a vector once.
#include "win/controls.h"
#include "win/win32.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Two benchmarks work on one list of 10,000 strings, built on first use and kept, so both order
// identical input. The combo benchmark fills a new control under one lasting parent window in each
// pass, with its creation and destruction off the clock; the vector benchmark sorts a new copy in
// each pass. Both count strings as items, so their rates compare directly.
constexpr int kStrings = 10000;

LRESULT CALLBACK PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

// Device names in scrambled order, as a node list fills a combo box.
const std::vector<std::string>& Strings()
{
    static const std::vector<std::string> strings = [] {
        std::vector<std::string> out;
        unsigned seed = 12345;
        for (int i = 0; i < kStrings; ++i) {
            // The fixed seed and the 32-bit wrap of unsigned arithmetic give the same list in each
            // run. The first step turns 12345 into 3554416254; its upper half, 54236, is even, so
            // the first string is "drive Node 84438".
            seed = seed * 1103515245u + 12345u;
            char text[48];
            std::snprintf(text, sizeof text, "%s Node %05u", (seed >> 16) % 2 ? "Valve" : "drive", (seed >> 8) % 100000);
            out.emplace_back(text);
        }
        return out;
    }();
    return strings;
}

HWND Parent()
{
    static HWND parent = [] {
        win::EnsureStandardControls();
        WNDCLASS wc {};
        wc.lpfnWndProc = PlainProc;
        wc.lpszClassName = "BenchComboParent";
        RegisterClass(&wc);
        return CreateWindowEx(0, "BenchComboParent", "", WS_POPUP | WS_VISIBLE, 10, 10, 300, 200, nullptr, nullptr,
                              nullptr, nullptr);
    }();
    return parent;
}

// A case-blind order of plain ASCII letters, folded without the C library's locale look-up: no dearer than the
// control's own comparison.
bool LessNoCase(const std::string& a, const std::string& b)
{
    // Strings that differ only in case are less in neither direction, which keeps this the strict
    // order std::sort requires.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        const unsigned char lx = x >= 'A' && x <= 'Z' ? x + ('a' - 'A') : x;
        const unsigned char ly = y >= 'A' && y <= 'Z' ? y + ('a' - 'A') : y;
        return lx < ly;
    });
}

void BM_ComboAddSorted(benchmark::State& state)
{
    const HWND parent = Parent();
    const auto& strings = Strings();
    for (auto _ : state) {
        state.PauseTiming();
        // CBS_SORT makes CB_ADDSTRING look for each string's sorted place; without it the strings
        // would just be appended.
        const HWND combo = CreateWindowEx(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_SORT, 5, 5,
                                          200, 200, parent, nullptr, nullptr, nullptr);
        state.ResumeTiming();
        for (const auto& s : strings)
            SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
        state.PauseTiming();
        DestroyWindow(combo);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kStrings);
}
BENCHMARK(BM_ComboAddSorted)->Unit(benchmark::kMillisecond);

void BM_VectorSort(benchmark::State& state)
{
    const auto& strings = Strings();
    for (auto _ : state) {
        // The shared list must stay scrambled for the next pass, so a copy is sorted, and its cost
        // is part of the measured time.
        std::vector<std::string> copy(strings.begin(), strings.end());
        std::sort(copy.begin(), copy.end(), LessNoCase);
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetItemsProcessed(state.iterations() * kStrings);
}
BENCHMARK(BM_VectorSort)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
