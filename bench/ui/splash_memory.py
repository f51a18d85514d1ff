#!/usr/bin/env python3
"""Peak memory of the whole program drawing its splash picture: the shipped picture beside a
58-byte file whose header declares 16384 x 16384 pixels at 24 bits (four bytes of pixel data).

usage: splash_memory.py BUILD_BIN_DIR [RUNS]
Runs tq_splashpaint (the calculator ending after the splash window's first paint) offscreen, in
turn with each picture beside it, and prints the median peak resident memory of each and their
difference. The picture is found first in the program's own folder, so each run uses a copy of
the program in a folder of its own.
"""
import os
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time


def crafted_bmp():
    width = height = 16384
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, 0, 0, 0, 0, 0)
    pixels = b'\x10\x20\x30\x00'
    off = 14 + len(info)
    return struct.pack('<2sIHHI', b'BM', off + len(pixels), 0, 0, off) + info + pixels


def peak_mib(program, env, timeout=300):
    proc = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + timeout
    while True:
        pid, status, usage = os.wait4(proc.pid, os.WNOHANG)
        if pid != 0:
            break
        if time.monotonic() > deadline:
            proc.kill()
            proc.wait()
            raise RuntimeError(f"{program} did not end within {timeout} s")
        time.sleep(0.02)
    if os.waitstatus_to_exitcode(status) != 0:
        raise RuntimeError(f"{program} ended with status {status}")
    return usage.ru_maxrss / 1024.0


def main():
    bin_dir = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 9
    work = tempfile.mkdtemp()
    try:
        config = os.path.join(work, "config")
        os.makedirs(config)
        with open(os.path.join(config, "tq.ini"), "w") as f:
            f.write("[TQ]\nSplashOn=0\n")  # the first run: the splash opens
        env = dict(os.environ, XDG_CONFIG_HOME=config, QT_QPA_PLATFORM="offscreen")

        programs = {}
        for label in ("shipped", "crafted"):
            folder = os.path.join(work, label)
            os.makedirs(folder)
            programs[label] = shutil.copy(os.path.join(bin_dir, "tq_splashpaint"), folder)
            picture = os.path.join(folder, "calcsplash.bmp")
            if label == "shipped":
                shutil.copy(os.path.join(bin_dir, "calcsplash.bmp"), picture)
            else:
                with open(picture, "wb") as f:
                    f.write(crafted_bmp())

        for program in programs.values():  # warm-up: page cache, font cache
            peak_mib(program, env)
        peaks = {label: [] for label in programs}
        for _ in range(runs):
            for label, program in programs.items():
                peaks[label].append(peak_mib(program, env))
        med = {label: statistics.median(values) for label, values in peaks.items()}
        print(f"peak memory, median of {runs}: shipped picture {med['shipped']:.1f} MiB, "
              f"crafted 16384 x 16384 picture {med['crafted']:.1f} MiB "
              f"(min {min(peaks['crafted']):.1f}, max {max(peaks['crafted']):.1f}), "
              f"difference {med['crafted'] - med['shipped']:+.1f} MiB")
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
