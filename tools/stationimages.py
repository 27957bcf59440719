#!/usr/bin/env python3
"""Draws the station editor's status icons and drag cursors and writes them beside the resource script.

    python3 tools/stationimages.py [--out DIR]      (DIR defaults to resources/images/ of this repository)

Writes station_other.ico (a module other than the configured one: a yellow warning triangle), station_missing.ico
(a configured module not found: a red cross), station_found.ico (a module found in an empty slot: a green plus),
each 16 x 16 and 32 x 32, 32-bit with alpha; and rack_drag.cur and module_drag.cur, 32 x 32 monochrome arrows
carrying a rack outline and a module card, hot spot at the arrow's tip (0, 0). Integer arithmetic only, so every
machine writes the same bytes.
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from appimages import cursor_bytes  # noqa: E402
from icogen import ico_bytes  # noqa: E402

CLEAR = (0, 0, 0, 0)


def canvas(size):
    return [[CLEAR] * size for _ in range(size)]


def fill(rows, s, x0, y0, x1, y1, colour):
    for y in range(y0 * s, y1 * s):
        for x in range(x0 * s, x1 * s):
            rows[y][x] = colour + (255,)


def other(size):
    """A yellow triangle with a dark outline and an exclamation mark."""
    s = size // 16
    rows = canvas(size)
    for y in range(1, 15):
        half = (y - 1) // 2 + 1
        fill(rows, s, 8 - half, y, 8 + half, y + 1, (40, 40, 40))
        if 2 <= y <= 13:
            inner = max(half - 1, 0)
            fill(rows, s, 8 - inner, y, 8 + inner, y + 1, (250, 210, 40))
    fill(rows, s, 7, 5, 9, 10, (40, 40, 40))
    fill(rows, s, 7, 11, 9, 13, (40, 40, 40))
    return rows


def disc(size, colour):
    """A disc filling the 16-unit square, on a clear canvas."""
    s = size // 16
    rows = canvas(size)
    for y in range(16):
        for x in range(16):
            if (2 * x - 15) ** 2 + (2 * y - 15) ** 2 <= 15 * 15:
                fill(rows, s, x, y, x + 1, y + 1, colour)
    return rows, s


def missing(size):
    """A red disc with a white cross."""
    rows, s = disc(size, (200, 30, 30))
    for i in range(4, 12):
        fill(rows, s, i, i, i + 1, i + 1, (250, 250, 250))
        fill(rows, s, i, 15 - i, i + 1, 16 - i, (250, 250, 250))
        fill(rows, s, i + 1, i, i + 2, i + 1, (250, 250, 250))
        fill(rows, s, i + 1, 15 - i, i + 2, 16 - i, (250, 250, 250))
    return rows


def found(size):
    """A green disc with a white plus."""
    rows, s = disc(size, (30, 160, 60))
    fill(rows, s, 7, 3, 9, 13, (250, 250, 250))
    fill(rows, s, 3, 7, 13, 9, (250, 250, 250))
    return rows


ARROW = [
    "X",
    "XX",
    "XoX",
    "XooX",
    "XoooX",
    "XooooX",
    "XoooooX",
    "XooooooX",
    "XoooooooX",
    "XooooooooX",
    "XoooooXXXXX",
    "XooXooX",
    "XoX.XooX",
    "XX..XooX",
    "X....XooX",
    ".....XooX",
    "......XX",
]


def with_load(load):
    rows = [line.ljust(32, '.') for line in ARROW]
    rows += ['.' * 32] * (32 - len(rows))
    for dy, line in enumerate(load):
        y = 14 + dy
        rows[y] = rows[y][:12] + line + rows[y][12 + len(line):]
    return rows


# A rack: a long frame with slot dividers. A module: a tall card with a label strip.
RACK = [
    "XXXXXXXXXXXXXXXXXX",
    "XoXoXoXoXoXoXoXooX",
    "XoXoXoXoXoXoXoXooX",
    "XoXoXoXoXoXoXoXooX",
    "XoXoXoXoXoXoXoXooX",
    "XoXoXoXoXoXoXoXooX",
    "XXXXXXXXXXXXXXXXXX",
]
MODULE = [
    "XXXXXXX",
    "XoooooX",
    "XoXXXoX",
    "XoooooX",
    "XoooooX",
    "XoXoXoX",
    "XoooooX",
    "XoooooX",
    "XoooooX",
    "XXXXXXX",
]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "resources", "images"))
    out = parser.parse_args().out
    os.makedirs(out, exist_ok=True)
    for name, draw in (("station_other", other), ("station_missing", missing), ("station_found", found)):
        with open(os.path.join(out, name + ".ico"), "wb") as f:
            f.write(ico_bytes([draw(32), draw(16)]))
    with open(os.path.join(out, "rack_drag.cur"), "wb") as f:
        f.write(cursor_bytes(with_load(RACK), (0, 0)))
    with open(os.path.join(out, "module_drag.cur"), "wb") as f:
        f.write(cursor_bytes(with_load(MODULE), (0, 0)))


if __name__ == "__main__":
    main()
