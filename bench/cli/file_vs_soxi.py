#!/usr/bin/env python3
"""Times `tq-calc file --tempo length` beside `soxi -D` on the same WAV files, whole processes: both
read the headers alone (tq-calc's default also listens to the samples for the beat).

Usage: file_vs_soxi.py TQ_CALC [--files N] [--small N] [--runs R] [--folder DIR]

Two sets of files, each read by both commands in one process:
- N files written by sox (default 2,000): 16- and 24-bit, mono and stereo, 44100 and 48000 Hz,
  0.5 to 8.5 seconds;
- N small files (default 10,000) written with Python's wave module: 8- and 16-bit, mono and stereo,
  10 to 100 ms, where the cost of each file's header, not of its length, decides.
Each set is timed R times in alternating pairs (tq-calc, soxi, tq-calc, ...) after one warm-up
pair, which is not counted; the medians of the wall times and their ratio are printed, with the
sox format libraries installed, since soxi opens each file through them.
--folder keeps the files in DIR (and reuses those already there) instead of a temporary folder.
"""
import argparse
import os
import platform
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import wave


def generate_sox(folder, count):
    formats = [(16, 1, 44100), (16, 2, 44100), (24, 2, 48000), (16, 2, 48000), (24, 1, 44100)]
    os.makedirs(folder, exist_ok=True)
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


def generate_small(folder, count):
    formats = [(1, 1, 22050), (2, 2, 44100), (2, 1, 48000), (1, 2, 11025)]
    os.makedirs(folder, exist_ok=True)
    paths = []
    for i in range(count):
        path = os.path.join(folder, f"small{i:05d}.wav")
        paths.append(path)
        if os.path.exists(path):
            continue
        width, channels, rate = formats[i % len(formats)]
        frames = rate * (10 + (i % 10) * 10) // 1000
        with wave.open(path, "wb") as w:
            w.setnchannels(channels)
            w.setsampwidth(width)
            w.setframerate(rate)
            w.writeframes(bytes([128 if width == 1 else 0]) * (frames * channels * width))
    return paths


def sox_formats():
    listed = subprocess.run(["dpkg-query", "-W", "-f", "${Package} ${Status}\n", "libsox-fmt-*"],
                            capture_output=True, text=True).stdout
    return sorted(line.split()[0] for line in listed.splitlines() if line.endswith(" installed"))


def timed(command):
    start = time.monotonic()
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return time.monotonic() - start


def compare(title, tq_calc, paths, runs):
    ours = [tq_calc, "file", "--tempo", "length", *paths]
    theirs = ["soxi", "-D", *paths]
    timed(ours)
    timed(theirs)
    ours_s, theirs_s = [], []
    for _ in range(runs):
        ours_s.append(timed(ours))
        theirs_s.append(timed(theirs))
    a, b = statistics.median(ours_s), statistics.median(theirs_s)
    print(f"{title}: {len(paths)} files, {runs} alternating pairs")
    print(f"  tq-calc file --tempo length: median {a * 1000:.1f} ms (min {min(ours_s) * 1000:.1f}, "
          f"max {max(ours_s) * 1000:.1f}), {a / len(paths) * 1e6:.1f} us a file")
    print(f"  soxi -D:                     median {b * 1000:.1f} ms (min {min(theirs_s) * 1000:.1f}, "
          f"max {max(theirs_s) * 1000:.1f}), {b / len(paths) * 1e6:.1f} us a file")
    print(f"  ratio tq-calc / soxi: {a / b:.2f}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("tq_calc")
    parser.add_argument("--files", type=int, default=2000)
    parser.add_argument("--small", type=int, default=10000)
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--folder")
    args = parser.parse_args()
    if shutil.which("soxi") is None or shutil.which("sox") is None:
        sys.exit("sox and soxi are needed (Debian package sox)")

    print(f"machine: {platform.machine()}, {os.cpu_count()} cores; "
          f"sox format libraries: {', '.join(sox_formats()) or 'none'}")
    with tempfile.TemporaryDirectory() as scratch:
        folder = args.folder or scratch
        started = time.monotonic()
        sox_paths = generate_sox(os.path.join(folder, "sox"), args.files)
        small_paths = generate_small(os.path.join(folder, "small"), args.small)
        print(f"{len(sox_paths)} WAV files by sox and {len(small_paths)} small ones ready in "
              f"{time.monotonic() - started:.1f} s")
        tq_calc = os.path.abspath(args.tq_calc)
        if sox_paths:
            compare("WAV files by sox", tq_calc, sox_paths, args.runs)
        if small_paths:
            compare("small WAV files", tq_calc, small_paths, args.runs)


if __name__ == "__main__":
    main()
