#!/usr/bin/env python3
"""Writes the RTU special-module description files (RCF) of the default program folder and their test fixtures.

    python3 tools/rcfgen.py [--out DIR] [--fixtures DIR]

DIR defaults to data/RTUCONF of this repository; the fixtures default to tests/fixtures/rtuconf, a program folder
of its own (its files lie below RTUCONF/ there). Files get CR LF line ends, the last line included; the manifest
(DIR/README.md) is plain Markdown with LF. The shipped
files keep the authoring rules that the data check (tests/data/check_rtuconf.py) tests; the fixtures break them on
purpose, each for one behaviour of the reader.
"""
import argparse
import os
import shutil

CRLF = "\r\n"
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# A shipped model: code, name, Auto-mode links (CR, length) in and out, CR entries (name, CR number text, access).
MODELS = [
    (0x0A01, "KMQAD04-LX", (0x20, 4), (0, 0), [
        ("ModelCode", "0x00", "RO"),
        ("InputRange", "0x01", "RW"),
        ("Average", "0x02", "RW"),
        ("Calibrate", "0x03", "CAL"),
        ("Status", "0x1F", "RO"),
        ("CH1Value", "0x20", "RO"),
    ]),
    (0x0A02, "KMQDA02-LX", (0, 0), (0x20, 2), [
        ("ModelCode", "0x00", "RO"),
        ("OutputRange", "0x01", "RW"),
        ("HoldOnStop", "0x02", "RW"),
        ("Status", "0x1F", "RO"),
        ("CH1Output", "0x20", "WO"),
        ("CH2Output", "0x21", "WO"),
    ]),
    (0x0A10, "KMQPT04-LX", (0x20, 4), (0, 0), [
        ("ModelCode", "0x00", "RO"),
        ("SensorType", "0x01", "RW"),
        ("Unit", "0x02", "RW"),
        ("Filter", "0x03", "RW"),
        ("Status", "0x1F", "RO"),
        ("CH1Temp", "0x20", "RO"),
        ("CH2Temp", "0x21", "RO"),
        ("CH3Temp", "0x22", "RO"),
        ("CH4Temp", "0x23", "RO"),
        ("AlarmLimit", "0x30", "WO"),
    ]),
]


KINDS = {0x0A01: "4-channel analog input", 0x0A02: "2-channel analog output", 0x0A10: "4-channel temperature input"}


def file_name(code):
    return "%04X0000.RCF" % code


def rcf_lines(code_text, name, in_link, out_link, entries, count=None):
    lines = ["[DeviceInfo]", "Code=" + code_text, "Name=" + name,
             "InLinkCR=0x%02X" % in_link[0], "InLinkLen=%d" % in_link[1],
             "OutLinkCR=0x%02X" % out_link[0], "OutLinkLen=%d" % out_link[1],
             "[CRInfo]", "CRNumber=%d" % (len(entries) if count is None else count)]
    for i, entry in enumerate(entries):
        lines.append("C%d=%s" % (i, entry if isinstance(entry, str) else "|".join(entry)))
    return lines


def write(path, lines):
    with open(path, "wb") as f:
        f.write((CRLF.join(lines) + CRLF).encode("utf-8"))


def manifest():
    out = ["# RTU special-module descriptions", "",
           "Made by `tools/rcfgen.py`; do not edit by hand. The data check (`ctest -R data_rtuconf`) regenerates "
           "them, compares byte for byte and holds every file to the reader's rules: the file named `%04X0000.RCF` "
           "after its `Code`, a `Name`, no blank around `=`, no bracket in a value (a bracket ends the section for "
           "the reader), CR LF line ends.", "",
           "| file | Code | Name | module | Auto input link | Auto output link | CR entries (access) |", "|---|---|---|---|---|---|---|"]
    for code, name, in_link, out_link, entries in MODELS:
        def link(l):
            return "CR 0x%02X, %d registers" % l if l[1] else "none"
        accesses = ", ".join(sorted({access for _, _, access in entries}))
        out.append("| `%s` | 0x%04X | %s | %s | %s | %s | %d (%s) |" % (
            file_name(code), code, name, KINDS[code], link(in_link), link(out_link), len(entries), accesses))
    return "\n".join(out + [""])


def write_data(out):
    for code, name, in_link, out_link, entries in MODELS:
        write(os.path.join(out, file_name(code)), rcf_lines("0x%04X" % code, name, in_link, out_link, entries))
    with open(os.path.join(out, "README.md"), "wb") as f:
        f.write(manifest().encode("utf-8"))


def write_fixtures(folder):
    out = os.path.join(folder, "RTUCONF")
    os.makedirs(out, exist_ok=True)
    plain = ["Gain|0x10|RW"]
    # A listed name whose code has no file of its own: the link data come from 0A030000.RCF, which is missing.
    write(os.path.join(out, "ODDNAME.RCF"), rcf_lines("0x0A03", "ODD-NAMED", (0x10, 1), (0, 0), plain))
    write(os.path.join(out, "NONAME.RCF"), rcf_lines("0x0A09", "", (0, 0), (0, 0), plain))
    # CRNumber 2: C2 is never read. Neither entry is offered on a side.
    write(os.path.join(out, "0A040000.RCF"), rcf_lines("0x0A04", "TWO-OF-THREE", (5, 1), (5, 1),
                                                        ["X|5", "Y", "Gain|0x10|RW"], count=2))
    # More CR entries than a side's list holds.
    write(os.path.join(out, "0A050000.RCF"), rcf_lines("0x0A05", "MANY-CR", (0, 0), (0, 0),
                                                        ["R%d|%d|RW" % (i, i) for i in range(310)]))
    # Blanks around "=" and inside a name: the reader trims only the value's outer blanks.
    lines = rcf_lines("0x0A06", "AI 1", (0, 0), (0, 0), plain)
    lines[1] = "Code = 0x0A06"
    write(os.path.join(out, "0A060000.RCF"), lines)
    # Two files of one code.
    write(os.path.join(out, "0A070000.RCF"), rcf_lines("0x0A07", "DUP-FIRST", (0x10, 1), (0, 0), plain))
    write(os.path.join(out, "DUPCODE.RCF"), rcf_lines("0x0A07", "DUP-SECOND", (0x10, 1), (0, 0), plain))
    write(os.path.join(out, "lower.rcf"), rcf_lines("0x0A0B", "LOWER-CASE", (0, 0), (0, 0), plain))
    # A folder named like a description file, with a file inside that no listing reaches.
    os.makedirs(os.path.join(out, "SUB.RCF"), exist_ok=True)
    write(os.path.join(out, "SUB.RCF", "0A0C0000.RCF"), rcf_lines("0x0A0C", "IN-A-FOLDER", (0, 0), (0, 0), plain))
    # The authoring hazard: a bracket in a value ends the section, so C1 and later keys are lost.
    write(os.path.join(out, "0A080000.RCF"), rcf_lines("0x0A08", "BRACKET", (0, 0), (0, 0),
                                                        ["Ch0|0x10|RO", "Ch[1]|0x11|RO", "Ch2|0x12|RO"]))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(ROOT, "data", "RTUCONF"))
    parser.add_argument("--fixtures", default=os.path.join(ROOT, "tests", "fixtures", "rtuconf"))
    args = parser.parse_args()
    for folder in (args.out, os.path.join(args.fixtures, "RTUCONF")):
        if os.path.isdir(folder):
            shutil.rmtree(folder)
    os.makedirs(args.out)
    write_data(args.out)
    write_fixtures(args.fixtures)


if __name__ == "__main__":
    main()
