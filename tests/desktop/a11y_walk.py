#!/usr/bin/python3
"""The running program as a screen reader meets it: through AT-SPI, the accessibility bus of the
Linux desktop (Debian at-spi2-core and python3-pyatspi).

Run inside a virtual display and a D-Bus session of its own:
    xvfb-run -a dbus-run-session -- /usr/bin/python3 a11y_walk.py path/to/tq
As a screen reader does, the test switches the desktop's accessibility on before the program
starts; the program must then describe itself. It walks every dialog: each field and list named
by its label and its calculator, each value readable, the tool-tips as descriptions, the "X"
buttons named by what they open, the waveform strip named, and the same in both side dialogs and a message box.
"""
import os
import subprocess
import sys
import tempfile
import time
import unittest

TQ = None  # set from the command line

# Every field, list and spin button of the calculator window: its label, the title of the group
# it stands in (its calculator), and the value it shows when the window opens.
CALCULATOR_FIELDS = [
    ("text", "Source Bpm", "Pitch to new Bpm", "0"),
    ("text", "Target Bpm", "Pitch to new Bpm", "0"),
    ("text", "Result in Cents", "Pitch to new Bpm", "0"),
    ("text", "Semitones + cents", "Pitch to new Bpm", ""),
    ("text", "Bpm", "Length of 1 bar in Sec", "0"),
    ("combo box", "Time Signature", "Length of 1 bar in Sec", "4/4"),
    ("text", "Result in Sec", "Length of 1 bar in Sec", "0"),
    ("text", "Length in Sec", "Bpm of 1 bar", "0"),
    ("combo box", "Time Signature", "Bpm of 1 bar", "4/4"),
    ("text", "Result in Bpm", "Bpm of 1 bar", "0"),
    ("text", "Source Bpm", "TimeStretch", "0"),
    ("text", "Target Bpm", "TimeStretch", "0"),
    ("text", "Result in %", "TimeStretch", "0"),
    ("text", "Bpm", "DDL Calculator", "0"),
    *[("text", note, "DDL Calculator", "0")
      for note in ("4th", "4t", "8th", "8t", "16th", "16t", "32nd", "32t", "64th", "64t",
                   "4d", "8d", "16d", "32d", "64d")],
    ("text", "Length of sample in Sec", "Size of a Wav file", "0"),
    ("combo box", "Bits", "Size of a Wav file", "16"),
    ("combo box", "Channels", "Size of a Wav file", "Stereo"),
    ("combo box", "Sample Rate", "Size of a Wav file", "44100"),
    ("text", "Result in bytes", "Size of a Wav file", "0"),
    ("text", "Bpm", "Match LFO Freq w. Bpm", "0"),
    ("text", "LFO Frequency", "Match LFO Freq w. Bpm", "0"),
    ("text", "LFO Rate", "Match LFO Freq w. Bpm", "0"),
    ("text", "Length of sample in bytes", "Bytes -> Bpm", "0"),
    ("combo box", "Bits", "Bytes -> Bpm", "16"),
    ("combo box", "Channels", "Bytes -> Bpm", "Mono"),
    ("combo box", "Sample Rate", "Bytes -> Bpm", "44100"),
    ("text", "Number of bars", "Bytes -> Bpm", "1"),
    ("spin button", "Number of bars", "Bytes -> Bpm", "1"),
    ("text", "Result in Bpm", "Bytes -> Bpm", "0"),
]

# The tool-tips of the calculator window, by the name of the control they belong to.
CALCULATOR_TIPS = [
    ("text", "Result in Cents", "100 cents equals 1 semitone, Most samplers use cents as pitching unit"),
    ("text", "Result in %", "100% is considered original length of sample."),
    ("text", "LFO Rate", "This is for A3000 users only"),
    ("push button", "Calc", "Just press enter"),
    ("check box", "Cent base = -63,...,63", "Some samplers use different resolution when finetuning"),
    ("label", "Written by", "www.varnok.example"),
    ("label", "Varnok", "varnok@varnok.example"),
]

SAMPLE_LENGTH_FIELDS = [("text", "Starttime in bytes", "0"), ("text", "Endtime in bytes", "0")]
PITCH_MOD_FIELDS = [("text", "Semitones", "0"), ("text", "Cents", "0")]

FIELD_ROLES = ("text", "combo box", "spin button")


def wait_for(predicate, timeout=15.0, what="condition"):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        try:
            value = predicate()
        except Exception:  # the tree changes under the walk while windows come and go
            value = None
        if value:
            return value
        time.sleep(0.1)
    raise AssertionError(f"timed out waiting for {what}")


def enable_accessibility():
    """What a screen reader does when it starts: tell the desktop that one is listening."""
    for prop in ("IsEnabled", "ScreenReaderEnabled"):
        subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                        "/org/a11y/bus", "org.freedesktop.DBus.Properties.Set",
                        "string:org.a11y.Status", f"string:{prop}", "variant:boolean:true"],
                       check=True, capture_output=True, timeout=30)


def xdo(*args):
    subprocess.run(["xdotool", *args], check=True, capture_output=True, timeout=30)


def walk(node):
    """Every accessible below node, depth first, with the node itself."""
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def value_of(node):
    """The value a screen reader speaks: the text of a field or list, the number of a spin button."""
    import pyatspi
    interfaces = pyatspi.listInterfaces(node)
    if "Value" in interfaces:
        number = node.queryValue().currentValue
        return str(int(number)) if number == int(number) else str(number)
    if "Text" in interfaces:
        return node.queryText().getText(0, -1)
    return None


class ScreenReaderWalk(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        enable_accessibility()
        import pyatspi
        cls.pyatspi = pyatspi
        cls.config = tempfile.TemporaryDirectory()
        with open(os.path.join(cls.config.name, "tq.ini"), "w") as f:
            f.write("[TQ]\nSplashOn=1\n")
        env = dict(os.environ, XDG_CONFIG_HOME=cls.config.name)
        env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)  # only the desktop's switch counts
        cls.proc = subprocess.Popen([TQ], env=env)
        cls.app = wait_for(cls.find_app, what="tq on the accessibility bus")
        cls.calc = wait_for(lambda: cls.dialog_named("Tempolar ( www.varnok.example )"),
                            what="the calculator window")

    @classmethod
    def tearDownClass(cls):
        if cls.proc.poll() is None:
            cls.proc.kill()
        cls.proc.wait()
        cls.config.cleanup()

    @classmethod
    def find_app(cls):
        desktop = cls.pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == "tq":
                return app
        return None

    @classmethod
    def dialog_named(cls, name):
        for i in range(cls.app.childCount):
            child = cls.app.getChildAtIndex(i)
            if child is not None and child.name == name and child.getRoleName() in ("dialog", "alert"):
                return child
        return None

    def nodes(self, window, roles):
        """The nodes of these roles that a screen reader offers: those on show."""
        showing = self.pyatspi.STATE_SHOWING
        return [n for n in walk(window) if n.getRoleName() in roles
                and n.getState().contains(showing)]

    def node(self, window, role, name):
        found = [n for n in walk(window) if n.getRoleName() == role and n.name == name]
        self.assertEqual(len(found), 1, f"one {role} named {name!r}, found {len(found)}")
        return found[0]

    def check_fields(self, window, expected, groups):
        """Every field, list and spin button of the window, and nothing else of those roles."""
        fields = self.nodes(window, FIELD_ROLES)
        self.assertEqual(len(fields), len(expected), [(f.getRoleName(), f.name) for f in fields])
        unmatched = list(fields)
        for row in expected:
            role, label, group, value = row if groups else (row[0], row[1], None, row[2])
            with self.subTest(role=role, label=label, group=group):
                matches = [f for f in unmatched if f.getRoleName() == role
                           and f.name.startswith(label)
                           and (group is None or group in f.name or group in f.description)]
                self.assertEqual(len(matches), 1, f"{role} {label!r} of {group!r}: "
                                 f"{[(f.getRoleName(), f.name, f.description) for f in fields]}")
                field = matches[0]
                unmatched.remove(field)
                self.assertEqual(value_of(field), value)
                if role == "combo box":
                    # Named by its label, not by what it shows.
                    self.assertNotEqual(field.name, value)
        # The names tell the fields apart: a list of form fields shows no name twice per role.
        names = [(f.getRoleName(), f.name) for f in fields]
        self.assertEqual(len(set(names)), len(names), names)

    def test_1_calculator_fields_named_by_label_and_calculator(self):
        self.check_fields(self.calc, CALCULATOR_FIELDS, groups=True)
        spin = self.node(self.calc, "spin button", "Number of bars, Bytes -> Bpm")
        value = spin.queryValue()
        self.assertEqual((value.minimumValue, value.maximumValue), (0, 100))

    def test_2_tool_tips_are_descriptions(self):
        for role, name, tip in CALCULATOR_TIPS:
            with self.subTest(name=name):
                matches = [n for n in walk(self.calc) if n.getRoleName() == role
                           and n.name.startswith(name)]
                self.assertEqual(len(matches), 1, name)
                self.assertEqual(matches[0].description, tip)

    def test_3_buttons_say_what_they_do(self):
        names = sorted(n.name for n in self.nodes(self.calc, ("push button",)))
        self.assertEqual(names, ["Calc", "Clear", "Double tempo", "Exit", "Halve tempo",
                                 "Open Pitch modification dialog", "Open Sample length dialog",
                                 "Open...", "Tap...", "Use this tempo everywhere"])
        check = self.node(self.calc, "check box", "Cent base = -63,...,63")
        # A new user starts in cents.
        self.assertFalse(check.getState().contains(self.pyatspi.STATE_CHECKED))

    def test_4_results_are_read_after_a_calculation(self):
        source = self.node(self.calc, "text", "Source Bpm, Pitch to new Bpm")
        source.queryComponent().grabFocus()
        xdo("key", "--delay", "30", "ctrl+a")
        xdo("type", "--delay", "30", "120")
        xdo("key", "Tab")
        xdo("type", "--delay", "30", "125")
        xdo("key", "Return")
        result = self.node(self.calc, "text", "Result in Cents, Pitch to new Bpm")
        # Cents (the default): 1200 * log2(125 / 120) = 70.6724, as semitones 1 and
        # (70.6724 - 100) = -29.3276 -> -29.33 cents.
        wait_for(lambda: value_of(result) == "70.6724", what="the pitch result")
        split = self.node(self.calc, "text", "Semitones + cents, Pitch to new Bpm")
        self.assertEqual(value_of(split), "+1 st -29.33 ct")
        bars = self.node(self.calc, "spin button", "Number of bars, Bytes -> Bpm")
        bars.queryAction().doAction(0)  # the first action steps up
        wait_for(lambda: value_of(bars) == "2", what="the spin button's new value")
        self.assertEqual(value_of(self.node(self.calc, "text", "Number of bars, Bytes -> Bpm")), "2")

    def test_3b_waveform_strip_is_named(self):
        # The strip below the calculators: named, and with no sample loaded nothing to describe.
        strip = self.node(self.calc, "label", "Waveform")
        self.assertEqual(strip.description, "")
        self.assertTrue(strip.getState().contains(self.pyatspi.STATE_SHOWING))

    def open_side_dialog(self, button, caption):
        node = self.node(self.calc, "push button", button)
        action = node.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        action.doAction(names.index("Press"))
        return wait_for(lambda: self.dialog_named(caption), what=caption)

    def close_with_escape(self, caption):
        xdo("key", "Escape")
        wait_for(lambda: self.dialog_named(caption) is None, what=f"{caption} to close")

    def test_5_sample_length_dialog(self):
        dialog = self.open_side_dialog("Open Sample length dialog", "Sample length")
        self.addCleanup(self.close_with_escape, "Sample length")
        self.check_fields(dialog, SAMPLE_LENGTH_FIELDS, groups=False)
        self.node(dialog, "check box", "Use samples")
        self.node(dialog, "push button", "OK")
        self.node(dialog, "push button", "Cancel")
        notes = [n.name for n in self.nodes(dialog, ("label",))]
        self.assertIn("If your sampler is measuring start and end point locations in bytes, "
                      "enter the values here.", notes)

    def test_6_pitch_modification_dialog(self):
        dialog = self.open_side_dialog("Open Pitch modification dialog", "Pitch modification")
        self.addCleanup(self.close_with_escape, "Pitch modification")
        self.check_fields(dialog, PITCH_MOD_FIELDS, groups=False)
        self.node(dialog, "push button", "OK")
        self.node(dialog, "push button", "Cancel")
        notes = [n.name for n in self.nodes(dialog, ("label",))]
        self.assertIn("100 Cents = \n1 Semitone ", notes)

    def test_7_message_box(self):
        source = self.node(self.calc, "text", "Source Bpm, Pitch to new Bpm")
        source.queryComponent().grabFocus()
        xdo("key", "--delay", "30", "ctrl+a")
        xdo("type", "--delay", "30", "abc")
        xdo("key", "Return")
        box = wait_for(lambda: self.dialog_named("tq"), what="the message box")
        texts = [n.name for n in walk(box) if n.getRoleName() == "label"]
        self.assertIn("Please enter a number.\n\nField: Source Bpm, Pitch to new Bpm", texts)
        self.node(box, "push button", "OK")
        xdo("key", "Return")
        wait_for(lambda: self.dialog_named("tq") is None, what="the box to close")
        wait_for(lambda: value_of(self.node(self.calc, "text", "Source Bpm, Pitch to new Bpm")) == "120",
                 what="the field's previous value back")


if __name__ == "__main__":
    TQ = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
