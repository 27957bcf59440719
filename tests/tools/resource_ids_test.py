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
# Every folder of the program's code: the top-level folders that build a part of it, but the platform, the manager
# stand-in, the resources and what is not the product.
NOT_CODE = {'platform', 'manager', 'resources', 'tests', 'bench', 'tools', 'data', 'cmake', 'scripts', 'build'}
CODE_FOLDERS = sorted(name for name in os.listdir(ROOT) if name not in NOT_CODE and not name.startswith('.')
                      and os.path.isfile(os.path.join(ROOT, name, 'CMakeLists.txt')))
# A string loaded by a bare number: the number names no text of the table, so the text is never translated.
LOAD_BY_NUMBER = re.compile(r'(?:\.LoadString|\bAfxLoadText|\bMAKEINTRESOURCE)\s*\(\s*(\d+)\s*[,)]')


def code_lines():
    for folder in CODE_FOLDERS:
        for base, _, files in os.walk(os.path.join(ROOT, folder)):
            for file in sorted(files):
                if not file.endswith(('.cpp', '.h')):
                    continue
                path = os.path.join(base, file)
                with open(path, encoding='utf-8', errors='replace') as f:
                    for line_number, line in enumerate(f, 1):
                        yield f'{os.path.relpath(path, ROOT)}:{line_number}', line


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
        found = [f'{where}: {literal}' for where, line in code_lines()
                 for literal in re.findall(r'(?<![\w.])(\d{5})(?![\w.])', line.split('//')[0])
                 if int(literal) in numbers]
        self.assertEqual(found, [])

    def test_every_string_the_code_loads_is_named_and_has_a_text(self):
        script = rcgen.Script(os.path.join(ROOT, 'resources', 'veltrane.rc'))
        script.parse()
        untranslatable = [f'{where}: {number}' for where, line in code_lines()
                          for number in LOAD_BY_NUMBER.findall(line.split('//')[0])]
        self.assertEqual(untranslatable, [])
        without_text = [name for name, number in defines('resources/resource.h')
                        if name.startswith(('IDS_', 'IDP_')) and number not in script.strings]
        self.assertEqual(without_text, [])


if __name__ == '__main__':
    sys.exit(unittest.main(verbosity=1).result.wasSuccessful() is False)
