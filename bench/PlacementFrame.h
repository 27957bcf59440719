// Frame-layout benchmarks: a frame whose layout can be replaced by moving recorded windows straight to recorded
// places (the baseline), and the resize loop both ways run.
#pragma once

#include "afx/DockBar.h"
#include "afx/FrameWnd.h"

#include <benchmark/benchmark.h>

#include <map>

using Placement = std::map<HWND, CRect>;

class CPlacementFrame : public CFrameWnd {
public:
    bool m_direct = false; // move the recorded windows instead of laying out
    const Placement* m_target = nullptr;

    void RecalcLayout(BOOL bNotify = TRUE) override
    {
        if (!m_direct || m_target == nullptr) {
            CFrameWnd::RecalcLayout(bNotify);
            return;
        }
        for (const auto& [hwnd, rect] : *m_target)
            ::SetWindowPos(hwnd, nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // Where every laid-out window is now (in its parent's client coordinates), the dock bars' bars included.
    Placement Record() const
    {
        Placement placement;
        Collect(m_hWnd, placement);
        return placement;
    }

    void Resize(CSize size) { SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE); }

    // Records both sizes' places (ending at sizeA) and the moves between them.
    void RecordSizes(CSize sizeA, CSize sizeB, Placement& atA, Placement& movesToA, Placement& movesToB)
    {
        Resize(sizeB);
        const Placement atB = Record();
        Resize(sizeA);
        atA = Record();
        for (const auto& [hwnd, rect] : atA)
            if (atB.at(hwnd) != rect) {
                movesToA[hwnd] = rect;
                movesToB[hwnd] = atB.at(hwnd);
            }
    }

    // The frame switches between the two sizes, laying out or moving the recorded windows; both ways must end with
    // the same windows in the same places.
    void RunResizes(benchmark::State& state, bool direct, CSize sizeA, CSize sizeB, const Placement& atA,
        const Placement& movesToA, const Placement& movesToB)
    {
        m_direct = direct;
        bool big = false;
        for (auto _ : state) {
            big = !big;
            m_target = big ? &movesToB : &movesToA;
            Resize(big ? sizeB : sizeA);
        }
        if (big) {
            m_target = &movesToA;
            Resize(sizeA);
        }
        m_direct = false;
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessage(&msg);
        if (Record() != atA)
            state.counters["violations_layout_differs"] = 1;
    }

private:
    static void Collect(HWND parent, Placement& out)
    {
        for (HWND child = ::GetWindow(parent, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
            CRect rect;
            ::GetWindowRect(child, &rect);
            ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
            out[child] = rect;
            if (DYNAMIC_DOWNCAST(CDockBar, CWnd::FromHandlePermanent(child)) != nullptr)
                Collect(child, out);
        }
    }
};
