// Laying out the main window's set of bars after a resize: two docked tool bars at the top, a bar docked on the
// left, one at the bottom, the status bar and the view, the frame switching between two sizes. The baseline is the
// same frame moving the same windows to the same places directly, from rectangles recorded beforehand; the ratio is
// the price of asking every bar for its size through the dock bars.
#include "afx/AfxIds.h"
#include "afx/DockBar.h"
#include "afx/FrameWnd.h"
#include "afx/StatusBar.h"
#include "afx/ToolBar.h"
#include "afx/WinApp.h"
#include "win/commctrl.h"
#include "win/sysparams.h"
#include "PlacementFrame.h"

#include <benchmark/benchmark.h>

#include <map>
#include <vector>

namespace {

class CPaneBar : public CControlBar {
public:
    BOOL Create(CWnd* pParent, UINT nID)
    {
        SetBarStyle(CBRS_ALIGN_TOP);
        const LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS, nullptr, ::GetSysColorBrush(COLOR_BTNFACE));
        return CWnd::Create(cls, "pane", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), pParent, nID);
    }
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override
    {
        return bHorz ? CSize(bStretch ? 32767 : 300, 120) : CSize(200, bStretch ? 32767 : 300);
    }
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override { }
};

class CBenchFrame : public CPlacementFrame {
public:
    CToolBar m_standard;
    CToolBar m_network;
    CStatusBar m_status;
    CPaneBar m_device;
    CPaneBar m_output;
    CWnd m_view;
};

const CSize kSizeA(1000, 700);
const CSize kSizeB(1180, 760);

struct Fixture {
    CWinApp app { "Bench" };
    CBenchFrame* frame = new CBenchFrame;
    Placement atA;
    Placement movesToA; // only what differs from the other size
    Placement movesToB;

    Fixture()
    {
        ::InitCommonControls();
        frame->Create(nullptr, "Layout", WS_OVERLAPPEDWINDOW, CRect(0, 0, kSizeA.cx, kSizeA.cy));
        app.m_pMainWnd = frame;
        frame->m_view.Create(nullptr, "view", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), frame, AFX_IDW_PANE_FIRST);
        const DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC;
        std::vector<UINT> ids;
        for (UINT i = 0; i < 14; ++i)
            ids.push_back(i == 4 || i == 9 ? ID_SEPARATOR : 32900 + i);
        for (CToolBar* bar : { &frame->m_standard, &frame->m_network }) {
            bar->CreateEx(frame, TBSTYLE_FLAT, style, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR);
            bar->SetButtons(ids.data(), static_cast<int>(ids.size()));
            bar->EnableDocking(CBRS_ALIGN_ANY);
        }
        static const UINT indicators[] = { ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR, ID_INDICATOR_CAPS,
            ID_INDICATOR_NUM, ID_INDICATOR_SCRL };
        frame->m_status.Create(frame);
        frame->m_status.SetIndicators(indicators, 7);
        frame->m_device.Create(frame, 123);
        frame->m_output.Create(frame, 124);
        frame->m_device.EnableDocking(CBRS_ALIGN_ANY);
        frame->m_output.EnableDocking(CBRS_ALIGN_ANY);
        frame->EnableDocking(CBRS_ALIGN_ANY);
        frame->DockControlBar(&frame->m_standard);
        frame->DockControlBar(&frame->m_network);
        frame->DockControlBar(&frame->m_device, AFX_IDW_DOCKBAR_LEFT);
        frame->DockControlBar(&frame->m_output, AFX_IDW_DOCKBAR_BOTTOM);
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
}

void BM_FrameLayoutAfterResize(benchmark::State& state) { Run(state, false); }
void BM_MoveSameWindowsDirectly(benchmark::State& state) { Run(state, true); }

BENCHMARK(BM_FrameLayoutAfterResize);
BENCHMARK(BM_MoveSameWindowsDirectly);

} // namespace

BENCHMARK_MAIN();
