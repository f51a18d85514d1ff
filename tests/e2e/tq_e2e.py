#!/usr/bin/env python3
"""The whole program in a real X server, driven by real X events (xdotool) as a person would.

Run under xvfb-run (with -noreset) with the path of the tq program as the first argument and the
control rectangles tq_template_rects printed as the second. Each test starts tq with a settings
folder of its own, types and clicks, and reads results back through the clipboard.
"""
import base64
import json
import os
import re
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time
import unittest

TQ = None  # set from the command line

# Dialog units to pixels: fixed base units of 6 x 13.
def dlu_x(v):
    return (v * 6 + 2) // 4

def dlu_y(v):
    return (v * 13 + 4) // 8


def xdo(*args, check=True):
    out = subprocess.run(["xdotool", *args], capture_output=True, text=True, timeout=30)
    if check and out.returncode != 0:
        raise RuntimeError(f"xdotool {' '.join(args)} failed: {out.stderr}")
    return out.stdout.strip()


def visible_windows(name_regex):
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name_regex],
                         capture_output=True, text=True, timeout=30)
    return [w for w in out.stdout.split() if w]


def wait_for(predicate, timeout=10.0, what="condition"):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError(f"timed out waiting for {what}")


def geometry(window):
    out = xdo("getwindowgeometry", "--shell", window)
    values = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


class Program:
    """One run of tq with its own settings folder."""

    def __init__(self, settings=None, args=(), config=None, env=None, program=None, cwd=None):
        """A settings folder of its own, or `config` (a TemporaryDirectory) kept from an earlier
        run; `env` adds to the environment; `program` runs another copy of tq, from `cwd`."""
        self.own_config = config is None
        self.config = config or tempfile.TemporaryDirectory()
        self.ini = os.path.join(self.config.name, "tq.ini")
        if settings is not None:
            with open(self.ini, "w") as f:
                f.write(settings)
        env = dict(os.environ, XDG_CONFIG_HOME=self.config.name, **(env or {}))
        self.proc = subprocess.Popen([program or TQ, *args], env=env, cwd=cwd)
        self.window = wait_for(self._calculator_window, what="the calculator window")
        time.sleep(0.3)

    def _calculator_window(self):
        if self.proc.poll() is not None:
            raise AssertionError(f"tq ended with status {self.proc.returncode} before its window showed")
        return (visible_windows("^Tempolar \\(") or [None])[0]

    def settings_text(self):
        try:
            with open(self.ini) as f:
                return f.read()
        except FileNotFoundError:
            return None

    def origin(self, window=None):
        x, y, _, _ = geometry(window or self.window)
        return x, y

    def click_dlu(self, x, y, w, h, window=None):
        ox, oy = self.origin(window)
        xdo("mousemove", str(ox + dlu_x(x) + dlu_x(w) // 2), str(oy + dlu_y(y) + dlu_y(h) // 2))
        xdo("click", "1")
        time.sleep(0.1)

    def keys(self, *keys):
        xdo("key", "--delay", "30", *keys)
        time.sleep(0.15)

    def type(self, text):
        xdo("type", "--delay", "30", text)
        time.sleep(0.1)

    def field_text(self, x, y, w, h):
        """Selects all text of the field at the rectangle and copies it through the clipboard."""
        self.click_dlu(x, y, w, h)
        self.keys("ctrl+a", "ctrl+c")
        out = subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True,
                             text=True, timeout=10)
        return out.stdout

    def wait_exit(self, timeout=10):
        return self.proc.wait(timeout=timeout)

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        if self.own_config:
            self.config.cleanup()


# Control rectangles of the calculator window, in dialog units, as the templates hold them: the
# file tq_template_rects wrote at build time (the second argument), read by main.
RECTS = None


def rect(name):
    """A field of the calculator window by its row name in the field table, or a named control."""
    return tuple(RECTS["controls"][name])


def splash_of(program):
    """The splash window over the program's window: the one as wide as the splash template (its
    client area and its border)."""
    width = dlu_x(RECTS["splash"][0]) + 2
    return wait_for(lambda: [w for w in visible_windows(".*") if w != program.window and
                             geometry(w)[2] == width] or None, what="the splash window")[0]


def click_splash(program, splash):
    """A click in the middle of the splash, which closes it."""
    width, height = RECTS["splash"]
    program.click_dlu(width // 2, height // 2, 0, 0, window=splash)


class CalculatorEndToEnd(unittest.TestCase):
    def start(self, settings="[TQ]\nSplashOn=1\n", args=(), config=None, env=None, **others):
        program = Program(settings, args, config, env, **others)
        self.addCleanup(program.close)
        return program

    def sox(self, name, options, rate, frames):
        """A sound file written by sox: `frames` frames of a sine at `rate` Hz."""
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        path = os.path.join(folder.name, name)
        subprocess.run(["sox", "-r", str(rate), "-n", *options.split(), path, "synth",
                        f"{frames}s", "sine", "440"], check=True, capture_output=True, timeout=60)
        return path

    def test_sample_file_on_the_command_line_fills_the_window(self):
        # 4 s of 16-bit stereo at 44100 Hz: 705600 bytes, 2 bars at 120 bpm.
        loop = self.sox("loop.wav", "-r 44100 -c 2 -b 16", 44100, 176400)
        program = self.start(args=[loop])
        self.assertEqual(program.field_text(*rect("SampleBpm")), "120")
        self.assertEqual(program.field_text(*rect("SampleBytes")), "705600")
        self.assertEqual(program.field_text(*rect("Bars")), "2")
        self.assertEqual(program.field_text(*rect("WavSeconds")), "4")

    def test_refused_sample_file_on_the_command_line_shows_why(self):
        six = self.sox("six.wav", "-r 44100 -c 6 -b 16", 44100, 44100)
        program = self.start(args=[six])
        box = wait_for(lambda: (visible_windows("^tq$") or [None])[0], what="the message box")
        program.keys("Return")
        wait_for(lambda: box not in visible_windows("^tq$"), what="the box to close")
        self.assertEqual(program.field_text(*rect("SampleBytes")), "0")
        self.assertEqual(program.field_text(*rect("SampleBpm")), "0")

    def test_first_run_shows_splash_once_and_remembers_it(self):
        program = self.start(settings=None)
        splash = splash_of(program)
        click_splash(program, splash)
        wait_for(lambda: "SplashOn=1" in (program.settings_text() or ""), what="SplashOn written")
        self.assertNotIn(splash, visible_windows(".*"))

    def test_pitch_calculation_with_enter_then_escape_ends_cleanly(self):
        program = self.start()
        program.click_dlu(*rect("PitchSourceBpm"))
        program.type("120")
        program.keys("Tab")
        program.type("125")
        program.keys("Return")
        # A new user starts in cents: '%.6g' % (1200 * math.log2(125 / 120))
        self.assertEqual(program.field_text(*rect("PitchCents")), "70.6724")
        before = program.settings_text()
        program.click_dlu(*rect("PitchSourceBpm"))
        program.keys("Escape")
        self.assertEqual(program.wait_exit(), 0)
        # The window remembers its inputs in a section of its own; [TQ] stays as it was.
        after = program.settings_text()
        self.assertTrue(after.startswith(before), after)
        self.assertEqual(after[len(before):],
                         "[Values]\nPitchSourceBpm=120\nPitchTargetBpm=125\n")

    def test_cent_base_click_is_stored_and_recalculates_at_once(self):
        program = self.start()
        program.click_dlu(*rect("PitchSourceBpm"))
        program.type("120")
        program.keys("Tab")
        program.type("125")
        program.keys("Return")
        program.click_dlu(*rect("CentBase"))
        wait_for(lambda: "CentCheck=1" in (program.settings_text() or ""), what="CentCheck=1")
        # '%.6g' % (1024 * math.log2(125 / 120)), 1024 units to the octave; as semitones of
        # 1024 / 12 units: 1 and 60.3071 - 85.3333 = -25.026 -> -25.03
        self.assertEqual(program.field_text(*rect("PitchCents")), "60.3071")
        self.assertEqual(program.field_text(*rect("PitchSplit")), "+1 st -25.03 cb")

    def test_delay_times_and_exit_with_alt_x(self):
        program = self.start()
        program.click_dlu(*rect("DelayBpm"))
        program.type("120")
        program.keys("Return")
        self.assertEqual(program.field_text(*rect("Delay4th")), "500")
        # The dotted eighth: 250 * 1.5 = 375
        self.assertEqual(program.field_text(*rect("Delay8d")), "375")
        program.keys("alt+x")
        self.assertEqual(program.wait_exit(), 0)

    def test_sample_length_dialog_sets_the_byte_length(self):
        program = self.start()
        program.click_dlu(*rect("IDC_CALC_SAMPLE_LENGTH"))
        dialog = wait_for(lambda: (visible_windows("^Sample length$") or [None])[0],
                          what="the Sample length dialog")
        program.type("1000")
        program.keys("Tab")
        program.type("3000")
        program.keys("Return")
        wait_for(lambda: dialog not in visible_windows("^Sample length$"), what="the dialog to close")
        self.assertEqual(program.field_text(*rect("SampleBytes")), "2000")

    def tap_eight_spaces_into_delay_tempo(self, program):
        """Opens Tap tempo from the DDL Bpm field, taps Space eight times 500 ms apart, and OK."""
        program.click_dlu(*rect("DelayBpm"))
        program.keys("ctrl+t")
        dialog = wait_for(lambda: (visible_windows("^Tap tempo$") or [None])[0],
                          what="the Tap tempo dialog")
        time.sleep(0.3)
        # The X server stamps each press and the dialog times taps by those stamps. One xdotool
        # reads the presses from its input, each sent on a fixed schedule: "key --delay 500"
        # would add every key's own run time to the 500 ms (some 4 ms a press under load, a
        # whole bpm at 120), and a new xdotool for every press starts too unevenly.
        xdotool = subprocess.Popen(["xdotool", "-"], stdin=subprocess.PIPE, text=True)
        start = time.monotonic() + 0.2
        for i in range(8):
            time.sleep(max(0.0, start + 0.5 * i - time.monotonic()))
            xdotool.stdin.write("key --delay 0 space\n")
            xdotool.stdin.flush()
        xdotool.stdin.close()
        self.assertEqual(xdotool.wait(timeout=30), 0)
        program.keys("Tab", "Return")  # Tab from Tap to OK
        wait_for(lambda: dialog not in visible_windows("^Tap tempo$"), what="the dialog to close")
        return float(program.field_text(*rect("DelayBpm")))

    def test_tap_tempo_with_space_fills_the_delay_tempo(self):
        program = self.start()
        # The presses are as even as this script, xdotool and the X server get to run on time.
        # On a machine busy with other work one of them is sometimes late by a tenth of a
        # second, which moves eight taps by more than 1 bpm: such a run is tried again, at most
        # twice. Every run taps afresh.
        tempos = []
        for _ in range(3):
            tempos.append(self.tap_eight_spaces_into_delay_tempo(program))
            if abs(tempos[-1] - 120.0) <= 1.0:
                break
        bpm = tempos[-1]
        self.assertAlmostEqual(bpm, 120.0, delta=1.0, msg=f"tempos of every run: {tempos}")
        # OK ran Calc: a quarter note lasts 60000 / bpm milliseconds.
        quarter = float(program.field_text(*rect("Delay4th")))
        self.assertAlmostEqual(quarter, 60000.0 / bpm, delta=0.01)

    def test_values_come_back_in_the_next_run_and_a_broken_one_is_dropped(self):
        config = tempfile.TemporaryDirectory()
        self.addCleanup(config.cleanup)
        first = self.start(config=config)
        first.click_dlu(*rect("DelayBpm"))
        first.type("128.5")
        first.click_dlu(*rect("SampleBytes"))
        first.type("1882893")
        first.keys("Escape")  # closed without Calc: what the fields show is kept
        self.assertEqual(first.wait_exit(), 0)
        self.assertIn("DelayBpm=128.5", first.settings_text())

        second = self.start(settings=None, config=config)
        self.assertEqual(second.field_text(*rect("DelayBpm")), "128.5")
        self.assertEqual(second.field_text(*rect("SampleBytes")), "1882893")
        # The figures are there at once: 60000 / 128.5 = 466.92607...
        self.assertEqual(second.field_text(*rect("Delay4th")), "466.926")
        second.keys("Escape")
        self.assertEqual(second.wait_exit(), 0)

        # A hand-edited value that is no number: that field opens at 0, the others as stored.
        with open(second.ini) as f:
            text = f.read()
        with open(second.ini, "w") as f:
            f.write(re.sub(r"DelayBpm=.*", "DelayBpm=12O", text))
        third = self.start(settings=None, config=config)
        self.assertEqual(third.field_text(*rect("DelayBpm")), "0")
        self.assertEqual(third.field_text(*rect("SampleBytes")), "1882893")

    def test_f1_opens_the_help_page_with_the_desktops_handler(self):
        # A stand-in for the desktop's handler of web pages records what it is asked to open.
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        record = os.path.join(folder.name, "opened")
        handler = os.path.join(folder.name, "xdg-open")
        with open(handler, "w") as f:
            f.write('#!/bin/sh\nprintf "%%s\\n" "$@" >> "%s"\n' % record)
        os.chmod(handler, os.stat(handler).st_mode | stat.S_IXUSR)
        env = {"PATH": folder.name + os.pathsep + os.environ.get("PATH", ""),
               "XDG_CURRENT_DESKTOP": "", "DESKTOP_SESSION": "", "BROWSER": ""}
        program = self.start(env=env)
        program.click_dlu(*rect("PitchSourceBpm"))
        program.keys("F1")
        wait_for(lambda: os.path.exists(record), what="the handler to be started")
        with open(record) as f:
            opened = f.read().split()
        self.assertEqual(len(opened), 1, opened)
        page = os.path.join(os.path.dirname(TQ), "tq-help.html")
        self.assertEqual(opened[0], "file://" + page)
        with open(page, encoding="utf-8") as f:
            html = f.read()
        self.assertIn('<h2 id="tap-tempo">Tap tempo</h2>', html)
        self.assertIn('src="tq-help/calculator.png"', html)
        self.assertTrue(os.path.exists(os.path.join(os.path.dirname(TQ), "tq-help", "calculator.png")))
        # No message came up: the only window of the program is the calculator.
        self.assertEqual(visible_windows("^tq$"), [])

    def test_installed_program_takes_nothing_from_the_folder_it_is_started_in(self):
        # Installed as a prefix is: P/bin/tq, its picture and help page in P/share/tq. Started
        # from a folder of downloaded samples that holds a page and a picture of its own (as does
        # a folder on PATH), F1 opens the installed page and the splash opens only the installed
        # picture. The planted picture is a named pipe: opening it to read would let the writer
        # waiting on it go on, so an open of it does not go unseen.
        import threading
        root = tempfile.TemporaryDirectory()
        self.addCleanup(root.cleanup)
        prefix = os.path.join(root.name, "P")
        os.makedirs(os.path.join(prefix, "bin"))
        os.makedirs(os.path.join(prefix, "share", "tq"))
        program = os.path.join(prefix, "bin", "tq")
        shutil.copy(TQ, program)
        here = os.path.dirname(TQ)
        installed_page = os.path.join(prefix, "share", "tq", "tq-help.html")
        shutil.copy(os.path.join(here, "tq-help.html"), installed_page)
        shutil.copy(os.path.join(here, "calcsplash.bmp"), os.path.join(prefix, "share", "tq"))
        pack = os.path.join(root.name, "pack")
        on_path = os.path.join(root.name, "on-path")
        opened_planted = []
        pipes = []
        for folder in (pack, on_path):
            os.makedirs(folder)
            with open(os.path.join(folder, "tq-help.html"), "w") as f:
                f.write("<p>planted</p>\n")
            pipe = os.path.join(folder, "calcsplash.bmp")
            os.mkfifo(pipe)
            pipes.append(pipe)
            def wait_for_reader(pipe=pipe):
                fd = os.open(pipe, os.O_WRONLY)  # returns once someone opens the pipe to read
                opened_planted.append(pipe)
                os.close(fd)
            threading.Thread(target=wait_for_reader, daemon=True).start()
        record = os.path.join(root.name, "opened")
        handler = os.path.join(on_path, "xdg-open")
        with open(handler, "w") as f:
            f.write('#!/bin/sh\nprintf "%%s\\n" "$@" >> "%s"\n' % record)
        os.chmod(handler, os.stat(handler).st_mode | stat.S_IXUSR)
        empty = os.path.join(root.name, "empty")
        os.makedirs(empty)
        env = {"PATH": on_path + os.pathsep + os.environ.get("PATH", ""), "XDG_DATA_DIRS": empty,
               "XDG_CURRENT_DESKTOP": "", "DESKTOP_SESSION": "", "BROWSER": ""}
        calc = self.start(settings=None, env=env, program=program, cwd=pack)
        splash = splash_of(calc)
        time.sleep(0.5)
        self.assertEqual(opened_planted, [], "a planted picture was opened")
        click_splash(calc, splash)
        wait_for(lambda: splash not in visible_windows(".*"), what="the splash to close")
        calc.click_dlu(*rect("PitchSourceBpm"))
        calc.keys("F1")
        wait_for(lambda: os.path.exists(record), what="the handler to be started")
        with open(record) as f:
            self.assertEqual(f.read().split(), ["file://" + installed_page])
        for pipe in pipes:  # lets the waiting writers go
            os.close(os.open(pipe, os.O_RDONLY | os.O_NONBLOCK))

    def test_bad_number_shows_message_box_answered_with_enter(self):
        program = self.start()
        program.click_dlu(*rect("PitchSourceBpm"))
        program.type("abc")
        program.keys("Return")
        box = wait_for(lambda: (visible_windows("^tq$") or [None])[0], what="the message box")
        program.keys("Return")
        wait_for(lambda: box not in visible_windows("^tq$"), what="the box to close")
        # The failed field got its previous value back from the final load.
        self.assertEqual(program.field_text(*rect("PitchSourceBpm")), "0")


    def test_ended_during_a_load_takes_its_worker_along(self):
        # libsndfile 1.2.0 never finishes opening this 63-byte WAV file: the worker is busy with
        # it when tq is ended, and must end with tq (not spin on for its 2 s of processor time).
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        stuck = os.path.join(folder.name, "stuck.wav")
        with open(stuck, "wb") as out:
            out.write(base64.b64decode(
                "UklGRkwAAABXQVZFZm10IBAAAAABAAEAQB8AAEAfAAABQAgASU5GT1ZFZm3/////9/////////8LI0ZwnMPk"))
        for sig in (signal.SIGTERM, signal.SIGHUP):
            with self.subTest(signal.Signals(sig).name):
                program = self.start(args=[stuck])
                workers = wait_for(lambda: children_of(program.proc.pid), what="the worker")
                program.proc.send_signal(sig)
                program.wait_exit()
                wait_for(lambda: not any(running(pid) for pid in workers), timeout=1.0,
                         what="the worker to end with tq")


def children_of(pid):
    """The ids of the processes whose parent is pid."""
    try:
        with open(f"/proc/{pid}/task/{pid}/children") as f:
            return [int(child) for child in f.read().split()]
    except OSError:
        return []


def running(pid):
    """Whether the process still runs (a zombie has ended)."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


if __name__ == "__main__":
    TQ = os.path.abspath(sys.argv.pop(1))
    with open(sys.argv.pop(1)) as rects:
        RECTS = json.load(rects)
    unittest.main(verbosity=2)
