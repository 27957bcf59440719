#!/usr/bin/env python3
"""Checks the ratios the benchmarks promise, from one JSON result file of Google Benchmark.

Each promise is a pair of benchmarks measured in the same run and the most the first may cost against the second.
A user counter whose name starts with 'violations' must be zero (for example allocations that must not happen).
Under VELTRANE_BENCH_QUICK (CI's brief runs) the verdicts are printed but do not fail.
"""
import json
import os
import sys

# (measured name, baseline name, at most this many times the baseline)
RATIOS = [
    ('BM_ArchiveStoreLoad', 'BM_RawBufferedWriteRead', 2.0),
    ('BM_ProfileLookupCached', 'BM_ProfileParseUncached', 1.0 / 20.0),
    ('BM_OpenWrongCase', 'BM_OpenExactCase', 2.0),
    ('BM_StdioReadString', 'BM_StdGetline', 2.0),
    ('BM_DesktopRecomposeAfterChange', 'BM_CopyWindowArea', 2.0),
    ('BM_NetworkNewDefaultsDelete', 'BM_ZeroFillNetworkSize', 15.0),
    ('BM_FontCreateSelectDelete', 'BM_FontKept', 2.0),
    ('BM_DoubleBufferedPaint', 'BM_DirectRasterPaint', 2.0),
    ('BM_EditAppendLines', 'BM_CStringAppendLines', 3.0),
    ('BM_CSocketExchanges', 'BM_PlainSocketExchanges', 1.5),
    ('BM_CrossProcessPostAnswer', 'BM_LocalDatagramRoundTrip', 3.0),
    ('BM_DriverListLoad', 'BM_PugixmlParse', 2.0),
    ('BM_ComboAddSorted', 'BM_VectorSort', 3.0),
    ('BM_EdsDeviceValueAtEnd', 'BM_EdsDevicePlainRead', 8.0),
    ('BM_EdsParameterGridLoop', 'BM_EdsParamsPlainRead', 1000.0),
    # list view
    ('BM_ListAppendLastRows', 'BM_ListAppendFirstRows', 1.5),
    ('BM_ListPaint20000Rows', 'BM_ListPaint100Rows', 1.5),
    # tree view
    ('BM_TreeInsertSortChildren', 'BM_VectorSortStrings', 3.0),
    # frame
    ('BM_IdlePassOverBars', 'BM_BareUpdateRouting', 3.0),
    # bars and docking
    ('BM_FrameLayoutAfterResize', 'BM_MoveSameWindowsDirectly', 2.0),
    # project file
    ('BM_ProjectSave', 'BM_ProjectBaselineWrite', 10.0),
    ('BM_ProjectOpen', 'BM_ProjectBaselineRead', 25.0),
    # network canvas
    ('BM_CanvasPaint', 'BM_CanvasPaintFileReads', 2.0),
    # device catalogue: bounded against reading its files, about linear from 1,000 to 5,000 files
    ('BM_CatalogBuild1000', 'BM_CatalogBaselineRead1000', 60.0),
    ('BM_CatalogRefresh1000', 'BM_CatalogBaselineRead1000', 60.0),
    ('BM_CatalogBuild5000', 'BM_CatalogBuild1000', 10.0),
    ('BM_CatalogRefresh5000', 'BM_CatalogRefresh1000', 10.0),
    # message output window
    ('BM_OutputListAppendLast1000', 'BM_OutputListAppendFirst1000', 1.5),
    ('BM_OutputListPaint20000Lines', 'BM_OutputListPaint100Lines', 2.0),
]

path = sys.argv[1]
quick = bool(os.environ.get('VELTRANE_BENCH_QUICK'))
with open(path) as f:
    data = json.load(f)
times = {}
failed = False
for b in data.get('benchmarks', []):
    name = b['name'].split('/')[0]
    times[name] = b.get('real_time', 0.0)
    for key, value in b.items():
        if key.startswith('violations') and value:
            print(f'{path}: {b["name"]}: {key} = {value}')
            failed = True
for measured, baseline, limit in RATIOS:
    if measured in times and baseline in times and times[baseline] > 0:
        ratio = times[measured] / times[baseline]
        verdict = 'ok' if ratio <= limit else 'OVER'
        if quick:
            verdict = '(brief run: not judged)'
        print(f'{measured} / {baseline} = {ratio:.3f} (limit {limit:.3f}) {verdict}')
        failed |= ratio > limit
sys.exit(1 if failed and not quick else 0)
