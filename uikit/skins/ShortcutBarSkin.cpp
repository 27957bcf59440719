/*
 * Supplies the default group colours, item frames and backgrounds of a shortcut bar and its lists
 * in three styles. Two styles fill backgrounds flat through one shared helper, which asks the
 * painter passed to it for the colour. The third spreads a gradient over the whole bar and works
 * out which part of it falls into the bitmap being painted. A custom colour from the caller takes
 * precedence over the style's own in all three.
 */
#include "afx/afx.h"

#include "uikit/skins/ShortcutBarSkin.h"

#include "afx/Dc.h"
#include "afx/GdiObject.h"
#include "uikit/shortcutbar/UISHBListCtrl.h"
#include "uikit/shortcutbar/UIShortcutBar.h"
#include "uikit/skins/Skins.h"
#include "win/sysparams.h"

namespace {

// Background of the rectangle for pWnd: a list paints an item into a bitmap of the item's size, so the rectangle
// moves to the origin first.
void FillPlain(CShortcutBarSkin* pSkin, CDC* pDC, const CRect& rect, CWnd* pWnd, BOOL bCustom, COLORREF crCustom)
{
    CRect target = rect;
    auto* pList = DYNAMIC_DOWNCAST(CUISHBListCtrl, pWnd);
    if (pList != nullptr)
        target.OffsetRect(-target.left, -target.top);
    // The bar is null when pWnd is neither a list nor a bar, or when the list has none, so
    // GetGroupBackgroundColor must accept null.
    CUIShortcutBar* pBar = pList != nullptr ? pList->GetBar() : DYNAMIC_DOWNCAST(CUIShortcutBar, pWnd);
    const COLORREF colour = bCustom ? crCustom : pSkin->GetGroupBackgroundColor(pBar);
    pDC->FillSolidRect(target, colour);
}

} // namespace

COLORREF CShortcutBarSkinClassic::GetGroupBackgroundColor(CUIShortcutBar*) { return ::GetSysColor(COLOR_BTNSHADOW); }
COLORREF CShortcutBarSkinClassic::GetGroupTextColor(CUIShortcutBar*) { return ::GetSysColor(COLOR_CAPTIONTEXT); }

// Pressed wins over hot, and with neither flag nothing is drawn. Swapping the two edge colours
// turns the raised hot frame into a sunken pressed one. A background of RGB(128, 128, 128) gives
// edges of 192 and 0 per channel.
void CShortcutBarSkinClassic::DrawItemFrame(CDC* pDC, const CRect& rect, BOOL bHot, BOOL bPressed,
    CUISHBListCtrl* pList)
{
    const COLORREF background = pList != nullptr ? pList->GetBkColor() : ::GetSysColor(COLOR_BTNSHADOW);
    const COLORREF light = CSkinXP::ShiftColor(background, 64, 64, 64);
    const COLORREF dark = CSkinXP::ShiftColor(background, -128, -128, -128);
    if (bPressed)
        pDC->Draw3dRect(rect, dark, light);
    else if (bHot)
        pDC->Draw3dRect(rect, light, dark);
}

void CShortcutBarSkinClassic::FillBackground(CDC* pDC, const CRect& rect, CWnd* pWnd, BOOL bCustom, COLORREF crCustom)
{
    FillPlain(this, pDC, rect, pWnd, bCustom, crCustom);
}

COLORREF CShortcutBarSkinXP::GetGroupBackgroundColor(CUIShortcutBar*) { return m_pScheme->GetToolbarBackgroundColor(); }
COLORREF CShortcutBarSkinXP::GetGroupTextColor(CUIShortcutBar*) { return ::GetSysColor(COLOR_WINDOWTEXT); }

void CShortcutBarSkinXP::DrawItemFrame(CDC* pDC, const CRect& rect, BOOL bHot, BOOL bPressed, CUISHBListCtrl*)
{
    // Hot and pressed together give the pressed colour, hot alone the hot colour. What remains is
    // the active item without the cursor on it, which gets the checked colour.
    COLORREF fill;
    if (bHot && bPressed)
        fill = m_pScheme->GetPressedItemColor();
    else if (bHot)
        fill = m_pScheme->GetHotItemColor();
    else
        fill = m_pScheme->GetCheckedItemColor();
    CSkinXP::FillFramed(pDC, rect, fill, m_pScheme->GetHotItemBorderColor());
}

void CShortcutBarSkinXP::FillBackground(CDC* pDC, const CRect& rect, CWnd* pWnd, BOOL bCustom, COLORREF crCustom)
{
    FillPlain(this, pDC, rect, pWnd, bCustom, crCustom);
}

// A list's items each paint their own part of one gradient spanning the bar, so items and bar show it unbroken.
void CShortcutBarSkin2003::FillBackground(CDC* pDC, const CRect& rect, CWnd* pWnd, BOOL bCustom, COLORREF crCustom)
{
    CRect target = rect;
    auto* pList = DYNAMIC_DOWNCAST(CUISHBListCtrl, pWnd);
    // The bar's position can only be asked for while its window exists; otherwise the item is
    // treated as a surface of its own, starting at the origin.
    if (pList != nullptr && pList->GetBar() != nullptr && pList->GetBar()->m_hWnd != nullptr) {
        CRect barWindow;
        CRect listWindow;
        CRect barClient;
        pList->GetBar()->GetWindowRect(&barWindow);
        pList->GetWindowRect(&listWindow);
        pList->GetBar()->GetClientRect(&barClient);
        // The bar's corner as seen from the item's bitmap. With the bar at x = 100, the list at
        // 105 and the item at 10 inside the list, left is -15: the gradient starts 15 pixels
        // before the bitmap, and the bitmap shows its slice from there.
        const int left = barWindow.left - listWindow.left - rect.left;
        const int top = barWindow.top - listWindow.top - rect.top;
        target.SetRect(left, top, left + barClient.Width(), top + barClient.Height());
    } else if (pList != nullptr) {
        target.OffsetRect(-target.left, -target.top);
    }
    if (bCustom) {
        pDC->FillSolidRect(target, crCustom);
        return;
    }
    // The scheme is the skin object itself, so the cast tells whether it can draw gradients. Any
    // other scheme gets a flat fill.
    auto* p2003 = dynamic_cast<CSkin2003*>(m_pScheme);
    if (p2003 == nullptr) {
        pDC->FillSolidRect(target, GetGroupBackgroundColor(DYNAMIC_DOWNCAST(CUIShortcutBar, pWnd)));
        return;
    }
    const COLORREF other = p2003->GetShortcutBarGradientColor();
    // Three equal corners make the light colour fade out from the top left alone.
    p2003->GradientFill4(pDC, target, p2003->GetMenuGradientLightColor(), other, other, other);
}
