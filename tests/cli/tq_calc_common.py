"""What the tq-calc tests share: the program under test and how it is run, the rounding to the
calculator's 32-bit floats, the check that no process started by a test outlives the run, and the
JSON schema every --json document is validated against (doc/tq-calc.schema.json).

Each test file is run as `python3 FILE TQ_CALC [unittest arguments, e.g. a test class name]`.
"""
import atexit
import ctypes
import functools
import json
import os
import signal
import struct
import subprocess
import sys
import time
import unittest

TQ_CALC = None  # the program under test, set by main()
SCHEMA_PATH = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, "doc",
                           "tq-calc.schema.json")


def f32(x):
    """The nearest 32-bit float of x, as a Python float."""
    return struct.unpack("f", struct.pack("f", x))[0]


def load_schema():
    with open(SCHEMA_PATH, encoding="utf-8") as source:
        return json.load(source)


def part_of_schema(schema, command):
    """The schema of one subcommand's output: the whole schema's definitions, entered at its part."""
    part = {key: value for key, value in schema.items() if key != "oneOf"}
    part["$ref"] = f"#/$defs/{command}"
    return part


@functools.lru_cache(maxsize=None)
def validator_of(command):
    # The Debian package python3-jsonschema (scripts/setup.sh): without it the tests fail.
    import jsonschema
    return jsonschema.Draft202012Validator(part_of_schema(load_schema(), command))


def skeleton(value, key=None):
    """A JSON value's shape: its members and the kinds of its values, with the texts the schema
    pins down (units, commands, where a tempo came from) kept as they are."""
    if isinstance(value, dict):
        return {k: skeleton(v, k) for k, v in value.items()}
    if isinstance(value, list):
        return [skeleton(v) for v in value]
    if isinstance(value, str) and key in ("unit", "command", "tempo_source"):
        return value
    return type(value).__name__


def validate_json(stdout):
    """A --json document that tq-calc wrote is valid under its subcommand's part of the schema.
    Of a long list of files, one file of each shape is validated (a thousand files' objects differ
    in their figures, which cost the validator seconds, not in their shape)."""
    document = json.loads(stdout)
    if isinstance(document, list) and len(document) > 32:
        shapes = {}
        for entry in document:
            shapes.setdefault(json.dumps(skeleton(entry), sort_keys=True), entry)
        document = list(shapes.values())
    command = "file" if isinstance(document, list) else document.get("command", "")
    errors = [f"{'/'.join(map(str, e.absolute_path))}: {e.message}"
              for e in validator_of(command).iter_errors(document)]
    if errors:
        raise AssertionError("tq-calc's JSON breaks doc/tq-calc.schema.json:\n" +
                             "\n".join(errors[:10]))


def run(*args, env=None, stdout=subprocess.PIPE, stdin=None, program=None, preexec_fn=None,
        stderr=subprocess.PIPE):
    """Runs tq-calc; a JSON document it writes (exit 0 or 1) is checked against the schema."""
    base = dict(os.environ)
    base["LC_ALL"] = "C.UTF-8"
    if env:
        base.update(env)
    result = subprocess.run([program or TQ_CALC, *args], stdout=stdout, stderr=stderr, stdin=stdin,
                            env=base, timeout=60, preexec_fn=preexec_fn)
    if "--json" in args and result.returncode in (0, 1) and result.stdout:
        validate_json(result.stdout)
    return result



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



def no_process_left():
    """At the end of the run: every program started here, and every worker of theirs, has gone."""
    left = reap_within(5)
    if left:
        for pid in left:
            os.kill(pid, signal.SIGKILL)
        print(f"processes outlived the run: {left}", file=sys.stderr)
        os._exit(1)


def main():
    """Runs the calling file's tests on the tq-calc given as the first argument."""
    global TQ_CALC
    TQ_CALC = os.path.abspath(sys.argv[1])
    make_reaper_of_orphans()
    atexit.register(no_process_left)
    unittest.main(module="__main__", argv=[sys.argv[0], *sys.argv[2:]], verbosity=2)
