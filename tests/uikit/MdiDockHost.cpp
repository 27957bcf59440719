/*
 * Builds and tears down an MDI application around a size-docking frame. The constructor registers
 * a template and shows the frame; documents and bars are then added to it, with messages pumped
 * after each step so that tests see a settled state. The document's static switches steer what a
 * close meets, and the destructor closes whatever frame is left.
 */
#include "MdiDockHost.h"

#include "support/Pump.h"
#include "uikit/docking/UISizeDockBar.h"

#include <gtest/gtest.h>

using testsupport::Pump;

namespace mdidock {

IMPLEMENT_DYNCREATE(CCloseDoc, CDocument)
int CCloseDoc::s_questions = 0;
bool CCloseDoc::s_closeAgain = false;
bool CCloseDoc::s_refuse = false;

BOOL CCloseDoc::SaveModified()
{
    if (!IsModified())
        return TRUE;
    // Counted before the nested close, which SendMessage runs to its end before this question is
    // answered.
    ++s_questions;
    if (s_closeAgain)
        AfxGetMainWnd()->SendMessage(WM_CLOSE);
    return s_refuse ? FALSE : TRUE;
}

IMPLEMENT_DYNCREATE(CPlainView, CView)

MdiFixture::MdiFixture(bool sizeDocking, CRuntimeClass* childClass)
{
    // Statics outlive a fixture, so a refusal set by one test would otherwise reach the next.
    CCloseDoc::s_questions = 0;
    CCloseDoc::s_closeAgain = false;
    CCloseDoc::s_refuse = false;
    docTemplate = new CMultiDocTemplate(9100, RUNTIME_CLASS(CCloseDoc),
        childClass ? childClass : RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(CPlainView));
    // The second field is the base of untitled names, so the first new document is "Doc1".
    docTemplate->m_strDocStrings = "MDI\nDoc\nDoc\n\n\n\n";
    app.AddDocTemplate(docTemplate);
    frame = new CUIMDIFrameWndSizeDock;
    EXPECT_TRUE(frame->Create(nullptr, "MDI", WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, CRect(0, 0, 800, 600)));
    app.m_pMainWnd = frame;
    if (sizeDocking)
        frame->EnableSizeDocking(CBRS_ALIGN_ANY);
    frame->ShowWindow(SW_SHOW);
    frame->UpdateWindow();
    Pump();
}

MdiFixture::~MdiFixture()
{
    if (app.m_pMainWnd != nullptr && ::IsWindow(app.m_pMainWnd->m_hWnd)) {
        // Unmodified documents skip the question, so the close succeeds even with s_refuse still
        // set.
        for (POSITION pos = docTemplate->GetFirstDocPosition(); pos;)
            docTemplate->GetNextDoc(pos)->SetModifiedFlag(FALSE);
        app.m_pMainWnd->SendMessage(WM_CLOSE);
    }
    Pump();
}

CUISizeControlBar* MdiFixture::Add(DWORD sizeBarStyle, UINT id, UINT side)
{
    auto* bar = new CUISizeControlBar(sizeBarStyle);
    // The bar deletes itself with its window; the returned pointer is dead after that.
    bar->m_bAutoDelete = TRUE;
    EXPECT_TRUE(bar->Create(frame, "Bar", id, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(0, 0, 200, 160)));
    bar->EnableDocking(CBRS_ALIGN_ANY);
    frame->DockControlBar(bar, side);
    frame->RecalcLayout();
    Pump();
    return bar;
}

CDocument* MdiFixture::NewDocument()
{
    CDocument* pDoc = docTemplate->OpenDocumentFile(nullptr);
    Pump();
    return pDoc;
}

std::string TextOf(CWnd* pWnd)
{
    CString text;
    pWnd->GetWindowText(text);
    return static_cast<LPCTSTR>(text);
}

} // namespace mdidock
