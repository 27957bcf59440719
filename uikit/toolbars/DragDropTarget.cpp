/*
 * Turns OLE drag-and-drop callbacks into synchronous window messages and turns the replies back
 * into return values. Each callback fills a zeroed block on its stack, sends it and reads lResult
 * after the handler returns. Target messages go to the window under the drag, source messages to
 * m_pOwner. Without an answer, enter, over and drop refuse the data, while the other callbacks
 * except scrolling fall back to the base class.
 */
#include "uikit/toolbars/DragDropTarget.h"

#include "afx/View.h"
#include "afx/Wnd.h"

namespace {

// Sends msg to pWnd with a fresh block; true when the window answered.
bool SendTarget(CWnd* pWnd, UINT msg, OleDropTargetParams& params)
{
    // SendMessage returns only after the window has handled the message, so a block on the
    // caller's stack lives long enough. A missing window counts as one that did not answer.
    return pWnd != nullptr && pWnd->m_hWnd != nullptr
        && pWnd->SendMessage(msg, 0, reinterpret_cast<LPARAM>(&params)) != 0;
}

OleDropTargetParams Block(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    OleDropTargetParams params {};
    params.pWnd = pWnd;
    params.pDataObject = pDataObject;
    params.dwKeyState = dwKeyState;
    params.x = point.x;
    params.y = point.y;
    return params;
}

bool SendSource(CWnd* pOwner, UINT msg, OleDropSourceParams& params)
{
    return pOwner != nullptr && pOwner->m_hWnd != nullptr
        && pOwner->SendMessage(msg, 0, reinterpret_cast<LPARAM>(&params)) != 0;
}

} // namespace

DROPEFFECT CDragDropTarget::OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    OleDropTargetParams params = Block(pWnd, pDataObject, dwKeyState, point);
    return SendTarget(pWnd, DDM_DRAGENTER, params) ? static_cast<DROPEFFECT>(params.lResult) : DROPEFFECT_NONE;
}

DROPEFFECT CDragDropTarget::OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point)
{
    OleDropTargetParams params = Block(pWnd, pDataObject, dwKeyState, point);
    return SendTarget(pWnd, DDM_DRAGOVER, params) ? static_cast<DROPEFFECT>(params.lResult) : DROPEFFECT_NONE;
}

BOOL CDragDropTarget::OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point)
{
    OleDropTargetParams params = Block(pWnd, pDataObject, 0, point);
    params.dropEffect = dropEffect;
    return SendTarget(pWnd, DDM_DROP, params) ? static_cast<BOOL>(params.lResult) : FALSE;
}

DROPEFFECT CDragDropTarget::OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault,
    DROPEFFECT dropList, CPoint point)
{
    OleDropTargetParams params = Block(pWnd, pDataObject, 0, point);
    params.dropEffect = dropDefault;
    params.dropList = dropList;
    if (SendTarget(pWnd, DDM_DROPEX, params))
        return static_cast<DROPEFFECT>(params.lResult);
    // In MFC the base version returns -1, which makes the framework go on to OnDrop, so a window
    // that ignores DDM_DROPEX can still take the drop through DDM_DROP.
    return COleDropTarget::OnDropEx(pWnd, pDataObject, dropDefault, dropList, point);
}

void CDragDropTarget::OnDragLeave(CWnd* pWnd)
{
    OleDropTargetParams params = Block(pWnd, nullptr, 0, CPoint(0, 0));
    if (!SendTarget(pWnd, DDM_DRAGLEAVE, params))
        COleDropTarget::OnDragLeave(pWnd);
}

DROPEFFECT CDragDropTarget::OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint point)
{
    OleDropTargetParams params = Block(pWnd, nullptr, dwKeyState, point);
    SendTarget(pWnd, DDM_DRAGSCROLL, params);
    // The return value of SendTarget is not needed: the block starts zeroed, so silence reads as
    // DROPEFFECT_NONE.
    const auto answer = static_cast<DROPEFFECT>(params.lResult);
    // This compares the whole value, not one bit: an answer that combines DROPEFFECT_SCROLL with
    // another effect is returned as it is, and no scrolling is done here.
    if (answer != DROPEFFECT_SCROLL)
        return answer;
    if (dynamic_cast<CView*>(pWnd) != nullptr)
        return COleDropTarget::OnDragScroll(pWnd, dwKeyState, point);
    return ScrollAtEdge(pWnd, dwKeyState, point);
}

SCODE CDragDropSource::QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState)
{
    OleDropSourceParams params {};
    params.dwKeyState = dwKeyState;
    params.bEscapePressed = bEscapePressed;
    // An lResult left at 0 is S_OK, which continues the drag. An owner that answers must therefore
    // return the drop or cancel code itself when the button is released or Escape is pressed.
    if (SendSource(m_pOwner, DDM_QUERYCONTINUEDRAG, params))
        return static_cast<SCODE>(params.lResult);
    return COleDropSource::QueryContinueDrag(bEscapePressed, dwKeyState);
}

SCODE CDragDropSource::GiveFeedback(DROPEFFECT dropEffect)
{
    OleDropSourceParams params {};
    params.dropEffect = dropEffect;
    // In OLE, S_OK here means the source has set the cursor itself; an owner that wants the
    // standard cursors must answer DRAGDROP_S_USEDEFAULTCURSORS.
    if (SendSource(m_pOwner, DDM_GIVEFEEDBACK, params))
        return static_cast<SCODE>(params.lResult);
    return COleDropSource::GiveFeedback(dropEffect);
}

BOOL CDragDropSource::OnBeginDrag(CWnd* pWnd)
{
    OleDropSourceParams params {};
    params.pWnd = pWnd;
    if (SendSource(m_pOwner, DDM_BEGINDRAG, params)) {
        // The owner's answer decides, so a release after it drops instead of cancelling.
        m_bDragStarted = params.lResult != 0;
        return m_bDragStarted;
    }
    return COleDropSource::OnBeginDrag(pWnd);
}
