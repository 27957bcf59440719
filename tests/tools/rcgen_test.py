#!/usr/bin/env python3
"""tools/rcgen.py: menus, accelerators and tool bars come out in the system's binary layouts (with UTF-8 texts), the
same bytes the menu and accelerator tests of the system layer load; bad scripts fail with a clear message."""
import importlib.util
import os
import struct
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location('rcgen', os.path.join(HERE, '..', '..', 'tools', 'rcgen.py'))
rcgen = importlib.util.module_from_spec(spec)
spec.loader.exec_module(rcgen)

# The bytes tests/platform/win/MenuTest.cpp and AcceleratorTest.cpp load.
MENU = bytes([0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x26, 0x46, 0x69, 0x6c, 0x65, 0x00, 0x00, 0x00, 0x65, 0x00, 0x26,
              0x4f, 0x70, 0x65, 0x6e, 0x2e, 0x2e, 0x2e, 0x09, 0x43, 0x74, 0x72, 0x6c, 0x2b, 0x4f, 0x00, 0x00, 0x00,
              0x00, 0x00, 0x00, 0x89, 0x00, 0x67, 0x00, 0x45, 0x26, 0x78, 0x69, 0x74, 0x00, 0x80, 0x40, 0x68, 0x00,
              0x26, 0x48, 0x65, 0x6c, 0x70, 0x00])
MENUEX = bytes([0x01, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x4b,
                0x80, 0x00, 0x00, 0x81, 0x00, 0x26, 0x56, 0x69, 0x65, 0x77, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02,
                0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x69, 0x00, 0x00, 0x00, 0x00, 0x00, 0x26, 0x42, 0x61, 0x72, 0x00,
                0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00])
ACCELERATORS = bytes([0x00, 0x00, 0x03, 0x00, 0x22, 0xe1, 0x00, 0x00, 0x00, 0x00, 0x61, 0x00, 0x01, 0x00, 0x00, 0x00,
                      0x09, 0x00, 0x4e, 0x00, 0x00, 0xe1, 0x00, 0x00, 0x87, 0x00, 0x2e, 0x00, 0x20, 0xe1, 0x00, 0x00])

SCRIPT = r'''
#define ID_OPEN 101
#define ID_EXIT 103
1 MENU
BEGIN
    POPUP "&File"
    BEGIN
        MENUITEM "&Open...\tCtrl+O", ID_OPEN
        MENUITEM SEPARATOR
        MENUITEM "E&xit", ID_EXIT, GRAYED CHECKED
    END
    MENUITEM "&Help", 104, HELP
END
2 MENUEX
BEGIN
    POPUP "&View", 32843, MFT_STRING, MFS_ENABLED, 0
    BEGIN
        MENUITEM "&Bar", 105, MFT_STRING | MFT_RADIOCHECK, MFS_CHECKED
        MENUITEM SEPARATOR
    END
END
1 ACCELERATORS
BEGIN
    "^C", 57634
    "a", 1
    "n", 57600, VIRTKEY, CONTROL
    VK_DELETE, 57632, VIRTKEY, SHIFT, NOINVERT
END
IDR_MAINFRAME TOOLBAR 16, 15
BEGIN
    BUTTON 57600
    SEPARATOR
    BUTTON ID_OPEN
END
'''


def parse(text):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, 'test.rc')
        with open(path, 'w', encoding='utf-8') as f:
            f.write(text)
        script = rcgen.Script(path)
        script.parse()
        return {(t, n): data for t, n, data in script.items}


class Layouts(unittest.TestCase):
    def test_menus_accelerators_and_tool_bars(self):
        items = parse(SCRIPT)
        self.assertEqual(items[(4, 1)], MENU)
        self.assertEqual(items[(4, 2)], MENUEX)
        self.assertEqual(items[(9, 1)], ACCELERATORS)
        self.assertEqual(items[(241, 'IDR_MAINFRAME')], struct.pack('<7H', 1, 16, 15, 3, 57600, 0, 101))
        self.assertEqual(len(items[(4, 2)]) % 4, 0)

    def test_keys_of_accelerators(self):
        cases = [
            ('"^Z", 1', (0x80, 26, 1)),           # a control character
            ('"z", 1, VIRTKEY', (0x81, ord('Z'), 1)),  # a letter's virtual key is its capital
            ('"Z", 1, ALT', (0x90, ord('Z'), 1)),
            ('VK_F4, 2, VIRTKEY, ALT', (0x91, 0x73, 2)),
            ('0x2E, 3, VIRTKEY', (0x81, 0x2E, 3)),
        ]
        for line, expected in cases:
            with self.subTest(line=line):
                data = parse('1 ACCELERATORS\nBEGIN\n    %s\nEND\n' % line)[(9, 1)]
                self.assertEqual(struct.unpack('<HHHH', data)[:3], expected)


class VersionInformation(unittest.TestCase):
    SCRIPT = '''
1 VERSIONINFO
FILEVERSION 1,2,3,4
PRODUCTVERSION 1,2
FILETYPE 0x1
BEGIN
    BLOCK "StringFileInfo"
    BEGIN
        BLOCK "040904B0"
        BEGIN
            VALUE "ProductName", "Ab"
        END
    END
    BLOCK "VarFileInfo"
    BEGIN
        VALUE "Translation", 0x409, 1200
    END
END
'''

    def test_the_tree_with_its_values_on_dword_boundaries(self):
        data = parse(self.SCRIPT)[(16, 1)]
        length, value_length, kind = struct.unpack_from('<HHH', data, 0)
        self.assertEqual((length, value_length, kind), (len(data), 52, 0))
        self.assertEqual(data[6:22], b'VS_VERSION_INFO\0')
        fixed = struct.unpack_from('<13I', data, 24)  # 6 + 16 bytes of key, padded to 24
        self.assertEqual(fixed[:6], (0xFEEF04BD, 0x10000, 0x10002, 0x30004, 0x10002, 0))
        self.assertEqual(fixed[9], 1)
        # StringFileInfo, then its table, then the text: key and value each start on a DWORD boundary.
        offset = 24 + 52
        self.assertEqual(data[offset + 6:offset + 21], b'StringFileInfo\0')
        text = data.index(b'ProductName\0')
        self.assertEqual(text % 4, 2)  # the key follows the node's three WORDs
        self.assertEqual(struct.unpack_from('<HHH', data, text - 6)[1:], (3, 1))
        self.assertEqual(data[text + 14:text + 17], b'Ab\0')  # 12 bytes of key, padded to the boundary
        translation = data.index(b'Translation\0')
        self.assertEqual(struct.unpack_from('<HH', data, translation + 14), (0x409, 1200))

    def test_bad_statements_are_refused(self):
        for text in ('1 VERSIONINFO\nFILEVERSION 1,2,3,4,5\nBEGIN\nEND\n',
                     '1 VERSIONINFO\nFILEVERSION 70000\nBEGIN\nEND\n',
                     '1 VERSIONINFO\nCOLOUR 1\nBEGIN\nEND\n',
                     '1 VERSIONINFO\nBEGIN\n KEY "a", "b"\nEND\n',
                     '1 VERSIONINFO\nBEGIN\n BLOCK "a"\n BEGIN\nEND\n'):
            with self.subTest(text):
                with self.assertRaises(rcgen.ScriptError):
                    parse(text)


class IncludedScripts(unittest.TestCase):
    def test_statements_of_an_included_script_are_read_in_place(self):
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, 'part.rc'), 'w', encoding='utf-8') as f:
                f.write('#define IDS_PART 40066\nSTRINGTABLE\nBEGIN\n    IDS_PART "Rack"\nEND\n')
            main = os.path.join(folder, 'main.rc')
            with open(main, 'w', encoding='utf-8') as f:
                f.write('STRINGTABLE\nBEGIN\n 40000 "a"\nEND\n#include "part.rc"\n'
                        'STRINGTABLE\nBEGIN\n 40067 "b"\nEND\n')
            script = rcgen.Script(main)
            script.parse()
            self.assertEqual(script.strings, {40000: b'a', 40066: b'Rack', 40067: b'b'})
            self.assertIn(os.path.join(folder, 'part.rc'), script.dependencies)

    def test_errors_name_the_included_file_and_self_inclusion_stops(self):
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, 'bad.rc'), 'w', encoding='utf-8') as f:
                f.write('\nSTRINGTABLE\nBEGIN\n 1 2\nEND\n')
            with open(os.path.join(folder, 'self.rc'), 'w', encoding='utf-8') as f:
                f.write('#include "self.rc"\n')
            for name, message in (('bad.rc', 'bad.rc:4'), ('self.rc', 'included')):
                main = os.path.join(folder, 'main.rc')
                with open(main, 'w', encoding='utf-8') as f:
                    f.write('#include "%s"\n' % name)
                with self.subTest(name), self.assertRaisesRegex(rcgen.ScriptError, message):
                    rcgen.Script(main).parse()


class NamedIds(unittest.TestCase):
    NAMED = r'''
#include "resource.h"
#include "../framework/ids.h"
IDD_SAMPLE DIALOGEX 0, 0, 100, 40
CAPTION "Sample"
BEGIN
    LTEXT "Name:", IDC_STATIC, 4, 4, 30, 8
    EDITTEXT IDC_NAME, 36, 4, 60, 12
    DEFPUSHBUTTON "OK", IDOK, 4, 22, 40, 14
    PUSHBUTTON "Cancel", IDCANCEL, 50, 22, 40, 14
END
IDD_SAMPLE DLGINIT
BEGIN
    IDC_NAME, 0x403, 2, 0, "a\000"
END
IDR_SAMPLE MENU
BEGIN
    MENUITEM "&New", ID_FILE_NEW
END
STRINGTABLE
BEGIN
    IDS_TITLE "Title"
    AFX_IDS_APP_TITLE "App"
END
VS_VERSION_INFO VERSIONINFO
FILEVERSION 1,0,0,0
BEGIN
    BLOCK "VarFileInfo"
    BEGIN
        VALUE "Translation", 0x409, 1200
    END
END
'''
    NUMBERED = r'''
132 DIALOGEX 0, 0, 100, 40
CAPTION "Sample"
BEGIN
    LTEXT "Name:", -1, 4, 4, 30, 8
    EDITTEXT 1000, 36, 4, 60, 12
    DEFPUSHBUTTON "OK", 1, 4, 22, 40, 14
    PUSHBUTTON "Cancel", 2, 50, 22, 40, 14
END
132 DLGINIT
BEGIN
    1000, 0x403, 2, 0, "a\000"
END
446 MENU
BEGIN
    MENUITEM "&New", 57600
END
STRINGTABLE
BEGIN
    40900 "Title"
    57344 "App"
END
1 VERSIONINFO
FILEVERSION 1,0,0,0
BEGIN
    BLOCK "VarFileInfo"
    BEGIN
        VALUE "Translation", 0x409, 1200
    END
END
'''

    def compile(self, folder, text):
        path = os.path.join(folder, 'resources', 'main.rc')
        with open(path, 'w', encoding='utf-8') as f:
            f.write(text)
        script = rcgen.Script(path)
        script.parse()
        return script

    def test_names_from_headers_and_the_standard_ids_give_the_bytes_numbers_give(self):
        with tempfile.TemporaryDirectory() as folder:
            os.mkdir(os.path.join(folder, 'resources'))
            os.mkdir(os.path.join(folder, 'framework'))
            with open(os.path.join(folder, 'resources', 'resource.h'), 'w', encoding='utf-8') as f:
                f.write('#pragma once\n\n// Dialogs\n#define IDD_SAMPLE 132\n#define IDC_NAME 1000 // the name\n'
                        '#define IDR_SAMPLE 446\n#define IDS_TITLE 40900\n')
            with open(os.path.join(folder, 'framework', 'ids.h'), 'w', encoding='utf-8') as f:
                f.write('#ifndef AFX_IDS_APP_TITLE\n#define AFX_IDS_APP_TITLE 0xE000\n#endif\n'
                        '#define ID_FILE_NEW 0xE100\n')
            named = self.compile(folder, self.NAMED)
            numbered = self.compile(folder, self.NUMBERED)
            self.assertEqual(named.items, numbered.items)
            self.assertEqual(named.strings, numbered.strings)
            self.assertEqual(sorted(n for _, n, _ in named.items), [1, 132, 132, 446])
            self.assertIn(os.path.join(folder, 'resources', '../framework/ids.h'), named.dependencies)

    def test_a_header_name_may_carry_the_number_of_a_name_before_it(self):
        with tempfile.TemporaryDirectory() as folder:
            os.mkdir(os.path.join(folder, 'resources'))
            with open(os.path.join(folder, 'resources', 'resource.h'), 'w', encoding='utf-8') as f:
                f.write('#define IDI_FOLDER 130\n#define IDD_REPORT IDI_FOLDER // a dialog of the same number\n'
                        '#define IDD_LATER IDD_UNKNOWN\n')
            script = self.compile(folder, '#include "resource.h"\nIDD_REPORT DIALOGEX 0, 0, 100, 40\nCAPTION "Report"\nBEGIN\n'
                                          '    DEFPUSHBUTTON "OK", IDOK, 4, 22, 40, 14\nEND\n')
            self.assertEqual([n for _, n, _ in script.items], [130])
            self.assertNotIn('IDD_LATER', script.defines)


class BadScripts(unittest.TestCase):
    def test_refused_with_a_message(self):
        cases = [
            ('empty menu', '1 MENU\nBEGIN\nEND\n'),
            ('empty popup', '1 MENU\nBEGIN\n POPUP "a"\n BEGIN\n END\nEND\n'),
            ('unknown option', '1 MENU\nBEGIN\n MENUITEM "a", 1, BLINKING\nEND\n'),
            ('undefined id', '1 MENU\nBEGIN\n MENUITEM "a", ID_NOWHERE\nEND\n'),
            ('NUL in a text', '1 MENU\nBEGIN\n MENUITEM "a\\0b", 1\nEND\n'),
            ('block not closed', '1 MENU\nBEGIN\n MENUITEM "a", 1\n'),
            ('nested too deeply', '1 MENU\nBEGIN\n' + ' POPUP "a"\n BEGIN\n' * 40 + ' MENUITEM "x", 1\n'
             + ' END\n' * 40 + 'END\n'),
            ('CONTROL without VIRTKEY', '1 ACCELERATORS\nBEGIN\n "a", 1, CONTROL\nEND\n'),
            ('two characters', '1 ACCELERATORS\nBEGIN\n "ab", 1\nEND\n'),
            ('unknown key', '1 ACCELERATORS\nBEGIN\n VK_NOWHERE, 1, VIRTKEY\nEND\n'),
            ('empty table', '1 ACCELERATORS\nBEGIN\nEND\n'),
            ('bad tool-bar statement', '1 TOOLBAR 16, 15\nBEGIN\n KNOB 1\nEND\n'),
            ('zero button size', '1 TOOLBAR 0, 15\nBEGIN\n BUTTON 1\nEND\n'),
        ]
        for name, text in cases:
            with self.subTest(name):
                with self.assertRaises(rcgen.ScriptError):
                    parse(text)


if __name__ == '__main__':
    sys.exit(unittest.main(verbosity=1).result.wasSuccessful() is False)
