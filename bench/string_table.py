"""The string resource file format, for the benchmarks: header (count at bytes 4-5, encoding 2
at byte 9), a 16-byte entry per string (offset, length), then the strings."""
import struct


def table(strings):
    head = bytearray(16)
    head[4:6] = struct.pack("<H", len(strings))
    head[9] = 2
    offset = 16 * (len(strings) + 1)
    entries = bytearray()
    for s in strings:
        entries += struct.pack("<IH", offset, len(s)) + bytes(10)
        offset += len(s)
    return bytes(head) + bytes(entries) + b"".join(strings)
