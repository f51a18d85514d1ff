#!/usr/bin/env python3
"""tq-calc run as a program: a table of invocations with their expected output and exit codes.

Usage: tq_calc_test.py TQ_CALC [unittest arguments, e.g. a test class name]

Expected figures are worked out here from the calculators' formulas (each row quotes its
Python formula); f32() rounds a double to the 32-bit float the calculator stores, and the
display texts are that float written with six significant digits.
"""
import atexit
import base64
import ctypes
import json
import math
import os
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import wave

TQ_CALC = None


def f32(x):
    """The nearest 32-bit float of x, as a Python float."""
    return struct.unpack("f", struct.pack("f", x))[0]


def run(*args, env=None, stdout=subprocess.PIPE, stdin=None, program=None, preexec_fn=None,
        stderr=subprocess.PIPE):
    base = dict(os.environ)
    base["LC_ALL"] = "C.UTF-8"
    if env:
        base.update(env)
    return subprocess.run([program or TQ_CALC, *args], stdout=stdout, stderr=stderr, stdin=stdin,
                          env=base, timeout=60, preexec_fn=preexec_fn)


# Text output: (row name, arguments, expected standard output).
TEXT_ROWS = [
    # 1200 * log2(125 / 120) = 70.67242...; split: round(70.67242 / 100) = 1,
    # (70.67242 - 100) * 100 = -2932.76 -> -2933
    ("pitch_120_125", ["pitch", "120", "125"],
     "Pitch change       70.6724 cents\nSemitones + cents  +1 st -29.33 ct\n"),
    # 1024 * log2(125 / 120) = 60.30713...; split in units of 1024 / 12 = 85.333...:
    # round(60.30713 / 85.333) = 1, (60.30713 - 85.33333) * 100 = -2502.6 -> -2503
    ("pitch_cent_base", ["pitch", "120", "125", "--cent-base"],
     "Pitch change                 60.3071 cent-base units\n"
     "Semitones + cent-base units  +1 st -25.03 cb\n"),
    # 1200 * log2(240 / 120) = 1200: 12 semitones and nothing left over
    ("pitch_octave", ["pitch", "120", "240"],
     "Pitch change       1200 cents\nSemitones + cents  +12 st +0.00 ct\n"),
    # 1200 * log2(150 / 100) = 701.955...; f32 701.9550170898438: 7, 195.50 -> 196
    ("pitch_fifth", ["pitch", "100", "150"],
     "Pitch change       701.955 cents\nSemitones + cents  +7 st +1.96 ct\n"),
    # 1200 * log2(120 / 125) = -70.67242...: -1, (-70.67242 + 100) * 100 = 2932.76 -> 2933
    ("pitch_down", ["pitch", "125", "120"],
     "Pitch change       -70.6724 cents\nSemitones + cents  -1 st +29.33 ct\n"),
    # A negative number with a leading point: 1200 * log2(-60 / -120) = -1200
    ("pitch_negative_point", ["pitch", "-120", "-.6e2"],
     "Pitch change       -1200 cents\nSemitones + cents  -12 st +0.00 ct\n"),
    # 120 / 125 * 100 = 96
    ("stretch_120_125", ["stretch", "120", "125"], "New length  96 %\n"),
    # 97 / 133 * 100 = 72.93233...
    ("stretch_97_133", ["stretch", "97", "133"], "New length  72.9323 %\n"),
    # 60 / 120 * 4 = 2
    ("bar_120", ["bar", "120"], "Length of 1 bar  2 s\n"),
    # 60 / 120 * 2 = 1
    ("bar_120_two_four", ["bar", "120", "--sig", "2/4"], "Length of 1 bar  1 s\n"),
    # 60 / 97 * 4 = 2.474226...
    ("bar_97", ["bar", "97"], "Length of 1 bar  2.47423 s\n"),
    # 60 / (2 * 0.25) = 120
    ("bar_tempo_2", ["bar-tempo", "2"], "Tempo of 1 bar  120 bpm\n"),
    # 60 / (2 * 0.5) = 60
    ("bar_tempo_2_two_four", ["bar-tempo", "2", "--sig", "2/4"], "Tempo of 1 bar  60 bpm\n"),
    # 60 / (f32(1.7) * 0.25) = 141.17646...
    ("bar_tempo_1_7", ["bar-tempo", "1.7"], "Tempo of 1 bar  141.176 bpm\n"),
    # The tempo counts quarter notes, n * 4 / d to the bar: 60 * 3.5 / 140 = 1.5
    ("bar_140_seven_eight", ["bar", "140", "--sig", "7/8"], "Length of 1 bar  1.5 s\n"),
    # 60 * 3 / 140 = 1.285714...
    ("bar_140_three_four", ["bar", "140", "--sig", "3/4"], "Length of 1 bar  1.28571 s\n"),
    # 60 * 5 / 140 = 2.142857...
    ("bar_140_five_four", ["bar", "140", "--sig", "5/4"], "Length of 1 bar  2.14286 s\n"),
    # 60 * 6 / 140 = 2.571428...
    ("bar_140_twelve_eight", ["bar", "140", "--sig", "12/8"], "Length of 1 bar  2.57143 s\n"),
    # Beyond the window's list: 60 * (7 * 4 / 16) / 140 = 0.75; 60 * (32 * 4 / 1) / 120 = 64
    ("bar_140_seven_sixteen", ["bar", "140", "--sig", "7/16"], "Length of 1 bar  0.75 s\n"),
    ("bar_120_thirty_two_one", ["bar", "120", "--sig", "32/1"], "Length of 1 bar  64 s\n"),
    # 60 * 3 / 2.5 = 72
    ("bar_tempo_2_5_six_eight", ["bar-tempo", "2.5", "--sig", "6/8"], "Tempo of 1 bar  72 bpm\n"),
    # 60 * 4.5 / 2.5 = 108
    ("bar_tempo_2_5_nine_eight", ["bar-tempo", "2.5", "--sig", "9/8"],
     "Tempo of 1 bar  108 bpm\n"),
    # 60 * 3.5 / 1.5 = 140
    ("bar_tempo_1_5_seven_eight", ["bar-tempo", "1.5", "--sig", "7/8"],
     "Tempo of 1 bar  140 bpm\n"),
    # quarter 60000 / 120 = 500, each shorter note half the one before, triplets two thirds,
    # dotted values half as long again.
    ("delay_120", ["delay", "120"],
     "4th   500     ms\n"
     "4t    333.333 ms\n"
     "4d    750     ms\n"
     "8th   250     ms\n"
     "8t    166.667 ms\n"
     "8d    375     ms\n"
     "16th  125     ms\n"
     "16t   83.3333 ms\n"
     "16d   187.5   ms\n"
     "32nd  62.5    ms\n"
     "32t   41.6667 ms\n"
     "32d   93.75   ms\n"
     "64th  31.25   ms\n"
     "64t   20.8333 ms\n"
     "64d   46.875  ms\n"),
    # 128 bpm: quarter 60000 / 128 = 468.75; the dotted eighth 468.75 / 2 * 1.5 = 351.5625,
    # "351.563" with six significant digits.
    ("delay_128", ["delay", "128"],
     "4th   468.75  ms\n"
     "4t    312.5   ms\n"
     "4d    703.125 ms\n"
     "8th   234.375 ms\n"
     "8t    156.25  ms\n"
     "8d    351.563 ms\n"
     "16th  117.188 ms\n"
     "16t   78.125  ms\n"
     "16d   175.781 ms\n"
     "32nd  58.5938 ms\n"
     "32t   39.0625 ms\n"
     "32d   87.8906 ms\n"
     "64th  29.2969 ms\n"
     "64t   19.5313 ms\n"
     "64d   43.9453 ms\n"),
    # Window's opening choices "16", "Stereo", "44100": 44100 * 1 * 16 / 8 * 2 = 176400
    ("wav_size_defaults", ["wav-size", "1"], "Size  176400 bytes\n"),
    # 44100 * 60 * 16 / 8 * 2 = 10584000: a whole number below 2^31 keeps all its digits
    ("wav_size_a_minute", ["wav-size", "60"], "Size  10584000 bytes\n"),
    # 11025 * 1 * 16 / 8 * 2 = 44100
    ("wav_size_11025", ["wav-size", "1", "--bits", "16", "--channels", "stereo", "--rate",
                        "11025"], "Size  44100 bytes\n"),
    # 11025 * 1 * 4 / 8 * 1 = 5512.5: the half byte is kept
    ("wav_size_4_bit_mono", ["wav-size", "1", "--bits", "4", "--channels", "Mono", "--rate",
                             "11025"], "Size  5512.5 bytes\n"),
    # 48000 * f32(2.7) * 8 / 8 * 2 = 259199.99... -> float 259200
    ("wav_size_8_bit", ["wav-size", "2.7", "--bits", "8", "--rate", "48000"],
     "Size  259200 bytes\n"),
    # 120 / 60 = 2 Hz; 120 * 0.198 + 0.974 = 24.734
    ("lfo_120", ["lfo", "120"], "LFO frequency  2      Hz\nLFO rate       24.734 a3k\n"),
    # Fixed values for 1 to 4 bpm: 2 gives 0.08 Hz and rate 1
    ("lfo_2", ["lfo", "2"], "LFO frequency  0.08 Hz\nLFO rate       1    a3k\n"),
    # 2.5 / 60 = 0.0416666...; 2.5 * 0.198 + 0.974 = 1.469
    ("lfo_2_5", ["lfo", "2.5"], "LFO frequency  0.0416667 Hz\nLFO rate       1.469     a3k\n"),
    # Opening choices "16", "Mono", "44100": 88200 bytes are 1 s, one bar of 4 beats: 240 bpm
    ("sample_tempo_defaults", ["sample-tempo", "88200"], "Tempo  240 bpm\n"),
    # 44100 bytes of 8-bit mono 11025 Hz are 4 s: 60 / 4 * 4 = 60 bpm for one bar
    ("sample_tempo_1_bar", ["sample-tempo", "44100", "--bits", "8", "--rate", "11025"],
     "Tempo  60 bpm\n"),
    # Two bars in the same 4 s: 120 bpm
    ("sample_tempo_2_bars", ["sample-tempo", "44100", "--bits", "8", "--rate", "11025",
                             "--bars", "2"], "Tempo  120 bpm\n"),
    ("sample_tempo_3_bars", ["sample-tempo", "44100", "--bits", "8", "--rate", "11025",
                             "--bars", "3"], "Tempo  180 bpm\n"),
    # 60 * 2 ** (1200 / 1200) = 120
    ("sample_tempo_octave_up", ["sample-tempo", "44100", "--bits", "8", "--rate", "11025",
                                "--semitones", "12"], "Tempo  120 bpm\n"),
    # 60 * 2 ** (-1200 / 1200) = 30
    ("sample_tempo_octave_down", ["sample-tempo", "44100", "--bits", "8", "--rate", "11025",
                                  "--semitones", "-12"], "Tempo  30 bpm\n"),
    # 60 * 2 ** (700 / 1200) = 89.89848...
    ("sample_tempo_fifth", ["sample-tempo", "44100", "--bits", "8", "--rate", "11025",
                            "--semitones", "7"], "Tempo  89.8984 bpm\n"),
    # 60 * 2 ** (12 * f32(85.3333) / 1024) = 119.99996... -> "120"
    ("sample_tempo_cent_base", ["sample-tempo", "44100", "--bits", "8", "--rate", "11025",
                                "--semitones", "12", "--cent-base"], "Tempo  120 bpm\n"),
    # Semitones and cents add up: 60 * 2 ** ((-13 * 100 + 100) / 1200) = 30
    ("sample_tempo_cents", ["sample-tempo", "44100", "--bits", "8", "--rate", "11025",
                            "--semitones", "-13", "--cents", "100"], "Tempo  30 bpm\n"),
    # Numbers read by the number text: blanks around, "d" exponent, a leading "+"
    ("number_text_forms", ["bar", " +1.2d2 "], "Length of 1 bar  2 s\n"),
]


class CalculatorText(unittest.TestCase):
    def test_rows(self):
        for name, args, expected in TEXT_ROWS:
            with self.subTest(name):
                result = run(*args)
                self.assertEqual(result.stderr.decode(), "")
                self.assertEqual(result.returncode, 0)
                self.assertEqual(result.stdout.decode(), expected)

    def test_comma_locale_changes_nothing(self):
        # The number text has "." as its point whatever the locale.
        env = {"LC_ALL": "de_DE.UTF-8"}
        self.assertEqual(run("bar", "97.5", env=env).stdout.decode(), "Length of 1 bar  2.46154 s\n")
        self.assertEqual(run("bar", "97,5", env=env).returncode, 2)


# JSON output: (row name, arguments, results member, full value, display text, unit).
JSON_ROWS = [
    ("pitch", ["pitch", "120", "125"], "pitch_change", f32(1200 * math.log2(125 / 120)),
     "70.6724", "cents"),
    ("stretch", ["stretch", "97", "133"], "new_length", f32(97 / 133 * 100), "72.9323", "%"),
    ("bar", ["bar", "97"], "bar_length", f32(60 / 97 * 4), "2.47423", "s"),
    ("bar_tempo", ["bar-tempo", "1.7"], "tempo", f32(60 / (f32(1.7) * 0.25)), "141.176", "bpm"),
    # Quarter triplet: f32(500 * f32(0.33333334) * 2)
    ("delay", ["delay", "120"], "4t", f32(500 * f32(0.33333334) * 2), "333.333", "ms"),
    # Dotted eighth: f32(f32(60 / 128) * 500 * 1.5) = 351.5625
    ("delay_dotted", ["delay", "128"], "8d", 351.5625, "351.563", "ms"),
    # The split of 1200 * log2(150 / 100) = 701.955...: 7 semitones and 1.96 cents (701.955 - 700)
    ("pitch_cents", ["pitch", "100", "150"], "cents", 1.96, "+1.96", "cents"),
    # In cent-base units, 1024 * log2(150 / 100) = 599.0016, 85.333... to the semitone:
    # 599.0016 - 7 * 1024 / 12 = 1.668... -> 1.67
    ("pitch_cent_base_units", ["pitch", "100", "150", "--cent-base"], "cents", 1.67, "+1.67",
     "cent-base units"),
    # 7/8 at 140 bpm: 60 * 3.5 / 140 = 1.5
    ("bar_seven_eight", ["bar", "140", "--sig", "7/8"], "bar_length", 1.5, "1.5", "s"),
    ("wav_size", ["wav-size", "1", "--bits", "4", "--channels", "mono", "--rate", "11025"],
     "size", 5512.5, "5512.5", "bytes"),
    ("lfo", ["lfo", "120"], "rate", f32(120 * f32(0.198) + f32(0.974)), "24.734", "a3k"),
    ("sample_tempo", ["sample-tempo", "44100", "--bits", "8", "--rate", "11025",
                      "--semitones", "7"], "tempo", f32(60 * 2 ** (700 / 1200)), "89.8984", "bpm"),
]


class CalculatorJson(unittest.TestCase):
    def test_rows(self):
        for name, args, key, value, text, unit in JSON_ROWS:
            with self.subTest(name):
                result = run(*args, "--json")
                self.assertEqual(result.returncode, 0, result.stderr)
                document = json.loads(result.stdout)
                self.assertEqual(document["command"], args[0])
                figure = document["results"][key]
                self.assertEqual(figure["value"], value)
                self.assertEqual(figure["text"], text)
                self.assertEqual(figure["unit"], unit)

    def test_inputs_and_defaults(self):
        document = json.loads(run("--json", "sample-tempo", "44100").stdout)
        inputs = document["inputs"]
        self.assertEqual(inputs["bytes"], {"value": 44100, "text": "44100", "unit": "bytes"})
        self.assertEqual(inputs["bits"], 16)
        self.assertEqual(inputs["channels"], "Mono")
        self.assertEqual(inputs["rate"], 44100)
        self.assertEqual(inputs["bars"]["value"], 1)
        self.assertEqual(inputs["cent_base"], False)
        # 44100 bytes of 16-bit mono at 44100 Hz: 0.5 s per bar of 4 beats, 480 bpm.
        self.assertEqual(document["results"]["tempo"]["value"], 480)

    def test_every_delay_value(self):
        figures = json.loads(run("delay", "97", "--json").stdout)["results"]
        beat = 60 / f32(97)
        q = f32(beat)
        expected = {"4th": f32(beat * 1000)}
        expected["4t"] = f32(expected["4th"] * f32(0.33333334) * 2)
        expected["4d"] = f32(beat * 1000 * 1.5)
        for note, straight, ms in (("8", "8th", 500), ("16", "16th", 250), ("32", "32nd", 125),
                                   ("64", "64th", 62.5)):
            expected[straight] = f32(q * ms)
            expected[note + "t"] = f32(q * ms * f32(0.33333334) * 2)
            expected[note + "d"] = f32(q * ms * 1.5)
        # Scripts written against the earlier key go on reading the thirty-second note.
        expected["32th"] = expected["32nd"]
        self.assertEqual({note: figure["value"] for note, figure in figures.items()}, expected)

    def test_pitch_split_members(self):
        # 1200 * log2(95 / 90) = 93.603...: 1 semitone and 93.603 - 100 = -6.397 -> -6.40 cents
        results = json.loads(run("pitch", "90", "95", "--json").stdout)["results"]
        self.assertEqual(results["semitones"], 1)
        self.assertEqual(results["cents"], {"value": -6.4, "text": "-6.40", "unit": "cents"})
        # No pitch, no split: both members are null.
        results = json.loads(run("pitch", "0", "95", "--json").stdout)["results"]
        self.assertIsNone(results["semitones"])
        self.assertIsNone(results["cents"])


# Usage errors, exit code 2: (row name, arguments, texts the message must hold).
USAGE_ROWS = [
    ("no_subcommand", [], ["A subcommand is required", "allowed subcommands: pitch, stretch"]),
    ("unknown_subcommand", ["tempo", "120"], ["'tempo' is not a subcommand",
                                              "allowed subcommands: pitch"]),
    ("missing_number", ["pitch", "120"], ["TARGET is required", "Usage: tq-calc pitch"]),
    ("comma_number", ["bar", "1,5"], ["BPM: '1,5' is not a number", "allowed:"]),
    ("empty_number", ["delay", ""], ["BPM: '' is not a number"]),
    ("word_number", ["lfo", "inf"], ["'inf' is not a number"]),
    # Beyond the float range the calculator's numbers would be infinite.
    ("infinite_bpm", ["bar", "1e309"], ["BPM: '1e309' is out of range",
                                        "from -3.40282e+038 to 3.40282e+038"]),
    ("infinite_seconds", ["wav-size", "1e309"], ["SECONDS: '1e309' is out of range"]),
    ("infinite_float", ["pitch", "120", "1e39"], ["TARGET: '1e39' is out of range"]),
    ("bits_not_listed", ["wav-size", "1", "--bits", "12"],
     ["--bits: '12' is not in the list", "allowed: 16, 8, 4"]),
    ("rate_not_listed", ["wav-size", "1", "--rate", "44000"],
     ["--rate: '44000' is not in the list", "allowed: 48000, 44100, 32000, 22050, 11025"]),
    ("channels_not_listed", ["sample-tempo", "1", "--channels", "quad"],
     ["--channels: 'quad' is not a channel choice", "allowed: mono, stereo"]),
    ("signature_not_a_signature", ["bar", "120", "--sig", "3/5"],
     ["--sig: '3/5' is not a time signature",
      "allowed: n/d with n from 1 to 32 and d one of 1, 2, 4, 8, 16, 32"]),
    ("signature_too_many_beats", ["bar-tempo", "2", "--sig", "33/8"],
     ["--sig: '33/8' is not a time signature"]),
    ("signature_no_beats", ["bar", "120", "--sig", "0/4"], ["'0/4' is not a time signature"]),
    ("signature_words", ["bar", "120", "--sig", "waltz"], ["'waltz' is not a time signature"]),
    ("bars_below_range", ["sample-tempo", "1", "--bars", "0"],
     ["--bars: '0' is out of range", "from 0.25 to 100"]),
    ("bars_above_range", ["sample-tempo", "1", "--bars", "100.5"], ["'100.5' is out of range"]),
    ("semitones_not_whole", ["sample-tempo", "1", "--semitones", "1.5"],
     ["--semitones: '1.5' is not a whole number"]),
    ("unknown_option", ["pitch", "1", "2", "--fast"], ["not expected: --fast"]),
    ("extra_argument", ["delay", "120", "130"], ["not expected: 130"]),
    ("option_without_value", ["wav-size", "1", "--bits"], ["--bits"]),
]


class UsageErrors(unittest.TestCase):
    def test_rows(self):
        for name, args, texts in USAGE_ROWS:
            with self.subTest(name):
                result = run(*args)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stdout, b"")
                message = result.stderr.decode()
                for text in texts:
                    self.assertIn(text, message)

    def test_help_and_version(self):
        top = run("--help")
        self.assertEqual(top.returncode, 0)
        for command in ("pitch", "stretch", "bar", "bar-tempo", "delay", "wav-size", "lfo",
                        "sample-tempo"):
            self.assertIn(command, top.stdout.decode())
        sub = run("sample-tempo", "--help")
        self.assertEqual(sub.returncode, 0)
        self.assertIn("--semitones", sub.stdout.decode())
        version = run("--version")
        self.assertEqual(version.returncode, 0)
        self.assertRegex(version.stdout.decode(), r"^tq-calc \d+\.\d+")

    def test_hostile_arguments_end_in_an_exit_code(self):
        rows = [
            ["pitch", "9" * 5000, "1"],
            ["pitch", "1e999999999999", "1"],
            ["pitch", "\x01", "\x7f"],
            ["bar", "1", "--sig", "\xff\xfe".encode("latin-1").decode("utf-8", "surrogateescape")],
            ["--bits=", "wav-size"],
            ["-", "--", "---"],
            ["sample-tempo", "1", "--semitones", "99999999999999999999", "--cents",
             "-99999999999999999999"],
            ["wav-size", "--rate", "--bits", "--channels"],
            ["delay", "--json", "--json", "1"],
        ]
        for args in rows:
            with self.subTest(repr(args)[:60]):
                result = run(*args)
                self.assertIn(result.returncode, (0, 1, 2))


# The number edges: (row name, arguments, exit code, standard output, text on standard error).
NUMBER_EDGE_ROWS = [
    # -0 is the number 0: the same as 0, which gives no bar length (60 / 0).
    ("minus_zero_as_zero", ["bar", "-0"], 1, "Length of 1 bar  - s\n", "an input of 0 gives none"),
    ("minus_zero_point_zero", ["wav-size", "-0.0"], 1, "Size  - bytes\n",
     "an input of 0 gives none"),
    ("minus_zero_semitones", ["sample-tempo", "44100", "--bits", "8", "--rate", "11025",
                              "--semitones", "-0"], 0, "Tempo  60 bpm\n", ""),
    # 1e30 / 1e-30 * 100 = 1e62, beyond the float range: no result.
    ("infinite_result", ["stretch", "1e30", "1e-30"], 1, "New length  - %\n",
     "no result for these inputs (the result is beyond the range of the calculator's numbers)"),
    # 44100 * 1e38 * 16 / 8 * 2 = 1.764e43, beyond the float range.
    ("infinite_size", ["wav-size", "1e38"], 1, "Size  - bytes\n", "beyond the range"),
    # The largest float stays a result: 60 / 3.40282e38 * 4 = 7.05297e-37.
    ("largest_float", ["bar", "3.40282e38"], 0, "Length of 1 bar  7.05297e-037 s\n", ""),
]


class NumberEdges(unittest.TestCase):
    def test_rows(self):
        for name, args, code, out, err in NUMBER_EDGE_ROWS:
            with self.subTest(name):
                result = run(*args)
                self.assertEqual(result.returncode, code, result.stderr)
                self.assertEqual(result.stdout.decode(), out)
                if err:
                    self.assertIn(err, result.stderr.decode())
                else:
                    self.assertEqual(result.stderr.decode(), "")

    def test_infinite_result_in_json_is_null(self):
        result = run("stretch", "1e30", "1e-30", "--json")
        self.assertEqual(result.returncode, 1)
        self.assertIsNone(json.loads(result.stdout)["results"]["new_length"])


class NoResult(unittest.TestCase):
    def test_input_zero_gives_no_result(self):
        result = run("pitch", "0", "120")
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout.decode(), "Pitch change       - cents\nSemitones + cents  -\n")
        self.assertIn("no result", result.stderr.decode())

    def test_opposite_signs_give_no_pitch(self):
        result = run("pitch", "120", "-125", "--json")
        self.assertEqual(result.returncode, 1)
        self.assertIsNone(json.loads(result.stdout)["results"]["pitch_change"])

    def test_unwritable_output(self):
        with open("/dev/full", "wb") as full:
            result = run("delay", "120", stdout=full)
        self.assertEqual(result.returncode, 1)
        self.assertIn("cannot write", result.stderr.decode())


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
                self.assertEqual(facts["file"], path)
                self.assertEqual(facts["channels"], channels)
                self.assertEqual(facts["rate"], rate)
                self.assertEqual(facts["bits"], bits)
                self.assertEqual(facts["frames"], frames)
                self.assertEqual(facts["seconds"]["value"], frames / rate)
                byte_count = frames * byte_rate // rate
                self.assertEqual(facts["bytes"], byte_count)
                bars = chosen_bars(frames / rate)
                self.assertEqual(facts["bars"]["value"], bars)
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
        for path, reason in ((self.phone, "8000 Hz"), (self.surround, "3 channels")):
            with self.subTest(os.path.basename(path)):
                result, files = self.file_json(path, self.loop)
                self.assertEqual(result.returncode, 1)
                self.assertIn(reason, result.stderr.decode())
                self.assertIsNone(files[0]["tempo"])
                self.assertIn(reason, files[0]["error"])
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
        self.assertEqual(list(files[0]), ["file", "error"])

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
        result = subprocess.run([TQ_CALC, "file", "--json", "--", "-dash.wav", "./-"],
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


def children_of(pid):
    """The process ids whose parent is pid."""
    found = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as stat:
                    fields = stat.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            if int(fields[1]) == pid:
                found.append(int(entry))
    return found


def make_reaper_of_orphans():
    """Orphans of the programs started here become this process's children, to be seen and reaped."""
    libc = ctypes.CDLL(None, use_errno=True)
    PR_SET_CHILD_SUBREAPER = 36
    libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)


def reap_within(seconds):
    """Reaps ended children for up to `seconds`; the ids of the ones still running."""
    deadline = time.monotonic() + seconds
    while True:
        try:
            while os.waitpid(-1, os.WNOHANG)[0] > 0:
                pass
        except ChildProcessError:
            pass
        left = children_of(os.getpid())
        if not left or time.monotonic() > deadline:
            return left
        time.sleep(0.01)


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
                calc = subprocess.Popen([TQ_CALC, "file", self.stuck], stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL)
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
        calc = subprocess.Popen([TQ_CALC, "file", self.loop, self.stuck, self.loop],
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.assertEqual(calc.stdout.readline(), (self.loop + "\n").encode())
        calc.stdout.close()
        calc.wait(timeout=30)
        self.assertEqual(reap_within(5), [])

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
            shutil.copy(TQ_CALC, copy)
            result = run("file", self.loop, program=copy)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(result.stdout, run("file", self.loop).stdout)
            self.assertEqual(result.stderr.decode(),
                             "tq-calc: note: no reader process could be started; the headers are "
                             "read in this process, with no time limit, and the tempo comes from "
                             "the length alone\n")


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
                self.assertEqual((entry["bytes"], entry["bars"]["value"], entry["tempo"]["value"]),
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
            ("dnb.wav", 8, 174),
            ("half.wav", 2, 136),
            ("slow.wav", 16, 90),
            ("three.wav", 3, 100),
            ("cut.wav", None, 174),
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

    def on_terminal(self, *args):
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


def no_process_left():
    """At the end of the run: every program started here, and every worker of theirs, has gone."""
    left = reap_within(5)
    if left:
        for pid in left:
            os.kill(pid, signal.SIGKILL)
        print(f"processes outlived the run: {left}", file=sys.stderr)
        os._exit(1)


if __name__ == "__main__":
    TQ_CALC = os.path.abspath(sys.argv[1])
    make_reaper_of_orphans()
    atexit.register(no_process_left)
    unittest.main(argv=[sys.argv[0], *sys.argv[2:]], verbosity=2)
