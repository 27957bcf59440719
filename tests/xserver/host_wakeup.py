#!/usr/bin/env python3
"""The program on a real X server shows its main frame with no input at all, and a key or a click takes visible
effect with no other event following it. Usage: host_wakeup.py PROGRAM_FOLDER (the build's bin/).

The toolkit reads the X connection on a thread of its own; a wait that only watches the connection's descriptor
sleeps through what that thread took, and the window stays black until the mouse moves. The bounds here are
generous (a loaded machine, a sanitizer build): the latencies themselves are measured by bench/xlatency.py."""

import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xdesk  # noqa: E402

SKIP = 77
BOUND_S = 20.0


class Failure(Exception):
    pass


def check(condition, what, screen, work):
    if condition:
        print("ok: " + what)
        return
    shot = os.path.join(work, "screen.png")
    screen.grab().save_png(shot)
    raise Failure("%s (the screen is in %s)" % (what, shot))


def run(bin_folder, server, screen, work):
    program = xdesk.Program(os.path.join(xdesk.program_folder(bin_folder, work), "veltrane"), server.display, work)
    try:
        shown, _ = xdesk.poll_until(lambda: xdesk.any_frame(screen) and xdesk.caption_shown(screen), BOUND_S, 0.05)
        check(program.alive(), "the program runs", screen, work)
        check(shown, "with no input the screen shows the main frame within %d s" % BOUND_S, screen, work)

        before = xdesk.wait_stable(screen, xdesk.MENU_AREA)
        check(before is not None, "the frame settles", screen, work)
        xdesk.xdotool(server.display, "key", "alt+f")
        check(xdesk.wait_change(screen, before, BOUND_S) is not None,
              "Alt+F alone opens the File menu", screen, work)
        opened = xdesk.wait_stable(screen, xdesk.MENU_AREA)
        check(opened is not None, "the open menu settles", screen, work)

        xdesk.xdotool(server.display, "key", "Escape", "Escape")
        check(xdesk.wait_equal(screen, before, BOUND_S), "Escape alone closes the menu", screen, work)

        # The File item is where the menu's first change showed: its pushed look on the menu bar.
        item = xdesk.first_change(before, opened)
        check(item is not None, "the menu's item is found", screen, work)
        xdesk.xdotool(server.display, "mousemove", str(item[0]), str(item[1] + 8))
        hovered = xdesk.wait_stable(screen, xdesk.MENU_AREA)
        check(hovered is not None, "the frame settles under the pointer", screen, work)
        xdesk.xdotool(server.display, "click", "1")
        check(xdesk.wait_change(screen, hovered, BOUND_S) is not None,
              "a click alone on the File item opens its menu", screen, work)
        check(program.alive(), "the program still runs", screen, work)
    finally:
        program.stop()


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    missing = xdesk.missing_tools()
    if missing:
        print("SKIPPED: no X server check without %s (scripts/install-deps installs them)" % ", ".join(missing))
        return SKIP
    work = xdesk.work_folder()
    server = xdesk.XServer(os.path.join(work, "xvfb.log"))
    screen = None
    try:
        screen = xdesk.Screen(server.display)
        run(sys.argv[1], server, screen, work)
    except Failure as failure:
        print("FAILED: %s" % failure)
        log = os.path.join(work, "program.log")
        if os.path.exists(log):
            print("program output:\n" + open(log, errors="replace").read()[-4000:])
        return 1
    finally:
        if screen:
            screen.close()
        server.stop()
    shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
