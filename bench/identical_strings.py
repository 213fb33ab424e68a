#!/usr/bin/env python3
"""What identical strings cost to compile under --const-table: one array each (an earlier
strtab2c, given with --compare) against one array per distinct string (this build).

gcc -O2 merges identical constants (its ipa-icf pass) in time that grows with the square of
their number once the table is const. Makes tables of N empty strings and of N copies of
"Cancel", converts each with --const-table by each tool, and compiles each output with
gcc -O2 -c, interleaved over the rounds. Prints median compile times.

Usage: bench/identical_strings.py --compare OTHER_BUILD [--rounds N] [--sizes N,...] [BUILD_DIR]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import tempfile

from string_table import table
import time

HERE = os.path.dirname(os.path.abspath(__file__))



def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build", nargs="?", default=os.path.join(HERE, "..", "build"))
    ap.add_argument("--compare", required=True, help="a build whose tool writes one array each")
    ap.add_argument("--rounds", type=int, default=3)
    ap.add_argument("--sizes", default="2048,4096")
    args = ap.parse_args()
    tools = {"before": os.path.join(args.compare, "strtab2c"),
             "after": os.path.join(args.build, "strtab2c")}
    work = tempfile.mkdtemp(prefix="strtab2c_identical_")
    with open(os.path.join(work, "res_manager_api.h"), "w") as f:
        f.write("#include <stdint.h>\n")
    try:
        jobs = []
        for n in (int(x) for x in args.sizes.split(",")):
            for kind, s in (("empty", b""), ("Cancel", b"Cancel")):
                name = f"{kind}{n}.bin"
                with open(os.path.join(work, name), "wb") as f:
                    f.write(table([s] * n))
                for who, tool in tools.items():
                    d = os.path.join(work, who)
                    os.makedirs(d, exist_ok=True)
                    subprocess.run([tool, "--const-table", "--portable-c", os.path.join(work, name),
                                    os.path.join(d, "inc.h")], check=True,
                                   stdout=subprocess.DEVNULL)
                    source = os.path.join(d, name.replace(".bin", "_bin.c"))
                    jobs.append((f"{n:6} x {kind:7}", who, source))
        times = {}
        for _ in range(args.rounds):
            for label, who, source in jobs:
                start = time.perf_counter()
                subprocess.run(["gcc", "-O2", "-c", "-I", work, source, "-o", os.devnull],
                               check=True)
                times.setdefault((label, who), []).append(time.perf_counter() - start)
        for label in dict.fromkeys(label for label, _, _ in jobs):
            before = statistics.median(times[(label, "before")])
            after = statistics.median(times[(label, "after")])
            print(f"{label}  gcc -O2: one array each {before:7.2f} s  "
                  f"once each {after:6.2f} s  ({before / after:.0f}x)")
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
