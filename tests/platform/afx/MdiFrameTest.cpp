// The multiple-document frames: documents in child frames with the template's shared menu, titles, the Window
// menu and commands, a second window on a document, the route through the active child, the children's keys and
// closing the main window.
#include "FrameFixture.h"

#include "afx/AfxResources.h"
#include "afx/MDIFrameWnd.h"
#include "afx/MultiDocTemplate.h"
#include "support/CommandState.h"
#include "support/Input.h"
#include "support/MessageBoxScript.h"
#include "support/Pump.h"
#include "win/menu.h"

#include <gtest/gtest.h>

namespace {

using namespace framefixture;
using testsupport::Input;
using testsupport::MessageBoxScript;
using testsupport::Pump;
using Lines = std::vector<std::string>;

// The buffer starts zeroed, so a window without text gives "", and longer titles are cut at 127
// characters.
std::string TextOf(HWND hwnd)
{
    char text[128] = {};
    ::GetWindowText(hwnd, text, sizeof text);
    return text;
}

// Turns a menu into comparable lines: a separator becomes "-" and a checked item gets " *", as in
// "&2 Doc2 *". Items are read by position because separators have no command id to ask for.
Lines MenuTexts(HMENU menu)
{
    Lines out;
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        char text[64] = {};
        ::GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        const UINT state = ::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        std::string line = (state & MF_SEPARATOR) ? "-" : text;
        if (state & MF_CHECKED)
            line += " *";
        out.push_back(line);
    }
    return out;
}

// File and Window; the template's menu adds Edit.
HMENU MakeMenu(bool shared)
{
    // Pop-ups belong to the bar once appended and are destroyed with it. Window comes last, at
    // index 1 in the plain menu and index 2 with Edit, which is the index the tests use.
    const HMENU bar = ::CreateMenu();
    const HMENU file = ::CreatePopupMenu();
    ::AppendMenu(file, MF_STRING, ID_FILE_NEW, "&New");
    ::AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    if (shared) {
        const HMENU edit = ::CreatePopupMenu();
        ::AppendMenu(edit, MF_STRING, ID_TEST_VIEW, "&View command");
        ::AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), "&Edit");
    }
    const HMENU window = ::CreatePopupMenu();
    ::AppendMenu(window, MF_STRING, ID_WINDOW_NEW, "&New Window");
    ::AppendMenu(window, MF_STRING, ID_WINDOW_CASCADE, "&Cascade");
    ::AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(window), "&Window");
    return bar;
}

class CTestMDIFrame : public CMDIFrameWnd {
public:
    BOOL CreateWithMenu()
    {
        // FWS_ADDTOTITLE without FWS_PREFIXTITLE puts the application's name first, as in "App -
        // Doc2".
        if (!Create(nullptr, "App", WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, CRect(20, 20, 700, 520)))
            return FALSE;
        // Kept in the frame because this is the menu it returns to when the last child closes.
        m_hMenuDefault = MakeMenu(false);
        // The second argument names the pop-up in which the MDI client lists the open children.
        MDISetMenu(m_hMenuDefault, GetWindowMenuPopup(m_hMenuDefault));
        ShowWindow(SW_SHOW);
        return TRUE;
    }
};

class CMdiApp : public CWinApp {
public:
    CMdiApp()
        : CWinApp("App")
    {
        // The log is shared by the tests of the process, so entries from an earlier one are
        // dropped here.
        CallLog().clear();
    }
    CMultiDocTemplate* m_pTemplate = nullptr;
    CTestMDIFrame* m_pFrame = nullptr;
    BOOL Start()
    {
        m_pTemplate = new CMultiDocTemplate(kTemplateId, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CMDIChildWnd),
            RUNTIME_CLASS(CTestView));
        // The second field, "Doc", is the base of the numbered titles "Doc1", "Doc2" and so on.
        m_pTemplate->m_strDocStrings = "App\nDoc\nTest\nTest Files (*.tst)\n.tst\nTest.Document\nTest Document";
        // Set by hand, and before a document can be opened, since the children take their menu
        // from the template.
        m_pTemplate->m_hMenuShared = MakeMenu(true);
        AddDocTemplate(m_pTemplate);
        m_pFrame = new CTestMDIFrame;
        if (!m_pFrame->CreateWithMenu())
            return FALSE;
        // Set only once the frame has its window, so after a failed Start the fixture's TearDown
        // finds no main window to close.
        m_pMainWnd = m_pFrame;
        return TRUE;
    }
    // A null path asks the template for a new, untitled document in a child frame of its own.
    CDocument* NewDocument() { return m_pTemplate->OpenDocumentFile(nullptr); }
};

class MdiFrame : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(app.Start()); }
    void TearDown() override
    {
        // The pointer is tested before it is followed: a test that has closed the frame itself
        // must set it to null, because the frame object is gone by then.
        if (app.m_pMainWnd && ::IsWindow(app.m_pMainWnd->m_hWnd)) {
            // Clearing the modified flags first lets WM_CLOSE go through without a save question
            // that no script would answer.
            for (POSITION pos = app.m_pTemplate->GetFirstDocPosition(); pos;)
                app.m_pTemplate->GetNextDoc(pos)->SetModifiedFlag(FALSE);
            app.m_pMainWnd->SendMessage(WM_CLOSE);
        }
        Pump();
    }
    CMDIFrameWnd* Frame() { return app.m_pFrame; }
    CMdiApp app;
};

TEST_F(MdiFrame, DocumentsOpenInChildrenWithTheSharedMenuAndTitles)
{
    EXPECT_EQ(::GetMenuItemCount(::GetMenu(Frame()->m_hWnd)), 2); // the frame's own menu while no child is open
    app.NewDocument();
    CDocument* pDoc2 = app.NewDocument();
    Pump();
    // Starts as TRUE so that the FALSE expected below must have been written by MDIGetActive.
    BOOL maximized = TRUE;
    CMDIChildWnd* pActive = Frame()->MDIGetActive(&maximized);
    ASSERT_NE(pActive, nullptr);
    EXPECT_FALSE(maximized);
    EXPECT_EQ(pActive->GetActiveDocument(), pDoc2);
    EXPECT_EQ(TextOf(pActive->m_hWnd), "Doc2");
    EXPECT_EQ(TextOf(Frame()->m_hWnd), "App - Doc2");
    // The frame shows the template's own menu handle, not a copy, so the children's entries are
    // added to the shared menu itself.
    EXPECT_EQ(::GetMenu(Frame()->m_hWnd), app.m_pTemplate->m_hMenuShared);
    EXPECT_EQ(MenuTexts(::GetSubMenu(app.m_pTemplate->m_hMenuShared, 2)),
        (Lines { "&New Window", "&Cascade", "-", "&1 Doc1", "&2 Doc2 *" }));

    // A command goes through the active child's view.
    CallLog().clear();
    Frame()->SendMessage(WM_COMMAND, ID_TEST_VIEW);
    EXPECT_EQ(CallLog(), (Lines { "view" }));

    // Maximised, the child's name joins the caption as the MDI client shows it.
    pActive->MDIMaximize();
    Pump();
    EXPECT_EQ(TextOf(Frame()->m_hWnd), "App - [Doc2]");
    // Goes from Doc2 to Doc1 and stays maximised, as the brackets in the caption show.
    Frame()->MDINext();
    Pump();
    EXPECT_EQ(TextOf(Frame()->m_hWnd), "App - [Doc1]");
    // Three pop-ups of the shared menu plus the four items that the MDI client adds for a
    // maximised child: its system menu and the minimise, restore and close buttons.
    EXPECT_EQ(::GetMenuItemCount(::GetMenu(Frame()->m_hWnd)), 3 + 4);

    // The last child closed brings the frame's own menu back.
    Frame()->MDIGetActive()->SendMessage(WM_CLOSE);
    Frame()->MDIGetActive()->SendMessage(WM_CLOSE);
    Pump();
    EXPECT_EQ(Frame()->MDIGetActive(), nullptr);
    EXPECT_EQ(::GetMenu(Frame()->m_hWnd), Frame()->m_hMenuDefault);
    EXPECT_EQ(::GetMenuItemCount(::GetMenu(Frame()->m_hWnd)), 2);
    EXPECT_EQ(TextOf(Frame()->m_hWnd), "App");
    // The shared menu belongs to the template and must outlive the children; only their entries
    // and the separator are gone from it.
    EXPECT_TRUE(::IsMenu(app.m_pTemplate->m_hMenuShared));
    EXPECT_EQ(MenuTexts(::GetSubMenu(app.m_pTemplate->m_hMenuShared, 2)), (Lines { "&New Window", "&Cascade" }));
}

TEST_F(MdiFrame, WindowNewOpensASecondFrameOnTheActiveDocument)
{
    // The box comes up inside SendMessage, so its answer must be scripted beforehand. With no
    // child open there is no document for a new window, and the command reports failure.
    MessageBoxScript::Expect(AFX_IDP_COMMAND_FAILURE);
    Frame()->SendMessage(WM_COMMAND, ID_WINDOW_NEW);
    MessageBoxScript::CheckAllAnswered();
    ASSERT_EQ(MessageBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MessageBoxScript::Shown()[0].text, "Command failed.");

    CDocument* pDoc = app.NewDocument();
    CMDIChildWnd* pFirst = Frame()->MDIGetActive();
    Frame()->SendMessage(WM_COMMAND, ID_WINDOW_NEW);
    Pump();
    CMDIChildWnd* pSecond = Frame()->MDIGetActive();
    ASSERT_NE(pSecond, pFirst);
    EXPECT_EQ(pSecond->GetActiveDocument(), pDoc);
    // Two windows on one document are told apart by a number after the title, and the first window
    // is renamed as well.
    EXPECT_EQ(TextOf(pFirst->m_hWnd), "Doc1:1");
    EXPECT_EQ(TextOf(pSecond->m_hWnd), "Doc1:2");

    // Closing one window keeps the document, now in one window again.
    pSecond->SendMessage(WM_CLOSE);
    Pump();
    EXPECT_EQ(Frame()->MDIGetActive(), pFirst);
    EXPECT_EQ(TextOf(pFirst->m_hWnd), "Doc1");
}

TEST_F(MdiFrame, WindowCommandsNeedAChildAndTheChildrenKeysWork)
{
    EXPECT_FALSE(testsupport::QueryCommandState(ID_WINDOW_CASCADE).enabled);
    app.NewDocument();
    app.NewDocument();
    app.NewDocument();
    Pump();
    EXPECT_TRUE(testsupport::QueryCommandState(ID_WINDOW_CASCADE).enabled);
    Frame()->SendMessage(WM_COMMAND, ID_WINDOW_CASCADE);
    CMDIChildWnd* pThird = Frame()->MDIGetActive();
    EXPECT_EQ(TextOf(pThird->m_hWnd), "Doc3");

    // Ctrl+F6 from the view (the focus) goes to the next child; Ctrl+F4 closes the active one.
    ASSERT_EQ(::GetFocus(), pThird->GetActiveView()->m_hWnd);
    Input::Chord("Ctrl+F6");
    Pump();
    EXPECT_EQ(TextOf(Frame()->MDIGetActive()->m_hWnd), "Doc2");
    EXPECT_EQ(TextOf(Frame()->m_hWnd), "App - Doc2");
    // Closes Doc2, which Ctrl+F6 has just activated. Being unmodified, it goes without a question.
    Input::Chord("Ctrl+F4");
    Pump();
    EXPECT_EQ(app.m_pTemplate->GetFirstDocPosition() != nullptr, true);
    Lines left;
    for (POSITION pos = app.m_pTemplate->GetFirstDocPosition(); pos;)
        left.push_back(static_cast<LPCTSTR>(app.m_pTemplate->GetNextDoc(pos)->GetTitle()));
    EXPECT_EQ(left, (Lines { "Doc1", "Doc3" }));
    EXPECT_NE(Frame()->MDIGetActive(), nullptr);

    // The Window menu's entry activates its child.
    const HMENU window = ::GetSubMenu(::GetMenu(Frame()->m_hWnd), 2);
    EXPECT_EQ(MenuTexts(window).size(), 5u);
    // Positions 0 to 2 are New Window, Cascade and the separator, so 3 is the first child's entry.
    // The id is read from the menu because the MDI client assigned it.
    Frame()->SendMessage(WM_COMMAND, ::GetMenuItemID(window, 3));
    Pump();
    EXPECT_EQ(TextOf(Frame()->MDIGetActive()->m_hWnd), "Doc1");
}

TEST_F(MdiFrame, ClosingTheFrameAsksForEachModifiedDocument)
{
    app.NewDocument()->SetModifiedFlag(TRUE);
    app.NewDocument();
    app.NewDocument()->SetModifiedFlag(TRUE);
    Pump();
    // Cancel keeps everything.
    MessageBoxScript::ExpectContaining("Doc1", IDCANCEL);
    Frame()->SendMessage(WM_CLOSE);
    MessageBoxScript::CheckAllAnswered();
    ASSERT_TRUE(::IsWindow(Frame()->m_hWnd));
    EXPECT_NE(Frame()->MDIGetActive(), nullptr);

    // The cancelled close left both flags set, so Doc1 is asked about again; the unmodified Doc2
    // between them gets no question.
    MessageBoxScript::ExpectContaining("Doc1", IDNO);
    MessageBoxScript::ExpectContaining("Doc3", IDNO);
    // Saved first because the frame object is deleted with its window, after which Frame() must
    // not be followed.
    const HWND hWndFrame = Frame()->m_hWnd;
    Frame()->SendMessage(WM_CLOSE);
    MessageBoxScript::CheckAllAnswered();
    EXPECT_FALSE(::IsWindow(hWndFrame));
    EXPECT_EQ(app.m_pTemplate->GetFirstDocPosition(), nullptr);
    // Keeps TearDown from following the pointer to the deleted frame.
    app.m_pMainWnd = nullptr;
}

} // namespace
