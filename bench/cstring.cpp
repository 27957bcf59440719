// CString: empty strings must never allocate (the program assigns empty strings in its hottest loops), and the
// checked Format should stay in the range of the host's snprintf.
#include "afx/afx.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long long> g_allocations { 0 };
} // namespace

// Every allocation of this program is counted (malloc and free stand behind new and delete here).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace {

constexpr int kAssignments = 262144;

void BM_EmptyAssignments(benchmark::State& state)
{
    const CString empty;
    CString target;
    long long violations = 0;
    for (auto _ : state) {
        const long long before = g_allocations.load();
        for (int i = 0; i < kAssignments / 4; ++i) {
            target = empty;
            target = "";
            target = CString();
            target.Empty();
            benchmark::DoNotOptimize(target.GetString());
        }
        violations += g_allocations.load() - before;
    }
    state.counters["violations"] = static_cast<double>(violations);
    state.SetItemsProcessed(state.iterations() * kAssignments);
}
BENCHMARK(BM_EmptyAssignments);

void BM_CopyShared(benchmark::State& state)
{
    const CString source("a string that is shared, not copied");
    for (auto _ : state) {
        CString copy = source;
        benchmark::DoNotOptimize(copy.GetString());
    }
}
BENCHMARK(BM_CopyShared);

void BM_Format(benchmark::State& state)
{
    CString s;
    int i = 0;
    for (auto _ : state) {
        s.Format("Node %d: %s (%5.2f%%) 0x%08X", ++i, "Scanner", 12.5, 0xBEEFu);
        benchmark::DoNotOptimize(s.GetString());
    }
}
BENCHMARK(BM_Format);

void BM_HostSnprintf(benchmark::State& state)
{
    char buffer[128];
    int i = 0;
    for (auto _ : state) {
        std::snprintf(buffer, sizeof buffer, "Node %d: %s (%5.2f%%) 0x%08X", ++i, "Scanner", 12.5, 0xBEEFu);
        benchmark::DoNotOptimize(buffer);
    }
}
BENCHMARK(BM_HostSnprintf);

} // namespace

BENCHMARK_MAIN();
