// A handler's own PeekMessage loop (a drag that auto-scrolls) under test: its idle points run the steps scripted
// for it, Sleep moves the virtual clock, and a loop nothing ends fails the test instead of hanging it. Also the
// held key of the input harness.
#include "WindowTestSupport.h"

#include "support/Input.h"
#include "win/modalloop.h"
#include "win/tickclock.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace wintest;
using testsupport::Input;
using testsupport::ScriptModalStep;

namespace {

constexpr DWORD kStepMs = 50;

struct DragLoop {
    int steps = 0;
    bool ended = false;
    UINT endedBy = 0;
};

// Written as a program writes it: peek without removing until a mouse move or button-up waits, dispatch the rest,
// one step and a Sleep between.
void RunDragLoop(HWND hwnd, DragLoop& drag)
{
    SetCapture(hwnd);
    for (;;) {
        MSG msg;
        if (PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP) {
                drag.endedBy = msg.message;
                break;
            }
            if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (msg.message == WM_QUIT) {
                    PostQuitMessage(static_cast<int>(msg.wParam));
                    break;
                }
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
            continue;
        }
        ++drag.steps;
        Sleep(kStepMs);
    }
    drag.ended = true;
}

HWND MakeDragWindow(DragLoop& drag)
{
    const HWND w = Make("drag", WS_POPUP | WS_VISIBLE, 10, 10, 100, 100);
    Rec().handlers["drag"] = [&drag](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT* result) {
        if (msg == WM_LBUTTONDOWN) {
            RunDragLoop(hwnd, drag);
            *result = 0;
            return true;
        }
        if (msg == WM_LBUTTONUP) {
            ReleaseCapture();
            *result = 0;
            return true;
        }
        return false;
    };
    testsupport::Pump();
    return w;
}

TEST(ApplicationLoop, IdlePointsRunTheScriptedStepsWhileSleepMovesTheClock)
{
    DragLoop drag;
    const HWND w = MakeDragWindow(drag);
    const ULONGLONG start = GetTickCount64();
    int stepsSeen = -1;
    HWND loopWindow = nullptr;
    ScriptModalStep(win::kApplicationLoopKind, [&](win::ModalLoop& loop) {
        stepsSeen = drag.steps;
        loopWindow = loop.window;
        win::AdvanceVirtualClock(10 * kStepMs);
    });
    // The loop has slept ten times by now; the user lets go.
    ScriptModalStep(win::kApplicationLoopKind, [&](win::ModalLoop&) { Input::Release(Input::At(w, 50, 50)); });
    Input::Press(Input::At(w, 50, 50));
    testsupport::Pump();
    EXPECT_TRUE(drag.ended);
    EXPECT_EQ(drag.endedBy, static_cast<UINT>(WM_LBUTTONUP));
    EXPECT_EQ(stepsSeen, 0) << "the first idle point comes before the first step";
    EXPECT_EQ(loopWindow, w);
    EXPECT_EQ(drag.steps, 1) << "one step after each idle point: the advance did not step the loop";
    EXPECT_EQ(GetTickCount64() - start, 10 * kStepMs + kStepMs);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST(ApplicationLoop, StepsForOtherLoopsAndPeeksOutsideHandlersAreNoIdlePoints)
{
    DragLoop drag;
    const HWND w = MakeDragWindow(drag);
    int ran = 0;
    bool modalDone = false;
    ScriptModalStep("custom", [&](win::ModalLoop&) { modalDone = true; });
    ScriptModalStep(win::kApplicationLoopKind, [&](win::ModalLoop&) { ++ran; });
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)); // the test's own peek: not inside a handler
    EXPECT_EQ(ran, 0);
    // A modal loop of the layer inside a handler is the layer's: it does not take the application's step.
    Rec().handlers["drag"] = [&](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT* result) {
        if (msg != WM_USER)
            return false;
        win::ModalLoop loop;
        loop.kind = "custom";
        loop.window = hwnd;
        loop.done = [&] { return modalDone; };
        win::RunModalLoop(loop);
        *result = 0;
        return true;
    };
    PostMessage(w, WM_USER, 0, 0);
    testsupport::Pump();
    EXPECT_TRUE(modalDone);
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(testsupport::PendingModalSteps(), 1u);
    // A handler peeking once counts as an idle point of its own.
    Rec().handlers["drag"] = [](HWND, UINT msg, WPARAM, LPARAM, LRESULT* result) {
        if (msg != WM_USER)
            return false;
        MSG m;
        *result = PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE);
        return true;
    };
    PostMessage(w, WM_USER, 0, 0);
    testsupport::Pump();
    EXPECT_EQ(ran, 1);
}

TEST(ApplicationLoop, ALoopNoInputEndsFailsTheTestAndIsLetGo)
{
    DragLoop drag;
    const HWND w = MakeDragWindow(drag);
    Input::Press(Input::At(w, 50, 50));
    EXPECT_NONFATAL_FAILURE(testsupport::Pump(), "got no input within the time budget");
    EXPECT_TRUE(drag.ended);
    EXPECT_EQ(drag.endedBy, static_cast<UINT>(WM_LBUTTONUP));
    EXPECT_GT(drag.steps * kStepMs, testsupport::kModalTimeBudgetMs);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message != WM_QUIT) {
    }
}

TEST(InputHarness, AHeldKeyRepeatsWithThePreviousStateBit)
{
    const HWND w = Make("keys", WS_POPUP | WS_VISIBLE, 10, 10, 100, 100);
    testsupport::Pump();
    SetFocus(w);
    std::vector<LPARAM> downs;
    int ups = 0;
    Rec().handlers["keys"] = [&](HWND, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT*) {
        if (msg == WM_KEYDOWN && wParam == VK_DOWN)
            downs.push_back(lParam);
        if (msg == WM_KEYUP && wParam == VK_DOWN)
            ++ups;
        return false;
    };
    Input::HoldKey(VK_DOWN, 5);
    testsupport::Pump();
    ASSERT_EQ(downs.size(), 6u);
    EXPECT_EQ(downs[0] & (1 << 30), 0);
    for (size_t i = 0; i < downs.size(); ++i) {
        EXPECT_EQ(downs[i] & 0xFFFF, 1) << i;
        if (i > 0) {
            EXPECT_NE(downs[i] & (1 << 30), 0) << i;
        }
    }
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(GetKeyState(VK_DOWN) & 0x8000, 0);
}

} // namespace
