// The colours an Office skin gives its painters. Every getter computes its colour from the system colours in force
// (and, for "Office 2003", the visual-style theme) at each call, so a colour change shows at the next paint.
#pragma once

#include "win/wintypes.h"

class CDC;
class CWnd;

class CSkinColorScheme {
public:
    virtual COLORREF GetHotItemColor() = 0;
    virtual COLORREF GetCheckedItemColor() = 0;
    virtual COLORREF GetPressedItemColor() = 0;
    virtual COLORREF GetHotItemBorderColor() = 0;
    virtual COLORREF GetMenuBackgroundColor() = 0;
    virtual COLORREF GetMenuBorderColor() = 0;
    virtual COLORREF GetToolbarBackgroundColor() = 0;
    virtual COLORREF GetFaceColor() = 0;
    virtual COLORREF GetInactiveTabTextColor() = 0;
    virtual COLORREF GetSeparatorColor() = 0;
    virtual COLORREF GetBorderColor() = 0;
    virtual COLORREF GetGripperColor() = 0;
    virtual COLORREF GetMiniFrameCaptionColor() = 0;
    virtual COLORREF GetMiniFrameCaptionTextColor() = 0;
    virtual COLORREF GetMiniFrameBorderColor() = 0;
    virtual COLORREF GetMiniFrameInnerBorderColor() = 0;
    virtual COLORREF GetDisabledTextColor() = 0;
    virtual COLORREF GetMenuDisabledTextColor() = 0;
    // A caption-style button (close, maximise, restore): rect in pWnd's window coordinates, nState the DFCS_ bits
    // of a caption button. Tinted draws the glyph in a colour derived from crBackground; bSecond inverts the glyph
    // while the cursor is outside the button.
    virtual void DrawFrameButton(CDC* pDC, const RECT& rect, UINT nState, BOOL bTinted, BOOL bSecond,
        COLORREF crBackground, CWnd* pWnd) = 0;

protected:
    ~CSkinColorScheme() = default; // never deleted through the interface: the skin owns itself
};
