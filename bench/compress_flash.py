#!/usr/bin/env python3
"""--compress on real UI catalogs: flash on Cortex-M, the tool's speed, the reader's work.

Turns gettext catalogs (.mo files; by default a spread of this machine's
/usr/share/locale/*/LC_MESSAGES/: for each of many scripts, the catalogs nearest 5, 12, 25, 60,
150 and 400 KB of text) into string tables, each translated string stored with its terminating 0
as the example's tables are. For each: converts it with the build's strtab2c plainly and with
--compress, compiles both outputs and the decoder with arm-none-eabi-gcc -mcpu=cortex-m3 -mthumb
-Os, and prints the flash the plain output takes (.rodata and .data: the strings and the pointer
table), the packed table's, with the decoder's code, and their ratio; the tool's time for
--compress (median of the rounds). Then the ratios' mean, all bytes together, the worst, and the
mean of the catalogs under 25 KB of text; the instructions per output byte of reading every
string through the reader, natively (cc -O2, counted by callgrind, where valgrind is installed);
and the tool's time to pack 1 MB of strings, the catalogs' together.

With --compare BUILD SOURCES (an earlier build and its checkout), the instructions per byte of
that decoder's strtab2c_unpack() on its own tables are counted beside.

Usage: bench/compress_flash.py [--rounds N] [--compare BUILD SOURCES] [BUILD_DIR] [catalog.mo ...]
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



SCRIPTS = ["de", "fr", "es", "pl", "tr", "vi", "ru", "uk", "bg", "el", "ka", "ar", "he", "fa",
           "hi", "th", "ja", "zh_CN", "zh_TW", "ko"]
TARGETS = [5_000, 12_000, 25_000, 60_000, 150_000, 400_000]


def default_catalogs():
    """For each script, the catalog nearest each target size (5 KB to 400 KB of text)."""
    chosen = []
    for lang in SCRIPTS:
        sizes = {}
        for path in glob.glob(f"/usr/share/locale/{lang}/LC_MESSAGES/*.mo"):
            size = sum(len(s) for s in catalog_strings(path))
            if 5_000 <= size <= 400_000:
                sizes.setdefault(size, path)  # one of catalogs installed twice under two names
        for target in TARGETS:
            if sizes:
                size = min(sizes, key=lambda n: abs(n - target))
                if sizes[size] not in chosen:
                    chosen.append(sizes[size])
    return chosen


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


# Reads every string of the table (with an argument; without, only starts: the baseline), through
# the reader, or with -DUNPACK through strtab2c_unpack() as an earlier decoder has only that.
READ_ALL = r"""
#include <stdio.h>
#include "t_bin.h"
static uint8_t buffer[65536];
int main(int argc, char** argv) {
  unsigned long long bytes = 0;
  uint32_t i;
  (void)argv;
  for (i = 0; argc > 1 && i < RES_STRING_T_BIN_COUNT; ++i) {
#ifdef UNPACK
    bytes += strtab2c_unpack(&RES_STRING_T_BIN, i, buffer, sizeof buffer);
#else
    strtab2c_reader reader;
    int c;
    strtab2c_open(&reader, &RES_STRING_T_BIN, i);
    while ((c = strtab2c_next(&reader)) >= 0) buffer[bytes++ & 0xffff] = (uint8_t)c;
#endif
  }
  printf("%llu\n", bytes);
  return 0;
}
"""


def instructions(program, *args):
    """The instructions a run executes, as callgrind counts them."""
    out = os.path.join(os.path.dirname(program), "callgrind.out")
    run = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out, program]
                         + list(args), check=True, capture_output=True, text=True)
    with open(out) as f:
        total = next(int(line.split()[1]) for line in f if line.startswith("summary:"))
    return total, run.stdout


def per_byte(d, tool, sources, table_bin, unpack_call):
    """Instructions per output byte of reading every string of table_bin, packed by tool and read
    by the decoder of sources."""
    out = os.path.join(d, "read")
    os.makedirs(out, exist_ok=True)
    subprocess.run([tool, "--compress", "--table-header", "--replace-include", table_bin,
                    os.path.join(out, "t.h")], check=True, stdout=subprocess.DEVNULL)
    with open(os.path.join(out, "read.c"), "w") as f:
        f.write(READ_ALL)
    unpack = os.path.join(sources, "unpack")
    subprocess.run(["cc", "-O2"] + (["-DUNPACK"] if unpack_call else []) +
                   ["-I" + os.path.join(SOURCES, "examples", "include"), "-I" + unpack, "-I" + out,
                    os.path.join(out, "read.c"), os.path.join(out, "t_bin.c"),
                    os.path.join(unpack, "strtab2c_unpack.c"), "-o", os.path.join(out, "read")],
                   check=True)
    full, printed = instructions(os.path.join(out, "read"), "all")
    empty, _ = instructions(os.path.join(out, "read"))
    return (full - empty) / max(int(printed), 1)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build", nargs="?", default=os.path.join(SOURCES, "build"))
    ap.add_argument("catalogs", nargs="*")
    ap.add_argument("--rounds", type=int, default=5)
    ap.add_argument("--compare", nargs=2, metavar=("BUILD", "SOURCES"))
    args = ap.parse_args()
    tool = os.path.abspath(os.path.join(args.build, "strtab2c"))
    catalogs = args.catalogs or default_catalogs()
    work = tempfile.mkdtemp(prefix="strtab2c_compress_")
    unpack = os.path.join(SOURCES, "unpack")
    api = os.path.join(SOURCES, "examples", "include")
    callgrind = shutil.which("valgrind") is not None
    try:
        decoder = os.path.join(work, "unpack.o")
        subprocess.run(ARM + ["-I" + unpack, os.path.join(unpack, "strtab2c_unpack.c"), "-o",
                              decoder], check=True)
        code = section_sizes(decoder).get(".text", 0)
        print(f"decoder: {code} bytes of Cortex-M3 code (-Os); flash is .rodata + .data\n")
        print(f"{'catalog':40} {'strings':>7} {'text':>7} {'plain':>7} {'packed':>7} "
              f"{'+decoder':>8} {'ratio':>6} {'pack':>6} {'Ir/byte':>8}"
              + (f" {'before':>7}" if args.compare else ""))
        rows = []
        for path in catalogs:
            strings = catalog_strings(path)
            name = path.split("/locale/")[-1].replace("/LC_MESSAGES/", "/")
            d = os.path.join(work, "t")
            shutil.rmtree(d, ignore_errors=True)
            os.makedirs(d)
            table_bin = os.path.join(d, "t.bin")
            with open(table_bin, "wb") as f:
                f.write(table(strings))
            plain = os.path.join(d, "plain")
            packed = os.path.join(d, "packed")
            os.makedirs(plain)
            os.makedirs(packed)
            subprocess.run([tool, table_bin, os.path.join(plain, "t.h")],
                           check=True, stdout=subprocess.DEVNULL)
            times = []
            for _ in range(args.rounds):
                start = time.perf_counter()
                subprocess.run([tool, "--compress", "--table-header", "--replace-include",
                                table_bin, os.path.join(packed, "t.h")],
                               check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                times.append(time.perf_counter() - start)
            subprocess.run(ARM + ["-I" + api, os.path.join(plain, "t_bin.c"), "-o",
                                  os.path.join(d, "plain.o")], check=True)
            subprocess.run(ARM + ["-I" + api, "-I" + unpack, "-I" + packed,
                                  os.path.join(packed, "t_bin.c"), "-o",
                                  os.path.join(d, "packed.o")], check=True)
            flash = lambda o: sum(section_sizes(o).get(k, 0) for k in (".rodata", ".data"))
            before = flash(os.path.join(d, "plain.o"))
            after = flash(os.path.join(d, "packed.o"))
            ipb = per_byte(d, tool, SOURCES, table_bin, False) if callgrind else float("nan")
            old = float("nan")
            if args.compare and callgrind:
                old = per_byte(os.path.join(d, "old"), os.path.abspath(
                    os.path.join(args.compare[0], "strtab2c")), args.compare[1], table_bin, True)
            text = sum(len(s) for s in strings)
            rows.append((text, before, after + code, ipb, old))
            print(f"{name:40} {len(strings):7} {text:7} {before:7} {after:7} {after + code:8} "
                  f"{(after + code) / before * 100:5.1f}% {statistics.median(times) * 1000:4.0f}ms"
                  f" {ipb:8.1f}" + (f" {old:7.1f}" if args.compare else ""), flush=True)
        ratios = [r[2] / r[1] for r in rows]
        small = [r[2] / r[1] for r in rows if r[0] < 25_000]
        print(f"\n{len(rows)} catalogs: packed table and decoder against the plain flash: mean "
              f"{statistics.mean(ratios) * 100:.1f}%, all bytes together "
              f"{sum(r[2] for r in rows) / sum(r[1] for r in rows) * 100:.1f}%, worst "
              f"{max(ratios) * 100:.1f}%; under 25 KB of text ({len(small)}): mean "
              f"{statistics.mean(small) * 100 if small else float('nan'):.1f}%")
        if callgrind:
            line = f"reading every string: {statistics.median([r[3] for r in rows]):.1f} " \
                   f"instructions per byte (median)"
            if args.compare:
                line += f", {statistics.median([r[4] for r in rows]):.1f} before " \
                        f"({statistics.median([r[3] / r[4] for r in rows]):.2f}x)"
            print(line)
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
                            os.path.join(work, "mb.h")], check=True, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
            times.append(time.perf_counter() - start)
        print(f"{size / 1e6:.2f} MB of strings ({len(strings)}): packed in "
              f"{statistics.median(times) * 1000:.0f} ms (median of {args.rounds})")
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
