// Opening and painting a pop-up of the main frame as a bitmap menu in the "Office XP" look: the menu loop opens
// it, the manager wraps and prepares its items, each item is measured and drawn, and the loop ends at its first idle
// moment. The time is reported per item, so a 200-item pop-up against a 20-item one shows how the cost grows. The
// repaint pair paints an open pop-up again and again, the large one scrolled to its end, per item drawn: where
// finding an item's place walks the items above it, the items far down cost many times the ones at the top.
#include "afx/FrameWnd.h"
#include "uikit/menus/FrameMenuManager.h"
#include "uikit/skins/UISkinnedApp.h"
#include "win/menu.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace {

class CBenchFrame : public CFrameWnd {
public:
    CFrameMenuManager m_manager;
    benchmark::State* m_pRepaint = nullptr; // repaints the open pop-up for this state's iterations
    bool m_bScrollToEnd = false;
    bool m_bScrolled = false;
    long long m_nDrawn = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_DRAWITEM)
            ++m_nDrawn;
        // The pop-up has been opened, measured and painted once the loop is idle.
        if (message == WM_ENTERIDLE && wParam == MSGF_MENU) {
            const auto popup = reinterpret_cast<HWND>(lParam);
            if (m_pRepaint != nullptr && m_bScrollToEnd && !m_bScrolled) {
                m_bScrolled = true;
                ::PostMessage(popup, WM_KEYDOWN, VK_END, 0); // selects the last item, scrolling to it
                return 0;
            }
            if (m_pRepaint != nullptr)
                Repaint(popup);
            ::EndMenu();
        }
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }

    void Repaint(HWND popup)
    {
        m_nDrawn = 0;
        long long drawn = 0;
        for (auto _ : *m_pRepaint) {
            const long long before = m_nDrawn;
            const auto start = std::chrono::steady_clock::now();
            ::RedrawWindow(popup, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
            drawn = m_nDrawn - before;
            m_pRepaint->SetIterationTime(elapsed.count() / static_cast<double>(std::max(drawn, 1LL)));
        }
        m_pRepaint->counters["drawn"] = static_cast<double>(drawn);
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
        // Not the main window when it goes, so no quit message is left to end the next run's menu loop at once.
        app.m_pMainWnd = nullptr;
        frame->DestroyWindow();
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

void Repaint(benchmark::State& state, int items, bool scrollToEnd)
{
    Scene scene(items);
    scene.frame->m_pRepaint = &state;
    scene.frame->m_bScrollToEnd = scrollToEnd;
    ::TrackPopupMenu(scene.menu, 0, 10, 10, 0, scene.frame->m_hWnd, nullptr);
    scene.frame->m_pRepaint = nullptr;
}

void BM_BitmapMenuPopup200(benchmark::State& state) { OpenAndPaint(state, 200); }
void BM_BitmapMenuPopup20(benchmark::State& state) { OpenAndPaint(state, 20); }
void BM_BitmapMenuRepaintEnd200(benchmark::State& state) { Repaint(state, 200, true); }
void BM_BitmapMenuRepaint20(benchmark::State& state) { Repaint(state, 20, false); }

// Times are per item (manual time), so the least time a run takes is per item too: each runs about half a second.
BENCHMARK(BM_BitmapMenuPopup200)->UseManualTime()->MinTime(0.5 / 200);
BENCHMARK(BM_BitmapMenuPopup20)->UseManualTime()->MinTime(0.5 / 20);
BENCHMARK(BM_BitmapMenuRepaintEnd200)->UseManualTime()->MinTime(0.5 / 200);
BENCHMARK(BM_BitmapMenuRepaint20)->UseManualTime()->MinTime(0.5 / 20);

} // namespace

BENCHMARK_MAIN();
