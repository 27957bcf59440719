/*
 * Stores cells in linked rows of linked nodes and reaches them by moving one shared cursor, first
 * to the row and then to the column. Reads and deletions stop where nothing is stored, while
 * writes create the missing rows and nodes on their way. Even a failed lookup may move the cursor,
 * and the searches use where it stopped. Whatever frees or shifts nodes must re-enter a live row
 * afterwards, or the cursor would point at freed memory.
 */
#include "grid/GridMemDataSource.h"

#include "grid/GridCell.h"
#include "win/crt.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

long long Distance(int a, int b)
{
    // Widened before subtracting, since the difference of two ints may not fit an int.
    return std::llabs(static_cast<long long>(a) - static_cast<long long>(b));
}

} // namespace

CGridMemDataSource::~CGridMemDataSource()
{
    DeleteAll();
}

// Cursor moves

void CGridMemDataSource::EnterRow(RowNode* row, int index)
{
    // The four cursor fields change together: column 0 belongs with the anchor, which is null for
    // a row without cells.
    m_pCurRow = row;
    m_nCurRow = index;
    m_nCurCol = 0;
    m_pCurCell = row ? row->anchor : nullptr;
}

// Walks from the nearest of first row, last row and cursor. With rows -1 to 99 and the cursor on
// 60, row 70 is 71, 29 or 10 steps away, so the walk starts at the cursor.
bool CGridMemDataSource::MoveToRow(int row)
{
    if (m_pFirstRow == nullptr)
        return false;
    if (m_pCurRow && m_nCurRow == row)
        return true;
    // A walk past either end stops on the end row, as a walk along a missing link would.
    const int target = std::clamp(row, m_nFirstRow, LastRowIndex());
    RowNode* node = m_pFirstRow;
    int index = m_nFirstRow;
    long long best = Distance(target, m_nFirstRow);
    if (Distance(target, LastRowIndex()) < best) {
        node = m_pLastRow;
        index = LastRowIndex();
        best = Distance(target, index);
    }
    if (m_pCurRow && Distance(target, m_nCurRow) < best) {
        node = m_pCurRow;
        index = m_nCurRow;
    }
    for (; index < target; ++index)
        node = node->next;
    for (; index > target; --index)
        node = node->prev;
    // Staying on the same row keeps the column position; a null cell is looked up again in case
    // the row has gained an anchor.
    if (node != m_pCurRow || m_pCurCell == nullptr)
        EnterRow(node, index);
    // False when the index was clamped, although the cursor now stands on the end row.
    return target == row;
}

// On failure the cursor stays on the last node reached and m_nCurCol tells its column, which
// FindNext and FindTextLeft depend on. A row without cells fails at once.
bool CGridMemDataSource::MoveToCol(int col)
{
    if (m_pCurRow == nullptr || m_pCurRow->anchor == nullptr)
        return false;
    // Restarts at the anchor when that is nearer: from column 5 to column 1 is one step instead of
    // four.
    if (m_pCurCell == nullptr || Distance(col, 0) < Distance(col, m_nCurCol)) {
        m_pCurCell = m_pCurRow->anchor;
        m_nCurCol = 0;
    }
    while (m_nCurCol < col) {
        if (m_pCurCell->next == nullptr)
            return false;
        m_pCurCell = m_pCurCell->next;
        ++m_nCurCol;
    }
    while (m_nCurCol > col) {
        if (m_pCurCell->prev == nullptr)
            return false;
        m_pCurCell = m_pCurCell->prev;
        --m_nCurCol;
    }
    return true;
}

CGridMemDataSource::CellNode* CGridMemDataSource::NodeAt(int col, int row)
{
    // The row has to come first, because MoveToCol walks whichever row is current.
    return MoveToRow(row) && MoveToCol(col) ? m_pCurCell : nullptr;
}

// Leaves the cursor alone, so it can be used on rows other than the current one. Null when the row
// does not reach col on that side.
CGridMemDataSource::CellNode* CGridMemDataSource::NodeInRow(RowNode* row, int col) const
{
    CellNode* node = row->anchor;
    for (int index = 0; node && index < col; ++index)
        node = node->next;
    for (int index = 0; node && index > col; --index)
        node = node->prev;
    return node;
}

// Creates every row and node on the way to (col, row), and the cell object there.
CGridMemDataSource::CellNode* CGridMemDataSource::CreatingWalk(int col, int row)
{
    // The first row made is row 0 whatever row is asked for, and the loops below grow the list
    // from there. Writing to row 3 of an empty store thus creates rows 0 to 3.
    if (m_pFirstRow == nullptr) {
        m_pFirstRow = m_pLastRow = new RowNode;
        m_nFirstRow = 0;
        m_nRowCount = 1;
        EnterRow(m_pFirstRow, 0);
    }
    while (row < m_nFirstRow) {
        RowNode* added = new RowNode;
        added->next = m_pFirstRow;
        m_pFirstRow->prev = added;
        m_pFirstRow = added;
        // The first index falls as the count rises, so LastRowIndex() and the numbers of the
        // existing rows stay the same.
        --m_nFirstRow;
        ++m_nRowCount;
    }
    while (row > LastRowIndex()) {
        RowNode* added = new RowNode;
        added->prev = m_pLastRow;
        m_pLastRow->next = added;
        m_pLastRow = added;
        ++m_nRowCount;
    }
    MoveToRow(row);
    if (m_pCurRow->anchor == nullptr) {
        m_pCurRow->anchor = new CellNode;
        // Entering the row again puts the cursor on the new anchor; its cell was null until now.
        EnterRow(m_pCurRow, m_nCurRow);
    }
    if (m_pCurCell == nullptr || Distance(col, 0) < Distance(col, m_nCurCol)) {
        m_pCurCell = m_pCurRow->anchor;
        m_nCurCol = 0;
    }
    while (m_nCurCol < col) {
        if (m_pCurCell->next == nullptr) {
            // Nodes created on the way hold no cell object; they only keep the column positions
            // right.
            CellNode* added = new CellNode;
            added->prev = m_pCurCell;
            m_pCurCell->next = added;
        }
        m_pCurCell = m_pCurCell->next;
        ++m_nCurCol;
    }
    while (m_nCurCol > col) {
        if (m_pCurCell->prev == nullptr) {
            CellNode* added = new CellNode;
            added->next = m_pCurCell;
            m_pCurCell->prev = added;
        }
        m_pCurCell = m_pCurCell->prev;
        --m_nCurCol;
    }
    if (m_pCurCell->cell == nullptr)
        m_pCurCell->cell = new CGridCell;
    return m_pCurCell;
}

// The node itself stays in its list, and the null pointer marks it as empty and makes a second
// call do nothing.
void CGridMemDataSource::FreeCell(CellNode* node)
{
    if (node->cell == nullptr)
        return;
    node->cell->ReleaseOwnedData();
    delete node->cell;
    node->cell = nullptr;
}

void CGridMemDataSource::FreeRowCells(RowNode* row)
{
    // Side columns stand before the anchor, so freeing starts from the leftmost node. A cursor in
    // this row is left dangling until the caller enters another row or none.
    CellNode* node = row->anchor;
    while (node && node->prev)
        node = node->prev;
    while (node) {
        CellNode* next = node->next;
        FreeCell(node);
        delete node;
        node = next;
    }
    row->anchor = nullptr;
}

// Cells

int CGridMemDataSource::GetCell(int col, int row, CGridCell* pCell)
{
    CellNode* node = NodeAt(col, row);
    // A node without a cell object counts as not stored, and pCell is then left as it was.
    if (pCell == nullptr || node == nullptr || node->cell == nullptr)
        return 1;
    pCell->MergeFrom(*node->cell);
    return 0;
}

int CGridMemDataSource::SetCell(int col, int row, const CGridCell* pCell)
{
    if (pCell == nullptr)
        return 1;
    CreatingWalk(col, row)->cell->AssignFrom(*pCell);
    return 0;
}

int CGridMemDataSource::DeleteCell(int col, int row)
{
    CellNode* node = NodeAt(col, row);
    if (node == nullptr)
        return 1;
    // Only the content goes; the cells to the right keep their columns.
    FreeCell(node);
    return 0;
}

int CGridMemDataSource::DeleteAll()
{
    for (RowNode* row = m_pFirstRow; row;) {
        RowNode* next = row->next;
        FreeRowCells(row);
        delete row;
        row = next;
    }
    m_pFirstRow = m_pLastRow = nullptr;
    m_nFirstRow = 0;
    m_nRowCount = 0;
    // Clears the cursor, which may still point into the freed rows.
    EnterRow(nullptr, 0);
    return 0;
}

// Rows and columns

int CGridMemDataSource::GetLastRow()
{
    if (m_pLastRow == nullptr)
        return 0;
    // Takes the cursor to the last row as a side effect.
    MoveToRow(LastRowIndex());
    return m_nCurRow;
}

// Inserts only in front of a stored row; an index past the end is refused with 1. With rows 0 to
// 2, inserting at 1 turns the old rows 1 and 2 into 2 and 3.
int CGridMemDataSource::InsertRow(int row)
{
    if (m_pFirstRow == nullptr || row < m_nFirstRow || row > LastRowIndex())
        return 1;
    MoveToRow(row);
    RowNode* at = m_pCurRow;
    RowNode* added = new RowNode;
    added->next = at;
    added->prev = at->prev;
    if (at->prev)
        at->prev->next = added;
    else
        m_pFirstRow = added;
    // Set last, because the lines above still need the old predecessor.
    at->prev = added;
    ++m_nRowCount;
    EnterRow(added, row);
    return 0;
}

// A row that is not stored needs no deleting and is answered with 0.
int CGridMemDataSource::DeleteRow(int row)
{
    if (m_pFirstRow == nullptr || row < m_nFirstRow || row > LastRowIndex())
        return 0;
    MoveToRow(row);
    RowNode* gone = m_pCurRow;
    FreeRowCells(gone);
    if (gone->prev)
        gone->prev->next = gone->next;
    else
        m_pFirstRow = gone->next;
    if (gone->next)
        gone->next->prev = gone->prev;
    else
        m_pLastRow = gone->prev;
    --m_nRowCount;
    // The following row takes over the index; without one the cursor steps back to the row before.
    // If neither exists both list ends are already null, so DeleteAll only resets the counters and
    // the cursor.
    if (gone->next)
        EnterRow(gone->next, row);
    else if (gone->prev)
        EnterRow(gone->prev, row - 1);
    else
        DeleteAll();
    // Deleted last, since its links are read up to here.
    delete gone;
    return 0;
}

// Visits the node at col of every row that reaches it, then moves the column records after the change (side
// columns are no record's) and puts the cursor back on its row's anchor.
template <class Visit>
int CGridMemDataSource::ChangeColumn(int col, int delta, Visit visit)
{
    if (m_pFirstRow == nullptr)
        return 1;
    for (RowNode* row = m_pFirstRow; row; row = row->next) {
        if (CellNode* at = NodeInRow(row, col))
            visit(row, at);
    }
    if (m_pGrid && col >= 0)
        m_pGrid->ShiftDataSourceColumns(col, delta);
    // The visit may have deleted the node under the cursor or changed its column, so the old cell
    // position cannot be kept.
    EnterRow(m_pCurRow, m_nCurRow);
    return 0;
}

// The position is the data-source column itself, as in every other operation of the store.
int CGridMemDataSource::InsertColumn(int col)
{
    return ChangeColumn(col, 1, [](RowNode* row, CellNode* at) {
        CellNode* added = new CellNode;
        added->next = at;
        added->prev = at->prev;
        if (at->prev)
            at->prev->next = added;
        at->prev = added;
        // An insertion at column 0 makes the new node the anchor, and the former one becomes
        // column 1.
        if (row->anchor == at)
            row->anchor = added;
    });
}

int CGridMemDataSource::DeleteColumn(int col)
{
    return ChangeColumn(col, -1, [](RowNode* row, CellNode* at) {
        FreeCell(at);
        if (at->next == nullptr)
            return; // the row's last node stays, empty
        if (at->prev)
            at->prev->next = at->next;
        // A following node is certain here, so neither this link nor the new anchor needs a null
        // check.
        at->next->prev = at->prev;
        if (row->anchor == at)
            row->anchor = at->next;
        delete at;
    });
}

// Find

int CGridMemDataSource::FindFirst(CString* pText, int* pCol, int* pRow, int flags)
{
    if (pText == nullptr || pCol == nullptr || pRow == nullptr)
        return 1;
    // The start lies just before the first cell, as FindNext steps before it looks: forwards from
    // column -1, row 0 it reaches column 0, row 0, and backwards it wraps to the last cell.
    if (flags & 8) {
        *pCol = -1;
        *pRow = 0;
    } else {
        *pRow = -1;
    }
    return FindNext(pText, pCol, pRow, flags);
}

namespace {

// Flag 1 looks for a part of the text, flag 2 ignores case. With both, wanted must already be in
// upper case, which FindNext sees to. A whole-text comparison does not match an empty cell.
bool Matches(LPCTSTR text, const CString& wanted, int flags)
{
    if (text == nullptr)
        return false;
    if ((flags & 3) == 3) {
        CString upper(text);
        upper.MakeUpper();
        return std::strstr(upper, wanted) != nullptr;
    }
    if (flags & 2)
        return *text != '\0' && _stricmp(text, wanted) == 0;
    if (flags & 1)
        return std::strstr(text, wanted) != nullptr;
    return *text != '\0' && std::strcmp(text, wanted) == 0;
}

} // namespace

// Starts with the cell after the given one and wraps around the grid. Flag 4 searches backwards,
// flag 8 covers all columns instead of just *pCol. The position is written only on a match;
// otherwise the answer is 1.
int CGridMemDataSource::FindNext(CString* pText, int* pCol, int* pRow, int flags)
{
    if (pText == nullptr || pCol == nullptr || pRow == nullptr)
        return 1;
    m_nFindCol = *pCol;
    m_nFindRow = *pRow;
    const int rows = m_pGrid ? m_pGrid->GetRowCount() : 0;
    const int cols = m_pGrid ? m_pGrid->GetColumnCount() : 0;
    if (rows <= 0 || cols <= 0)
        return 1;
    if (flags & 2)
        pText->MakeUpper(); // the caller's text, as the grid's find expects
    const bool backwards = (flags & 4) != 0;
    const bool everyColumn = (flags & 8) != 0;
    int col = *pCol;
    int row = *pRow;
    // Wraps within 0 to rows - 1, so heading rows are left out. With 10 rows, 9 is followed by 0,
    // and backwards 0 by 9.
    const auto stepRow = [&] {
        if (backwards)
            row = row <= 0 || row > rows ? rows - 1 : row - 1;
        else
            row = row < -1 || row >= rows - 1 ? 0 : row + 1;
    };
    // Steps to the next cell; true when that took it into another row.
    const auto stepCell = [&] {
        if (!everyColumn) {
            stepRow();
            return true;
        }
        if (backwards) {
            if (col <= 0) {
                col = cols - 1;
                stepRow();
                return true;
            }
            col = std::min(col - 1, cols - 1);
        } else {
            if (col >= cols - 1) {
                col = 0;
                stepRow();
                return true;
            }
            col = std::max(col + 1, 0);
        }
        return false;
    };

    stepCell();
    // One row more than the grid has, because the starting row may be scanned in two parts.
    // Starting within row 1 of 3, the search takes the rest of row 1, then rows 2 and 0, and row 1
    // again for its beginning.
    for (int rowsSeen = 0; rowsSeen < rows + 1;) {
        if (MoveToRow(row) && m_pCurRow->anchor) {
            if (MoveToCol(col)) {
                if (m_pCurCell->cell && Matches(m_pCurCell->cell->GetText(), *pText, flags)) {
                    *pCol = col;
                    *pRow = row;
                    return 0;
                }
            } else if (everyColumn && m_nCurCol < col) {
                // Nothing is stored past the row's last node.
                if (backwards) {
                    // Tries the same row again from its last stored node; this skips the empty
                    // columns without counting a row.
                    col = m_nCurCol;
                    continue;
                }
                // Pretends to be at the last column, so that stepCell goes straight to the next
                // row.
                col = cols - 1;
            }
        } else if (everyColumn) {
            col = backwards ? 0 : cols - 1; // an empty row: on to the next one
        }
        if (stepCell())
            ++rowsSeen;
    }
    return 1;
}

// Finds the nearest column left of *pCol with non-empty text and writes it there. With *pCol 5 and
// text only in column 1, the result is 1. If there is none, *pCol is unchanged and the answer is
// 1.
int CGridMemDataSource::FindTextLeft(int* pCol, int row)
{
    if (pCol == nullptr || *pCol <= 0 || !MoveToRow(row))
        return 1;
    const int given = *pCol;
    if (!MoveToCol(given)) {
        // The row ends before the column: start at its last node.
        if (m_pCurCell == nullptr || m_nCurCol > given || m_pCurCell->cell == nullptr)
            return 1;
    }
    CellNode* node = m_pCurCell;
    // Stops at column 0, so side columns are not considered.
    for (int index = m_nCurCol; node && index >= 0; node = node->prev, --index) {
        if (index == given || node->cell == nullptr)
            continue;
        LPCTSTR text = node->cell->GetText();
        if (text && *text) {
            *pCol = index;
            return 0;
        }
    }
    return 1;
}
