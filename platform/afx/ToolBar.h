// CToolBar: a control bar that is a tool-bar control. Its buttons come from a tool-bar resource (ids, separators and
// the image size) and a bitmap of the same id, or from SetButtons; their states follow the frame's command route at
// idle time; their tips and fly-by prompts are the two parts of each command's string.
#pragma once

#include "afx/ControlBar.h"
#include "afx/ToolBarCtrl.h"

#include <vector>

// An RT_TOOLBAR resource: the image size and the command ids (0 for a separator).
struct AfxToolBarResource {
    int width = 0;
    int height = 0;
    std::vector<UINT> ids;
};
// FALSE when the resource is missing or damaged.
bool AfxReadToolBarResource(HINSTANCE module, LPCTSTR name, AfxToolBarResource& out);

class CToolBar : public CControlBar {
    DECLARE_DYNAMIC(CToolBar)
public:
    CToolBar();
    ~CToolBar() override;

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT nID = AFX_IDW_TOOLBAR);
    // dwCtrlStyle: the control's TBSTYLE_ bits; dwStyle: window and CBRS_ bits; rcBorders: the bar's borders.
    BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
        DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect rcBorders = CRect(0, 0, 0, 0),
        UINT nID = AFX_IDW_TOOLBAR);

    // sizeButton must be larger than sizeImage by at least 7 x 6.
    void SetSizes(SIZE sizeButton, SIZE sizeImage);
    void SetHeight(int cyHeight);
    // The buttons of an RT_TOOLBAR resource and the images of the bitmap with the same name. FALSE when the
    // resource is missing or damaged; a missing bitmap leaves the buttons without images.
    BOOL LoadToolBar(LPCTSTR lpszResourceName);
    BOOL LoadToolBar(UINT nIDResource) { return LoadToolBar(MAKEINTRESOURCE(nIDResource)); }
    BOOL LoadBitmap(LPCTSTR lpszResourceName);
    BOOL LoadBitmap(UINT nIDResource) { return LoadBitmap(MAKEINTRESOURCE(nIDResource)); }
    BOOL SetBitmap(HBITMAP hbmImageWell);
    // One button per id, image indexes in order; ID_SEPARATOR makes a separator. lpIDArray NULL: nIDCount empty
    // buttons to fill with SetButtonInfo.
    BOOL SetButtons(const UINT* lpIDArray, int nIDCount);

    int CommandToIndex(UINT nIDFind) const;
    UINT GetItemID(int nIndex) const;
    virtual void GetItemRect(int nIndex, LPRECT lpRect) const;
    UINT GetButtonStyle(int nIndex) const;   // TBBS_ style in the low word, TBSTATE_ state in the high word
    void SetButtonStyle(int nIndex, UINT nStyle);
    void GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const;
    void SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage);
    BOOL SetButtonText(int nIndex, LPCTSTR lpszText);
    CString GetButtonText(int nIndex) const;
    void GetButtonText(int nIndex, CString& rString) const;
    CToolBarCtrl& GetToolBarCtrl() const { return const_cast<CToolBar*>(this)->m_ctrl; }

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    CSize CalcDynamicLayout(int nLength, DWORD nMode) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    void OnBarStyleChange(DWORD dwOldStyle, DWORD dwNewStyle) override;
    INT_PTR HitTestItem(CPoint point) const override;

    CSize m_sizeButton;
    CSize m_sizeImage;
    HBITMAP m_hbmImageWell = nullptr; // the bitmap given to SetBitmap / loaded by LoadBitmap
    BOOL m_bDelayedButtonLayout = TRUE;

    afx_msg BOOL OnNcCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg void OnNcPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg LRESULT OnNcHitTest(CPoint point);

protected:
    // The size of the buttons laid out with the given row breaks (TBSTATE_WRAP after each flagged button).
    CSize MeasureRows(const std::vector<bool>& wraps) const;
    // Row breaks for one row, one column, or rows no wider than nWidth.
    std::vector<bool> WrapsFor(DWORD nMode, int nWidth) const;
    // Gives the control the row breaks of the bar's current place (docked side or floating width).
    void ApplyWraps();
    // The delayed button layout, run when the buttons or the bar's place change and before a paint that finds it
    // pending; a derived bar with a layout of its own commits that layout here.
    virtual void Layout() { ApplyWraps(); }
    CSize BarSize(CSize buttons, BOOL bHorz) const;
    int ButtonCount() const;
    BOOL GetButton(int nIndex, TBBUTTON* pButton) const;
    void PostNcDestroy() override;
    CSize CalcLayout(DWORD dwMode, int nLength = -1);

    DECLARE_MESSAGE_MAP()

private:
    CToolBarCtrl m_ctrl; // the bar's own window, seen through the control's wrapper
    bool m_inApplyWraps = false;
};

// Button styles of CToolBar::SetButtonStyle (the control's TBSTYLE_ values).
#define TBBS_BUTTON TBSTYLE_BUTTON
#define TBBS_SEPARATOR TBSTYLE_SEP
#define TBBS_CHECKBOX TBSTYLE_CHECK
#define TBBS_GROUP TBSTYLE_GROUP
#define TBBS_CHECKGROUP TBSTYLE_CHECKGROUP
#define TBBS_DROPDOWN TBSTYLE_DROPDOWN
#define TBBS_AUTOSIZE TBSTYLE_AUTOSIZE
#define TBBS_NOPREFIX TBSTYLE_NOPREFIX
#define TBBS_CHECKED (MAKELONG(0, TBSTATE_CHECKED))
#define TBBS_PRESSED (MAKELONG(0, TBSTATE_PRESSED))
#define TBBS_DISABLED (MAKELONG(0, TBSTATE_ENABLED))
#define TBBS_INDETERMINATE (MAKELONG(0, TBSTATE_INDETERMINATE))
#define TBBS_HIDDEN (MAKELONG(0, TBSTATE_HIDDEN))
#define TBBS_WRAPPED (MAKELONG(0, TBSTATE_WRAP))
#define TBBS_ELLIPSES (MAKELONG(0, TBSTATE_ELLIPSES))
#define TBBS_MARKED (MAKELONG(0, TBSTATE_MARKED))
