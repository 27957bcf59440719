/*
 * Builds and tears down the window set shared by the printing and preview tests. The constructor
 * creates the frame with its view, adds the menu and two bars, activates the view and then
 * publishes the pointers the tests read.
 */
#include "PrintTestView.h"

#include "win/controls.h"
#include "win/menu.h"

#include <gtest/gtest.h>

namespace printtest {

IMPLEMENT_DYNCREATE(CPagesView, CView)

BEGIN_MESSAGE_MAP(CPagesView, CView)
    ON_COMMAND(ID_FILE_PRINT, &CView::OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, &CView::OnFilePrintPreview)
END_MESSAGE_MAP()

PrintFrame::PrintFrame()
{
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CPagesView);
    EXPECT_TRUE(frame->Create(nullptr, "Pages", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 640, 480), nullptr,
        nullptr, 0, &context));
    menu = ::CreateMenu();
    ::AppendMenu(menu, MF_STRING, ID_FILE_PRINT, "&Print");
    ::SetMenu(frame->m_hWnd, menu);
    shownBar = ::CreateWindowEx(0, "Static", "bar", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, frame->m_hWnd,
        reinterpret_cast<HMENU>(static_cast<uintptr_t>(AFX_IDW_TOOLBAR)), nullptr, nullptr);
    hiddenBar = ::CreateWindowEx(0, "Static", "hidden", WS_CHILD, 0, 0, 100, 20, frame->m_hWnd,
        reinterpret_cast<HMENU>(static_cast<uintptr_t>(AFX_IDW_TOOLBAR + 1)), nullptr, nullptr);
    // With no view active yet, this activates the one in the first pane, so it must precede
    // GetActiveView below. The cast there holds because the context named CPagesView.
    frame->InitialUpdateFrame(nullptr, TRUE);
    app.m_pMainWnd = frame;
    view = static_cast<CPagesView*>(frame->GetActiveView());
    testsupport::Pump();
}

PrintFrame::~PrintFrame()
{
    if (::IsWindow(frame->m_hWnd))
        frame->DestroyWindow();
    app.m_pMainWnd = nullptr;
}

} // namespace printtest
