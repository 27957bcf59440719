/*
 * Draws a check box or radio button in a grid cell and lets a click or the space bar change its
 * state. The state lives in the cell as a number, and StateOf reduces it to 0, 1 or 2 before it is
 * drawn or advanced. Both input paths load the cell into the shared m_scratch, test it and hand
 * over to Toggle, which relies on that content, stores the new state through the grid, notifies
 * and repaints. PlaceBox computes the square for hit testing as well as for drawing. OnDraw asks
 * the theme helper first and falls back to pens, with DrawMark adding the mark.
 */
#include "grid/CheckBoxCellType.h"

#include "grid/GridSettings.h"
#include "grid/GridWnd.h"
#include "grid/ThemeDrawHelper.h"

#include "afx/Dc.h"
#include "win/win32.h"

#include <algorithm>

namespace {

// Bits of the cell type style. When kSunken and kRaised are both set, OnDraw treats the box as
// sunken. kDisabled blocks toggling, and in drawing it affects just the themed box.
constexpr int kSunken = 0x100;
constexpr int kRaised = 0x200;
constexpr int kRadio = 0x400;
constexpr int kBoxOnly = 0x800;
constexpr int kTick = 0x1000;
constexpr int kThreeStates = 0x2000;
constexpr int kDisabled = 0x4000;

// Sent to the grid after a click or the space bar stored a new state.
constexpr int kNotifyToggled = 53;

} // namespace

// The system colours are read once here, so these pens keep the colours of the moment the type was
// constructed.
CCheckBoxCellType::CCheckBoxCellType()
    : CNormalCellType(0, 0)
{
    m_shadowPen.CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    m_lightPen.CreatePen(PS_SOLID, 1, RGB(225, 225, 225));
    m_facePen.CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));
    // A one-bit checkerboard: the set bits take the text colour, the clear ones the background colour.
    static const WORD rows[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    // If the bitmap can't be made, the brush stays without a handle and OnDraw fills with the
    // window colour instead.
    if (m_patternBits.CreateBitmap(8, 8, 1, 1, rows))
        m_patternBrush.CreatePatternBrush(&m_patternBits);
}

// Clamps the stored number to a state that the style allows: 1.7 reads as 1, and 5 reads as 2 with
// three states but as 1 without them.
int CCheckBoxCellType::StateOf(const CGridCell& cell)
{
    const int highest = (StyleOf(cell) & kThreeStates) ? 2 : 1;
    const double number = cell.GetNumber();
    // Written as a negation so that NaN, for which each comparison is false, also ends up as 0
    // instead of reaching the cast.
    if (!(number >= 0))
        return 0;
    return std::min(static_cast<int>(number), highest);
}

// The square is 12 pixels, or the height less 6 in low cells. A height of 20 gives size 12 at
// offset 4, a height of 15 gives size 9 at offset 3. Below a height of 6 the size turns negative,
// which OnDraw's size test catches for the hand-drawn box.
int CCheckBoxCellType::PlaceBox(const RECT& rect, int style, WORD alignment, RECT* pBox)
{
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    const int size = std::min(height - 6, 12);
    const int offset = (height - size) / 2;
    int x = rect.left + 3, y = rect.top + offset;
    // Alignment moves the square just when there is no caption. Horizontally 4 centres and is
    // tested before 2 for right; vertically 0x8 is top and 0x10 bottom, and without either the
    // square stays centred. A width of 50 with size 12 centres it 19 pixels from the left.
    if (style & kBoxOnly) {
        if (alignment & 4)
            x = rect.left + width / 2 - size / 2;
        else if (alignment & 2)
            x = rect.right - size - 6;
        if (alignment & 0x8)
            y = rect.top + 3;
        else if (alignment & 0x10)
            y = rect.bottom - size - 6;
    }
    *pBox = {x, y, x + size + ((style & kRadio) ? 1 : 0), y + size};
    // A radio button's rectangle is one pixel wider than the size returned here.
    return size;
}

// Works on m_scratch, so the caller must have loaded this very cell into it and checked that it
// may change.
void CCheckBoxCellType::Toggle(int col, int row, bool redrawFirst)
{
    // Two states run 0, 1, 0; three states run 0, 1, 2, 0.
    const int state = (StateOf(m_scratch) + 1) % ((StyleOf(m_scratch) & kThreeStates) ? 3 : 2);
    m_scratch.SetNumber(state);
    m_pGrid->SetCell(col, row, &m_scratch);
    if (redrawFirst)
        m_pGrid->RedrawCell(col, row);
    // The grid already holds the new state at this point, so a handler that reads the cell sees
    // the same value it is passed.
    NotifyGrid(m_nIndex, col, row, kNotifyToggled, state);
    if (!redrawFirst)
        m_pGrid->RedrawCell(col, row);
}

int CCheckBoxCellType::OnLClicked(int col, int row, int updn, RECT* pRect, POINT* pPoint)
{
    if (!m_pGrid)
        return 0;
    // The scratch cell is reused for different cells, so the text, number and style of the
    // previous one must go first.
    m_scratch.Clear();
    m_pGrid->GetCellWithDefaults(col, row, &m_scratch);
    if (m_scratch.GetReadOnly() || (StyleOf(m_scratch) & kDisabled) || updn == 0)
        return 0;
    RECT box = {};
    PlaceBox(*pRect, StyleOf(m_scratch), m_scratch.IsPropertySet(GCP_ALIGNMENT) ? m_scratch.GetAlignment() : 0, &box);
    // PtInRect leaves out the right and bottom edges: a 12-pixel box starting at x 3 answers to x
    // 3 through 14.
    if (!PtInRect(&box, *pPoint))
        return 0;
    Toggle(col, row, false);
    return 1;
}

// Windows reports the second press of a fast pair as a double click, so without this forwarding
// quick clicking would lose every second toggle.
int CCheckBoxCellType::OnDClicked(int col, int row, RECT* pRect, POINT* pPoint)
{
    return OnLClicked(col, row, 1, pRect, pPoint);
}

// The key goes to the box wherever the mouse is, and the cell is repainted before the grid is
// told, the reverse of a click.
int CCheckBoxCellType::OnCharDown(int col, int row, UINT* pKey)
{
    if (!m_pGrid)
        return 0;
    m_scratch.Clear();
    m_pGrid->GetCellWithDefaults(col, row, &m_scratch);
    if ((StyleOf(m_scratch) & kDisabled) || *pKey != ' ' || m_scratch.GetReadOnly())
        return 0;
    Toggle(col, row, true);
    return 1;
}

void CCheckBoxCellType::OnDraw(CDC* pDC, RECT* pRect, int col, int row, CGridCell* pCell, int selected, int current)
{
    // A fixed theme setting wins; otherwise the shared member is set again from the cell being
    // drawn.
    if (!m_bThemeFixed)
        m_bTheme = pCell->GetThemed();
    RECT rect = *pRect;
    DrawBorder(pDC, pRect, &rect, pCell);

    const int style = StyleOf(*pCell);
    const int state = StateOf(*pCell);
    const bool disabled = (style & kDisabled) != 0;
    const CGridSettings* s = m_pGrid ? m_pGrid->GetSettings() : nullptr;
    // Bit 2 of the current cell mode makes the current cell look like a selected one.
    const bool highlighted = selected || (current && s && (s->m_nCurrentCellMode & 2));
    DrawBackground(pDC, &rect, highlighted ? pCell->GetHighlightBackColor() : pCell->GetBackColor(), col, row, pCell,
        selected, current);

    RECT box = {};
    const int size = PlaceBox(rect, style, pCell->IsPropertySet(GCP_ALIGNMENT) ? pCell->GetAlignment() : 0, &box);
    const bool radio = (style & kRadio) != 0;

    bool themed = false;
    if (m_bTheme) {
        DWORD kind = radio ? 0x1000 : 0x200;
        if (state > 0)
            kind = radio ? ((style & kTick) ? 0x2000 : 0x4000) : ((style & kTick) ? 0x400 : 0x800);
        // The indeterminate state shares the theme state of a disabled box, so the two look alike
        // apart from their kind.
        const DWORD themeState = (disabled || state == 2) ? 8 : ThemeHelperStateFromFlags(selected, current);
        RECT themeBox = box;
        themed = ThemeHelperDrawFrameControl(ThemeWindow(), pDC->GetSafeHdc(), kind, themeState, &themeBox, &rect);
    }

    // Reached when theming is off or the helper reports failure. Boxes of 5 pixels or less are
    // left out, since frame and mark would have no room.
    if (!themed && size > 5) {
        CPen* oldPen = pDC->SelectObject(&m_shadowPen);
        RECT inside = box;
        // The right and bottom of a RECT lie outside it, so r and b name the last column and row
        // that belong to the box.
        const int l = box.left, t = box.top, r = box.right - 1, b = box.bottom - 1;
        // The 3D frame is two lines thick and the flat one a single line, so a 12-pixel box leaves
        // an inside of 8 or 10 pixels.
        if (style & (kSunken | kRaised)) {
            const bool sunken = (style & kSunken) != 0;
            CPen black;
            black.CreateStockObject(BLACK_PEN);
            CPen* outerTopLeft = sunken ? &m_shadowPen : &m_lightPen;
            CPen* outerBottomRight = sunken ? &m_lightPen : &black;
            CPen* innerTopLeft = sunken ? &black : &m_facePen;
            CPen* innerBottomRight = sunken ? &m_facePen : &m_shadowPen;
            pDC->SelectObject(outerTopLeft);
            Line(pDC, l, b, l, t);
            Line(pDC, l, t, r + 1, t);
            pDC->SelectObject(outerBottomRight);
            Line(pDC, l, b, r, b);
            Line(pDC, r, b, r, t - 1);
            pDC->SelectObject(innerTopLeft);
            Line(pDC, l + 1, b - 1, l + 1, t + 1);
            Line(pDC, l + 1, t + 1, r, t + 1);
            pDC->SelectObject(innerBottomRight);
            Line(pDC, l + 1, b - 1, r - 1, b - 1);
            Line(pDC, r - 1, b - 1, r - 1, t);
            // The local pens must be out of the device context before they are destroyed at the
            // end of the block.
            pDC->SelectObject(oldPen);
            InflateRect(&inside, -2, -2);
        } else {
            CPen outline;
            outline.CreatePen(PS_SOLID, 1, highlighted ? RGB(255, 255, 255) : RGB(0, 0, 0));
            pDC->SelectObject(&outline);
            if (radio) {
                // An arc whose start and end points coincide is drawn as a full ellipse, and
                // unlike Ellipse it leaves the inside unfilled.
                pDC->Arc(&box, CPoint(box.left, box.top), CPoint(box.left, box.top));
            } else {
                Line(pDC, l, t, r, t);
                Line(pDC, r, t, r, b);
                Line(pDC, r, b, l, b);
                Line(pDC, l, b, l, t);
            }
            pDC->SelectObject(oldPen);
            InflateRect(&inside, -1, -1);
        }
        // A read-only box gets the checkerboard too, whatever its state; the mark is drawn
        // afterwards so that it stays on top.
        if (state == 2 || pCell->GetReadOnly()) {
            if (m_patternBrush.GetSafeHandle()) {
                // The one-bit brush takes its two colours from the device context, so they are set
                // for the fill and put back at once.
                const COLORREF oldText = pDC->SetTextColor(GetSysColor(COLOR_BTNFACE));
                const COLORREF oldBack = pDC->SetBkColor(GetSysColor(COLOR_BTNHIGHLIGHT));
                pDC->FillRect(&inside, &m_patternBrush);
                pDC->SetTextColor(oldText);
                pDC->SetBkColor(oldBack);
            } else {
                pDC->FillSolidRect(&inside, GetSysColor(COLOR_WINDOW));
            }
        }
        if (state > 0)
            DrawMark(pDC, inside, size, state, style, highlighted);
    }

    if (!(style & kBoxOnly)) {
        m_bLabelMode = 1;
        RECT text = rect;
        // The box begins 3 pixels in and another 3 separate it from the caption: size 12 puts the
        // text at 18, the same 18 that GetBestSize adds.
        text.left = rect.left + size + 6;
        if (text.left < text.right)
            DrawCellText(pDC, &text, 0, col, row, pCell, selected, current);
    }
}

// Draws a tick, a dot or a cross within the frame, in that order of precedence. Grey marks the
// indeterminate state, white a highlighted cell.
void CCheckBoxCellType::DrawMark(CDC* pDC, const RECT& inside, int size, int state, int style, bool highlighted)
{
    const COLORREF color = state == 2 ? GetSysColor(COLOR_BTNSHADOW) : highlighted ? RGB(255, 255, 255) : RGB(0, 0, 0);
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, color);
    CPen* oldPen = pDC->SelectObject(&pen);
    const int left = inside.left, top = inside.top, right = inside.right, bottom = inside.bottom;
    if (style & kTick) {
        // The tick's long stroke deliberately runs past the inside, ending 3 pixels right of it
        // and 1 above.
        const POINT tick[3] = {{left + 2, bottom - 4}, {left + 4, bottom - 2}, {right + 3, top - 1}};
        pDC->Polyline(tick, 3);
        if (size >= 10) {
            const POINT second[3] = {{left + 2, bottom - 5}, {left + 4, bottom - 3}, {right + 3, top - 2}};
            pDC->Polyline(second, 3);
            Line(pDC, left + 5, bottom - 2, right + 4, top - 1);
            Line(pDC, left + 2, bottom - 6, left + 5, bottom - 3);
        }
    } else if (style & kRadio) {
        CBrush brush;
        if (state == 2)
            brush.CreateSolidBrush(color);
        else
            brush.CreateStockObject(highlighted ? WHITE_BRUSH : BLACK_BRUSH);
        CBrush* oldBrush = pDC->SelectObject(&brush);
        pDC->Ellipse(inside.left + 2, inside.top + 2, inside.right - 2, inside.bottom - 2);
        pDC->SelectObject(oldBrush);
    } else {
        // Both diagonals of the inside less one pixel at top and left and two at right and bottom.
        const int l = left + 1, t = top + 1, r = right - 2, b = bottom - 2;
        // Each diagonal doubled on both sides for the larger boxes.
        const int thick = size >= 10 ? 1 : 0;
        // The clamps keep the thickened cross within the inside. For an inside from 1 to 11 the
        // three falling strokes start at x 1, 2 and 3 and are given the end points 9, 10 and 11.
        for (int d = -thick; d <= thick; ++d) {
            Line(pDC, std::max(l + d, left), t, std::min(r + 1 + d, right), b + 1);
            Line(pDC, std::max(l + d, left), b, std::min(r + 1 + d, right), t - 1);
        }
    }
    pDC->SelectObject(oldPen);
}

void CCheckBoxCellType::GetBestSize(CDC* pDC, SIZE* pSize, CGridCell* pCell)
{
    // Without a caption or a stored value the size is fixed. A number counts as GCP_TEXT, so a
    // cell with a stored state goes on to be measured.
    if ((StyleOf(*pCell) & kBoxOnly) || !pCell->IsPropertySet(GCP_TEXT)) {
        *pSize = {18, 2};
        return;
    }
    // Measured as the normal type measures text, with the label standing for the text.
    CGridCell label;
    label.SetText(pCell->GetLabelText() ? pCell->GetLabelText() : "");
    if (pCell->IsPropertySet(GCP_FONT))
        label.SetFont(pCell->GetFont());
    SIZE measured = *pSize;
    // The qualified call measures the temporary cell, which carries just the caption and the font,
    // so the number isn't measured in place of the caption.
    CNormalCellType::GetBestSize(pDC, &measured, &label);
    pSize->cx = measured.cx + 18;
    pSize->cy = measured.cy;
}
