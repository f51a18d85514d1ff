#!/usr/bin/env python3
"""Start-up of tq beside other X11 calculators: time from exec to the first visible top-level
window, and peak memory, in interleaved rounds on one virtual X display.

usage: peers.py [--tq PATH] [--rounds N] [--only NAME,...]

Beside them, when it has been built, runs bare_qt_window (next to tq): an empty Qt dialog of the
same size, the floor any Qt Widgets program starts from on this system ("qt-floor").

Peers: xcalc (Athena widgets, Debian x11-apps), galculator (GTK) and speedcrunch (Qt). Missing ones
are installed from Debian (apt-get, as root or through sudo); a peer that still cannot be found is
left out and named in the output.

How it measures:
- One Xvfb for the whole run, no window manager. Each round starts every program once, one at a
  time, in an order rotated round by round; one warm-up round (page cache, font caches) is not
  counted.
- Each program has a fresh home folder of its own (HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME,
  XDG_DATA_HOME inside it), made at the start of the run and kept across its rounds. tq finds a
  tq.ini there with SplashOn=1, so no splash opens.
- Time to window: from just before exec to the first top-level window (a child of the root window)
  that is viewable and was not there before. The root's children are polled through libX11
  (ctypes, one XQueryTree and one XGetWindowAttributes per new child) every 2 ms: no extra process
  per poll, little load beside the program measured, and no Python module to install.
- Peak memory: VmHWM of the process 300 ms after its window showed, in MiB; then it is ended.
- Medians over the rounds, and the ratios program / tq taken round by round (median, min, max), so
  that the drift of a shared, loaded machine cancels out.

Output (stable; one header line, one line per program, one goal line):
  peers v2 rounds=N display=Xvfb:1280x800x24
  program      time_ms  rss_mib  time_ratio (min-max)     rss_ratio  rss_over_floor
  tq            ...
  goal tq/qt-floor time X.XX (<= 1.25) rss +Y.Y MiB over the floor (<= +4.0): met|not met
time_ratio and rss_ratio are program / tq; rss_over_floor is the program's peak memory minus
qt-floor's, taken round by round (median). The goal line compares tq with qt-floor, the cheapest a
Qt Widgets window gets on this system: tq's time to window at most 1.25 times the floor's (median of
the round-by-round ratios) and its peak memory at most 4 MiB above the floor's.
"""
import argparse
import ctypes
import ctypes.util
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

POLL_S = 0.002
RSS_DELAY_S = 0.3
WINDOW_TIMEOUT_S = 20.0
SCREEN = "1280x800x24"
GOAL_TIME_RATIO = 1.25  # tq / qt-floor, time to window
GOAL_RSS_OVER_FLOOR_MIB = 4.0  # tq's peak memory above qt-floor's

# program name, command, Debian package that provides it
PEERS = [
    ("xcalc", ["xcalc"], "x11-apps"),
    ("galculator", ["galculator"], "galculator"),
    ("speedcrunch", ["speedcrunch"], "speedcrunch"),
]


class XDisplay:
    """The few libX11 calls the poll needs."""

    IS_VIEWABLE = 2

    class WindowAttributes(ctypes.Structure):
        _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                    ("height", ctypes.c_int), ("border_width", ctypes.c_int), ("depth", ctypes.c_int),
                    ("visual", ctypes.c_void_p), ("root", ctypes.c_ulong), ("c_class", ctypes.c_int),
                    ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                    ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                    ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                    ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                    ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                    ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                    ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]

    def __init__(self, name):
        path = ctypes.util.find_library("X11")
        if path is None:
            raise RuntimeError("libX11 not found")
        x = ctypes.CDLL(path)
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                 ctypes.POINTER(ctypes.c_ulong),
                                 ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                 ctypes.POINTER(ctypes.c_uint)]
        x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                           ctypes.POINTER(self.WindowAttributes)]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        # A window that goes away between the tree query and the attributes query must not end us.
        self._handler_type = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
        self._ignore = self._handler_type(lambda d, e: 0)
        x.XSetErrorHandler(self._ignore)
        self.x = x
        self.dpy = x.XOpenDisplay(name.encode())
        if not self.dpy:
            raise RuntimeError(f"cannot open display {name}")
        self.root = x.XDefaultRootWindow(self.dpy)

    def top_levels(self):
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not self.x.XQueryTree(self.dpy, self.root, ctypes.byref(root), ctypes.byref(parent),
                                 ctypes.byref(children), ctypes.byref(count)):
            return []
        result = [children[i] for i in range(count.value)]
        if children:
            self.x.XFree(children)
        return result

    def viewable(self, window):
        attributes = self.WindowAttributes()
        if not self.x.XGetWindowAttributes(self.dpy, window, ctypes.byref(attributes)):
            return False
        return attributes.map_state == self.IS_VIEWABLE

    def close(self):
        self.x.XCloseDisplay(self.dpy)


def install_missing(peers):
    missing = [package for _, command, package in peers if shutil.which(command[0]) is None]
    if not missing:
        return
    sudo = [] if os.geteuid() == 0 else ["sudo"]
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    print(f"installing {' '.join(sorted(set(missing)))}", file=sys.stderr)
    subprocess.run(sudo + ["apt-get", "update", "-qq"], env=env, check=False)
    subprocess.run(sudo + ["apt-get", "install", "-y", "-qq", "--no-install-recommends",
                           *sorted(set(missing))], env=env, check=False)


def start_xvfb():
    read_fd, write_fd = os.pipe()
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", SCREEN, "-noreset",
                             "-nolisten", "tcp"], pass_fds=(write_fd,), stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    os.close(write_fd)
    with os.fdopen(read_fd) as f:
        number = f.readline().strip()
    if not number:
        proc.kill()
        raise RuntimeError("Xvfb did not start")
    return proc, ":" + number


class Program:
    def __init__(self, name, command, root):
        self.name, self.command = name, command
        self.home = os.path.join(root, name)
        for sub in ("config", "cache", "data"):
            os.makedirs(os.path.join(self.home, sub))
        os.chmod(self.home, 0o700)  # it is the runtime folder too
        if name == "tq":
            with open(os.path.join(self.home, "config", "tq.ini"), "w") as f:
                f.write("[TQ]\nSplashOn=1\n")
        self.times, self.rss = [], []

    def env(self, display):
        keep = {k: os.environ[k] for k in ("PATH", "LANG", "LC_ALL", "TZ") if k in os.environ}
        return dict(keep, DISPLAY=display, HOME=self.home,
                    XDG_CONFIG_HOME=os.path.join(self.home, "config"),
                    XDG_CACHE_HOME=os.path.join(self.home, "cache"),
                    XDG_DATA_HOME=os.path.join(self.home, "data"),
                    XDG_RUNTIME_DIR=self.home)


def peak_rss_mib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024.0
    raise RuntimeError("no VmHWM")


def run_once(program, display, x):
    before = set(x.top_levels())
    env = program.env(display)
    start = time.perf_counter()
    proc = subprocess.Popen(program.command, env=env, cwd=program.home, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        seen = set()
        while True:
            now = time.perf_counter()
            for window in x.top_levels():
                if window in before or window in seen:
                    continue
                if x.viewable(window):
                    elapsed = now - start
                    time.sleep(RSS_DELAY_S)
                    return elapsed, peak_rss_mib(proc.pid)
            if proc.poll() is not None:
                raise RuntimeError(f"{program.name} ended with status {proc.returncode} before a window")
            if now - start > WINDOW_TIMEOUT_S:
                raise RuntimeError(f"{program.name} showed no window in {WINDOW_TIMEOUT_S:.0f} s")
            time.sleep(POLL_S)
    finally:
        if proc.poll() is None:
            proc.send_signal(signal.SIGTERM)
            try:
                proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()
        # Its windows must be gone before the next program starts.
        end = time.monotonic() + 2
        while time.monotonic() < end and set(x.top_levels()) - before:
            time.sleep(POLL_S)


def ratio_text(values):
    return f"{statistics.median(values):6.3f} ({min(values):.3f}-{max(values):.3f})"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--tq", default=os.path.join(here, "..", "..", "build", "bin", "tq"))
    parser.add_argument("--rounds", type=int, default=15)
    parser.add_argument("--only", default="", help="comma-separated peers to run beside tq")
    args = parser.parse_args()

    peers = [p for p in PEERS if not args.only or p[0] in args.only.split(",")]
    install_missing(peers)
    absent = [name for name, command, _ in peers if shutil.which(command[0]) is None]
    peers = [p for p in peers if p[0] not in absent]

    root = tempfile.mkdtemp(prefix="tq-peers-")
    xvfb, display = start_xvfb()
    try:
        x = XDisplay(display)
        programs = [Program("tq", [os.path.abspath(args.tq)], root)]
        floor = os.path.join(os.path.dirname(os.path.abspath(args.tq)), "bare_qt_window")
        if os.access(floor, os.X_OK):
            programs.append(Program("qt-floor", [floor], root))
        programs += [Program(name, command, root) for name, command, _ in peers]
        for program in programs:  # warm-up
            run_once(program, display, x)
        for r in range(args.rounds):
            order = programs[r % len(programs):] + programs[:r % len(programs)]
            for program in order:
                t, m = run_once(program, display, x)
                program.times.append(t)
                program.rss.append(m)
        x.close()
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(root, ignore_errors=True)

    tq = programs[0]
    floor = next((p for p in programs if p.name == "qt-floor"), None)
    med = statistics.median
    print(f"peers v2 rounds={args.rounds} display=Xvfb:{SCREEN}")
    print(f"{'program':<12} {'time_ms':>8} {'rss_mib':>8}  {'time_ratio (min-max)':<22} {'rss_ratio':>9}"
          f"  {'rss_over_floor':>14}")
    for p in programs:
        time_ratios = [a / b for a, b in zip(p.times, tq.times)]
        rss_ratios = [a / b for a, b in zip(p.rss, tq.rss)]
        over = ""
        if floor is not None:
            over = f"{med([a - b for a, b in zip(p.rss, floor.rss)]):+14.1f}"
        print(f"{p.name:<12} {med(p.times) * 1000:8.1f} {med(p.rss):8.1f}  "
              f"{ratio_text(time_ratios):<22} {med(rss_ratios):9.3f}  {over}")
    for name in absent:
        print(f"{name:<12} absent")
    if floor is None:
        print("goal not judged: no qt-floor (bare_qt_window) beside tq")
        return
    time_ratio = med([a / b for a, b in zip(tq.times, floor.times)])
    over_floor = med([a - b for a, b in zip(tq.rss, floor.rss)])
    met = time_ratio <= GOAL_TIME_RATIO and over_floor <= GOAL_RSS_OVER_FLOOR_MIB
    print(f"goal tq/qt-floor time {time_ratio:.2f} (<= {GOAL_TIME_RATIO:.2f}) "
          f"rss {over_floor:+.1f} MiB over the floor (<= +{GOAL_RSS_OVER_FLOOR_MIB:.1f}): "
          f"{'met' if met else 'not met'}")

if __name__ == "__main__":
    main()
