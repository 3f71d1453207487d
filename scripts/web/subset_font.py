#!/usr/bin/python3
"""The page's font cut down to the characters the game can show, so the first load fetches a
tenth of it: Latin (ASCII, Latin-1, Latin Extended-A), general punctuation and the euro sign, and
every other character that the level data or the sources write (icons such as the vibration and
sound signs). Debian's python3-fonttools does the cutting.

  scripts/web/subset_font.py FONT OUT ASSETS_DIR SOURCES_DIR
"""
import os
import sys

from fontTools import subset  # Debian's python3-fonttools

RANGES = [(0x20, 0x7E), (0xA0, 0x17F), (0x2000, 0x206F), (0x20AC, 0x20AC)]


def characters_in(folder, suffixes):
    found = set()
    for base, _, names in os.walk(folder):
        for name in names:
            if name.endswith(suffixes):
                with open(os.path.join(base, name), encoding="utf-8", errors="ignore") as f:
                    found |= {ord(c) for c in f.read() if ord(c) > 0x7E}
    return found


def main():
    if len(sys.argv) != 5:
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    font, out, assets, sources = sys.argv[1:]
    wanted = {c for first, last in RANGES for c in range(first, last + 1)}
    wanted |= characters_in(assets, (".json", ".txt"))
    wanted |= characters_in(sources, (".cpp", ".h"))
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    face = subset.load_font(font, options)
    cutter = subset.Subsetter(options)
    cutter.populate(unicodes=sorted(wanted))
    cutter.subset(face)
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    partial = out + ".part"
    subset.save_font(face, partial, options)
    os.replace(partial, out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
