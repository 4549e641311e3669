#!/usr/bin/env python3
"""Draws the splash picture Kivraw_eng.bmp (257 x 172 pixels, 24-bit BMP):
a night sky over a dark horizon with the program's name in block letters.

Run from the repository root: python3 tools/splash/make_splash.py
It writes data/Kivraw_eng.bmp. Everything is generated here (a
fixed seed for the stars), nothing is taken from elsewhere."""
import math
import random
import struct
import sys

WIDTH, HEIGHT = 257, 172
GLYPHS = {  # 5 x 7 block letters
    "K": ["X...X", "X..X.", "X.X..", "XX...", "X.X..", "X..X.", "X...X"],
    "I": ["XXXXX", "..X..", "..X..", "..X..", "..X..", "..X..", "XXXXX"],
    "V": ["X...X", "X...X", "X...X", "X...X", ".X.X.", ".X.X.", "..X.."],
    "R": ["XXXX.", "X...X", "X...X", "XXXX.", "X.X..", "X..X.", "X...X"],
    "A": [".XXX.", "X...X", "X...X", "XXXXX", "X...X", "X...X", "X...X"],
}


def main(out):
    rnd = random.Random(2019)
    px = [[(0, 0, 0)] * WIDTH for _ in range(HEIGHT)]
    horizon = [int(140 + 6 * math.sin(x / 23.0) + 4 * math.sin(x / 7.0)) for x in range(WIDTH)]
    for y in range(HEIGHT):
        for x in range(WIDTH):
            if y >= horizon[x]:
                px[y][x] = (10, 14, 8)
            else:
                t = y / 140.0  # the sky brightens towards the horizon
                px[y][x] = (int(4 + 20 * t * t), int(6 + 30 * t * t), int(30 + 70 * t))
    for _ in range(260):
        x, y = rnd.randrange(WIDTH), rnd.randrange(135)
        if y >= horizon[x] - 2:
            continue
        level = rnd.choice([110, 150, 200, 255])
        px[y][x] = (level, level, min(255, level + 20))
        if level == 255:  # a few bright stars get a small cross
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                if 0 <= x + dx < WIDTH and 0 <= y + dy < HEIGHT:
                    px[y + dy][x + dx] = (140, 140, 170)
    scale, gap = 5, 2
    text = "KIVRA"
    text_width = len(text) * (5 * scale) + (len(text) - 1) * gap * scale
    left, top = (WIDTH - text_width) // 2, 40
    for i, ch in enumerate(text):
        for gy, row in enumerate(GLYPHS[ch]):
            for gx, cell in enumerate(row):
                if cell != "X":
                    continue
                for sy in range(scale):
                    for sx in range(scale):
                        x = left + i * (5 + gap) * scale + gx * scale + sx
                        y = top + gy * scale + sy
                        px[y][x] = (255, 220, 90)
    row_size = (WIDTH * 3 + 3) // 4 * 4
    pixels = bytearray()
    for y in range(HEIGHT - 1, -1, -1):  # bottom-up rows, BGR
        row = bytearray()
        for r, g, b in px[y]:
            row += bytes((b, g, r))
        row += b"\0" * (row_size - len(row))
        pixels += row
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 24, 0, len(pixels), 3780, 3780, 0, 0)
    with open(out, "wb") as f:
        f.write(header + info + pixels)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "data/Kivraw_eng.bmp")
