#!/usr/bin/env python3
"""Draws the two arrows of the MODBUS item dialog and writes them beside the resource script.

    python3 tools/arrowimages.py [--out DIR]      (DIR defaults to resources/images/ of this repository)

Writes scm_arrow_left.bmp (data read from the slave into the master) and scm_arrow_right.bmp (data written from the
master to the slave): 48 x 24, 24-bit, a dark blue arrow on the dialog's grey. Integer arithmetic only, so every
machine writes the same bytes.
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from appimages import Picture, bmp_bytes  # noqa: E402

FACE = (212, 208, 200)
INK = (0, 0, 128)
WIDTH, HEIGHT = 48, 24


def arrow(pointing_left):
    p = Picture(WIDTH, HEIGHT, FACE)
    mid = HEIGHT // 2
    head = 12
    for x in range(2, WIDTH - 2):
        d = x - 2 if pointing_left else WIDTH - 3 - x
        if d < head:
            half = d * (mid - 2) // head
            p.rect(x, mid - half - 1, x + 1, mid + half + 1, INK)
        else:
            p.rect(x, mid - 3, x + 1, mid + 3, INK)
    return p


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "resources", "images"))
    out = parser.parse_args().out
    os.makedirs(out, exist_ok=True)
    for name, left in (("scm_arrow_left.bmp", True), ("scm_arrow_right.bmp", False)):
        with open(os.path.join(out, name), "wb") as f:
            f.write(bmp_bytes(arrow(left)))


if __name__ == "__main__":
    main()
