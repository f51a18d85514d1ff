#!/usr/bin/env python3
"""tq-calc's sound files run as a program: the file command's facts and tempos, the worker that
reads them (it holds nothing of tq-calc's and never outlives it), long lists and folders.

Usage: tq_calc_files_test.py TQ_CALC [unittest arguments, e.g. a test class name]

Expected figures are worked out here from the formulas they quote: the length rule's tempo of a
sample of `bars` bars, and the files' own lengths.
"""
import base64
import json
import math
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import wave

sys.dont_write_bytecode = True
import tq_calc_common as common  # noqa: E402
from tq_calc_common import (  # noqa: E402
    children_of, f32, main, make_reaper_of_orphans, reap_within, run)


def write_wav(path, seconds, bits=16, channels=2, rate=44100):
    """A PCM WAV file of silence written by Python's own wave module."""
    frames = round(seconds * rate)
    with wave.open(path, "wb") as out:
        out.setnchannels(channels)
        out.setsampwidth(bits // 8)
        out.setframerate(rate)
        out.writeframes(bytes(frames * channels * bits // 8))
    return frames


def sox(path, *options, seconds=1):
    subprocess.run(["sox", "-n", *options, path, "synth", str(seconds), "sine", "440"],
                   check=True, stderr=subprocess.DEVNULL)


def tempo(byte_count, byte_rate, bars):
    """Bytes -> Bpm: the sample is `bars` bars of four beats; f32 as the calculator stores it."""
    return f32(60 / (byte_count / (byte_rate * bars) * 0.25))


def chosen_bars(seconds):
    """The power of two from 1 to 64 that puts 240 * bars / seconds into [80, 160), else 1."""
    for bars in (1, 2, 4, 8, 16, 32, 64):
        if 80 <= 240 * bars / seconds < 160:
            return bars
    return 1


# A 63-byte WAV file on which libsndfile 1.2.0 never finishes opening.
STUCK_HEADER_WAV = "UklGRkwAAABXQVZFZm10IBAAAAABAAEAQB8AAEAfAAABQAgASU5GT1ZFZm3/////9/////////8LI0ZwnMPk"


def nobody_can_run_tq_calc():
    """True when tq-calc runs as the user nobody: a build in a folder closed to other users (a home
    folder of mode 700, say) cannot be reached by it."""
    try:
        probe = subprocess.run([common.TQ_CALC, "--help"], stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, timeout=60,
                               preexec_fn=lambda: os.setuid(65534))
    except OSError:
        return False
    return probe.returncode == 0


class FileCommand(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        d = cls.folder.name
        cls.loop = os.path.join(d, "loop.wav")
        write_wav(cls.loop, 4)  # 4 s, 16-bit stereo, 44100 Hz: 705600 bytes
        cls.short = os.path.join(d, "short.wav")
        write_wav(cls.short, 1, bits=16, channels=1)  # 240 bpm as one bar: no power fits
        cls.phone = os.path.join(d, "phone.wav")
        write_wav(cls.phone, 2, channels=1, rate=8000)
        cls.text = os.path.join(d, "notes.wav")
        with open(cls.text, "w") as out:
            out.write("not a sound\n")
        cls.missing = os.path.join(d, "missing.wav")
        cls.aiff = os.path.join(d, "loop.aiff")
        sox(cls.aiff, "-b", "16", "-c", "2", "-r", "44100", seconds=3)
        cls.flac = os.path.join(d, "loop.flac")
        sox(cls.flac, "-b", "24", "-c", "2", "-r", "48000", seconds=6)
        cls.ogg = os.path.join(d, "loop.ogg")
        sox(cls.ogg, "-c", "2", "-r", "44100", seconds=2)
        cls.float = os.path.join(d, "float.wav")
        sox(cls.float, "-e", "floating-point", "-b", "32", "-c", "1", "-r", "48000", seconds=2.5)
        cls.surround = os.path.join(d, "surround.wav")
        sox(cls.surround, "-b", "16", "-c", "3", "-r", "44100", seconds=1)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def file_json(self, *args):
        # The length rule: the figures of the header alone (TempoFile tests the analysis).
        result = run("file", "--json", "--tempo", "length", *args)
        return result, json.loads(result.stdout)

    def test_text_of_a_loop(self):
        result = run("file", "--tempo", "length", self.loop)
        self.assertEqual(result.returncode, 0, result.stderr)
        # 705600 bytes at 176400 a second: 4 s; 60 bpm as one bar, 120 as two.
        self.assertEqual(result.stdout.decode(),
                         f"{self.loop}\n"
                         "  Container    WAV (Microsoft)\n"
                         "  Encoding     Signed 16 bit PCM\n"
                         "  Channels     2\n"
                         "  Sample rate  44100  Hz\n"
                         "  Bits         16\n"
                         "  Frames       176400\n"
                         "  Duration     4      s\n"
                         "  Length       705600 bytes\n"
                         "  Tempo        120    bpm\n"
                         "  Beats        8\n"
                         "  Bars         2\n"
                         "  Loop         yes\n"
                         "  Music tempo  -      bpm\n"
                         "  Taken from   length\n"
                         "  1-bar tempo  60     bpm\n")

    def test_formats_written_by_sox(self):
        # (file, channels, rate, bits, frames, byte rate of the calculator's input)
        rows = [
            (self.aiff, 2, 44100, 16, 3 * 44100, 44100 * 2 * 2),
            (self.flac, 2, 48000, 24, 6 * 48000, 48000 * 3 * 2),
            # Lossy: no bit depth; the calculator takes it as 16-bit PCM.
            (self.ogg, 2, 44100, None, 2 * 44100, 44100 * 2 * 2),
            (self.float, 1, 48000, 32, int(2.5 * 48000), 48000 * 4),
        ]
        for path, channels, rate, bits, frames, byte_rate in rows:
            with self.subTest(os.path.basename(path)):
                result, files = self.file_json(path)
                self.assertEqual(result.returncode, 0, result.stderr)
                facts = files[0]
                self.assertEqual(facts["command"], "file")
                self.assertEqual(facts["file"], path)
                # Counts as every number: {value, text, unit}, the value a JSON integer.
                self.assertEqual(facts["channels"],
                                 {"value": channels, "text": str(channels), "unit": "channels"})
                self.assertEqual(facts["rate"], {"value": rate, "text": str(rate), "unit": "Hz"})
                self.assertEqual(facts["bits"], bits and {"value": bits, "text": str(bits),
                                                          "unit": "bits"})
                self.assertEqual(facts["frames"],
                                 {"value": frames, "text": str(frames), "unit": "frames"})
                self.assertIs(type(facts["frames"]["value"]), int)
                self.assertEqual(facts["seconds"]["value"], frames / rate)
                byte_count = frames * byte_rate // rate
                self.assertEqual(facts["bytes"],
                                 {"value": byte_count, "text": str(byte_count), "unit": "bytes"})
                bars = chosen_bars(frames / rate)
                self.assertEqual(facts["bars"], {"value": bars, "text": str(bars), "unit": "bars"})
                self.assertEqual(facts["beats"]["unit"], "beats")
                self.assertEqual(facts["tempo"]["value"], tempo(byte_count, byte_rate, bars))
                self.assertEqual(facts["tempo_1_bar"]["value"], tempo(byte_count, byte_rate, 1))

    def test_bars_given(self):
        result, files = self.file_json("--bars", "4", self.loop)
        self.assertEqual(result.returncode, 0)
        self.assertEqual(files[0]["bars"]["value"], 4)
        self.assertEqual(files[0]["tempo"]["value"], 240)  # 60 * 4
        self.assertNotIn("tempo_1_bar", files[0])

    def test_no_power_of_two_keeps_one_bar(self):
        result, files = self.file_json(self.short)
        self.assertEqual(result.returncode, 0)
        self.assertEqual(files[0]["bars"]["value"], 1)
        self.assertEqual(files[0]["tempo"]["value"], 240)  # 88200 bytes at 88200 a second

    def test_unreadable_files_are_reported_and_the_rest_done(self):
        result = run("file", self.text, self.loop, self.missing, self.short)
        self.assertEqual(result.returncode, 1)
        errors = result.stderr.decode().splitlines()
        self.assertEqual(len(errors), 2, errors)
        self.assertIn(self.text, errors[0])
        self.assertIn(self.missing, errors[1])
        self.assertTrue(all(len(line) > len(self.missing) + 12 for line in errors), errors)
        out = result.stdout.decode()
        self.assertIn(f"{self.loop}\n", out)
        self.assertIn(f"{self.short}\n", out)
        self.assertNotIn(self.text, out)

    def test_refusals_show_the_facts_without_tempo(self):
        result, files = self.file_json(self.surround, self.loop)
        self.assertEqual(result.returncode, 1)
        self.assertIn("3 channels", result.stderr.decode())
        self.assertIsNone(files[0]["tempo"])
        self.assertIn("3 channels", files[0]["error"])
        self.assertEqual(files[1]["tempo"]["value"], 120)

    def test_rate_not_listed_gives_the_tempo_with_a_note(self):
        # 8000 Hz is not listed: no Length in bytes, the tempo of 2 s as 1 bar, 240 / 2 = 120.
        result, files = self.file_json(self.phone, self.loop)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("8000 Hz", result.stderr.decode())
        self.assertIn("8000 Hz", files[0]["note"])
        self.assertIsNone(files[0]["bytes"])
        self.assertEqual(files[0]["tempo"]["value"], 120)
        self.assertEqual(files[1]["tempo"]["value"], 120)

    def test_header_that_never_ends_costs_only_its_file(self):
        # libsndfile 1.2.0 loops forever opening this file; the run refuses it after the
        # reader's time limit and goes on with the next file.
        stuck = os.path.join(self.folder.name, "stuck.wav")
        with open(stuck, "wb") as out:
            out.write(base64.b64decode(STUCK_HEADER_WAV))
        result = run("file", self.loop, stuck, self.short)
        self.assertEqual(result.returncode, 1)
        errors = result.stderr.decode().splitlines()
        self.assertEqual(errors, [f"tq-calc: {stuck}: reading its header did not end within "
                                  "2 seconds of processor time; the file is likely broken"])
        out = result.stdout.decode()
        self.assertEqual(out.count("\n  Tempo "), 2)
        self.assertIn(f"{self.loop}\n", out)
        self.assertIn(f"{self.short}\n", out)
        self.assertNotIn(stuck, out)

    def test_json_error_object(self):
        result, files = self.file_json(self.missing)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(list(files[0]), ["command", "file", "error"])
        self.assertEqual(files[0]["command"], "file")

    def test_usage_errors(self):
        for args, text in ((["file"], "FILE is required"),
                           (["file", "-"], "'-' would be standard input, which is not read"),
                           (["file", self.loop, "-"], "'-' would be standard input"),
                           (["file", "-dash.wav"], "'-dash.wav' is not an option; a file whose "
                                                   "name starts with '-' goes after '--'"),
                           (["file", "--bars", "0", self.loop], "--bars: '0' is out of range"),
                           (["file", "--bars", "some", self.loop], "or auto")):
            with self.subTest(text):
                result = run(*args)
                self.assertEqual(result.returncode, 2)
                self.assertIn(text, result.stderr.decode())


    def test_dash_names(self):
        # A file named "-dash.wav" after "--"; a file named "-" by its path, never standard
        # input (which here holds a sound file too).
        dash = os.path.join(self.folder.name, "-dash.wav")
        shutil.copy(self.loop, dash)
        minus = os.path.join(self.folder.name, "-")
        shutil.copy(self.short, minus)
        result = subprocess.run([common.TQ_CALC, "file", "--json", "--", "-dash.wav", "./-"],
                                cwd=self.folder.name, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, timeout=60)
        self.assertEqual(result.returncode, 0, result.stderr)
        files = json.loads(result.stdout)
        self.assertEqual([f["file"] for f in files], ["-dash.wav", "./-"])
        self.assertEqual(files[0]["tempo"]["value"], 120)
        self.assertEqual(files[1]["tempo"]["value"], 240)
        with open(self.loop, "rb") as sound:
            refused = run("file", "-", stdin=sound)
        self.assertEqual(refused.returncode, 2)
        self.assertEqual(refused.stdout, b"")

    def test_names_are_printed_escaped(self):
        # An escape sequence and a newline in a name: the text report shows them escaped, on one
        # line; the JSON string holds the name itself.
        name = os.path.join(self.folder.name, "red\x1b[31m\nloop.wav")
        shutil.copy(self.loop, name)
        result = run("file", name)
        self.assertEqual(result.returncode, 0)
        out = result.stdout.decode()
        self.assertNotIn("\x1b", out)
        self.assertTrue(out.startswith(os.path.join(self.folder.name, "red\\x1b[31m\\nloop.wav\n")),
                        out[:200])
        self.assertEqual(json.loads(run("file", "--json", name).stdout)[0]["file"], name)
        missing = os.path.join(self.folder.name, "gone\x07\n.wav")
        result = run("file", missing)
        errors = result.stderr.decode().splitlines()
        self.assertEqual(len(errors), 1, errors)
        self.assertIn("gone\\x07\\n.wav", errors[0])

    def test_name_not_utf8_in_json(self):
        # JSON strings are UTF-8: the name shows with U+FFFD, and file_bytes gives its bytes.
        raw = os.path.join(self.folder.name, "").encode() + b"loop\xff\xfe.wav"
        shutil.copy(self.loop, raw)
        result = run("file", "--json", os.fsdecode(raw), self.loop)
        self.assertEqual(result.returncode, 0, result.stderr)
        files = json.loads(result.stdout)
        self.assertEqual(files[0]["file"], os.path.join(self.folder.name, "loop\ufffd\ufffd.wav"))
        self.assertEqual(bytes.fromhex(files[0]["file_bytes"]), raw)
        self.assertEqual(files[0]["tempo"]["value"], 120)
        self.assertNotIn("file_bytes", files[1])



class Worker(unittest.TestCase):
    """The worker that reads the headers: it holds nothing of tq-calc's and never outlives it."""

    @classmethod
    def setUpClass(cls):
        make_reaper_of_orphans()
        cls.folder = tempfile.TemporaryDirectory()
        cls.loop = os.path.join(cls.folder.name, "loop.wav")
        write_wav(cls.loop, 4)
        cls.stuck = os.path.join(cls.folder.name, "stuck.wav")
        with open(cls.stuck, "wb") as out:
            out.write(base64.b64decode(STUCK_HEADER_WAV))

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def tearDown(self):
        left = reap_within(5)
        for pid in left:
            os.kill(pid, signal.SIGKILL)
        self.assertEqual(left, [], "a process outlived tq-calc")

    def test_killed_caller_leaves_no_worker_holding_its_output(self):
        # `(tq-calc file stuck.wav | cat) & kill <tq-calc>`: the reader of tq-calc's output sees
        # its end at once, as no worker holds the pipe, and no worker runs on.
        for sig in (signal.SIGKILL, signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with self.subTest(signal.Signals(sig).name):
                calc = subprocess.Popen([common.TQ_CALC, "file", self.stuck],
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
                deadline = time.monotonic() + 10
                while not children_of(calc.pid) and time.monotonic() < deadline:
                    time.sleep(0.01)
                self.assertTrue(children_of(calc.pid), "no worker started")
                calc.send_signal(sig)
                ready, _, _ = select.select([calc.stdout], [], [], 10)
                self.assertTrue(ready, "the output stayed open after tq-calc ended")
                self.assertEqual(calc.stdout.read(), b"")
                calc.wait()
                calc.stdout.close()
                self.assertEqual(reap_within(5), [], "the worker outlived tq-calc")

    def test_reader_of_the_output_ending_early(self):
        # `tq-calc file loop.wav stuck.wav loop.wav | head -1`: tq-calc ends on the closed pipe,
        # and takes its worker along.
        calc = subprocess.Popen([common.TQ_CALC, "file", self.loop, self.stuck, self.loop],
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.assertEqual(calc.stdout.readline(), (self.loop + "\n").encode())
        calc.stdout.close()
        calc.wait(timeout=30)
        self.assertEqual(reap_within(5), [])

    def test_reader_gone_with_sigpipe_ignored_stops_at_the_first_failed_write(self):
        # `tq-calc file <many> | head -1` from a shell that ignores SIGPIPE: the first write that
        # fails ends the run (exit 1, one message); the files after it are never read, so the
        # missing ones at the end of the list report nothing.
        missing = os.path.join(self.folder.name, "missing.wav")
        for mode in (["--tempo", "length"], ["--json", "--tempo", "length"], []):
            with self.subTest(mode=mode):
                files = [self.loop] * (2000 if mode and mode[-1] == "length" else 300)
                calc = subprocess.Popen(
                    [common.TQ_CALC, "file", *mode, *files, *([missing] * 50)],
                    stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                    preexec_fn=lambda: signal.signal(signal.SIGPIPE, signal.SIG_IGN))
                calc.stdout.readline()
                calc.stdout.close()
                err = calc.stderr.read().decode()
                calc.stderr.close()
                self.assertEqual(calc.wait(timeout=60), 1)
                self.assertEqual(err, "tq-calc: cannot write the output\n")

    def test_closed_standard_streams(self):
        # The worker's socket takes none of the numbers 0, 1, 2: with standard input or error
        # closed the report is written whole; with standard output closed nothing goes into the
        # socket, and the run ends as one whose output cannot be written.
        expected = run("file", self.loop).stdout
        for closed in (0, 2):
            with self.subTest(closed):
                result = run("file", self.loop, self.loop, preexec_fn=lambda: os.close(closed),
                             stdin=None if closed else subprocess.DEVNULL,
                             stderr=None if closed == 2 else subprocess.PIPE)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stdout, expected + b"\n" + expected)
        result = run("file", *([self.loop] * 200), preexec_fn=lambda: os.close(1), stdout=None)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr.decode(), "tq-calc: cannot write the output\n")

    def test_no_worker_program_reads_here_with_a_note(self):
        # A tq-calc with no worker beside it (as under a process limit, no worker starts): the
        # headers are read in tq-calc's own process, and a note says so.
        with tempfile.TemporaryDirectory() as lone:
            copy = os.path.join(lone, "tq-calc")
            shutil.copy(common.TQ_CALC, copy)
            result = run("file", self.loop, program=copy)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(result.stdout, run("file", self.loop).stdout)
            self.assertEqual(result.stderr.decode(),
                             "tq-calc: note: no reader process could be started; the headers are "
                             "read in this process, with no time limit, and the tempo comes from "
                             "the length alone\n")


    def test_worker_that_cannot_start_blames_no_file(self):
        # A worker beside tq-calc that the system cannot start (here a stand-in that says what
        # the loader says of a broken library, and exits as it does): no file is called broken;
        # the headers are read in tq-calc, and one note says why.
        loader = ("tq-worker: error while loading shared libraries: libkissfft-float.so.131: "
                  "file too short")
        with tempfile.TemporaryDirectory() as lone:
            copy = os.path.join(lone, "tq-calc")
            shutil.copy(common.TQ_CALC, copy)
            worker = os.path.join(lone, "tq-worker")
            with open(worker, "w") as out:
                out.write(f"#!/bin/sh\necho '{loader}' >&2\nexit 127\n")
            os.chmod(worker, 0o755)
            for mode in ([], ["--tempo", "length"]):
                with self.subTest(mode=mode):
                    files = [self.loop] * 6  # from 4 analyses on, shared by several workers
                    result = run("file", *mode, *files, program=copy)
                    self.assertEqual(result.returncode, 0, result.stderr)
                    self.assertEqual(result.stdout, run("file", *mode, *files).stdout)
                    self.assertEqual(
                        result.stderr.decode(),
                        f"tq-calc: note: the sound-file reader could not start ({loader}); the "
                        "headers are read in this process, with no time limit"
                        + ("" if mode else ", and the tempo comes from the length alone") + "\n")


class FileFolder(unittest.TestCase):
    def test_two_thousand_files(self):
        # 8-bit mono at 11025 Hz: 11025 bytes a second. Lengths from 1.5 to 6 s in frames of
        # about 2.25 ms, so the chosen bars are 1 and 2 and the tempos all differ.
        count = 2000
        with tempfile.TemporaryDirectory() as folder:
            expected = {}
            for i in range(count):
                path = os.path.join(folder, f"sample{i:04d}.wav")
                frames = write_wav(path, 1.5 + i * 4.5 / count, bits=8, channels=1, rate=11025)
                bars = chosen_bars(frames / 11025)
                expected[path] = (frames, bars, tempo(frames, 11025, bars))
            paths = sorted(expected)
            result = run("file", "--json", *paths)
            self.assertEqual(result.returncode, 0, result.stderr[:500])
            files = json.loads(result.stdout)
            self.assertEqual([entry["file"] for entry in files], paths)
            for entry in files:
                frames, bars, bpm = expected[entry["file"]]
                self.assertEqual((entry["bytes"]["value"], entry["bars"]["value"],
                                  entry["tempo"]["value"]),
                                 (frames, bars, bpm), entry["file"])
            text = run("file", *paths)
            self.assertEqual(text.returncode, 0)
            self.assertEqual(text.stdout.decode().count("\n  Tempo "), count)

    def test_failures_keep_their_place_in_a_long_list(self):
        # A list long enough to be shared by two readers on a machine with two processors: a
        # missing file, a text file and a header that never ends stand in both halves, and each
        # is reported at its own place, in the order given, with every other file read.
        count = 300
        with tempfile.TemporaryDirectory() as folder:
            paths = []
            for i in range(count):
                path = os.path.join(folder, f"sample{i:03d}.wav")
                write_wav(path, 1.5 + i / 100, bits=8, channels=1, rate=11025)
                paths.append(path)
            stuck = os.path.join(folder, "stuck.wav")
            with open(stuck, "wb") as out:
                out.write(base64.b64decode(STUCK_HEADER_WAV))
            text = os.path.join(folder, "notes.wav")
            with open(text, "w") as out:
                out.write("not a sound\n")
            missing = os.path.join(folder, "missing.wav")
            bad = {10: missing, 200: stuck, 250: text, 299: missing}
            for index, path in bad.items():
                paths[index] = path
            result = run("file", "--json", *paths)
            self.assertEqual(result.returncode, 1)
            files = json.loads(result.stdout)
            self.assertEqual([entry["file"] for entry in files], paths)
            for index, entry in enumerate(files):
                self.assertEqual("error" in entry, index in bad, index)
            errors = result.stderr.decode().splitlines()
            self.assertEqual([line.split(": ")[1] for line in errors],
                             [bad[i] for i in sorted(bad)])
            self.assertIn("did not end within 2 seconds", errors[1])


def on_terminal(*args):
    """Runs tq-calc with its standard error on a terminal: the exit code and what it showed."""
    import pty
    leader, follower = pty.openpty()
    try:
        result = run(*args, stderr=follower, stdout=subprocess.DEVNULL)
        os.close(follower)
        follower = None
        shown = b""
        while select.select([leader], [], [], 0.5)[0]:
            try:
                piece = os.read(leader, 65536)
            except OSError:  # the terminal's other end has gone: all is read
                break
            if not piece:
                break
            shown += piece
    finally:
        if follower is not None:
            os.close(follower)
        os.close(leader)
    return result.returncode, shown


class Folder(unittest.TestCase):
    """tq-calc file DIR: a folder's sound files in name order, -r for its sub-folders, and what is
    left out counted on standard error. The headers alone (--tempo length) keep it quick."""

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        lib = cls.lib = os.path.join(cls.folder.name, "lib")
        os.makedirs(os.path.join(lib, "sub", "deeper"))
        os.makedirs(os.path.join(lib, "quiet"))
        # (name, seconds) of 16-bit stereo WAV files; 705600 bytes are 4 s, 2 bars at 120 bpm.
        cls.sounds = {"b.wav": 4, "A.WAV": 2, "sub/c.wav": 1, "sub/deeper/d.wav": 8}
        for name, seconds in cls.sounds.items():
            write_wav(os.path.join(lib, name), seconds)
        for name, text in (("notes.txt", "a text\n"), ("cover.jpg", "no picture\n"),
                           (".DS_Store", "hidden\n"), ("._b.wav", "hidden, no sound\n")):
            with open(os.path.join(lib, name), "w") as out:
                out.write(text)
        os.mkfifo(os.path.join(lib, "pipe.wav"))  # no sound file: never opened, never waited on
        os.symlink("..", os.path.join(lib, "sub", "deeper", "up"))  # a loop of links
        os.symlink(lib, os.path.join(lib, "sub", "again"))  # the folder itself again

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def files_json(self, *args, code=0):
        result = run("file", "--json", "--tempo", "length", *args)
        self.assertEqual(result.returncode, code, result.stderr)
        return json.loads(result.stdout), result.stderr.decode().splitlines()

    def path(self, name):
        return os.path.join(self.lib, name)

    def test_a_folder_by_its_sound_files_in_name_order(self):
        files, notes = self.files_json(self.lib)
        # Byte order: "A.WAV" before "b.wav"; the extension in any case.
        self.assertEqual([f["file"] for f in files], [self.path("A.WAV"), self.path("b.wav")])
        # 2 s at 44100 Hz, 16-bit stereo: 352800 bytes; the length rule's 1 bar is 120 bpm.
        self.assertEqual([f["bytes"]["value"] for f in files], [352800, 705600])
        self.assertEqual([f["tempo"]["value"] for f in files], [120, 120])
        self.assertEqual(notes, [
            "tq-calc: note: skipped 3 files in the folders that by their names are no sound files",
            "tq-calc: note: skipped 2 hidden files or folders (names starting with '.')",
            "tq-calc: note: skipped 2 sub-folders; -r reads sub-folders too"])

    def test_sub_folders_with_r(self):
        for flag in ("-r", "--recursive"):
            with self.subTest(flag):
                files, notes = self.files_json(flag, self.lib + "/")
                self.assertEqual([f["file"] for f in files],
                                 [self.path(name) for name in
                                  ("A.WAV", "b.wav", "sub/c.wav", "sub/deeper/d.wav")])
                # 8 s: the power of two that puts 240 x bars / 8 from 80 up to 160 is 4 bars.
                self.assertEqual(files[3]["bars"]["value"], 4)
                # Both links lead to folders already read: each is skipped, and said.
                self.assertIn("tq-calc: note: skipped 2 links to a folder already read (read "
                              "once, so that a loop of links ends)", notes)
                self.assertIn("tq-calc: note: skipped 3 files in the folders that by their names "
                              "are no sound files", notes)
                self.assertFalse(any("sub-folder" in note for note in notes), notes)

    def test_names_given_keep_their_place(self):
        # A file, the folder, a file: the folder's sound files stand where it was named. A file
        # named is read whatever its name; only a folder's files are chosen by their names.
        text = self.path("notes.txt")
        files, _ = self.files_json(self.path("sub/c.wav"), self.path("sub"), text, code=1)
        self.assertEqual([f["file"] for f in files],
                         [self.path("sub/c.wav"), self.path("sub/c.wav"), text])
        self.assertIn("error", files[2])

    def test_sound_file_that_cannot_be_read_is_a_failure(self):
        with tempfile.TemporaryDirectory() as folder:
            write_wav(os.path.join(folder, "good.wav"), 1)
            os.symlink("nowhere.wav", os.path.join(folder, "gone.wav"))
            with open(os.path.join(folder, "cut.aiff"), "w") as out:
                out.write("not a sound\n")
            files, notes = self.files_json(folder, code=1)
            self.assertEqual([os.path.basename(f["file"]) for f in files],
                             ["cut.aiff", "gone.wav", "good.wav"])
            self.assertEqual(["error" in f for f in files], [True, True, False])
            for name in ("cut.aiff", "gone.wav"):
                self.assertTrue(any(name in note for note in notes), notes)

    def test_a_folder_that_cannot_be_read_fails_the_run(self):
        # A sub-folder nobody may read: as root, tq-calc runs as the user nobody to meet it.
        with tempfile.TemporaryDirectory() as folder:
            os.chmod(folder, 0o755)
            write_wav(os.path.join(folder, "good.wav"), 1)
            os.chmod(os.path.join(folder, "good.wav"), 0o644)
            locked = os.path.join(folder, "locked")
            os.mkdir(locked, 0o000)
            try:
                as_nobody = (lambda: os.setuid(65534)) if os.geteuid() == 0 else None
                if as_nobody and not nobody_can_run_tq_calc():
                    self.skipTest("the user nobody cannot reach this build's tq-calc "
                                  "(a folder above it is closed to other users)")
                result = run("file", "--json", "--tempo", "length", "-r", folder,
                             preexec_fn=as_nobody)
            finally:
                os.chmod(locked, 0o700)
            self.assertEqual(result.returncode, 1, result.stderr)
            self.assertEqual([f["file"] for f in json.loads(result.stdout)],
                             [os.path.join(folder, "good.wav")])
            self.assertIn(f"tq-calc: {locked}: the folder cannot be read (Permission denied)",
                          result.stderr.decode().splitlines())

    def test_a_folder_without_sound_files(self):
        with tempfile.TemporaryDirectory() as folder:
            files, notes = self.files_json(folder)
            self.assertEqual(files, [])
            self.assertEqual(notes, ["tq-calc: note: no sound file in the folders given"])
            text = run("file", folder)
            self.assertEqual((text.returncode, text.stdout), (0, b""))

    def test_progress_as_for_many_files(self):
        with tempfile.TemporaryDirectory() as folder:
            for i in range(20):  # 1 s each: 240 bpm as one bar
                write_wav(os.path.join(folder, f"hit{i:02d}.wav"), 1, channels=1)
            code, shown = on_terminal("file", "--tempo", "length", folder)
            self.assertEqual(code, 0)
            self.assertRegex(shown, rb"file 1[78] of 20")


def write_clicks(path, bpm, frames, channels=1, rate=44100):
    """A 16-bit WAV file of `frames` frames with a short burst of noise on every beat at `bpm`,
    the first at frame 0 (beat b at round(b * 60 / bpm * rate))."""
    import array
    import random
    samples = array.array("h", bytes(2 * frames))
    noise = random.Random(22)
    period = 60 / bpm * rate
    burst = int(0.03 * rate)
    beat = 0
    while round(beat * period) < frames:
        start = round(beat * period)
        for i in range(min(burst, frames - start)):
            samples[start + i] = int(26000 * math.exp(-i / (0.005 * rate)) * (noise.random() * 2 - 1))
        beat += 1
    if channels == 2:
        stereo = array.array("h", bytes(4 * frames))
        stereo[0::2] = samples
        stereo[1::2] = samples
        samples = stereo
    with wave.open(path, "wb") as out:
        out.setnchannels(channels)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(samples.tobytes())
    return frames


def beat_frames(bpm, beats, rate=44100):
    return round(beats * 60 / bpm * rate)


class TempoFile(unittest.TestCase):
    """tq-calc file --tempo: the analysis of clicks at a known tempo, made here."""

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        d = cls.folder.name
        cls.files = {}

        def make(name, bpm, frames, channels=1):
            path = os.path.join(d, name)
            write_clicks(path, bpm, frames, channels)
            cls.files[name] = (path, frames)

        make("dnb.wav", 174, beat_frames(174, 8), channels=2)  # 2 bars at 174
        make("half.wav", 136, beat_frames(136, 2))  # half a bar at 136
        make("slow.wav", 90, beat_frames(90, 16))  # 4 bars at 90
        make("three.wav", 100, beat_frames(100, 3))  # three beats at 100
        # Two bars at 174 and a sixteenth of a bar (a quarter beat) of tail: not a loop.
        make("cut.wav", 174, beat_frames(174, 8.25))
        # 40 s at 127.8: 85.2 beats, no whole number of them.
        make("song.wav", 127.8, 40 * 44100)
        cls.silence = os.path.join(d, "silence.wav")
        write_wav(cls.silence, 2, channels=1)  # 2 s of silence: 1 bar at 120 by the length

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def analyse(self, *args):
        result = run("file", "--json", *args)
        self.assertEqual(result.returncode, 0, result.stderr)
        return json.loads(result.stdout)

    def test_loops_cuts_and_songs(self):
        # (file, beats of a loop or None, music tempo); a loop's tempo is exact:
        # 60 x beats x rate / frames (as the calculator's float), its bars beats / 4.
        rows = [
            # Clicks alone show no backbeat: the octave nearest 120 bpm on a log scale, 87 for
            # clicks at 174, the loop of 8 of them 4 beats of 87, as its cut.
            ("dnb.wav", 4, 87),
            ("half.wav", 2, 136),
            ("slow.wav", 16, 90),
            ("three.wav", 3, 100),
            ("cut.wav", None, 87),
            ("song.wav", None, 127.8),
        ]
        names = [name for name, _, _ in rows]
        found = self.analyse(*[self.files[name][0] for name in names])
        for (name, beats, music), entry in zip(rows, found):
            with self.subTest(name):
                frames = self.files[name][1]
                seconds = frames / 44100
                self.assertAlmostEqual(entry["tempo_music"]["value"], music, delta=music * 0.02)
                self.assertEqual(entry["tempo_music"]["unit"], "bpm")
                self.assertEqual(entry["tempo"]["unit"], "bpm")
                if beats is not None:
                    self.assertIs(entry["loop"], True)
                    self.assertEqual(entry["tempo_source"], "length")
                    self.assertEqual(entry["beats"]["value"], beats)
                    self.assertEqual(entry["bars"]["value"], beats / 4)
                    self.assertAlmostEqual(entry["tempo"]["value"], 60 * beats / seconds,
                                           delta=1e-3)
                else:
                    self.assertIs(entry["loop"], False)
                    self.assertEqual(entry["tempo_source"], "music")
                    self.assertEqual(entry["tempo"]["value"], entry["tempo_music"]["value"])
                    # The beats the sound spans at that tempo.
                    self.assertAlmostEqual(entry["beats"]["value"],
                                           seconds * entry["tempo"]["value"] / 60, places=9)
                    self.assertAlmostEqual(entry["bars"]["value"], entry["beats"]["value"] / 4,
                                           places=9)

    def test_no_beat_takes_the_length(self):
        # 2 s: 240 x 1 / 2 = 120 bpm as one bar, in [80, 160).
        entry = self.analyse(self.silence)[0]
        self.assertEqual(entry["tempo"]["value"], 120)
        self.assertEqual(entry["bars"]["value"], 1)
        self.assertIs(entry["loop"], True)
        self.assertIsNone(entry["tempo_music"])
        self.assertEqual(entry["tempo_source"], "length")

    def test_modes(self):
        dnb, frames = self.files["dnb.wav"]
        seconds = frames / 44100
        auto = self.analyse(dnb)[0]
        self.assertEqual(self.analyse("--tempo", "auto", dnb), [auto])
        # length: today's rule, half the tempo: 240 x 1 / 2.7586 = 87 bpm as one bar.
        length = self.analyse("--tempo", "length", dnb)[0]
        self.assertEqual(length["bars"]["value"], 1)
        self.assertAlmostEqual(length["tempo"]["value"], 240 / seconds, delta=1e-3)
        self.assertIsNone(length["tempo_music"])
        self.assertEqual(length["tempo_source"], "length")
        # music: the music's own estimate even for a loop.
        music = self.analyse("--tempo", "music", dnb)[0]
        self.assertEqual(music["tempo_source"], "music")
        self.assertEqual(music["tempo"]["value"], auto["tempo_music"]["value"])
        self.assertIs(music["loop"], True)
        refused = run("file", "--tempo", "beat", dnb)
        self.assertEqual(refused.returncode, 2)
        self.assertIn("--tempo", refused.stderr.decode())

    def test_fractions_of_a_bar(self):
        half, frames = self.files["half.wav"]
        seconds = frames / 44100
        for bars in ("0.25", "0.5"):
            with self.subTest(bars):
                entry = self.analyse("--bars", bars, "--tempo", "length", half)[0]
                self.assertEqual(entry["bars"]["value"], float(bars))
                self.assertEqual(entry["beats"]["value"], 4 * float(bars))
                self.assertEqual(entry["tempo"]["value"],
                                 tempo(frames * 2, 44100 * 2, float(bars)))
        refused = run("file", "--bars", "0.2", half)
        self.assertEqual(refused.returncode, 2)
        self.assertIn("from 0.25 to 100", refused.stderr.decode())

    def test_text(self):
        half, _ = self.files["half.wav"]
        out = run("file", half).stdout.decode().splitlines()
        lines = {line[2:15].strip(): line[15:].strip() for line in out[1:]}
        self.assertEqual(lines["Beats"], "2")
        self.assertEqual(lines["Bars"], "0.5")
        self.assertEqual(lines["Loop"], "yes")
        self.assertEqual(lines["Taken from"], "length")
        self.assertTrue(lines["Music tempo"].endswith(" bpm"))

    def test_damaged_file_shows_both_lengths_and_fails(self):
        # Eight bars at 126 as FLAC, cut to 40 % of its bytes as a broken download leaves it: the
        # header still gives the whole length, and decoding ends early. sox (libFLAC too) counts
        # the frames that decode, as raw 16-bit stereo bytes / 4.
        d = self.folder.name
        wav = os.path.join(d, "eight.wav")
        frames = write_clicks(wav, 126, beat_frames(126, 32), channels=2)
        whole = os.path.join(d, "eight.flac")
        subprocess.run(["sox", wav, whole], check=True)
        cut = os.path.join(d, "broken.flac")
        with open(whole, "rb") as f:
            data = f.read()
        with open(cut, "wb") as f:
            f.write(data[:len(data) * 2 // 5])
        raw = subprocess.run(["sox", cut, "-t", "raw", "-e", "signed", "-b", "16", "-"],
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
        decoded = len(raw) // 4 / 44100
        self.assertTrue(0 < decoded < frames / 44100)

        result = run("file", "--json", cut)
        self.assertEqual(result.returncode, 1)
        entry = json.loads(result.stdout)[0]
        self.assertEqual(entry["seconds"]["value"], frames / 44100)
        self.assertIs(entry["damaged"], True)
        self.assertEqual(entry["decoded_seconds"]["value"], decoded)
        self.assertEqual(entry["decoded_seconds"]["unit"], "s")
        # The music's tempo over the part that decoded; no loop, no tempo from the length.
        self.assertIs(entry["loop"], False)
        self.assertEqual(entry["tempo_source"], "music")
        self.assertAlmostEqual(entry["tempo"]["value"], 126, delta=126 * 0.02)
        self.assertAlmostEqual(entry["beats"]["value"], decoded * entry["tempo"]["value"] / 60,
                               places=9)
        self.assertIsNone(entry["tempo_1_bar"])
        self.assertIn("it is damaged or cut short: only ", entry["error"])
        self.assertNotIn("note", entry)
        self.assertEqual(result.stderr.decode().splitlines(), ["tq-calc: " + entry["error"]])

        text = run("file", cut)
        self.assertEqual(text.returncode, 1)
        lines = {line[2:15].strip(): line[15:].strip() for line in
                 text.stdout.decode().splitlines()[1:]}
        self.assertEqual(lines["Damaged"], "yes")
        self.assertTrue(lines["Decoded"].endswith(" s"))
        self.assertEqual(lines["Loop"], "no")
        # The whole file: nothing damaged.
        entry = self.analyse(whole)[0]
        self.assertNotIn("damaged", entry)
        self.assertNotIn("decoded_seconds", entry)

    def on_terminal(self, *args):
        return on_terminal(*args)

    @staticmethod
    def screen(shown):
        """The lines a terminal shows after `shown`: a carriage return goes back to the line's
        start, ESC [K erases from there to its end, a newline starts a new line."""
        lines, line, column = [], [], 0
        text = shown.decode(errors="replace").replace("\x1b[K", "\x00")
        for c in text:
            if c == "\r":
                column = 0
            elif c == "\n":
                lines.append("".join(line))
                line, column = [], 0
            elif c == "\x00":
                del line[column:]
            else:
                line[column:column + 1] = [c]
                column += 1
        return lines + ["".join(line)]

    def test_progress_cleared_before_the_records_on_one_terminal(self):
        # Records and progress on the same terminal (as `tq-calc file *.wav` in a shell): the
        # progress line is cleared before each record, so none is left between them.
        half, _ = self.files["half.wav"]
        import pty
        leader, follower = pty.openpty()
        try:
            calc = subprocess.Popen([common.TQ_CALC, "file", *([half] * 40)], stdout=follower,
                                    stderr=follower, env={**os.environ, "LC_ALL": "C.UTF-8"})
            os.close(follower)
            follower = None
            shown = b""
            while True:
                try:
                    piece = os.read(leader, 65536)
                except OSError:  # the terminal's other end has gone: all is read
                    break
                if not piece:
                    break
                shown += piece
            self.assertEqual(calc.wait(timeout=60), 0)
        finally:
            if follower is not None:
                os.close(follower)
            os.close(leader)
        self.assertIn(b"tq-calc: file ", shown)  # the progress was shown
        lines = self.screen(shown)
        self.assertEqual([line for line in lines if "tq-calc" in line], [])
        self.assertEqual(lines.count(half), 40)

    def test_progress_on_a_terminal_only(self):
        song, _ = self.files["song.wav"]
        half, _ = self.files["half.wav"]
        # Many files: from the 17th file done on. Long sounds: from 300 s of sound done on, here
        # after 8 songs of 40 s. Each names the file under way, and is gone at the end.
        for files, first in (([half] * 40, 18), ([song] * 12, 9)):
            with self.subTest(first=first):
                code, shown = self.on_terminal("file", *files)
                self.assertEqual(code, 0)
                self.assertTrue(shown.startswith(f"\rtq-calc: file {first} of {len(files)}"
                                                 "\x1b[K".encode()), shown[:60])
                self.assertTrue(shown.endswith(b"\r\x1b[K"), shown[-40:])
        # A short run shows none; nor does a long one on a pipe.
        self.assertEqual(self.on_terminal("file", half, half, half), (0, b""))
        piped = run("file", *([half] * 40), stdout=subprocess.DEVNULL)
        self.assertEqual(piped.stderr, b"")


class SampleTempoBounds(unittest.TestCase):
    """A file's tempo is given within the tempos a sample's tempo is given within (20 to 480 bpm)
    and for any sample rate, as the window gives it."""

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        d = cls.folder.name
        cls.click = os.path.join(d, "click.wav")
        write_wav(cls.click, 0.01, channels=1)  # 441 frames: 10 ms
        cls.second = os.path.join(d, "second.wav")
        write_wav(cls.second, 1, channels=1)
        cls.rate16k = os.path.join(d, "loop16k.wav")
        cls.frames16k = write_clicks(cls.rate16k, 100, beat_frames(100, 8, rate=16000),
                                     rate=16000)  # 2 bars at 100 at 16000 Hz: 4.8 s

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def test_tempo_outside_what_a_sample_is_read_at_is_no_result(self):
        # (row, arguments, tempo or None): 240 x bars / seconds outside 20 to 480 bpm is no result,
        # exit 1 with the reason; inside, the figure. Without bars that fit, the 10 ms click is
        # taken for 1 bar: 240 / 0.01 = 24000 bpm.
        rows = [
            ("click_auto", [self.click], None),
            ("click_length", ["--tempo", "length", self.click], None),
            ("click_music", ["--tempo", "music", self.click], None),
            ("second_100_bars", ["--bars", "100", "--tempo", "length", self.second], None),
            ("second_2_bars", ["--bars", "2", "--tempo", "length", self.second], 480),
            ("second_one_bar", ["--bars", "1", "--tempo", "length", self.second], 240),
            ("second_quarter_bar", ["--bars", "0.25", "--tempo", "length", self.second], 60),
        ]
        for name, args, expected in rows:
            with self.subTest(name):
                result = run("file", "--json", *args)
                entry = json.loads(result.stdout)[0]
                if expected is None:
                    self.assertEqual(result.returncode, 1)
                    self.assertIsNone(entry["tempo"])
                    self.assertRegex(entry["error"], r": no Tempo \(\d+ bpm is outside the "
                                     r"tempos a sample's tempo is given within, 20 to 480 bpm\)$")
                    self.assertEqual(result.stderr.decode(), f"tq-calc: {entry['error']}\n")
                else:
                    self.assertEqual(result.returncode, 0, result.stderr)
                    self.assertEqual(entry["tempo"]["value"], expected)
        text = run("file", self.click)
        self.assertEqual(text.returncode, 1)
        self.assertRegex(text.stdout.decode(), r"\n  Tempo +- +bpm\n")
        self.assertIn(f"{self.click}: no Tempo (24000 bpm is outside", text.stderr.decode())

    def test_tempo_for_any_sample_rate(self):
        # 16000 Hz is no rate of the Sample Rate list: the sample-size figures are not given, the
        # tempo is, with a note, as the window gives it. 8 beats over the file's seconds.
        seconds = self.frames16k / 16000
        note = (f"{self.rate16k}: its sample rate of 16000 Hz is not in the Sample Rate list. "
                "Only its tempo is given.")
        # (row, arguments, expected tempo: exact, or within 2 % for the music's)
        rows = [
            ("auto", [], 60 * 8 / seconds),  # the loop of 8 beats
            ("bars", ["--bars", "1"], f32(240 * 1 / seconds)),  # 50 bpm
            ("length", ["--tempo", "length"], f32(240 * 2 / seconds)),  # 2 bars: 100 bpm
            ("music", ["--tempo", "music"], 100),
        ]
        for name, args, expected in rows:
            with self.subTest(name):
                result = run("file", "--json", *args, self.rate16k)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stderr.decode(), f"tq-calc: note: {note}\n")
                entry = json.loads(result.stdout)[0]
                self.assertEqual(entry["rate"]["value"], 16000)
                self.assertIsNone(entry["bytes"])
                self.assertEqual(entry["note"], note)
                if name == "music":
                    self.assertAlmostEqual(entry["tempo"]["value"], expected, delta=100 * 0.02)
                elif name == "auto":
                    self.assertAlmostEqual(entry["tempo"]["value"], expected, delta=1e-3)
                else:
                    self.assertEqual(entry["tempo"]["value"], expected)
        text = run("file", self.rate16k)
        self.assertEqual(text.returncode, 0, text.stderr)
        self.assertRegex(text.stdout.decode(), r"\n  Length +- +bytes\n  Tempo +100 +bpm\n")


class TempoAnswer(unittest.TestCase):
    """How tq-calc file shows an analysis's answer, and the range it asks the analysis for: a
    worker that answers what the test wrote beside each file (FILE.tempo) and writes down the
    range it was asked for (FILE.range), beside a copy of tq-calc (tests/worker/FakeWorker.cpp)."""

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        d = cls.folder.name
        cls.program = os.path.join(d, "tq-calc")
        shutil.copy(common.TQ_CALC, cls.program)
        os.symlink(os.environ["TQ_FAKE_WORKER"], os.path.join(d, "tq-worker"))
        # One bar made at 174 bpm, trimmed to whole frames: 240 * 44100 / 174 = 60827.59 -> 60828.
        cls.typed = os.path.join(d, "typed.wav")
        write_clicks(cls.typed, 174, 60828)
        # The analysis reads it as 174 over 4 beats; the alternatives come unsorted.
        with open(cls.typed + ".tempo", "w") as out:
            out.write("tempo 174\nbeats 4\nbars 1\nloop 1\nbeat 1\nmusic 173.6\n"
                      "source length\nstrength 0.9\n"
                      "alt 87 2 0.6\nalt 348 8 0.3\nalt 116 2.6666666666666665 0.45\n"
                      "alt 43.5 1 0.2\n")
        # No beat: no alternatives (the length rule's answer, 2 s of silence: 1 bar at 120).
        cls.quiet = os.path.join(d, "quiet.wav")
        write_wav(cls.quiet, 2, channels=1)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def calc(self, *args):
        return run("file", *args, program=self.program)

    def json_of(self, *args):
        result = self.calc("--json", *args)
        self.assertEqual(result.returncode, 0, result.stderr)
        return json.loads(result.stdout)

    def asked_range(self, path):
        with open(path + ".range") as asked:
            return tuple(float(x) for x in asked.read().split())

    def test_tempo_as_the_analysis_gives_it(self):
        entry = self.json_of(self.typed)[0]
        self.assertEqual(entry["tempo"], {"value": 174, "text": "174", "unit": "bpm"})
        self.assertEqual(entry["beats"]["value"], 4)
        self.assertEqual(entry["bars"]["value"], 1)
        self.assertEqual(entry["tempo_1_bar"]["value"], 174)  # 174 / 1 bar
        # Over bars given, the calculator's tempo of the exact bytes: 240 x 44100 / 60828.
        given = self.json_of("--bars", "1", self.typed)[0]
        self.assertEqual(given["tempo"]["value"], tempo(60828 * 2, 44100 * 2, 1))
        self.assertEqual(given["tempo"]["text"], "173.999")

    def test_alternatives_strongest_first(self):
        def alternative(bpm, beats, strength):
            return {"tempo": {"value": bpm, "text": f"{f32(bpm):.6g}", "unit": "bpm"},
                    "beats": {"value": beats, "text": f"{f32(beats):.6g}", "unit": "beats"},
                    "strength": {"value": strength, "text": f"{f32(strength):.6g}", "unit": ""}}
        entry = self.json_of(self.typed)[0]
        self.assertEqual(entry["alternatives"], [alternative(87, 2, 0.6),
                                                 alternative(116, 2.6666666666666665, 0.45),
                                                 alternative(348, 8, 0.3),
                                                 alternative(43.5, 1, 0.2)])
        out = self.calc(self.typed).stdout.decode().splitlines()
        lines = {line[2:16].strip(): " ".join(line[16:].split()) for line in out[1:]}
        self.assertEqual(lines["Tempo"], "174 bpm")
        self.assertEqual(lines["Alternatives"],
                         "87 bpm (2 beats), 116 bpm (2.66667 beats), 348 bpm (8 beats), "
                         "43.5 bpm (1 beat)")
        # None: an empty list, and "-".
        quiet = self.json_of(self.quiet)[0]
        self.assertEqual(quiet["alternatives"], [])
        self.assertIn("  Alternatives  -\n", self.calc(self.quiet).stdout.decode())
        # No analysis, no alternatives.
        length = self.json_of("--tempo", "length", self.typed)[0]
        self.assertNotIn("alternatives", length)
        self.assertNotIn("Alternatives", self.calc("--tempo", "length", self.typed).stdout.decode())

    def test_range_goes_to_the_analysis(self):
        # (arguments, the range the worker is asked for; 0 0 is automatic, f32 as read)
        for args, asked in (([], (0, 0)),
                            (["--range", "88-175"], (88, 175)),
                            (["--range", "68-135"], (68, 135)),
                            (["--range", "87.5-175"], (87.5, 175)),
                            (["--range", "1e-3-2"], (f32(1e-3), 2)),
                            (["--tempo", "music", "--range", "60-120"], (60, 120))):
            with self.subTest(args):
                result = self.calc(*args, self.typed)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(self.asked_range(self.typed), asked)

    def test_range_refused(self):
        for text, message in (
                ("fast", "'fast' is not a tempo range; allowed: LO-HI in bpm, such as 88-175"),
                ("88", "'88' is not a tempo range"),
                ("88-", "'88-' is not a tempo range"),
                ("88-175-", "'88-175-' is not a tempo range"),
                ("0-100", "'0-100' is out of range; LO must be above 0"),
                ("-10-100", "'-10-100' is out of range; LO must be above 0"),
                ("175-88", "'175-88' is not a range; LO must be below HI"),
                ("100-100", "'100-100' is not a range"),
                # 2 x 100 - 1 = 199; 2 x 88 - 1 = 175.
                ("100-150", "'100-150' is less than an octave; HI must be at least 2 x LO - 1 "
                            "(199)"),
                ("88-174.9", "HI must be at least 2 x LO - 1 (175)"),
                ("1e38-1e39", "'1e38-1e39' is out of range")):
            with self.subTest(text):
                result = self.calc(f"--range={text}", self.typed)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stdout, b"")
                self.assertIn("--range", result.stderr.decode())
                self.assertIn(message, result.stderr.decode())
        refused = self.calc("--tempo", "length", "--range", "88-175", self.typed)
        self.assertEqual(refused.returncode, 2)
        self.assertEqual(refused.stderr.decode(), "tq-calc: file: --range chooses among the "
                                                  "analysis's tempos; --tempo length runs no "
                                                  "analysis\n")


if __name__ == "__main__":
    main()
