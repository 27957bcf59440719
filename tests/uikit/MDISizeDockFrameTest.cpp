// The multiple-document size-docking frame: the size-docking answer, its registered bars, the bar that keeps the
// focus across the frame's activation, closing as the main window and a second window on a document.
#include "MdiDockHost.h"
#include "afx/AfxResources.h"
#include "afx/Document.h"
#include "afx/MultiDocTemplate.h"
#include "afx/View.h"
#include "afx/WinApp.h"
#include "support/MessageBoxScript.h"
#include "support/Pump.h"
#include "uikit/docking/UIMDIFrameWndSizeDock.h"
#include "uikit/docking/UISizableMiniDockFrameWnd.h"
#include "uikit/docking/UISizeControlBar.h"
#include "uikit/docking/UISizeDockBar.h"
#include "uikit/toolbars/UICoolToolBar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using mdidock::CCloseDoc;
using mdidock::MdiFixture;
using mdidock::TextOf;
using testsupport::MessageBoxScript;
using testsupport::Pump;

namespace {

TEST(MDISizeDockFrame, AnswersTheSizeDockingQueryAndDeletesItsBarsWithItself)
{
    MdiFixture f(false);
    EXPECT_EQ(f.frame->SendMessage(WM_QUERYSIZEDOCKING), 0);
    f.frame->EnableSizeDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
    EXPECT_EQ(f.frame->SendMessage(WM_QUERYSIZEDOCKING), 1);
    EXPECT_EQ(f.frame->m_pFloatingFrameClass, RUNTIME_CLASS(CUISizableMiniDockFrameWnd));
    EXPECT_NE(dynamic_cast<CUISizeDockBar*>(f.frame->GetControlBar(AFX_IDW_DOCKBAR_RIGHT)), nullptr);
    f.Add(SBS_REGISTERED, 0xE901);
    f.NewDocument();
    ASSERT_NE(CUISizeControlBar::GetBarList(), nullptr);
    // The MDI client stays the pane between the bars.
    CRect bar;
    f.frame->GetControlBar(0xE901)->GetWindowRect(&bar);
    CRect client;
    ::GetWindowRect(f.frame->m_hWndMDIClient, &client);
    EXPECT_GE(client.left, bar.right);
    f.frame->DestroyWindow();
    Pump();
    EXPECT_EQ(CUISizeControlBar::GetBarList(), nullptr);
}

TEST(MDISizeDockFrame, TheFramesActivationReactivatesTheBarThatHadTheFocus)
{
    MdiFixture f;
    CUISizeControlBar* first = f.Add(0, 0xE901);
    CUISizeControlBar* second = f.Add(0, 0xE902, AFX_IDW_DOCKBAR_RIGHT);
    second->SetActive(TRUE, TRUE);
    EXPECT_EQ(f.frame->GetActiveSizeBar(), second);
    first->SetActive(TRUE, TRUE);
    EXPECT_EQ(f.frame->GetActiveSizeBar(), first);
    EXPECT_FALSE(second->m_bActive);

    f.frame->SendMessage(WM_ACTIVATE, WA_INACTIVE);
    EXPECT_FALSE(first->m_bActive);
    EXPECT_EQ(f.frame->GetActiveSizeBar(), first); // the focus is not in a child: the bar stays remembered
    f.frame->SendMessage(WM_ACTIVATE, WA_CLICKACTIVE);
    EXPECT_FALSE(first->m_bActive);
    f.frame->SendMessage(WM_ACTIVATE, WA_ACTIVE);
    EXPECT_TRUE(first->m_bActive);
    EXPECT_FALSE(second->m_bActive);

    // The bar destroyed is forgotten.
    first->DestroyWindow();
    EXPECT_EQ(f.frame->GetActiveSizeBar(), nullptr);
    f.frame->SendMessage(WM_ACTIVATE, WA_ACTIVE);
    EXPECT_FALSE(second->m_bActive);
}

TEST(MDISizeDockFrame, ASecondCloseWhileSavingIsIgnoredAndAnAbandonedCloseLeavesTheNextWorking)
{
    MdiFixture f;
    f.NewDocument()->SetModifiedFlag(TRUE);
    f.NewDocument()->SetModifiedFlag(TRUE);
    const HWND hWnd = f.frame->m_hWnd;

    // Refused: the frame stays, and is not left "closing".
    CCloseDoc::s_refuse = true;
    f.frame->SendMessage(WM_CLOSE);
    EXPECT_EQ(CCloseDoc::s_questions, 1);
    EXPECT_TRUE(::IsWindow(hWnd));
    EXPECT_FALSE(f.frame->IsClosing());

    // The next close asks each document once; a close sent while asking changes nothing.
    CCloseDoc::s_refuse = false;
    CCloseDoc::s_closeAgain = true;
    CCloseDoc::s_questions = 0;
    f.frame->SendMessage(WM_CLOSE);
    EXPECT_EQ(CCloseDoc::s_questions, 2);
    EXPECT_FALSE(::IsWindow(hWnd));
    EXPECT_EQ(f.docTemplate->GetFirstDocPosition(), nullptr);
    f.app.m_pMainWnd = nullptr;
}

TEST(MDISizeDockFrame, WindowNewNeedsAnActiveChildAndNumbersBothWindows)
{
    MdiFixture f;
    MessageBoxScript::Expect(AFX_IDP_COMMAND_FAILURE);
    f.frame->SendMessage(WM_COMMAND, ID_WINDOW_NEW);
    MessageBoxScript::CheckAllAnswered();
    ASSERT_EQ(MessageBoxScript::Shown().size(), 1u);
    EXPECT_EQ(MessageBoxScript::Shown()[0].text, "Command failed.");

    CDocument* pDoc = f.NewDocument();
    CMDIChildWnd* pFirst = f.frame->GetActiveChild();
    f.frame->SendMessage(WM_COMMAND, ID_WINDOW_NEW);
    Pump();
    CMDIChildWnd* pSecond = f.frame->GetActiveChild();
    ASSERT_NE(pSecond, pFirst);
    EXPECT_EQ(pSecond->GetActiveDocument(), pDoc);
    EXPECT_EQ(TextOf(pFirst), "Doc1:1");
    EXPECT_EQ(TextOf(pSecond), "Doc1:2");
    // The new child's view is the frame's active view.
    EXPECT_EQ(f.frame->GetActiveView(), pSecond->GetActiveView());
}

} // namespace
