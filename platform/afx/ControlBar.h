// CControlBar: the base of the frame's bars (tool bars, the status bar, dock bars, sizing bars). A bar takes its
// side of the frame in the frame's layout (WM_SIZEPARENT), may dock in a dock bar or float in a mini frame, updates
// its items' command states at idle time, and passes its children's commands and notifications to its owner.
#pragma once

#include "afx/AfxIds.h"
#include "afx/Wnd.h"

class CDC;
class CDockBar;
class CDockContext;
class CFrameWnd;

// Bar styles (m_dwStyle): alignment, borders and behaviour.
#define CBRS_ALIGN_LEFT 0x1000L
#define CBRS_ALIGN_TOP 0x2000L
#define CBRS_ALIGN_RIGHT 0x4000L
#define CBRS_ALIGN_BOTTOM 0x8000L
#define CBRS_ALIGN_ANY 0xF000L
#define CBRS_BORDER_LEFT 0x0100L
#define CBRS_BORDER_TOP 0x0200L
#define CBRS_BORDER_RIGHT 0x0400L
#define CBRS_BORDER_BOTTOM 0x0800L
#define CBRS_BORDER_ANY 0x0F00L
#define CBRS_TOOLTIPS 0x0010L
#define CBRS_FLYBY 0x0020L
#define CBRS_FLOAT_MULTI 0x0040L
#define CBRS_BORDER_3D 0x0080L
#define CBRS_HIDE_INPLACE 0x0008L
#define CBRS_SIZE_DYNAMIC 0x0004L
#define CBRS_SIZE_FIXED 0x0002L
#define CBRS_FLOATING 0x0001L
#define CBRS_GRIPPER 0x00400000L
#define CBRS_ORIENT_HORZ (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)
#define CBRS_ORIENT_VERT (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)
#define CBRS_ORIENT_ANY (CBRS_ORIENT_HORZ | CBRS_ORIENT_VERT)
#define CBRS_ALL 0x0040FFFFL
#define CBRS_NOALIGN 0x00000000L
#define CBRS_LEFT (CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT)
#define CBRS_TOP (CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM)
#define CBRS_RIGHT (CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT)
#define CBRS_BOTTOM (CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP)

// Layout modes of CalcDynamicLayout.
#define LM_STRETCH 0x01
#define LM_HORZ 0x02
#define LM_MRUWIDTH 0x04
#define LM_HORZDOCK 0x08
#define LM_VERTDOCK 0x10
#define LM_LENGTHY 0x20
#define LM_COMMIT 0x40

// The gripper of a docked bar: a raised line with a gap on each side.
#define CX_GRIPPER 3
#define CY_GRIPPER 3
#define CX_BORDER_GRIPPER 2
#define CY_BORDER_GRIPPER 2

class CControlBar : public CWnd {
    DECLARE_DYNAMIC(CControlBar)
public:
    CControlBar();
    ~CControlBar() override;

    int GetCount() const { return m_nCount; }
    DWORD GetBarStyle() const { return m_dwStyle; }
    void SetBarStyle(DWORD dwStyle);
    void SetBorders(int cxLeft = 0, int cyTop = 0, int cxRight = 0, int cyBottom = 0);
    void SetBorders(LPCRECT lpRect) { SetBorders(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
    CRect GetBorders() const { return CRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder); }
    // The frame the bar docks in (m_pDockSite), or the bar's parent frame.
    CFrameWnd* GetDockingFrame() const;
    BOOL IsFloating() const;
    // Lets the bar dock on the CBRS_ALIGN_ sides given (0: no docking) and makes its drag context.
    void EnableDocking(DWORD dwDockStyle);

    // The size the bar wants: stretched to its side's whole length, or its own.
    virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
    virtual CSize CalcDynamicLayout(int nLength, DWORD nMode);
    // Asks the frame's route for the state of every item of the bar.
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) = 0;
    virtual void DoPaint(CDC* pDC);
    virtual void DrawBorders(CDC* pDC, CRect& rect);
    virtual void DrawGripper(CDC* pDC, const CRect& rect);
    // The part of rect inside the borders and the gripper.
    virtual void CalcInsideRect(CRect& rect, BOOL bHorz) const;
    // Shows or hides the bar at the next layout (delayShow / delayHide).
    virtual void DelayShow(BOOL bShow);
    // Visible, counting a pending delayed show or hide.
    virtual BOOL IsVisible() const;
    // The bar's style for this layout with a delayed show or hide applied (carried out when the layout moves
    // windows).
    virtual DWORD RecalcDelayShow(AFX_SIZEPARENTPARAMS* lpLayout);
    virtual BOOL IsDockBar() const { return FALSE; }
    BOOL DestroyWindow() override;
    virtual void OnBarStyleChange(DWORD dwOldStyle, DWORD dwNewStyle);
    // The command id of the item at a client point, -1 for the bar's empty space (where a press drags the bar).
    virtual INT_PTR HitTestItem(CPoint point) const;

    BOOL m_bAutoDelete = FALSE;
    int m_cxLeftBorder = 6;
    int m_cxRightBorder = 6;
    int m_cyTopBorder = 1;
    int m_cyBottomBorder = 1;
    int m_cxDefaultGap = 2;
    UINT m_nMRUWidth = 32767;
    int m_nCount = 0;

    enum StateFlags { delayHide = 1, delayShow = 2, tempHide = 4, statusSet = 8 };
    UINT m_nStateFlags = 0;
    DWORD m_dwStyle = 0;     // CBRS_ bits
    DWORD m_dwDockStyle = 0; // the sides the bar may dock on
    CFrameWnd* m_pDockSite = nullptr;
    CDockBar* m_pDockBar = nullptr;
    CDockContext* m_pDockContext = nullptr;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);

protected:
    void PostNcDestroy() override;
    // The status-bar prompt of a fly-by: the command under the pointer (0 when none) is shown in the frame's
    // message pane; the bar's timer takes it away once the pointer has left.
    void SetStatusText(INT_PTR nHit);
    void EraseNonClient();
    // WM_NCCALCSIZE and WM_NCPAINT of a bar whose borders (and gripper) sit in its non-client area: the client
    // area is what CalcInsideRect leaves; the face is filled and the window rect (window coordinates) returned
    // for DrawBorders.
    void CalcInsideNonClient(NCCALCSIZE_PARAMS* lpncsp, BOOL bHorz) const;
    CRect FillNonClient(CDC& dc);
    // The frame that answers the bar's command states and receives its prompts.
    CFrameWnd* GetTargetFrame() const;

    INT_PTR m_nFlyByHit = -1;

    DECLARE_MESSAGE_MAP()
};

// The command's texts from its string: the fly-by prompt before "\n" and the tip after it. FALSE without a string.
BOOL AfxGetCommandTexts(UINT nID, CString* pPrompt, CString* pTip);
