#!/usr/bin/env python3
"""Checks that a DLL carries VERSION in its version resource: the fixed file
version and the FileVersion text.

usage: check_version.py DLL VERSION
"""
import re
import struct
import sys


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__)
    data = open(argv[1], "rb").read()
    version = argv[2]
    parts = [int(p) for p in version.split(".")]
    problems = []

    at = data.find(struct.pack("<I", 0xFEEF04BD))
    if at < 0:
        problems.append("no fixed version information")
    else:
        ms, ls = struct.unpack_from("<II", data, at + 8)
        fixed = [ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF]
        if fixed != parts:
            problems.append(f"fixed file version is {'.'.join(map(str, fixed))}")

    key = "FileVersion\0".encode("utf-16-le")
    value = (version + "\0").encode("utf-16-le")
    # The value follows its key after padding to a 4-byte boundary.
    if not re.search(re.escape(key) + b"(?:\0\0)?" + re.escape(value), data):
        problems.append("FileVersion text differs")

    if problems:
        sys.exit(f"{argv[1]}: version {version}: " + "; ".join(problems))
    print(f"-- {argv[1]} carries version {version} in its version resource")


if __name__ == "__main__":
    main(sys.argv)
