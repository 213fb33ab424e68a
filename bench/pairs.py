#!/usr/bin/env python3
"""Two or more strtab2c builds on one table, in turns: the fair comparison of small differences
on a shared machine. Runs each tool N times on TABLE, alternating the order every round, each
into a tmpfs directory of its own, and prints each one's median wall time and its ratio to the
first's.

Usage: bench/pairs.py [--runs N] TABLE TOOL [TOOL ...]
  TABLE: a string resource file (bench/compress_flash.py's catalogs make real ones)
"""
import argparse
import os
import shutil
import statistics
import subprocess
import tempfile
import time


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runs", type=int, default=300)
    ap.add_argument("table")
    ap.add_argument("tools", nargs="+")
    args = ap.parse_args()
    work = tempfile.mkdtemp(prefix="strtab2c_pairs_", dir="/dev/shm")
    times = {t: [] for t in args.tools}
    try:
        for i in range(args.runs):
            for k, tool in enumerate(args.tools if i % 2 == 0 else args.tools[::-1]):
                out = os.path.join(work, str(args.tools.index(tool)))
                os.makedirs(out, exist_ok=True)
                start = time.perf_counter()
                subprocess.run([tool, args.table, os.path.join(out, "x.h")], check=True,
                               stdout=subprocess.DEVNULL)
                times[tool].append(time.perf_counter() - start)
                os.remove(os.path.join(out, "x.h"))
    finally:
        shutil.rmtree(work)  # the outputs are held in memory (tmpfs): none left behind
    first = statistics.median(times[args.tools[0]])
    for tool in args.tools:
        m = statistics.median(times[tool])
        print(f"{tool}: median {m * 1000:.3f} ms, {m / first:.3f}x of the first ({args.runs} runs)")


if __name__ == "__main__":
    main()
