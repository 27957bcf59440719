// The colours an Office skin gives its painters. Every getter computes its colour from the system colours in force
// (and, for "Office 2003", the visual-style theme) at each call, so a colour change shows at the next paint.
#pragma once

#include "win/wintypes.h"

class CDC;
class CWnd;

class CSkinColorScheme {
public:
    // The colours every scheme gives, one entry point: a skin's palette is one switch.
    enum class Color {
        HotItem,
        CheckedItem,
        PressedItem,
        HotItemBorder,
        MenuBackground,
        MenuBorder,
        ToolbarBackground,
        Face,
        InactiveTabText,
        Separator,
        Border,
        Gripper,
        MiniFrameCaption,
        MiniFrameCaptionText,
        MiniFrameBorder,
        MiniFrameInnerBorder,
        DisabledText,
        MenuDisabledText,
    };
    virtual COLORREF GetColor(Color color) = 0;

    COLORREF GetHotItemColor() { return GetColor(Color::HotItem); }
    COLORREF GetCheckedItemColor() { return GetColor(Color::CheckedItem); }
    COLORREF GetPressedItemColor() { return GetColor(Color::PressedItem); }
    COLORREF GetHotItemBorderColor() { return GetColor(Color::HotItemBorder); }
    COLORREF GetMenuBackgroundColor() { return GetColor(Color::MenuBackground); }
    COLORREF GetMenuBorderColor() { return GetColor(Color::MenuBorder); }
    COLORREF GetToolbarBackgroundColor() { return GetColor(Color::ToolbarBackground); }
    COLORREF GetFaceColor() { return GetColor(Color::Face); }
    COLORREF GetInactiveTabTextColor() { return GetColor(Color::InactiveTabText); }
    COLORREF GetSeparatorColor() { return GetColor(Color::Separator); }
    COLORREF GetBorderColor() { return GetColor(Color::Border); }
    COLORREF GetGripperColor() { return GetColor(Color::Gripper); }
    COLORREF GetMiniFrameCaptionColor() { return GetColor(Color::MiniFrameCaption); }
    COLORREF GetMiniFrameCaptionTextColor() { return GetColor(Color::MiniFrameCaptionText); }
    COLORREF GetMiniFrameBorderColor() { return GetColor(Color::MiniFrameBorder); }
    COLORREF GetMiniFrameInnerBorderColor() { return GetColor(Color::MiniFrameInnerBorder); }
    COLORREF GetDisabledTextColor() { return GetColor(Color::DisabledText); }
    COLORREF GetMenuDisabledTextColor() { return GetColor(Color::MenuDisabledText); }
    // A caption-style button (close, maximise, restore): rect in pWnd's window coordinates, nState the DFCS_ bits
    // of a caption button. Tinted draws the glyph in a colour derived from crBackground; bSecond inverts the glyph
    // while the cursor is outside the button.
    virtual void DrawFrameButton(CDC* pDC, const RECT& rect, UINT nState, BOOL bTinted, BOOL bSecond,
        COLORREF crBackground, CWnd* pWnd) = 0;

protected:
    ~CSkinColorScheme() = default; // never deleted through the interface: the skin owns itself
};
