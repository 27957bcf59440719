// In-process OLE drag and drop: a data source that owns global-memory blocks by clipboard format and runs the
// modal drag loop, the drop source that decides when a drag starts, continues and ends, the drop target a window
// registers, and the data object a target reads. Data never leaves the process.
#pragma once

#include "afx/Geometry.h"
#include "win/wintypes.h"

#include <map>

class CWnd;
class COleDataSource;

using DROPEFFECT = DWORD;
using CLIPFORMAT = WORD;
using SCODE = LONG;

#define DROPEFFECT_NONE 0u
#define DROPEFFECT_COPY 1u
#define DROPEFFECT_MOVE 2u
#define DROPEFFECT_LINK 4u
#define DROPEFFECT_SCROLL 0x80000000u

#define DRAGDROP_S_DROP (static_cast<SCODE>(0x00040100L))
#define DRAGDROP_S_CANCEL (static_cast<SCODE>(0x00040101L))
#define DRAGDROP_S_USEDEFAULTCURSORS (static_cast<SCODE>(0x00040102L))

#define MK_ALT 0x0020

// What a drop target reads: the data of one drag.
class COleDataObject {
public:
    COleDataObject() = default;
    ~COleDataObject() { Release(); }
    COleDataObject(const COleDataObject&) = delete;
    COleDataObject& operator=(const COleDataObject&) = delete;

    // bAutoRelease FALSE: the object only looks at the source and never ends it.
    void Attach(COleDataSource* pSource, BOOL bAutoRelease = TRUE);
    COleDataSource* Detach();
    void Release();
    COleDataSource* GetSource() const { return m_pSource; }

    BOOL IsDataAvailable(CLIPFORMAT cfFormat) const;
    // A copy of the block, owned by the caller (GlobalFree); NULL when the format is not there.
    HGLOBAL GetGlobalData(CLIPFORMAT cfFormat) const;

private:
    COleDataSource* m_pSource = nullptr;
    BOOL m_bAutoRelease = FALSE;
};

// Decides when a drag begins, goes on and ends, and which cursor shows its effect.
class COleDropSource {
public:
    COleDropSource();
    virtual ~COleDropSource() = default;

    // S_OK to go on, DRAGDROP_S_CANCEL for Esc or the other button, DRAGDROP_S_DROP when the drag button is up.
    virtual SCODE QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState);
    // Shows the layer's cursor for the effect; S_OK.
    virtual SCODE GiveFeedback(DROPEFFECT dropEffect);
    // Holds the mouse until it leaves the start rectangle or the drag delay passes (TRUE: the drag begins), or the
    // button is released or Esc pressed first (FALSE).
    virtual BOOL OnBeginDrag(CWnd* pWnd);

    CRect m_rectStartDrag;
    BOOL m_bDragStarted = FALSE;
    DWORD m_dwButtonCancel = 0;
    DWORD m_dwButtonDrop = 0;

    static UINT GetDragDelay();   // "DragDelay" of [windows], 200 ms
    static int GetDragMinDist();  // "DragMinDist" of [windows], 2 pixels
};

// A window's receiver of drags. The defaults accept nothing and scroll only views.
class COleDropTarget {
public:
    COleDropTarget();
    virtual ~COleDropTarget();
    COleDropTarget(const COleDropTarget&) = delete;
    COleDropTarget& operator=(const COleDropTarget&) = delete;

    BOOL Register(CWnd* pWnd);
    // Does nothing for a target that was never registered.
    virtual void Revoke();

    virtual DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point);
    // (DROPEFFECT)-1: not handled, OnDrop decides.
    virtual DROPEFFECT OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault,
        DROPEFFECT dropList, CPoint point);
    virtual void OnDragLeave(CWnd* pWnd);
    virtual DROPEFFECT OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint point);

    HWND m_hWnd = nullptr;
    // The drag's data while one is over the window.
    COleDataSource* m_lpDataObject = nullptr;
    // The scroll code of an episode of edge scrolling: horizontal part in the high byte, vertical in the low byte,
    // 0xFF for none; 0xFFFF between episodes.
    UINT m_nTimerID = 0xFFFF;
    DWORD m_dwLastTick = 0;
    UINT m_nScrollDelay = 0;
    // The [windows] profile values, read when the target is made.
    int m_nScrollInset = 11;
    UINT m_nScrollDelayFirst = 50;
    UINT m_nScrollInterval = 50;

    // The registered target of a window or, failing that, of its nearest registered ancestor.
    static COleDropTarget* FromWindow(HWND hWnd);

protected:
    // Edge scrolling of any window with usable scroll bars, driven by repeated calls on the clock.
    DROPEFFECT ScrollAtEdge(CWnd* pWnd, DWORD dwKeyState, CPoint point);
};

// Owns blocks of global memory by format and drags them.
class COleDataSource {
public:
    COleDataSource() = default;
    virtual ~COleDataSource();
    COleDataSource(const COleDataSource&) = delete;
    COleDataSource& operator=(const COleDataSource&) = delete;

    // The source owns hGlobal from now on (a block cached again under the same format replaces the old one).
    void CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal);
    void Empty();
    HGLOBAL FindGlobalData(CLIPFORMAT cfFormat) const;

    // The modal drag loop: holds the capture, finds the registered target under the cursor, drives enter, over,
    // leave and drop with the MK_ key state, and returns the drop's effect (DROPEFFECT_NONE when cancelled, refused
    // or when the window under the drag goes away). lpRectStartDrag NULL: a square of DragMinDist round the cursor.
    DROPEFFECT DoDragDrop(DWORD dwEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK,
        LPCRECT lpRectStartDrag = nullptr, COleDropSource* pDropSource = nullptr);

private:
    std::map<CLIPFORMAT, HGLOBAL> m_cache;
};
