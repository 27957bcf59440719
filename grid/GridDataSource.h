// CGridDataSource: the interface through which a grid reads and writes its cells, and the hooks with which a data
// source may veto moves and edits before the grid asks its own notifications. CGridDataSourceHost is what a data
// source needs of its grid: the counts, the sort comparison and the column records' data-source columns.
#pragma once

#include "afx/String.h"
#include "win/wintypes.h"

class CGridCell;
class CWnd;

class CGridDataSourceHost {
public:
    virtual ~CGridDataSourceHost() = default;

    virtual int GetRowCount() const = 0;
    virtual int GetColumnCount() const = 0;
    // Below, at or above zero as a sorts before, with or after b; flag 2 sorts descending.
    virtual int OnSortEvaluate(CGridCell* a, CGridCell* b, int flags) { return DefaultSortEvaluate(a, b, flags); }
    // Adds delta to the data-source column of every column record whose data-source column is at least from.
    virtual void ShiftDataSourceColumns(int from, int delta) = 0;

    // The grid's default comparison: null cells last, numbers (types 2, 3, 5) by value, anything else by its text
    // byte by byte, a cell without text after one with text.
    static int DefaultSortEvaluate(CGridCell* a, CGridCell* b, int flags);
};

class CGridDataSource {
public:
    CGridDataSource() = default;
    CGridDataSource(const CGridDataSource&) = delete;
    CGridDataSource& operator=(const CGridDataSource&) = delete;
    virtual ~CGridDataSource() = default;

    // Answers: 0 success, 1 failure, -1 an operation this data source does not offer.
    virtual int Spare1(int, int) { return -1; }
    virtual int Spare2() { return 0; }
    virtual int Spare3(int, int) { return -1; }
    virtual int Spare4() { return -1; }
    virtual int Spare5() { return -1; }
    virtual int Spare6(int, int) { return -1; }
    virtual int GetLastRow() { return -1; }
    virtual int Spare8() { return -1; }
    virtual int Spare9(int, int) { return -1; }
    virtual int Spare10(int, int) { return -1; }
    virtual int Spare11(int, int) { return -1; }
    virtual int Spare12(int, int) { return -1; }
    virtual int AppendRow() { return -1; }
    virtual int InsertRow(int row) { return -1; }
    virtual int AppendColumn() { return -1; }
    virtual int InsertColumn(int col) { return -1; }
    virtual int DeleteRow(int row) { return -1; }
    virtual int DeleteColumn(int col) { return -1; }
    virtual int DeleteCell(int col, int row) { return -1; }
    virtual int DeleteAll() { return -1; }
    virtual int GetCell(int col, int row, CGridCell* pCell) { return -1; }
    virtual int SetCell(int col, int row, const CGridCell* pCell) { return -1; }
    virtual int FindFirst(CString* pText, int* pCol, int* pRow, int flags) { return -1; }
    virtual int FindNext(CString* pText, int* pCol, int* pRow, int flags) { return -1; }
    virtual int SortRows(const int* pCols, int count, int flags) { return -1; }
    virtual int SortByColumn(int col, int flags) { return -1; }
    virtual int Spare27(int, int, int) { return -1; }
    virtual int Spare28(int, int, int) { return -1; }
    virtual int Spare29(int, int, int) { return -1; }
    virtual int OnRowsNeeded(int rowCount, int extraRows, void** ppOut) { return -1; }
    virtual void OnRowChanged(int oldRow, int newRow) { }
    virtual void OnColumnChanged(int oldCol, int newCol) { }
    virtual int CanMoveCell(int oldCol, int oldRow, int newCol, int newRow) { return 1; }
    virtual int Spare34() { return -1; }
    virtual int Spare35() { return -1; }
    virtual int Spare36() { return -1; }
    virtual int CanStartEdit(int col, int row, CWnd** ppEditor) { return 1; }
    virtual int CanEditKey(int col, int row, CWnd* pEditor, UINT* pKey) { return 1; }
    virtual int CanFinishEdit(int col, int row, LPCTSTR pszText, CWnd* pEditor, BOOL cancelled) { return 1; }
    virtual int CanContinueEdit(int col, int row, int* pNextCol, int* pNextRow) { return 1; }
    virtual int FindTextLeft(int* pCol, int row) { return -1; }

    // Set by the grid when it registers the data source (or creates the sheet that owns it).
    void SetGrid(CGridDataSourceHost* pGrid) { m_pGrid = pGrid; }
    CGridDataSourceHost* GetGrid() const { return m_pGrid; }
    void SetID(int id) { m_nID = id; }
    int GetID() const { return m_nID; }

protected:
    CGridDataSourceHost* m_pGrid = nullptr;
    int m_nID = -1;
};
