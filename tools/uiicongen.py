#!/usr/bin/env python3
"""Draws the main window's small icons and the tool bars' stand-in bitmaps.

    python3 tools/uiicongen.py [--out DIR]      (DIR defaults to resources/ of this repository)

Writes DIR/mainframe/<id>.ico for every icon of ICONS (one 16 x 16 frame, 32-bit with alpha and an AND mask) and
DIR/mainframe/toolbar<id>.bmp for both tool bars: their buttons' pictures in button order on the button face,
which the program replaces with image lists of the icons but which keep a bar usable without them.

The pictures are drawn with tools/icogen.py's canvas (48 units, reduced by averaging), so every machine writes
the same bytes; the uiicons test compares them.
"""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import icogen as G  # noqa: E402

OUTLINE = G.OUTLINE
WHITE = G.WHITE
PAPER = (248, 248, 244)
FOLD = (200, 200, 196)
YELLOW = (240, 196, 60)
DARK_YELLOW = (196, 148, 30)
BLUE = (50, 90, 180)
LIGHT_BLUE = (150, 190, 240)
GREEN = (40, 160, 60)
RED = (210, 40, 40)
GREY = G.GREY
DARK = G.DARK
BUTTON_FACE = (192, 192, 192)


# Building blocks.

def page(c, x0=11, y0=4, x1=37, y1=44):
    c.poly([(x0, y0), (x1 - 9, y0), (x1, y0 + 9), (x1, y1), (x0, y1)], OUTLINE)
    c.poly([(x0 + 2, y0 + 2), (x1 - 10, y0 + 2), (x1 - 2, y0 + 10), (x1 - 2, y1 - 2), (x0 + 2, y1 - 2)], PAPER)
    c.poly([(x1 - 10, y0 + 2), (x1 - 2, y0 + 10), (x1 - 10, y0 + 10)], FOLD)


def text_lines(c, x0, x1, y0, count, step=5, colour=GREY):
    for k in range(count):
        c.rect(x0, y0 + k * step, x1, y0 + k * step + 2, colour)


def folder(c, open_=False):
    c.poly([(3, 10), (17, 10), (21, 14), (43, 14), (43, 40), (3, 40)], OUTLINE)
    c.rect(5, 16, 41, 38, DARK_YELLOW)
    if open_:
        c.poly([(9, 22), (47, 22), (40, 40), (3, 40)], OUTLINE)
        c.poly([(11, 24), (44, 24), (38.5, 38), (5.5, 38)], YELLOW)
    else:
        c.rect(5, 18, 41, 38, YELLOW)


def floppy(c):
    c.box(5, 5, 43, 43, BLUE, r=2, w=2)
    c.rect(13, 7, 35, 19, (220, 224, 230))
    c.rect(27, 9, 32, 17, DARK)
    c.rect(11, 26, 37, 41, PAPER)
    text_lines(c, 14, 34, 29, 3, step=4)


def printer(c):
    c.rect(13, 4, 35, 18, OUTLINE)
    c.rect(15, 6, 33, 18, PAPER)
    c.box(3, 16, 45, 36, GREY, r=3, w=2)
    c.rect(36, 21, 40, 24, GREEN)
    c.rect(11, 30, 37, 45, OUTLINE)
    c.rect(13, 30, 35, 43, PAPER)
    text_lines(c, 16, 32, 34, 2, step=4)


def module(c, x0=10, y0=6, x1=38, y1=42, fill=(60, 80, 120)):
    c.box(x0, y0, x1, y1, fill)
    c.rect(x0 + 4, y0 + 4, x1 - 4, y0 + 14, (220, 224, 230))
    c.rect(x0 + 6, y0 + 6, x0 + 10, y0 + 9, G.LED_GREEN)
    c.rect(x0 + 12, y0 + 6, x0 + 16, y0 + 9, G.LED_GREEN)


def arrow_down(c, cx, y0, y1, colour):
    c.rect(cx - 4, y0, cx + 4, y1 - 8, colour)
    c.poly([(cx - 10, y1 - 9), (cx + 10, y1 - 9), (cx, y1)], colour)


def arrow_up(c, cx, y0, y1, colour):
    c.rect(cx - 4, y0 + 8, cx + 4, y1, colour)
    c.poly([(cx - 10, y0 + 9), (cx + 10, y0 + 9), (cx, y0)], colour)


def badge_plus(c, colour=GREEN):
    # Strokes on whole pixels (3 units each), so the sign stays sharp at 16 x 16.
    c.disc(34.5, 34.5, 13, WHITE)
    c.disc(34.5, 34.5, 11.5, colour)
    c.rect(27, 33, 42, 36, WHITE)
    c.rect(33, 27, 36, 42, WHITE)


def badge_cross(c):
    c.disc(34.5, 34.5, 13, WHITE)
    c.disc(34.5, 34.5, 11.5, RED)
    c.line(29.5, 29.5, 39.5, 39.5, 3.5, WHITE)
    c.line(39.5, 29.5, 29.5, 39.5, 3.5, WHITE)


def magnifier(c, cx, cy, r=8):
    c.line(cx + r * 0.7, cy + r * 0.7, cx + r * 1.9, cy + r * 1.9, 5, DARK)
    c.disc(cx, cy, r + 2, OUTLINE)
    c.disc(cx, cy, r, LIGHT_BLUE)


def gear(c, cx, cy, r, colour=DARK):
    for cos, sin in G.TWELFTHS[::2]:
        c.line(cx + r * 0.6 * cos, cy + r * 0.6 * sin, cx + r * 1.25 * cos, cy + r * 1.25 * sin, r * 0.55, colour)
    c.disc(cx, cy, r, colour)
    c.disc(cx, cy, r * 0.4, WHITE)


def bus(c, y=38):
    c.rect(2, y, 46, y + 3, OUTLINE)
    for x in (8, 24, 40):
        c.rect(x - 1, y - 8, x + 2, y, OUTLINE)


# The pictures, one per icon.

def draw_new(c):
    page(c)


def draw_open(c):
    folder(c, open_=True)


def draw_save(c):
    floppy(c)


def draw_save_as(c):
    floppy(c)
    c.line(24, 44, 44, 24, 6, OUTLINE)
    c.line(25.5, 42.5, 42.5, 25.5, 3.5, YELLOW)
    c.poly([(21, 47), (22, 41), (27, 46)], OUTLINE)


def draw_cut(c):
    c.line(16, 4, 30, 30, 3.5, DARK)
    c.line(32, 4, 18, 30, 3.5, DARK)
    for cx in (13, 35):
        c.disc(cx, 36, 8, RED)
        c.disc(cx, 36, 4.5, WHITE)


def draw_copy(c):
    page(c, 4, 3, 28, 35)
    text_lines(c, 8, 22, 16, 3)
    page(c, 20, 13, 44, 45)
    text_lines(c, 24, 38, 26, 4)


def draw_paste(c):
    c.box(5, 7, 35, 45, DARK_YELLOW, r=2)
    c.rect(13, 3, 27, 11, GREY)
    c.rect(15, 5, 25, 9, OUTLINE)
    page(c, 19, 17, 45, 46)
    text_lines(c, 23, 39, 30, 3)


def draw_print_setup(c):
    printer(c)
    gear(c, 35, 35, 7)


def draw_print_preview(c):
    page(c, 5, 3, 33, 45)
    text_lines(c, 9, 27, 16, 5)
    magnifier(c, 30, 29, 8)


def draw_print(c):
    printer(c)


def draw_device_list(c):
    c.box(4, 4, 44, 44, WHITE, r=2)
    for y, x in ((9, 9), (18, 15), (27, 15), (36, 9)):
        c.rect(x, y, x + 5, y + 5, BLUE)
        c.rect(x + 8, y + 1.5, 40, y + 3.5, GREY)
    c.rect(11, 14, 12.5, 30, GREY)


def draw_output(c):
    c.box(3, 5, 45, 43, WHITE, r=2)
    c.rect(5, 7, 43, 13, BLUE)
    for k in range(4):
        c.rect(8, 18 + k * 6, 12, 22 + k * 6, G.AMBER)
        c.rect(15, 19 + k * 6, 40, 21 + k * 6, GREY)


def draw_about(c):
    c.disc(24, 24, 20, OUTLINE)
    c.disc(24, 24, 18, BLUE)
    c.disc(24, 13, 3.5, WHITE)
    c.rect(20, 20, 28, 37, WHITE)
    c.rect(17, 35, 31, 38, WHITE)


def draw_add(c):
    module(c, 4, 3, 30, 41)
    badge_plus(c)


def draw_remove(c):
    module(c, 4, 3, 30, 41)
    badge_cross(c)


def draw_online(c):
    c.box(2, 16, 16, 32, GREY, r=2)
    c.rect(16, 19, 22, 22, OUTLINE)
    c.rect(16, 26, 22, 29, OUTLINE)
    c.box(26, 14, 40, 34, GREY, r=2)
    c.rect(40, 22, 46, 26, OUTLINE)
    c.line(22, 24, 26, 24, 4, GREEN)
    c.disc(24, 42, 4, G.LED_GREEN)


def draw_scan(c):
    bus(c)
    magnifier(c, 19, 17, 10)


def draw_download(c):
    module(c, 14, 18, 46, 46)
    arrow_down(c, 12, 2, 30, GREEN)


def draw_upload(c):
    module(c, 14, 18, 46, 46)
    arrow_up(c, 12, 2, 30, BLUE)


def draw_eds_operation(c):
    page(c, 5, 3, 33, 45)
    text_lines(c, 9, 27, 16, 5, colour=BLUE)
    gear(c, 34, 34, 8)


def draw_scanner_setting(c):
    module(c, 4, 3, 30, 45)
    gear(c, 35, 35, 8)


def draw_comm_setting(c):
    c.box(4, 10, 24, 38, GREY, r=2)
    for k in range(3):
        c.rect(8, 15 + k * 7, 20, 18 + k * 7, OUTLINE)
    c.line(24, 24, 34, 24, 3, OUTLINE)
    c.line(34, 24, 34, 40, 3, OUTLINE)
    c.box(28, 38, 40, 46, DARK, r=1, w=1)
    gear(c, 37, 12, 7)


def draw_report(c):
    c.box(4, 4, 44, 44, WHITE, r=1)
    c.rect(6, 6, 42, 13, GREEN)
    for y in (20, 27, 34):
        c.rect(6, y, 42, y + 1.5, GREY)
    for x in (18, 30):
        c.rect(x, 13, x + 1.5, 42, GREY)


def draw_explicit_message(c):
    c.box(3, 10, 45, 38, PAPER, r=2)
    c.line(5, 12, 24, 27, 2.5, OUTLINE)
    c.line(43, 12, 24, 27, 2.5, OUTLINE)
    c.poly([(34, 30), (46, 37), (34, 44)], GREEN)


def draw_refresh(c):
    c.arc(24, 24, 15, 6, lambda dx, dy: not (dx > 0 and dy < 0 and -dy > dx * 0.3), GREEN)
    c.poly([(31, 3), (42, 13), (28, 16)], GREEN)


def draw_project_root(c):
    folder(c)
    bus(c, 27)


def draw_device_tab(c):
    module(c, 9, 3, 39, 45, fill=(70, 110, 190))


def draw_project_tab(c):
    c.box(4, 6, 44, 42, WHITE, r=2)
    c.rect(6, 8, 42, 14, BLUE)
    for k, x in enumerate((10, 22, 34)):
        c.rect(x - 4, 20, x + 4, 28, (60, 80, 120) if k == 0 else GREY)
    c.rect(6, 33, 42, 35, OUTLINE)


def draw_message(c):
    c.rrect(3, 6, 45, 34, 6, OUTLINE)
    c.rrect(5, 8, 43, 32, 5, (255, 250, 220))
    c.poly([(12, 32), (22, 32), (10, 44)], OUTLINE)
    c.poly([(13.5, 31), (20, 31), (12, 40)], (255, 250, 220))
    text_lines(c, 10, 38, 14, 3, step=5, colour=DARK)


# id, file name, picture. Tool-bar order is kept in the two lists below.
ICONS = [
    (313, draw_new), (314, draw_open), (311, draw_save), (347, draw_save_as), (312, draw_cut), (320, draw_copy),
    (317, draw_paste), (346, draw_print_setup), (353, draw_print_preview), (318, draw_print),
    (354, draw_device_list), (355, draw_output), (319, draw_about),
    (325, draw_add), (327, draw_remove), (361, draw_online), (469, draw_scan), (322, draw_download),
    (329, draw_upload), (356, draw_eds_operation), (358, draw_scanner_setting), (362, draw_comm_setting),
    (359, draw_report), (360, draw_explicit_message), (357, draw_refresh),
    (130, draw_project_root), (131, draw_device_tab), (471, draw_project_tab), (164, draw_message),
]
TOOLBARS = {
    128: [313, 314, 311, 347, 312, 320, 317, 346, 353, 318, 354, 355, 319],
    170: [325, 327, 361, 469, 322, 329, 356, 358, 362, 359, 360, 357],
}


def pixels(draw):
    c = G.Canvas()
    draw(c)
    return c.reduce(16)


def bmp_bytes(rows):
    """24-bit bottom-up BMP of top-down (r, g, b, a) rows, blended over the button face."""
    height, width = len(rows), len(rows[0])
    data = b""
    for row in reversed(rows):
        line = b""
        for r, g, b, a in row:
            mix = [(v * a + f * (255 - a) + 127) // 255 for v, f in zip((r, g, b), BUTTON_FACE)]
            line += struct.pack("<3B", mix[2], mix[1], mix[0])
        data += line + b"\0" * (-len(line) % 4)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 0, 0, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(data), 0, 0, 14 + len(info))
    return header + info + data


def main():
    folder = G.output_folder(__doc__, "resources", "mainframe")
    drawn = {number: pixels(draw) for number, draw in ICONS}
    for number, rows in drawn.items():
        with open(os.path.join(folder, f"{number}.ico"), "wb") as f:
            f.write(G.ico_bytes([rows]))
    for bar, numbers in TOOLBARS.items():
        strip = [sum((drawn[n][y] for n in numbers), []) for y in range(16)]
        with open(os.path.join(folder, f"toolbar{bar}.bmp"), "wb") as f:
            f.write(bmp_bytes(strip))


if __name__ == "__main__":
    main()
