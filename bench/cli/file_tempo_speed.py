#!/usr/bin/env python3
"""Times `tq-calc file` (its default: the header and the analysis of the samples) over many short
loops, whole processes, one tq-calc beside another in one run: a build before a change and one
after it, say.

Usage: file_tempo_speed.py TQ_CALC [OTHER_TQ_CALC...] [--files N] [--runs R] [--folder DIR]

The loops (default 1,000) are written by sox: two seconds of 16-bit stereo at 44100 Hz, a burst
of pink noise on every beat at a tempo from 80 to 199 bpm, a different one for each file (so
that a loop may end mid-beat, as a cut does). Each tq-calc reads all of them in one process, its
output thrown away; the programs are timed R times in turn (A, B, A, B...) after one warm-up
round, which is not counted. Printed for each: the median, least and most wall-clock time, the
time a file, and the median processor time (user and system, the program and its workers), with
the machine's processor count: the workers a run may use depend on it.
--folder keeps the loops in DIR (and reuses those already there) instead of a temporary folder.
"""
import argparse
import os
import platform
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

SECONDS = 2.0
BURST = 0.03


def bpm_of(index):
    return 80 + (index * 7) % 120


def generate(folder, count):
    os.makedirs(folder, exist_ok=True)
    paths = []
    for i in range(count):
        path = os.path.join(folder, f"loop{i:04d}.wav")
        paths.append(path)
        if os.path.exists(path):
            continue
        beat = 60.0 / bpm_of(i)
        repeats = int(SECONDS / beat) + 1
        subprocess.run(["sox", "-V1", "-n", "-r", "44100", "-c", "2", "-b", "16", path,
                        "synth", str(BURST), "pinknoise", "fade", "q", "0", str(BURST),
                        str(BURST * 0.8), "pad", "0", f"{beat - BURST:.6f}",
                        "repeat", str(repeats), "trim", "0", f"{SECONDS:g}"],
                       check=True)
    return paths


def timed(command):
    """Wall-clock seconds and processor seconds (user + system of the process and its children)."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.monotonic()
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    wall = time.monotonic() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("tq_calc", nargs="+")
    parser.add_argument("--files", type=int, default=1000)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--folder")
    args = parser.parse_args()
    if shutil.which("sox") is None:
        sys.exit("sox is needed (Debian package sox)")
    affinity = len(os.sched_getaffinity(0))
    print(f"machine: {platform.machine()}, {os.cpu_count()} processors, {affinity} for this "
          f"process")
    with tempfile.TemporaryDirectory() as scratch:
        folder = args.folder or scratch
        started = time.monotonic()
        paths = generate(os.path.join(folder, "loops"), args.files)
        print(f"{len(paths)} loops of {SECONDS:g} s (16-bit stereo, 44100 Hz) by sox, ready in "
              f"{time.monotonic() - started:.1f} s")
        programs = [os.path.abspath(program) for program in args.tq_calc]
        commands = [[program, "file", *paths] for program in programs]
        for command in commands:
            timed(command)
        walls = [[] for _ in commands]
        cpus = [[] for _ in commands]
        for _ in range(args.runs):
            for i, command in enumerate(commands):
                wall, cpu = timed(command)
                walls[i].append(wall)
                cpus[i].append(cpu)
        print(f"tq-calc file over {len(paths)} loops, {args.runs} rounds in turn:")
        for program, wall, cpu in zip(programs, walls, cpus):
            median = statistics.median(wall)
            print(f"  {program}: median {median:.2f} s (least {min(wall):.2f}, most "
                  f"{max(wall):.2f}), {median / len(paths) * 1000:.2f} ms a file; processor "
                  f"{statistics.median(cpu):.2f} s")


if __name__ == "__main__":
    main()
