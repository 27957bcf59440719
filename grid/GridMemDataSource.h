// CGridMemDataSource: the in-memory cell store every sheet owns. Rows form a doubly linked list, each row a doubly
// linked list of cell nodes; indices are positions (row 0 is the first row ever stored, heading rows -1, -2 ...
// stand before it; in a row the anchor node is column 0, side columns stand before it). A cursor remembers the
// last row and node visited, so reading or writing next to it costs one step.
#pragma once

#include "grid/GridDataSource.h"

class CGridMemDataSource : public CGridDataSource {
public:
    CGridMemDataSource() = default;
    ~CGridMemDataSource() override;

    int GetLastRow() override;
    int AppendRow() override { return 0; }
    int InsertRow(int row) override;
    int AppendColumn() override { return 0; }
    int InsertColumn(int col) override;
    int DeleteRow(int row) override;
    int DeleteColumn(int col) override;
    int DeleteCell(int col, int row) override;
    int DeleteAll() override;
    int GetCell(int col, int row, CGridCell* pCell) override;
    int SetCell(int col, int row, const CGridCell* pCell) override;
    int FindFirst(CString* pText, int* pCol, int* pRow, int flags) override;
    int FindNext(CString* pText, int* pCol, int* pRow, int flags) override;
    int SortRows(const int* pCols, int count, int flags) override;
    int SortByColumn(int col, int flags) override { return SortRows(&col, 1, flags); }
    int FindTextLeft(int* pCol, int row) override;

private:
    struct CellNode {
        CGridCell* cell = nullptr;
        CellNode* next = nullptr;
        CellNode* prev = nullptr;
    };
    struct RowNode {
        CellNode* anchor = nullptr; // column 0; null while the row holds no cells
        RowNode* next = nullptr;
        RowNode* prev = nullptr;
    };

    int LastRowIndex() const { return m_nFirstRow + m_nRowCount - 1; }
    bool MoveToRow(int row);
    bool MoveToCol(int col);
    CellNode* NodeAt(int col, int row);
    CellNode* CreatingWalk(int col, int row);
    CellNode* NodeInRow(RowNode* row, int col) const;
    void EnterRow(RowNode* row, int index);
    void FreeRowCells(RowNode* row);
    static void FreeCell(CellNode* node);
    template <class Visit>
    int ChangeColumn(int col, int delta, Visit visit);
    int CompareKeys(CGridCell* a, CGridCell* b, int flags);

    int m_nCurRow = 0;
    RowNode* m_pCurRow = nullptr;
    int m_nCurCol = 0;
    CellNode* m_pCurCell = nullptr;
    int m_nFindCol = 0;
    int m_nFindRow = 0;

    // Both ends of the row list, so that a walk starts from whichever of them or the cursor is nearest.
    RowNode* m_pFirstRow = nullptr;
    RowNode* m_pLastRow = nullptr;
    int m_nFirstRow = 0; // index of the first row node
    int m_nRowCount = 0;
};
