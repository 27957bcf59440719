#!/usr/bin/env python3
"""Draws the four pictures of the RTU Configuration dialog and writes them beside the resource script.

    python3 tools/rtuimages.py [--out DIR]      (DIR defaults to resources/images/ of this repository)

Each is 50 x 145, 24-bit: the top of one picture position of the dialog (its lower part holds the model name, or
the point counts, which the dialog writes). rtu_adapter.bmp the adapter with its network plug and status lights,
rtu_slot_module.bmp a special module with its terminal block, rtu_slot_empty.bmp an empty slot cover,
rtu_digital_io.bmp the digital input and output block. Integer arithmetic only, so every machine writes the same
bytes.
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from appimages import Picture, blend, bmp_bytes  # noqa: E402

W, H = 50, 145
BACK = (212, 208, 200)
EDGE = (64, 64, 64)


def housing(body_top, body_bottom):
    p = Picture(W, H, BACK)
    p.rect(3, 4, W - 3, H - 4, EDGE)
    for y in range(5, H - 5):
        p.rect(4, y, W - 4, y + 1, blend(body_top, body_bottom, y - 5, H - 11))
    return p


def terminals(p, y0, rows, colour=(40, 40, 40)):
    for i in range(rows):
        y = y0 + i * 7
        p.rect(9, y, W - 9, y + 5, (170, 170, 170))
        for x in range(11, W - 11, 7):
            p.rect(x, y + 1, x + 3, y + 4, colour)


def adapter():
    p = housing((64, 96, 150), (32, 56, 100))
    p.rect(10, 14, W - 10, 40, (30, 30, 30))  # the network plug
    for i in range(5):
        p.rect(13 + i * 5, 20, 15 + i * 5, 34, (200, 170, 60))
    for i, c in enumerate([(40, 200, 70), (40, 200, 70), (220, 60, 50)]):
        p.rect(12, 52 + i * 10, 19, 57 + i * 10, c)  # status lights
        p.rect(22, 53 + i * 10, W - 12, 56 + i * 10, (200, 210, 230))
    terminals(p, 96, 5)
    return p


def module():
    p = housing((236, 236, 228), (190, 190, 182))
    p.rect(9, 12, W - 9, 30, (40, 110, 170))  # the label strip
    p.rect(12, 18, W - 12, 21, (230, 236, 246))
    p.rect(12, 24, W - 20, 26, (230, 236, 246))
    for i in range(4):
        p.rect(12, 40 + i * 8, 17, 45 + i * 8, (40, 200, 70))
        p.rect(21, 41 + i * 8, W - 12, 44 + i * 8, (120, 120, 120))
    terminals(p, 82, 7)
    return p


def empty_slot():
    p = Picture(W, H, BACK)
    p.rect(3, 4, W - 3, H - 4, (150, 150, 150))
    p.rect(4, 5, W - 4, H - 5, (196, 192, 186))
    for y in range(12, H - 12, 9):
        p.rect(10, y, W - 10, y + 2, (168, 164, 158))  # cover ribs
    return p


def digital_io():
    p = housing((90, 90, 96), (56, 56, 62))
    for i in range(8):
        y = 12 + i * 6
        p.rect(10, y, 15, y + 3, (40, 200, 70))
        p.rect(W - 15, y, W - 10, y + 3, (230, 150, 40))
    p.rect(9, 64, W - 9, 66, (150, 150, 150))
    terminals(p, 72, 9, (200, 200, 200))
    return p


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--out', default=os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'resources',
                                                      'images'))
    args = parser.parse_args()
    for name, picture in [('rtu_adapter.bmp', adapter()), ('rtu_slot_module.bmp', module()),
                          ('rtu_slot_empty.bmp', empty_slot()), ('rtu_digital_io.bmp', digital_io())]:
        with open(os.path.join(args.out, name), 'wb') as f:
            f.write(bmp_bytes(picture))


if __name__ == '__main__':
    main()
