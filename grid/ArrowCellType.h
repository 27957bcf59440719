// CArrowCellType: a small arrow mark (one or two, pointing left or right) centred in the cell.
#pragma once

#include "grid/NormalCellType.h"

class CArrowCellType : public CNormalCellType {
public:
    CArrowCellType();

    LPCTSTR GetName() override { return "Side Arrows"; }
    void OnDraw(CDC* pDC, RECT* pRect, int col, int row, CGridCell* pCell, int selected, int current) override;
    // Width 10, 14 for the double arrows; the height as given.
    void GetBestSize(CDC* pDC, SIZE* pSize, CGridCell* pCell) override;
};
