#!/usr/bin/env python3
"""Start-up of the program against a minimal Qt Widgets program, measured in the same run.

Usage: /usr/bin/python3 bench/startup_vs_empty.py [BUILD_DIR] [--rounds N]

The program starts on a program folder prepared as tools/run-kalmora.sh prepares it (settings,
the example start message and group, the text block table) and reports once its main window is
on the screen with everything loaded; the peer shows an empty window. Each is timed from process
start to that report; both run alternately under the same display (the current one, or a
virtual X server started by xvfb-run when there is none). Prints the medians and the ratio
(goal: at most 3).
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def time_to_shown(command, env):
    start = time.perf_counter()
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env, text=True)
    line = process.stdout.readline()
    elapsed = time.perf_counter() - start
    process.wait(timeout=60)
    if line.strip() != "shown":
        raise SystemExit(f"{command[0]} did not report its window: {line!r}")
    return elapsed


def main():
    args = sys.argv[1:]
    rounds = 15
    if "--rounds" in args:
        i = args.index("--rounds")
        rounds = int(args[i + 1])
        del args[i:i + 2]
    build = os.path.abspath(args[0] if args else os.path.join(ROOT, "build"))
    if not os.environ.get("DISPLAY") and not os.environ.get("KALMORA_UNDER_XVFB"):
        env = dict(os.environ, KALMORA_UNDER_XVFB="1")
        os.execvpe("xvfb-run", ["xvfb-run", "-a", "-s", "-screen 0 1280x900x24", sys.executable,
                                os.path.abspath(__file__), build, "--rounds", str(rounds)], env)

    program = tempfile.mkdtemp(prefix="kalmora-bench-")
    try:
        subprocess.run([os.path.join(ROOT, "tools", "prepare-program-folder.sh"), program,
                        os.path.join(build, "src", "cli", "kalmora-cli")], check=True)
        env = dict(os.environ)
        probe = [os.path.join(build, "bench", "bench_startup_probe"), program]
        peer = [os.path.join(build, "bench", "bench_empty_window")]
        # One warm-up each, so both find the libraries in the page cache.
        time_to_shown(probe, env)
        time_to_shown(peer, env)
        kalmora, empty = [], []
        for _ in range(rounds):
            kalmora.append(time_to_shown(probe, env))
            empty.append(time_to_shown(peer, env))
        k, e = statistics.median(kalmora), statistics.median(empty)
        print(f"start-up to window shown, median of {rounds}: Kalmora {k * 1000:.1f} ms, empty Qt window {e * 1000:.1f} ms")
        print(f"ratio start-up: Kalmora / empty window = {k / e:.2f} (goal <= 3)")
    finally:
        shutil.rmtree(program, ignore_errors=True)


if __name__ == "__main__":
    main()
