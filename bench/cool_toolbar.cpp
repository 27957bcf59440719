// Painting the main window's network tool bar (its buttons with their pictures) under the "Office XP" tool-bar
// painter, which draws the whole bar into a memory bitmap, against the platform drawing the same bar itself (the
// painter's frame takes the drawing over through the bar's custom-draw notice). Both repaint the client area only.
#include "afx/AfxResources.h"
#include "afx/FrameWnd.h"
#include "afx/ImageList.h"
#include "resources/resource.h"
#include "uikit/skins/ToolBarSkin.h"
#include "uikit/skins/UISkinnedApp.h"
#include "uikit/toolbars/UICoolToolBar.h"
#include "win/commctrl.h"
#include "win/image.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Times full repaints of a docked tool bar, with one flag choosing who draws it. Paint builds a
// Scene, sets the frame's m_plain and repaints the bar in a loop; the custom-draw notice reaches
// OnNotify, which answers it when the flag is set and otherwise hands it to CFrameWnd. The flag is
// set after the Scene is built, so drawing during set-up takes the CFrameWnd path in both
// benchmarks, off the clock.
class CBenchFrame : public CFrameWnd {
public:
    CUICoolToolBar m_bar;
    CImageList m_images;
    bool m_plain = false; // the platform draws the bar

    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        auto* pBlock = reinterpret_cast<NMCTBCUSTOMDRAW*>(lParam);
        if (m_plain && pBlock->hdr.code == CTBN_CUSTOMDRAW) {
            pBlock->bContinue = FALSE;
            // The answer travels in the notice block, not in pResult; TRUE marks the notice as
            // handled, so CFrameWnd does not see it.
            pBlock->lResult = CDRF_DODEFAULT;
            return TRUE;
        }
        return CFrameWnd::OnNotify(wParam, lParam, pResult);
    }
};

// The frame is made with new and not deleted here, because a CFrameWnd deletes itself once its
// window is destroyed.
struct Scene {
    CUISkinnedApp app;
    CBenchFrame* frame = nullptr;
    Scene()
    {
        ::InitCommonControls();
        frame = new CBenchFrame;
        frame->Create(nullptr, "Bench", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600));
        app.m_pMainWnd = frame;
        const DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_SIZE_DYNAMIC;
        frame->m_bar.CreateEx(frame, TBSTYLE_FLAT, style, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR);
        frame->m_bar.LoadToolBar(IDR_NETWORK_TOOLBAR);
        const std::vector<UINT> icons = { IDI_ADD, IDI_REMOVE, IDI_ONLINE, IDI_SCAN, IDI_DOWNLOAD, IDI_UPLOAD,
            IDI_EDS_OPERATION, IDI_SCANNER_SETTING, IDI_COMMUNICATION, IDI_REPORT, IDI_EXPLICIT_MESSAGE, IDI_REFRESH };
        frame->m_images.Create(16, 16, ILC_COLOR8 | ILC_MASK, static_cast<int>(icons.size()), 0);
        // Add appends, so the order of the list sets the image indexes: IDI_ADD gets 0 and
        // IDI_REFRESH 11.
        for (const UINT id : icons) {
            const auto icon = static_cast<HICON>(
                ::LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(id), IMAGE_ICON, 16, 16, 0));
            frame->m_images.Add(icon);
            ::DestroyIcon(icon);
        }
        frame->m_bar.SendMessage(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(frame->m_images.m_hImageList));
        // Bar and frame must both allow docking before DockControlBar joins them.
        frame->m_bar.EnableDocking(CBRS_ALIGN_ANY, TRUE);
        frame->EnableDocking(CBRS_ALIGN_ANY);
        frame->DockControlBar(&frame->m_bar);
        frame->ShowWindow(SW_SHOW);
        frame->RecalcLayout();
        frame->UpdateWindow();
    }
    ~Scene()
    {
        frame->DestroyWindow();
        app.m_pMainWnd = nullptr;
    }
};

void Paint(benchmark::State& state, bool plain)
{
    Scene scene;
    scene.frame->m_plain = plain;
    CUICoolToolBar& bar = scene.frame->m_bar;
    // RDW_UPDATENOW paints before the call returns; with RDW_INVALIDATE alone, the requests of
    // many passes could merge into one paint.
    for (auto _ : state)
        bar.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    state.counters["buttons"] = bar.GetToolBarCtrl().GetButtonCount();
}

void BM_OfficeXpBarPaint(benchmark::State& state) { Paint(state, false); }
void BM_PlainFlatBarPaint(benchmark::State& state) { Paint(state, true); }

BENCHMARK(BM_OfficeXpBarPaint);
BENCHMARK(BM_PlainFlatBarPaint);

} // namespace

BENCHMARK_MAIN();
