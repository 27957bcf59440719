// The walks of a page move, shared by the view's moves and the current cell's.
#pragma once

#include "grid/GridSettings.h"

#include <optional>

// Rows: from a row, take each passed row's height from the room, until what is left is smaller than the height of
// the row reached; that row. direction -1 walks up, +1 down.
template <class Height>
int WalkRowPage(int from, int room, int direction, Height height)
{
    int at = from;
    for (int rest = room; rest >= 0;) {
        rest -= height(at);
        at += direction;
        if (rest < height(at))
            break;
    }
    return at;
}

// Columns: from a column, take each passed column's width from the room until it is used up; the column reached.
template <class Width>
int WalkColumnPage(int from, int room, int direction, Width width)
{
    int at = from;
    for (int rest = room; rest >= 0;) {
        rest -= width(at);
        at += direction;
    }
    return at;
}

// A page of the sheet's rows from a row, in the view's room below the locked rows. Walking up, rows before the first
// count as the default height; walking down, rows from end on.
inline int WalkSheetRowPage(const CGridSettings& s, int from, int direction, int end)
{
    const int room = s.m_nCellAreaHeight - s.m_nLockedRowHeight;
    if (direction < 0)
        return WalkRowPage(from, room, -1, [&](int row) { return row < 0 ? s.m_nDefaultRowHeight : s.RowHeight(row); });
    return WalkRowPage(from, room, 1, [&](int row) { return row >= end ? s.m_nDefaultRowHeight : s.RowHeight(row); });
}

// A step of kind 0..5 from an index: back one, on one, a page back (page(-1)) or on (page(1)), the first, the last
// of count; none for another kind.
template <class Page>
std::optional<int> StepTarget(int kind, int from, int count, Page page)
{
    switch (kind) {
    case 0:
        return from - 1;
    case 1:
        return from + 1;
    case 2:
        return page(-1);
    case 3:
        return page(1);
    case 4:
        return 0;
    case 5:
        return count - 1;
    default:
        return std::nullopt;
    }
}
