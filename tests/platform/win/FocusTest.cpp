// Focus, activation and capture without real input: the orders and parameters of their messages.
#include "WindowTestSupport.h"

#include "win/modalloop.h"

#include <gtest/gtest.h>

using namespace wintest;
using Lines = std::vector<std::string>;

namespace {

// Focus and capture messages with the window their parameter names.
void RecordFocus()
{
    Rec().messages = {};
    for (const char* name : { "top", "a", "b", "other", "child" }) {
        // The same handler is stored under each name, so the window's own name is looked up from
        // the handle at each message. It always returns false and leaves the result pointer alone.
        Rec().handlers[name] = [](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT*) {
            Recorder& r = Rec();
            const std::string self = r.NameOf(hwnd);
            // For both messages wParam is the other window: the one gaining the focus on
            // WM_KILLFOCUS, the one losing it on WM_SETFOCUS. A null handle is written as "0"
            // without going through NameOf.
            if (msg == WM_SETFOCUS || msg == WM_KILLFOCUS)
                r.Add(self + " " + testsupport::MessageName(msg) + " " + (wParam ? r.NameOf(reinterpret_cast<HWND>(wParam)) : "0"));
            if (msg == WM_CAPTURECHANGED)
                r.Add(self + " WM_CAPTURECHANGED " + (lParam ? r.NameOf(reinterpret_cast<HWND>(lParam)) : "0"));
            // The low word of wParam is the activation state (0 inactive, 1 active). The high
            // word, the minimised flag, is left out of the line.
            if (msg == WM_ACTIVATE)
                r.Add(self + " WM_ACTIVATE " + std::to_string(LOWORD(wParam)) + " " + (lParam ? r.NameOf(reinterpret_cast<HWND>(lParam)) : "0"));
            if (msg == WM_CANCELMODE || msg == WM_ENABLE)
                r.Add(self + " " + testsupport::MessageName(msg));
            return false;
        };
    }
    Rec().messages = { 0xFFFF }; // the handlers above do the recording
}

// Each test starts with top active and focused, and with a and b as its visible children. Creating
// the windows sends messages too, so SetUp ends by taking those lines, and a test's first Take
// returns only what the test caused.
class FocusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RecordFocus();
        top = Make("top", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200);
        a = Make("a", WS_CHILD | WS_VISIBLE, 10, 10, 50, 20, top, 1);
        b = Make("b", WS_CHILD | WS_VISIBLE, 10, 40, 50, 20, top, 2);
        Rec().Take();
    }
    HWND top = nullptr, a = nullptr, b = nullptr;
};

TEST_F(FocusTest, KillFocusNamesTheNewWindowBeforeSetFocusNamesTheOld)
{
    EXPECT_EQ(GetFocus(), top);
    EXPECT_EQ(SetFocus(a), top);
    EXPECT_EQ(SetFocus(b), a);
    EXPECT_EQ(Rec().Take(), (Lines { "top WM_KILLFOCUS a", "a WM_SETFOCUS top", "a WM_KILLFOCUS b", "b WM_SETFOCUS a" }));
    EXPECT_EQ(SetFocus(b), b); // no change, no messages
    EXPECT_TRUE(Rec().Take().empty());
}

TEST_F(FocusTest, FocusInAnInactiveWindowActivatesItFirst)
{
    // A visible overlapped window is activated as it is created, which takes activation and focus
    // away from top before the real check starts.
    const HWND other = Make("other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 200, 100);
    EXPECT_EQ(GetActiveWindow(), other);
    Rec().Take();
    SetFocus(a);
    EXPECT_EQ(GetActiveWindow(), top);
    EXPECT_EQ(GetFocus(), a);
    // The focus moves in two steps: activating top first gives it the focus, then SetFocus hands
    // it on to a. That is why a names top, not other, as the previous holder.
    EXPECT_EQ(Rec().Take(), (Lines { "other WM_ACTIVATE 0 top", "top WM_ACTIVATE 1 other", "other WM_KILLFOCUS top",
                                     "top WM_SETFOCUS other", "top WM_KILLFOCUS a", "a WM_SETFOCUS top" }));
}

TEST_F(FocusTest, HidingTheFocusedChildGivesTheFocusToItsParent)
{
    SetFocus(a);
    Rec().Take();
    ShowWindow(a, SW_HIDE);
    EXPECT_EQ(GetFocus(), top);
    EXPECT_EQ(Rec().Take(), (Lines { "a WM_KILLFOCUS top", "top WM_SETFOCUS a" }));
}

TEST_F(FocusTest, DisablingTheFocusedWindowCancelsAndDropsTheFocus)
{
    SetFocus(b);
    Rec().Take();
    // EnableWindow returns whether the window was disabled before the call: FALSE here, and TRUE
    // when b is enabled again below.
    EXPECT_FALSE(EnableWindow(b, FALSE));
    EXPECT_EQ(GetFocus(), nullptr);
    // The 0 shows that nobody inherits the focus, unlike hiding, where the parent gets it.
    // WM_ENABLE comes last, when the focus is already gone.
    EXPECT_EQ(Rec().Take(), (Lines { "b WM_CANCELMODE", "b WM_KILLFOCUS 0", "b WM_ENABLE" }));
    EXPECT_TRUE(EnableWindow(b, TRUE));
    EXPECT_TRUE(IsWindowEnabled(b));
}

TEST_F(FocusTest, CaptureChangesTellTheLoser)
{
    EXPECT_EQ(SetCapture(a), nullptr);
    EXPECT_EQ(SetCapture(b), a);
    EXPECT_EQ(GetCapture(), b);
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(GetCapture(), nullptr);
    // Only a window that loses the capture is told, so the first SetCapture leaves no line. The
    // release names no successor, hence 0.
    EXPECT_EQ(Rec().Take(), (Lines { "a WM_CAPTURECHANGED b", "b WM_CAPTURECHANGED 0" }));
}

TEST_F(FocusTest, AModalLoopStartingCancelsTheCaptureHoldersMode)
{
    SetCapture(a);
    Rec().Take();
    win::ModalLoop loop;
    loop.kind = "dialog";
    loop.cancelCapture = true;
    // The condition holds from the start, so the loop ends without waiting for input and what is
    // recorded comes from starting it.
    loop.done = [] { return true; };
    win::RunModalLoop(loop);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(Rec().Take(), (Lines { "a WM_CANCELMODE", "a WM_CAPTURECHANGED 0" }));
}

TEST_F(FocusTest, DestroyedWindowsLeaveFocusAndCapture)
{
    SetFocus(a);
    SetCapture(a);
    DestroyWindow(a);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(GetFocus(), top);
    // Destroying top takes its remaining child b with it, so no window is left to receive focus or
    // activation.
    DestroyWindow(top);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(GetActiveWindow(), nullptr);
}

TEST_F(FocusTest, AWindowDestroyingItselfWhenItLosesTheFocusIsNotTouchedAgain)
{
    // This replaces the recording handler for a, so the test checks only the resulting state. The
    // window is destroyed inside SetFocus(b), between losing the focus and the return of the call,
    // which must still give a's old handle and finish moving the focus to b.
    Rec().handlers["a"] = [](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT*) {
        if (msg == WM_KILLFOCUS)
            DestroyWindow(hwnd);
        return false;
    };
    SetFocus(a);
    EXPECT_EQ(SetFocus(b), a);
    EXPECT_FALSE(IsWindow(a));
    EXPECT_EQ(GetFocus(), b);
}

} // namespace
