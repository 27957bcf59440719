#!/usr/bin/env python3
"""Checks the default program folder (data/) against its generators and against the file formats the program reads.

    check_data.py REPO              regenerate and compare; EDS keys; icon table; icons; catalogue tables
    check_data.py REPO --home-vendor  the generator's vendor ids equal the constants in model/ (exit 77: skipped)

Everything here is read with its own small parsers, not with the generators' code or the program's reader.
"""
import os
import re
import struct
import subprocess
import sys
import tempfile

SKIPPED = 77
GENERATED_FOLDERS = ("EDS", "ICON", "SYS")
DEVICE_KEYWORDS = ("VendCode", "ProdType", "ProdCode", "MajRev", "MinRev", "ProdName", "VendName", "ProdTypeStr")
ICON_NAMES = ["%05d" % n for n in range(18)] + ["00006-1", "00006-2", "00006-3", "00017-1", "00017-2", "00017-3",
                                               "00017-4", "99999"]
COMCFG = {
    "com type": {"comType": "1"},
    "com config info": {"comPortNur": "0", "addr": "1", "bdRate": "1", "dataBit": "1", "parity": "0",
                        "stopBit": "1", "mode": "0"},
    "com ethernet info": {"isHavepath": "0", "modAddr": "1", "code": "0", "devName": "default",
                          "ipAddr": "192.168.0.1"},
}

failures = []


def fail(message):
    failures.append(message)


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError as e:
        fail(f"{os.path.relpath(path)}: {e.strerror}")
        return b""


# 1. The generators reproduce the folder byte for byte.

def listing(root):
    files = set()
    for folder in GENERATED_FOLDERS:
        base = os.path.join(root, folder)
        for dirpath, _, names in os.walk(base):
            for name in names:
                files.add(os.path.relpath(os.path.join(dirpath, name), root))
    if os.path.exists(os.path.join(root, "README.md")):
        files.add("README.md")
    return files


def check_reproducible(repo, data):
    with tempfile.TemporaryDirectory() as out:
        for tool in ("edsgen.py", "icogen.py"):
            run = subprocess.run([sys.executable, "-B", os.path.join(repo, "tools", tool), "--out", out],
                                 capture_output=True, text=True)
            if run.returncode != 0:
                fail(f"tools/{tool} failed: {run.stderr.strip()}")
                return
        made, shipped = listing(out), listing(data)
        for name in sorted(made - shipped):
            fail(f"data/{name} is missing (the generators make it)")
        for name in sorted(shipped - made):
            fail(f"data/{name} is not made by the generators")
        for name in sorted(made & shipped):
            if read(os.path.join(out, name)) != read(os.path.join(data, name)):
                fail(f"data/{name} differs from what the generators make now")


# Line ends and ini files.

def check_crlf(path, data):
    rel = os.path.relpath(path)
    if not data.endswith(b"\r\n"):
        fail(f"{rel}: the last line does not end with CR LF")
    if data.count(b"\n") != data.count(b"\r\n") or data.count(b"\r") != data.count(b"\r\n"):
        fail(f"{rel}: a line ends otherwise than with CR LF")
    if any(b > 0x7E or (b < 0x20 and b not in (9, 10, 13)) for b in data):
        fail(f"{rel}: bytes outside printable ASCII")


def parse_ini(path):
    sections, current = {}, None
    for line in read(path).decode("ascii").split("\r\n"):
        if not line:
            continue
        if line.startswith("[") and line.endswith("]"):
            current = sections.setdefault(line[1:-1], {})
        elif "=" in line and current is not None:
            key, value = line.split("=", 1)
            if key in current:
                fail(f"{os.path.relpath(path)}: key {key} twice in one section")
            current[key] = value
        else:
            fail(f"{os.path.relpath(path)}: stray line {line!r}")
    return sections


# 2. EDS files: the key from [Device] names the file.

def eds_number(text):
    if re.fullmatch(r"0[xX][0-9A-Fa-f]+", text):
        return int(text, 16)
    if re.fullmatch(r"\d+", text):
        return int(text)
    return None


def device_section(path):
    values, inside = {}, False
    for line in read(path).decode("ascii").split("\r\n"):
        code = line.split("$", 1)[0].strip()
        if code.startswith("["):
            if inside:
                break
            inside = code.replace(" ", "").replace("\t", "") == "[Device]"
            continue
        if inside and "=" in code:
            key, value = code.split("=", 1)
            value = value.strip().rstrip(";").strip()
            values[key.strip()] = value[1:-1] if value.startswith('"') and value.endswith('"') else value
    return values


def check_eds(data):
    identities = {}
    folder = os.path.join(data, "EDS")
    names = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
    if not names:
        fail("data/EDS holds no EDS file")
    for name in names:
        path = os.path.join(folder, name)
        check_crlf(path, read(path))
        values = device_section(path)
        missing = [k for k in DEVICE_KEYWORDS if not values.get(k)]
        if missing:
            fail(f"EDS/{name}: [Device] lacks {', '.join(missing)}")
            continue
        numbers = [eds_number(values[k]) for k in DEVICE_KEYWORDS[:5]]
        if None in numbers or any(n > 0xFFFF for n in numbers):
            fail(f"EDS/{name}: identity values are not 16-bit numbers: {numbers}")
            continue
        for k in ("MajRev", "MinRev"):
            if not values[k].isdigit():
                fail(f"EDS/{name}: {k} is not written in decimal ({values[k]})")
        key = "%04X%04X%04X%04X%04X" % tuple(numbers)
        if name != key + ".eds":
            fail(f"EDS/{name}: its [Device] section gives the key {key}")
        identities[key] = numbers
    return identities


# 3. The icon table.

def check_icon_table(data, identities):
    path = os.path.join(data, "SYS", "deviceicon.cfg")
    blob = read(path)
    check_crlf(path, blob)
    seen = set()
    for n, line in enumerate(blob.split(b"\r\n")[:-1], 1):
        m = re.fullmatch(rb"([0-9A-F]{20}) {5}([0-9]{5})", line)
        if not m:
            fail(f"SYS/deviceicon.cfg line {n}: not 20 key characters, five blanks and five digits: {line!r}")
            continue
        key, number = m.group(1).decode(), m.group(2).decode()
        if key in seen:
            fail(f"SYS/deviceicon.cfg line {n}: key {key} twice")
        seen.add(key)
        if not os.path.isfile(os.path.join(data, "EDS", key + ".eds")):
            fail(f"SYS/deviceicon.cfg line {n}: no EDS/{key}.eds")
        if not os.path.isfile(os.path.join(data, "ICON", number + ".ICO")):
            fail(f"SYS/deviceicon.cfg line {n}: no ICON/{number}.ICO")
    for key in sorted(set(identities) - seen):
        fail(f"SYS/deviceicon.cfg: no line for EDS/{key}.eds")


# 4. Icons: two 32-bit frames with matching masks, transparent corners, the manifest's key colour in the middle.

def manifest_colours(data):
    colours = {}
    path = os.path.join(data, "README.md")
    if not os.path.isfile(path):
        fail("data/README.md (the manifest) is missing")
        return colours
    for m in re.finditer(r"^\| `([0-9-]+)\.ICO` \|.*\| #([0-9A-F]{6}) \|$", read(path).decode("utf-8"), re.M):
        colours[m.group(1)] = tuple(bytes.fromhex(m.group(2)))
    return colours


def icon_frames(blob):
    """{size: rows of (r, g, b, a) top-down, mask rows top-down}; raises ValueError on a malformed file."""
    reserved, kind, count = struct.unpack_from("<HHH", blob)
    if reserved != 0 or kind != 1 or count == 0:
        raise ValueError("not an icon directory")
    frames = {}
    for k in range(count):
        w, h, colours, _, planes, bpp, size, offset = struct.unpack_from("<BBBBHHII", blob, 6 + 16 * k)
        if offset + size > len(blob) or size < 40:
            raise ValueError(f"entry {k} points outside the file")
        hsize, width, height2, planes2, bpp2, compression = struct.unpack_from("<IiiHHI", blob, offset)
        if hsize != 40 or width != w or height2 != 2 * h or bpp2 != 32 or bpp != 32 or compression != 0:
            raise ValueError(f"entry {k}: header {hsize}/{width}x{height2}/{bpp2} bits/{compression} does not match "
                             f"the directory ({w}x{h}, {bpp} bits)")
        xor = offset + 40
        mask_stride = ((w + 31) // 32) * 4
        if 40 + w * h * 4 + mask_stride * h != size:
            raise ValueError(f"entry {k}: size {size} does not hold the pixels and the mask")
        rows, mask = [], []
        for y in range(h):
            src = xor + (h - 1 - y) * w * 4
            rows.append([(r, g, b, a) for b, g, r, a in struct.iter_unpack("<4B", blob[src:src + w * 4])])
            msrc = xor + w * h * 4 + (h - 1 - y) * mask_stride
            mask.append([(blob[msrc + x // 8] >> (7 - x % 8)) & 1 for x in range(w)])
        frames[w] = (rows, mask)
    return frames


def check_icons(data):
    colours = manifest_colours(data)
    folder = os.path.join(data, "ICON")
    present = sorted(n[:-4] for n in os.listdir(folder) if n.endswith(".ICO")) if os.path.isdir(folder) else []
    if present != sorted(ICON_NAMES):
        fail(f"data/ICON holds {present}, expected {sorted(ICON_NAMES)}")
    if sorted(colours) != sorted(ICON_NAMES):
        fail(f"the manifest lists key colours for {sorted(colours)}")
    if len(set(colours.values())) != len(colours):
        fail("two icons share a key colour in the manifest")
    for name in present:
        try:
            frames = icon_frames(read(os.path.join(folder, name + ".ICO")))
        except (ValueError, struct.error) as e:
            fail(f"ICON/{name}.ICO: {e}")
            continue
        if sorted(frames) != [16, 48]:
            fail(f"ICON/{name}.ICO: frames {sorted(frames)}, expected 16 and 48")
            continue
        for size, (rows, mask) in frames.items():
            where = f"ICON/{name}.ICO {size}x{size}"
            if any(m != (1 if px[3] < 128 else 0) for row, mrow in zip(rows, mask) for px, m in zip(row, mrow)):
                fail(f"{where}: the AND mask does not follow the alpha channel")
            for x, y in ((0, 0), (size - 1, 0), (0, size - 1), (size - 1, size - 1)):
                if rows[y][x][3] != 0:
                    fail(f"{where}: corner ({x}, {y}) is not transparent")
            centre = rows[size // 2][size // 2]
            if name in colours and centre != colours[name] + (255,):
                fail(f"{where}: centre pixel {centre}, the manifest says {colours[name]} opaque")


# 5. Catalogue tables cover the EDS files; comcfg.ini holds the defaults.

def check_tables(data, identities):
    paths = {n: os.path.join(data, "SYS", n) for n in ("vendName.ini", "deviceType.ini", "comcfg.ini")}
    for path in paths.values():
        check_crlf(path, read(path))
    vendors = parse_ini(paths["vendName.ini"]).get("vendor name", {})
    types = parse_ini(paths["deviceType.ini"])
    for key, (vendor, dtype, *_rest) in sorted(identities.items()):
        if not vendors.get(str(vendor)):
            fail(f"EDS/{key}.eds: vendor {vendor} has no name in vendName.ini")
        if not (types.get("new", {}).get(str(dtype)) or types.get("obsolete", {}).get(str(dtype))):
            fail(f"EDS/{key}.eds: device type {dtype} has no text in deviceType.ini")
    if not set(types.get("obsolete", {})) - set(types.get("new", {})):
        fail("deviceType.ini: no device type is listed only in [obsolete]")
    blob = read(paths["comcfg.ini"])
    if b";" in blob:
        fail("comcfg.ini holds a ';' (an inline comment would stay in the value)")
    if parse_ini(paths["comcfg.ini"]) != COMCFG:
        fail(f"comcfg.ini holds {parse_ini(paths['comcfg.ini'])}, expected {COMCFG}")


def check_manifest_lists_devices(data, identities):
    path = os.path.join(data, "README.md")
    text = read(path).decode("utf-8") if os.path.isfile(path) else ""
    for key in sorted(identities):
        if f"`{key}.eds`" not in text:
            fail(f"the manifest does not list EDS/{key}.eds")


# The vendor ids of the generator against the constants of model/.

def model_constant(repo, pattern):
    found = {}
    for dirpath, _, names in os.walk(os.path.join(repo, "model")):
        for name in names:
            if not name.endswith((".h", ".hpp")):
                continue
            path = os.path.join(dirpath, name)
            for m in re.finditer(r"\b(\w*" + pattern + r"\w*)\s*(?:=|\{|\(|\s)\s*(0[xX][0-9A-Fa-f]+|\d+)",
                                 read(path).decode("utf-8", "replace")):
                found[f"{os.path.relpath(path, repo)}: {m.group(1)}"] = int(m.group(2), 0)
    return found


def check_home_vendor(repo):
    sys.dont_write_bytecode = True
    sys.path.insert(0, os.path.join(repo, "tools"))
    import devices
    headers = [n for _, _, names in os.walk(os.path.join(repo, "model")) for n in names if n.endswith((".h", ".hpp"))]
    if not headers:
        print("data_home_vendor: SKIPPED, model/ has no headers yet")
        return SKIPPED
    for label, pattern, value in (("home", r"(?i:home)\w*(?i:vendor)", devices.HOME_VENDOR),
                                  ("alt", r"(?i:alt)\w*(?i:vendor)", devices.ALTERNATE_VENDOR)):
        found = model_constant(repo, pattern)
        if not found:
            fail(f"no {label} vendor constant in the headers of model/ (a name holding '{label}', then 'vendor')")
        for where, number in sorted(found.items()):
            if number != value:
                fail(f"{where} is {number}, tools/devices.py has {value}")
            else:
                print(f"{where} = {number}, as in tools/devices.py")
    return report()


def report():
    for message in failures:
        print("FAIL:", message)
    print(f"{len(failures)} problem(s)")
    return 1 if failures else 0


def main():
    repo = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
    if "--home-vendor" in sys.argv[2:]:
        return check_home_vendor(repo)
    data = os.path.join(repo, "data")
    check_reproducible(repo, data)
    identities = check_eds(data)
    check_icon_table(data, identities)
    check_icons(data)
    check_tables(data, identities)
    check_manifest_lists_devices(data, identities)
    return report()


if __name__ == "__main__":
    sys.exit(main())
