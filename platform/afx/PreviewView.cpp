/*
 * Runs a print preview as a view inside the frame. Start prepares the job, hides the print view
 * under another pane ID and puts the preview window in its place; Finish reverses this and posts
 * the message that destroys the window. In between, the commands, keys and wheel change the page,
 * the number of pages and the zoom, and OnDraw has the print view draw the visible pages again.
 * SheetSize is the base of the layout: ExtentSize and PageRect both build on it, so scrolling and
 * painting agree.
 */
#include "afx/PreviewView.h"

#include "afx/CmdUI.h"
#include "afx/FrameWnd.h"
#include "afx/PreviewBar.h"
#include "afx/PreviewDC.h"
#include "afx/PrintDialog.h"
#include "afx/PrintInfo.h"
#include "win/input.h"
#include "win/sysparams.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CPreviewView, CScrollView)

namespace {

// Posted to itself: the preview window goes once the command that closed it has returned.
constexpr UINT WM_DESTROYPREVIEW = WM_USER + 0x3F0;
constexpr int kMargin = 8;
constexpr int kGap = 8;
// Indexed by the zoom state, so there must be an entry for each ZOOM_ value.
constexpr int kZoomFactor[] = { 1, 2, 3 };

} // namespace

BEGIN_MESSAGE_MAP(CPreviewView, CScrollView)
    ON_COMMAND(ID_PREVIEW_CLOSE, &CPreviewView::OnPreviewClose)
    ON_COMMAND(ID_PREVIEW_PRINT, &CPreviewView::OnPreviewPrint)
    ON_COMMAND(ID_PREVIEW_NEXT, &CPreviewView::OnNextPage)
    ON_COMMAND(ID_PREVIEW_PREV, &CPreviewView::OnPrevPage)
    ON_COMMAND(ID_PREVIEW_NUMPAGE, &CPreviewView::OnNumPageChange)
    ON_COMMAND(ID_PREVIEW_ZOOMIN, &CPreviewView::OnZoomIn)
    ON_COMMAND(ID_PREVIEW_ZOOMOUT, &CPreviewView::OnZoomOut)
    ON_UPDATE_COMMAND_UI(ID_PREVIEW_NEXT, &CPreviewView::OnUpdateNextPage)
    ON_UPDATE_COMMAND_UI(ID_PREVIEW_PREV, &CPreviewView::OnUpdatePrevPage)
    ON_UPDATE_COMMAND_UI(ID_PREVIEW_NUMPAGE, &CPreviewView::OnUpdateNumPageChange)
    ON_UPDATE_COMMAND_UI(ID_PREVIEW_ZOOMIN, &CPreviewView::OnUpdateZoomIn)
    ON_UPDATE_COMMAND_UI(ID_PREVIEW_ZOOMOUT, &CPreviewView::OnUpdateZoomOut)
    ON_WM_KEYDOWN()
    ON_WM_MOUSEWHEEL()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(WM_DESTROYPREVIEW, &CPreviewView::OnDestroyPreview)
END_MESSAGE_MAP()

CPreviewView::CPreviewView() = default;

// The state is still set here only when Finish has not run, since Finish takes it over and clears
// the member.
CPreviewView::~CPreviewView()
{
    // A frame destroyed with its preview up takes the print view with it: nothing is called on it here.
    delete m_pPreviewState;
    delete m_pPreviewInfo;
}

BOOL CPreviewView::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CScrollView::PreCreateWindow(cs))
        return FALSE;
    cs.dwExStyle &= ~static_cast<DWORD>(WS_EX_CLIENTEDGE);
    return TRUE;
}

// On failure the print info stays in its member, and the destructor frees it. A print view that
// agrees but leaves no printer DC counts as a failure too.
BOOL CPreviewView::PreparePrinting()
{
    m_pPreviewInfo = new CPrintInfo;
    m_pPreviewInfo->m_bPreview = TRUE;
    if (!m_pPrintView->OnPreparePrinting(m_pPreviewInfo) || !m_pPreviewInfo->m_pPD->m_pd.hDC)
        return FALSE;
    m_dcPrint.Attach(m_pPreviewInfo->m_pPD->m_pd.hDC);
    // Otherwise ~CPrintInfo would delete the DC while m_dcPrint still holds it.
    m_pPreviewInfo->m_pPD->m_pd.hDC = nullptr; // m_dcPrint owns it now
    m_dcPrint.m_bPrinting = TRUE;
    // Two pages only on an explicit 2; the default of 0 and other values give one.
    m_nPages = m_pPreviewInfo->m_nNumPreviewPages == 2 ? 2 : 1;
    m_nCurrentPage = std::max(1u, m_pPreviewInfo->GetMinPage());
    m_pPrintView->OnBeginPrinting(&m_dcPrint, m_pPreviewInfo);
    return TRUE;
}

// Ownership of pState follows the result: with TRUE the preview has it and Finish deletes it, with
// FALSE it is still the caller's.
BOOL CPreviewView::Start(CFrameWnd* pFrame, CView* pPrintView, CRuntimeClass* pClass, CPrintPreviewState* pState)
{
    auto* preview = dynamic_cast<CPreviewView*>(pClass->CreateObject());
    if (!preview)
        return FALSE;
    preview->m_pPrintView = pPrintView;
    preview->m_pPreviewState = pState;
    if (!preview->PreparePrinting()) {
        preview->m_pPreviewState = nullptr; // the caller keeps it
        delete preview;
        return FALSE;
    }
    // Read before the print view is hidden, because hiding it can move the focus.
    pState->hwndFocus = ::GetFocus();
    pFrame->OnSetPreviewMode(TRUE, pState);
    // The ID is saved before it is overwritten; the preview then takes AFX_IDW_PANE_FIRST, which
    // must not belong to two children at once.
    pState->nIDMainPane = static_cast<UINT>(pPrintView->GetDlgCtrlID());
    pPrintView->SetDlgCtrlID(AFX_IDW_PANE_SAVE);
    pPrintView->ShowWindow(SW_HIDE);
    preview->m_pPreviewState = nullptr; // until the window exists, the caller keeps it
    if (!preview->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), pFrame, AFX_IDW_PANE_FIRST)) {
        // Create deleted nothing of ours on failure but the window; put everything back.
        pPrintView->SetDlgCtrlID(static_cast<int>(pState->nIDMainPane));
        pPrintView->ShowWindow(SW_SHOW);
        pFrame->OnSetPreviewMode(FALSE, pState);
        return FALSE;
    }
    preview->m_pPreviewState = pState;
    auto* bar = new CPreviewBar;
    // A bar that cannot be created does not stop the preview, which can still be driven by keys
    // and wheel.
    if (bar->Create(pFrame))
        preview->m_pToolBar = bar;
    else
        delete bar;
    pFrame->SetActiveView(preview);
    if (preview->m_pToolBar)
        preview->m_pToolBar->SendMessage(WM_IDLEUPDATECMDUI, TRUE); // the buttons' states from the start
    // The layout waits until the bar exists, so that the bar's strip is taken off the preview's
    // area.
    pFrame->RecalcLayout();
    preview->SetFocus();
    preview->Invalidate();
    return TRUE;
}

// Finds the preview through the frame's active view, and does nothing when another view is active.
void CPreviewView::CloseProc(CFrameWnd* pFrame)
{
    if (auto* preview = dynamic_cast<CPreviewView*>(pFrame->GetActiveView()))
        preview->OnPreviewClose();
}

void CPreviewView::Finish()
{
    if (m_bFinished)
        return;
    // Set before anything else, so a second close arriving before the posted destroy message does
    // nothing.
    m_bFinished = TRUE;
    CFrameWnd* frame = GetParentFrame();
    // The print view ends its job while the printer's DC is still attached.
    if (m_pPrintView && m_pPreviewInfo)
        m_pPrintView->OnEndPrinting(&m_dcPrint, m_pPreviewInfo);
    if (m_pToolBar) {
        m_pToolBar->DestroyWindow();
        m_pToolBar = nullptr;
    }
    ShowWindow(SW_HIDE);
    // Gives up the pane ID before the print view gets its own back.
    SetDlgCtrlID(0);
    // Held locally from here on, so the destructor cannot delete it a second time.
    CPrintPreviewState* state = m_pPreviewState;
    m_pPreviewState = nullptr;
    if (m_pPrintView && state) {
        m_pPrintView->SetDlgCtrlID(static_cast<int>(state->nIDMainPane));
        m_pPrintView->ShowWindow(SW_SHOW);
    }
    if (frame) {
        frame->SetActiveView(m_pPrintView);
        frame->OnSetPreviewMode(FALSE, state);
    }
    // Tested only after the print view is shown again, since a window inside a hidden parent
    // counts as invisible. If the old focus window is gone or hidden, the print view gets the
    // focus.
    if (state && state->hwndFocus && ::IsWindow(state->hwndFocus) && ::IsWindowVisible(state->hwndFocus))
        ::SetFocus(state->hwndFocus);
    else if (m_pPrintView)
        m_pPrintView->SetFocus();
    delete state;
    // Posted, because destroying the window here would delete the object while its own command
    // handler is still running.
    PostMessage(WM_DESTROYPREVIEW);
}

LRESULT CPreviewView::OnDestroyPreview(WPARAM, LPARAM)
{
    DestroyWindow(); // deletes this
    return 0;
}

// Closing goes by way of the print view, which is handed the DC, the print info and this preview;
// Finish is called directly only when the view or the info is absent.
void CPreviewView::OnPreviewClose()
{
    if (m_pPrintView && m_pPreviewInfo)
        m_pPrintView->OnEndPrintPreview(&m_dcPrint, m_pPreviewInfo, POINT { 0, 0 }, this);
    else
        Finish();
}

// If Finish ran during the close, its destroy message is already queued ahead of the print
// command, so the preview window is gone when printing starts.
void CPreviewView::OnPreviewPrint()
{
    CFrameWnd* frame = GetParentFrame();
    OnPreviewClose();
    if (frame)
        frame->PostMessage(WM_COMMAND, ID_FILE_PRINT, 0); // the view is back on the route by then
}

UINT CPreviewView::LastPage() const { return m_pPreviewInfo ? m_pPreviewInfo->GetMaxPage() : 1; }

void CPreviewView::ShowPage(UINT nPage)
{
    const UINT first = m_pPreviewInfo ? std::max(1u, m_pPreviewInfo->GetMinPage()) : 1;
    // The inner max keeps the upper bound from falling below the lower, which std::clamp requires.
    // With pages 3 to 10, a request for 2 gives 3 and one for 12 gives 10.
    m_nCurrentPage = std::clamp(nPage, first, std::max(first, LastPage()));
    Invalidate();
}

void CPreviewView::OnNextPage()
{
    // Moves by one page even with two shown. With 5 pages and two shown, page 3 may advance (3 + 2
    // <= 5) to show 4 and 5, and page 4 may not. For a document of unknown length the flag set by
    // OnDraw marks the end instead.
    if (!m_bLastPageSeen && m_nCurrentPage + m_nPages <= LastPage())
        ShowPage(m_nCurrentPage + 1);
}

void CPreviewView::OnPrevPage()
{
    if (m_nCurrentPage > 1)
        ShowPage(m_nCurrentPage - 1);
}

void CPreviewView::OnNumPageChange()
{
    m_nPages = m_nPages == 1 ? 2 : 1;
    // Two pages are shown only at ZOOM_OUT, so the change goes back there.
    SetZoom(ZOOM_OUT);
    Invalidate();
}

void CPreviewView::OnZoomIn()
{
    if (m_nZoomState < ZOOM_IN)
        SetZoom(m_nZoomState + 1);
}

void CPreviewView::OnZoomOut()
{
    if (m_nZoomState > ZOOM_OUT)
        SetZoom(m_nZoomState - 1);
}

void CPreviewView::SetZoom(int nZoomState)
{
    // The part of the page at the window's top left stays about there: zooming in from the whole page starts at the
    // page's top left.
    const CPoint before = GetDeviceScrollPosition();
    const int from = kZoomFactor[m_nZoomState];
    m_nZoomState = nZoomState;
    const int to = kZoomFactor[m_nZoomState];
    // The new range must be in place before scrolling, as it bounds the position. Going from
    // factor 2 to 3, a scroll position of 300 becomes 300 * 3 / 2 = 450.
    UpdateScrollSizes();
    ScrollToPosition(CPoint(before.x * to / from, before.y * to / from));
    Invalidate();
}

// Two sheets of 300 by 400 give 2 * 300 + 8 + 2 * 8 = 624 by 400 + 16 = 416.
CSize CPreviewView::ExtentSize() const
{
    const UINT shown = m_nZoomState == ZOOM_OUT ? m_nPages : 1;
    const CSize sheet = SheetSize();
    return CSize(sheet.cx * static_cast<int>(shown) + static_cast<int>(shown - 1) * kGap + 2 * kMargin,
        sheet.cy + 2 * kMargin);
}

void CPreviewView::UpdateScrollSizes()
{
    if (m_nZoomState == ZOOM_OUT || SheetSize().cx == 0) {
        SetScrollSizes(MM_TEXT, CSize(0, 0));
        return;
    }
    // A page step of most of the window, a line step of a tenth of that.
    CRect client;
    GetClientRect(&client);
    // A client width of 800 gives a page step of 720 and a line step of 72; the lower limit of 1
    // keeps the steps from being zero in a tiny window.
    const CSize page(std::max(1, client.Width() * 9 / 10), std::max(1, client.Height() * 9 / 10));
    SetScrollSizes(MM_TEXT, ExtentSize(), page, CSize(std::max(1, page.cx / 10), std::max(1, page.cy / 10)));
}

// The sheet is fitted to the window, so each new size changes the scroll range as well.
void CPreviewView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    UpdateScrollSizes();
}

void CPreviewView::OnUpdateNextPage(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!m_bLastPageSeen && m_nCurrentPage + m_nPages <= LastPage());
}

void CPreviewView::OnUpdatePrevPage(CCmdUI* pCmdUI) { pCmdUI->Enable(m_nCurrentPage > 1); }

void CPreviewView::OnUpdateNumPageChange(CCmdUI* pCmdUI)
{
    // The caption names what a click will switch to, not what is shown now.
    pCmdUI->SetText(m_nPages == 1 ? "&Two Page" : "&One Page");
    pCmdUI->Enable(m_nZoomState == ZOOM_OUT);
}

void CPreviewView::OnUpdateZoomIn(CCmdUI* pCmdUI) { pCmdUI->Enable(m_nZoomState < ZOOM_IN); }
void CPreviewView::OnUpdateZoomOut(CCmdUI* pCmdUI) { pCmdUI->Enable(m_nZoomState > ZOOM_OUT); }

void CPreviewView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_ESCAPE) {
        OnPreviewClose();
        return;
    }
    if (m_nZoomState != ZOOM_OUT) {
        CScrollView::OnKeyDown(nChar, nRepCnt, nFlags); // the arrows, Page Up/Down, Home and End scroll the page
        return;
    }
    switch (nChar) {
    case VK_NEXT:
    case VK_DOWN: OnNextPage(); return;
    case VK_PRIOR:
    case VK_UP: OnPrevPage(); return;
    default: CView::OnKeyDown(nChar, nRepCnt, nFlags); return;
    }
}

// Unzoomed, each message turns at most one page whatever the size of the delta, and the result
// tells whether the page changed.
BOOL CPreviewView::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    if (m_nZoomState != ZOOM_OUT)
        return CScrollView::OnMouseWheel(nFlags, zDelta, pt);
    const UINT page = m_nCurrentPage;
    if (zDelta < 0)
        OnNextPage();
    else if (zDelta > 0)
        OnPrevPage();
    return page != m_nCurrentPage;
}

BOOL CPreviewView::OnEraseBkgnd(CDC*) { return TRUE; } // OnDraw paints every pixel

// A client area of 816 by 616 leaves 800 by 600 inside the margins. A 5100 by 6600 sheet then
// takes the full height and is 463 wide; a 6600 by 3300 one would be 1200 wide, so it is cut to
// 800 by 400. Zooming multiplies the result.
CSize CPreviewView::SheetSize() const
{
    if (!m_dcPrint.m_hDC)
        return CSize(0, 0);
    const UINT shown = m_nZoomState == ZOOM_OUT ? m_nPages : 1;
    CRect client;
    GetClientRect(&client);
    const DWORD style = GetStyle();
    const int width = client.Width() + ((style & WS_VSCROLL) ? ::GetSystemMetrics(SM_CXVSCROLL) : 0);
    const int height = client.Height() + ((style & WS_HSCROLL) ? ::GetSystemMetrics(SM_CYHSCROLL) : 0);
    const int sheetW = std::max(1, m_dcPrint.GetDeviceCaps(PHYSICALWIDTH));
    const int sheetH = std::max(1, m_dcPrint.GetDeviceCaps(PHYSICALHEIGHT));
    const int availW = (width - 2 * kMargin - static_cast<int>(shown - 1) * kGap) / static_cast<int>(shown);
    const int availH = height - 2 * kMargin;
    // No room, as in a very small window; callers take the zero width to mean that there is no
    // page to place.
    if (availW <= 0 || availH <= 0)
        return CSize(0, 0);
    // The whole sheet fits at ZOOM_OUT; zooming multiplies that size.
    long long h = availH;
    long long w = h * sheetW / sheetH;
    if (w > availW) {
        w = availW;
        h = w * sheetH / sheetW;
    }
    const int zoom = kZoomFactor[m_nZoomState];
    return CSize(static_cast<int>(w) * zoom, static_cast<int>(h) * zoom);
}

CRect CPreviewView::PageRect(UINT nIndex) const
{
    const UINT shown = m_nZoomState == ZOOM_OUT ? m_nPages : 1;
    const CSize sheet = SheetSize();
    if (nIndex >= shown || sheet.cx == 0)
        return CRect();
    CRect client;
    GetClientRect(&client);
    // Centred while it fits the window; from the margin, less the scroll position, when it does not.
    const CSize extent = ExtentSize();
    // Each axis is decided separately. In a client 800 wide, an extent of 624 starts the first
    // sheet at 88 + 8 = 96; an extent of 1000 scrolled by 150 starts it at -150 + 8 = -142.
    const CPoint scroll = GetDeviceScrollPosition();
    const int left = (extent.cx <= client.Width() ? (client.Width() - extent.cx) / 2 : -scroll.x) + kMargin
        + static_cast<int>(nIndex) * (sheet.cx + kGap);
    const int top = (extent.cy <= client.Height() ? (client.Height() - extent.cy) / 2 : -scroll.y) + kMargin;
    return CRect(left, top, left + sheet.cx, top + sheet.cy);
}

void CPreviewView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) { CView::OnPrepareDC(pDC, pInfo); }

void CPreviewView::OnDraw(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, ::GetSysColor(COLOR_APPWORKSPACE));
    if (!m_pPrintView || !m_pPreviewInfo || !m_dcPrint.m_hDC)
        return;
    // Found out anew in each paint, since the page or the number of pages may have changed.
    m_bLastPageSeen = FALSE;
    const UINT shown = m_nZoomState == ZOOM_OUT ? m_nPages : 1;
    for (UINT i = 0; i < shown; ++i) {
        const UINT page = m_nCurrentPage + i;
        if (page > LastPage())
            break;
        const CRect sheet = PageRect(i);
        if (sheet.IsRectEmpty())
            break;
        CRect shadow = sheet;
        shadow.OffsetRect(3, 3);
        pDC->FillSolidRect(&shadow, ::GetSysColor(COLOR_3DDKSHADOW));
        pDC->FillSolidRect(&sheet, RGB(255, 255, 255));
        // Set before OnPrepareDC, where the print view decides by this number whether the page
        // exists.
        m_pPreviewInfo->m_nCurPage = page;
        // Made afresh for each page: its destructor at the end of the pass removes this page's
        // clip and mapping before the next one is drawn.
        CPreviewDC dc(pDC->m_hDC, m_dcPrint.m_hDC, sheet);
        m_pPrintView->OnPrepareDC(&dc, m_pPreviewInfo);
        if (!m_pPreviewInfo->m_bContinuePrinting) {
            m_bLastPageSeen = TRUE;
            break;
        }
        // The printable area starts out in printer pixels and becomes logical units, so this must
        // follow OnPrepareDC, where the view sets its mapping.
        m_pPreviewInfo->m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
        dc.DPtoLP(&m_pPreviewInfo->m_rectDraw);
        m_pPrintView->OnPrint(&dc, m_pPreviewInfo);
    }
    // The loop may have left the second page's number here.
    m_pPreviewInfo->m_nCurPage = m_nCurrentPage;
}
