// The view painter: what a skin does to the non-client border of a skinned scroll view. The Classic painter leaves
// the platform's border as it is; the Office painters replace the sunken edge by a flat one-pixel frame.
#pragma once

#include "win/gdi.h"
#include "win/wintypes.h"

class CWnd;
class CSkinColorScheme;

class CViewSkin {
public:
    virtual ~CViewSkin() = default;
    // Paints the non-client border of pWnd.
    virtual void DrawBorder(CWnd* pWnd) = 0;
    // Changes the client rectangle the default non-client calculation proposed for pWnd.
    virtual void AdjustClientRect(LPRECT lpRect, CWnd* pWnd) = 0;
    virtual COLORREF GetBackgroundColor() = 0;
    virtual COLORREF GetBorderColor() = 0;
};

class CViewSkinClassic : public CViewSkin {
public:
    void DrawBorder(CWnd*) override { }
    void AdjustClientRect(LPRECT, CWnd*) override { }
    COLORREF GetBackgroundColor() override { return ::GetSysColor(COLOR_BTNFACE); }
    COLORREF GetBorderColor() override { return ::GetSysColor(COLOR_BTNSHADOW); }
};

// A flat frame in the scheme's border colour: the client area grows by one pixel on every side of the platform's
// two-pixel edge, and the one-pixel ring left is painted.
class CViewSkinXP : public CViewSkin {
public:
    explicit CViewSkinXP(CSkinColorScheme* pScheme) : m_pScheme(pScheme) { }
    void DrawBorder(CWnd* pWnd) override;
    void AdjustClientRect(LPRECT lpRect, CWnd* pWnd) override;
    COLORREF GetBackgroundColor() override { return ::GetSysColor(COLOR_BTNFACE); }
    COLORREF GetBorderColor() override { return ::GetSysColor(COLOR_BTNSHADOW); }

protected:
    CSkinColorScheme* m_pScheme;
};

class CViewSkin2003 : public CViewSkinXP {
public:
    using CViewSkinXP::CViewSkinXP;
    COLORREF GetBackgroundColor() override;
    COLORREF GetBorderColor() override;
};
