// CUIStatusBar: the framework's status bar whose panes can each carry a text colour, a font, a transparent
// bitmap, a progress control, a mouse cursor and a tooltip, painted by the current skin's status-bar painter. A
// pane in any colour but the button-text colour is owner-drawn, so the bar draws its text itself in that colour.
// A double click on a pane sends WM_UISTATUSBAR_DBLCLK with the pane's id to the parent.
#pragma once

#include "afx/Array.h"
#include "afx/Dc.h"
#include "afx/StatusBar.h"

class CFont;
class CProgressCtrl;
class CStatusBarSkin;
class CStatusBarSkinClassic;

#define WM_UISTATUSBAR_DBLCLK (WM_APP + 206)
#define SBPS_PROGRESS 0x02000000 // a pane holding a progress control

// Where a pane's bitmap goes in the pane.
enum UISTATUSBAR_BITMAP_MODE {
    SBBM_STRETCH = 1,       // stretched over the whole pane
    SBBM_LEFT = 2,          // at the left, whole
    SBBM_CENTER = 3,        // centred, whole
    SBBM_RIGHT = 4,         // at the right, whole
    SBBM_LEFT_CROP = 5,     // at the left, its top-left part as large as fits
    SBBM_CENTER_CROP = 6,   // centred, cropped
    SBBM_RIGHT_CROP = 7,    // at the right, cropped
};

class CUIStatusBar : public CStatusBar {
    DECLARE_DYNAMIC(CUIStatusBar)
public:
    CUIStatusBar();
    ~CUIStatusBar() override;

    // One pane per id, every pane's colour the button-text colour and no other pane attribute; the framework's
    // result.
    BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);
    using CStatusBar::SetPaneText;
    // The framework's SetPaneText (FALSE when it refuses the index), then the pane's colour: a new colour other
    // than the button-text colour makes the pane owner-drawn, the button-text colour makes it plain again. A
    // colour that is not plain RGB (a high byte set, as CLR_INVALID) gives FALSE and changes nothing.
    BOOL SetPaneText(int nIndex, LPCTSTR lpszNewText, COLORREF crText, BOOL bUpdate);
    // CLR_INVALID for an index the bar does not have.
    COLORREF GetPaneTextColor(int nIndex) const;
    // A style change passes the text again; a change of SBPS_STRETCH or of the width lays the panes out again.
    void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);
    // The framework's layout, then the progress controls placed in their panes.
    void UpdateAllPanes(BOOL bUpdateRects, BOOL bUpdateText);
    // The pane's rectangle inside its frame (bProgress: one more pixel off the bottom); FALSE when it is empty.
    BOOL GetPaneInnerRect(int nIndex, LPRECT lpRect, BOOL bProgress) const;

    // Pane attributes. Each returns FALSE, changing nothing, for an index the bar does not have.
    // The bar keeps its own copy of the bitmap (NULL removes it); crTransparent's pixels show the pane beneath
    // (FALSE for a colour that is not plain RGB).
    BOOL SetPaneBitmap(int nIndex, HBITMAP hBitmap, int nMode = SBBM_LEFT, COLORREF crTransparent = RGB(255, 0, 255));
    // A progress control in the pane, made at the next layout; bPercentRoom leaves room at its left for "999%".
    BOOL SetPaneProgress(int nIndex, BOOL bPercentRoom = FALSE);
    CProgressCtrl* GetPaneProgressCtrl(int nIndex) const;
    // The pane's text in its own font (NULL: the bar's); the bar keeps a font of its own made from lpLogFont.
    BOOL SetPaneFont(int nIndex, const LOGFONT* lpLogFont);
    BOOL SetPaneCursor(int nIndex, HCURSOR hCursor);
    BOOL SetPaneTooltip(int nIndex, LPCTSTR lpszTip);
    CString GetPaneTooltip(int nIndex) const;

    // Draws a pane's text in the pane's colour (and font), left-aligned and centred vertically.
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    // The current skin's status-bar painter, else this bar's own Classic one.
    CStatusBarSkin* GetStatusBarSkin();

    // The font the bar's panes are measured in: its own, else the default GUI font.
    HFONT GetBarFont();
    // For the painters: the platform's own painting of the bar, and the pane bitmaps.
    void PaintDefault() { CStatusBar::OnPaint(); }
    void DrawBitmapPanes(CDC* pDC);

    INT_PTR OnToolHitTest(CPoint point, TOOLINFOA* pTI) const override;

    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnPaint();
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg LRESULT OnSetMinHeight(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    struct PaneBitmap;
    struct PaneProgress;

    bool HasPane(int nIndex) const { return nIndex >= 0 && nIndex < static_cast<int>(m_paneColors.GetSize()); }
    int PaneAt(CPoint point) const;
    HFONT PaneFont(int nIndex);
    int PercentWidth(int nIndex);
    bool CreateProgress(int nIndex);
    void DrawTransparentBitmap(CDC* pDC, const PaneBitmap& bitmap, const CRect& target, const CSize& source);
    void FreePanes();

    CDWordArray m_paneCursors;
    CPtrArray m_paneBitmaps;
    CDWordArray m_paneColors;
    CPtrArray m_paneProgress;
    CPtrArray m_paneFonts;
    CStringArray m_paneTooltips;
    CDC m_memDC;
    CStatusBarSkinClassic* m_pClassicSkin = nullptr;
};
