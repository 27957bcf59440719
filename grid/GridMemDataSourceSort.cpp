// The memory data source's sort: a stable insertion sort of the rows from row 0 on, with a middle finger that
// tracks where new rows tend to land and 100-row jumps through the sorted part, comparing through the grid's
// OnSortEvaluate. The sorted part is kept as a sequence of blocks so that a jump or an insertion at any position
// costs little; the row list is relinked in the final order at the end.
#include "grid/GridMemDataSource.h"

#include "grid/GridCell.h"

#include <vector>

namespace {

// A sequence of row numbers with cheap insertion anywhere and cheap access near the last position used.
class BlockSequence {
public:
    BlockSequence() : m_blocks(1) { }

    size_t Size() const { return m_size; }

    int At(size_t pos)
    {
        Locate(pos);
        return m_blocks[m_block][pos - m_start];
    }

    void Insert(size_t pos, int value)
    {
        Locate(pos == m_size && pos > 0 ? pos - 1 : pos);
        std::vector<int>& block = m_blocks[m_block];
        block.insert(block.begin() + static_cast<std::ptrdiff_t>(pos - m_start), value);
        ++m_size;
        if (block.size() >= 2 * kBlock) {
            std::vector<int> upper(block.begin() + kBlock, block.end());
            block.resize(kBlock);
            m_blocks.insert(m_blocks.begin() + static_cast<std::ptrdiff_t>(m_block) + 1, std::move(upper));
        }
    }

private:
    static constexpr size_t kBlock = 256;

    // Makes m_block the block holding pos (or the last block, for the end) with m_start its first position.
    void Locate(size_t pos)
    {
        while (pos < m_start) {
            --m_block;
            m_start -= m_blocks[m_block].size();
        }
        while (pos >= m_start + m_blocks[m_block].size() && m_block + 1 < m_blocks.size()) {
            m_start += m_blocks[m_block].size();
            ++m_block;
        }
    }

    std::vector<std::vector<int>> m_blocks;
    size_t m_size = 0;
    size_t m_block = 0;
    size_t m_start = 0;
};

} // namespace

int CGridMemDataSource::CompareKeys(CGridCell* a, CGridCell* b, int flags)
{
    return m_pGrid ? m_pGrid->OnSortEvaluate(a, b, flags) : CGridDataSourceHost::DefaultSortEvaluate(a, b, flags);
}

int CGridMemDataSource::SortRows(const int* pCols, int count, int flags)
{
    if (m_pFirstRow == nullptr || (pCols == nullptr && count > 0))
        return 1;
    if (m_nFirstRow > 0 || LastRowIndex() < 0)
        return 0; // no row 0: only heading rows are stored

    // The rows to sort and their key cells; a missing key cell compares as an empty one.
    MoveToRow(0);
    RowNode* const before = m_pCurRow->prev;
    std::vector<RowNode*> rows;
    rows.reserve(static_cast<size_t>(LastRowIndex() + 1));
    for (RowNode* row = m_pCurRow; row; row = row->next)
        rows.push_back(row);
    const size_t keyCount = count > 0 ? static_cast<size_t>(count) : 0;
    CGridCell empty;
    std::vector<CGridCell*> keys(rows.size() * keyCount);
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t k = 0; k < keyCount; ++k) {
            CellNode* node = NodeInRow(rows[r], pCols[k]);
            keys[r * keyCount + k] = node && node->cell ? node->cell : &empty;
        }
    }
    const auto key = [&](int row, size_t k) { return keys[static_cast<size_t>(row) * keyCount + k]; };
    // Is row a less than row b? The first key that differs decides; all equal is not less.
    const auto less = [&](int a, int b) {
        for (size_t k = 0; k < keyCount; ++k) {
            const int answer = CompareKeys(key(a, k), key(b, k), flags);
            if (answer != 0)
                return answer < 0;
        }
        return false;
    };

    BlockSequence sorted;
    sorted.Insert(0, 0);
    size_t middle = 0;
    int balance = 0;
    for (int taken = 1; taken < static_cast<int>(rows.size()); ++taken) {
        size_t scan = 0;
        if (keyCount > 0 && CompareKeys(key(taken, 0), key(sorted.At(middle), 0), flags) > 0) {
            scan = middle;
            ++balance;
        } else {
            --balance;
        }
        if (balance >= 2) {
            if (middle + 1 < sorted.Size())
                ++middle;
            balance = 0;
        } else if (balance <= -2) {
            if (middle > 0)
                --middle;
            balance = 0;
        }

        bool coarse = true;
        bool remembered = false;
        size_t mark = 0;
        while (scan < sorted.Size()) {
            if (less(taken, sorted.At(scan))) {
                if (!(coarse && remembered))
                    break;
                coarse = false;
                scan = mark + 1;
                continue;
            }
            if (coarse && sorted.Size() - 1 - scan >= 100) {
                mark = scan;
                remembered = true;
                scan += 100;
            } else {
                coarse = false;
                ++scan;
            }
        }
        sorted.Insert(scan, taken);
        if (scan <= middle)
            ++middle;
    }

    // Relink the rows in their new order behind the heading rows.
    RowNode* previous = before;
    for (size_t pos = 0; pos < sorted.Size(); ++pos) {
        RowNode* row = rows[static_cast<size_t>(sorted.At(pos))];
        row->prev = previous;
        if (previous)
            previous->next = row;
        else
            m_pFirstRow = row;
        previous = row;
    }
    previous->next = nullptr;
    m_pLastRow = previous;
    EnterRow(before ? before->next : m_pFirstRow, 0);
    return 0;
}
