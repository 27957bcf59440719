#include "grid/ArrowCellType.h"

#include "grid/GridCell.h"
#include "grid/GridSettings.h"
#include "grid/GridWnd.h"

#include "afx/Dc.h"
#include "afx/GdiObject.h"

namespace {

constexpr int kRight = 0x10;
constexpr int kLeft = 0x20;
constexpr int kTwoRight = 0x40;
constexpr int kTwoLeft = 0x80;

// One arrow: a 7-pixel bar and a small triangle whose tip is `tip`; dir 1 points right, -1 left.
void Arrow(CDC* pDC, int bar, int tip, int cy, int dir)
{
    pDC->MoveTo(bar, cy - 3);
    pDC->LineTo(bar, cy + 4);
    const int base = tip - 2 * dir;
    const POINT head[5] = {{base, cy - 2}, {base, cy + 2}, {tip, cy}, {tip - dir, cy - 1}, {tip - dir, cy + 1}};
    pDC->Polyline(head, 5);
}

struct ArrowPlace {
    int bar; // from the cell's centre
    int tip;
};

// The arrows of a style, as offsets of their bars and tips from the centre; 0 for a style without arrows.
int ArrowsOf(int style, ArrowPlace places[2])
{
    switch (style) {
    case 0:
    case kRight: places[0] = {-1, 2}; return 1;
    case kLeft: places[0] = {1, -2}; return 1;
    case kTwoRight:
        places[0] = {2, 5};
        places[1] = {-4, -1};
        return 2;
    case kTwoLeft:
        places[0] = {4, 1};
        places[1] = {-2, -5};
        return 2;
    default: return 0;
    }
}

} // namespace

CArrowCellType::CArrowCellType()
    : CNormalCellType(0, 1)
{
}

void CArrowCellType::OnDraw(CDC* pDC, RECT* pRect, int col, int row, CGridCell* pCell, int selected, int current)
{
    if (!m_bThemeFixed)
        m_bTheme = pCell->GetThemed();
    RECT rect = *pRect;
    DrawBorder(pDC, pRect, &rect, pCell);
    const CGridSettings* s = m_pGrid ? m_pGrid->GetSettings() : nullptr;
    const bool highlighted = selected || (current && s && (s->m_nCurrentCellMode & 2));
    DrawBackground(pDC, &rect, highlighted ? pCell->GetHighlightBackColor() : pCell->GetBackColor(), col, row, pCell,
        selected, current);
    if (rect.right - rect.left <= 3)
        return;
    const int cx = rect.left + (rect.right - rect.left) / 2, cy = rect.top + (rect.bottom - rect.top) / 2;
    ArrowPlace places[2];
    const int count = ArrowsOf(StyleOf(*pCell), places);
    if (IsPrinting(pDC)) {
        // On paper each arrow is a black triangle from its bar to just past its tip, at the print scale.
        TakePrintScale();
        const double scale = m_dPrintScale;
        for (int i = 0; i < count; ++i) {
            const int dir = places[i].tip > places[i].bar ? 1 : -1;
            const int bar = cx + static_cast<int>(places[i].bar * scale);
            const int tip = cx + static_cast<int>((places[i].tip + dir) * scale);
            const int half = static_cast<int>(4 * scale);
            const POINT corners[] = {{bar, cy - half}, {bar, cy + half}, {tip, cy}};
            FillPolygonRegion(pDC, corners, 3, RGB(0, 0, 0));
        }
        return;
    }
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, pCell->GetTextColor());
    CPen* oldPen = pDC->SelectObject(&pen);
    for (int i = 0; i < count; ++i)
        Arrow(pDC, cx + places[i].bar, cx + places[i].tip, cy, places[i].tip > places[i].bar ? 1 : -1);
    pDC->SelectObject(oldPen);
}

void CArrowCellType::GetBestSize(CDC* pDC, SIZE* pSize, CGridCell* pCell)
{
    const int style = StyleOf(*pCell);
    pSize->cx = (style == kTwoRight || style == kTwoLeft) ? 14 : 10;
}
