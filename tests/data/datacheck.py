"""What the data checks share: the list of problems found, and the comparison of a regenerated folder with the
shipped one, byte for byte."""
import os

failures = []


def fail(message):
    failures.append(message)


def listing(root):
    found = set()
    for dirpath, _, names in os.walk(root):
        for name in names:
            found.add(os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, "/"))
    return found


def read(path):
    with open(path, "rb") as f:
        return f.read()


def compare(made, shipped, label):
    a, b = listing(made), listing(shipped)
    for name in sorted(a - b):
        fail(f"{label}/{name} is missing (the generator makes it)")
    for name in sorted(b - a):
        fail(f"{label}/{name} is not made by the generator")
    for name in sorted(a & b):
        if read(os.path.join(made, name)) != read(os.path.join(shipped, name)):
            fail(f"{label}/{name} differs from what the generator makes now")


def report():
    """Prints the problems found and gives the check's exit code."""
    for message in failures:
        print("FAIL:", message)
    print(f"{len(failures)} problem(s)")
    return 1 if failures else 0
