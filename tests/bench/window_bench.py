#!/usr/bin/env python3
"""Figures of the real window program under a private X server (Xvfb).

For each program given (the one under test and, side by side, any reference
build), and for each window scale:
  * time from launch to the menu on screen and resident memory (medians of
    --launches runs): the menu's blue panel is polled on the X server's own
    framebuffer, so the time is what a user sees, not what the program claims;
  * CPU used while idle at the menu and while the archive dialog's cursor
    blinks, over --seconds each, as a percentage of one core (all threads).

Usage: window_bench.py [--launches N] [--seconds S] [--fullscreen] PROGRAM...
Needs Xvfb and xdotool (and openbox for --fullscreen). Prints one table.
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
LOAD_BUTTON = (555, 300)      # "carica da file dati": a dialog with a blinking cursor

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
        self.screen, self.scale = screen, scale
        self.folder = tempfile.mkdtemp(prefix="window-bench-")
        self.start = time.monotonic()
        self.process = subprocess.Popen([program, *args], cwd=self.folder, env=screen.env, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def screen_point(self, lx, ly):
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
        sx, sy = self.screen_point(lx, ly)
        self.screen.xdotool("mousemove", str(sx), str(sy), "mousedown", "1")
        time.sleep(0.1)
        self.screen.xdotool("mouseup", "1", "mousemove", str(self.screen.width - 1), str(self.screen.height - 1))

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(3)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        shutil.rmtree(self.folder, ignore_errors=True)


def measure(program, screen, scale, launches, seconds):
    firsts, resident, peaks = [], [], []
    for _ in range(launches):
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
        run.wait_for_menu()
        time.sleep(0.5)
        idle = cpu_percent(run.process.pid, seconds)
        run.click(*LOAD_BUTTON)
        time.sleep(0.5)
        blinking = cpu_percent(run.process.pid, seconds)
    finally:
        run.stop()
    return statistics.median(firsts), min(firsts), max(firsts), statistics.median(resident), \
        statistics.median(peaks), idle, blinking


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--launches", type=int, default=20)
    parser.add_argument("--seconds", type=float, default=5.0)
    parser.add_argument("programs", nargs="+")
    options = parser.parse_args()
    for tool in ("Xvfb", "xdotool"):
        if shutil.which(tool) is None:
            raise SystemExit("%s is not installed (make test installs it)" % tool)

    print("%-44s %5s %22s %9s %9s %9s %9s" % ("program", "scale", "first frame ms med (range)", "RSS MB",
                                              "peak MB", "idle %", "blink %"))
    # 1024x768 holds the window at 1x, 2048x1536 at 3x (no window manager: no frame).
    for scale, (w, h) in ((1, (1024, 768)), (3, (2048, 1536))):
        screen = Screen(w, h)
        try:
            for program in options.programs:
                med, low, high, rss, peak, idle, blink = measure(program, screen, scale, options.launches,
                                                                  options.seconds)
                name = program if len(program) <= 44 else "..." + program[-41:]
                print("%-44s %5d %8.0f (%4.0f-%4.0f)      %9.1f %9.1f %9.2f %9.2f" %
                      (name, scale, med, low, high, rss, peak, idle, blink))
                sys.stdout.flush()
        finally:
            screen.close()


if __name__ == "__main__":
    main()
