#!/usr/bin/python3
"""Writes NAME.br (brotli, best) and NAME.gz (gzip -9) beside every file of the page worth
compressing, so a server hands them out as they are (Content-Encoding) instead of compressing on
each request; a file that would not shrink is left alone. Run after each page build.

  scripts/web/precompress.py PAGE_DIR
"""
import gzip
import os
import subprocess
import sys

SUFFIXES = (".wasm", ".data", ".js", ".html", ".webmanifest", ".json")


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    page = sys.argv[1]
    for name in sorted(os.listdir(page)):
        path = os.path.join(page, name)
        if not name.endswith(SUFFIXES) or not os.path.isfile(path):
            continue
        data = open(path, "rb").read()
        packed = {".gz": gzip.compress(data, 9, mtime=0),
                  ".br": subprocess.run(["brotli", "-q", "11", "-c", path], check=True, capture_output=True).stdout}
        for suffix, body in packed.items():
            target = path + suffix
            if len(body) >= len(data):
                if os.path.exists(target):
                    os.remove(target)
                continue
            with open(target + ".part", "wb") as f:
                f.write(body)
            os.replace(target + ".part", target)
    return 0


if __name__ == "__main__":
    sys.exit(main())
