#!/usr/bin/env python3
"""Writes a zip again as a distribution makes one: entries sorted by name, each with its mode
and no owner or other extra field, every time SOURCE_DATE_EPOCH's in UTC where that is set.

Usage: normalize_zip.py ZIP
"""

import os
import sys
import time
import zipfile

OLDEST = (1980, 1, 1, 0, 0, 0)  # the earliest time a zip entry can hold


def normalize(path):
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    with zipfile.ZipFile(path) as source:
        entries = [(info, source.read(info)) for info in source.infolist()]
    entries.sort(key=lambda entry: entry[0].filename)
    rewritten = path + ".sorted"
    with zipfile.ZipFile(rewritten, "w") as target:
        for old, data in entries:
            when = tuple(time.gmtime(int(epoch))[:6]) if epoch else old.date_time
            info = zipfile.ZipInfo(old.filename, date_time=max(when, OLDEST))
            info.create_system = 3  # Unix: the mode in the upper half below counts
            info.external_attr = old.external_attr & 0xFFFF0010  # mode and the folder bit
            info.compress_type = zipfile.ZIP_STORED if old.is_dir() else zipfile.ZIP_DEFLATED
            target.writestr(info, data, compresslevel=9)
    os.replace(rewritten, path)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    normalize(sys.argv[1])
