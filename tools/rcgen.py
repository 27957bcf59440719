#!/usr/bin/env python3
"""Turns a resource script of ours into C++ tables for the system layer's resource modules.

Script format (one statement a line, '//' and '#' comments):
    STRINGTABLE
    BEGIN
        40000 "Can not open the file."
    END
Texts use C escapes (\\n, \\t, \\", \\\\, \\xNN); texts are UTF-8.
"""
import argparse
import re
import sys


def parse_text(s, where):
    if not (s.startswith('"') and s.endswith('"')) or len(s) < 2:
        sys.exit(f"{where}: text must be in double quotes")
    body, out, i = s[1:-1], bytearray(), 0
    escapes = {'n': b'\n', 't': b'\t', 'r': b'\r', '"': b'"', '\\': b'\\', '0': b'\0', 'a': b'\a'}
    while i < len(body):
        c = body[i]
        if c == '\\' and i + 1 < len(body):
            n = body[i + 1]
            if n == 'x':
                m = re.match(r'[0-9A-Fa-f]{1,2}', body[i + 2:])
                if not m:
                    sys.exit(f"{where}: bad \\x escape")
                out.append(int(m.group(0), 16))
                i += 2 + len(m.group(0))
                continue
            if n not in escapes:
                sys.exit(f"{where}: unknown escape \\{n}")
            out += escapes[n]
            i += 2
            continue
        if c == '"':
            if i + 1 < len(body) and body[i + 1] == '"':  # "" stands for one quote, as resource compilers take it
                out += b'"'
                i += 2
                continue
            sys.exit(f"{where}: unescaped quote")
        out += c.encode('utf-8')
        i += 1
    return bytes(out)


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


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--module', required=True)
    ap.add_argument('--input', required=True)
    ap.add_argument('--output', required=True)
    a = ap.parse_args()
    if not re.fullmatch(r'[A-Za-z_][A-Za-z0-9_]*', a.module):
        sys.exit("module name must be an identifier")

    strings = {}
    state = None
    with open(a.input, encoding='utf-8') as f:
        for n, raw in enumerate(f, 1):
            where = f"{a.input}:{n}"
            line = raw.strip()
            if not line or line.startswith('//') or line.startswith('#'):
                continue
            if state is None:
                if line == 'STRINGTABLE':
                    state = 'table-begin'
                    continue
                sys.exit(f"{where}: unknown statement {line!r}")
            if state == 'table-begin':
                if line != 'BEGIN':
                    sys.exit(f"{where}: BEGIN expected")
                state = 'table'
                continue
            if line == 'END':
                state = None
                continue
            m = re.match(r'(\d+)\s+(".*")$', line)
            if not m:
                sys.exit(f"{where}: string entry expected: id \"text\"")
            sid = int(m.group(1))
            if sid > 0xFFFF:
                sys.exit(f"{where}: id {sid} out of range")
            if sid in strings:
                sys.exit(f"{where}: id {sid} given twice")
            strings[sid] = parse_text(m.group(2), where)
    if state is not None:
        sys.exit(f"{a.input}: block not closed")

    lines = ['// Generated from ' + a.input.split('/')[-1] + ' by rcgen.py; do not edit.',
             '#include "win/resourcedata.h"', '', 'namespace {',
             'const win::ResourceString kStrings[] = {']
    for sid in sorted(strings):
        lines.append(f'    {{ {sid}, {c_literal(strings[sid])}, {len(strings[sid])} }},')
    if not strings:
        lines.append('    { 0, "", 0 },')
    lines += ['};', '} // namespace', '',
              f'const win::ResourceModuleData& VeltraneResources_{a.module}()', '{',
              f'    static const win::ResourceModuleData data {{ "{a.module}", kStrings, {len(strings)} }};',
              '    return data;', '}', '',
              f'static const win::ResourceModuleRegistration s_register_{a.module}(&VeltraneResources_{a.module});',
              '']
    with open(a.output, 'w', encoding='utf-8') as f:
        f.write('\n'.join(lines))


if __name__ == '__main__':
    main()
