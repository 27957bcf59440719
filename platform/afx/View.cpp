/*
 * Ties a child window to a document and a frame. On creation the view joins the document named in
 * the create context; commands it doesn't handle go on to that document. Activation goes through
 * the parent frame, which records one active view and is told when this one is destroyed. The
 * object deletes itself after its window is gone, so it must live on the heap, and its destructor
 * leaves the document.
 */
#include "afx/View.h"

#include "afx/Dc.h"
#include "afx/Document.h"
#include "afx/FrameWnd.h"
#include "win/image.h"
#include "win/sysparams.h"

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_MOUSEACTIVATE()
    ON_MESSAGE(WM_INITIALUPDATE, &CView::OnInitialUpdateMessage)
END_MESSAGE_MAP()

CView::~CView()
{
    // Null for a view that never joined a document.
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

void CView::PostNcDestroy()
{
    // Views are made by their frames from the template's class and go with their windows.
    delete this;
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs)
{
    // A class chosen by a derived view is kept. The default asks for double clicks, and the brush
    // is the system colour index plus one, as Windows expects.
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
            reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1)));
    // The default view style's border is drawn as the sunken client edge.
    if (cs.style & WS_BORDER) {
        cs.dwExStyle |= WS_EX_CLIENTEDGE;
        // The plain border is removed so that the view doesn't get two edges.
        cs.style &= ~static_cast<LONG>(WS_BORDER);
    }
    return TRUE;
}

int CView::OnCreate(LPCREATESTRUCT lpcs)
{
    // Returning -1 makes window creation fail, so the view has not yet joined the document at that
    // point.
    if (CWnd::OnCreate(lpcs) == -1)
        return -1;
    // The context is optional: a view created without one works without a document.
    auto* pContext = static_cast<CCreateContext*>(lpcs->lpCreateParams);
    if (pContext && pContext->m_pCurrentDoc)
        pContext->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::OnDestroy()
{
    CFrameWnd* pFrame = GetParentFrame();
    // Done while the window still exists, so that the frame isn't left pointing to a view about to
    // be deleted.
    if (pFrame && pFrame->GetActiveView() == this)
        pFrame->SetActiveView(nullptr, FALSE);
    CWnd::OnDestroy();
}

CFrameWnd* CView::GetParentFrame() const
{
    // Starts at the parent, so the nearest enclosing frame wins when frames are nested. Windows
    // without a permanent CWnd object give null and are passed over.
    for (HWND hWnd = ::GetParent(m_hWnd); hWnd; hWnd = ::GetParent(hWnd)) {
        if (auto* pFrame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(hWnd)))
            return pFrame;
    }
    return nullptr;
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The view comes first, so its handler takes precedence over one in the document for the same
    // command.
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CView::OnPaint()
{
    CPaintDC dc(this);
    // Set up before drawing, so OnDraw works with the prepared origin and mapping. The paint ends
    // when dc leaves scope.
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

void CView::OnInitialUpdate()
{
    // A null sender never equals this, so the default OnUpdate repaints the whole view.
    OnUpdate(nullptr, 0, nullptr);
}

void CView::OnUpdate(CView* pSender, LPARAM, CObject*)
{
    // The view that made the change is skipped, as it is expected to have updated itself.
    if (pSender != this)
        Invalidate(TRUE);
}

void CView::OnActivateView(BOOL bActivate, CView*, CView*)
{
    if (!bActivate || !m_hWnd)
        return;
    // The keyboard follows the active view while its frame is the active window.
    CWnd* pTop = GetTopLevelParent();
    // Without this test, activating a view in a background window would move the focus there.
    if (pTop && ::GetActiveWindow() == pTop->m_hWnd)
        SetFocus();
}

void CView::OnActivateFrame(UINT, CFrameWnd*)
{
}

BOOL CView::IsSelected(const CObject*) const
{
    return FALSE;
}

int CView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    const int nResult = CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
    // The base refused activation, so the active view must not change either.
    if (nResult == MA_NOACTIVATE || nResult == MA_NOACTIVATEANDEAT)
        return nResult;
    CFrameWnd* pParentFrame = GetParentFrame();
    if (!pParentFrame)
        return nResult;
    const HWND hWndFocus = ::GetFocus();
    // The view is already the active one but the focus is outside it and its children, so only the
    // focus needs to return. Otherwise the frame is told to make this view active, also when it
    // already is and holds the focus.
    if (pParentFrame->GetActiveView() == this && m_hWnd != hWndFocus && !::IsChild(m_hWnd, hWndFocus))
        OnActivateView(TRUE, this, this);
    else
        pParentFrame->SetActiveView(this);
    return nResult;
}

// Lets a sender start the first update by message, without needing a CView pointer.
LRESULT CView::OnInitialUpdateMessage(WPARAM, LPARAM)
{
    OnInitialUpdate();
    return 0;
}
