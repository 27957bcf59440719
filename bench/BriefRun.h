// CI's brief run of the benchmarks (VELTRANE_BENCH_QUICK set) only shows that each one builds and runs: there the
// programs take small workloads, once, where a full run takes large ones and repeats them.
#pragma once

#include <cstdlib>

inline bool BriefRun()
{
    static const bool brief = std::getenv("VELTRANE_BENCH_QUICK") != nullptr;
    return brief;
}

// The full run's value, or the brief run's.
template <typename T> T FullOrBrief(T full, T brief) { return BriefRun() ? brief : full; }
