#!/usr/bin/env python3
"""The main window's pictures in resources/mainframe/ are what tools/uiicongen.py draws now, byte for byte, and
nothing else lies there.

    check_uiicons.py REPO
"""
import os
import subprocess
import sys
import tempfile

repo = sys.argv[1]
shipped_dir = os.path.join(repo, "resources", "mainframe")
failures = []
with tempfile.TemporaryDirectory() as out:
    run = subprocess.run([sys.executable, "-B", os.path.join(repo, "tools", "uiicongen.py"), "--out", out],
                         capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit(f"tools/uiicongen.py failed: {run.stderr.strip()}")
    made_dir = os.path.join(out, "mainframe")
    made, shipped = set(os.listdir(made_dir)), set(os.listdir(shipped_dir))
    failures += [f"resources/mainframe/{name} is missing" for name in sorted(made - shipped)]
    failures += [f"resources/mainframe/{name} is not drawn by the generator" for name in sorted(shipped - made)]
    for name in sorted(made & shipped):
        with open(os.path.join(made_dir, name), "rb") as a, open(os.path.join(shipped_dir, name), "rb") as b:
            if a.read() != b.read():
                failures.append(f"resources/mainframe/{name} differs from what the generator draws now")
for f in failures:
    print(f)
print(f"uiicons: {len(failures)} problem(s)")
sys.exit(1 if failures else 0)
