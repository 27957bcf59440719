// CDockBar: one side of a frame where control bars dock (ids AFX_IDW_DOCKBAR_TOP .. BOTTOM), or the inside of a
// floating mini frame (AFX_IDW_DOCKBAR_FLOAT). Its bars are kept in rows in m_arrBars: a NULL stands before the
// first row and after every row; an entry below 0x10000 is a placeholder (the control id of a bar that floated
// away and comes back to that place when it docks again).
#pragma once

#include "afx/Array.h"
#include "afx/ControlBar.h"

class CDockBar : public CControlBar {
    DECLARE_DYNAMIC(CDockBar)
public:
    explicit CDockBar(BOOL bFloating = FALSE);
    ~CDockBar() override;

    // dwStyle: window styles and the CBRS_ALIGN_ side (CBRS_ bits are kept as the bar style).
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID);
    // The dock bar of a floating window (AFX_IDW_DOCKBAR_FLOAT): made in pFrame first, so that the frame lists it
    // among its dock bars, then moved into pHolder. Its side follows the floated bar's style dwBarStyle (left for a
    // bar docked left or right, else top), keeping CBRS_FLOAT_MULTI.
    BOOL CreateFloating(CWnd* pFrame, CWnd* pHolder, DWORD dwBarStyle);

    BOOL m_bFloating;
    BOOL m_bLayoutQuery = FALSE;
    CRect m_rectLayout; // the frame's remaining client area during a layout; empty otherwise
    void* m_pLayoutMoves = nullptr; // the frame layout's collected moves (AFX_SIZEPARENTPARAMS::hDWP) during it
    CPtrArray m_arrBars;

    BOOL IsDockBar() const override { return TRUE; }
    int GetDockedCount() const;
    virtual int GetDockedVisibleCount() const;
    // The bar at nPos, or NULL for a row break or a placeholder.
    CControlBar* GetDockedControlBar(int nPos) const;
    // The first bar of the rows, or NULL.
    CControlBar* GetFirstDockedBar() const;
    // Docks pBar: at the screen rectangle lpRect (into the row under its middle, a new row when none), or at the
    // end as a row of its own.
    void DockControlBar(CControlBar* pBar, LPCRECT lpRect = nullptr);
    // Docks pBar back where its placeholder stands (else as DockControlBar).
    void ReDockControlBar(CControlBar* pBar, LPCRECT lpRect = nullptr);
    // Takes pBar out of the rows (not the entry at nPosExclude); nAddPlaceHolder 1 leaves its id in its place,
    // 0 removes its placeholders too, -1 leaves them. TRUE when a floating frame destroyed itself as a result.
    BOOL RemoveControlBar(CControlBar* pBar, int nPosExclude = -1, int nAddPlaceHolder = 0);
    void RemovePlaceHolder(CControlBar* pBar);
    int FindBar(CControlBar* pBar, int nPosExclude = -1) const;
    void ShowAll(BOOL bShow);

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    // The room the bars have: the frame's remaining client area during a layout, else the parent's client area.
    CSize GetLayoutSpace() const;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

    afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
    // The idle pass reaches the main frame's descendants; the first docked dock bar passes it on to the floating
    // frames, which are not among them.
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);

    // Inserts pBar into the row holding ptMid (client point), after the bars left of (above) rect; returns its index.
    int Insert(CControlBar* pBar, CRect rect, CPoint ptMid);
    void AlignBar(CControlBar* pBar); // the bar's style follows this dock bar's side

protected:
    void* EntryAt(INT_PTR nPos) const { return nPos >= 0 && nPos < m_arrBars.GetSize() ? m_arrBars[nPos] : nullptr; }

    DECLARE_MESSAGE_MAP()
};

// A placeholder entry of m_arrBars holds a control id; a real entry holds a bar.
inline bool AfxIsPlaceHolder(const void* p) { return p != nullptr && reinterpret_cast<UINT_PTR>(p) < 0x10000; }
