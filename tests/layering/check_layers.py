#!/usr/bin/env python3
"""Fails when a source file calls across the layers the wrong way:
- a file outside platform/display includes a Qt header;
- platform/win includes the framework (platform/afx);
- a folder above the platform includes host headers (POSIX, pugixml, libxlsxwriter) or uses the host runtime's
  number parsers, whose 'long' is 64 bits here (the layer's _ttoi/_tcstol/_tcstoul keep Windows' 32-bit meaning).
"""
import os
import re
import sys

root = sys.argv[1] if len(sys.argv) > 1 else '.'
SOURCE = re.compile(r'\.(c|cc|cpp|cxx|h|hh|hpp|hxx|inl)$')
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]')
QT = re.compile(r'^(Q[A-Za-z]|Qt[A-Za-z]*/)')
POSIX = re.compile(r'^(unistd|fcntl|dirent|pthread|poll|signal|dlfcn|termios|pwd|grp|glob|fnmatch|netdb|'
                   r'sys/.*|netinet/.*|arpa/.*|net/.*|linux/.*|pugixml|xlsxwriter).*\.h(pp)?$|^pugixml\.hpp$')
NUMBERS = re.compile(r'(?<![\w:.>])(atoi|atol|atoll|strtol|strtoul|strtoll|strtoull)\s*\(')
SKIP_DIRS = {'.git', 'build', 'tests', 'bench', 'tools', 'shared', 'data', 'cmake'}

problems = []
for dirpath, dirnames, filenames in os.walk(root):
    rel_dir = os.path.relpath(dirpath, root)
    top = rel_dir.split(os.sep)[0]
    if top in SKIP_DIRS:
        dirnames[:] = []
        continue
    for name in filenames:
        if not SOURCE.search(name):
            continue
        path = os.path.join(dirpath, name)
        rel = os.path.relpath(path, root)
        in_display = rel.startswith('platform/display/')
        in_win = rel.startswith('platform/win/')
        in_platform = rel.startswith('platform/')
        with open(path, encoding='utf-8', errors='replace') as f:
            for n, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if m:
                    header = m.group(1)
                    if QT.match(header) and not in_display:
                        problems.append(f'{rel}:{n}: Qt header {header} outside platform/display')
                    if in_win and (header.startswith('afx/') or header.startswith('platform/afx/')):
                        problems.append(f'{rel}:{n}: platform/win includes the framework ({header})')
                    if not in_platform and POSIX.match(header):
                        problems.append(f'{rel}:{n}: host header {header} above the platform')
                    continue
                if not in_platform and NUMBERS.search(line.split('//')[0]):
                    problems.append(f'{rel}:{n}: host number parser above the platform (use _ttoi, _tcstol, _tcstoul)')

for p in problems:
    print(p)
print(f'layering: {len(problems)} problem(s)')
sys.exit(1 if problems else 0)
