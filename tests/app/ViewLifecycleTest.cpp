// The canvas view in the real program: what every initial update resets, the view's timers, the name edit made once,
// and Enter in the name edit.
#include "StartupFixture.h"

#include "app/TessarinView.h"
#include "support/Input.h"
#include "support/Pump.h"
#include "support/VirtualClock.h"

#include <array>

namespace {

using namespace apptest;
using testsupport::Pump;
using testsupport::VirtualClock;

// Gives null when the active view is of another class or there is none, so callers assert on the
// result before using it. The frame itself must already exist, which means StartProgram has to
// come first.
CTessarinView* View()
{
    return dynamic_cast<CTessarinView*>(Frame()->GetActiveView());
}

// WM_TIMER ticks taken from the queue for one window, by timer id, while virtual time runs for ms.
std::array<int, 4> TimerTicks(HWND hwnd, ULONGLONG ms)
{
    // The hook callback is a lambda without captures, as Windows needs a plain function pointer,
    // so the window and the counts reach it through statics. Both are set afresh on entry, which
    // makes the counts belong to one call alone.
    static HWND s_hwnd;
    static std::array<int, 4> s_ticks;
    s_hwnd = hwnd;
    s_ticks = {};
    const HHOOK hook = ::SetWindowsHookEx(
        WH_GETMESSAGE,
        [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
            const MSG* pMsg = reinterpret_cast<const MSG*>(lParam);
            // A message that is merely peeked at passes through the hook as well and would be
            // counted again on removal, hence PM_REMOVE. The id test keeps the index inside the
            // four counters.
            if (code == HC_ACTION && wParam == PM_REMOVE && pMsg->hwnd == s_hwnd && pMsg->message == WM_TIMER
                && pMsg->wParam < s_ticks.size())
                ++s_ticks[pMsg->wParam];
            return ::CallNextHookEx(nullptr, code, wParam, lParam);
        },
        nullptr, ::GetCurrentThreadId());
    // The hook has to be in place before the time runs, and it watches this thread's queue alone.
    VirtualClock::Advance(ms);
    ::UnhookWindowsHookEx(hook);
    return s_ticks;
}

TEST_F(StartupTest, EveryInitialUpdateResetsTheViewAndKeepsItsOneNameEdit)
{
    ASSERT_TRUE(StartProgram());
    Pump();
    CTessarinView* pView = View();
    ASSERT_NE(pView, nullptr);
    EXPECT_EQ(pView->m_pMainFrame, Frame());
    // Kept for the whole test: finding the same handle after File New and after opening a project
    // shows that the edit was not created a second time.
    const HWND edit = ::GetDlgItem(pView->m_hWnd, CTessarinView::kNameEditId);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(pView->m_engine.nTxLength, 500);
    EXPECT_EQ(pView->m_treeEdit.nProjectItemData, 0xFFFF);
    const std::string project = WriteProjectFile("projects\\plant.tzd");

    for (const char* action : { "new", "open" }) {
        SCOPED_TRACE(action);
        // The edit as a use of it leaves it, and the Project List clipboard full.
        pView->m_treeEdit.editName.MoveWindow(22, 40, 120, 20);
        pView->m_treeEdit.editName.ShowWindow(SW_SHOW);
        pView->m_treeEdit.editName.SetWindowText("Old scanner");
        // The state is dirtied on purpose before each action; otherwise the checks for 0 and FALSE
        // below would pass without any reset.
        pView->m_clipboard.bNetworkFull = 1;
        pView->m_canvas.bHasSelection = TRUE;
        if (std::string(action) == "new")
            Frame()->SendMessage(WM_COMMAND, ID_FILE_NEW);
        else
            ASSERT_NE(theApp.OpenDocumentFile(project.c_str()), nullptr);
        Pump();
        ASSERT_EQ(View(), pView);
        EXPECT_EQ(pView->m_clipboard.bNetworkFull, 0);
        EXPECT_FALSE(pView->m_canvas.bHasSelection);
        EXPECT_EQ(::GetDlgItem(pView->m_hWnd, CTessarinView::kNameEditId), edit);
        EXPECT_FALSE(::IsWindowVisible(edit));
        const std::array<int, 4> ticks = TimerTicks(pView->m_hWnd, 100);
        // Ten ticks in 100 ms of virtual time mean a 10 ms period, still running after the view
        // was updated again.
        EXPECT_EQ(ticks[CTessarinView::kEngineTimer], 10);
        EXPECT_EQ(ticks[CTessarinView::kHostImportTimer], 0); // stand-alone: never
    }
    EXPECT_EQ(theApp.m_nHostImportState, 100);
}

TEST_F(StartupTest, AHostLaunchRunsTheImportTimerOnce)
{
    ASSERT_TRUE(StartProgram({ "1033 '" + DrivePath("work\\line_a_b") + "' 1 0 0 0 0 0" }));
    EXPECT_EQ(theApp.m_nHostImportState, 100);
    CTessarinView* pView = View();
    ASSERT_NE(pView, nullptr);
    std::array<int, 4> ticks = TimerTicks(pView->m_hWnd, 1000);
    // One tick in 1000 ms: a timer left repeating every 500 ms or faster would give two or more.
    EXPECT_EQ(ticks[CTessarinView::kHostImportTimer], 1);
    // A later document starts nothing.
    Frame()->SendMessage(WM_COMMAND, ID_FILE_NEW);
    ticks = TimerTicks(pView->m_hWnd, 1000);
    // TimerTicks clears its counts on entry, so 0 speaks for the second span alone.
    EXPECT_EQ(ticks[CTessarinView::kHostImportTimer], 0);
    EXPECT_EQ(theApp.m_nHostImportState, 100);
}

// Watches the keys the name edit receives.
LRESULT CALLBACK EditSpy(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
WNDPROC g_editProc = nullptr;
std::vector<WPARAM> g_editKeys;

// Records the key before handing the message on, and passes everything to the edit's own
// procedure, so the edit behaves as it does without the spy.
LRESULT CALLBACK EditSpy(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KEYDOWN)
        g_editKeys.push_back(wParam);
    return ::CallWindowProc(g_editProc, hwnd, message, wParam, lParam);
}

TEST_F(StartupTest, EnterHidesTheNameEditAndStillReachesIt)
{
    ASSERT_TRUE(StartProgram());
    VirtualClock::Advance(2500); // the splash has gone and takes no key
    CTessarinView* pView = View();
    ASSERT_NE(pView, nullptr);
    const HWND edit = pView->m_treeEdit.editName.m_hWnd;
    // The call returns the procedure it replaces. EditSpy calls through g_editProc, so it must be
    // stored before the edit gets its next message.
    g_editProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtr(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditSpy)));
    pView->m_treeEdit.editName.MoveWindow(22, 40, 120, 20);
    pView->m_treeEdit.editName.ShowWindow(SW_SHOW);
    pView->m_treeEdit.editName.SetFocus();
    ASSERT_EQ(::GetFocus(), edit);

    // An ordinary key comes first as the counter-check: the edit must stay visible after A, so
    // that its hiding can be put down to Enter.
    testsupport::Input::Key('A');
    Pump();
    EXPECT_TRUE(::IsWindowVisible(edit));
    testsupport::Input::Key(VK_RETURN);
    Pump();
    EXPECT_FALSE(::IsWindowVisible(edit));
    EXPECT_NE(::GetFocus(), edit);
    EXPECT_EQ(g_editKeys, (std::vector<WPARAM> { 'A', VK_RETURN }));
    ::SetWindowLongPtr(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_editProc));
}

} // namespace
