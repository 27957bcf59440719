// CGridSelection: a sheet's selection as a list of rectangular blocks in creation order. A block may be deselected
// (a toggle); which of several blocks holding a cell decides is a mode flag.
#pragma once

#include "win/wintypes.h"

#include <vector>

class CGridWnd;
class CGridSettings;

// Mode flags of the selection (other bits belong to the grid).
enum : int {
    GSM_WHOLEROWS = 0x2,   // every block spans column 0 to the column count
    GSM_FIRSTDECIDES = 0x10, // the first block holding a cell decides, not the last
};

// Flags of Select.
enum : int {
    GSF_SHIFT = 0x4,
    GSF_CONTROL = 0x8,
};

class CGridSelection {
public:
    CGridSelection() = default;
    virtual ~CGridSelection() = default;
    CGridSelection(const CGridSelection&) = delete;
    CGridSelection& operator=(const CGridSelection&) = delete;

    void SetGrid(CGridWnd* pGrid) { m_pGrid = pGrid; }
    void SetSettings(CGridSettings* pSettings) { m_pSettings = pSettings; }

    virtual int Clear();
    virtual int StartBlock(int col, int row);
    virtual int ExtendBlock(int col, int row);
    virtual int Select(int col, int row, int flags);
    virtual int SelectUnlessSelected(int col, int row);
    virtual int MouseSelect(int col, int row);
    virtual int DragTo(int col, int row);
    virtual int ToggleCell(int col, int row);
    virtual int GetAnchor(int* col, int* row);
    virtual int GetCurrentBlock(int* left, int* top, int* right, int* bottom);
    virtual int GetBounds(int* left, int* top, int* right, int* bottom);
    virtual int GetBlockCount();
    virtual int IsCellSelected(int col, int row, int* index = nullptr);
    virtual int IsColumnSelected(int col);
    virtual int IsRowSelected(int row);
    virtual int SetMode(int mode);
    virtual int GetMode();
    virtual int FirstSelectedCell(int* col, int* row);
    virtual int NextSelectedCell(int* col, int* row);
    virtual int FirstBlock(int* left, int* top, int* right, int* bottom);
    virtual int NextBlock(int* left, int* top, int* right, int* bottom);

private:
    struct Block {
        int startCol, endCol, startRow, endRow;
        int left, right, top, bottom;
        int selected = 1;
    };
    void Order(Block& block) const;
    void Notify(const Block& block);
    // The old selection's bounds go to the cell area's redraw region before a plain selection replaces it.
    void RedrawBounds();
    template <class Contains>
    int Decide(Contains contains, int* index) const;

    std::vector<Block> m_blocks; // in creation order
    int m_nAnchorCol = -1;
    int m_nAnchorRow = -1;
    int m_bHasCurrent = 0;
    int m_nCurrent = -1; // index of the current block
    int m_nMode = 0;
    int m_bNewBlock = 0;
    // Cell enumeration: the box, the cursor (the next cell to look at) and whether one runs.
    int m_nEnumLeft = 0, m_nEnumTop = 0, m_nEnumRight = -1, m_nEnumBottom = -1;
    int m_nEnumCol = 0, m_nEnumRow = 0;
    int m_bEnumerating = 0;
    int m_nBlockEnum = 0;
    CGridWnd* m_pGrid = nullptr;
    CGridSettings* m_pSettings = nullptr;
    int m_nLastCol = -1;
    int m_nLastRow = -1;
};
