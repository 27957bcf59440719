// Modal windows over the framework's main window, driven by real input: a box or dialog keeps its owner's whole
// family (the frame, its floating bar, its modeless dialog) out of reach until it is answered, stays on top whatever
// is clicked, is answered by Enter, Esc or its button, and no command of the family runs meanwhile.
#include "FrameFixture.h"

#include "afx/AfxResources.h"
#include "afx/Dialog.h"
#include "afx/FileDialog.h"
#include "afx/MiniDockFrameWnd.h"
#include "afx/PrintDialog.h"
#include "afx/PropertyPage.h"
#include "afx/PropertySheet.h"
#include "afx/ToolBar.h"
#include "support/DialogScript.h"
#include "support/Input.h"
#include "support/PixelGrab.h"
#include "support/Pump.h"
#include "support/VirtualClock.h"
#include "win/commctrl.h"
#include "win/dialog.h"
#include "win/dialogtemplate.h"
#include "win/menu.h"
#include "win/messagebox.h"
#include "win/resources.h"
#include "win/sysparams.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace framefixture;
using testsupport::DialogScript;
using testsupport::Input;
using testsupport::Pump;
using testsupport::ScriptModalStep;
using testsupport::VirtualClock;

namespace {

// A screen point in the window's title bar: below the top frame, half a caption further down, and
// 40 pixels in from the left edge.
POINT CaptionPoint(HWND hWnd)
{
    RECT r {};
    ::GetWindowRect(hWnd, &r);
    return POINT { r.left + 40, r.top + ::GetSystemMetrics(SM_CYFRAME) + ::GetSystemMetrics(SM_CYCAPTION) / 2 };
}

POINT Centre(HWND hWnd)
{
    RECT r {};
    ::GetWindowRect(hWnd, &r);
    return POINT { (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
}

// GetItemRect answers in the bar's client coordinates while Input::Click takes screen ones, hence
// the conversion. The command must be on the bar, as its index is used without a check.
POINT ButtonPoint(const CToolBar& bar, UINT nID)
{
    RECT r {};
    bar.GetItemRect(bar.CommandToIndex(nID), &r);
    POINT p { (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
    ::ClientToScreen(bar.m_hWnd, &p);
    return p;
}

// Whether above lies higher than below in the desktop's z-order.
bool Above(HWND above, HWND below)
{
    // The walk starts at the topmost window and goes down, so whichever of the two is met first is
    // the higher one.
    for (HWND w = ::GetTopWindow(nullptr); w; w = ::GetWindow(w, GW_HWNDNEXT)) {
        if (w == above)
            return true;
        if (w == below)
            return false;
    }
    // Neither window was met, for instance because both are destroyed or are not top-level
    // windows.
    return false;
}

// The box's caption as the desktop shows it: drawn active, so nothing covers it and it has the keyboard.
bool ShowsActiveCaption(HWND box)
{
    RECT r {};
    ::GetWindowRect(box, &r);
    // The caption's first column, where its gradient starts.
    const POINT p { r.left + ::GetSystemMetrics(SM_CXFIXEDFRAME), r.top + ::GetSystemMetrics(SM_CYFIXEDFRAME) + 4 };
    // Reads the pixel from the composed desktop rather than asking the window, so a box that is
    // active but covered at this spot does not pass just by being active.
    return testsupport::DesktopPixel(p) == ::GetSysColor(COLOR_ACTIVECAPTION);
}

// The main window of the program with the menu and accelerators of "frametest" (Ctrl+N: File New, Ctrl+O: File
// Open), a docked tool bar and a floating one (ID_TEST_FRAME: the frame's command), and the layer's own boxes.
struct ModalFamily {
    // Declared first, so the application outlives the tool bars when the members are destroyed in
    // reverse order.
    CTestApp app;
    CToolBar docked;
    CToolBar floating;
    // The sink found at the start, put back by the destructor so that the tests that follow see
    // message boxes handled as before.
    win::MessageBoxSink savedSink;

    // The order matters: the resource handle is set before LoadToolBar looks for its resource,
    // docking is enabled on bars and frame before one bar is docked and the other floated, and the
    // log is cleared last, after Pump has worked off the messages of start-up.
    ModalFamily()
    {
        const HINSTANCE frameResources = ::LoadLibrary("frametest.dll");
        AfxSetResourceHandle(::LoadLibrary("barstest.dll"));
        ::InitCommonControls();
        EXPECT_TRUE(app.Start());
        // A fixed place keeps the clicks predictable. The frame reaches from (20, 20) to (720,
        // 520), so the bar floated at (500, 420) starts inside its rectangle.
        Frame()->SetWindowPos(nullptr, 20, 20, 700, 500, SWP_NOZORDER);
        ::SetMenu(Frame()->m_hWnd, ::LoadMenu(frameResources, MAKEINTRESOURCE(9100)));
        Frame()->m_hAccelTable = ::LoadAccelerators(frameResources, MAKEINTRESOURCE(9100));
        const DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_SIZE_DYNAMIC;
        for (CToolBar* bar : { &docked, &floating }) {
            EXPECT_TRUE(bar->CreateEx(Frame(), TBSTYLE_FLAT, style, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR));
            EXPECT_TRUE(bar->LoadToolBar(9200));
            bar->EnableDocking(CBRS_ALIGN_ANY);
        }
        Frame()->EnableDocking(CBRS_ALIGN_ANY);
        Frame()->DockControlBar(&docked);
        Frame()->FloatControlBar(&floating, CPoint(500, 420));
        Frame()->RecalcLayout();
        Frame()->ShowWindow(SW_SHOW);
        Frame()->SetForegroundWindow();
        Pump();
        CallLog().clear();
        savedSink = win::SetMessageBoxSink(nullptr); // the program's own boxes, answered by input below
    }
    ~ModalFamily()
    {
        win::SetMessageBoxSink(savedSink);
        AfxSetResourceHandle(nullptr);
    }
    // Looked up from the bar at each call: the top-level window that holds it while it floats.
    // After docking it would be the main frame instead.
    HWND FloatingFrame() const { return ::GetAncestor(floating.m_hWnd, GA_ROOT); }

    // Every way a user reaches for the family while a modal window is up.
    void ReachForTheFamily() const
    {
        // The rectangle of the first menu bar item, in screen coordinates. It is measured before
        // the clicks, as are the other targets at their own calls.
        RECT item {};
        ::GetMenuItemRect(Frame()->m_hWnd, ::GetMenu(Frame()->m_hWnd), 0, &item);
        Input::Click(CaptionPoint(Frame()->m_hWnd));
        Input::Click(Centre(View()->m_hWnd));
        Input::Click(POINT { (item.left + item.right) / 2, (item.top + item.bottom) / 2 }); // the File menu
        Input::Click(ButtonPoint(docked, ID_TEST_FRAME));
        Input::Click(ButtonPoint(floating, ID_TEST_FRAME));
        Input::Click(CaptionPoint(FloatingFrame()));
        // Both chords are in the accelerator table given to the frame by the constructor, so a
        // modal loop that translated keys for the frame would run their commands.
        Input::Chord("Ctrl+N");
        Input::Chord("Ctrl+O");
    }
};

// AfxMessageBox does not return until it is answered, so everything that happens meanwhile is
// queued beforehand as three steps: reach for the family, let time pass, then check and answer.
TEST(ModalState, ABoxKeepsTheFrameItsBarsAndItsCommandsOutOfReachUntilAnswered)
{
    ModalFamily f;
    const struct {
        const char* answer; // a key chord, or "click" for the box's OK button
    } cases[] = { { "Enter" }, { "Esc" }, { "click" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        HWND box = nullptr;
        ScriptModalStep("messagebox", [&](win::ModalLoop& loop) {
            box = loop.window;
            // Keeps the handle for the check after the box has closed, and makes sure the frame is
            // the owner, although the call below names none.
            EXPECT_EQ(::GetWindow(box, GW_OWNER), Frame()->m_hWnd);
            f.ReachForTheFamily();
        });
        // A second of virtual time lies between the clicks and the checks, so that effects which
        // come only with a timer are included.
        ScriptModalStep("messagebox", [](win::ModalLoop&) { VirtualClock::Advance(1000); });
        ScriptModalStep("messagebox", [&](win::ModalLoop& loop) {
            EXPECT_FALSE(::IsWindowEnabled(Frame()->m_hWnd));
            EXPECT_FALSE(::IsWindowEnabled(f.FloatingFrame()));
            EXPECT_EQ(::GetActiveWindow(), loop.window);
            EXPECT_TRUE(Above(loop.window, Frame()->m_hWnd));
            EXPECT_TRUE(Above(loop.window, f.FloatingFrame()));
            EXPECT_TRUE(ShowsActiveCaption(loop.window));
            if (std::string(c.answer) == "click")
                Input::Click(Centre(::GetDlgItem(loop.window, IDOK)));
            else
                Input::Chord(c.answer);
        });
        // The expected answer is IDOK for Esc too: a box with nothing but an OK button treats Esc
        // as OK.
        EXPECT_EQ(AfxMessageBox("The network is full.", MB_OK | MB_ICONEXCLAMATION), IDOK);
        // The checks sit inside the steps. A step that did not run would skip them silently, so
        // none may be left over.
        EXPECT_EQ(testsupport::PendingModalSteps(), 0u);
        EXPECT_FALSE(::IsWindow(box));
        EXPECT_TRUE(CallLog().empty()) << JoinedCallLog(); // no command of the frame, no File New
        EXPECT_TRUE(::IsWindowEnabled(Frame()->m_hWnd));
        EXPECT_TRUE(::IsWindowEnabled(f.FloatingFrame()));
        EXPECT_EQ(::GetActiveWindow(), Frame()->m_hWnd);
    }
    // The family works again once the box is gone.
    Input::Click(ButtonPoint(f.docked, ID_TEST_FRAME));
    // The click's command goes through the message queue; it is logged only once the queue has
    // been worked off.
    Pump();
    EXPECT_EQ(JoinedCallLog(), "frame");
}

// A dialog procedure without any framework class behind it. TRUE for WM_INITDIALOG leaves the
// initial focus to the dialog manager, which gives it to the edit field, so the test can type at
// once. Esc arrives as IDCANCEL even though the template has no such button.
INT_PTR CALLBACK PlainDialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG)
        return TRUE;
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        ::EndDialog(hWnd, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

TEST(ModalState, AFrameKeptDisabledLeavesItsAcceleratorKeysToTheModalWindow)
{
    ModalFamily f;
    // Delete is chosen because an edit field needs it as well: the same key is the frame's command
    // in the first half of the test and an editing key in the second.
    ACCEL keys[] = { { FVIRTKEY, VK_DELETE, ID_TEST_FRAME }, { FVIRTKEY | FCONTROL, 'N', ID_FILE_NEW } };
    Frame()->m_hAccelTable = ::CreateAcceleratorTable(keys, 2);
    // The first half proves that the table works while the frame is enabled. Without it the empty
    // log at the end would prove nothing.
    View()->SetFocus();
    Input::Key(VK_DELETE);
    Pump();
    EXPECT_EQ(JoinedCallLog(), "frame"); // the frame's key while it is enabled
    CallLog().clear();

    win::DialogTemplate d;
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    d.caption = "Name";
    d.pointSize = 8;
    d.face = "MS Shell Dlg";
    d.cx = 120;
    d.cy = 40;
    d.items = { win::MakeDialogItem("Edit", 100, "", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 5, 5, 100, 12) };
    const std::vector<BYTE> bytes = win::BuildDialogTemplate(d);
    std::string text;
    // "abc", then Home and Delete, leaves "bc". Had the frame's table taken Delete, the text would
    // still be "abc" and the log would hold "frame".
    ScriptModalStep("dialog", [](win::ModalLoop&) {
        Input::Text("abc");
        Input::Key(VK_HOME);
        Input::Key(VK_DELETE);
        Input::Chord("Ctrl+N");
    });
    // A step of its own, so that the keys of the first one have been processed; the text must be
    // read before Esc destroys the dialog.
    ScriptModalStep("dialog", [&](win::ModalLoop& loop) {
        char buffer[32] {};
        ::GetDlgItemText(loop.window, 100, buffer, sizeof buffer);
        text = buffer;
        Input::Key(VK_ESCAPE);
    });
    EXPECT_EQ(::DialogBoxIndirectParam(nullptr, bytes.data(), Frame()->m_hWnd, PlainDialogProc, 0), IDCANCEL);
    EXPECT_EQ(text, "bc");
    EXPECT_TRUE(CallLog().empty()) << JoinedCallLog();
}

// A number field checked when it loses the focus, as the program's dialogs check theirs.
constexpr int kNumber = 100;

class CNumberDlg : public CDialog {
public:
    // What happened, in order: "ok" when OnOK is reached, "refused ..." with the text when the
    // check fails.
    std::vector<std::string> m_events;
    // A member and not a local, so the bytes handed to InitModalIndirect live as long as the
    // dialog does.
    std::vector<BYTE> m_template;

    CNumberDlg()
    {
        win::DialogTemplate d;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
        d.caption = "Scanner";
        d.pointSize = 8;
        d.face = "MS Shell Dlg";
        d.cx = 180;
        d.cy = 70;
        d.items = {
            win::MakeDialogItem("Edit", kNumber, "12", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 10, 10, 80, 12),
            win::MakeDialogItem("Button", IDOK, "OK", WS_TABSTOP | BS_DEFPUSHBUTTON, 120, 10, 50, 14),
            win::MakeDialogItem("Button", IDCANCEL, "Cancel", WS_TABSTOP, 120, 30, 50, 14),
        };
        m_template = win::BuildDialogTemplate(d);
        InitModalIndirect(m_template.data());
    }
    // Records before calling the base, so an OK that gets through shows in m_events whatever the
    // base then does.
    void OnOK() override
    {
        m_events.push_back("ok");
        CDialog::OnOK();
    }
    // Accepts a text made up of digits only. SpanIncluding returns the leading run of digits, so
    // equal lengths mean no other character: "12" gives 2 of 2, "ab" gives 0 of 2. An empty text
    // would give 0 of 0, hence the separate test.
    afx_msg void OnKillFocusNumber()
    {
        CString text;
        GetDlgItemText(kNumber, text);
        if (text.SpanIncluding("0123456789").GetLength() == text.GetLength() && !text.IsEmpty())
            return;
        // Noted before the box opens, because the test reads the list while the box is still up.
        m_events.push_back("refused " + std::string(static_cast<LPCTSTR>(text)));
        AfxMessageBox("The value is out of range.", MB_OK);
        // The valid value goes back in before the field gets the focus, so that leaving it
        // untouched does not bring up the same box again.
        SetDlgItemText(kNumber, "12");
        CWnd* pEdit = GetDlgItem(kNumber);
        pEdit->SetFocus();
        pEdit->SendMessage(EM_SETSEL, 0, -1);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CNumberDlg, CDialog)
    ON_EN_KILLFOCUS(kNumber, &CNumberDlg::OnKillFocusNumber)
END_MESSAGE_MAP()

TEST(ModalState, ARangeErrorBoxStaysAboveItsDialogThroughADoubleOkAndCaptionClicks)
{
    ModalFamily f;
    CNumberDlg dlg;
    HWND hDlg = nullptr;
    // The first click on OK takes the focus from the field and so brings up the box; the second
    // comes right behind it. Neither may reach OnOK, which the list of events shows by having no
    // "ok".
    DialogScript::Expect("Scanner", [&](DialogScript& d) {
        hDlg = d.Dialog();
        d.Type(kNumber, "ab");
        Input::Click(Centre(d.Item(IDOK)));
        Input::Click(Centre(d.Item(IDOK)));
    });
    ScriptModalStep("messagebox", [&](win::ModalLoop& loop) {
        // The box belongs to the dialog in front, not to the main window, so it is the dialog that
        // has to be disabled and stay below.
        EXPECT_EQ(::GetWindow(loop.window, GW_OWNER), hDlg);
        EXPECT_FALSE(::IsWindowEnabled(hDlg));
        Input::Click(CaptionPoint(hDlg));
        Input::Click(Centre(::GetDlgItem(hDlg, kNumber)));
        Input::Click(CaptionPoint(Frame()->m_hWnd));
    });
    ScriptModalStep("messagebox", [](win::ModalLoop&) { VirtualClock::Advance(1000); });
    ScriptModalStep("messagebox", [&](win::ModalLoop& loop) {
        EXPECT_EQ(::GetActiveWindow(), loop.window);
        EXPECT_TRUE(Above(loop.window, hDlg));
        EXPECT_TRUE(ShowsActiveCaption(loop.window));
        // Exactly one refusal while the box is up: neither the second OK nor the clicks since have
        // set off another check.
        EXPECT_EQ(dlg.m_events, std::vector<std::string> { "refused ab" });
        Input::Key(VK_RETURN);
    });
    // A second script for the same dialog, run when its own loop continues after the box.
    DialogScript::Expect("Scanner", [&](DialogScript& d) {
        // The dialog is still open, its field back to the old value with the focus, ready to be typed over.
        EXPECT_EQ(d.Focus(), kNumber);
        EXPECT_EQ(d.Text(kNumber), "12");
        EXPECT_EQ(::GetActiveWindow(), d.Dialog());
        d.Key("Esc");
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_events, std::vector<std::string> { "refused ab" });
    EXPECT_EQ(testsupport::PendingModalSteps(), 0u);
}

TEST(ModalState, EscWithARefusedFieldClosesWithoutItsCheck)
{
    // The ended dialog takes its focus along without WM_KILLFOCUS, as the dialog manager's own modal loop does.
    ModalFamily f;
    CNumberDlg dlg;
    DialogScript::Expect("Scanner", [](DialogScript& d) {
        d.Type(kNumber, "ab");
        d.Key("Esc");
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Had the check run, "refused ab" would stand here, and its box would have had no scripted
    // step to answer it.
    EXPECT_TRUE(dlg.m_events.empty());
}

// A modeless dialog of the frame, as the program keeps its tool windows.
class CToolDlg : public CDialog {
public:
    std::vector<BYTE> m_template;
    // Makes the frame the dialog's owner, which puts it in the family that a modal window must
    // disable. WS_VISIBLE in the template shows it without a further call.
    BOOL Open()
    {
        win::DialogTemplate d;
        d.style = WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_SETFONT;
        d.caption = "Tools";
        d.pointSize = 8;
        d.face = "MS Shell Dlg";
        d.x = 300;
        d.y = 10;
        d.cx = 80;
        d.cy = 40;
        m_template = win::BuildDialogTemplate(d);
        return CreateIndirect(m_template.data(), Frame());
    }
};

class CSmallDlg : public CDialog {
public:
    std::vector<BYTE> m_template;
    // The only button is Cancel, so the one result the test looks for is IDCANCEL.
    CSmallDlg()
    {
        win::DialogTemplate d;
        d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
        d.caption = "Small";
        d.pointSize = 8;
        d.face = "MS Shell Dlg";
        d.cx = 100;
        d.cy = 40;
        d.items = { win::MakeDialogItem("Button", IDCANCEL, "Cancel", WS_TABSTOP, 25, 20, 50, 14) };
        m_template = win::BuildDialogTemplate(d);
        InitModalIndirect(m_template.data());
    }
};

TEST(ModalState, EveryModalLoopOfTheFrameworkDisablesTheWholeFamilyAndGivesActivationBack)
{
    ModalFamily f;
    CToolDlg tools;
    ASSERT_TRUE(tools.Open());
    // Opening the tool dialog can move the activation there. Each round expects it to return to
    // the frame, so the frame has to hold it beforehand.
    Frame()->SetActiveWindow();
    Pump();
    // Each entry opens one kind of modal window, blocks until the scripted step ends it with Esc,
    // and checks the result itself. The message box answers IDOK, having no Cancel button; the
    // others answer IDCANCEL.
    const struct {
        const char* name;
        std::function<void()> run;
    } loops[] = {
        { "CDialog::DoModal", [] { CSmallDlg dlg; EXPECT_EQ(dlg.DoModal(), IDCANCEL); } },
        { "AfxMessageBox", [] { EXPECT_EQ(AfxMessageBox("Saved.", MB_OK), IDOK); } },
        { "CFileDialog::DoModal", [] {
             CFileDialog dlg(TRUE, "tst", nullptr, OFN_FILEMUSTEXIST, "Test Files (*.tst)|*.tst||");
             EXPECT_EQ(dlg.DoModal(), IDCANCEL);
         } },
        { "CPrintDialog::DoModal", [] { CPrintDialog dlg(TRUE); EXPECT_EQ(dlg.DoModal(), IDCANCEL); } },
        { "CPropertySheet::DoModal", [] {
             win::DialogTemplate d;
             d.style = WS_CHILD | DS_CONTROL | DS_SETFONT;
             d.pointSize = 8;
             d.face = "MS Shell Dlg";
             d.cx = 120;
             d.cy = 40;
             // bytes and page are declared before the sheet that uses them, so both still exist
             // while it runs and when it is destroyed.
             const std::vector<BYTE> bytes = win::BuildDialogTemplate(d);
             CPropertyPage page(9300);
             page.InitIndirect(bytes.data(), bytes.size());
             CPropertySheet sheet("Wizard");
             sheet.AddPage(&page);
             sheet.SetWizardMode();
             EXPECT_EQ(sheet.DoModal(), IDCANCEL);
         } },
    };
    for (const auto& loop : loops) {
        SCOPED_TRACE(loop.name);
        bool checked = false;
        // The predicate accepts any modal loop, so one step serves all five kinds whatever each
        // loop calls itself.
        ScriptModalStep([](const win::ModalLoop&) { return true; }, [&](win::ModalLoop& modal) {
            checked = true;
            EXPECT_FALSE(::IsWindowEnabled(Frame()->m_hWnd));
            EXPECT_FALSE(::IsWindowEnabled(f.FloatingFrame()));
            EXPECT_FALSE(::IsWindowEnabled(tools.m_hWnd));
            EXPECT_TRUE(::IsWindowEnabled(modal.window));
            EXPECT_EQ(::GetActiveWindow(), modal.window);
            // The click on the disabled tool dialog comes just before Esc: the key must still
            // reach the modal window, or its loop would not end.
            Input::Click(CaptionPoint(tools.m_hWnd));
            Input::Key(VK_ESCAPE);
        });
        loop.run();
        // Guards against a run that returned without entering a modal loop, in which case none of
        // the checks above took place.
        EXPECT_TRUE(checked);
        EXPECT_TRUE(::IsWindowEnabled(Frame()->m_hWnd));
        EXPECT_TRUE(::IsWindowEnabled(f.FloatingFrame()));
        EXPECT_TRUE(::IsWindowEnabled(tools.m_hWnd));
        EXPECT_EQ(::GetActiveWindow(), Frame()->m_hWnd);
    }
    // A modeless dialog has no loop of its own to end it, so the test destroys it while the frame
    // still exists.
    tools.DestroyWindow();
}

} // namespace
