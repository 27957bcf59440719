// The idle pass of a main frame: two tool bars of 14 buttons and a status bar, every button's state asked of the
// frame's route (update handlers for half of them, command handlers for all but two), against asking the same route
// for the same ids directly with a CCmdUI that changes nothing. Nothing changes between passes, so the pass should
// cost little more than the routing itself (it must not repaint or re-lay out anything).
#include "afx/AfxIds.h"
#include "afx/FrameWnd.h"
#include "afx/StatusBar.h"
#include "afx/ToolBar.h"
#include "afx/WinApp.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr UINT kFirst = 32900;
constexpr int kButtons = 14;

class CBenchFrame : public CFrameWnd {
public:
    CToolBar m_standard;
    CToolBar m_network;
    CStatusBar m_status;
    int m_checked = 0;
    afx_msg void OnCommandRange(UINT) { }
    afx_msg void OnUpdateRange(CCmdUI* pCmdUI) { pCmdUI->SetCheck((pCmdUI->m_nID & 1) != 0); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CBenchFrame, CFrameWnd)
    // The last two of the network bar have no handler (always disabled).
    ON_COMMAND_RANGE(kFirst, kFirst + 2 * kButtons - 3, &CBenchFrame::OnCommandRange)
    ON_UPDATE_COMMAND_UI_RANGE(kFirst, kFirst + kButtons - 1, &CBenchFrame::OnUpdateRange)
END_MESSAGE_MAP()

// Asks the route and changes nothing, as the cheapest possible update.
class CQuietCmdUI : public CCmdUI {
public:
    void Enable(BOOL) override { m_bEnableChanged = TRUE; }
    void SetCheck(int) override { }
    void SetRadio(BOOL) override { }
    void SetText(LPCTSTR) override { }
};

struct Fixture {
    CWinApp app { "Bench" };
    CBenchFrame* frame = new CBenchFrame;
    std::vector<UINT> ids;

    Fixture()
    {
        frame->Create(nullptr, "Idle", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 600));
        app.m_pMainWnd = frame;
        for (int bar = 0; bar < 2; ++bar) {
            std::vector<UINT> buttons;
            for (int i = 0; i < kButtons; ++i)
                buttons.push_back(kFirst + static_cast<UINT>(bar * kButtons + i));
            ids.insert(ids.end(), buttons.begin(), buttons.end());
            CToolBar& toolBar = bar == 0 ? frame->m_standard : frame->m_network;
            toolBar.CreateEx(frame);
            toolBar.SetButtons(buttons.data(), kButtons);
        }
        static const UINT indicators[] = { ID_SEPARATOR, ID_SEPARATOR, ID_SEPARATOR };
        frame->m_status.Create(frame);
        frame->m_status.SetIndicators(indicators, 3);
        frame->RecalcLayout();
        frame->ShowWindow(SW_SHOW);
        IdlePass(); // the states settle once
    }

    void IdlePass()
    {
        AfxCallWndProc(frame, frame->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
        frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    }
};

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

void BM_IdlePassOverBars(benchmark::State& state)
{
    Fixture& f = Shared();
    for (auto _ : state)
        f.IdlePass();
}
BENCHMARK(BM_IdlePassOverBars);

void BM_BareUpdateRouting(benchmark::State& state)
{
    Fixture& f = Shared();
    for (auto _ : state) {
        for (UINT id : f.ids) {
            CQuietCmdUI ui;
            ui.m_nID = id;
            benchmark::DoNotOptimize(ui.DoUpdate(f.frame, TRUE));
        }
    }
}
BENCHMARK(BM_BareUpdateRouting);

} // namespace

BENCHMARK_MAIN();
