#!/usr/bin/env python3
"""tq-calc's JSON against the schema shipped in doc/tq-calc.schema.json: every subcommand's output,
in each of its shapes (cents and cent-base units, a result without value, a file that cannot be
read), is valid under its subcommand's part of the schema and under the whole, and shapes that
break the written rules are not.

Usage: tq_calc_schema_test.py TQ_CALC [unittest arguments, e.g. a test class name]

The other tq-calc tests validate every JSON document they read against the same schema
(tq_calc_common.run).
"""
import copy
import json
import os
import subprocess
import sys
import tempfile
import unittest
import wave

sys.dont_write_bytecode = True
import tq_calc_common as common  # noqa: E402
from tq_calc_common import main, run  # noqa: E402


def write_wav(path, seconds, channels=2, rate=44100):
    with wave.open(path, "wb") as out:
        out.setnchannels(channels)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(bytes(round(seconds * rate) * channels * 2))


# (row name, arguments, exit code): one row or more for every subcommand.
ROWS = [
    ("pitch_cents", ["pitch", "100", "150"], 0),
    ("pitch_cent_base", ["pitch", "100", "150", "--cent-base"], 0),
    ("pitch_down", ["pitch", "125", "120"], 0),
    ("pitch_no_result", ["pitch", "0", "95"], 1),
    ("pitch_cent_base_no_result", ["pitch", "0", "125", "--cent-base"], 1),
    ("stretch", ["stretch", "97", "133"], 0),
    ("stretch_beyond_range", ["stretch", "1e30", "1e-30"], 1),
    ("bar", ["bar", "140", "--sig", "7/8"], 0),
    ("bar_no_result", ["bar", "0"], 1),
    ("bar_tempo", ["bar-tempo", "2.5", "--sig", "6/8"], 0),
    ("delay", ["delay", "128"], 0),
    ("delay_no_result", ["delay", "0"], 1),
    ("wav_size", ["wav-size", "1", "--bits", "4", "--channels", "Mono", "--rate", "11025"], 0),
    ("wav_size_defaults", ["wav-size", "60"], 0),
    ("lfo", ["lfo", "120"], 0),
    ("sample_tempo", ["sample-tempo", "44100", "--bits", "8", "--rate", "11025",
                      "--semitones", "-13", "--cents", "100"], 0),
    ("sample_tempo_cent_base", ["sample-tempo", "705600", "--channels", "stereo", "--bars", "2",
                                "--semitones", "12", "--cents", "5", "--cent-base"], 0),
]


class Schema(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # The Debian package python3-jsonschema (scripts/setup.sh); a missing one fails the test.
        import jsonschema
        cls.jsonschema = jsonschema
        cls.schema = common.load_schema()
        jsonschema.Draft202012Validator.check_schema(cls.schema)
        cls.folder = tempfile.TemporaryDirectory()
        d = cls.folder.name
        cls.loop = os.path.join(d, "loop.wav")  # 4 s of 16-bit stereo: 2 bars at 120 bpm
        write_wav(cls.loop, 4)
        cls.notes = os.path.join(d, "notes.txt")
        with open(cls.notes, "w") as out:
            out.write("not a sound\n")
        cls.quad = os.path.join(d, "quad.wav")  # four channels: facts without tempo
        write_wav(cls.quad, 1, channels=4)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def errors(self, document, part=None):
        """The schema's complaints about the document, under one subcommand's part or the whole."""
        schema = common.part_of_schema(self.schema, part) if part else self.schema
        validator = self.jsonschema.Draft202012Validator(schema)
        return [f"{'/'.join(map(str, e.absolute_path))}: {e.message}"
                for e in validator.iter_errors(document)]

    def output(self, *args, code=0):
        # run() itself validates; here the document is also checked against the whole schema.
        result = run(*args, "--json")
        self.assertEqual(result.returncode, code, result.stderr)
        return json.loads(result.stdout)

    def test_every_calculator(self):
        for name, args, code in ROWS:
            with self.subTest(name):
                document = self.output(*args, code=code)
                self.assertEqual(self.errors(document, args[0]), [])
                self.assertEqual(self.errors(document), [])

    def test_file(self):
        files = self.output("file", "--tempo", "length", self.loop, self.notes, self.quad,
                            self.loop + ".missing", code=1)
        self.assertEqual([f["command"] for f in files], ["file"] * 4)
        self.assertEqual(self.errors(files, "file"), [])
        self.assertEqual(self.errors(files), [])
        analysed = self.output("file", self.loop)
        self.assertIn("alternatives", analysed[0])
        self.assertEqual(self.errors(analysed, "file"), [])

    def test_every_subcommand_has_its_part(self):
        # The subcommands --help lists: each has its part in the schema and a row here.
        listed = run("--help").stdout.decode().lower().split("subcommands:")[1]
        commands = {line.split()[0] for line in listed.splitlines() if line.startswith("  ")}
        self.assertGreaterEqual(len(commands), 9)
        for command in commands:
            self.assertIn(command, self.schema["$defs"])
        self.assertEqual({args[0] for _, args, _ in ROWS} | {"file"}, commands)

    def test_shapes_the_schema_refuses(self):
        pitch = self.output("pitch", "100", "150")
        cent_base = self.output("pitch", "100", "150", "--cent-base")
        wav = self.output("wav-size", "1")
        files = self.output("file", "--tempo", "length", self.loop)

        def changed(document, change):
            document = copy.deepcopy(document)
            change(document)
            return document

        broken = [
            # A bare number where the page promises an object.
            ("bare_bits", changed(wav, lambda d: d["inputs"].update(bits=16))),
            ("bare_frames", changed(files, lambda d: d[0].update(frames=176400))),
            ("bare_strength", changed(self.output("file", self.loop),
                                      lambda d: d[0]["alternatives"].append(
                                          {"tempo": d[0]["tempo"], "beats": d[0]["beats"],
                                           "strength": 0.5}))),
            # A number without its unit, or with a text for a count.
            ("no_unit", changed(pitch, lambda d: d["results"]["pitch_change"].pop("unit"))),
            ("count_as_fraction", changed(wav, lambda d: d["inputs"]["rate"].update(value=44100.5))),
            # The window's item where the input was typed.
            ("channels_as_item", changed(wav, lambda d: d["inputs"].update(channels="Stereo"))),
            # Cent-base units under the key of cents, or both keys at once.
            ("cents_key_in_cent_base_mode",
             changed(cent_base, lambda d: d["results"].update(cents=d["results"].pop("cent_base")))),
            ("both_keys", changed(pitch, lambda d: d["results"].update(
                cent_base={"value": 1.67, "text": "+1.67", "unit": "cent-base units"}))),
            ("cents_unit_in_cent_base_mode", changed(cent_base, lambda d: d["results"][
                "pitch_change"].update(unit="cents"))),
            # A file's object that does not name its command, or an unknown member.
            ("file_without_command", changed(files, lambda d: d[0].pop("command"))),
            ("unknown_member", changed(files, lambda d: d[0].update(speed=1))),
            ("calculator_with_a_file", changed(pitch, lambda d: d.update(file="x.wav"))),
        ]
        for name, document in broken:
            with self.subTest(name):
                self.assertNotEqual(self.errors(document), [])


if __name__ == "__main__":
    main()
