/*
 * Keeps a sheet's selection as a list of blocks and answers whether a cell, column or row is
 * selected by letting one block that holds it decide. Starting a block appends it and makes it
 * current; extending moves the current block's end while its start stays put, and both report to
 * the grid. Areas to repaint go into the grid's cell redraw region. The cell and block
 * enumerations keep their cursors in the object, so one of each can run at a time.
 */
#include "grid/GridSelection.h"

#include "grid/GridRedrawRegion.h"
#include "grid/GridSettings.h"
#include "grid/GridWnd.h"

#include "win/input.h"

#include <algorithm>

// Derives the bounds from the start and end cells, which stay as given so that a later extension
// may cross the start: start column 5 and end column 2 give left 2 and right 5. In whole-row mode
// the columns are overridden.
void CGridSelection::Order(Block& block) const
{
    block.left = std::min(block.startCol, block.endCol);
    block.right = std::max(block.startCol, block.endCol);
    block.top = std::min(block.startRow, block.endRow);
    block.bottom = std::max(block.startRow, block.endRow);
    if (m_nMode & GSM_WHOLEROWS) {
        block.left = 0;
        block.right = m_pSettings ? m_pSettings->m_nColumnCount : 0;
    }
}

void CGridSelection::Notify(const Block& block)
{
    if (m_pGrid)
        m_pGrid->OnSelectionChanged(block.right, block.top, block.left, block.bottom, GetBlockCount());
}

// Without blocks GetBounds returns 1 and nothing is queued, so the uninitialised locals are not
// read.
void CGridSelection::RedrawBounds()
{
    CGridRedrawRegion* region = m_pGrid ? m_pGrid->GetCellRedrawRegion() : nullptr;
    int left, top, right, bottom;
    if (region && GetBounds(&left, &top, &right, &bottom) == 0)
        region->AddRect(left, top, right, bottom);
}

// Ends both enumerations and forgets the last cell, but keeps the mode and the anchor. It neither
// notifies the grid nor queues a repaint, so callers that need one must ask for it before the
// blocks are gone.
int CGridSelection::Clear()
{
    m_blocks.clear();
    m_bHasCurrent = 0;
    m_nCurrent = -1;
    m_bEnumerating = 0;
    m_nBlockEnum = 0;
    m_nLastCol = -1;
    m_nLastRow = -1;
    return 0;
}

int CGridSelection::StartBlock(int col, int row)
{
    m_nAnchorCol = col;
    m_nAnchorRow = row;
    // The initialiser stops before the last member, which takes its default: a new block is
    // selected.
    Block block {col, col, row, row, 0, 0, 0, 0};
    Order(block);
    m_blocks.push_back(block);
    m_nCurrent = GetBlockCount() - 1;
    m_bHasCurrent = 1;
    m_bNewBlock = 1;
    Notify(block);
    return 0;
}

// Returns 1 and changes nothing when there is no current block, as after Clear.
int CGridSelection::ExtendBlock(int col, int row)
{
    if (!m_bHasCurrent)
        return 1;
    Block& block = m_blocks[m_nCurrent];
    const Block old = block;
    block.endCol = col;
    block.endRow = row;
    Order(block);
    // Extending a block that a toggle had deselected selects it again.
    block.selected = 1;
    m_bNewBlock = 0;
    // The grid's handler may change the list and leave the reference dangling, so the code after
    // the call works on copies only.
    const Block now = block;
    Notify(now);
    // Only the strips between the old and the new end change their look.
    if (CGridRedrawRegion* region = m_pGrid ? m_pGrid->GetCellRedrawRegion() : nullptr) {
        // Growing from end row 5 to 8 queues rows 5 to 8, and so does shrinking from 8 to 5; the
        // columns span both old and new block. When the column moves as well, the second strip
        // covers the rest.
        if (now.endRow != old.endRow)
            region->AddRect(std::min(now.left, old.left), std::min(old.endRow, now.endRow), std::max(now.right, old.right),
                std::max(old.endRow, now.endRow));
        if (now.endCol != old.endCol)
            region->AddRect(std::min(old.endCol, now.endCol), std::min(now.top, old.top), std::max(old.endCol, now.endCol),
                std::max(now.bottom, old.bottom));
    }
    return 0;
}

// Control wins over Shift when both flags are set. A Shift selection without a current block
// returns 1, yet its cell is still recorded as the last one.
int CGridSelection::Select(int col, int row, int flags)
{
    int result;
    if (flags & GSF_CONTROL) {
        result = StartBlock(col, row);
    } else if (flags & GSF_SHIFT) {
        result = ExtendBlock(col, row);
    } else {
        // Must come before Clear, which empties the blocks the bounds are taken from.
        RedrawBounds();
        Clear();
        result = StartBlock(col, row);
    }
    // Recorded last, so that the Clear of a plain selection does not forget it.
    m_nLastCol = col;
    m_nLastRow = row;
    return result;
}

// Leaves a selection of several blocks intact when the cell already belongs to it, returning
// non-zero; otherwise the cell becomes the only block and the result is 0.
int CGridSelection::SelectUnlessSelected(int col, int row)
{
    if (const int selected = IsCellSelected(col, row))
        return selected;
    RedrawBounds();
    Clear();
    return StartBlock(col, row);
}

// Reads the keys itself instead of taking flags, and tests Shift before Control, the reverse of
// Select. A negative key state means the key is down.
int CGridSelection::MouseSelect(int col, int row)
{
    if (col == m_nLastCol && row == m_nLastRow)
        return 0;
    if (GetKeyState(VK_SHIFT) < 0)
        return ExtendBlock(col, row);
    if (GetKeyState(VK_CONTROL) < 0)
        return StartBlock(col, row);
    // Clear forgets the cell that Select recorded; it is carried over so that the check above
    // still works on the next call.
    const int lastCol = m_nLastCol;
    const int lastRow = m_nLastRow;
    RedrawBounds();
    Clear();
    m_nLastCol = lastCol;
    m_nLastRow = lastRow;
    return StartBlock(col, row);
}

int CGridSelection::DragTo(int col, int row)
{
    if (col == m_nLastCol && row == m_nLastRow)
        return 0;
    return ExtendBlock(col, row);
}

// Flips the newest block that is exactly this cell; failing that, it adds a one-cell block with
// the opposite of the cell's present state. A cell inside a larger selected block thus gets a
// deselected block of its own.
int CGridSelection::ToggleCell(int col, int row)
{
    for (int i = GetBlockCount() - 1; i >= 0; --i) {
        Block& block = m_blocks[i];
        if (block.left == col && block.right == col && block.top == row && block.bottom == row) {
            block.selected = !block.selected;
            if (CGridRedrawRegion* region = m_pGrid ? m_pGrid->GetCellRedrawRegion() : nullptr)
                region->AddCellRect(col, row);
            return 0;
        }
    }
    // Asked before StartBlock, whose new block holds the cell and could answer for itself.
    const int wasSelected = IsCellSelected(col, row);
    StartBlock(col, row);
    m_blocks[m_nCurrent].selected = wasSelected ? 0 : 1;
    if (CGridRedrawRegion* region = m_pGrid ? m_pGrid->GetCellRedrawRegion() : nullptr)
        region->AddCellRect(col, row);
    return 0;
}

int CGridSelection::GetAnchor(int* col, int* row)
{
    if (!m_bHasCurrent)
        return 1;
    *col = m_nAnchorCol;
    *row = m_nAnchorRow;
    return 0;
}

int CGridSelection::GetCurrentBlock(int* left, int* top, int* right, int* bottom)
{
    if (!m_bHasCurrent)
        return 1;
    const Block& block = m_blocks[m_nCurrent];
    *left = block.left;
    *top = block.top;
    *right = block.right;
    *bottom = block.bottom;
    return 0;
}

// Deselected blocks count towards the box too. Returns 1 and leaves the outputs untouched when
// there are no blocks.
int CGridSelection::GetBounds(int* left, int* top, int* right, int* bottom)
{
    if (m_blocks.empty())
        return 1;
    *left = m_blocks.front().left;
    *top = m_blocks.front().top;
    *right = m_blocks.front().right;
    *bottom = m_blocks.front().bottom;
    for (const Block& block : m_blocks) {
        *left = std::min(*left, block.left);
        *top = std::min(*top, block.top);
        *right = std::max(*right, block.right);
        *bottom = std::max(*bottom, block.bottom);
    }
    return 0;
}

int CGridSelection::GetBlockCount()
{
    return static_cast<int>(m_blocks.size());
}

// Returns the state of the first holding block met, newest first unless the mode says otherwise.
// If blocks 0 and 1 both hold a cell and 1 is deselected, the answer is 0; with GSM_FIRSTDECIDES
// block 0 answers. The index is written only when a block was found.
template <class Contains>
int CGridSelection::Decide(Contains contains, int* index) const
{
    const int count = static_cast<int>(m_blocks.size());
    const bool firstDecides = (m_nMode & GSM_FIRSTDECIDES) != 0;
    for (int n = 0; n < count; ++n) {
        const int i = firstDecides ? n : count - 1 - n;
        if (!contains(m_blocks[i]))
            continue;
        if (index)
            *index = i;
        return m_blocks[i].selected;
    }
    return 0;
}

int CGridSelection::IsCellSelected(int col, int row, int* index)
{
    // Asked for every painted cell: without blocks there is nothing to walk.
    if (m_blocks.empty())
        return 0;
    return Decide(
        [col, row](const Block& b) { return col >= b.left && col <= b.right && row >= b.top && row <= b.bottom; },
        index);
}

int CGridSelection::IsColumnSelected(int col)
{
    // Whole-row blocks run from column 0 to the column count, so column 1 stands for whichever was
    // asked.
    if (m_nMode & GSM_WHOLEROWS)
        col = 1;
    return Decide([col](const Block& b) { return col >= b.left && col <= b.right; }, nullptr);
}

int CGridSelection::IsRowSelected(int row)
{
    return Decide([row](const Block& b) { return row >= b.top && row <= b.bottom; }, nullptr);
}

// Bounds are worked out when a block is made or extended, so blocks from the old mode would not
// fit the new one and are dropped.
int CGridSelection::SetMode(int mode)
{
    Clear();
    m_nMode = mode;
    return 0;
}

int CGridSelection::GetMode()
{
    return m_nMode;
}

int CGridSelection::FirstSelectedCell(int* col, int* row)
{
    const int currentCol = m_pSettings ? m_pSettings->m_nCurrentCol : -1;
    const int currentRow = m_pSettings ? m_pSettings->m_nCurrentRow : -1;
    // The current cell stands in for an empty selection. No enumeration is started, so the next
    // call returns 1.
    if (m_blocks.empty()) {
        *col = currentCol;
        *row = currentRow;
        return 0;
    }
    GetBounds(&m_nEnumLeft, &m_nEnumTop, &m_nEnumRight, &m_nEnumBottom);
    // Only the box to search grows to take in the current cell; the cell itself is reported only
    // if a block selects it.
    m_nEnumLeft = std::min(m_nEnumLeft, currentCol);
    m_nEnumTop = std::min(m_nEnumTop, currentRow);
    m_nEnumRight = std::max(m_nEnumRight, currentCol);
    m_nEnumBottom = std::max(m_nEnumBottom, currentRow);
    m_nEnumCol = m_nEnumLeft;
    m_nEnumRow = m_nEnumTop;
    m_bEnumerating = 1;
    return NextSelectedCell(col, row);
}

int CGridSelection::NextSelectedCell(int* col, int* row)
{
    if (!m_bEnumerating)
        return 1;
    // Rows are the unit here: one cell per selected row, in the box's left column.
    if (m_nMode == GSM_WHOLEROWS) {
        for (; m_nEnumRow <= m_nEnumBottom; ++m_nEnumRow) {
            if (IsCellSelected(m_nEnumLeft, m_nEnumRow)) {
                *col = m_nEnumLeft;
                *row = m_nEnumRow++;
                return 0;
            }
        }
        m_bEnumerating = 0;
        return 1;
    }
    while (m_nEnumRow <= m_nEnumBottom) {
        // The cursor moves on before the test, so the next call resumes behind the cell returned.
        // In a box of columns 1 to 3, (3, 2) is followed by (1, 3).
        const int c = m_nEnumCol;
        const int r = m_nEnumRow;
        if (++m_nEnumCol > m_nEnumRight) {
            m_nEnumCol = m_nEnumLeft;
            ++m_nEnumRow;
        }
        if (IsCellSelected(c, r)) {
            *col = c;
            *row = r;
            return 0;
        }
    }
    m_bEnumerating = 0;
    return 1;
}

int CGridSelection::FirstBlock(int* left, int* top, int* right, int* bottom)
{
    m_nBlockEnum = 0;
    return NextBlock(left, top, right, bottom);
}

// Hands out blocks in creation order, deselected ones included, without telling them apart.
int CGridSelection::NextBlock(int* left, int* top, int* right, int* bottom)
{
    if (m_nBlockEnum >= GetBlockCount())
        return 1;
    const Block& block = m_blocks[m_nBlockEnum++];
    *left = block.left;
    *top = block.top;
    *right = block.right;
    *bottom = block.bottom;
    return 0;
}
