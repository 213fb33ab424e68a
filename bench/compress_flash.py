#!/usr/bin/env python3
"""--compress on real UI catalogs: flash on Cortex-M, the tool's speed, the decoder's speed.

Turns gettext catalogs (.mo files; by default the largest of this machine's
/usr/share/locale/*/LC_MESSAGES/ between 100 and 400 KB of text, one per domain) into string
tables, each translated string stored with its terminating 0 as the example's tables are. For
each: converts it with the build's strtab2c plainly and with --compress, compiles both outputs
and the decoder with arm-none-eabi-gcc -mcpu=cortex-m3 -mthumb -Os, and prints the plain
output's .rodata, the packed table's .rodata, the decoder's code, and their ratio; the tool's
time for --compress (median of the rounds); and the decoder's speed natively (cc -O2), every
string unpacked over and over, in MB of strings per second. Last, the tool's time to pack 1 MB
of strings, the catalogs' together.

Usage: bench/compress_flash.py [--rounds N] [BUILD_DIR] [catalog.mo ...]
"""
import argparse
import glob
import os
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile

from string_table import table
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCES = os.path.join(HERE, "..")
ARM = ["arm-none-eabi-gcc", "-mcpu=cortex-m3", "-mthumb", "-Os", "-std=c99", "-c"]


def catalog_strings(path):
    """The translated strings of a .mo file, each with a terminating 0."""
    with open(path, "rb") as f:
        data = f.read()
    order = "<" if struct.unpack("<I", data[:4])[0] == 0x950412DE else ">"
    count, originals, translations = struct.unpack(order + "III", data[8:20])
    strings = []
    for i in range(count):
        length, offset = struct.unpack(order + "II", data[translations + 8 * i:][:8])
        if struct.unpack(order + "I", data[originals + 8 * i:][:4])[0] == 0:
            continue  # the catalog's own header
        strings.append(data[offset:offset + length].split(b"\0")[0] + b"\0")
    return strings[:65535]



def default_catalogs():
    best = {}
    for path in glob.glob("/usr/share/locale/*/LC_MESSAGES/*.mo"):
        size = sum(len(s) for s in catalog_strings(path))
        domain = os.path.basename(path)
        if 100_000 <= size <= 400_000 and size > best.get(domain, (0, ""))[0]:
            best[domain] = (size, path)
    return [path for _, path in sorted(best.values(), reverse=True)]


def section_sizes(obj):
    out = subprocess.run(["arm-none-eabi-size", "-A", obj], check=True, capture_output=True,
                         text=True).stdout
    sizes = {}
    for line in out.splitlines()[2:]:
        parts = line.split()
        if len(parts) >= 2 and parts[1].isdigit():
            name = parts[0].split(".")[1] if parts[0].count(".") > 1 else parts[0]
            key = "." + name.lstrip(".")
            sizes[key] = sizes.get(key, 0) + int(parts[1])
    return sizes


SPEED = r"""
#include <stdio.h>
#include <time.h>
#include "t_bin.h"
static uint8_t buffer[RES_STRING_T_BIN_LONGEST + 1];
int main(void) {
  struct timespec a, b;
  unsigned long long bytes = 0;
  int round;
  clock_gettime(CLOCK_MONOTONIC, &a);
  for (round = 0; round < 20; ++round) {
    uint32_t i;
    for (i = 0; i < RES_STRING_T_BIN_COUNT; ++i)
      bytes += strtab2c_unpack(&RES_STRING_T_BIN, i, buffer, sizeof buffer);
  }
  clock_gettime(CLOCK_MONOTONIC, &b);
  printf("%f\n", bytes / ((b.tv_sec - a.tv_sec) + (b.tv_nsec - a.tv_nsec) / 1e9) / 1e6);
  return 0;
}
"""


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build", nargs="?", default=os.path.join(SOURCES, "build"))
    ap.add_argument("catalogs", nargs="*")
    ap.add_argument("--rounds", type=int, default=5)
    args = ap.parse_args()
    tool = os.path.abspath(os.path.join(args.build, "strtab2c"))
    catalogs = args.catalogs or default_catalogs()
    work = tempfile.mkdtemp(prefix="strtab2c_compress_")
    unpack = os.path.join(SOURCES, "unpack")
    api = os.path.join(SOURCES, "examples", "include")
    try:
        decoder = os.path.join(work, "unpack.o")
        subprocess.run(ARM + ["-I" + unpack, os.path.join(unpack, "strtab2c_unpack.c"), "-o",
                              decoder], check=True)
        code = section_sizes(decoder).get(".text", 0)
        print(f"decoder: {code} bytes of Cortex-M3 code (-Os)\n")
        print(f"{'catalog':44} {'strings':>7} {'text':>8} {'plain':>8} {'packed':>8} "
              f"{'+decoder':>8} {'ratio':>6} {'pack':>8} {'unpack':>10}")
        worst = 0
        for path in catalogs:
            strings = catalog_strings(path)
            name = path.split("/locale/")[-1].replace("/LC_MESSAGES/", "/")
            d = os.path.join(work, "t")
            shutil.rmtree(d, ignore_errors=True)
            os.makedirs(d)
            with open(os.path.join(d, "t.bin"), "wb") as f:
                f.write(table(strings))
            plain = os.path.join(d, "plain")
            packed = os.path.join(d, "packed")
            os.makedirs(plain)
            os.makedirs(packed)
            subprocess.run([tool, os.path.join(d, "t.bin"), os.path.join(plain, "t.h")],
                           check=True, stdout=subprocess.DEVNULL)
            times = []
            for _ in range(args.rounds):
                start = time.perf_counter()
                subprocess.run([tool, "--compress", "--table-header", "--replace-include",
                                os.path.join(d, "t.bin"), os.path.join(packed, "t.h")],
                               check=True, stdout=subprocess.DEVNULL)
                times.append(time.perf_counter() - start)
            subprocess.run(ARM + ["-I" + api, os.path.join(plain, "t_bin.c"), "-o",
                                  os.path.join(d, "plain.o")], check=True)
            subprocess.run(ARM + ["-I" + api, "-I" + unpack, "-I" + packed,
                                  os.path.join(packed, "t_bin.c"), "-o",
                                  os.path.join(d, "packed.o")], check=True)
            before = section_sizes(os.path.join(d, "plain.o")).get(".rodata", 0)
            after = section_sizes(os.path.join(d, "packed.o")).get(".rodata", 0)
            with open(os.path.join(d, "speed.c"), "w") as f:
                f.write(SPEED)
            subprocess.run(["cc", "-O2", "-I" + api, "-I" + unpack, "-I" + packed,
                            os.path.join(d, "speed.c"), os.path.join(packed, "t_bin.c"),
                            os.path.join(unpack, "strtab2c_unpack.c"), "-o",
                            os.path.join(d, "speed")], check=True)
            speed = float(subprocess.run([os.path.join(d, "speed")], check=True,
                                         capture_output=True, text=True).stdout)
            text = sum(len(s) for s in strings)
            ratio = (after + code) / before
            worst = max(worst, ratio)
            print(f"{name:44} {len(strings):7} {text:8} {before:8} {after:8} {after + code:8} "
                  f"{ratio * 100:5.1f}% {statistics.median(times) * 1000:6.0f}ms "
                  f"{speed:6.0f} MB/s", flush=True)
        print(f"\nworst: packed table and decoder {worst * 100:.1f}% of the plain .rodata")
        # The tool's time for 1 MB of strings: the catalogs' strings together, up to 65535.
        strings, size = [], 0
        for path in catalogs:
            for s in catalog_strings(path):
                if size < 1_000_000 and len(strings) < 65535:
                    strings.append(s)
                    size += len(s)
        with open(os.path.join(work, "mb.bin"), "wb") as f:
            f.write(table(strings))
        times = []
        for _ in range(args.rounds):
            start = time.perf_counter()
            subprocess.run([tool, "--compress", "--replace-include", os.path.join(work, "mb.bin"),
                            os.path.join(work, "mb.h")], check=True, stdout=subprocess.DEVNULL)
            times.append(time.perf_counter() - start)
        print(f"{size / 1e6:.2f} MB of strings ({len(strings)}): packed in "
              f"{statistics.median(times) * 1000:.0f} ms (median of {args.rounds})")
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
