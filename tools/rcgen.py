#!/usr/bin/env python3
"""Turns a resource script of ours into C++ tables for the system layer's resource modules (win/resourcedata.h).

Script format (statements in any order; '//' and '/* */' comments):

    #include "resource.h"          // takes the '#define NAME number' lines of a C header (path relative to the script)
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
upper-cased as resource compilers keep it. Texts are UTF-8 with C escapes (\\n, \\t, \\", \\\\, \\xNN, \\ooo) and ""
for a quote. Images come from files:

    IDI_MAIN ICON "main.ico"        // every frame becomes an RT_ICON; the name an RT_GROUP_ICON directory
    IDC_HAND CURSOR "hand.cur"      // RT_CURSOR frames (hot spot first) and an RT_GROUP_CURSOR directory
    IDB_TOOLS BITMAP "tools.bmp"    // the DIB of a BMP file (without its file header)

Types the layer will compile later (DIALOG, MENU ...) are refused for now.
"""
import argparse
import os
import re
import struct
import sys

TYPE_IDS = {'CURSOR': 1, 'BITMAP': 2, 'ICON': 3, 'MENU': 4, 'DIALOG': 5, 'FONT': 8, 'ACCELERATORS': 9,
            'RCDATA': 10, 'MESSAGETABLE': 11, 'VERSIONINFO': 16, 'HTML': 23, 'MANIFEST': 24,
            'DIALOGEX': 5, 'MENUEX': 4, 'TOOLBAR': 241}
RAW_TYPES = {'RCDATA'}
IMAGE_TYPES = {'ICON', 'CURSOR', 'BITMAP'}
MAX_IMAGE_FILE = 16 * 1024 * 1024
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
    def __init__(self, kind, text, line):
        self.kind, self.text, self.line = kind, text, line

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
            tokens.append(Token(kind, text, line))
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
        self.defines = {}
        self.language = None
        self.strings = {}
        self.items = []  # (type id or name, name id or name, bytes)
        self.tokens, self.pos = [], 0

    # Token access
    def where(self, token=None):
        token = token or (self.tokens[self.pos] if self.pos < len(self.tokens) else None)
        return f"{self.path}:{token.line if token else 'end'}"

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
        try:
            with open(header, encoding='utf-8') as f:
                for line in f:
                    d = re.match(r'\s*#\s*define\s+([A-Za-z_]\w*)\s+\(?(-?(?:0[xX][0-9A-Fa-f]+|\d+))[lLuU]*\)?\s*(//.*)?$',
                                 line)
                    if d:
                        self.defines[d.group(1)] = int(d.group(2), 0) if not re.fullmatch(r'-?0\d+', d.group(2)) \
                            else int(d.group(2), 10)
        except OSError as e:
            raise ScriptError(f"{self.where(token)}: cannot read {header}: {e.strerror}")
        self.dependencies.append(header)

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
        key = (rtype, name)
        if any((t, n) == key for t, n, _ in self.items):
            raise ScriptError(f"{self.where(name_token)}: resource {name} of type {rtype} given twice")
        self.items.append((rtype, name, data))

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


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--module', required=True)
    ap.add_argument('--input', required=True)
    ap.add_argument('--output', required=True)
    ap.add_argument('--depfile', help='write the files the script read, for the build system')
    a = ap.parse_args()
    if not re.fullmatch(r'[A-Za-z_][A-Za-z0-9_]*', a.module):
        sys.exit("rcgen: module name must be an identifier")
    script = Script(a.input)
    try:
        script.parse()
    except ScriptError as e:
        sys.exit(f"rcgen: {e}")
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
            f.write(f'{a.output}: {deps}\n')


if __name__ == '__main__':
    main()
