#!/usr/bin/env python3
"""Turns a resource script of ours into C++ tables for the system layer's resource modules (win/resourcedata.h),
or (--bundle) into a resource library file that LoadLibrary reads (win/resourcebundle.h), such as a translation
placed beside the program.

Script format (statements in any order; '//' and '/* */' comments):

    #include "resource.h"          // takes the '#define NAME number' lines of a C header (path relative to the script)
    #include "part.rc"             // a script of its own (name ending in .rc): its statements are read here; file
                                   // names inside it are relative to the folder of the script that is compiled
    #define IDS_READY 40001
    LANGUAGE 0x0804                // the module's language; at most once; 'LANGUAGE primary, sub' also works
    STRINGTABLE
    BEGIN
        40000 "Can not open the file."
        IDS_READY "Ready " "to go"   // adjacent texts are joined
    END
    100 RCDATA                     // raw bytes: texts (no terminator added), numbers as WORDs, or DWORDs with L
    BEGIN
        "abc", 1, 0x12345678L
    END
    IDR_DATA RCDATA "data.bin"     // a file's bytes (also for a named or numbered type of our own)
    7 MYTYPE "other.bin"

Ids and names are numbers (decimal or 0x hex) or names; a name not defined with #define is a resource name,
upper-cased as resource compilers keep it. IDOK ... IDHELP, IDC_STATIC and VS_VERSION_INFO are known without a
header. Texts are UTF-8 with C escapes (\\n, \\t, \\", \\\\, \\xNN, \\ooo) and ""
for a quote. Images come from files:

    IDI_MAIN ICON "main.ico"        // every frame becomes an RT_ICON; the name an RT_GROUP_ICON directory
    IDC_HAND CURSOR "hand.cur"      // RT_CURSOR frames (hot spot first) and an RT_GROUP_CURSOR directory
    IDB_TOOLS BITMAP "tools.bmp"    // the DIB of a BMP file (without its file header)

Dialog templates (DIALOG and DIALOGEX give the same extended template) and their initial list contents:

    IDD_ABOUT DIALOGEX 0, 0, 235, 55
    STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
    EXSTYLE WS_EX_CONTROLPARENT
    CAPTION "About"
    FONT 8, "MS Shell Dlg"          // point size, face [, weight, italic, charset]; sets DS_SETFONT
    BEGIN
        ICON IDR_MAINFRAME, IDC_STATIC, 11, 17, 20, 20
        LTEXT "Version 1.0", IDC_STATIC, 40, 10, 119, 8, SS_NOPREFIX
        EDITTEXT IDC_NAME, 40, 22, 100, 12, ES_AUTOHSCROLL | NOT WS_BORDER
        CONTROL "Run", IDC_RUN, "Button", BS_AUTOCHECKBOX | WS_TABSTOP, 40, 36, 60, 10
        DEFPUSHBUTTON "OK", IDOK, 178, 7, 50, 14, WS_GROUP
    END
    IDD_ABOUT DLGINIT                // rows: control id, message (0x403 CB_ADDSTRING, 0x180 LB_ADDSTRING),
    BEGIN                            // the text's length with its NUL as two WORDs, the text
        IDC_NAME, 0x403, 4, 0, "One\000"
    END

Styles are expressions of numbers, #defined names and the window, dialog and control style names, joined by '|';
'NOT name' removes a bit the statement sets by default.

Menus (MENU, and MENUEX with types, states, ids and help ids of its own), accelerators and tool bars:

    IDR_MAIN MENU
    BEGIN
        POPUP "&File"
        BEGIN
            MENUITEM "&Open...\tCtrl+O", ID_FILE_OPEN
            MENUITEM SEPARATOR
            MENUITEM "E&xit", ID_APP_EXIT, GRAYED      // CHECKED GRAYED INACTIVE MENUBARBREAK MENUBREAK HELP
        END
    END
    IDR_EX MENUEX
    BEGIN
        POPUP "&View", ID_VIEW_POPUP, MFT_STRING, MFS_ENABLED, 0    // text [, id [, type [, state [, help id]]]]
        BEGIN
            MENUITEM "&Bar", ID_VIEW_BAR, MFT_STRING, MFS_CHECKED
        END
    END
    IDR_MAIN ACCELERATORS
    BEGIN
        "^C", ID_EDIT_COPY                        // a control character; "a" is the character itself
        "N", ID_FILE_NEW, VIRTKEY, CONTROL        // VIRTKEY with CONTROL, SHIFT, ALT, NOINVERT
        VK_DELETE, ID_EDIT_CLEAR, VIRTKEY
    END
    IDR_MAIN TOOLBAR 16, 15                       // button size; RT_TOOLBAR: version 1, size, count, ids
    BEGIN
        BUTTON ID_FILE_NEW
        SEPARATOR
    END

Menu texts are UTF-8 and NUL-terminated where the system's templates hold UTF-16; MENUEX items start on DWORD
boundaries as they do there.

Version information (VS_VERSIONINFO, with its keys and texts in UTF-8):

    1 VERSIONINFO
    FILEVERSION 1,0,0,0
    PRODUCTVERSION 1,0,0,0
    FILEOS 0x4
    FILETYPE 0x1
    BEGIN
        BLOCK "StringFileInfo"
        BEGIN
            BLOCK "040904B0"
            BEGIN
                VALUE "ProductName", "Example"
            END
        END
        BLOCK "VarFileInfo"
        BEGIN
            VALUE "Translation", 0x409, 1200
        END
    END
"""
import argparse
import os
import re
import struct
import sys

TYPE_IDS = {'CURSOR': 1, 'BITMAP': 2, 'ICON': 3, 'MENU': 4, 'DIALOG': 5, 'FONT': 8, 'ACCELERATORS': 9,
            'RCDATA': 10, 'MESSAGETABLE': 11, 'VERSIONINFO': 16, 'HTML': 23, 'MANIFEST': 24,
            'DIALOGEX': 5, 'MENUEX': 4, 'TOOLBAR': 241, 'DLGINIT': 240}
RAW_TYPES = {'RCDATA', 'DLGINIT'}
DIALOG_TYPES = {'DIALOG', 'DIALOGEX'}

STYLE_NAMES = {
    'WS_OVERLAPPED': 0, 'WS_POPUP': 0x80000000, 'WS_CHILD': 0x40000000, 'WS_MINIMIZE': 0x20000000,
    'WS_VISIBLE': 0x10000000, 'WS_DISABLED': 0x08000000, 'WS_CLIPSIBLINGS': 0x04000000,
    'WS_CLIPCHILDREN': 0x02000000, 'WS_MAXIMIZE': 0x01000000, 'WS_CAPTION': 0x00C00000, 'WS_BORDER': 0x00800000,
    'WS_DLGFRAME': 0x00400000, 'WS_VSCROLL': 0x00200000, 'WS_HSCROLL': 0x00100000, 'WS_SYSMENU': 0x00080000,
    'WS_THICKFRAME': 0x00040000, 'WS_SIZEBOX': 0x00040000, 'WS_GROUP': 0x00020000, 'WS_TABSTOP': 0x00010000,
    'WS_MINIMIZEBOX': 0x00020000, 'WS_MAXIMIZEBOX': 0x00010000, 'WS_OVERLAPPEDWINDOW': 0x00CF0000,
    'WS_POPUPWINDOW': 0x80880000,
    'WS_EX_DLGMODALFRAME': 0x1, 'WS_EX_NOPARENTNOTIFY': 0x4, 'WS_EX_TOPMOST': 0x8, 'WS_EX_ACCEPTFILES': 0x10,
    'WS_EX_TRANSPARENT': 0x20, 'WS_EX_TOOLWINDOW': 0x80, 'WS_EX_WINDOWEDGE': 0x100, 'WS_EX_CLIENTEDGE': 0x200,
    'WS_EX_CONTEXTHELP': 0x400, 'WS_EX_RIGHT': 0x1000, 'WS_EX_LEFT': 0, 'WS_EX_CONTROLPARENT': 0x10000,
    'WS_EX_STATICEDGE': 0x20000, 'WS_EX_APPWINDOW': 0x40000,
    'DS_ABSALIGN': 0x1, 'DS_SYSMODAL': 0x2, 'DS_3DLOOK': 0x4, 'DS_FIXEDSYS': 0x8, 'DS_NOFAILCREATE': 0x10,
    'DS_LOCALEDIT': 0x20, 'DS_SETFONT': 0x40, 'DS_MODALFRAME': 0x80, 'DS_NOIDLEMSG': 0x100,
    'DS_SETFOREGROUND': 0x200, 'DS_CONTROL': 0x400, 'DS_CENTER': 0x800, 'DS_CENTERMOUSE': 0x1000,
    'DS_CONTEXTHELP': 0x2000, 'DS_SHELLFONT': 0x48,
    'BS_PUSHBUTTON': 0, 'BS_DEFPUSHBUTTON': 1, 'BS_CHECKBOX': 2, 'BS_AUTOCHECKBOX': 3, 'BS_RADIOBUTTON': 4,
    'BS_3STATE': 5, 'BS_AUTO3STATE': 6, 'BS_GROUPBOX': 7, 'BS_USERBUTTON': 8, 'BS_AUTORADIOBUTTON': 9,
    'BS_OWNERDRAW': 0xB, 'BS_LEFTTEXT': 0x20, 'BS_RIGHTBUTTON': 0x20, 'BS_TEXT': 0, 'BS_ICON': 0x40,
    'BS_BITMAP': 0x80, 'BS_LEFT': 0x100, 'BS_RIGHT': 0x200, 'BS_CENTER': 0x300, 'BS_TOP': 0x400,
    'BS_BOTTOM': 0x800, 'BS_VCENTER': 0xC00, 'BS_PUSHLIKE': 0x1000, 'BS_MULTILINE': 0x2000, 'BS_NOTIFY': 0x4000,
    'BS_FLAT': 0x8000,
    'ES_LEFT': 0, 'ES_CENTER': 1, 'ES_RIGHT': 2, 'ES_MULTILINE': 4, 'ES_UPPERCASE': 8, 'ES_LOWERCASE': 0x10,
    'ES_PASSWORD': 0x20, 'ES_AUTOVSCROLL': 0x40, 'ES_AUTOHSCROLL': 0x80, 'ES_NOHIDESEL': 0x100,
    'ES_OEMCONVERT': 0x400, 'ES_READONLY': 0x800, 'ES_WANTRETURN': 0x1000, 'ES_NUMBER': 0x2000,
    'SS_LEFT': 0, 'SS_CENTER': 1, 'SS_RIGHT': 2, 'SS_ICON': 3, 'SS_BLACKRECT': 4, 'SS_GRAYRECT': 5,
    'SS_WHITERECT': 6, 'SS_BLACKFRAME': 7, 'SS_GRAYFRAME': 8, 'SS_WHITEFRAME': 9, 'SS_USERITEM': 0xA,
    'SS_SIMPLE': 0xB, 'SS_LEFTNOWORDWRAP': 0xC, 'SS_OWNERDRAW': 0xD, 'SS_BITMAP': 0xE, 'SS_ENHMETAFILE': 0xF,
    'SS_ETCHEDHORZ': 0x10, 'SS_ETCHEDVERT': 0x11, 'SS_ETCHEDFRAME': 0x12, 'SS_NOPREFIX': 0x80,
    'SS_NOTIFY': 0x100, 'SS_CENTERIMAGE': 0x200, 'SS_RIGHTJUST': 0x400, 'SS_REALSIZEIMAGE': 0x800,
    'SS_SUNKEN': 0x1000, 'SS_ENDELLIPSIS': 0x4000, 'SS_PATHELLIPSIS': 0x8000, 'SS_WORDELLIPSIS': 0xC000,
    'LBS_NOTIFY': 0x1, 'LBS_SORT': 0x2, 'LBS_NOREDRAW': 0x4, 'LBS_MULTIPLESEL': 0x8, 'LBS_OWNERDRAWFIXED': 0x10,
    'LBS_OWNERDRAWVARIABLE': 0x20, 'LBS_HASSTRINGS': 0x40, 'LBS_USETABSTOPS': 0x80,
    'LBS_NOINTEGRALHEIGHT': 0x100, 'LBS_MULTICOLUMN': 0x200, 'LBS_WANTKEYBOARDINPUT': 0x400,
    'LBS_EXTENDEDSEL': 0x800, 'LBS_DISABLENOSCROLL': 0x1000, 'LBS_NODATA': 0x2000, 'LBS_NOSEL': 0x4000,
    'LBS_STANDARD': 0x00A00003,
    'CBS_SIMPLE': 0x1, 'CBS_DROPDOWN': 0x2, 'CBS_DROPDOWNLIST': 0x3, 'CBS_OWNERDRAWFIXED': 0x10,
    'CBS_OWNERDRAWVARIABLE': 0x20, 'CBS_AUTOHSCROLL': 0x40, 'CBS_OEMCONVERT': 0x80, 'CBS_SORT': 0x100,
    'CBS_HASSTRINGS': 0x200, 'CBS_NOINTEGRALHEIGHT': 0x400, 'CBS_DISABLENOSCROLL': 0x800,
    'CBS_UPPERCASE': 0x2000, 'CBS_LOWERCASE': 0x4000,
    'SBS_HORZ': 0, 'SBS_VERT': 1, 'SBS_TOPALIGN': 2, 'SBS_LEFTALIGN': 2, 'SBS_BOTTOMALIGN': 4,
    'SBS_RIGHTALIGN': 4, 'SBS_SIZEBOX': 8, 'SBS_SIZEGRIP': 0x10,
    'LVS_ICON': 0, 'LVS_REPORT': 0x1, 'LVS_SMALLICON': 0x2, 'LVS_LIST': 0x3, 'LVS_SINGLESEL': 0x4,
    'LVS_SHOWSELALWAYS': 0x8, 'LVS_NOSORTHEADER': 0x8000, 'PBS_SMOOTH': 0x1, 'PBS_VERTICAL': 0x4,
    'TVS_HASBUTTONS': 0x1, 'TVS_HASLINES': 0x2, 'TVS_LINESATROOT': 0x4, 'TVS_SHOWSELALWAYS': 0x20,
}
WS_CHILD_VISIBLE = 0x50000000
WS_TABSTOP, WS_GROUP, WS_BORDER = 0x10000, 0x20000, 0x800000
CLASS_ORDINALS = {'BUTTON': 0x80, 'EDIT': 0x81, 'STATIC': 0x82, 'LISTBOX': 0x83, 'SCROLLBAR': 0x84,
                  'COMBOBOX': 0x85}
# Item statements: class, default style, whether a text comes first.
ITEM_STATEMENTS = {
    'LTEXT': ('Static', WS_GROUP | 0x0, True), 'CTEXT': ('Static', WS_GROUP | 0x1, True),
    'RTEXT': ('Static', WS_GROUP | 0x2, True),
    'PUSHBUTTON': ('Button', WS_TABSTOP | 0x0, True), 'DEFPUSHBUTTON': ('Button', WS_TABSTOP | 0x1, True),
    'CHECKBOX': ('Button', WS_TABSTOP | 0x2, True), 'AUTOCHECKBOX': ('Button', WS_TABSTOP | 0x3, True),
    'RADIOBUTTON': ('Button', 0x4, True), 'STATE3': ('Button', WS_TABSTOP | 0x5, True),
    'AUTO3STATE': ('Button', WS_TABSTOP | 0x6, True), 'GROUPBOX': ('Button', 0x7, True),
    'AUTORADIOBUTTON': ('Button', 0x9, True),
    'EDITTEXT': ('Edit', WS_TABSTOP | WS_BORDER, False), 'COMBOBOX': ('ComboBox', WS_TABSTOP | 0x1, False),
    'LISTBOX': ('ListBox', WS_BORDER | 0x1, False), 'SCROLLBAR': ('ScrollBar', 0, False),
}
IMAGE_TYPES = {'ICON', 'CURSOR', 'BITMAP'}
MENU_OPTIONS = {'CHECKED': 0x8, 'GRAYED': 0x1, 'INACTIVE': 0x2, 'MENUBARBREAK': 0x20, 'MENUBREAK': 0x40,
                'HELP': 0x4000}
MF_POPUP, MF_END = 0x10, 0x80
MENU_NAMES = {
    'MFT_STRING': 0, 'MFT_BITMAP': 0x4, 'MFT_MENUBARBREAK': 0x20, 'MFT_MENUBREAK': 0x40, 'MFT_OWNERDRAW': 0x100,
    'MFT_RADIOCHECK': 0x200, 'MFT_SEPARATOR': 0x800, 'MFT_RIGHTORDER': 0x2000, 'MFT_RIGHTJUSTIFY': 0x4000,
    'MFS_GRAYED': 0x3, 'MFS_DISABLED': 0x3, 'MFS_CHECKED': 0x8, 'MFS_HILITE': 0x80, 'MFS_ENABLED': 0,
    'MFS_UNCHECKED': 0, 'MFS_UNHILITE': 0, 'MFS_DEFAULT': 0x1000,
}
ACCEL_OPTIONS = {'VIRTKEY': 0x1, 'NOINVERT': 0x2, 'SHIFT': 0x4, 'CONTROL': 0x8, 'ALT': 0x10, 'ASCII': 0}
VK_NAMES = {
    'VK_BACK': 0x08, 'VK_TAB': 0x09, 'VK_CLEAR': 0x0C, 'VK_RETURN': 0x0D, 'VK_SHIFT': 0x10, 'VK_CONTROL': 0x11,
    'VK_MENU': 0x12, 'VK_PAUSE': 0x13, 'VK_CAPITAL': 0x14, 'VK_ESCAPE': 0x1B, 'VK_SPACE': 0x20, 'VK_PRIOR': 0x21,
    'VK_NEXT': 0x22, 'VK_END': 0x23, 'VK_HOME': 0x24, 'VK_LEFT': 0x25, 'VK_UP': 0x26, 'VK_RIGHT': 0x27,
    'VK_DOWN': 0x28, 'VK_SELECT': 0x29, 'VK_PRINT': 0x2A, 'VK_EXECUTE': 0x2B, 'VK_SNAPSHOT': 0x2C,
    'VK_INSERT': 0x2D, 'VK_DELETE': 0x2E, 'VK_HELP': 0x2F, 'VK_APPS': 0x5D, 'VK_MULTIPLY': 0x6A, 'VK_ADD': 0x6B,
    'VK_SEPARATOR': 0x6C, 'VK_SUBTRACT': 0x6D, 'VK_DECIMAL': 0x6E, 'VK_DIVIDE': 0x6F, 'VK_NUMLOCK': 0x90,
    'VK_SCROLL': 0x91,
}
VK_NAMES.update({f'VK_F{n}': 0x6F + n for n in range(1, 25)})
VK_NAMES.update({f'VK_NUMPAD{n}': 0x60 + n for n in range(10)})
# The ids every script may name without a header, as the system's resource headers give them: the dialog buttons'
# ids, the id of a control nothing refers to, and the version resource's id.
STANDARD_IDS = {
    'IDOK': 1, 'IDCANCEL': 2, 'IDABORT': 3, 'IDRETRY': 4, 'IDIGNORE': 5, 'IDYES': 6, 'IDNO': 7, 'IDCLOSE': 8,
    'IDHELP': 9, 'IDC_STATIC': -1, 'VS_VERSION_INFO': 1,
}
MAX_MENU_DEPTH = 32
MAX_IMAGE_FILE = 16 * 1024 * 1024
MAX_INCLUDED_SCRIPTS = 64  # also stops a script that includes itself
MAX_TEXT = 0xFFFF


class ScriptError(Exception):
    pass


TOKEN = re.compile(r'''
    (?P<space>[ \t\r]+)
  | (?P<newline>\n)
  | (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?P<directive>\#[ \t]*(?:define|include)\b[^\n]*)
  | (?P<string>"(?:[^"\\\n]|\\.|"")*")
  | (?P<number>-?(?:0[xX][0-9A-Fa-f]+|[0-9]+)[lLuU]*)
  | (?P<name>[A-Za-z_][A-Za-z0-9_]*)
  | (?P<punct>[,{}|+])
''', re.VERBOSE | re.DOTALL)


class Token:
    def __init__(self, kind, text, line, path=None):
        self.kind, self.text, self.line, self.path = kind, text, line, path

    def __repr__(self):
        return self.text


def tokenize(source, path):
    tokens, pos, line = [], 0, 1
    while pos < len(source):
        m = TOKEN.match(source, pos)
        if not m:
            raise ScriptError(f"{path}:{line}: unexpected {source[pos]!r}")
        kind, text = m.lastgroup, m.group()
        if kind in ('string', 'number', 'name', 'punct', 'directive'):
            tokens.append(Token(kind, text, line, path))
        line += text.count('\n')
        pos = m.end()
    return tokens


def unescape(literal, where):
    body, out, i = literal[1:-1], bytearray(), 0
    simple = {'n': b'\n', 't': b'\t', 'r': b'\r', '"': b'"', '\\': b'\\', 'a': b'\a', "'": b"'"}
    while i < len(body):
        c = body[i]
        if c == '"':  # only "" reaches here, standing for one quote
            out += b'"'
            i += 2
            continue
        if c != '\\':
            out += c.encode('utf-8')
            i += 1
            continue
        n = body[i + 1]
        if n in simple:
            out += simple[n]
            i += 2
            continue
        m = re.match(r'x([0-9A-Fa-f]{1,2})|([0-7]{1,3})', body[i + 1:])
        if not m:
            raise ScriptError(f"{where}: unknown escape \\{n}")
        value = int(m.group(1), 16) if m.group(1) else int(m.group(2), 8)
        if value > 0xFF:
            raise ScriptError(f"{where}: escape out of range")
        out.append(value)
        i += 1 + len(m.group(0))
    return bytes(out)


def parse_number(text, where):
    digits = text.rstrip('lLuU')
    try:
        return int(digits, 0) if not re.fullmatch(r'-?0[0-9]+', digits) else int(digits, 10)
    except ValueError:
        raise ScriptError(f"{where}: bad number {text}")


class Script:
    def __init__(self, path):
        self.path = path
        self.defines = dict(STANDARD_IDS)
        self.language = None
        self.strings = {}
        self.items = []  # (type id or name, name id or name, bytes)
        self.tokens, self.pos = [], 0

    # Token access
    def where(self, token=None):
        token = token or (self.tokens[self.pos] if self.pos < len(self.tokens) else None)
        return f"{(token and token.path) or self.path}:{token.line if token else 'end'}"

    def peek(self):
        return self.tokens[self.pos] if self.pos < len(self.tokens) else None

    def take(self, kind=None, text=None):
        token = self.peek()
        if token is None:
            raise ScriptError(f"{self.path}: unexpected end of script")
        if (kind and token.kind != kind) or (text and token.text.upper() != text):
            raise ScriptError(f"{self.where(token)}: {text or kind} expected, found {token.text!r}")
        self.pos += 1
        return token

    def at(self, text):
        token = self.peek()
        return token is not None and token.kind == 'name' and token.text.upper() == text

    # Values
    def value(self, token):
        """A number, a #defined name, or None for a plain name."""
        where = self.where(token)
        if token.kind == 'number':
            return parse_number(token.text, where)
        if token.kind == 'name' and token.text in self.defines:
            return self.defines[token.text]
        if token.kind == 'name':
            return None
        raise ScriptError(f"{where}: id expected, found {token.text!r}")

    def resource_id(self, token):
        number = self.value(token)
        if number is None:
            return token.text.upper()
        if not 1 <= number <= 0xFFFF:
            raise ScriptError(f"{self.where(token)}: id {number} out of range")
        return number

    def text(self):
        first = self.take('string')
        data = unescape(first.text, self.where(first))
        while self.peek() is not None and self.peek().kind == 'string':
            token = self.take('string')
            data += unescape(token.text, self.where(token))
        return data

    # Statements
    def directive(self, token):
        line = re.sub(r'\s*(//.*|/\*.*?\*/)\s*$', '', token.text)
        m = re.match(r'#\s*define\s+([A-Za-z_]\w*)\s+(\S+)\s*$', line)
        if m:
            value = re.sub(r'^\((.*)\)$', r'\1', m.group(2))
            if value in self.defines:
                self.defines[m.group(1)] = self.defines[value]
            else:
                self.defines[m.group(1)] = parse_number(value, self.where(token))
            return
        m = re.match(r'#\s*include\s+"([^"]+)"\s*$', line)
        if not m:
            raise ScriptError(f"{self.where(token)}: unsupported directive {token.text!r}")
        header = os.path.join(os.path.dirname(self.path), m.group(1))
        if header.lower().endswith('.rc'):
            self.include_script(header, token)
            return
        try:
            with open(header, encoding='utf-8') as f:
                for line in f:
                    d = re.match(r'\s*#\s*define\s+([A-Za-z_]\w*)\s+\(?(-?(?:0[xX][0-9A-Fa-f]+|\d+))[lLuU]*\)?\s*(//.*)?$',
                                 line)
                    if d:
                        self.defines[d.group(1)] = int(d.group(2), 0) if not re.fullmatch(r'-?0\d+', d.group(2)) \
                            else int(d.group(2), 10)
                        continue
                    # A resource of another kind that carries the number of one defined before it.
                    a = re.match(r'\s*#\s*define\s+([A-Za-z_]\w*)\s+([A-Za-z_]\w*)\s*(//.*)?$', line)
                    if a and a.group(2) in self.defines:
                        self.defines[a.group(1)] = self.defines[a.group(2)]
        except OSError as e:
            raise ScriptError(f"{self.where(token)}: cannot read {header}: {e.strerror}")
        self.dependencies.append(header)

    def include_script(self, path, token):
        """Splices the statements of another script in at this point."""
        self.included += 1
        if self.included > MAX_INCLUDED_SCRIPTS:
            raise ScriptError(f"{self.where(token)}: more than {MAX_INCLUDED_SCRIPTS} scripts included")
        try:
            with open(path, encoding='utf-8') as f:
                tokens = tokenize(f.read(), path)
        except OSError as e:
            raise ScriptError(f"{self.where(token)}: cannot read {path}: {e.strerror}")
        self.tokens[self.pos:self.pos] = tokens
        self.dependencies.append(path)

    def language_statement(self):
        self.take('name', 'LANGUAGE')
        first = self.take()
        primary = self.value(first)
        if primary is None:
            raise ScriptError(f"{self.where(first)}: language number expected")
        if self.peek() is not None and self.peek().text == ',':
            self.take('punct')
            sub = self.value(self.take())
            if sub is None:
                raise ScriptError(f"{self.where()}: sublanguage number expected")
            primary = (sub << 10) | primary
        if self.language is not None:
            raise ScriptError(f"{self.where(first)}: LANGUAGE given twice")
        if not 0 <= primary <= 0xFFFF:
            raise ScriptError(f"{self.where(first)}: language out of range")
        self.language = primary

    def begin(self):
        token = self.take()
        if token.text.upper() not in ('BEGIN', '{'):
            raise ScriptError(f"{self.where(token)}: BEGIN expected")

    def is_end(self):
        token = self.peek()
        if token is None:
            raise ScriptError(f"{self.path}: block not closed")
        return token.text.upper() in ('END', '}')

    def stringtable(self):
        self.take('name', 'STRINGTABLE')
        self.begin()
        while not self.is_end():
            token = self.take()
            sid = self.value(token)
            if sid is None:
                raise ScriptError(f"{self.where(token)}: undefined id {token.text}")
            if not 0 <= sid <= 0xFFFF:
                raise ScriptError(f"{self.where(token)}: id {sid} out of range")
            if sid in self.strings:
                raise ScriptError(f"{self.where(token)}: id {sid} given twice")
            if self.peek() is not None and self.peek().text == ',':
                self.take('punct')
            data = self.text()
            if len(data) > MAX_TEXT:
                raise ScriptError(f"{self.where(token)}: text longer than {MAX_TEXT} bytes")
            self.strings[sid] = data
        self.take()

    def raw_block(self):
        data = bytearray()
        self.begin()
        while not self.is_end():
            token = self.peek()
            if token.kind == 'string':
                data += self.text()
            else:
                self.take()
                number = self.value(token)
                if number is None:
                    raise ScriptError(f"{self.where(token)}: number or text expected")
                wide = token.kind == 'number' and token.text.rstrip('uU').upper().endswith('L')
                size = 4 if wide else 2
                data += (number & ((1 << (8 * size)) - 1)).to_bytes(size, 'little')
            if self.peek() is not None and self.peek().text == ',':
                self.take('punct')
        self.take()
        return bytes(data)

    def resource(self):
        name_token = self.take()
        name = self.resource_id(name_token)
        type_token = self.take()
        type_name = type_token.text.upper()
        if type_token.kind == 'number':
            rtype = self.resource_id(type_token)
        elif type_name in IMAGE_TYPES:
            self.image_resource(name_token, name, type_token, type_name)
            return
        elif type_name in DIALOG_TYPES:
            self.add_item(5, name, self.dialog(), name_token)
            return
        elif type_name == 'MENU':
            self.add_item(4, name, self.menu(), name_token)
            return
        elif type_name == 'MENUEX':
            self.add_item(4, name, self.menuex(), name_token)
            return
        elif type_name == 'ACCELERATORS':
            self.add_item(9, name, self.accelerators(), name_token)
            return
        elif type_name == 'TOOLBAR':
            self.add_item(241, name, self.toolbar(), name_token)
            return
        elif type_name == 'VERSIONINFO':
            self.add_item(16, name, self.versioninfo(), name_token)
            return
        elif type_name in TYPE_IDS and type_name not in RAW_TYPES:
            raise ScriptError(f"{self.where(type_token)}: {type_name} resources are not supported yet")
        else:
            rtype = TYPE_IDS.get(type_name, type_name)
        if rtype == 6:
            raise ScriptError(f"{self.where(type_token)}: strings belong in a STRINGTABLE")
        if self.peek() is not None and self.peek().kind == 'string':
            file_token = self.take('string')
            relative = unescape(file_token.text, self.where(file_token)).decode('utf-8')
            path = os.path.join(os.path.dirname(self.path), relative)
            try:
                with open(path, 'rb') as f:
                    data = f.read()
            except OSError as e:
                raise ScriptError(f"{self.where(file_token)}: cannot read {path}: {e.strerror}")
            self.dependencies.append(path)
        else:
            data = self.raw_block()
            if rtype == 240:
                data += b'\0\0'  # the list's end
        key = (rtype, name)
        if any((t, n) == key for t, n, _ in self.items):
            raise ScriptError(f"{self.where(name_token)}: resource {name} of type {rtype} given twice")
        self.items.append((rtype, name, data))

    # Version information
    def versioninfo(self):
        """VS_VERSIONINFO: the fixed part from the statements before BEGIN, then the BLOCK and VALUE tree. Keys and
        texts are UTF-8 and NUL-terminated where the system's resources hold UTF-16 (so text lengths count bytes);
        numbers after a VALUE's key are WORDs (DWORDs with L)."""
        fixed = {'FILEVERSION': [0, 0], 'PRODUCTVERSION': [0, 0], 'FILEFLAGSMASK': 0, 'FILEFLAGS': 0,
                 'FILEOS': 0, 'FILETYPE': 0, 'FILESUBTYPE': 0}
        while not (self.at('BEGIN') or (self.peek() is not None and self.peek().text == '{')):
            token = self.take('name')
            keyword = token.text.upper()
            if keyword not in fixed:
                raise ScriptError(f"{self.where(token)}: unknown VERSIONINFO statement {token.text!r}")
            if keyword.endswith('VERSION'):
                parts = [self.number()]
                while self.comma():
                    parts.append(self.number())
                if len(parts) > 4 or any(not 0 <= p <= 0xFFFF for p in parts):
                    raise ScriptError(f"{self.where(token)}: a version is up to four numbers of 0 to 65535")
                parts += [0] * (4 - len(parts))
                fixed[keyword] = [(parts[0] << 16) | parts[1], (parts[2] << 16) | parts[3]]
            else:
                fixed[keyword] = self.number() & 0xFFFFFFFF
        value = struct.pack('<13I', 0xFEEF04BD, 0x00010000, *fixed['FILEVERSION'], *fixed['PRODUCTVERSION'],
                            fixed['FILEFLAGSMASK'], fixed['FILEFLAGS'], fixed['FILEOS'], fixed['FILETYPE'],
                            fixed['FILESUBTYPE'], 0, 0)
        return self.version_node(b'VS_VERSION_INFO', value, len(value), 0, self.version_children(0))

    @staticmethod
    def version_node(key, value, value_length, kind, children):
        # Nodes start on DWORD boundaries, and so do a node's value and its children.
        def pad(data):
            return data + b'\0' * (-(6 + len(data)) % 4)
        body = pad(pad(key + b'\0') + value) + children
        if 6 + len(body) > 0xFFFF:
            raise ScriptError("version information too large")
        return struct.pack('<HHH', 6 + len(body), value_length, kind) + body

    def version_children(self, depth):
        if depth > MAX_MENU_DEPTH:
            raise ScriptError(f"{self.where()}: version blocks nested too deeply")
        self.begin()
        out = bytearray()
        while not self.is_end():
            token = self.take('name')
            keyword = token.text.upper()
            key = self.text()
            if keyword == 'BLOCK':
                out += self.version_node(key, b'', 0, 1, self.version_children(depth + 1))
            elif keyword == 'VALUE':
                self.comma()
                if self.peek() is not None and self.peek().kind == 'string':
                    text = self.text() + b'\0'
                    out += self.version_node(key, text, len(text), 1, b'')
                else:
                    data = bytearray()
                    while True:
                        number_token = self.take()
                        number = self.value(number_token)
                        if number is None:
                            raise ScriptError(f"{self.where(number_token)}: number expected")
                        wide = number_token.text[-1:] in ('L', 'l')
                        data += struct.pack('<I' if wide else '<H', number & (0xFFFFFFFF if wide else 0xFFFF))
                        if not self.comma():
                            break
                    out += self.version_node(key, bytes(data), len(data), 0, b'')
            else:
                raise ScriptError(f"{self.where(token)}: BLOCK or VALUE expected, found {token.text!r}")
        self.take()
        return bytes(out)

    # Dialog templates
    def comma(self):
        if self.peek() is not None and self.peek().text == ',':
            self.take('punct')
            return True
        return False

    def number(self):
        token = self.take()
        number = self.value(token)
        if number is None:
            raise ScriptError(f"{self.where(token)}: number expected, found {token.text!r}")
        return number

    def style(self, default=0):
        """A style expression; names set their bits, NOT name clears them."""
        value = default
        while True:
            clear = self.at('NOT')
            if clear:
                self.take()
            token = self.take()
            bits = STYLE_NAMES.get(token.text) if token.kind == 'name' else None
            if bits is None:
                bits = self.value(token)
            if bits is None:
                raise ScriptError(f"{self.where(token)}: unknown style {token.text!r}")
            value = value & ~bits if clear else value | bits
            if self.peek() is None or self.peek().text not in ('|', '+'):
                return value & 0xFFFFFFFF
            self.take('punct')

    def name_or_ordinal(self, token, where):
        if token.kind == 'string':
            return unescape(token.text, where) + b'\0'
        number = self.value(token)
        if number is None:
            return token.text.upper().encode('utf-8') + b'\0'
        return b'\xff' + struct.pack('<H', number & 0xFFFF)

    def dialog_item(self):
        token = self.take('name')
        statement = token.text.upper()
        where = self.where(token)
        text = b'\0'
        if statement == 'CONTROL':
            text = self.name_or_ordinal(self.take(), where)
            self.comma()
            item_id = self.number()
            self.comma()
            class_token = self.take()
            if class_token.kind == 'string':
                class_name = unescape(class_token.text, where).decode('utf-8')
            else:
                class_name = class_token.text
            self.comma()
            style = self.style(WS_CHILD_VISIBLE)
            self.comma()
            rect = [self.number() for _ in range(4) if self.comma() or True]
            exstyle = self.style() if self.comma() else 0
        elif statement == 'ICON':
            text = self.name_or_ordinal(self.take(), where)
            self.comma()
            item_id = self.number()
            self.comma()
            rect = [self.number(), 0, 0, 0]
            self.comma()
            rect[1] = self.number()
            class_name, style, exstyle = 'Static', WS_CHILD_VISIBLE | 0x3, 0
            if self.comma():
                rect[2] = self.number()
                self.comma()
                rect[3] = self.number()
                if self.comma():
                    style = self.style(style)
                    if self.comma():
                        exstyle = self.style()
        elif statement in ITEM_STATEMENTS:
            class_name, default, has_text = ITEM_STATEMENTS[statement]
            if has_text:
                text = self.text() + b'\0'
                self.comma()
            item_id = self.number()
            rect = []
            for _ in range(4):
                self.comma()
                rect.append(self.number())
            style, exstyle = WS_CHILD_VISIBLE | default, 0
            if self.comma():
                style = self.style(style)
                if self.comma():
                    exstyle = self.style()
        else:
            raise ScriptError(f"{where}: unknown dialog item {token.text!r}")
        for v in rect:
            if not -32768 <= v <= 32767:
                raise ScriptError(f"{where}: coordinate {v} out of range")
        ordinal = CLASS_ORDINALS.get(class_name.upper())
        cls = b'\xff' + struct.pack('<H', ordinal) if ordinal else class_name.encode('utf-8') + b'\0'
        return (struct.pack('<IIIhhhhI', 0, exstyle, style, *rect, item_id & 0xFFFFFFFF) + cls + text +
                struct.pack('<H', 0))

    def dialog(self):
        rect = []
        for i in range(4):
            if i:
                self.comma()
            rect.append(self.number())
        help_id = self.number() if self.comma() else 0
        style, style_given, exstyle, caption, font, menu, cls = 0x80880000, False, 0, b'', None, b'\0', b'\0'
        while not (self.at('BEGIN') or (self.peek() is not None and self.peek().text == '{')):
            token = self.take('name')
            keyword = token.text.upper()
            if keyword == 'STYLE':
                style, style_given = self.style(), True
            elif keyword == 'EXSTYLE':
                exstyle = self.style()
            elif keyword == 'CAPTION':
                caption = self.text()
            elif keyword == 'FONT':
                size = self.number()
                self.comma()
                face = self.text()
                extra = []
                while self.comma():
                    extra.append(self.number())
                extra += [0] * (3 - len(extra))
                font = struct.pack('<HHBB', size, extra[0], extra[1] & 0xFF, extra[2] & 0xFF) + face + b'\0'
            elif keyword == 'MENU':
                menu = self.name_or_ordinal(self.take(), self.where(token))
            elif keyword == 'CLASS':
                cls = self.name_or_ordinal(self.take(), self.where(token))
            elif keyword in ('LANGUAGE', 'CHARACTERISTICS', 'VERSION'):
                self.pos -= 1
                if keyword == 'LANGUAGE':
                    self.take()
                    self.number()
                    self.comma()
                    self.number()
                else:
                    self.take()
                    self.number()
            else:
                raise ScriptError(f"{self.where(token)}: unknown dialog statement {token.text!r}")
        if caption and not style_given:
            style |= 0x00C00000
        if font is not None:
            style |= 0x40
        elif style & 0x40:
            raise ScriptError(f"{self.where()}: DS_SETFONT without FONT")
        self.begin()
        items = []
        while not self.is_end():
            items.append(self.dialog_item())
        self.take()
        if len(items) > 0xFFFF:
            raise ScriptError(f"{self.where()}: too many dialog items")
        header = struct.pack('<HHIIIHhhhh', 1, 0xFFFF, help_id, exstyle, style & 0xFFFFFFFF, len(items), *rect)
        header += menu + cls + caption + b'\0' + (font or b'')
        return header + b''.join(items)

    # Menus, accelerators and tool bars
    def skip_options(self):
        """Statements that may sit between a resource's type and its BEGIN (CHARACTERISTICS, VERSION, LANGUAGE)."""
        while self.at('CHARACTERISTICS') or self.at('VERSION') or self.at('LANGUAGE'):
            keyword = self.take().text.upper()
            self.number()
            if keyword == 'LANGUAGE':
                self.comma()
                self.number()

    def id_value(self):
        token = self.take()
        number = self.value(token)
        if number is None:
            raise ScriptError(f"{self.where(token)}: undefined id {token.text}")
        return number

    def menu_expression(self):
        """MFT_/MFS_ names, numbers and #defines joined by '|' or '+'."""
        value = 0
        while True:
            token = self.take()
            bits = MENU_NAMES.get(token.text) if token.kind == 'name' else None
            if bits is None:
                bits = self.value(token)
            if bits is None:
                raise ScriptError(f"{self.where(token)}: unknown menu flag {token.text!r}")
            value |= bits
            if self.peek() is None or self.peek().text not in ('|', '+'):
                return value & 0xFFFFFFFF
            self.take('punct')

    def menu_options(self):
        flags = 0
        while self.comma() or (self.peek() is not None and self.peek().kind == 'name'
                               and self.peek().text.upper() in MENU_OPTIONS):
            token = self.take('name')
            option = MENU_OPTIONS.get(token.text.upper())
            if option is None:
                raise ScriptError(f"{self.where(token)}: unknown menu option {token.text!r}")
            flags |= option
        return flags

    def menu_text(self):
        data = self.text()
        if b'\0' in data:
            raise ScriptError(f"{self.where()}: a menu text cannot hold a NUL")
        return data + b'\0'

    def menu_level(self, depth):
        if depth > MAX_MENU_DEPTH:
            raise ScriptError(f"{self.where()}: menus nested too deeply")
        self.begin()
        entries = []  # (offset in out of the option word, bytes)
        out = bytearray()
        while not self.is_end():
            token = self.take('name')
            keyword = token.text.upper()
            start = len(out)
            if keyword == 'POPUP':
                text = self.menu_text()
                flags = self.menu_options() | MF_POPUP
                out += struct.pack('<H', flags) + text + self.menu_level(depth + 1)
            elif keyword == 'MENUITEM':
                if self.at('SEPARATOR'):
                    self.take()
                    out += struct.pack('<HH', 0, 0) + b'\0'
                else:
                    text = self.menu_text()
                    self.comma()
                    item_id = self.id_value()
                    flags = self.menu_options()
                    out += struct.pack('<HH', flags, item_id & 0xFFFF) + text
            else:
                raise ScriptError(f"{self.where(token)}: POPUP or MENUITEM expected, found {token.text!r}")
            entries.append(start)
        self.take()
        if not entries:
            raise ScriptError(f"{self.where()}: empty menu")
        last = entries[-1]
        option = struct.unpack_from('<H', out, last)[0] | MF_END
        struct.pack_into('<H', out, last, option)
        return bytes(out)

    def menu(self):
        self.skip_options()
        return struct.pack('<HH', 0, 0) + self.menu_level(0)

    def menuex_level(self, out, depth):
        if depth > MAX_MENU_DEPTH:
            raise ScriptError(f"{self.where()}: menus nested too deeply")
        self.begin()
        last = None
        while not self.is_end():
            token = self.take('name')
            keyword = token.text.upper()
            if keyword not in ('POPUP', 'MENUITEM'):
                raise ScriptError(f"{self.where(token)}: POPUP or MENUITEM expected, found {token.text!r}")
            values = [0, 0, 0, 0]
            if keyword == 'MENUITEM' and self.at('SEPARATOR'):
                self.take()
                text, values[1] = b'\0', 0x800
            else:
                text = self.menu_text()
                fields = 4 if keyword == 'POPUP' else 3
                for i in range(fields):
                    if not self.comma():
                        break
                    values[i] = self.id_value() if i in (0, 3) else self.menu_expression()
            item_id, mtype, state, help_id = values
            last = len(out)
            out += struct.pack('<IIIH', mtype, state, item_id & 0xFFFFFFFF, 0x01 if keyword == 'POPUP' else 0)
            out += text
            out += b'\0' * (-len(out) % 4)
            if keyword == 'POPUP':
                out += struct.pack('<I', help_id & 0xFFFFFFFF)
                self.menuex_level(out, depth + 1)
        self.take()
        if last is None:
            raise ScriptError(f"{self.where()}: empty menu")
        struct.pack_into('<H', out, last + 12, struct.unpack_from('<H', out, last + 12)[0] | 0x80)

    def menuex(self):
        self.skip_options()
        out = bytearray(struct.pack('<HHI', 1, 4, 0))
        self.menuex_level(out, 0)
        return bytes(out)

    def accelerators(self):
        self.skip_options()
        self.begin()
        entries = []
        while not self.is_end():
            token = self.take()
            where = self.where(token)
            if token.kind == 'string':
                key_text = unescape(token.text, where)
                virtual_name = None
            else:
                key_text = None
                virtual_name = token.text
            self.comma()
            command = self.id_value()
            flags = 0
            while self.comma():
                option = self.take('name')
                bits = ACCEL_OPTIONS.get(option.text.upper())
                if bits is None:
                    raise ScriptError(f"{self.where(option)}: unknown accelerator option {option.text!r}")
                flags |= bits
            if key_text is not None:
                if len(key_text) == 2 and key_text[:1] == b'^':
                    letter = key_text[1:].upper()[0]
                    if not 0x40 <= letter <= 0x5F:
                        raise ScriptError(f"{where}: bad control character {token.text}")
                    key = letter - 0x40 if not flags & 1 else letter
                elif len(key_text) == 1:
                    key = key_text[0]
                    if flags & 1 and 0x61 <= key <= 0x7A:
                        key -= 0x20  # a letter's virtual key is its capital
                else:
                    raise ScriptError(f"{where}: an accelerator key is one character or \"^X\"")
            else:
                key = VK_NAMES.get(virtual_name.upper()) if token.kind == 'name' else None
                if key is None:
                    key = self.value(token)
                if key is None:
                    raise ScriptError(f"{where}: unknown key {token.text!r}")
            if not flags & 1 and flags & (0x4 | 0x8):
                raise ScriptError(f"{where}: SHIFT and CONTROL need VIRTKEY")
            entries.append([flags, key & 0xFFFF, command & 0xFFFF])
        self.take()
        if not entries:
            raise ScriptError(f"{self.where()}: empty accelerator table")
        entries[-1][0] |= 0x80
        return b''.join(struct.pack('<HHHH', f, k, c, 0) for f, k, c in entries)

    def toolbar(self):
        width = self.number()
        self.comma()
        height = self.number()
        self.skip_options()
        self.begin()
        ids = []
        while not self.is_end():
            token = self.take('name')
            keyword = token.text.upper()
            if keyword == 'BUTTON':
                ids.append(self.id_value() & 0xFFFF)
            elif keyword == 'SEPARATOR':
                ids.append(0)
            else:
                raise ScriptError(f"{self.where(token)}: BUTTON or SEPARATOR expected, found {token.text!r}")
        self.take()
        for v in (width, height):
            if not 1 <= v <= 0xFFFF:
                raise ScriptError(f"{self.where()}: button size {v} out of range")
        return struct.pack('<HHHH', 1, width, height, len(ids)) + b''.join(struct.pack('<H', i) for i in ids)

    def read_file(self, file_token):
        relative = unescape(file_token.text, self.where(file_token)).decode('utf-8')
        path = os.path.join(os.path.dirname(self.path), relative)
        try:
            if os.path.getsize(path) > MAX_IMAGE_FILE:
                raise ScriptError(f"{self.where(file_token)}: {path} is larger than 16 MB")
            with open(path, 'rb') as f:
                data = f.read()
        except OSError as e:
            raise ScriptError(f"{self.where(file_token)}: cannot read {path}: {e.strerror}")
        self.dependencies.append(path)
        return data

    def add_item(self, rtype, name, data, token):
        if any((t, n) == (rtype, name) for t, n, _ in self.items):
            raise ScriptError(f"{self.where(token)}: resource {name} of type {rtype} given twice")
        self.items.append((rtype, name, data))

    def next_image_id(self, rtype):
        used = {n for t, n, _ in self.items if t == rtype and isinstance(n, int)}
        number = 1
        while number in used:
            number += 1
        if number > 0xFFFF:
            raise ScriptError(f"{self.path}: too many images")
        return number

    def image_resource(self, name_token, name, type_token, type_name):
        if self.peek() is None or self.peek().kind != 'string':
            raise ScriptError(f"{self.where(type_token)}: {type_name} needs a file name")
        file_token = self.take('string')
        data = self.read_file(file_token)
        where = self.where(file_token)
        if type_name == 'BITMAP':
            if len(data) < 14 + 12 or data[:2] != b'BM':
                raise ScriptError(f"{where}: not a BMP file")
            self.add_item(2, name, data[14:], name_token)
            return
        cursor = type_name == 'CURSOR'
        frames = parse_icon_file(data, cursor, where)
        entries = bytearray()
        for width, height, colors, planes, bits, image, hotspot in frames:
            if cursor:
                frame_id = self.next_image_id(1)
                self.add_item(1, frame_id, struct.pack('<HH', *hotspot) + image, file_token)
                entries += struct.pack('<HHHHIH', width, height * 2, 1, bits, len(image) + 4, frame_id)
            else:
                frame_id = self.next_image_id(3)
                self.add_item(3, frame_id, image, file_token)
                entries += struct.pack('<BBBBHHIH', width & 0xFF, height & 0xFF, colors, 0, planes, bits,
                                       len(image), frame_id)
        group = struct.pack('<HHH', 0, 2 if cursor else 1, len(frames)) + bytes(entries)
        self.add_item(12 if cursor else 14, name, group, name_token)

    def parse(self):
        self.dependencies = []
        self.included = 0
        with open(self.path, encoding='utf-8') as f:
            self.tokens = tokenize(f.read(), self.path)
        while self.peek() is not None:
            token = self.peek()
            if token.kind == 'directive':
                self.pos += 1
                self.directive(token)
            elif self.at('LANGUAGE'):
                self.language_statement()
            elif self.at('STRINGTABLE'):
                self.stringtable()
            elif token.kind in ('name', 'number'):
                self.resource()
            else:
                raise ScriptError(f"{self.where(token)}: statement expected, found {token.text!r}")


def parse_icon_file(data, cursor, where):
    """The frames of an ICO or CUR file: (width, height, colours, planes, bit count, image bytes, hot spot)."""
    if len(data) < 6:
        raise ScriptError(f"{where}: not an icon file")
    reserved, kind, count = struct.unpack_from('<HHH', data, 0)
    if reserved != 0 or kind not in (1, 2) or count == 0 or 6 + 16 * count > len(data):
        raise ScriptError(f"{where}: not an icon or cursor file")
    frames = []
    for i in range(count):
        width, height, colors, _, planes, bits, size, offset = struct.unpack_from('<BBBBHHII', data, 6 + 16 * i)
        if offset + size > len(data) or size < 12:
            raise ScriptError(f"{where}: frame {i} lies outside the file")
        image = data[offset:offset + size]
        hotspot = (planes, bits) if kind == 2 else (0, 0)
        if kind == 2 or bits == 0:
            # The image's own header tells the depth (cursor directories hold the hot spot there).
            if image[:4] == b'\x89PNG':
                bits, planes = 32, 1
            else:
                planes, bits = struct.unpack_from('<HH', image, 12)
        frames.append((width or 256, height or 256, colors, planes, bits, image, hotspot))
    return frames


def c_literal(data):
    parts = []
    for b in data:
        if b in (0x22, 0x5C):
            parts.append('\\' + chr(b))
        elif 0x20 <= b < 0x7F and b != 0x3F:  # '?' escaped to dodge trigraph-like sequences
            parts.append(chr(b))
        else:
            parts.append('\\%03o' % b)
    return '"' + ''.join(parts) + '"'


def id_fields(value):
    """The number and name fields of a ResourceItem for an id or a name."""
    if isinstance(value, int):
        return f'{value}, nullptr'
    return f'0, {c_literal(value.encode("utf-8"))}'


def generate(script, module, source_name):
    out = [f'// Generated from {source_name} by rcgen.py; do not edit.',
           '#include "win/resourcedata.h"', '',
           f'const win::ResourceModuleData& VeltraneResources_{module}();', '', 'namespace {', '']
    strings_ref, items_ref = 'nullptr', 'nullptr'
    if script.strings:
        out.append('const win::ResourceString kStrings[] = {')
        for sid in sorted(script.strings):
            data = script.strings[sid]
            out.append(f'    {{ {sid}, {c_literal(data)}, {len(data)} }},')
        out += ['};', '']
        strings_ref = 'kStrings'
    for index, (_, _, data) in enumerate(script.items):
        body = ', '.join(f'0x{b:02x}' for b in data) or '0'
        out.append(f'const unsigned char kItem{index}[] = {{ {body} }};')
    if script.items:
        out += ['', 'const win::ResourceItem kItems[] = {']
        for index, (rtype, name, data) in enumerate(script.items):
            out.append(f'    {{ {id_fields(rtype)}, {id_fields(name)}, kItem{index}, {len(data)} }},')
        out += ['};', '']
        items_ref = 'kItems'
    out += ['} // namespace', '',
            f'const win::ResourceModuleData& VeltraneResources_{module}()', '{',
            f'    static const win::ResourceModuleData data {{ "{module}", {script.language or 0}, {strings_ref}, '
            f'{len(script.strings)}, {items_ref}, {len(script.items)} }};',
            '    return data;', '}', '',
            f'static const win::ResourceModuleRegistration s_register_{module}(&VeltraneResources_{module});', '']
    return '\n'.join(out)


BUNDLE_MAGIC = b'VLTRES\r\n'


def bundle(script):
    """The tables as a resource library file that LoadLibrary reads (layout in win/resourcebundle.h)."""
    def word(n):
        return struct.pack('<H', n)

    def name_fields(value):
        if isinstance(value, int):
            return value, b''
        return 0, value.encode('utf-8')

    out = bytearray(BUNDLE_MAGIC)
    out += word(1) + word(script.language or 0)
    out += struct.pack('<II', len(script.strings), len(script.items))
    for sid in sorted(script.strings):
        data = script.strings[sid]
        if len(data) > 0xFFFF:
            raise ScriptError(f"string {sid} is too long for a bundle")
        out += word(sid) + word(len(data)) + data + b'\0'
    for rtype, name, data in script.items:
        type_id, type_name = name_fields(rtype)
        name_id, name_text = name_fields(name)
        out += word(type_id) + word(name_id) + word(len(type_name)) + word(len(name_text))
        if type_name:
            out += type_name + b'\0'
        if name_text:
            out += name_text + b'\0'
        out += struct.pack('<I', len(data)) + data
    return bytes(out)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--module', required=True)
    ap.add_argument('--input', required=True)
    ap.add_argument('--output', help='the C++ tables to compile into a program')
    ap.add_argument('--bundle', help='a resource library file to place beside a program')
    ap.add_argument('--depfile', help='write the files the script read, for the build system')
    a = ap.parse_args()
    if not a.output and not a.bundle:
        sys.exit("rcgen: give --output, --bundle or both")
    if not re.fullmatch(r'[A-Za-z_][A-Za-z0-9_]*', a.module):
        sys.exit("rcgen: module name must be an identifier")
    script = Script(a.input)
    try:
        script.parse()
    except ScriptError as e:
        sys.exit(f"rcgen: {e}")
    if a.bundle:
        try:
            data = bundle(script)
        except ScriptError as e:
            sys.exit(f"rcgen: {e}")
        with open(a.bundle, 'wb') as f:
            f.write(data)
    if a.output:
        text = generate(script, a.module, os.path.basename(a.input))
        # Rewritten only when changed, so an unchanged table is not recompiled.
        try:
            with open(a.output, encoding='utf-8') as f:
                unchanged = f.read() == text
        except OSError:
            unchanged = False
        if not unchanged:
            with open(a.output, 'w', encoding='utf-8') as f:
                f.write(text)
    if a.depfile:
        deps = ' '.join(d.replace(' ', '\\ ') for d in [a.input] + script.dependencies)
        with open(a.depfile, 'w', encoding='utf-8') as f:
            f.write(f'{a.output or a.bundle}: {deps}\n')


if __name__ == '__main__':
    main()
