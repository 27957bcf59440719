// CNormalCellType: the type of every cell that names no other, and the base of the built-in types.
#pragma once

#include "grid/GridCellType.h"

class CGridPrintLayout;

class CNormalCellType : public CGridCellType {
public:
    CNormalCellType() = default;

    LPCTSTR GetName() override { return "Normal Cell Type (default)"; }
    const BYTE* GetTypeId() override;
    // Text extent plus 6 across and 2 down, and the picture scaled to the row's height.
    void GetBestSize(CDC* pDC, SIZE* pSize, CGridCell* pCell) override;
    void OnDraw(CDC* pDC, RECT* pRect, int col, int row, CGridCell* pCell, int selected, int current) override;
    void OnPrintDraw(CDC* pDC, RECT* pRect, int col, int row, CGridCell* pCell, int selected, int current) override;
    // One cell at the rectangle's scale of the screen row; nothing for a row without height.
    void OnPrint(CDC* pDC, RECT* pRect, int col, int row, CGridCell* pCell) override;
    // A negative offset and the source column when text from a cell on the left runs into this one; else 0.
    int GetSpillSource(CDC* pDC, int col, int row, int* pSourceCol, CGridCell* pCell) override;
    // The rectangle inside the lines and frames drawn.
    void DrawBorder(CDC* pDC, RECT* pRect, RECT* pInner, CGridCell* pCell) override;
    void DrawBackground(CDC* pDC, RECT* pRect, COLORREF back, int col, int row, CGridCell* pCell, int selected,
        int current) override;
    // The width taken, margins included; 0 when nothing fits.
    int DrawBitmap(CDC* pDC, CBitmap* pBitmap, RECT* pRect, COLORREF back) override;
    void DrawCellText(CDC* pDC, RECT* pRect, int offset, int col, int row, CGridCell* pCell, int selected,
        int current) override;
    // Left-aligned plain text of an unjoined cell of a type that lets it run on.
    bool SpillApplies(CGridCell* pCell) const;

    BYTE m_bThemeFixed = 0;
    BYTE m_bTheme = 1;
    int m_bCanEdit = 1;
    int m_bLabelMode = 0;
    int m_bSpill = 1;
    double m_dPrintScale = 1.0;

protected:
    // A built-in type says whether its cells open an editor and let their text run on into empty neighbours.
    CNormalCellType(int canEdit, int spill) : m_bCanEdit(canEdit), m_bSpill(spill) { }

    static bool IsPrinting(CDC* pDC);
    // On a printer: the print layout's scale (1 without a grid), which widths drawn on paper grow by.
    void TakePrintScale();
    // A filled polygon as a region, the way marks go to paper.
    static void FillPolygonRegion(CDC* pDC, const POINT* points, int count, COLORREF color);
    // The cell's type style, 0 when it has none.
    static int StyleOf(const CGridCell& cell);
    static void Line(CDC* pDC, int x1, int y1, int x2, int y2);
    HWND ThemeWindow() const;
    // A printed cell's rectangle grows over the empty cells on its right, page column by page column, as far as its
    // text reaches.
    void WidenOverEmptyPageColumns(CDC* pDC, int col, int row, CGridCell* pCell, const CGridPrintLayout& layout,
        RECT* pRect);
    // The picture as a device-independent bitmap stretched onto the printer.
    void PrintBitmap(CDC* pDC, CBitmap* pBitmap, int x, int y, int width, int height, int sourceWidth);
    // The styled background (and a heading's edge); false when the theme helper drew nothing.
    bool ThemeBackground(CDC* pDC, RECT* pRect, int col, int row, CGridCell* pCell, int selected, int current);
    bool ThemeText(CDC* pDC, CGridCell* pCell, int selected, int current, LPCTSTR text, int length, UINT format,
        RECT* pRect);
};
