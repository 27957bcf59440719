#!/usr/bin/env python3
"""Draws the two splitter cursors of the docking library's dock bars and writes them beside the resource script.

    python3 tools/splitcursors.py [--out DIR]      (DIR defaults to resources/images/ of this repository)

split_we.cur: two bars with arrows to the left and right (a splitter that moves sideways); split_ns.cur: the same
turned (a splitter that moves up and down). 32 x 32 monochrome, hot spot in the middle (15, 15).
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from appimages import cursor_bytes  # noqa: E402

# 'X' black, 'o' white, '.' transparent; rows of 32.
SPLIT_WE = [
    "..........XXXX.XXXX.............",
    "..........XooX.XooX.............",
    "..........XooX.XooX.............",
    "..........XooX.XooX.............",
    "..........XooX.XooX.............",
    "......X...XooX.XooX...X.........",
    ".....XX...XooX.XooX...XX........",
    "....XoXXXXXooX.XooXXXXXoX.......",
    "...XoooooooooX.XoooooooooX......",
    "....XoXXXXXooX.XooXXXXXoX.......",
    ".....XX...XooX.XooX...XX........",
    "......X...XooX.XooX...X.........",
    "..........XooX.XooX.............",
    "..........XooX.XooX.............",
    "..........XooX.XooX.............",
    "..........XXXX.XXXX.............",
]


def centred(rows):
    # The drawing's middle (column 14, row 8) goes to the hot spot (15, 15).
    grid = ['.' * 32 for _ in range(32)]
    for y, line in enumerate(rows):
        grid[7 + y] = ('.' + line)[:32]
    return grid


def turned(rows):
    return [''.join(rows[x][y] for x in range(32)) for y in range(32)]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--out', default=os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'resources',
                                                      'images'))
    out = parser.parse_args().out
    we = centred(SPLIT_WE)
    with open(os.path.join(out, "split_we.cur"), "wb") as f:
        f.write(cursor_bytes(we, (15, 15)))
    with open(os.path.join(out, "split_ns.cur"), "wb") as f:
        f.write(cursor_bytes(turned(we), (15, 15)))


if __name__ == '__main__':
    main()
