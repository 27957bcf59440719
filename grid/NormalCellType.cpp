/*
 * Draws, measures and prints a cell. OnDraw takes the screen path or, for a printer DC, hands over
 * to OnPrintDraw; both draw the border first, because it yields the inner rectangle that
 * DrawCellText fills with background, picture and text, in that order. Text too wide for its
 * column can run on: on screen an empty cell finds the source through GetSpillSource and draws its
 * own slice, while on paper the source cell widens its rectangle. The drawing helpers read
 * m_bTheme and m_dPrintScale from the object, so these must be set for the current cell first.
 */
#include "grid/NormalCellType.h"

#include "grid/GridCell.h"
#include "grid/GridPrintLayout.h"
#include "grid/GridRedrawRegion.h"
#include "grid/GridSettings.h"
#include "grid/GridWnd.h"
#include "grid/ThemeDrawHelper.h"

#include "afx/Dc.h"
#include "afx/GdiObject.h"

#include <algorithm>
#include <cstring>
#include <vector>

const BYTE* CNormalCellType::GetTypeId()
{
    // Static storage keeps the returned pointer valid after the call.
    static const BYTE id[16] = {0x4e, 0x6f, 0x72, 0x6d, 0x61, 0x6c, 0x43, 0x65, 0x6c, 0x6c, 0x54, 0x79, 0x70, 0x65, 0, 1};
    return id;
}

// pSize is input as well as output: the caller puts the row height in cy, which scales the
// picture, and gets the wanted size back.
void CNormalCellType::GetBestSize(CDC* pDC, SIZE* pSize, CGridCell* pCell)
{
    CFont* font = pCell->IsPropertySet(GCP_FONT) ? pCell->GetFont() : nullptr;
    if (!font && m_pGrid)
        font = m_pGrid->GetSettings()->m_pDefaultFont;
    CFont* oldFont = font ? pDC->SelectObject(font) : nullptr;

    int pictureWidth = 0;
    BITMAP picture = {};
    if (pCell->IsPropertySet(GCP_BITMAP) && pCell->GetBitmap() && pCell->GetBitmap()->GetBitmap(&picture)
        && picture.bmHeight > 0)
        pictureWidth = picture.bmWidth * pSize->cy / picture.bmHeight;

    CRect text(0, 0, 0, 0);
    if (pCell->IsPropertySet(GCP_TEXT)) {
        const int style = pCell->IsPropertySet(GCP_CELLTYPESTYLE) ? pCell->GetCellTypeStyle() : 0;
        // DT_CALCRECT measures without drawing, and DT_NOPREFIX keeps an ampersand as a character.
        // Unless DT_SINGLELINE is added, line breaks in the text add to the height.
        UINT format = DT_CALCRECT | DT_NOPREFIX;
        if (style == 0 || (style & 1))
            format |= DT_SINGLELINE;
        if (style & 4)
            format |= DT_END_ELLIPSIS;
        pDC->DrawText(pCell->GetText(), -1, &text, format);
    }
    // Text 50 wide beside a picture 20 wide gives 50 + 20 + 6 = 76. The height comes from the text
    // alone.
    pSize->cx = text.Width() + pictureWidth + 6;
    pSize->cy = text.Height() + 2;
    // The caller's font goes back in, since the DC must not keep a font that may be deleted later.
    if (oldFont)
        pDC->SelectObject(oldFont);
}

// ---- drawing ----

namespace {

int CellTypeStyle(const CGridCell* pCell)
{
    return pCell->IsPropertySet(GCP_CELLTYPESTYLE) ? pCell->GetCellTypeStyle() : 0;
}

// Lines drawn inward from one edge: single, double or triple by the border word's bits for that side.
int LinesOnSide(WORD border, WORD single)
{
    // Tested from triple down, so the largest count wins. For the left side, 0x1 is one line, 0x10
    // two and 0x100 three; 0x110 therefore gives three.
    if (border & (single << 8))
        return 3;
    if (border & (single << 4))
        return 2;
    return (border & single) ? 1 : 0;
}

} // namespace

int CNormalCellType::StyleOf(const CGridCell& cell)
{
    return CellTypeStyle(&cell);
}

void CNormalCellType::Line(CDC* pDC, int x1, int y1, int x2, int y2)
{
    // LineTo leaves out its end point, so callers can pass a rectangle's exclusive right or bottom
    // edge as the end.
    pDC->MoveTo(x1, y1);
    pDC->LineTo(x2, y2);
}

bool CNormalCellType::SpillApplies(CGridCell* pCell) const
{
    // The left alignment bit has to be set explicitly: a cell without the alignment property draws
    // its text at the left too, but does not let it run on.
    return CellTypeStyle(pCell) == 0 && !pCell->IsPropertySet(GCP_JOIN) && pCell->IsPropertySet(GCP_ALIGNMENT)
        && (pCell->GetAlignment() & 1) && m_bSpill;
}

void CNormalCellType::OnDraw(CDC* pDC, RECT* pRect, int col, int row, CGridCell* pCell, int selected, int current)
{
    // The type object serves many cells, so the theme flag is taken anew from each cell unless
    // m_bThemeFixed pins it.
    if (!m_bThemeFixed)
        m_bTheme = pCell->GetThemed();
    if (IsPrinting(pDC)) {
        OnPrintDraw(pDC, pRect, col, row, pCell, selected, current);
        return;
    }
    RECT inner = *pRect;
    if (m_pGrid && m_pGrid->GetSettings()->m_bTextSpill && SpillApplies(pCell)) {
        CGridRedrawRegion* region = m_pGrid->GetCellRedrawRegion();
        if (pCell->GetTextLength() > 0) {
            // The text runs on into the neighbour: it repaints its part.
            if (region)
                region->AddCell(col + 1, row);
        } else {
            // An empty cell shows its share of text coming from the left: its own border, but the
            // source cell's text, font and colours. It then queues its right neighbour, so a long
            // text is carried on column by column.
            int sourceCol = col;
            CGridCell source;
            const int offset = GetSpillSource(pDC, col, row, &sourceCol, &source);
            if (offset != 0) {
                DrawBorder(pDC, pRect, &inner, pCell);
                DrawCellText(pDC, &inner, offset, sourceCol, row, &source, selected, current);
                if (region)
                    region->AddCell(col + 1, row);
                return;
            }
        }
    }
    DrawBorder(pDC, pRect, &inner, pCell);
    DrawCellText(pDC, &inner, 0, col, row, pCell, selected, current);
}

// Returns how far left of this column the source text begins, as a negative number, or 0 if none
// reaches here. pCell is a scratch cell that may be overwritten even when the result is 0;
// pSourceCol is written only on success.
int CNormalCellType::GetSpillSource(CDC* pDC, int col, int row, int* pSourceCol, CGridCell* pCell)
{
    if (!m_pGrid || !m_pGrid->GetSettings()->m_bTextSpill)
        return 0;
    int source = col;
    if (m_pGrid->FindTextLeft(&source, row) != 0)
        return 0;
    pCell->Clear();
    m_pGrid->GetCellWithDefaults(source, row, pCell);
    CGridCellType* type = m_pGrid->CellTypeOf(*pCell);
    const int sourceWidth = m_pGrid->DataColumnWidth(source);
    // The row height goes in for GetBestSize's picture scaling; cx comes back as the width the
    // content needs.
    SIZE size = {sourceWidth, m_pGrid->GetRowHeight(row)};
    type->GetBestSize(pDC, &size, pCell);
    const auto* sourceType = dynamic_cast<CNormalCellType*>(type);
    // Content that fits its own column has nothing to run on. The cast fails for types not derived
    // from CNormalCellType, which therefore do not run on either.
    if (size.cx <= sourceWidth || !sourceType || !sourceType->SpillApplies(pCell))
        return 0;
    int sum = 0;
    int reached = source;
    // Adds up columns from the source while the text covers them whole. Text needing 150 over
    // columns of 60, 40 and 80 reaches the third, with offset -100; a fourth gets 0, because 100 +
    // 80 exceeds 150.
    while (reached < col && sum + m_pGrid->DataColumnWidth(reached) <= size.cx)
        sum += m_pGrid->DataColumnWidth(reached++);
    if (reached != col)
        return 0;
    *pSourceCol = source;
    // A scale left over from printing would shift the text on the screen, so it is reset here.
    if (!IsPrinting(pDC))
        m_dPrintScale = 1.0;
    return -static_cast<int>(sum * m_dPrintScale);
}

HWND CNormalCellType::ThemeWindow() const
{
    return m_pGrid ? m_pGrid->GetSafeHwnd() : nullptr;
}

void CNormalCellType::DrawBorder(CDC* pDC, RECT* pRect, RECT* pInner, CGridCell* pCell)
{
    *pInner = *pRect;
    const bool hasBorder = pCell->IsPropertySet(GCP_BORDER);
    // If the theme helper draws the edge, it has also set pInner, and no line, grid line or frame
    // is drawn by hand.
    if (m_bTheme
        && ThemeHelperDrawEdge(ThemeWindow(), pDC->GetSafeHdc(), pCell->GetHeadingStyle(), 1, pRect,
            hasBorder ? pCell->GetBorder() : 0, BF_RECT, pInner))
        return;
    const CGridSettings* s = m_pGrid ? m_pGrid->GetSettings() : nullptr;
    const bool gridLinesOn = s && s->m_bGridLines;
    if (!hasBorder && !gridLinesOn)
        return;
    const WORD border = hasBorder ? pCell->GetBorder() : 0;
    CPen* gridPen = s ? const_cast<CPen*>(&s->m_gridLinePen) : nullptr;
    // The cell's own pen comes first, then the grid line pen.
    CPen* pen = pCell->IsPropertySet(GCP_BORDERPEN) && pCell->GetBorderPen() ? pCell->GetBorderPen() : gridPen;
    // Either 3D frame bit, 0x1000 or 0x2000, switches the grid lines off for this cell.
    const bool gridLines = gridLinesOn && !(border & 0x3000);
    const RECT r = *pRect;
    CPen* oldPen = pen ? pDC->SelectObject(pen) : nullptr;

    const int left = LinesOnSide(border, 0x1);
    const int top = LinesOnSide(border, 0x2);
    int right = LinesOnSide(border, 0x4);
    int bottom = LinesOnSide(border, 0x8);
    for (int i = 0; i < left; ++i)
        Line(pDC, r.left + i, r.top, r.left + i, r.bottom);
    for (int i = 0; i < top; ++i)
        Line(pDC, r.left, r.top + i, r.right, r.top + i);
    for (int i = 0; i < right; ++i)
        Line(pDC, r.right - 1 - i, r.top, r.right - 1 - i, r.bottom);
    for (int i = 0; i < bottom; ++i)
        Line(pDC, r.left, r.bottom - 1 - i, r.right, r.bottom - 1 - i);
    // Grid lines run only along the right and bottom, so neighbours share one line instead of
    // drawing two. A side with border lines keeps those. Raising the counts to 1 keeps content off
    // the line: a plain 100 by 20 cell leaves 99 by 19.
    if (gridLines && gridPen) {
        pDC->SelectObject(gridPen);
        if (right == 0)
            Line(pDC, r.right - 1, r.top, r.right - 1, r.bottom);
        if (bottom == 0)
            Line(pDC, r.left, r.bottom - 1, r.right, r.bottom - 1);
        right = std::max(right, 1);
        bottom = std::max(bottom, 1);
    }
    int frame = 0;
    if ((border & 0x3000) && m_pGrid) {
        frame = s->m_n3DDepth;
        const bool sunken = border & 0x1000;
        CPen* first = m_pGrid->GetFramePen(!sunken);
        CPen* second = m_pGrid->GetFramePen(sunken);
        // Each turn draws one ring, a pixel further in. The first pen goes up the left side and
        // along the top; the second carries on from the pen position down the right side and back
        // along the bottom, so the order of the calls matters.
        for (int i = 0; i < frame; ++i) {
            pDC->SelectObject(first);
            pDC->MoveTo(r.left + i, r.bottom - i - 1);
            pDC->LineTo(r.left + i, r.top + i);
            pDC->LineTo(r.right - i - 1, r.top + i);
            pDC->SelectObject(second);
            pDC->LineTo(r.right - i - 1, r.bottom - i - 1);
            pDC->LineTo(r.left + i, r.bottom - i - 1);
        }
    }
    if (oldPen)
        pDC->SelectObject(oldPen);
    // Lines and frame start at the same edge and overlap, so the larger one counts: two lines and
    // a frame of 3 take 3, not 5.
    pInner->left += std::max(left, frame);
    pInner->top += std::max(top, frame);
    pInner->right -= std::max(right, frame);
    pInner->bottom -= std::max(bottom, frame);
}

void CNormalCellType::DrawBackground(CDC* pDC, RECT* pRect, COLORREF back, int col, int row, CGridCell* pCell,
    int selected, int current)
{
    // A null cell, theming switched off or a theme helper that drew nothing leads to the plain
    // fill below.
    if (pCell && m_bTheme && ThemeBackground(pDC, pRect, col, row, pCell, selected, current))
        return;
    pDC->FillSolidRect(pRect, back);
    pDC->SetBkMode(TRANSPARENT);
}

bool CNormalCellType::ThemeBackground(CDC* pDC, RECT* pRect, int col, int row, CGridCell* pCell, int selected,
    int current)
{
    const DWORD state = ThemeHelperStateFromFlags(selected, current);
    RECT rect = *pRect;
    // Headings have a negative column or row and receive no text from the left, so the search is
    // skipped for them.
    if (col != -1 && row != -1) {
        // Under text that runs in from the left, the styled background spans the columns between.
        int sourceCol = col;
        CGridCell source;
        const int offset = GetSpillSource(pDC, col, row, &sourceCol, &source);
        // The offset is negative, so this moves the left edge back to where the source column
        // begins.
        if (offset != 0)
            rect.left += offset;
    }
    const int kind = pCell->GetHeadingStyle();
    if (!ThemeHelperDrawFrameControl(ThemeWindow(), pDC->GetSafeHdc(), kind, state, &rect, pRect))
        return false;
    // For these three kinds only the top and right edges are drawn, and the edge's result decides
    // the return value. For other kinds the edge result is ignored.
    if (kind == 32 || kind == 64 || kind == 128)
        return ThemeHelperDrawEdge(ThemeWindow(), pDC->GetSafeHdc(), kind, state, &rect, 0, BF_TOP | BF_RIGHT,
            nullptr);
    ThemeHelperDrawEdge(ThemeWindow(), pDC->GetSafeHdc(), kind, state, &rect,
        pCell->IsPropertySet(GCP_BORDER) ? pCell->GetBorder() : 0, BF_RECT, nullptr);
    return true;
}

bool CNormalCellType::ThemeText(CDC* pDC, CGridCell* pCell, int selected, int current, LPCTSTR text, int length,
    UINT format, RECT* pRect)
{
    // With the theme off the helper is not called at all; false tells DrawCellText to draw through
    // GDI.
    return m_bTheme
        && ThemeHelperDrawText(ThemeWindow(), pDC->GetSafeHdc(), pCell->GetHeadingStyle(),
            ThemeHelperStateFromFlags(selected, current), text, length, format, pRect);
}

int CNormalCellType::DrawBitmap(CDC* pDC, CBitmap* pBitmap, RECT* pRect, COLORREF back)
{
    BITMAP picture = {};
    if (!pRect || !pBitmap || !pBitmap->GetBitmap(&picture))
        return 0;
    // On paper the margin and the picture grow with the print scale.
    const bool printing = IsPrinting(pDC);
    // The scale applies only on a printer; on screen a value left over from printing is ignored.
    // At 2.5 the margin of 2 becomes 5.
    const double scale = printing ? m_dPrintScale : 1.0;
    const int margin = static_cast<int>(2 * scale);
    const int pictureWidth = static_cast<int>(picture.bmWidth * scale);
    const int pictureHeight = static_cast<int>(picture.bmHeight * scale);
    const int cellHeight = pRect->bottom - pRect->top;
    // A row too low for the margins, or a picture without height, leaves no room to draw in.
    if (pictureHeight <= 0 || pictureWidth <= 0 || cellHeight <= 2 * margin)
        return 0;
    int width = pictureWidth;
    int height = pictureHeight;
    int y = pRect->top + (cellHeight - height) / 2;
    const bool shrink = height > cellHeight - 2 * margin;
    if (shrink) {
        // Shrinks by whole percent. A 40 by 30 picture in a cell 20 high has 16 left between
        // margins: 16 * 100 / 30 = 53 percent, so it becomes 21 wide and 16 high, and 25 is
        // returned with both margins.
        const int percent = (cellHeight - 2 * margin) * 100 / pictureHeight;
        width = pictureWidth * percent / 100;
        height = cellHeight - 2 * margin;
        y = pRect->top + margin;
    }
    const int fullWidth = width;
    // A cell too narrow crops the picture's right part instead of squeezing it. If only 10 of
    // those 21 pixels fit, sourceWidth becomes 40 * 10 / 21 = 19 source pixels.
    width = std::max(0, std::min(width, static_cast<int>(pRect->right - pRect->left) - 2 * margin));
    // Also protects the division by fullWidth below, since a full width of 0 ends here.
    if (width == 0 || height == 0)
        return 0;
    const RECT strip = {pRect->left, pRect->top, pRect->left + 2 * margin + width, pRect->bottom};
    pDC->FillSolidRect(&strip, back);
    const int x = pRect->left + margin;
    const int sourceWidth = picture.bmWidth * width / fullWidth;
    if (printing) {
        PrintBitmap(pDC, pBitmap, x, y, width, height, sourceWidth);
        return width + 2 * margin;
    }
    CDC memory;
    if (memory.CreateCompatibleDC(pDC)) {
        CBitmap* old = memory.SelectObject(pBitmap);
        if (shrink) {
            // Whole source pixels, not the monochrome AND of the default mode, keep a picture's colours.
            const int oldMode = pDC->SetStretchBltMode(COLORONCOLOR);
            pDC->StretchBlt(x, y, width, height, &memory, 0, 0, sourceWidth, picture.bmHeight, SRCCOPY);
            pDC->SetStretchBltMode(oldMode);
        } else {
            pDC->BitBlt(x, y, width, height, &memory, 0, 0, SRCCOPY);
        }
        // The bitmap must leave the memory DC before that is destroyed; a bitmap can be selected
        // into only one DC at a time.
        memory.SelectObject(old);
    }
    return width + 2 * margin;
}

void CNormalCellType::PrintBitmap(CDC* pDC, CBitmap* pBitmap, int x, int y, int width, int height, int sourceWidth)
{
    BITMAP picture = {};
    pBitmap->GetBitmap(&picture);
    // Printers take device-independent bits: a monochrome picture as it is, colours as 24 bits.
    const int bits = picture.bmBitsPixel * picture.bmPlanes;
    // Depths above 8 bits become 24, which needs no colour table; 16 and 32 bits therefore both
    // print as 24.
    const WORD bitCount = bits <= 1 ? 1 : bits <= 4 ? 4 : bits <= 8 ? 8 : 24;
    // Room for the header and the largest colour table, 256 entries at 8 bits, which GetDIBits
    // fills in behind the header.
    std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
    auto* header = reinterpret_cast<BITMAPINFO*>(info.data());
    header->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    header->bmiHeader.biWidth = picture.bmWidth;
    header->bmiHeader.biHeight = picture.bmHeight;
    header->bmiHeader.biPlanes = 1;
    header->bmiHeader.biBitCount = bitCount;
    header->bmiHeader.biCompression = BI_RGB;
    // DIB rows are padded to 4 bytes: 10 pixels at 24 bits need 30 bytes and take 32.
    const size_t stride = ((static_cast<size_t>(picture.bmWidth) * bitCount + 31) / 32) * 4;
    std::vector<BYTE> pixels(stride * static_cast<size_t>(picture.bmHeight));
    CClientDC screen(nullptr);
    if (!GetDIBits(screen.GetSafeHdc(), static_cast<HBITMAP>(pBitmap->GetSafeHandle()), 0,
            static_cast<UINT>(picture.bmHeight), pixels.data(), header, DIB_RGB_COLORS))
        return;
    // Takes sourceWidth columns but the full height, so the cropping worked out in DrawBitmap
    // holds on paper too.
    StretchDIBits(pDC->GetSafeHdc(), x, y, width, height, 0, 0, sourceWidth, picture.bmHeight, pixels.data(), header,
        DIB_RGB_COLORS, SRCCOPY);
}

void CNormalCellType::DrawCellText(CDC* pDC, RECT* pRect, int offset, int col, int row, CGridCell* pCell,
    int selected, int current)
{
    const int style = CellTypeStyle(pCell);
    LPCTSTR text = "";
    // In label mode, or with style bit 8, a cell without a label shows nothing; its text is not
    // used instead.
    if (m_bLabelMode || (style & 8))
        text = pCell->IsPropertySet(GCP_LABEL) && pCell->GetLabelText() ? pCell->GetLabelText() : "";
    else if (pCell->IsPropertySet(GCP_TEXT))
        text = pCell->GetText();
    const int length = static_cast<int>(strlen(text));
    const WORD align = pCell->IsPropertySet(GCP_ALIGNMENT) ? pCell->GetAlignment() : 0;
    // A cell without its own font draws with whatever font the DC already has. Both exits below
    // restore the former one.
    CFont* oldFont = pCell->IsPropertySet(GCP_FONT) && pCell->GetFont() ? pDC->SelectObject(pCell->GetFont()) : nullptr;

    const CGridSettings* s = m_pGrid ? m_pGrid->GetSettings() : nullptr;
    COLORREF fore = pCell->GetTextColor();
    COLORREF back = pCell->GetBackColor();
    // This style bit greys the text and takes precedence: such a cell is not drawn in highlight
    // colours even when selected.
    if (style & 0x4000) {
        fore = RGB(140, 140, 140);
    } else if (selected || (current && s && (s->m_nCurrentCellMode & 2))) {
        fore = pCell->GetHighlightTextColor();
        back = pCell->GetHighlightBackColor();
    }
    DrawBackground(pDC, pRect, back, col, row, pCell, selected, current);

    RECT r = *pRect;
    if (pCell->IsPropertySet(GCP_BITMAP) && pCell->GetBitmap()) {
        const int used = DrawBitmap(pDC, pCell->GetBitmap(), &r, back);
        if (offset != 0)
            offset += used;
        else
            r.left += used;
    }
    // Returns only now, because a cell without text still needs its background and picture.
    if (length == 0) {
        if (oldFont)
            pDC->SelectObject(oldFont);
        return;
    }
    pDC->SetTextColor(fore);
    pDC->SetBkMode(TRANSPARENT);
    const int margin = s ? s->m_nTextMargin : 4;
    const CSize extent = pDC->GetTextExtent(text, length);
    // For text running in from the left, the start lies outside this cell: left 200, offset -100
    // and margin 4 give 104, and clipping leaves only this cell's slice.
    int x = r.left + offset + margin;
    // Centre wins over right, and right over left; vertically, centre wins over bottom, and the
    // top is the default.
    if (align & 4)
        x = r.left + (r.right - r.left - extent.cx) / 2;
    else if (align & 2)
        x = r.right - margin - extent.cx;
    int y = r.top + 1;
    if (align & 0x20)
        y = r.top + (r.bottom - r.top - extent.cy) / 2;
    else if (align & 0x10)
        y = r.bottom - extent.cy - 1;

    if (style & 2) {
        UINT format = DT_WORDBREAK | DT_NOPREFIX;
        if (align & 4)
            format |= DT_CENTER;
        else if (align & 2) {
            format |= DT_RIGHT;
            r.right -= offset + margin;
        } else {
            r.left += offset + margin;
        }
        if (!ThemeText(pDC, pCell, selected, current, text, length, format, &r))
            pDC->DrawText(text, length, &r, format);
    } else if (style & 4) {
        r.top = y;
        r.left += 3;
        const UINT format = DT_END_ELLIPSIS | DT_NOPREFIX | DT_SINGLELINE;
        if (!ThemeText(pDC, pCell, selected, current, text, length, format, &r))
            pDC->DrawText(text, length, &r, format);
    } else {
        RECT clip = *pRect;
        // Text running in may also touch the last pixel column of the cell before, where that
        // cell's grid line lies.
        if (offset < 0)
            clip.left -= 1;
        RECT at = {x, y, clip.right, clip.bottom};
        if (!ThemeText(pDC, pCell, selected, current, text, length, DT_SINGLELINE | DT_NOPREFIX, &at))
            pDC->ExtTextOut(x, y, ETO_CLIPPED, &clip, text, length, nullptr);
    }
    if (oldFont)
        pDC->SelectObject(oldFont);
}

bool CNormalCellType::IsPrinting(CDC* pDC)
{
    // Only raster printers count; a screen, memory or metafile DC takes the screen path.
    return pDC->GetDeviceCaps(TECHNOLOGY) == DT_RASPRINTER;
}

void CNormalCellType::TakePrintScale()
{
    const CGridPrintLayout* layout = m_pGrid ? m_pGrid->GetPrintLayout() : nullptr;
    m_dPrintScale = layout ? layout->m_fPrintScale : 1.0;
}

void CNormalCellType::FillPolygonRegion(CDC* pDC, const POINT* points, int count, COLORREF color)
{
    // Nothing is selected into the DC, so its pen and brush stay as they were; both objects made
    // here are deleted before returning.
    HRGN region = ::CreatePolygonRgn(points, count, ALTERNATE);
    if (!region)
        return;
    HBRUSH brush = ::CreateSolidBrush(color);
    ::FillRgn(pDC->GetSafeHdc(), region, brush);
    ::DeleteObject(brush);
    ::DeleteObject(region);
}

void CNormalCellType::OnPrintDraw(CDC* pDC, RECT* pRect, int col, int row, CGridCell* pCell, int selected,
    int current)
{
    // Comes first, because the spill offsets, picture sizes and column widths below are multiplied
    // by this scale.
    TakePrintScale();
    RECT rect = *pRect;
    if (m_pGrid && m_pGrid->GetSettings()->m_bTextSpill && SpillApplies(pCell) && col >= 0) {
        if (pCell->GetTextLength() == 0) {
            // The cell on the left prints its text across this one.
            int sourceCol = col;
            CGridCell source;
            // Not even the border is drawn here: the source cell's widened rectangle takes in this
            // area, and drawing would cut through its text.
            if (GetSpillSource(pDC, col, row, &sourceCol, &source) != 0)
                return;
        } else if (const CGridPrintLayout* layout = m_pGrid->GetPrintLayout()) {
            WidenOverEmptyPageColumns(pDC, col, row, pCell, *layout, &rect);
        }
    }
    RECT inner = rect;
    DrawBorder(pDC, &rect, &inner, pCell);
    DrawCellText(pDC, &inner, 0, col, row, pCell, selected, current);
}

void CNormalCellType::WidenOverEmptyPageColumns(CDC* pDC, int col, int row, CGridCell* pCell,
    const CGridPrintLayout& layout, RECT* pRect)
{
    CFont* oldFont = pCell->IsPropertySet(GCP_FONT) && pCell->GetFont() ? pDC->SelectObject(pCell->GetFont()) : nullptr;
    const int margin = static_cast<int>(m_pGrid->GetSettings()->m_nTextMargin * m_dPrintScale);
    LPCTSTR text = pCell->GetText();
    int textWidth = pDC->GetTextExtent(text, static_cast<int>(strlen(text))).cx + margin;
    if (oldFont)
        pDC->SelectObject(oldFont);
    if (textWidth <= static_cast<int>(m_pGrid->DataColumnWidth(col) * m_dPrintScale))
        return;
    // Page columns start with the side heading columns when headings are printed: with two of
    // them, column 3 is page column 5.
    const int first = layout.m_bHeadings ? m_pGrid->GetSettings()->m_nSideColCount : 0;
    const INT_PTR count = layout.m_pageColumns.GetSize();
    INT_PTR page = first + col;
    if (page < 0 || page >= count)
        return;
    textWidth -= layout.m_pageColumns[page].right - layout.m_pageColumns[page].left;
    CGridCell next;
    // Grows by whole page columns until the text fits, the page ends or a cell with text is met.
    // Text of 250 in a column of 100 leaves 150; two empty columns of 80 cover it, and the
    // rectangle grows by 160.
    for (int c = col + 1; textWidth > 0 && ++page < count; ++c) {
        next.Clear();
        m_pGrid->GetCellWithDefaults(c, row, &next);
        if (next.GetTextLength() > 0)
            break;
        const RECT& column = layout.m_pageColumns[page];
        pRect->right += column.right - column.left;
        textWidth -= column.right - column.left;
    }
}

void CNormalCellType::OnPrint(CDC* pDC, RECT* pRect, int col, int row, CGridCell* pCell)
{
    if (!m_pGrid)
        return;
    const CGridSettings& s = *m_pGrid->GetSettings();
    // Heading rows are numbered downward from -1, and ~row turns that into an index: -1 gives 0
    // and -2 gives 1. A heading row past the list has height 0.
    const int rowHeight = row < 0 ? (~row < static_cast<int>(s.m_headingRowHeights.size()) ? s.m_headingRowHeights[~row] : 0)
                                  : m_pGrid->GetRowHeight(row);
    // A row with no height on the screen has nothing to scale from: it prints nothing.
    if (rowHeight <= 0)
        return;
    double scale = static_cast<double>(pRect->bottom - pRect->top) / rowHeight;
    int origin = 0, columns = 0, rows = 0;
    // A joined cell's rectangle spans all its rows, so it is divided back to one: 120 over a row
    // height of 20 is 6, and with two joined rows the scale is 3.
    if (pCell->GetJoin(&origin, &columns, &rows) == 0 && rows > 0)
        scale /= rows;
    // The corner's rectangle covers all heading rows in the same way.
    if (col < 0 && row < 0 && s.m_nHeadingRowCount > 0)
        scale /= s.m_nHeadingRowCount;
    m_dPrintScale = scale;

    // The scaled font goes into a copy, so the grid's cell keeps its screen font. The font is
    // local and must not be used after this method.
    CGridCell copy;
    pCell->CopyTo(copy);
    CFont* base = pCell->IsPropertySet(GCP_FONT) && pCell->GetFont() ? pCell->GetFont() : s.m_pDefaultFont;
    CFont scaled;
    LOGFONT logFont = {};
    if (base && base->GetLogFont(&logFont)) {
        // Scaling keeps the sign, which GDI uses to tell character height from cell height: -12 at
        // scale 3 becomes -36. If the font cannot be created, the copy keeps the cell's own.
        logFont.lfHeight = static_cast<LONG>(logFont.lfHeight * scale);
        if (scaled.CreateFontIndirect(&logFont))
            copy.SetFont(&scaled);
    }
    OnDraw(pDC, pRect, col, row, &copy, 0, 0);
    RECT inner = *pRect;
    // Drawn once more after the content, so the lines lie on top of whatever a derived type's
    // OnDraw has painted; the inner rectangle is not used further.
    DrawBorder(pDC, pRect, &inner, &copy);
}
