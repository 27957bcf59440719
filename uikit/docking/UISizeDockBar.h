// The docking library's dock bar: a CDockBar that knows resizable bars and paints, through the current skin's
// caption painter, the splitters between them and its backgrounds. Layout, splitter tracking, tabs and docking at a
// point come with the rest of the docking library.
#pragma once

#include "afx/DockBar.h"

class CCaptionSkin;
class CCaptionSkinClassic;
class CUISizeControlBar;

// A splitter between rows or between neighbouring resizable bars.
struct CDockSplitter {
    CRect m_rect;            // dock-bar client coordinates
    BYTE m_nOrientation = 1; // 1 a vertical line moving left and right, 2 a horizontal one moving up and down
    int m_nIndex = 0;        // the bar-array position it follows
};

class CUISizeDockBar : public CDockBar {
    DECLARE_DYNAMIC(CUISizeDockBar)
public:
    CUISizeDockBar();
    ~CUISizeDockBar() override;

    // Slot 1 of the bar array (on a floating frame's dock bar: the bar it holds), or null.
    CControlBar* GetSecondBar() const;
    // The number of live bars other than pBar in the row that holds pBar.
    int CountBarsInRowAt(CControlBar* pBar, LPCRECT lpRect) const;
    CCaptionSkin* GetCaptionSkin();
    // Owned splitter records, painted last to first.
    CDockSplitter* AddSplitter(const CRect& rect, BYTE nOrientation, int nIndex);
    void RemoveAllSplitters();
    // TRUE when a resizable bar is docked here.
    BOOL HoldsSizeBar() const;

    CPtrArray m_arrSplitters;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CCaptionSkinClassic* m_pPrivateSkin = nullptr;
};
