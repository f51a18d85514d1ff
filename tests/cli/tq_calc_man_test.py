#!/usr/bin/env python3
"""The manual pages kept true to the program. tq-calc's (res/man/tq-calc.1): every option each
--help lists is on the page, in the subcommand's own entry or among the options of every
subcommand, and every option the page names is one the subcommand takes; every subcommand has its
entry; every example of the page runs and prints what the page shows. The window's (res/man/tq.1),
against the sources the program is built from: every entry the program adds to the system menu,
the number of note values of the delay calculator, and every key of its settings file.

Usage: tq_calc_man_test.py TQ_CALC [unittest arguments, e.g. a test class name]

The examples run with sh in a fresh folder that is also the home folder, holding what the page
says it holds (FIXTURES), with tq-calc's folder first on PATH.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import wave

sys.dont_write_bytecode = True
import tq_calc_common as common  # noqa: E402
from tq_calc_common import main, run  # noqa: E402

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir)
PAGE = os.path.join(SOURCE, "res", "man", "tq-calc.1")
WINDOW_PAGE = os.path.join(SOURCE, "res", "man", "tq.1")

# What the examples' folder holds, as the page describes it: name -> seconds of silence in 16-bit
# stereo at 44100 Hz.
FIXTURES = {"loop.wav": 4, "Samples/kick.wav": 1, "Samples/loops/break.wav": 2}

OPTION = re.compile(r"(?<![\w-])(--?[a-z][a-z0-9-]*)")


def plain(roff):
    """The text of roff source as the reader sees it: escapes spelled out, fonts dropped."""
    text = re.sub(r"\\f[BIRP]", "", roff)
    for escape, letter in (("\\-", "-"), ("\\(dq", '"'), ("\\(aq", "'"), ("\\(ti", "~"),
                           ("\\(mu", "x"), ("\\e", "\\"), ("\\&", ""), ("\\ ", " ")):
        text = text.replace(escape, letter)
    return text


def section(source, name):
    """The lines of a section of the page (.SH NAME up to the next .SH)."""
    lines = source.splitlines()
    start = lines.index(f".SH {name}") + 1
    end = next((i for i in range(start, len(lines)) if lines[i].startswith(".SH ")), len(lines))
    return lines[start:end]


def help_options(*args):
    """The options a --help lists ("-h,--help" gives both names)."""
    result = run(*args, "--help")
    assert result.returncode == 0, result.stderr
    options = set()
    listing = False
    for line in result.stdout.decode().splitlines():
        if line.strip().upper() == "OPTIONS:":
            listing = True
        elif line and not line.startswith(" "):
            listing = False
        elif listing and line.lstrip().startswith("-"):
            options.update(line.split()[0].split(","))
    return options, result.stdout.decode()


def subcommand_entries(source):
    """{subcommand: the options its entry under SUBCOMMANDS names}."""
    entries = {}
    for block in "\n".join(section(source, "SUBCOMMANDS")).split(".TP\n")[1:]:
        text = plain(block)
        name = text.split("\n", 1)[0].replace('"', " ").split()[1]
        entries[name] = set(OPTION.findall(text))
    return entries


def examples(source):
    """(command, what it prints) of each example: a line "$ command", then its output up to a
    blank line, within the page's .nf blocks."""
    found = []
    shown = False
    for line in section(source, "EXAMPLES"):
        if line == ".nf":
            shown = True
        elif line == ".fi":
            shown = False
        elif shown and line.startswith("$ "):
            found.append([plain(line[2:]), []])
        elif shown and line and found:
            found[-1][1].append(plain(line))
        elif shown and not line:
            found.append(None)
    return [(command, "".join(out + "\n" for out in output))
            for command, output in filter(None, found)]


class ManPage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(PAGE, encoding="utf-8") as page:
            cls.source = page.read()
        cls.entries = subcommand_entries(cls.source)
        # The options every subcommand takes: the tags of the OPTIONS section's entries.
        lines = section(cls.source, "OPTIONS")
        tags = [line for before, line in zip(lines, lines[1:]) if before == ".TP"]
        cls.common_options = set(OPTION.findall(plain("\n".join(tags))))

    def test_every_subcommand_has_its_entry(self):
        _, top = help_options()
        listed = top.lower().split("subcommands:")[1]
        commands = {line.split()[0] for line in listed.splitlines() if line.startswith("  ")}
        self.assertEqual(set(self.entries), commands)

    def test_the_programs_options(self):
        options, _ = help_options()
        self.assertEqual(options, self.common_options)

    def test_each_subcommands_options(self):
        # Every subcommand takes --json and --help, which the page describes once, under OPTIONS.
        every = self.common_options - {"--version"}
        for command, named in self.entries.items():
            with self.subTest(command):
                options, _ = help_options(command)
                self.assertEqual(options - every, named - every, "only in --help: "
                                 f"{options - named - every}; only on the page: {named - options}")
                self.assertLessEqual(every, options)

    def test_examples_print_what_the_page_shows(self):
        shown = examples(self.source)
        self.assertGreaterEqual(len(shown), 5)
        with tempfile.TemporaryDirectory() as home:
            for name, seconds in FIXTURES.items():
                path = os.path.join(home, name)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with wave.open(path, "wb") as out:
                    out.setnchannels(2)
                    out.setsampwidth(2)
                    out.setframerate(44100)
                    out.writeframes(bytes(seconds * 44100 * 4))
            env = dict(os.environ, HOME=home, LC_ALL="C.UTF-8",
                       PATH=os.path.dirname(common.TQ_CALC) + os.pathsep + os.environ["PATH"])
            for command, output in shown:
                with self.subTest(command):
                    self.assertTrue(command.startswith("tq-calc "), command)
                    result = subprocess.run(["sh", "-c", command], cwd=home, env=env,
                                            capture_output=True, timeout=60)
                    self.assertEqual(result.returncode, 0, result.stderr)
                    self.assertEqual(result.stdout.decode(), output)


def source_text(*path):
    with open(os.path.join(SOURCE, *path), encoding="utf-8") as source:
        return source.read()


NUMBER_WORDS = {10: "ten", 12: "twelve", 15: "fifteen", 16: "sixteen", 18: "eighteen",
                20: "twenty"}


class WindowPage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.text = " ".join(plain(source_text("res", "man", "tq.1")).split())

    def test_every_system_menu_entry(self):
        # The string table's entries, without their letter's mark and their shortcut.
        entries = re.findall(r'\{IDS_\w+, "([^"]*)"\}', source_text("res", "Strings.cpp"))
        self.assertGreaterEqual(len(entries), 5)
        for entry in entries:
            name = entry.split("\\t")[0].replace("&", "")
            with self.subTest(name):
                self.assertIn(f'"{name}"', self.text)

    def test_the_number_of_note_values(self):
        # One result row of the field table for each delay the window shows.
        count = len(re.findall(r'Out\("Delay\w+"', source_text("res", "CalcFields.h")))
        self.assertIn(f"{NUMBER_WORDS[count]} note values", self.text)

    def test_every_setting(self):
        keys = re.findall(r'Setting\w* k\w+\{?\s*=?\s*"(\w+)"',
                          source_text("settings", "Settings.cpp"))
        keys += re.findall(r'string_view kLastFolder = "(\w+)"', source_text("settings",
                                                                              "Settings.cpp"))
        self.assertGreaterEqual(len(keys), 6)
        for key in keys:
            with self.subTest(key):
                self.assertIn(key, self.text)


if __name__ == "__main__":
    main()
