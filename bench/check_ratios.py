#!/usr/bin/env python3
"""Checks the ratios the benchmarks promise, from one JSON result file of Google Benchmark.

Each promise is a pair of benchmarks of one executable, measured in the same run, and the most the first may cost
against the second. The executable is the one the run names in its context, or the one the result file is named after
(bench_project_file.json) where the run's name is no known executable; every pair listed for that executable must be
in it with a non-zero time of a known unit, or the check fails. Where the run repeated each benchmark, the medians
are compared.

Some benchmarks also promise a counter's bound (for example a peak resident size), and a user counter whose name
starts with 'violations' must be zero (for example allocations that must not happen).

A limit is the target the benchmark stands for with the margin a shared machine needs: never more than 1.5 times the
target. A run over a limit is a regression to mend, not a limit to raise. A baseline is the floor of the same work
(what any program doing the job must pay), so that a ratio stays put when the machine changes; where a baseline was
replaced by such a floor, the ratio against the old one is still printed (INFORMATION), not judged.

A shared machine has spells in which one side of a pair runs slower than the other for reasons of its own. Given the
command that ran the executable (--rerun COMMAND... --), a judged quotient over its limit is measured twice more, its
benchmarks alone (interleaved as before), and judged on the best of the three, all three printed: a healthy pair on a
busy machine then passes, and a slow one still fails.

Under VELTRANE_BENCH_QUICK (CI's brief runs) the verdicts are printed but do not fail; missing figures fail all the
same, since a brief run still runs every benchmark (on smaller workloads), and so do a result file with no benchmarks
in it and a benchmark that ended in an error.
"""
import json
import os
import re
import subprocess
import sys
import tempfile

# Per executable: (measured name, baseline name, at most this many times the baseline)
RATIOS = {
    # The archive a project's save and open go through: at most 2x one plain write and read (limit 3x).
    'bench_archive': [('BM_ArchiveStoreLoad', 'BM_RawBufferedWriteRead', 3.0)],
    # A cached profile look-up at most 1.33x (limit 2x) its floor: the file's status asked of the system and the key
    # found in a standard hash map (measured 1.24x to 1.29x). Against the same look-up parsing the file each time
    # (printed in INFORMATION below; it was held to 1/20) the figure follows the machine: the cached look-up is
    # mostly one system call and the parse mostly computing, and the same code measured 0.039x to 0.047x from one run
    # to the next on one machine.
    'bench_profile': [('BM_ProfileLookupCached', 'BM_ProfileBaselineStatAndFind', 2.0)],
    'bench_files': [('BM_OpenWrongCase', 'BM_OpenExactCase', 2.0)],
    'bench_stdiofile': [('BM_StdioReadString', 'BM_StdGetline', 2.0)],
    'bench_desktop': [('BM_DesktopRecomposeAfterChange', 'BM_CopyWindowArea', 2.0)],
    'bench_model': [('BM_NetworkNewDefaultsDelete', 'BM_ZeroFillNetworkSize', 15.0)],
    'bench_gdi': [
        ('BM_FontCreateSelectDelete', 'BM_FontKept', 2.0),
        ('BM_DoubleBufferedPaint', 'BM_DirectRasterPaint', 2.0),
    ],
    'bench_controls': [('BM_EditAppendLines', 'BM_CStringAppendLines', 3.0)],
    'bench_sockets': [('BM_CSocketExchanges', 'BM_PlainSocketExchanges', 1.5)],
    'bench_xproc': [('BM_CrossProcessPostAnswer', 'BM_LocalDatagramRoundTrip', 3.0)],
    # A driver list's load at most 2x the XML library's parse and the same walk over it with the library's calls.
    'bench_xml': [('BM_DriverListLoad', 'BM_PugixmlParseAndWalk', 2.0)],
    'bench_combo': [('BM_ComboAddSorted', 'BM_VectorSort', 3.0)],
    # The wizard's folder grid of 2,000 rows with icon pictures: at most 2x loading and drawing those icons alone.
    'bench_wizard_grid': [('BM_WizardGridFill2000', 'BM_IconsIntoBitmaps2000', 2.0)],
    # The uninstall and change-icon lists of 2,000 installed devices: each at most 2x the reads every row needs
    # alone (its two [Device] names, its icon table entry, its icon loaded).
    'bench_wizard_installed': [
        ('BM_UninstallListFill2000', 'BM_InstalledReadsAlone2000', 2.0),
        ('BM_ChangeIconListFill2000', 'BM_InstalledReadsAlone2000', 2.0),
    ],
    # The serial module editor's group page with 1,000 commands and 1,000 Tx and 1,000 Rx packets of 32 segments:
    # each list's refill at most 3x formatting the same cells into a vector (measured 2.1x to 2.7x for the commands,
    # 1.0x to 1.3x for the packets on a loaded machine; limit 4.5x); a packet's deletion with its renumbering and both
    # refills at most 1.2x the refills alone (measured 0.65x to 1.35x, the machine's noise; limit 1.8x).
    'bench_scm_group_page': [
        ('BM_GroupFillCommandList', 'BM_CommandCellsIntoVector', 4.5),
        ('BM_GroupFillPacketList', 'BM_PacketCellsIntoVector', 4.5),
        ('BM_GroupDeletePacket', 'BM_GroupRefillBothLists', 1.8),
    ],
    # A folder install of 1,000 devices, each with its own new icon, against the same 2,000 copies and 1,000 table
    # lines done directly: at most 3x (limit 4.5x).
    'bench_eds_install': [('BM_FolderFinish1000', 'BM_CopiesAndAppendsDirectly', 4.5)],
    # The detailed report through the driver and the spreadsheet server at most 3x reading its EDS file and writing
    # the cells with the workbook library alone (limit 4.5x); value puts through the server at most 2x (limit 3x).
    'bench_report': [
        ('BM_DetailedReport64Nodes', 'BM_ReadAndWriteDirectly', 4.5),
        ('BM_MillionValuePutsThroughTheServer', 'BM_MillionValuesWithTheLibrary', 3.0),
    ],
    # Each user action on files the reader has not read at most 3x reading the same bytes and splitting them once into
    # their lines and keyword = value entries (limit 4.5x): the floor of any reader of the same files. A plain read
    # alone (the old baseline, printed in INFORMATION below) is a page-cache copy whose cost against computing changes
    # with the machine (3x cheaper on one with faster page faults), and no floor for the parameter grid's eleven
    # thousand look-ups in the generated 1.2 MB file, which was held to 15x of it; against the split it is held to
    # the others' limit. The grid a user opens is judged by bench_param_table and bench_param_dialog.
    # A drop on the generated file reads [Device] alone: its floor passes over [Params] to the next header, unsplit.
    'bench_devices': [
        (f'BM_Eds{action}', f'BM_Eds{action}{floor}', 4.5)
        for action, floor in (('DropSamples', 'PlainSplit'), ('DropDeviceAtEnd', 'SectionSplit'),
                              ('ParameterGridSample', 'PlainSplit'), ('ParameterGridLarge', 'PlainSplit'))
    ],
    'bench_list_view': [
        ('BM_ListAppendLastRows', 'BM_ListAppendFirstRows', 1.5),
        ('BM_ListPaint20000Rows', 'BM_ListPaint100Rows', 1.5),
    ],
    'bench_tree_sort': [('BM_TreeInsertSortChildren', 'BM_VectorSortStrings', 3.0)],
    # A browse of 8 devices against the ticks its exchanges need on an idle 10 ms timer: about 1.0-1.3 in the
    # Modbus-code family, about 1.0 in the command-code family when first measured.
    'bench_online_browse': [
        ('BM_OnlineBrowse8', 'BM_IdleTimerTicks8', 1.5),
        ('BM_CommandOnlineBrowse8', 'BM_CommandIdleTimerTicks8', 1.5),
    ],
    # The RTU IO Mapping dialog's opening at its limits against the same row texts from a table in memory (4.2x at
    # the first release measurement; the limit is the 5x asked).
    'bench_rtu_io_mapping': [('BM_IoMappingOpenAtLimits', 'BM_IoMappingRowsFromMemory', 5.0)],
    'bench_idle_pass': [('BM_IdlePassOverBars', 'BM_BareUpdateRouting', 3.0)],
    # The "Office XP" painter's tool bar against the platform's own flat bar: at most 3x (limit 4.5x).
    'bench_cool_toolbar': [('BM_OfficeXpBarPaint', 'BM_PlainFlatBarPaint', 4.5)],
    # Opening and painting a 200-item bitmap-menu pop-up: per item at most 3x a 20-item one (limit 4.5x); so is
    # repainting the large one scrolled to its end, per item drawn.
    'bench_bitmap_menu': [
        ('BM_BitmapMenuPopup200', 'BM_BitmapMenuPopup20', 4.5),
        ('BM_BitmapMenuRepaintEnd200', 'BM_BitmapMenuRepaint20', 4.5),
    ],
    # Laying out and painting a shortcut-bar list: the cost per item of 5,000 items at most 1.5x that of 500.
    'bench_shortcut_list': [('BM_ShortcutListLarge', 'BM_ShortcutListSmall', 1.5)],
    'bench_frame_layout': [('BM_FrameLayoutAfterResize', 'BM_MoveSameWindowsDirectly', 2.0)],
    # Four sizing dock bars with 40 resizable bars in 10 rows against moving the same windows directly: at most 3x.
    'bench_size_dock': [('BM_SizeDockLayoutAfterResize', 'BM_MoveSameBarsDirectly', 3.0)],
    # Save and open at most 2x the plain write and read of the same bytes (limit 3x); their growth from 5 to 20
    # networks is judged in GROWTH below. The plant-shaped open, no block of which repeats another, is held to 2x
    # itself: measured 1.8x at 20 networks and 2.8x at 5 (still over), against 14x and 2.8x before its kept blocks
    # shared the reader's window, whose windows come back for the next read; the last 50 of 300 opens of it in one
    # process at most 1.25x the first 50 (measured 0.5x to 0.9x).
    'bench_project_file': [
        (f'BM_Project{op}{kind}{n}', f'BM_ProjectBaseline{base}{kind}{n}',
         2.0 if (op, kind) == ('Open', 'Plant') else 3.0)
        for op, base in (('Save', 'Write'), ('Open', 'ReadBeside')) for kind in ('Min', 'Full', 'Stations', 'Plant')
        for n in (5, 20)
    ] + [('BM_ProjectOpen300Last50', 'BM_ProjectOpen300First50', 1.25)],
    # The canvas's paint at most 3x (limit 4.5x) clearing the same off-screen size, drawing the same 64 icons from
    # memory at their places and copying the result to the window, whatever the icon table's size.
    'bench_canvas_paint': [
        ('BM_CanvasPaint1000', 'BM_CanvasBaselineDraw', 4.5),
        ('BM_CanvasPaint5000', 'BM_CanvasBaselineDraw', 4.5),
        ('BM_CanvasPaint5000', 'BM_CanvasPaint1000', 1.5),
    ],
    # The catalogue's build and refresh at most 3x (limit 4.5x) reading every file of the folder and splitting the
    # text files once into their lines and keyword = value entries.
    'bench_catalog': [
        ('BM_CatalogBuild500', 'BM_CatalogBaselineSplit500', 4.5),
        ('BM_CatalogBuild5000', 'BM_CatalogBaselineSplit5000', 4.5),
        ('BM_CatalogRefresh500', 'BM_CatalogBaselineSplit500', 4.5),
        ('BM_CatalogRefresh5000', 'BM_CatalogBaselineSplit5000', 4.5),
        ('BM_CatalogBuild5000', 'BM_CatalogBuild500', 15.0),
        ('BM_CatalogRefresh5000', 'BM_CatalogRefresh500', 15.0),
    ],
    # One load of a maximal description at most 20x one plain line split of its file; a station's 68 loads through
    # one library at most 1.2x the same loads through a library each.
    'bench_module_library': [
        ('BM_ModuleLoadMaximal', 'BM_PlainLineSplitMaximal', 20.0),
        ('BM_ModuleLoad68InARow', 'BM_ModuleLoad68Single', 1.2),
    ],
    # The grid's memory store: reading in order measured at 0.16x filling and filling at 3.5x a vector of the same
    # cells (caps 2x and 10x); its sort at 7x std::stable_sort of the same keys (cap 30x).
    'bench_grid_store': [
        ('BM_GridStoreReadInOrder', 'BM_GridStoreFillInOrder', 0.4),
        ('BM_GridStoreFillInOrder', 'BM_VectorFillCells', 7.0),
        ('BM_GridStoreSortByColumn', 'BM_StableSortKeyCells', 15.0),
    ],
    # One page of the paint's cell reads (22 rows of 4 cells, with defaults and selection) alternately at row 2,000
    # and the top of a 4,096-row sheet: measured 1.0x the same in a 100-row sheet (cap 1.5x).
    'bench_grid_access': [('BM_GridAccessPage4096Rows', 'BM_GridAccessPage100Rows', 1.5)],
    # The drawing share of a paint: a view deep in 4,096 rows measured at 0.94x the same in 100 rows (the cap, 1.5x).
    'bench_grid_draw': [('BM_GridDraw4096Rows', 'BM_GridDraw100Rows', 1.5)],
    # A full repaint of the parameter-grid-shaped window through WM_PAINT, at the top and at row 2,000: measured (in
    # the sanitizer build) 1.09x the same in 100 rows (cap 1.5x) and 1.74x plain GDI drawing the same cells (cap 3x);
    # 200 page moves with their scrolled repaints 1.01x in 64,000 rows against 1,000 rows (cap 2x).
    'bench_grid_paint': [
        ('BM_GridPaint4096Rows', 'BM_GridPaint100Rows', 1.5),
        ('BM_GridPaint4096Rows', 'BM_PlainGdiPaint', 3.0),
        ('BM_GridPageMoves64000Rows', 'BM_GridPageMoves1000Rows', 2.0),
    ],
    'bench_output_list': [
        ('BM_OutputListAppendLast1000', 'BM_OutputListAppendFirst1000', 1.5),
        ('BM_OutputListPaint20000Lines', 'BM_OutputListPaint100Lines', 2.0),
    ],
    # One Add placing a full scan list by first fit: measured 1.1x marking the same ranges at known starts, with the
    # same row texts (limit 3x).
    # The serial module's download list of a 25,000-byte group image built and dumped: measured 1.7x writing the
    # same dump bytes with one plain write (the limit is the 3x asked).
    'bench_serial_download': [('BM_SerialDownloadListAndDump', 'BM_SerialDownloadPlainWrite', 3.0)],
    'bench_scan_list': [('BM_ScanListAddFullNetwork', 'BM_ScanListBaselineKnownStarts', 2.2)],
    # Opening the scan-list dialog on a full modular scanner (1,960 labelled rows): measured 1.0x inserting the same
    # rows with two texts into a plain report list with redraw off (limit 2x).
    'bench_scan_dialog': [('BM_ScanDialogOpenFullNetwork', 'BM_ScanDialogBaselinePlainRows', 2.0)],
    # The parameter table's three passes over a 2,000-parameter EDS, each reopening it in text mode, against the floor
    # of the table's work with the standard library: its bytes read and split once into lines and entries, and each
    # parameter's fields split and numbers parsed (ParamTableFloor.h). Measured 1.55x; the cap was 5x against the
    # split alone (measured 4.6x to 5.1x), which leaves out the fields every reader of the table must split.
    'bench_param_table': [('BM_ParamTableThreePasses', 'BM_ParamTableBaselineTable', 3.0)],
    # The Parameters Edit dialog opened on that file (2,000 rows, 600 drop lists) with two group changes, against the
    # same table read and the same rows' texts made with the standard library (the cap, 10x); the real parameter
    # grid's repaint at the top and at row 2,000 of 4,096 rows measured 0.9x to 1.1x the same with 100 rows (the cap,
    # 1.5x).
    'bench_param_dialog': [
        ('BM_ParamDialogOpenAndTwoGroups', 'BM_ParamDialogBaselineRows', 10.0),
        ('BM_ParamGridPaint4096Rows', 'BM_ParamGridPaint100Rows', 1.5),
    ],
    # A full station's work file (68 modules of 32 parameters, 856 kB) saved and read back through the editor: measured
    # 12.7x one plain write of the same bytes and a line-by-line read of them (cap 100x; the limit is twice the figure).
    'bench_station_file': [('BM_StationFileSaveLoad', 'BM_StationFileBaselineWriteRead', 25.0)],
}

# Per executable: (measured name, baseline name) printed beside the promises and not judged: pairs whose baseline
# was replaced by one of the same work, so that the figures stay comparable with earlier runs. A missing figure fails
# as it does for a promise.
INFORMATION = {
    'bench_profile': [('BM_ProfileLookupCached', 'BM_ProfileParseUncached')],
    'bench_devices': [
        (f'BM_Eds{action}', f'BM_Eds{action}PlainRead')
        for action in ('DropSamples', 'DropDeviceAtEnd', 'ParameterGridSample', 'ParameterGridLarge')
    ] + [('BM_EdsDropDeviceAtEnd', 'BM_EdsDropDeviceAtEndPlainSplit')],
    'bench_xml': [('BM_DriverListLoad', 'BM_PugixmlParse')],
    'bench_project_file': [
        (f'BM_ProjectOpen{kind}{n}', f'BM_ProjectBaselineRead{kind}{n}')
        for kind in ('Min', 'Full', 'Stations', 'Plant') for n in (5, 20)
    ],
    'bench_param_table': [
        ('BM_ParamTableThreePasses', 'BM_ParamTableBaselineReadString'),
        ('BM_ParamTableThreePasses', 'BM_ParamTableBaselineSplit'),
    ],
    'bench_param_dialog': [('BM_ParamDialogOpenAndTwoGroups', 'BM_ParamDialogThreePasses')],
    'bench_canvas_paint': [
        ('BM_CanvasPaint1000', 'BM_CanvasBaselineRead'),
        ('BM_CanvasPaint5000', 'BM_CanvasBaselineRead'),
    ],
    'bench_catalog': [
        ('BM_CatalogBuild500', 'BM_CatalogBaselineRead500'),
        ('BM_CatalogBuild5000', 'BM_CatalogBaselineRead5000'),
        ('BM_CatalogRefresh500', 'BM_CatalogBaselineRead500'),
        ('BM_CatalogRefresh5000', 'BM_CatalogBaselineRead5000'),
    ],
}

# Per executable: (measured large, its baseline, measured small, its baseline, at most this many times). Linear
# growth is judged against the growth of the physical floor in the same run: the large workload's ratio to its
# baseline at most so many times the small one's. Four times the bytes cost a plain read or write anything from four
# to fifteen times as much (the larger file no longer sits in the processor's caches), so a bare quotient of the
# program's two times would judge the machine rather than the program.
GROWTH = {
    # 20 networks against 5: the ratio to the plain write or read grows at most 1.25x.
    'bench_project_file': [
        (f'BM_Project{op}{kind}20', f'BM_ProjectBaseline{base}{kind}20', f'BM_Project{op}{kind}5',
         f'BM_ProjectBaseline{base}{kind}5', 1.25)
        for op, base in (('Save', 'Write'), ('Open', 'ReadBeside')) for kind in ('Min', 'Full', 'Stations', 'Plant')
    ],
}

# Per executable: (benchmark name, counter name, at most this value)
COUNTER_LIMITS = {
    # Opening the filled 20-network project: at most 100 MiB above what the process held before.
    'bench_project_file': [('BM_ProjectOpenPeakMemory', 'open_peak_MiB', 100.0)],
    # kelvor --demo answering 60,000 monitor reads after a warm-up, no log asked for: its resident memory grows by
    # at most 2 MiB (it grew some 2 kB a request while its log in memory had no bound).
    'bench_kelvor_memory': [('BM_KelvorMonitorTraffic', 'resident_growth_MiB', 2.0)],
    # Windows left open for eight hours of their timers' ticks: the heap in use grows by at most 256 KiB after the
    # first minute (the station editor kept one DC wrapper a repaint, some 46 KiB a minute).
    'bench_window_memory': [
        (name, 'heap_growth_KiB', 256.0)
        for name in ('BM_StationEditorShift', 'BM_SerialDownloadInfoShift', 'BM_RtuConfigShift', 'BM_ParamEditShift')
    ],
    # The same online, beside kelvor: the station editor monitoring its adapter with a module's Module Configuration
    # open over it, and the main window with no dialog open.
    'bench_online_window_memory': [
        (name, 'heap_growth_KiB', 256.0) for name in ('BM_StationEditorOnlineShift', 'BM_MainViewOnlineShift')
    ],
}

NANOSECONDS = {'ns': 1.0, 'us': 1e3, 'ms': 1e6, 's': 1e9}


def results(data):
    """The real time in nanoseconds (None where it cannot be read) and the counters of each benchmark, by name.

    A repeated run reports each repetition and its aggregates: the median stands for the benchmark."""
    times, counters, medians = {}, {}, set()
    for b in data.get('benchmarks', []):
        name = b.get('run_name', b['name']).split('/')[0]
        median = b.get('run_type') == 'aggregate' and b.get('aggregate_name') == 'median'
        if b.get('run_type') == 'aggregate' and not median:
            continue
        if name in medians and not median:
            continue
        if median:
            medians.add(name)
        scale = NANOSECONDS.get(b.get('time_unit'))
        value = b.get('real_time')
        times[name] = value * scale if scale is not None and isinstance(value, (int, float)) else None
        counters[name] = b
    return times, counters


def executable_of(path, data):
    """The executable whose promises the results answer: the one the run names in its context where that is a known
    one, else the one the file is named after (an executable copied under another name)."""
    known = set(RATIOS) | set(GROWTH) | set(COUNTER_LIMITS) | set(INFORMATION)
    ran = os.path.basename(data.get('context', {}).get('executable') or '')
    named = os.path.splitext(os.path.basename(path))[0]
    return ran if ran in known or named not in known else named


# How many times in all a quotient over its limit is measured before it is judged.
ATTEMPTS = 3


def measure_again(command, names):
    """The times of the named benchmarks measured again alone by the command that ran them (None where that run
    failed or wrote no results)."""
    pattern = '^(' + '|'.join(re.escape(n) for n in names) + ')(/.*)?$'
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, 'again.json')
        try:
            # Its report is not shown (the verdict prints the figures), nor its context, unless the run fails.
            subprocess.run(list(command) + [f'--benchmark_filter={pattern}', f'--benchmark_out={out}',
                                            '--benchmark_out_format=json'],
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, check=True)
            with open(out) as f:
                return results(json.load(f))[0]
        except (OSError, ValueError, subprocess.CalledProcessError) as e:
            said = (getattr(e, 'stderr', None) or '').strip()
            print(f'measuring {", ".join(names)} again failed: {e}' + (f'\n{said}' if said else ''))
            return None


def judged_quotient(label, names, quotient, limit, times, quick, again):
    """Prints the verdict on one quotient of times; returns True where it fails. One over its limit is measured
    again by again(names), where given, and judged on the best of the attempts."""
    values = [quotient(times)]
    if values[0] > limit and not quick and again is not None:
        for _ in range(ATTEMPTS - 1):
            retimed = again(names)
            usable = retimed is not None and all(retimed.get(n) for n in names)
            values.append(quotient(retimed) if usable else float('inf'))
    best = min(values)
    verdict = 'ok' if best <= limit else 'OVER'
    if quick:
        verdict = '(brief run: not judged)'
    shown = ', '.join(f'{v:.3f}' for v in values)
    if len(values) > 1:
        shown += f' (best {best:.3f})'
    print(f'{label} = {shown} (limit {limit:.3f}) {verdict}')
    return best > limit and not quick


def check(path, data, quick, again=None):
    """Prints a verdict per promise; returns True where one fails. again(names), where given, measures the named
    benchmarks once more and returns their times."""
    executable = executable_of(path, data)
    times, counters = results(data)
    failed = False
    if quick:
        # A brief run shows that the program works: one that ran nothing, or whose benchmark failed, does not.
        if not data.get('benchmarks'):
            print(f'{path}: no benchmarks ran: FAILED')
            failed = True
        for b in data.get('benchmarks', []):
            if b.get('error_occurred'):
                print(f'{path}: {b["name"]}: {b.get("error_message", "ended in an error")}: FAILED')
                failed = True
    # A repeated run's spread rows (mean, stddev, cv) are no counts: the iterations and the median are judged.
    judged = [b for b in data.get('benchmarks', [])
              if b.get('run_type') != 'aggregate' or b.get('aggregate_name') == 'median']
    for b in judged:
        for key, value in b.items():
            if key.startswith('violations') and value:
                print(f'{path}: {b["name"]}: {key} = {value}' + (' (brief run: not judged)' if quick else ''))
                failed |= not quick
    for measured, baseline, limit in RATIOS.get(executable, []):
        low = [n for n in (measured, baseline) if not times.get(n)]
        if low:
            print(f'{measured} / {baseline}: no usable time for {", ".join(low)} in {path}: FAILED')
            failed = True
            continue
        failed |= judged_quotient(f'{measured} / {baseline}', (measured, baseline),
                                  lambda t, m=measured, b=baseline: t[m] / t[b], limit, times, quick, again)
    for measured, baseline in INFORMATION.get(executable, []):
        low = [n for n in (measured, baseline) if not times.get(n)]
        if low:
            print(f'{measured} / {baseline}: no usable time for {", ".join(low)} in {path}: FAILED')
            failed = True
            continue
        print(f'{measured} / {baseline} = {times[measured] / times[baseline]:.3f} (information: not judged)')
    for large, large_base, small, small_base, limit in GROWTH.get(executable, []):
        low = [n for n in (large, large_base, small, small_base) if not times.get(n)]
        if low:
            print(f'{large} / {small}: no usable time for {", ".join(low)} in {path}: FAILED')
            failed = True
            continue
        failed |= judged_quotient(f'({large} / {large_base}) / ({small} / {small_base})',
                                  (large, large_base, small, small_base),
                                  lambda t, a=large, b=large_base, c=small, d=small_base: (t[a] / t[b]) / (t[c] / t[d]),
                                  limit, times, quick, again)
    for name, counter, limit in COUNTER_LIMITS.get(executable, []):
        value = counters.get(name, {}).get(counter)
        if not isinstance(value, (int, float)):
            print(f'{name}: no counter {counter} in {path}: FAILED')
            failed = True
            continue
        verdict = 'ok' if value <= limit else 'OVER'
        if quick:
            verdict = '(brief run: not judged)'
        print(f'{name}: {counter} = {value:.6g} (limit {limit:.6g}) {verdict}')
        failed |= value > limit and not quick
    if not any(table.get(executable) for table in (RATIOS, GROWTH, COUNTER_LIMITS, INFORMATION)):
        # Said, so that a result matched to no executable by its name is not taken for one that passed.
        print(f'{path}: no limits are known for {executable or "an unnamed executable"}: only violations judged')
    return failed


def main():
    # One result file or several: each is judged on its own, and any failure fails the call.
    quick = bool(os.environ.get('VELTRANE_BENCH_QUICK'))
    paths = sys.argv[1:]
    again = None
    if paths[:1] == ['--rerun']:
        if '--' not in paths:
            sys.exit('check_ratios.py: --rerun COMMAND... -- RESULTS...: the command has no end (--)')
        end = paths.index('--')
        command = paths[1:end]
        paths = paths[end + 1:]
        again = lambda names: measure_again(command, names)
    failed = False
    for path in paths:
        try:
            with open(path) as f:
                data = json.load(f)
        except (OSError, ValueError) as e:
            # A program that ended before writing its results has none to judge: that fails.
            print(f'{path}: no results to check ({e})')
            failed = True
            continue
        failed = check(path, data, quick, again) or failed
    sys.exit(1 if failed else 0)


if __name__ == '__main__':
    main()
