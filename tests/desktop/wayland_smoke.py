#!/usr/bin/python3
"""The program on Wayland (run by wayland_smoke.sh inside weston and a D-Bus session): it starts,
paints its window and the first-run splash, opens its modal dialogs and a message box, and ends
cleanly with status 0. Where windows stand is the compositor's affair there, so nothing here
looks at positions. The program is driven through the accessibility bus, which works the same on
every window system.
"""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from a11y_walk import enable_accessibility, wait_for, walk  # noqa: E402


def main(tq):
    enable_accessibility()
    import pyatspi

    config = tempfile.TemporaryDirectory()
    ini = os.path.join(config.name, "tq.ini")
    env = dict(os.environ, XDG_CONFIG_HOME=config.name)
    proc = subprocess.Popen([tq], env=env, stderr=subprocess.PIPE, text=True)
    try:
        def app():
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                a = desktop.getChildAtIndex(i)
                if a is not None and a.name == "tq":
                    return a
            return None

        def dialog(name):
            a = app()
            for i in range(a.childCount if a else 0):
                child = a.getChildAtIndex(i)
                if child is not None and child.name == name:
                    return child
            return None

        def node(window, role, name):
            return next(n for n in walk(window) if n.getRoleName() == role and n.name == name)

        def press(window, role, name):
            action = node(window, role, name).queryAction()
            names = [action.getName(i) for i in range(action.nActions)]
            action.doAction(names.index("Press"))

        calc = wait_for(lambda: dialog("Tempolar ( www.varnok.example )"), 20, "the window")
        # The first run's splash opens once the window has painted, paints, closes by itself
        # after three seconds and is remembered.
        wait_for(lambda: "SplashOn=1" in open(ini).read(), 20, "the splash to open and close")
        print("window painted; splash opened, painted and closed")

        press(calc, "push button", "Open Sample length dialog")
        side = wait_for(lambda: dialog("Sample length"), 10, "the Sample length dialog")
        press(side, "push button", "Cancel")
        wait_for(lambda: dialog("Sample length") is None, 10, "the dialog to close")
        press(calc, "push button", "Open Pitch modification dialog")
        side = wait_for(lambda: dialog("Pitch modification"), 10, "the Pitch modification dialog")
        press(side, "push button", "Cancel")
        wait_for(lambda: dialog("Pitch modification") is None, 10, "the dialog to close")
        print("side dialogs opened and closed")

        source = node(calc, "text", "Source Bpm, Pitch to new Bpm")
        source.queryEditableText().setTextContents("abc")
        press(calc, "push button", "Calc")
        box = wait_for(lambda: dialog("tq"), 10, "the message box")
        press(box, "push button", "OK")
        wait_for(lambda: dialog("tq") is None, 10, "the box to close")
        print("message box opened and closed")

        press(calc, "push button", "Exit")
        status = proc.wait(timeout=10)
        errors = proc.stderr.read()
        print(errors, end="")
        if status != 0:
            raise AssertionError(f"tq ended with status {status}")
        if "wayland" not in os.environ.get("QT_QPA_PLATFORM", ""):
            raise AssertionError("not on the Wayland platform")
        print("ended with status 0")
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
        config.cleanup()


if __name__ == "__main__":
    main(os.path.abspath(sys.argv[1]))
