#!/usr/bin/env python3
"""resources/resource.h is the one place a resource id is numbered: each name and number once, none of the
framework's; the scripts name every resource they define; the program's code writes none of the numbers again."""
import importlib.util
import os
import re
import sys
import unittest

ROOT = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', '..'))
spec = importlib.util.spec_from_file_location('rcgen', os.path.join(ROOT, 'tools', 'rcgen.py'))
rcgen = importlib.util.module_from_spec(spec)
spec.loader.exec_module(rcgen)

DEFINE = re.compile(r'^\s*#\s*define\s+(\w+)\s+(0x[0-9A-Fa-f]+|\d+)\b', re.M)
CODE_FOLDERS = ('app', 'model', 'devices', 'scanner', 'controls', 'uikit', 'online', 'edswizard', 'rtu')


def defines(path):
    with open(os.path.join(ROOT, path), encoding='utf-8') as f:
        return [(name, int(number, 0)) for name, number in DEFINE.findall(f.read())]


def framework_strings():
    # The framework's own texts are numbered in its script alone; a program string on one of them replaces it.
    with open(os.path.join(ROOT, 'platform', 'afx', 'res', 'afx.rc'), encoding='utf-8') as f:
        return [('', int(number)) for number in re.findall(r'^\s+(\d+)\s+"', f.read(), re.M)]


class ResourceIds(unittest.TestCase):
    def test_each_name_and_number_once_and_none_of_the_frameworks(self):
        own = defines('resources/resource.h')
        framework = defines('platform/afx/AfxIds.h') + framework_strings()
        names = [name for name, _ in own]
        numbers = [number for _, number in own]
        self.assertEqual(sorted({n for n in names if names.count(n) > 1}), [])
        self.assertEqual(sorted({n for n in numbers if numbers.count(n) > 1}), [])
        self.assertEqual(sorted(set(names) & {name for name, _ in framework}), [])
        self.assertEqual(sorted(set(numbers) & {number for _, number in framework}), [])

    def test_every_resource_of_the_program_has_a_number(self):
        # A misspelt name would make a resource named by text, which no load by number finds.
        script = rcgen.Script(os.path.join(ROOT, 'resources', 'veltrane.rc'))
        script.parse()
        named = [(kind, name) for kind, name, _ in script.items if not isinstance(name, int)]
        # The one resource the program loads by its name: the folder picker's child template.
        self.assertEqual(named, [(5, 'IDD_FOLDERPICKDIALOG')])

    def test_the_code_writes_no_resource_number(self):
        # The distinctive numbers only: small ones (128, 1000 ...) are common values too.
        numbers = {number for _, number in defines('resources/resource.h') if number >= 20000}
        found = []
        for folder in CODE_FOLDERS:
            for base, _, files in os.walk(os.path.join(ROOT, folder)):
                for file in files:
                    if not file.endswith(('.cpp', '.h')):
                        continue
                    path = os.path.join(base, file)
                    with open(path, encoding='utf-8', errors='replace') as f:
                        for line_number, line in enumerate(f, 1):
                            for literal in re.findall(r'(?<![\w.])(\d{5})(?![\w.])', line):
                                if int(literal) in numbers:
                                    found.append(f'{os.path.relpath(path, ROOT)}:{line_number}: {literal}')
        self.assertEqual(found, [])


if __name__ == '__main__':
    sys.exit(unittest.main(verbosity=1).result.wasSuccessful() is False)
