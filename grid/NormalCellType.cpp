#include "grid/NormalCellType.h"

#include "grid/GridCell.h"
#include "grid/GridSettings.h"
#include "grid/GridWnd.h"

#include "afx/Dc.h"
#include "afx/GdiObject.h"

const BYTE* CNormalCellType::GetTypeId()
{
    static const BYTE id[16] = {0x4e, 0x6f, 0x72, 0x6d, 0x61, 0x6c, 0x43, 0x65, 0x6c, 0x6c, 0x54, 0x79, 0x70, 0x65, 0, 1};
    return id;
}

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
        UINT format = DT_CALCRECT | DT_NOPREFIX;
        if (style == 0 || (style & 1))
            format |= DT_SINGLELINE;
        if (style & 4)
            format |= DT_END_ELLIPSIS;
        pDC->DrawText(pCell->GetText(), -1, &text, format);
    }
    pSize->cx = text.Width() + pictureWidth + 6;
    pSize->cy = text.Height() + 2;
    if (oldFont)
        pDC->SelectObject(oldFont);
}
