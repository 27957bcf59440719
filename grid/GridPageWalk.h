// The walks of a page move, shared by the view's moves and the current cell's.
#pragma once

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
