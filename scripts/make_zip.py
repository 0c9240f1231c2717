#!/usr/bin/env python3
"""Writes a zip whose bytes depend only on the files' contents and names.

usage: make_zip.py OUT.zip TOP-FOLDER NAME-IN-ZIP=FILE ...

Every entry lies under TOP-FOLDER/, in the order given, with one fixed time
stamp and fixed permissions, so two runs on the same files give the same zip.
"""
import sys
import zipfile

FIXED_TIME = (1980, 1, 1, 0, 0, 0)


def main(argv):
    if len(argv) < 4:
        sys.exit(__doc__)
    out, top, pairs = argv[1], argv[2], argv[3:]
    with zipfile.ZipFile(out, "w") as archive:
        for pair in pairs:
            name, _, path = pair.partition("=")
            if not path:
                sys.exit(f"make_zip.py: expected NAME=FILE, got {pair!r}")
            info = zipfile.ZipInfo(f"{top}/{name}", date_time=FIXED_TIME)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 0
            info.external_attr = 0
            with open(path, "rb") as f:
                archive.writestr(info, f.read(), compresslevel=9)


if __name__ == "__main__":
    main(sys.argv)
