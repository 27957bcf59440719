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

IMPLEMENT_DYNCREATE(CPreviewView, CView)

namespace {

// Posted to itself: the preview window goes once the command that closed it has returned.
constexpr UINT WM_DESTROYPREVIEW = WM_USER + 0x3F0;
constexpr int kMargin = 8;
constexpr int kGap = 8;
constexpr int kZoomFactor[] = { 1, 2, 3 };

} // namespace

BEGIN_MESSAGE_MAP(CPreviewView, CView)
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
    ON_WM_ERASEBKGND()
    ON_MESSAGE(WM_DESTROYPREVIEW, &CPreviewView::OnDestroyPreview)
END_MESSAGE_MAP()

CPreviewView::CPreviewView() = default;

CPreviewView::~CPreviewView()
{
    // A frame destroyed with its preview up takes the print view with it: nothing is called on it here.
    delete m_pPreviewState;
    delete m_pPreviewInfo;
}

BOOL CPreviewView::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CView::PreCreateWindow(cs))
        return FALSE;
    cs.dwExStyle &= ~static_cast<DWORD>(WS_EX_CLIENTEDGE);
    return TRUE;
}

BOOL CPreviewView::PreparePrinting()
{
    m_pPreviewInfo = new CPrintInfo;
    m_pPreviewInfo->m_bPreview = TRUE;
    if (!m_pPrintView->OnPreparePrinting(m_pPreviewInfo) || !m_pPreviewInfo->m_pPD->m_pd.hDC)
        return FALSE;
    m_dcPrint.Attach(m_pPreviewInfo->m_pPD->m_pd.hDC);
    m_pPreviewInfo->m_pPD->m_pd.hDC = nullptr; // m_dcPrint owns it now
    m_dcPrint.m_bPrinting = TRUE;
    m_nPages = m_pPreviewInfo->m_nNumPreviewPages == 2 ? 2 : 1;
    m_nCurrentPage = std::max(1u, m_pPreviewInfo->GetMinPage());
    m_pPrintView->OnBeginPrinting(&m_dcPrint, m_pPreviewInfo);
    return TRUE;
}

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
    pState->hwndFocus = ::GetFocus();
    pFrame->OnSetPreviewMode(TRUE, pState);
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
    if (bar->Create(pFrame))
        preview->m_pToolBar = bar;
    else
        delete bar;
    pFrame->SetActiveView(preview);
    if (preview->m_pToolBar)
        preview->m_pToolBar->SendMessage(WM_IDLEUPDATECMDUI, TRUE); // the buttons' states from the start
    pFrame->RecalcLayout();
    preview->SetFocus();
    preview->Invalidate();
    return TRUE;
}

void CPreviewView::CloseProc(CFrameWnd* pFrame)
{
    if (auto* preview = dynamic_cast<CPreviewView*>(pFrame->GetActiveView()))
        preview->OnPreviewClose();
}

void CPreviewView::Finish()
{
    if (m_bFinished)
        return;
    m_bFinished = TRUE;
    CFrameWnd* frame = GetParentFrame();
    if (m_pPrintView && m_pPreviewInfo)
        m_pPrintView->OnEndPrinting(&m_dcPrint, m_pPreviewInfo);
    if (m_pToolBar) {
        m_pToolBar->DestroyWindow();
        m_pToolBar = nullptr;
    }
    ShowWindow(SW_HIDE);
    SetDlgCtrlID(0);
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
    if (state && state->hwndFocus && ::IsWindow(state->hwndFocus) && ::IsWindowVisible(state->hwndFocus))
        ::SetFocus(state->hwndFocus);
    else if (m_pPrintView)
        m_pPrintView->SetFocus();
    delete state;
    PostMessage(WM_DESTROYPREVIEW);
}

LRESULT CPreviewView::OnDestroyPreview(WPARAM, LPARAM)
{
    DestroyWindow(); // deletes this
    return 0;
}

void CPreviewView::OnPreviewClose()
{
    if (m_pPrintView && m_pPreviewInfo)
        m_pPrintView->OnEndPrintPreview(&m_dcPrint, m_pPreviewInfo, POINT { 0, 0 }, this);
    else
        Finish();
}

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
    m_nCurrentPage = std::clamp(nPage, first, std::max(first, LastPage()));
    Invalidate();
}

void CPreviewView::OnNextPage()
{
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
    m_nZoomState = ZOOM_OUT;
    Invalidate();
}

void CPreviewView::OnZoomIn()
{
    if (m_nZoomState < ZOOM_IN) {
        ++m_nZoomState;
        Invalidate();
    }
}

void CPreviewView::OnZoomOut()
{
    if (m_nZoomState > ZOOM_OUT) {
        --m_nZoomState;
        Invalidate();
    }
}

void CPreviewView::OnUpdateNextPage(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!m_bLastPageSeen && m_nCurrentPage + m_nPages <= LastPage());
}

void CPreviewView::OnUpdatePrevPage(CCmdUI* pCmdUI) { pCmdUI->Enable(m_nCurrentPage > 1); }

void CPreviewView::OnUpdateNumPageChange(CCmdUI* pCmdUI)
{
    pCmdUI->SetText(m_nPages == 1 ? "&Two Page" : "&One Page");
    pCmdUI->Enable(m_nZoomState == ZOOM_OUT);
}

void CPreviewView::OnUpdateZoomIn(CCmdUI* pCmdUI) { pCmdUI->Enable(m_nZoomState < ZOOM_IN); }
void CPreviewView::OnUpdateZoomOut(CCmdUI* pCmdUI) { pCmdUI->Enable(m_nZoomState > ZOOM_OUT); }

void CPreviewView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    switch (nChar) {
    case VK_ESCAPE: OnPreviewClose(); return;
    case VK_NEXT: OnNextPage(); return;
    case VK_PRIOR: OnPrevPage(); return;
    default: CView::OnKeyDown(nChar, nRepCnt, nFlags); return;
    }
}

BOOL CPreviewView::OnEraseBkgnd(CDC*) { return TRUE; } // OnDraw paints every pixel

CRect CPreviewView::PageRect(UINT nIndex) const
{
    const UINT shown = m_nZoomState == ZOOM_OUT ? m_nPages : 1;
    if (nIndex >= shown || !m_dcPrint.m_hDC)
        return CRect();
    CRect client;
    GetClientRect(&client);
    const int sheetW = std::max(1, m_dcPrint.GetDeviceCaps(PHYSICALWIDTH));
    const int sheetH = std::max(1, m_dcPrint.GetDeviceCaps(PHYSICALHEIGHT));
    const int availW = (client.Width() - 2 * kMargin - static_cast<int>(shown - 1) * kGap) / static_cast<int>(shown);
    const int availH = client.Height() - 2 * kMargin;
    if (availW <= 0 || availH <= 0)
        return CRect();
    // The whole sheet fits at ZOOM_OUT; zooming multiplies that size.
    long long h = availH;
    long long w = h * sheetW / sheetH;
    if (w > availW) {
        w = availW;
        h = w * sheetH / sheetW;
    }
    const int zoom = kZoomFactor[m_nZoomState];
    w *= zoom;
    h *= zoom;
    const int totalW = static_cast<int>(w) * static_cast<int>(shown) + static_cast<int>(shown - 1) * kGap;
    const int left = std::max(kMargin, (client.Width() - totalW) / 2) + static_cast<int>(nIndex) * (static_cast<int>(w) + kGap);
    const int top = zoom == 1 ? std::max(kMargin, (client.Height() - static_cast<int>(h)) / 2) : kMargin;
    return CRect(left, top, left + static_cast<int>(w), top + static_cast<int>(h));
}

void CPreviewView::OnDraw(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, ::GetSysColor(COLOR_APPWORKSPACE));
    if (!m_pPrintView || !m_pPreviewInfo || !m_dcPrint.m_hDC)
        return;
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
        m_pPreviewInfo->m_nCurPage = page;
        CPreviewDC dc(pDC->m_hDC, m_dcPrint.m_hDC, sheet);
        m_pPrintView->OnPrepareDC(&dc, m_pPreviewInfo);
        if (!m_pPreviewInfo->m_bContinuePrinting) {
            m_bLastPageSeen = TRUE;
            break;
        }
        m_pPreviewInfo->m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
        dc.DPtoLP(&m_pPreviewInfo->m_rectDraw);
        m_pPrintView->OnPrint(&dc, m_pPreviewInfo);
    }
    m_pPreviewInfo->m_nCurPage = m_nCurrentPage;
}
