// CStatusBar: a control bar that is a status-bar control, with one pane per indicator id. A pane is as wide as its
// indicator's string measured in the bar's font; ID_SEPARATOR panes stretch (the first one holds the prompts). Panes
// follow the frame's command route at idle time (a disabled pane shows no text: the CAP, NUM and SCRL indicators).
#pragma once

#include "afx/ControlBar.h"
#include "afx/StatusBarCtrl.h"

#include <vector>

// Pane styles (the low word is the control's SBT_ drawing type).
#define SBPS_NORMAL 0x0000
#define SBPS_NOBORDERS SBT_NOBORDERS
#define SBPS_POPOUT SBT_POPOUT
#define SBPS_OWNERDRAW SBT_OWNERDRAW
#define SBPS_DISABLED 0x04000000
#define SBPS_STRETCH 0x08000000

// Pane width beyond its text.
#define CX_PANE_BORDER 6

struct AFX_STATUSPANE {
    UINT nID = 0;
    UINT nStyle = 0;
    UINT nFlags = 0; // SBPF_UPDATE: the control has not been given the text yet
    int cxText = 0;  // the text's width, without the pane's border
    CString strText;
};
#define SBPF_UPDATE 0x0001

class CStatusBar : public CControlBar {
    DECLARE_DYNAMIC(CStatusBar)
public:
    CStatusBar();
    ~CStatusBar() override;

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT nID = AFX_IDW_STATUS_BAR);
    BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = 0, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
        UINT nID = AFX_IDW_STATUS_BAR);
    // One pane per id; each text is the id's string (FALSE when one is missing). lpIDArray NULL: nIDCount empty
    // panes.
    BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);

    int CommandToIndex(UINT nIDFind) const;
    UINT GetItemID(int nIndex) const;
    void GetItemRect(int nIndex, LPRECT lpRect) const;
    void GetPaneText(int nIndex, CString& rString) const;
    CString GetPaneText(int nIndex) const;
    // bUpdate FALSE: the control gets the text at the next update of all panes.
    BOOL SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate = TRUE);
    void GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const;
    void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);
    UINT GetPaneStyle(int nIndex) const;
    void SetPaneStyle(int nIndex, UINT nStyle);
    CStatusBarCtrl& GetStatusBarCtrl() const { return const_cast<CStatusBar*>(this)->m_ctrl; }

    // An SBPS_OWNERDRAW pane's drawing (itemData is the pane's text pointer), reached through reflection.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    // Sets the parts' right edges from the pane widths (stretching panes share what is left) and sends the texts
    // still waiting.
    void UpdateAllPanes(BOOL bUpdateRects, BOOL bUpdateText);

    int m_nMinHeight = 0;
    std::vector<AFX_STATUSPANE> m_panes;

    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg void OnNcPaint();
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetTextLength(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetMinHeight(WPARAM wParam, LPARAM lParam);

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void PostNcDestroy() override;
    bool Valid(int nIndex) const { return nIndex >= 0 && nIndex < static_cast<int>(m_panes.size()); }
    int TextWidth(const CString& text) const;

    DECLARE_MESSAGE_MAP()

private:
    CStatusBarCtrl m_ctrl;
};
