// Opening and painting a pop-up of the main frame as a bitmap menu in the "Office XP" look: the menu loop opens
// it, the manager wraps and prepares its items, each item is measured and drawn, and the loop ends at its first idle
// moment. The time is reported per item, so a 200-item pop-up against a 20-item one shows how the cost grows.
#include "afx/FrameWnd.h"
#include "uikit/menus/FrameMenuManager.h"
#include "uikit/skins/UISkinnedApp.h"
#include "win/menu.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

class CBenchFrame : public CFrameWnd {
public:
    CFrameMenuManager m_manager;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The pop-up has been opened, measured and painted once the loop is idle.
        if (message == WM_ENTERIDLE && wParam == MSGF_MENU)
            ::EndMenu();
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
};

struct Scene {
    CUISkinnedApp app;
    CBenchFrame* frame = nullptr;
    HMENU menu = nullptr;

    explicit Scene(int items)
    {
        frame = new CBenchFrame;
        frame->Create(nullptr, "Bench", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600));
        app.m_pMainWnd = frame;
        frame->ShowWindow(SW_SHOW);
        frame->UpdateWindow();
        frame->m_manager.AttachFrame(frame);
        menu = ::CreatePopupMenu();
        for (int i = 0; i < items; ++i) {
            if (i % 10 == 9) {
                ::AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
                continue;
            }
            const std::string text = "&Command " + std::to_string(i) + "\tCtrl+" + std::to_string(i % 10);
            ::AppendMenu(menu, MF_STRING, static_cast<UINT_PTR>(40000 + i), text.c_str());
        }
    }
    ~Scene()
    {
        frame->m_manager.Reset(TRUE);
        ::DestroyMenu(menu);
        frame->DestroyWindow();
        app.m_pMainWnd = nullptr;
    }
};

void OpenAndPaint(benchmark::State& state, int items)
{
    Scene scene(items);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ::TrackPopupMenu(scene.menu, 0, 10, 10, 0, scene.frame->m_hWnd, nullptr);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count() / items);
    }
    state.counters["items"] = items;
}

void BM_BitmapMenuPopup200(benchmark::State& state) { OpenAndPaint(state, 200); }
void BM_BitmapMenuPopup20(benchmark::State& state) { OpenAndPaint(state, 20); }

// Times are per item (manual time).
BENCHMARK(BM_BitmapMenuPopup200)->UseManualTime();
BENCHMARK(BM_BitmapMenuPopup20)->UseManualTime();

} // namespace

BENCHMARK_MAIN();
