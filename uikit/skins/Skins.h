// The three skins of the library. "Classic" paints with plain system colours; "Office XP" derives each colour from
// the system colours by fixed blends and shifts; "Office 2003" adds gradients and, under a visual style, colours
// of the theme.
#pragma once

#include "uikit/skins/Skin.h"
#include "uikit/skins/SkinColorScheme.h"
#include "win/gdi.h"
#include "win/uxtheme.h"

class CBitmap;
class CDC;
class CRect;

class CSkinClassic : public CSkin {
public:
    CSkinClassic();
};

class CSkinXP : public CSkinColorScheme, public virtual CSkin {
public:
    CSkinXP();

    // Channel arithmetic on the red, green and blue bytes; results are clamped to 0..255 and have a zero high byte.
    static COLORREF ShiftColor(COLORREF color, int dR, int dG, int dB);
    static COLORREF ScaleColor(COLORREF color, float fR, float fG, float fB);
    // w1·c1 + w2·c2 + w3·c3 per channel in single precision, truncated.
    static COLORREF BlendColors(COLORREF c1, COLORREF c2, COLORREF c3, float w1, float w2, float w3);
    static COLORREF InvertColor(COLORREF color);
    // Copies the bitmap to (x, y) of the target, leaving the target's pixels under crTransparent as they were.
    static void DrawMaskedGlyph(CBitmap* pBitmap, CDC* pDC, int x, int y, int cx, int cy, COLORREF crTransparent);
    // rect filled with crFill inside a one-pixel crBorder frame; the DC's pen and brush are back after.
    static void FillFramed(CDC* pDC, const CRect& rect, COLORREF crFill, COLORREF crBorder);

    COLORREF GetColor(Color color) override;
    // The painters' colours beyond the scheme's.
    COLORREF GetDarkFaceColor();
    COLORREF GetLightFaceColor();
    COLORREF GetButtonTextColor();
    COLORREF GetHighlightTextColor();
    COLORREF GetStatusPaneBorderColor();

    void DrawFrameButton(CDC* pDC, const RECT& rect, UINT nState, BOOL bTinted, BOOL bSecond, COLORREF crBackground,
        CWnd* pWnd) override;

protected:
    // For a derived skin that fills the painter slots with its own painters.
    struct NoPainters { };
    explicit CSkinXP(NoPainters) { }
    // The button's background when it has no hover fill or is tinted; "Office XP" has none of its own.
    virtual void DrawFrameButtonBackground(CDC* pDC, const CRect& button, COLORREF crBackground, CWnd* pWnd);
};

// The visual-style library, bound at run time: it may be missing.
class CVisualStyleHelper {
public:
    CVisualStyleHelper();
    virtual ~CVisualStyleHelper();
    CVisualStyleHelper(const CVisualStyleHelper&) = delete;
    CVisualStyleHelper& operator=(const CVisualStyleHelper&) = delete;

    // NULL when the library is missing or no visual style is in force.
    HTHEME OpenThemeData(HWND hWnd, const char* pszClassList);
    COLORREF GetThemeSysColor(HTHEME hTheme, int nColorId);
    void CloseThemeData(HTHEME hTheme);

private:
    HMODULE m_hUxTheme = nullptr;
};

class CSkin2003 : public CSkinXP {
public:
    CSkin2003();
    ~CSkin2003() override;

    COLORREF GetColor(Color color) override;
    void DrawFrameButton(CDC* pDC, const RECT& rect, UINT nState, BOOL bTinted, BOOL bSecond, COLORREF crBackground,
        CWnd* pWnd) override;

    COLORREF GetWindowColor();
    COLORREF GetBarGradientLightColor();
    COLORREF GetBarGradientDarkColor();
    COLORREF GetCaptionGradientDarkColor();
    COLORREF GetCaptionGradientLightColor();
    COLORREF GetMenuGradientLightColor();
    COLORREF GetMenuGutterDarkColor();
    COLORREF GetMenuGradientDarkColor();
    COLORREF GetShortcutBarGradientColor();
    COLORREF GetLightAccentColor();
    COLORREF GetDarkAccentColor();
    COLORREF GetStatusBarTopColor();
    COLORREF GetStatusBarMiddleColor();
    COLORREF GetStatusBarBottomColor();
    COLORREF GetHotGradientLightColor();
    COLORREF GetHotGradientDarkColor();
    COLORREF GetCheckedGradientLightColor();
    COLORREF GetCheckedGradientDarkColor();
    COLORREF GetPressedGradientDarkColor();
    COLORREF GetPressedGradientLightColor();
    COLORREF GetCaptionSeparatorColor();

    // A two-colour gradient over rect, top to bottom when bVertical, else left to right: the system's GradientFill
    // when it is there, else one-pixel bands.
    BOOL GradientFill(CDC* pDC, const CRect& rect, COLORREF crFrom, COLORREF crTo, BOOL bVertical);
    BOOL GradientFillBands(CDC* pDC, const CRect& rect, COLORREF crFrom, COLORREF crTo, BOOL bVertical);
    // Four corner colours: top-left, top-right, bottom-left, bottom-right.
    BOOL GradientFill4(CDC* pDC, const CRect& rect, COLORREF crTopLeft, COLORREF crTopRight, COLORREF crBottomLeft,
        COLORREF crBottomRight);
    void DrawGripDots(CDC* pDC, const CRect& rect, BOOL bHorizontal);

    bool HasGradientFill() const { return m_pfnGradientFill != nullptr; }

protected:
    void DrawFrameButtonBackground(CDC* pDC, const CRect& button, COLORREF crBackground, CWnd* pWnd) override;

private:
    // The theme's HIGHLIGHT and ACTIVECAPTION colours, read afresh; false without a visual style.
    bool Themed(COLORREF& th, COLORREF& tc);
    bool Themed(COLORREF& th)
    {
        COLORREF tc = 0;
        return Themed(th, tc);
    }
    // themed under a visual style, else plain; ThemedMix: the window colour and the theme's HIGHLIGHT mixed by the
    // weights.
    COLORREF ThemedOr(COLORREF themed, COLORREF plain);
    COLORREF ThemedMix(float ww, float wt, COLORREF plain);

    using GradientFillProc = BOOL (*)(HDC, PTRIVERTEX, ULONG, void*, ULONG, ULONG);
    CVisualStyleHelper m_visualStyle; // before the painters, which may ask for colours
    HMODULE m_hMsimg32 = nullptr;
    GradientFillProc m_pfnGradientFill = nullptr;
};
