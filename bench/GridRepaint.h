// Grid repaint benchmarks: the top-level window their grids live in, and the timed full repaint alternately at the
// top and deep in the sheet (the scroll itself is not timed).
#pragma once

#include "afx/Wnd.h"
#include "grid/GridWnd.h"

#include <benchmark/benchmark.h>

// A visible top-level window, made once, a little larger than width x height.
inline CWnd& BenchParent(int width, int height)
{
    static CWnd parent;
    if (!parent.m_hWnd)
        parent.CreateEx(0, AfxRegisterWndClass(0), "Bench", WS_POPUP | WS_VISIBLE, 0, 0, width + 20, height + 20,
            nullptr, nullptr);
    return parent;
}

inline void RepaintTopAndDeep(benchmark::State& state, CGridWnd& grid, int deepRow)
{
    bool deep = false;
    for (auto _ : state) {
        deep = !deep;
        state.PauseTiming();
        grid.SetTopRow(deep ? deepRow : 0);
        state.ResumeTiming();
        grid.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
}
