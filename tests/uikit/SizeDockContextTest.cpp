// The resizable bars' drag: its docking rectangles, Ctrl, the cancels and the end that always unlocks the desktop.
#include "afx/FrameWnd.h"
#include "afx/StatusBar.h"
#include "afx/WinApp.h"
#include "support/CommandState.h"
#include "support/Input.h"
#include "support/PixelGrab.h"
#include "support/Pump.h"
#include "support/VirtualClock.h"
#include "uikit/docking/SizeDockContext.h"
#include "uikit/docking/UIFrameWndSizeDock.h"
#include "uikit/docking/UISizableMiniDockFrameWnd.h"
#include "uikit/docking/UISizeControlBar.h"
#include "uikit/docking/UISizeDockBar.h"
#include "win/input.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using testsupport::Input;
using testsupport::Pump;

namespace {

constexpr UINT kIndicators[] = { 0 };

struct DragFixture {
    CWinApp app { "Size Dock Context Test" };
    CUIFrameWndSizeDock* frame = nullptr;
    CStatusBar status;
    int bars = 0;

    // sizeDocking: the frame answers the size-docking query, so the bars drag themselves by their captions;
    // without it a floating frame's caption press starts the dock context's drag.
    explicit DragFixture(bool sizeDocking = true)
    {
        frame = new CUIFrameWndSizeDock;
        EXPECT_TRUE(frame->Create(nullptr, "Dragging", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600)));
        app.m_pMainWnd = frame;
        EXPECT_TRUE(status.Create(frame));
        status.SetIndicators(kIndicators, 1);
        if (sizeDocking) {
            frame->EnableSizeDocking(CBRS_ALIGN_ANY);
        } else {
            CUISizeDockBar::EnableFrameDocking(frame, CBRS_ALIGN_ANY);
            frame->m_pFloatingFrameClass = RUNTIME_CLASS(CUISizableMiniDockFrameWnd);
        }
        frame->ShowWindow(SW_SHOW);
        frame->UpdateWindow();
        Pump();
    }
    ~DragFixture()
    {
        // No longer the main window, so its end posts no WM_QUIT for the next case of a table.
        CWnd* main = app.m_pMainWnd;
        app.m_pMainWnd = nullptr;
        if (main != nullptr && ::IsWindow(main->m_hWnd))
            main->DestroyWindow();
        Pump();
    }
    // A bar of the given horizontal docked size, docked on a side (into the row of a screen rectangle when given).
    CUISizeControlBar* Add(UINT side, CSize horz, const RECT* at = nullptr)
    {
        auto* bar = new CUISizeControlBar(0);
        bar->m_bAutoDelete = TRUE;
        EXPECT_TRUE(bar->Create(frame, "Bar", 0xE900 + static_cast<UINT>(++bars), WS_CHILD | WS_VISIBLE | CBRS_TOP,
            CRect(0, 0, horz.cx, horz.cy)));
        bar->EnableDocking(CBRS_ALIGN_ANY);
        bar->SetHorzSize(horz);
        frame->DockControlBar(bar, side, at);
        frame->RecalcLayout();
        Pump();
        return bar;
    }
    // Two bars in one row of the top side.
    void TopPair()
    {
        CUISizeControlBar* first = Add(AFX_IDW_DOCKBAR_TOP, CSize(200, 80));
        CRect r;
        first->GetWindowRect(&r);
        const CRect at(r.right + 4, r.top, r.right + 204, r.bottom);
        Add(AFX_IDW_DOCKBAR_TOP, CSize(200, 80), &at);
    }
    CRect Window(CWnd* wnd) const
    {
        CRect r;
        wnd->GetWindowRect(&r);
        return r;
    }
    int ClientWidth() const
    {
        CRect r;
        frame->GetClientRect(&r);
        return r.Width();
    }
    // Where the pointer goes so that the dragged bar's top sits just above the top dock bar's first row.
    POINT OverTop(CUISizeControlBar* bar, POINT grip) const
    {
        const CRect top = Window(frame->GetControlBar(AFX_IDW_DOCKBAR_TOP));
        return POINT { grip.x + 60, grip.y - (Window(bar).top - top.top) - 10 };
    }
    static CSizeDockContext* Context(CUISizeControlBar* bar)
    {
        return dynamic_cast<CSizeDockContext*>(bar->m_pDockContext);
    }
};

POINT GripOf(CWnd* bar)
{
    CRect r;
    bar->GetWindowRect(&r);
    return POINT { r.left + 20, r.top + 40 };
}

// No window holds the capture and the desktop is not locked against updates.
void ExpectNothingHeld(HWND probe)
{
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_TRUE(::LockWindowUpdate(probe));
    ::LockWindowUpdate(nullptr);
}

TEST(SizeDockContext, ResizableBarsGetTheLibrarysDragContext)
{
    DragFixture f;
    CUISizeControlBar* bar = f.Add(AFX_IDW_DOCKBAR_LEFT, CSize(300, 100));
    EXPECT_NE(DragFixture::Context(bar), nullptr);
}

TEST(SizeDockContext, DockingRectangleIsAThirdOfTheWidthForWideBarsAndFullRows)
{
    struct Case {
        const char* name;
        bool topPair;  // the top side already holds a row of two bars
        int horzWidth; // the dragged bar's horizontal docked width (0: the frame's inside width)
    };
    const Case cases[] = {
        { "a bar as wide as the frame into an empty side", false, 0 },
        { "a narrow bar into a row of two", true, 300 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::VirtualClock::Advance(1000); // the press is no double click with the last case's
        DragFixture f;
        if (c.topPair)
            f.TopPair();
        CUISizeControlBar* bar = f.Add(AFX_IDW_DOCKBAR_LEFT, CSize(300, 100));
        bar->SetHorzSize(CSize(c.horzWidth != 0 ? c.horzWidth : f.ClientWidth(), 100));
        const POINT grip = GripOf(bar);
        const POINT over = f.OverTop(bar, grip);
        CSizeDockContext* ctx = DragFixture::Context(bar);
        CRect drop;
        DWORD side = 0;
        CRect shown;
        testsupport::ScriptModalStep("dockdrag", [&](win::ModalLoop&) { Input::Move(over); });
        testsupport::ScriptModalStep("dockdrag", [&](win::ModalLoop&) {
            drop = ctx->m_rectDrop;
            side = ctx->m_dwOverDockStyle;
            shown = ctx->m_rectLast;
            Input::Key(VK_ESCAPE);
        });
        Input::Press(grip);
        ctx->StartDrag(grip);
        Input::Release(grip);
        Pump();
        EXPECT_EQ(testsupport::PendingModalSteps(), 0u);
        EXPECT_EQ(side, static_cast<DWORD>(CBRS_ALIGN_TOP));
        EXPECT_EQ(drop.Width(), f.ClientWidth() / 3);
        EXPECT_EQ(drop.left, over.x - 20);
        CRect inside = drop;
        inside.DeflateRect(1, 1);
        EXPECT_EQ(shown, inside);
        EXPECT_EQ(bar->m_pDockBar->GetDlgCtrlID(), static_cast<int>(AFX_IDW_DOCKBAR_LEFT)); // Esc: nothing moved
    }
}

TEST(SizeDockContext, CtrlSwitchesTheOutlineAtOnceAndReleasingDocksOrFloats)
{
    DragFixture f;
    CUISizeControlBar* bar = f.Add(AFX_IDW_DOCKBAR_LEFT, CSize(300, 100));
    CSizeDockContext* ctx = DragFixture::Context(bar);
    const POINT grip = GripOf(bar);
    const POINT over = f.OverTop(bar, grip);
    struct Seen {
        DWORD side;
        BOOL halftone;
        CRect rect;
    };
    Seen docking {}, floating {}, again {};
    auto note = [&](Seen& seen) {
        seen = { ctx->m_dwOverDockStyle, ctx->m_bDitherLast, ctx->m_rectLast };
    };
    testsupport::ScriptModalStep("dockdrag", [&](win::ModalLoop&) { Input::Move(over); });
    testsupport::ScriptModalStep("dockdrag", [&](win::ModalLoop&) {
        note(docking);
        Input::KeyDown(VK_CONTROL);
    });
    testsupport::ScriptModalStep("dockdrag", [&](win::ModalLoop&) {
        note(floating);
        Input::KeyUp(VK_CONTROL);
    });
    testsupport::ScriptModalStep("dockdrag", [&](win::ModalLoop&) {
        note(again);
        Input::Release(over);
    });
    Input::Press(grip);
    ctx->StartDrag(grip);
    Pump();
    EXPECT_EQ(testsupport::PendingModalSteps(), 0u);
    EXPECT_EQ(docking.side, static_cast<DWORD>(CBRS_ALIGN_TOP));
    EXPECT_FALSE(docking.halftone);
    EXPECT_EQ(floating.side, 0u);
    EXPECT_TRUE(floating.halftone);
    EXPECT_EQ(floating.rect, ctx->m_rectFrameDragHorz);
    EXPECT_EQ(again.side, docking.side);
    EXPECT_EQ(again.rect, docking.rect);
    // Released over the top side: docked there.
    ASSERT_NE(bar->m_pDockBar, nullptr);
    EXPECT_EQ(bar->m_pDockBar->GetDlgCtrlID(), static_cast<int>(AFX_IDW_DOCKBAR_TOP));
    EXPECT_FALSE(bar->IsFloating());
    ExpectNothingHeld(f.frame->m_hWnd);

    // The same drag released with Ctrl held floats the bar in a resizable floating frame.
    testsupport::VirtualClock::Advance(1000);
    const POINT from = GripOf(bar);
    const POINT away { from.x + 150, from.y + 250 };
    testsupport::ScriptModalStep("dockdrag", [&](win::ModalLoop&) {
        Input::KeyDown(VK_CONTROL);
        Input::Move(away);
    });
    testsupport::ScriptModalStep("dockdrag", [&](win::ModalLoop&) {
        Input::Release(away);
        Input::KeyUp(VK_CONTROL);
    });
    Input::Press(from);
    ctx->StartDrag(from);
    Pump();
    EXPECT_TRUE(bar->IsFloating());
    EXPECT_NE(dynamic_cast<CUISizableMiniDockFrameWnd*>(bar->GetParent()->GetParent()), nullptr);
    ExpectNothingHeld(f.frame->m_hWnd);
}

TEST(SizeDockContext, EscARightPressOrQuitCancelsAndTheStatusBarReadsReady)
{
    struct Case {
        const char* name;
        void (*cancel)(POINT at);
    };
    const Case cases[] = {
        { "Esc", [](POINT) { Input::Key(VK_ESCAPE); } },
        { "right press", [](POINT at) { Input::Press(at, testsupport::MouseButton::Right); } },
        { "WM_QUIT", [](POINT) { ::PostQuitMessage(0); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::VirtualClock::Advance(1000); // the press is no double click with the last case's
        DragFixture f;
        CUISizeControlBar* bar = f.Add(AFX_IDW_DOCKBAR_LEFT, CSize(300, 100));
        const CRect before = f.Window(bar);
        const POINT grip = GripOf(bar);
        const POINT away { grip.x + 200, grip.y + 100 };
        std::string during;
        testsupport::ScriptModalStep("dockdrag", [&](win::ModalLoop&) { Input::Move(away); });
        testsupport::ScriptModalStep("dockdrag", [&](win::ModalLoop&) {
            during = testsupport::StatusPaneText(0, f.frame);
            c.cancel(away);
        });
        Input::Press(grip);
        DragFixture::Context(bar)->StartDrag(grip);
        MSG quit;
        while (::PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) { } // the drag posted it again
        Input::Release(away);
        Input::Release(away, testsupport::MouseButton::Right);
        Pump();
        EXPECT_EQ(testsupport::PendingModalSteps(), 0u);
        EXPECT_EQ(during, "Press Ctrl to prevent docking");
        EXPECT_EQ(testsupport::StatusPaneText(0, f.frame), "Ready");
        EXPECT_FALSE(bar->IsFloating());
        EXPECT_EQ(f.Window(bar), before);
        ExpectNothingHeld(f.frame->m_hWnd);
    }
}

TEST(SizeDockContext, FloatingFramesCaptionDragsTheBarBackToASide)
{
    DragFixture f(false);
    CUISizeControlBar* bar = f.Add(AFX_IDW_DOCKBAR_LEFT, CSize(300, 100));
    f.frame->FloatControlBar(bar, CPoint(300, 200));
    Pump();
    ASSERT_TRUE(bar->IsFloating());
    CWnd* mini = bar->GetParent()->GetParent();
    const CRect caption = f.Window(mini);
    const POINT grip { caption.left + 30, caption.top + 8 };
    ASSERT_EQ(mini->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(grip.x, grip.y)), HTCAPTION);
    const CRect left = f.Window(f.frame->GetControlBar(AFX_IDW_DOCKBAR_LEFT));
    // The bar's left edge a little beyond the frame's empty left side.
    const POINT over { grip.x - (caption.left - left.left) - 20, grip.y };
    std::string during;
    DWORD side = 0;
    testsupport::ScriptModalStep("dockdrag", [&](win::ModalLoop&) { Input::Move(over); });
    testsupport::ScriptModalStep("dockdrag", [&](win::ModalLoop&) {
        during = testsupport::StatusPaneText(0, f.frame);
        side = DragFixture::Context(bar)->m_dwOverDockStyle;
        Input::Release(over);
    });
    Input::Press(grip);
    Pump();
    EXPECT_EQ(testsupport::PendingModalSteps(), 0u);
    EXPECT_EQ(during, "Press Ctrl to prevent docking");
    EXPECT_EQ(side, static_cast<DWORD>(CBRS_ALIGN_LEFT));
    EXPECT_FALSE(bar->IsFloating());
    ASSERT_NE(bar->m_pDockBar, nullptr);
    EXPECT_EQ(bar->m_pDockBar->GetDlgCtrlID(), static_cast<int>(AFX_IDW_DOCKBAR_LEFT));
    EXPECT_EQ(testsupport::StatusPaneText(0, f.frame), "Ready");
    ExpectNothingHeld(f.frame->m_hWnd);
}

TEST(SizeDockContext, FrameDestroyedDuringTheDragLeavesNoLockCaptureOrOutline)
{
    const display::Raster before = testsupport::GrabDesktop();
    auto f = std::make_unique<DragFixture>();
    CUISizeControlBar* bar = f->Add(AFX_IDW_DOCKBAR_LEFT, CSize(300, 100));
    const POINT grip = GripOf(bar);
    const POINT away { grip.x + 200, grip.y + 100 };
    bool drawn = false;
    testsupport::ScriptModalStep("dockdrag", [&](win::ModalLoop&) { Input::Move(away); });
    testsupport::ScriptModalStep("dockdrag", [&](win::ModalLoop&) {
        drawn = DragFixture::Context(bar)->m_bRectDrawn != FALSE;
        f->frame->DestroyWindow();
    });
    Input::Press(grip);
    DragFixture::Context(bar)->StartDrag(grip);
    Input::Release(away);
    Pump();
    EXPECT_EQ(testsupport::PendingModalSteps(), 0u);
    EXPECT_TRUE(drawn);
    const HWND probe = ::CreateWindowEx(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ExpectNothingHeld(probe);
    ::DestroyWindow(probe);
    f.reset();
    std::string difference;
    EXPECT_TRUE(testsupport::SamePixels(before, testsupport::GrabDesktop(), &difference)) << difference;
}

} // namespace
