// CFrameWnd: LoadFrame from resources, the title rule, accelerators, the layout around a status bar, the bar toggle
// and the prompts in the status bar.
#include "FrameFixture.h"

#include "afx/AfxResources.h"
#include "afx/CommandLineInfo.h"
#include "afx/StatusBar.h"
#include "afx/ToolBar.h"
#include "support/CommandState.h"
#include "support/Input.h"
#include "support/Pump.h"
#include "win/commctrl.h"
#include "win/menu.h"

#include <gtest/gtest.h>

namespace {

using namespace framefixture;
using testsupport::Input;
using testsupport::Pump;
using testsupport::StatusPaneText;

std::string WindowText(CWnd* pWnd)
{
    CString text;
    pWnd->GetWindowText(text);
    return static_cast<LPCTSTR>(text);
}

// The program's way: the frame's style replaced after the framework's PreCreateWindow.
class CReplacedStyleFrame : public CTestFrame {
    // Needed because the document template is given this class through RUNTIME_CLASS and makes the
    // frame itself, without a call to new in the test.
    DECLARE_DYNCREATE(CReplacedStyleFrame)
public:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override
    {
        // The base class runs first so that the assignment below has the last word on the style.
        if (!CFrameWnd::PreCreateWindow(cs))
            return FALSE;
        // An assignment, not an OR: FWS_PREFIXTITLE from the base class is lost, so the caption
        // becomes "Test App - Untitled" instead of "Untitled - Test App".
        cs.style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE;
        return TRUE;
    }
};
IMPLEMENT_DYNCREATE(CReplacedStyleFrame, CTestFrame)

// Logs the commands it receives with their source code (1 for accelerators), and handles File New.
class CLoggingFrame : public CFrameWnd {
public:
    std::vector<std::string> m_commands;
    int m_news = 0;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // Logged before the base class dispatches, so a command without a handler is recorded too.
        // The low word is the id and the high word the source: Ctrl+N gives "57600/1", a menu
        // choice would end in "/0".
        m_commands.push_back(std::to_string(LOWORD(wParam)) + "/" + std::to_string(HIWORD(wParam)));
        return CFrameWnd::OnCommand(wParam, lParam);
    }
    afx_msg void OnFileNew() { ++m_news; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CLoggingFrame, CFrameWnd)
    ON_COMMAND(ID_FILE_NEW, &CLoggingFrame::OnFileNew)
END_MESSAGE_MAP()

HINSTANCE UseFrameResources()
{
    // Resource lookups go to this module from here on, so call it before the LoadFrame or Start
    // that depends on it.
    HINSTANCE h = ::LoadLibrary("frametest.dll");
    AfxSetResourceHandle(h);
    return h;
}

TEST(Frame, TitleRulePrefixesTheDocumentUnlessTheStyleIsReplaced)
{
    {
        CTestApp app;
        ASSERT_TRUE(app.Start());
        EXPECT_TRUE(Frame()->GetStyle() & FWS_PREFIXTITLE);
        EXPECT_EQ(WindowText(Frame()), "Untitled - Test App");
        Frame()->DestroyWindow();
    }
    // Destroying the first main window can leave a WM_QUIT in the thread's queue; it is taken out
    // so that the second application does not read it.
    MSG msg;
    ::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    CTestApp app;
    // Start is not used for the second application: the template is registered by hand so that the
    // frame class can be exchanged.
    auto* pTemplate = new CSingleDocTemplate(kTemplateId, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CReplacedStyleFrame),
        RUNTIME_CLASS(CTestView));
    pTemplate->m_strDocStrings = kDocStrings;
    app.AddDocTemplate(pTemplate);
    CCommandLineInfo info;
    // Ends the parsing of an empty command line. With no file named, the shell command stays "new
    // document", which supplies the "Untitled" in the caption.
    info.ParseParam(nullptr, FALSE, TRUE);
    ASSERT_TRUE(app.ProcessShellCommand(info));
    EXPECT_EQ(WindowText(Frame()), "Test App - Untitled");
}

TEST(Frame, LoadFrameTakesMenuAcceleratorsAndTitleFromTheResource)
{
    CWinApp app("Frame Test");
    UseFrameResources();
    // On the heap because a frame object deletes itself when its window is destroyed; the
    // DestroyWindow at the end is therefore also its delete.
    auto* frame = new CLoggingFrame;
    ASSERT_TRUE(frame->LoadFrame(9100));
    app.m_pMainWnd = frame;
    frame->ShowWindow(SW_SHOW);
    // Keystrokes go to the focus window of the foreground, so the frame needs both before Ctrl+N
    // is sent.
    frame->SetForegroundWindow();
    frame->SetFocus();
    Pump();
    EXPECT_EQ(WindowText(frame), "Frame Test");
    HMENU menu = ::GetMenu(frame->m_hWnd);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(::GetMenuItemCount(menu), 2);

    Input::Chord("Ctrl+N");
    Pump();
    // Fatal on purpose: back() on an empty vector is undefined.
    ASSERT_FALSE(frame->m_commands.empty());
    EXPECT_EQ(frame->m_commands.back(), "57600/1");
    EXPECT_EQ(frame->m_news, 1);
    // Ctrl+O's command has no handler: its menu item is disabled, so the key sends nothing.
    frame->m_commands.clear();
    Input::Chord("Ctrl+O");
    Pump();
    EXPECT_TRUE(frame->m_commands.empty());
    frame->DestroyWindow();
}

TEST(Frame, LoadFrameWithoutItsResourcesFailsCleanly)
{
    CWinApp app("Frame Test");
    UseFrameResources();
    auto* frame = new CFrameWnd; // deleted by the failure, as a frame goes with its window
    EXPECT_FALSE(frame->LoadFrame(9199));
    // A null class name matches on the title alone, so a half-made window left behind would be
    // found whatever its class.
    EXPECT_EQ(::FindWindow(nullptr, "Frame Test"), nullptr);
}

// A running test application with a one-pane status bar laid out in its frame. The destructor body
// deletes the bar before the members are destroyed, so the bar goes while app still exists.
struct FrameWithStatusBar {
    CTestApp app;
    CStatusBar* bar = new CStatusBar;

    FrameWithStatusBar()
    {
        UseFrameResources();
        // gtest's ASSERT macros cannot be used in a constructor, so a failed step is recorded and
        // the set-up goes on.
        EXPECT_TRUE(app.Start());
        // A separator in first place makes pane 0 the text pane, where prompts and "Ready" appear.
        static const UINT indicators[] = { ID_SEPARATOR };
        EXPECT_TRUE(bar->Create(Frame()));
        EXPECT_TRUE(bar->SetIndicators(indicators, 1));
        // The bar was created after the frame had been laid out, so the view gives up space for it
        // only after this call.
        Frame()->RecalcLayout();
        Pump();
    }
    ~FrameWithStatusBar() { delete bar; }
    CRect ViewRect() const
    {
        // Window rectangles come in screen coordinates; converting them to the frame's client area
        // makes them comparable with GetClientRect.
        CRect rect;
        View()->GetWindowRect(&rect);
        Frame()->ScreenToClient(&rect);
        return rect;
    }
    CRect BarRect() const
    {
        CRect rect;
        bar->GetWindowRect(&rect);
        Frame()->ScreenToClient(&rect);
        return rect;
    }
};

TEST(Frame, LayoutGivesTheViewWhatTheStatusBarLeavesAndTheToggleHidesIt)
{
    FrameWithStatusBar f;
    CRect client;
    // Read once for both states, since toggling the bar leaves the frame's own size alone.
    Frame()->GetClientRect(&client);
    ASSERT_TRUE(f.bar->IsWindowVisible());
    EXPECT_EQ(f.BarRect().bottom, client.bottom);
    EXPECT_GT(f.BarRect().Height(), 0);
    EXPECT_EQ(f.ViewRect(), CRect(0, 0, client.right, f.BarRect().top));
    EXPECT_TRUE(testsupport::QueryCommandState(ID_VIEW_STATUS_BAR).checked);

    // The high word and lParam are zero, as for a choice from the menu.
    Frame()->SendMessage(WM_COMMAND, ID_VIEW_STATUS_BAR);
    Pump();
    EXPECT_FALSE(f.bar->IsWindowVisible());
    EXPECT_EQ(f.ViewRect(), client);
    EXPECT_FALSE(testsupport::QueryCommandState(ID_VIEW_STATUS_BAR).checked);
    // The command has to stay enabled while the bar is hidden, or the user could not bring it
    // back.
    EXPECT_TRUE(testsupport::QueryCommandState(ID_VIEW_STATUS_BAR).enabled);

    Frame()->SendMessage(WM_COMMAND, ID_VIEW_STATUS_BAR);
    Pump();
    EXPECT_TRUE(f.bar->IsWindowVisible());
    EXPECT_EQ(f.ViewRect(), CRect(0, 0, client.right, f.BarRect().top));
}

TEST(Frame, PromptsShowInTheFirstPaneAndReadyReturnsWhenTheMenuCloses)
{
    FrameWithStatusBar f;
    EXPECT_EQ(StatusPaneText(0), "Ready");
    // Imitates highlighting an item without opening a menu: the low word is the command id, the
    // high word the menu flags.
    Frame()->SendMessage(WM_MENUSELECT, MAKEWPARAM(ID_FILE_OPEN, MF_STRING), 0);
    EXPECT_EQ(StatusPaneText(0), "Open an existing document");
    // A pop-up has no command id and so no prompt; the pane is emptied rather than left with the
    // previous text.
    Frame()->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, MF_POPUP), 0);
    EXPECT_EQ(StatusPaneText(0), "");
    // Flags of 0xFFFF with a null menu handle are the system's sign that the menu has closed.
    Frame()->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    EXPECT_EQ(StatusPaneText(0), "Ready");
    Frame()->SetMessageText("Working");
    EXPECT_EQ(StatusPaneText(0), "Working");
    // A prompt waiting for the idle pass (the application's OnIdle(0) reaches the main frame).
    Frame()->m_nIDTracking = ID_FILE_OPEN;
    // WM_NULL does no work itself; it gives the loop a message to handle, after which the idle
    // pass runs.
    Frame()->PostMessage(WM_NULL);
    Pump();
    EXPECT_EQ(StatusPaneText(0), "Open an existing document");
}

TEST(Frame, FocusGoesToTheViewWhenTheFrameGetsIt)
{
    CTestApp app;
    ASSERT_TRUE(app.Start());
    Pump();
    // SetFocus sends WM_SETFOCUS before it returns, so the frame's hand-over to the view can be
    // checked without another Pump.
    Frame()->SetFocus();
    EXPECT_EQ(CWnd::GetFocus(), View());
}

TEST(Frame, IdlePassWithNothingChangedInvalidatesNothing)
{
    FrameWithStatusBar f;
    CToolBar toolBar;
    static const UINT buttons[] = { ID_TEST_FRAME, ID_TEST_NOBODY, ID_SEPARATOR, ID_TEST_CHECKED, ID_TEST_GUARDED };
    ASSERT_TRUE(toolBar.CreateEx(Frame()));
    ASSERT_TRUE(toolBar.SetButtons(buttons, 5));
    Frame()->RecalcLayout();
    // The descendants' call leaves out the frame itself, hence the direct call first. The wParam
    // TRUE asks for items without a handler to be disabled.
    const auto idlePass = [] {
        AfxCallWndProc(Frame(), Frame()->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
        Frame()->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    };
    // The first pass may change states and invalidate; Pump paints that away. The second finds the
    // same states, and no Pump follows it, so an update region it caused would still be there.
    idlePass();
    Pump();
    idlePass();
    for (CWnd* pWnd : { static_cast<CWnd*>(Frame()), static_cast<CWnd*>(View()), static_cast<CWnd*>(&toolBar),
             static_cast<CWnd*>(f.bar) })
        EXPECT_FALSE(::GetUpdateRect(pWnd->m_hWnd, nullptr, FALSE)) << pWnd->GetRuntimeClass()->m_lpszClassName;
    // The states are the route's: no handler disabled, the update handler's check shown.
    EXPECT_TRUE(toolBar.GetToolBarCtrl().IsButtonEnabled(ID_TEST_FRAME));
    EXPECT_FALSE(toolBar.GetToolBarCtrl().IsButtonEnabled(ID_TEST_NOBODY));
    EXPECT_TRUE(toolBar.GetToolBarCtrl().IsButtonChecked(ID_TEST_CHECKED));
    EXPECT_FALSE(toolBar.GetToolBarCtrl().IsButtonEnabled(ID_TEST_GUARDED));
    toolBar.DestroyWindow();
}

TEST(Frame, DroppedFileIsOpened)
{
    CTestApp app;
    ASSERT_TRUE(app.Start());
    Frame()->DragAcceptFiles(TRUE);
    Pump();
    const std::string path = WriteDocFile("dropped.tst", "dropped", 9);
    // The point lies in the view, while the frame is the window that was set to accept files.
    win::input::FilesDropped(Input::At(View()->m_hWnd, 30, 30), { HostPath(path) });
    Pump();
    EXPECT_EQ(std::string(Doc()->m_text), "dropped");
    EXPECT_EQ(WindowText(Frame()), "dropped.tst - Test App");
}

TEST(Frame, LockIndicatorsFollowTheKeyboard)
{
    CTestApp app;
    ASSERT_TRUE(app.Start());
    Frame()->SetFocus();
    Pump();
    // The lock may be on or off when the test starts, so only the change is checked.
    const bool before = testsupport::QueryCommandState(ID_INDICATOR_CAPS).enabled;
    Input::Key(VK_CAPITAL);
    Pump();
    EXPECT_NE(testsupport::QueryCommandState(ID_INDICATOR_CAPS).enabled, before);
    // The low bit of GetKeyState is the toggle state; the high bit would tell whether the key is
    // down.
    EXPECT_EQ(testsupport::QueryCommandState(ID_INDICATOR_NUM).enabled, (::GetKeyState(VK_NUMLOCK) & 1) != 0);
}

} // namespace
