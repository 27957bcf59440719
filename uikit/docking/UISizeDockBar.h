// The docking library's dock bar: a CDockBar that knows resizable bars. It lays out the resizable bars of each row
// so that together they fill its length, keeps splitters between its rows and between neighbouring resizable bars
// (dragged with a limited rectangle tracker), stacks bars dropped on one place as tabs of a strip along its bottom,
// docks any control bar at a screen rectangle and finds the frame's dock bar under a screen point. Everything it
// paints goes through the current skin's caption painter.
#pragma once

#include "afx/DockBar.h"
#include "uikit/docking/DockBarTabCtrl.h"

class CCaptionSkin;
class CCaptionSkinClassic;
class CFrameWnd;
class CUISizeControlBar;

// A splitter between rows or between neighbouring resizable bars.
struct CDockSplitter {
    CRect m_rect;            // dock-bar client coordinates
    BYTE m_nOrientation = 1; // 1 a vertical line moving left and right, 2 a horizontal one moving up and down
    int m_nIndex = 0;        // the bar-array position it follows
};

// What a row of the bar array holds, over its live visible bars. Length runs along the dock bar, thickness across.
struct CDockRowInfo {
    int nSizeLength = 0;     // the resizable bars' lengths
    int nOtherLength = 0;    // the other bars' lengths and the gaps between neighbouring resizable bars
    int nMaxThickness = 0;
    int nMaxFixedThickness = 0; // of the bars that are not resizable
    int nSizeBars = 0;
    int nBars = 0;
    int nTotalLength = 0;
    int nMaxMinTrackHeight = 0;
    int nMaxMinTrackWidth = 0;
};

class CUISizeDockBar : public CDockBar {
    DECLARE_DYNAMIC(CUISizeDockBar)
public:
    enum { kBarGap = 8, kSplitterGap = 6, kTabHeight = 28 };

    CUISizeDockBar();
    ~CUISizeDockBar() override;

    // Makes sizing dock bars on the frame's sides given (CBRS_ALIGN_ bits) where it has none yet, then the frame's
    // docking: what a frame that docks with resizable bars calls instead of CFrameWnd::EnableDocking.
    static void EnableFrameDocking(CFrameWnd* pFrame, DWORD dwDockStyle);

    // Slot 1 of the bar array (on a floating frame's dock bar: the bar it holds), or null.
    CControlBar* GetSecondBar() const;
    // The entry, null for a placeholder or a bar whose window is gone.
    static CControlBar* GetLiveBar(INT_PTR nIndex, const CPtrArray& arrBars);
    // The first index of the row holding nIndex (a row's terminator counts to the row before it).
    int GetRowStart(int nIndex) const;
    void GetRowInfo(int nStart, CDockRowInfo& info, const CPtrArray& arrBars) const;
    // Shares nAvailable among the row's resizable bars in proportion to their lengths; FALSE without one.
    BOOL DistributeRowSpace(int nStart, int nAvailable, const CPtrArray& arrBars);
    BOOL ResizeAllRows(int nAvailable);
    // Changes whenever bars are shown, hidden, added or moved between rows.
    int GetLayoutSignature() const;
    // Makes the next layout redistribute the rows, as after a change of bars.
    void ForgetLayoutSignature() { m_nLayoutSignature = 0; }
    // Makes room in its row for a bar just dropped there.
    void AdjustRowForBar(CControlBar* pBar);
    // The number of live bars other than pBar in the row holding the rectangle's midpoint (screen coordinates).
    int CountBarsInRowAt(CControlBar* pBar, LPCRECT lpRect) const;
    // Maximising gives every other visible resizable bar of the row 21 pixels; restoring brings their sizes back.
    void MaximizeBarInRow(CUISizeControlBar* pBar, BOOL bMaximize);
    // Docks pBar at a screen rectangle (its top-left and length), into a tab stack when dropped on the tab area.
    void DockControlBar(CControlBar* pBar, LPCRECT lpRect = nullptr);
    // The same for a plain framework dock bar (no tab strip) or a sizing one.
    static void DockBarInto(CDockBar* pDockBar, CControlBar* pBar, LPCRECT lpRect);
    // The main frame's dock bar under a screen point that pBar may dock in, or null.
    static CDockBar* FindDockBarAtPoint(int x, int y, CControlBar* pBar);
    CUISizeControlBar* FindOtherSizeBar(CControlBar* pExclude) const;
    CControlBar* FindOtherCoolToolBar(CControlBar* pExclude) const;
    int CountOtherSizeBars(CControlBar* pExclude) const;
    int CountBarsAtSamePlace(CControlBar* pBar) const;
    int GetTabHeight() const;
    void RepositionTabStrip();
    CDockBarTabCtrl* GetTabStrip() { return m_wndTabs.m_hWnd != nullptr ? &m_wndTabs : nullptr; }
    CCaptionSkin* GetCaptionSkin();
    BOOL HoldsSizeBar() const;

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;

    // Splitter records, painted last to first; rebuilt by every layout that moves windows.
    CDockSplitter* AddSplitter(const CRect& rect, BYTE nOrientation, int nIndex);
    void RemoveAllSplitters();
    CDockSplitter* SplitterAt(CPoint point) const;
    // Drags a splitter from a client point: the tracker runs its own loop; TRUE when the layout changed.
    BOOL TrackSplitter(CDockSplitter* pSplitter, CPoint point);

    CPtrArray m_arrSplitters;

    BOOL IsHorzDock() const { return (m_dwStyle & CBRS_ORIENT_HORZ) != 0; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnSizeParentSized(WPARAM wParam, LPARAM lParam);
    void SetSplitterCursor(CPoint point);
    // Along the dock bar / across it.
    int LengthOf(const CRect& rect) const { return IsHorzDock() ? rect.Width() : rect.Height(); }
    int ThicknessOf(const CRect& rect) const { return IsHorzDock() ? rect.Height() : rect.Width(); }
    CRect BarRect(CControlBar* pBar) const;
    // Sets a resizable bar's docked length or thickness on this side.
    void SetBarLength(CUISizeControlBar* pBar, int nLength) const;
    void SetBarThickness(CUISizeControlBar* pBar, int nThickness) const;
    int BarLength(CUISizeControlBar* pBar) const;
    int BarThickness(CUISizeControlBar* pBar) const;
    // A splitter drag's limits, measured from s where the tracked rectangle starts: between rows the row's bars
    // keep their fixed and minimum thickness; between bars of a row the resizable bars on each side give their
    // lengths, and the row's free end space. Each narrows limit and answers the start of the row the splitter sizes.
    int LimitRowSplitter(const CDockSplitter& splitter, int s, CRect& limit) const;
    int LimitBarSplitter(const CDockSplitter& splitter, int s, CRect& limit) const;
    // The drag's move by d pixels: the row's resizable bars take the new thickness, or the bars beside the
    // splitter share out the lengths.
    void MoveRowSplitter(int rowStart, int d);
    void MoveBarSplitter(const CDockSplitter& splitter, int rowStart, int d);

    // DockBarInto's steps: out of the tab strip it leaves and into pDock's when dropped on its tab area (true when
    // it became a tab there); the drop point of a client rectangle, past the menu bar's row and snapped to the
    // edges; the bar inserted and placed at a screen rectangle (with its floating thickness when it comes from
    // elsewhere), answering its position in the bar array.
    static bool MoveBetweenTabStrips(CDockBar* pDock, CControlBar* pBar, LPCRECT lpRect);
    static CPoint DropPoint(CDockBar* pDock, CControlBar* pBar, const CRect& rect);
    static int PlaceAtRect(CDockBar* pDock, CControlBar* pBar, const CRect& screenRect, bool takeFloatThickness);

    CDockSplitter* m_pTrackedSplitter = nullptr;
    HCURSOR m_hcurSplitWE = nullptr;
    HCURSOR m_hcurSplitNS = nullptr;
    int m_nLastWidth = 0;
    int m_nLastHeight = 0;
    int m_nLayoutSignature = 0;
    CPtrArray m_arrHiddenBars;
    CDockBarTabCtrl m_wndTabs;
    CCaptionSkinClassic* m_pPrivateSkin = nullptr;

    friend class CDockBarTabCtrl;
};

// Dispatches the WM_PAINT messages pending when called (a window that never validates gets one, not an endless
// series); FALSE when WM_QUIT is waiting, which stays queued for the loops outside.
BOOL DispatchPendingPaints();
