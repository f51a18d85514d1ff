#!/usr/bin/env python3
"""Whole-process start-up time (start to the window's first paint) and peak memory of the calculator
beside a bare Qt dialog with the same widgets, run in turn, offscreen and on a virtual X display.

usage: startup.py BUILD_BIN_DIR [RUNS]
Each program exits right after its dialog's first paint. Prints medians and the ratio calculator/bare
taken pair by pair, so drift of a noisy machine cancels out.
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def run_once(program, env):
    start = time.perf_counter()
    proc = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        raise RuntimeError(f"{program} ended with status {status}")
    return wall, usage.ru_maxrss / 1024.0  # MiB


def measure(label, calc, bare, env, runs):
    for program in (calc, bare):  # warm-up: page cache, font cache
        run_once(program, env)
    calc_t, bare_t, calc_m, bare_m, ratios = [], [], [], [], []
    for _ in range(runs):
        ct, cm = run_once(calc, env)
        bt, bm = run_once(bare, env)
        calc_t.append(ct); bare_t.append(bt); calc_m.append(cm); bare_m.append(bm)
        ratios.append(ct / bt)
    med = statistics.median
    print(f"{label}: calculator {med(calc_t)*1000:.1f} ms, {med(calc_m):.1f} MiB | "
          f"bare dialog {med(bare_t)*1000:.1f} ms, {med(bare_m):.1f} MiB | "
          f"time ratio {med(ratios):.3f} (min {min(ratios):.3f}, max {max(ratios):.3f}) | "
          f"memory difference {med(calc_m) - med(bare_m):+.1f} MiB")


def main():
    bin_dir = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    calc = os.path.join(bin_dir, "tq_firstpaint")
    bare = os.path.join(bin_dir, "bare_dialog_firstpaint")
    config = tempfile.mkdtemp()
    with open(os.path.join(config, "tq.ini"), "w") as f:
        f.write("[TQ]\nSplashOn=1\n")
    env = dict(os.environ, XDG_CONFIG_HOME=config)
    try:
        x_only = len(sys.argv) > 3 and sys.argv[3] == "--x-only"
        if not x_only:
            measure("offscreen", calc, bare, dict(env, QT_QPA_PLATFORM="offscreen"), runs)
        if "DISPLAY" in os.environ:
            measure("X display", calc, bare, dict(env, QT_QPA_PLATFORM="xcb"), runs)
        elif shutil.which("xvfb-run"):
            subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1280x800x24 -noreset", sys.executable,
                            __file__, bin_dir, str(runs), "--x-only"], check=True)
    finally:
        shutil.rmtree(config, ignore_errors=True)


if __name__ == "__main__":
    main()
