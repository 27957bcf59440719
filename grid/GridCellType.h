// CGridCellType: what draws, measures, clicks and edits a cell. A grid registers its types (AddCellType) and each
// cell names its type by index; the answers of the mouse and key operations say whether the type handled the event.
#pragma once

#include "afx/Object.h"
#include "win/wintypes.h"

class CBitmap;
class CDC;
class CGridCell;
class CGridWnd;

class CGridCellType : public CObject {
public:
    CGridCellType() = default;
    ~CGridCellType() override = default;

    // Set by the grid when it registers the type.
    void SetGrid(CGridWnd* pGrid) { m_pGrid = pGrid; }
    CGridWnd* GetGrid() const { return m_pGrid; }
    void SetIndex(int index) { m_nIndex = index; }
    int GetIndex() const { return m_nIndex; }

    virtual int DrawBitmap(CDC* pDC, CBitmap* pBitmap, RECT* pRect, COLORREF back) { return 0; }
    virtual void DrawBorder(CDC* pDC, RECT* pRect, RECT* pInner, CGridCell* pCell) { }
    virtual void DrawCellText(CDC* pDC, RECT* pRect, int offset, int col, int row, CGridCell* pCell, int selected,
        int current) { }
    virtual void DrawBackground(CDC* pDC, RECT* pRect, COLORREF back, int col, int row, CGridCell* pCell, int selected,
        int current) { }
    virtual int GetSpillSource(CDC* pDC, int col, int row, int* pSourceCol, CGridCell* pCell) { return 0; }
    virtual LPCTSTR GetName() = 0;
    virtual const BYTE* GetTypeId() = 0;
    virtual int OnStartEdit(RECT* pRect) { return 0; }
    virtual int Spare1(int, int) { return -1; }
    virtual int Spare2(int, int) { return -1; }
    virtual int OnLClicked(int col, int row, int updn, RECT* pRect, POINT* pPoint) { return 0; }
    virtual int OnRClicked(int col, int row, int updn, RECT* pRect, POINT* pPoint) { return 0; }
    virtual int OnDClicked(int col, int row, RECT* pRect, POINT* pPoint) { return 0; }
    virtual int OnKeyDown(int col, int row, UINT* pKey) { return 0; }
    virtual int OnKeyUp(int col, int row, UINT* pKey) { return 0; }
    virtual int OnCharDown(int col, int row, UINT* pKey) { return 0; }
    virtual int OnMouseMove(int col, int row, POINT* pPoint, UINT keyFlags) { return 0; }
    virtual void OnDraw(CDC* pDC, RECT* pRect, int col, int row, CGridCell* pCell, int selected, int current) { }
    virtual int OnDrawFocusRect(CDC* pDC, RECT* pRect, int col, int row) { return 0; }
    virtual void OnPrintDraw(CDC* pDC, RECT* pRect, int col, int row, CGridCell* pCell, int selected, int current) { }
    virtual void OnPrint(CDC* pDC, RECT* pRect, int col, int row, CGridCell* pCell) { }
    virtual void OnCellEntered(int col, int row, CGridCell* pCell) { }
    virtual void OnCellLeft(int col, int row, CGridCell* pCell) { }
    virtual void OnColSized(int col, int row, int* pWidth) { }
    virtual void OnColSizing(int col, int row, int* pWidth) { }
    virtual void OnRowSized(int col, int row, int* pHeight) { }
    virtual void OnRowSizing(int col, int row, int* pHeight) { }
    virtual void GetBestSize(CDC* pDC, SIZE* pSize, CGridCell* pCell) { }
    virtual void OnCellRefresh(int col, int row, CGridCell* pCell) { }
    virtual int OnSysColorChange() { return 0; }
    // The grid's WM_USER+100 with this type's index: lParam comes here, the answer goes back.
    virtual LRESULT OnMessage(LPARAM data) { return 0; }
    // A type reaches the application only through here: the grid's OnCellTypeNotify. param may carry a pointer
    // (a chosen text), so it is pointer-wide.
    virtual int NotifyGrid(int typeIndex, int col, int row, int message, LPARAM param);

protected:
    CGridWnd* m_pGrid = nullptr;
    int m_nIndex = -1;
};
