#!/usr/bin/env python3
"""Fails when a macro is defined in two product headers, or twice in one: each constant of the layer and each id has
one home, so two definitions can never drift apart (a guarded second copy hides the drift until the values differ).
"""
import collections
import os
import re
import sys

root = sys.argv[1] if len(sys.argv) > 1 else '.'
HEADER = re.compile(r'\.(h|hh|hpp|hxx|inl)$')
DEFINE = re.compile(r'^\s*#\s*define\s+([A-Za-z_]\w*)')
SKIP_DIRS = {'.git', 'build', 'tests', 'bench', 'tools', 'shared', 'data', 'cmake'}

places = collections.defaultdict(list)
for dirpath, dirnames, filenames in os.walk(root):
    top = os.path.relpath(dirpath, root).split(os.sep)[0]
    if top in SKIP_DIRS or top.startswith('.') and top != '.':
        dirnames[:] = []
        continue
    dirnames.sort()
    for name in sorted(filenames):
        if not HEADER.search(name):
            continue
        path = os.path.join(dirpath, name)
        rel = os.path.relpath(path, root)
        with open(path, encoding='utf-8', errors='replace') as f:
            for n, line in enumerate(f, 1):
                m = DEFINE.match(line)
                if m:
                    places[m.group(1)].append(f'{rel}:{n}')

problems = [f'{macro} defined {len(where)} times: {", ".join(where)}'
            for macro, where in sorted(places.items()) if len(where) > 1]
for p in problems:
    print(p)
print(f'macros: {len(problems)} defined more than once')
sys.exit(1 if problems else 0)
