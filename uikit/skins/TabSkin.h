// The tab painter: how a skin draws a skinned tab control and the spin control that scrolls its tabs. "Classic"
// leaves both to the platform; the Office painters draw the whole control flat and double-buffered, and the arrows
// as two flat buttons with small triangles.
#pragma once

#include "afx/GdiObject.h"
#include "win/wintypes.h"

class CDC;
class CRect;
class CSkinColorScheme;
class CWnd;
class CTabCtrl;
class CSpinButtonCtrl;
struct DRAWITEMSTRUCT;

class CTabSkin {
public:
    virtual ~CTabSkin() = default;
    // The control's whole client area, inside its WM_PAINT.
    virtual void DrawTabCtrl(CTabCtrl* pTabCtrl) = 0;
    // The spin control's whole client area, inside its WM_PAINT.
    virtual void DrawSpinCtrl(CSpinButtonCtrl* pSpinCtrl) = 0;
    virtual void DrawBorder(CDC* pDC, const CRect& rect, CWnd* pWnd) = 0;
    virtual void OnNcPaint(CWnd* pWnd) = 0;
    // Moves the sides of lpRect outward by nAmount where the page lies close to the client edge.
    virtual void AdjustItemRect(LPRECT lpRect, int nAmount, CTabCtrl* pTabCtrl) = 0;
};

class CTabSkinClassic : public CTabSkin {
public:
    void DrawTabCtrl(CTabCtrl* pTabCtrl) override;
    void DrawSpinCtrl(CSpinButtonCtrl* pSpinCtrl) override;
    void DrawBorder(CDC* pDC, const CRect& rect, CWnd* pWnd) override;
    void OnNcPaint(CWnd* pWnd) override;
    void AdjustItemRect(LPRECT, int, CTabCtrl*) override { }
};

class CTabSkinXP : public CTabSkin {
public:
    // Makes its pens, brush and tab font now: the font is the menu font of this moment.
    explicit CTabSkinXP(CSkinColorScheme* pScheme);
    ~CTabSkinXP() override;

    void DrawTabCtrl(CTabCtrl* pTabCtrl) override;
    void DrawSpinCtrl(CSpinButtonCtrl* pSpinCtrl) override;
    void DrawBorder(CDC* pDC, const CRect& rect, CWnd* pWnd) override;
    void OnNcPaint(CWnd* pWnd) override;
    void AdjustItemRect(LPRECT lpRect, int nAmount, CTabCtrl* pTabCtrl) override;

    // One tab, described as the control's owner would be told: itemState 1 for the selected tab.
    virtual void DrawItem(DRAWITEMSTRUCT* pDIS, CTabCtrl* pTabCtrl);
    virtual void FillBackground(CDC* pDC, const CRect& rect, CWnd* pWnd);
    virtual void DrawItemBorder(DRAWITEMSTRUCT* pDIS, CTabCtrl* pTabCtrl);

    CFont& GetTabFont() { return m_font; }

protected:
    // The strip between the client edge and the page on the tab side.
    virtual void FillTabStrip(CDC* pDC, const CRect& strip, BOOL bBottom);
    // The spin's buffer before the buttons are drawn.
    virtual void FillSpinBackground(CDC* pDC, CSpinButtonCtrl* pSpinCtrl, const CRect& client);
    // The tab's fill and the colour of its text.
    virtual void FillItem(CDC* pDC, const CRect& rect, BOOL bSelected, BOOL bBottom);
    // The separator at the right of an unselected tab.
    virtual void DrawSeparator(CDC* pDC, const CRect& rect);

    CSkinColorScheme* m_pScheme;
    CPen m_borderPen;
    CFont m_font;
    CBrush m_arrowBrush;
    CPen m_arrowPen;
};

class CTabSkin2003 : public CTabSkinXP {
public:
    using CTabSkinXP::CTabSkinXP;
    void FillBackground(CDC* pDC, const CRect& rect, CWnd* pWnd) override;

protected:
    void FillTabStrip(CDC* pDC, const CRect& strip, BOOL bBottom) override;
    void FillSpinBackground(CDC* pDC, CSpinButtonCtrl* pSpinCtrl, const CRect& client) override;
    void FillItem(CDC* pDC, const CRect& rect, BOOL bSelected, BOOL bBottom) override;
    void DrawSeparator(CDC* pDC, const CRect& rect) override;
};
