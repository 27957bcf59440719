// Print preview: the view replaced by the preview and its bar, pages drawn through the view's own OnPrepareDC and
// OnPrint scaled onto the window, paging with the bar's buttons and their states, and closing by Close, Esc or the
// frame's close, each bringing back the view, the menu and the bars as they were.
#include "PrintTestView.h"

#include "afx/PreviewView.h"
#include "support/Input.h"
#include "support/PrintCapture.h"
#include "win/input.h"
#include "win/menu.h"

#include <gtest/gtest.h>

using printtest::PrintFrame;
using testsupport::Input;
using testsupport::Pump;

namespace {

CPreviewView* OpenPreview(PrintFrame& f)
{
    f.frame->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
    Pump();
    return dynamic_cast<CPreviewView*>(f.frame->GetActiveView());
}

HWND PreviewButton(PrintFrame& f, UINT id) { return ::GetDlgItem(::GetDlgItem(f.frame->m_hWnd, AFX_IDW_PREVIEW_BAR), static_cast<int>(id)); }

void Command(PrintFrame& f, UINT id)
{
    f.frame->PostMessage(WM_COMMAND, id);
    Pump();
}

// The colour at a point of the sheet given in printer device pixels of the printable area.
COLORREF SheetPixel(CPreviewView* preview, int index, int x, int y)
{
    const CRect sheet = preview->PageRect(static_cast<UINT>(index));
    const int off = (250 * testsupport::kTestDpi + 500) / 1000;
    const int sheetW = 827, sheetH = 1169; // A4 at the test printer's resolution
    const int cx = sheet.left + (x + off) * sheet.Width() / sheetW;
    const int cy = sheet.top + (y + off) * sheet.Height() / sheetH;
    CClientDC dc(preview);
    return dc.GetPixel(cx, cy);
}

void ExpectViewBack(PrintFrame& f)
{
    EXPECT_EQ(f.frame->GetActiveView(), f.view);
    EXPECT_TRUE(f.view->IsWindowVisible());
    EXPECT_EQ(f.view->GetDlgCtrlID(), AFX_IDW_PANE_FIRST);
    EXPECT_EQ(::GetMenu(f.frame->m_hWnd), f.menu);
    EXPECT_TRUE(::IsWindowVisible(f.shownBar));
    EXPECT_FALSE(::IsWindowVisible(f.hiddenBar));
    EXPECT_EQ(::GetDlgItem(f.frame->m_hWnd, AFX_IDW_PREVIEW_BAR), nullptr);
    EXPECT_EQ(::GetDlgItem(f.frame->m_hWnd, AFX_IDW_PANE_SAVE), nullptr);
    EXPECT_EQ(f.frame->m_lpfnCloseProc, nullptr);
}

} // namespace

TEST(Preview, ReplacesTheViewAndDrawsThePagesScaled)
{
    PrintFrame f;
    CPreviewView* preview = OpenPreview(f);
    ASSERT_NE(preview, nullptr);
    EXPECT_FALSE(f.view->IsWindowVisible());
    EXPECT_EQ(f.view->GetDlgCtrlID(), AFX_IDW_PANE_SAVE);
    EXPECT_EQ(::GetMenu(f.frame->m_hWnd), nullptr);
    EXPECT_FALSE(::IsWindowVisible(f.shownBar));
    for (UINT id : { ID_PREVIEW_PRINT, ID_PREVIEW_NEXT, ID_PREVIEW_PREV, ID_PREVIEW_NUMPAGE, ID_PREVIEW_ZOOMIN,
             ID_PREVIEW_ZOOMOUT, ID_PREVIEW_CLOSE })
        EXPECT_NE(PreviewButton(f, id), nullptr) << id;
    // the preview lies below its bar
    CRect bar, pane;
    ::GetWindowRect(::GetDlgItem(f.frame->m_hWnd, AFX_IDW_PREVIEW_BAR), &bar);
    preview->GetWindowRect(&pane);
    EXPECT_EQ(pane.top, bar.bottom);
    // page 1's block (an inch from the left and top, at the printer's resolution) shows on the sheet
    const int dpi = testsupport::kTestDpi;
    EXPECT_EQ(SheetPixel(preview, 0, dpi + dpi / 2, dpi + dpi / 4), RGB(0, 0, 0));
    EXPECT_EQ(SheetPixel(preview, 0, 2 * dpi + dpi / 2, dpi + dpi / 4), RGB(255, 255, 255));
    EXPECT_EQ(preview->GetPrintInfo()->m_bPreview, TRUE);
    // the print view's own log holds no printing of pages: preview does not print
    EXPECT_EQ(f.view->m_log, std::vector<std::string> { "begin" });
}

TEST(Preview, PagesWithTheBarsButtonsAndTheirStates)
{
    PrintFrame f;
    CPreviewView* preview = OpenPreview(f);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->GetCurrentPage(), 1u);
    EXPECT_FALSE(::IsWindowEnabled(PreviewButton(f, ID_PREVIEW_PREV)));
    EXPECT_TRUE(::IsWindowEnabled(PreviewButton(f, ID_PREVIEW_NEXT)));
    // Next Page by a click on its button
    RECT r {};
    ::GetClientRect(PreviewButton(f, ID_PREVIEW_NEXT), &r);
    Input::Click(Input::At(PreviewButton(f, ID_PREVIEW_NEXT), r.right / 2, r.bottom / 2));
    Pump();
    EXPECT_EQ(preview->GetCurrentPage(), 2u);
    EXPECT_FALSE(::IsWindowEnabled(PreviewButton(f, ID_PREVIEW_NEXT)));
    EXPECT_TRUE(::IsWindowEnabled(PreviewButton(f, ID_PREVIEW_PREV)));
    const int dpi = testsupport::kTestDpi;
    EXPECT_EQ(SheetPixel(preview, 0, 2 * dpi + dpi / 2, dpi + dpi / 4), RGB(0, 0, 0));
    Command(f, ID_PREVIEW_NEXT); // nothing past the last page
    EXPECT_EQ(preview->GetCurrentPage(), 2u);
    Command(f, ID_PREVIEW_PREV);
    EXPECT_EQ(preview->GetCurrentPage(), 1u);
    // two pages side by side, then zooming
    Command(f, ID_PREVIEW_NUMPAGE);
    EXPECT_EQ(preview->GetPagesShown(), 2u);
    EXPECT_FALSE(preview->PageRect(1).IsRectEmpty());
    EXPECT_EQ(SheetPixel(preview, 1, 2 * dpi + dpi / 2, dpi + dpi / 4), RGB(0, 0, 0));
    char text[32] {};
    ::GetWindowText(PreviewButton(f, ID_PREVIEW_NUMPAGE), text, sizeof text);
    EXPECT_STREQ(text, "&One Page");
    const CRect before = preview->PageRect(0);
    Command(f, ID_PREVIEW_ZOOMIN);
    EXPECT_EQ(preview->GetZoomState(), CPreviewView::ZOOM_MIDDLE);
    EXPECT_GT(preview->PageRect(0).Height(), before.Height());
    EXPECT_TRUE(preview->PageRect(1).IsRectEmpty());
    Command(f, ID_PREVIEW_ZOOMOUT);
    EXPECT_EQ(preview->GetZoomState(), CPreviewView::ZOOM_OUT);
    EXPECT_FALSE(::IsWindowEnabled(PreviewButton(f, ID_PREVIEW_ZOOMOUT)));
}

TEST(Preview, CloseEscAndTheFramesCloseBringTheViewBack)
{
    PrintFrame f;
    ASSERT_NE(OpenPreview(f), nullptr);
    Command(f, ID_PREVIEW_CLOSE);
    ExpectViewBack(f);
    EXPECT_EQ(f.view->m_log, (std::vector<std::string> { "begin", "end" }));

    ASSERT_NE(OpenPreview(f), nullptr);
    Input::Key(VK_ESCAPE);
    Pump();
    ExpectViewBack(f);

    ASSERT_NE(OpenPreview(f), nullptr);
    f.frame->PostMessage(WM_CLOSE);
    Pump();
    ASSERT_TRUE(::IsWindow(f.frame->m_hWnd)) << "closing the frame closes the preview only";
    ExpectViewBack(f);
}
