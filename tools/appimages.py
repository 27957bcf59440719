#!/usr/bin/env python3
"""Draws the program's own images and writes them beside its resource script.

    python3 tools/appimages.py [--out DIR]      (DIR defaults to resources/images/ of this repository)

Writes veltrane.ico (the program icon: 32 x 32 and 16 x 16, 32-bit with alpha), splash.bmp (the start-up picture,
432 x 300, 24-bit) and hand.cur (the link cursor: a 32 x 32 monochrome pointing hand, hot spot at the fingertip,
x 5, y 0). Integer arithmetic only, so every machine writes the same bytes.
"""
import argparse
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from icogen import ico_bytes  # noqa: E402

# A 5 x 7 block font for the splash texts.
FONT = {
    'A': ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    'C': ["01110", "10001", "10000", "10000", "10000", "10001", "01110"],
    'D': ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    'E': ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    'F': ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    'G': ["01110", "10001", "10000", "10111", "10001", "10001", "01111"],
    'I': ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    'K': ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    'L': ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    'N': ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    'O': ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    'R': ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    'T': ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    'U': ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    'V': ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    'W': ["10001", "10001", "10001", "10101", "10101", "10101", "01010"],
    ' ': ["00000"] * 7,
}


class Picture:
    def __init__(self, width, height, colour):
        self.width, self.height = width, height
        self.px = [colour] * (width * height)

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(max(0, y0), min(self.height, y1)):
            for x in range(max(0, x0), min(self.width, x1)):
                self.px[y * self.width + x] = colour

    def text(self, x, y, text, scale, colour):
        for ch in text:
            for row, bits in enumerate(FONT[ch]):
                for col, bit in enumerate(bits):
                    if bit == '1':
                        self.rect(x + col * scale, y + row * scale, x + (col + 1) * scale, y + (row + 1) * scale,
                                  colour)
            x += 6 * scale

    @staticmethod
    def text_width(text, scale):
        return len(text) * 6 * scale - scale


def blend(a, b, num, den):
    return tuple((a[i] * (den - num) + b[i] * num) // den for i in range(3))


def splash():
    w, h = 432, 300
    p = Picture(w, h, (0, 0, 0))
    top, bottom = (18, 44, 92), (22, 118, 134)
    for y in range(h):
        p.rect(0, y, w, y + 1, blend(top, bottom, y, h - 1))
    # A network: the trunk line and its drops to five nodes, the scanner first.
    line = (236, 200, 64)
    p.rect(36, 188, 396, 192, line)
    for i in range(5):
        x = 52 + i * 76
        p.rect(x + 14, 192, x + 18, 214, line)
        body = (230, 232, 236) if i else (250, 178, 60)
        p.rect(x, 214, x + 32, 246, (30, 34, 44))
        p.rect(x + 2, 216, x + 30, 244, body)
        p.rect(x + 6, 222, x + 12, 228, (40, 190, 70))
        p.rect(x + 6, 232, x + 26, 236, (96, 120, 150))
    title = "VELTRANE"
    p.text((w - Picture.text_width(title, 7)) // 2, 52, title, 7, (250, 250, 250))
    sub = "DEVICENET CONFIGURATION"
    p.text((w - Picture.text_width(sub, 2)) // 2, 124, sub, 2, (200, 226, 240))
    p.rect(0, h - 6, w, h, (236, 200, 64))
    return p


def bmp_bytes(p):
    row = (p.width * 3 + 3) & ~3
    data = bytearray()
    for y in range(p.height - 1, -1, -1):
        line = bytearray()
        for x in range(p.width):
            r, g, b = p.px[y * p.width + x]
            line += bytes((b, g, r))
        line += b'\0' * (row - len(line))
        data += line
    header = struct.pack('<IiiHHIIiiII', 40, p.width, p.height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return b'BM' + struct.pack('<IHHI', 14 + len(header) + len(data), 0, 0, 14 + len(header)) + header + bytes(data)


def icon_rows(size):
    """A blue tile with a white trunk line and three nodes hanging from it."""
    s = size // 16  # 1 for 16 x 16, 2 for 32 x 32
    clear = (0, 0, 0, 0)
    rows = [[clear] * size for _ in range(size)]

    def fill(x0, y0, x1, y1, colour):
        for y in range(y0 * s, y1 * s):
            for x in range(x0 * s, x1 * s):
                rows[y][x] = colour + (255,)

    fill(1, 1, 15, 15, (20, 60, 130))
    fill(0, 2, 1, 14, (20, 60, 130))
    fill(15, 2, 16, 14, (20, 60, 130))
    fill(2, 0, 14, 1, (20, 60, 130))
    fill(2, 15, 14, 16, (20, 60, 130))
    fill(2, 5, 14, 6, (236, 200, 64))
    for x in (3, 7, 11):
        fill(x + 1, 6, x + 2, 8, (236, 200, 64))
        fill(x, 8, x + 3, 12, (250, 250, 250))
    fill(3, 2, 6, 4, (250, 178, 60))
    fill(4, 4, 5, 5, (236, 200, 64))
    return rows


# The pointing hand: X black outline, o white inside, anything else transparent.
HAND = [
    ".....XX",
    "....XooX",
    "....XooX",
    "....XooX",
    "....XooX",
    "....XooXXX",
    "....XooXooXXX",
    "....XooXooXooXX",
    ".XX.XooXooXooXoX",
    "XooXXooooooooXoX",
    "XoooXooooooooooX",
    ".XooXooooooooooX",
    ".XoooooooooooooX",
    "..XooooooooooooX",
    "..XoooooooooooX",
    "...XooooooooooX",
    "...XoooooooooX",
    "....XooooooooX",
    "....XooooooooX",
    "....XXXXXXXXXX",
]


def cursor_bytes(pattern=HAND, hot=(5, 0)):
    """A 32 x 32 monochrome cursor from rows of X (black), o (white) and anything else (transparent)."""
    size = 32
    xor_rows, and_rows = [], []
    for y in range(size - 1, -1, -1):  # bottom-up
        line = pattern[y] if y < len(pattern) else ""
        xor_bits, and_bits = 0, 0
        for x in range(size):
            c = line[x] if x < len(line) else '.'
            xor_bits = (xor_bits << 1) | (1 if c == 'o' else 0)
            and_bits = (and_bits << 1) | (0 if c in 'Xo' else 1)
        xor_rows.append(struct.pack('>I', xor_bits))
        and_rows.append(struct.pack('>I', and_bits))
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 1, 0, 0, 0, 0, 2, 0)
    palette = bytes((0, 0, 0, 0, 255, 255, 255, 0))
    image = header + palette + b''.join(xor_rows) + b''.join(and_rows)
    directory = struct.pack('<HHH', 0, 2, 1) + struct.pack('<BBBBHHII', size, size, 2, 0, hot[0], hot[1], len(image), 22)
    return directory + image


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "resources", "images"))
    out = parser.parse_args().out
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "veltrane.ico"), "wb") as f:
        f.write(ico_bytes([icon_rows(32), icon_rows(16)]))
    with open(os.path.join(out, "splash.bmp"), "wb") as f:
        f.write(bmp_bytes(splash()))
    with open(os.path.join(out, "hand.cur"), "wb") as f:
        f.write(cursor_bytes())


if __name__ == "__main__":
    main()
