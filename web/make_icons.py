#!/usr/bin/env python3
"""Draws the page's home-screen icons (web/icons/icon-192.png, icon-512.png): three paint swatches
running up a dark track, the game's own look, on a square that survives a round or squircle mask."""
import math
import struct
import sys
import zlib
from pathlib import Path

BACKGROUND = (27, 16, 48)
SWATCHES = [(255, 77, 141), (255, 204, 51), (64, 210, 230)]


def pixel(x: float, y: float) -> tuple:
    """Colour at (x, y) in 0..1 icon space."""
    # Three slanted stripes inside the safe zone (the middle 80%), lower ones wider like a road.
    for i, colour in enumerate(SWATCHES):
        centre = 0.30 + 0.20 * i
        slant = (0.5 - y) * 0.35
        half = 0.075
        if 0.18 < y < 0.86 and abs(x - centre - slant) < half:
            return colour
    # A white ball runs ahead of them at the top.
    if math.hypot(x - 0.62, y - 0.14) < 0.07:
        return (255, 255, 255)
    return BACKGROUND


def png(size: int) -> bytes:
    rows = bytearray()
    samples = 3  # 3x3 supersampling for smooth edges
    for py in range(size):
        rows.append(0)
        for px in range(size):
            acc = [0, 0, 0]
            for sy in range(samples):
                for sx in range(samples):
                    c = pixel((px + (sx + 0.5) / samples) / size, (py + (sy + 0.5) / samples) / size)
                    for k in range(3):
                        acc[k] += c[k]
            rows.extend(round(a / samples ** 2) for a in acc)

    def chunk(kind: bytes, data: bytes) -> bytes:
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")


def main() -> int:
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).parent / "icons"
    out.mkdir(parents=True, exist_ok=True)
    for size in (192, 512):
        (out / f"icon-{size}.png").write_bytes(png(size))
    return 0


if __name__ == "__main__":
    sys.exit(main())
