#!/usr/bin/env python3
"""Draws the pictures of the station editor's rack picture and writes them below zrrtuconf/Module_Diagram/.

    python3 tools/diagramgen.py [--out DIR]      (DIR defaults to data/zrrtuconf/Module_Diagram of this repository)

Writes, in a plain flat style:
- Rack/: the rack bitmaps 12Slot.bmp, 8Slot.bmp, 6Slot.bmp, 4Slot.bmp (main racks: end plate, power and adapter
  columns, slots) and 8Slot-1.bmp, 6Slot-1.bmp (extension racks: end plate, power column, slots); 65 pixels high,
  30 pixels a column, 15 pixels for the end plate;
- CPU/: the power-module bitmaps of the sample power modules and the five adapter bitmaps RTU_DEFAULT, RTU_SD,
  RTU_RD, RTU_ES, RTU_RE (30 x 65, the adapter's state shown by its two lamps);
- <family>/<base><suffix>.ico for every sample module: the six state icons _NS, _EC, _ER, _NR, _ES, _EX, 30 x 65,
  32-bit (a module card in its family's colour, its channel terminals, and a state lamp);
- unknown.ico: the card drawn for a module whose icon is missing;
- README.md: the list of files.
Names, families and bases follow tools/zrrtugen.py, which writes the module data they belong to. Integer arithmetic
only, so every machine writes the same bytes (the data check regenerates and compares them).
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from appimages import bmp_bytes  # noqa: E402
from icogen import ico_bytes  # noqa: E402
import zrrtugen as Z  # noqa: E402

HEIGHT = 65
COLUMN = 30
END_PLATE = 15

OUTLINE = (48, 52, 60)
BACKPLANE = (196, 200, 204)
SLOT = (226, 228, 230)
SLOT_SHADE = (150, 154, 160)
CONNECTOR = (90, 96, 104)
LAMP_OFF = (120, 124, 128)
GREEN = (40, 190, 70)
RED = (220, 40, 40)
AMBER = (240, 170, 30)
DARK = (40, 40, 44)
WHITE = (250, 250, 250)
FAMILY_COLOURS = {"DIO": (150, 200, 150), "AIO": (140, 180, 220), "NIO": (180, 160, 210), "PIO": (230, 180, 120),
                  "SIO": (190, 190, 190)}
# State suffix: lamp colour, and whether the card is crossed out (the module does not fit).
STATES = {"_NS": (LAMP_OFF, False), "_EC": (DARK, False), "_ER": (RED, False), "_NR": (GREEN, False),
          "_ES": (AMBER, False), "_EX": (RED, True)}
# Adapter bitmaps: run lamp, error lamp.
ADAPTER_STATES = {"RTU_DEFAULT": (LAMP_OFF, LAMP_OFF), "RTU_SD": (GREEN, RED), "RTU_RD": (GREEN, LAMP_OFF),
                  "RTU_ES": (AMBER, RED), "RTU_RE": (LAMP_OFF, RED)}


class Picture:
    """Opaque pixels, top-down; (r, g, b)."""

    def __init__(self, width, height, colour):
        self.width, self.height = width, height
        self.px = [colour] * (width * height)

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(max(y0, 0), min(y1, self.height)):
            for x in range(max(x0, 0), min(x1, self.width)):
                self.px[y * self.width + x] = colour

    def frame(self, x0, y0, x1, y1, colour):
        self.rect(x0, y0, x1, y0 + 1, colour)
        self.rect(x0, y1 - 1, x1, y1, colour)
        self.rect(x0, y0, x0 + 1, y1, colour)
        self.rect(x1 - 1, y0, x1, y1, colour)

    def cross(self, x0, y0, size, colour):
        for i in range(size):
            self.rect(x0 + i, y0 + i, x0 + i + 2, y0 + i + 1, colour)
            self.rect(x0 + size - 1 - i, y0 + i, x0 + size + 1 - i, y0 + i + 1, colour)


def icon_bytes(p):
    return ico_bytes([[[c + (255,) for c in p.px[y * p.width:(y + 1) * p.width]] for y in range(p.height)]])


def card(colour):
    """A 30 x 65 module card: outline, face, a label band at the top."""
    p = Picture(COLUMN, HEIGHT, BACKPLANE)
    p.rect(1, 1, COLUMN - 1, HEIGHT - 1, OUTLINE)
    p.rect(2, 2, COLUMN - 2, HEIGHT - 2, colour)
    p.rect(4, 4, COLUMN - 4, 12, WHITE)
    return p


def rack(columns, main):
    """End plate, then the power column, on the main rack the adapter column, then one slot per remaining column."""
    p = Picture(END_PLATE + COLUMN * columns, HEIGHT, BACKPLANE)
    p.frame(0, 0, p.width, HEIGHT, OUTLINE)
    p.rect(2, 2, END_PLATE - 2, HEIGHT - 2, SLOT_SHADE)
    for c in range(columns):
        x = END_PLATE + COLUMN * c
        shade = SLOT_SHADE if c < (2 if main else 1) else SLOT
        p.rect(x + 2, 3, x + COLUMN - 2, HEIGHT - 3, shade)
        p.frame(x + 2, 3, x + COLUMN - 2, HEIGHT - 3, OUTLINE)
        p.rect(x + 11, 28, x + 19, 38, CONNECTOR)
    return p


def power(key):
    """A dark card with a yellow band; the band's length tells the power modules apart."""
    p = card((90, 96, 104))
    p.rect(6, 20, 6 + 6 + 4 * (key % 4), 26, AMBER)
    p.rect(12, 34, 18, 58, (70, 74, 82))
    return p


def adapter(run, error):
    p = card((70, 110, 170))
    p.rect(6, 18, 12, 24, run)
    p.rect(18, 18, 24, 24, error)
    for y in range(32, 58, 6):
        p.rect(8, y, 22, y + 3, (200, 210, 230))
    return p


def module(family, base, suffix):
    lamp, crossed = STATES[suffix]
    p = card(FAMILY_COLOURS[family])
    # Terminals: one per character of the base, so cards of one family differ.
    for i in range(min(len(base), 8)):
        y = 16 + 5 * i
        p.rect(6, y, 10, y + 3, DARK)
        p.rect(20, y, 24, y + 3, DARK)
    p.rect(11, 56, 19, 61, lamp)
    if crossed:
        p.cross(5, 18, 20, RED)
    return p


def unknown():
    p = card((210, 210, 210))
    # A blocky question mark.
    for x0, y0, x1, y1 in ((9, 20, 21, 23), (18, 23, 21, 32), (13, 32, 18, 35), (13, 35, 16, 42), (13, 46, 16, 49)):
        p.rect(x0, y0, x1, y1, DARK)
    return p


def pictures():
    """{relative path: bytes}."""
    out = {}
    for name, _, slots in Z.MAIN_RACKS:
        out[f"Rack/{slots}Slot.bmp"] = bmp_bytes(rack(slots + 2, True))
    for name, _, slots in Z.EXTENSION_RACKS:
        out[f"Rack/{slots}Slot-1.bmp"] = bmp_bytes(rack(slots + 1, False))
    for key, (name, _, _) in enumerate(Z.POWER):
        out["CPU/" + Z.power_bitmap(name)] = bmp_bytes(power(key))
    for name, (run, error) in ADAPTER_STATES.items():
        out[f"CPU/{name}.bmp"] = bmp_bytes(adapter(run, error))
    for m in Z.MODULES:
        family = Z.diagram_family(m["id"])
        base = Z.icon_base(m["name"], m["id"])
        for suffix in Z.STATE_SUFFIXES:
            out[f"{family}/{base}{suffix}.ico"] = icon_bytes(module(family, base, suffix))
    out["unknown.ico"] = icon_bytes(unknown())
    return out


def manifest(files):
    lines = ["# Station picture files (`Module_Diagram/`)", "",
             "Drawn for Veltrane by `tools/diagramgen.py`; do not edit by hand. The check `data_module_diagram`",
             "regenerates them and compares them byte for byte.", "", "## Files", ""]
    lines += [f"- `{name}`" for name in sorted(files)]
    return ("\n".join(lines) + "\n").encode("utf-8")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "data", "zrrtuconf", "Module_Diagram"))
    args = parser.parse_args()
    files = pictures()
    files["README.md"] = manifest(files)
    for name, data in files.items():
        path = os.path.join(args.out, *name.split("/"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
