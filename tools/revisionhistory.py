#!/usr/bin/env python3
"""Writes the program folder's revision history, "data/Veltrane Revision History-EN.pdf", from the text below.

A plain PDF 1.4 of A4 pages in the standard Helvetica fonts, made without any library, so that the shipped file can
be made again anywhere: `python3 tools/revisionhistory.py`.
"""
import os
import sys

TITLE = "Veltrane Revision History"

# (kind, text): "h" a version heading, "p" a paragraph, "b" a bullet.
ENTRIES = [
    ("p", "Veltrane is a configuration tool for DeviceNet networks mastered by scanner modules in PLCs. "
          "This document lists what each released version of the program brought."),
    ("h", "Version 1.0.0 - December 2026"),
    ("p", "First release."),
    ("b", "Projects: networks of the ZR40DNET-3C (command-code PLCs) and KMQDNET-LX (Modbus-code PLCs) scanner "
          "modules, each with up to 64 nodes, saved as .tzd project files; import of the host programming "
          "software's hardware configuration when launched by it."),
    ("b", "Device List built from the installed EDS files and icons; the EDS wizard (Tools > EDS Operation) "
          "installs one EDS file or a folder of them, changes device icons and uninstalls devices."),
    ("b", "Network canvas: nodes added by drag and drop from the Device List, moved, cut, copied, pasted, "
          "renamed in place, printed and exported to a spreadsheet report (File > Generate Report)."),
    ("b", "Scanner Module Configuration: scan list with Poll, Bit-Strobe, Change-of-State and Cyclic "
          "connections, automatic and manual placement in the scanner's input and output tables."),
    ("b", "Node Configuration and Parameters Edit, with online reading and writing of a node's parameters."),
    ("b", "Online work through the KELVOR communication manager: going online, scanning the DeviceNet network, "
          "uploading and downloading scanner configurations, monitoring and explicit messages, over the system "
          "channel or Ethernet (with a module search)."),
    ("b", "Remote-I/O station editor for the ZRRTU-DNET-3C adapter (racks, modules, D-register mapping, online "
          "scan, upload, download, reset and monitor), RTU Configuration for the KMQRTU-DNET-LX adapter, and the "
          "serial communication module editor for ZR40SCM-3C."),
    ("b", "User manual in HTML (Help > User Manual, F1) and this revision history (Help > Revision History)."),
    ("b", "Changes since the preview builds: the edit caret no longer hides part of the first character; "
          "dialog captions are shown whole; a saved report names its file when no program opens it; the file "
          "dialogs start in the Documents folder (or the folder last used) and hide hidden files; losing the "
          "communication manager while online is reported at once and the program goes offline; the demo plant "
          "of KELVOR --demo fits the program (scan list upload, RTU adapter EDS match, station download)."),
]

PAGE_W, PAGE_H = 595, 842  # A4 in points
MARGIN = 60
FONT_SIZE = {"title": 18, "h": 13, "p": 10.5, "b": 10.5}
LEADING = {"title": 26, "h": 20, "p": 14, "b": 14}

# Helvetica advance widths (1/1000 em) of the ASCII characters used; others take 556.
_WIDTHS = {
    " ": 278, "!": 278, '"': 355, "#": 556, "$": 556, "%": 889, "&": 667, "'": 191, "(": 333, ")": 333, "*": 389,
    "+": 584, ",": 278, "-": 333, ".": 278, "/": 278, ":": 278, ";": 278, "<": 584, "=": 584, ">": 584, "?": 556,
    "@": 1015, "A": 667, "B": 667, "C": 722, "D": 722, "E": 667, "F": 611, "G": 778, "H": 722, "I": 278, "J": 500,
    "K": 667, "L": 556, "M": 833, "N": 722, "O": 778, "P": 667, "Q": 778, "R": 722, "S": 667, "T": 611, "U": 722,
    "V": 667, "W": 944, "X": 667, "Y": 667, "Z": 611, "[": 278, "]": 278, "_": 556, "a": 556, "b": 556, "c": 500,
    "d": 556, "e": 556, "f": 278, "g": 556, "h": 556, "i": 222, "j": 222, "k": 500, "l": 222, "m": 833, "n": 556,
    "o": 556, "p": 556, "q": 556, "r": 333, "s": 500, "t": 278, "u": 556, "v": 500, "w": 722, "x": 500, "y": 500,
    "z": 500,
}


def text_width(text, size, bold=False):
    scale = 1.06 if bold else 1.0  # Helvetica-Bold is a little wider; enough for breaking lines
    return sum(_WIDTHS.get(c, 556) for c in text) * size / 1000.0 * scale


def wrap(text, size, width, bold=False):
    lines, line = [], ""
    for word in text.split():
        candidate = word if not line else line + " " + word
        if text_width(candidate, size, bold) <= width or not line:
            line = candidate
        else:
            lines.append(line)
            line = word
    if line:
        lines.append(line)
    return lines


def escape(text):
    return text.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)")


def layout():
    """The pages as lists of (font, size, x, y, text)."""
    pages, page = [], []
    y = PAGE_H - MARGIN
    width = PAGE_W - 2 * MARGIN

    def need(height):
        nonlocal page, y
        if y - height < MARGIN:
            pages.append(page)
            page, y = [], PAGE_H - MARGIN

    need(LEADING["title"])
    page.append(("F2", FONT_SIZE["title"], MARGIN, y - FONT_SIZE["title"], TITLE))
    y -= LEADING["title"] + 8
    for kind, text in ENTRIES:
        size, leading = FONT_SIZE[kind], LEADING[kind]
        if kind == "h":
            y -= 8
            need(leading * 2)
            page.append(("F2", size, MARGIN, y - size, text))
            y -= leading
            continue
        indent = 14 if kind == "b" else 0
        lines = wrap(text, size, width - indent)
        for i, line in enumerate(lines):
            need(leading)
            if kind == "b" and i == 0:
                page.append(("F1", size, MARGIN + 2, y - size, "-"))
            page.append(("F1", size, MARGIN + indent, y - size, line))
            y -= leading
        y -= 4
    pages.append(page)
    return pages


def build(pages):
    objects = []

    def add(body):
        objects.append(body)
        return len(objects)

    catalog = add(None)
    tree = add(None)
    regular = add(b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>")
    bold = add(b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>")
    kids = []
    for number, page in enumerate(pages, 1):
        ops = ["BT"]
        for font, size, x, y, text in page:
            ops.append(f"/{font} {size:g} Tf 1 0 0 1 {x:.2f} {y:.2f} Tm ({escape(text)}) Tj")
        footer = f"Page {number} of {len(pages)}"
        ops.append(f"/F1 9 Tf 1 0 0 1 {PAGE_W - MARGIN - text_width(footer, 9):.2f} {MARGIN / 2:.2f} Tm "
                   f"({footer}) Tj")
        ops.append("ET")
        stream = "\n".join(ops).encode("latin-1")
        content = add(b"<< /Length %d >>\nstream\n" % len(stream) + stream + b"\nendstream")
        kids.append(add(f"<< /Type /Page /Parent {tree} 0 R /MediaBox [0 0 {PAGE_W} {PAGE_H}] "
                        f"/Resources << /Font << /F1 {regular} 0 R /F2 {bold} 0 R >> >> "
                        f"/Contents {content} 0 R >>".encode()))
    objects[catalog - 1] = f"<< /Type /Catalog /Pages {tree} 0 R >>".encode()
    objects[tree - 1] = (f"<< /Type /Pages /Kids [{' '.join(f'{k} 0 R' for k in kids)}] "
                         f"/Count {len(kids)} >>").encode()
    info = add(f"<< /Title ({TITLE}) /Producer (tools/revisionhistory.py) >>".encode())

    out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        out += b"%010d 00000 n \n" % offset
    out += (f"trailer\n<< /Size {len(objects) + 1} /Root {catalog} 0 R /Info {info} 0 R >>\n"
            f"startxref\n{xref}\n%%EOF\n").encode()
    return bytes(out)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "data", TITLE + "-EN.pdf")
    with open(target, "wb") as f:
        f.write(build(layout()))
    print(target)


if __name__ == "__main__":
    main()
