#!/usr/bin/python3
"""Writes the size of each file the loading bar counts (the wasm and the data file) into the
page's index.html ("sd-sizes"): the browser hands the page a compressed file's bytes decoded, so
the bar counts them against the file's own size. Run after each page build, before precompress.py.

  scripts/web/stamp_sizes.py PAGE_DIR
"""
import os
import re
import sys

COUNTED = ("swatch-dash.wasm", "swatch-dash.data")
TAG = re.compile(r'(<meta name="sd-sizes" content=")[^"]*(">)')


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    page = sys.argv[1]
    index = os.path.join(page, "index.html")
    text = open(index, encoding="utf-8").read()
    if not TAG.search(text):
        print(f"stamp_sizes.py: {index} has no <meta name=\"sd-sizes\"> tag", file=sys.stderr)
        return 1
    sizes = " ".join(f"{name}={os.path.getsize(os.path.join(page, name))}" for name in COUNTED)
    with open(index + ".part", "w", encoding="utf-8") as f:
        f.write(TAG.sub(lambda m: m.group(1) + sizes + m.group(2), text, count=1))
    os.replace(index + ".part", index)
    return 0


if __name__ == "__main__":
    sys.exit(main())
