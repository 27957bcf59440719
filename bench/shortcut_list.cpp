// Laying out and painting a shortcut-bar group list of 5,000 items against one of 500, in one run. Each iteration
// handles 5,000 items (the small list ten times over), so the two times compare the cost per item: the layout walks
// every item, the painting only the items in view.
#include "afx/Dc.h"
#include "afx/FrameWnd.h"
#include "afx/ImageList.h"
#include "uikit/shortcutbar/UISHBListCtrl.h"
#include "uikit/shortcutbar/UIShortcutBar.h"
#include "uikit/skins/UISkinnedApp.h"
#include "win/commctrl.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Times layout plus painting of one list control at two item counts. A Scene sets up a frame, a
// shortcut bar with one expanded group and that group's filled list before the timed loop starts,
// so filling is not measured. Each round then recalculates the item rectangles and forces a
// repaint.
constexpr int kItemsPerIteration = 5000;

struct Scene {
    CUISkinnedApp app;
    CFrameWnd* frame = nullptr;
    CUIShortcutBar bar;
    CImageList icons;
    CUISHBListCtrl* list = nullptr;
    explicit Scene(int nItems)
    {
        ::InitCommonControls();
        frame = new CFrameWnd;
        frame->Create(nullptr, "Bench", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CRect(0, 0, 400, 600));
        app.m_pMainWnd = frame;
        bar.Create(WS_VISIBLE, CRect(0, 0, 160, 560), frame, 1);
        ShortcutGroupInfo info {};
        info.uMask = SCBGI_TEXT;
        info.pszText = const_cast<char*>("Items");
        info.cchText = 5;
        const UINT group = bar.InsertGroup(&info);
        bar.ExpandGroup(group);
        list = bar.GetGroupListCtrl(group);
        icons.Create(32, 32, ILC_COLOR24 | ILC_MASK, 1, 0);
        CClientDC screen(frame);
        CDC mem;
        mem.CreateCompatibleDC(&screen);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&screen, 32, 32);
        CBitmap* pOld = mem.SelectObject(&bitmap);
        mem.FillSolidRect(0, 0, 32, 32, RGB(0, 90, 160));
        mem.SelectObject(pOld);
        // The fill holds no magenta, the mask colour, so the whole icon stays opaque. The bitmap
        // is deselected first because a DC must not hold it here.
        icons.Add(&bitmap, RGB(255, 0, 255));
        list->SetImageList(&icons, LVSIL_NORMAL);
        list->SetRedraw(FALSE);
        for (int i = 0; i < nItems; ++i)
            list->InsertItem(i, ("Device " + std::to_string(i)).c_str(), 0);
        list->SetRedraw(TRUE);
        frame->ShowWindow(SW_SHOW);
        frame->UpdateWindow();
    }
    ~Scene()
    {
        // No delete follows: CFrameWnd frees itself once its window is destroyed. This body runs
        // before the members' destructors, so bar and icons outlive the windows.
        frame->DestroyWindow();
        app.m_pMainWnd = nullptr;
    }
};

void LayOutAndPaint(benchmark::State& state, int nItems)
{
    Scene scene(nItems);
    // 5000 / 5000 gives 1 round, 5000 / 500 gives 10. A count above 5000 would give none, and 0
    // would divide by zero.
    const int nRounds = kItemsPerIteration / nItems;
    for (auto _ : state) {
        for (int i = 0; i < nRounds; ++i) {
            scene.list->CalculateBoundRects();
            // RDW_UPDATENOW paints before the call returns; invalidating alone would leave the
            // painting unmeasured.
            scene.list->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        }
    }
    state.counters["items"] = scene.list->GetItemCount();
}

void BM_ShortcutListLarge(benchmark::State& state) { LayOutAndPaint(state, 5000); }
void BM_ShortcutListSmall(benchmark::State& state) { LayOutAndPaint(state, 500); }

BENCHMARK(BM_ShortcutListLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShortcutListSmall)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
