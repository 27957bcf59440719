// The tree view: inserting 5,000 items under 50 parents and sorting each parent's children, against building the
// same strings into 50 vectors and sorting those with the same case-insensitive comparison. The ratio shows the
// control's insertion and sort add no more than bookkeeping (no re-layout or scan of the whole tree per item).
// The frame stays hidden so painting is not measured.
#include "win/commctrl.h"
#include "win/crt.h"
#include "win/treeview.h"
#include "win/win32.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kParents = 50;
constexpr int kChildren = 100;

LRESULT CALLBACK PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

// Names in no particular order, with mixed case, as device names come.
const std::vector<std::string>& Names()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        unsigned seed = 12345;
        for (int i = 0; i < kParents * kChildren; ++i) {
            seed = seed * 1103515245u + 12345u;
            char buffer[48];
            std::snprintf(buffer, sizeof buffer, "%s Node %05u", (seed >> 16) & 1 ? "Valve" : "valve", (seed >> 8) % 100000);
            v.emplace_back(buffer);
        }
        return v;
    }();
    return names;
}

HWND Frame()
{
    static HWND frame = [] {
        win::EnsureCommonControls();
        WNDCLASS wc {};
        wc.lpfnWndProc = PlainProc;
        wc.lpszClassName = "BenchTreeFrame";
        RegisterClass(&wc);
        return CreateWindowEx(0, "BenchTreeFrame", "tree", WS_OVERLAPPEDWINDOW, 20, 20, 400, 400, nullptr, nullptr,
                              nullptr, nullptr);
    }();
    return frame;
}

HTREEITEM Insert(HWND tree, HTREEITEM parent, const std::string& text)
{
    TVINSERTSTRUCT is {};
    is.hParent = parent;
    is.hInsertAfter = TVI_LAST;
    is.item.mask = TVIF_TEXT;
    is.item.pszText = const_cast<char*>(text.c_str());
    return TreeView_InsertItem(tree, &is);
}

void BM_TreeInsertSortChildren(benchmark::State& state)
{
    const auto& names = Names();
    for (auto _ : state) {
        state.PauseTiming();
        HWND tree = CreateWindowEx(0, WC_TREEVIEW, "", WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES, 0, 0,
                                   380, 380, Frame(), nullptr, nullptr, nullptr);
        state.ResumeTiming();
        for (int p = 0; p < kParents; ++p) {
            const HTREEITEM parent = Insert(tree, TVI_ROOT, "Parent " + std::to_string(p));
            for (int c = 0; c < kChildren; ++c)
                Insert(tree, parent, names[static_cast<size_t>(p * kChildren + c)]);
            TreeView_SortChildren(tree, parent, FALSE);
        }
        benchmark::DoNotOptimize(TreeView_GetCount(tree));
        state.PauseTiming();
        DestroyWindow(tree);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TreeInsertSortChildren)->Unit(benchmark::kMillisecond);

void BM_VectorSortStrings(benchmark::State& state)
{
    const auto& names = Names();
    for (auto _ : state) {
        std::vector<std::vector<std::string>> parents(kParents);
        for (int p = 0; p < kParents; ++p) {
            auto& children = parents[static_cast<size_t>(p)];
            for (int c = 0; c < kChildren; ++c)
                children.push_back(names[static_cast<size_t>(p * kChildren + c)]);
            std::stable_sort(children.begin(), children.end(),
                             [](const std::string& a, const std::string& b) { return lstrcmpi(a.c_str(), b.c_str()) < 0; });
        }
        benchmark::DoNotOptimize(parents.data());
    }
}
BENCHMARK(BM_VectorSortStrings)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
