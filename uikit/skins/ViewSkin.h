// The view painter: what a skin does to the non-client border of a skinned scroll view. The Classic painter leaves
// the platform's border as it is; the flat skins' painters come with their colour schemes.
#pragma once

#include "win/gdi.h"
#include "win/wintypes.h"

class CWnd;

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
