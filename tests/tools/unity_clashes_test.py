#!/usr/bin/env python3
"""cmake/unity_clashes.py: files whose file-local names would meet in one unity batch are put in different batches;
files with nothing in common share one."""
import importlib.util
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, '..', '..', 'cmake', 'unity_clashes.py')
spec = importlib.util.spec_from_file_location('unity_clashes', SCRIPT)
unity_clashes = importlib.util.module_from_spec(spec)
spec.loader.exec_module(unity_clashes)

# (case, first file, second file, whether they must be batched apart)
CASES = [
    ('a helper returning a reference meets one of the same name in the same namespace',
     'namespace {\nstruct ThemeState { int on; };\nThemeState& State()\n{\n    static ThemeState s;\n    return s;\n}\n}\n',
     'namespace {\nint* State() { return nullptr; }\n}\n', True),
    ('a global helper is hidden by one of an enclosing namespace the other file defines',
     'namespace {\nstruct ThemeState { int on; };\nThemeState& State()\n{\n    static ThemeState s;\n    return s;\n}\n}\n'
     'namespace win {\nint Count() { return State().on; }\n}\n',
     'namespace win {\nnamespace {\nstruct StaticState { int on; };\nStaticState* State(HWND hwnd) { return nullptr; }\n}\n}\n',
     True),
    ('a pointer-returning helper in a nested namespace meets one in its parent',
     'namespace win {\nnamespace {\nconst char* Name() { return ""; }\n}\n}\n',
     'namespace win::controls {\nnamespace {\nconst char* Name(int) { return ""; }\n}\n}\n', True),
    ('using-directives reach one name of two namespaces, one of them through a using-declaration of a header',
     '#include "probe.h"\nusing namespace probe;\nnamespace {\nvoid A() { Pump(); }\n}\n',
     '#include "lists.h"\nusing namespace lists;\nnamespace {\nvoid B() { Pump(); }\n}\n', True),
    ('the same name in sibling namespaces stays out of each other\'s way',
     'namespace alpha {\nnamespace {\nint& Count() { static int n; return n; }\n}\n}\n',
     'namespace beta {\nnamespace {\nint& Count() { static int n; return n; }\n}\n}\n', False),
    ('files with no name in common share a batch',
     'namespace {\nint& First() { static int n; return n; }\n}\n',
     'namespace {\nint* Second() { return nullptr; }\n}\n', False),
]

# Headers the cases include.
HEADERS = {
    'probe.h': 'namespace probe {\ninline void Pump() { }\n}\n',
    'lists.h': 'namespace support {\nbool Pump(int budget = 0);\n}\nnamespace lists {\nusing support::Pump;\n}\n',
}


class Batches(unittest.TestCase):
    def test_cases(self):
        for case, first, second, apart in CASES:
            with self.subTest(case), tempfile.TemporaryDirectory() as folder:
                files = []
                for name, text in (('a.cpp', first), ('b.cpp', second)):
                    path = os.path.join(folder, name)
                    with open(path, 'w', encoding='utf-8') as f:
                        f.write(text)
                    files.append(path)
                for name, text in HEADERS.items():
                    with open(os.path.join(folder, name), 'w', encoding='utf-8') as f:
                        f.write(text)
                out = os.path.join(folder, 'batches.txt')
                subprocess.run([sys.executable, SCRIPT, out, '8', os.path.join(folder, 'names.cache'), folder] + files,
                               check=True)
                with open(out, encoding='utf-8') as f:
                    batch = dict(reversed(line.rstrip('\n').split(' ', 1)) for line in f)
                together = batch[files[0]] != '-' and batch[files[0]] == batch[files[1]]
                self.assertEqual(not together, apart, batch)

    def test_jobs_batch_each_target_as_alone(self):
        # Several targets in one run (the configure's): each gets the batches a run of its own gives it.
        with tempfile.TemporaryDirectory() as folder:
            for name, text in HEADERS.items():
                with open(os.path.join(folder, name), 'w', encoding='utf-8') as f:
                    f.write(text)
            jobs = []
            for number, (case, first, second, apart) in enumerate(CASES):
                files = []
                for name, text in (('a.cpp', first), ('b.cpp', second)):
                    path = os.path.join(folder, '%d%s' % (number, name))
                    with open(path, 'w', encoding='utf-8') as f:
                        f.write(text)
                    files.append(path)
                jobs.append((os.path.join(folder, 'jobs%d.txt' % number), files))
                subprocess.run([sys.executable, SCRIPT, os.path.join(folder, 'alone%d.txt' % number), '8',
                                os.path.join(folder, 'alone.cache'), folder] + files, check=True)
            job_file = os.path.join(folder, 'jobs.txt')
            with open(job_file, 'w', encoding='utf-8') as f:
                f.write(''.join('\t'.join([out] + files) + '\n' for out, files in jobs))
            subprocess.run([sys.executable, SCRIPT, '--jobs', job_file, '8', os.path.join(folder, 'jobs.cache'), folder],
                           check=True)
            for number, (case, first, second, apart) in enumerate(CASES):
                with self.subTest(case):
                    with open(os.path.join(folder, 'alone%d.txt' % number), encoding='utf-8') as f:
                        alone = f.read()
                    with open(os.path.join(folder, 'jobs%d.txt' % number), encoding='utf-8') as f:
                        together = f.read()
                    self.assertEqual(together, alone)
                    self.assertEqual(len(alone.splitlines()), 2)


if __name__ == '__main__':
    unittest.main()
