// A tool bar that docks, floats and resizes like the other resizable bars: its client area holds a tool-bar control
// whose buttons wrap into as many rows as the bar's size allows. A press on a separator or on empty space drags the
// bar; the tips and status prompts are the two parts of each command's string.
#pragma once

#include "afx/ToolBarCtrl.h"
#include "uikit/docking/UISizeControlBar.h"

// The tool-bar control of a size tool bar: a press on no button goes to the bar, which starts its drag.
class CSizeToolBarCtrl : public CToolBarCtrl {
    DECLARE_DYNAMIC(CSizeToolBarCtrl)
public:
    // The button under a client point; -1 for a separator or empty space.
    int HitTestButton(int x, int y) const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CUISizeToolBar : public CUISizeControlBar {
    DECLARE_DYNAMIC(CUISizeToolBar)
public:
    enum { kControlId = 99 };

    // pButtonIds: the buttons offered while customising (the control is customisable with it); not copied.
    explicit CUISizeToolBar(DWORD dwSizeBarStyle = 0, const UINT* pButtonIds = nullptr, int nButtonCount = 0);

    // The buttons of a tool-bar resource and the images of the bitmap of the same id; FALSE when the resource is
    // missing or damaged (a missing bitmap leaves the buttons without images).
    BOOL LoadToolBar(UINT nIDResource);
    CSizeToolBarCtrl& GetToolBarCtrl() { return m_wndToolBar; }
    // The control's size with its buttons wrapped into a width (its height follows).
    CSize CalcWrappedSize(int nWidth);
    // Floating or docked at the top or bottom, the height follows the buttons wrapped into the width.
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The tips, the customisation queries; FALSE for other notifications.
    BOOL OnBarNotify(LPARAM lParam, LRESULT* pResult);
    void OnSizeOrDockChanged(int cx, int cy, BOOL bFloating, int nChanges) override;
    void FitControl();

    CSizeToolBarCtrl m_wndToolBar;
    const UINT* m_pButtonIds;
    int m_nButtonCount;
};
