/*
 * Drives CWinApp through its idle pass, the walk that offers messages before dispatch, a complete
 * run from InitInstance to ExitInstance, exceptions leaving handlers, and the profile store. Small
 * window and application classes record what reaches them, either in the shared CallLog or in a
 * list of idle counts, and the tests compare the joined record with an expected text, so order
 * matters as much as content. Messages are mostly posted and then run by Pump, which also triggers
 * the idle pass. Because the log is shared, tests clear it before the part they measure. Each test
 * builds its own application object.
 */
#include "afx/AfxResources.h"
#include "afx/Exception.h"
#include "afx/HandleMap.h"
#include "afx/WinApp.h"
#include "afx/Wnd.h"
#include "support/CallLog.h"
#include "support/Harness.h"
#include "support/MessageBoxScript.h"
#include "support/Pump.h"
#include "support/RegistryDump.h"
#include "support/VirtualClock.h"
#include "win/modalloop.h"
#include "win/process.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::CallLog;
using testsupport::JoinedCallLog;

using testsupport::Pump;

// Records the count of each idle call and leaves the work, and the decision whether another call
// follows, to the base class.
class CIdleApp : public CWinApp {
public:
    CIdleApp() : CWinApp("IdleApp") { }
    std::vector<LONG> m_counts;
    BOOL OnIdle(LONG lCount) override
    {
        m_counts.push_back(lCount);
        return CWinApp::OnIdle(lCount);
    }
    // Joins the counts without separators, so 0 then 1 reads "01", and empties the list; each call
    // therefore reports only the passes since the one before.
    std::string Counts()
    {
        std::string text;
        for (LONG c : m_counts)
            text += std::to_string(c);
        m_counts.clear();
        return text;
    }
};

class CPaintingWnd : public CWnd {
public:
    // BeginPaint validates the window. Without it WM_PAINT would keep coming back and the queue
    // would not run empty.
    afx_msg void OnPaint()
    {
        PAINTSTRUCT ps;
        ::BeginPaint(m_hWnd, &ps);
        ::EndPaint(m_hWnd, &ps);
    }
    // Does nothing, since the test only needs the tick to pass through the message loop.
    afx_msg void OnTimer(UINT_PTR) { }
    afx_msg LRESULT OnUser(WPARAM, LPARAM) { return 0; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPaintingWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_MESSAGE(WM_USER, &CPaintingWnd::OnUser)
END_MESSAGE_MAP()

TEST(WinAppIdle, CountsGrowWhileIdleAndRestartOnlyForMessagesThatCount)
{
    CIdleApp app;
    CPaintingWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "idle", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr));
    Pump();
    // Throws away the counts that creating and showing the window caused.
    app.Counts();

    // Nothing happened: the pass already ran to its end and does not run again.
    Pump();
    EXPECT_EQ(app.Counts(), "");

    // A posted message starts the counts again: 0 updates command states, 1 frees the wrappers, then done.
    wnd.PostMessage(WM_USER);
    Pump();
    EXPECT_EQ(app.Counts(), "01");

    // Painting alone does not.
    wnd.Invalidate();
    Pump();
    EXPECT_EQ(app.Counts(), "");

    // A timer tick does (the engine's 10 ms timer runs the pass after every tick).
    wnd.SetTimer(1, 10, nullptr);
    // No Pump is needed here: advancing the clock delivers the tick and runs the idle pass too.
    testsupport::VirtualClock::Advance(10);
    EXPECT_EQ(app.Counts(), "01");
    testsupport::VirtualClock::Advance(10);
    EXPECT_EQ(app.Counts(), "01");
    wnd.KillTimer(1);

    // A mouse move restarts it only when the cursor moved.
    MSG move {};
    move.message = WM_MOUSEMOVE;
    move.pt = POINT { 5, 5 };
    // The message is compared with the last mouse move: the first one counts, the same point again
    // does not, and changing x from 5 to 6 makes it count once more.
    EXPECT_TRUE(app.IsIdleMessage(&move));
    EXPECT_FALSE(app.IsIdleMessage(&move));
    move.pt.x = 6;
    EXPECT_TRUE(app.IsIdleMessage(&move));
    MSG blink {};
    // The system sends this timer for the blinking caret; if it counted, a caret alone would keep
    // restarting the idle pass.
    blink.message = WM_SYSTIMER;
    EXPECT_FALSE(app.IsIdleMessage(&blink));
}

TEST(WinAppIdle, TheIdlePassFreesTemporaryWrappers)
{
    CIdleApp app;
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    HWND raw = ::CreateWindowEx(0, AFX_WND_CLASS_NAME, "raw", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
        nullptr);
    CWnd::FromHandle(raw);
    CDC::FromHandle(::CreateCompatibleDC(nullptr));
    // One wrapper for the window and one for the device context; owner is a permanent object and
    // is not counted.
    ASSERT_EQ(AfxTemporaryWrapperCount(), 2u);

    // While locked (a modal state that keeps wrappers), the pass leaves them.
    AfxLockTempMaps();
    // WM_NULL does nothing in the window; it is posted only to start the idle pass again.
    owner.PostMessage(WM_NULL);
    Pump();
    EXPECT_EQ(AfxTemporaryWrapperCount(), 2u);
    EXPECT_TRUE(AfxUnlockTempMaps());
    // No Pump in between: releasing the last lock frees the wrappers at once instead of waiting
    // for the next idle pass.
    EXPECT_EQ(AfxTemporaryWrapperCount(), 0u);
    EXPECT_TRUE(::IsWindow(raw));

    CWnd::FromHandle(raw);
    owner.PostMessage(WM_NULL);
    Pump();
    EXPECT_EQ(AfxTemporaryWrapperCount(), 0u);
    ::DestroyWindow(raw);
}

// Each window of the walk records that it was offered the message; "eats" ends the walk there.
class CWalkWnd : public CWnd {
public:
    std::string m_name;
    bool m_eats = false;
    // TRUE ends the walk and keeps the message from being dispatched. Messages other than
    // WM_KEYDOWN are passed on unlogged, so painting and activation do not disturb the expected
    // texts.
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->message != WM_KEYDOWN)
            return FALSE;
        CallLog().push_back(m_name);
        return m_eats;
    }
    // The suffix tells the delivery of the message from the earlier offer, which logs the bare
    // name.
    afx_msg void OnKeyDown(UINT, UINT, UINT) { CallLog().push_back(m_name + "-dispatched"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CWalkWnd, CWnd)
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

class CWalkApp : public CWinApp {
public:
    CWalkApp() : CWinApp("WalkApp") { }
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        // Logged before the base class is called, because the base class walks the windows; that
        // puts "app" ahead of their names.
        if (pMsg->message == WM_KEYDOWN)
            CallLog().push_back("app");
        return CWinApp::PreTranslateMessage(pMsg);
    }
};

TEST(WinAppLoop, PreTranslateMessageWalksFromTheTargetToTheMainWindow)
{
    CWalkApp app;
    // Two separate trees: main holds child, which holds edit, and other holds otherChild.
    CWalkWnd main, child, edit, other, otherChild;
    main.m_name = "main";
    child.m_name = "child";
    edit.m_name = "edit";
    other.m_name = "other";
    otherChild.m_name = "otherChild";
    ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
        nullptr));
    ASSERT_TRUE(child.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), &main, 1));
    ASSERT_TRUE(edit.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 20), &child, 2));
    ASSERT_TRUE(other.CreateEx(0, nullptr, "other", WS_POPUP | WS_VISIBLE, 400, 0, 100, 100, nullptr, nullptr));
    ASSERT_TRUE(otherChild.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 20), &other, 3));
    app.m_pMainWnd = &main;

    struct Case {
        CWalkWnd* target;
        CWalkWnd* eater;
        const char* log;
    };
    const Case cases[] = {
        { &edit, nullptr, "app edit child main edit-dispatched" },
        { &edit, &child, "app edit child" }, // eaten: never dispatched
        // Outside the main window's tree: up to its own top, then the main window gets a last look.
        { &otherChild, nullptr, "app otherChild other main otherChild-dispatched" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        CallLog().clear();
        // Sets the flag on the eater and clears it on the others, so no case inherits it from the
        // one before; a null eater clears all five.
        for (CWalkWnd* w : { &main, &child, &edit, &other, &otherChild })
            w->m_eats = w == c.eater;
        c.target->PostMessage(WM_KEYDOWN, 'A', 1);
        Pump();
        EXPECT_EQ(JoinedCallLog(), c.log);
    }

    // The layer's dialog loops pass their messages the same way (the message-filter hook).
    CallLog().clear();
    edit.m_eats = false;
    child.m_eats = false;
    bool posted = false;
    win::ModalLoop loop;
    loop.filterCode = MSGF_DIALOGBOX;
    loop.kind = "test";
    // Ends the loop once the scripted key has been posted and someone has logged it.
    loop.done = [&] { return !CallLog().empty() && posted; };
    // The name matches loop.kind, so the step runs inside that loop and the key is taken from the
    // queue by the modal loop, not by Pump.
    testsupport::ScriptModalStep("test", [&](win::ModalLoop&) {
        edit.PostMessage(WM_KEYDOWN, 'B', 1);
        posted = true;
    });
    // The hook has to be in place before the loop runs, since through it the loop's messages reach
    // the application.
    AfxInstallThreadHooks();
    EXPECT_EQ(win::RunModalLoop(loop), win::ModalResult::Done);
    ASSERT_FALSE(CallLog().empty());
    EXPECT_EQ(CallLog().front(), "app");
}

TEST(WinAppLoop, AMessageBoxKeepsItsKeysFromItsOwner)
{
    // The owner eats every key offered to it; a box it owns still answers Escape and Enter, and neither the
    // application nor the owner is offered the box's keys.
    CWalkApp app;
    CWalkWnd owner;
    owner.m_name = "owner";
    owner.m_eats = true;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
        nullptr));
    app.m_pMainWnd = &owner;
    AfxInstallThreadHooks();
    for (const int key : { VK_ESCAPE, VK_RETURN }) {
        SCOPED_TRACE(key);
        CallLog().clear();
        // With OK as the only button, Escape answers IDOK just as Enter does. Were the keys
        // offered to the owner, it would eat them and the box would stay open.
        testsupport::MessageBoxScript::ExpectKeyed("Stop here", key, IDOK);
        EXPECT_EQ(::MessageBox(owner.m_hWnd, "Stop here", "Box", MB_OK | MB_ICONEXCLAMATION), IDOK);
        EXPECT_EQ(JoinedCallLog(), "");
    }
    app.m_pMainWnd = nullptr;
}

class CMainWnd : public CWnd {
public:
    // Closes through the queue instead of directly, so this handler returns before the window is
    // destroyed.
    afx_msg LRESULT OnUser(WPARAM, LPARAM)
    {
        CallLog().push_back("user");
        PostMessage(WM_CLOSE);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMainWnd, CWnd)
    ON_MESSAGE(WM_USER, &CMainWnd::OnUser)
END_MESSAGE_MAP()

class CRunApp : public CWinApp {
public:
    CRunApp() : CWinApp("RunApp") { }
    bool m_initOk = true;
    CMainWnd m_main;
    BOOL InitInstance() override
    {
        // Logged before either failure exit, so a run that fails still shows its command line.
        CallLog().push_back(std::string("init ") + (m_lpCmdLine ? m_lpCmdLine : "(null)"));
        if (!m_initOk)
            return FALSE;
        if (!m_main.CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr))
            return FALSE;
        // Makes this the window whose closing ends the message loop.
        m_pMainWnd = &m_main;
        return TRUE;
    }
    BOOL OnIdle(LONG lCount) override
    {
        // With this entry the log holds "init", "idle0" and "idle1" when the count first reaches
        // 1; the size test below relies on exactly those three.
        CallLog().push_back("idle" + std::to_string(lCount));
        // The first idle pass ends by asking the window to close itself through the queue; the quit that follows
        // arrives before the queue runs empty again, so no second pass runs.
        if (lCount == 1 && CallLog().size() == 3)
            m_main.PostMessage(WM_USER);
        return CWinApp::OnIdle(lCount);
    }
    int ExitInstance() override
    {
        // Adding 5 to the base result of 0 gives an exit code that can only have come through this
        // override.
        CallLog().push_back("exit");
        return CWinApp::ExitInstance() + 5;
    }
};

TEST(WinAppLoop, WinMainRunsInitInstanceAndTheLoopUntilTheMainWindowCloses)
{
    CallLog().clear();
    CRunApp app;
    char arg0[] = "veltrane";
    char arg1[] = "a b";
    char arg2[] = "c";
    char* argv[] = { arg0, arg1, arg2, nullptr };
    EXPECT_EQ(AfxWinMain(3, argv), 5);
    // The program name is left out of the command line, and the argument with a blank is quoted
    // again so that it stays one argument.
    EXPECT_EQ(JoinedCallLog(), "init \"a b\" c idle0 idle1 user exit");
    // Closing the window clears the application's pointer and the object's handle, while the
    // application object itself stays current.
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_EQ(app.m_main.m_hWnd, nullptr);
    EXPECT_EQ(AfxGetApp(), &app);
    EXPECT_EQ(AfxGetThread(), &app);
    EXPECT_STREQ(AfxGetAppName(), "RunApp");
    EXPECT_STREQ(app.m_pszExeName, "veltrane");
    // The application name comes from the constructor, but the executable and INI names come from
    // argv[0].
    EXPECT_STREQ(app.m_pszProfileName, "veltrane.INI");
}

TEST(WinAppLoop, FailedInitInstanceEndsWithoutALoop)
{
    CallLog().clear();
    CRunApp app;
    app.m_initOk = false;
    char arg0[] = "veltrane";
    char* argv[] = { arg0, nullptr };
    EXPECT_EQ(AfxWinMain(1, argv), 5);
    // Two blanks: one ends "init " before an empty command line, the other joins the entries. A
    // null command line would show as "(null)". ExitInstance runs even though no loop did.
    EXPECT_EQ(JoinedCallLog(), "init  exit");
}

// Handlers that throw the framework's exceptions.
class CThrowingWnd : public CWnd {
public:
    bool m_throwOnCreate = false;
    int m_paints = 0;
    afx_msg int OnCreate(LPCREATESTRUCT)
    {
        if (m_throwOnCreate)
            AfxThrowNotSupportedException();
        return 0;
    }
    // Throws without calling BeginPaint, so the window is still invalid when the exception leaves
    // the handler.
    afx_msg void OnPaint()
    {
        ++m_paints;
        AfxThrowUserException();
    }
    afx_msg void OnSave() { AfxThrowNotSupportedException(); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CThrowingWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_COMMAND(900, &CThrowingWnd::OnSave)
END_MESSAGE_MAP()

TEST(WinAppLoop, ExceptionsLeavingHandlersAreReportedNotPropagated)
{
    CWinApp app("Thrower");
    CThrowingWnd failing;
    failing.m_throwOnCreate = true;
    EXPECT_FALSE(failing.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr)); // WM_CREATE -> -1

    CThrowingWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr));
    // A failing paint is validated, so it does not come back for ever; a user exception shows nothing.
    Pump();
    EXPECT_EQ(wnd.m_paints, 1);
    // A failing command is reported with the exception's text and counts as handled.
    testsupport::MessageBoxScript::ExpectText("An unsupported operation was attempted.");
    // Sent and not posted, so the handler's outcome comes back as the result. The expected box is
    // registered first because it opens during this call.
    EXPECT_EQ(wnd.SendMessage(WM_COMMAND, 900, 0), TRUE);
    // Just one box in the whole test, so the failed creation and the failed paint were silent.
    ASSERT_EQ(testsupport::MessageBoxScript::Shown().size(), 1u);
    EXPECT_EQ(testsupport::MessageBoxScript::Shown()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP));
}

TEST(WinAppProfile, MembersWriteTheRegistryBelowTheCompanyKey)
{
    CWinApp app("Tool");
    app.SetRegistryKey("Acme");
    EXPECT_STREQ(app.m_pszRegistryKey, "Acme");
    // Setting the registry key switches the profile name from the INI file to the application
    // name, which becomes the key below "Acme".
    EXPECT_STREQ(app.m_pszProfileName, "Tool");

    EXPECT_TRUE(app.WriteProfileInt("Settings", "Count", 42));
    EXPECT_TRUE(app.WriteProfileString("Settings", "Name", "Left"));
    // The zero in the middle would cut the data short if it were handled as text, and 255 shows
    // that the full byte range survives.
    BYTE bytes[] = { 1, 0, 255 };
    EXPECT_TRUE(app.WriteProfileBinary("Window", "Placement", bytes, sizeof bytes));
    EXPECT_EQ(testsupport::DumpRegistry(HKEY_CURRENT_USER, "Software\\Acme"),
        "Software\\Acme\n"
        "Software\\Acme\\Tool\n"
        "Software\\Acme\\Tool\\Settings\n"
        "  Count = REG_DWORD 0x0000002a\n"
        "  Name = REG_SZ \"Left\"\n"
        "Software\\Acme\\Tool\\Window\n"
        "  Placement = REG_BINARY 01 00 ff\n");

    EXPECT_EQ(app.GetProfileInt("Settings", "Count", 7), 42u);
    // The default 7 differs from the stored 42, so the two results cannot be confused.
    EXPECT_EQ(app.GetProfileInt("Settings", "Missing", 7), 7u);
    EXPECT_EQ(app.GetProfileString("Settings", "Name"), "Left");
    EXPECT_EQ(app.GetProfileString("Settings", "Missing", "dflt"), "dflt");
    EXPECT_EQ(app.GetProfileString("Settings", "Missing"), "");

    LPBYTE data = nullptr;
    UINT size = 0;
    ASSERT_TRUE(app.GetProfileBinary("Window", "Placement", &data, &size));
    ASSERT_EQ(size, 3u);
    EXPECT_EQ(data[2], 255);
    // The buffer is allocated for the caller, who frees it with delete[].
    delete[] data;
    // A failed read resets both outputs, so data no longer holds the pointer just freed.
    EXPECT_FALSE(app.GetProfileBinary("Window", "Missing", &data, &size));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_FALSE(app.GetProfileBinary("Settings", "Name", &data, &size)); // a string is not binary data

    // The caller owns the opened key and has to close it.
    HKEY section = app.GetSectionKey("Settings");
    EXPECT_NE(section, nullptr);
    ::RegCloseKey(section);

    // A null value deletes the entry, a null entry the section.
    EXPECT_TRUE(app.WriteProfileString("Settings", "Name", nullptr));
    EXPECT_EQ(app.GetProfileString("Settings", "Name", "gone"), "gone");
    EXPECT_TRUE(app.WriteProfileString("Window", nullptr, nullptr));
    // An empty dump shows that the section's key itself is gone, not only its values.
    EXPECT_EQ(testsupport::DumpRegistry(HKEY_CURRENT_USER, "Software\\Acme\\Tool\\Window"), "");
}

TEST(WinAppProfile, WithoutACompanyKeyTheIniFileHoldsTheProfile)
{
    CWinApp app("Tool");
    EXPECT_TRUE(app.WriteProfileInt("Settings", "Count", 9));
    EXPECT_EQ(app.GetProfileInt("Settings", "Count", 0), 9u);
    // Without SetRegistryKey the profile name stays the INI file named after the executable, not
    // after "Tool".
    EXPECT_STREQ(app.m_pszProfileName, "veltrane.INI");
    // Confirms that the value read back above did not come from the registry.
    EXPECT_EQ(testsupport::DumpRegistry(HKEY_CURRENT_USER, "Software"), "");
}

} // namespace
