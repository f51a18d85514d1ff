#!/usr/bin/env python3
"""The help page as it is installed: installs the build's help into a fresh prefix and reads
<prefix>/share/tq/tq-help.html as a browser would.

- every table of the Markdown source became an HTML table, and no "|" of a table is left in the
  page's text;
- every link leads somewhere on the page or beside it, and every picture is a PNG file beside the
  installed page, with a text for those who cannot see it;
- no path of the build or the source, and no developer's word, reaches the page;
- every calculator of the window has a section of its own, and every key of the window a row.

    help_page_test.py CMAKE BUILD_DIR SOURCE_DIR MARKDOWN_SOURCE
"""
import html.parser
import os
import re
import subprocess
import sys
import tempfile
import unittest

CMAKE, BUILD_DIR, SOURCE_DIR, MARKDOWN = sys.argv[1:5]
del sys.argv[1:5]

# The calculators as the window's frames name them.
CALCULATORS = ["Pitch to new Bpm", "TimeStretch", "Length of 1 bar in Sec", "Bpm of 1 bar",
               "DDL Calculator", "Size of a Wav file", "Match LFO Freq w. Bpm", "Bytes -> Bpm"]
# The window's keys, as the Keys table names them.
KEYS = ["Enter", "Alt+L", "Alt+C", "Alt+X", "Escape", "Alt+F4", "Tab", "Alt+Down", "Ctrl+T",
        "Ctrl+O", "Alt+Space", "F1"]
# Words that belong to building the program, not to using it.
DEVELOPER_WORDS = ["cmake", "ctest", "build/", "libexec", "tq-worker", "processor time",
                   "README", ".cpp", "make_help"]


class Page(html.parser.HTMLParser):
    """What a reader meets on the page: its text outside code, its links, pictures, ids, tables
    and headings."""

    def __init__(self):
        super().__init__()
        self.text = []
        self.links = []
        self.pictures = []  # (src, alt)
        self.ids = set()
        self.tables = 0
        self.headings = []
        self._code = 0
        self._heading = None

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if "id" in attrs:
            self.ids.add(attrs["id"])
        if tag in ("code", "pre"):
            self._code += 1
        elif tag == "a" and "href" in attrs:
            self.links.append(attrs["href"])
        elif tag == "img":
            self.pictures.append((attrs.get("src", ""), attrs.get("alt", "")))
        elif tag == "table":
            self.tables += 1
        elif re.fullmatch(r"h[1-6]", tag):
            self._heading = []

    def handle_endtag(self, tag):
        if tag in ("code", "pre"):
            self._code -= 1
        elif re.fullmatch(r"h[1-6]", tag) and self._heading is not None:
            self.headings.append("".join(self._heading).strip())
            self._heading = None

    def handle_data(self, data):
        if self._heading is not None:
            self._heading.append(data)
        if not self._code:
            self.text.append(data)


def markdown_tables(markdown):
    """The tables of GitHub's Markdown: each has one delimiter row such as |---|:--:|."""
    delimiter = re.compile(r"^\s*\|?\s*:?-+:?\s*(\|\s*:?-+:?\s*)+\|?\s*$")
    in_fence = False
    count = 0
    for line in markdown.splitlines():
        if line.lstrip().startswith("```"):
            in_fence = not in_fence
        elif not in_fence and delimiter.match(line):
            count += 1
    return count


class InstalledHelpPage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.prefix = tempfile.TemporaryDirectory()
        subprocess.run([CMAKE, "--install", BUILD_DIR, "--prefix", cls.prefix.name,
                        "--component", "help"], check=True, stdout=subprocess.DEVNULL)
        cls.folder = os.path.join(cls.prefix.name, "share", "tq")
        with open(os.path.join(cls.folder, "tq-help.html"), encoding="utf-8") as f:
            cls.html = f.read()
        cls.page = Page()
        cls.page.feed(cls.html)
        with open(MARKDOWN, encoding="utf-8") as f:
            cls.markdown = f.read()

    @classmethod
    def tearDownClass(cls):
        cls.prefix.cleanup()

    def test_every_markdown_table_is_an_html_table(self):
        tables = markdown_tables(self.markdown)
        self.assertGreater(tables, 10, "the source's tables were not found")
        self.assertEqual(self.page.tables, tables)

    def test_no_raw_pipe_is_left(self):
        text = "".join(self.page.text)
        self.assertNotIn("|", text, "a table that was not converted, or a stray pipe")

    def test_every_link_leads_somewhere(self):
        self.assertTrue(self.page.links)
        for link in self.page.links:
            with self.subTest(link=link):
                self.assertIsNone(re.match(r"[a-z][a-z0-9+.-]*:", link),
                                  "the page is read offline: no link leaves it")
                target, _, fragment = link.partition("#")
                if target:
                    self.assertTrue(os.path.exists(os.path.join(self.folder, target)))
                else:
                    self.assertIn(fragment, self.page.ids)

    def test_every_picture_is_beside_the_page(self):
        self.assertGreaterEqual(len(self.page.pictures), 3)
        for src, alt in self.page.pictures:
            with self.subTest(src=src):
                self.assertFalse(os.path.isabs(src))
                path = os.path.join(self.folder, src)
                self.assertTrue(os.path.isfile(path))
                with open(path, "rb") as f:
                    self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")
                self.assertTrue(alt.strip(), "a picture without a text for those who cannot see it")

    def test_no_build_path_or_developer_word(self):
        for path in {os.path.realpath(BUILD_DIR), os.path.realpath(SOURCE_DIR),
                     os.path.abspath(BUILD_DIR), os.path.abspath(SOURCE_DIR)}:
            self.assertNotIn(path, self.html)
        text = "".join(self.page.text).lower()
        for word in DEVELOPER_WORDS:
            with self.subTest(word=word):
                self.assertNotIn(word.lower(), text)

    def test_every_calculator_has_its_section(self):
        for name in CALCULATORS:
            with self.subTest(name=name):
                self.assertIn(name, self.page.headings)

    def test_every_key_has_its_row(self):
        rows = re.findall(r"<tr>\s*<td>(.*?)</td>", self.html, re.S)
        named = set()
        for row in rows:
            named.update(k.strip() for k in re.sub(r"<[^>]+>", "", row).split(","))
        for key in KEYS:
            with self.subTest(key=key):
                self.assertIn(key, named)


if __name__ == "__main__":
    unittest.main(verbosity=2)
