#!/usr/bin/env python3
"""Draws assets/floor.png: a strip of grass over earth, 1000 x 20 pixels.

The pattern repeats every 100 columns, so the strip joins itself seamlessly
when it scrolls round. Only the standard library is used; the speckles come
from a fixed-seed generator, so the file is the same on every run.

Usage: scripts/make_floor_png.py [output path]   (default: assets/floor.png)
"""

import os
import random
import struct
import sys
import zlib

WIDTH, HEIGHT, TILE = 1000, 20, 100
GRASS_ROWS = 4

GRASS = [(70, 160, 50), (90, 180, 60), (60, 140, 40)]
EARTH = [(120, 80, 45), (105, 70, 40), (135, 92, 55)]
STONE = (150, 140, 130)


def tile():
    rng = random.Random(20)
    rows = []
    # The grass edge dips by a pixel here and there.
    edge = [GRASS_ROWS + (1 if rng.random() < 0.3 else 0) for _ in range(TILE)]
    for y in range(HEIGHT):
        row = []
        for x in range(TILE):
            if y < edge[x]:
                colour = GRASS[0] if y == 0 else rng.choice(GRASS)
            elif rng.random() < 0.03:
                colour = STONE
            else:
                colour = rng.choice(EARTH)
            row.append(colour)
        rows.append(row)
    return rows


def png(width, height, pixel_rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(c for pixel in row for c in pixel) for row in pixel_rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)  # 8-bit RGB
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets", "floor.png")
    pattern = tile()
    strip = [[pattern[y][x % TILE] for x in range(WIDTH)] for y in range(HEIGHT)]
    with open(out, "wb") as f:
        f.write(png(WIDTH, HEIGHT, strip))


if __name__ == "__main__":
    main()
