"""Runs the program on a private X server (Xvfb) and watches its screen: shared by the X-server check under tests/
and the latency script under bench/. The screen is read with XGetImage through libX11 (a dependency of xdotool),
input goes in through xdotool, so the program takes the path a user's mouse and keyboard take."""

import ctypes
import ctypes.util
import os
import shutil
import signal
import struct
import subprocess
import tempfile
import time
import zlib

SCREEN = (1280, 800)


class XImage(ctypes.Structure):
    _fields_ = [
        ("width", ctypes.c_int),
        ("height", ctypes.c_int),
        ("xoffset", ctypes.c_int),
        ("format", ctypes.c_int),
        ("data", ctypes.POINTER(ctypes.c_ubyte)),
        ("byte_order", ctypes.c_int),
        ("bitmap_unit", ctypes.c_int),
        ("bitmap_bit_order", ctypes.c_int),
        ("bitmap_pad", ctypes.c_int),
        ("depth", ctypes.c_int),
        ("bytes_per_line", ctypes.c_int),
        ("bits_per_pixel", ctypes.c_int),
    ]


def _die_with_parent():
    """Runs in a child before exec: it ends when this script ends, however that happens (a time-out's kill)."""
    pr_set_pdeathsig = 1
    ctypes.CDLL(None).prctl(pr_set_pdeathsig, signal.SIGKILL)


def missing_tools():
    """The programs this needs that are not installed, by Debian package name."""
    missing = []
    if not shutil.which("Xvfb"):
        missing.append("xvfb")
    if not shutil.which("xdotool"):
        missing.append("xdotool")
    if not ctypes.util.find_library("X11"):
        missing.append("libx11-6")
    return missing


class Image:
    """Pixels of a screen area as (r, g, b) rows."""

    def __init__(self, x, y, width, height, data, stride):
        self.x, self.y, self.width, self.height = x, y, width, height
        self._data, self._stride = data, stride

    @property
    def data(self):
        """The raw pixels (4 bytes each: blue, green, red, unused): equal images have equal data."""
        return self._data

    def is_black(self):
        """TRUE when every pixel is black (the unused byte of each is 0 on a 24-bit screen)."""
        return self._data.count(0) == len(self._data)

    def pixel(self, x, y):
        """The colour at screen point (x, y)."""
        at = (y - self.y) * self._stride + (x - self.x) * 4
        b, g, r = self._data[at], self._data[at + 1], self._data[at + 2]
        return (r, g, b)

    def count(self, predicate, step=1):
        """How many of the pixels (sampled every step in both directions) satisfy predicate."""
        n = 0
        for y in range(self.y, self.y + self.height, step):
            row = (y - self.y) * self._stride
            data = self._data
            for x in range(0, self.width, step):
                at = row + x * 4
                if predicate((data[at + 2], data[at + 1], data[at])):
                    n += 1
        return n

    def save_png(self, path):
        """Writes the image as a PNG file (for a failure's evidence)."""
        rows = bytearray()
        for y in range(self.y, self.y + self.height):
            rows.append(0)
            for x in range(self.x, self.x + self.width):
                rows.extend(self.pixel(x, y))

        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows)))
                    + chunk(b"IEND", b""))


class XWindowAttributes(ctypes.Structure):
    _fields_ = [
        ("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
        ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
        ("root", ctypes.c_ulong), ("c_class", ctypes.c_int), ("bit_gravity", ctypes.c_int),
        ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
        ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
        ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
        ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
        ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p),
    ]


class Screen:
    """A connection to the X server for reading its root window."""

    def __init__(self, display):
        self._x = ctypes.CDLL(ctypes.util.find_library("X11"))
        self._x.XOpenDisplay.restype = ctypes.c_void_p
        self._x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self._x.XDefaultRootWindow.restype = ctypes.c_ulong
        self._x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self._x.XGetImage.restype = ctypes.POINTER(XImage)
        self._x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                      ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self._x.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
        self._x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self._x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                       ctypes.POINTER(ctypes.c_ulong),
                                       ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)), ctypes.POINTER(ctypes.c_uint)]
        self._x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                                 ctypes.POINTER(XWindowAttributes)]
        self._x.XFree.argtypes = [ctypes.c_void_p]
        self._display = self._x.XOpenDisplay(display.encode())
        if not self._display:
            raise RuntimeError("cannot open X display " + display)
        self._root = self._x.XDefaultRootWindow(self._display)

    def grab(self, x=0, y=0, width=SCREEN[0], height=SCREEN[1]):
        z_pixmap, all_planes = 2, 0xFFFFFFFF
        image = self._x.XGetImage(self._display, self._root, x, y, width, height, all_planes, z_pixmap)
        if not image:
            raise RuntimeError("XGetImage failed")
        try:
            info = image.contents
            if info.bits_per_pixel != 32:
                raise RuntimeError("the screen must have 32 bits a pixel, not %d" % info.bits_per_pixel)
            data = ctypes.string_at(info.data, info.bytes_per_line * info.height)
            return Image(x, y, width, height, data, info.bytes_per_line)
        finally:
            self._x.XDestroyImage(image)

    def window_shown(self):
        """TRUE when a window on the root (there is no window manager) is mapped and viewable."""
        x = self._x
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not x.XQueryTree(self._display, self._root, ctypes.byref(root), ctypes.byref(parent),
                            ctypes.byref(children), ctypes.byref(count)):
            return False
        try:
            viewable = 2
            for i in range(count.value):
                attributes = XWindowAttributes()
                if x.XGetWindowAttributes(self._display, children[i], ctypes.byref(attributes)) \
                        and attributes.map_state == viewable:
                    return True
            return False
        finally:
            if children:
                x.XFree(children)

    def inject_keys(self, *names):
        """Presses the keys named (X keysym names) in order and releases them in reverse, straight through the
        XTEST extension: no process to start, so the moment of input is known. FALSE without libXtst."""
        test = self._xtest()
        if not test:
            return False
        codes = [self._x.XKeysymToKeycode(self._display, self._x.XStringToKeysym(n.encode())) for n in names]
        for code in codes:
            test.XTestFakeKeyEvent(self._display, code, True, 0)
        for code in reversed(codes):
            test.XTestFakeKeyEvent(self._display, code, False, 0)
        self._x.XFlush(self._display)
        return True

    def inject_click(self, button=1):
        """Presses and releases a mouse button where the pointer is, through XTEST; FALSE without libXtst."""
        test = self._xtest()
        if not test:
            return False
        test.XTestFakeButtonEvent(self._display, button, True, 0)
        test.XTestFakeButtonEvent(self._display, button, False, 0)
        self._x.XFlush(self._display)
        return True

    def _xtest(self):
        if not hasattr(self, "_test"):
            name = ctypes.util.find_library("Xtst")
            self._test = ctypes.CDLL(name) if name else None
            if self._test:
                self._test.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
                self._test.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                            ctypes.c_ulong]
                self._x.XStringToKeysym.restype = ctypes.c_ulong
                self._x.XStringToKeysym.argtypes = [ctypes.c_char_p]
                self._x.XKeysymToKeycode.restype = ctypes.c_ubyte
                self._x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
                self._x.XFlush.argtypes = [ctypes.c_void_p]
        return self._test

    def close(self):
        if self._display:
            self._x.XCloseDisplay(self._display)
            self._display = None


class XServer:
    """A private Xvfb on a display number it chooses itself; no TCP, black root window."""

    def __init__(self, log_path):
        read_end, write_end = os.pipe()
        self._log = open(log_path, "wb")
        size = "%dx%dx24" % SCREEN
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", size, "-br", "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=self._log, stderr=subprocess.STDOUT, preexec_fn=_die_with_parent)
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    break
                number += chunk
        if not number.strip():
            self.stop()
            raise RuntimeError("Xvfb did not start (see %s)" % log_path)
        self.display = ":" + number.decode().strip()

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self._log.close()


def program_folder(bin_folder, into):
    """A private program folder: the executable and the data beside it, so a run changes nothing of the build's."""
    folder = os.path.join(into, "program")
    os.makedirs(folder)
    for name in os.listdir(bin_folder):
        source = os.path.join(bin_folder, name)
        if os.path.isdir(source):
            shutil.copytree(source, os.path.join(folder, name))
    executable = os.path.join(folder, "veltrane")
    try:
        os.link(os.path.join(bin_folder, "veltrane"), executable)
    except OSError:
        shutil.copy2(os.path.join(bin_folder, "veltrane"), executable)
    return folder


class Program:
    """The program started on an X server with a fresh home; ends with stop()."""

    def __init__(self, executable, display, work, args=()):
        self.home = os.path.join(work, "home")
        os.makedirs(self.home, mode=0o700, exist_ok=True)
        env = dict(os.environ)
        env.update({
            "DISPLAY": display,
            "QT_QPA_PLATFORM": "xcb",
            "VELTRANE_HOME": self.home,
            "XDG_RUNTIME_DIR": self.home,
            "LSAN_OPTIONS": "detect_leaks=0",
        })
        env.pop("VELTRANE_DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        self._log = open(os.path.join(work, "program.log"), "wb")
        self.started = time.monotonic()
        self.process = subprocess.Popen([executable, *args], env=env, stdout=self._log, stderr=subprocess.STDOUT,
                                        stdin=subprocess.DEVNULL, preexec_fn=_die_with_parent)

    def alive(self):
        return self.process.poll() is None

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self._log.close()


def xdotool(display, *args):
    """Runs xdotool on display; the events it makes are with the server when it returns."""
    env = dict(os.environ, DISPLAY=display)
    subprocess.run(["xdotool", *args], env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def poll_until(check, bound_s, interval_s=0.005):
    """Calls check until it returns something true or bound_s pass; returns (value, seconds) or (None, bound)."""
    start = time.monotonic()
    while True:
        value = check()
        now = time.monotonic()
        if value:
            return value, now - start
        if now - start > bound_s:
            return None, now - start
        time.sleep(interval_s)


def work_folder():
    return tempfile.mkdtemp(prefix="veltrane-x-")


# The main frame opens maximized on a fresh home: its caption runs along the top of the screen, its menu bar below.
MENU_AREA = (0, 0, 320, 300)   # the menu bar's first items and the File menu's popup
CAPTION_ROW = 8


def caption_shown(screen):
    """TRUE when the top of the screen shows an active caption (the classic look's blue gradient)."""
    row = screen.grab(0, CAPTION_ROW, SCREEN[0], 1)
    return row.count(lambda c: c[2] > c[0] + 40) > SCREEN[0] // 2


def any_frame(screen):
    """TRUE when anything but black is on the screen (sampled along a few rows)."""
    return any(not screen.grab(0, y, SCREEN[0], 1).is_black() for y in (CAPTION_ROW, 200, 400, 600, 790))


def wait_stable(screen, area, quiet_s=0.4, bound_s=20.0):
    """Waits until area stops changing for quiet_s; returns its image, or None when it keeps changing."""
    start = time.monotonic()
    last = screen.grab(*area)
    since = time.monotonic()
    while time.monotonic() - start < bound_s:
        time.sleep(0.02)
        now = screen.grab(*area)
        if now.data != last.data:
            last, since = now, time.monotonic()
        elif time.monotonic() - since >= quiet_s:
            return last
    return None


def wait_change(screen, before, bound_s, interval_s=0.001):
    """Polls the area of image before until it differs; returns the seconds that took, or None past bound_s."""
    area = (before.x, before.y, before.width, before.height)
    changed, seconds = poll_until(lambda: screen.grab(*area).data != before.data, bound_s, interval_s)
    return seconds if changed else None


def wait_equal(screen, image, bound_s):
    """Polls until the area of image shows image again; TRUE when it does within bound_s."""
    area = (image.x, image.y, image.width, image.height)
    equal, _ = poll_until(lambda: screen.grab(*area).data == image.data, bound_s, 0.01)
    return bool(equal)


def first_change(before, after):
    """Where two images of one area first differ, in reading order: (middle of the changed span of that row, the
    row), or None when they are equal. Opening a menu first changes its item on the menu bar."""
    for y in range(before.y, before.y + before.height):
        changed = [x for x in range(before.x, before.x + before.width) if before.pixel(x, y) != after.pixel(x, y)]
        if changed:
            return ((changed[0] + changed[-1]) // 2, y)
    return None
