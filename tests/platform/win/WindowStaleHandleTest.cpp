// Stale and foreign window handles fail every call as Windows fails them, and windows that destroy themselves in
// their own handlers are never touched afterwards (the sanitizers watch).
#include "WindowTestSupport.h"

#include "support/VirtualClock.h"

#include <gtest/gtest.h>

using namespace wintest;

namespace {

// One API call wrapped so that its own way of failing, be it FALSE, null or 0, comes out as true.
// A new entry in the table is enough to cover another call.
struct StaleCall {
    const char* name;
    std::function<bool(HWND)> failsOn; // true when the call reported failure
    bool setsError;                    // ERROR_INVALID_WINDOW_HANDLE afterwards
};

// For some calls the return value proves little: SetWindowLongPtr, ShowWindow, EnableWindow and
// SendMessage can return 0 on a good window too, so there the error code carries the check.
// GetWindowText starts with "z" in its buffer to show that the failing call still empties the
// string.
const StaleCall kCalls[] = {
    { "IsWindow", [](HWND h) { return !IsWindow(h); }, false },
    { "IsWindowVisible", [](HWND h) { return !IsWindowVisible(h); }, false },
    { "IsWindowEnabled", [](HWND h) { return !IsWindowEnabled(h); }, true },
    { "DestroyWindow", [](HWND h) { return !DestroyWindow(h); }, true },
    { "ShowWindow", [](HWND h) { return !ShowWindow(h, SW_SHOW); }, true },
    { "SetWindowPos", [](HWND h) { return !SetWindowPos(h, nullptr, 0, 0, 5, 5, SWP_NOZORDER); }, true },
    { "MoveWindow", [](HWND h) { return !MoveWindow(h, 0, 0, 5, 5, TRUE); }, true },
    { "GetWindowRect", [](HWND h) { RECT r; return !GetWindowRect(h, &r); }, true },
    { "GetClientRect", [](HWND h) { RECT r; return !GetClientRect(h, &r); }, true },
    { "ClientToScreen", [](HWND h) { POINT p {}; return !ClientToScreen(h, &p); }, true },
    { "GetWindowLongPtr", [](HWND h) { return GetWindowLongPtr(h, GWL_STYLE) == 0; }, true },
    { "SetWindowLongPtr", [](HWND h) { return SetWindowLongPtr(h, GWLP_USERDATA, 1) == 0; }, true },
    { "SetWindowText", [](HWND h) { return !SetWindowText(h, "x"); }, true },
    { "GetWindowText", [](HWND h) { char b[8] = "z"; return GetWindowText(h, b, 8) == 0 && b[0] == 0; }, true },
    { "GetParent", [](HWND h) { return GetParent(h) == nullptr; }, true },
    { "GetWindow", [](HWND h) { return GetWindow(h, GW_CHILD) == nullptr; }, true },
    { "GetDlgItem", [](HWND h) { return GetDlgItem(h, 1) == nullptr; }, true },
    { "SendMessage", [](HWND h) { return SendMessage(h, WM_USER, 0, 0) == 0; }, true },
    { "PostMessage", [](HWND h) { return !PostMessage(h, WM_USER, 0, 0); }, true },
    { "SetTimer", [](HWND h) { return SetTimer(h, 1, 10, nullptr) == 0; }, true },
    { "KillTimer", [](HWND h) { return !KillTimer(h, 1); }, true },
    { "InvalidateRect", [](HWND h) { return !InvalidateRect(h, nullptr, TRUE); }, true },
    { "UpdateWindow", [](HWND h) { return !UpdateWindow(h); }, true },
    { "GetDC", [](HWND h) { return GetDC(h) == nullptr; }, true },
    { "BeginPaint", [](HWND h) { PAINTSTRUCT ps; return BeginPaint(h, &ps) == nullptr; }, true },
    { "SetFocus", [](HWND h) { return SetFocus(h) == nullptr; }, true },
    { "SetCapture", [](HWND h) { return SetCapture(h) == nullptr; }, true },
    { "SetActiveWindow", [](HWND h) { return SetActiveWindow(h) == nullptr; }, true },
    { "EnableWindow", [](HWND h) { return !EnableWindow(h, FALSE); }, true },
    { "SetProp", [](HWND h) { return !SetProp(h, "p", reinterpret_cast<HANDLE>(1)); }, true },
    { "GetClassName", [](HWND h) { char b[8]; return GetClassName(h, b, 8) == 0; }, true },
    { "SetParent", [](HWND h) { return SetParent(h, nullptr) == nullptr; }, true },
    { "MapWindowPoints", [](HWND h) { POINT p {}; return MapWindowPoints(h, nullptr, &p, 1) == 0; }, true },
};

class StaleHandleTest : public ::testing::TestWithParam<StaleCall> {};

TEST_P(StaleHandleTest, FailsWithoutTouchingAnything)
{
    // Three kinds of bad handle are tried: one that was a window until just now, one that belongs
    // to a brush, and a number used as one that was not handed out.
    const HWND destroyed = Make("w", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
    DestroyWindow(destroyed);
    const HWND gdiHandle = reinterpret_cast<HWND>(CreateSolidBrush(0));
    const HWND never = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x7FFFFFF0));
    for (HWND h : { destroyed, gdiHandle, never }) {
        // Each handle starts from a cleared error, otherwise the code left by the one before would
        // pass the check.
        SetLastError(0);
        EXPECT_TRUE(GetParam().failsOn(h)) << GetParam().name;
        if (GetParam().setsError) {
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE)) << GetParam().name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Calls, StaleHandleTest, ::testing::ValuesIn(kCalls),
                         [](const auto& info) { return std::string(info.param.name); });

// Fifty rounds of create and destroy give a freed value many chances to come back. If it did, an
// old handle would quietly mean a new window, and stale calls would act on it instead of failing.
TEST(StaleHandles, ValuesAreNeverReused)
{
    const HWND first = Make("a", WS_POPUP, 0, 0, 1, 1);
    DestroyWindow(first);
    for (int i = 0; i < 50; ++i) {
        const HWND next = Make("b", WS_POPUP, 0, 0, 1, 1);
        EXPECT_NE(next, first);
        DestroyWindow(next);
    }
}

// Each case destroys a window from inside one of its own handlers; the call that got there must come back cleanly.
struct SelfDestroyCase {
    const char* name;
    // The message during which the window destroys itself.
    UINT message;
    // Called with the finished window and must make the message arrive. It is empty for WM_CREATE,
    // which creation itself sends.
    std::function<void(HWND)> trigger;
};

// The window starts hidden at 10,10 with size 60 by 60, so showing it is a real change and
// MoveWindow to 5,5 with size 20 by 20 changes both place and size, giving WM_MOVE and WM_SIZE.
// The timer has a period of 10 and the clock moves by 50, so more ticks would be due after the
// first destroys the window. Likewise two messages are posted, and the second is left over for a
// dead window.
const SelfDestroyCase kSelfDestroy[] = {
    { "InWmCreate", WM_CREATE, [](HWND) {} },
    { "InWmShowWindow", WM_SHOWWINDOW, [](HWND h) { ShowWindow(h, SW_SHOW); } },
    { "InWmWindowPosChanging", WM_WINDOWPOSCHANGING, [](HWND h) { MoveWindow(h, 5, 5, 20, 20, TRUE); } },
    { "InWmNcCalcSize", WM_NCCALCSIZE, [](HWND h) { MoveWindow(h, 5, 5, 20, 20, TRUE); } },
    // Sent by the default processing of WM_WINDOWPOSCHANGED, which goes on to WM_MOVE only for a live window.
    { "InWmSize", WM_SIZE, [](HWND h) { MoveWindow(h, 5, 5, 20, 20, TRUE); } },
    { "InWmMove", WM_MOVE, [](HWND h) { MoveWindow(h, 5, 5, 20, 20, TRUE); } },
    { "InWmPaint", WM_PAINT, [](HWND h) { ShowWindow(h, SW_SHOWNA); UpdateWindow(h); } },
    { "InWmEraseBkgnd", WM_ERASEBKGND, [](HWND h) { ShowWindow(h, SW_SHOWNA); testsupport::Pump(); } },
    { "InWmTimer", WM_TIMER, [](HWND h) { SetTimer(h, 1, 10, nullptr); testsupport::VirtualClock::Advance(50); } },
    { "InWmActivate", WM_ACTIVATE, [](HWND h) { SetActiveWindow(h); } },
    { "InWmSetFocus", WM_SETFOCUS, [](HWND h) { SetFocus(h); } },
    { "InWmCancelMode", WM_CANCELMODE, [](HWND h) { EnableWindow(h, FALSE); } },
    { "InWmClose", WM_CLOSE, [](HWND h) { SendMessage(h, WM_CLOSE, 0, 0); } },
    { "InWmDestroy", WM_DESTROY, [](HWND h) { DestroyWindow(h); } },
    { "InWmNcDestroy", WM_NCDESTROY, [](HWND h) { DestroyWindow(h); } },
    { "InPostedMessage", WM_USER, [](HWND h) { PostMessage(h, WM_USER, 0, 0); PostMessage(h, WM_USER, 0, 0); testsupport::Pump(); } },
};

class SelfDestroyTest : public ::testing::TestWithParam<SelfDestroyCase> {};

TEST_P(SelfDestroyTest, TheWindowIsGoneAndNothingElseBreaks)
{
    const SelfDestroyCase& c = GetParam();
    const HWND parent = Make("parent", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    // Creation already sends messages such as WM_NCCALCSIZE, WM_SIZE and WM_MOVE. Except for the
    // WM_CREATE case the handler therefore stays unarmed until the window is complete, so that the
    // trigger is what sets it off.
    bool armed = c.message == WM_CREATE;
    int destroys = 0;
    Rec().handlers["victim"] = [&](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT*) {
        // Counted before the armed check, so that the WM_DESTROY case counts its own message too.
        // A repeated WM_DESTROY from the nested calls would make the total 2.
        if (msg == WM_DESTROY)
            ++destroys;
        if (armed && msg == c.message) {
            // Disarmed before the call, because DestroyWindow sends messages from inside itself.
            // In the WM_DESTROY case the handler would otherwise enter this branch again.
            armed = false;
            DestroyWindow(hwnd);
            // A second destroy from a nested handler is harmless.
            DestroyWindow(hwnd);
        }
        // The message goes on to DefWindowProc although the window may be gone by now, which is
        // part of what the test exercises.
        return false;
    };
    HWND victim = Make("victim", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 10, 10, 60, 60, parent);
    // Null when the window destroyed itself in WM_CREATE. The trigger is then skipped, and the
    // checks below still hold, as null is not a window.
    if (victim) {
        // Gives the window a child, so that its destruction from within a handler has to take a
        // second window down as well.
        Make("inner", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, victim, 1);
        armed = true;
        c.trigger(victim);
    }
    testsupport::Pump();
    EXPECT_FALSE(IsWindow(victim)) << c.name;
    EXPECT_EQ(destroys, 1) << c.name;
    // The parent is the owner of the destroyed window and must outlive it.
    EXPECT_TRUE(IsWindow(parent));
    EXPECT_TRUE(testsupport::Pump());
}

INSTANTIATE_TEST_SUITE_P(Handlers, SelfDestroyTest, ::testing::ValuesIn(kSelfDestroy),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
