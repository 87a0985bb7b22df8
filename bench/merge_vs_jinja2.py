#!/usr/bin/python3
"""Merges per second: Kalmora's merge engine against jinja2 rendering the same template.

Both personalise the same 2 KB body with 10 fields and 10 placeholders for a changing record and
split the result into lines. Usage: bench/merge_vs_jinja2.py BUILD_DIR
"""
import subprocess
import sys
import time

import jinja2


def body():
    text = ""
    for i in range(10):
        text += ("Sehr geehrte Kundin, sehr geehrter Kunde, hier steht Absatz %d mit dem Wert {{ F%d }} "
                 "und etwas Text, damit der Brief gut zwei Kilobyte lang wird. Viele Grüße.\r\n" % (i, i))
    return text


def jinja2_rate(merges):
    template = jinja2.Environment(autoescape=False, keep_trailing_newline=True).from_string(body())
    values = ["Wert-%d" % v for v in range(100)]
    records = [{"F%d" % f: values[(r + f) % 100] for f in range(10)} for r in range(100)]
    start = time.perf_counter()
    for i in range(merges):
        template.render(records[i % 100]).splitlines()
    return merges / (time.perf_counter() - start)


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    rounds = []
    for _ in range(3):
        output = subprocess.run([build + "/bench/bench_merge", "300000"], check=True, capture_output=True, text=True)
        ours = float(dict(line.split() for line in output.stdout.splitlines())["merges_per_second"])
        peer = jinja2_rate(50000)
        rounds.append((ours, peer))
        print("round: Kalmora %.0f merges/s, jinja2 %.0f merges/s" % (ours, peer))
    ratios = sorted(o / p for o, p in rounds)
    print("ratio merge: Kalmora / jinja2 = %.1f (median of %d rounds)" % (ratios[len(ratios) // 2], len(ratios)))


if __name__ == "__main__":
    main()
