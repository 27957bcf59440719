/*
 * Builds the visual styles and holds the colour arithmetic and drawing helpers their painters
 * share. Each skin fills the painter slots in its constructor and the base destructor deletes
 * them. The two Office skins pass themselves to their painters as the colour scheme, so a painter
 * calls back into GetColor while drawing. The 2003 skin derives from the XP one: it asks for the
 * visual style at each colour query and falls back to system-colour blends without one. Theme and
 * gradient functions are looked up in system libraries at run time, with a substitute where a
 * function is not found.
 */
#include "afx/afx.h"

#include "uikit/skins/Skins.h"

#include "afx/Dc.h"
#include "afx/GdiObject.h"
#include "afx/Wnd.h"
#include "uikit/docking/UISizeControlBar.h"
#include "uikit/menus/UIMenuBar.h"
#include "afx/FrameWnd.h"
#include "uikit/skins/CaptionSkin.h"
#include "uikit/skins/MenuSkin.h"
#include "uikit/skins/MiniFrameSkin.h"
#include "uikit/skins/ShortcutBarSkin.h"
#include "uikit/skins/StatusBarSkin.h"
#include "uikit/skins/TabSkin.h"
#include "uikit/skins/ToolBarSkin.h"
#include "uikit/skins/ViewSkin.h"
#include "win/input.h"
#include "win/resources.h"
#include "win/sysparams.h"

#include <algorithm>
#include <string>

namespace {

COLORREF Sys(int index) { return ::GetSysColor(index); }

// Brings a shifted channel back into a byte: 300 becomes 255 and -20 becomes 0, where a bare cast
// would wrap around.
BYTE Clamp(int v) { return static_cast<BYTE>(std::clamp(v, 0, 255)); }

// Truncated toward zero, capped at 255 (weights and channels are never negative here).
BYTE Cap(float v) { return static_cast<BYTE>(std::min(static_cast<int>(v), 255)); }

} // namespace

CSkin::CSkin()
{
    // The bucket count has to be set while the map is still empty.
    m_properties.InitHashTable(17);
}

// Only the slots whose painter classes exist are ever filled; the others stay null.
CSkin::~CSkin()
{
    // The derived skin is already destroyed here, yet the Office painters still hold it as their
    // scheme. A painter's destructor must therefore not ask for a colour.
    delete m_pTabSkin;
    delete m_pShortcutBarSkin;
    delete m_pToolbarSkin;
    delete m_pSecondToolbarSkin;
    delete m_pCaptionSkin;
    delete m_pMiniFrameSkin;
    delete m_pStatusBarSkin;
    delete m_pViewSkin;
    delete m_pMenuSkin;
}

CSkinClassic::CSkinClassic()
{
    m_strName = "Classic";
    m_pTabSkin = new CTabSkinClassic;
    m_pShortcutBarSkin = new CShortcutBarSkinClassic;
    m_pToolbarSkin = new CToolBarSkinClassic;
    m_pSecondToolbarSkin = new CToolBarSkinClassic;
    m_pCaptionSkin = new CCaptionSkinClassic;
    m_pMiniFrameSkin = new CMiniFrameSkinClassic;
    m_pStatusBarSkin = new CStatusBarSkinClassic;
    m_pViewSkin = new CViewSkinClassic;
    m_pMenuSkin = new CMenuSkinClassic;
}

// The painters receive this while the skin is still being constructed, so their constructors may
// store the pointer but should not rely on a derived skin's colours.
CSkinXP::CSkinXP()
{
    m_strName = "Office XP";
    m_pTabSkin = new CTabSkinXP(this);
    m_pShortcutBarSkin = new CShortcutBarSkinXP(this);
    m_pToolbarSkin = new CToolBarSkinXP(this);
    m_pSecondToolbarSkin = new CToolBarSkinXP(this);
    m_pCaptionSkin = new CCaptionSkinXP(this);
    m_pMiniFrameSkin = new CMiniFrameSkinXP(this);
    m_pStatusBarSkin = new CStatusBarSkinXP(this);
    m_pViewSkin = new CViewSkinXP(this);
    m_pMenuSkin = new CMenuSkinXP(this);
}

// Adds a signed amount to each channel and clamps. RGB(200, 100, 20) shifted by 64 gives RGB(255,
// 164, 84); shifted by -128 it gives RGB(72, 0, 0). Clamping at either end changes the hue.
COLORREF CSkinXP::ShiftColor(COLORREF color, int dR, int dG, int dB)
{
    return RGB(Clamp(GetRValue(color) + dR), Clamp(GetGValue(color) + dG), Clamp(GetBValue(color) + dB));
}

// Factors above 1 brighten until a channel reaches 255: at 1.2, a channel of 192 becomes 230 and
// one of 240 is capped at 255.
COLORREF CSkinXP::ScaleColor(COLORREF color, float fR, float fG, float fB)
{
    return RGB(Cap(GetRValue(color) * fR), Cap(GetGValue(color) * fG), Cap(GetBValue(color) * fB));
}

// Weighted sum per channel. The weights need not add up to 1: callers blend with black (0) to
// darken, and give an unused third colour the weight 0. Channels of 255 and 51 at 0.7 and 0.3 give
// 178.5 + 15.3, truncated to 193.
COLORREF CSkinXP::BlendColors(COLORREF c1, COLORREF c2, COLORREF c3, float w1, float w2, float w3)
{
    auto channel = [&](BYTE (*get)(COLORREF)) {
        const float v = w1 * static_cast<float>(get(c1)) + w2 * static_cast<float>(get(c2))
            + w3 * static_cast<float>(get(c3));
        return Cap(std::max(v, 0.0f));
    };
    return RGB(channel([](COLORREF c) { return GetRValue(c); }), channel([](COLORREF c) { return GetGValue(c); }),
        channel([](COLORREF c) { return GetBValue(c); }));
}

COLORREF CSkinXP::InvertColor(COLORREF color)
{
    return RGB(255 - GetRValue(color), 255 - GetGValue(color), 255 - GetBValue(color));
}

// Copies a bitmap while leaving out the pixels of one colour. The bitmap must not be selected into
// another DC, as GDI allows it in one at a time. Null pointers and empty sizes draw nothing.
void CSkinXP::DrawMaskedGlyph(CBitmap* pBitmap, CDC* pDC, int x, int y, int cx, int cy, COLORREF crTransparent)
{
    if (pBitmap == nullptr || pDC == nullptr || cx <= 0 || cy <= 0)
        return;
    CDC source;
    source.CreateCompatibleDC(pDC);
    CBitmap* pOldSource = source.SelectObject(pBitmap);
    CDC maskDC;
    maskDC.CreateCompatibleDC(pDC);
    CBitmap mask;
    mask.CreateBitmap(cx, cy, 1, 1, nullptr);
    CBitmap* pOldMask = maskDC.SelectObject(&mask);
    // Converting to monochrome turns pixels equal to the source's background colour into 1 and the
    // others into 0, so the mask is 1 exactly where the glyph is transparent.
    source.SetBkColor(crTransparent);
    maskDC.BitBlt(0, 0, cx, cy, &source, 0, 0, SRCCOPY);
    // Going from monochrome back to colour, 1 bits take the background colour and 0 bits the text
    // colour. White and black make the mask work as all ones and all zeros in the AND below.
    const COLORREF oldBk = pDC->SetBkColor(RGB(255, 255, 255));
    const COLORREF oldText = pDC->SetTextColor(RGB(0, 0, 0));
    // XOR, AND, XOR: where the mask is white the two XORs cancel and the destination survives;
    // where it is black the AND clears the pixel and the last XOR writes the source into it.
    pDC->BitBlt(x, y, cx, cy, &source, 0, 0, SRCINVERT);
    pDC->BitBlt(x, y, cx, cy, &maskDC, 0, 0, SRCAND);
    pDC->BitBlt(x, y, cx, cy, &source, 0, 0, SRCINVERT);
    pDC->SetBkColor(oldBk);
    pDC->SetTextColor(oldText);
    // Both bitmaps leave their DCs before the local objects are destroyed, and the caller's bitmap
    // becomes free for another DC.
    maskDC.SelectObject(pOldMask);
    source.SelectObject(pOldSource);
}

void CSkinXP::FillFramed(CDC* pDC, const CRect& rect, COLORREF crFill, COLORREF crBorder)
{
    CBrush brush(crFill);
    CPen pen(PS_SOLID, 1, crBorder);
    CBrush* pOldBrush = pDC->SelectObject(&brush);
    CPen* pOldPen = pDC->SelectObject(&pen);
    // Draws the one-pixel outline inside rect, because Rectangle leaves out the right and bottom
    // coordinates, and fills the interior with the brush.
    pDC->Rectangle(&rect);
    pDC->SelectObject(pOldPen);
    pDC->SelectObject(pOldBrush);
}

COLORREF CSkinXP::GetColor(Color color)
{
    switch (color) {
    case Color::HotItem:
        // A white window and a highlight of RGB(49, 106, 197) give RGB(193, 210, 237).
        return BlendColors(Sys(COLOR_WINDOW), Sys(COLOR_HIGHLIGHT), 0, 0.7f, 0.3f, 0);
    case Color::CheckedItem:
        return BlendColors(Sys(COLOR_BTNFACE), Sys(COLOR_WINDOW), Sys(COLOR_HIGHLIGHT), 0.42f, 0.48f, 0.1f);
    case Color::PressedItem:
        return BlendColors(Sys(COLOR_WINDOW), Sys(COLOR_HIGHLIGHT), 0, 0.5f, 0.5f, 0);
    case Color::HotItemBorder:
        return Sys(COLOR_HIGHLIGHT);
    case Color::MenuBackground:
        return BlendColors(Sys(COLOR_WINDOW), Sys(COLOR_BTNFACE), 0, 0.86f, 0.14f, 0);
    case Color::MenuBorder:
        return Sys(COLOR_BTNSHADOW);
    case Color::ToolbarBackground:
        return BlendColors(Sys(COLOR_WINDOW), Sys(COLOR_BTNFACE), 0, 0.16f, 0.84f, 0);
    case Color::Face:
        return Sys(COLOR_BTNFACE);
    case Color::InactiveTabText:
        return ShiftColor(Sys(COLOR_GRAYTEXT), -8, -12, -22);
    case Color::Separator:
        return ShiftColor(Sys(COLOR_BTNSHADOW), 38, 38, 38);
    case Color::Border:
        return Sys(COLOR_BTNSHADOW);
    case Color::Gripper:
        return ShiftColor(Sys(COLOR_BTNSHADOW), 32, 32, 32);
    case Color::MiniFrameCaption:
        return Sys(COLOR_BTNSHADOW);
    case Color::MiniFrameCaptionText:
        return Sys(COLOR_CAPTIONTEXT);
    case Color::MiniFrameBorder:
        return ShiftColor(Sys(COLOR_BTNSHADOW), -9, -9, -9);
    case Color::MiniFrameInnerBorder:
        return GetColor(Color::ToolbarBackground);
    case Color::DisabledText:
        return Sys(COLOR_GRAYTEXT);
    case Color::MenuDisabledText:
        return GetColor(Color::Separator);
    }
    // Reached just for a value outside the enumeration; the result is black.
    return 0;
}

COLORREF CSkinXP::GetDarkFaceColor() { return ShiftColor(Sys(COLOR_BTNFACE), -8, -8, -8); }
COLORREF CSkinXP::GetLightFaceColor() { return ScaleColor(Sys(COLOR_BTNFACE), 1.2f, 1.2f, 1.2f); }
COLORREF CSkinXP::GetButtonTextColor() { return Sys(COLOR_BTNTEXT); }
COLORREF CSkinXP::GetHighlightTextColor() { return Sys(COLOR_HIGHLIGHTTEXT); }
COLORREF CSkinXP::GetStatusPaneBorderColor() { return ShiftColor(Sys(COLOR_BTNFACE), 17, 12, 16); }

// A hook for DrawFrameButton, which has already filled the face with the flat background. Doing
// nothing keeps that fill.
void CSkinXP::DrawFrameButtonBackground(CDC*, const CRect&, COLORREF, CWnd*) { }

// Composes the button off screen, first the face, then the system's caption glyph without its
// background, and copies the result to pDC in one step. Hot and pressed are worked out from the
// cursor at the time of the call, so the caller has to repaint when the mouse moves.
void CSkinXP::DrawFrameButton(CDC* pDC, const RECT& rect, UINT nState, BOOL bTinted, BOOL bSecond,
    COLORREF crBackground, CWnd* pWnd)
{
    const CRect button(rect);
    if (pDC == nullptr || pWnd == nullptr || button.IsRectEmpty())
        return;
    COLORREF glyphColour = 0;
    if (bTinted) {
        // On a background of 128 per channel the glyph becomes 192 with bSecond and 32 without.
        // The flag is then cleared, as it has done its work here and must not also invert the
        // glyph below.
        glyphColour = bSecond ? ShiftColor(crBackground, 64, 64, 64) : ShiftColor(crBackground, -96, -96, -96);
        bSecond = FALSE;
    }
    CPoint cursor;
    ::GetCursorPos(&cursor);
    CRect window;
    pWnd->GetWindowRect(&window);
    // Screen to window coordinates, to match the button rectangle.
    cursor.Offset(-window.left, -window.top);
    const bool captured = CWnd::GetCapture() != nullptr;
    const bool inside = button.PtInRect(cursor) != FALSE;
    // Capture held by any window of this thread counts as a held button, provided the cursor is
    // inside.
    const bool pressed = captured && inside;
    const int cx = button.Width();
    const int cy = button.Height();

    CDC face;
    face.CreateCompatibleDC(pDC);
    CBitmap faceBitmap;
    faceBitmap.CreateCompatibleBitmap(pDC, cx, cy);
    CBitmap* pOldFace = face.SelectObject(&faceBitmap);
    const CRect local(0, 0, cx, cy);
    // A tinted button keeps its plain background under the cursor too.
    if (!inside || bTinted) {
        face.FillSolidRect(&local, crBackground);
        DrawFrameButtonBackground(&face, button, crBackground, pWnd);
    } else {
        CSkinColorScheme* pScheme = this;
        FillFramed(&face, local, pressed ? pScheme->GetPressedItemColor() : pScheme->GetHotItemColor(),
            pScheme->GetHotItemBorderColor());
    }

    // The glyph alone: the frame control drawn 2 pixels larger on every side than the bitmap that takes it.
    const int gx = std::max(cx - 4, 1);
    // A 16-pixel button gets a 12-pixel glyph, placed 2 pixels in. The lower limit of 1 keeps the
    // bitmap from having no size when the button is under 5 pixels.
    const int gy = std::max(cy - 4, 1);
    CDC glyph;
    glyph.CreateCompatibleDC(pDC);
    CBitmap glyphBitmap;
    glyphBitmap.CreateCompatibleBitmap(pDC, gx, gy);
    CBitmap* pOldGlyph = glyph.SelectObject(&glyphBitmap);
    CRect frame(-2, -2, gx + 2, gy + 2);
    glyph.DrawFrameControl(&frame, DFC_CAPTION, nState | DFCS_FLAT);
    // The control's face is painted in this colour, so it marks what is not glyph.
    COLORREF transparent = Sys(COLOR_BTNFACE);
    if (pressed || (bSecond && !inside)) {
        // A new DC has a white brush, so PATINVERT flips all colour bits. The transparent colour
        // has to be inverted with them, or the mask would no longer find the background.
        glyph.PatBlt(0, 0, gx, gy, PATINVERT);
        transparent = InvertColor(transparent);
    }
    // Frees the bitmap so that DrawMaskedGlyph can select it into its own DC.
    glyph.SelectObject(pOldGlyph);
    DrawMaskedGlyph(&glyphBitmap, &face, 2, 2, gx, gy, transparent);

    if (!bTinted) {
        pDC->BitBlt(button.left, button.top, cx, cy, &face, 0, 0, SRCCOPY);
    } else {
        CDC tint;
        tint.CreateCompatibleDC(pDC);
        CBitmap tintBitmap;
        tintBitmap.CreateCompatibleBitmap(pDC, cx, cy);
        CBitmap* pOldTint = tint.SelectObject(&tintBitmap);
        // The surface starts out entirely in the glyph colour, and the finished face goes over it
        // with black as the transparent colour. Black glyph pixels thus show the tint, as would
        // any other black pixel of the face.
        tint.FillSolidRect(&local, glyphColour);
        face.SelectObject(pOldFace);
        // Marks the old bitmap as already put back, so the end of the method does not select it
        // again.
        pOldFace = nullptr;
        DrawMaskedGlyph(&faceBitmap, &tint, 0, 0, cx, cy, RGB(0, 0, 0));
        pDC->BitBlt(button.left, button.top, cx, cy, &tint, 0, 0, SRCCOPY);
        tint.SelectObject(pOldTint);
    }
    if (pOldFace != nullptr)
        face.SelectObject(pOldFace);
}

// The library is loaded at run time and may be absent. The handle is then null, and the methods
// below answer with no theme or with the plain system colour.
CVisualStyleHelper::CVisualStyleHelper()
    : m_hUxTheme(::LoadLibraryA("UxTheme.dll"))
{
}

CVisualStyleHelper::~CVisualStyleHelper()
{
    if (m_hUxTheme != nullptr)
        ::FreeLibrary(m_hUxTheme);
}

// Null means no theme: the library or function is missing, or the system has none for this class.
// A handle that is returned must go to CloseThemeData.
HTHEME CVisualStyleHelper::OpenThemeData(HWND hWnd, const char* pszClassList)
{
    if (m_hUxTheme == nullptr || pszClassList == nullptr)
        return nullptr;
    using Proc = HTHEME (*)(HWND, const wchar_t*);
    const auto proc = reinterpret_cast<Proc>(::GetProcAddress(m_hUxTheme, "OpenThemeData"));
    if (proc == nullptr)
        return nullptr;
    const std::string narrow(pszClassList);
    const std::wstring wide(narrow.begin(), narrow.end()); // class names are ASCII
    return proc(hWnd, wide.c_str());
}

COLORREF CVisualStyleHelper::GetThemeSysColor(HTHEME hTheme, int nColorId)
{
    using Proc = COLORREF (*)(HTHEME, int);
    const auto proc = m_hUxTheme != nullptr ? reinterpret_cast<Proc>(::GetProcAddress(m_hUxTheme, "GetThemeSysColor"))
                                            : nullptr;
    // Without the theme function the ordinary system colour of the same index is used.
    return proc != nullptr ? proc(hTheme, nColorId) : ::GetSysColor(nColorId);
}

void CVisualStyleHelper::CloseThemeData(HTHEME hTheme)
{
    using Proc = HRESULT (*)(HTHEME);
    const auto proc = m_hUxTheme != nullptr ? reinterpret_cast<Proc>(::GetProcAddress(m_hUxTheme, "CloseThemeData"))
                                            : nullptr;
    if (proc != nullptr && hTheme != nullptr)
        proc(hTheme);
}

// The slots are assigned without deleting earlier contents, so the base constructor chosen here
// has to leave them empty. The gradient function is looked up after the painters are made, so
// their constructors cannot count on it.
CSkin2003::CSkin2003()
    : CSkinXP(NoPainters {})
{
    m_strName = "Office 2003";
    m_pTabSkin = new CTabSkin2003(this);
    m_pShortcutBarSkin = new CShortcutBarSkin2003(this);
    m_pToolbarSkin = new CToolBarSkin2003(this);
    m_pSecondToolbarSkin = new CToolBarSkin2003(this);
    m_pCaptionSkin = new CCaptionSkin2003(this);
    m_pMiniFrameSkin = new CMiniFrameSkinXP(this);
    m_pStatusBarSkin = new CStatusBarSkin2003(this);
    m_pViewSkin = new CViewSkin2003(this);
    m_pMenuSkin = new CMenuSkin2003(this);
    m_hMsimg32 = ::LoadLibraryA("Msimg32.dll");
    if (m_hMsimg32 != nullptr)
        m_pfnGradientFill = reinterpret_cast<GradientFillProc>(::GetProcAddress(m_hMsimg32, "GradientFill"));
}

// The base destructor deletes the painters after this has run, when the gradient function is no
// longer loaded, so no painter may draw while being destroyed.
CSkin2003::~CSkin2003()
{
    if (m_hMsimg32 != nullptr)
        ::FreeLibrary(m_hMsimg32);
}

// Each query opens the theme afresh, so it sees the style in force now, and closes it again.
bool CSkin2003::Themed(COLORREF& th, COLORREF& tc)
{
    // No window is needed: the handle merely shows whether a visual style is active and gives
    // access to its colours.
    const HTHEME theme = m_visualStyle.OpenThemeData(nullptr, "button");
    // th and tc stay unset on this path, so callers may read them only after a true result.
    if (theme == nullptr)
        return false;
    th = m_visualStyle.GetThemeSysColor(theme, COLOR_HIGHLIGHT);
    tc = m_visualStyle.GetThemeSysColor(theme, COLOR_ACTIVECAPTION);
    m_visualStyle.CloseThemeData(theme);
    return true;
}

namespace {

// Window colour at the first weight, the other colour at the second; the third colour slot is
// unused.
COLORREF Mix(float ww, float wt, COLORREF th) { return CSkinXP::BlendColors(Sys(COLOR_WINDOW), th, 0, ww, wt, 0); }
COLORREF MixFace(float ww, float wf) { return CSkinXP::BlendColors(Sys(COLOR_WINDOW), Sys(COLOR_BTNFACE), 0, ww, wf, 0); }

// A gradient's corner: the point and its colour in the 16-bit channels GradientFill takes.
TRIVERTEX Vertex(LONG x, LONG y, COLORREF c)
{
    // A channel of 255 becomes 65025, which still fits into 16 bits. The trailing 0 is the alpha
    // value.
    return TRIVERTEX { x, y, static_cast<COLOR16>(GetRValue(c) * 255), static_cast<COLOR16>(GetGValue(c) * 255),
        static_cast<COLOR16>(GetBValue(c) * 255), 0 };
}

} // namespace

// Both colours are computed before the call, so the plain one is worked out even when the themed
// one is returned.
COLORREF CSkin2003::ThemedOr(COLORREF themed, COLORREF plain)
{
    COLORREF th;
    return Themed(th) ? themed : plain;
}

// Blends the window colour with the theme's highlight at the given weights, or returns plain when
// no theme is active.
COLORREF CSkin2003::ThemedMix(float ww, float wt, COLORREF plain)
{
    COLORREF th;
    return Themed(th) ? Mix(ww, wt, th) : plain;
}

// With a theme, item colours are fixed values and most others derive from the theme's highlight or
// active caption. Without one, many cases fall back to the XP palette, called by its qualified
// name so that the query does not come back here.
COLORREF CSkin2003::GetColor(Color color)
{
    switch (color) {
    case Color::HotItem:
        return ThemedOr(RGB(255, 238, 194), CSkinXP::GetColor(Color::HotItem));
    case Color::CheckedItem:
        return ThemedOr(RGB(255, 192, 111), CSkinXP::GetColor(Color::CheckedItem));
    case Color::PressedItem:
        return ThemedOr(RGB(254, 128, 62), CSkinXP::GetColor(Color::PressedItem));
    case Color::HotItemBorder: {
        COLORREF th;
        COLORREF tc;
        // Darkens the theme's caption colour towards blue: RGB(0, 84, 227) becomes RGB(0, 0, 128).
        return Themed(th, tc) ? ShiftColor(tc, 0, -84, -99) : Sys(COLOR_HIGHLIGHT);
    }
    case Color::MenuBackground:
        return ThemedOr(RGB(246, 246, 246), MixFace(0.86f, 0.14f));
    case Color::MenuBorder: {
        COLORREF th;
        COLORREF tc;
        // Mixing with black keeps 55 percent of each channel: 227 becomes 124.
        return Themed(th, tc) ? BlendColors(tc, 0, 0, 0.55f, 0.45f, 0) : Sys(COLOR_BTNSHADOW);
    }
    case Color::ToolbarBackground:
        return MixFace(0.16f, 0.84f);
    case Color::Face:
        return ThemedMix(0.7f, 0.3f, Sys(COLOR_BTNFACE));
    case Color::InactiveTabText:
        return Sys(COLOR_BTNTEXT);
    case Color::Separator:
        return ThemedMix(0.2f, 0.8f, CSkinXP::GetColor(Color::Separator));
    case Color::Border: {
        COLORREF th;
        // Without a theme the border uses the XP separator, which is up to 38 per channel lighter
        // than the XP border.
        return Themed(th) ? BlendColors(th, 0, 0, 0.5f, 0.5f, 0) : CSkinXP::GetColor(Color::Separator);
    }
    case Color::Gripper: {
        COLORREF th;
        return Themed(th) ? BlendColors(th, 0, 0, 0.7f, 0.3f, 0) : CSkinXP::GetColor(Color::Gripper);
    }
    case Color::MiniFrameCaption: {
        COLORREF th;
        return Themed(th) ? th : Sys(COLOR_BTNSHADOW);
    }
    case Color::MiniFrameCaptionText:
        return Sys(COLOR_CAPTIONTEXT);
    case Color::MiniFrameBorder: {
        COLORREF th;
        return Themed(th) ? th : CSkinXP::GetColor(Color::MiniFrameBorder);
    }
    case Color::MiniFrameInnerBorder:
        return GetColor(Color::Face);
    case Color::DisabledText:
        return ThemedOr(RGB(141, 141, 141), Sys(COLOR_GRAYTEXT));
    case Color::MenuDisabledText: {
        COLORREF th;
        return Themed(th) ? RGB(141, 141, 141) : GetColor(Color::Separator);
    }
    }
    return 0;
}

COLORREF CSkin2003::GetWindowColor() { return Sys(COLOR_WINDOW); }
// With a theme, a white window and a highlight of RGB(49, 106, 197) give RGB(244, 247, 252),
// nearly white.
COLORREF CSkin2003::GetBarGradientLightColor() { return ThemedMix(0.95f, 0.05f, MixFace(0.78f, 0.22f)); }
COLORREF CSkin2003::GetBarGradientDarkColor() { return ThemedMix(0.2f, 0.8f, MixFace(0.04f, 0.96f)); }
COLORREF CSkin2003::GetCaptionGradientDarkColor() { return ThemedMix(0.5f, 0.5f, Sys(COLOR_BTNFACE)); }
COLORREF CSkin2003::GetCaptionGradientLightColor() { return ThemedMix(0.7f, 0.3f, MixFace(0.8f, 0.2f)); }
COLORREF CSkin2003::GetMenuGradientLightColor() { return ThemedMix(0.95f, 0.05f, MixFace(0.86f, 0.14f)); }
COLORREF CSkin2003::GetMenuGutterDarkColor() { return ThemedMix(0.2f, 0.8f, MixFace(0.08f, 0.92f)); }
COLORREF CSkin2003::GetMenuGradientDarkColor() { return ThemedMix(0.2f, 0.8f, MixFace(0.58f, 0.42f)); }
COLORREF CSkin2003::GetShortcutBarGradientColor()
{
    COLORREF th;
    return Themed(th) ? Mix(0.5f, 0.5f, th) : GetColor(Color::ToolbarBackground);
}
COLORREF CSkin2003::GetLightAccentColor() { return ThemedMix(0.95f, 0.05f, MixFace(0.73f, 0.27f)); }
COLORREF CSkin2003::GetDarkAccentColor() { return ThemedMix(0.2f, 0.8f, Sys(COLOR_BTNFACE)); }
COLORREF CSkin2003::GetStatusBarTopColor()
{
    COLORREF th;
    // The third colour is black, so its weight of 0.4 only darkens: 255 and 106 at 0.3 each give
    // 108.
    return Themed(th) ? BlendColors(Sys(COLOR_WINDOW), th, 0, 0.3f, 0.3f, 0.4f) : Sys(COLOR_BTNSHADOW);
}
COLORREF CSkin2003::GetStatusBarMiddleColor() { return ThemedMix(0.6f, 0.4f, MixFace(0.5f, 0.5f)); }
COLORREF CSkin2003::GetStatusBarBottomColor() { return ThemedMix(0.3f, 0.7f, MixFace(0.2f, 0.8f)); }
// In the hot, checked and pressed pairs that follow, both ends fall back to the same XP colour, so
// without a theme these gradients turn into flat fills.
COLORREF CSkin2003::GetHotGradientLightColor()
{
    return ThemedOr(RGB(255, 244, 204), CSkinXP::GetColor(Color::HotItem));
}
COLORREF CSkin2003::GetHotGradientDarkColor()
{
    return ThemedOr(RGB(255, 208, 145), CSkinXP::GetColor(Color::HotItem));
}
COLORREF CSkin2003::GetCheckedGradientLightColor()
{
    return ThemedOr(RGB(255, 213, 140), CSkinXP::GetColor(Color::CheckedItem));
}
COLORREF CSkin2003::GetCheckedGradientDarkColor()
{
    return ThemedOr(RGB(255, 173, 85), CSkinXP::GetColor(Color::CheckedItem));
}
COLORREF CSkin2003::GetPressedGradientDarkColor()
{
    return ThemedOr(RGB(254, 145, 78), CSkinXP::GetColor(Color::PressedItem));
}
COLORREF CSkin2003::GetPressedGradientLightColor()
{
    return ThemedOr(RGB(255, 211, 142), CSkinXP::GetColor(Color::PressedItem));
}
COLORREF CSkin2003::GetCaptionSeparatorColor() { return ThemedMix(0.5f, 0.5f, CSkinXP::GetColor(Color::Separator)); }

// Uses the system's gradient function when it was found, else draws the bands line by line. The
// result is the system function's own or TRUE.
BOOL CSkin2003::GradientFill(CDC* pDC, const CRect& rect, COLORREF crFrom, COLORREF crTo, BOOL bVertical)
{
    if (m_pfnGradientFill == nullptr)
        return GradientFillBands(pDC, rect, crFrom, crTo, bVertical);
    // Two opposite corners define the rectangle, and the mode decides whether the colour changes
    // from left to right or from top to bottom.
    TRIVERTEX vertices[2] = { Vertex(rect.left, rect.top, crFrom), Vertex(rect.right, rect.bottom, crTo) };
    GRADIENT_RECT mesh { 0, 1 };
    return m_pfnGradientFill(pDC->m_hDC, vertices, 2, &mesh, 1, bVertical ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H);
}

// Draws one line per pixel along the gradient's direction. An empty or inverted rectangle gives n
// of 0 or less, so the loop and its division by n are skipped.
BOOL CSkin2003::GradientFillBands(CDC* pDC, const CRect& rect, COLORREF crFrom, COLORREF crTo, BOOL bVertical)
{
    const int n = bVertical ? rect.Height() : rect.Width();
    for (int i = 0; i < n; ++i) {
        // Starts exactly at the first colour and stops one step short of the second: from 0 to 200
        // over 4 lines gives 0, 50, 100 and 150.
        auto channel = [&](int from, int to) { return static_cast<BYTE>(from + (to - from) * i / n); };
        const COLORREF colour = RGB(channel(GetRValue(crFrom), GetRValue(crTo)),
            channel(GetGValue(crFrom), GetGValue(crTo)), channel(GetBValue(crFrom), GetBValue(crTo)));
        CPen pen(PS_SOLID, 1, colour);
        CPen* pOld = pDC->SelectObject(&pen);
        if (bVertical) {
            pDC->MoveTo(rect.left, rect.top + i);
            pDC->LineTo(rect.right, rect.top + i);
        } else {
            pDC->MoveTo(rect.left + i, rect.top);
            pDC->LineTo(rect.left + i, rect.bottom);
        }
        pDC->SelectObject(pOld);
    }
    return TRUE;
}

BOOL CSkin2003::GradientFill4(CDC* pDC, const CRect& rect, COLORREF crTopLeft, COLORREF crTopRight,
    COLORREF crBottomLeft, COLORREF crBottomRight)
{
    if (m_pfnGradientFill == nullptr) {
        // Bands can follow one direction only, so the shorter side is taken and two of the four
        // corners are used: top left to top right in a narrow rectangle, otherwise top left to
        // bottom left.
        if (rect.Width() < rect.Height())
            return GradientFillBands(pDC, rect, crTopLeft, crTopRight, FALSE);
        return GradientFillBands(pDC, rect, crTopLeft, crBottomLeft, TRUE);
    }
    // Two triangles share the diagonal from top right to bottom left; those two corners are listed
    // twice so that each triangle has its own three vertices.
    TRIVERTEX vertices[6] = { Vertex(rect.left, rect.top, crTopLeft), Vertex(rect.right, rect.top, crTopRight),
        Vertex(rect.left, rect.bottom, crBottomLeft), Vertex(rect.right, rect.top, crTopRight),
        Vertex(rect.left, rect.bottom, crBottomLeft), Vertex(rect.right, rect.bottom, crBottomRight) };
    GRADIENT_TRIANGLE mesh[2] = { { 0, 1, 2 }, { 3, 4, 5 } };
    return m_pfnGradientFill(pDC->m_hDC, vertices, 6, mesh, 2, GRADIENT_FILL_TRIANGLE);
}

// Draws a group of two dark lines with light ones shifted by a pixel, repeated every 4 pixels. The
// loops include the far edge, so the last group can reach 2 pixels beyond rect: from 0 to 8,
// groups start at 0, 4 and 8.
void CSkin2003::DrawGripDots(CDC* pDC, const CRect& rect, BOOL bHorizontal)
{
    CPen dark(PS_SOLID, 1, static_cast<CSkinColorScheme*>(this)->GetGripperColor());
    CPen light(PS_SOLID, 1, GetWindowColor());
    // This first selection serves to obtain the caller's pen, which is restored at the end before
    // the two local pens are destroyed.
    CPen* pOld = pDC->SelectObject(&dark);
    auto line = [&](CPen& pen, int x1, int y1, int x2, int y2) {
        pDC->SelectObject(&pen);
        pDC->MoveTo(x1, y1);
        pDC->LineTo(x2, y2);
    };
    if (bHorizontal) {
        for (int y = rect.top; y <= rect.bottom; y += 4) {
            line(dark, rect.left, y, rect.right, y);
            line(dark, rect.left, y + 1, rect.right, y + 1);
            line(light, rect.left + 1, y + 2, rect.right + 1, y + 1);
            line(light, rect.left + 1, y + 2, rect.right + 1, y + 2);
        }
    } else {
        for (int x = rect.left; x <= rect.right; x += 4) {
            line(dark, x, rect.top, x, rect.bottom);
            line(dark, x + 1, rect.top, x + 1, rect.bottom);
            line(light, x + 2, rect.top + 1, x + 1, rect.bottom + 1);
            line(light, x + 2, rect.top + 1, x + 2, rect.bottom + 1);
        }
    }
    pDC->SelectObject(pOld);
}

void CSkin2003::DrawFrameButton(CDC* pDC, const RECT& rect, UINT nState, BOOL bTinted, BOOL bSecond,
    COLORREF crBackground, CWnd* pWnd)
{
    // The inherited drawing calls the virtual background hook, which is how the gradient below
    // gets under the glyph.
    CSkinXP::DrawFrameButton(pDC, rect, nState, bTinted, bSecond, crBackground, pWnd);
}

// The 2003 backgrounds continue the gradient of the caption the button sits on: a docking bar's caption strip here;
// the menu bar's caption band. For every other window nothing is drawn.
void CSkin2003::DrawFrameButtonBackground(CDC* pDC, const CRect& button, COLORREF, CWnd* pWnd)
{
    if (auto* pMenuBar = dynamic_cast<CUIMenuBar*>(pWnd)) {
        // The menu bar's caption band continued under the button (button in the bar's window coordinates).
        CFrameWnd* pFrame = pMenuBar->GetParentFrame();
        if (pDC == nullptr || pFrame == nullptr)
            return;
        CRect frame, bar;
        pFrame->GetWindowRect(&frame);
        pMenuBar->GetWindowRect(&bar);
        // At least the screen's width, so the gradient keeps its length while the frame is resized
        // below that.
        const int width = std::max(::GetSystemMetrics(SM_CXSCREEN), frame.Width());
        // The DC's origin is the button's corner. With the frame at 100, the bar at 104 and the
        // button 300 into the bar, the band starts at -304 and the button shows the matching
        // slice.
        const int left = frame.left - (bar.left + button.left);
        const CRect band(left, 0, left + width, button.Height());
        const CRect half(band.left, band.top, band.left + band.Width() / 2, band.bottom);
        const CRect rest(half.right, band.top, band.right, band.bottom);
        // The colour changes over the left half of the band and stays at the light end from there
        // on.
        GradientFill(pDC, half, GetCaptionGradientDarkColor(), GetCaptionGradientLightColor(), FALSE);
        pDC->FillSolidRect(&rest, GetCaptionGradientLightColor());
        return;
    }
    auto* pBar = dynamic_cast<CUISizeControlBar*>(pWnd);
    if (pDC == nullptr || pBar == nullptr)
        return;
    CRect window;
    pBar->GetWindowRect(&window);
    // Now holds the window's corner relative to the client origin, for example -3 with a 3-pixel
    // border.
    pBar->ScreenToClient(&window);
    CRect caption(pBar->m_rectCaption);
    // From client to window coordinates, then to the button's bitmap: with that border, a caption
    // at 0 and a button at 80 give 0 + 3 - 80 = -77.
    caption.OffsetRect(-window.left - button.left, -window.top - button.top);
    const BOOL horizontal = (pBar->GetBarStyle() & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0;
    // Bars aligned to the top or bottom run the gradient from left to right, others from top to
    // bottom.
    GradientFill(pDC, caption, GetLightAccentColor(), GetDarkAccentColor(), !horizontal);
}
