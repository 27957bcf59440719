// Modal dialogs and the layer's message box: answers by keyboard and close box, owner disabling and activation,
// timers inside, and a dialog ended by its timer while a nested box is open.
#include "DialogTestSupport.h"

#include "support/VirtualClock.h"

#include <gtest/gtest.h>

using namespace dlgtest;
using testsupport::Input;
using testsupport::ScriptModalStep;

namespace {

// These tests open real modal loops and answer them from inside. A step queued with
// ScriptModalStep runs while a message box or dialog loop is idle, so it has to be queued before
// the blocking MessageBox or RunModal call. What can be seen only while the loop runs is copied
// into locals by the step and checked after the call returns. The owner window counts its messages
// in g_owner, which MakeOwner resets, and the dialog tests share the procedure state in TheLog(),
// which they replace with a fresh Log first.
struct OwnerRecord {
    int ticks = 0;
    int enterIdle = 0;
};
OwnerRecord g_owner;

// Counts and then passes the message on, so the default processing still takes place. The counters
// belong to the window class and not to one window: a child made with the same class adds to the
// same numbers.
LRESULT CALLBACK OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER)
        ++g_owner.ticks;
    if (message == WM_ENTERIDLE)
        ++g_owner.enterIdle;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Registers the class on each call; from the second call on the name already exists, and the class
// registered first serves. The caller destroys the window.
HWND MakeOwner()
{
    WNDCLASSEX wc {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = "DialogOwner";
    RegisterClassEx(&wc);
    g_owner = OwnerRecord {};
    const HWND owner = CreateWindowEx(0, "DialogOwner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400, 300,
        nullptr, nullptr, nullptr, nullptr);
    SetActiveWindow(owner);
    testsupport::Pump();
    return owner;
}

// A key chord, or "Close" for the close box.
void Act(win::ModalLoop& loop, const std::string& action)
{
    // The close command is posted, so the step returns to the loop before the box handles it.
    if (action == "Close")
        PostMessage(loop.window, WM_SYSCOMMAND, SC_CLOSE, 0);
    else
        Input::Chord(action);
}

// With a null sink MessageBox runs the layer's own box, which these tests need. TearDown puts the
// earlier sink back even when an assertion ended the test early.
class LayerBox : public ::testing::Test {
protected:
    void SetUp() override { saved = win::SetMessageBoxSink(nullptr); }
    void TearDown() override { win::SetMessageBoxSink(saved); }
    win::MessageBoxSink saved;
};

// Each action becomes one step, and the box must outlive those it ignores. For MB_YESNO with
// "Esc", "Close", "N", a box that wrongly closed on Esc would leave two steps pending, so the
// count of 0 matters as much as the result.
TEST_F(LayerBox, KeysAndTheCloseBoxAnswerByTheButtonSet)
{
    const struct {
        UINT type;
        std::vector<std::string> actions; // one per idle of the box; the earlier ones are ignored
        int result;
    } cases[] = {
        { MB_OK, { "Enter" }, IDOK },
        { MB_OK, { "Esc" }, IDOK },
        { MB_OK, { "Close" }, IDOK },
        { MB_OKCANCEL, { "Esc" }, IDCANCEL },
        { MB_OKCANCEL, { "Close" }, IDCANCEL },
        { MB_OKCANCEL | MB_DEFBUTTON2, { "Enter" }, IDCANCEL },
        { MB_YESNO, { "Esc", "Close", "N" }, IDNO },
        { MB_YESNO, { "Alt+Y" }, IDYES },
        { MB_YESNO, { "Tab", "Enter" }, IDNO },
        { MB_YESNOCANCEL, { "Esc" }, IDCANCEL },
        { MB_YESNOCANCEL | MB_DEFBUTTON3, { "Enter" }, IDCANCEL },
        { MB_RETRYCANCEL, { "R" }, IDRETRY },
        { MB_ABORTRETRYIGNORE, { "Esc", "I" }, IDIGNORE },
        { MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, { "Enter" }, IDRETRY },
        { MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, { "A" }, IDABORT },
    };
    for (const auto& c : cases) {
        for (const std::string& action : c.actions)
            ScriptModalStep("messagebox", [action](win::ModalLoop& loop) { Act(loop, action); });
        EXPECT_EQ(MessageBox(nullptr, "Question", "Box", c.type), c.result) << std::hex << c.type;
        EXPECT_EQ(testsupport::PendingModalSteps(), 0u) << std::hex << c.type;
    }
}

TEST_F(LayerBox, NullCaptionReadsErrorAndTheTextWrapsToFitTheDesktop)
{
    std::string caption;
    RECT window {};
    ScriptModalStep("messagebox", [&](win::ModalLoop& loop) {
        char text[32] = {};
        // The window is gone once MessageBox returns, so its caption and rectangle are taken here.
        GetWindowText(loop.window, text, sizeof text);
        caption = text;
        GetWindowRect(loop.window, &window);
        Input::Key(VK_RETURN);
    });
    const std::string longText(3000, 'w');
    std::string words;
    for (int i = 0; i < 400; ++i)
        words += "word ";
    // Discards beeps recorded earlier, so that the comparison below sees this box's sound alone.
    win::TakeMessageBeeps();
    EXPECT_EQ(MessageBox(nullptr, words.c_str(), nullptr, MB_OK | MB_ICONSTOP), IDOK);
    EXPECT_EQ(caption, "Error");
    EXPECT_EQ(win::TakeMessageBeeps(), std::vector<UINT> { MB_ICONSTOP }); // the box sounds its icon
    EXPECT_LE(window.right - window.left, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_GE(window.left, 0);
}

TEST_F(LayerBox, OwnerIsDisabledWhileTimersTickAndActiveAgainAfter)
{
    const HWND owner = MakeOwner();
    SetTimer(owner, 1, 100, nullptr);
    bool disabled = false;
    bool boxActive = false;
    ScriptModalStep("messagebox", [&](win::ModalLoop& loop) {
        disabled = !IsWindowEnabled(owner);
        boxActive = GetActiveWindow() == loop.window;
        // The timer period is 100 ms, so 350 ms bring the ticks at 100, 200 and 300, and the
        // remaining 50 ms bring none: exactly 3.
        testsupport::VirtualClock::Advance(350);
        Input::Key(VK_RETURN);
    });
    EXPECT_EQ(MessageBox(owner, "Working", "Box", MB_OK | MB_ICONINFORMATION), IDOK);
    EXPECT_TRUE(disabled);
    EXPECT_TRUE(boxActive);
    EXPECT_EQ(g_owner.ticks, 3);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
    KillTimer(owner, 1);
    DestroyWindow(owner);
}

TEST_F(LayerBox, TheOwnerDialogGetsItsFocusedControlBack)
{
    // A fresh Log also drops a handler left by an earlier test, which may refer to that test's
    // locals.
    TheLog() = Log {};
    const HWND dialog = CreateModeless(Dialog(WS_VISIBLE, 120, 60, {
        Item("Edit", "", 10, WS_VISIBLE | WS_TABSTOP | WS_BORDER, 5, 5, 60, 12),
        Item("Edit", "", 11, WS_VISIBLE | WS_TABSTOP | WS_BORDER, 5, 20, 60, 12),
    }));
    SetActiveWindow(dialog);
    // The second field is chosen because it is not the first tab stop: a box that merely restored
    // the dialog's default focus would end on 10.
    SetFocus(GetDlgItem(dialog, 11));
    testsupport::Pump();
    ScriptModalStep("messagebox", [](win::ModalLoop&) { Input::Key(VK_RETURN); });
    // A refusal shown while the second field is typed into: the person goes on typing there.
    EXPECT_EQ(MessageBox(dialog, "Refused", "Box", MB_OK | MB_ICONSTOP), IDOK);
    testsupport::Pump();
    EXPECT_EQ(GetActiveWindow(), dialog);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 11));
    DestroyWindow(dialog);
}

TEST_F(LayerBox, TaskModalBoxWithoutOwnerDisablesTheThreadsWindows)
{
    const HWND owner = MakeOwner();
    bool disabled = false;
    // Esc can answer here because MB_OKCANCEL has a Cancel button.
    ScriptModalStep("messagebox", [&](win::ModalLoop&) {
        disabled = !IsWindowEnabled(owner);
        Input::Key(VK_ESCAPE);
    });
    EXPECT_EQ(MessageBox(nullptr, "Stop", "Box", MB_OKCANCEL | MB_TASKMODAL), IDCANCEL);
    EXPECT_TRUE(disabled);
    EXPECT_TRUE(IsWindowEnabled(owner));
    DestroyWindow(owner);
}

// The dialog is given a child window as its parent, yet the window disabled and reactivated must
// be the top-level one above it.
TEST(ModalDialog, DisablesTheTopLevelOwnerSendsEnterIdleAndReturnsTheEndValue)
{
    TheLog() = Log {};
    const HWND owner = MakeOwner();
    const HWND child = CreateWindowEx(0, "DialogOwner", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, owner, nullptr,
        nullptr, nullptr);
    bool disabled = false;
    ScriptModalStep("dialog", [&](win::ModalLoop& loop) {
        disabled = !IsWindowEnabled(owner);
        // The click makes the button send its command, and RecordingProc ends the dialog with the
        // id IDOK.
        SendDlgItemMessage(loop.window, IDOK, BM_CLICK, 0, 0);
    });
    const INT_PTR result = RunModal(Dialog(0, 100, 50, {
        Item("Button", "OK", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 5, 30, 40, 14),
    }), child);
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(disabled);
    EXPECT_GT(g_owner.enterIdle, 0);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
    DestroyWindow(owner);
}

// The template has no Cancel button, so the recorded "command 2 0" (IDCANCEL, code 0) can come
// only from the handling of WM_CLOSE.
TEST(ModalDialog, CloseBoxIsTheCancelCommand)
{
    TheLog() = Log {};
    ScriptModalStep("dialog", [](win::ModalLoop& loop) { PostMessage(loop.window, WM_CLOSE, 0, 0); });
    EXPECT_EQ(RunModal(Dialog(0, 100, 50, {})), IDCANCEL);
    EXPECT_EQ(TheLog().lines, std::vector<std::string> { "command 2 0" });
}

// The first tick opens the box from inside the handler. The step then advances 150 ms, more than
// one 100 ms period, so the timer ticks again and the nested call ends the dialog with 42. The
// dialog must stay visible and alive until the box has returned to the first call.
TEST(ModalDialog, EndedByItsTimerUnderANestedBoxClosesRightAfterTheBox)
{
    TheLog() = Log {};
    const win::MessageBoxSink saved = win::SetMessageBoxSink(nullptr);
    std::vector<std::string> events;
    HWND dialog = nullptr;
    TheLog().handler = [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) {
            dialog = hwnd;
            SetTimer(hwnd, 7, 100, nullptr);
        }
        if (message != WM_TIMER)
            return FALSE;
        // Marks the nested call: the handler is entered again while its first call still waits in
        // MessageBox.
        static bool boxOpen = false;
        if (boxOpen) {
            // Stops the timer before ending, so that no further tick adds an event.
            KillTimer(hwnd, 7);
            EndDialog(hwnd, 42);
            events.push_back(IsWindowVisible(hwnd) ? "ended while shown" : "ended and hidden");
            return TRUE;
        }
        boxOpen = true;
        events.push_back("box");
        MessageBox(hwnd, "Engine busy", "Box", MB_OK);
        events.push_back(IsWindow(hwnd) ? "box closed, dialog alive" : "box closed, dialog gone");
        boxOpen = false;
        return TRUE;
    };
    ScriptModalStep("messagebox", [](win::ModalLoop&) {
        testsupport::VirtualClock::Advance(150);
        Input::Key(VK_RETURN);
    });
    EXPECT_EQ(RunModal(Dialog(0, 100, 50, {})), 42);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(events, (std::vector<std::string> { "box", "ended while shown", "box closed, dialog alive" }));
    // This test has no fixture, so it restores the sink itself.
    win::SetMessageBoxSink(saved);
}

// A dialog that cannot be created returns -1, which no button id can be mistaken for; a null
// template gives the same answer.
TEST(ModalDialog, TemplateNamingAnUnknownClassFailsWithALogLine)
{
    TheLog() = Log {};
    testing::internal::CaptureStderr();
    const INT_PTR result = RunModal(Dialog(0, 100, 50, { Item("NoSuchClass", "", 5, WS_VISIBLE, 0, 0, 10, 10) }));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, -1);
    EXPECT_NE(log.find("NoSuchClass"), std::string::npos);
    EXPECT_EQ(DialogBoxIndirectParam(nullptr, nullptr, nullptr, RecordingProc, 0), -1);
}

} // namespace
