/*
 * Paints the items of popup menus in three looks: Classic from system colours, Office XP from a
 * colour scheme, and Office 2003, which builds on XP and swaps the flat gutter for gradients.
 * CalcItemLayout first splits an item's rectangle into button, image, label and shortcut; the
 * drawing methods then fill those rectangles according to the ODS_ bits and the menu's own state
 * flags. Column positions come from the widths the CUIBitmapMenu reports plus the skin's metrics,
 * so those must be known before layout and painting. The background covers the whole row, so it
 * has to be drawn before the button, image and text.
 */
#include "uikit/skins/MenuSkin.h"

#include "afx/GdiObject.h"
#include "uikit/menus/BitmapMenu.h"
#include "uikit/skins/Skins.h"
#include "win/drawstate.h"
#include "win/sysparams.h"

#include <algorithm>
#include <cstring>

namespace {

// A null image counts as no check mark, so callers may ask before testing the pointer themselves.
bool IsCheckMark(const MenuCommandImage* pImage) { return pImage != nullptr && pImage->nCheckMark != 0; }

// Keeps the DC's selected objects, colours and mode as they were.
struct SavedDC {
    explicit SavedDC(CDC* pDC) : dc(pDC), saved(pDC->SaveDC()) { }
    // Restores to the exact level SaveDC returned, which also drops any saves made in between and
    // not yet undone.
    ~SavedDC() { dc->RestoreDC(saved); }
    CDC* dc;
    int saved;
};

// An image of a list drawn through DrawState as an icon (disabled or in one colour).
void DrawIconState(CDC* pDC, HIMAGELIST list, int index, const CRect& rect, HBRUSH brush, UINT nDrawState)
{
    // ImageList_GetIcon creates a new icon that belongs to this function, hence the DestroyIcon
    // after drawing. The brush matters only with DSS_MONO; the DSS_DISABLED caller passes null.
    HICON icon = ImageList_GetIcon(list, index, ILD_NORMAL);
    ::DrawState(pDC->m_hDC, brush, nullptr, reinterpret_cast<LPARAM>(icon), 0, rect.left, rect.top, rect.Width(),
        rect.Height(), DST_ICON | nDrawState);
    ::DestroyIcon(icon);
}

// Fills with a checkerboard of the menu and button highlight colours. If the brush can't be made,
// the area keeps whatever was there.
void FillDither(CDC* pDC, const CRect& rect)
{
    HBRUSH brush = CreateDitherBrush(::GetSysColor(COLOR_MENU), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    if (brush == nullptr)
        return;
    ::FillRect(pDC->m_hDC, &rect, brush);
    ::DeleteObject(brush);
}

} // namespace

// Builds an 8 by 8 one-bit bitmap whose pixels alternate between the two colours and turns it into
// a pattern brush. The caller owns the brush and must delete it; null means the bitmap or the
// brush could not be created.
HBRUSH CreateDitherBrush(COLORREF crFirst, COLORREF crSecond)
{
    // BITMAPINFO has room for one palette entry only, while a one-bit bitmap needs two, so the
    // header and both colours are laid out together here.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colors[2];
    } info {};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = 8;
    info.header.biHeight = 8;
    info.header.biPlanes = 1;
    info.header.biBitCount = 1;
    info.header.biCompression = BI_RGB;
    // RGBQUAD is ordered blue, green, red, the reverse of a COLORREF, so the channels are picked
    // out one by one.
    info.colors[0] = RGBQUAD { GetBValue(crFirst), GetGValue(crFirst), GetRValue(crFirst), 0 };
    info.colors[1] = RGBQUAD { GetBValue(crSecond), GetGValue(crSecond), GetRValue(crSecond), 0 };
    void* bits = nullptr;
    HBITMAP bitmap =
        ::CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr || bits == nullptr)
        return nullptr;
    // Eight pixels fill one byte, but DIB rows are padded to four, hence row * 4. 0xAA is 10101010
    // and 0x55 is 01010101, so neighbouring rows are shifted by one pixel and form the
    // checkerboard.
    for (int row = 0; row < 8; ++row) // rows are four bytes apart
        static_cast<BYTE*>(bits)[row * 4] = row % 2 == 0 ? 0xAA : 0x55;
    // The brush keeps its own copy of the pattern, so the bitmap can be deleted at once.
    HBRUSH brush = ::CreatePatternBrush(bitmap);
    ::DeleteObject(bitmap);
    return brush;
}

// ---- what every painter shares ----

void CMenuSkin::DrawImage(CDC* pDC, UINT nState, const MenuCommandImage* pImage, const CRect& rcImage, CUIBitmapMenu*)
{
    // A check mark image is shown only while the item is checked; other images are shown in either
    // state.
    if (pImage == nullptr || pImage->pImageList == nullptr || (IsCheckMark(pImage) && !(nState & ODS_CHECKED)))
        return;
    const HIMAGELIST list = pImage->pImageList->m_hImageList;
    const int index = ImageIndex(nState, pImage);
    // Disabled is tested after the index is chosen, so a selected disabled item takes its hot
    // image but is still drawn as disabled. The two helpers are the points where the looks differ.
    if (nState & (ODS_DISABLED | ODS_GRAYED))
        DrawDisabledImage(pDC, list, index, rcImage);
    else
        DrawEnabledImage(pDC, nState, list, index, rcImage);
}

void CMenuSkin::DrawDisabledImage(CDC* pDC, HIMAGELIST list, int index, const CRect& rcImage)
{
    DrawIconState(pDC, list, index, rcImage, nullptr, DSS_DISABLED);
}

void CMenuSkin::DrawEnabledImage(CDC* pDC, UINT, HIMAGELIST list, int index, const CRect& rcImage)
{
    ImageList_Draw(list, index, pDC->m_hDC, rcImage.left, rcImage.top, ILD_TRANSPARENT);
}

int CMenuSkin::ImageIndex(UINT nState, const MenuCommandImage* pImage)
{
    // A hot image of -1 means there is none, and the normal one serves for the selected state too.
    return (nState & ODS_SELECTED) && pImage->nHotImage != -1 ? pImage->nHotImage : pImage->nImage;
}

// Places the image, label and shortcut for all looks. Without an image *pImageRect is not written,
// so the caller must give it a value beforehand.
void CMenuSkin::CalcCommonLayout(const MenuCommandImage* pImage, const CRect& rcItem, CRect* pImageRect,
    CRect* pText, CRect* pShortcut, CUIBitmapMenu* pMenu)
{
    const MenuSkinMetrics* m = GetMetrics();
    if (pImage != nullptr && pImage->pImageList != nullptr) {
        IMAGEINFO info {};
        // The size is taken from the normal image even when the hot one will be drawn, so the
        // layout doesn't shift on selection.
        ImageList_GetImageInfo(pImage->pImageList->m_hImageList, pImage->nImage, &info);
        const int w = info.rcImage.right - info.rcImage.left;
        const int h = info.rcImage.bottom - info.rcImage.top;
        const int left = rcItem.left + m->nLeftMargin;
        // Centres the image vertically: in a 22 pixel high item a 16 pixel image starts 3 pixels
        // below the top.
        const int top = rcItem.top + (rcItem.Height() - h) / 2;
        *pImageRect = CRect(left, top, left + w, top + h);
    }
    // Uses the menu's image width and not this item's, so labels line up whether or not an item
    // has an image.
    const int textLeft = m->nImageTextGap + pMenu->GetImageWidth() + m->nLeftMargin;
    const int inset = (rcItem.Height() - pMenu->GetTextHeight()) / 2;
    *pText = CRect(textLeft, rcItem.top + inset, textLeft + pMenu->GetTextWidth(), rcItem.bottom - inset);
    const int right = rcItem.right - m->nRightMargin;
    CRect shortcut(right - pMenu->GetShortcutWidth(), pText->top, right, pText->bottom);
    // Halves the gap between label and shortcut. If the label column ends at 100 and the shortcut
    // column would start at 160, it moves left by 30 and starts at 130.
    shortcut.OffsetRect(-(shortcut.left - pText->right) / 2, 0);
    *pShortcut = shortcut;
}

void CMenuSkin::DrawTextColumns(CDC* pDC, const CString& strText, const CRect& rcText, const CRect& rcShortcut,
    UINT nDrawState)
{
    // Label and shortcut share one string, split at the first tab: "Save\tCtrl+S" gives "Save" and
    // "Ctrl+S". Without a tab the whole string is the label and the shortcut stays empty.
    const int tab = strText.Find('\t');
    const CString label = tab >= 0 ? strText.Left(tab) : strText;
    const CString shortcut = tab >= 0 ? strText.Mid(tab + 1) : CString();
    ::DrawState(pDC->m_hDC, nullptr, nullptr, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(label)),
        static_cast<WPARAM>(label.GetLength()), rcText.left, rcText.top, rcText.Width(), rcText.Height(),
        DST_PREFIXTEXT | nDrawState);
    if (shortcut.IsEmpty())
        return;
    // Measures the shortcut in the DC's current font so that it can be aligned to the right edge
    // of its column. The font must therefore be selected before the call.
    CRect measured;
    ::DrawText(pDC->m_hDC, shortcut, -1, &measured, DT_CALCRECT | DT_SINGLELINE);
    ::DrawState(pDC->m_hDC, nullptr, nullptr, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(shortcut)),
        static_cast<WPARAM>(shortcut.GetLength()), rcShortcut.right - measured.Width(), rcShortcut.top,
        measured.Width(), measured.Height(), DST_PREFIXTEXT | nDrawState);
}

// Draws a glyph of the Marlett symbol font centred in rect, sized by the system's menu check mark
// height.
void CMenuSkin::DrawMarlett(CDC* pDC, const CRect& rect, LPCTSTR lpszGlyph, COLORREF color)
{
    LOGFONT lf {};
    lf.lfHeight = ::GetSystemMetrics(SM_CYMENUCHECK);
    lf.lfWeight = 400;
    lf.lfCharSet = SYMBOL_CHARSET;
    std::strcpy(lf.lfFaceName, "Marlett");
    CFont font;
    font.CreateFontIndirect(&lf);
    // Declared after the font on purpose: destructors run in reverse, so the DC lets go of the
    // font before the font is deleted.
    SavedDC keep(pDC);
    pDC->SelectObject(&font);
    pDC->SetTextColor(color);
    pDC->SetBkMode(TRANSPARENT);
    CRect r = rect;
    ::DrawText(pDC->m_hDC, lpszGlyph, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// Marks an insertion point with a bar two pixels thick and flared at both ends, straddling the
// item's top edge (bBefore) or bottom edge. For a top of 20 the ends reach from 18 to 21 and the
// bar itself lies on rows 19 and 20.
void CMenuSkin::DrawInsertBar(CDC* pDC, const CRect& rcItem, BOOL bBefore)
{
    const int l = rcItem.left + 2;
    const int r = rcItem.right - 2;
    const int y0 = bBefore ? rcItem.top - 2 : rcItem.bottom - 2;
    const int y1 = bBefore ? rcItem.top + 1 : rcItem.bottom + 1;
    // The first point is repeated at the end because Polyline doesn't close the figure itself.
    const POINT points[] = { { l, y0 }, { l + 1, y0 + 1 }, { r - 1, y0 + 1 }, { r, y0 }, { r, y1 },
        { r - 1, y1 - 1 }, { l + 1, y1 - 1 }, { l, y1 }, { l, y0 } };
    pDC->Polyline(points, 9);
}

// ---- Classic ----

void CMenuSkinClassic::CalcItemLayout(UINT, const MenuCommandImage* pImage, const CRect& rcItem, CRect* pButton,
    CRect* pImageRect, CRect* pText, CRect* pShortcut, CUIBitmapMenu* pMenu)
{
    CalcCommonLayout(pImage, rcItem, pImageRect, pText, pShortcut, pMenu);
    if (pImage != nullptr && pImage->pImageList != nullptr) {
        *pButton = *pImageRect;
        // The button is the image with a border of two pixels, so a 16 by 16 image gets a 20 by 20
        // button. Without an image *pButton keeps the caller's value.
        pButton->InflateRect(2, 2);
    }
}

void CMenuSkinClassic::DrawBackground(CDC* pDC, UINT nState, const MenuCommandImage* pImage, const CRect& rcItem,
    const CRect& rcButton, CUIBitmapMenu* pMenu)
{
    const bool selected = (nState & ODS_SELECTED) != 0;
    const bool checked = (nState & ODS_CHECKED) != 0;
    const bool rare = (nState & kMenuStateRarelyUsed) != 0;
    // The button area is filled first. A checked item that isn't selected gets the dither, a
    // selected unchecked check mark item takes the highlight so its button area merges with the
    // row, and the rest get the menu colour.
    if ((rare && !IsCheckMark(pImage)) || (checked && !selected))
        FillDither(pDC, rcButton);
    else if (selected && !checked && IsCheckMark(pImage))
        pDC->FillSolidRect(&rcButton, ::GetSysColor(COLOR_HIGHLIGHT));
    else
        pDC->FillSolidRect(&rcButton, ::GetSysColor(COLOR_MENU));
    // A rarely used item is dithered over its full width, covering the button fill above. The dark
    // top line and light bottom line make the run of such items look sunken; each is drawn only
    // when its flag is set.
    if (rare && !selected) {
        FillDither(pDC, rcItem);
        if (nState & kMenuStateAboveShown)
            pDC->FillSolidRect(rcItem.left, rcItem.top, rcItem.Width(), 1, ::GetSysColor(COLOR_BTNSHADOW));
        if (nState & kMenuStateBelowShown)
            pDC->FillSolidRect(rcItem.left, rcItem.bottom - 1, rcItem.Width(), 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
        return;
    }
    // The row's fill starts to the right of the button, or at the image column plus d if that is
    // further right. With an image width of 16, a left margin of 4 and a plain image, the column
    // gives 21; a button ending at 22 wins, and the fill never cuts into it.
    const int d = checked ? 2 : (IsCheckMark(pImage) ? -1 : 1);
    const int left = std::max<int>(rcButton.right, pMenu->GetImageWidth() + GetMetrics()->nLeftMargin + d);
    const CRect rest(left, rcItem.top, rcItem.right, rcItem.bottom - 1);
    pDC->FillSolidRect(&rest, ::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
}

void CMenuSkinClassic::DrawButton(CDC* pDC, UINT nState, const MenuCommandImage* pImage, const CRect& rcButton,
    CUIBitmapMenu*)
{
    CRect r = rcButton;
    const bool checked = (nState & ODS_CHECKED) != 0;
    // A checked item looks pressed in whether selected or not. Only an enabled, selected,
    // unchecked item with no check mark image is raised; a disabled one falls through to the
    // second branch and gets no hot edge.
    if ((nState & ODS_SELECTED) && !(nState & (ODS_DISABLED | ODS_GRAYED))) {
        if (checked)
            pDC->DrawEdge(&r, BDR_SUNKENOUTER, BF_RECT);
        else if (!IsCheckMark(pImage))
            pDC->DrawEdge(&r, BDR_RAISEDINNER, BF_RECT);
    } else if (checked) {
        pDC->DrawEdge(&r, BDR_SUNKENOUTER, BF_RECT);
    }
}

void CMenuSkinClassic::DrawText(CDC* pDC, UINT nState, CString strText, const CRect& rcText,
    const CRect& rcShortcut, CUIBitmapMenu*)
{
    SavedDC keep(pDC);
    const bool disabled = (nState & (ODS_DISABLED | ODS_GRAYED)) != 0;
    const bool selected = (nState & ODS_SELECTED) != 0;
    pDC->SetTextColor(::GetSysColor(disabled ? COLOR_GRAYTEXT : (selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT)));
    pDC->SetBkMode(TRANSPARENT);
    // The embossed disabled look is kept for unselected items; on the highlight a disabled item is
    // drawn in flat grey text.
    DrawTextColumns(pDC, strText, rcText, rcShortcut, disabled && !selected ? DSS_DISABLED : 0);
}

void CMenuSkinClassic::DrawSeparator(CDC* pDC, const CRect& rcItem, CUIBitmapMenu*)
{
    // Two pixels high, dark row over light row, which reads as an etched groove. An item from 100
    // to 108 gets it on rows 103 and 104.
    const int top = rcItem.top + rcItem.Height() / 2 - 1;
    pDC->Draw3dRect(rcItem.left + 2, top, rcItem.Width() - 4, 2, ::GetSysColor(COLOR_BTNSHADOW),
        ::GetSysColor(COLOR_BTNHIGHLIGHT));
}

void CMenuSkinClassic::DrawCustomizeFrame(CDC* pDC, const CRect& rcItem, CUIBitmapMenu*)
{
    // The null last rectangle means there is no earlier frame to erase, so just the new one is
    // drawn.
    pDC->DrawDragRect(&rcItem, CSize(2, 2), nullptr, CSize(0, 0));
}

void CMenuSkinClassic::DrawSubmenuItem(CDC* pDC, UINT nState, CString strText, const MenuCommandImage* pImage,
    const CRect& rcItem, const CRect& rcButton, const CRect& rcText, const CRect& rcShortcut, CUIBitmapMenu* pMenu)
{
    // Goes through the menu and not straight to this skin's DrawBackground. The glyph and text
    // must follow, since the background would cover them.
    pMenu->DrawBackground(pDC, nState, pImage, rcItem, rcButton);
    if (pMenu->IsCustomizeMode())
        DrawMarlett(pDC, rcShortcut, "8",
            (nState & (ODS_DISABLED | ODS_GRAYED)) ? ::GetSysColor(COLOR_BTNSHADOW) : pDC->GetTextColor());
    DrawText(pDC, nState, strText, rcText, rcShortcut, pMenu);
}

void CMenuSkinClassic::DrawExpandItem(CDC* pDC, const CRect& rcGlyph, UINT nState, CUIBitmapMenu*)
{
    // Disabled takes precedence over selected.
    const int color = (nState & (ODS_DISABLED | ODS_GRAYED)) ? COLOR_GRAYTEXT
                                                              : ((nState & ODS_SELECTED) ? COLOR_HIGHLIGHTTEXT
                                                                                         : COLOR_MENUTEXT);
    DrawMarlett(pDC, rcGlyph, "6", ::GetSysColor(color));
}

// The default handling of a popup's window messages passes everything on. CallWindowProc is used
// because a previous procedure may be a handle that can't be called as a plain function pointer.
LRESULT CMenuSkin::PopupWindowProc(WNDPROC pfnPrevious, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return pfnPrevious != nullptr ? ::CallWindowProc(pfnPrevious, hWnd, message, wParam, lParam)
                                  : ::DefWindowProc(hWnd, message, wParam, lParam);
}

// ---- Office XP ----

int CMenuSkinXP::GutterRight(CUIBitmapMenu* pMenu) const
{
    return pMenu->GetImageWidth() + m_metrics.nGutterExtra + m_metrics.nLeftMargin;
}

void CMenuSkinXP::CalcItemLayout(UINT, const MenuCommandImage* pImage, const CRect& rcItem, CRect* pButton,
    CRect* pImageRect, CRect* pText, CRect* pShortcut, CUIBitmapMenu* pMenu)
{
    CalcCommonLayout(pImage, rcItem, pImageRect, pText, pShortcut, pMenu);
    if (pImage == nullptr || pImage->pImageList == nullptr)
        return;
    // The button column is as wide as the menu's images plus 4, whatever this item's own image
    // measures. For a width of 16 and an item starting at 0, it runs from 1 to 21.
    const int column = pMenu->GetImageWidth() + 4;
    *pButton = CRect(rcItem.left + 1, rcItem.top + 1, rcItem.left + 1 + column, rcItem.bottom - 1);
    // Check marks may be narrower than the column and are centred in it. With a left margin of 2,
    // a mark 12 wide moves by 3 to start at 5, so its middle is at 11, the middle of a button from
    // 1 to 21.
    if (IsCheckMark(pImage))
        pImageRect->OffsetRect((column - pImageRect->Width()) / 2 - 1, 0);
}

void CMenuSkinXP::DrawBackground(CDC* pDC, UINT nState, const MenuCommandImage*, const CRect& rcItem, const CRect&,
    CUIBitmapMenu* pMenu)
{
    // A disabled item never shows the selection here; it is painted like an unselected one, with
    // background and gutter.
    if (!(nState & ODS_SELECTED) || (nState & (ODS_DISABLED | ODS_GRAYED))) {
        pDC->FillSolidRect(&rcItem, m_pScheme->GetMenuBackgroundColor());
        CRect gutter = rcItem;
        gutter.right = GutterRight(pMenu);
        // The darker gutter for rarely used items exists only in CSkinXP, so any other scheme
        // falls back to the toolbar colour.
        auto* pXP = dynamic_cast<CSkinXP*>(m_pScheme);
        const COLORREF color = (nState & kMenuStateRarelyUsed) && pXP != nullptr ? pXP->GetDarkFaceColor()
                                                                                 : m_pScheme->GetToolbarBackgroundColor();
        pDC->FillSolidRect(&gutter, color);
        return;
    }
    // The selection frame spans the full row and covers the gutter as well.
    CSkinXP::FillFramed(pDC, rcItem, m_pScheme->GetHotItemColor(), m_pScheme->GetHotItemBorderColor());
}

void CMenuSkinXP::DrawButton(CDC* pDC, UINT nState, const MenuCommandImage*, const CRect& rcButton, CUIBitmapMenu*)
{
    // Only checked items have a box; the hot look of an unchecked one comes from the row's frame
    // alone.
    if (!(nState & ODS_CHECKED))
        return;
    CSkinXP::FillFramed(pDC, rcButton,
        (nState & ODS_SELECTED) ? m_pScheme->GetPressedItemColor() : m_pScheme->GetCheckedItemColor(),
        m_pScheme->GetHotItemBorderColor());
}

void CMenuSkinXP::DrawDisabledImage(CDC* pDC, HIMAGELIST list, int index, const CRect& rcImage)
{
    // DSS_MONO paints the image's shape in this brush, so it must stay alive until the draw is
    // done.
    HBRUSH brush = ::CreateSolidBrush(::GetSysColor(COLOR_BTNSHADOW));
    DrawIconState(pDC, list, index, rcImage, brush, DSS_MONO);
    ::DeleteObject(brush);
}

void CMenuSkinXP::DrawEnabledImage(CDC* pDC, UINT nState, HIMAGELIST list, int index, const CRect& rcImage)
{
    // A checked item keeps its image flat inside the box, even when selected.
    if (!(nState & ODS_SELECTED) || (nState & ODS_CHECKED)) {
        CMenuSkin::DrawEnabledImage(pDC, nState, list, index, rcImage);
        return;
    }
    // The hot look: the image lifted by a pixel over its own shadow.
    {
        CBrush shadow(::GetSysColor(COLOR_BTNSHADOW));
        // Restored before the shadow brush is destroyed, because it is declared after it. The
        // inner block also ends these DC changes before the image itself is drawn.
        SavedDC keep(pDC);
        pDC->SelectObject(&shadow);
        pDC->SetBkColor(RGB(255, 255, 255));
        IMAGELISTDRAWPARAMS params {};
        params.cbSize = sizeof params;
        params.himl = list;
        params.i = index;
        params.hdcDst = pDC->m_hDC;
        params.x = rcImage.left + 1;
        params.y = rcImage.top + 1;
        params.rgbBk = CLR_NONE;
        params.rgbFg = CLR_NONE;
        // ILD_MASK draws the image's mask in place of its colours, and ILD_ROP makes dwRop take
        // effect.
        params.fStyle = ILD_MASK | ILD_ROP;
        params.dwRop = 0xB8074A;
        ImageList_DrawIndirect(&params);
    }
    // Drawn last, one pixel up and left, while the shadow lies one pixel down and right; the
    // shadow shows only where the image doesn't cover it.
    ImageList_Draw(list, index, pDC->m_hDC, rcImage.left - 1, rcImage.top - 1, ILD_TRANSPARENT);
}

void CMenuSkinXP::DrawText(CDC* pDC, UINT nState, CString strText, const CRect& rcText, const CRect& rcShortcut,
    CUIBitmapMenu*)
{
    SavedDC keep(pDC);
    pDC->SetTextColor((nState & (ODS_DISABLED | ODS_GRAYED)) ? m_pScheme->GetMenuDisabledTextColor()
                                                              : ::GetSysColor(COLOR_MENUTEXT));
    pDC->SetBkMode(TRANSPARENT);
    // No DSS_DISABLED: a disabled item differs by its text colour alone, without embossing.
    DrawTextColumns(pDC, strText, rcText, rcShortcut, 0);
}

void CMenuSkinXP::DrawSeparator(CDC* pDC, const CRect& rcItem, CUIBitmapMenu* pMenu)
{
    pDC->FillSolidRect(&rcItem, m_pScheme->GetMenuBackgroundColor());
    CRect gutter = rcItem;
    gutter.right = GutterRight(pMenu);
    pDC->FillSolidRect(&gutter, m_pScheme->GetToolbarBackgroundColor());
    // The same sum that places the labels in CalcCommonLayout, so the line begins where the text
    // does and leaves the gutter unbroken.
    const int left = pMenu->GetImageWidth() + m_metrics.nImageTextGap + m_metrics.nLeftMargin;
    pDC->FillSolidRect(left, (rcItem.top + rcItem.bottom) / 2, rcItem.right - left, 1, m_pScheme->GetSeparatorColor());
}

void CMenuSkinXP::DrawCustomizeFrame(CDC* pDC, const CRect& rcItem, CUIBitmapMenu*)
{
    CBrush brush(::GetSysColor(COLOR_BTNTEXT));
    CRect r = rcItem;
    pDC->FrameRect(&r, &brush);
    // The second frame sits just inside the first, giving a border two pixels thick.
    r.DeflateRect(1, 1);
    pDC->FrameRect(&r, &brush);
}

void CMenuSkinXP::DrawSubmenuItem(CDC* pDC, UINT nState, CString strText, const MenuCommandImage* pImage,
    const CRect& rcItem, const CRect& rcButton, const CRect& rcText, const CRect& rcShortcut, CUIBitmapMenu* pMenu)
{
    pMenu->DrawBackground(pDC, nState, pImage, rcItem, rcButton);
    DrawText(pDC, nState, strText, rcText, rcShortcut, pMenu);
}

void CMenuSkinXP::DrawExpandItem(CDC* pDC, const CRect& rcGlyph, UINT nState, CUIBitmapMenu*)
{
    DrawMarlett(pDC, rcGlyph, "6",
        (nState & (ODS_DISABLED | ODS_GRAYED)) ? m_pScheme->GetSeparatorColor() : ::GetSysColor(COLOR_MENUTEXT));
}

void CMenuSkinXP::FillGutter(CDC* pDC, const CRect& rect)
{
    pDC->FillSolidRect(rect.left, rect.top, rect.right, rect.bottom, m_pScheme->GetToolbarBackgroundColor());
}

void CMenuSkinXP::DrawButtonJoint(CDC* pDC, const CRect& rect)
{
    CBrush brush(m_pScheme->GetToolbarBackgroundColor());
    // FrameRect paints a one pixel border only; the inside of rect is left as it was.
    pDC->FrameRect(&rect, &brush);
}

void CMenuSkinXP::FillShadowJoint(HDC hDC, const CRect& rect)
{
    CDC dc;
    dc.Attach(hDC);
    dc.FillSolidRect(&rect, m_pScheme->GetToolbarBackgroundColor());
    // The DC belongs to the caller. Without the Detach, the destructor of CDC would delete it.
    dc.Detach();
}

// ---- Office 2003 ----

CMenuSkin2003::CMenuSkin2003(CSkin2003* pSkin) : CMenuSkinXP(pSkin), m_pSkin(pSkin) { }

void CMenuSkin2003::FillGutterGradient(CDC* pDC, const CRect& rcItem, BOOL bRarelyUsed, CUIBitmapMenu* pMenu)
{
    // Starts two pixels left of the item, so the item itself begins slightly inside the gradient.
    CRect gutter(rcItem.left - 2, rcItem.top, GutterRight(pMenu), rcItem.bottom);
    COLORREF light = m_pSkin->GetMenuGradientLightColor();
    COLORREF dark = m_pSkin->GetMenuGutterDarkColor();
    // Rarely used items get both ends of the gradient darkened by the same factor: a channel of
    // 200 becomes about 186.
    if (bRarelyUsed) {
        light = CSkinXP::ScaleColor(light, 0.93f, 0.93f, 0.93f);
        dark = CSkinXP::ScaleColor(dark, 0.93f, 0.93f, 0.93f);
    }
    m_pSkin->GradientFill(pDC, gutter, light, dark, FALSE);
}

void CMenuSkin2003::DrawBackground(CDC* pDC, UINT nState, const MenuCommandImage* pImage, const CRect& rcItem,
    const CRect& rcButton, CUIBitmapMenu* pMenu)
{
    // This is the exact opposite of the plain case in the XP version, so the call there always
    // ends in the framed hot row.
    if ((nState & ODS_SELECTED) && !(nState & (ODS_DISABLED | ODS_GRAYED))) {
        CMenuSkinXP::DrawBackground(pDC, nState, pImage, rcItem, rcButton, pMenu);
        return;
    }
    pDC->FillSolidRect(&rcItem, m_pScheme->GetMenuBackgroundColor());
    FillGutterGradient(pDC, rcItem, (nState & kMenuStateRarelyUsed) != 0, pMenu);
}

// No lifted look: a selected item's image is drawn as it is.
void CMenuSkin2003::DrawEnabledImage(CDC* pDC, UINT nState, HIMAGELIST list, int index, const CRect& rcImage)
{
    CMenuSkin::DrawEnabledImage(pDC, nState, list, index, rcImage);
}

void CMenuSkin2003::DrawSeparator(CDC* pDC, const CRect& rcItem, CUIBitmapMenu* pMenu)
{
    pDC->FillSolidRect(&rcItem, m_pScheme->GetMenuBackgroundColor());
    // Separators always take the normal gutter shades, even between rarely used items.
    FillGutterGradient(pDC, rcItem, FALSE, pMenu);
    const int left = pMenu->GetImageWidth() + m_metrics.nImageTextGap + m_metrics.nLeftMargin;
    pDC->FillSolidRect(left, (rcItem.top + rcItem.bottom) / 2, rcItem.right - left, 1, m_pScheme->GetSeparatorColor());
}

void CMenuSkin2003::FillGutter(CDC* pDC, const CRect& rect)
{
    CRect r = rect;
    // Works on a copy because rect is const; the gradient runs two pixels below the given
    // rectangle.
    r.bottom += 2;
    m_pSkin->GradientFill(pDC, r, m_pSkin->GetMenuGradientLightColor(), m_pSkin->GetMenuGutterDarkColor(), FALSE);
}

void CMenuSkin2003::DrawButtonJoint(CDC* pDC, const CRect& rect)
{
    // Unlike the XP version, which only frames the joint, this fills the whole rectangle. It also
    // ends in the menu's dark gradient colour and not the gutter's.
    m_pSkin->GradientFill(pDC, rect, m_pSkin->GetMenuGradientLightColor(), m_pSkin->GetMenuGradientDarkColor(), TRUE);
}
