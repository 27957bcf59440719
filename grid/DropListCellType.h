// CDropListCellType: a cell with a button at its right that opens a list of choices under it. The cell's label holds
// the choices, each ended by a line feed; the text is the current choice.
#pragma once

#include "grid/GridDropListBox.h"
#include "grid/NormalCellType.h"

#include "afx/GdiObject.h"
#include "afx/List.h"

class CDropListCellType : public CNormalCellType {
public:
    CDropListCellType();
    ~CDropListCellType() override;

    LPCTSTR GetName() override { return "DropList"; }
    int OnStartEdit(RECT* pRect) override;
    int OnLClicked(int col, int row, int updn, RECT* pRect, POINT* pPoint) override;
    int OnDClicked(int col, int row, RECT* pRect, POINT* pPoint) override;
    int OnKeyDown(int col, int row, UINT* pKey) override;
    int OnCharDown(int col, int row, UINT* pKey) override;
    int OnMouseMove(int col, int row, POINT* pPoint, UINT keyFlags) override;
    void OnCellLeft(int col, int row, CGridCell* pCell) override;
    void OnDraw(CDC* pDC, RECT* pRect, int col, int row, CGridCell* pCell, int selected, int current) override;
    void GetBestSize(CDC* pDC, SIZE* pSize, CGridCell* pCell) override;

    // Opens the list of the active cell; 1 when it is open or the application cancelled it, 0 for a read-only cell.
    int OpenList();
    // The choices of a label: the pieces ended by a line feed, empty ones included.
    static void SplitChoices(LPCTSTR pszLabel, CStringList* pChoices);

    CGridDropListBox* GetListBox() { return &m_list; }
    int GetActiveCol() const { return m_nActiveCol; }
    int GetActiveRow() const { return m_nActiveRow; }
    int GetButtonWidth() const { return m_nButtonWidth; }

private:
    void CloseList();
    void DrawArrow(CDC* pDC, const RECT& button, bool readOnly);
    // On paper: a filled triangle between 3/10 and 7/10 of the button's width and 5/12 and 7/12 of its height.
    void PrintArrow(CDC* pDC, const RECT& button, bool readOnly);

    int m_nButtonWidth = 0;
    int m_bPressed = 0;
    RECT m_buttonRect = {};
    int m_nActiveCol = -1;
    int m_nActiveRow = -1;
    CPen m_facePen;
    CBrush m_faceBrush;
    CGridDropListBox m_list;
};
