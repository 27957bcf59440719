"""What the default program folder ships: vendors, device types, the sample devices and the icons.

Every name here is invented for Veltrane's sample data. edsgen.py turns this into EDS files, the SYS tables and the
manifest (data/README.md); icogen.py draws the icons listed in ICONS.
"""

# The product's own vendor identifiers; model/ holds the same values (the data check compares them).
HOME_VENDOR = 3855          # 0x0F0F
ALTERNATE_VENDOR = 3856     # 0x0F10
SECOND_SCANNER_VENDOR = 68  # a partner that sells the modular scanner under its own id

VENDOR_A = 1001
VENDOR_B = 1002
VENDOR_C = 1003

VENDORS = {
    SECOND_SCANNER_VENDOR: "Sample Scanner Partners",
    VENDOR_A: "Example Devices",
    VENDOR_B: "Sample Sensor Works",
    VENDOR_C: "Demo Drive Systems",
    HOME_VENDOR: "Tarvo",
    ALTERNATE_VENDOR: "Tarvo OEM",
}

DEVICE_TYPES_NEW = {
    2: "AC Drive",
    6: "Photoelectric Sensor",
    7: "General Purpose Discrete I/O",
    12: "Communication Adapter",
}
DEVICE_TYPES_OBSOLETE = {
    100: "Legacy Discrete Module",
}

# Icons: number, what the pictogram shows, key colour at the centre pixel (R, G, B). Key colours come from the
# 6 x 6 x 6 colour cube (components 0, 51, 102, 153, 204, 255), so an 8-bit image list keeps them exact.
ICONS = [
    ("00000", "empty identity (all-zero key)", (153, 153, 204)),
    ("00001", "discrete I/O block", (0, 204, 51)),
    ("00002", "photoelectric sensor", (255, 102, 0)),
    ("00003", "AC drive", (0, 102, 255)),
    ("00004", "remote-I/O adapter", (204, 0, 204)),
    ("00005", "RTU adapter", (0, 204, 204)),
    ("00006", "small-family scanner", (255, 204, 0)),
    ("00007", "counter / multi-connection block", (153, 51, 0)),
    ("00008", "valve", (51, 153, 255)),
    ("00009", "motor starter", (204, 51, 51)),
    ("00010", "encoder", (102, 0, 153)),
    ("00011", "operator panel", (51, 102, 0)),
    ("00012", "push-button station", (255, 51, 153)),
    ("00013", "analog I/O block", (0, 51, 153)),
    ("00014", "signal tower", (153, 204, 0)),
    ("00015", "gateway", (102, 51, 204)),
    ("00016", "barcode reader", (204, 153, 51)),
    ("00017", "modular scanner", (255, 0, 0)),
    ("00006-1", "small-family scanner, state 1 (settings differ from the host)", (255, 255, 102)),
    ("00006-2", "small-family scanner, state 2 (not found in the PLC)", (204, 204, 0)),
    ("00006-3", "small-family scanner, state 3 (mode or address unknown)", (255, 153, 0)),
    ("00017-1", "modular scanner, state 1 (settings differ from the host)", (255, 102, 102)),
    ("00017-2", "modular scanner, state 2 (not found in the PLC)", (153, 0, 0)),
    ("00017-3", "modular scanner, state 3 (mode or address unknown)", (255, 0, 102)),
    ("00017-4", "modular scanner, state 4 (not in the host's configuration)", (102, 0, 0)),
    ("99999", "unknown device (default icon)", (0, 153, 102)),
]

# Connection layouts: "lines" writes an [IO_Info] entry one field per line with a comment after each field (the
# usual layout); "oneline" writes every entry on one line.


def poll(size_in, size_out, layout="lines"):
    return {
        "default": 0x0001, "layout": layout,
        "infos": [("Poll", 0x0001, 1, 1)],
        "inputs": [(size_in, 0x0001, "Poll Input", "20 04 24 64 30 03", "Input data and status")],
        "outputs": [(size_out, 0x0001, "Poll Output", "20 04 24 65 30 03", "Output data")],
    }


DEVICES = [
    {"vendor": HOME_VENDOR, "type": 12, "product": 66, "rev": (1, 1), "name": "ZR40DNET-3C",
     "desc": "ZR40DNET-3C DeviceNet Scanner Module", "icon": "00017", "date": "03-11-2024",
     "role": "modular scanner", "io": poll(8, 8)},
    {"vendor": HOME_VENDOR, "type": 12, "product": 66, "rev": (1, 2), "name": "ZR40DNET-3C",
     "desc": "ZR40DNET-3C DeviceNet Scanner Module", "icon": "00017", "date": "09-02-2024",
     "role": "a product folder of two revisions", "io": poll(8, 8)},
    {"vendor": HOME_VENDOR, "type": 12, "product": 64, "rev": (1, 1), "name": "KMQDNET-LX",
     "desc": "KMQDNET-LX DeviceNet Scanner Unit", "icon": "00006", "date": "05-20-2024",
     "role": "small-family scanner", "io": poll(8, 8)},
    {"vendor": SECOND_SCANNER_VENDOR, "type": 12, "product": 66, "rev": (1, 1), "name": "ZR40DNET-3C",
     "desc": "ZR40DNET-3C DeviceNet Scanner Module (partner label)", "icon": "00017", "date": "04-08-2024",
     "role": "second scanner vendor; same name from another vendor, its key sorts first", "io": poll(8, 8)},
    {"vendor": HOME_VENDOR, "type": 12, "product": 0x3010, "rev": (1, 1), "name": "ZRRTU-DNET-3C",
     "desc": "ZRRTU-DNET-3C DeviceNet Remote I/O Adapter", "icon": "00004", "date": "06-17-2024",
     "role": "remote-I/O adapter", "io": poll(2, 2)},
    {"vendor": HOME_VENDOR, "type": 12, "product": 0x3000, "rev": (1, 3), "name": "KMQRTU-DNET-LX",
     "desc": "KMQRTU-DNET-LX DeviceNet RTU Adapter", "icon": "00005", "date": "07-01-2024",
     "role": "RTU adapter", "io": poll(2, 2)},
    {"vendor": ALTERNATE_VENDOR, "type": 12, "product": 0x3000, "rev": (1, 1), "name": "KMQRTU-DNET-LX",
     "desc": "KMQRTU-DNET-LX DeviceNet RTU Adapter (OEM label)", "icon": "00005", "date": "07-01-2024",
     "role": "alternate vendor; one name from two vendors", "io": poll(2, 2)},
    {"vendor": VENDOR_A, "type": 7, "product": 1, "rev": (1, 1), "name": "EX-IO16 I/O Block",
     "desc": "16-point DC I/O block, 8 inputs and 8 outputs", "icon": "00001", "date": "02-14-2023",
     "role": "Poll sizes, one field per line",
     "io": {"default": 0x0001, "layout": "lines", "info_layout": "lines",
            "infos": [("Poll", 0x0001, 1, 1)],
            "inputs": [(2, 0x0001, "Input Points", "20 04 24 64 30 03", "Input points 0 to 15")],
            "outputs": [(2, 0x0001, "Output Points", "20 04 24 65 30 03", "Output points 0 to 15")]}},
    {"vendor": VENDOR_B, "type": 6, "product": 1, "rev": (1, 1), "name": "SSW-PE20 Photo Sensor",
     "desc": "Diffuse photoelectric sensor, 20 m range", "icon": "00002", "date": "10-30-2022",
     "role": "Strobe",
     "io": {"default": 0x0002, "layout": "lines",
            "infos": [("Strobe", 0x0002, 1, 0)],
            "inputs": [(1, 0x0002, "Sensor Status", "20 04 24 01 30 03", "Output state, margin and alarm bits")],
            "outputs": []}},
    {"vendor": VENDOR_A, "type": 7, "product": 2, "rev": (1, 1), "name": "EX-IN8 Input Block",
     "desc": "8-point DC input block", "icon": "00001", "date": "02-14-2023",
     "role": "Change of State",
     "io": {"default": 0x0004, "layout": "lines",
            "infos": [("COS", 0x0004, 1, 0)],
            "inputs": [(1, 0x0004, "Input Points", "20 04 24 64 30 03", "Input points 0 to 7")],
            "outputs": []}},
    {"vendor": VENDOR_B, "type": 7, "product": 2, "rev": (1, 1), "name": "SSW-CNT2 Counter",
     "desc": "Two-channel high-speed counter block", "icon": "00007", "date": "11-05-2022",
     "role": "Cyclic (mask 8)",
     "io": {"default": 0x0008, "layout": "lines",
            "infos": [("Cyclic", 0x0008, 1, 1)],
            "inputs": [(8, 0x0008, "Counter Values", "20 04 24 64 30 03", "Counts of channels 1 and 2")],
            "outputs": [(2, 0x0008, "Counter Control", "20 04 24 65 30 03", "Reset and enable bits")]}},
    {"vendor": VENDOR_A, "type": 7, "product": 3, "rev": (2, 1), "name": "EX-MC4 Multi Block",
     "desc": "Discrete block with Poll, Strobe, COS and Cyclic connections", "icon": "00007",
     "date": "08-21-2023", "role": "Poll, Strobe, COS and Cyclic entries, every entry on one line",
     "io": {"default": 0x0001, "layout": "oneline",
            "infos": [("Poll", 0x0001, 1, 1), ("Strobe", 0x0002, 2, 0), ("COS", 0x0004, 3, 2),
                      ("Cyclic", 0x0008, 3, 2)],
            "inputs": [(4, 0x0001, "Poll Input", "20 04 24 64 30 03", "Inputs and status"),
                       (1, 0x0002, "Strobe Input", "20 04 24 66 30 03", "Status byte"),
                       (2, 0x000C, "Change Input", "20 04 24 67 30 03", "Inputs, sent on change or cycle")],
            "outputs": [(4, 0x0001, "Poll Output", "20 04 24 65 30 03", "Outputs"),
                        (2, 0x000C, "Change Output", "20 04 24 68 30 03", "Outputs of the change connection")]}},
    {"vendor": VENDOR_C, "type": 2, "product": 1, "rev": (3, 2), "name": "DDS-VF40 AC Drive",
     "desc": "DDS-VF40 AC drive, 0.4 to 4 kW", "icon": "00003", "date": "01-09-2024",
     "role": "44 parameters, 15 enumerations, groups", "io": poll(4, 4), "params": "drive"},
    {"vendor": VENDOR_C, "type": 100, "product": 2, "rev": (1, 1), "name": "DDS-LM1 Legacy Module",
     "desc": "Legacy discrete module, replaced by later products", "icon": "00001", "date": "06-30-1999",
     "role": "device type listed only in [obsolete]", "io": poll(1, 1)},
]

# The drive's parameters. Each row: name, units, help, data type, min, max, default, scaling (mult, div, base,
# offset), links (mult, div, base, offset), precision, descriptor flags, enumeration texts or None.
UINT, INT, USINT, UDINT, BOOL = "UINT", "INT", "USINT", "UDINT", "BOOL"
MON = 0x0030      # read only, monitor
SCALE = 0x0004
ENUM = 0x0002
LINKS = 0x0008
NO_SCALE = (1, 1, 1, 0)
NO_LINKS = (0, 0, 0, 0)
TENTHS = (1, 10, 1, 0)
HUNDREDTHS = (1, 100, 1, 0)


def p(name, units, help_text, dtype, lo, hi, default, scaling=NO_SCALE, precision=0, flags=0, enum=None,
      links=NO_LINKS):
    if enum is not None:
        assert lo == 0 and hi == len(enum) - 1, name
        flags |= ENUM
    if scaling != NO_SCALE:
        flags |= SCALE
    if links != NO_LINKS:
        flags |= LINKS
    return (name, units, help_text, dtype, lo, hi, default, scaling, links, precision, flags, enum)


DRIVE_PARAMS = [
    p("Drive Status", "", "State of the drive, as shown on the keypad", USINT, 0, 4, 0, flags=MON,
      enum=["Stopped", "Running Forward", "Running Reverse", "Accelerating", "Decelerating"]),
    p("Output Frequency", "Hz", "Frequency at the motor terminals, in tenths of a hertz", UINT, 0, 4000, 0,
      TENTHS, 1, MON),
    p("Output Current", "A", "Motor current, in hundredths of an ampere", UINT, 0, 2000, 0, HUNDREDTHS, 2, MON),
    p("Output Voltage", "V", "Voltage at the motor terminals", UINT, 0, 600, 0, flags=MON),
    p("DC Bus Voltage", "V", "Voltage of the internal DC bus", UINT, 0, 1000, 0, flags=MON),
    p("Last Fault", "", "Code of the last fault, 0 when none", UINT, 0, 255, 0, flags=MON),
    p("Heatsink Temperature", "degC", "Temperature of the power stage heatsink", INT, -20, 150, 25, flags=MON),
    p("Output Power", "kW", "Output power, in tenths of a kilowatt", UINT, 0, 500, 0, TENTHS, 1, MON),
    p("Motor Speed", "rpm", "Estimated motor speed", UINT, 0, 24000, 0, flags=MON),
    p("Control Source", "", "Where start, stop and direction commands come from", USINT, 0, 2, 2,
      enum=["Keypad", "Terminals", "Network"]),
    p("Speed Reference", "", "Where the speed reference comes from", USINT, 0, 4, 3,
      enum=["Keypad", "Analog In 1", "Analog In 2", "Network", "Preset Speeds"]),
    p("Start Mode", "", "How the drive starts a turning motor", USINT, 0, 2, 0,
      enum=["Normal", "Flying Start", "DC Brake Then Start"]),
    p("Stop Mode", "", "How the drive stops, ramp, coast or brake", USINT, 0, 2, 0,
      enum=["Ramp", "Coast", "DC Brake"]),
    p("Direction Mode", "", "Directions the drive accepts", USINT, 0, 2, 2,
      enum=["Forward Only", "Reverse Only", "Both"]),
    p("Minimum Frequency", "Hz", "Lowest output frequency, in tenths of a hertz", UINT, 0, 4000, 0, TENTHS, 1),
    p("Maximum Frequency", "Hz", "Highest output frequency, in tenths of a hertz", UINT, 0, 4000, 500, TENTHS,
      1),
    p("Accel Time 1", "s", "Time to ramp from 0 Hz to maximum frequency, in tenths of a second", UINT, 1, 36000,
      100, TENTHS, 1),
    p("Decel Time 1", "s", "Time to ramp from maximum frequency to 0 Hz, in tenths of a second", UINT, 1, 36000,
      100, TENTHS, 1),
    p("Accel Time 2", "s", "Second acceleration time, chosen by a digital input", UINT, 1, 36000, 200, TENTHS, 1),
    p("Decel Time 2", "s", "Second deceleration time, chosen by a digital input", UINT, 1, 36000, 200, TENTHS, 1),
    p("S-Curve", "", "Rounding of the start and end of each ramp", USINT, 0, 3, 0,
      enum=["Off", "Low", "Medium", "High"]),
    p("Motor Rated Voltage", "V", "Nameplate voltage of the motor", UINT, 100, 600, 400),
    p("Motor Rated Current", "A", "Nameplate current of the motor, in tenths of an ampere", UINT, 1, 1000, 90,
      TENTHS, 1),
    p("Motor Rated Frequency", "Hz", "Nameplate frequency of the motor", UINT, 10, 400, 50),
    p("Motor Rated Speed", "rpm", "Nameplate speed of the motor", UINT, 300, 24000, 1450),
    p("Motor Poles", "", "Number of poles of the motor", USINT, 2, 12, 4),
    p("Overload Class", "", "Trip class of the electronic motor overload", USINT, 0, 2, 0,
      enum=["Class 10", "Class 20", "Class 30"]),
    p("Control Mode", "", "Motor control method", USINT, 0, 2, 0,
      enum=["V/Hz", "Sensorless Vector", "Fan and Pump"]),
    p("Torque Boost", "%", "Voltage boost at low speed, in tenths of a percent", UINT, 0, 300, 20, TENTHS, 1),
    p("Carrier Frequency", "", "Switching frequency of the power stage, higher is quieter but hotter", USINT, 0, 4,
      1, enum=["2 kHz", "4 kHz", "8 kHz", "12 kHz", "16 kHz"]),
    p("Preset Speed 1", "Hz", "First preset speed, in tenths of a hertz", UINT, 0, 4000, 50, TENTHS, 1),
    p("Preset Speed 2", "Hz", "Second preset speed, in tenths of a hertz", UINT, 0, 4000, 150, TENTHS, 1),
    p("Preset Speed 3", "Hz", "Third preset speed, in tenths of a hertz", UINT, 0, 4000, 250, TENTHS, 1),
    p("Jog Frequency", "Hz", "Frequency while jogging, in tenths of a hertz", UINT, 0, 4000, 100, TENTHS, 1),
    p("Comm Loss Action", "", "What the drive does when the network connection is lost", USINT, 0, 3, 0,
      enum=["Fault", "Stop", "Hold Last", "Run Preset 1"]),
    p("Comm Loss Time", "s", "Time before a lost connection is acted on, in tenths of a second", UINT, 1, 600,
      50, TENTHS, 1),
    p("Idle Action", "", "What the drive does when the scanner is idle", USINT, 0, 2, 1,
      enum=["Fault", "Stop", "Hold Last"]),
    p("Relay Function", "", "Condition that closes the output relay", USINT, 0, 4, 0,
      enum=["Ready", "Running", "Fault", "At Speed", "Above Level"]),
    p("Relay Level", "%", "Level for Above Level, in tenths of a percent of the maximum frequency", UINT, 0, 1000,
      800, TENTHS, 1),
    p("Fault Reset", "", "Writing Reset clears a fault that is no longer present", BOOL, 0, 1, 0,
      enum=["Ready", "Reset"]),
    p("Reset Defaults", "", "Writing Factory restores every parameter, except the network ones", USINT, 0, 1, 0,
      enum=["Ready", "Factory"]),
    p("Elapsed Run Time", "h", "Hours the drive has run, counted since delivery", UDINT, 0, 999999, 0,
      flags=MON),
    p("Torque Current", "%", "Torque producing current, in percent of rated current", INT, -200, 200, 0,
      flags=MON),
    p("Drive Rated Power", "kW", "Rated power of the drive, in tenths of a kilowatt", UINT, 4, 40, 40, TENTHS, 1,
      MON),
]

DRIVE_GROUPS = [
    ("Monitor", list(range(1, 10)) + [42, 43, 44]),
    ("Basic Programming", list(range(10, 22))),
    ("Motor Data", list(range(22, 31))),
    ("Presets", list(range(31, 35))),
    ("Network and Outputs", list(range(35, 42))),
]

# The default simulation of the communication-manager stand-in: per simulated network, the scanner's family and
# the nodes it should find, as (MAC ID, index in DEVICES). Browsing them finds installed EDS files and icons.
SIMULATION = [
    ("modular", [(0, 0), (1, 4), (2, 7), (3, 8), (4, 9), (5, 10), (6, 11), (7, 12), (8, 13)]),
    ("small family", [(0, 2), (1, 5), (2, 6)]),
]
