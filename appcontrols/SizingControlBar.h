// CSizingControlBar: a docking control bar the user resizes by dragging its inner edge. Bars docked in one row of
// a dock bar share the row's length; dragging the edge between two of them moves length from one to the other, and
// dragging the edge that faces the frame's interior changes the thickness of the whole row. A bar floats in a
// CSizingMiniDockFrameWnd, whose border sizes it; CSizingBarDockContext drags it between docked and floating.
#pragma once

#include "afx/ControlBar.h"
#include "afx/DockContext.h"
#include "afx/MiniDockFrameWnd.h"

#include <vector>

// Sizing styles (m_dwSCBStyle): the draggable edges, recomputed at every non-client size calculation, and two
// options.
constexpr DWORD SCBS_EDGELEFT = 0x01;
constexpr DWORD SCBS_EDGERIGHT = 0x02;
constexpr DWORD SCBS_EDGETOP = 0x04;
constexpr DWORD SCBS_EDGEBOTTOM = 0x08;
constexpr DWORD SCBS_EDGEALL = 0x0F;
constexpr DWORD SCBS_SHOWEDGES = 0x10; // inset the client by the edge width and draw a raised frame on the edges
constexpr DWORD SCBS_SIZECHILD = 0x20; // the first child window fills the client area

class CSizingControlBar : public CControlBar {
    DECLARE_DYNAMIC(CSizingControlBar)
public:
    CSizingControlBar();
    ~CSizingControlBar() override;

    virtual BOOL Create(LPCTSTR lpszWindowName, CWnd* pParentWnd, UINT nID,
        DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP);
    // Sets the docked and floating sizes to sizeDefault first; bHasGripper is not used.
    virtual BOOL Create(LPCTSTR lpszWindowName, CWnd* pParentWnd, CSize sizeDefault, BOOL bHasGripper, UINT nID,
        DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP);
    // The sizes in the application profile, section "<profile>-SCBar-<id>".
    virtual void LoadState(LPCTSTR lpszProfileName);
    virtual BOOL SaveState(LPCTSTR lpszProfileName);

    // Like the framework's, with a CSizingBarDockContext as the bar's drag context.
    void EnableDocking(DWORD dwDockStyle);

    BOOL IsFloating() const;
    BOOL IsHorzDocked() const;
    BOOL IsVertDocked() const;

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    CSize CalcDynamicLayout(int nLength, DWORD nMode) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

    // ---- state (public: the dock context and the mini frame use it, as the framework's bars do) ----
    DWORD m_dwSCBStyle = 0;
    UINT m_htEdge = 0;        // the edge being dragged (HTLEFT, HTRIGHT, HTTOP, HTBOTTOM)
    CSize m_szHorz;           // docked at the top or bottom
    CSize m_szVert;           // docked at the left or right
    CSize m_szFloat;
    CSize m_szMinHorz;
    CSize m_szMinVert;
    CSize m_szMinFloat;
    int m_nTrackPosMin = 0;   // the drag's range and last position along its axis (screen)
    int m_nTrackPosMax = 0;
    int m_nTrackPosOld = 0;
    int m_nTrackEdgeOfs = 0;  // pointer minus the middle of the edge when the drag began
    BOOL m_bTracking = FALSE;
    BOOL m_bKeepSize = FALSE; // shown while docked: keeps its length while the row's length is shared out
    BOOL m_bParentSizing = FALSE;
    BOOL m_bDragShowContent = FALSE; // full-window dragging: the frame follows the pointer, no drag line
    UINT m_nDockBarID = 0;
    int m_cxEdge = 5;

    // The bar's length along a row lying horizontally (bHorz) or standing, and the least it may have.
    int LengthOf(BOOL bHorz) const { return bHorz ? m_szHorz.cx : m_szVert.cy; }
    int MinLengthOf(BOOL bHorz) const { return bHorz ? m_szMinHorz.cx : m_szMinVert.cy; }

protected:
    virtual void BeginResize(UINT nHitTest, CPoint point);
    virtual void EndResize();
    virtual void UpdateResize(CPoint point);
    virtual void InvertResizeLine();
    virtual void PaintGripper(CDC* pDC, const CRect& rcClient);
    virtual void AdjustClientRect(CRect& rc, UINT nDockBarID);
    virtual void AlignRow();

    // The edge band of a hit-test code in screen coordinates; empty when that edge is not draggable.
    CRect GetEdgeRect(UINT nHitTest) const;
    // The dock-bar entries of this bar's row: [first, last) and this bar's index.
    BOOL GetRowInfo(int& nFirst, int& nLast, int& nThis) const;
    // The visible sizing bars of the row, and this bar's index among them (-1 when it is not one of them).
    std::vector<CSizingControlBar*> GetRowSizingBars(int* pThis = nullptr) const;
    // Shares the row's length nLength out among its bars (FALSE: the row broke before this bar).
    BOOL NegotiateSpace(int nLength, BOOL bHorz);
    // Bars of the row with a pending delayed show or hide carry it out now.
    void ApplyDelayedShows(const std::vector<CSizingControlBar*>& bars);

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnPaint();
    afx_msg void OnNcPaint();
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg void OnWindowPosChanging(WINDOWPOS* lpwndpos);
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnNcMouseMove(UINT nHitTest, CPoint point);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnClose();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    void ReadDragSetting();
};

// The drag context of a sizing bar: the framework's, with the bar's own docked and floating sizes for the drag
// rectangles.
class CSizingBarDockContext : public CDockContext {
public:
    explicit CSizingBarDockContext(CControlBar* pBar)
        : CDockContext(pBar)
    {
    }
    void StartDrag(CPoint pt) override;
};

// The floating frame of a sizing bar. At its first position change it drops its caption and four-way frame: the
// bar's gripper moves it from then on and its whole border sizes it.
class CSizingMiniDockFrameWnd : public CMiniDockFrameWnd {
    DECLARE_DYNCREATE(CSizingMiniDockFrameWnd)
public:
    BOOL Create(CWnd* pParent, DWORD dwBarStyle) override;
    // The sizing bar the frame hosts (the first child of its first child), or null.
    CSizingControlBar* FindSizingBar() const;

protected:
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    afx_msg void OnWindowPosChanging(WINDOWPOS* lpwndpos);
    afx_msg void OnSize(UINT nType, int cx, int cy);

    DECLARE_MESSAGE_MAP()
};
