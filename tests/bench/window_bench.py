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
    form's blinking warning; once with no sound device and once with a sound
    server, counting the server's CPU with the program's.

The sound server is a private PulseAudio with a null sink, as on a laptop with
a sound card; a recorder on the sink's monitor hears the tones and keeps the
sink clocked in short blocks, as a sound card's is (alone, a null sink renders
two seconds ahead when nothing plays, and a new stream waits for that). At 1x
it also gives the tones as heard: the delay from a menu click (a 100 ms tone)
and from a refused key in the form (400 ms) to the first sample at the sink,
and the length of each tone.

Usage: window_bench.py [--launches N] [--seconds S] [--tones N] PROGRAM...
Needs Xvfb, xdotool and openbox; pulseaudio and parec for the sound server.
Prints tables. A benchmark, not a test: nothing here fails on a figure.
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
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts"))
from tone_runs import tone_runs  # noqa: E402  (tests/scripts)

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


def cpu_reading(pid):
    """The process's CPU so far: its threads with their nanoseconds on a CPU
    (precise, but a thread that ends takes its share along) and the process's
    clock ticks (which keep it, in 1/100 s steps)."""
    threads = {}
    for tid in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, tid)) as f:
                threads[tid] = int(f.read().split()[0])
        except OSError:
            pass  # the thread has just ended
    return threads, cpu_ticks(pid)


def cpu_used(before, after, seconds):
    """Per cent of one core between two readings: from the threads' own
    times when the same threads ran throughout, else from the ticks."""
    (threads0, ticks0), (threads1, ticks1) = before, after
    if threads0.keys() == threads1.keys():
        return 100.0 * (sum(threads1.values()) - sum(threads0.values())) / 1e9 / seconds
    return 100.0 * (ticks1 - ticks0) / os.sysconf("SC_CLK_TCK") / seconds


def memory_kb(pid, key):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    return 0


def cpu_percent(pids, seconds):
    """CPU of each process over `seconds`, as a list."""
    before, start = [cpu_reading(p) for p in pids], time.monotonic()
    time.sleep(seconds)
    after, end = [cpu_reading(p) for p in pids], time.monotonic()
    return [cpu_used(b, a, end - start) for b, a in zip(before, after)]


RATE = 44100


class Recorder:
    """parec on the sink's monitor (mono, 16 bit, RATE), its samples kept with
    the time each one reached the sink; PulseAudio clocks the sink in blocks
    no longer than the recorder's latency."""

    def __init__(self, env, latency_ms):
        self.samples = bytearray()
        self.origin = None  # the time of sample 0, from the least delayed read
        self.lock = threading.Lock()
        self.process = subprocess.Popen(
            ["parec", "-d", "bench.monitor", "--raw", "--format=s16le", "--rate=%d" % RATE, "--channels=1",
             "--latency-msec=%d" % latency_ms], env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.reader = threading.Thread(target=self._record, daemon=True)
        self.reader.start()
        time.sleep(0.5)

    def _record(self):
        while True:
            chunk = self.process.stdout.read1(65536)
            now = time.monotonic()
            if not chunk:
                return
            with self.lock:
                self.samples += chunk
                origin = now - len(self.samples) // 2 / RATE
                if self.origin is None or origin < self.origin:
                    self.origin = origin

    def tones(self, since):
        """The tones heard from `since` (a time.monotonic() value) on: (time
        of the first sample, length in ms); gaps under 20 ms count as one tone."""
        with self.lock:
            data, origin = bytes(self.samples), self.origin
        values = memoryview(data)[:len(data) // 2 * 2].cast("h")
        found = tone_runs(values, RATE, max(0, int((since - origin) * RATE)))
        return [(origin + a / RATE, (b + 1 - a) * 1000.0 / RATE) for a, b in found]

    def close(self):
        self.process.terminate()
        self.process.wait()


class SoundServer:
    """A private PulseAudio with a null sink, in a folder of its own. A
    recorder with a 200 ms latency keeps the sink clocked the whole time
    (costing the server next to nothing); listen() gives a finer one."""

    def __init__(self):
        for tool in ("pulseaudio", "parec", "pactl"):
            if shutil.which(tool) is None:
                raise SystemExit("%s is not installed (make test installs it)" % tool)
        self.folder = tempfile.mkdtemp(prefix="window-bench-sound-")
        socket = os.path.join(self.folder, "native")
        own = dict(os.environ, HOME=self.folder, XDG_CONFIG_HOME=self.folder, XDG_RUNTIME_DIR=self.folder,
                   PULSE_RUNTIME_PATH=self.folder, PULSE_STATE_PATH=self.folder)
        own.pop("DISPLAY", None)
        # As root it runs as a user's server too (with a warning), on its own socket.
        self.server = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit", "--use-pid-file=no",
             "--log-target=file:" + os.path.join(self.folder, "log"), "--load=module-null-sink sink_name=bench",
             "--load=module-native-protocol-unix socket=%s auth-anonymous=1" % socket],
            env=own, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.client_env = {"PULSE_SERVER": "unix:" + socket, "SDL_AUDIODRIVER": "pulseaudio"}
        self.env = dict(own, **self.client_env)
        for _ in range(100):
            if subprocess.run(["pactl", "info"], env=self.env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0:
                break
            if self.server.poll() is not None:
                raise SystemExit("pulseaudio did not start (see %s/log)" % self.folder)
            time.sleep(0.1)
        else:
            raise SystemExit("pulseaudio gave no socket within 10 s")
        self.keeper = Recorder(self.env, 200)

    def listen(self):
        """A recorder at 5 ms: the tones' times to a few milliseconds."""
        return Recorder(self.env, 5)

    def close(self):
        self.keeper.close()
        self.server.terminate()
        self.server.wait()
        shutil.rmtree(self.folder, ignore_errors=True)


class Run:
    """One launch of the program, in a scratch folder (archives stay out of the checkout)."""

    def __init__(self, screen, program, scale, sound=None, args=()):
        # scale: a whole factor of a centred window, or None for a full screen filled with the picture.
        self.screen, self.scale = screen, scale
        self.folder = tempfile.mkdtemp(prefix="window-bench-")
        screen.xdotool("mousemove", str(screen.width - 1), str(screen.height - 1))  # off the window, as at a fresh start
        # Without a sound server: none of the user's is found, and SDL tries the machine's own devices.
        env = dict(screen.env, PULSE_SERVER="unix:" + os.path.join(self.folder, "no-sound-server"))
        if sound is not None:
            env.update(sound.client_env)
        self.start = time.monotonic()
        self.process = subprocess.Popen([program, *args], cwd=self.folder, env=env, stdin=subprocess.DEVNULL,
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
        """Clicks at a point of the picture; the time the press was sent."""
        # The pointer stays over the window: keys go where the pointer is
        # without a window manager.
        sx, sy = self.screen_point(lx, ly)
        self.screen.xdotool("mousemove", str(sx), str(sy), "mousedown", "1")
        pressed = time.monotonic()
        time.sleep(0.1)
        self.screen.xdotool("mouseup", "1")
        time.sleep(0.5)
        return pressed

    def keys(self, *names):
        for name in names:
            self.screen.xdotool("key", name)
            time.sleep(0.15)
        time.sleep(0.5)

    def press(self, name):
        """Presses and releases one key; the time the press was sent."""
        self.screen.xdotool("keydown", name)
        pressed = time.monotonic()
        self.screen.xdotool("keyup", name)
        time.sleep(0.5)
        return pressed

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(3)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        shutil.rmtree(self.folder, ignore_errors=True)


def waits(run, seconds, others=()):
    """CPU in each wait, from the menu on, as a dict of lists: the program's,
    then that of each process in `others`."""
    pids = [run.process.pid, *others]
    cpu = {"idle": cpu_percent(pids, seconds)}
    run.click(*LOAD_BUTTON)
    cpu["cursor"] = cpu_percent(pids, seconds)
    run.keys("Return")  # no name: "MAT" is missing, a message blinks
    cpu["message"] = cpu_percent(pids, seconds)
    run.keys("Return")  # ends the message; the form ignores the Return left queued
    run.click(*MEASURED_BUTTON)
    run.keys("Escape")  # the sample motor passes: every button answers
    run.click(*CIRCLE_BUTTON)
    run.keys(*["Return"] * 7)  # the construction, step by step
    time.sleep(1.0)
    cpu["circle"] = cpu_percent(pids, seconds)
    run.keys("Escape")
    run.click(*MEASURED_BUTTON)
    run.keys("Down", "Down", "1", "Return", "Escape")  # a rated current of 1 A fails a rule: the warning blinks
    cpu["warning"] = cpu_percent(pids, seconds)
    return cpu


def heard(ear, sent, length_ms):
    """The first tone heard after `sent`: its delay from then and its length, in ms."""
    for _ in range(20):
        time.sleep(0.1)
        for onset, length in ear.tones(sent - 0.05):
            if onset >= sent - 0.05 and time.monotonic() - onset > length_ms / 1000.0 + 0.1:
                return (onset - sent) * 1000.0, length
    return None


def tones(run, ear, count):
    """Each tone `count` times, every one after the device has been idle for
    a second: the delays and lengths of the menu click's and of the refusal's."""
    click, refusal = [], []
    for _ in range(count):
        time.sleep(1.0)
        click.append(heard(ear, run.click(*MEASURED_BUTTON), 100))  # the form opens
        time.sleep(1.0)
        refusal.append(heard(ear, run.press("Left"), 400))  # the form refuses Left
        run.keys("Escape")  # the sample motor passes: back at the menu
    return click, refusal


def measure(program, screen, scale, launches, seconds, sound=None):
    firsts, resident, peaks = [], [], []
    for _ in range(launches if scale is not None else 0):
        run = Run(screen, program, scale, sound)
        try:
            firsts.append(run.wait_for_menu() * 1000.0)
            time.sleep(0.3)
            resident.append(memory_kb(run.process.pid, "VmRSS") / 1024.0)
            peaks.append(memory_kb(run.process.pid, "VmHWM") / 1024.0)
        finally:
            run.stop()
    run = Run(screen, program, scale, sound)
    try:
        if scale is None:
            time.sleep(1.0)
            window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(run.process.pid)],
                                    env=screen.env, check=True, capture_output=True, text=True).stdout.split()[0]
            screen.xdotool("windowactivate", "--sync", window, "key", "--clearmodifiers", "alt+Return")
            time.sleep(1.0)
        run.wait_for_menu()
        time.sleep(0.5)
        cpu = waits(run, seconds, [sound.server.pid] if sound else [])
        peaks.append(memory_kb(run.process.pid, "VmHWM") / 1024.0)
    finally:
        run.stop()
    median = statistics.median
    first = (median(firsts), min(firsts), max(firsts)) if firsts else None
    return first, median(resident) if resident else None, median(peaks), cpu


def measure_tones(program, screen, sound, count):
    run = Run(screen, program, 1, sound)
    ear = sound.listen()
    try:
        run.wait_for_menu()
        return tones(run, ear, count)
    finally:
        ear.close()
        run.stop()


def spread(values):
    values = [v for v in values if v is not None]
    if not values:
        return "%-20s" % "not heard"
    return "%5.1f (%5.1f-%5.1f)" % (statistics.median(values), min(values), max(values))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--launches", type=int, default=20)
    parser.add_argument("--seconds", type=float, default=5.0)
    parser.add_argument("--tones", type=int, default=10)
    parser.add_argument("programs", nargs="+")
    options = parser.parse_args()
    options.programs = [os.path.abspath(p) for p in options.programs]  # each runs in a folder of its own
    for tool in ("Xvfb", "xdotool"):
        if shutil.which(tool) is None:
            raise SystemExit("%s is not installed (make test installs it)" % tool)

    sound = SoundServer()
    try:
        alone = cpu_percent([sound.server.pid], options.seconds)[0]
        print("The sound server alone: %.2f %% of one core" % alone)
        print("%-36s %-6s %-6s %-20s %6s %7s" % ("program", "window", "sound", "menu on screen ms", "RSS MB",
                                                 "peak MB") +
              "".join(" %11s" % w for w in WAITS) + "   (CPU % of one core: program+server)")
        # 1024x768 holds the window at 1x, 2048x1536 at 3x (no window manager: no
        # frame); full screen needs a window manager.
        for label, scale, (w, h), wm in (("1x", 1, (1024, 768), False), ("3x", 3, (2048, 1536), False),
                                         ("full", None, (1920, 1080), True)):
            screen = Screen(w, h, wm)
            try:
                for program in options.programs:
                    name = program if len(program) <= 36 else "..." + program[-33:]
                    for kind, server in (("none", None), ("pulse", sound)):
                        try:
                            first, rss, peak, cpu = measure(program, screen, scale, options.launches,
                                                            options.seconds, server)
                        except SystemExit as failure:
                            # A build whose full screen keeps whole factors has no menu where a filled one has it.
                            print("%-36s %-6s %-6s not measured: %s" % (name, label, kind, failure))
                            continue
                        start = "%4.0f (%3.0f-%4.0f)" % first if first else "-"
                        cells = ["%.2f" % c[0] if server is None else "%.2f+%.2f" % (c[0], c[1])
                                 for c in (cpu[w] for w in WAITS)]
                        print("%-36s %-6s %-6s %-20s %6s %7.1f" % (name, label, kind, start,
                                                                   "%.1f" % rss if rss else "-", peak) +
                              "".join(" %11s" % c for c in cells))
                        sys.stdout.flush()
            finally:
                screen.close()

        # The tones as heard at the sink, the window at 1x.
        print()
        print("%-36s %-10s %-20s %-20s   (ms, median (min-max) of %d)" % ("program", "tone", "delay", "length",
                                                                          options.tones))
        screen = Screen(1024, 768)
        try:
            for program in options.programs:
                name = program if len(program) <= 36 else "..." + program[-33:]
                click, refusal = measure_tones(program, screen, sound, options.tones)
                for label, found in (("click", click), ("refusal", refusal)):
                    print("%-36s %-10s %-20s %-20s" % (name, label, spread([f and f[0] for f in found]),
                                                       spread([f and f[1] for f in found])))
                    sys.stdout.flush()
        finally:
            screen.close()
    finally:
        sound.close()


if __name__ == "__main__":
    main()
