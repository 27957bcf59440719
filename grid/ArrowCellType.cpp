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

} // namespace

CArrowCellType::CArrowCellType()
{
    m_bCanEdit = 0;
    m_bSpill = 1;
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
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, pCell->GetTextColor());
    CPen* oldPen = pDC->SelectObject(&pen);
    const int cx = rect.left + (rect.right - rect.left) / 2, cy = rect.top + (rect.bottom - rect.top) / 2;
    switch (StyleOf(*pCell)) {
    case 0:
    case kRight: Arrow(pDC, cx - 1, cx + 2, cy, 1); break;
    case kLeft: Arrow(pDC, cx + 1, cx - 2, cy, -1); break;
    case kTwoRight:
        Arrow(pDC, cx + 2, cx + 5, cy, 1);
        Arrow(pDC, cx - 4, cx - 1, cy, 1);
        break;
    case kTwoLeft:
        Arrow(pDC, cx + 4, cx + 1, cy, -1);
        Arrow(pDC, cx - 2, cx - 5, cy, -1);
        break;
    default: break;
    }
    pDC->SelectObject(oldPen);
}

void CArrowCellType::GetBestSize(CDC* pDC, SIZE* pSize, CGridCell* pCell)
{
    const int style = StyleOf(*pCell);
    pSize->cx = (style == kTwoRight || style == kTwoLeft) ? 14 : 10;
}
