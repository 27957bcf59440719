// CDragDropTarget and CDragDropSource: the framework's drag-and-drop callbacks turned into private messages, so a
// window handles drag and drop in its own message map. A window answers by filling the block's result and returning
// nonzero; an unanswered message leaves the framework's behaviour.
#pragma once

#include "afx/OleDragDrop.h"

class CWnd;

constexpr UINT DDM_DRAGENTER = 32941;
constexpr UINT DDM_DRAGLEAVE = 32942;
constexpr UINT DDM_DRAGOVER = 32943;
constexpr UINT DDM_DRAGSCROLL = 32944;
constexpr UINT DDM_DROP = 32945;
constexpr UINT DDM_DROPEX = 32946;
constexpr UINT DDM_GIVEFEEDBACK = 32947;
constexpr UINT DDM_BEGINDRAG = 32948;
constexpr UINT DDM_QUERYCONTINUEDRAG = 32949;

// The block of every drop-target message (lParam), zeroed before each. It never leaves the process, so the pointer
// fields are pointer-sized.
struct OleDropTargetParams {
    CWnd* pWnd;
    COleDataObject* pDataObject;
    DWORD dwKeyState;
    LONG x;
    LONG y;
    DROPEFFECT dropEffect;
    DROPEFFECT dropList;
    DWORD lResult;
};

// The block of every drop-source message.
struct OleDropSourceParams {
    CWnd* pWnd;
    DWORD dwKeyState;
    BOOL bEscapePressed;
    DROPEFFECT dropEffect;
    LONG lResult;
};

class CDragDropTarget : public COleDropTarget {
public:
    DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) override;
    DROPEFFECT OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault, DROPEFFECT dropList,
        CPoint point) override;
    void OnDragLeave(CWnd* pWnd) override;
    // A window that answers DDM_DRAGSCROLL with DROPEFFECT_SCROLL gets edge scrolling, view or not; unanswered,
    // nothing scrolls.
    DROPEFFECT OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint point) override;
};

class CDragDropSource : public COleDropSource {
public:
    SCODE QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState) override;
    SCODE GiveFeedback(DROPEFFECT dropEffect) override;
    BOOL OnBeginDrag(CWnd* pWnd) override;

    // Receives the source's messages; set before the drag starts.
    CWnd* m_pOwner = nullptr;
};
