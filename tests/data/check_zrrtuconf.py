#!/usr/bin/env python3
"""Checks the remote-I/O module data (data/zrrtuconf) and its test fixtures (tests/fixtures/zrrtuconf).

    check_zrrtuconf.py REPO

Regenerates both folders with tools/zrrtugen.py and compares them byte for byte; then reads the shipped files
with this check's own parser: CR LF line ends, the category copies equal to the files in Module/, every module of
the manifest with its id, versions, parameter count and channel counts as the files give them, and the MDS
information lines of every description and overlay as the Module Configuration dialog labels them.
"""
import datetime
import os
import re
import shutil
import subprocess
import sys
import tempfile

from datacheck import compare, fail, listing, read, report


def check_crlf(path, label):
    data = read(path)
    if not data.endswith(b"\r\n"):
        fail(f"{label}: the last line does not end with CR LF")
    if data.count(b"\n") != data.count(b"\r\n") or data.count(b"\r") != data.count(b"\r\n"):
        fail(f"{label}: a line ends otherwise than with CR LF")
    try:
        data.decode("utf-8")
    except UnicodeDecodeError:
        fail(f"{label}: not UTF-8")


def parse_ini(path):
    """{section upper: {key upper: value}}, first key wins, as the program's reader takes them."""
    sections, current = {}, None
    for line in read(path).decode("utf-8").split("\r\n"):
        line = line.strip()
        if not line or line.startswith(";"):
            continue
        if line.startswith("[") and line.endswith("]"):
            current = sections.setdefault(line[1:-1].strip().upper(), {})
        elif "=" in line and current is not None:
            key, value = line.split("=", 1)
            current.setdefault(key.strip().upper(), value.strip())
    return sections


def manifest_rows(path):
    rows = []
    for line in read(path).decode("utf-8").splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) == 10 and cells[1].startswith("0x"):
            rows.append(cells)
    return rows


def check_modules(data):
    ids = parse_ini(os.path.join(data, "Module", "Module_ID.ini")).get("MODULE", {})
    rows = manifest_rows(os.path.join(data, "README.md"))
    if not rows:
        fail("the manifest lists no module")
    for name, hexid, _category, folder, versions, params, ins, outs, _base, _family in rows:
        module_id = int(hexid, 16)
        if ids.get("0X%04X" % module_id) != name or int(ids.get(name.upper(), "-1"), 16) != module_id:
            fail(f"Module_ID.ini does not map {name} and {hexid} both ways")
        expected_folder = {1: "DIO", 2: "AIO", 3: "NAIO", 4: "PIO"}.get((module_id >> 11) & 7, "SIO")
        if folder != expected_folder:
            fail(f"manifest: {name} lies in {folder}, bits 11-13 give {expected_folder}")
        mds = os.path.join(data, "Module", name + ".mds")
        copy = os.path.join(data, "Module", folder, "Eng", name + ".mds")
        if not os.path.isfile(mds) or not os.path.isfile(copy):
            fail(f"{name}: Module/{name}.mds or its copy in {folder}/Eng is missing")
            continue
        if read(mds) != read(copy):
            fail(f"{name}: the copy in {folder}/Eng differs")
        ini = parse_ini(mds)
        device, counts = ini.get("DEVICE", {}), ini.get("PARAMCLASS", {})
        if device.get("MODULE") != name or int(device.get("MODULEID", "0"), 16) != module_id:
            fail(f"{name}: [Device] names {device.get('MODULE')} {device.get('MODULEID')}")
        if int(counts.get("MAXPARAMINST", "0")) != int(params):
            fail(f"{name}: MaxParamInst {counts.get('MAXPARAMINST')}, the manifest says {params}")
        lines = [ini.get("VERSION", {}).get(f"VERSION{i}", "") for i in range(1, int(counts.get("VERNUMBER", "0")) + 1)]
        fields = [[f.strip() for f in v.split(",")] for v in lines]
        if " ".join(f[0] for f in fields) != versions:
            fail(f"{name}: versions {[f[0] for f in fields]}, the manifest says {versions}")
        if " ".join(f[8] for f in fields) != ins or " ".join(f[9] for f in fields) != outs:
            fail(f"{name}: channel counts differ from the manifest")
        for f in fields:
            for prefix, used in (("INDESCR", int(f[8])), ("OUTDESCR", int(f[9]))):
                section = ini.get(f"{prefix}{int(f[0]):04d}", {})
                present = [u for u in range(1, 65) if f"{prefix}{u}" in section]
                if present != list(range(1, used + 1)):
                    fail(f"{name} {f[0]}: {prefix} keys {present}, the version uses {used}")
        for n in range(1, int(params) + 1):
            if f"PARAM{n}" not in ini.get("PARAMS", {}):
                fail(f"{name}: Param{n} is missing")


# The Module Configuration dialog shows field 1 of MDSInfo lines Info1 to Info3 (up to the first missing one) beside
# these labels; each field must read as what its label says. Its caption names the MDS version too, as the first field
# of the line Version1, so the panel's version must be that one.
def is_date(text):
    try:
        datetime.datetime.strptime(text, "%Y/%m/%d")
        return True
    except ValueError:
        return False


def first_version(ini):
    return ini.get("VERSION", {}).get("VERSION1", "").split(",")[0].strip()


INFO_LABELS = [
    ("Module Name", lambda t, ini: any(c.isalpha() for c in t) and not is_date(t)),
    ("MDS Version", lambda t, ini: re.fullmatch(r"\d+(\.\d+)*", t) is not None and t == first_version(ini)),
    ("MDS Build Date", lambda t, ini: is_date(t)),
]


def check_info_lines(data):
    module = os.path.join(data, "Module")
    names = [n for n in sorted(listing(module)) if n.endswith(".mds") or n.startswith("Language/")]
    if not names:
        fail("no module description found")
    for name in names:
        ini = parse_ini(os.path.join(module, name))
        info = ini.get("MDSINFO", {})
        for n, (label, fits) in enumerate(INFO_LABELS, 1):
            line = info.get(f"INFO{n}")
            if line is None:
                break
            fields = line.split(",")
            text = fields[1].strip() if len(fields) > 1 else ""
            if not fits(text, ini):
                fail(f"Module/{name}: Info{n} shows \"{text}\" as its {label}")


def main():
    repo = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
    data = os.path.join(repo, "data", "zrrtuconf")
    fixtures = os.path.join(repo, "tests", "fixtures", "zrrtuconf")
    with tempfile.TemporaryDirectory() as out:
        made_data, made_fixtures = os.path.join(out, "data"), os.path.join(out, "fixtures")
        run = subprocess.run([sys.executable, "-B", os.path.join(repo, "tools", "zrrtugen.py"), "--out", made_data,
                              "--fixtures", made_fixtures], capture_output=True, text=True)
        if run.returncode != 0:
            fail(f"tools/zrrtugen.py failed: {run.stderr.strip()}")
        else:
            # The station pictures have a generator and a check of their own.
            diagram = os.path.join(made_data, "Module_Diagram")
            shutil.copytree(os.path.join(data, "Module_Diagram"), diagram, dirs_exist_ok=True)
            compare(made_data, data, "data/zrrtuconf")
            compare(made_fixtures, fixtures, "tests/fixtures/zrrtuconf")
    for root, label in ((data, "data/zrrtuconf"), (fixtures, "tests/fixtures/zrrtuconf")):
        for name in sorted(listing(root)):
            if name != "README.md" and not name.startswith("Module_Diagram/"):
                check_crlf(os.path.join(root, name), f"{label}/{name}")
    check_modules(data)
    check_info_lines(data)
    return report()


if __name__ == "__main__":
    sys.exit(main())
