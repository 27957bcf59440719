#!/usr/bin/env python3
"""Checks the station picture files (data/zrrtuconf/Module_Diagram).

    check_module_diagram.py REPO

Regenerates the folder with tools/diagramgen.py and compares it byte for byte; then, with this check's own readers,
finds every picture the shipped module data implies under its exact name (case and all): the six rack bitmaps, the
power bitmap of every power module in Module_ID.ini, the five adapter bitmaps, the six state icons of every module of
the manifest in its family folder, and unknown.ico; bitmaps and icons are read back for their sizes. Every module of
the shipped Module_ID.ini (not only the manifest's) then has what the station editor opens for it: its entry in the
module list, its description file in its category folder, its brief description and its state icons; every power
module its brief description.
"""
import os
import struct
import subprocess
import sys
import tempfile

from datacheck import compare, fail, read, report

SUFFIXES = ("_NS", "_EC", "_ER", "_NR", "_ES", "_EX")
RACKS = {"12Slot.bmp": 14, "8Slot.bmp": 10, "6Slot.bmp": 8, "4Slot.bmp": 6, "8Slot-1.bmp": 9, "6Slot-1.bmp": 7}


def exact(folder, name):
    """Whether the folder lists the name with exactly this case."""
    return os.path.isdir(folder) and name in os.listdir(folder)


def bmp_size(data):
    if data[:2] != b"BM" or len(data) < 26:
        return None
    width, height = struct.unpack_from("<ii", data, 18)
    return width, abs(height)


def ico_size(data):
    if len(data) < 22 or struct.unpack_from("<HHH", data, 0) != (0, 1, 1):
        return None
    return data[6] or 256, data[7] or 256


def module_rows(readme):
    """(name, id, icon base, family) of each module of the module data's manifest."""
    rows = []
    for line in read(readme).decode("utf-8").splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) == 10 and cells[1].startswith("0x"):
            rows.append((cells[0], int(cells[1], 16), cells[8], cells[9]))
    return rows


def ini_entries(path, wanted):
    """The (key, value) pairs of one section, in file order."""
    entries, section = [], None
    for line in read(path).decode("utf-8").split("\r\n"):
        line = line.strip()
        if line.startswith("["):
            section = line[1:-1].strip().upper()
        elif section == wanted and "=" in line:
            key, value = line.split("=", 1)
            entries.append((key.strip(), value.strip()))
    return entries


def power_names(module_id_ini):
    return [value for _, value in ini_entries(module_id_ini, "POWER")]


def shipped_modules(module_id_ini):
    """(name, id) of every module Module_ID.ini maps by its id."""
    return [(value, int(key, 16)) for key, value in ini_entries(module_id_ini, "MODULE") if key.upper().startswith("0X")]


def family_of(module_id):
    return {1: "DIO", 2: "AIO", 3: "NIO", 4: "PIO"}.get((module_id >> 11) & 7, "SIO")


def mds_folder_of(module_id):
    return {1: "DIO", 2: "AIO", 3: "NAIO", 4: "PIO"}.get((module_id >> 11) & 7, "SIO")


def icon_base(name, module_id):
    after = name[name.find("ZR") + 2:]
    return after[:4] if (module_id >> 11) & 7 in (1, 2) else after.split("-")[0]


def check_shipped_modules(data, diagram):
    """What the station editor opens for each module and power module Module_ID.ini ships."""
    module_id_ini = os.path.join(data, "Module", "Module_ID.ini")
    listed = set()
    section = None
    for line in read(os.path.join(data, "Language", "ModuleList_ENG.txt")).decode("utf-8").split("\r\n"):
        line = line.strip()
        if line.startswith("["):
            section = line[1:-1]
        elif section != "ModType" and line.upper().startswith("MODNAME") and "=" in line:
            listed.add(line.split("=", 1)[1].strip())
    brief = {key.upper() for key, _ in ini_entries(os.path.join(data, "Module", "ModuleDesc_ENG.ini"), "BRIEF")}
    modules = shipped_modules(module_id_ini)
    if not modules:
        fail("Module_ID.ini ships no module")
    for name, module_id in modules:
        if name not in listed:
            fail(f"{name}: not in Language/ModuleList_ENG.txt")
        if name.upper() not in brief:
            fail(f"{name}: no brief description in Module/ModuleDesc_ENG.ini")
        eng = os.path.join(data, "Module", mds_folder_of(module_id), "Eng")
        if not exact(eng, name + ".mds"):
            fail(f"{name}: Module/{mds_folder_of(module_id)}/Eng/{name}.mds is missing")
        folder = family_of(module_id)
        for suffix in SUFFIXES:
            expect(os.path.join(diagram, folder), icon_base(name, module_id) + suffix + ".ico", (30, 65), ico_size,
                   f"Module_Diagram/{folder}")
    for name in power_names(module_id_ini):
        if name.upper() not in brief:
            fail(f"power module {name}: no brief description in Module/ModuleDesc_ENG.ini")


def power_file(name):
    """The program's rule: cut before the first "-", then up to four characters after "ZR"."""
    base = name.split("-")[0]
    if "ZR" in base:
        base = base[base.find("ZR") + 2:][:4]
    return base + ".bmp"


def expect(folder, name, size, reader, label):
    if not exact(folder, name):
        fail(f"{label}/{name} is missing (or differs in case)")
        return
    got = reader(read(os.path.join(folder, name)))
    if got != size:
        fail(f"{label}/{name}: size {got}, expected {size}")


def main():
    repo = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
    data = os.path.join(repo, "data", "zrrtuconf")
    diagram = os.path.join(data, "Module_Diagram")
    with tempfile.TemporaryDirectory() as out:
        run = subprocess.run([sys.executable, "-B", os.path.join(repo, "tools", "diagramgen.py"), "--out", out],
                             capture_output=True, text=True)
        if run.returncode != 0:
            fail(f"tools/diagramgen.py failed: {run.stderr.strip()}")
        else:
            compare(out, diagram, "data/zrrtuconf/Module_Diagram")
    label = "Module_Diagram"
    for name, columns in RACKS.items():
        expect(os.path.join(diagram, "Rack"), name, (15 + 30 * columns, 65), bmp_size, label + "/Rack")
    cpu = os.path.join(diagram, "CPU")
    for name in power_names(os.path.join(data, "Module", "Module_ID.ini")):
        expect(cpu, power_file(name), (30, 65), bmp_size, label + "/CPU")
    for state in ("DEFAULT", "SD", "RD", "ES", "RE"):
        expect(cpu, f"RTU_{state}.bmp", (30, 65), bmp_size, label + "/CPU")
    rows = module_rows(os.path.join(data, "README.md"))
    if not rows:
        fail("the module data's manifest lists no module")
    for name, module_id, base, family in rows:
        folder = family_of(module_id)
        if family != folder:
            fail(f"{name}: the manifest gives family {family}, bits 11-13 give {folder}")
        rule = icon_base(name, module_id)
        if base != rule:
            fail(f"{name}: the manifest gives icon base {base}, the naming rule {rule}")
        for suffix in SUFFIXES:
            expect(os.path.join(diagram, folder), base + suffix + ".ico", (30, 65), ico_size, f"{label}/{folder}")
    expect(diagram, "unknown.ico", (30, 65), ico_size, label)
    check_shipped_modules(data, diagram)
    return report()


if __name__ == "__main__":
    sys.exit(main())
