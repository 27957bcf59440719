// Owned windows and their owners: an owned window stays above its owner whatever is raised, and a press on an
// owner that a modal box keeps disabled reaches nothing but brings the box forward, flashing.
#include "InputProbe.h"

#include "support/PixelGrab.h"
#include "support/VirtualClock.h"
#include "win/messagebox.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace inputtest;
using testsupport::Input;
using testsupport::ScriptModalStep;
using testsupport::VirtualClock;

namespace {

// Whether above lies higher than below in the desktop's z-order.
bool Above(HWND above, HWND below)
{
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (w == above)
            return true;
        if (w == below)
            return false;
    }
    return false;
}

POINT CaptionPoint(HWND hwnd)
{
    RECT r {};
    GetWindowRect(hwnd, &r);
    return POINT { r.left + 40, r.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2 };
}

POINT Centre(HWND hwnd)
{
    RECT r {};
    GetWindowRect(hwnd, &r);
    return POINT { (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
}

COLORREF CaptionPixel(HWND hwnd)
{
    RECT r {};
    GetWindowRect(hwnd, &r);
    // The caption's first column, where its gradient starts.
    return testsupport::DesktopPixel(
        POINT { r.left + GetSystemMetrics(SM_CXFIXEDFRAME), r.top + GetSystemMetrics(SM_CYFIXEDFRAME) + 4 });
}

TEST(OwnedWindows, StayAboveTheirOwnersWhateverIsRaised)
{
    // A frame that owns a dialog that owns a box, and a window of nobody's.
    const HWND frame = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 500, 400);
    const HWND dialog = Make(WS_POPUP | WS_CAPTION | WS_VISIBLE, 60, 60, 300, 200, frame);
    const HWND box = Make(WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 100, 200, 100, dialog);
    const HWND other = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 500, 400);
    Pump();
    const struct {
        const char* action;
        std::function<void()> run;
        HWND topOfGroup; // the group's highest window afterwards, above the other window; NULL: not checked
    } cases[] = {
        { "BringWindowToTop(frame)", [&] { BringWindowToTop(frame); }, box },
        { "raise the other window", [&] { BringWindowToTop(other); }, nullptr },
        { "SetWindowPos(frame, HWND_TOP) without activation",
            [&] { SetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE); }, box },
        { "SetActiveWindow(other)", [&] { SetActiveWindow(other); }, nullptr },
        { "SetActiveWindow(frame)", [&] { SetActiveWindow(frame); }, box },
        { "click on the other window", [&] { Input::Click(CaptionPoint(other)); }, nullptr },
        { "click on the frame's caption", [&] { Input::Click(POINT { 400, 10 + GetSystemMetrics(SM_CYFRAME) + 4 }); },
            box },
        { "the dialog after the other window", [&] { SetWindowPos(dialog, other, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); },
            nullptr },
        { "the box to the bottom", [&] { SetWindowPos(box, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); },
            nullptr },
        { "BringWindowToTop(dialog)", [&] { BringWindowToTop(dialog); }, box },
    };
    for (const auto& c : cases) {
        c.run();
        Pump();
        EXPECT_TRUE(Above(box, dialog)) << c.action;
        EXPECT_TRUE(Above(dialog, frame)) << c.action;
        if (c.topOfGroup) {
            EXPECT_TRUE(Above(c.topOfGroup, other)) << c.action;
        }
    }
    DestroyWindow(other);
    DestroyWindow(frame);
}

TEST(OwnedWindows, APressOnAnOwnerABoxDisablesBringsTheBoxForwardFlashing)
{
    P() = Probe {};
    const win::MessageBoxSink saved = win::SetMessageBoxSink(nullptr);
    const HWND owner = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400, 300);
    // Over the middle of the desktop, where the box shows.
    const HWND other = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 250, 150, 800, 500);
    SetActiveWindow(owner);
    Pump();
    P().record = { WM_LBUTTONDOWN, WM_NCLBUTTONDOWN, WM_LBUTTONUP, WM_NCLBUTTONUP, WM_MOUSEACTIVATE };
    ScriptModalStep("messagebox", [&](win::ModalLoop& loop) {
        // The user turns to another window, which covers the box, then clicks the owner.
        SetActiveWindow(other);
        EXPECT_TRUE(Above(other, loop.window));
        Input::Click(CaptionPoint(owner));
        Input::Click(POINT { 200, 200 });
    });
    ScriptModalStep("messagebox", [&](win::ModalLoop& loop) {
        EXPECT_EQ(GetActiveWindow(), loop.window);
        EXPECT_TRUE(Above(loop.window, other));
        EXPECT_EQ(CaptionPixel(loop.window), GetSysColor(COLOR_INACTIVECAPTION)); // flashing
        VirtualClock::Advance(1000);
    });
    ScriptModalStep("messagebox", [&](win::ModalLoop& loop) {
        EXPECT_EQ(CaptionPixel(loop.window), GetSysColor(COLOR_ACTIVECAPTION)); // the flashes are over
        Input::Click(Centre(GetDlgItem(loop.window, IDOK)));
    });
    EXPECT_EQ(MessageBox(owner, "The network is full.", "Veltrane", MB_OK | MB_ICONEXCLAMATION), IDOK);
    EXPECT_EQ(testsupport::PendingModalSteps(), 0u);
    EXPECT_TRUE(MessagesOf(P().Take(), owner).empty()); // the owner took none of the presses
    EXPECT_EQ(GetActiveWindow(), owner);
    win::SetMessageBoxSink(saved);
    DestroyWindow(other);
    DestroyWindow(owner);
}

} // namespace
