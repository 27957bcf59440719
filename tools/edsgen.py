#!/usr/bin/env python3
"""Writes the sample EDS files, the SYS tables and the manifest of the default program folder.

    python3 tools/edsgen.py [--out DIR]      (DIR defaults to data/ of this repository)

Writes DIR/EDS/<key>.eds, DIR/SYS/{deviceicon.cfg,vendName.ini,deviceType.ini,comcfg.ini} and DIR/README.md from
the descriptions in devices.py. Program files get CR LF line ends, the last line included; the manifest is plain
Markdown with LF.
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import devices as D  # noqa: E402

CRLF = "\r\n"
COMMENT_COLUMN = 40
CONNECTION_NAMES = {0x0001: "Poll", 0x0002: "Bit-Strobe", 0x0004: "Change of State", 0x0008: "Cyclic"}
DATA_TYPES = {"BOOL": (0xC1, 1), "INT": (0xC3, 2), "UDINT": (0xC8, 4), "USINT": (0xC6, 1), "UINT": (0xC7, 2)}

# The communication defaults of a new document; no inline comments, the profile functions would keep them in values.
COMCFG = [
    ("com type", [("comType", "1")]),
    ("com config info", [("comPortNur", "0"), ("addr", "1"), ("bdRate", "1"), ("dataBit", "1"), ("parity", "0"),
                         ("stopBit", "1"), ("mode", "0")]),
    ("com ethernet info", [("isHavepath", "0"), ("modAddr", "1"), ("code", "0"), ("devName", "default"),
                           ("ipAddr", "192.168.0.1")]),
]


def identity_key(dev):
    major, minor = dev["rev"]
    return "%04X%04X%04X%04X%04X" % (dev["vendor"], dev["type"], dev["product"], major, minor)


def text(s):
    # The readers cut at "$" and ";" even inside quotes, and a quote cannot be escaped: keep texts plain.
    for bad in '"$;':
        if bad in s:
            sys.exit(f"edsgen: {bad!r} in text {s!r}")
    return '"' + s + '"'


def commented(code, comment, indent="\t\t"):
    line = indent + code
    width = len(line.expandtabs(4))
    return line + " " * max(2, COMMENT_COLUMN - width) + "$ " + comment


def entry(keyword, fields, one_line, indent="\t"):
    """fields: (code, comment) pairs; the last field gets the closing ';'."""
    codes = [code for code, _ in fields]
    if one_line:
        return [indent + keyword + " = " + ", ".join(codes) + ";"]
    lines = [indent + keyword + " ="]
    for i, (code, comment) in enumerate(fields):
        lines.append(commented(code + (";" if i == len(fields) - 1 else ","), comment, indent + "\t"))
    return lines


def vendor_code(vendor):
    # The maker and its scanner partner write their ids in hexadecimal; the other makers write decimal.
    return "0x%04X" % vendor if vendor in (D.HOME_VENDOR, D.ALTERNATE_VENDOR, D.SECOND_SCANNER_VENDOR) \
        else str(vendor)


def product_code(product):
    return "0x%04X" % product if product >= 0x1000 else str(product)


def type_text(dtype):
    return D.DEVICE_TYPES_NEW.get(dtype) or D.DEVICE_TYPES_OBSOLETE[dtype]


def file_section(dev):
    major, minor = dev["rev"]
    return [
        "[File]",
        f"\tDescText = {text(dev['desc'])};",
        f"\tCreateDate = {dev['date']};",
        "\tCreateTime = 09:30:00;",
        f"\tModDate = {dev['date']};",
        "\tModTime = 16:45:00;",
        f"\tRevision = {major}.{minor};",
    ]


def device_section(dev):
    major, minor = dev["rev"]
    return [
        "[Device]",
        commented(f"VendCode = {vendor_code(dev['vendor'])};", f"vendor {dev['vendor']}", "\t"),
        f"\tVendName = {text(D.VENDORS[dev['vendor']])};",
        commented(f"ProdType = {dev['type']};", "device type", "\t"),
        f"\tProdTypeStr = {text(type_text(dev['type']))};",
        commented(f"ProdCode = {product_code(dev['product'])};", f"product code {dev['product']}", "\t"),
        f"\tMajRev = {major};",
        f"\tMinRev = {minor};",
        f"\tProdName = {text(dev['name'])};",
        f"\tCatalog = {text(dev['name'].split()[0])};",
    ]


def io_entry(keyword, item, one_line):
    size, mask, name, path, help_text = item
    return entry(keyword, [
        (str(size), "size in bytes"),
        ("0", "all bits significant"),
        ("0x%04X" % mask, "connections: " + ", ".join(n for b, n in CONNECTION_NAMES.items() if mask & b)),
        (text(name), "name"),
        (str(len(path.split())), "path size"),
        (text(path), "assembly path"),
        (text(help_text), "help"),
    ], one_line)


def io_section(io):
    one_line = io["layout"] == "oneline"
    lines = ["[IO_Info]", commented("Default = 0x%04X;" % io["default"],
                                    "default connection: " + CONNECTION_NAMES[io["default"]], "\t")]
    for name, mask, entry_in, entry_out in io["infos"]:
        fields = [("0x%04X" % mask, "connection types of the default entries"),
                  (str(entry_in), "default input entry"),
                  (str(entry_out), "default output entry" if entry_out else "no output entry")]
        if io.get("info_layout") == "lines":
            lines += entry(name + "Info", fields, False)
        elif one_line:
            lines += entry(name + "Info", fields, True)
        else:
            line = entry(name + "Info", fields, True)[0]
            lines.append(commented(line.strip(), "types, default input and output entries", "\t"))
    for i, item in enumerate(io["inputs"], 1):
        lines += io_entry(f"Input{i}", item, one_line)
    for i, item in enumerate(io["outputs"], 1):
        lines += io_entry(f"Output{i}", item, one_line)
    return lines


def param_lines(n, row):
    name, units, help_text, dtype, lo, hi, default, scaling, links, precision, flags, _ = row
    if any(not 0 <= link <= len(D.DRIVE_PARAMS) for link in links):
        sys.exit(f"edsgen: {name} links to a parameter that does not exist")
    code, size = DATA_TYPES[dtype]
    path = "20 0F 24 %02X 30 01" % n
    return entry(f"Param{n}", [
        ("0", "reserved"),
        (f"6, {text(path)}", "path size, path"),
        ("0x%04X" % flags, "descriptor"),
        ("0x%02X" % code, f"data type {dtype}"),
        (str(size), "data size in bytes"),
        (text(name), "name"),
        (text(units), "units"),
        (text(help_text), "help"),
        (f"{lo}, {hi}, {default}", "minimum, maximum, default"),
        (", ".join(map(str, scaling)), "multiplier, divisor, base, offset"),
        (", ".join(map(str, links)), "links of the same"),
        (str(precision), "decimal places"),
    ], False)


def enum_lines(n, texts):
    if len(texts) <= 3:
        return [f"\tParam{n} = " + ", ".join(map(text, texts)) + ";"]
    return entry(f"Param{n}", [(text(t), str(v)) for v, t in enumerate(texts)], False)


def parameter_sections():
    params = D.DRIVE_PARAMS
    lines = ["[ParamClass]", f"\tMaxInst = {len(params)};",
             commented("Descriptor = 0x09;", "instances, stored in nonvolatile memory", "\t"),
             "\tCfgAssembly = 0;", "", "[Params]"]
    for n, row in enumerate(params, 1):
        lines += param_lines(n, row)
    lines += ["", "[EnumPar]"]
    for n, row in enumerate(params, 1):
        if row[-1]:
            for t in row[-1]:
                if "," in t:
                    sys.exit(f"edsgen: the readers split enumeration texts at commas: {t!r}")
            lines += enum_lines(n, row[-1])
    lines += ["", "[Groups]"]
    for g, (name, members) in enumerate(D.DRIVE_GROUPS, 1):
        lines.append(f"\tGroup{g} = {text(name)}, {len(members)}, " + ",".join(map(str, members)) + ";")
    return lines


def eds_text(dev):
    major, minor = dev["rev"]
    lines = [
        f"$ Electronic Data Sheet: {dev['name']}",
        f"$ {D.VENDORS[dev['vendor']]}, product code {dev['product']}, revision {major}.{minor}",
        "$ A fictional device of the Veltrane sample program folder.",
        "",
    ]
    lines += file_section(dev) + [""] + device_section(dev) + [""] + io_section(dev["io"])
    if dev.get("params") == "drive":
        lines += [""] + parameter_sections()
    return CRLF.join(lines) + CRLF


def ini_text(sections):
    lines = []
    for name, pairs in sections:
        if lines:
            lines.append("")
        lines.append(f"[{name}]")
        lines += [f"{k}={v}" for k, v in pairs]
    return CRLF.join(lines) + CRLF


def icon_table(devs):
    return "".join(f"{identity_key(d)}     {d['icon']}" + CRLF for d in sorted(devs, key=identity_key))


def connection_text(io):
    name = CONNECTION_NAMES[io["default"]]
    if io["default"] != 0x0001:
        return "0x%04X %s" % (io["default"], name)
    return "0x0001 Poll %d/%d" % (io["inputs"][0][0], io["outputs"][0][0])


def manifest(devs):
    out = ["# Default program folder",
           "",
           "Made entirely for Veltrane: fictional devices, icons drawn by `tools/icogen.py`, tables written by",
           "`tools/edsgen.py` from the descriptions in `tools/devices.py`. Do not edit these files by hand; change",
           "the descriptions and run `python3 tools/edsgen.py && python3 tools/icogen.py`. The data check",
           "(`ctest -R data_`) regenerates everything and compares byte for byte. Program files have CR LF line",
           "ends, the last line included, and are marked binary for git.",
           "",
           "## Vendors (`SYS/vendName.ini`, section `vendor name`)",
           "",
           "| id | hex | name |",
           "|---|---|---|"]
    roles = {D.HOME_VENDOR: " (home vendor)", D.ALTERNATE_VENDOR: " (alternate vendor)",
             D.SECOND_SCANNER_VENDOR: " (second scanner vendor)"}
    for vid in sorted(D.VENDORS):
        out.append(f"| {vid} | 0x{vid:04X} | {D.VENDORS[vid]}{roles.get(vid, '')} |")
    out += ["", "## Device types (`SYS/deviceType.ini`)", "", "| type | section | text |", "|---|---|---|"]
    for t in sorted(D.DEVICE_TYPES_NEW):
        out.append(f"| {t} | new | {D.DEVICE_TYPES_NEW[t]} |")
    for t in sorted(D.DEVICE_TYPES_OBSOLETE):
        out.append(f"| {t} | obsolete | {D.DEVICE_TYPES_OBSOLETE[t]} |")
    out += ["", "## Sample devices (`EDS/`, icon from `SYS/deviceicon.cfg`)", "",
            "| # | file | ProdName | vendor | type | product | rev | default connection | icon | exercises |",
            "|---|---|---|---|---|---|---|---|---|---|"]
    for i, d in enumerate(devs, 1):
        major, minor = d["rev"]
        out.append(f"| {i} | `{identity_key(d)}.eds` | {d['name']} | {d['vendor']} {D.VENDORS[d['vendor']]} | "
                   f"{d['type']} | {d['product']} (0x{d['product']:04X}) | {major}.{minor} | "
                   f"{connection_text(d['io'])} | {d['icon']} | {d['role']} |")
    out += ["", "What the files hold for the readers:", "",
            "- `[Device]` carries all eight keywords the program reads, texts in double quotes; the vendor ids "
            "(3855, 3856, 68) and product codes above 0x0FFF are written in hexadecimal, the rest in decimal; "
            "revisions always in decimal.",
            "- `[IO_Info]` entries are written one field per line with a comment after each field (device 8 "
            "writes its PollInfo that way too), except device 12, which writes every entry on one line: a "
            "reader must take the size before the first comma there.",
            "- Bit-Strobe and Change-of-State information entries name output entry 0 (none).",
            "- The drive (device 13) has `[ParamClass]`, `[Params]` with all 21 fields (quoted help texts with "
            "commas, scaling, links, precision), `[EnumPar]` and `[Groups]`. Param1, Param10 and Param11 are "
            "enumerated (Param1 and Param11 over several lines with comments, Param10 on one line); Param2 is "
            "not. No parameter links its scaling to another (fields 17 to 20 are 0). Enumeration texts hold no "
            "comma, and no text holds a quote, a semicolon or a dollar sign (the readers cut at them even inside "
            "quotes).",
            "- Vendor 68's scanner sorts before the maker's own files of the same product name.",
            "", "## Icons (`ICON/`)", "",
            "Each file holds a 16 x 16 and a 48 x 48 frame, 32-bit with alpha and an AND mask set where alpha is "
            "below 128; the corners are transparent. The centre pixel (x = y = 8, and x = y = 24, from the top "
            "left) has the icon's key colour, so a test can tell which icon was drawn. Key colours come from the "
            "6 x 6 x 6 colour cube and survive an 8-bit image list. The key square covers pixels 7 to 8 of the "
            "small frame and 21 to 26 of the large one.", "",
            "| file | picture | key colour |", "|---|---|---|"]
    for name, picture, (r, g, b) in D.ICONS:
        out.append(f"| `{name}.ICO` | {picture} | #{r:02X}{g:02X}{b:02X} |")
    out += ["", f"With {len(D.ICONS)} files the installation wizard numbers the next icon {len(D.ICONS):05d}.",
            "", "## Other files", "",
            "- `SYS/comcfg.ini`: communication defaults of a new document (system channel, COM1, 9600 bit/s, no "
            "Ethernet path, so the IP address of a new document is 0.0.0.0).",
            "- Not shipped: `SYS/nodeKey.ini` (every catalogue build makes it), the wizard's work tables, temporary "
            "files; `temp/` comes with the serial-module work.",
            "- `RTUCONF/`: the RTU special-module descriptions, made by `tools/rcfgen.py`; its own manifest is "
            "`RTUCONF/README.md`.",
            "- `zrrtuconf/`: the remote-I/O module data, made by `tools/zrrtugen.py`; its own manifest is "
            "`zrrtuconf/README.md`.",
            "", "## Identities for the communication-manager stand-in", "",
            "Its default simulation should place these nodes, so that a browse finds installed EDS files and icons:",
            "", "| network | MAC ID | identity (vendor/type/product/rev) | ProdName |", "|---|---|---|---|"]
    for network, nodes in D.SIMULATION:
        for mac, index in nodes:
            d = devs[index]
            major, minor = d["rev"]
            out.append(f"| {network} | {mac} | {d['vendor']}/{d['type']}/{d['product']}/{major}.{minor} | "
                       f"{d['name']} |")
    out += ["", "The remaining samples (the scanner's revision 1.2 and the vendor-68 scanner) are for Add and "
            "drag and drop.", ""]
    return "\n".join(out)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data.encode("ascii"))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "data"))
    out = parser.parse_args().out
    devs = D.DEVICES
    keys = [identity_key(d) for d in devs]
    if len(set(keys)) != len(keys):
        sys.exit("edsgen: two devices share an identity key")
    for d in devs:
        write(os.path.join(out, "EDS", identity_key(d) + ".eds"), eds_text(d))
    write(os.path.join(out, "SYS", "deviceicon.cfg"), icon_table(devs))
    write(os.path.join(out, "SYS", "vendName.ini"),
          ini_text([("vendor name", [(str(v), D.VENDORS[v]) for v in sorted(D.VENDORS)])]))
    write(os.path.join(out, "SYS", "deviceType.ini"), ini_text([
        ("new", [(str(t), s) for t, s in sorted(D.DEVICE_TYPES_NEW.items())]),
        ("obsolete", [(str(t), s) for t, s in sorted(D.DEVICE_TYPES_OBSOLETE.items())])]))
    write(os.path.join(out, "SYS", "comcfg.ini"), ini_text(COMCFG))
    with open(os.path.join(out, "README.md"), "wb") as f:
        f.write(manifest(devs).encode("utf-8"))


if __name__ == "__main__":
    main()
