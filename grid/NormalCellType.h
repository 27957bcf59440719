// CNormalCellType: the type of every cell that names no other, and the base of the built-in types.
#pragma once

#include "grid/GridCellType.h"

class CNormalCellType : public CGridCellType {
public:
    LPCTSTR GetName() override { return "Normal Cell Type (default)"; }
    const BYTE* GetTypeId() override;
    // Text extent plus 6 across and 2 down, and the picture scaled to the row's height.
    void GetBestSize(CDC* pDC, SIZE* pSize, CGridCell* pCell) override;

    BYTE m_bThemeFixed = 0;
    BYTE m_bTheme = 1;
    int m_bCanEdit = 1;
    int m_bLabelMode = 0;
    int m_bSpill = 1;
    double m_dPrintScale = 1.0;
};
