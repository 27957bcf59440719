#!/usr/bin/env python3
"""Prints what a workbook holds, read by a reader that shares nothing with the program's writer: one line per
sheet, per cell with a value ("<sheet>!<cell>=<type>:<text>"), per merged area and per column width."""
import sys

import openpyxl

book = openpyxl.load_workbook(sys.argv[1])
for sheet in book.worksheets:
    print(f'sheet {sheet.title}')
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is not None and cell.value != '':
                kind = 'text' if isinstance(cell.value, str) else 'number'
                print(f'{sheet.title}!{cell.coordinate}={kind}:{cell.value}')
    for merged in sorted(str(r) for r in sheet.merged_cells.ranges):
        print(f'merge {merged}')
    for letter, dimension in sorted(sheet.column_dimensions.items()):
        if dimension.width:
            print(f'width {letter} {int(dimension.width)}')  # in characters, without the cell padding
