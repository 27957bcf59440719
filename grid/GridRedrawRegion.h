// CGridRedrawRegion: the cells a pane still has to repaint, as blocks of cells (bounds inclusive) with their bounding
// box, and single cells (a joined range is drawn once per paint).
#pragma once

#include "win/wintypes.h"

#include <vector>

class CGridRedrawRegion {
public:
    void AddRect(int left, int top, int right, int bottom);
    void AddCellRect(int col, int row) { AddRect(col, row, col, row); }
    // Widens the first block (and the bounding box) to take the given one in; on an empty region, AddRect.
    void ExtendRect(int left, int top, int right, int bottom);
    void AddCell(int col, int row);
    BOOL ContainsInRect(int col, int row) const;
    BOOL ContainsCell(int col, int row) const;
    void Clear();

    BOOL IsEmpty() const { return m_rects.empty() && m_cells.empty(); }
    int GetRectCount() const { return static_cast<int>(m_rects.size()); }
    // The bounding box of the blocks; FALSE without blocks.
    BOOL GetBounds(int* left, int* top, int* right, int* bottom) const;

private:
    struct Block {
        int left, top, right, bottom;
    };
    struct Cell {
        int col, row;
    };
    void Widen(const Block& block);

    std::vector<Block> m_rects;
    std::vector<Cell> m_cells;
    Block m_bounds = {0, 0, -1, -1};
};
