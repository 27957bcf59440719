/*
 * Collects what has to be redrawn as blocks of cells and as single cells, and answers whether a
 * given cell is among them. The two lists are separate, each with its own test. A bounding box is
 * kept in step with the blocks only, so single cells never widen it.
 */
#include "grid/GridRedrawRegion.h"

#include <algorithm>

void CGridRedrawRegion::Widen(const Block& block)
{
    // Callers add the block first, so a size of 1 means the old bounds hold nothing worth merging.
    if (m_rects.size() == 1) {
        m_bounds = block;
        return;
    }
    m_bounds.left = std::min(m_bounds.left, block.left);
    m_bounds.top = std::min(m_bounds.top, block.top);
    m_bounds.right = std::max(m_bounds.right, block.right);
    m_bounds.bottom = std::max(m_bounds.bottom, block.bottom);
}

void CGridRedrawRegion::AddRect(int left, int top, int right, int bottom)
{
    m_rects.push_back({left, top, right, bottom});
    Widen(m_rects.back());
}

void CGridRedrawRegion::ExtendRect(int left, int top, int right, int bottom)
{
    if (m_rects.empty()) {
        AddRect(left, top, right, bottom);
        return;
    }
    // Only the first block grows: 2..4 extended by 6..7 becomes 2..7, taking in 5 as well.
    Block& first = m_rects.front();
    first.left = std::min(first.left, left);
    first.top = std::min(first.top, top);
    first.right = std::max(first.right, right);
    first.bottom = std::max(first.bottom, bottom);
    const Block block = {left, top, right, bottom};
    // With one block, Widen would replace the bounds by the added piece alone, so the grown block
    // is copied instead.
    if (m_rects.size() == 1)
        m_bounds = first;
    else
        Widen(block);
}

void CGridRedrawRegion::AddCell(int col, int row)
{
    m_cells.push_back({col, row});
}

BOOL CGridRedrawRegion::ContainsInRect(int col, int row) const
{
    // The bounding box answers most cells of a paint without a walk.
    if (m_rects.empty() || col < m_bounds.left || col > m_bounds.right || row < m_bounds.top || row > m_bounds.bottom)
        return FALSE;
    for (const Block& block : m_rects)
        if (col >= block.left && col <= block.right && row >= block.top && row <= block.bottom)
            return TRUE;
    return FALSE;
}

BOOL CGridRedrawRegion::ContainsCell(int col, int row) const
{
    for (const Cell& cell : m_cells)
        if (cell.col == col && cell.row == row)
            return TRUE;
    return FALSE;
}

BOOL CGridRedrawRegion::GetBounds(int* left, int* top, int* right, int* bottom) const
{
    // Without blocks the outputs stay unwritten, even if single cells were added.
    if (m_rects.empty())
        return FALSE;
    *left = m_bounds.left;
    *top = m_bounds.top;
    *right = m_bounds.right;
    *bottom = m_bounds.bottom;
    return TRUE;
}

void CGridRedrawRegion::Clear()
{
    m_rects.clear();
    m_cells.clear();
    m_bounds = {0, 0, -1, -1};
}
