#!/usr/bin/env python3
"""Draws the game's desktop icon (quorvalin.png, 256 x 256): a gold ring with a tail, the
title's letter Q, on the menus' night blue with rounded corners. Run it again after a change:
python3 app/desktop/make_icon.py"""
import math
import os
import struct
import zlib

SIZE = 256
NIGHT = (20, 26, 41)
GOLD = (255, 209, 64)


def pixel(x, y):
    cx = cy = SIZE / 2
    # Rounded square: transparent outside a 40 px corner radius.
    r, m = 40, 8
    qx = min(max(x, m + r), SIZE - m - r)
    qy = min(max(y, m + r), SIZE - m - r)
    if math.hypot(x - qx, y - qy) > r:
        return (0, 0, 0, 0)
    d = math.hypot(x - cx, y - cy + 6)
    ring = 62 <= d <= 88
    # The tail: a thick stroke from the ring's lower right outwards.
    t = ((x - 150) + (y - 160)) / 2
    off = abs((x - 150) - (y - 160)) / math.sqrt(2)
    tail = 0 <= t <= 48 and off <= 13
    return GOLD + (255,) if ring or tail else NIGHT + (255,)


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


rows = [[pixel(x + 0.5, y + 0.5) for x in range(SIZE)] for y in range(SIZE)]
out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "quorvalin.png")
with open(out, "wb") as f:
    f.write(png(SIZE, SIZE, rows))
