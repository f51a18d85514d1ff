#!/usr/bin/env python3
"""Times `tq-calc file` beside `soxi -D` on the same 2,000 WAV files, whole processes.

Usage: file_vs_soxi.py TQ_CALC [--files N] [--runs R] [--folder DIR]

sox writes the files into a temporary folder: 16- and 24-bit, mono and stereo, 44100 and 48000 Hz,
0.5 to 8.5 seconds. Then each command reads all of them in one process, R times in turn
(tq-calc, soxi, tq-calc, ...); the medians of the wall times and their ratio are printed.
--folder keeps the files in DIR (and reuses the WAV files already there) instead of a temporary
folder. Both commands read only what they need of each file; the page cache is warm for both after the
first run, which is not counted.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def generate(folder, count):
    formats = [(16, 1, 44100), (16, 2, 44100), (24, 2, 48000), (16, 2, 48000), (24, 1, 44100)]
    paths = sorted(os.path.join(folder, name) for name in os.listdir(folder)
                   if name.endswith(".wav"))[:count]
    for i in range(len(paths), count):
        bits, channels, rate = formats[i % len(formats)]
        seconds = 0.5 + (i % 17) * 0.5
        path = os.path.join(folder, f"bench{i:04d}.wav")
        subprocess.run(["sox", "-V1", "-n", "-b", str(bits), "-c", str(channels), "-r", str(rate), path,
                        "synth", str(seconds), "sine", "440"], check=True)
        paths.append(path)
    return paths


def timed(command):
    start = time.monotonic()
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return time.monotonic() - start


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("tq_calc")
    parser.add_argument("--files", type=int, default=2000)
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--folder")
    args = parser.parse_args()
    if shutil.which("soxi") is None or shutil.which("sox") is None:
        sys.exit("sox and soxi are needed (Debian package sox)")

    with tempfile.TemporaryDirectory() as scratch:
        folder = args.folder or scratch
        os.makedirs(folder, exist_ok=True)
        started = time.monotonic()
        paths = generate(folder, args.files)
        print(f"{len(paths)} WAV files by sox ready in {time.monotonic() - started:.1f} s")
        ours = [os.path.abspath(args.tq_calc), "file", *paths]
        theirs = ["soxi", "-D", *paths]
        timed(ours)
        timed(theirs)
        ours_s, theirs_s = [], []
        for _ in range(args.runs):
            ours_s.append(timed(ours))
            theirs_s.append(timed(theirs))
        a, b = statistics.median(ours_s), statistics.median(theirs_s)
        print(f"tq-calc file: median {a * 1000:.1f} ms (min {min(ours_s) * 1000:.1f}, "
              f"max {max(ours_s) * 1000:.1f})")
        print(f"soxi -D:      median {b * 1000:.1f} ms (min {min(theirs_s) * 1000:.1f}, "
              f"max {max(theirs_s) * 1000:.1f})")
        print(f"ratio tq-calc / soxi: {a / b:.2f}")


if __name__ == "__main__":
    main()
