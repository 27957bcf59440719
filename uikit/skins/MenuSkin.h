// Menu painters: every pixel of a bitmap menu's items, the metrics its items are measured with, and (in the Office
// variants) the look of the pop-up menu windows themselves: a flat border, the image gutter and a soft shadow.
#pragma once

#include "afx/Dc.h"
#include "afx/Geometry.h"
#include "afx/String.h"
#include "win/window.h"

#include <map>

class CSkinColorScheme;
class CSkin2003;
class CUIBitmapMenu;
class CMenuPopupHookWnd;
class CUIBitmapMenuPopupWnd;
struct MenuCommandImage;

// Item-state bits the bitmap menu adds to the ODS_ bits for rarely used items.
constexpr UINT kMenuStateRarelyUsed = 0x1000;
constexpr UINT kMenuStateAboveShown = 0x2000; // the item above is not rarely used
constexpr UINT kMenuStateBelowShown = 0x4000; // the item below is not rarely used

// The margins a bitmap menu measures its items with.
struct MenuSkinMetrics {
    int nLeftMargin;      // before the image column
    int nGutterExtra;     // the gutter's width beyond the image column and the left margin
    int nImageTextGap;    // between the image column and the text
    int nTextShortcutGap; // counted only when the menu has shortcut texts
    int nRightMargin;     // after the shortcut text
    int nTextExtra;       // added to the text height
    int nImageExtra;      // added to the image height plus 2
    int nSeparatorHeight;
    int nMinImageWidth;   // the image column is never narrower
    int nReserved;
};

class CMenuSkin {
public:
    virtual ~CMenuSkin() = default;

    virtual void DrawBackground(CDC* pDC, UINT nState, const MenuCommandImage* pImage, const CRect& rcItem,
        const CRect& rcButton, CUIBitmapMenu* pMenu) = 0;
    virtual void DrawButton(CDC* pDC, UINT nState, const MenuCommandImage* pImage, const CRect& rcButton,
        CUIBitmapMenu* pMenu) = 0;
    // The item's image (a check-mark image only when checked): DrawDisabledImage or DrawEnabledImage.
    void DrawImage(CDC* pDC, UINT nState, const MenuCommandImage* pImage, const CRect& rcImage, CUIBitmapMenu* pMenu);
    virtual void DrawText(CDC* pDC, UINT nState, CString strText, const CRect& rcText, const CRect& rcShortcut,
        CUIBitmapMenu* pMenu) = 0;
    virtual void DrawSeparator(CDC* pDC, const CRect& rcItem, CUIBitmapMenu* pMenu) = 0;
    virtual void DrawCustomizeFrame(CDC* pDC, const CRect& rcItem, CUIBitmapMenu* pMenu) = 0;
    // The insertion bar before or after the item; a painter may draw its own.
    virtual void DrawInsertMark(CDC* pDC, const CRect& rcItem, BOOL bBefore, CUIBitmapMenu*)
    {
        DrawInsertBar(pDC, rcItem, bBefore);
    }
    virtual void DrawSubmenuItem(CDC* pDC, UINT nState, CString strText, const MenuCommandImage* pImage,
        const CRect& rcItem, const CRect& rcButton, const CRect& rcText, const CRect& rcShortcut,
        CUIBitmapMenu* pMenu) = 0;
    virtual void DrawExpandItem(CDC* pDC, const CRect& rcGlyph, UINT nState, CUIBitmapMenu* pMenu) = 0;
    virtual const MenuSkinMetrics* GetMetrics() = 0;
    // Every message of every pop-up menu window of the process; pfnPrevious is the class's former procedure, which
    // handles them all unless a painter takes some over.
    virtual LRESULT PopupWindowProc(WNDPROC pfnPrevious, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    virtual void AdjustExpandItemHeight(UINT* pHeight, CUIBitmapMenu* pMenu) = 0;
    // Button, image, text and shortcut rectangles of an item; without an image record the first two stay as given.
    virtual void CalcItemLayout(UINT nState, const MenuCommandImage* pImage, const CRect& rcItem, CRect* pButton,
        CRect* pImageRect, CRect* pText, CRect* pShortcut, CUIBitmapMenu* pMenu) = 0;
    // WM_PAINT of the window over the button a popup dropped from: the system's painting unless a painter joins
    // the two.
    virtual void OnHookWndPaint(CMenuPopupHookWnd* pWnd);
    // WM_NCPAINT of the library's own window showing a bitmap menu.
    virtual void OnPopupWndNcPaint(CUIBitmapMenuPopupWnd* pWnd);

protected:
    // A disabled item's image: embossed; an enabled one's as it is.
    virtual void DrawDisabledImage(CDC* pDC, HIMAGELIST list, int index, const CRect& rcImage);
    virtual void DrawEnabledImage(CDC* pDC, UINT nState, HIMAGELIST list, int index, const CRect& rcImage);
    // The layout every painter shares, with the button rectangle chosen by the painter.
    void CalcCommonLayout(const MenuCommandImage* pImage, const CRect& rcItem, CRect* pImageRect, CRect* pText,
        CRect* pShortcut, CUIBitmapMenu* pMenu);
    // The item text before its first tab in rcText and the shortcut after it right-aligned in rcShortcut.
    static void DrawTextColumns(CDC* pDC, const CString& strText, const CRect& rcText, const CRect& rcShortcut,
        UINT nDrawState);
    // A "Marlett" glyph centred in rect.
    static void DrawMarlett(CDC* pDC, const CRect& rect, LPCTSTR lpszGlyph, COLORREF color);
    static void DrawInsertBar(CDC* pDC, const CRect& rcItem, BOOL bBefore);
    // The image index for the state: the hot image of a selected item when there is one.
    static int ImageIndex(UINT nState, const MenuCommandImage* pImage);
};

class CMenuSkinClassic : public CMenuSkin {
public:
    void DrawBackground(CDC* pDC, UINT nState, const MenuCommandImage* pImage, const CRect& rcItem,
        const CRect& rcButton, CUIBitmapMenu* pMenu) override;
    void DrawButton(CDC* pDC, UINT nState, const MenuCommandImage* pImage, const CRect& rcButton,
        CUIBitmapMenu* pMenu) override;
    void DrawText(CDC* pDC, UINT nState, CString strText, const CRect& rcText, const CRect& rcShortcut,
        CUIBitmapMenu* pMenu) override;
    void DrawSeparator(CDC* pDC, const CRect& rcItem, CUIBitmapMenu* pMenu) override;
    void DrawCustomizeFrame(CDC* pDC, const CRect& rcItem, CUIBitmapMenu* pMenu) override;
    void DrawSubmenuItem(CDC* pDC, UINT nState, CString strText, const MenuCommandImage* pImage,
        const CRect& rcItem, const CRect& rcButton, const CRect& rcText, const CRect& rcShortcut,
        CUIBitmapMenu* pMenu) override;
    void DrawExpandItem(CDC* pDC, const CRect& rcGlyph, UINT nState, CUIBitmapMenu* pMenu) override;
    const MenuSkinMetrics* GetMetrics() override { return &m_metrics; }
    void AdjustExpandItemHeight(UINT*, CUIBitmapMenu*) override { }
    void CalcItemLayout(UINT nState, const MenuCommandImage* pImage, const CRect& rcItem, CRect* pButton,
        CRect* pImageRect, CRect* pText, CRect* pShortcut, CUIBitmapMenu* pMenu) override;

private:
    MenuSkinMetrics m_metrics { 2, 0, 8, 2, 3, 4, 3, 8, 0, 12 };
};

class CMenuSkinXP : public CMenuSkin {
public:
    explicit CMenuSkinXP(CSkinColorScheme* pScheme) : m_pScheme(pScheme) { }

    void DrawBackground(CDC* pDC, UINT nState, const MenuCommandImage* pImage, const CRect& rcItem,
        const CRect& rcButton, CUIBitmapMenu* pMenu) override;
    void DrawButton(CDC* pDC, UINT nState, const MenuCommandImage* pImage, const CRect& rcButton,
        CUIBitmapMenu* pMenu) override;
    void DrawText(CDC* pDC, UINT nState, CString strText, const CRect& rcText, const CRect& rcShortcut,
        CUIBitmapMenu* pMenu) override;
    void DrawSeparator(CDC* pDC, const CRect& rcItem, CUIBitmapMenu* pMenu) override;
    void DrawCustomizeFrame(CDC* pDC, const CRect& rcItem, CUIBitmapMenu* pMenu) override;
    void DrawSubmenuItem(CDC* pDC, UINT nState, CString strText, const MenuCommandImage* pImage,
        const CRect& rcItem, const CRect& rcButton, const CRect& rcText, const CRect& rcShortcut,
        CUIBitmapMenu* pMenu) override;
    void DrawExpandItem(CDC* pDC, const CRect& rcGlyph, UINT nState, CUIBitmapMenu* pMenu) override;
    const MenuSkinMetrics* GetMetrics() override { return &m_metrics; }
    LRESULT PopupWindowProc(WNDPROC pfnPrevious, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    void AdjustExpandItemHeight(UINT* pHeight, CUIBitmapMenu*) override { *pHeight = *pHeight / 2 + 1; }
    void CalcItemLayout(UINT nState, const MenuCommandImage* pImage, const CRect& rcItem, CRect* pButton,
        CRect* pImageRect, CRect* pText, CRect* pShortcut, CUIBitmapMenu* pMenu) override;

    virtual void FillGutter(CDC* pDC, const CRect& rect);
    virtual void DrawButtonJoint(CDC* pDC, const CRect& rect);
    virtual void FillShadowJoint(HDC hDC, const CRect& rect);
    void OnHookWndPaint(CMenuPopupHookWnd* pWnd) override;
    void OnPopupWndNcPaint(CUIBitmapMenuPopupWnd* pWnd) override;

protected:
    // Disabled: a shadow-coloured silhouette; selected and not checked: lifted over its shadow.
    void DrawDisabledImage(CDC* pDC, HIMAGELIST list, int index, const CRect& rcImage) override;
    void DrawEnabledImage(CDC* pDC, UINT nState, HIMAGELIST list, int index, const CRect& rcImage) override;
    // The button under the hook window (2003 only) and its outline, open toward the popup.
    virtual void PaintHookButton(CDC*, CMenuPopupHookWnd*) { }
    virtual COLORREF HookOutlineColor();

    // The gutter's right edge in popup coordinates: image column, gutter extra and left margin.
    int GutterRight(CUIBitmapMenu* pMenu) const;
    void PaintNonClient(HWND hWnd, HDC hDC, CUIBitmapMenu* pMenu, const CRect& rcWindow, BOOL bPrint);

    CSkinColorScheme* m_pScheme;
    MenuSkinMetrics m_metrics { 3, 5, 15, 12, 6, 10, 4, 3, 16, 16 };
    // Where each pop-up window is about to go (WM_WINDOWPOSCHANGING), until its next frame paint or print.
    std::map<HWND, CPoint> m_popupPositions;
};

class CMenuSkin2003 : public CMenuSkinXP {
public:
    explicit CMenuSkin2003(CSkin2003* pSkin);

    void DrawBackground(CDC* pDC, UINT nState, const MenuCommandImage* pImage, const CRect& rcItem,
        const CRect& rcButton, CUIBitmapMenu* pMenu) override;
    void DrawSeparator(CDC* pDC, const CRect& rcItem, CUIBitmapMenu* pMenu) override;
    void FillGutter(CDC* pDC, const CRect& rect) override;
    void DrawButtonJoint(CDC* pDC, const CRect& rect) override;
    void FillShadowJoint(HDC, const CRect&) override { }

protected:
    void DrawEnabledImage(CDC* pDC, UINT nState, HIMAGELIST list, int index, const CRect& rcImage) override;
    void PaintHookButton(CDC* pDC, CMenuPopupHookWnd* pWnd) override;
    COLORREF HookOutlineColor() override;

private:
    void FillGutterGradient(CDC* pDC, const CRect& rcItem, BOOL bRarelyUsed, CUIBitmapMenu* pMenu);

    CSkin2003* m_pSkin;
};

// An 8 x 8 brush whose two colours alternate pixel by pixel; null when the bitmap cannot be made.
HBRUSH CreateDitherBrush(COLORREF crFirst, COLORREF crSecond);
