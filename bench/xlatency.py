#!/usr/bin/env python3
"""Latency of the host window on a real X server (Xvfb), measured from outside as a user sees it:
- first frame: from starting the program to the first non-black frame on the screen;
- black window: from the host window being mapped to the first non-black frame (the time it shows black);
- key: from starting `xdotool key alt+f` to the first visible change (the File menu opening);
- click: from starting `xdotool click 1` over the File item to the first visible change;
- key XTEST, click XTEST: the same inputs made at once through the XTEST extension, without starting xdotool.
The program is idle before each input, and nothing else happens until the effect shows (or the bound passes: a
miss). The xdotool times include starting it (the median run time of an xdotool that makes no event is printed
as "xdotool"). Several starts, several inputs each; medians. Not part of scripts/bench: it starts the program many
times on an X server.

Usage: bench/xlatency.py [--program-folder build/release/bin] [--runs 5] [--inputs 3] [--bound 10]"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "xserver"))
import xdesk  # noqa: E402


def moment(check):
    """A check for xdesk.poll_until that returns the moment it first held."""
    return lambda: check() and time.monotonic()


def input_latency(screen, display, before, bound, *args):
    """Seconds from starting the input to the first change of before's area (None past bound). args are xdotool's
    (the screen is watched while it still runs: it pauses between the events it makes), or a function that makes
    the input at once through XTEST."""
    area = (before.x, before.y, before.width, before.height)
    start = time.monotonic()
    tool = None
    if callable(args[0]):
        args[0]()
    else:
        tool = subprocess.Popen(["xdotool", *args], env=dict(os.environ, DISPLAY=display))
    changed, _ = xdesk.poll_until(moment(lambda: screen.grab(*area).data != before.data), bound, 0.001)
    if tool:
        tool.wait()
    return changed - start if changed else None


class Figures:
    def __init__(self):
        self.values = {}
        self.misses = {}

    def add(self, name, value):
        self.values.setdefault(name, [])
        self.misses.setdefault(name, 0)
        if value is None:
            self.misses[name] += 1
        else:
            self.values[name].append(value)

    def report(self, bound):
        for name, values in self.values.items():
            misses = self.misses[name]
            line = "%-13s" % name
            if values:
                ms = [v * 1000 for v in values]
                line += "median %7.1f ms   min %7.1f   max %7.1f" % (statistics.median(ms), min(ms), max(ms))
            else:
                line += "%-44s" % "no sample"
            line += "   (%d of %d within %g s)" % (len(values), len(values) + misses, bound)
            print(line)


def measure_start(screen, program, bound, figures):
    mapped, _ = xdesk.poll_until(moment(screen.window_shown), bound, 0.001)
    first, _ = xdesk.poll_until(moment(lambda: xdesk.any_frame(screen)), bound, 0.001)
    figures.add("first frame", first - program.started if first else None)
    figures.add("black window", max(0.0, first - mapped) if first and mapped else None)
    return bool(first)


def close_menu(display, screen, picture, bound):
    """Closes the menu with more keys, and a pointer move for a layer that waits for one; then waits for picture."""
    xdesk.xdotool(display, "key", "Escape", "Escape")
    if not xdesk.wait_equal(screen, picture, 1.0):
        xdesk.xdotool(display, "mousemove_relative", "1", "0")
        xdesk.wait_equal(screen, picture, bound)


def settled(screen):
    picture = xdesk.wait_stable(screen, xdesk.MENU_AREA, quiet_s=0.5)
    if picture is None:
        raise RuntimeError("the screen does not settle")
    return picture


def measure_inputs(display, screen, count, bound, figures):
    xtest = screen.inject_keys() and screen.inject_click
    for _ in range(count):
        before = settled(screen)
        figures.add("key", input_latency(screen, display, before, bound, "key", "alt+f"))
        opened = xdesk.wait_stable(screen, xdesk.MENU_AREA)
        item = xdesk.first_change(before, opened) if opened else None
        close_menu(display, screen, before, bound)
        if xtest:
            figures.add("key XTEST", input_latency(screen, display, settled(screen), bound,
                                                   lambda: screen.inject_keys("Alt_L", "f")))
            xdesk.wait_stable(screen, xdesk.MENU_AREA)
            close_menu(display, screen, before, bound)
        if item is None:
            continue

        xdesk.xdotool(display, "mousemove", str(item[0]), str(item[1] + 8))
        hovered = settled(screen)
        figures.add("click", input_latency(screen, display, hovered, bound, "click", "1"))
        xdesk.wait_stable(screen, xdesk.MENU_AREA)
        close_menu(display, screen, hovered, bound)
        if xtest:
            figures.add("click XTEST", input_latency(screen, display, settled(screen), bound, screen.inject_click))
            xdesk.wait_stable(screen, xdesk.MENU_AREA)
            close_menu(display, screen, hovered, bound)
        # The pointer leaves the menu bar, so the next round starts from the same picture.
        xdesk.xdotool(display, "mousemove", "640", "400")
        xdesk.wait_equal(screen, before, bound)


def xdotool_overhead(display):
    times = []
    for _ in range(10):
        start = time.monotonic()
        subprocess.run(["xdotool", "getmouselocation"], env=dict(os.environ, DISPLAY=display), check=True,
                       stdout=subprocess.DEVNULL)
        times.append(time.monotonic() - start)
    return statistics.median(times)


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program-folder", default=os.path.join(root, "build", "release", "bin"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--inputs", type=int, default=3)
    parser.add_argument("--bound", type=float, default=10.0, help="seconds after which an effect is a miss")
    args = parser.parse_args()
    missing = xdesk.missing_tools()
    if missing:
        print("xlatency: needs %s (scripts/install-deps installs them)" % ", ".join(missing), file=sys.stderr)
        return 1

    work = xdesk.work_folder()
    server = xdesk.XServer(os.path.join(work, "xvfb.log"))
    screen = xdesk.Screen(server.display)
    figures = Figures()
    try:
        overhead = xdotool_overhead(server.display)
        folder = xdesk.program_folder(args.program_folder, work)
        for run in range(args.runs):
            run_work = os.path.join(work, "run%d" % run)
            os.makedirs(run_work)
            xdesk.poll_until(lambda: not xdesk.any_frame(screen) and not screen.window_shown(), args.bound)
            program = xdesk.Program(os.path.join(folder, "veltrane"), server.display, run_work)
            try:
                if not measure_start(screen, program, args.bound, figures):
                    # A layer that shows nothing until the pointer moves: move it, to measure the input at least.
                    xdesk.xdotool(server.display, "mousemove", "600", "400")
                    xdesk.poll_until(lambda: xdesk.caption_shown(screen), args.bound)
                measure_inputs(server.display, screen, args.inputs, args.bound, figures)
            finally:
                program.stop()
    finally:
        screen.close()
        server.stop()
    shutil.rmtree(work, ignore_errors=True)

    print("program folder: %s" % os.path.abspath(args.program_folder))
    figures.report(args.bound)
    print("%-13smedian %7.1f ms   (included in key and click)" % ("xdotool", overhead * 1000))
    return 0


if __name__ == "__main__":
    sys.exit(main())
