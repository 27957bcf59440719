#!/usr/bin/env python3
"""Draws the device icons of the default program folder and writes them as ICO files.

    python3 tools/icogen.py [--out DIR]      (DIR defaults to data/ of this repository)

Writes DIR/ICON/<number>.ICO for every icon of devices.ICONS: a 16 x 16 and a 48 x 48 frame, 32-bit with alpha and an
AND mask set where alpha is below 128. Each picture is drawn at 144 x 144 in a 48-unit space and reduced by
averaging; the icon's key colour fills the middle (units 21 to 27), so the centre pixel of both frames has exactly
that colour.

The drawing uses only +, -, *, / and sqrt, which IEEE arithmetic rounds the same everywhere, so every machine
writes the same bytes (the data check compares them); no trigonometry from the C library.

ico_bytes() is the writer that fixture scripts can reuse (any frame sizes, 32-bit or 4-bit frames).
"""
import argparse
import math
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import devices as D  # noqa: E402

SCALE = 3          # drawing pixels per unit
UNITS = 48
SIZE = UNITS * SCALE

OUTLINE = (40, 40, 48)
DARK = (70, 74, 82)
GREY = (150, 154, 160)
LIGHT = (214, 216, 220)
WHITE = (250, 250, 250)
LED_GREEN = (40, 190, 70)
LED_RED = (220, 40, 40)
AMBER = (240, 170, 30)
STEEL = (96, 120, 150)
BEIGE = (226, 218, 196)
BEAM = (235, 50, 50)


class Canvas:
    """Opaque shapes on a transparent square, in 48-unit coordinates sampled at pixel centres."""

    def __init__(self):
        self.px = [None] * (SIZE * SIZE)

    def shape(self, x0, y0, x1, y1, inside, colour):
        i0, i1 = max(0, math.floor(x0 * SCALE)), min(SIZE, math.ceil(x1 * SCALE))
        j0, j1 = max(0, math.floor(y0 * SCALE)), min(SIZE, math.ceil(y1 * SCALE))
        for j in range(j0, j1):
            y = (j + 0.5) / SCALE
            for i in range(i0, i1):
                x = (i + 0.5) / SCALE
                if inside(x, y):
                    self.px[j * SIZE + i] = colour

    def rect(self, x0, y0, x1, y1, colour):
        self.shape(x0, y0, x1, y1, lambda x, y: x0 <= x < x1 and y0 <= y < y1, colour)

    def rrect(self, x0, y0, x1, y1, r, colour):
        def inside(x, y):
            if not (x0 <= x < x1 and y0 <= y < y1):
                return False
            dx = max(x0 + r - x, 0, x - (x1 - r))
            dy = max(y0 + r - y, 0, y - (y1 - r))
            return dx * dx + dy * dy <= r * r
        self.shape(x0, y0, x1, y1, inside, colour)

    def box(self, x0, y0, x1, y1, fill, edge=OUTLINE, r=3, w=1.5):
        self.rrect(x0, y0, x1, y1, r, edge)
        self.rrect(x0 + w, y0 + w, x1 - w, y1 - w, max(r - w, 0), fill)

    def disc(self, cx, cy, r, colour):
        def inside(x, y):
            dx, dy = x - cx, y - cy
            return dx * dx + dy * dy <= r * r
        self.shape(cx - r, cy - r, cx + r, cy + r, inside, colour)

    def arc(self, cx, cy, r, w, keep, colour):
        """Ring of width w around radius r, where keep(dx, dy) holds for the offset from the centre."""
        def inside(x, y):
            dx, dy = x - cx, y - cy
            return abs(math.sqrt(dx * dx + dy * dy) - r) <= w / 2 and keep(dx, dy)
        o = r + w
        self.shape(cx - o, cy - o, cx + o, cy + o, inside, colour)

    def line(self, x0, y0, x1, y1, w, colour):
        dx, dy = x1 - x0, y1 - y0
        length2 = dx * dx + dy * dy or 1e-9

        def inside(x, y):
            t = min(1.0, max(0.0, ((x - x0) * dx + (y - y0) * dy) / length2))
            px, py = x0 + t * dx - x, y0 + t * dy - y
            return px * px + py * py <= w * w / 4
        h = w / 2
        self.shape(min(x0, x1) - h, min(y0, y1) - h, max(x0, x1) + h, max(y0, y1) + h, inside, colour)

    def poly(self, points, colour):
        def inside(x, y):
            hit = False
            for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
                if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                    hit = not hit
            return hit
        xs, ys = [p[0] for p in points], [p[1] for p in points]
        self.shape(min(xs), min(ys), max(xs), max(ys), inside, colour)

    def key(self, colour):
        self.rect(20, 20, 28, 28, OUTLINE)
        self.rect(21, 21, 27, 27, colour)

    def reduce(self, size):
        """Averages blocks down to size x size; colour weighted by coverage. Rows top-down of (r, g, b, a)."""
        if SIZE % size:
            raise ValueError(f"{size} does not divide the drawing size {SIZE}")
        step = SIZE // size
        n = step * step
        rows = []
        for by in range(size):
            row = []
            for bx in range(size):
                covered, sums = 0, [0, 0, 0]
                for j in range(by * step, by * step + step):
                    for i in range(bx * step, bx * step + step):
                        c = self.px[j * SIZE + i]
                        if c is not None:
                            covered += 1
                            for k in range(3):
                                sums[k] += c[k]
                if covered == 0:
                    row.append((0, 0, 0, 0))
                    continue
                rgb = tuple((s + covered // 2) // covered for s in sums)
                row.append(rgb + ((covered * 255 + n // 2) // n,))
            rows.append(row)
        return rows


ROOT3_2 = math.sqrt(3) / 2
# Cosine and sine of every twelfth of a turn.
TWELFTHS = [(1, 0), (ROOT3_2, 0.5), (0.5, ROOT3_2), (0, 1), (-0.5, ROOT3_2), (-ROOT3_2, 0.5), (-1, 0),
            (-ROOT3_2, -0.5), (-0.5, -ROOT3_2), (0, -1), (0.5, -ROOT3_2), (ROOT3_2, -0.5)]


def question_hook(dx, dy):
    # From nine o'clock over the top down to half past four: the hook of a question mark.
    return dy <= 0 or (dx >= 0 and dy <= dx)


# Pictograms. Each draws around the middle, which key() covers last; corners stay empty.

def draw_empty(c):
    c.rrect(7, 7, 41, 41, 3, LIGHT)
    for k in range(8, 40, 6):   # dashed border
        c.rect(k, 7, k + 3, 9, GREY)
        c.rect(k, 39, k + 3, 41, GREY)
        c.rect(7, k, 9, k + 3, GREY)
        c.rect(39, k, 41, k + 3, GREY)


def io_block(c, fill=LIGHT):
    c.box(5, 9, 43, 39, fill)
    for k in range(8):
        c.rect(8.5 + k * 4, 12, 11 + k * 4, 15, LED_GREEN if k % 3 else AMBER)
        c.rect(8.5 + k * 4, 33, 11 + k * 4, 36, DARK)


def draw_discrete(c):
    io_block(c)


def draw_photo(c):
    c.box(3, 17, 27, 31, STEEL, r=2)
    c.rect(8, 14, 11, 17, DARK)
    c.disc(28, 24, 5, OUTLINE)
    c.disc(28, 24, 3.5, (120, 180, 230))
    c.line(33, 22, 45, 15, 2, BEAM)
    c.line(33, 26, 45, 33, 2, BEAM)
    c.line(33, 24, 45, 24, 2, BEAM)


def draw_drive(c):
    c.box(10, 3, 38, 45, STEEL)
    c.rect(14, 7, 34, 16, OUTLINE)
    c.rect(16, 9, 32, 14, (90, 200, 120))
    c.disc(24, 37, 6, OUTLINE)
    c.disc(24, 37, 4.5, GREY)
    for dx, dy in ((1, 1), (-1, 1), (-1, -1), (1, -1)):
        c.line(24, 37, 24 + 3.2 * dx, 37 + 3.2 * dy, 1.5, OUTLINE)


def draw_remote_io(c):
    c.rrect(3, 9, 45, 39, 2, OUTLINE)
    c.box(5, 11, 16, 37, (70, 110, 190), r=1, w=1)
    c.rect(8, 14, 13, 17, LED_GREEN)
    for x in (17, 26, 35):
        c.box(x, 11, x + 9, 37, LIGHT, r=1, w=1)
        c.rect(x + 2, 14, x + 7, 16, LED_GREEN)


def draw_rtu(c):
    c.box(7, 10, 41, 36, (160, 200, 200))
    c.rect(11, 13, 16, 16, LED_GREEN)
    c.rect(18, 13, 23, 16, AMBER)
    c.rect(15, 36, 33, 41, OUTLINE)
    for k in range(5):
        c.disc(17.5 + k * 3.25, 38.5, 1, LIGHT)
    c.rect(33, 14, 38, 32, GREY)


def draw_small_scanner(c):
    c.box(3, 11, 45, 37, BEIGE)
    for k in range(9):
        c.rect(6 + k * 4, 13.5, 8.5 + k * 4, 16.5, DARK)
        c.rect(6 + k * 4, 31.5, 8.5 + k * 4, 34.5, DARK)
    c.rect(33, 19, 42, 29, OUTLINE)
    for k in range(3):
        c.disc(35.5 + k * 2.5, 24, 0.9, LIGHT)
    c.rect(7, 21, 10, 23, LED_GREEN)
    c.rect(7, 25, 10, 27, LED_RED)


def draw_counter(c):
    c.box(5, 9, 43, 39, LIGHT)
    c.rect(9, 12, 39, 19, OUTLINE)
    for k in range(4):
        c.rect(11 + k * 7, 13.5, 15 + k * 7, 14.5, LED_RED)
        c.rect(11 + k * 7, 17, 15 + k * 7, 18, LED_RED)
    for k in range(8):
        c.rect(8.5 + k * 4, 33, 11 + k * 4, 36, DARK)


def draw_valve(c):
    c.poly([(5, 19), (5, 37), (24, 28)], STEEL)
    c.poly([(43, 19), (43, 37), (24, 28)], STEEL)
    c.line(24, 28, 24, 11, 2.5, OUTLINE)
    c.rrect(13, 5, 35, 12, 2, DARK)


def draw_motor_starter(c):
    c.box(6, 4, 42, 44, (200, 205, 210))
    c.disc(24, 12, 5, LED_GREEN)
    c.disc(24, 36, 5, LED_RED)
    c.rect(10, 19, 38, 29, GREY)


def draw_encoder(c):
    c.disc(24, 24, 19, OUTLINE)
    c.disc(24, 24, 17, LIGHT)
    for cos, sin in TWELFTHS:
        c.line(24 + 11 * cos, 24 + 11 * sin, 24 + 16 * cos, 24 + 16 * sin, 2, DARK)
    c.rect(40, 22, 46, 26, GREY)


def draw_panel(c):
    c.box(3, 7, 45, 41, DARK, edge=OUTLINE)
    c.rect(7, 11, 41, 30, (150, 200, 240))
    c.rect(9, 33, 15, 38, LED_GREEN)
    c.rect(21, 33, 27, 38, AMBER)
    c.rect(33, 33, 39, 38, LED_RED)


def draw_push_buttons(c):
    c.box(12, 3, 36, 45, (245, 205, 40))
    c.disc(24, 11, 5, OUTLINE)
    c.disc(24, 11, 4, LED_GREEN)
    c.disc(24, 37, 5, OUTLINE)
    c.disc(24, 37, 4, LED_RED)


def draw_analog(c):
    io_block(c, fill=(220, 228, 240))
    half = math.sqrt(2) / 2
    wave = [0, half, 1, half, 0, -half, -1, -half]  # sine at every eighth of a turn
    points = [(8 + 2 * k, 24 - 6 * wave[k % 8]) for k in range(17)]
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        c.line(x0, y0, x1, y1, 2, (30, 80, 200))


def draw_signal_tower(c):
    c.rect(16, 38, 32, 45, OUTLINE)
    c.rect(22, 31, 26, 38, GREY)
    c.rrect(17, 3, 31, 11, 2, LED_RED)
    c.rect(17, 11, 31, 19, AMBER)
    c.rect(17, 19, 31, 31, LED_GREEN)


def draw_gateway(c):
    c.box(2, 13, 18, 35, STEEL, r=2)
    c.box(30, 13, 46, 35, (120, 160, 100), r=2)
    c.line(16, 16, 32, 16, 2, OUTLINE)
    c.poly([(32, 13), (36, 16), (32, 19)], OUTLINE)
    c.line(16, 32, 32, 32, 2, OUTLINE)
    c.poly([(16, 29), (12, 32), (16, 35)], OUTLINE)


def draw_barcode(c):
    c.poly([(6, 12), (34, 12), (38, 20), (26, 30), (20, 44), (12, 44), (16, 28), (6, 24)], DARK)
    c.line(38, 15, 46, 8, 1.5, BEAM)
    c.line(38, 17, 46, 24, 1.5, BEAM)
    for k, w in enumerate((1, 2, 1, 1, 2)):
        c.rect(8 + k * 4, 4, 8 + k * 4 + w, 9, OUTLINE)


def draw_modular_scanner(c):
    c.box(12, 3, 36, 45, (60, 80, 120))
    c.rect(15, 6, 33, 18, (220, 224, 230))
    c.rect(17, 8, 21, 11, LED_GREEN)
    c.rect(23, 8, 27, 11, LED_GREEN)
    c.rect(17, 13, 21, 16, LED_RED)
    c.rect(15, 33, 33, 42, OUTLINE)
    for k in range(5):
        c.disc(17.5 + k * 3.25, 37.5, 1.1, (230, 200, 60))


def draw_unknown(c):
    c.box(7, 7, 41, 41, LIGHT)
    c.arc(24, 13, 5, 3, question_hook, DARK)
    c.line(27.5, 16.5, 24, 19.5, 3, DARK)


def badge_conflict(c):
    c.disc(37, 37, 9, (245, 140, 0))
    c.line(37, 31.5, 37, 38, 3, WHITE)
    c.disc(37, 42, 1.7, WHITE)


def badge_missing(c):
    c.disc(37, 37, 9, (210, 30, 30))
    c.line(33, 33, 41, 41, 2.5, WHITE)
    c.line(41, 33, 33, 41, 2.5, WHITE)


def badge_unknown(c):
    c.disc(37, 37, 9, (120, 60, 170))
    c.arc(37, 34, 3, 2, question_hook, WHITE)
    c.line(39, 36, 37, 38.5, 2, WHITE)
    c.disc(37, 42, 1.4, WHITE)


def badge_not_in_host(c):
    c.disc(37, 37, 9, (90, 110, 140))
    c.line(32, 37, 42, 37, 3, WHITE)


PICTURES = {
    "00000": [draw_empty], "00001": [draw_discrete], "00002": [draw_photo], "00003": [draw_drive],
    "00004": [draw_remote_io], "00005": [draw_rtu], "00006": [draw_small_scanner], "00007": [draw_counter],
    "00008": [draw_valve], "00009": [draw_motor_starter], "00010": [draw_encoder], "00011": [draw_panel],
    "00012": [draw_push_buttons], "00013": [draw_analog], "00014": [draw_signal_tower], "00015": [draw_gateway],
    "00016": [draw_barcode], "00017": [draw_modular_scanner], "99999": [draw_unknown],
}
BADGES = {"1": badge_conflict, "2": badge_missing, "3": badge_unknown, "4": badge_not_in_host}


def picture(name, key_colour):
    base, _, state = name.partition("-")
    c = Canvas()
    for step in PICTURES[base]:
        step(c)
    c.key(key_colour)
    if state:
        BADGES[state](c)
    return c


# ICO writing.

VGA16 = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
         (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255), (255, 0, 255),
         (0, 255, 255), (255, 255, 255)]


def _nearest(rgb):
    return min(range(16), key=lambda i: sum((a - b) * (a - b) for a, b in zip(rgb, VGA16[i])))


def _padded(row_bytes):
    return row_bytes + b"\0" * (-len(row_bytes) % 4)


def _mask(rows):
    """AND mask, bottom-up: a set bit where the pixel is mostly transparent (alpha below 128), so a masked
    image list without alpha shows the same outline."""
    out = b""
    for row in reversed(rows):
        bits = bytearray((len(row) + 7) // 8)
        for x, px in enumerate(row):
            if px[3] < 128:
                bits[x // 8] |= 0x80 >> (x % 8)
        out += _padded(bytes(bits))
    return out


def _frame(rows, bpp):
    height, width = len(rows), len(rows[0])
    palette, xor = b"", b""
    if bpp == 32:
        for row in reversed(rows):
            xor += b"".join(struct.pack("<4B", b, g, r, a) for r, g, b, a in row)
    elif bpp == 4:
        palette = b"".join(struct.pack("<4B", b, g, r, 0) for r, g, b in VGA16)
        for row in reversed(rows):
            idx = [0 if px[3] < 128 else _nearest(px[:3]) for px in row] + [0]
            xor += _padded(bytes((idx[i] << 4) | idx[i + 1] for i in range(0, width, 2)))
    else:
        raise ValueError("bpp must be 32 or 4")
    mask = _mask(rows)
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, bpp, 0, len(xor) + len(mask), 0, 0,
                         16 if bpp == 4 else 0, 0)
    return header + palette + xor + mask


def ico_bytes(frames, bpp=32):
    """frames: pixel rows (top-down lists of (r, g, b, a)), one per image, in directory order."""
    images = [_frame(rows, bpp) for rows in frames]
    offset = 6 + 16 * len(images)
    directory = struct.pack("<HHH", 0, 1, len(images))
    for rows, data in zip(frames, images):
        w, h = len(rows[0]), len(rows)
        directory += struct.pack("<BBBBHHII", w % 256, h % 256, 16 if bpp == 4 else 0, 0, 1, bpp, len(data),
                                 offset)
        offset += len(data)
    return directory + b"".join(images)


def output_folder(description, default_root, sub):
    """The folder sub of --out (default: default_root of this repository), made when missing."""
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=description.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", default_root))
    folder = os.path.join(parser.parse_args().out, sub)
    os.makedirs(folder, exist_ok=True)
    return folder


def main():
    folder = output_folder(__doc__, "data", "ICON")
    colours = [colour for _, _, colour in D.ICONS]
    if len(set(colours)) != len(colours):
        sys.exit("icogen: two icons share a key colour")
    for name, _, colour in D.ICONS:
        c = picture(name, colour)
        with open(os.path.join(folder, name + ".ICO"), "wb") as f:
            f.write(ico_bytes([c.reduce(16), c.reduce(48)]))


if __name__ == "__main__":
    main()
