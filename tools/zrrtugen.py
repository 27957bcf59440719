#!/usr/bin/env python3
"""Writes the remote-I/O module data of the default program folder and the module-description test fixtures.

    python3 tools/zrrtugen.py [--out DIR] [--fixtures DIR]

DIR defaults to data/zrrtuconf of this repository; the fixtures default to tests/fixtures/zrrtuconf, a program
folder of its own (its files lie below zrrtuconf/ there). Program files get CR LF line ends, the last line included,
upper-case names and UTF-8 text; the manifest (DIR/README.md) is plain Markdown with LF.
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from edsgen import CRLF, ini_text  # noqa: E402
CATEGORY_FOLDERS = {1: "DIO", 2: "AIO", 3: "NAIO", 4: "PIO"}  # bits 11-13 of the id; any other value SIO
DIAGRAM_FAMILIES = {1: "DIO", 2: "AIO", 3: "NIO", 4: "PIO"}  # Module_Diagram, any other value SIO
STATE_SUFFIXES = ("_NS", "_EC", "_ER", "_NR", "_ES", "_EX")

CATEGORIES = ["Main Rack", "Extension Rack", "Digital I/O Module", "Analog I/O Module", "Temperature Module",
              "Network Module"]
MAIN_RACKS = [("ZRBASE12-A", 0, 12), ("ZRBASE8-A", 1, 8), ("ZRBASE6-A", 2, 6), ("ZRBASE4-A", 3, 4)]
EXTENSION_RACKS = [("ZREXT8-A", 1, 8), ("ZREXT6-A", 2, 6)]
POWER = [("ZRPWR1-A", 0x0001, "5 V 2 A power module"), ("PWR-PLAIN", 0x0002, "Plain 5 V 1 A power module")]
ADAPTER = ("ZRRTU-DNET-3C", "DeviceNet remote-I/O adapter", "DeviceNet slave, 125/250/500 kbit/s, up to 8 racks")


def category(module_id):
    return (module_id >> 11) & 7


def mds_folder(module_id):
    return CATEGORY_FOLDERS.get(category(module_id), "SIO")


def diagram_family(module_id):
    return DIAGRAM_FAMILIES.get(category(module_id), "SIO")


def icon_base(name, module_id):
    """R3's rule: families 1 and 2 take the four characters after "ZR", the others the text up to the first "-"."""
    after = name[name.find("ZR") + 2:]
    return after[:4] if category(module_id) in (1, 2) else after.split("-")[0]


def power_bitmap(name):
    """The rule of the station's power bitmaps: cut before the first "-", then four characters after "ZR"."""
    base = name.split("-")[0]
    return (base[base.find("ZR") + 2:][:4] if "ZR" in base else base) + ".bmp"


# A module: name, id, category shown in the Select Module tree, brief, spec, and its .mds content:
# versions (number, group text, input words, output words, field 10, inputs, outputs), parameters (the ten fields),
# enumerations {param: texts}, unions {param: [(name, text, a, b)]}, groups {g: [(name, members)]}, MDS and Dev info.
def channel(text, kind, offset, bit, size):
    return (text, kind, offset, bit, size)


def words(prefix, count, first=0):
    return [channel(f"{prefix}{n + 1}", 0, first + n, 0, 1) for n in range(count)]


MODULES = [
    dict(name="ZRDIN16-A", id=0x0801, category="Digital I/O Module", brief="16-point digital input, 24 V DC sink",
         spec="16 inputs, 24 V DC, 1 common, filter 1-10 ms",
         versions=[(0x1000, "None", [channel("DI 0-15", 1, 0, 1, 16)], [], 0)],
         params=[("Input Filter", "U16", 0, 3, 3, 0, "1", "0x01", 1, "-")],
         enums={1: ["1 ms", "3 ms", "5 ms", "10 ms"]},
         mds_info=[("Module", "16-point digital input")], dev_info=[("Inputs", 16, 1, ["Sink", "24 V DC"])]),
    dict(name="ZRDOUT8-A", id=0x0802, category="Digital I/O Module", brief="8-point relay output",
         spec="8 relay outputs, 2 A per point, 2 commons",
         versions=[(0x1000, "None", [], [channel("DO 0-7", 1, 0, 1, 8)], 0)],
         params=[("Output Hold", "U16", 0, 3, 1, 0, "0", "0x01", 1, "-")],
         enums={1: ["Clear", "Hold"]},
         mds_info=[("Module", "8-point relay output")], dev_info=[("Outputs", 8, 2, ["Relay", "2 A"])]),
    dict(name="ZRAIN4-A", id=0x1001, category="Analog I/O Module", brief="4-channel analog input, 16 bit",
         spec="4 channels, 0-10 V, 0-5 V, 4-20 mA, +/-10 V, 16-bit resolution",
         versions=[
             (0x1000, "Groups1", words("CH", 4), [], 0),
             (0x1010, "Groups2",
              words("CH", 4) + [channel("Over range", 1, 4, 1, 1), channel("Total count", 0, 5, 0, 2)], [], 1),
         ],
         params=[
             ("Input Range", "U16", 0, 3, 3, 0, "0", "0x01", 1, "-"),
             ("Filter Time", "U16", 0, 1, 1000, 1, "a", "0x02", 1, "-"),
             ("Offset", "S16", 0, 1, 1000, -1000, "0", "0x03", 1, "-"),
             ("Gain", "FLT32", 0, 2, "10.25", "0.5", "3F800000", "0x04", 2, "-"),
             ("Scale High", "FLTP32", 0, 2, "*", "*", "42C80000", "0x05", 2, "-"),
             ("Calibration Date", "U32", 0, 4, 100000, 0, "2026/01/15", "0x06", 2, "-"),
             ("Calibration Time", "S32", 0, 5, "*", "*", "08/30/00", "0x07", 2, "-"),
             ("Alarm Host", "SL32", 0, 7, 50000, -50000, "192.168.1.20:24", "0x08", 2, "-"),
             ("Counter Enable", "UL32", 0, 9, "*", "*", "0", "0x09", 2, "-"),
             ("Channel Enable", "U16", 0, 10, "*", "*", "f", "0x0A", 1, "-"),
             ("Alarm Mask", "U16", 0, 10, "*", "*", "0", "0x0B", 1, "-"),
             ("Station Tag", "U8", 0, 13, 63, 0, "1", "0x0C", 1, "-"),
             ("Mode", "S16", 0, 3, 2, 0, "0", "0x0D", 1, "-"),
         ],
         enums={1: ["0-10 V", "0-5 V", "4-20 mA", "+/-10 V"], 13: ["Normal", "Average", "Peak"]},
         unions={10: [("CH1 Enable", "Channel 1 conversion", 0, 0), ("CH2 Enable", "Channel 2 conversion", 0, 0),
                      ("CH3 Enable", "Channel 3 conversion", 0, 0), ("CH4 Enable", "Channel 4 conversion", 0, 0)],
                 11: [("High Alarm", "Alarm above the limit", 0, 1), ("Low Alarm", "Alarm below the limit", 0, 0)]},
         groups={1: [("Input", [1, 2, 3]), ("Scaling", [4, 5])],
                 2: [("Input", [1, 2, 3, 13]), ("Scaling", [4, 5, 6]), ("Alarms", [7, 8, 9, 11]),
                     ("Channels", [10, 12])]},
         mds_info=[("Module", "4-channel analog input"), ("Version", "1000"), ("Build Date", "2026/01/15")],
         dev_info=[("Vendor", 3855, 1, ["Tarvo", "Analog"]), ("Firmware", 1, 16, ["1.010"])]),
    dict(name="ZRAOUT2-A", id=0x1002, category="Analog I/O Module", brief="2-channel analog output, 12 bit",
         spec="2 channels, 0-10 V or 4-20 mA, 12-bit resolution",
         versions=[(0x1000, "None", [], words("OUT", 2), 0)],
         params=[("Output Range", "U16", 0, 3, 1, 0, "0", "0x01", 1, "-"),
                 ("Hold Value", "S16", 0, 1, 4095, 0, "0", "0x02", 1, "-")],
         enums={1: ["0-10 V", "4-20 mA"]},
         mds_info=[("Module", "2-channel analog output")], dev_info=[("Outputs", 2, 12, ["Voltage", "Current"])]),
    dict(name="ZRTEMP4-A", id=0x1801, category="Temperature Module", brief="4-channel thermocouple input",
         spec="4 channels, types J, K, T, 0.1 degree resolution",
         versions=[(0x1000, "None", words("TC", 4), [], 0)],
         params=[("Sensor Type", "U16", 0, 3, 2, 0, "1", "0x01", 1, "-"),
                 ("Unit", "U16", 0, 3, 1, 0, "0", "0x02", 1, "-")],
         enums={1: ["J", "K", "T"], 2: ["Celsius", "Fahrenheit"]},
         mds_info=[("Module", "4-channel thermocouple input")], dev_info=[("Inputs", 4, 1, ["J", "K", "T"])]),
    dict(name="ZRPULSE2-A", id=0x2001, category="Digital I/O Module", brief="2-channel pulse counter",
         spec="2 counters to 100 kHz, 40 status points",
         versions=[(0x1000, "None", [channel("Status 0-39", 1, 0, 1, 40), channel("Counter 1", 0, 3, 0, 2),
                                     channel("Counter 2", 0, 5, 0, 2)], [], 0)],
         params=[("Count Mode", "U16", 0, 3, 1, 0, "0", "0x01", 1, "-"),
                 ("Preset", "U32", 0, 4, 1000000, 0, "0", "0x02", 2, "-")],
         enums={1: ["Up", "Up/Down"]},
         mds_info=[("Module", "2-channel pulse counter")], dev_info=[("Counters", 2, 100, ["100 kHz"])]),
    dict(name="ZRGATE-A", id=0x0041, category="Network Module", brief="Serial gateway module",
         spec="RS-485 gateway, 4 input and 4 output words",
         versions=[(0x1000, "None", words("RX", 4), words("TX", 4), 0)],
         params=[("Baud Rate", "U16", 0, 3, 3, 0, "2", "0x01", 1, "-")],
         enums={1: ["9600", "19200", "38400", "115200"]},
         mds_info=[("Module", "Serial gateway")], dev_info=[("Ports", 1, 485, ["RS-485"])]),
    dict(name="ZR40SCM-3C", id=0x5841, category="Network Module", brief="Serial communication module",
         spec="Two ports, MODBUS master or ZELQORN command sequences",
         versions=[(0x1000, "None", [], [], 0)], params=[], enums={},
         mds_info=[("Module", "Serial communication module")], dev_info=[("Ports", 2, 0, ["COM1", "COM2"])]),
]

# Traditional Chinese texts of the rich module: every text replaced, every number as in English.
CHT = {
    "Input Range": "輸入範圍", "Filter Time": "濾波時間", "Offset": "偏移", "Gain": "增益", "Scale High": "刻度上限",
    "Calibration Date": "校正日期", "Calibration Time": "校正時間", "Alarm Host": "警報主機", "Counter Enable": "計數啟用",
    "Channel Enable": "通道啟用", "Alarm Mask": "警報遮罩", "Station Tag": "站號", "Mode": "模式",
    "0-10 V": "0-10 伏", "0-5 V": "0-5 伏", "4-20 mA": "4-20 毫安", "+/-10 V": "正負 10 伏",
    "Normal": "一般", "Average": "平均", "Peak": "峰值",
    "CH1 Enable": "通道1啟用", "CH2 Enable": "通道2啟用", "CH3 Enable": "通道3啟用", "CH4 Enable": "通道4啟用",
    "Channel 1 conversion": "通道1轉換", "Channel 2 conversion": "通道2轉換", "Channel 3 conversion": "通道3轉換",
    "Channel 4 conversion": "通道4轉換", "High Alarm": "上限警報", "Low Alarm": "下限警報",
    "Alarm above the limit": "高於界限警報", "Alarm below the limit": "低於界限警報",
    "Input": "輸入", "Scaling": "刻度", "Alarms": "警報", "Channels": "通道",
    "Module": "模組", "4-channel analog input": "4通道類比輸入", "Version": "版本", "Build Date": "建置日期",
    "Vendor": "廠商", "Tarvo": "Tarvo",
    "Analog": "類比", "Firmware": "韌體", "1.010": "1.010",
    "CH1": "通道1", "CH2": "通道2", "CH3": "通道3", "CH4": "通道4", "Over range": "超出範圍", "Total count": "累計值",
}


def join(*fields):
    return ",".join(str(f) for f in fields)


def mds_sections(m, tr=lambda s: s, field10=None, counts=None):
    """The sections of one .mds file; tr translates texts, field10 and counts replace those of a language file."""
    versions, params = m["versions"], m["params"]
    count = dict(VerNumber=len(versions), MaxParamInst=len(params), MaxParamLength=2 * len(params),
                 MaxMDSInst=len(m["mds_info"]), MaxDevInst=len(m["dev_info"]), MaxErrInst=0,
                 MaxMSToDInst=m.get("max_words", 8))
    count.update(counts or {})
    s = [("Device", [("Module", m["name"]), ("ModuleID", "0x%04X" % m["id"])]),
         ("ParamClass", [(k, str(v)) for k, v in count.items()])]
    vlines = []
    for i, (number, group, inputs, outputs, f10) in enumerate(versions, 1):
        in_words = sum(c[4] if c[1] == 0 else (c[4] + 15) // 16 for c in inputs)
        out_words = sum(c[4] if c[1] == 0 else (c[4] + 15) // 16 for c in outputs)
        f10 = field10(f10) if field10 else f10
        vlines.append((f"Version{i}", join("%X" % number, group, in_words, 0, 0, out_words, 0, 0, len(inputs),
                                            len(outputs), f10)))
    s.append(("Version", vlines))
    s.append(("Params", [(f"Param{n}", join(tr(p[0]), *p[1:])) for n, p in enumerate(params, 1)]))
    if m["enums"]:
        s.append(("EnumPar", [(f"Param{n}", join(*[tr(t) for t in texts])) for n, texts in sorted(m["enums"].items())]))
    for n, items in sorted(m.get("unions", {}).items()):
        s.append((f"UnionParam{n}", [(f"UParam{v}", join(tr(a), tr(b), c, d)) for v, (a, b, c, d) in
                                     enumerate(items, 1)]))
    for g, entries in sorted(m.get("groups", {}).items()):
        s.append((f"Groups{g}", [(f"Group{v}", join(tr(name), len(members), *members)) for v, (name, members) in
                                 enumerate(entries, 1)]))
    s.append(("MDSInfo", [(f"Info{n}", join(tr(a), tr(b))) for n, (a, b) in enumerate(m["mds_info"], 1)]))
    s.append(("DevInfo", [(f"Info{n}", join(tr(a), b, c, *[tr(t) for t in texts])) for n, (a, b, c, texts) in
                          enumerate(m["dev_info"], 1)]))
    for number, _group, inputs, outputs, _f10 in versions:
        for prefix, chans in (("InDescr", inputs), ("OutDescr", outputs)):
            if chans:
                s.append((f"{prefix}%X" % number, [(f"{prefix}{u}", join(tr(c[0]), *c[1:])) for u, c in
                                                    enumerate(chans, 1)]))
    return s


def sample_files():
    files = {}
    modules = sorted(MODULES, key=lambda m: m["id"])
    module_ids = [("0X%04X" % m["id"], m["name"]) for m in modules] + [(m["name"], "0x%04X" % m["id"]) for m in modules]
    files["Module/Module_ID.ini"] = ini_text([
        ("Module", module_ids),
        ("Power", [("0X%04X" % pid, name) for name, pid, _ in POWER]),
        ("Main Rack", [(name, "0x%04X" % rid) for name, rid, _ in MAIN_RACKS]),
        ("Extension Rack", [(name, "0x%04X" % rid) for name, rid, _ in EXTENSION_RACKS]),
    ])
    listed = {c: [] for c in CATEGORIES}
    listed["Main Rack"] = [r[0] for r in MAIN_RACKS]
    listed["Extension Rack"] = [r[0] for r in EXTENSION_RACKS]
    for m in MODULES:
        listed[m["category"]].append(m["name"])
    types = [("Count", "4")] + [(f"Type{i}", c) for i, c in enumerate(CATEGORIES)]
    files["Language/ModuleList_ENG.txt"] = ini_text(
        [("ModType", types)] + [(c, [("Count", str(len(n)))] + [(f"ModName{i}", x) for i, x in enumerate(n)])
                                for c, n in listed.items()])
    described = [(m["name"], m["brief"], m["spec"]) for m in MODULES] + [(p[0], p[2], p[2]) for p in POWER] + [ADAPTER]
    files["Module/ModuleDesc_ENG.ini"] = ini_text([("Brief", [(n, b) for n, b, _ in described]),
                                                   ("Spec", [(n, s) for n, _, s in described])])
    for m in MODULES:
        text = ini_text(mds_sections(m))
        files[f"Module/{m['name']}.mds"] = text
        files[f"Module/{mds_folder(m['id'])}/Eng/{m['name']}.mds"] = text
    rich = next(m for m in MODULES if m["name"] == "ZRAIN4-A")
    files["Module/Language/ZRAIN4-A_CHT.txt"] = ini_text(mds_sections(rich, tr=lambda t: CHT.get(t, t)))
    return files


def edge_modules():
    """The fixture's description files: each shows one rule of the reader."""
    files = {}
    types = ini_text([
        ("Device", [("Module", "EDGE-TYPES"), ("ModuleID", "0x1F01"), ("Comment", "A,,C")]),
        ("ParamClass", [("VerNumber", "3"), ("MaxParamInst", "10"), ("MaxMSToDInst", "6")]),
        ("Version", [("Version1", "1010,Groups2,4,0,0,1,0,0,2,1,7"), ("Version2", "20,Grp12,1,0,0,0,0,0,0,0,0"),
                     ("Version3", "3,GroupsX,1,0,0,0,0,0,0,0,0")]),
        ("Params", [("Param1", "Signed,us16,0,1,10,-10,0"), ("Param2", "Long,SL32,0,1,10,0,0"),
                    ("Param3", "Real,FLTP32,0,2,1.5,-1.5,0"), ("Param4", "Flag,BOOL,0,1,1,0,0"),
                    ("Param5", "StarMax,U16,0,1,*,100,0"), ("Param6", "StarMin,U16,0,1,100,*,0"),
                    ("Param7", "Byte,U8,0,1,255,0,0"), ("Param8", "Rate,U16,0,3,5,0,2,0x1F,7,unused"),
                    ("Param9", "Gain,FLT32,0,0,10.25,0.5,1.0"), ("Param10", "Bits,U16,0,10,*,*,0")]),
        ("EnumPar", [("Param8", "Slow,Medium,,Fast")]),
        ("UnionParam10", [("UParam1", "Bit A,First bit,0,1"), ("UParam2", "Bit B,Second bit,1,1"),
                          ("UParam4", "Bit D,After the gap,3,1")]),
        ("Groups1", [("Group2", "Orphan,1,1")]),
        ("Groups2", [("Group1", "First,2,1,2"), ("Group2", ",1,3"), ("Group3", "Later,1,4")]),
        ("MDSInfo", [("Info1", "Name,Edge types"), ("Info2", "Note,Two lines"), ("Info4", "Late,Not read")]),
        ("DevInfo", [("Info1", "Dev,1,2,T1,T2,,T4")]),
        ("InDescr1010", [("InDescr1", "First,0,0,0,1"), ("InDescr5", "Fifth,1,1,3,1")]),
        ("OutDescr1010", [("OutDescr1", "Out,0,0,0,1")]),
    ])
    files["Module/EDGE-TYPES.mds"] = types

    bounds = [("Device", [("Module", "EDGE-BOUNDS"), ("ModuleID", "0x1F02")]),
              ("ParamClass", [("VerNumber", "16"), ("MaxParamInst", "300"), ("MaxMSToDInst", "-4")]),
              ("Version", [(f"Version{i}", join(1000 + i, "Groups3", 1, 0, 0, 1, 0, 0, 70, -3, 0))
                           for i in range(1, 17)]),
              ("Params", [(f"Param{n}", join(f"P{n}", "U16", 0, 3 if n == 1 else 10 if n == 2 else 1, 9, 0, 0))
                          for n in range(1, 301)]),
              ("EnumPar", [("Param1", join(*[f"E{t}" for t in range(1, 21)]))]),
              ("UnionParam2", [(f"UParam{v}", join(f"U{v}", "", v, 1)) for v in range(1, 41)]),
              ("Groups3", [(f"Group{v}", join(f"Orphan{v}", 1, v)) for v in range(2, 42)]),
              ("Groups4", [(f"Group{v}", join(f"Entry{v}", 40 if v == 2 else -5 if v == 3 else 1,
                                              *range(1, 41))) for v in range(1, 41)]),
              ("Groups33", [("Group1", "Beyond,1,1")]),
              ("MDSInfo", [(f"Info{n}", join(f"Info{n}", "x")) for n in range(1, 21)]),
              ("DevInfo", [(f"Info{n}", join(f"Dev{n}", 1, 2, *[f"T{t}" for t in range(1, 21)]))
                           for n in range(1, 21)])]
    bounds += [(f"InDescr{1000 + i}", [(f"InDescr{u}", join(f"C{u}", 0, u, 0, 1)) for u in range(1, 71)])
               for i in range(1, 17)]
    files["Module/EDGE-BOUNDS.mds"] = ini_text(bounds)

    files["Module/EDGE-IDMISMATCH.mds"] = ini_text([
        ("Device", [("Module", "EDGE-IDMISMATCH"), ("ModuleID", "0x1FFF")]),
        ("ParamClass", [("VerNumber", "1"), ("MaxParamInst", "1")]),
        ("Version", [("Version1", "1000,None,1,0,0,0,0,0,1,0,0")]),
        ("Params", [("Param1", "Level,U16,0,1,10,0,0")]),
        ("InDescr1000", [("InDescr1", "Level,0,0,0,1")])])
    files["Module/EDGE-NOCLASS.mds"] = ini_text([
        ("Device", [("Module", "EDGE-NOCLASS"), ("ModuleID", "0x1F03")]),
        ("Version", [("Version1", "1000,None,1,0,0,0,0,0,1,0,0")]),
        ("Params", [("Param1", "Level,U16,0,1,10,0,0")]),
        ("InDescr1000", [("InDescr1", "Level,0,0,0,1")])])

    overlay = dict(name="EDGE-OVERLAY", id=0x1F04, versions=[
        (0x1000, "Groups1", words("CH", 1), [], 5), (0x1001, "Groups1", words("CH", 2), [], 6)],
        params=[("Range", "U16", 0, 3, 1, 0, "0", "0", 0, "-"), ("Bits", "U16", 0, 10, "*", "*", "0", "0", 0, "-"),
                ("Plain", "U16", 0, 1, 9, 0, "0", "0", 0, "-")],
        enums={1: ["Low", "High"]}, unions={2: [("Bit A", "First", 0, 1)]},
        groups={1: [("Main", [1, 2]), ("Extra", [3])]},
        mds_info=[("Name", "Overlay")], dev_info=[("Dev", 1, 2, ["T"])])
    files["Module/EDGE-OVERLAY.mds"] = ini_text(mds_sections(overlay))
    lang = dict(overlay, params=overlay["params"] + [("Fourth", "U16", 0, 1, 9, 0, "0", "0", 0, "-")],
                # Other field types, counts and members: the language file gives none of them.
                groups={1: [("Main", [3]), ("Extra", [1, 2, 3])]}, enums={1: ["Low", "High"], 2: ["Wrong"]})
    lang["params"][0] = ("Range", "S32", 9, 10, "*", "*", "7", "0", 0, "-")
    tr = {"Range": "R-CHT", "Bits": "B-CHT", "Plain": "P-CHT", "Fourth": "F-CHT", "Low": "L-CHT", "High": "H-CHT",
          "Bit A": "A-CHT", "First": "1-CHT", "Main": "M-CHT", "Extra": "X-CHT", "CH1": "C1-CHT", "CH2": "C2-CHT",
          "Name": "N-CHT", "Overlay": "O-CHT", "Dev": "D-CHT", "T": "T-CHT"}
    files["Module/Language/EDGE-OVERLAY_CHT.txt"] = ini_text(
        mds_sections(lang, tr=lambda t: tr.get(t, t), field10=lambda f: f + 90, counts={"VerNumber": 1}))
    return files


# A module name longer than the 31 characters the station editor reads.
LONG_NAME = "EDGE-LONG-NAME-" + "X" * 21 + "TAIL"


def fixture_files():
    files = {f"zrrtuconf/{k}": v for k, v in edge_modules().items()}
    ids = [("0X1002", "EDGE-IDMISMATCH"), ("0X1003", "ZRAMISS-A"), ("0X1F01", "EDGE-TYPES"),
           ("0X1F02", "EDGE-BOUNDS"), ("0X1F03", "EDGE-NOCLASS"), ("0X1F04", "EDGE-OVERLAY"), ("0x1f05", "EDGE-TYPES"),
           ("0X1F06", LONG_NAME), ("ZRAMISS-A", "0x1003"), ("EDGE-TYPES", "0x1F01")]
    files["zrrtuconf/Module/Module_ID.ini"] = ini_text([
        ("Module", ids), ("Power", [("0X0001", "ZRPWR1-A")]),
        ("Main Rack", [("ZRBASE12-A", "0x0000")]),
        ("Extension Rack", [("ZREXT12-X", "0x0000"), ("ZREXT8-A", "0x0001")])])
    files["zrrtuconf/Language/ModuleList_ENG.txt"] = ini_text([
        ("ModType", [("Count", "2"), ("Type0", "Main Rack"), ("Type1", "Extension Rack"),
                     ("Type2", "Analog I/O Module"),
                     ("Type3", "Network Module")]),
        ("Main Rack", [("Count", "1"), ("ModName0", "ZRBASE12-A")]),
        ("Extension Rack", [("Count", "2"), ("ModName0", "ZREXT12-X"), ("ModName1", "ZREXT8-A")]),
        ("Analog I/O Module", [("Count", "3"), ("ModName0", "ZRAMISS-A"), ("ModName1", "NOIDMOD-A"),
                               ("ModName2", "EDGE-IDMISMATCH")]),
        # A damaged count before the section that lists the module: the reader gives up on it in time.
        ("Temperature Module", [("Count", "1000000000"), ("ModName0", "ZRTEMP-X"), ("ModName4095", "ZRTEMP-LAST"),
                                ("ModName4096", "ZRTEMP-BEYOND")]),
        ("Network Module", [("Count", "1"), ("ModName0", "EDGE-TYPES")])])
    files["zrrtuconf/Module/ModuleDesc_ENG.ini"] = CRLF.join([
        "[Brief]", "// ZRAIN4-A=commented out, never shown", "ZRAIN4-AB=the longer name, listed first",
        "ZRAIN4-A=4-channel analog input", "", "[Spec]", "ZRAIN4-AB=spec of the longer name",
        "ZRAIN4-A=4 channels, 16 bit"]) + CRLF
    return files


def manifest(files):
    out = ["# Remote-I/O module data (`zrrtuconf/`)", "",
           "Made for Veltrane by `tools/zrrtugen.py`, which also writes the edge files of `tests/fixtures/zrrtuconf/`.",
           "Do not edit these files by hand: change the generator and run `python3 tools/zrrtugen.py`. The check",
           "`data_zrrtuconf` regenerates both folders and compares them byte for byte. Files have CR LF line ends, the",
           "last line included; names are upper-case; texts are UTF-8.", "",
           "## Modules", "",
           "Each `.mds` lies in `Module/` and, identical, in `Module/<folder>/Eng/`, the folder chosen by bits 11-13",
           "of the id (1 DIO, 2 AIO, 3 NAIO, 4 PIO, others SIO). Versions are field 0 of the version lines; the counts",
           "are those of `[ParamClass]`. Icons are `Module_Diagram/<family>/<base><suffix>.ico` with the six suffixes",
           " " + ", ".join(f"`{s}`" for s in STATE_SUFFIXES) + ".", "",
           "| module | id | category | `.mds` folder | versions | parameters | input channels | output channels "
           "| icon base | family |",
           "|---|---|---|---|---|---|---|---|---|---|"]
    for m in sorted(MODULES, key=lambda m: m["id"]):
        versions = " ".join("%X" % v[0] for v in m["versions"])
        ins = " ".join(str(len(v[2])) for v in m["versions"])
        outs = " ".join(str(len(v[3])) for v in m["versions"])
        out.append(f"| {m['name']} | 0x{m['id']:04X} | {m['category']} | {mds_folder(m['id'])} | {versions} | "
                   f"{len(m['params'])} | {ins} | {outs} | {icon_base(m['name'], m['id'])} | "
                   f"{diagram_family(m['id'])} |")
    out += ["", "`ZRAIN4-A` is the rich description: two versions with their own parameter groups, every data type",
            "name, field types 1, 2, 3, 4, 5, 7, 9, 10 and 13, limited and unlimited parameters, a negative minimum,",
            "three `MDSInfo` lines (what the Module Configuration dialog shows as the module's name, MDS version and",
            "MDS build date; the other modules give only the first) and two `DevInfo` lines, a bit channel and a",
            "two-word channel, and the Traditional Chinese overlay `Module/Language/ZRAIN4-A_CHT.txt`. Its initial",
            "values are written as the station stores them: hexadecimal for integers, the single-precision bit",
            "pattern for floats, \"yyyy/MM/dd\", \"HH/mm/ss\" and \"a.b.c.d:mask\" texts. Every union item has a row",
            "of its own (field 2 is 0); \"High Alarm\" is a fixed item (field 3 is 1), so \"Alarm Mask\" has no",
            "mapping box in the header while \"Channel Enable\" has one.", "",
            "## Racks and power modules", "",
            "| section | name | id | slots or bitmap |", "|---|---|---|---|"]
    out += [f"| Main Rack | {n} | {r} | {s} slots |" for n, r, s in MAIN_RACKS]
    out += [f"| Extension Rack | {n} | {r} | {s} slots |" for n, r, s in EXTENSION_RACKS]
    out += [f"| Power | {n} | 0x{p:04X} | `{power_bitmap(n)}` |" for n, p, _ in POWER]
    out += ["", "`Module/ModuleDesc_ENG.ini` describes every module, both power modules and the adapter "
            f"{ADAPTER[0]}.", "",
            "## What the station editor opens", "",
            "For every module of `Module/Module_ID.ini`: its `ModNameN` entry in `Language/ModuleList_ENG.txt`, its",
            "description `Module/<folder>/Eng/<name>.mds`, its `[Brief]` line in `Module/ModuleDesc_ENG.ini` and the",
            "six state icons of its family folder; for every power module its `[Brief]` line and",
            "`Module_Diagram/CPU/<bitmap>`; the rack bitmaps `Module_Diagram/Rack/12Slot.bmp`, `8Slot.bmp`,",
            "`6Slot.bmp`, `4Slot.bmp`, `8Slot-1.bmp`, `6Slot-1.bmp`; the adapter bitmaps",
            "`Module_Diagram/CPU/RTU_DEFAULT.bmp`, `RTU_SD.bmp`, `RTU_RD.bmp`, `RTU_ES.bmp`, `RTU_RE.bmp`; and",
            "`Module_Diagram/unknown.ico` for a module without its icon. The check `data_module_diagram` finds each.",
            "", "## Files", ""]
    out += [f"- `{name}`" for name in sorted(files)]
    return "\n".join(out) + "\n"


def write(root, files):
    for name, text in files.items():
        path = os.path.join(root, *name.split("/"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(text.encode("utf-8"))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "data", "zrrtuconf"))
    parser.add_argument("--fixtures", default=os.path.join(here, "..", "tests", "fixtures", "zrrtuconf"))
    args = parser.parse_args()
    samples = sample_files()
    write(args.out, samples)
    write(args.out, {"README.md": manifest(samples)})
    write(args.fixtures, fixture_files())


if __name__ == "__main__":
    main()
