#!/usr/bin/env python3
"""Draws the HUD's blast-button icons in content/sprites/hud: a bomb with a lit fuse on orange
(blast_ready, the hero is in range of the charge) and the same bomb greyed and struck through
(blast_locked, out of range). Plain Python writes the PNGs; deterministic. Run it after changing
an icon and commit the output:
    tools/make_hud_icons.py
"""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "sprites", "hud")
SIDE = 96


def png(pixels):
    raw = b"".join(b"\x00" + bytes(row) for row in pixels)

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIDE, SIDE, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def coverage(d):
    """Anti-aliased edge: signed distance in pixels (negative inside) to 0..1."""
    return max(0.0, min(1.0, 0.5 - d))


def over(c, colour, a):
    return [x + (y - x) * a for x, y in zip(c, colour)]


def segment(px, py, ax, ay, bx, by):
    """Distance from (px, py) to the segment a-b."""
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def icon(disc, body, spark, locked):
    rows = []
    for y in range(SIDE):
        row = []
        for x in range(SIDE):
            px, py = x + 0.5, y + 0.5
            c = [0.0, 0.0, 0.0, 0.0]
            # The round button face with a darker rim.
            d = math.hypot(px - 48, py - 48) - 46
            c = over(c, disc + [255], coverage(d))
            c = over(c, [v * 0.7 for v in disc] + [255], coverage(-(d + 5)) * coverage(d))
            # The bomb: a ball and its cap.
            c = over(c, body + [255], coverage(math.hypot(px - 44, py - 54) - 22))
            c = over(c, body + [255], coverage(max(abs(px - 58) - 7, abs(py - 33) - 5)))
            # A highlight on the ball.
            c = over(c, [255, 255, 255, 255], 0.35 * coverage(math.hypot(px - 36, py - 46) - 6))
            # The fuse, and its spark.
            c = over(c, [90, 70, 50, 255], coverage(segment(px, py, 60, 30, 70, 18) - 2))
            c = over(c, spark + [255], coverage(math.hypot(px - 72, py - 16) - 6))
            if locked:
                c = over(c, [235, 235, 235, 255], coverage(segment(px, py, 20, 76, 76, 20) - 4))
            row.extend(int(round(max(0, min(255, v)))) for v in c)
        rows.append(row)
    return png(rows)


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, disc, body, spark, locked in (
        ("blast_ready", [240, 130, 30], [40, 40, 48], [255, 235, 90], False),
        ("blast_locked", [110, 110, 118], [60, 60, 66], [150, 150, 150], True),
    ):
        with open(os.path.join(OUT, name + ".png"), "wb") as f:
            f.write(icon(disc, body, spark, locked))


if __name__ == "__main__":
    main()
