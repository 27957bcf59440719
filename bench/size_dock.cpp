// Laying out a frame with sizing dock bars on its four sides holding 40 resizable bars in 10 rows (a row of four on
// each dock bar's row), the frame switching between two sizes so that every row is shared out again. The baseline is
// the same frame moving the same windows to the same places directly, from rectangles recorded beforehand; the
// ratio is the price of the row layout.
#include "afx/AfxIds.h"
#include "afx/WinApp.h"
#include "uikit/docking/UISizeControlBar.h"
#include "uikit/docking/UISizeDockBar.h"
#include "win/commctrl.h"
#include "PlacementFrame.h"

#include <benchmark/benchmark.h>

namespace {

const CSize kSizeA(1400, 1000);
const CSize kSizeB(1560, 1100);

struct Fixture {
    CWinApp app { "Bench" };
    CPlacementFrame* frame = new CPlacementFrame;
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
        frame->RecordSizes(kSizeA, kSizeB, atA, movesToA, movesToB);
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
    f.frame->RunResizes(state, direct, kSizeA, kSizeB, f.atA, f.movesToA, f.movesToB);
    state.counters["moved_windows"] = static_cast<double>(f.movesToA.size());
}

void BM_SizeDockLayoutAfterResize(benchmark::State& state) { Run(state, false); }
void BM_MoveSameBarsDirectly(benchmark::State& state) { Run(state, true); }

BENCHMARK(BM_SizeDockLayoutAfterResize);
BENCHMARK(BM_MoveSameBarsDirectly);

} // namespace

BENCHMARK_MAIN();
