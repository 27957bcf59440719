// CCheckBoxCellType: a check box (or radio button) whose state is the cell's number: 0 unchecked, 1 checked, 2
// indeterminate. The caption is the cell's label; a click in the box or the space bar toggles the state.
#pragma once

#include "grid/GridCell.h"
#include "grid/NormalCellType.h"

#include "afx/GdiObject.h"

class CCheckBoxCellType : public CNormalCellType {
public:
    CCheckBoxCellType();

    LPCTSTR GetName() override { return "CheckBox"; }
    int OnLClicked(int col, int row, int updn, RECT* pRect, POINT* pPoint) override;
    int OnDClicked(int col, int row, RECT* pRect, POINT* pPoint) override;
    int OnCharDown(int col, int row, UINT* pKey) override;
    void OnDraw(CDC* pDC, RECT* pRect, int col, int row, CGridCell* pCell, int selected, int current) override;
    void GetBestSize(CDC* pDC, SIZE* pSize, CGridCell* pCell) override;

    // The box of a cell drawn in rect; answers its size (the side of the square).
    static int PlaceBox(const RECT& rect, int style, WORD alignment, RECT* pBox);
    // The stored number as a state the type knows: 0-1, or 0-2 with the three-state style.
    static int StateOf(const CGridCell& cell);

private:
    // Stores the next state, tells the grid (53) and repaints; redrawFirst repaints before telling.
    void Toggle(int col, int row, bool redrawFirst);
    void DrawMark(CDC* pDC, const RECT& inside, int size, int state, int style, bool highlighted);

    CPen m_shadowPen;
    CPen m_lightPen;
    CPen m_facePen;
    CBitmap m_patternBits;
    CBrush m_patternBrush;
    CGridCell m_scratch;
};
