#!/usr/bin/env python3
"""Draws the EDS wizard's side picture (bitmap 257) and writes it beside the resource script.

    python3 tools/wizardimages.py [--out DIR]      (DIR defaults to resources/images/ of this repository)

Writes edswizard.bmp: 110 x 300, 24-bit, a dark-to-teal band with a device description sheet and the network's
trunk line. Integer arithmetic only, so every machine writes the same bytes.
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from appimages import Picture, blend, bmp_bytes  # noqa: E402


def side_picture():
    w, h = 110, 300
    p = Picture(w, h, (0, 0, 0))
    top, bottom = (18, 44, 92), (22, 118, 134)
    for y in range(h):
        p.rect(0, y, w, y + 1, blend(top, bottom, y, h - 1))
    # A description sheet with its lines of text, a folded corner and a tick.
    p.rect(24, 48, 86, 130, (236, 240, 246))
    p.rect(72, 48, 86, 62, blend(top, bottom, 55, h - 1))
    p.rect(72, 62, 86, 64, (180, 190, 204))
    for i in range(6):
        p.rect(32, 72 + i * 9, 78 - (i % 3) * 8, 75 + i * 9, (96, 120, 150))
    for i in range(7):
        p.rect(60 + i * 3, 118 - i * 3, 64 + i * 3, 122 - i * 3, (40, 190, 70))
        p.rect(54 + i, 112 + i, 58 + i, 116 + i, (40, 190, 70))
    # The trunk line and three drops to nodes.
    line = (236, 200, 64)
    p.rect(10, 196, 100, 199, line)
    for i in range(3):
        x = 16 + i * 30
        p.rect(x + 8, 199, x + 11, 214, line)
        p.rect(x, 214, x + 20, 234, (30, 34, 44))
        p.rect(x + 2, 216, x + 18, 232, (250, 178, 60) if i == 0 else (230, 232, 236))
        p.rect(x + 5, 220, x + 9, 224, (40, 190, 70))
    p.text((w - Picture.text_width("DEVICE", 2)) // 2, 256, "DEVICE", 2, (250, 250, 250))
    p.rect(0, h - 4, w, h, line)
    return p


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "resources", "images"))
    out = parser.parse_args().out
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "edswizard.bmp"), "wb") as f:
        f.write(bmp_bytes(side_picture()))


if __name__ == "__main__":
    main()
