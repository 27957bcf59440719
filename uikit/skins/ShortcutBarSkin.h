// The shortcut-bar painter: the default group colours of a shortcut bar and the backgrounds and hot or pressed
// item frames of the bar and of its group lists.
#pragma once

#include "win/wintypes.h"

class CDC;
class CRect;
class CSkinColorScheme;
class CUISHBListCtrl;
class CUIShortcutBar;
class CWnd;

class CShortcutBarSkin {
public:
    virtual ~CShortcutBarSkin() = default;
    // For a group whose appearance sets no colour of its own.
    virtual COLORREF GetGroupBackgroundColor(CUIShortcutBar* pBar) = 0;
    virtual COLORREF GetGroupTextColor(CUIShortcutBar* pBar) = 0;
    // The frame of the hot or the active item (callers set at least one of the flags).
    virtual void DrawItemFrame(CDC* pDC, const CRect& rect, BOOL bHot, BOOL bPressed, CUISHBListCtrl* pList) = 0;
    // pWnd is the bar or a list; for a list, rect is the item's rectangle in client coordinates and pDC paints into
    // a bitmap of the item's size.
    virtual void FillBackground(CDC* pDC, const CRect& rect, CWnd* pWnd, BOOL bCustom, COLORREF crCustom) = 0;
    virtual void EmptyHook1(void*) { }
    virtual void EmptyHook2(void*) { }
};

class CShortcutBarSkinClassic : public CShortcutBarSkin {
public:
    COLORREF GetGroupBackgroundColor(CUIShortcutBar* pBar) override;
    COLORREF GetGroupTextColor(CUIShortcutBar* pBar) override;
    void DrawItemFrame(CDC* pDC, const CRect& rect, BOOL bHot, BOOL bPressed, CUISHBListCtrl* pList) override;
    void FillBackground(CDC* pDC, const CRect& rect, CWnd* pWnd, BOOL bCustom, COLORREF crCustom) override;
};

class CShortcutBarSkinXP : public CShortcutBarSkin {
public:
    explicit CShortcutBarSkinXP(CSkinColorScheme* pScheme) : m_pScheme(pScheme) { }
    COLORREF GetGroupBackgroundColor(CUIShortcutBar* pBar) override;
    COLORREF GetGroupTextColor(CUIShortcutBar* pBar) override;
    void DrawItemFrame(CDC* pDC, const CRect& rect, BOOL bHot, BOOL bPressed, CUISHBListCtrl* pList) override;
    void FillBackground(CDC* pDC, const CRect& rect, CWnd* pWnd, BOOL bCustom, COLORREF crCustom) override;

protected:
    CSkinColorScheme* m_pScheme;
};

class CShortcutBarSkin2003 : public CShortcutBarSkinXP {
public:
    using CShortcutBarSkinXP::CShortcutBarSkinXP;
    void FillBackground(CDC* pDC, const CRect& rect, CWnd* pWnd, BOOL bCustom, COLORREF crCustom) override;
};
