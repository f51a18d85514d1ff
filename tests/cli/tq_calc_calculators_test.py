#!/usr/bin/env python3
"""tq-calc's calculators run as a program: a table of invocations with their expected output and
exit codes, in text and in JSON, and the usage errors.

Usage: tq_calc_calculators_test.py TQ_CALC [unittest arguments, e.g. a test class name]

Expected figures are worked out here from the calculators' formulas (each row quotes its
Python formula); f32() rounds a double to the 32-bit float the calculator stores, and the
display texts are that float written with six significant digits.
"""
import json
import math
import sys
import unittest

sys.dont_write_bytecode = True
from tq_calc_common import f32, main, run  # noqa: E402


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
    # A number with a leading point: 1200 * log2(60 / 120) = -1200
    ("pitch_leading_point", ["pitch", "120", ".6e2"],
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
    # 599.0016 - 7 * 1024 / 12 = 1.668... -> 1.67, under the key of cent-base units
    ("pitch_cent_base_units", ["pitch", "100", "150", "--cent-base"], "cent_base", 1.67, "+1.67",
     "cent-base units"),
    ("pitch_change_cent_base_units", ["pitch", "100", "150", "--cent-base"], "pitch_change",
     f32(1024 * math.log2(150 / 100)), "599.002", "cent-base units"),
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
        # Every number an object; a count's value a JSON integer.
        self.assertEqual(inputs["bits"], {"value": 16, "text": "16", "unit": "bits"})
        self.assertIs(type(inputs["bits"]["value"]), int)
        self.assertEqual(inputs["channels"], "mono")
        self.assertEqual(inputs["rate"], {"value": 44100, "text": "44100", "unit": "Hz"})
        self.assertEqual(inputs["bars"], {"value": 1, "text": "1", "unit": "bars"})
        self.assertEqual(inputs["semitones"], {"value": 0, "text": "0", "unit": "semitones"})
        self.assertEqual(inputs["cents"], {"value": 0, "text": "0", "unit": "cents"})
        self.assertNotIn("cent_base", inputs)
        self.assertEqual(inputs["cent_base_mode"], False)
        # 44100 bytes of 16-bit mono at 44100 Hz: 0.5 s per bar of 4 beats, 480 bpm.
        self.assertEqual(document["results"]["tempo"]["value"], 480)

    def test_channels_as_typed(self):
        # The calculators take "Stereo" in any case; the JSON says it as the page spells it.
        for typed, said in (("stereo", "stereo"), ("Stereo", "stereo"), ("MONO", "mono")):
            with self.subTest(typed):
                document = json.loads(run("wav-size", "1", "--channels", typed, "--json").stdout)
                self.assertEqual(document["inputs"]["channels"], said)

    def test_pitch_given_in_cent_base_units(self):
        # sample-tempo --cent-base: the semitones and the rest in cent-base units under their own
        # key; the compensation 12 * 1024 / 12 + 5 = 1029 units, as the dialog sums them in float.
        document = json.loads(run("sample-tempo", "44100", "--semitones", "12", "--cents", "5",
                                  "--cent-base", "--json").stdout)
        inputs = document["inputs"]
        self.assertEqual(inputs["cent_base"], {"value": 5, "text": "5", "unit": "cent-base units"})
        self.assertNotIn("cents", inputs)
        self.assertIs(inputs["cent_base_mode"], True)
        self.assertEqual(inputs["pitch_compensation"]["unit"], "cent-base units")
        self.assertAlmostEqual(inputs["pitch_compensation"]["value"], 12 * 1024 / 12 + 5, places=3)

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
        self.assertEqual(results["semitones"], {"value": 1, "text": "+1", "unit": "semitones"})
        self.assertEqual(results["cents"], {"value": -6.4, "text": "-6.40", "unit": "cents"})
        self.assertNotIn("cent_base", results)
        # Down: 1200 * log2(90 / 95) = -93.603: -1 semitone and +6.40 cents.
        results = json.loads(run("pitch", "95", "90", "--json").stdout)["results"]
        self.assertEqual(results["semitones"], {"value": -1, "text": "-1", "unit": "semitones"})
        # In cent-base units, 1024 * log2(95 / 90) = 79.875: 1 semitone of 85.333 units and
        # 79.875 - 85.333 = -5.458 -> -5.46 units, under the key cent_base, never cents.
        results = json.loads(run("pitch", "90", "95", "--cent-base", "--json").stdout)["results"]
        self.assertEqual(results["cent_base"],
                         {"value": -5.46, "text": "-5.46", "unit": "cent-base units"})
        self.assertNotIn("cents", results)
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
                                        "from 0 to 3.40282e+038"]),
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


# A negative tempo, length or size is no musical question: refused as an argument, in every
# calculator alike, with the same message (the number and what is allowed), never answered with a
# negative figure (delay -5 would give -12000 ms, wav-size -1 -176400 bytes). "-.5" is spelled
# "-0.5" before the parser sees it, so it is refused the same way. (row name, arguments, name of
# the refused argument, its text)
NEGATIVE_ROWS = [
    ("pitch_source", ["pitch", "-120", "120"], "SOURCE", "-120"),
    ("pitch_target", ["pitch", "120", "-125"], "TARGET", "-125"),
    ("pitch_both_point", ["pitch", "-120", "-.6e2"], "SOURCE", "-120"),
    ("stretch_source", ["stretch", "-1", "2"], "SOURCE", "-1"),
    ("stretch_target", ["stretch", "120", "-0.5"], "TARGET", "-0.5"),
    ("bar", ["bar", "-120"], "BPM", "-120"),
    ("bar_tempo", ["bar-tempo", "-2"], "SECONDS", "-2"),
    ("delay", ["delay", "-5"], "BPM", "-5"),
    ("delay_point", ["delay", "-.5"], "BPM", "-0.5"),
    ("wav_size", ["wav-size", "-1"], "SECONDS", "-1"),
    ("lfo", ["lfo", "-1e-3"], "BPM", "-1e-3"),
    ("sample_tempo", ["sample-tempo", "-44100"], "BYTES", "-44100"),
]


class UsageErrors(unittest.TestCase):
    def test_negative_tempos_and_lengths(self):
        for name, args, option, text in NEGATIVE_ROWS:
            for json_flag in ([], ["--json"]):
                with self.subTest(name, json=bool(json_flag)):
                    result = run(*args, *json_flag)
                    self.assertEqual(result.returncode, 2, result.stdout)
                    self.assertEqual(result.stdout, b"")
                    self.assertIn(f"{option}: '{text}' is out of range; allowed: a number from 0 "
                                  "to 3.40282e+038", result.stderr.decode())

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

    def test_unwritable_output(self):
        with open("/dev/full", "wb") as full:
            result = run("delay", "120", stdout=full)
        self.assertEqual(result.returncode, 1)
        self.assertIn("cannot write", result.stderr.decode())


if __name__ == "__main__":
    main()
