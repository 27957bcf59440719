// Laying out a frame with sizing dock bars on its four sides holding 40 resizable bars in 10 rows (a row of four on
// each dock bar's row), the frame switching between two sizes so that every row is shared out again. The baseline is
// the same frame moving the same windows to the same places directly, from rectangles recorded beforehand; the
// ratio is the price of the row layout.
#include "afx/AfxIds.h"
#include "afx/FrameWnd.h"
#include "afx/WinApp.h"
#include "uikit/docking/UISizeControlBar.h"
#include "uikit/docking/UISizeDockBar.h"
#include "win/commctrl.h"

#include <benchmark/benchmark.h>

#include <map>
#include <vector>

namespace {

using Placement = std::map<HWND, CRect>;

class CBenchFrame : public CFrameWnd {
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
    Placement Record() const
    {
        Placement placement;
        Collect(m_hWnd, placement);
        return placement;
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

const CSize kSizeA(1400, 1000);
const CSize kSizeB(1560, 1100);

struct Fixture {
    CWinApp app { "Bench" };
    CBenchFrame* frame = new CBenchFrame;
    CWnd view;
    Placement atA;
    Placement movesToA;
    Placement movesToB;

    Fixture()
    {
        ::InitCommonControls();
        frame->Create(nullptr, "Size docking", WS_OVERLAPPEDWINDOW, CRect(0, 0, kSizeA.cx, kSizeA.cy));
        app.m_pMainWnd = frame;
        view.Create(nullptr, "view", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), frame, AFX_IDW_PANE_FIRST);
        CUISizeDockBar::EnableFrameDocking(frame, CBRS_ALIGN_ANY);
        // 10 rows: three on the left and the right, two at the top and the bottom; four bars in each.
        const UINT sides[10] = { AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_LEFT,
            AFX_IDW_DOCKBAR_RIGHT, AFX_IDW_DOCKBAR_RIGHT, AFX_IDW_DOCKBAR_RIGHT, AFX_IDW_DOCKBAR_TOP,
            AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_BOTTOM };
        UINT id = 0xE900;
        for (UINT side : sides) {
            auto* dock = DYNAMIC_DOWNCAST(CDockBar, frame->GetControlBar(side));
            for (int i = 0; i < 4; ++i) {
                auto* bar = new CUISizeControlBar(0);
                bar->m_bAutoDelete = TRUE;
                bar->Create(frame, "Bar", id++, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(0, 0, 60, 60));
                bar->EnableDocking(CBRS_ALIGN_ANY);
                if (i == 0) {
                    frame->DockControlBar(bar, dock);
                } else {
                    // Into the row of the bars before it.
                    dock->m_arrBars.InsertAt(dock->m_arrBars.GetSize() - 1, bar);
                    bar->SetParent(dock);
                    bar->m_pDockBar = dock;
                    bar->m_pDockSite = frame;
                    dock->AlignBar(bar);
                }
            }
        }
        frame->RecalcLayout();
        frame->ShowWindow(SW_SHOW);
        Resize(kSizeB);
        const Placement atB = frame->Record();
        Resize(kSizeA);
        atA = frame->Record();
        for (const auto& [hwnd, rect] : atA)
            if (atB.at(hwnd) != rect) {
                movesToA[hwnd] = rect;
                movesToB[hwnd] = atB.at(hwnd);
            }
    }
    void Resize(CSize size)
    {
        frame->SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    void Drain()
    {
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessage(&msg);
    }
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

void Run(benchmark::State& state, bool direct)
{
    Fixture& f = Shared();
    f.frame->m_direct = direct;
    bool big = false;
    for (auto _ : state) {
        big = !big;
        f.frame->m_target = big ? &f.movesToB : &f.movesToA;
        f.Resize(big ? kSizeB : kSizeA);
    }
    if (big) {
        f.frame->m_target = &f.movesToA;
        f.Resize(kSizeA);
    }
    f.frame->m_direct = false;
    f.Drain();
    if (f.frame->Record() != f.atA)
        state.counters["violations_layout_differs"] = 1;
    state.counters["moved_windows"] = static_cast<double>(f.movesToA.size());
}

void BM_SizeDockLayoutAfterResize(benchmark::State& state) { Run(state, false); }
void BM_MoveSameBarsDirectly(benchmark::State& state) { Run(state, true); }

BENCHMARK(BM_SizeDockLayoutAfterResize)->Iterations(1000);
BENCHMARK(BM_MoveSameBarsDirectly)->Iterations(1000);

} // namespace

BENCHMARK_MAIN();
