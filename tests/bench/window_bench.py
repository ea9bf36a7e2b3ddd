#!/usr/bin/env python3
"""Figures of the real window program under a private X server (Xvfb).

For each program given (the one under test and, side by side, any reference
build), with the window at 1x and 3x, and in full screen on a 1920x1080 screen
(under openbox):
  * time from launch to the menu on screen and resident memory (medians of
    --launches runs, window only): the menu's blue panel is polled on the X
    server's own framebuffer, so the time is what a user sees;
  * CPU used, as a percentage of one core (all threads), over --seconds in each
    wait: idle at the menu, the archive dialog's blinking cursor, the blinking
    "missing archive" message, the circle diagram's reading cursor and the
    form's blinking warning.

Usage: window_bench.py [--launches N] [--seconds S] PROGRAM...
Needs Xvfb, xdotool and openbox. Prints one table.
A benchmark, not a test: nothing here fails on a figure.
"""
import argparse
import ctypes
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

LOGICAL_W, LOGICAL_H = 640, 480
MENU_PIXEL = (630, 20)        # inside the menu's blue panel
MENU_BLUE = (0x00, 0x00, 0xAA)
MEASURED_BUTTON = (555, 55)   # "valori misurati": the form
CIRCLE_BUTTON = (555, 125)    # "diagramma circolare"
LOAD_BUTTON = (555, 300)      # "carica da file dati": a dialog with a blinking cursor
WAITS = ("idle", "cursor", "message", "circle", "warning")

x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XGetImage.restype = ctypes.POINTER(ctypes.c_int)
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                          ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]


class Screen:
    """An Xvfb server of the given size, with openbox if asked."""

    def __init__(self, width, height, wm=False):
        self.width, self.height = width, height
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                                      "%dx%dx24" % (width, height), "-nolisten", "tcp", "-noreset"],
                                     pass_fds=(write_end,), stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read_end, 16)
            if not chunk:
                raise SystemExit("Xvfb did not start")
            number += chunk
        os.close(read_end)
        self.display = ":" + number.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.display, SDL_VIDEODRIVER="x11")
        self.wm = None
        if wm:
            self.wm = subprocess.Popen(["openbox"], env=self.env, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
            time.sleep(1.0)
        self.x = x11.XOpenDisplay(self.display.encode())
        self.root = x11.XDefaultRootWindow(self.x)
        self.xdotool("mousemove", str(width - 1), str(height - 1))

    def pixel(self, sx, sy):
        image = x11.XGetImage(self.x, self.root, sx, sy, 1, 1, 0xFFFFFFFF, 2)  # ZPixmap
        data = ctypes.cast(ctypes.cast(image, ctypes.POINTER(ctypes.c_void_p))[2], ctypes.POINTER(ctypes.c_uint8))
        return data[2], data[1], data[0]  # 32-bit TrueColor, little-endian BGRX

    def xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=self.env, check=True)

    def close(self):
        x11.XCloseDisplay(self.x)
        for p in (self.wm, self.xvfb):
            if p is not None:
                p.terminate()
                p.wait()


def cpu_ticks(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def memory_kb(pid, key):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    return 0


def cpu_percent(pid, seconds):
    hz = os.sysconf("SC_CLK_TCK")
    before, start = cpu_ticks(pid), time.monotonic()
    time.sleep(seconds)
    after, end = cpu_ticks(pid), time.monotonic()
    return 100.0 * (after - before) / hz / (end - start)


class Run:
    """One launch of the program, in a scratch folder (archives stay out of the checkout)."""

    def __init__(self, screen, program, scale, args=()):
        # scale: a whole factor of a centred window, or None for a full screen filled with the picture.
        self.screen, self.scale = screen, scale
        self.folder = tempfile.mkdtemp(prefix="window-bench-")
        screen.xdotool("mousemove", str(screen.width - 1), str(screen.height - 1))  # off the window, as at a fresh start
        self.start = time.monotonic()
        self.process = subprocess.Popen([program, *args], cwd=self.folder, env=screen.env, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def screen_point(self, lx, ly):
        if self.scale is None:
            # Full screen: the largest 4:3 rectangle, centred.
            h = min(self.screen.height, self.screen.width * LOGICAL_H // LOGICAL_W)
            w = h * LOGICAL_W // LOGICAL_H
            ox, oy = (self.screen.width - w) // 2, (self.screen.height - h) // 2
            return ox + int((lx + 0.5) * w / LOGICAL_W), oy + int((ly + 0.5) * h / LOGICAL_H)
        # Without a window manager the window is centred on the screen.
        s = self.scale
        ox = (self.screen.width - LOGICAL_W * s) // 2
        oy = (self.screen.height - LOGICAL_H * s) // 2
        return ox + lx * s + s // 2, oy + ly * s + s // 2

    def wait_for_menu(self, timeout=10.0):
        sx, sy = self.screen_point(*MENU_PIXEL)
        while time.monotonic() - self.start < timeout:
            if self.screen.pixel(sx, sy) == MENU_BLUE:
                return time.monotonic() - self.start
            if self.process.poll() is not None:
                raise SystemExit("the program ended with exit code %d" % self.process.returncode)
            time.sleep(0.001)
        raise SystemExit("no menu on screen within %.0f s" % timeout)

    def click(self, lx, ly):
        # The pointer stays over the window: keys go where the pointer is
        # without a window manager.
        sx, sy = self.screen_point(lx, ly)
        self.screen.xdotool("mousemove", str(sx), str(sy), "mousedown", "1")
        time.sleep(0.1)
        self.screen.xdotool("mouseup", "1")
        time.sleep(0.5)

    def keys(self, *names):
        for name in names:
            self.screen.xdotool("key", name)
            time.sleep(0.15)
        time.sleep(0.5)

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(3)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        shutil.rmtree(self.folder, ignore_errors=True)


def waits(run, seconds):
    """CPU in each wait, from the menu on, as a dict."""
    cpu = {"idle": cpu_percent(run.process.pid, seconds)}
    run.click(*LOAD_BUTTON)
    cpu["cursor"] = cpu_percent(run.process.pid, seconds)
    run.keys("Return")  # no name: "MAT" is missing, a message blinks
    cpu["message"] = cpu_percent(run.process.pid, seconds)
    run.keys("Return")  # ends the message; the form ignores the Return left queued
    run.click(*MEASURED_BUTTON)
    run.keys("Escape")  # the sample motor passes: every button answers
    run.click(*CIRCLE_BUTTON)
    run.keys(*["Return"] * 7)  # the construction, step by step
    time.sleep(1.0)
    cpu["circle"] = cpu_percent(run.process.pid, seconds)
    run.keys("Escape")
    run.click(*MEASURED_BUTTON)
    run.keys("Down", "Down", "1", "Return", "Escape")  # a rated current of 1 A fails a rule: the warning blinks
    cpu["warning"] = cpu_percent(run.process.pid, seconds)
    return cpu


def measure(program, screen, scale, launches, seconds):
    firsts, resident, peaks = [], [], []
    for _ in range(launches if scale is not None else 0):
        run = Run(screen, program, scale)
        try:
            firsts.append(run.wait_for_menu() * 1000.0)
            time.sleep(0.3)
            resident.append(memory_kb(run.process.pid, "VmRSS") / 1024.0)
            peaks.append(memory_kb(run.process.pid, "VmHWM") / 1024.0)
        finally:
            run.stop()
    run = Run(screen, program, scale)
    try:
        if scale is None:
            time.sleep(1.0)
            window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(run.process.pid)],
                                    env=screen.env, check=True, capture_output=True, text=True).stdout.split()[0]
            screen.xdotool("windowactivate", "--sync", window, "key", "--clearmodifiers", "alt+Return")
            time.sleep(1.0)
        run.wait_for_menu()
        time.sleep(0.5)
        cpu = waits(run, seconds)
        peaks.append(memory_kb(run.process.pid, "VmHWM") / 1024.0)
    finally:
        run.stop()
    median = statistics.median
    first = (median(firsts), min(firsts), max(firsts)) if firsts else None
    return first, median(resident) if resident else None, median(peaks), cpu


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--launches", type=int, default=20)
    parser.add_argument("--seconds", type=float, default=5.0)
    parser.add_argument("programs", nargs="+")
    options = parser.parse_args()
    for tool in ("Xvfb", "xdotool"):
        if shutil.which(tool) is None:
            raise SystemExit("%s is not installed (make test installs it)" % tool)

    print("%-36s %-6s %-20s %6s %7s" % ("program", "window", "menu on screen ms", "RSS MB", "peak MB") +
          "".join(" %8s" % w for w in WAITS) + "   (CPU % of one core)")
    # 1024x768 holds the window at 1x, 2048x1536 at 3x (no window manager: no
    # frame); full screen needs a window manager.
    for label, scale, (w, h), wm in (("1x", 1, (1024, 768), False), ("3x", 3, (2048, 1536), False),
                                     ("full", None, (1920, 1080), True)):
        screen = Screen(w, h, wm)
        try:
            for program in options.programs:
                name = program if len(program) <= 36 else "..." + program[-33:]
                try:
                    first, rss, peak, cpu = measure(program, screen, scale, options.launches, options.seconds)
                except SystemExit as failure:
                    # A build whose full screen keeps whole factors has no menu where a filled one has it.
                    print("%-36s %-6s not measured: %s" % (name, label, failure))
                    continue
                start = "%4.0f (%3.0f-%4.0f)" % first if first else "-"
                print("%-36s %-6s %-20s %6s %7.1f" % (name, label, start, "%.1f" % rss if rss else "-", peak) +
                      "".join(" %8.2f" % cpu[w] for w in WAITS))
                sys.stdout.flush()
        finally:
            screen.close()

if __name__ == "__main__":
    main()
