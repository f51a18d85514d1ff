"""The programs measured: Tempolar's tq-calc (all files in a few processes) and the peers (one
process per file, as they take one file each), each timed over the whole run."""
import collections
import concurrent.futures
import json
import re
import resource
import subprocess
import time

PEERS = ("aubio tempo", "soundstretch -bpm", "bpm (bpm-tools)")
TEMPOLAR = "Tempolar tq-calc file"
CHUNK = 1000  # files per tq-calc process

# What a program read in a file: its tempo, the tempo of the music alone, the beats it counted
# and whether it took the file for a loop (None where a program does not say).
Reading = collections.namedtuple("Reading", "tempo music beats loop")
NOTHING = Reading(None, None, None, None)


class Clock:
    """Wall time and the processor time of the child processes (user + system) of a block."""

    def __enter__(self):
        self.wall = time.monotonic()
        usage = resource.getrusage(resource.RUSAGE_CHILDREN)
        self.cpu = usage.ru_utime + usage.ru_stime
        return self

    def __exit__(self, *_):
        self.wall = time.monotonic() - self.wall
        usage = resource.getrusage(resource.RUSAGE_CHILDREN)
        self.cpu = usage.ru_utime + usage.ru_stime - self.cpu


def _value(entry, key):
    value = entry.get(key)
    return value.get("value") if isinstance(value, dict) else None


def tempolar(tq_calc, paths):
    """{path: Reading} from `tq-calc file --json`, and the Clock of the run."""
    found = {}
    with Clock() as clock:
        for first in range(0, len(paths), CHUNK):
            done = subprocess.run([tq_calc, "file", "--json", *paths[first:first + CHUNK]],
                                  capture_output=True)
            for entry in json.loads(done.stdout or b"[]"):
                found[entry["file"]] = Reading(_value(entry, "tempo"), _value(entry, "tempo_music"),
                                               _value(entry, "beats"), entry.get("loop"))
    return found, clock


def _number(pattern, text):
    found = re.findall(pattern, text)
    return float(found[-1]) if found else None


def _peer(name, path):
    if name == "aubio tempo":
        out = subprocess.run(["aubio", "tempo", path], capture_output=True, text=True).stdout
        return _number(r"([0-9.]+) bpm", out)
    if name == "soundstretch -bpm":
        done = subprocess.run(["soundstretch", path, "-bpm"], capture_output=True, text=True)
        return _number(r"Detected BPM rate ([0-9.]+)", done.stdout + done.stderr)
    decode = subprocess.Popen(["sox", path, "-t", "raw", "-r", "44100", "-e", "float", "-b", "32",
                               "-c", "1", "-"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    out = subprocess.run(["bpm"], stdin=decode.stdout, capture_output=True, text=True).stdout
    decode.wait()
    return _number(r"([0-9.]+)", out)


def peer(name, paths, jobs):
    """{path: Reading} of one peer (its single figure as tempo and music tempo), and the Clock."""
    with Clock() as clock, concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        tempos = list(pool.map(lambda path: _peer(name, path), paths))
    return {path: Reading(t, t, None, None) for path, t in zip(paths, tempos)}, clock


def warm(paths):
    """Every file read once, so that the program run first does not pay for the disk."""
    for path in paths:
        with open(path, "rb") as sound:
            while sound.read(1 << 20):
                pass
