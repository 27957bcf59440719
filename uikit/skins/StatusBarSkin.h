// The status-bar painter: how a skin paints the colour status bar. Under "Classic" the platform paints the bar and
// the painter adds the pane bitmaps; the Office painters draw everything themselves.
#pragma once

#include "win/wintypes.h"

class CDC;
class CRect;
class CWnd;
class CUIStatusBar;
class CSkinColorScheme;

class CStatusBarSkin {
public:
    virtual ~CStatusBarSkin() = default;
    // The whole bar, on WM_PAINT.
    virtual void DrawStatusBar(CUIStatusBar* pBar) = 0;
    // Background, pane texts and indicators.
    virtual void DrawPanes(CDC* pDC, CUIStatusBar* pBar) = 0;
    virtual void DrawPaneBorders(CDC* pDC, CUIStatusBar* pBar) = 0;
    // The size grip, when the bar's frame can be sized.
    virtual void DrawGripper(CDC* pDC, CWnd* pBar) = 0;
};

class CStatusBarSkinClassic : public CStatusBarSkin {
public:
    void DrawStatusBar(CUIStatusBar* pBar) override;
    void DrawPanes(CDC*, CUIStatusBar*) override { }
    void DrawPaneBorders(CDC*, CUIStatusBar*) override { }
    void DrawGripper(CDC*, CWnd*) override { }
};

class CStatusBarSkinXP : public CStatusBarSkin {
public:
    explicit CStatusBarSkinXP(CSkinColorScheme* pScheme) : m_pScheme(pScheme) { }
    void DrawStatusBar(CUIStatusBar* pBar) override;
    void DrawPanes(CDC* pDC, CUIStatusBar* pBar) override;
    void DrawPaneBorders(CDC* pDC, CUIStatusBar* pBar) override;
    void DrawGripper(CDC* pDC, CWnd* pBar) override;

protected:
    // The pane's rectangle; the last pane ends after its text instead of at the bar's end.
    static CRect PaneRect(CUIStatusBar* pBar, int nIndex);
    // CAP, NUM and SCRL: dark while their key is toggled on.
    void DrawIndicator(CDC* pDC, CUIStatusBar* pBar, int nIndex, const CRect& rect, BOOL bOn);
    // Fills the client rectangle; the texts and indicators follow.
    virtual void DrawBackground(CDC* pDC, const CRect& rect);
    // The square at the right end where the grip goes; empty when the frame cannot be sized from here.
    static bool GripSquare(CWnd* pBar, CRect& square);

    CSkinColorScheme* m_pScheme;
};

class CStatusBarSkin2003 : public CStatusBarSkinXP {
public:
    using CStatusBarSkinXP::CStatusBarSkinXP;
    void DrawPanes(CDC* pDC, CUIStatusBar* pBar) override;
    void DrawPaneBorders(CDC* pDC, CUIStatusBar* pBar) override;
    void DrawGripper(CDC* pDC, CWnd* pBar) override;

protected:
    void DrawBackground(CDC* pDC, const CRect& rect) override;
};
