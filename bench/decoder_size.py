#!/usr/bin/env python3
"""The decoder of --compress on the chips it is for: code, stack and the reader's state.

Compiles unpack/strtab2c_unpack.c at -Os with each target's compiler (arm-none-eabi-gcc for
Cortex-M0, M3 and M4; avr-gcc for the ATmega328P, with the table in RAM and with
STRTAB2C_ADDRESS_SPACE as __flash) and prints, from the object: the .text of the whole decoder,
of the reader alone (strtab2c_open and strtab2c_next with what they call: what a firmware that
reads through the reader keeps when it links with --gc-sections), the stack the deepest call
takes through the reader and through strtab2c_unpack() (from -fstack-usage, with a return address
per call on AVR, where it is not counted), and sizeof(strtab2c_reader). Targets whose compiler is
missing are skipped.

Usage: bench/decoder_size.py
"""
import os
import re
import shutil
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
UNPACK = os.path.join(HERE, "..", "unpack")
TARGETS = [
    ("Cortex-M0", ["arm-none-eabi-gcc", "-mcpu=cortex-m0", "-mthumb"], "arm-none-eabi-nm", 0),
    ("Cortex-M3", ["arm-none-eabi-gcc", "-mcpu=cortex-m3", "-mthumb"], "arm-none-eabi-nm", 0),
    ("Cortex-M4", ["arm-none-eabi-gcc", "-mcpu=cortex-m4", "-mthumb"], "arm-none-eabi-nm", 0),
    ("ATmega328P, RAM", ["avr-gcc", "-mmcu=atmega328p"], "avr-nm", 2),
    ("ATmega328P, __flash", ["avr-gcc", "-mmcu=atmega328p", "-DSTRTAB2C_ADDRESS_SPACE=__flash"],
     "avr-nm", 2),
]
READER = ["next_symbol", "strtab2c_open", "strtab2c_next"]


def measure(work, cc, nm, return_address):
    obj = os.path.join(work, "unpack.o")
    subprocess.run(cc + ["-Os", "-std=gnu99", "-fstack-usage", "-I" + UNPACK, "-c",
                         os.path.join(UNPACK, "strtab2c_unpack.c"), "-o", obj], check=True)
    sizes = {}
    for line in subprocess.run([nm, "-S", obj], check=True, capture_output=True,
                               text=True).stdout.splitlines():
        parts = line.split()
        if len(parts) == 4 and parts[2] in "tT":
            sizes[parts[3]] = int(parts[1], 16)
    stack = {}
    with open(os.path.join(work, "unpack.su")) as f:
        for line in f:
            name, size = re.match(r".*:(\w+)\t(\d+)", line).groups()
            stack[name] = int(size) + return_address
    with open(os.path.join(work, "reader.c"), "w") as f:
        f.write('#include "strtab2c_unpack.h"\nstrtab2c_reader reader;\n')
    robj = os.path.join(work, "reader.o")
    subprocess.run(cc + ["-Os", "-std=gnu99", "-I" + UNPACK, "-c", os.path.join(work, "reader.c"),
                         "-o", robj], check=True)
    state = next(int(line.split()[1], 16) for line in subprocess.run(
        [nm, "-S", robj], check=True, capture_output=True, text=True).stdout.splitlines()
        if line.endswith(" reader"))
    through_reader = stack["strtab2c_next"] + stack["next_symbol"]
    through_unpack = stack["strtab2c_unpack"] + through_reader
    return sum(sizes.values()), sum(sizes.get(n, 0) for n in READER), through_reader, \
        through_unpack, state


def main():
    print(f"{'target (-Os)':22} {'decoder':>8} {'reader':>7} {'stack':>6} {'unpack':>7} "
          f"{'state':>6}")
    print(f"{'':22} {'.text':>8} {'alone':>7} {'reader':>6} {'stack':>7} {'bytes':>6}")
    work = tempfile.mkdtemp(prefix="strtab2c_decoder_")
    try:
        for name, cc, nm, return_address in TARGETS:
            if not shutil.which(cc[0]):
                print(f"{name:22} (no {cc[0]})")
                continue
            text, reader, stack, unpack_stack, state = measure(work, cc, nm, return_address)
            print(f"{name:22} {text:8} {reader:7} {stack:6} {unpack_stack:7} {state:6}")
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
