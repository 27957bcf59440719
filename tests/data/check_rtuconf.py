#!/usr/bin/env python3
"""Checks the RTU special-module descriptions (data/RTUCONF) and their test fixtures (tests/fixtures/rtuconf).

    check_rtuconf.py REPO

Regenerates both folders with tools/rcfgen.py and compares them byte for byte; then holds every shipped file to
the authoring rules the program's reader needs: the file named "%04X0000.RCF" after its Code, a Name, no blank
around "=", no "[" or "]" in a value (a bracket ends the section for the reader), CR LF line ends.
"""
import os
import re
import subprocess
import sys
import tempfile

from datacheck import compare, fail, failures, read


def number(text):
    return int(text[2:], 16) if text[:2].lower() == "0x" else int(text)


def check_file(path, label):
    data = read(path)
    if not data.endswith(b"\r\n") or data.count(b"\n") != data.count(b"\r\n") or data.count(b"\r") != data.count(
            b"\r\n"):
        fail(f"{label}: a line ends otherwise than with CR LF")
    values, section = {}, None
    for line in data.decode("utf-8").split("\r\n")[:-1]:
        if line.startswith("[") and line.endswith("]") and line.count("[") == 1 and line.count("]") == 1:
            section = line[1:-1].upper()
            continue
        key, equals, value = line.partition("=")
        if not equals:
            fail(f"{label}: the line {line!r} is neither a section nor key=value")
            continue
        if key != key.strip() or value != value.lstrip():
            fail(f"{label}: a blank around '=' in {line!r}")
        if "[" in value or "]" in value:
            fail(f"{label}: a bracket in the value of {line!r}")
        values.setdefault((section, key.upper()), value.strip())
    name = values.get(("DEVICEINFO", "NAME"), "")
    if not name:
        fail(f"{label}: no Name in [DeviceInfo]")
    code = values.get(("DEVICEINFO", "CODE"), "")
    if not re.fullmatch(r"0[xX][0-9A-Fa-f]+|\d+", code):
        fail(f"{label}: the Code {code!r} is not a number")
    elif os.path.basename(path) != "%04X0000.RCF" % number(code):
        fail(f"{label}: the file is not named after its Code {code}")
    count = values.get(("CRINFO", "CRNUMBER"), "0")
    for i in range(int(count) if count.isdigit() else 0):
        entry = values.get(("CRINFO", "C%d" % i))
        if entry is None or entry.count("|") != 2:
            fail(f"{label}: C{i} is not name|CR|access")


def main():
    repo = sys.argv[1]
    with tempfile.TemporaryDirectory() as made:
        data, fixtures = os.path.join(made, "RTUCONF"), os.path.join(made, "fixtures")
        subprocess.run([sys.executable, os.path.join(repo, "tools", "rcfgen.py"), "--out", data,
                        "--fixtures", fixtures], check=True)
        compare(data, os.path.join(repo, "data", "RTUCONF"), "data/RTUCONF")
        compare(fixtures, os.path.join(repo, "tests", "fixtures", "rtuconf"), "tests/fixtures/rtuconf")
    shipped = os.path.join(repo, "data", "RTUCONF")
    names = sorted(name for name in os.listdir(shipped) if name != "README.md")
    if not names:
        fail("data/RTUCONF holds no description")
    for name in names:
        check_file(os.path.join(shipped, name), "data/RTUCONF/" + name)
    for message in failures:
        print(message)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
